/*
 * Builds the app's ad requests and answers the ad kit's callbacks for them. Banners go from size
 * name to targeting, load and delayed placement; interstitials are loaded when a counter or the
 * launch asks, and presented only after the kit reports them received. The session and subses
 * indexes feed the common targeting, while a per-unit count numbers banner positions. All
 * interstitial kinds share one slot, interstitial_, so a newer request replaces the older ad, and
 * callbacks compare against the slot before clearing it.
 */
#include "ads/ZTRAdvertisements.h"

#include <cctype>
#include <random>

#include "ads/AdBannerView_MoatTracker.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "ads/native/ZTRNativeAdPool.h"
#include "common/utilities/ZTRAdsUtility.h"
#include "common/utilities/ZTRWindowPresentations.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "trackers/ZTRTrackingUtility.h"

using platform::Value;

namespace {

// Both tables must keep four entries: redrawIndex draws modulo 4 and the getters check against 4.
constexpr const char* kAdvertisementsSessionValues[] = {"a", "b", "c", "d"};
constexpr const char* kAdvertisementsSubsesValues[] = {"1", "2", "3", "4"};
// Bounds the redraw, so a random source that keeps repeating itself cannot loop forever. With
// uniform draws, ten equal ones in a row have a chance of about one in a million.
constexpr int kAdvertisementsMaxDraws = 10;

// What the ad callbacks say goes to the system log, as plain lines.
template <class... Args>
void adsSystemLog(std::string_view fmt, const Args&... args) {
    platform::writeLogLine(platform::format(fmt, args...));
}

// A text whose beginning reads as an integer: blanks, an optional sign, a digit.
bool adsStartsWithInteger(const Value& value) {
    // " 12abc" and "+3" pass, "top" and a lone "-" do not. A value without text fails as well.
    const std::string* text = value.asString();
    if (!text) return false;
    // The casts to unsigned char matter because the character tests are undefined for negative
    // char values, which UTF-8 bytes can give.
    std::size_t i = 0;
    while (i < text->size() && std::isspace(static_cast<unsigned char>((*text)[i]))) ++i;
    if (i < text->size() && ((*text)[i] == '+' || (*text)[i] == '-')) ++i;
    return i < text->size() && std::isdigit(static_cast<unsigned char>((*text)[i]));
}

// Names must match exactly. No match makes createBannerViewWithSize return nullptr, and
// showBannerWithParam then does nothing.
std::optional<platform::AdSize> adsBannerSizeNamed(const std::string& name) {
    if (name == ZTRAdvertisements::kBannerSizeName) return platform::kAdSizeBanner;
    if (name == ZTRAdvertisements::kMediumRectangleSizeName) return platform::kAdSizeMediumRectangle;
    return std::nullopt;
}

// A missing error and a reason that is not text both give an empty string, so the log line can
// always be written.
std::string adsFailureReason(const platform::ErrorPtr& error) {
    if (!error) return {};
    Value reason = error->userInfo()["NSLocalizedFailureReason"];
    return reason.isString() ? reason.string() : std::string();
}

}  // namespace

std::shared_ptr<ZTRAdvertisements> ZTRAdvertisements::sharedAd() {
    static platform::SharedInstance<ZTRAdvertisements> instance;
    return instance.get();
}

ZTRAdvertisements::ZTRAdvertisements(RandomSource random)
    : positionDictionary_(Value::dictionary()), random_(std::move(random)),
      nativeAdPool_(std::make_shared<ZTRNativeAdPool>()) {
    if (!random_) {
        // The engine sits behind a shared pointer so that copies of the function advance one
        // sequence; an engine captured by value would be duplicated and repeat its numbers.
        auto engine = std::make_shared<std::mt19937>(std::random_device{}());
        random_ = [engine] { return static_cast<std::uint32_t>((*engine)()); };
    }
    // Needs random_ to be set. Both indexes start at 0 and a redraw avoids the current one, so a
    // new controller normally starts at 1, 2 or 3, that is session "b" to "d".
    generateRandomSessionAndSubsesValue();
}

