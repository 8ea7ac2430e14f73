#include "base/ZTRFeedDetailBaseViewController.h"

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

void ZTRFeedDetailBaseViewController::viewDidLoad() {
    ZTRAssetBaseViewController::viewDidLoad();
    auto navigation = navigationController();
    double barHeight = navigation && navigation->navigationBar() ? navigation->navigationBar()->frame().size.height : 0;
    navbarHeight_ = barHeight + kNavbarExtra;
}

void ZTRFeedDetailBaseViewController::showActivityIndicator(bool show) {
    if (!activityIndicator_) {
        activityIndicator_ =
            std::make_shared<platform::UIActivityIndicatorView>(platform::UIActivityIndicatorViewStyle::WhiteLarge);
        activityIndicator_->setColor(platform::UIColor::lightGrayColor());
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
    if (decisionHandler) decisionHandler(!link);
    if (link) navigateToDeepLink(link);
}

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
        if (auto screen = link->navigateToVC(); screen && window) window->setRootViewController(screen);
        return;
    }
    setInternalLink(false);
    navigateToExternalLink(link);
}

void ZTRFeedDetailBaseViewController::contentViewDidFailLoad(const platform::ErrorPtr& error) {
    platform::UIApplication::sharedApplication()->setNetworkActivityIndicatorVisible(false);
    if (!error || error->code() == kCancelledErrorCode) return;
    presentOKAlert(kWebErrorTitle, error->localizedDescription());
}

void ZTRFeedDetailBaseViewController::presentOKAlert(const std::string& title, const std::string& message) {
    auto alert = platform::UIAlertController::alertControllerWithTitle(title, message,
                                                                       platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle(kAlertAction, platform::UIAlertActionStyle::Cancel));
    presentViewController(alert, true);
}
