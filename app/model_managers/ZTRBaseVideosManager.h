#pragma once

#include "model_managers/ZTRBaseListManager.h"

// Base of the videos door managers.
class ZTRBaseVideosManager : public ZTRBaseListManager {
public:
    // init: ZTRVideosService, "Videos", 0.
    ZTRBaseVideosManager();

    static void loadModel(const Type& type, Block block);
    // serializedLists()["main"] and serializedLists()["info"].
    platform::Value assetList() const override;
    platform::Value assetListInfo() const override;
    // The topic listing context of "videos".
    static platform::Value collectTrackingContext(const platform::Value& response);

    std::string className() const override { return "ZTRBaseVideosManager"; }

protected:
    ZTRBaseVideosManager(std::shared_ptr<ZTRServiceProtocol> service, std::optional<std::string> modelName,
                         std::uint64_t serviceType);
};
