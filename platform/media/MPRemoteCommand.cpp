#include "platform/media/MPRemoteCommand.h"

#include <algorithm>

#include "platform/foundation/Clock.h"

namespace platform {

bool MPRemoteCommand::isEnabled() const {
    std::lock_guard lock(mutex_);
    return enabled_;
}

void MPRemoteCommand::setEnabled(bool enabled) {
    std::lock_guard lock(mutex_);
    enabled_ = enabled;
}

ObjectPtr MPRemoteCommand::addTargetWithHandler(Handler handler) {
    auto token = std::make_shared<Object>();
    std::lock_guard lock(mutex_);
    targets_.push_back(Target{token, std::move(handler)});
    return token;
}

void MPRemoteCommand::removeTarget(const ObjectPtr& target) {
    std::lock_guard lock(mutex_);
    if (!target) {
        targets_.clear();
        return;
    }
    std::erase_if(targets_, [&](const Target& t) { return t.token == target; });
}

std::size_t MPRemoteCommand::targetCount() const {
    std::lock_guard lock(mutex_);
    return targets_.size();
}

MPRemoteCommandHandlerStatus MPRemoteCommand::send() {
    std::vector<Target> targets;
    {
        std::lock_guard lock(mutex_);
        if (!enabled_) return MPRemoteCommandHandlerStatus::CommandFailed;
        targets = targets_;
    }
    if (targets.empty()) return MPRemoteCommandHandlerStatus::NoActionableNowPlayingItem;
    MPRemoteCommandEvent event(*this, clock().now());
    auto result = MPRemoteCommandHandlerStatus::Success;
    for (const auto& t : targets) {
        if (!t.handler) continue;
        auto status = t.handler(event);
        if (result == MPRemoteCommandHandlerStatus::Success) result = status;
    }
    return result;
}

}  // namespace platform