// Works only while a shared_ptr owns the controller, so the constructor must not call it.
std::shared_ptr<ZTRAdvertisements> ZTRAdvertisements::self() {
    return std::static_pointer_cast<ZTRAdvertisements>(shared_from_this());
}

void ZTRAdvertisements::setDelegate(const std::shared_ptr<ZTRAdvertisementDelegate>& delegate) {
    // The expired test matters when nullptr is passed after the old delegate has died: both sides
    // are then null, yet the flags below still have to be cleared.
    if (delegate == delegate_.lock() && !delegate_.expired()) return;
    delegate_ = delegate;
    // The answers are read once, here. A delegate that changes them later must be cleared and set
    // again, because setting the same one returns early.
    delegateRespondsTo_.didReceiveAd = delegate && delegate->respondsToAdViewDidReceiveAd();
    delegateRespondsTo_.didFailToReceiveAd = delegate && delegate->respondsToAdViewDidFailToReceiveAd();
}

std::uint64_t ZTRAdvertisements::redrawIndex(std::uint64_t current) {
    for (int draw = 0; draw < kAdvertisementsMaxDraws; ++draw) {
        // With current 2 and draws 6 and 9, 6 % 4 is 2 and is rejected, then 9 % 4 gives 1.
        std::uint64_t index = random_() % 4;
        if (index != current) return index;
    }
    return current;
}

void ZTRAdvertisements::generateRandomSessionAndSubsesValue() {
    sessionIndex_ = redrawIndex(sessionIndex_);
    subsesIndex_ = redrawIndex(subsesIndex_);
}

std::optional<std::string> ZTRAdvertisements::getSessionValueAtIndex(std::uint64_t index) {
    // The index is unsigned, so a negative number passed in wraps to a huge one and is refused
    // here too.
    if (index >= 4) return std::nullopt;
    return std::string(kAdvertisementsSessionValues[index]);
}

std::optional<std::string> ZTRAdvertisements::getSubsesValueAtIndex(std::uint64_t index) {
    if (index >= 4) return std::nullopt;
    return std::string(kAdvertisementsSubsesValues[index]);
}

Value ZTRAdvertisements::createCommonCustomTargetDictionary() const {
    // Dereferencing is valid because both indexes start at 0 and change only through redrawIndex,
    // which keeps them in 0 to 3.
    return Value::dictionary({{"session", *getSessionValueAtIndex(sessionIndex_)},
                              {"subses", *getSubsesValueAtIndex(subsesIndex_)}});
}

long long ZTRAdvertisements::nextPosition(const std::string& adUnitID) {
    Value stored = positionDictionary_[adUnitID];
    // The first call for a unit stores and returns 1, the next 2. Units count independently.
    long long count = stored.isNone() ? 1 : stored.integerValue() + 1;
    positionDictionary_.set(adUnitID, count);
    return count;
}

std::shared_ptr<platform::AdBannerView> ZTRAdvertisements::createBannerViewWithSize(
    const std::string& sizeName, const std::shared_ptr<platform::UIViewController>& rootViewController,
    const std::string& adUnitID, const Value& customTargeting, const std::optional<std::string>& contentUrl) {
    // Checked before anything else, so an unknown size uses up no position number.
    auto size = adsBannerSizeNamed(sizeName);
    if (!size) return nullptr;
    auto banner = std::make_shared<platform::AdBannerView>(*size);
    banner->setDelegate(self());
    banner->setTag(0);
    banner->setAdUnitID(adUnitID);
    banner->setRootViewController(rootViewController);

    auto request = std::make_shared<platform::AdRequest>();
    // The caller's keys are merged over the common ones and win, so a "session" from the caller
    // replaces the drawn one.
    Value targeting = createCommonCustomTargetDictionary();
    if (customTargeting.isDictionary())
        for (const auto& key : customTargeting.dictRef().keys()) targeting.set(key, customTargeting[key]);
    // A numeric position only asks for numbering; its own value is dropped. "7" on a unit's first
    // banner is sent as "1", on the second as "2", while "top" is sent unchanged and does not
    // count.
    Value position = targeting["pos"];
    if (adsStartsWithInteger(position))
        targeting.set("pos", platform::format("%d", nextPosition(adUnitID)));
    request->setContentURL(contentUrl);
    request->setCustomTargeting(targeting);
    banner->loadRequest(request);
    return banner;
}

