#pragma once

#include <memory>

#include "model_managers/ZTRBaseListManager.h"

// The photos door (iPhone and iPad alike): one row per gallery of the feed
// that has images, with three crops, its photo count, its web link, the
// publication time and a subtitle that ends in the gallery icon and PHOTOS.
class ZTRPhotosManager : public ZTRBaseListManager {
public:
    static std::shared_ptr<ZTRPhotosManager> sharedManager();
    static void loadModel(const Type& type, Block block);

    // init: ZTRPhotosService, "Photos", 0.
    ZTRPhotosManager();

    // serializedLists()["main"] and serializedLists()["info"].
    platform::Value assetList() const override;
    platform::Value assetListInfo() const override;
    // Builds {"main": rows, "info": {"slug": response.info.topic.slug}}.
    // Never fails: values of the wrong kind read as missing.
    void serializeModel(const platform::Value& response) override;
    // The topic listing context of "pictures"; the response is not read.
    static platform::Value collectTrackingContext(const platform::Value& response);

    std::string className() const override { return "ZTRPhotosManager"; }
};
