/*
 * Answers ad requests for banners, interstitials and native ads inside the process and plays their
 * user events by hand. A load goes from the ad object to the shared kit, which records the call
 * with KitRecorder, picks an answer from the scripted ones or the default, and delivers it on the
 * main queue after the answer's delay. The answer comes back through the ad object's receiveAd or
 * failToReceiveAd, which store the new state, if any, and then tell the delegate. Delayed
 * callbacks hold the ad weakly, so a pending answer does not keep it alive. An interstitial has to
 * be loaded before it is presented, and its dismissal is reported once its screen has gone.
 */
#include "platform/kits/AdServingKit.h"

#include <cmath>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UILabel.h"

namespace platform {
namespace {

// A local static is built on first use, so shared() and setShared() reach the same slot whatever
// the order in which other static objects start.
SharedInstance<AdServingKit>& adServingSlot() {
    static SharedInstance<AdServingKit> slot;
    return slot;
}

// Absent text becomes none rather than being left out, so the arguments after it keep their
// positions in the recorded call.
Value adServingOptionalText(const std::optional<std::string>& text) { return text ? Value(*text) : Value(); }

// A request without test devices gives an empty array, not none.
Value adServingTestDevices(const AdRequest& request) {
    Value list = Value::array();
    for (const auto& device : request.testDevices()) list.push(device);
    return list;
}

}  // namespace

// Rounds each side to the nearest whole number, halves away from zero: 320 by 49.5 gives "320x50".
// The text goes into both the recorded call and the banner's caption.
std::string AdSize::name() const {
    return std::to_string(std::lround(size.width)) + "x" + std::to_string(std::lround(size.height));
}

// --- Attached values ---

ObjectPtr AdAttachedValues::attachedValue(const std::string& key) const {
    // Looks the key up without inserting it, which attached_[key] would do; nullptr means that
    // nothing is attached.
    auto it = attached_.find(key);
    return it == attached_.end() ? nullptr : it->second;
}

// A null value removes the key, so no null is stored here and a nullptr from attachedValue() means
// a missing key.
void AdAttachedValues::setAttachedValue(const std::string& key, ObjectPtr value) {
    if (value) attached_[key] = std::move(value);
    else attached_.erase(key);
}

void AdAttachedValues::releaseAttachedValues() {
    // Moved out first: a value's destructor may read the owner's other values.
    auto values = std::move(attached_);
    // A moved-from map is valid but its contents are unspecified; clearing it makes lookups from
    // the destructors run by the next line find an empty map.
    attached_.clear();
    values.clear();
}

// --- Banner ---

AdBannerView::AdBannerView(AdSize adSize) : UIView(CGRectMake(0, 0, adSize.size.width, adSize.size.height)),
                                            adSize_(adSize) {}

// Releases the attached values in the destructor's body, while the banner's own members still
// exist for a value that reads them as it goes.
AdBannerView::~AdBannerView() { releaseAttachedValues(); }

// Each call starts a new load, so a banner can be refreshed. A null request is replaced by a
// default one because requestBanner() dereferences it.
void AdBannerView::loadRequest(const std::shared_ptr<AdRequest>& request) {
    request_ = request ? request : std::make_shared<AdRequest>();
    AdServingKit::shared()->requestBanner(shared<AdBannerView>(), request_);
}

// Removes the previous creative first, so that a refresh replaces the label instead of stacking
// another on it. The delegate is told last and so finds the new creative and network name in
// place.
void AdBannerView::receiveAd(const std::string& networkClassName) {
    if (creative_) creative_->removeFromSuperview();
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, adSize_.size.width, adSize_.size.height));
    label->setText(AdServingKit::creativeCaption(adSize_.name(), adUnitID_));
    label->setNumberOfLines(1);
    creative_ = label;
    addSubview(label);
    adNetworkClassName_ = networkClassName;
    if (auto d = delegate()) d->adViewDidReceiveAd(shared<AdBannerView>());
}

// Leaves creative_ alone: after a failed refresh the earlier ad stays on screen.
void AdBannerView::failToReceiveAd(const ErrorPtr& error) {
    if (auto d = delegate()) d->adViewDidFailToReceiveAd(shared<AdBannerView>(), error);
}

// The click is recorded even when no ad has arrived; the delegate hears of it only if there is a
// creative to click.
void AdBannerView::simulateClick() {
    KitRecorder::shared()->record(AdServingKit::kKitName, "bannerClick", {Value(adUnitID_)});
    if (!creative_) return;
    if (auto d = delegate()) d->adViewWillLeaveApplication(shared<AdBannerView>());
}

