#pragma once

#include <functional>
#include <memory>

#include "ads/native/ZTRNativeAdPool.h"
#include "base/ZTRAssetBaseViewController.h"
#include "links/ZTRDeepLink.h"
#include "platform/foundation/Error.h"
#include "platform/ui/UIScrollView.h"
#include "story/web/ZTRWebContentView.h"

class ZTRAdvertisements;
class ZTRContentBottomView;
class ZTRContentTitleView;
class ZTRNativeAdItem;

namespace platform {
class AttributedString;
struct HTTPRequest;
class UIActivityIndicatorView;
}  // namespace platform

// The root of the screens whose body is an HTML page: the web content view
// with its bottom area (native ad and banner box) laid over the screen, the
// loading spinner, the native ad of the article space, what a tapped link in
// the body does, and the alert for a body that failed.
//
// While on screen it is the web content view's delegate, its scroll view's
// delegate and the shared ad controller's native-ad delegate, so the story
// on top hears link taps, scrolling and native ads that became ready.
class ZTRFeedDetailBaseViewController : public ZTRAssetBaseViewController,
                                        public ZTRWebContentViewDelegate,
                                        public ZTRNativeAdDelegate,
                                        public platform::UIScrollViewDelegate {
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
    // From the text to the bottom area, and from the bottom area to the end of the page.
    static constexpr float kBodyToBottomInset = 20;
    static constexpr float kBottomToEndInset = 40;
    // The native-ad space of the story screens.
    static constexpr const char* kNativeAdSpace = ZTRNativeAdPool::kArticleSpace;

    ~ZTRFeedDetailBaseViewController() override;

    // Measures navbarHeight and builds the body view with its bottom area,
    // laid over the whole screen (on a pad below the bar, behind the rest).
    void viewDidLoad() override;
    // The screen on top hears native ads, link taps and scrolling.
    void viewWillAppear(bool animated) override;
    // The body view and its scroll view stop telling this screen.
    void viewWillDisappear(bool animated) override;
    void viewWillLayoutSubviews() override;

    // createWebContentView: insets navbarHeight, 0, 20, 40 with a zero frame.
    virtual std::shared_ptr<ZTRWebContentView> createWebContentView();
    // createBottomContentView: a ZTRContentBottomView with a zero frame.
    virtual std::shared_ptr<platform::UIView> createBottomContentView();
    const std::shared_ptr<ZTRWebContentView>& webContentView() const { return webContentView_; }
    // The body view's bottom area when it is the usual one, else nullptr.
    std::shared_ptr<ZTRContentBottomView> contentBottomView() const;

    // getNativeAdsIfNeeded: an empty card takes the oldest ready ad of the
    // article space; with none the card stays hidden. A card already showing
    // an ad keeps it.
    void getNativeAdsIfNeeded();
    const std::shared_ptr<ZTRNativeAdItem>& nativeAdItem() const { return nativeAdItem_; }
    // nativeAdIsAvailable: fills an empty card (the item itself is not read).
    void nativeAdIsAvailable(const std::shared_ptr<ZTRNativeAdItem>& item) override;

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
    virtual void navigateToDeepLink(const ZTRDeepLinkPtr& link);
    // Nothing here; the screens open the external-link browser.
    virtual void navigateToExternalLink(const ZTRDeepLinkPtr& link) {}

    // ZTRWebContentViewDelegate: the two calls above.
    void shouldStartLoadWithRequest(ZTRWebContentView&, const platform::HTTPRequest& request,
                                    platform::WKNavigationType type,
                                    const std::function<void(bool)>& decisionHandler) override;
    void didFailLoadWithError(ZTRWebContentView&, const platform::ErrorPtr& error) override;

    std::string className() const override { return "ZTRFeedDetailBaseViewController"; }

protected:
    void presentOKAlert(const std::string& title, const std::string& message);
    // The shared ad controller tells this screen of native ads that became
    // ready (what viewWillAppear does; a screen may ask for it earlier).
    void becomeNativeAdDelegate();

private:
    // The ad controller keeps its native-ad delegate strongly; this relay
    // lets it do so without keeping a screen that was popped alive.
    class NativeAdRelay;

    void layOutWebContentView();
    void placeWebContentView();

    double navbarHeight_ = 0;
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator_;
    std::shared_ptr<ZTRWebContentView> webContentView_;
    std::shared_ptr<ZTRNativeAdItem> nativeAdItem_;
    std::shared_ptr<NativeAdRelay> nativeAdRelay_;
    std::weak_ptr<ZTRAdvertisements> nativeAdController_;
};
