#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/CMTime.h"
#include "platform/media/KeyValueObserving.h"
#include "platform/media/PlayerTimeObservers.h"

namespace platform {

class DispatchQueue;
class URL;
class MediaTestDriver;

enum class AVPlayerStatus { Unknown = 0, ReadyToPlay = 1, Failed = 2 };
enum class AVPlayerTimeControlStatus { Paused = 0, WaitingToPlayAtSpecifiedRate = 1, Playing = 2 };
enum class AVPlayerActionAtItemEnd { Advance = 0, Pause = 1, None = 2 };

inline constexpr const char* AVPlayerWaitingToMinimizeStallsReason = "AVPlayerWaitingToMinimizeStallsReason";
inline constexpr const char* AVPlayerWaitingWhileEvaluatingBufferingRateReason =
    "AVPlayerWaitingWhileEvaluatingBufferingRateReason";
inline constexpr const char* AVPlayerWaitingWithNoItemToPlayReason = "AVPlayerWaitingWithNoItemToPlayReason";

// The engine's player: plays its current item on the process clock. While
// the rate is above 0 and the current item is ready (not stalled, not at its
// end), the item's time advances with the clock, multiplied by the rate;
// time observers, timed metadata and the end of the item fall due on the
// main run loop's timers. At the end the item posts
// AVPlayerItemDidPlayToEndTimeNotification and the player acts as
// actionAtItemEnd says (a queue player advances).
//
// Observable key paths: "rate", "currentItem", "status", "timeControlStatus",
// "reasonForWaitingToPlay", "externalPlaybackActive", "allowsExternalPlayback",
// "muted", "volume", "actionAtItemEnd". Used on the main thread.
class AVPlayer : public Object, public KeyValueObservable {
public:
    using SeekCompletion = AVPlayerItem::SeekCompletion;

    AVPlayer();
    explicit AVPlayer(AVPlayerItemPtr item);
    ~AVPlayer() override;
    static std::shared_ptr<AVPlayer> playerWithURL(const URL& url);
    static std::shared_ptr<AVPlayer> playerWithPlayerItem(AVPlayerItemPtr item);

    AVPlayerStatus status() const { return status_; }
    ErrorPtr error() const { return nullptr; }
    AVPlayerItemPtr currentItem() const { return currentItem_; }
    // Raises NSInvalidArgumentException for an item another player holds.
    virtual void replaceCurrentItemWithPlayerItem(AVPlayerItemPtr item);

    float rate() const { return rate_; }
    // Above 0 plays (when the item can), 0 pauses. NaN is ignored.
    void setRate(float rate);
    float defaultRate() const { return defaultRate_; }
    void setDefaultRate(float rate) { defaultRate_ = rate > 0 ? rate : 1.0f; }
    // setRate(defaultRate()) / setRate(0).
    virtual void play();
    virtual void pause();
    AVPlayerTimeControlStatus timeControlStatus() const { return timeControlStatus_; }
    // One of the AVPlayerWaiting…Reason texts while waiting; "" otherwise.
    const std::string& reasonForWaitingToPlay() const { return reasonForWaitingToPlay_; }
    bool automaticallyWaitsToMinimizeStalling() const { return automaticallyWaitsToMinimizeStalling_; }
    void setAutomaticallyWaitsToMinimizeStalling(bool on) { automaticallyWaitsToMinimizeStalling_ = on; }
    AVPlayerActionAtItemEnd actionAtItemEnd() const { return actionAtItemEnd_; }
    // Advance is for queue players; a plain player raises NSInvalidArgumentException.
    void setActionAtItemEnd(AVPlayerActionAtItemEnd action);

    bool isMuted() const { return muted_; }
    void setMuted(bool muted);
    float volume() const { return volume_; }
    void setVolume(float volume);

    // The current item's time; zero without an item.
    CMTime currentTime() const;
    // Seeks the current item (see AVPlayerItem::seekToTime); without an item
    // the completion reports false.
    void seekToTime(const CMTime& time, SeekCompletion completion = {});
    void seekToTime(const CMTime& time, const CMTime& toleranceBefore, const CMTime& toleranceAfter,
                    SeekCompletion completion);

