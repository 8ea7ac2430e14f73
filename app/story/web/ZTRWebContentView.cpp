/*
 * Shows a story's HTML in a web view whose scroll view also holds a native header and bottom view.
 * Changing either view or its height drops the constraint set; the next update pass rebuilds it,
 * and the layout pass sets matching frames by hand. Loading writes the reserved heights into the
 * page text once, so heights need to be set before the load. Later changes of the page's content
 * size move the bottom view to the page's end, and the end of a navigation stops the spinner and
 * informs the delegate.
 */
#include "story/web/ZTRWebContentView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <map>

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "settings/ZTRSettings.h"

using platform::CGRect;
using platform::CGRectMake;
using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::NSLayoutRelation;
using platform::WKNavigationActionPolicy;

namespace {

// Fixes the page's scale at 1 and its width to the device's, so lengths in the page match the
// points used for the native views. The closing semicolon matters, because the tablet script is
// appended directly after it.
constexpr const char* kViewportScript =
    "var meta = document.createElement('meta');meta.setAttribute('name', 'viewport');meta.setAttribute('content', "
    "'width=device-width, shrink-to-fit=no, initial-scale=1.0, maximum-scale=1.0, minimum-scale=1.0, "
    "user-scalable=no');document.getElementsByTagName('head')[0].appendChild(meta);";

// Side margins by orientation on the tablet, unless the page opts out.
constexpr const char* kPadOrientationScript =
    "function didUpdateOrientationFor345iosVerions() {    if (Math.abs(window.orientation) === 90) {        "
    "document.body.style.marginLeft = '240px';        document.body.style.marginRight = '240px';    } else {        "
    "document.body.style.marginLeft = '112px';        document.body.style.marginRight = '112px';    } }if (typeof "
    "shouldNotUseHardcodedCSSForIOS345Version === \"undefined\") {window.onorientationchange = "
    "didUpdateOrientationFor345iosVerions;didUpdateOrientationFor345iosVerions();hardcodedCSSFor345iosverions(); }";

bool webContentIsPad() { return platform::UIDevice::currentDevice()->isPad(); }

// Replaces only the first occurrence, and returns the text unchanged when the placeholder is
// absent. A height of 249.8 is written as "249".
std::string replacePlaceholder(std::string text, const std::string& placeholder, double height) {
    // The whole points, cut toward zero and kept within what "%i" can write.
    double whole = std::clamp(std::trunc(height), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX));
    char number[32];
    // An infinite height has been clamped to a limit by now, but NaN passes through clamping, and
    // converting it to int is undefined; it is written as 0.
    std::snprintf(number, sizeof number, "%i", std::isfinite(whole) ? static_cast<int>(whole) : 0);
    auto at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), number);
    return text;
}

// The scheme of a navigation's address, lower-cased ("" when it has none).
std::string navigationScheme(const std::string& url) {
    auto colon = url.find(':');
    if (colon == std::string::npos) return {};
    return platform::strings::asciiLowercase(url.substr(0, colon));
}

// Makes an equality with multiplier 1. With a null toItem and NotAnAttribute, the constant is the
// item's own width or height.
platform::NSLayoutConstraintPtr webContentConstraint(const std::shared_ptr<platform::UIView>& item,
                                                     NSLayoutAttribute attribute,
                                                     const std::shared_ptr<platform::UIView>& toItem,
                                                     NSLayoutAttribute toAttribute, double constant) {
    return NSLayoutConstraint::constraintWithItem(item, attribute, NSLayoutRelation::Equal, toItem, toAttribute, 1,
                                                  constant);
}

}  // namespace

std::shared_ptr<ZTRWebContentView> ZTRWebContentView::make(CGRect frame, float insetTopToHeaderView,
                                                           float insetTopToWebView, float insetBottomToWebView,
                                                           float insetBottomToFooterView) {
    // setUp takes shared pointers to the view itself, so it runs after make_shared and cannot be
    // part of the constructor.
    auto view = std::make_shared<ZTRWebContentView>(Token{}, frame, insetTopToHeaderView, insetTopToWebView,
                                                    insetBottomToWebView, insetBottomToFooterView);
    view->setUp();
    return view;
}

