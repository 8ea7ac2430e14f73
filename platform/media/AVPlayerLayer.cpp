#include "platform/media/AVPlayerLayer.h"

#include <algorithm>

#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVPlayer.h"

namespace platform {

AVPlayerLayer::AVPlayerLayer() : videoGravity_(AVLayerVideoGravityResizeAspect) {}

std::shared_ptr<AVPlayerLayer> AVPlayerLayer::playerLayerWithPlayer(std::shared_ptr<AVPlayer> player) {
    auto layer = std::make_shared<AVPlayerLayer>();
    layer->player_ = std::move(player);
    return layer;
}

bool AVPlayerLayer::isReadyForDisplay() const {
    auto item = player_ ? player_->currentItem() : nullptr;
    if (!item || item->status() != AVPlayerItemStatus::ReadyToPlay) return false;
    CGSize size = item->presentationSize();
    return size.width > 0 && size.height > 0;
}

CGRect AVPlayerLayer::videoRect() const {
    CGRect bounds{{0, 0}, {frame.width(), frame.height()}};
    auto item = player_ ? player_->currentItem() : nullptr;
    if (!item) return CGRect{};
    CGSize picture = item->presentationSize();
    if (picture.width <= 0 || picture.height <= 0 || bounds.isEmpty()) return CGRect{};
    if (videoGravity_ == AVLayerVideoGravityResize) return bounds;
    double sx = bounds.size.width / picture.width;
    double sy = bounds.size.height / picture.height;
    double scale = videoGravity_ == AVLayerVideoGravityResizeAspectFill ? std::max(sx, sy) : std::min(sx, sy);
    CGSize shown{picture.width * scale, picture.height * scale};
    return CGRect{{(bounds.size.width - shown.width) / 2, (bounds.size.height - shown.height) / 2}, shown};
}

}  // namespace platform
