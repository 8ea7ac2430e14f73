#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/UIView.h"
#include "platform/ui/WebContent.h"

namespace platform {

class UIScrollView;
class UIWebView;

enum class UIWebViewNavigationType { LinkClicked = 0, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// The legacy web view's delegate. Not answering shouldStartLoadWithRequest lets the load go on.
class UIWebViewDelegate {
public:
    virtual ~UIWebViewDelegate() = default;
    virtual std::optional<bool> shouldStartLoadWithRequest(UIWebView&, const HTTPRequest&, UIWebViewNavigationType) {
        return std::nullopt;
    }
    virtual void webViewDidStartLoad(UIWebView&) {}
    virtual void webViewDidFinishLoad(UIWebView&) {}
    virtual void didFailLoadWithError(UIWebView&, ErrorPtr error) {}
};

// The legacy web view stand-in (the platform's UIWebView), as the WKWebView
// stand-in: loads recorded and put to the delegate, no HTML engine, loads
// finish by themselves unless WKWebView::setAutomaticallyFinishesLoads(false).
class UIWebView : public UIView {
public:
    explicit UIWebView(CGRect frame = CGRectZero) : UIView(frame) {}

    std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<UIWebViewDelegate>& delegate) { delegate_ = delegate; }
    const std::shared_ptr<UIScrollView>& scrollView();
    bool scalesPageToFit() const { return scalesPageToFit_; }
    void setScalesPageToFit(bool on) { scalesPageToFit_ = on; }

    void loadRequest(const HTTPRequest& request);
    void loadHTMLString(const std::string& html, const std::string& baseURL = {});
    void reload();
    void goBack();
    void goForward();
    void stopLoading() { loading_ = false; }
    bool canGoBack() const { return index_ > 0; }
    bool canGoForward() const { return index_ + 1 < static_cast<long>(history_.size()); }
    bool isLoading() const { return loading_; }
    // The request of the page shown.
    HTTPRequest request() const { return HTTPRequest(content_.url); }
    const WebContent& content() const { return content_; }
    // Scripts asked to run; the answer comes from the responder (default "").
    std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
    void setJavaScriptResponder(std::function<std::string(const std::string&)> responder) { responder_ = std::move(responder); }
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    // Every request put to the delegate, with whether it went on.
    const std::vector<std::pair<std::string, bool>>& requests() const { return requests_; }

    // --- Test drivers ---
    void finishLoad();
    void failLoad(ErrorPtr error);
    bool tapLink(const std::string& url);
    bool simulateNavigation(const std::string& url, UIWebViewNavigationType type = UIWebViewNavigationType::Other);

    std::string className() const override { return "UIWebView"; }

private:
    bool start(WebContent content, UIWebViewNavigationType type, bool addToHistory, long index);

    std::weak_ptr<UIWebViewDelegate> delegate_;
    std::shared_ptr<UIScrollView> scrollView_;
    bool scalesPageToFit_ = false;
    WebContent content_;
    std::vector<WebContent> history_;
    long index_ = -1;
    bool loading_ = false;
    std::uint64_t generation_ = 0;
    std::function<std::string(const std::string&)> responder_;
    std::vector<std::string> scripts_;
    std::vector<std::pair<std::string, bool>> requests_;
};

}  // namespace platform
