#include "platform/kits/AdViewabilityKit.h"

#include <mutex>

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIView.h"

namespace platform {
namespace {

constexpr const char* kKit = "AdViewability";

struct Slot {
    std::mutex mutex;
    std::shared_ptr<AdViewabilityKit> kit;
};

Slot& slot() {
    static Slot* s = [] {
        auto* created = new Slot;
        registerSingletonReset([created] {
            std::lock_guard lock(created->mutex);
            created->kit.reset();
        });
        return created;
    }();
    return *s;
}

Value viewValue(const std::shared_ptr<UIView>& view) { return view ? Value(view) : Value(); }

}  // namespace

void AdViewabilityTracker::startTracking() {
    tracking_ = true;
    KitRecorder::shared()->record(kKit, "startTracking", {viewValue(adView_.lock())});
}

void AdViewabilityTracker::stopTracking() {
    tracking_ = false;
    KitRecorder::shared()->record(kKit, "stopTracking", {viewValue(adView_.lock())});
}

std::shared_ptr<AdViewabilityKit> AdViewabilityKit::shared() {
    std::lock_guard lock(slot().mutex);
    if (!slot().kit) slot().kit = std::make_shared<AdViewabilityKit>();
    return slot().kit;
}

void AdViewabilityKit::setShared(std::shared_ptr<AdViewabilityKit> kit) {
    std::lock_guard lock(slot().mutex);
    slot().kit = std::move(kit);
}

void AdViewabilityKit::startWithOptions(bool locationServicesEnabled, bool advertisingIdentifierCollectionEnabled) {
    started_ = true;
    KitRecorder::shared()->record(kKit, "startWithOptions",
                                  {Value(locationServicesEnabled), Value(advertisingIdentifierCollectionEnabled)});
}

std::shared_ptr<AdViewabilityTracker> AdViewabilityKit::webTrackerWithAdView(const std::shared_ptr<UIView>& adView) {
    KitRecorder::shared()->record(kKit, "webTrackerWithAdView", {viewValue(adView)});
    return std::make_shared<AdViewabilityTracker>(adView);
}

void AdViewabilityKit::startInterstitialTracker() {
    interstitial_ = true;
    KitRecorder::shared()->record(kKit, "startInterstitialTracker");
}

void AdViewabilityKit::stopInterstitialTracker() {
    interstitial_ = false;
    KitRecorder::shared()->record(kKit, "stopInterstitialTracker");
}

}  // namespace platform
