#pragma once

#include "model_managers/ZTRBaseListManager.h"

// Base of the feature (latest) door managers.
class ZTRBaseFeatureManager : public ZTRBaseListManager {
public:
    // init: ZTRFeatureService, "Latest", 0.
    ZTRBaseFeatureManager();

    static void loadModel(const Type& type, Block block);

    // The latest screen's context; the response is not read.
    static platform::Value collectTrackingContext(const platform::Value& response);

    std::string className() const override { return "ZTRBaseFeatureManager"; }

protected:
    ZTRBaseFeatureManager(std::shared_ptr<ZTRServiceProtocol> service, std::optional<std::string> modelName,
                          std::uint64_t serviceType);
};
