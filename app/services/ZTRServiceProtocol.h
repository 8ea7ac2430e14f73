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
};
