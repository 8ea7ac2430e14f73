#include "platform/net/HTTPSession.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <unordered_map>

#include "platform/foundation/Clock.h"
#include "platform/net/HTTPCookieStorage.h"
#include "platform/net/HTTPError.h"
#include "platform/net/NetworkEngine.h"
#include "platform/net/URLCache.h"

namespace platform {

using detail::NetworkEngine;
using detail::TransferRequest;
using detail::TransferResult;

struct HTTPSession::State {
    State();
    // Tells this session's shared requests from another's.
    const std::uint64_t identifier;
    // Recursive: a transfer that cannot start (the process is exiting)
    // completes on the calling thread while the session holds the lock.
    std::recursive_mutex mutex;
    bool invalidated = false;
    std::unordered_map<std::uint64_t, std::weak_ptr<HTTPTask>> tasks;  // by task id
    std::unordered_map<std::uint64_t, std::uint64_t> transfers;        // task id → transfer id
};

namespace {

std::atomic<std::uint64_t> gNextTaskIdentifier{0};
std::atomic<std::uint64_t> gNextSessionIdentifier{0};

bool isToken(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        auto u = static_cast<unsigned char>(c);
        return std::isalnum(u) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
    });
}

bool isFieldValue(std::string_view s) {
    return std::none_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// A request that could smuggle a second request or header onto the wire is refused.
ErrorPtr checkRequestSyntax(const HTTPRequest& request) {
    std::string problem;
    if (!isToken(request.method)) problem = "invalid HTTP method";
    for (const auto& [name, value] : request.headers) {
        if (!isToken(name) || !isFieldValue(value)) problem = "invalid HTTP header field";
    }
    if (problem.empty()) return nullptr;
    return makeURLError(kURLErrorBadURL, request.url, Value::dictionary({{"NSDebugDescription", problem}}));
}

bool hasDirective(const std::optional<std::string>& header, std::string_view directive) {
    if (!header) return false;
    std::string text = *header;
    for (auto& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text.find(directive) != std::string::npos;
}

// The stored answer updated by a 304: the new fields replace the stored ones
// of the same name, except those that describe the stored body.
HTTPResponsePtr mergeNotModified(const HTTPResponse& stored, const HTTPResponse& notModified) {
    HTTPHeaders merged = stored.headers();
    std::vector<std::string> done;
    for (const auto& [name, value] : notModified.headers()) {
        if (HTTPHeaders::sameName(name, "Content-Length") || HTTPHeaders::sameName(name, "Content-Encoding") ||
            HTTPHeaders::sameName(name, "Transfer-Encoding") || HTTPHeaders::sameName(name, "Content-Type"))
            continue;
        if (std::any_of(done.begin(), done.end(), [&](const std::string& d) { return HTTPHeaders::sameName(d, name); }))
            continue;
        done.push_back(name);
        merged.set(name, *notModified.headers().combinedValue(name));
    }
    return std::make_shared<HTTPResponse>(stored.url(), stored.statusCode(), std::move(merged));
}

// Identical GETs of one session that keep their body may share one
// transfer: the same URL, header fields (the cache's validators included),
// cache policy, body limit and cookie handling. A ping keeps no body and a
// range read (Range) asks for a part, so they, and other methods, always go
// out on their own.
std::string shareKeyFor(const HTTPRequest& request, std::uint64_t session) {
    if (request.method != "GET" || !request.keepsBody || request.headers.contains("Range")) return {};
    std::string key;
    // Each field length-prefixed, so that no two requests make the same key.
    auto field = [&key](std::string_view text) {
        key += std::to_string(text.size());
        key += ':';
        key += text;
    };
    field(std::to_string(session));
    field(std::to_string(static_cast<int>(request.cachePolicy)));
    field(std::to_string(request.maximumBodyBytes));
    field(request.shouldHandleCookies ? "cookies" : "");
    field(request.url);
    for (const auto& [name, value] : request.headers) {
        field(name);
        field(value);
    }
    return key;
}

std::optional<URL> normalizedBase(std::optional<URL> base) {
    if (!base || base->percentEncodedPath().empty()) return base;
    const std::string& text = base->absoluteString();
    auto pathEnd = std::min(text.find('?'), text.find('#'));
    if (pathEnd == std::string::npos) pathEnd = text.size();
    if (pathEnd > 0 && text[pathEnd - 1] == '/') return base;
    auto fixed = URL::parse(text.substr(0, pathEnd) + "/" + text.substr(pathEnd));
    return fixed ? fixed : base;
}

}  // namespace

HTTPSession::State::State() : identifier(++gNextSessionIdentifier) {}

HTTPSession::HTTPSession() : HTTPSession(std::nullopt) {}

HTTPSession::HTTPSession(std::optional<URL> baseURL)
    : baseURL_(normalizedBase(std::move(baseURL))),
      completionQueue_(DispatchQueue::main()),
      state_(std::make_shared<State>()) {}

HTTPSession::~HTTPSession() { invalidateAndCancel(); }

std::shared_ptr<DispatchQueue> HTTPSession::completionQueue() const {
    std::lock_guard lock(queueMutex_);
    return completionQueue_;
}

void HTTPSession::setCompletionQueue(std::shared_ptr<DispatchQueue> queue) {
    std::lock_guard lock(queueMutex_);
    completionQueue_ = queue ? std::move(queue) : DispatchQueue::main();
}

void HTTPSession::invalidateAndCancel() {
    std::vector<std::uint64_t> transfers;
    {
        std::lock_guard lock(state_->mutex);
        state_->invalidated = true;
        for (const auto& [task, transfer] : state_->transfers) transfers.push_back(transfer);
    }
    // Waits until the network thread has dropped them: none outlives the session.
    NetworkEngine::shared().cancelAndWait(transfers);
}

std::vector<HTTPTaskPtr> HTTPSession::tasks() const {
    std::vector<HTTPTaskPtr> result;
    std::lock_guard lock(state_->mutex);
    for (const auto& [id, weak] : state_->tasks)
        if (auto task = weak.lock()) result.push_back(task);
    std::sort(result.begin(), result.end(),
              [](const HTTPTaskPtr& a, const HTTPTaskPtr& b) { return a->taskIdentifier() < b->taskIdentifier(); });
    return result;
}

std::optional<URL> HTTPSession::resolve(std::string_view urlText, ErrorPtr* error) const {
    std::optional<URL> url = baseURL_ ? URL::parse(urlText, *baseURL_) : URL::parse(urlText);
    if (!url) {
        *error = makeURLError(kURLErrorBadURL, urlText);
        return std::nullopt;
    }
    std::string scheme = url->scheme();
    for (auto& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme != "http" && scheme != "https") {
        *error = makeURLError(kURLErrorUnsupportedURL, url->absoluteString());
        return std::nullopt;
    }
    if (url->host().empty()) {
        *error = makeURLError(kURLErrorBadURL, url->absoluteString());
        return std::nullopt;
    }
    return url;
}

void HTTPSession::deliver(const std::shared_ptr<State>& state, const std::shared_ptr<DispatchQueue>& queue,
                          std::function<void()> callback) {
    queue->async([state, callback = std::move(callback)] {
        {
            std::lock_guard lock(state->mutex);
            if (state->invalidated) return;
        }
        callback();
    });
}

HTTPTaskPtr HTTPSession::start(HTTPRequest request, ErrorPtr preflightError, Outcome outcome) {
    if (!preflightError) preflightError = checkRequestSyntax(request);
    auto task = std::make_shared<HTTPTask>(++gNextTaskIdentifier, request);
    auto finishNow = [&](TransferResult result) {
        task->complete(result.response, result.error);
        outcome(task, std::move(result));
        return task;
    };
    if (preflightError) return finishNow(TransferResult{nullptr, {}, preflightError});

    // The cache answers what it may before anything goes on the wire.
    auto cache = URLCache::shared();
    std::optional<CachedURLResponse> revalidating;
    bool conditional = request.headers.contains("If-None-Match") || request.headers.contains("If-Modified-Since");
    if (request.method == "GET" && request.keepsBody && !conditional &&
        request.cachePolicy != URLRequestCachePolicy::ReloadIgnoringLocalCacheData &&
        request.cachePolicy != URLRequestCachePolicy::ReloadIgnoringLocalAndRemoteCacheData) {
        auto cached = cache->cachedResponseForRequest(request);
        switch (request.cachePolicy) {
            case URLRequestCachePolicy::ReturnCacheDataElseLoad:
            case URLRequestCachePolicy::ReturnCacheDataDontLoad:
                if (cached) return finishNow(TransferResult{cached->response, cached->data, nullptr});
                if (request.cachePolicy == URLRequestCachePolicy::ReturnCacheDataDontLoad)
                    return finishNow(TransferResult{nullptr, {}, makeURLError(kURLErrorResourceUnavailable, request.url)});
                break;
            default: {
                auto control = request.headers.combinedValue("Cache-Control");
                bool mustRevalidate = hasDirective(control, "no-cache") || hasDirective(control, "max-age=0") ||
                                      hasDirective(request.headers.combinedValue("Pragma"), "no-cache");
                if (cached && !mustRevalidate && URLCache::isFresh(*cached, clock().now()))
                    return finishNow(TransferResult{cached->response, cached->data, nullptr});
                if (cached && URLCache::hasValidator(*cached->response)) {
                    if (auto etag = cached->response->valueForHTTPHeaderField("ETag"))
                        request.headers.set("If-None-Match", *etag);
                    if (auto modified = cached->response->valueForHTTPHeaderField("Last-Modified"))
                        request.headers.set("If-Modified-Since", *modified);
                    revalidating = std::move(cached);
                }
                break;
            }
        }
    }

    TransferRequest transfer;
    transfer.url = request.url;
    transfer.method = request.method;
    transfer.headers = request.headers;
    transfer.body = request.body;
    transfer.timeoutInterval = request.timeoutInterval;
    transfer.maximumBodyBytes = request.maximumBodyBytes;
    transfer.keepsBody = request.keepsBody;
    if (sharesIdenticalRequests_) transfer.shareKey = shareKeyFor(request, state_->identifier);
    transfer.startTime = clock().now();
    if (request.shouldHandleCookies) transfer.cookies = HTTPCookieStorage::shared();

    auto state = state_;
    const std::uint64_t taskId = task->taskIdentifier();
    auto done = [state, task, taskId, outcome, cache, request, revalidating](TransferResult result) {
        if (result.response) {
            int status = result.response->statusCode();
            if (revalidating && status == 304) {
                CachedURLResponse updated{mergeNotModified(*revalidating->response, *result.response), revalidating->data,
                                          clock().now()};
                cache->storeCachedResponse(updated, request);
                result.response = updated.response;
                result.body = updated.data;
            } else if (request.method == "GET") {
                if (request.keepsBody && URLCache::isStorable(request, *result.response))
                    cache->storeCachedResponse(CachedURLResponse{result.response, result.body, clock().now()}, request);
            } else if (request.method != "HEAD" && status < 400) {
                // A successful unsafe request makes what is stored for its URL stale.
                cache->removeCachedResponseForRequest(request);
            }
        }
        {
            std::lock_guard lock(state->mutex);
            state->tasks.erase(taskId);
            state->transfers.erase(taskId);
        }
        task->complete(result.response, result.error);
        outcome(task, std::move(result));
    };

    auto& engine = NetworkEngine::shared();
    std::lock_guard lock(state->mutex);
    if (state->invalidated)
        return finishNow(TransferResult{nullptr, {}, makeURLError(kURLErrorCancelled, request.url)});
    const std::uint64_t transferId = engine.newTransferIdentifier();
    // Holding the lock: the transfer's completion cannot run before it is registered.
    engine.start(transferId, std::move(transfer), std::move(done));
    if (task->state() != HTTPTask::State::Completed) {
        state->tasks[taskId] = task;
        state->transfers[taskId] = transferId;
        task->setCanceller([transferId] { NetworkEngine::shared().cancel(transferId); });
    }
    return task;
}

HTTPTaskPtr HTTPSession::serializedTask(const std::string& method, std::string_view urlText, const Value& parameters,
                                        Success success, Failure failure) {
    ErrorPtr error;
    auto url = resolve(urlText, &error);
    HTTPRequest request = requestSerializer_.requestWithMethod(method, url ? url->absoluteString() : std::string(urlText),
                                                               parameters);
    // Everything the outcome needs is taken now: it may run after the session has gone.
    Outcome outcome = [serializer = responseSerializer_, state = state_, queue = completionQueue(),
                       success = std::move(success),
                       failure = std::move(failure)](const HTTPTaskPtr& task, TransferResult result) {
        ErrorPtr problem = result.error;
        Value object;
        if (!problem) object = serializer.responseObjectForResponse(result.response, result.body, &problem);
        if (problem) {
            deliver(state, queue, [task, failure, problem] {
                if (failure) failure(task, problem);
            });
        } else {
            deliver(state, queue, [task, success, object] {
                if (success) success(task, object);
            });
        }
    };
    return start(std::move(request), error, std::move(outcome));
}

HTTPTaskPtr HTTPSession::GET(std::string_view urlText, Success success, Failure failure) {
    return serializedTask("GET", urlText, Value(), std::move(success), std::move(failure));
}

HTTPTaskPtr HTTPSession::GET(std::string_view urlText, const Value& parameters, Success success, Failure failure) {
    return serializedTask("GET", urlText, parameters, std::move(success), std::move(failure));
}

HTTPTaskPtr HTTPSession::POST(std::string_view urlText, const Value& parameters, Success success, Failure failure) {
    return serializedTask("POST", urlText, parameters, std::move(success), std::move(failure));
}

HTTPTaskPtr HTTPSession::dataTask(HTTPRequest request, Completion completion) {
    ErrorPtr error;
    if (auto url = resolve(request.url, &error)) request.url = url->absoluteString();
    requestSerializer_.applyDefaults(request);
    Outcome outcome = [state = state_, queue = completionQueue(),
                       completion = std::move(completion)](const HTTPTaskPtr&, TransferResult result) {
        deliver(state, queue, [completion, result = std::move(result)] {
            if (completion) completion(result.response, result.body, result.error);
        });
    };
    return start(std::move(request), error, std::move(outcome));
}

HTTPResult HTTPSession::fetchSynchronously(HTTPRequest request) {
    struct Waiter {
        std::mutex mutex;
        std::condition_variable cv;
        std::optional<TransferResult> result;
    };
    auto waiter = std::make_shared<Waiter>();
    ErrorPtr error;
    if (auto url = resolve(request.url, &error)) request.url = url->absoluteString();
    requestSerializer_.applyDefaults(request);
    // The result is handed over here, on whatever thread ends the transfer;
    // no queue is involved.
    start(std::move(request), error, [waiter](const HTTPTaskPtr&, TransferResult result) {
        std::lock_guard lock(waiter->mutex);
        waiter->result = std::move(result);
        waiter->cv.notify_all();
    });
    std::unique_lock lock(waiter->mutex);
    waiter->cv.wait(lock, [&] { return waiter->result.has_value(); });
    return HTTPResult{waiter->result->response, std::move(waiter->result->body), waiter->result->error};
}

}  // namespace platform
