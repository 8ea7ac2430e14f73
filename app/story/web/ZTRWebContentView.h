#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIView.h"
#include "platform/ui/WKWebView.h"

class ZTRWebContentView;

// The story screen's side of the body view. Every method is optional: the
// defaults let a navigation go on and ignore the rest.
class ZTRWebContentViewDelegate {
public:
    virtual ~ZTRWebContentViewDelegate() = default;
    // contentView:shouldStartLoadWithRequest:navigationType:decisionHandler:
    // answers at once through the handler: true lets the web view go on.
    virtual void shouldStartLoadWithRequest(ZTRWebContentView&, const platform::HTTPRequest&,
                                            platform::WKNavigationType, const std::function<void(bool)>& decisionHandler) {
        decisionHandler(true);
    }
    // contentView:webViewDidFinishLoad:
    virtual void webViewDidFinishLoad(ZTRWebContentView&, platform::WKWebView&) {}
    // contentView:didFailLoadWithError:
    virtual void didFailLoadWithError(ZTRWebContentView&, const platform::ErrorPtr& error) {}
};

// The HTML body of a story in a web view, with a native header view above
// the text and a bottom view below it, both inside the web view's scroll
// view. The page's two spacer blocks get the heights of the header and
// bottom areas before it loads, and the bottom view follows the page's
// content height. Main thread only.
class ZTRWebContentView : public platform::UIView,
                          public platform::WKNavigationDelegate,
                          public platform::UIScrollViewDelegate {
public:
    // The placeholders of the page template, each replaced by a whole number.
    static constexpr const char* kHeaderHeightPlaceholder = "ZTR_MOBILE_stringForReplacingHeaderHeight";
    static constexpr const char* kFooterHeightPlaceholder = "ZTR_MOBILE_stringForReplacingFooterHeight";
    static constexpr const char* kContentSizeKeyPath = "contentWebView.scrollView.contentSize";
    static constexpr double kFadeInDuration = 0.2;
    static constexpr double kPadHeaderWidth = 768;

    // initWithFrame:insetTopToHeaderView:insetTopToWebView:insetBottomToWebView:insetBottomToFooterView:
    // the insets from the top of the page to the header, header to text,
    // text to bottom view and bottom view to the end of the page.
    static std::shared_ptr<ZTRWebContentView> make(platform::CGRect frame, float insetTopToHeaderView,
                                                   float insetTopToWebView, float insetBottomToWebView,
                                                   float insetBottomToFooterView);
    // initWithFrame: all four insets 0.
    static std::shared_ptr<ZTRWebContentView> make(platform::CGRect frame = platform::CGRectZero);
    ~ZTRWebContentView() override;

    const std::shared_ptr<platform::WKWebView>& contentWebView() const { return contentWebView_; }
    const std::shared_ptr<platform::UIActivityIndicatorView>& activityIndicatorView() const { return spinner_; }
    std::shared_ptr<ZTRWebContentViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ZTRWebContentViewDelegate>& delegate) { delegate_ = delegate; }

    const std::shared_ptr<platform::UIView>& headerView() const { return headerView_; }
    void setHeaderView(const std::shared_ptr<platform::UIView>& view);
    const std::shared_ptr<platform::UIView>& bottomView() const { return bottomView_; }
    void setBottomView(const std::shared_ptr<platform::UIView>& view);
    float headerViewHeight() const { return headerViewHeight_; }
    void setHeaderViewHeight(float height);
    float bottomViewHeight() const { return bottomViewHeight_; }
    void setBottomViewHeight(float height);

    float insetHeightBetweenSuperViewAndHeaderView() const { return insetTopToHeader_; }
    float insetHeightBetweenHeaderViewAndWebView() const { return insetHeaderToText_; }
    float insetHeightBetweenWebViewAndFooterView() const { return insetTextToBottom_; }
    float insetHeightBetweenFooterViewAndSuperView() const { return insetBottomToEnd_; }

    // The constraint that places the bottom view at the end of the page (nullptr without a bottom view).
    const platform::NSLayoutConstraintPtr& bottomViewTopContstraint() const { return bottomViewTopConstraint_; }
    // The constraint set in use; empty when it must be rebuilt.
    const std::vector<platform::NSLayoutConstraintPtr>& layoutConstraintSet() const { return constraintSet_; }
    // How many times a constraint set was built (tests read it to see reuse).
    std::size_t constraintBuildCount() const { return constraintBuilds_; }

    // loadContentInWebView: the whole document; nothing for nil.
    void loadContentInWebView(const std::optional<std::string>& html);
    void showActivityIndicator(bool show);
    // replaceStringsForHeaderAndFooterHeight:
    std::string replaceStringsForHeaderAndFooterHeight(const std::string& html) const;
    static std::string buildWebViewScript();
    static std::shared_ptr<platform::WKWebViewConfiguration> buildWebViewConfigurationWithScript();

    void updateConstraints() override;
    void invalidateConstraints();
    void changedProperty(bool changed);
    void layoutSubviews() override;

    // WKNavigationDelegate
    void decidePolicyForNavigationAction(platform::WKWebView&, const platform::WKNavigationAction& action,
                                         std::function<void(platform::WKNavigationActionPolicy)> decisionHandler) override;
    void didFinishNavigation(platform::WKWebView&, const platform::WKNavigation&) override;
    void didFailNavigation(platform::WKWebView&, const platform::WKNavigation&, platform::ErrorPtr error) override;
    void didFailProvisionalNavigation(platform::WKWebView&, const platform::WKNavigation&,
                                      platform::ErrorPtr error) override;

    std::string className() const override { return "ZTRWebContentView"; }

private:
    struct Token {
        explicit Token() = default;
    };

public:
    ZTRWebContentView(Token, platform::CGRect frame, float top, float headerToText, float textToBottom, float bottomToEnd)
        : platform::UIView(frame),
          insetTopToHeader_(top),
          insetHeaderToText_(headerToText),
          insetTextToBottom_(textToBottom),
          insetBottomToEnd_(bottomToEnd) {}

private:
    void setUp();
    void contentSizeChanged(platform::CGSize size);
    void placeBottomView();
    void stopSpinnerAfterLoad();

    float insetTopToHeader_;
    float insetHeaderToText_;
    float insetTextToBottom_;
    float insetBottomToEnd_;
    float headerViewHeight_ = 0;
    float bottomViewHeight_ = 0;
    std::shared_ptr<platform::WKWebView> contentWebView_;
    std::shared_ptr<platform::UIActivityIndicatorView> spinner_;
    std::shared_ptr<platform::UIView> headerView_;
    std::shared_ptr<platform::UIView> bottomView_;
    std::weak_ptr<ZTRWebContentViewDelegate> delegate_;
    platform::NSLayoutConstraintPtr bottomViewTopConstraint_;
    std::vector<platform::NSLayoutConstraintPtr> constraintSet_;
    bool haveConstraintSet_ = false;
    std::size_t constraintBuilds_ = 0;
    std::size_t contentSizeObserver_ = 0;
    std::weak_ptr<platform::UIScrollView> observedScrollView_;
};
