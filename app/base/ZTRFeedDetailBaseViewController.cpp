/*
 * Hosts an HTML body view with its bottom area and acts on what that view reports. viewDidLoad
 * measures the bar, then builds and places the body; viewWillAppear connects the delegates and
 * viewWillDisappear disconnects the two that belong to the web view. A tapped link runs from
 * shouldStartLoadWithRequest to contentViewShouldStartLoad, which answers the web view and then
 * hands the parsed link to navigateToDeepLink. Ad announcements arrive through the relay and end
 * in getNativeAdsIfNeeded, which fills the bottom area's card only while it is empty.
 */
#include "base/ZTRFeedDetailBaseViewController.h"

#include "ads/ZTRAdvertisements.h"
#include "ads/native/ZTRContentBottomView.h"
#include "ads/native/ZTRNativeAdItem.h"
#include "ads/native/ZTRNativeAdView.h"
#include "common/components/ZTRContentTitleView.h"
#include "common/utilities/ZTRFontUtility.h"
#include "links/ZTRLinkTypes.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"

using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;

class ZTRFeedDetailBaseViewController::NativeAdRelay : public ZTRNativeAdDelegate {
public:
    explicit NativeAdRelay(std::weak_ptr<ZTRFeedDetailBaseViewController> screen) : screen_(std::move(screen)) {}
    void nativeAdIsAvailable(const std::shared_ptr<ZTRNativeAdItem>& item) override {
        // The lock keeps the screen alive for the length of the call; an announcement that comes
        // after the screen is gone is dropped.
        if (auto screen = screen_.lock()) screen->nativeAdIsAvailable(item);
    }

private:
    std::weak_ptr<ZTRFeedDetailBaseViewController> screen_;
};

namespace {

bool feedDetailIsPad() {
    return platform::UIDevice::currentDevice()->userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad;
}

// Ties one attribute to another with multiplier 1, so the item's value is the other's plus the
// constant: with constant 65, the item's top lies 65 points below the host's top. The constraint
// is activated here, but the caller still adds it to the host.
platform::NSLayoutConstraintPtr feedDetailConstraint(const std::shared_ptr<platform::UIView>& item,
                                                     NSLayoutAttribute attribute,
                                                     const std::shared_ptr<platform::UIView>& toItem,
                                                     NSLayoutAttribute toAttribute, double constant) {
    auto constraint =
        NSLayoutConstraint::constraintWithItem(item, attribute, NSLayoutRelation::Equal, toItem, toAttribute, 1, constant);
    constraint->setActive(true);
    return constraint;
}

}  // namespace

// The controller is reached through the weak pointer that becomeNativeAdDelegate saved. A screen
// that never became the delegate, or that outlives the controller, therefore leaves the delegate
// alone.
ZTRFeedDetailBaseViewController::~ZTRFeedDetailBaseViewController() {
    nativeAdItem_ = nullptr;
    // Only this screen's own relay is taken away: the screen on top may have set its own since.
    if (auto ads = nativeAdController_.lock(); ads && nativeAdRelay_ && ads->nativeAdDelegate() == nativeAdRelay_)
        ads->setNativeAdDelegate(nullptr);
}

void ZTRFeedDetailBaseViewController::viewDidLoad() {
    ZTRAssetBaseViewController::viewDidLoad();
    setAutomaticallyAdjustsScrollViewInsets(false);
    auto navigation = navigationController();
    double barHeight = navigation && navigation->navigationBar() ? navigation->navigationBar()->frame().size.height : 0;
    // This has to be set before createWebContentView, which passes it on as the top inset, and
    // before the layout, which uses it as the pad's top offset. A 44 point bar gives 65; with no
    // bar it is 21.
    navbarHeight_ = barHeight + kNavbarExtra;

    webContentView_ = createWebContentView();
    auto bottom = createBottomContentView();
    webContentView_->setBottomView(bottom);
    // A subclass may return another kind of view from createBottomContentView. The cast then fails
    // and no height is passed on from here.
    if (auto area = std::dynamic_pointer_cast<ZTRContentBottomView>(bottom))
        webContentView_->setBottomViewHeight(static_cast<float>(area->getBottomViewHeight()));
    layOutWebContentView();
}

