#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

namespace platform {

class AdBannerView;
class AdInterstitial;
class AdNative;
class UIGestureRecognizer;

// The ad sizes of the kit: its standard banner, its medium rectangle, and any
// custom size (the launch screen's sponsor ad).
struct AdSize {
    CGSize size;
    bool operator==(const AdSize&) const = default;
    // "320x50": whole points, width first.
    std::string name() const;
};
inline constexpr AdSize kAdSizeBanner{{320, 50}};
inline constexpr AdSize kAdSizeMediumRectangle{{300, 250}};
inline AdSize AdSizeFromCGSize(CGSize size) { return AdSize{size}; }

// One ad request: custom targeting (a dictionary of texts, in insertion
// order), the URL of the content shown beside the ad, and the devices that
// receive test ads.
class AdRequest : public Object {
public:
    const Value& customTargeting() const { return customTargeting_; }
    // A copy is kept: later changes to the caller's dictionary do not reach the request.
    void setCustomTargeting(const Value& targeting) { customTargeting_ = targeting.deepCopy(); }
    const std::optional<std::string>& contentURL() const { return contentURL_; }
    void setContentURL(std::optional<std::string> url) { contentURL_ = std::move(url); }
    const std::vector<std::string>& testDevices() const { return testDevices_; }
    void setTestDevices(std::vector<std::string> devices) { testDevices_ = std::move(devices); }
    std::string className() const override { return "AdRequest"; }

private:
    Value customTargeting_;
    std::optional<std::string> contentURL_;
    std::vector<std::string> testDevices_;
};

// The device identifier of the simulator, for requests that ask for test ads there.
inline constexpr const char* kAdSimulatorID = "Simulator";

// The kit's error domain and its codes.
inline constexpr const char* kAdErrorDomain = "AdServingErrorDomain";
enum AdErrorCode : long long { AdErrorNoFill = 1, AdErrorInvalidRequest = 2 };

// A banner's delegate. Every method is optional.
class AdBannerViewDelegate {
public:
    virtual ~AdBannerViewDelegate() = default;
    virtual void adViewDidReceiveAd(const std::shared_ptr<AdBannerView>&) {}
    virtual void adViewDidFailToReceiveAd(const std::shared_ptr<AdBannerView>&, const ErrorPtr&) {}
    virtual void adViewWillLeaveApplication(const std::shared_ptr<AdBannerView>&) {}
};

// An interstitial's delegate. Every method is optional.
class AdInterstitialDelegate {
public:
    virtual ~AdInterstitialDelegate() = default;
    virtual void interstitialDidReceiveAd(const std::shared_ptr<AdInterstitial>&) {}
    virtual void interstitialDidFailToReceiveAd(const std::shared_ptr<AdInterstitial>&, const ErrorPtr&) {}
    virtual void interstitialWillPresentScreen(const std::shared_ptr<AdInterstitial>&) {}
    virtual void interstitialDidDismissScreen(const std::shared_ptr<AdInterstitial>&) {}
    virtual void interstitialWillLeaveApplication(const std::shared_ptr<AdInterstitial>&) {}
};

// Receives the app events a creative sends.
class AdAppEventDelegate {
public:
    virtual ~AdAppEventDelegate() = default;
    virtual void interstitialDidReceiveAppEvent(const std::shared_ptr<AdInterstitial>&, const std::string& name,
                                                const Value& info) {}
};

// Values an app attaches to the kit's ad objects (its viewability tracker):
// owned by the object and released with it.
class AdAttachedValues {
public:
    ObjectPtr attachedValue(const std::string& key) const;
    // nullptr removes the value.
    void setAttachedValue(const std::string& key, ObjectPtr value);

protected:
    // Releases every attached value now (an owner's destructor calls it
    // first, so that the values see the owner still whole).
    void releaseAttachedValues();

private:
    std::map<std::string, ObjectPtr> attached_;
};

// A banner of one ad unit and one size. Loading a request asks the kit; an
// ad that arrives becomes the banner's creative view (drawn as
// "[ad 320x50 /unit/path]"), a failure leaves the banner empty.
class AdBannerView : public UIView, public AdAttachedValues {
public:
    explicit AdBannerView(AdSize adSize);
    ~AdBannerView() override;

