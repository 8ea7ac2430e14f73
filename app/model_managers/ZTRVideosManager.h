#pragma once

#include <memory>

#include "model_managers/ZTRBaseVideosManager.h"

// The iPhone video door: one row per video of the feed, with its media id
// under "slug" and "mpxId", three title sizes and the section's slug under "info".
class ZTRVideosManager : public ZTRBaseVideosManager {
public:
    static std::shared_ptr<ZTRVideosManager> sharedManager();
    static void loadModel(const Type& type, Block block);

    ZTRVideosManager() = default;

    // Builds {"main": rows, "info": {"slug": ...}} under the feed-error guard.
    void serializeModel(const platform::Value& response) override;

    std::string className() const override { return "ZTRVideosManager"; }
};
