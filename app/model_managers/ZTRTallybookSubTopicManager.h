#pragma once

#include <cstddef>
#include <memory>

#include "model_managers/ZTRBaseTallybookSubTopicManager.h"

// The iPhone business sub-topic door: every item of the feed's data list as
// a topic-style display row, in feed order. No promo is read.
class ZTRTallybookSubTopicManager : public ZTRBaseTallybookSubTopicManager {
public:
    static std::shared_ptr<ZTRTallybookSubTopicManager> sharedManager();
    static void loadModel(const Type& type, Block block);

    // init: the shared ZTRTallybookSubTopicService.
    ZTRTallybookSubTopicManager();

    // serializedLists()["main"].
    platform::Value assetList() const override;
    // Builds the list under the feed-error guard.
    void serializeModel(const platform::Value& response) override;
    void fillNodes(const platform::Value& row, const platform::Value& data, std::size_t index) const;

    std::string className() const override { return "ZTRTallybookSubTopicManager"; }
};
