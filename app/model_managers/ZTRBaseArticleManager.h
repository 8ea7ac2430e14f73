#pragma once

#include "model_managers/ZTRBaseAssetManager.h"

// Base of the article managers (and the slug-to-PID manager): bound to the
// article service, with the stored-article shortcut of the bookmark screens.
class ZTRBaseArticleManager : public ZTRBaseAssetManager {
public:
    // init: the article service, "Article", 0.
    ZTRBaseArticleManager();

    static void loadModel(const Type& type, Block block);
    // The load of class C: when C's shared manager has service type 1, the
    // block gets (its article, no error) at once, inside this call, and the
    // service type goes back to 0; no request is made. Otherwise the asset load.
    template <class C>
    static void loadModelOf(const Type& type, Block block) {
        storedArticleLoad([] { return std::static_pointer_cast<ZTRBaseAssetManager>(C::sharedManager()); }, type,
                          std::move(block));
    }

    platform::Value article() const { return asset(); }

    std::string className() const override { return "ZTRBaseArticleManager"; }

protected:
    ZTRBaseArticleManager(std::shared_ptr<ZTRServiceProtocol> service, std::optional<std::string> modelName,
                          std::uint64_t serviceType);
    static void storedArticleLoad(SharedManagerGetter shared, const Type& type, Block block);
};
