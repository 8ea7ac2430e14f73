#include "browser/ZTRExternalLinkViewController.h"

#include "common/utilities/ZTRNavigationBarUtility.h"
#include "platform/foundation/Log.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"

using platform::CGRectMake;
using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;

namespace {

constexpr double kBrowserBarTop = 20;
constexpr double kBrowserBarHeight = 44;
constexpr double kBrowserLabelHeight = 20;

bool browserAccepts(const std::string& url) {
    auto parsed = platform::URL::parse(url);
    return parsed && parsed->isHTTP();
}

std::shared_ptr<platform::UIButton> browserButton(const std::string& title, double x) {
    auto button = platform::UIButton::buttonWithType(platform::UIButtonType::System);
    button->setTitle(title);
    button->setFrame(CGRectMake(x, 0, 70, kBrowserBarHeight));
    return button;
}

void setNetworkActivity(bool on) { platform::UIApplication::sharedApplication()->setNetworkActivityIndicatorVisible(on); }

}  // namespace

void ZTRExternalLinkViewController::registerInStoryboard() {
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier,
                                               [] { return std::make_shared<ZTRExternalLinkViewController>(); });
    // A loader already in place (the program's, a test's) keeps its pages in flight.
    if (!platform::WKWebView::hasPageLoader()) platform::WKWebView::installHTTPPageLoader();
}

ZTRExternalLinkViewController::~ZTRExternalLinkViewController() {
    if (externalWebView_) {
        externalWebView_->setNavigationDelegate(nullptr);
        externalWebView_->stopLoading();
    }
}

bool ZTRExternalLinkViewController::shouldAutorotate() const { return platform::UIDevice::currentDevice()->isPad(); }

// The storyboard scene: the bar of buttons at the top, the page's title and address, the spinner.
void ZTRExternalLinkViewController::loadView() {
    auto screen = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(screen);
    root->setBackgroundColor(platform::UIColor::whiteColor());
    toolbar_ = std::make_shared<platform::UIView>(CGRectMake(0, kBrowserBarTop, screen.size.width, kBrowserBarHeight));
    closeBtn_ = browserButton("Close", 8);
    backBtn_ = browserButton("Back", 86);
    forwardBtn_ = browserButton("Forward", 164);
    refreshBtn_ = browserButton("Refresh", 242);
    std::weak_ptr<ZTRExternalLinkViewController> weak = shared<ZTRExternalLinkViewController>();
    auto wire = [weak](const std::shared_ptr<platform::UIButton>& button, void (ZTRExternalLinkViewController::*action)()) {
        button->addTarget(
            [weak, action](platform::UIControl&) {
                if (auto self = weak.lock()) ((*self).*action)();
            },
            platform::UIControlEventTouchUpInside);
    };
    wire(closeBtn_, &ZTRExternalLinkViewController::closePressed);
    wire(backBtn_, &ZTRExternalLinkViewController::backPressed);
    wire(forwardBtn_, &ZTRExternalLinkViewController::forwardPressed);
    wire(refreshBtn_, &ZTRExternalLinkViewController::refreshPressed);
    for (const auto& b : {closeBtn_, backBtn_, forwardBtn_, refreshBtn_}) toolbar_->addSubview(b);
    root->addSubview(toolbar_);
    double labelsTop = kBrowserBarTop + kBrowserBarHeight;
    titleLabel_ = std::make_shared<platform::UILabel>(CGRectMake(8, labelsTop, screen.size.width - 16, kBrowserLabelHeight));
    addressLabel_ = std::make_shared<platform::UILabel>(
        CGRectMake(8, labelsTop + kBrowserLabelHeight, screen.size.width - 16, kBrowserLabelHeight));
    addressLabel_->setNumberOfLines(1);
    root->addSubview(titleLabel_);
    root->addSubview(addressLabel_);
    activityIndicator_ = std::make_shared<platform::UIActivityIndicatorView>(platform::UIActivityIndicatorViewStyle::Gray);
    activityIndicator_->setTag(kActivityIndicatorTag);
    activityIndicator_->setCenter({screen.size.width / 2, screen.size.height / 2});
    root->addSubview(activityIndicator_);
    setView(root);
}

void ZTRExternalLinkViewController::viewDidLoad() {
    platform::UIViewController::viewDidLoad();
    auto root = view();
    toolbar_->setClipsToBounds(true);
    if (auto nav = navigationController()) ZTRNavigationBarUtility::barTranslucent(false, nav->navigationBar());
    externalWebView_ = std::make_shared<platform::WKWebView>(platform::CGRectZero,
                                                             std::make_shared<platform::WKWebViewConfiguration>());
    root->addSubview(externalWebView_);
    root->bringSubviewToFront(activityIndicator_);
    toolbar_->setTranslatesAutoresizingMaskIntoConstraints(false);
    externalWebView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    auto pin = [&](NSLayoutAttribute attribute, const std::shared_ptr<platform::UIView>& to, NSLayoutAttribute toAttribute) {
        auto c = NSLayoutConstraint::constraintWithItem(externalWebView_, attribute, NSLayoutRelation::Equal, to,
                                                        toAttribute, 1, 0);
        c->setActive(true);
        root->addConstraint(c);
    };
    pin(NSLayoutAttribute::Top, toolbar_, NSLayoutAttribute::Bottom);
    pin(NSLayoutAttribute::Leading, root, NSLayoutAttribute::Leading);
    pin(NSLayoutAttribute::Bottom, root, NSLayoutAttribute::Bottom);
    pin(NSLayoutAttribute::Trailing, root, NSLayoutAttribute::Trailing);
    // No solver: the frame the constraints describe, below the title and address lines.
    double top = kBrowserBarTop + kBrowserBarHeight + 2 * kBrowserLabelHeight;
    auto bounds = root->bounds();
    externalWebView_->setFrame(CGRectMake(0, top, bounds.size.width, bounds.size.height - top));
    externalWebView_->setNavigationDelegate(shared<ZTRExternalLinkViewController>());
    updateButtons();
    loadURL();
}

