#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Object.h"

class QOLMPlayer;

// The playlist manager's two periodic observers on its shared player: the
// progress observer every 0.5 s and the beacon observer every 5 s, both
// delivered on the main queue. At most one of each is installed; installing
// one replaces the one still there. Removal goes through the player's safe
// removal, so a token of a player that was since replaced is simply dropped.
//
// The progress observer owns an observer-time accumulator that starts at 0
// with every installation; the tick decides whether the tick counts and
// advances it. Used on the main thread.
class QOLMPlaybackObservers {
public:
    static constexpr double kProgressInterval = 0.5;
    static constexpr double kBeaconInterval = 5;

    // The tick gets the accumulator to advance.
    using ProgressTick = std::function<void(double& observerTime)>;
    using BeaconTick = std::function<void()>;

    QOLMPlaybackObservers() = default;
    QOLMPlaybackObservers(const QOLMPlaybackObservers&) = delete;
    QOLMPlaybackObservers& operator=(const QOLMPlaybackObservers&) = delete;

    void installProgress(const std::shared_ptr<QOLMPlayer>& player, ProgressTick tick);
    void installBeacon(const std::shared_ptr<QOLMPlayer>& player, BeaconTick tick);
    // Removes the token from the player (when there is one) and forgets it.
    void removeProgress(const std::shared_ptr<QOLMPlayer>& player);
    void removeBeacon(const std::shared_ptr<QOLMPlayer>& player);

    bool hasProgress() const { return progressToken_ != nullptr; }
    bool hasBeacon() const { return beaconToken_ != nullptr; }

private:
    static void remove(const std::shared_ptr<QOLMPlayer>& player, platform::ObjectPtr& token);

    platform::ObjectPtr progressToken_;
    platform::ObjectPtr beaconToken_;
};
