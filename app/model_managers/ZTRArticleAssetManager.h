#pragma once

#include <memory>

#include "model_managers/ZTRBaseArticleManager.h"

// The iPhone article screen's manager: one article by slug, turned into the
// screen's display dictionary.
class ZTRArticleAssetManager : public ZTRBaseArticleManager {
public:
    static std::shared_ptr<ZTRArticleAssetManager> sharedManager();
    // The stored-article shortcut, then the asset load. The block gets (the
    // dictionary, no error), (none, no error) after a feed error, or (none, error).
    static void loadModel(const Type& type, Block block);

    // Under the feed-error guard: the feed-error check, the dictionary, the
    // story context. A failure while building alerts and stores nothing.
    void serializeModel(const platform::Value& response) override;

    std::string className() const override { return "ZTRArticleAssetManager"; }
};
