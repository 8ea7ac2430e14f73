#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/media/AVAsset.h"
#include "platform/media/AVMediaSelection.h"
#include "platform/media/AVMetadataItem.h"
#include "platform/media/AVPlayerItemAccessLog.h"
#include "platform/media/AVPlayerItemTrack.h"
#include "platform/media/CMTime.h"
#include "platform/media/CMTimeRange.h"
#include "platform/media/KeyValueObserving.h"
#include "platform/ui/Geometry.h"

namespace platform {

class URL;
class AVPlayer;
class MediaFeed;
class MediaTestDriver;

enum class AVPlayerItemStatus { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

// Notifications of an item, posted on the default centre with the item as object.
inline constexpr const char* AVPlayerItemDidPlayToEndTimeNotification = "AVPlayerItemDidPlayToEndTimeNotification";
inline constexpr const char* AVPlayerItemFailedToPlayToEndTimeNotification =
    "AVPlayerItemFailedToPlayToEndTimeNotification";
inline constexpr const char* AVPlayerItemFailedToPlayToEndTimeErrorKey = "AVPlayerItemFailedToPlayToEndTimeErrorKey";
inline constexpr const char* AVPlayerItemTimeJumpedNotification = "AVPlayerItemTimeJumpedNotification";
inline constexpr const char* AVPlayerItemPlaybackStalledNotification = "AVPlayerItemPlaybackStalledNotification";
inline constexpr const char* AVPlayerItemNewAccessLogEntryNotification = "AVPlayerItemNewAccessLogEntryNotification";
inline constexpr const char* AVPlayerItemMediaSelectionDidChangeNotification =
    "AVPlayerItemMediaSelectionDidChangeNotification";

// What a player plays: the presentation state of one asset. Subclasses add
// behaviour (the framework's items do).
//
// The item starts loading its asset when a player takes it; its status
// becomes ready to play once the asset has loaded, every content key the
// stream names was delivered by the asset's resource loader delegate and the
// media is buffered for the forward buffer duration (or to its end), or
// failed when something did not. While it plays, media that has not arrived
// when the playhead reaches it stalls playback (the stalled notification;
// the status is announced again, ready, when it resumes), timed metadata the
// stream carries arrives at its presentation time, and media that breaks off
// fails the item there. Observable key paths (KeyValueObservable):
// "status", "error", "duration", "presentationSize", "tracks",
// "timedMetadata", "playbackLikelyToKeepUp", "playbackBufferEmpty",
// "playbackBufferFull", "loadedTimeRanges", "seekableTimeRanges",
// "preferredPeakBitRate". Used on the main thread.
class AVPlayerItem : public Object, public KeyValueObservable {
public:
    using SeekCompletion = std::function<void(bool finished)>;

    explicit AVPlayerItem(AVAssetPtr asset, std::vector<std::string> automaticallyLoadedAssetKeys = {});
    explicit AVPlayerItem(const URL& url);
    ~AVPlayerItem() override;
    static std::shared_ptr<AVPlayerItem> playerItemWithURL(const URL& url);
    static std::shared_ptr<AVPlayerItem> playerItemWithAsset(AVAssetPtr asset,
                                                             std::vector<std::string> automaticallyLoadedAssetKeys = {});

    const AVAssetPtr& asset() const { return asset_; }
    const std::vector<std::string>& automaticallyLoadedAssetKeys() const { return automaticallyLoadedAssetKeys_; }
    AVPlayerItemStatus status() const { return status_; }
    ErrorPtr error() const { return error_; }
    // Indefinite until known, and for live streams.
    CMTime duration() const { return duration_; }
    CMTime currentTime() const;
    CGSize presentationSize() const { return presentationSize_; }
    const std::vector<AVPlayerItemTrackPtr>& tracks() const { return tracks_; }
    // A snapshot of the access log; nullptr before the first entry.
    AVPlayerItemAccessLogPtr accessLog() const;
    // The latest timed metadata; empty before any arrived.
    const std::vector<AVMetadataItemPtr>& timedMetadata() const { return timedMetadata_; }
    std::vector<CMTimeRange> seekableTimeRanges() const;
    std::vector<CMTimeRange> loadedTimeRanges() const;
    bool isPlaybackLikelyToKeepUp() const { return likelyToKeepUp_; }
    bool isPlaybackBufferEmpty() const { return bufferEmpty_; }
    bool isPlaybackBufferFull() const { return bufferFull_; }
    bool canPlayFastForward() const;
    bool canPlaySlowForward() const { return status_ == AVPlayerItemStatus::ReadyToPlay; }
    bool canPlayReverse() const { return canPlayFastForward(); }

    // Bits per second; 0 for no limit. A limit below the variant playing
    // switches to the best variant under it (a new access-log entry).
    double preferredPeakBitRate() const { return preferredPeakBitRate_; }
    void setPreferredPeakBitRate(double bitsPerSecond);
    double preferredForwardBufferDuration() const { return preferredForwardBufferDuration_; }
    void setPreferredForwardBufferDuration(double seconds) { preferredForwardBufferDuration_ = seconds; }

    // Selects the option (nullptr: none, where the group allows it) of one
    // of the asset's groups; an option of another group changes nothing.
    void selectMediaOption(const AVMediaSelectionOptionPtr& option, const AVMediaSelectionGroupPtr& group);
    void selectMediaOptionAutomaticallyInMediaSelectionGroup(const AVMediaSelectionGroupPtr& group);
    AVMediaSelectionPtr currentMediaSelection() const;