    AdSize adSize() const { return adSize_; }
    const std::string& adUnitID() const { return adUnitID_; }
    void setAdUnitID(std::string id) { adUnitID_ = std::move(id); }
    std::shared_ptr<UIViewController> rootViewController() const { return root_.lock(); }
    void setRootViewController(const std::shared_ptr<UIViewController>& root) { root_ = root; }
    std::shared_ptr<AdBannerViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AdBannerViewDelegate>& delegate) { delegate_ = delegate; }

    void loadRequest(const std::shared_ptr<AdRequest>& request);
    // The request loaded last, if any.
    std::shared_ptr<AdRequest> request() const { return request_; }
    // The class name of the network that served the shown ad ("" without one).
    const std::string& adNetworkClassName() const { return adNetworkClassName_; }
    bool hasAd() const { return creative_ != nullptr; }
    // The reader taps the ad: the delegate hears that the app is left.
    void simulateClick();

    std::string className() const override { return "AdBannerView"; }

private:
    friend class AdServingKit;
    void receiveAd(const std::string& networkClassName);
    void failToReceiveAd(const ErrorPtr& error);

    AdSize adSize_;
    std::string adUnitID_;
    std::weak_ptr<UIViewController> root_;
    std::weak_ptr<AdBannerViewDelegate> delegate_;
    std::shared_ptr<AdRequest> request_;
    std::shared_ptr<UIView> creative_;
    std::string adNetworkClassName_;
};

// The full-screen ad shown over the app, with its close button.
class AdInterstitialScreen : public UIViewController {
public:
    explicit AdInterstitialScreen(std::string caption) : caption_(std::move(caption)) {}
    void loadView() override;
    void viewDidDisappear(bool animated) override;
    // The close button.
    std::function<void()> onClose;
    // The screen was dismissed, by its close button or by anyone else (the
    // system's back): called once, on the main queue after the dismissal ended.
    std::function<void()> onDismissed;
    std::string className() const override { return "AdInterstitialScreen"; }

private:
    std::string caption_;
};

// A one-shot interstitial of one ad unit: load a request, then present it
// once from a view controller when it is ready.
class AdInterstitial : public Object, public AdAttachedValues {
public:
    explicit AdInterstitial(std::string adUnitID);
    ~AdInterstitial() override;

    const std::string& adUnitID() const { return adUnitID_; }
    std::shared_ptr<AdInterstitialDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<AdInterstitialDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<AdAppEventDelegate> appEventDelegate() const { return appEventDelegate_.lock(); }
    void setAppEventDelegate(const std::shared_ptr<AdAppEventDelegate>& delegate) { appEventDelegate_ = delegate; }

    // Only the first request of an interstitial is sent.
    void loadRequest(const std::shared_ptr<AdRequest>& request);
    std::shared_ptr<AdRequest> request() const { return request_; }
    bool isReady() const { return ready_ && !used_; }
    bool hasBeenUsed() const { return used_; }
    const std::string& adNetworkClassName() const { return adNetworkClassName_; }
    // Presents the ad over `root` (nothing when it is not ready or was shown).
    void presentFromRootViewController(const std::shared_ptr<UIViewController>& root);
    // The screen on show, if any.
    std::shared_ptr<AdInterstitialScreen> screen() const { return screen_; }
    // The reader closes the ad (its close button does the same). However the
    // screen goes, the delegate hears interstitialDidDismissScreen once it is gone.
    void dismiss();
    void simulateClick();
    void simulateAppEvent(const std::string& name, const Value& info);

    std::string className() const override { return "AdInterstitial"; }

private:
    friend class AdServingKit;
    void receiveAd(const std::string& networkClassName);
    void failToReceiveAd(const ErrorPtr& error);
    void screenDismissed(const std::shared_ptr<AdInterstitialScreen>& screen);