std::shared_ptr<ZTRWebContentView> ZTRWebContentView::make(CGRect frame) { return make(frame, 0, 0, 0, 0); }

void ZTRWebContentView::setUp() {
    setBackgroundColor(platform::UIColor::whiteColor());
    setTranslatesAutoresizingMaskIntoConstraints(false);
    contentWebView_ = std::make_shared<platform::WKWebView>(platform::CGRectZero, buildWebViewConfigurationWithScript());
    // The observer is stored with a scroll view that this view keeps alive through the web view; a
    // strong capture would close a cycle and the destructor would never run.
    std::weak_ptr<ZTRWebContentView> weak = shared<ZTRWebContentView>();
    auto scroll = contentWebView_->scrollView();
    observedScrollView_ = scroll;
    contentSizeObserver_ = scroll->addContentSizeObserver([weak](platform::CGSize size) {
        if (auto self = weak.lock()) self->contentSizeChanged(size);
    });
    contentWebView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The destructor takes this registration back.
    contentWebView_->setNavigationDelegate(shared<ZTRWebContentView>());
    // Stays hidden until didFinishNavigation reveals it, so an unfinished page is not seen.
    contentWebView_->setHidden(true);
    contentWebView_->setBackgroundColor(platform::UIColor::whiteColor());
    scroll->setBackgroundColor(platform::UIColor::whiteColor());
    addSubview(contentWebView_);

    spinner_ = std::make_shared<platform::UIActivityIndicatorView>(platform::UIActivityIndicatorViewStyle::WhiteLarge);
    spinner_->setColor(platform::UIColor::lightGrayColor());
    spinner_->setTranslatesAutoresizingMaskIntoConstraints(false);
    spinner_->setHidden(true);
    addSubview(spinner_);
    // Added directly and not through constraintSet_, so the spinner's centring survives
    // invalidateConstraints.
    addConstraint(webContentConstraint(spinner_, NSLayoutAttribute::CenterX, shared(), NSLayoutAttribute::CenterX, 0));
    addConstraint(webContentConstraint(spinner_, NSLayoutAttribute::CenterY, shared(), NSLayoutAttribute::CenterY, 0));
}

// Others may still hold the web view or its scroll view, so both are detached from this object
// here. The weak pointer covers a scroll view that has already gone.
ZTRWebContentView::~ZTRWebContentView() {
    if (auto scroll = observedScrollView_.lock()) {
        scroll->removeContentSizeObserver(contentSizeObserver_);
        scroll->setDelegate(nullptr);
    }
    if (contentWebView_) {
        // Cleared before stopLoading, so that stopping a load cannot call back into an object
        // being destroyed.
        contentWebView_->setNavigationDelegate(nullptr);
        contentWebView_->stopLoading();
    }
}

std::string ZTRWebContentView::buildWebViewScript() {
    std::string script = kViewportScript;
    // Gives the body side margins of 240px in landscape and 112px in portrait, now and on each
    // rotation. A page opts out by defining shouldNotUseHardcodedCSSForIOS345Version before the
    // script runs.
    if (webContentIsPad()) script += kPadOrientationScript;
    ZTR_LOG(TRACE, "SCRIPT: %@", script);
    return script;
}

std::shared_ptr<platform::WKWebViewConfiguration> ZTRWebContentView::buildWebViewConfigurationWithScript() {
    auto configuration = std::make_shared<platform::WKWebViewConfiguration>();
    // At document end the page's head exists, which the viewport script needs to append its tag.
    // The last argument limits the script to the main frame.
    configuration->userContentController->addUserScript(std::make_shared<platform::WKUserScript>(
        buildWebViewScript(), platform::WKUserScriptInjectionTime::AtDocumentEnd, true));
    configuration->allowsInlineMediaPlayback = true;
    configuration->requiresUserActionForMediaPlayback = true;
    return configuration;
}