// --- Interstitial ---

void AdInterstitialScreen::loadView() {
    // The base class goes first, as the rest of the method adds its label and button to view().
    UIViewController::loadView();
    auto v = view();
    auto label = std::make_shared<UILabel>(CGRectMake(0, 0, v->bounds().width(), 50));
    label->setText(caption_);
    v->addSubview(label);
    auto close = std::make_shared<UIButton>(CGRectMake(0, 60, 80, 44));
    close->setTitle("Close");
    // The screen's view holds the button and the button holds this handler, so a strong capture
    // would be a cycle that keeps the screen alive. The button itself dismisses nothing; it leaves
    // that to onClose.
    std::weak_ptr<AdInterstitialScreen> weak = shared<AdInterstitialScreen>();
    close->addTarget([weak](UIControl&) {
        if (auto screen = weak.lock(); screen && screen->onClose) screen->onClose();
    }, UIControlEventTouchUpInside, "close");
    v->addSubview(close);
}

void AdInterstitialScreen::viewDidDisappear(bool animated) {
    UIViewController::viewDidDisappear(animated);
    // A screen also disappears when another one covers it, so only a real dismissal counts.
    if (!isBeingDismissed() || !onDismissed) return;
    // After the dismissal has ended, so that its presenter is free again for
    // whatever the news of it brings.
    DispatchQueue::main()->async(std::move(onDismissed));
    // A moved-from function is in an unspecified state; setting it to null makes sure that a
    // second disappearance reports nothing.
    onDismissed = nullptr;
}

AdInterstitial::AdInterstitial(std::string adUnitID) : adUnitID_(std::move(adUnitID)) {}

AdInterstitial::~AdInterstitial() { releaseAttachedValues(); }

// An interstitial loads once: request_ is kept after success and failure alike, so later calls
// return here, and another try needs a new object.
void AdInterstitial::loadRequest(const std::shared_ptr<AdRequest>& request) {
    if (request_) return;
    request_ = request ? request : std::make_shared<AdRequest>();
    AdServingKit::shared()->requestInterstitial(std::static_pointer_cast<AdInterstitial>(shared_from_this()), request_);
}

// The state is stored before the delegate is told, so the callback already sees the ad as
// received.
void AdInterstitial::receiveAd(const std::string& networkClassName) {
    ready_ = true;
    adNetworkClassName_ = networkClassName;
    if (auto d = delegate()) d->interstitialDidReceiveAd(std::static_pointer_cast<AdInterstitial>(shared_from_this()));
}

void AdInterstitial::failToReceiveAd(const ErrorPtr& error) {
    if (auto d = delegate())
        d->interstitialDidFailToReceiveAd(std::static_pointer_cast<AdInterstitial>(shared_from_this()), error);
}

void AdInterstitial::presentFromRootViewController(const std::shared_ptr<UIViewController>& root) {
    AdServingKit::shared()->presentInterstitial(std::static_pointer_cast<AdInterstitial>(shared_from_this()), root);
}

// Starts the dismissal and leaves screen_ set; screenDismissed() clears it at the end. A second
// tap on the close button while the screen is going away therefore does nothing.
void AdInterstitial::dismiss() {
    if (!screen_ || screen_->isBeingDismissed()) return;
    screen_->dismissViewControllerAnimated(true);
}

// Accepts news of the current screen only; a null or different one is ignored. screen_ is cleared
// before the delegate is told, so a click simulated from that callback no longer counts as one on
// a visible ad.
void AdInterstitial::screenDismissed(const std::shared_ptr<AdInterstitialScreen>& screen) {
    if (!screen || screen != screen_) return;
    screen_.reset();
    KitRecorder::shared()->record(AdServingKit::kKitName, "dismissInterstitial", {Value(adUnitID_)});
    if (auto d = delegate()) d->interstitialDidDismissScreen(std::static_pointer_cast<AdInterstitial>(shared_from_this()));
}

// The click is recorded in any state, but the delegate hears of it only while screen_ is set, from
// presentation until screenDismissed().
void AdInterstitial::simulateClick() {
    KitRecorder::shared()->record(AdServingKit::kKitName, "interstitialClick", {Value(adUnitID_)});
    if (!screen_) return;
    if (auto d = delegate()) d->interstitialWillLeaveApplication(std::static_pointer_cast<AdInterstitial>(shared_from_this()));
}

