#pragma once

#include "model_managers/ZTRBaseListManager.h"

// Base of the in-depth list managers.
class ZTRBaseInDepthManager : public ZTRBaseListManager {
public:
    // init: ZTRDeepStoryListService, "InDepth", 0.
    ZTRBaseInDepthManager();

    static void loadModel(const Type& type, Block block);
    // serializedLists()["main"] and serializedLists()["info"].
    platform::Value assetList() const override;
    platform::Value assetListInfo() const override;
    // The topic listing context of "in-depth".
    static platform::Value collectTrackingContext(const platform::Value& response);

    std::string className() const override { return "ZTRBaseInDepthManager"; }

protected:
    ZTRBaseInDepthManager(std::shared_ptr<ZTRServiceProtocol> service, std::optional<std::string> modelName,
                          std::uint64_t serviceType);
};
