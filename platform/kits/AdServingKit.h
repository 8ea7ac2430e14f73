#pragma once

#include <deque>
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
    std::function<void()> onClose;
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
    // The reader closes the ad (its close button does the same).
    void dismiss();
    void simulateClick();
    void simulateAppEvent(const std::string& name, const Value& info);

    std::string className() const override { return "AdInterstitial"; }

private:
    friend class AdServingKit;
    void receiveAd(const std::string& networkClassName);
    void failToReceiveAd(const ErrorPtr& error);

    std::string adUnitID_;
    std::weak_ptr<AdInterstitialDelegate> delegate_;
    std::weak_ptr<AdAppEventDelegate> appEventDelegate_;
    std::shared_ptr<AdRequest> request_;
    bool ready_ = false;
    bool used_ = false;
    std::string adNetworkClassName_;
    std::shared_ptr<AdInterstitialScreen> screen_;
};

enum class AdFormat { Banner, Interstitial };

// How the stand-in answers one request: an ad or no fill, after a delay on
// the process clock (0: on the main queue's next turn, as a network answer).
struct AdAnswer {
    bool fill = true;
    double delay = 0;
    static AdAnswer ad(double delay = 0) { return {true, delay}; }
    static AdAnswer noFill(double delay = 0) { return {false, delay}; }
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

    virtual ~AdServingKit() = default;
    static std::shared_ptr<AdServingKit> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<AdServingKit> kit);

    void script(AdAnswer answer, std::optional<AdFormat> format = std::nullopt, std::string adUnitID = {});
    void setDefaultAnswer(AdAnswer answer) { defaultAnswer_ = answer; }
    // Scripted answers no request has used yet.
    std::size_t pendingScriptCount() const { return scripted_.size(); }

    // What the ad objects call; the answer reaches the object on the main queue.
    virtual void requestBanner(const std::shared_ptr<AdBannerView>& banner, const std::shared_ptr<AdRequest>& request);
    virtual void requestInterstitial(const std::shared_ptr<AdInterstitial>& interstitial,
                                     const std::shared_ptr<AdRequest>& request);
    virtual void presentInterstitial(const std::shared_ptr<AdInterstitial>& interstitial,
                                     const std::shared_ptr<UIViewController>& root);

    // The text a creative draws: "[ad 320x50 /unit/path]", "[ad interstitial /unit/path]".
    static std::string creativeCaption(const std::string& sizeName, const std::string& adUnitID);
    static ErrorPtr noFillError();

private:
    struct ScriptedAnswer {
        AdAnswer answer;
        std::optional<AdFormat> format;
        std::string adUnitID;
    };
    AdAnswer answerFor(AdFormat format, const std::string& adUnitID);

    std::deque<ScriptedAnswer> scripted_;
    AdAnswer defaultAnswer_;
};

}  // namespace platform
