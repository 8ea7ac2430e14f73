#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/net/HTTPHeaders.h"

namespace platform {

// The answer to a request: the URL it finally came from (after redirects),
// the status, the header fields and the MIME type.
class HTTPResponse : public Object {
public:
    HTTPResponse(URL url, int statusCode, HTTPHeaders headers);

    const URL& url() const { return url_; }
    int statusCode() const { return statusCode_; }
    const HTTPHeaders& headers() const { return headers_; }
    // Case-insensitive; repeated fields folded with ", ".
    std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const {
        return headers_.combinedValue(field);
    }
    // The header fields as a dictionary (name → value).
    Value allHeaderFields() const { return headers_.dictionary(); }
    // Content-Type without parameters, in lower case; "" when none.
    std::string mimeType() const;
    // The charset parameter of Content-Type; "" when none.
    std::string textEncodingName() const;
    // Content-Length, -1 when unknown.
    long long expectedContentLength() const;

    // The platform's lower-case phrase for a status ("not found").
    static std::string localizedStringForStatusCode(int statusCode);

    std::string className() const override { return "NSHTTPURLResponse"; }
    std::string description() const override;

private:
    URL url_;
    int statusCode_;
    HTTPHeaders headers_;
};

using HTTPResponsePtr = std::shared_ptr<HTTPResponse>;

}  // namespace platform