// Goes straight to the app event delegate, with no record made and no check that the ad is loaded
// or on screen.
void AdInterstitial::simulateAppEvent(const std::string& name, const Value& info) {
    if (auto d = appEventDelegate())
        d->interstitialDidReceiveAppEvent(std::static_pointer_cast<AdInterstitial>(shared_from_this()), name, info);
}

// --- Native ad ---

AdNative::AdNative(std::string space) : space_(std::move(space)) {}

AdNative::~AdNative() { releaseAttachedValues(); }

// One fetch per object: the flag is not cleared by a failure, so another try needs a new AdNative.
void AdNative::fetchAd() {
    if (fetchStarted_) return;
    fetchStarted_ = true;
    AdServingKit::shared()->fetchNativeAd(std::static_pointer_cast<AdNative>(shared_from_this()));
}

// An ad that has not arrived is not expired. The end is inclusive: content received at 100 with a
// lifetime of 60 is expired from 160 on.
bool AdNative::isExpired() const { return fetched_ && clock().now() >= expiresAt_; }

// With duplicate names the first asset wins. nullopt means that there is no such asset, which
// differs from an asset whose value is empty.
std::optional<std::string> AdNative::assetValue(const std::string& name) const {
    for (const auto& asset : assets_)
        if (asset.name == name) return asset.value;
    return std::nullopt;
}

// The old view is detached before the null check, so passing null is the same as
// removeTrackingView(). Moving from one view to another records the removal first, then the new
// view.
void AdNative::setTrackingView(const std::shared_ptr<UIView>& view) {
    removeTrackingView();
    if (!view) return;
    trackingView_ = view;
    // The view keeps the recognizer and may outlive the ad; a weak capture neither prolongs the ad
    // nor leaves the tap with a dangling pointer.
    std::weak_ptr<AdNative> weak = std::static_pointer_cast<AdNative>(shared_from_this());
    trackingTap_ = std::make_shared<UITapGestureRecognizer>([weak](UIGestureRecognizer&) {
        if (auto ad = weak.lock()) ad->simulateClick();
    }, "nativeAdTapped");
    view->addGestureRecognizer(trackingTap_);
    KitRecorder::shared()->record(AdServingKit::kKitName, "setNativeTrackingView", {Value(space_)});
}

// The view is held weakly and may be gone already. In that case, or when none was set, the
// recognizer is dropped and no removal is recorded.
void AdNative::removeTrackingView() {
    auto view = trackingView_.lock();
    if (view && trackingTap_) view->removeGestureRecognizer(trackingTap_);
    trackingTap_.reset();
    if (!view) return;
    trackingView_.reset();
    KitRecorder::shared()->record(AdServingKit::kKitName, "removeNativeTrackingView", {Value(space_)});
}

// Records the click, tells the delegate, then presents a landing page if there is a controller to
// present from. Before the content has arrived it stops after the record.
void AdNative::simulateClick() {
    KitRecorder::shared()->record(AdServingKit::kKitName, "nativeClick", {Value(space_)});
    if (!fetched_) return;
    auto self = std::static_pointer_cast<AdNative>(shared_from_this());
    if (auto d = adDelegate()) d->adNativeDidReceiveClick(self);
    // Asked for after the delegate has been told, so a controller the delegate sets in that
    // callback is the one used.
    auto presenter = viewControllerForPresentation();
    if (!presenter) return;
    KitRecorder::shared()->record(AdServingKit::kKitName, "presentNativeLandingPage", {Value(space_)});
    auto headline = assetValue("headline");
    auto screen = std::make_shared<AdInterstitialScreen>(
        AdServingKit::creativeCaption("native", space_) + (headline ? " " + *headline : std::string()));
    // The closure is stored in the screen itself, so holding the screen strongly would keep it
    // alive for good. onDismissed is left unset, and closing a landing page therefore reports
    // nothing to the ad.
    std::weak_ptr<AdInterstitialScreen> weakScreen = screen;
    screen->onClose = [weakScreen] {
        if (auto s = weakScreen.lock()) s->dismissViewControllerAnimated(true, nullptr);
    };
    presenter->presentViewController(screen, true);
}

// The lifetime counts from arrival, not from the request, so the answer's delay does not shorten
// it. Assets and expiry are set before the delegate is told and can be read from its callback.
void AdNative::receiveAd(const AdNativeContent& content) {
    fetched_ = true;
    assets_ = content.assets;
    expiresAt_ = clock().now() + content.lifetime;
    if (auto d = adDelegate()) d->adNativeDidFetchAd(std::static_pointer_cast<AdNative>(shared_from_this()));
}

