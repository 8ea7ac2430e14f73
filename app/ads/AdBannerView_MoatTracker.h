#pragma once

#include <memory>
#include <string>

namespace platform {
class AdBannerView;
class AdInterstitial;
class AdViewabilityTracker;
}  // namespace platform

// The viewability tracker attached to a banner view of the ad-serving kit.
// It lives as long as the view: when the view goes, the tracker is stopped
// and released first.
struct AdBannerView_MoatTracker {
    static constexpr const char* kMoatTrackerKey = "moatTracker";

    static std::shared_ptr<platform::AdViewabilityTracker> moatTracker(const platform::AdBannerView& view);
    // nullptr clears it (without stopping the old one).
    static void setMoatTracker(platform::AdBannerView& view, std::shared_ptr<platform::AdViewabilityTracker> tracker);

    // Stops the view's tracker if it has one, then attaches a new one for the view and starts it.
    static void startMoatTracker(const std::shared_ptr<platform::AdBannerView>& view);
    // The same as startMoatTracker; the ids are accepted for the kit's signature and not used.
    static void startMoatTrackerWithAdvertiserId(const std::shared_ptr<platform::AdBannerView>& view,
                                                 const std::string& advertiserId, const std::string& orderId,
                                                 const std::string& lineId, const std::string& creativeId,
                                                 const std::string& siteId, const std::string& adUnit);
};

// The interstitial's tracker is the kit's class-level one for the ad on screen.
struct AdInterstitial_MoatTracker {
    static std::shared_ptr<platform::AdViewabilityTracker> moatTracker(const platform::AdInterstitial& interstitial);
    static void setMoatTracker(platform::AdInterstitial& interstitial,
                               std::shared_ptr<platform::AdViewabilityTracker> tracker);
    static void startMoatInterstitialTracker(const platform::AdInterstitial& interstitial);
    static void stopMoatInterstitialTracker(const platform::AdInterstitial& interstitial);
};
