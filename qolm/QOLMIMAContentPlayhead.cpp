#include "QOLMIMAContentPlayhead.h"

#include <cmath>

#include "QOLMPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/CMTime.h"

QOLMIMAContentPlayhead::QOLMIMAContentPlayhead(const std::shared_ptr<QOLMPlayer>& player) : player_(player) {}

double QOLMIMAContentPlayhead::currentTime() const {
    auto player = player_.lock();
    if (!player) return 0;
    auto item = player->currentItem();
    if (!item) return 0;
    double seconds = platform::CMTimeGetSeconds(item->currentTime());
    // The kit times its breaks with this: an invalid time counts as the start.
    return std::isfinite(seconds) ? seconds : 0;
}