void ZTRExternalLinkViewController::loadURL() {
    std::string url = externalURL_ ? externalURL_->absoluteString() : std::string();
    ZTR_LOG(TRACE, "External link: %@", url);
    if (!browserAccepts(url)) {
        ZTR_LOG(TRACE, "External link refused: %@ is not an http or https address", url);
        return;
    }
    platform::HTTPRequest request(url);
    request.cachePolicy = platform::URLRequestCachePolicy::ReloadIgnoringLocalCacheData;
    request.timeoutInterval = kTimeoutInterval;
    addressLabel_->setText(url);
    externalWebView_->loadRequest(request);
}

void ZTRExternalLinkViewController::updateButtons() {
    if (!externalWebView_) return;
    forwardBtn_->setEnabled(externalWebView_->canGoForward());
    backBtn_->setEnabled(externalWebView_->canGoBack());
}

void ZTRExternalLinkViewController::showPageIdentity() {
    titleLabel_->setText(externalWebView_->title());
    addressLabel_->setText(externalWebView_->URL());
}

void ZTRExternalLinkViewController::closePressed() {
    auto keep = shared<ZTRExternalLinkViewController>();
    std::weak_ptr<ZTRExternalLinkViewController> weak = keep;
    dismissViewControllerAnimated(true, [weak] {
        auto self = weak.lock();
        if (!self) return;
        if (auto nav = std::dynamic_pointer_cast<platform::UINavigationController>(self->presentingViewController()))
            nav->popToRootViewControllerAnimated(true);
    });
}

void ZTRExternalLinkViewController::backPressed() {
    externalWebView_->goBack();
    updateButtons();
}

void ZTRExternalLinkViewController::forwardPressed() {
    externalWebView_->goForward();
    updateButtons();
}

void ZTRExternalLinkViewController::refreshPressed() {
    externalWebView_->reload();
    updateButtons();
}

// Pages inside the browser follow the rule of the first one: http and https only.
void ZTRExternalLinkViewController::decidePolicyForNavigationAction(
    platform::WKWebView&, const platform::WKNavigationAction& action,
    std::function<void(platform::WKNavigationActionPolicy)> decisionHandler) {
    if (!browserAccepts(action.request.url)) {
        ZTR_LOG(TRACE, "External link refused: %@ is not an http or https address", action.request.url);
        decisionHandler(platform::WKNavigationActionPolicy::Cancel);
        return;
    }
    decisionHandler(platform::WKNavigationActionPolicy::Allow);
}

void ZTRExternalLinkViewController::didStartProvisionalNavigation(platform::WKWebView&, const platform::WKNavigation&) {
    setNetworkActivity(true);
    activityIndicator_->startAnimating();
    updateButtons();
    refreshBtn_->setEnabled(false);
    titleLabel_->setText("");
    addressLabel_->setText(externalWebView_->URL());
}

void ZTRExternalLinkViewController::didFinishNavigation(platform::WKWebView& webView, const platform::WKNavigation&) {
    // The browser has no second window: links that would open one open here.
    webView.evaluateJavaScript(kBlankTargetScript);
    setNetworkActivity(false);
    activityIndicator_->stopAnimating();
    updateButtons();
    refreshBtn_->setEnabled(true);
    showPageIdentity();
}

void ZTRExternalLinkViewController::navigationEnded(const platform::ErrorPtr& error) {
    setNetworkActivity(false);
    activityIndicator_->stopAnimating();
    if (error && error->code() != -999) {
        auto alert = platform::UIAlertController::alertControllerWithTitle("Web Error", error->localizedDescription(),
                                                                           platform::UIAlertControllerStyle::Alert);
        alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
        presentViewController(alert, true);
    }
    updateButtons();
}

void ZTRExternalLinkViewController::didFailNavigation(platform::WKWebView&, const platform::WKNavigation&,
                                                      platform::ErrorPtr error) {
    navigationEnded(error);
}

// An unreachable host fails before the page arrives: ended the same way, so the spinner stops.
void ZTRExternalLinkViewController::didFailProvisionalNavigation(platform::WKWebView&, const platform::WKNavigation&,
                                                                 platform::ErrorPtr error) {
    navigationEnded(error);
}
