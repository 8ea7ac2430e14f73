#pragma once

#include <memory>

#include "model_managers/ZTRBaseListManager.h"

// The popular door: three numbered sections (most viewed, most shared, most
// discussed), each opened by a header row, as one list of display rows.
class ZTRPopularManager : public ZTRBaseListManager {
public:
    static std::shared_ptr<ZTRPopularManager> sharedManager();
    static void loadModel(const Type& type, Block block);

    // init: ZTRPopularService, "Popular", 0.
    ZTRPopularManager();

    // serializedLists()["main"].
    platform::Value assetList() const override;
    // Builds the list under the feed-error guard.
    void serializeModel(const platform::Value& response) override;
    // The topic listing context of "popular"; the response is not read.
    static platform::Value collectTrackingContext(const platform::Value& response);

    std::string className() const override { return "ZTRPopularManager"; }
};
