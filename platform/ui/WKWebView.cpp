#include "platform/ui/WKWebView.h"

#include <atomic>
#include <mutex>
#include <cstdio>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPSession.h"
#include "platform/ui/UIScrollView.h"

namespace platform {
namespace {

std::atomic<bool>& autoFinish() {
    static std::atomic<bool>* flag = [] {
        auto* created = new std::atomic<bool>(true);
        registerSingletonReset([created] { created->store(true); });
        return created;
    }();
    return *flag;
}

std::mutex& pageLoaderMutex() {
    static std::mutex mutex;
    return mutex;
}

WKWebView::PageLoader& pageLoaderSlot() {
    static WKWebView::PageLoader* slot = [] {
        auto* created = new WKWebView::PageLoader();
        registerSingletonReset([created] {
            std::lock_guard lock(pageLoaderMutex());
            *created = nullptr;
        });
        return created;
    }();
    return *slot;
}

WKWebView::PageLoader currentPageLoader() {
    std::lock_guard lock(pageLoaderMutex());
    return pageLoaderSlot();
}

// Addresses a page can actually go to; others fail as unsupported.
bool isNavigable(const std::string& url) {
    auto parsed = URL::parse(url);
    if (!parsed) return false;
    return parsed->isHTTP() || parsed->scheme() == "about" || parsed->scheme() == "file";
}

ErrorPtr unsupported(const std::string& url) {
    return makeError("NSURLErrorDomain", -1002, "unsupported URL",
                     Value::dictionary({{"NSErrorFailingURLStringKey", Value(url)}}));
}

}  // namespace

void WKUserContentController::addScriptMessageHandler(const std::shared_ptr<WKScriptMessageHandler>& handler,
                                                      const std::string& name) {
    handlers_[name] = handler;
}

bool WKUserContentController::postMessage(const std::string& name, const Value& body) {
    auto it = handlers_.find(name);
    if (it == handlers_.end()) return false;
    auto handler = it->second.lock();
    if (!handler) return false;
    handler->didReceiveScriptMessage(*this, WKScriptMessage{name, body});
    return true;
}

void WKWebView::setAutomaticallyFinishesLoads(bool on) { autoFinish().store(on); }

void WKWebView::setPageLoader(PageLoader loader) {
    std::lock_guard lock(pageLoaderMutex());
    pageLoaderSlot() = std::move(loader);
}

bool WKWebView::hasPageLoader() { return static_cast<bool>(currentPageLoader()); }

void WKWebView::installHTTPPageLoader() {
    auto session = std::make_shared<HTTPSession>();
    session->requestSerializer().setMaximumBodyBytes(HTTPBodyLimits::kWebPage);
    setPageLoader([session](const HTTPRequest& request, std::function<void(std::string, ErrorPtr)> completion) {
        session->dataTask(request, [completion](const HTTPResponsePtr& response, const std::string& data,
                                                const ErrorPtr& error) {
            if (error) return completion({}, error);
            if (!response || response->statusCode() < 200 || response->statusCode() > 299)
                return completion({}, makeError("NSURLErrorDomain", -1011, "bad server response"));
            if (data.size() > kMaxPageBytes)
                return completion({}, makeError("NSURLErrorDomain", -1103, "resource exceeds maximum size"));
            completion(data, nullptr);
        });
    });
}
bool WKWebView::automaticallyFinishesLoads() { return autoFinish().load(); }

WKWebView::WKWebView(CGRect frame, std::shared_ptr<WKWebViewConfiguration> configuration)
    : UIView(frame), configuration_(configuration ? std::move(configuration) : std::make_shared<WKWebViewConfiguration>()) {}

WKWebView::~WKWebView() = default;

const std::shared_ptr<UIScrollView>& WKWebView::scrollView() {
    if (!scrollView_) {
        scrollView_ = std::make_shared<UIScrollView>(CGRectMake(0, 0, bounds().size.width, bounds().size.height));
        addSubview(scrollView_);
    }
    return scrollView_;
}

std::string WKWebView::URL() const { return content_.url; }

void WKWebView::setFrame(CGRect frame) {
    UIView::setFrame(frame);
    // The frame keeps the scroll view's bounds origin, its content offset.
    if (scrollView_) scrollView_->setFrame(CGRectMake(0, 0, frame.size.width, frame.size.height));
}

std::shared_ptr<WKNavigation> WKWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    WebLoadRecord record;
    record.kind = WebLoadRecord::Kind::HTMLString;
    record.html = html;
    record.baseURL = baseURL;
    record.url = baseURL.empty() ? "about:blank" : baseURL;
    WebContent content{html, baseURL, record.url};
    return navigate(record, content, true, -1);
}