    std::string adUnitID_;
    std::weak_ptr<AdInterstitialDelegate> delegate_;
    std::weak_ptr<AdAppEventDelegate> appEventDelegate_;
    std::shared_ptr<AdRequest> request_;
    bool ready_ = false;
    bool used_ = false;
    std::string adNetworkClassName_;
    std::shared_ptr<AdInterstitialScreen> screen_;
};

// A native ad's delegate. Every method is optional.
class AdNativeDelegate {
public:
    virtual ~AdNativeDelegate() = default;
    virtual void adNativeDidFetchAd(const std::shared_ptr<AdNative>&) {}
    // Any failure of the ad (no fill, a bad request); the error says which.
    virtual void adNativeDidFailWithError(const std::shared_ptr<AdNative>&, const ErrorPtr&) {}
    virtual void adNativeDidReceiveClick(const std::shared_ptr<AdNative>&) {}
};

// One asset of a native ad, by name ("headline", "source", "summary",
// "secHqImage", ...), its value a text or an address.
struct AdNativeAsset {
    std::string name;
    std::string value;
    bool operator==(const AdNativeAsset&) const = default;
};

// What the stand-in's native ads carry: their assets in order and how long
// they stay valid after the fetch, on the process clock.
struct AdNativeContent {
    std::vector<AdNativeAsset> assets;
    double lifetime = 3600;
};

// A native ad of one ad space: fetched once, then ready until it expires.
// The app draws it itself from its assets; the kit tracks impressions
// through a tracking view and presents the landing page on a click.
class AdNative : public Object, public AdAttachedValues {
public:
    explicit AdNative(std::string space);
    ~AdNative() override;

    const std::string& space() const { return space_; }
    std::shared_ptr<AdNativeDelegate> adDelegate() const { return delegate_.lock(); }
    // nullptr: the ad's callbacks reach nobody.
    void setAdDelegate(const std::shared_ptr<AdNativeDelegate>& delegate) { delegate_ = delegate; }
    std::shared_ptr<AdRequest> targeting() const { return targeting_; }
    void setTargeting(std::shared_ptr<AdRequest> targeting) { targeting_ = std::move(targeting); }
    std::shared_ptr<UIViewController> viewControllerForPresentation() const { return presenter_.lock(); }
    void setViewControllerForPresentation(const std::shared_ptr<UIViewController>& vc) { presenter_ = vc; }

    // Only the first call asks the kit.
    void fetchAd();
    bool isFetched() const { return fetched_; }
    // Fetched and not expired.
    bool isReady() const { return fetched_ && !isExpired(); }
    bool isExpired() const;
    const std::vector<AdNativeAsset>& assets() const { return assets_; }
    // The asset's value, or nullopt without one of that name.
    std::optional<std::string> assetValue(const std::string& name) const;

    // The view whose showing counts as an impression (recorded by the kit);
    // a tap on it is a click on the ad.
    void setTrackingView(const std::shared_ptr<UIView>& view);
    void removeTrackingView();
    std::shared_ptr<UIView> trackingView() const { return trackingView_.lock(); }
    // The reader taps the ad: recorded, the delegate hears it and the
    // landing page is presented from the presentation controller.
    void simulateClick();

    std::string className() const override { return "AdNative"; }

private:
    friend class AdServingKit;
    void receiveAd(const AdNativeContent& content);
    void failToReceiveAd(const ErrorPtr& error);

    std::string space_;
    std::weak_ptr<AdNativeDelegate> delegate_;
    std::shared_ptr<AdRequest> targeting_;
    std::weak_ptr<UIViewController> presenter_;
    std::weak_ptr<UIView> trackingView_;
    std::shared_ptr<UIGestureRecognizer> trackingTap_;
    bool fetchStarted_ = false;
    bool fetched_ = false;
    double expiresAt_ = 0;
    std::vector<AdNativeAsset> assets_;
};

enum class AdFormat { Banner, Interstitial, Native };

