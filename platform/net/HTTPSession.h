#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPRequestSerializer.h"
#include "platform/net/HTTPResponse.h"
#include "platform/net/HTTPResponseSerializer.h"
#include "platform/net/HTTPTask.h"

namespace platform {

namespace detail {
struct TransferResult;
}

// What a blocking fetch gives back: a response and its body, or a transport
// error. The status is not judged.
struct HTTPResult {
    HTTPResponsePtr response;
    std::string data;
    ErrorPtr error;
};

// An HTTP session manager: a base URL, a request serialiser (default header
// fields), a response serialiser (JSON by default) and a completion queue
// (the main queue by default). All sessions share one network thread, the
// process's HTTPCookieStorage and URLCache.
//
// Contract of GET, POST and dataTask:
// - URL text is resolved against the base URL when relative and sent as
//   written (nothing re-encoded). Text that is not a URL fails with
//   kURLErrorBadURL, a scheme other than http or https (also on a redirect)
//   with kURLErrorUnsupportedURL, more than 10 redirects with
//   kURLErrorHTTPTooManyRedirects; TLS peer and host are always verified.
// - Exactly one callback per request, always later (never inside the call),
//   on the completion queue.
// - In a session that shares identical requests (setSharesIdenticalRequests),
//   a GET with the URL, header fields, cache policy, body limit and cookie
//   handling of one of its requests on the wire rides on that transfer. Each
//   keeps its own task, callback, queue, time-out and copy of the answer;
//   cancelling one leaves the others' transfer running, and a failure
//   reaches them all. Other methods, requests that keep no body and range
//   reads (a Range field) always go out on their own.
// - Destroying the session (or invalidateAndCancel()) cancels its requests
//   in flight and none of their callbacks runs afterwards. Callbacks already
//   running on another queue are not interrupted, so a session whose
//   completion queue is not the main queue should be destroyed on that queue.
//
// Configure a session (serialisers, queue) from one thread, as the app does
// on the main thread; requests may be made from any thread.
class HTTPSession {
public:
    using Success = std::function<void(const HTTPTaskPtr& task, const Value& responseObject)>;
    using Failure = std::function<void(const HTTPTaskPtr& task, const ErrorPtr& error)>;
    using Completion = std::function<void(const HTTPResponsePtr& response, const std::string& data, const ErrorPtr& error)>;

    HTTPSession();
    // A base URL with a path that does not end in "/" gets one, so that
    // relative URL texts resolve below it.
    explicit HTTPSession(std::optional<URL> baseURL);
    virtual ~HTTPSession();
    HTTPSession(const HTTPSession&) = delete;
    HTTPSession& operator=(const HTTPSession&) = delete;

    const std::optional<URL>& baseURL() const { return baseURL_; }
    HTTPRequestSerializer& requestSerializer() { return requestSerializer_; }
    const HTTPRequestSerializer& requestSerializer() const { return requestSerializer_; }
    const HTTPResponseSerializer& responseSerializer() const { return responseSerializer_; }
    // Takes effect for requests made afterwards.
    void setResponseSerializer(HTTPResponseSerializer serializer) { responseSerializer_ = std::move(serializer); }
    std::shared_ptr<DispatchQueue> completionQueue() const;
    // nullptr restores the main queue.
    void setCompletionQueue(std::shared_ptr<DispatchQueue> queue);
    // Off by default: a caller that asks again usually wants a newer answer
    // than the one already on its way. On for a session whose callers ask for
    // the same thing at the same moment. Takes effect for requests made afterwards.
    bool sharesIdenticalRequests() const { return sharesIdenticalRequests_; }
    void setSharesIdenticalRequests(bool on) { sharesIdenticalRequests_ = on; }

    // GET; parameters (a dictionary) are appended as a query.
    HTTPTaskPtr GET(std::string_view urlText, Success success, Failure failure);
    HTTPTaskPtr GET(std::string_view urlText, const Value& parameters, Success success, Failure failure);
    // POST with the parameters as an application/x-www-form-urlencoded body.
    HTTPTaskPtr POST(std::string_view urlText, const Value& parameters, Success success, Failure failure);
    // A request the caller built; the session adds its default header fields
    // where the request has none of that name. The status is not judged and
    // the body is not parsed: the completion gets them as they came.
    HTTPTaskPtr dataTask(HTTPRequest request, Completion completion);

    // Sends the request and blocks the calling thread until it ends. Never
    // needs the completion queue or the main queue, so it may be called from
    // any thread, the main thread included (where it blocks the run loop).
    HTTPResult fetchSynchronously(HTTPRequest request);

    // Requests in flight.
    std::vector<HTTPTaskPtr> tasks() const;
    // Cancels every request in flight and silences all callbacks; the
    // session makes no further requests (they fail with kURLErrorCancelled,
    // silently). Destruction does this.
    void invalidateAndCancel();

private:
    struct State;
    using Outcome = std::function<void(const HTTPTaskPtr&, detail::TransferResult)>;

    // The request's URL resolved; an error when it is not an http(s) URL.
    std::optional<URL> resolve(std::string_view urlText, ErrorPtr* error) const;
    HTTPTaskPtr start(HTTPRequest request, ErrorPtr preflightError, Outcome outcome);
    HTTPTaskPtr serializedTask(const std::string& method, std::string_view urlText, const Value& parameters,
                               Success success, Failure failure);
    static void deliver(const std::shared_ptr<State>& state, const std::shared_ptr<DispatchQueue>& queue,
                        std::function<void()> callback);

    std::optional<URL> baseURL_;
    HTTPRequestSerializer requestSerializer_;
    HTTPResponseSerializer responseSerializer_;
    mutable std::mutex queueMutex_;
    std::shared_ptr<DispatchQueue> completionQueue_;
    std::atomic<bool> sharesIdenticalRequests_{false};
    std::shared_ptr<State> state_;
};

}  // namespace platform
