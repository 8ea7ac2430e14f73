#pragma once

#include <memory>

#include "model_managers/ZTRBaseAssetManager.h"

// The photo-gallery screens' manager: title, subtitle line and photo list.
class ZTRGalleryAssetManager : public ZTRBaseAssetManager {
public:
    static std::shared_ptr<ZTRGalleryAssetManager> sharedManager();
    // init: the gallery service, "Gallery", 0.
    ZTRGalleryAssetManager();
    // The asset load, always on this class's shared manager, logging
    // "responseObject: %@" at DEBUG before the serialisation.
    static void loadModel(const Type& type, Block block);
    // Under the feed-error guard: the feed-error check, the photo list, the
    // gallery dictionary, the context.
    void serializeModel(const platform::Value& response) override;
    // The story context, as a new dictionary.
    static platform::Value collectTrackingContext(const platform::Value& response);
    platform::Value gallery() const { return asset(); }

    std::string className() const override { return "ZTRGalleryAssetManager"; }
};
