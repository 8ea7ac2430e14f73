#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/media/MPRemoteCommand.h"

namespace platform {

// The process's remote commands.
class MPRemoteCommandCenter : public Object {
public:
    MPRemoteCommandCenter();
    static std::shared_ptr<MPRemoteCommandCenter> sharedCommandCenter();

    MPRemoteCommand& playCommand() const { return *play_; }
    MPRemoteCommand& pauseCommand() const { return *pause_; }
    MPRemoteCommand& togglePlayPauseCommand() const { return *toggle_; }
    MPRemoteCommand& stopCommand() const { return *stop_; }
    MPRemoteCommand& nextTrackCommand() const { return *next_; }
    MPRemoteCommand& previousTrackCommand() const { return *previous_; }

    std::string className() const override { return "MPRemoteCommandCenter"; }

private:
    std::shared_ptr<MPRemoteCommand> play_, pause_, toggle_, stop_, next_, previous_;
};

}  // namespace platform