void ZTRFeedDetailBaseViewController::layOutWebContentView() {
    auto host = view();
    bool pad = feedDetailIsPad();
    // Index 0 slides the body under the subviews the host already has, while addSubview puts it
    // over them.
    if (pad) host->insertSubview(webContentView_, 0);
    else host->addSubview(webContentView_);
    std::vector<platform::NSLayoutConstraintPtr> set{
        feedDetailConstraint(webContentView_, NSLayoutAttribute::CenterX, host, NSLayoutAttribute::CenterX, 0),
        feedDetailConstraint(webContentView_, NSLayoutAttribute::Width, host, NSLayoutAttribute::Width, 0),
    };
    // Centre and width are shared by both layouts. A pad pins top and bottom, so the body begins
    // navbarHeight_ down and ends at the host's edge; elsewhere equal centre and height make it
    // cover the host completely.
    if (pad) {
        set.push_back(feedDetailConstraint(webContentView_, NSLayoutAttribute::Top, host, NSLayoutAttribute::Top,
                                           navbarHeight_));
        set.push_back(
            feedDetailConstraint(webContentView_, NSLayoutAttribute::Bottom, host, NSLayoutAttribute::Bottom, 0));
    } else {
        set.push_back(
            feedDetailConstraint(webContentView_, NSLayoutAttribute::CenterY, host, NSLayoutAttribute::CenterY, 0));
        set.push_back(feedDetailConstraint(webContentView_, NSLayoutAttribute::Height, host, NSLayoutAttribute::Height, 0));
    }
    host->addConstraints(set);
    placeWebContentView();
}

// No solver runs here: the frame the constraints ask for is set by hand.
void ZTRFeedDetailBaseViewController::placeWebContentView() {
    // viewIfLoaded does not create the view, so a layout call that comes early ends here instead
    // of starting a load.
    auto host = viewIfLoaded();
    if (!host || !webContentView_) return;
    platform::CGRect bounds = host->bounds();
    double top = feedDetailIsPad() ? navbarHeight_ : 0;
    // The top offset is also taken off the height, which keeps the bottom edges together: on a pad
    // with a host 1024 points high and navbarHeight_ 65, the body starts at 65 and is 959 high.
    // Elsewhere it starts at 0 with the full height.
    webContentView_->setFrame(platform::CGRectMake(0, top, bounds.size.width, bounds.size.height - top));
}

// The frame is worked out again at each layout pass, so the body follows the host's bounds when
// they change, as in a rotation.
void ZTRFeedDetailBaseViewController::viewWillLayoutSubviews() {
    ZTRAssetBaseViewController::viewWillLayoutSubviews();
    placeWebContentView();
}

std::shared_ptr<ZTRWebContentView> ZTRFeedDetailBaseViewController::createWebContentView() {
    return ZTRWebContentView::make(platform::CGRectZero, static_cast<float>(navbarHeight_), 0, kBodyToBottomInset,
                                   kBottomToEndInset);
}

std::shared_ptr<platform::UIView> ZTRFeedDetailBaseViewController::createBottomContentView() {
    return ZTRContentBottomView::make(platform::CGRectZero);
}

// The bottom view is asked for afresh instead of being kept in a field, so the answer follows
// whatever the body view holds now. Before viewDidLoad there is no body view and the result is
// nullptr.
std::shared_ptr<ZTRContentBottomView> ZTRFeedDetailBaseViewController::contentBottomView() const {
    return webContentView_ ? std::dynamic_pointer_cast<ZTRContentBottomView>(webContentView_->bottomView()) : nullptr;
}