std::shared_ptr<WKNavigation> WKWebView::loadRequest(const HTTPRequest& request) {
    WebLoadRecord record;
    record.kind = WebLoadRecord::Kind::Request;
    record.url = request.url;
    lastRequest_ = request;
    return navigate(record, WebContent{{}, {}, request.url}, true, -1);
}

std::shared_ptr<WKNavigation> WKWebView::reload() {
    if (historyIndex_ < 0) return nullptr;
    WebLoadRecord record;
    record.kind = WebLoadRecord::Kind::Reload;
    record.url = content_.url;
    record.navigationType = WKNavigationType::Reload;
    return navigate(record, content_, false, historyIndex_);
}

std::shared_ptr<WKNavigation> WKWebView::goBack() {
    if (!canGoBack()) return nullptr;
    const WebContent target = history_[static_cast<std::size_t>(historyIndex_ - 1)].content;
    WebLoadRecord record;
    record.kind = WebLoadRecord::Kind::BackForward;
    record.url = target.url;
    record.navigationType = WKNavigationType::BackForward;
    return navigate(record, target, false, historyIndex_ - 1);
}

std::shared_ptr<WKNavigation> WKWebView::goForward() {
    if (!canGoForward()) return nullptr;
    const WebContent target = history_[static_cast<std::size_t>(historyIndex_ + 1)].content;
    WebLoadRecord record;
    record.kind = WebLoadRecord::Kind::BackForward;
    record.url = target.url;
    record.navigationType = WKNavigationType::BackForward;
    return navigate(record, target, false, historyIndex_ + 1);
}

void WKWebView::stopLoading() {
    loading_ = false;
    current_.reset();
    abandonFetch();
}

std::shared_ptr<WKNavigation> WKWebView::navigate(WebLoadRecord record, WebContent content, bool addToHistory,
                                                  long historyIndex) {
    auto keep = shared<WKWebView>();
    auto navigation = std::make_shared<WKNavigation>();
    WKNavigationAction action{HTTPRequest(content.url.empty() ? record.url : content.url), record.navigationType, true};
    loads_.push_back(record);
    std::size_t index = loads_.size() - 1;
    auto decided = std::make_shared<bool>(false);
    std::weak_ptr<WKWebView> weak = keep;
    auto decide = [weak, navigation, content, addToHistory, historyIndex, index, decided](WKNavigationActionPolicy policy) {
        if (*decided) return;  // one decision per navigation
        *decided = true;
        auto self = weak.lock();
        if (!self) return;
        bool allow = policy == WKNavigationActionPolicy::Allow;
        self->loads_[index].allowed = allow;
        if (!allow) return;
        if (content.html.empty() && !isNavigable(content.url)) {
            if (auto d = self->navigationDelegate_.lock()) d->didFailProvisionalNavigation(*self, *navigation, unsupported(content.url));
            return;
        }
        self->begin(navigation, content, addToHistory, historyIndex);
    };
    if (auto delegate = navigationDelegate_.lock()) {
        delegate->decidePolicyForNavigationAction(*this, action, decide);
    } else {
        decide(WKNavigationActionPolicy::Allow);
    }
    return navigation;
}

void WKWebView::begin(const std::shared_ptr<WKNavigation>& navigation, const WebContent& content, bool addToHistory,
                      long historyIndex) {
    auto keep = shared<WKWebView>();
    // A navigation that starts while another loads cancels it, as the platform reports it.
    if (loading_ && current_) {
        auto previous = current_;
        loading_ = false;
        current_.reset();
        abandonFetch();
        if (auto d = navigationDelegate_.lock())
            d->didFailProvisionalNavigation(*this, *previous, makeError("NSURLErrorDomain", -999, "cancelled"));
    }
    auto parsed = URL::parse(content.url);
    auto loader = currentPageLoader();
    if (loader && content.html.empty() && parsed && parsed->isHTTP()) {
        // The page joins the history only once it arrived; until then the last page stays.
        fetch_ = Fetch{content_, addToHistory, historyIndex};
        content_ = content;
        loading_ = true;
        current_ = navigation;
        if (auto d = navigationDelegate_.lock()) d->didStartProvisionalNavigation(*this, *navigation);
        std::weak_ptr<WKWebView> weak = keep;
        HTTPRequest request = lastRequest_.url == content.url ? lastRequest_ : HTTPRequest(content.url);
        loader(request, [weak, navigation](std::string html, ErrorPtr error) {
            if (auto self = weak.lock()) self->pageArrived(navigation, html, std::move(error));
        });
        return;
    }
    content_ = content;
    enterHistory(content, addToHistory, historyIndex);
    loading_ = true;
    current_ = navigation;
    if (auto d = navigationDelegate_.lock()) d->didStartProvisionalNavigation(*this, *navigation);
    if (auto d = navigationDelegate_.lock()) d->didCommitNavigation(*this, *navigation);
    if (automaticallyFinishesLoads()) {
        std::weak_ptr<WKWebView> weak = keep;
        RunLoop::main().post([weak, navigation] {
            auto self = weak.lock();
            if (self && self->loading_ && self->current_ == navigation) self->finishNavigation();
        });
    }
}

