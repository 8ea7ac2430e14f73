#pragma once

#include <functional>
#include <memory>

#include "model_managers/ZTRAsset.h"
#include "model_managers/ZTRModelManager.h"
#include "model_managers/ZTRTrackable.h"

// The single-asset branch: managers that keep the display dictionary of
// one loaded story and its analytics context. There is no serializeModel
// here: the root's, abstract, applies until a concrete class gives one.
class ZTRBaseAssetManager : public ZTRModelManager, public ZTRAsset, public ZTRTrackable {
public:
    ZTRBaseAssetManager(std::shared_ptr<ZTRServiceProtocol> service, std::optional<std::string> modelName,
                        std::uint64_t serviceType);

    // The asset load sent to this class: its sharedManager() is abstract.
    static void loadModel(const Type& type, Block block);
    // The asset load of class C: as the list load of ZTRBaseListManager,
    // with the asset of C's shared manager as the result. After a feed error
    // the manager's asset is none, so the block gets (none, no error).
    template <class C>
    static void loadModelOf(const Type& type, Block block) {
        assetLoad([] { return std::static_pointer_cast<ZTRBaseAssetManager>(C::sharedManager()); }, type,
                  std::move(block));
    }

    // The story context of response.data: the news-story context of its slug
    // and topic slug, with the article keys (id, typeName, headline, author
    // id and name) and the topic keys (topic id and name, primary
    // collection id and title). A value of the wrong kind gives an empty
    // dictionary.
    static platform::Value collectTrackingContext(const platform::Value& response);

    platform::Value asset() const override { return asset_; }
    void setAsset(platform::Value asset) override { asset_ = std::move(asset); }
    platform::Value trackingContext() const override { return trackingContext_; }
    void setTrackingContext(platform::Value context) override { trackingContext_ = std::move(context); }

    // The feed-error check the article, gallery and slug-to-PID managers make
    // first: when response.error is not an empty feed value, present the
    // "Feed Error" alert, clear the asset and answer true (the build stops;
    // the tracking context and timestamp keep their values).
    bool feedErrorCheck(const platform::Value& response);

    std::string className() const override { return "ZTRBaseAssetManager"; }

protected:
    using SharedManagerGetter = std::function<std::shared_ptr<ZTRBaseAssetManager>()>;
    // responseLog: logged at DEBUG as "responseObject: %@" before the serialisation.
    static void assetLoad(SharedManagerGetter shared, const Type& type, Block block, bool responseLog = false);

private:
    platform::Value asset_;
    platform::Value trackingContext_;
};
