#pragma once

#include <memory>

#include "model_managers/ZTRBaseAssetManager.h"

// Loads a video story only for its analytics context: the asset is always
// the empty dictionary. No feed-error check.
class ZTRVideoAssetManager : public ZTRBaseAssetManager {
public:
    static std::shared_ptr<ZTRVideoAssetManager> sharedManager();
    // init: the video-asset service, "Video", 0.
    ZTRVideoAssetManager();
    static void loadModel(const Type& type, Block block);
    void serializeModel(const platform::Value& response) override;
    platform::Value video() const { return asset(); }

    std::string className() const override { return "ZTRVideoAssetManager"; }
};