    // Every `interval` of clock time while playback advances, the block gets
    // the current time on `queue` (a serial queue; nullptr is the main
    // queue). The interval must be a positive number (else
    // NSInvalidArgumentException); intervals under 1 ms tick every 1 ms.
    ObjectPtr addPeriodicTimeObserverForInterval(const CMTime& interval, std::shared_ptr<DispatchQueue> queue,
                                                 std::function<void(const CMTime&)> block);
    // The block runs when advancing playback passes one of the times.
    ObjectPtr addBoundaryTimeObserverForTimes(const std::vector<CMTime>& times, std::shared_ptr<DispatchQueue> queue,
                                              std::function<void()> block);
    // Raises NSInvalidArgumentException for a token this player did not hand out.
    void removeTimeObserver(const ObjectPtr& observer);

    bool isExternalPlaybackActive() const { return externalPlaybackActive_; }
    bool allowsExternalPlayback() const { return allowsExternalPlayback_; }
    void setAllowsExternalPlayback(bool allows);
    bool usesExternalPlaybackWhileExternalScreenIsActive() const { return usesExternalPlaybackWhileExternalScreenIsActive_; }
    void setUsesExternalPlaybackWhileExternalScreenIsActive(bool uses) {
        usesExternalPlaybackWhileExternalScreenIsActive_ = uses;
    }

    Value valueForKey(std::string_view key) const override;
    std::string className() const override { return "AVPlayer"; }

protected:
    virtual bool isQueuePlayer() const { return false; }
    // Makes the item current (nullptr: none), announcing "currentItem". The
    // caller attaches and detaches items.
    void setCurrentItem(AVPlayerItemPtr item);
    void attach(const AVPlayerItemPtr& item);
    void detach(const AVPlayerItemPtr& item);
    // Raises unless the item can join this player.
    void checkAssociation(const AVPlayerItemPtr& item) const;
    // Another player holds the item.
    bool isHeldElsewhere(const AVPlayerItemPtr& item) const;
    // The current item played to its end and posted so; the default pauses
    // (or does nothing, for AVPlayerActionAtItemEnd::None).
    virtual void currentItemDidPlayToEnd(const AVPlayerItemPtr& item);
    // Re-evaluates whether time advances, the wait status and the timers.
    void updatePlayback();
    // Drops every item link without announcing anything (destruction).
    void detachSilently(const AVPlayerItemPtr& item);

private:
    friend class AVPlayerItem;
    friend class MediaTestDriver;

    void itemStateChanged(AVPlayerItem& item);
    void itemPlayheadJumped(AVPlayerItem& item);
    void setExternalPlaybackActive(bool active);
    void updateTimeControlStatus();
    void reschedule();
    void engineFired();

    AVPlayerItemPtr currentItem_;
    AVPlayerStatus status_ = AVPlayerStatus::ReadyToPlay;
    float rate_ = 0;
    float defaultRate_ = 1;
    AVPlayerTimeControlStatus timeControlStatus_ = AVPlayerTimeControlStatus::Paused;
    std::string reasonForWaitingToPlay_;
    bool automaticallyWaitsToMinimizeStalling_ = true;
    AVPlayerActionAtItemEnd actionAtItemEnd_ = AVPlayerActionAtItemEnd::Pause;
    bool muted_ = false;
    float volume_ = 1;
    bool externalPlaybackActive_ = false;
    bool allowsExternalPlayback_ = true;
    bool usesExternalPlaybackWhileExternalScreenIsActive_ = false;

    PlayerTimeObservers timeObservers_;
    std::uint64_t timer_ = 0;  // the main run loop's timer of the next event
    bool advancing_ = false;
    double lastPosition_ = 0;  // where boundary crossings are measured from
};

using AVPlayerPtr = std::shared_ptr<AVPlayer>;

}  // namespace platform
