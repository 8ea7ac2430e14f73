#include "QOLMPlaybackObservers.h"

#include "AVPlayer_QOLM.h"
#include "QOLMPlayer.h"
#include "platform/media/CMTime.h"

void QOLMPlaybackObservers::installProgress(const std::shared_ptr<QOLMPlayer>& player, ProgressTick tick) {
    removeProgress(player);
    if (!player) return;
    auto observerTime = std::make_shared<double>(0);
    progressToken_ = player->addPeriodicTimeObserverForInterval(
        platform::CMTimeMake(1, 2), nullptr,
        [tick = std::move(tick), observerTime](const platform::CMTime&) { tick(*observerTime); });
}

void QOLMPlaybackObservers::installBeacon(const std::shared_ptr<QOLMPlayer>& player, BeaconTick tick) {
    removeBeacon(player);
    if (!player) return;
    beaconToken_ = player->addPeriodicTimeObserverForInterval(
        platform::CMTimeMake(5, 1), nullptr, [tick = std::move(tick)](const platform::CMTime&) { tick(); });
}

void QOLMPlaybackObservers::removeProgress(const std::shared_ptr<QOLMPlayer>& player) {
    remove(player, progressToken_);
}

void QOLMPlaybackObservers::removeBeacon(const std::shared_ptr<QOLMPlayer>& player) { remove(player, beaconToken_); }

void QOLMPlaybackObservers::remove(const std::shared_ptr<QOLMPlayer>& player, platform::ObjectPtr& token) {
    if (!token) return;
    if (player) AVPlayer_QOLM::QOLM_removeTimeObserver(*player, token);
    token.reset();
}