void ZTRAdvertisements::showBannerWithParam(const std::shared_ptr<platform::UIView>& container,
                                            const std::shared_ptr<platform::UIViewController>& vc,
                                            const std::string& adUnitID, const std::string& adSize,
                                            const std::shared_ptr<ZTRAdvertisementsParam>& paramObj) {
    // Without a record the value is not a dictionary, and only the common targeting is sent.
    Value targeting = paramObj ? paramObj->getParamAsDictionary() : Value();
    std::optional<std::string> contentUrl = paramObj ? paramObj->contentUrl() : std::nullopt;
    auto banner = createBannerViewWithSize(adSize, vc, adUnitID, targeting, contentUrl);
    if (!banner) return;
    // The container owns the banner once placed; a container gone by then takes nothing.
    std::weak_ptr<platform::UIView> weakContainer = container;
    // Loading has already begun. The block holds the banner strongly because nothing else here
    // owns it until addSubview; if the container is gone, that reference ends with the block.
    platform::DispatchQueue::main()->after(kBannerPlacementDelay, [weakContainer, banner] {
        auto box = weakContainer.lock();
        if (!box) return;
        platform::CGSize own = banner->frame().size;
        platform::CGRect bounds = box->bounds();
        // Half the spare space goes on each side: a 320 wide banner in a 375 wide container gets x
        // = 27.5. In a narrower container the offset is negative and the banner overhangs evenly.
        banner->setFrame(platform::CGRectMake((bounds.width() - own.width) * 0.5,
                                              (bounds.height() - own.height) * 0.5, own.width, own.height));
        box->addSubview(banner);
    });
}

void ZTRAdvertisements::showLauncherAdWithParam(const std::shared_ptr<platform::UIView>& container,
                                                const std::shared_ptr<platform::UIViewController>& vc,
                                                const std::string& adUnitID, platform::CGSize,
                                                const std::shared_ptr<ZTRAdvertisementsParam>&) {
    ZTR_LOG(DEBUG, "AdId is: %@", adUnitID);
    auto banner = std::make_shared<platform::AdBannerView>(
        platform::AdSizeFromCGSize(platform::CGSizeMake(kLaunchAdSide, kLaunchAdSide)));
    banner->setDelegate(self());
    banner->setAdUnitID(adUnitID);
    banner->setRootViewController(vc);
    // Neither the common targeting nor the caller's record goes into this request.
    auto request = std::make_shared<platform::AdRequest>();
    request->setTestDevices({platform::kAdSimulatorID});
    banner->loadRequest(request);
    // Tracking starts before the ad has arrived; adViewDidReceiveAd later stops this tracker and
    // attaches a fresh one.
    AdBannerView_MoatTracker::startMoatTrackerWithAdvertiserId(banner, "", "", "", "", kLaunchAdSiteId, adUnitID);
    if (container) container->addSubview(banner);
}

std::string ZTRAdvertisements::interstitialAdUnitPath(const std::string& zone) {
    return platform::format("/%@/%@/%@", ZTRAdsUtility::kNetworkCode, ZTRAdsUtility::kSiteSegment, zone);
}

std::shared_ptr<platform::AdInterstitial> ZTRAdvertisements::createInterstitial(
    const std::string& adUnitID, const std::shared_ptr<platform::AdRequest>& request) {
    auto ad = std::make_shared<platform::AdInterstitial>(adUnitID);
    // Both delegates are set before loading, so no event of the load can be missed. The caller has
    // to keep the returned ad.
    ad->setDelegate(self());
    ad->setAppEventDelegate(self());
    ad->loadRequest(request);
    return ad;
}

