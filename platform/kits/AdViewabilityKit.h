#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

class UIView;

// A viewability tracker of one banner's web content (the kit's web tracker).
class AdViewabilityTracker : public Object {
public:
    explicit AdViewabilityTracker(const std::shared_ptr<UIView>& adView) : adView_(adView) {}
    virtual void startTracking();
    virtual void stopTracking();
    bool isTracking() const { return tracking_; }
    std::shared_ptr<UIView> adView() const { return adView_.lock(); }
    std::string className() const override { return "AdViewabilityWebTracker"; }

private:
    std::weak_ptr<UIView> adView_;
    bool tracking_ = false;
};

// The ad-viewability kit as the app uses it: started once at launch, a web
// tracker per banner view, and a class-level tracker for the interstitial on
// screen. The default records every call in the KitRecorder under
// "AdViewability" and measures nothing, as a kit without a network would.
class AdViewabilityKit {
public:
    virtual ~AdViewabilityKit() = default;
    static std::shared_ptr<AdViewabilityKit> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<AdViewabilityKit> kit);

    virtual void startWithOptions(bool locationServicesEnabled, bool advertisingIdentifierCollectionEnabled);
    virtual bool isStarted() const { return started_; }
    // A new tracker for the banner's web content (not started).
    virtual std::shared_ptr<AdViewabilityTracker> webTrackerWithAdView(const std::shared_ptr<UIView>& adView);
    virtual void startInterstitialTracker();
    virtual void stopInterstitialTracker();
    virtual bool isTrackingInterstitial() const { return interstitial_; }

private:
    bool started_ = false;
    bool interstitial_ = false;
};

}  // namespace platform