    // Moves the playhead. The completion runs on the main queue: true once
    // the item has moved (at once when ready, else when it becomes ready),
    // false when a newer seek replaced this one, the time is invalid or
    // indefinite, or the item failed. Times outside the item are brought to
    // its bounds: +infinity is its end (the live edge of a live stream).
    void seekToTime(const CMTime& time, SeekCompletion completion = {});
    void seekToTime(const CMTime& time, const CMTime& toleranceBefore, const CMTime& toleranceAfter,
                    SeekCompletion completion);
    void cancelPendingSeeks();

    Value valueForKey(std::string_view key) const override;
    std::string className() const override { return "AVPlayerItem"; }
    std::string description() const override;

private:
    friend class AVPlayer;
    friend class MediaTestDriver;

    struct ScheduledMetadata {
        double at;
        std::vector<AVMetadataItemPtr> items;
        bool delivered = false;
    };
    struct PendingSeek {
        std::uint64_t generation = 0;
        SeekCompletion completion;
        std::optional<double> target;  // applied when the item becomes ready
    };

    // --- the engine ---
    void attachToPlayer(AVPlayer* player);
    void detachFromPlayer(AVPlayer* player);
    void prepare();
    void assetLoaded();
    void requestContentKeys(const std::vector<std::string>& keyURIs);
    void becomeReady();
    void setStatus(AVPlayerItemStatus status, ErrorPtr error);
    void fail(ErrorPtr error, bool duringPlayback);
    void notifyPlayer();
    void post(const char* name, Value userInfo = {});

    double playheadSeconds() const;
    void setAdvancingRate(double rate);
    double advancingRate() const { return advancingRate_; }
    // The clock time at which advancing playback reaches `position` (+infinity when not advancing).
    double clockTimeAt(double position) const;
    bool canAdvance() const;
    // The end of the media: the duration, or +infinity when there is none (live, unknown).
    double endSeconds() const;
    void markEnded();
    bool hasEnded() const { return ended_; }
    // Moves the playhead (seek, jump) and tells observers of the jump.
    void jumpTo(double seconds);
    double clampedTarget(double seconds) const;
    void completePendingSeek(std::uint64_t generation, bool finished);
    void applyPendingSeek();

    // --- the media feed ---
    void bufferThenBecomeReady();
    void feedBuffered(double seconds, bool complete);
    void feedFailed(ErrorPtr error);
    double startupBufferSeconds() const;
    // Where advancing playback runs out of media; nothing when it cannot.
    std::optional<double> dataEndSeconds() const;
    // Playback reached the end of what is in: a stall, or the failure the feed reported.
    void runOutOfData();

    void scheduleMetadata(double at, std::vector<AVMetadataItemPtr> items);
    std::optional<double> nextMetadataTime() const;
    // Delivers the earliest undelivered metadata that playback has `reached`; false when none.
    bool deliverDueMetadata(const std::function<bool(double)>& reached);
    void setTimedMetadata(std::vector<AVMetadataItemPtr> items);

    void stall();
    void recoverFromStall();
    void addAccessLogEvent(AVPlayerItemAccessLogEventPtr event);
    double liveEdgeSeconds() const;
    template <class T>
    void change(const char* key, T& field, T value);

    AVAssetPtr asset_;
    std::vector<std::string> automaticallyLoadedAssetKeys_;
    AVPlayer* player_ = nullptr;  // the player whose queue holds the item
    bool preparing_ = false;
    std::size_t keysPending_ = 0;

    AVPlayerItemStatus status_ = AVPlayerItemStatus::Unknown;
    ErrorPtr error_;
    CMTime duration_ = kCMTimeIndefinite;
    CGSize presentationSize_;
    std::vector<AVPlayerItemTrackPtr> tracks_;
    std::optional<MediaContent> content_;
    std::shared_ptr<MediaFeed> feed_;
    double bufferedSeconds_ = 0;
    bool feedComplete_ = true;
    bool awaitingBuffer_ = false;
    ErrorPtr feedError_;
    std::vector<AVMetadataItemPtr> timedMetadata_;
    bool timedMetadataArrived_ = false;
    std::vector<ScheduledMetadata> scheduledMetadata_;
    bool likelyToKeepUp_ = false;
    bool bufferEmpty_ = true;
    bool bufferFull_ = false;
    bool stalled_ = false;
    bool ended_ = false;
    double preferredPeakBitRate_ = 0;
    double preferredForwardBufferDuration_ = 0;
    std::vector<std::pair<AVMediaSelectionGroupPtr, AVMediaSelectionOptionPtr>> selection_;

    // Playhead: at `anchorClock_` it was at `anchorSeconds_`, moving at `advancingRate_`.
    double anchorSeconds_ = 0;
    double anchorClock_ = 0;
    double advancingRate_ = 0;
    double readyClock_ = 0;

    std::vector<AVPlayerItemAccessLogEventPtr> accessEvents_;
    double watchedSeconds_ = 0;  // of the latest access-log event, up to watchingSince_
    std::optional<double> watchingSince_;

    std::uint64_t seekGeneration_ = 0;
    std::optional<PendingSeek> pendingSeek_;
};

// Sets a property and announces it, when the value differs.
template <class T>
void AVPlayerItem::change(const char* key, T& field, T value) {
    if (field == value) return;
    willChangeValueForKey(key);
    field = std::move(value);
    didChangeValueForKey(key);
}

using AVPlayerItemPtr = std::shared_ptr<AVPlayerItem>;

}  // namespace platform