void ZTRFeedDetailBaseViewController::becomeNativeAdDelegate() {
    // One relay is made and reused for the life of the screen. The destructor recognises its own
    // delegate by comparing this pointer, which would fail if a new relay were made without being
    // kept.
    if (!nativeAdRelay_) nativeAdRelay_ = std::make_shared<NativeAdRelay>(shared<ZTRFeedDetailBaseViewController>());
    auto ads = ZTRAdvertisements::sharedAd();
    // This replaces whichever delegate was set before, so the last screen to call it is the one
    // that hears about ads.
    ads->setNativeAdDelegate(nativeAdRelay_);
    nativeAdController_ = ads;
}

void ZTRFeedDetailBaseViewController::viewWillAppear(bool animated) {
    ZTRAssetBaseViewController::viewWillAppear(animated);
    auto self = shared<ZTRFeedDetailBaseViewController>();
    becomeNativeAdDelegate();
    if (webContentView_) {
        webContentView_->setDelegate(self);
        webContentView_->contentWebView()->scrollView()->setDelegate(self);
    }
}

// Only the web view's two delegates are dropped here. The native-ad relay stays with the
// controller until another one replaces it or the destructor removes it.
void ZTRFeedDetailBaseViewController::viewWillDisappear(bool animated) {
    ZTRAssetBaseViewController::viewWillDisappear(animated);
    if (webContentView_) {
        webContentView_->setDelegate(nullptr);
        webContentView_->contentWebView()->scrollView()->setDelegate(nullptr);
    }
}

void ZTRFeedDetailBaseViewController::getNativeAdsIfNeeded() {
    auto area = contentBottomView();
    if (!area) return;
    auto card = area->nativeAdView();
    // Tested before an ad is requested, so no item is asked for on behalf of a card that already
    // shows one, and nativeAdItem_ keeps the item belonging to that card.
    if (!card || card->isAdSet()) return;
    nativeAdItem_ = ZTRAdvertisements::sharedAd()->getAdItemIfAvailable(kNativeAdSpace, shared());
    // Without an item the card hides itself.
    card->showAdItem(nativeAdItem_);
}

void ZTRFeedDetailBaseViewController::nativeAdIsAvailable(const std::shared_ptr<ZTRNativeAdItem>&) {
    // The announcement serves only as a signal: the item to show is requested again from the
    // controller, under the same guards as a direct call.
    getNativeAdsIfNeeded();
}

void ZTRFeedDetailBaseViewController::shouldStartLoadWithRequest(ZTRWebContentView&,
                                                                 const platform::HTTPRequest& request,
                                                                 platform::WKNavigationType type,
                                                                 const std::function<void(bool)>& decisionHandler) {
    contentViewShouldStartLoad(request, static_cast<long>(type), decisionHandler);
}

void ZTRFeedDetailBaseViewController::didFailLoadWithError(ZTRWebContentView&, const platform::ErrorPtr& error) {
    contentViewDidFailLoad(error);
}

// The spinner is built on the first call, even when that call asks to hide it. Later calls only
// switch its visibility and animation.
void ZTRFeedDetailBaseViewController::showActivityIndicator(bool show) {
    if (!activityIndicator_) {
        activityIndicator_ =
            std::make_shared<platform::UIActivityIndicatorView>(platform::UIActivityIndicatorViewStyle::WhiteLarge);
        activityIndicator_->setColor(platform::UIColor::lightGrayColor());
        // Without this, the constraints derived from the spinner's autoresizing mask would compete
        // with the centring ones added below.
        activityIndicator_->setTranslatesAutoresizingMaskIntoConstraints(false);
        auto host = view();
        host->addSubview(activityIndicator_);
        for (auto attribute : {NSLayoutAttribute::CenterX, NSLayoutAttribute::CenterY}) {
            auto constraint = NSLayoutConstraint::constraintWithItem(activityIndicator_, attribute,
                                                                     NSLayoutRelation::Equal, host, attribute, 1, 0);
            constraint->setActive(true);
            host->addConstraint(constraint);
        }
    }
    activityIndicator_->setHidden(!show);
    if (show)
        activityIndicator_->startAnimating();
    else
        activityIndicator_->stopAnimating();
}

