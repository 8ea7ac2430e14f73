#pragma once

#include <memory>

#include "model_managers/ZTRBaseArticleManager.h"

// Resolves the slug of a video story to its media id ("mpxPublicId") for
// links and the breaking-news banner.
class ZTRSlugToPIdManager : public ZTRBaseArticleManager {
public:
    static std::shared_ptr<ZTRSlugToPIdManager> sharedManager();
    // init: the slug-to-PID service, "Article", 0.
    ZTRSlugToPIdManager();
    static void loadModel(const Type& type, Block block);
    // Under the feed-error guard: the feed-error check, then "title" (styled),
    // "typeName", "slug", "permalink", "mpxPublicId", "headline"; a missing
    // value leaves its key out. The tracking context is not touched.
    void serializeModel(const platform::Value& response) override;
    // An empty dictionary.
    static platform::Value collectTrackingContext(const platform::Value& response);

    std::string className() const override { return "ZTRSlugToPIdManager"; }
};
