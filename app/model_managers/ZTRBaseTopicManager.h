#pragma once

#include "model_managers/ZTRBaseListManager.h"

// Base of the topic and sub-topic managers.
class ZTRBaseTopicManager : public ZTRBaseListManager {
public:
    // init: ZTRTopicService, "Topic", 0.
    ZTRBaseTopicManager();

    static void loadModel(const Type& type, Block block);

    // The topic listing context of response.info.topic.slug (an empty dictionary when a value on the path is of the wrong kind).
    static platform::Value collectTrackingContext(const platform::Value& response);

    std::string className() const override { return "ZTRBaseTopicManager"; }

protected:
    ZTRBaseTopicManager(std::shared_ptr<ZTRServiceProtocol> service, std::optional<std::string> modelName,
                        std::uint64_t serviceType);
};
