#pragma once

#include <memory>

#include "model_managers/ZTRBaseVideosManager.h"

// The iPad video door: one row per video of the feed, with its media id
// under "slug" and "mpxPId", two image crops and the topic's slugs.
class ZTRVideosManager_iPad : public ZTRBaseVideosManager {
public:
    static std::shared_ptr<ZTRVideosManager_iPad> sharedManager();
    static void loadModel(const Type& type, Block block);

    ZTRVideosManager_iPad() = default;

    // Builds {"main": rows} under the feed-error guard.
    void serializeModel(const platform::Value& response) override;

    std::string className() const override { return "ZTRVideosManager_iPad"; }
};
