#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/net/HTTPRequest.h"
#include "platform/net/HTTPResponse.h"

namespace platform {

// One request of a session, from the moment it is made until its one
// callback has run. Tasks start at once.
class HTTPTask : public Object {
public:
    enum class State { Running = 0, Canceling = 2, Completed = 3 };

    HTTPTask(std::uint64_t identifier, HTTPRequest request);

    std::uint64_t taskIdentifier() const { return identifier_; }
    // The request as sent: URL resolved, default headers and body applied.
    const HTTPRequest& originalRequest() const { return request_; }
    State state() const;
    // The response, once the task has completed with one.
    HTTPResponsePtr response() const;
    // The transport error, once the task has failed with one.
    ErrorPtr error() const;
    // Stops the request; its failure callback gets kURLErrorCancelled. No
    // effect once the task has completed.
    void cancel();

    std::string className() const override { return "NSURLSessionDataTask"; }

    // --- for the session ---
    void setCanceller(std::function<void()> canceller);
    void complete(HTTPResponsePtr response, ErrorPtr error);

private:
    const std::uint64_t identifier_;
    const HTTPRequest request_;
    mutable std::mutex mutex_;
    State state_ = State::Running;
    HTTPResponsePtr response_;
    ErrorPtr error_;
    std::function<void()> canceller_;
};

using HTTPTaskPtr = std::shared_ptr<HTTPTask>;

}  // namespace platform