// --- Header, bottom view and their heights ----------------------------------

void ZTRWebContentView::setHeaderView(const std::shared_ptr<platform::UIView>& view) {
    // The old view leaves before the new one enters, so setting the same view again also works. A
    // null view just removes the header.
    if (headerView_) headerView_->removeFromSuperview();
    if (view) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        // Placed in the scroll view, not in this view, so that it scrolls along with the text.
        contentWebView_->scrollView()->addSubview(view);
    }
    headerView_ = view;
    // Always true, because the constraints name the view itself and must be rebuilt for the new
    // one.
    changedProperty(true);
}

void ZTRWebContentView::setBottomView(const std::shared_ptr<platform::UIView>& view) {
    if (bottomView_) bottomView_->removeFromSuperview();
    if (view) {
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        contentWebView_->scrollView()->addSubview(view);
    }
    bottomView_ = view;
    // The rebuild reads the current content size, so a bottom view set after the page has loaded
    // still lands at its end.
    changedProperty(true);
}

// Resizes the native view only: a page already loaded keeps the spacer height written into it.
// Setting an equal height causes no rebuild.
void ZTRWebContentView::setHeaderViewHeight(float height) {
    bool changed = height != headerViewHeight_;
    headerViewHeight_ = height;
    changedProperty(changed);
}

void ZTRWebContentView::setBottomViewHeight(float height) {
    bool changed = height != bottomViewHeight_;
    bottomViewHeight_ = height;
    changedProperty(changed);
}

void ZTRWebContentView::changedProperty(bool changed) {
    if (changed) invalidateConstraints();
}

void ZTRWebContentView::invalidateConstraints() {
    // Needs the old set, so it comes before the clear.
    removeConstraints(constraintSet_);
    constraintSet_.clear();
    haveConstraintSet_ = false;
    setNeedsUpdateConstraints();
    // The frames are computed by hand in layoutSubviews, so a changed height would not show
    // through new constraints alone.
    setNeedsLayout();
}

// --- Layout -------------------------------------------------------------------

void ZTRWebContentView::updateConstraints() {
    // Builds at most once between invalidations; further update passes reuse the active set.
    if (!haveConstraintSet_) {
        std::vector<platform::NSLayoutConstraintPtr> set;
        // The key has to match the name in brackets in the two formats below, which pin the web
        // view to all four edges.
        std::map<std::string, std::shared_ptr<platform::UIView>> views{{"webView", contentWebView_}};
        for (const char* format : {"V:|-0-[webView]-0-|", "H:|-0-[webView]-0-|"})
            for (auto& c : NSLayoutConstraint::constraintsWithVisualFormat(format, 0, {}, views)) set.push_back(c);
        auto scroll = contentWebView_->scrollView();
        if (headerView_) {
            set.push_back(webContentConstraint(headerView_, NSLayoutAttribute::Top, scroll, NSLayoutAttribute::Top,
                                               insetTopToHeader_));
            set.push_back(webContentConstraint(headerView_, NSLayoutAttribute::Height, nullptr,
                                               NSLayoutAttribute::NotAnAttribute, headerViewHeight_));
            set.push_back(webContentConstraint(headerView_, NSLayoutAttribute::CenterX, scroll,
                                               NSLayoutAttribute::CenterX, 0));
            if (webContentIsPad())
                set.push_back(webContentConstraint(headerView_, NSLayoutAttribute::Width, nullptr,
                                                   NSLayoutAttribute::NotAnAttribute, kPadHeaderWidth));
            else
                set.push_back(webContentConstraint(headerView_, NSLayoutAttribute::Width, scroll,
                                                   NSLayoutAttribute::Width, 0));
        }
        // Dropped even when no bottom view follows, so that contentSizeChanged stops adjusting a
        // constraint of a removed view.
        bottomViewTopConstraint_.reset();
        if (bottomView_) {
            bottomViewTopConstraint_ =
                webContentConstraint(bottomView_, NSLayoutAttribute::Top, scroll, NSLayoutAttribute::Top, 0);
            // The set and the member share one constraint object, so a later setConstant acts on
            // the active constraint without a rebuild.
            set.push_back(bottomViewTopConstraint_);
            set.push_back(webContentConstraint(bottomView_, NSLayoutAttribute::Height, nullptr,
                                               NSLayoutAttribute::NotAnAttribute, bottomViewHeight_));
            set.push_back(webContentConstraint(bottomView_, NSLayoutAttribute::CenterX, scroll,
                                               NSLayoutAttribute::CenterX, 0));
            set.push_back(webContentConstraint(bottomView_, NSLayoutAttribute::Leading, scroll,
                                               NSLayoutAttribute::Leading, 0));
            set.push_back(webContentConstraint(bottomView_, NSLayoutAttribute::Trailing, scroll,
                                               NSLayoutAttribute::Trailing, 0));
            // A page that already has its height keeps the bottom view at its end.
            double height = scroll->contentSize().height;
            // With a page 2000 high, a bottom view of 300 and an end inset of 20, the top is 1680.
            // While the height is still 0 the constant stays 0, and contentSizeChanged sets it
            // later.
            if (height > 0) bottomViewTopConstraint_->setConstant(height - bottomViewHeight_ - insetBottomToEnd_);
        }
        for (auto& c : set) c->setActive(true);
        addConstraints(set);
        constraintSet_ = std::move(set);
        haveConstraintSet_ = true;
        ++constraintBuilds_;
    }
    platform::UIView::updateConstraints();
}

