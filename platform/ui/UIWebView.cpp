#include "platform/ui/UIWebView.h"

#include <cstdio>

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/WKWebView.h"

namespace platform {

const std::shared_ptr<UIScrollView>& UIWebView::scrollView() {
    if (!scrollView_) {
        scrollView_ = std::make_shared<UIScrollView>(CGRectMake(0, 0, bounds().size.width, bounds().size.height));
        addSubview(scrollView_);
    }
    return scrollView_;
}

bool UIWebView::start(WebContent content, UIWebViewNavigationType type, bool addToHistory, long index) {
    auto keep = shared<UIWebView>();
    bool go = true;
    if (auto d = delegate_.lock()) go = d->shouldStartLoadWithRequest(*this, HTTPRequest(content.url), type).value_or(true);
    requests_.push_back({content.url, go});
    if (!go) return false;
    auto parsed = URL::parse(content.url);
    bool navigable = !content.html.empty() ||
                     (parsed && (parsed->isHTTP() || parsed->scheme() == "about" || parsed->scheme() == "file"));
    if (!navigable) {
        if (auto d = delegate_.lock())
            d->didFailLoadWithError(*this, makeError("NSURLErrorDomain", -1002, "unsupported URL",
                                                     Value::dictionary({{"NSErrorFailingURLStringKey", Value(content.url)}})));
        return true;
    }
    content_ = std::move(content);
    if (addToHistory) {
        history_.resize(static_cast<std::size_t>(index_ + 1));
        history_.push_back(content_);
        index_ = static_cast<long>(history_.size()) - 1;
    } else if (index >= 0) {
        index_ = index;
    }
    loading_ = true;
    std::uint64_t generation = ++generation_;
    if (auto d = delegate_.lock()) d->webViewDidStartLoad(*this);
    if (WKWebView::automaticallyFinishesLoads()) {
        std::weak_ptr<UIWebView> weak = keep;
        RunLoop::main().post([weak, generation] {
            auto self = weak.lock();
            if (self && self->loading_ && self->generation_ == generation) self->finishLoad();
        });
    }
    return true;
}

void UIWebView::loadRequest(const HTTPRequest& request) { start(WebContent{{}, {}, request.url}, UIWebViewNavigationType::Other, true, -1); }

void UIWebView::loadHTMLString(const std::string& html, const std::string& baseURL) {
    start(WebContent{html, baseURL, baseURL.empty() ? "about:blank" : baseURL}, UIWebViewNavigationType::Other, true, -1);
}

void UIWebView::reload() {
    if (index_ >= 0) start(content_, UIWebViewNavigationType::Reload, false, index_);
}

void UIWebView::goBack() {
    if (canGoBack()) start(history_[static_cast<std::size_t>(index_ - 1)], UIWebViewNavigationType::BackForward, false, index_ - 1);
}

void UIWebView::goForward() {
    if (canGoForward()) start(history_[static_cast<std::size_t>(index_ + 1)], UIWebViewNavigationType::BackForward, false, index_ + 1);
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
    scripts_.push_back(script);
    return responder_ ? responder_(script) : std::string();
}

void UIWebView::finishLoad() {
    if (!loading_) return;
    auto keep = shared<UIWebView>();
    loading_ = false;
    if (auto d = delegate_.lock()) d->webViewDidFinishLoad(*this);
    if (content_.reportsHeightOnLoad()) {
        double height = content_.estimatedHeight(bounds().size.width);
        scrollView()->setContentSize({bounds().size.width, height});
        char url[64];
        std::snprintf(url, sizeof url, "ready://%ld", static_cast<long>(height));
        simulateNavigation(url, UIWebViewNavigationType::Other);
    }
}

void UIWebView::failLoad(ErrorPtr error) {
    if (!loading_) return;
    auto keep = shared<UIWebView>();
    loading_ = false;
    if (auto d = delegate_.lock()) d->didFailLoadWithError(*this, std::move(error));
}

bool UIWebView::tapLink(const std::string& url) {
    if (!isVisibleInHierarchy()) return false;
    start(WebContent{{}, {}, url}, UIWebViewNavigationType::LinkClicked, true, -1);
    return true;
}

bool UIWebView::simulateNavigation(const std::string& url, UIWebViewNavigationType type) {
    return start(WebContent{{}, {}, url}, type, true, -1);
}

}  // namespace platform
