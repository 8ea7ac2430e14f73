#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/media/AVAssetTrack.h"

namespace platform {

// A track of a player item: the asset track it presents, and whether it is on.
class AVPlayerItemTrack : public Object {
public:
    explicit AVPlayerItemTrack(AVAssetTrackPtr assetTrack) : assetTrack_(std::move(assetTrack)) {}

    const AVAssetTrackPtr& assetTrack() const { return assetTrack_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    // Frames per second being shown; 0 when not playing or not video.
    float currentVideoFrameRate() const { return currentVideoFrameRate_; }
    void setCurrentVideoFrameRate(float rate) { currentVideoFrameRate_ = rate; }

    std::string className() const override { return "AVPlayerItemTrack"; }

private:
    AVAssetTrackPtr assetTrack_;
    bool enabled_ = true;
    float currentVideoFrameRate_ = 0;
};

using AVPlayerItemTrackPtr = std::shared_ptr<AVPlayerItemTrack>;

}  // namespace platform