// No constraint solver runs here: the frames the constraint set asks for are set by hand.
void ZTRWebContentView::layoutSubviews() {
    CGRect b = bounds();
    // Comes first, because the widths below are read from the web view's scroll view.
    contentWebView_->setFrame(CGRectMake(0, 0, b.size.width, b.size.height));
    spinner_->setCenter({b.size.width / 2, b.size.height / 2});
    double width = contentWebView_->scrollView()->bounds().size.width;
    if (headerView_) {
        // On a tablet 1024 wide the header starts at (1024 - 768) / 2 = 128; on phones it fills
        // the width and starts at 0.
        double headerWidth = webContentIsPad() ? kPadHeaderWidth : width;
        headerView_->setFrame(CGRectMake((width - headerWidth) / 2, insetTopToHeader_, headerWidth, headerViewHeight_));
    }
    placeBottomView();
}

void ZTRWebContentView::placeBottomView() {
    if (!bottomView_) return;
    // Takes the position from the constraint's constant, which keeps frame and constraint in
    // agreement. Before the first build there is no constraint and the top is 0.
    double top = bottomViewTopConstraint_ ? bottomViewTopConstraint_->constant() : 0;
    bottomView_->setFrame(CGRectMake(0, top, contentWebView_->scrollView()->bounds().size.width, bottomViewHeight_));
}

void ZTRWebContentView::contentSizeChanged(platform::CGSize size) {
    // Without a bottom view, or before the first build, nothing needs moving; updateConstraints
    // reads the content size itself when it builds.
    if (!bottomViewTopConstraint_) return;
    // The bottom view covers the page's lower spacer block.
    bottomViewTopConstraint_->setConstant(size.height - bottomViewHeight_ - insetBottomToEnd_);
    // Changing the constant moves nothing by itself here, so the frame is set at once instead of
    // waiting for a layout pass.
    placeBottomView();
}

// --- Loading --------------------------------------------------------------------

std::string ZTRWebContentView::replaceStringsForHeaderAndFooterHeight(const std::string& html) const {
    // The reserved space is the inset above the header, the header and the gap to the text: 10 +
    // 300 + 15 gives "325". The cast makes the additions run in double, and the sum is cut to
    // whole points only once.
    std::string out = replacePlaceholder(html, kHeaderHeightPlaceholder,
                                         static_cast<double>(insetTopToHeader_) + headerViewHeight_ + insetHeaderToText_);
    // Works on the result of the first replacement, so both numbers end up in the same page.
    return replacePlaceholder(out, kFooterHeightPlaceholder,
                              static_cast<double>(insetTextToBottom_) + bottomViewHeight_ + insetBottomToEnd_);
}

