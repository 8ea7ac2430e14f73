#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

enum class MPRemoteCommandHandlerStatus {
    Success = 0,
    NoSuchContent = 100,
    NoActionableNowPlayingItem = 110,
    DeviceNotFound = 120,
    CommandFailed = 200,
};

class MPRemoteCommand;

// One press of a remote command.
class MPRemoteCommandEvent : public Object {
public:
    MPRemoteCommandEvent(MPRemoteCommand& command, double timestamp) : command_(command), timestamp_(timestamp) {}
    MPRemoteCommand& command() const { return command_; }
    double timestamp() const { return timestamp_; }
    std::string className() const override { return "MPRemoteCommandEvent"; }

private:
    MPRemoteCommand& command_;
    double timestamp_;
};

// A command of the lock screen, headset or car (play, pause…) with the
// handlers the app added. send() is the test driver: a press.
class MPRemoteCommand : public Object {
public:
    using Handler = std::function<MPRemoteCommandHandlerStatus(const MPRemoteCommandEvent& event)>;

    explicit MPRemoteCommand(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    bool isEnabled() const;
    void setEnabled(bool enabled);
    // The token identifies the target for removeTarget.
    ObjectPtr addTargetWithHandler(Handler handler);
    // nullptr removes every target.
    void removeTarget(const ObjectPtr& target);
    std::size_t targetCount() const;

    // A press: every handler runs, in the order added, on the calling
    // thread; the answer is the first status that is not success (success
    // when all succeed). A disabled command answers CommandFailed and one
    // without targets NoActionableNowPlayingItem, without running anything.
    MPRemoteCommandHandlerStatus send();

    std::string className() const override { return "MPRemoteCommand"; }

private:
    struct Target {
        ObjectPtr token;
        Handler handler;
    };
    std::string name_;
    mutable std::mutex mutex_;
    bool enabled_ = true;
    std::vector<Target> targets_;
};

}  // namespace platform