void AdNative::failToReceiveAd(const ErrorPtr& error) {
    if (auto d = adDelegate())
        d->adNativeDidFailWithError(std::static_pointer_cast<AdNative>(shared_from_this()), error);
}

// --- Kit ---

std::shared_ptr<AdServingKit> AdServingKit::shared() { return adServingSlot().get(); }

void AdServingKit::setShared(std::shared_ptr<AdServingKit> kit) { adServingSlot().set(std::move(kit)); }

// Queues an answer for one matching request. No format matches every format, and an empty adUnitID
// matches every unit; for native ads the unit is the space.
void AdServingKit::script(AdAnswer answer, std::optional<AdFormat> format, std::string adUnitID) {
    scripted_.push_back({answer, format, std::move(adUnitID)});
}

// Takes the oldest matching entry and uses it up. With A scripted for banners of any unit, then B
// for any format of unit "x", two banner requests for "x" get A and then B, and a third gets the
// default; an interstitial for "x" made first would take B and leave A.
AdAnswer AdServingKit::answerFor(AdFormat format, const std::string& adUnitID) {
    for (auto it = scripted_.begin(); it != scripted_.end(); ++it) {
        if (it->format && *it->format != format) continue;
        if (!it->adUnitID.empty() && it->adUnitID != adUnitID) continue;
        // Copied before the erase, which destroys the entry and invalidates the iterator.
        AdAnswer answer = it->answer;
        scripted_.erase(it);
        return answer;
    }
    return defaultAnswer_;
}

void AdServingKit::requestBanner(const std::shared_ptr<AdBannerView>& banner, const std::shared_ptr<AdRequest>& request) {
    // The targeting is copied all the way down because a Value shares its containers: without the
    // copy, later changes by the caller would show up in the record.
    KitRecorder::shared()->record(kKitName, "loadBanner",
                                  {Value(banner->adUnitID()), Value(banner->adSize().name()),
                                   request->customTargeting().deepCopy(), adServingOptionalText(request->contentURL()),
                                   adServingTestDevices(*request)});
    // The answer is chosen now, not at delivery. Scripting another during the delay does not
    // change it, and the entry is spent even if the banner goes away.
    AdAnswer answer = answerFor(AdFormat::Banner, banner->adUnitID());
    std::weak_ptr<AdBannerView> weak = banner;
    // A banner that went away before the answer hears nothing, as with a network.
    DispatchQueue::main()->after(answer.delay, [weak, fill = answer.fill, code = answer.error] {
        auto view = weak.lock();
        if (!view) return;
        if (fill) view->receiveAd(kCreativeNetworkClassName);
        else view->failToReceiveAd(errorForCode(code));
    });
}

// Follows the same path as requestBanner(), but records neither a size nor the test devices.
void AdServingKit::requestInterstitial(const std::shared_ptr<AdInterstitial>& interstitial,
                                       const std::shared_ptr<AdRequest>& request) {
    KitRecorder::shared()->record(kKitName, "loadInterstitial",
                                  {Value(interstitial->adUnitID()), request->customTargeting().deepCopy(),
                                   adServingOptionalText(request->contentURL())});
    AdAnswer answer = answerFor(AdFormat::Interstitial, interstitial->adUnitID());
    std::weak_ptr<AdInterstitial> weak = interstitial;
    DispatchQueue::main()->after(answer.delay, [weak, fill = answer.fill, code = answer.error] {
        auto ad = weak.lock();
        if (!ad) return;
        if (fill) ad->receiveAd(kCreativeNetworkClassName);
        else ad->failToReceiveAd(errorForCode(code));
    });
}