// Adds up the parts from top to bottom. With insets of 10 above and below, a title of 48 and a gap
// of 5, the result is 10 + 48 + 5 + 31 + 10 = 104. Without a title view the insets and the gap are
// left out, giving 48 + 31 = 79.
double ZTRFeedDetailBaseViewController::calculateTitleViewHeight(const std::shared_ptr<ZTRContentTitleView>& titleView,
                                                                 const std::shared_ptr<platform::AttributedString>& title) {
    bool pad = platform::UIDevice::currentDevice()->userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Pad;
    double titleHeight = pad ? ZTRFontUtility::iPadArticleTitleHeight(title) : ZTRFontUtility::viewLines(title);
    if (!titleView) return titleHeight + kTitleBlockLinesHeight;
    platform::UIEdgeInsets inset = titleView->contentInset();
    return inset.top + titleHeight + titleView->insetBetweenTitleAndSubTitleLabel() + kTitleBlockLinesHeight +
           inset.bottom;
}

void ZTRFeedDetailBaseViewController::contentViewShouldStartLoad(const platform::HTTPRequest& request,
                                                                 long navigationType,
                                                                 const DecisionHandler& decisionHandler) {
    ZTRDeepLinkPtr link = ZTRDeepLink::parseWithRequest(request, navigationType);
    // The web view gets its answer before the link is followed, because following it may push,
    // present or replace screens. An empty handler is skipped, and the link is followed all the
    // same.
    if (decisionHandler) decisionHandler(!link);
    if (link) navigateToDeepLink(link);
}

// The kinds are tested in turn, and each matched kind returns even when no screen or no place to
// show it was found. A link of a known kind therefore never falls through to the external route at
// the end.
void ZTRFeedDetailBaseViewController::navigateToDeepLink(const ZTRDeepLinkPtr& link) {
    if (!link) return;
    std::string message = link->alertMessage();
    if (!message.empty()) {
        presentOKAlert(kLinkAlertTitle, message);
        return;
    }
    // A screen nobody registered comes back as nullptr; the look-up has logged it.
    if (dynamic_cast<ZTRInternalLink*>(link.get())) {
        auto navigation = navigationController();
        if (auto screen = link->navigateToVC(); screen && navigation) navigation->pushViewController(screen, true);
        return;
    }
    if (dynamic_cast<ZTRStreamLink*>(link.get())) {
        if (auto screen = link->navigateToVC()) presentViewController(screen, true);
        return;
    }
    if (std::dynamic_pointer_cast<ZTRFrontDoorLink>(link)) {
        auto window = platform::UIApplication::sharedApplication()->keyWindow();
        // The window's root is replaced, not covered, so the screens under the old root are no
        // longer there to go back to.
        if (auto screen = link->navigateToVC(); screen && window) window->setRootViewController(screen);
        return;
    }
    // Cleared before the hook runs, so an override of navigateToExternalLink already finds the
    // flag off.
    setInternalLink(false);
    navigateToExternalLink(link);
}

void ZTRFeedDetailBaseViewController::contentViewDidFailLoad(const platform::ErrorPtr& error) {
    // Comes before the early return, so a cancelled load also turns the indicator off.
    platform::UIApplication::sharedApplication()->setNetworkActivityIndicatorVisible(false);
    if (!error || error->code() == kCancelledErrorCode) return;
    presentOKAlert(kWebErrorTitle, error->localizedDescription());
}

void ZTRFeedDetailBaseViewController::presentOKAlert(const std::string& title, const std::string& message) {
    auto alert = platform::UIAlertController::alertControllerWithTitle(title, message,
                                                                       platform::UIAlertControllerStyle::Alert);
    // The only button carries no handler: tapping it closes the alert and nothing else follows.
    alert->addAction(platform::UIAlertAction::actionWithTitle(kAlertAction, platform::UIAlertActionStyle::Cancel));
    presentViewController(alert, true);
}
