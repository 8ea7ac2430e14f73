#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPResponse.h"

namespace platform {

// Turns a response and its body into the object a session's success callback
// gets, or an error:
// - any kind: a status outside the acceptable ones (200-299 by default) is
//   an error in kURLErrorDomain, code kURLErrorBadServerResponse, described
//   "Request failed: <phrase> (<status>)", with the status, the response and
//   the body in its userInfo;
// - JSON: the parsed value; an empty body (or blanks only, as a 204 has)
//   gives none; a body that is not JSON is the JSON reader's error
//   ("NSCocoaErrorDomain" 3840);
// - XMLParser: a platform::XMLParser over the body, not yet run;
// - Data: the body as data.
class HTTPResponseSerializer {
public:
    enum class Kind { Data, JSON, XMLParser };

    static HTTPResponseSerializer json() { return HTTPResponseSerializer(Kind::JSON); }
    static HTTPResponseSerializer xmlParser() { return HTTPResponseSerializer(Kind::XMLParser); }
    static HTTPResponseSerializer data() { return HTTPResponseSerializer(Kind::Data); }

    explicit HTTPResponseSerializer(Kind kind = Kind::JSON) : kind_(kind) {}

    Kind kind() const { return kind_; }
    // Inclusive ranges of acceptable statuses.
    const std::vector<std::pair<int, int>>& acceptableStatusCodes() const { return acceptable_; }
    void setAcceptableStatusCodes(std::vector<std::pair<int, int>> ranges) { acceptable_ = std::move(ranges); }

    bool validateResponse(const HTTPResponsePtr& response, const std::string& data, ErrorPtr* error) const;
    Value responseObjectForResponse(const HTTPResponsePtr& response, const std::string& data, ErrorPtr* error) const;

private:
    Kind kind_;
    std::vector<std::pair<int, int>> acceptable_{{200, 299}};
};

}  // namespace platform
