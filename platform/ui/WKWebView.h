#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/UIView.h"
#include "platform/ui/WebContent.h"

namespace platform {

class UIScrollView;
class WKWebView;
class WKUserContentController;

enum class WKNavigationType { LinkActivated = 0, FormSubmitted = 1, BackForward = 2, Reload = 3, FormResubmitted = 4, Other = -1 };
enum class WKNavigationActionPolicy { Cancel = 0, Allow = 1 };
enum class WKUserScriptInjectionTime { AtDocumentStart = 0, AtDocumentEnd = 1 };

// A script the page would run (kept, never run here).
class WKUserScript : public Object {
public:
    WKUserScript(std::string source, WKUserScriptInjectionTime injectionTime, bool forMainFrameOnly)
        : source(std::move(source)), injectionTime(injectionTime), forMainFrameOnly(forMainFrameOnly) {}
    std::string source;
    WKUserScriptInjectionTime injectionTime;
    bool forMainFrameOnly;
    std::string className() const override { return "WKUserScript"; }
};

struct WKScriptMessage {
    std::string name;
    Value body;
};

class WKScriptMessageHandler {
public:
    virtual ~WKScriptMessageHandler() = default;
    virtual void didReceiveScriptMessage(WKUserContentController&, const WKScriptMessage&) = 0;
};

class WKUserContentController : public Object {
public:
    void addUserScript(std::shared_ptr<WKUserScript> script) { scripts_.push_back(std::move(script)); }
    void removeAllUserScripts() { scripts_.clear(); }
    const std::vector<std::shared_ptr<WKUserScript>>& userScripts() const { return scripts_; }
    void addScriptMessageHandler(const std::shared_ptr<WKScriptMessageHandler>& handler, const std::string& name);
    void removeScriptMessageHandlerForName(const std::string& name) { handlers_.erase(name); }
    // A message the page posts (test driver); false when no handler has the name.
    bool postMessage(const std::string& name, const Value& body);
    std::string className() const override { return "WKUserContentController"; }

private:
    std::vector<std::shared_ptr<WKUserScript>> scripts_;
    std::map<std::string, std::weak_ptr<WKScriptMessageHandler>> handlers_;
};

class WKWebViewConfiguration : public Object {
public:
    std::shared_ptr<WKUserContentController> userContentController = std::make_shared<WKUserContentController>();
    bool allowsInlineMediaPlayback = false;
    bool requiresUserActionForMediaPlayback = true;
    bool allowsAirPlayForMediaPlayback = true;
    std::string className() const override { return "WKWebViewConfiguration"; }
};

struct WKNavigationAction {
    HTTPRequest request;
    WKNavigationType navigationType = WKNavigationType::Other;
    bool targetsMainFrame = true;
};

// One navigation of a web view (the delegate's token).
class WKNavigation : public Object {
public:
    std::string className() const override { return "WKNavigation"; }
};

// The navigation delegate (all methods optional). Not answering the policy
// question allows the navigation.
class WKNavigationDelegate {
public:
    virtual ~WKNavigationDelegate() = default;
    virtual void decidePolicyForNavigationAction(WKWebView&, const WKNavigationAction&,
                                                 std::function<void(WKNavigationActionPolicy)> decisionHandler) {
        decisionHandler(WKNavigationActionPolicy::Allow);
    }
    virtual void didStartProvisionalNavigation(WKWebView&, const WKNavigation&) {}
    virtual void didCommitNavigation(WKWebView&, const WKNavigation&) {}
    virtual void didFinishNavigation(WKWebView&, const WKNavigation&) {}
    virtual void didFailNavigation(WKWebView&, const WKNavigation&, ErrorPtr error) {}
    virtual void didFailProvisionalNavigation(WKWebView&, const WKNavigation&, ErrorPtr error) {}
};

// A load a web view was asked for, kept for tests.
struct WebLoadRecord {
    enum class Kind { HTMLString, Request, Reload, BackForward, Link, PageNavigation };
    Kind kind = Kind::HTMLString;
    std::string html;
    std::string baseURL;
    std::string url;
    WKNavigationType navigationType = WKNavigationType::Other;
    bool allowed = false;
};

// The web view stand-in (the platform's WKWebView). There is no HTML engine:
// loads are recorded, every navigation is put to the delegate's policy
// decision with its navigation type, and a navigation finishes when a test
// says so (finishNavigation) or, unless turned off, on the next turn of the
// main queue. The page is shown to readers as its text. Pages of the app's
// article template, which report their height with a "ready://" + height
// navigation when loaded, get that navigation after finishing, with the
// content height set by tests or estimated from the text. A navigation that
// starts while another is loading cancels that one (a provisional failure
// with code -999).
class WKWebView : public UIView {
public:
    WKWebView(CGRect frame, std::shared_ptr<WKWebViewConfiguration> configuration);
    ~WKWebView() override;

