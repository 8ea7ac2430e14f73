#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/net/HTTPHeaders.h"

namespace platform {

// How a request uses the shared URLCache (the platform's numbers).
enum class URLRequestCachePolicy {
    // HTTP caching rules: a fresh stored answer is used, a stale one with a
    // validator is revalidated, anything else goes to the network.
    UseProtocolCachePolicy = 0,
    // Always the network; the answer is still stored when cacheable.
    ReloadIgnoringLocalCacheData = 1,
    // A stored answer of any age, else the network.
    ReturnCacheDataElseLoad = 2,
    // A stored answer of any age, else an error (kURLErrorResourceUnavailable).
    ReturnCacheDataDontLoad = 3,
    // As ReloadIgnoringLocalCacheData.
    ReloadIgnoringLocalAndRemoteCacheData = 4,
};

// A request: URL text (resolved against a session's base URL when relative),
// method, header fields in order, body, time-out and cache policy.
struct HTTPRequest {
    static constexpr double kDefaultTimeoutInterval = 60;

    HTTPRequest() = default;
    explicit HTTPRequest(std::string url, std::string method = "GET") : url(std::move(url)), method(std::move(method)) {}

    std::string url;
    std::string method = "GET";
    HTTPHeaders headers;
    // Sent for methods other than GET and HEAD.
    std::string body;
    // Seconds of the process clock from the start after which the request
    // fails with kURLErrorTimedOut, whether the server is silent or still
    // sending. Not finite or not positive: the default.
    double timeoutInterval = kDefaultTimeoutInterval;
    URLRequestCachePolicy cachePolicy = URLRequestCachePolicy::UseProtocolCachePolicy;
    // Cookies of the shared HTTPCookieStorage are sent, and cookies set by the answer stored.
    bool shouldHandleCookies = true;
    // A body longer than this many bytes ends the request with
    // kURLErrorDataLengthExceedsMaximum. 0: the session's limit, which is
    // HTTPBodyLimits::kDefault unless the session names another. The limits
    // of each kind of answer are in HTTPBodyLimits.h.
    std::size_t maximumBodyBytes = 0;
    // False for a request whose answer's status is all that matters (a
    // tracking ping): it always goes to the network, the transfer ends as the
    // body starts, the completion gets an empty body, and the URL cache is
    // neither read nor written.
    bool keepsBody = true;

    // setValue:forHTTPHeaderField:
    void setValue(std::string value, std::string_view field) { headers.set(field, std::move(value)); }
    // addValue:forHTTPHeaderField:
    void addValue(std::string value, std::string field) { headers.add(std::move(field), std::move(value)); }
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return headers.value(field); }
};

}  // namespace platform