void ZTRAdvertisements::showInterstitialAds() {
    // From 0, eight calls raise the counter to 8 and the ninth finds 8 > 7 and loads. The reset is
    // to 1, so seven calls reach 8 again and the eighth loads.
    if (interstitialAdCounter_ > interstitialAdFrequency_) {
        interstitialAdCounter_ = 1;
        interstitial_ = createInterstitial(interstitialAdUnitPath(kScreenChangeInterstitialZone),
                                           std::make_shared<platform::AdRequest>());
    } else {
        ++interstitialAdCounter_;
    }
}

void ZTRAdvertisements::showInitialInterstitialAds() {
    auto request = std::make_shared<platform::AdRequest>();
    request->setCustomTargeting(createCommonCustomTargetDictionary());
    // Counted before loading starts, so a link's screen that arrives during the load is seen as
    // newer by interstitialDidReceiveAd.
    linkScreensBeforeLaunchInterstitial_ = ZTRWindowPresentations::linkScreensPresented();
    interstitial_ = createInterstitial(interstitialAdUnitPath(kLaunchInterstitialZone), request);
    launchInterstitial_ = interstitial_;
}

void ZTRAdvertisements::loadInterstitialIPadPhotoGallery() {
    // Unlike the screen-change pacing, this tests with >= and resets to 0: seven calls raise the
    // counter to 7 and the eighth loads.
    if (iPadPhotoGalleryInterstitialAdCounter_ >= iPadPhotoGalleryInterstitialAdFrequency_) {
        iPadPhotoGalleryInterstitialAdCounter_ = 0;
        auto request = std::make_shared<platform::AdRequest>();
        Value targeting = createCommonCustomTargetDictionary();
        targeting.set("ptype", "Gallery");
        request->setCustomTargeting(targeting);
        std::string path = interstitialAdUnitPath(kScreenChangeInterstitialZone);
        interstitial_ = createInterstitial(path, request);
        ZTR_LOG(TRACE, "%@", path);
    } else {
        ++iPadPhotoGalleryInterstitialAdCounter_;
    }
}

// --- The kit's callbacks ---

void ZTRAdvertisements::adViewDidReceiveAd(const std::shared_ptr<platform::AdBannerView>& view) {
    adsSystemLog("- adViewDidReceiveAd - %@", view->adNetworkClassName());
    // The flag and the lock are both needed, since the flag can outlive the weakly held delegate.
    // Tracking is restarted for each ad received, as the tracker belongs to the ad now in the
    // view.
    if (auto d = delegate(); d && delegateRespondsTo_.didReceiveAd) d->ZTRAdViewDidReceiveAd(view);
    AdBannerView_MoatTracker::startMoatTracker(view);
}

void ZTRAdvertisements::adViewDidFailToReceiveAd(const std::shared_ptr<platform::AdBannerView>& view,
                                                 const platform::ErrorPtr& error) {
    adsSystemLog("- didFailToReceiveAdWithError - networkClassName:%@, error:%@", view->adNetworkClassName(),
                 error ? Value(error->domain()) : Value());
    if (auto d = delegate(); d && delegateRespondsTo_.didFailToReceiveAd) d->ZTRAdView(view, error);
}

void ZTRAdvertisements::adViewWillLeaveApplication(const std::shared_ptr<platform::AdBannerView>& view) {
    adsSystemLog("- adViewWillLeaveApplication - %@", view->adNetworkClassName());
    ZTRTrackingUtility::kochavaTrackingEvent("DisplayAdClicked");
}

