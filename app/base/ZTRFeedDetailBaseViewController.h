#pragma once

#include <functional>
#include <memory>

#include "base/ZTRAssetBaseViewController.h"
#include "links/ZTRDeepLink.h"
#include "platform/foundation/Error.h"

class ZTRContentTitleView;

namespace platform {
class AttributedString;
struct HTTPRequest;
class UIActivityIndicatorView;
}  // namespace platform

// The root of the screens whose body is an HTML page: the loading spinner,
// what a tapped link in the body does, and the alert for a body that failed.
//
// The web content view, its bottom area and the native ad are built
// elsewhere; they reach this screen through the two content-view calls
// below (the view's delegate calls) and `nativeAdIsAvailable`.
class ZTRFeedDetailBaseViewController : public ZTRAssetBaseViewController {
public:
    using DecisionHandler = std::function<void(bool allow)>;

    static constexpr const char* kLinkAlertTitle = "Error Message";
    static constexpr const char* kWebErrorTitle = "Web Error";
    static constexpr const char* kAlertAction = "OK";
    // The code of a load the web view cancelled itself.
    static constexpr long long kCancelledErrorCode = -999;
    // Added to the navigation bar's height for the header's top inset.
    static constexpr double kNavbarExtra = 21;
    // The date and author lines under a title block's title.
    static constexpr double kTitleBlockLinesHeight = 31;

    // Measures navbarHeight, then the subclass builds its body.
    void viewDidLoad() override;

    // The bar's height plus 21, measured when the view loads.
    double navbarHeight() const { return navbarHeight_; }

    // showActivityIndicator: a large white spinner, light grey, centred on
    // the screen's view, made on first use; shown and turning while `show`.
    void showActivityIndicator(bool show);
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicatorView() const { return activityIndicator_; }

    // calculateTitleViewHeight:attributeString: the block's top inset, the
    // title's measured height (phone list width; 544 points on a pad), the
    // gap under the title, 31 for the date and author lines, the bottom inset.
    static double calculateTitleViewHeight(const std::shared_ptr<ZTRContentTitleView>& titleView,
                                           const std::shared_ptr<platform::AttributedString>& title);

    // contentView:shouldStartLoadWithRequest:navigationType:decisionHandler:
    // a navigation the link parser turns into a link is refused and the
    // link followed; any other is allowed. The decision comes before the return.
    void contentViewShouldStartLoad(const platform::HTTPRequest& request, long navigationType,
                                    const DecisionHandler& decisionHandler);
    // contentView:didFailLoadWithError: hides the network-activity indicator;
    // a "Web Error" alert unless the load was cancelled (-999).
    void contentViewDidFailLoad(const platform::ErrorPtr& error);

    // navigateToDeepLink: the first rule that applies: a link with an alert
    // message shows "Error Message" only; an internal link's screen is
    // pushed; a stream link's is presented; the front door becomes the key
    // window's root; any other link (an outside one) clears internalLink and
    // goes to navigateToExternalLink.
    void navigateToDeepLink(const ZTRDeepLinkPtr& link);
    // Nothing here; the screens open the external-link browser.
    virtual void navigateToExternalLink(const ZTRDeepLinkPtr& link) {}

    std::string className() const override { return "ZTRFeedDetailBaseViewController"; }

private:
    void presentOKAlert(const std::string& title, const std::string& message);

    double navbarHeight_ = 0;
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator_;
};
