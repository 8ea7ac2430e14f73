#include "startup/LaunchViewController.h"

#include "ads/AdModalManager.h"
#include "common/utilities/ZTRAdsUtility.h"
#include "common/utilities/ZTRWindowPresentations.h"
#include "links/ZTRDeepLink.h"
#include "platform/foundation/Log.h"
#include "platform/kits/AdServingKit.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"

using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;

void LaunchViewController::registerInStoryboards() {
    for (const char* storyboard : {kStoryboardPhone, kStoryboardPad}) {
        platform::UIStoryboard::registerController(
            storyboard, kIdentifier, [] { return std::make_shared<LaunchViewController>(); }, true);
    }
}

// A screen that goes with its timer still valid leaves it nothing to do: the
// timer reaches the screen weakly and ends itself on its next tick. The run
// loop is not touched here, since a screen can go while the loop drops its work.
LaunchViewController::~LaunchViewController() = default;

void LaunchViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    ZTRAdvertisements::sharedAd()->setDelegate(std::static_pointer_cast<LaunchViewController>(shared_from_this()));
    setupView();
    checkAdAvailablitiy();
}

void LaunchViewController::setupView() {
    adContainerView_ = std::make_shared<platform::UIView>();
    setupConstraint(adContainerView_);
}

void LaunchViewController::setupConstraint(const std::shared_ptr<platform::UIView>& box) {
    auto root = view();
    root->addSubview(box);
    box->setTranslatesAutoresizingMaskIntoConstraints(false);
    std::map<std::string, std::shared_ptr<platform::UIView>> views{{"view", box}};
    root->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("H:[view(300)]", 0, {}, views));
    root->addConstraints(NSLayoutConstraint::constraintsWithVisualFormat("V:[view(100)]", 0, {}, views));
    root->addConstraint(NSLayoutConstraint::constraintWithItem(box, NSLayoutAttribute::Bottom,
                                                               platform::NSLayoutRelation::Equal, root,
                                                               NSLayoutAttribute::Bottom, 1, 0));
    root->addConstraint(NSLayoutConstraint::constraintWithItem(box, NSLayoutAttribute::CenterX,
                                                               platform::NSLayoutRelation::Equal, root,
                                                               NSLayoutAttribute::CenterX, 1, 0));
}

void LaunchViewController::checkAdAvailablitiy() {
    std::weak_ptr<LaunchViewController> weak = std::static_pointer_cast<LaunchViewController>(shared_from_this());
    AdModalManager::loadModel(std::string(kSponsorshipType), [weak](const platform::Value& info,
                                                                    const platform::ErrorPtr&) {
        auto self = weak.lock();
        if (!self || self->handedOver_) return;
        if (info.isDictionary() && info["sponsored"].boolValue()) {
            self->setupLaunchScreenAd();
        } else {
            self->loadStoryboard();
        }
    });
}

void LaunchViewController::setupLaunchScreenAd() {
    ZTRAdvertisements::sharedAd()->showLauncherAdWithParam(
        adContainerView_, std::static_pointer_cast<UIViewController>(shared_from_this()),
        ZTRAdsUtility::AdUnitByTopic(kAdTopic), platform::CGSize{kAdWidth, kAdHeight}, nullptr);
}

void LaunchViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    if (!handedOver_) setupTimer();
}

void LaunchViewController::setupTimer() {
    // The window (or the front-door link's presentation) keeps the screen; the
    // timer only reaches it, so a screen dropped with a valid timer is freed.
    // The screen appears again when a screen over it closes: one timer still.
    invalidateTimer();
    std::weak_ptr<LaunchViewController> weak = std::static_pointer_cast<LaunchViewController>(shared_from_this());
    timer_ = platform::Timer::scheduled(kHandOverInterval, true, [weak](platform::Timer& timer) {
        if (auto self = weak.lock()) {
            self->loadStoryboard();
        } else {
            timer.invalidate();
        }
    });
    timer_->setTolerance(kHandOverTolerance);
}

void LaunchViewController::invalidateTimer() {
    if (timer_) timer_->invalidate();
}

void LaunchViewController::ZTRAdViewDidReceiveAd(const std::shared_ptr<platform::AdBannerView>&) {
    if (handedOver_) return;
    setupTimer();
}

void LaunchViewController::ZTRAdView(const std::shared_ptr<platform::AdBannerView>& view,
                                     const platform::ErrorPtr& error) {
    if (handedOver_) return;
    ZTR_LOG(INFO, "- didFailToReceiveAdWithError - networkClassName:%@, error:%@",
            view ? view->adNetworkClassName() : std::string(), error ? error->domain() : std::string());
    invalidateTimer();
    loadStoryboard();
}

void LaunchViewController::loadStoryboard() {
    if (handedOver_) return;
    // Behind a screen that came first (the launch interstitial, an alert) the
    // hand-over waits its turn, once: later ticks find it waiting.
    if (handOverWaiting_) return;
    handOverWaiting_ = true;
    std::weak_ptr<LaunchViewController> weak = std::static_pointer_cast<LaunchViewController>(shared_from_this());
    ZTRWindowPresentations::present([weak]() -> std::shared_ptr<UIViewController> { return weak.lock(); },
                                    [weak](const std::shared_ptr<UIViewController>&) {
                                        if (auto self = weak.lock()) self->handOver();
                                    });
}

void LaunchViewController::handOver() {
    handOverWaiting_ = false;
    if (handedOver_) return;
    handedOver_ = true;
    bool phone = platform::UIDevice::currentDevice()->isPhone();
    auto reveal = std::move(reveal_);
    if (!reveal) {
        auto storyboard = platform::UIStoryboard::storyboardWithName(phone ? kStoryboardPhone : kStoryboardPad);
        reveal = storyboard->instantiateViewControllerWithIdentifier(phone ? kRevealIdentifierPhone
                                                                          : kRevealIdentifierPad);
    }
    reveal->setModalPresentationStyle(platform::UIModalPresentationStyle::FullScreen);
    std::weak_ptr<LaunchViewController> weak = std::static_pointer_cast<LaunchViewController>(shared_from_this());
    presentViewController(reveal, true, [weak, reveal] {
        if (auto window = platform::UIApplication::sharedApplication()->keyWindow()) {
            window->setRootViewController(reveal);
        }
        if (auto self = weak.lock()) self->invalidateTimer();
        // A link that came in before there was a reveal controller opens now.
        ZTRDeepLink::followPendingLink();
        // What waited for the app to be there (an interstitial, the rate prompt) comes over it.
        ZTRWindowPresentations::presentationEnded();
    });
    if (!reveal->presentingViewController()) {
        // Refused all the same: no hand-over happened, so the timer tries again.
        handedOver_ = false;
        reveal_ = reveal;
        if (!timer_ || !timer_->isValid()) setupTimer();
    }
}

void LaunchViewController::viewWillDisappear(bool animated) {
    UIViewController::viewWillDisappear(animated);
    invalidateTimer();
}
