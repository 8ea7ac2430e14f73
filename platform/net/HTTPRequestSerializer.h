#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPRequest.h"

namespace platform {

// Builds requests for a session: its default header fields (a User-Agent
// naming the app and Accept-Language), time-out, cache policy and cookie
// handling, with parameters encoded into the query (GET, HEAD, DELETE) or
// into an application/x-www-form-urlencoded body (other methods).
class HTTPRequestSerializer {
public:
    HTTPRequestSerializer();

    // The default header fields, applied to every request that does not set them itself.
    const HTTPHeaders& HTTPRequestHeaders() const { return headers_; }
    // setValue:forHTTPHeaderField:; none removes the field.
    void setValue(std::optional<std::string> value, std::string_view field);
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const { return headers_.value(field); }

    double timeoutInterval() const { return timeoutInterval_; }
    void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }
    URLRequestCachePolicy cachePolicy() const { return cachePolicy_; }
    void setCachePolicy(URLRequestCachePolicy policy) { cachePolicy_ = policy; }
    bool HTTPShouldHandleCookies() const { return shouldHandleCookies_; }
    void setHTTPShouldHandleCookies(bool on) { shouldHandleCookies_ = on; }
    // The body limit of the session's requests that name none of their own
    // (HTTPBodyLimits.h); 0 restores the default, HTTPBodyLimits::kDefault.
    std::size_t maximumBodyBytes() const { return maximumBodyBytes_; }
    void setMaximumBodyBytes(std::size_t bytes) { maximumBodyBytes_ = bytes ? bytes : HTTPBodyLimits::kDefault; }

    // A request for an absolute URL text (the session resolves it first).
    // Parameters: a dictionary, or none.
    HTTPRequest requestWithMethod(const std::string& method, const std::string& urlText, const Value& parameters) const;
    // Adds the default fields the request does not set, and the body limit
    // when the request has none of its own.
    void applyDefaults(HTTPRequest& request) const;

    // "a=1&b=x%20y": keys in ascending order, nested dictionaries as
    // "key[sub]=", arrays as "key[]=", null as the bare key; keys and values
    // percent-encoded, leaving only unreserved characters, "/" and "?".
    static std::string queryStringFromParameters(const Value& parameters);
    // "ZTRNews/<CFBundleShortVersionString> (Linux)", or "ZTRNews" when the bundle has no version.
    static std::string defaultUserAgent();

private:
    HTTPHeaders headers_;
    double timeoutInterval_ = HTTPRequest::kDefaultTimeoutInterval;
    URLRequestCachePolicy cachePolicy_ = URLRequestCachePolicy::UseProtocolCachePolicy;
    bool shouldHandleCookies_ = true;
    std::size_t maximumBodyBytes_ = HTTPBodyLimits::kDefault;
};

}  // namespace platform
