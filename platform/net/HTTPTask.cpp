#include "platform/net/HTTPTask.h"

namespace platform {

HTTPTask::HTTPTask(std::uint64_t identifier, HTTPRequest request)
    : identifier_(identifier), request_(std::move(request)) {}

HTTPTask::State HTTPTask::state() const {
    std::lock_guard lock(mutex_);
    return state_;
}

HTTPResponsePtr HTTPTask::response() const {
    std::lock_guard lock(mutex_);
    return response_;
}

ErrorPtr HTTPTask::error() const {
    std::lock_guard lock(mutex_);
    return error_;
}

void HTTPTask::cancel() {
    std::function<void()> canceller;
    {
        std::lock_guard lock(mutex_);
        if (state_ != State::Running) return;
        state_ = State::Canceling;
        canceller = canceller_;
    }
    if (canceller) canceller();
}

void HTTPTask::setCanceller(std::function<void()> canceller) {
    std::lock_guard lock(mutex_);
    canceller_ = std::move(canceller);
}

void HTTPTask::complete(HTTPResponsePtr response, ErrorPtr error) {
    std::lock_guard lock(mutex_);
    state_ = State::Completed;
    response_ = std::move(response);
    error_ = std::move(error);
    canceller_ = nullptr;
}

}  // namespace platform
