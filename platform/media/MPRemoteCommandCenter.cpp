#include "platform/media/MPRemoteCommandCenter.h"

#include "platform/foundation/Singleton.h"

namespace platform {

MPRemoteCommandCenter::MPRemoteCommandCenter()
    : play_(std::make_shared<MPRemoteCommand>("play")),
      pause_(std::make_shared<MPRemoteCommand>("pause")),
      toggle_(std::make_shared<MPRemoteCommand>("togglePlayPause")),
      stop_(std::make_shared<MPRemoteCommand>("stop")),
      next_(std::make_shared<MPRemoteCommand>("nextTrack")),
      previous_(std::make_shared<MPRemoteCommand>("previousTrack")) {}

std::shared_ptr<MPRemoteCommandCenter> MPRemoteCommandCenter::sharedCommandCenter() {
    static SharedInstance<MPRemoteCommandCenter> instance;
    return instance.get();
}

}  // namespace platform