void ZTRWebContentView::loadContentInWebView(const std::optional<std::string>& html) {
    // No document leaves the current page and the spinner as they are; an empty string still
    // counts as a document and is loaded.
    if (!html) return;
    std::string page = replaceStringsForHeaderAndFooterHeight(*html);
    showActivityIndicator(true);
    // The base address is the app's own scheme followed by "://", and relative addresses in the
    // page resolve against it.
    contentWebView_->loadHTMLString(page, platform::format("%@://", ZTRSettings::shared()->scheme()));
}

void ZTRWebContentView::showActivityIndicator(bool show) {
    spinner_->setHidden(!show);
    if (show) spinner_->startAnimating();
    else spinner_->stopAnimating();
}

// --- Navigation ---------------------------------------------------------------

void ZTRWebContentView::decidePolicyForNavigationAction(
    platform::WKWebView&, const platform::WKNavigationAction& action,
    std::function<void(WKNavigationActionPolicy)> decisionHandler) {
    // Each path through this method calls decisionHandler once. The delegate is asked first and
    // can only forbid: its yes still has to pass the "ready" test below.
    if (auto delegate = delegate_.lock()) {
        // The delegate answers at once; a late second answer changes nothing.
        auto answer = std::make_shared<std::optional<bool>>();
        delegate->shouldStartLoadWithRequest(*this, action.request, action.navigationType, [answer](bool go) {
            if (!*answer) *answer = go;
        });
        // Only an explicit no cancels. A delegate that has not answered by now is treated as
        // having agreed.
        if (*answer && !**answer) {
            decisionHandler(WKNavigationActionPolicy::Cancel);
            return;
        }
    }
    // The page's "ready://" + height signal is no page to open.
    if (action.navigationType == platform::WKNavigationType::Other && navigationScheme(action.request.url) == "ready") {
        decisionHandler(WKNavigationActionPolicy::Cancel);
        return;
    }
    // Also reached by a "ready" address whose navigation type is not Other, such as a tapped link.
    decisionHandler(WKNavigationActionPolicy::Allow);
}

void ZTRWebContentView::stopSpinnerAfterLoad() {
    spinner_->stopAnimating();
    spinner_->setHidden(true);
}

void ZTRWebContentView::didFinishNavigation(platform::WKWebView& webView, const platform::WKNavigation&) {
    // The delegate may release the last outside reference to this view during its callback; this
    // one keeps the view alive until the method ends.
    auto keep = shared();
    stopSpinnerAfterLoad();
    contentWebView_->setHidden(false);
    // The animation holds the web view and not this object, so it does not prolong this view's
    // life.
    auto web = contentWebView_;
    platform::UIView::animate(kFadeInDuration, [web] { web->setAlpha(1); });
    if (auto delegate = delegate_.lock()) delegate->webViewDidFinishLoad(*this, webView);
}

void ZTRWebContentView::didFailNavigation(platform::WKWebView&, const platform::WKNavigation&,
                                          platform::ErrorPtr error) {
    // Guards against release during the delegate call, as in didFinishNavigation.
    auto keep = shared();
    // The web view's visibility is left alone: after a failed first load it stays hidden, while a
    // page shown earlier stays visible.
    stopSpinnerAfterLoad();
    if (auto delegate = delegate_.lock()) delegate->didFailLoadWithError(*this, error);
}

// A load that fails before the page arrives ends like one that failed later.
void ZTRWebContentView::didFailProvisionalNavigation(platform::WKWebView& webView,
                                                     const platform::WKNavigation& navigation,
                                                     platform::ErrorPtr error) {
    didFailNavigation(webView, navigation, std::move(error));
}
