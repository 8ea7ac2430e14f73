#pragma once

#include <memory>

#include "model_managers/ZTRBaseAssetManager.h"

// The media-post screens' manager (stories of several pages), on both
// devices. It makes no feed-error check: an envelope with an error gives a
// dictionary of whatever data it holds.
class ZTRMediapostAssetManager : public ZTRBaseAssetManager {
public:
    static std::shared_ptr<ZTRMediapostAssetManager> sharedManager();
    // init: the media-post service, "Mediapost", 0.
    ZTRMediapostAssetManager();
    static void loadModel(const Type& type, Block block);
    // Also called directly with a response read from a JSON file. Under a
    // silent guard: a failure while building stores nothing, without an
    // alert or a log line.
    void serializeModel(const platform::Value& response) override;
    platform::Value mediaPost() const { return asset(); }

    std::string className() const override { return "ZTRMediapostAssetManager"; }
};
