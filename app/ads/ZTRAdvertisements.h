#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/kits/AdServingKit.h"
#include "platform/ui/Geometry.h"

class ZTRAdvertisementsParam;
class ZTRNativeAdDelegate;
class ZTRNativeAdItem;
class ZTRNativeAdPool;

namespace platform {
class UIView;
class UIViewController;
}  // namespace platform

// Who hears how the controller's banners fared (the launch screen). Both
// methods are optional: a delegate says which ones it answers.
class ZTRAdvertisementDelegate {
public:
    virtual ~ZTRAdvertisementDelegate() = default;
    virtual bool respondsToAdViewDidReceiveAd() const { return false; }
    virtual bool respondsToAdViewDidFailToReceiveAd() const { return false; }
    // ZTRAdViewDidReceiveAd:
    virtual void ZTRAdViewDidReceiveAd(const std::shared_ptr<platform::AdBannerView>&) {}
    // ZTRAdView:didFailToReceiveAdWithError:
    virtual void ZTRAdView(const std::shared_ptr<platform::AdBannerView>&, const platform::ErrorPtr&) {}
};

// The app's one ad controller: banners of two sizes placed into containers
// the screens give, the launch screen's sponsor ad, three paced kinds of
// interstitial, and the app's targeting on every request. Main thread only;
// counters, targeting indexes and slot counts live in memory for the process.
class ZTRAdvertisements : public platform::Object,
                          public platform::AdBannerViewDelegate,
                          public platform::AdInterstitialDelegate,
                          public platform::AdAppEventDelegate {
public:
    static constexpr const char* kBannerSizeName = "320x50";
    static constexpr const char* kMediumRectangleSizeName = "300x250";
    static constexpr double kLaunchAdSide = 225;
    static constexpr const char* kLaunchAdSiteId = "app-ztrnews";
    static constexpr const char* kLaunchInterstitialZone = "interstitial/launch";
    static constexpr const char* kScreenChangeInterstitialZone = "interstitial/screenchange";
    // Seconds between asking for a banner and placing it in its container.
    static constexpr double kBannerPlacementDelay = 0.1;

    // A uniform draw; its remainder modulo 4 picks a table entry.
    using RandomSource = std::function<std::uint32_t()>;

    // sharedAd: made on first use, kept for the process.
    static std::shared_ptr<ZTRAdvertisements> sharedAd();

    // init: frequencies 7, counters 0, no slot counts, then new targeting
    // indexes. The default random source is a seeded uniform generator.
    explicit ZTRAdvertisements(RandomSource random = {});

    // Stored weakly; the same delegate again changes nothing.
    void setDelegate(const std::shared_ptr<ZTRAdvertisementDelegate>& delegate);
    std::shared_ptr<ZTRAdvertisementDelegate> delegate() const { return delegate_.lock(); }

    // New "session" and "subses" indexes, each different from its current one
    // (up to 10 draws; after 10 equal draws it stays).
    void generateRandomSessionAndSubsesValue();
    // "a" to "d" and "1" to "4"; nothing outside 0 to 3.
    static std::optional<std::string> getSessionValueAtIndex(std::uint64_t index);
    static std::optional<std::string> getSubsesValueAtIndex(std::uint64_t index);
    // {"session": ..., "subses": ...} of the current indexes.
    platform::Value createCommonCustomTargetDictionary() const;

    // createBannerViewWithSize:rootViewController:adUnitID:customTargeting:contentUrl:
    // A loading banner of "320x50" or "300x250", or nullptr for any other size name.
    std::shared_ptr<platform::AdBannerView> createBannerViewWithSize(
        const std::string& sizeName, const std::shared_ptr<platform::UIViewController>& rootViewController,
        const std::string& adUnitID, const platform::Value& customTargeting,
        const std::optional<std::string>& contentUrl);
    // showBannerWithParam:vc:adUnitID:adSize:paramObj: the banner goes into
    // the container, centred, 0.1 s later on the main queue.
    void showBannerWithParam(const std::shared_ptr<platform::UIView>& container,
                             const std::shared_ptr<platform::UIViewController>& vc, const std::string& adUnitID,
                             const std::string& adSize, const std::shared_ptr<ZTRAdvertisementsParam>& paramObj);
    // showLauncherAdWithParam:vc:adUnitID:adSize:paramObj: a 225 x 225 ad at
    // the container's origin, whatever size and record are given.
    void showLauncherAdWithParam(const std::shared_ptr<platform::UIView>& container,
                                 const std::shared_ptr<platform::UIViewController>& vc, const std::string& adUnitID,
                                 platform::CGSize adSize, const std::shared_ptr<ZTRAdvertisementsParam>& paramObj);

    // createInterstitial:request: a loading interstitial whose delegates are the controller.
    std::shared_ptr<platform::AdInterstitial> createInterstitial(const std::string& adUnitID,
                                                                 const std::shared_ptr<platform::AdRequest>& request);
    // Screen-change pacing: the 9th call from a fresh controller, then every 8th.
    void showInterstitialAds();
    // The launch interstitial (the app delegate asks once per process).
    void showInitialInterstitialAds();
    // iPad gallery pacing: after a reset, the 8th swipe, then every 8th.
    void loadInterstitialIPadPhotoGallery();
    void resetPhotoGalleryInterstitialAdCounter() { iPadPhotoGalleryInterstitialAdCounter_ = 0; }

    // "/7319/appaw-ztrnews/<zone>", whatever the ad-debug setting says.
    static std::string interstitialAdUnitPath(const std::string& zone);

    std::int32_t interstitialAdFrequency() const { return interstitialAdFrequency_; }
    std::int32_t interstitialAdCounter() const { return interstitialAdCounter_; }
    std::int32_t iPadPhotoGalleryInterstitialAdFrequency() const { return iPadPhotoGalleryInterstitialAdFrequency_; }
    std::int32_t iPadPhotoGalleryInterstitialAdCounter() const { return iPadPhotoGalleryInterstitialAdCounter_; }
    std::uint64_t sessionIndex() const { return sessionIndex_; }
    std::uint64_t subsesIndex() const { return subsesIndex_; }
    // Ad unit path -> banners asked for with a numbered position.
    const platform::Value& positionDictionary() const { return positionDictionary_; }
    // The interstitial being loaded or shown.
    const std::shared_ptr<platform::AdInterstitial>& interstitial() const { return interstitial_; }

    // --- The kit's callbacks ---
    void adViewDidReceiveAd(const std::shared_ptr<platform::AdBannerView>& view) override;
    void adViewDidFailToReceiveAd(const std::shared_ptr<platform::AdBannerView>& view,
                                  const platform::ErrorPtr& error) override;
    void adViewWillLeaveApplication(const std::shared_ptr<platform::AdBannerView>& view) override;
    void interstitialDidReceiveAd(const std::shared_ptr<platform::AdInterstitial>& ad) override;
    void interstitialDidFailToReceiveAd(const std::shared_ptr<platform::AdInterstitial>& ad,
                                        const platform::ErrorPtr& error) override;
    void interstitialWillPresentScreen(const std::shared_ptr<platform::AdInterstitial>& ad) override;
    void interstitialDidDismissScreen(const std::shared_ptr<platform::AdInterstitial>& ad) override;
    void interstitialWillLeaveApplication(const std::shared_ptr<platform::AdInterstitial>& ad) override;
    void interstitialDidReceiveAppEvent(const std::shared_ptr<platform::AdInterstitial>& ad, const std::string& name,
                                        const platform::Value& info) override;

    // --- Native ads (the pool per ad space) ---
    void setNativeAdDelegate(std::shared_ptr<ZTRNativeAdDelegate> delegate);
    std::shared_ptr<ZTRNativeAdDelegate> nativeAdDelegate() const;
    void ensureCapacity(const std::string& space);
    std::shared_ptr<ZTRNativeAdItem> getAdItemIfAvailable(
        const std::string& space, const std::shared_ptr<platform::UIViewController>& viewController);
    const std::shared_ptr<ZTRNativeAdPool>& nativeAdPool() const { return nativeAdPool_; }

    std::string className() const override { return "ZTRAdvertisements"; }

private:
    std::shared_ptr<ZTRAdvertisements> self();
    std::uint64_t redrawIndex(std::uint64_t current);
    // The next slot number of the unit, counted from 1.
    long long nextPosition(const std::string& adUnitID);

    std::int32_t interstitialAdFrequency_ = 7;
    std::int32_t interstitialAdCounter_ = 0;
    std::int32_t iPadPhotoGalleryInterstitialAdFrequency_ = 7;
    std::int32_t iPadPhotoGalleryInterstitialAdCounter_ = 0;
    struct {
        unsigned didReceiveAd : 1;
        unsigned didFailToReceiveAd : 1;
    } delegateRespondsTo_{0, 0};
    std::weak_ptr<ZTRAdvertisementDelegate> delegate_;
    std::uint64_t sessionIndex_ = 0;
    std::uint64_t subsesIndex_ = 0;
    platform::Value positionDictionary_;
    std::shared_ptr<platform::AdInterstitial> interstitial_;
    // The launch's own interstitial, and how many link screens had been
    // presented when it was asked for: one presented since ends its launch.
    std::weak_ptr<platform::AdInterstitial> launchInterstitial_;
    std::size_t linkScreensBeforeLaunchInterstitial_ = 0;
    RandomSource random_;
    std::shared_ptr<ZTRNativeAdPool> nativeAdPool_;
};
