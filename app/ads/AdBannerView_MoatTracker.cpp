/*
 * Keeps a viewability tracker with an ad object by wrapping it in a small attachment stored under
 * one key. Starting a banner's tracker stops the attached one, asks the helper for a new one,
 * attaches it and starts it. A banner's attachment stops its tracker when released; an
 * interstitial's only holds one, because interstitial start and stop go to the helper's
 * class-level calls and never touch the attached value.
 */
#include "ads/AdBannerView_MoatTracker.h"

#include "common/utilities/ZTRMoatTrackerHelper.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/AdViewabilityKit.h"

namespace {

// What is attached to the ad object: the tracker, stopped when the
// attachment goes with its owner.
class MoatTrackerAttachment : public platform::Object {
public:
    explicit MoatTrackerAttachment(std::shared_ptr<platform::AdViewabilityTracker> tracker, bool stopOnRelease)
        : tracker_(std::move(tracker)), stopOnRelease_(stopOnRelease) {}
    ~MoatTrackerAttachment() override {
        if (stopOnRelease_ && tracker_) tracker_->stopTracking();
    }
    const std::shared_ptr<platform::AdViewabilityTracker>& tracker() const { return tracker_; }
    // Must come before a banner's value is replaced, or the destructor of the outgoing attachment
    // stops a tracker that may still be wanted.
    void disarm() { stopOnRelease_ = false; }
    std::string className() const override { return "MoatTrackerAttachment"; }

private:
    std::shared_ptr<platform::AdViewabilityTracker> tracker_;
    bool stopOnRelease_;
};

std::shared_ptr<platform::AdViewabilityTracker> moatTrackerAttached(const platform::AdAttachedValues& owner) {
    // The cast gives null both for no value and for a value of another type, so callers see
    // nullptr in either case.
    auto attachment = std::dynamic_pointer_cast<MoatTrackerAttachment>(
        owner.attachedValue(AdBannerView_MoatTracker::kMoatTrackerKey));
    return attachment ? attachment->tracker() : nullptr;
}

}  // namespace

std::shared_ptr<platform::AdViewabilityTracker> AdBannerView_MoatTracker::moatTracker(const platform::AdBannerView& view) {
    return moatTrackerAttached(view);
}

void AdBannerView_MoatTracker::setMoatTracker(platform::AdBannerView& view,
                                              std::shared_ptr<platform::AdViewabilityTracker> tracker) {
    // Replacing or clearing the value leaves the old tracker as it is; only
    // the view's end stops the tracker it still holds.
    if (auto old = std::dynamic_pointer_cast<MoatTrackerAttachment>(view.attachedValue(kMoatTrackerKey)))
        old->disarm();
    // Storing the new value lets go of the old attachment, already disarmed above. Setting the
    // same tracker again therefore leaves it running.
    view.setAttachedValue(kMoatTrackerKey,
                          tracker ? std::make_shared<MoatTrackerAttachment>(std::move(tracker), true) : nullptr);
}

void AdBannerView_MoatTracker::startMoatTracker(const std::shared_ptr<platform::AdBannerView>& view) {
    if (!view) return;
    // The stop has to be explicit, since setMoatTracker disarms the old attachment and would leave
    // its tracker running.
    if (auto current = moatTracker(*view)) current->stopTracking();
    auto tracker = ZTRMoatTrackerHelper::trackerWithAdView(view);
    // A null tracker from the helper clears the value, so the stopped one does not stay attached.
    setMoatTracker(*view, tracker);
    if (tracker) tracker->startTracking();
}

void AdBannerView_MoatTracker::startMoatTrackerWithAdvertiserId(const std::shared_ptr<platform::AdBannerView>& view,
                                                                const std::string&, const std::string&,
                                                                const std::string&, const std::string&,
                                                                const std::string&, const std::string&) {
    startMoatTracker(view);
}

std::shared_ptr<platform::AdViewabilityTracker> AdInterstitial_MoatTracker::moatTracker(
    const platform::AdInterstitial& interstitial) {
    return moatTrackerAttached(interstitial);
}

void AdInterstitial_MoatTracker::setMoatTracker(platform::AdInterstitial& interstitial,
                                                std::shared_ptr<platform::AdViewabilityTracker> tracker) {
    // Built with false, so releasing this attachment never stops the tracker and no disarming is
    // needed before a replacement.
    interstitial.setAttachedValue(AdBannerView_MoatTracker::kMoatTrackerKey,
                                  tracker ? std::make_shared<MoatTrackerAttachment>(std::move(tracker), false) : nullptr);
}

void AdInterstitial_MoatTracker::startMoatInterstitialTracker(const platform::AdInterstitial&) {
    ZTRMoatTrackerHelper::startInterstitialTracker();
}

void AdInterstitial_MoatTracker::stopMoatInterstitialTracker(const platform::AdInterstitial&) {
    ZTRMoatTrackerHelper::stopInterstitialTracker();
}