    // Whether loads finish by themselves on the next turn of the main queue (default on).
    static void setAutomaticallyFinishesLoads(bool on);
    static bool automaticallyFinishesLoads();

    // Where pages of http and https addresses come from. The completion runs
    // on the main queue with the page's HTML or an error. Without a loader
    // (the default) such a page stays empty and finishes as other loads do.
    using PageLoader =
        std::function<void(const HTTPRequest& request, std::function<void(std::string html, ErrorPtr error)> completion)>;
    static void setPageLoader(PageLoader loader);
    static bool hasPageLoader();
    // A loader over the HTTP client: the request's time-out, a page of at
    // most kMaxPageBytes, an answer outside 2xx failing as a bad server response.
    static void installHTTPPageLoader();
    static constexpr std::size_t kMaxPageBytes = 4 * 1024 * 1024;

    std::shared_ptr<WKWebViewConfiguration> configuration() const { return configuration_; }
    const std::shared_ptr<UIScrollView>& scrollView();
    std::shared_ptr<WKNavigationDelegate> navigationDelegate() const { return navigationDelegate_.lock(); }
    void setNavigationDelegate(const std::shared_ptr<WKNavigationDelegate>& delegate) { navigationDelegate_ = delegate; }

    std::shared_ptr<WKNavigation> loadHTMLString(const std::string& html, const std::string& baseURL = {});
    std::shared_ptr<WKNavigation> loadRequest(const HTTPRequest& request);
    std::shared_ptr<WKNavigation> reload();
    std::shared_ptr<WKNavigation> goBack();
    std::shared_ptr<WKNavigation> goForward();
    void stopLoading();
    bool canGoBack() const { return historyIndex_ > 0; }
    bool canGoForward() const { return historyIndex_ + 1 < static_cast<long>(history_.size()); }
    bool isLoading() const { return loading_; }
    std::string URL() const;
    // The page's title element ("" while none is loaded).
    std::string title() const { return content_.title(); }
    const WebContent& content() const { return content_; }
    // The scroll view keeps the web view's size, as the page fills it.
    void setFrame(CGRect frame) override;

    // Scripts asked to run, and the answer they give (default: none, no error).
    using JavaScriptResponder = std::function<std::pair<Value, ErrorPtr>(const std::string& script)>;
    void evaluateJavaScript(const std::string& script, std::function<void(Value result, ErrorPtr error)> completion = {});
    void setJavaScriptResponder(JavaScriptResponder responder) { responder_ = std::move(responder); }
    const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
    const std::vector<WebLoadRecord>& loads() const { return loads_; }

    // --- Test drivers ---
    void finishNavigation();
    void failNavigation(ErrorPtr error);
    void failProvisionalNavigation(ErrorPtr error);
    // The reader taps a link of the page (navigation type link-activated).
    bool tapLink(const std::string& url);
    // The page itself navigates (a script, a redirect).
    bool simulateNavigation(const std::string& url, WKNavigationType type = WKNavigationType::Other);
    // The page's content height (the scroll view's content size follows).
    void setContentHeight(double height);
    double contentHeight() const { return contentHeight_; }

    std::string className() const override { return "WKWebView"; }

private:
    struct HistoryEntry {
        WebContent content;
    };
    std::shared_ptr<WKNavigation> navigate(WebLoadRecord record, WebContent content, bool addToHistory, long historyIndex);
    void begin(const std::shared_ptr<WKNavigation>& navigation, const WebContent& content, bool addToHistory,
               long historyIndex);
    void pageArrived(const std::shared_ptr<WKNavigation>& navigation, const std::string& html, ErrorPtr error);
    void enterHistory(const WebContent& content, bool addToHistory, long historyIndex);
    void abandonFetch();

    std::shared_ptr<WKWebViewConfiguration> configuration_;
    std::shared_ptr<UIScrollView> scrollView_;
    std::weak_ptr<WKNavigationDelegate> navigationDelegate_;
    WebContent content_;
    std::vector<HistoryEntry> history_;
    long historyIndex_ = -1;
    bool loading_ = false;
    std::shared_ptr<WKNavigation> current_;
    double contentHeight_ = 0;
    bool heightSetByTest_ = false;
    JavaScriptResponder responder_;
    std::vector<std::string> scripts_;
    std::vector<WebLoadRecord> loads_;
    HTTPRequest lastRequest_;  // the time-out and cache policy of the page asked for
    // A page on its way from the page loader, and what to restore when it does not come.
    struct Fetch {
        WebContent shown;
        bool addToHistory = false;
        long historyIndex = -1;
    };
    std::optional<Fetch> fetch_;
};

using WKWebViewPtr = std::shared_ptr<WKWebView>;

}  // namespace platform
