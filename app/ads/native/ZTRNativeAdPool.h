#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "ads/native/ZTRNativeAdItem.h"
#include "platform/foundation/Object.h"
#include "platform/kits/AdServingKit.h"

namespace platform {
class HTTPSession;
class UIViewController;
}  // namespace platform

// Told when a native ad has become ready (its image is in).
class ZTRNativeAdDelegate {
public:
    virtual ~ZTRNativeAdDelegate() = default;
    // nativeAdIsAvailable:
    virtual void nativeAdIsAvailable(const std::shared_ptr<ZTRNativeAdItem>& item) = 0;
};

// The native ads of the shared ad controller, per ad space: up to two either
// ready (image loaded) or being fetched, topped up whenever a screen takes
// one and again five seconds after a fetch fails. Every read and write of the
// two lists holds one recursive lock, so screens may ask from any thread; the
// kit's callbacks and the image completions arrive on the main queue.
class ZTRNativeAdPool : public platform::Object, public platform::AdNativeDelegate {
public:
    // Ready plus fetching ads of a space are brought up to this.
    static constexpr std::size_t kPoolTarget = 2;
    static constexpr double kRefillDelayAfterError = 5.0;
    // The most bytes an ad image may have; a larger answer gives no image.
    static constexpr std::size_t kMaxImageBytes = 4 * 1024 * 1024;

    // The spaces the app's screens use.
    static constexpr const char* kArticleSpace = "ztr news_articles_IOS";
    static constexpr const char* kLatestDoorSpace = "appaw-ztrnews-latest";
    static constexpr const char* kTopicDoorSpace = "ztr news_topic door_IOS";

    ZTRNativeAdPool();
    ~ZTRNativeAdPool() override;

    // setNativeAdDelegate: / nativeAdDelegate: one delegate for every space,
    // held strongly; the last one set hears every notice.
    void setNativeAdDelegate(std::shared_ptr<ZTRNativeAdDelegate> delegate);
    std::shared_ptr<ZTRNativeAdDelegate> nativeAdDelegate() const;

    // ensureCapacity: drops ready ads that turned not-ready or expired, then
    // starts fetches until ready + fetching = 2. Nothing for an empty name.
    void ensureCapacity(const std::string& space);
    // getAdItemIfAvailable:viewController: tops up, then hands out the oldest
    // ready item (the pool forgets it) or nullptr when none is ready.
    std::shared_ptr<ZTRNativeAdItem> getAdItemIfAvailable(
        const std::string& space, const std::shared_ptr<platform::UIViewController>& viewController);
    // createNativeAdItemByFlurryAdNative: builds the item from the ad's assets
    // and starts its image download; the item is ready once the image is in.
    void createNativeAdItemByFlurryAdNative(const std::shared_ptr<platform::AdNative>& ad);

    std::size_t readyCount(const std::string& space) const;
    std::size_t fetchingCount(const std::string& space) const;
    // Image downloads started and not yet ended, for every space.
    std::size_t pendingImageDownloads() const;

    // --- The kit's callbacks ---
    void adNativeDidFetchAd(const std::shared_ptr<platform::AdNative>& ad) override;
    void adNativeDidFailWithError(const std::shared_ptr<platform::AdNative>& ad,
                                  const platform::ErrorPtr& error) override;
    void adNativeDidReceiveClick(const std::shared_ptr<platform::AdNative>& ad) override;

    std::string className() const override { return "ZTRNativeAdPool"; }

private:
    struct Space {
        std::vector<std::shared_ptr<ZTRNativeAdItem>> ready;
        std::vector<std::shared_ptr<platform::AdNative>> fetching;
    };
    // The space's lists, made on first use. Call with the lock held.
    Space& spaceNamed(const std::string& space);
    void removeFetching(const std::shared_ptr<platform::AdNative>& ad);
    void itemImageArrived(const std::shared_ptr<ZTRNativeAdItem>& item, const std::shared_ptr<platform::AdNative>& ad,
                          const std::string& data, const platform::ErrorPtr& error, int status);

    mutable std::recursive_mutex lock_;
    std::map<std::string, Space> spaces_;
    std::size_t pendingDownloads_ = 0;
    std::shared_ptr<ZTRNativeAdDelegate> delegate_;
    std::unique_ptr<platform::HTTPSession> session_;
};