void ZTRAdvertisements::interstitialDidReceiveAd(const std::shared_ptr<platform::AdInterstitial>& ad) {
    adsSystemLog("Interstitial adapter class name: %@", ad->adNetworkClassName());
    // From the window's root once nothing is over it: at launch the hand-over
    // or another screen may be up or still arriving.
    std::weak_ptr<platform::AdInterstitial> weak = ad;
    std::weak_ptr<ZTRAdvertisements> weakSelf = self();
    // Decided now rather than when the presentation runs, because launchInterstitial_ may point
    // elsewhere or be empty by then.
    bool launch = ad == launchInterstitial_.lock();
    std::size_t linkScreensBefore = linkScreensBeforeLaunchInterstitial_;
    ZTRWindowPresentations::present(
        [weak, weakSelf, launch, linkScreensBefore]() -> std::shared_ptr<platform::UIViewController> {
            // The launch's ad belongs to the launch: a screen a link opened
            // that came first ends it, as the phone drops an ad presented
            // over another screen.
            if (launch && ZTRWindowPresentations::linkScreensPresented() > linkScreensBefore) {
                ZTR_LOG(DEBUG, "Launch interstitial dropped: a link's screen took the window first");
                auto ads = weakSelf.lock();
                // Clears the slot only if it still holds this ad, so a newer request survives. The
                // null test keeps an empty slot from matching an expired ad.
                if (ads && ads->interstitial_ && ads->interstitial_ == weak.lock()) ads->interstitial_ = nullptr;
                return nullptr;
            }
            return ZTRWindowPresentations::windowRoot();
        },
        [weak](const std::shared_ptr<platform::UIViewController>& root) {
            // The ad is held weakly, so one replaced and released while waiting is not presented.
            if (auto interstitial = weak.lock()) interstitial->presentFromRootViewController(root);
        });
}

void ZTRAdvertisements::interstitialDidFailToReceiveAd(const std::shared_ptr<platform::AdInterstitial>&,
                                                       const platform::ErrorPtr& error) {
    // Pacing counters were already reset when the ad was requested, so a failure is not retried
    // before the next full round.
    adsSystemLog("Failed to receive ad with error: %@", adsFailureReason(error));
}

void ZTRAdvertisements::interstitialWillPresentScreen(const std::shared_ptr<platform::AdInterstitial>& ad) {
    adsSystemLog("interstitialWillPresentScreen. Interstitial adapter class name: %@", ad->adNetworkClassName());
    ZTRTrackingUtility::kochavaTrackingEvent("InterstitialAdDisplayed");
    // Paired with the stop in interstitialDidDismissScreen.
    AdInterstitial_MoatTracker::startMoatInterstitialTracker(*ad);
}

void ZTRAdvertisements::interstitialDidDismissScreen(const std::shared_ptr<platform::AdInterstitial>& ad) {
    AdInterstitial_MoatTracker::stopMoatInterstitialTracker(*ad);
    // A newer request that replaced the dismissed ad keeps loading.
    if (interstitial_ == ad) interstitial_ = nullptr;
    // Comes last, once the slot is settled, and closes the presentation begun in
    // interstitialDidReceiveAd.
    ZTRWindowPresentations::presentationEnded();
}

void ZTRAdvertisements::interstitialWillLeaveApplication(const std::shared_ptr<platform::AdInterstitial>& ad) {
    adsSystemLog("Interstitial Ad selected by user. Interstitial adapter class name: %@", ad->adNetworkClassName());
}

void ZTRAdvertisements::interstitialDidReceiveAppEvent(const std::shared_ptr<platform::AdInterstitial>&,
                                                       const std::string& name, const Value& info) {
    adsSystemLog("Received interstitial app event: %@ (%@)", name, info);
}

void ZTRAdvertisements::setNativeAdDelegate(std::shared_ptr<ZTRNativeAdDelegate> delegate) {
    // The native ad methods only forward to the pool, which the constructor creates and nothing
    // here replaces, so it needs no null test.
    nativeAdPool_->setNativeAdDelegate(std::move(delegate));
}

std::shared_ptr<ZTRNativeAdDelegate> ZTRAdvertisements::nativeAdDelegate() const {
    return nativeAdPool_->nativeAdDelegate();
}

void ZTRAdvertisements::ensureCapacity(const std::string& space) { nativeAdPool_->ensureCapacity(space); }

std::shared_ptr<ZTRNativeAdItem> ZTRAdvertisements::getAdItemIfAvailable(
    const std::string& space, const std::shared_ptr<platform::UIViewController>& viewController) {
    return nativeAdPool_->getAdItemIfAvailable(space, viewController);
}