void WKWebView::enterHistory(const WebContent& content, bool addToHistory, long historyIndex) {
    if (addToHistory) {
        history_.resize(static_cast<std::size_t>(historyIndex_ + 1));
        history_.push_back({content});
        historyIndex_ = static_cast<long>(history_.size()) - 1;
    } else if (historyIndex >= 0) {
        historyIndex_ = historyIndex;
        history_[static_cast<std::size_t>(historyIndex)].content = content;
    }
}

void WKWebView::abandonFetch() {
    if (!fetch_) return;
    content_ = fetch_->shown;
    fetch_.reset();
}

void WKWebView::pageArrived(const std::shared_ptr<WKNavigation>& navigation, const std::string& html, ErrorPtr error) {
    // A navigation since then (or a stop) leaves the late page unused.
    if (!loading_ || current_ != navigation || !fetch_) return;
    if (error) return failProvisionalNavigation(std::move(error));
    content_.html = html;
    enterHistory(content_, fetch_->addToHistory, fetch_->historyIndex);
    fetch_.reset();
    auto keep = shared<WKWebView>();
    if (auto d = navigationDelegate_.lock()) d->didCommitNavigation(*this, *navigation);
    finishNavigation();
}

void WKWebView::finishNavigation() {
    if (!loading_ || !current_) return;
    auto keep = shared<WKWebView>();
    auto navigation = current_;
    loading_ = false;
    if (auto d = navigationDelegate_.lock()) d->didFinishNavigation(*this, *navigation);
    // The page's height: the test's, else the text's estimate, so that the page scrolls.
    if (!heightSetByTest_ && !content_.html.empty()) {
        contentHeight_ = content_.estimatedHeight(bounds().size.width);
        scrollView()->setContentSize({bounds().size.width, contentHeight_});
    }
    if (content_.reportsHeightOnLoad()) {
        char url[64];
        std::snprintf(url, sizeof url, "ready://%ld", static_cast<long>(contentHeight_));
        simulateNavigation(url, WKNavigationType::Other);
    }
}

void WKWebView::failNavigation(ErrorPtr error) {
    if (!loading_ || !current_) return;
    auto keep = shared<WKWebView>();
    auto navigation = current_;
    loading_ = false;
    if (auto d = navigationDelegate_.lock()) d->didFailNavigation(*this, *navigation, std::move(error));
}

void WKWebView::failProvisionalNavigation(ErrorPtr error) {
    if (!loading_ || !current_) return;
    auto keep = shared<WKWebView>();
    auto navigation = current_;
    loading_ = false;
    abandonFetch();
    if (auto d = navigationDelegate_.lock()) d->didFailProvisionalNavigation(*this, *navigation, std::move(error));
}

bool WKWebView::tapLink(const std::string& url) {
    if (!isVisibleInHierarchy()) return false;
    WebLoadRecord record;
    record.kind = WebLoadRecord::Kind::Link;
    record.url = url;
    record.navigationType = WKNavigationType::LinkActivated;
    navigate(record, WebContent{{}, {}, url}, true, -1);
    return true;
}

bool WKWebView::simulateNavigation(const std::string& url, WKNavigationType type) {
    WebLoadRecord record;
    record.kind = WebLoadRecord::Kind::PageNavigation;
    record.url = url;
    record.navigationType = type;
    navigate(record, WebContent{{}, {}, url}, true, -1);
    return loads_.back().allowed;
}

void WKWebView::setContentHeight(double height) {
    heightSetByTest_ = true;
    contentHeight_ = height;
    scrollView()->setContentSize({bounds().size.width, height});
}

void WKWebView::evaluateJavaScript(const std::string& script, std::function<void(Value, ErrorPtr)> completion) {
    scripts_.push_back(script);
    std::pair<Value, ErrorPtr> answer = responder_ ? responder_(script) : std::pair<Value, ErrorPtr>{};
    if (!completion) return;
    RunLoop::main().post([completion = std::move(completion), answer] { completion(answer.first, answer.second); });
}

}  // namespace platform
