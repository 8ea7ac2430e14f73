#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPSession.h"
#include "services/ZTRServiceProtocol.h"

// The HTTP client session a feed service is made of: a base URL fixed at
// creation (a "/" is appended to a non-empty path without one), the client's
// default request headers, its JSON response serialiser and completions on
// the main queue. Services build URL texts by plain concatenation on the
// base URL's text; nothing is percent-encoded.
class ZTRHTTPService {
public:
    explicit ZTRHTTPService(std::optional<platform::URL> baseURL);
    virtual ~ZTRHTTPService();
    ZTRHTTPService(const ZTRHTTPService&) = delete;
    ZTRHTTPService& operator=(const ZTRHTTPService&) = delete;

    const std::optional<platform::URL>& baseURL() const { return session_->baseURL(); }
    // The base URL's absolute text, "(null)" without one.
    std::string baseURLText() const;
    platform::HTTPSession& session() { return *session_; }

    // Writes the URL and method for the type into a fresh request. Writes nothing here.
    virtual void configRequest(platform::HTTPRequest& request, const ZTRServiceProtocol::Type& type);

protected:
    // The frame's request step: a fresh request, configRequest, send.
    void requestStep(const ZTRServiceProtocol::Type& type, ZTRServiceProtocol::Success success,
                     ZTRServiceProtocol::Failure failure);
    // GET when the method is "GET", else POST. A request left without a URL
    // (or with text that is not a URL) fails through the failure block with
    // a bad-URL error, later, on the main queue.
    void send(const platform::HTTPRequest& request, ZTRServiceProtocol::Success success,
              ZTRServiceProtocol::Failure failure);

    // The shared user's query strings ("(null)" when absent).
    static platform::Value singleReqParms();
    static platform::Value listReqParms();
    // "%@&limit=%@&start=%@" filled with singleReqParms, the limit and the start.
    static std::string pagedQuery(const std::string& limit, const std::string& start);
    // The type, or "(null)" for none (what the format of nothing prints).
    static std::string typeText(const ZTRServiceProtocol::Type& type);
    // A device that does not report an idiom counts as a phone.
    static bool isPhone();

private:
    std::unique_ptr<platform::HTTPSession> session_;
};
