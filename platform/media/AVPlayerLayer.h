#pragma once

#include <memory>
#include <string>

#include "platform/ui/CALayer.h"

namespace platform {

class AVPlayer;

// The layer that shows a player's video: a plain layer (so that a view's
// layer can hold it) with the player and how the picture fills it.
class AVPlayerLayer : public CALayer {
public:
    AVPlayerLayer();
    static std::shared_ptr<AVPlayerLayer> playerLayerWithPlayer(std::shared_ptr<AVPlayer> player);

    const std::shared_ptr<AVPlayer>& player() const { return player_; }
    void setPlayer(std::shared_ptr<AVPlayer> player) { player_ = std::move(player); }
    const std::string& videoGravity() const { return videoGravity_; }
    void setVideoGravity(std::string gravity) { videoGravity_ = std::move(gravity); }
    // The player's current item is ready and has a picture.
    bool isReadyForDisplay() const;
    // Where the picture is drawn inside the layer's bounds, by the gravity.
    CGRect videoRect() const;

    std::string className() const override { return "AVPlayerLayer"; }

private:
    std::shared_ptr<AVPlayer> player_;
    std::string videoGravity_;
};

}  // namespace platform