// How the stand-in answers one request: an ad or a failure (no fill, or an
// invalid request), after a delay on the process clock (0: on the main
// queue's next turn, as a network answer). A native ad answer may carry its
// own content; without it the kit's default native content is used.
struct AdAnswer {
    bool fill = true;
    double delay = 0;
    AdErrorCode error = AdErrorNoFill;
    std::optional<AdNativeContent> native = std::nullopt;
    static AdAnswer ad(double delay = 0) { return {true, delay, AdErrorNoFill, std::nullopt}; }
    static AdAnswer noFill(double delay = 0) { return {false, delay, AdErrorNoFill, std::nullopt}; }
    static AdAnswer failure(AdErrorCode code, double delay = 0) { return {false, delay, code, std::nullopt}; }
    static AdAnswer nativeAd(AdNativeContent content, double delay = 0) {
        return {true, delay, AdErrorNoFill, std::move(content)};
    }
};

// The ad-serving kit as the app uses it. The default records every request
// and presentation in the KitRecorder under "AdServing" and answers with a
// made-up creative, or as a test scripts it: scripted answers are used
// first, in order, by the requests they match (format and ad unit; empty
// matches any), then the default answer.
class AdServingKit {
public:
    // The network class name of the stand-in's creatives.
    static constexpr const char* kCreativeNetworkClassName = "AdServingStandInNetwork";
    static constexpr const char* kKitName = "AdServing";
    // Where the image of the default native ad is named: the main bundle's
    // Settings.plist, a text under kSettingsKey → kNativeAdImageKey (the local
    // feed server's picture, so that copies of the bundle moved to another
    // port move it too).
    static constexpr const char* kSettingsKey = "StandInKits";
    static constexpr const char* kNativeAdImageKey = "AdServingNativeAdImage";

    virtual ~AdServingKit() = default;
    static std::shared_ptr<AdServingKit> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<AdServingKit> kit);

    void script(AdAnswer answer, std::optional<AdFormat> format = std::nullopt, std::string adUnitID = {});
    void setDefaultAnswer(AdAnswer answer) { defaultAnswer_ = answer; }
    // The made-up native ad given when an answer names no content; unless
    // set, its image is the one the bundle's settings name ("" without one).
    void setDefaultNativeContent(AdNativeContent content) { defaultNativeContent_ = std::move(content); }
    AdNativeContent defaultNativeContent() const;
    // The bundle's address of the default native ad's image; "" when it names none.
    static std::string defaultNativeAdImageURL();
    static AdNativeContent makeNativeContent(const std::string& headline, const std::string& source,
                                             const std::string& imageURL, double lifetime = 3600);
    // Scripted answers no request has used yet.
    std::size_t pendingScriptCount() const { return scripted_.size(); }

    // What the ad objects call; the answer reaches the object on the main queue.
    virtual void requestBanner(const std::shared_ptr<AdBannerView>& banner, const std::shared_ptr<AdRequest>& request);
    virtual void requestInterstitial(const std::shared_ptr<AdInterstitial>& interstitial,
                                     const std::shared_ptr<AdRequest>& request);
    virtual void presentInterstitial(const std::shared_ptr<AdInterstitial>& interstitial,
                                     const std::shared_ptr<UIViewController>& root);
    virtual void fetchNativeAd(const std::shared_ptr<AdNative>& ad);

    // The text a creative draws: "[ad 320x50 /unit/path]", "[ad interstitial /unit/path]".
    static std::string creativeCaption(const std::string& sizeName, const std::string& adUnitID);
    static ErrorPtr noFillError();
    // The error of a failed answer: no fill, or "Request Error: Invalid request."
    static ErrorPtr errorForCode(AdErrorCode code);

private:
    struct ScriptedAnswer {
        AdAnswer answer;
        std::optional<AdFormat> format;
        std::string adUnitID;
    };
    AdAnswer answerFor(AdFormat format, const std::string& adUnitID);

    std::deque<ScriptedAnswer> scripted_;
    AdAnswer defaultAnswer_;
    std::optional<AdNativeContent> defaultNativeContent_;
};

}  // namespace platform
