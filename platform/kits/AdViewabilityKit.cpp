#include "platform/kits/AdViewabilityKit.h"

#include <mutex>

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIView.h"

namespace platform {
namespace {

constexpr const char* kAdViewabilityKitName = "AdViewability";

SharedInstance<AdViewabilityKit>& adViewabilitySlot() {
    static SharedInstance<AdViewabilityKit> slot;
    return slot;
}

// The recorder outlives every call: it keeps a description, never the view, so a
// recorded banner can still go away and stop its tracker.
Value viewValue(const std::shared_ptr<UIView>& view) { return view ? Value(view->className()) : Value(); }

}  // namespace

void AdViewabilityTracker::startTracking() {
    tracking_ = true;
    KitRecorder::shared()->record(kAdViewabilityKitName, "startTracking", {viewValue(adView_.lock())});
}

void AdViewabilityTracker::stopTracking() {
    tracking_ = false;
    KitRecorder::shared()->record(kAdViewabilityKitName, "stopTracking", {viewValue(adView_.lock())});
}

std::shared_ptr<AdViewabilityKit> AdViewabilityKit::shared() { return adViewabilitySlot().get(); }

void AdViewabilityKit::setShared(std::shared_ptr<AdViewabilityKit> kit) { adViewabilitySlot().set(std::move(kit)); }

void AdViewabilityKit::startWithOptions(bool locationServicesEnabled, bool advertisingIdentifierCollectionEnabled) {
    started_ = true;
    KitRecorder::shared()->record(kAdViewabilityKitName, "startWithOptions",
                                  {Value(locationServicesEnabled), Value(advertisingIdentifierCollectionEnabled)});
}

std::shared_ptr<AdViewabilityTracker> AdViewabilityKit::webTrackerWithAdView(const std::shared_ptr<UIView>& adView) {
    KitRecorder::shared()->record(kAdViewabilityKitName, "webTrackerWithAdView", {viewValue(adView)});
    return std::make_shared<AdViewabilityTracker>(adView);
}

void AdViewabilityKit::startInterstitialTracker() {
    interstitial_ = true;
    KitRecorder::shared()->record(kAdViewabilityKitName, "startInterstitialTracker");
}

void AdViewabilityKit::stopInterstitialTracker() {
    interstitial_ = false;
    KitRecorder::shared()->record(kAdViewabilityKitName, "stopInterstitialTracker");
}

}  // namespace platform
