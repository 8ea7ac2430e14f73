#pragma once

#include <optional>
#include <string>

#include "platform/net/HTTPSession.h"

// What every feed service answers (the feed-service protocol; the settings'
// enumeration of service types holds the name ZTRService, which C++ cannot
// give to a second type). Each class also has a static sharedService().
class ZTRServiceProtocol {
public:
    // The caller's type: a door type, slug, topic or query; nothing is allowed.
    using Type = std::optional<std::string>;
    // Both run on the main queue, exactly one of them per request; either may be empty.
    using Success = platform::HTTPSession::Success;
    using Failure = platform::HTTPSession::Failure;

    virtual ~ZTRServiceProtocol() = default;
    // Builds and sends one request for the type.
    virtual void requestService(const Type& type, Success success, Failure failure) = 0;

    // The caller's verdict on a response its success block was given: a
    // service opens a scope around that block, and a build that fails on the
    // response marks it rejected, so that work the service ties to the
    // response (the latest door's search index) is skipped. Scopes nest, per thread.
    class ResponseScope {
    public:
        ResponseScope();
        ~ResponseScope();
        ResponseScope(const ResponseScope&) = delete;
        ResponseScope& operator=(const ResponseScope&) = delete;
        bool rejected() const { return rejected_; }

    private:
        friend class ZTRServiceProtocol;
        ResponseScope* outer_;
        bool rejected_ = false;
    };
    // Marks the innermost open scope of this thread; nothing without one.
    static void rejectResponse();
};