void AdServingKit::presentInterstitial(const std::shared_ptr<AdInterstitial>& interstitial,
                                       const std::shared_ptr<UIViewController>& root) {
    KitRecorder::shared()->record(kKitName, "presentInterstitial", {Value(interstitial->adUnitID())});
    // The attempt has been recorded by now; an ad that is not ready, or a missing root, ends it
    // without a word to the delegate.
    if (!interstitial->isReady() || !root) return;
    interstitial->used_ = true;
    if (auto d = interstitial->delegate()) d->interstitialWillPresentScreen(interstitial);
    auto screen = std::make_shared<AdInterstitialScreen>(creativeCaption("interstitial", interstitial->adUnitID()));
    // The interstitial owns the screen and the screen owns these closures, so both capture weakly
    // to avoid a cycle.
    std::weak_ptr<AdInterstitial> weak = interstitial;
    screen->onClose = [weak] {
        if (auto ad = weak.lock()) ad->dismiss();
    };
    // Whoever dismisses the screen closes the ad, as its close button does.
    std::weak_ptr<AdInterstitialScreen> weakScreen = screen;
    screen->onDismissed = [weak, weakScreen] {
        if (auto ad = weak.lock()) ad->screenDismissed(weakScreen.lock());
    };
    // Set before presenting, as dismiss() and screenDismissed() both work from screen_ and would
    // ignore a screen not stored there.
    interstitial->screen_ = screen;
    root->presentViewController(screen, true);
}

void AdServingKit::fetchNativeAd(const std::shared_ptr<AdNative>& ad) {
    // An ad without targeting records none, which differs from the dictionary of a request that
    // has targeting.
    Value targeting = ad->targeting() ? ad->targeting()->customTargeting().deepCopy() : Value();
    KitRecorder::shared()->record(kKitName, "fetchNativeAd", {Value(ad->space()), targeting});
    AdAnswer answer = answerFor(AdFormat::Native, ad->space());
    // Content is settled along with the answer and moved into the callback, so changing the
    // default during the delay does not affect this fetch. Content carried by the answer wins over
    // the default.
    AdNativeContent content = answer.native ? *answer.native : defaultNativeContent();
    std::weak_ptr<AdNative> weak = ad;
    DispatchQueue::main()->after(answer.delay, [weak, fill = answer.fill, code = answer.error,
                                                content = std::move(content)] {
        auto native = weak.lock();
        if (!native) return;
        if (fill) native->receiveAd(content);
        else native->failToReceiveAd(errorForCode(code));
    });
}

// Content that was set explicitly wins. Otherwise the sample is built anew on each call, which
// also reads the settings file again for its image.
AdNativeContent AdServingKit::defaultNativeContent() const {
    if (defaultNativeContent_) return *defaultNativeContent_;
    return makeNativeContent("Harbor Ferries: ride the new evening line", "Harbor Ferries", defaultNativeAdImageURL());
}

// Checks the kind at each level because looking up a key in a non-dictionary, or string() on a
// non-string, raises. A missing file, section or key, or a value of the wrong kind, ends as an
// empty string.
std::string AdServingKit::defaultNativeAdImageURL() {
    auto path = Bundle::main().pathForResource("Settings", "plist");
    Value settings = path ? plist::readFile(*path) : Value();
    Value kits = settings.isDictionary() ? settings[kSettingsKey] : Value();
    Value image = kits.isDictionary() ? kits[kNativeAdImageKey] : Value();
    return image.isString() ? image.string() : std::string();
}

// The asset names are what assetValue() looks up; simulateClick() relies on "headline" for the
// landing page's text. The lifetime is added to the clock's time when the ad is received.
AdNativeContent AdServingKit::makeNativeContent(const std::string& headline, const std::string& source,
                                                const std::string& imageURL, double lifetime) {
    AdNativeContent content;
    content.assets = {{"headline", headline},
                      {"source", source},
                      {"summary", "Sponsored content, made up for the stand-in."},
                      {"secHqImage", imageURL}};
    content.lifetime = lifetime;
    return content;
}

// All three formats build their visible text here: a 320 by 50 banner of unit "front" reads "[ad
// 320x50 front]", while the others pass "interstitial" or "native" as the size.
std::string AdServingKit::creativeCaption(const std::string& sizeName, const std::string& adUnitID) {
    return "[ad " + sizeName + " " + adUnitID + "]";
}

// Every code but AdErrorNoFill gets the invalid request wording, yet keeps its own code in the
// error, so callers should tell errors apart by code and not by text.
ErrorPtr AdServingKit::errorForCode(AdErrorCode code) {
    if (code == AdErrorNoFill) return noFillError();
    return makeError(kAdErrorDomain, code, "Request Error: Invalid request.",
                     Value::dictionary({{"NSLocalizedFailureReason", "Invalid request."}}));
}

ErrorPtr AdServingKit::noFillError() {
    return makeError(kAdErrorDomain, AdErrorNoFill, "Request Error: No ad to show.",
                     Value::dictionary({{"NSLocalizedFailureReason", "No ad to show."}}));
}

}  // namespace platform
