#include "platform/media/AVPlayerItem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVError.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVURLAsset.h"
#include "platform/media/MediaFeed.h"
#include "platform/media/MediaValue.h"

namespace platform {
namespace {

constexpr double kEpsilon = 1e-7;
// How far ahead the engine says it has buffered while playing smoothly.
constexpr double kDefaultForwardBuffer = 30;
// How much must be in again before a stalled item plays on.
constexpr double kResumeBuffer = 1;

double now() { return clock().now(); }

Value arrayOfObjects(const auto& objects) {
    Value array = Value::array();
    for (const auto& o : objects) array.push(Value(o));
    return array;
}

Value arrayOfRanges(const std::vector<CMTimeRange>& ranges) {
    Value array = Value::array();
    for (const auto& r : ranges) array.push(MediaValue::valueWithCMTimeRange(r));
    return array;
}

CMTime seconds(double s) { return CMTimeMakeWithSeconds(s, kCMTimeNanosecondTimescale); }

}  // namespace

AVPlayerItem::AVPlayerItem(AVAssetPtr asset, std::vector<std::string> automaticallyLoadedAssetKeys)
    : asset_(std::move(asset)), automaticallyLoadedAssetKeys_(std::move(automaticallyLoadedAssetKeys)) {
    if (!asset_) throw Exception::invalidArgument("A player item needs an asset.");
    // The platform starts loading the keys asked for at once; the item itself
    // goes on when a player takes it.
    if (!automaticallyLoadedAssetKeys_.empty()) asset_->loadValuesAsynchronouslyForKeys(automaticallyLoadedAssetKeys_, {});
}

AVPlayerItem::AVPlayerItem(const URL& url) : AVPlayerItem(AVURLAsset::URLAssetWithURL(url)) {}

AVPlayerItem::~AVPlayerItem() {
    if (feed_) feed_->cancel();
}

std::shared_ptr<AVPlayerItem> AVPlayerItem::playerItemWithURL(const URL& url) {
    return std::make_shared<AVPlayerItem>(url);
}

std::shared_ptr<AVPlayerItem> AVPlayerItem::playerItemWithAsset(AVAssetPtr asset,
                                                                std::vector<std::string> automaticallyLoadedAssetKeys) {
    return std::make_shared<AVPlayerItem>(std::move(asset), std::move(automaticallyLoadedAssetKeys));
}

// --- Readings ---

CMTime AVPlayerItem::currentTime() const { return seconds(playheadSeconds()); }

AVPlayerItemAccessLogPtr AVPlayerItem::accessLog() const {
    if (accessEvents_.empty()) return nullptr;
    std::vector<AVPlayerItemAccessLogEventPtr> events;
    events.reserve(accessEvents_.size());
    for (const auto& e : accessEvents_) events.push_back(std::make_shared<AVPlayerItemAccessLogEvent>(*e));
    double watched = watchedSeconds_ + (watchingSince_ ? now() - *watchingSince_ : 0);
    events.back()->durationWatched = watched;
    return std::make_shared<AVPlayerItemAccessLog>(std::move(events));
}

double AVPlayerItem::liveEdgeSeconds() const {
    if (!content_) return 0;
    return content_->liveWindowSeconds + std::max(0.0, now() - readyClock_);
}

std::vector<CMTimeRange> AVPlayerItem::seekableTimeRanges() const {
    if (status_ != AVPlayerItemStatus::ReadyToPlay) return {};
    if (CMTimeIsNumeric(duration_)) return {CMTimeRangeMake(kCMTimeZero, duration_)};
    return {CMTimeRangeMake(kCMTimeZero, seconds(liveEdgeSeconds()))};
}

std::vector<CMTimeRange> AVPlayerItem::loadedTimeRanges() const {
    if (status_ != AVPlayerItemStatus::ReadyToPlay || stalled_) return {};
    double pos = playheadSeconds();
    double ahead = preferredForwardBufferDuration_ > 0 ? preferredForwardBufferDuration_ : kDefaultForwardBuffer;
    double end = std::min(endSeconds(), pos + ahead);
    if (feed_ && !feedComplete_) end = std::min(end, std::max(pos, bufferedSeconds_));
    if (!CMTimeIsNumeric(duration_)) end = std::min(end, std::max(pos, liveEdgeSeconds()));
    return {CMTimeRangeMake(seconds(pos), seconds(std::max(0.0, end - pos)))};
}

bool AVPlayerItem::canPlayFastForward() const { return status_ == AVPlayerItemStatus::ReadyToPlay; }

Value AVPlayerItem::valueForKey(std::string_view key) const {
    if (key == "status") return static_cast<long long>(status_);
    if (key == "error") return error_ ? Value(error_) : Value();
    if (key == "duration") return MediaValue::valueWithCMTime(duration_);
    if (key == "currentTime") return MediaValue::valueWithCMTime(currentTime());
    if (key == "presentationSize") return MediaValue::valueWithCGSize(presentationSize_);
    if (key == "tracks") return arrayOfObjects(tracks_);
    if (key == "timedMetadata") return timedMetadataArrived_ ? arrayOfObjects(timedMetadata_) : Value();
    if (key == "playbackLikelyToKeepUp") return likelyToKeepUp_;
    if (key == "playbackBufferEmpty") return bufferEmpty_;
    if (key == "playbackBufferFull") return bufferFull_;
    if (key == "loadedTimeRanges") return arrayOfRanges(loadedTimeRanges());
    if (key == "seekableTimeRanges") return arrayOfRanges(seekableTimeRanges());
    if (key == "preferredPeakBitRate") return preferredPeakBitRate_;
    if (key == "canPlayFastForward") return canPlayFastForward();
    if (key == "asset") return Value(asset_);
    return {};
}

std::string AVPlayerItem::description() const {
    char address[32];
    std::snprintf(address, sizeof address, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + address + ", asset = " + (asset_ ? asset_->description() : "(null)") + ">";
}

// --- Selection ---

void AVPlayerItem::selectMediaOption(const AVMediaSelectionOptionPtr& option, const AVMediaSelectionGroupPtr& group) {
    if (!group) return;
    if (option && !group->containsOption(*option)) return;
    if (!option && !group->allowsEmptySelection()) return;
    auto it = std::find_if(selection_.begin(), selection_.end(), [&](const auto& e) { return e.first == group; });
    if (it == selection_.end()) {
        selection_.emplace_back(group, option);
    } else {
        if (it->second == option) return;
        it->second = option;
    }
    post(AVPlayerItemMediaSelectionDidChangeNotification);
}

void AVPlayerItem::selectMediaOptionAutomaticallyInMediaSelectionGroup(const AVMediaSelectionGroupPtr& group) {
    if (!group) return;
    // Legible options stay off unless the stream forces them; other kinds take the default.
    AVMediaSelectionOptionPtr choice = group->defaultOption();
    if (group->allowsEmptySelection() && choice &&
        !choice->hasMediaCharacteristic(AVMediaCharacteristicContainsOnlyForcedSubtitles))
        choice = nullptr;
    selectMediaOption(choice, group);
}

AVMediaSelectionPtr AVPlayerItem::currentMediaSelection() const {
    return std::make_shared<AVMediaSelection>(selection_);
}

void AVPlayerItem::setPreferredPeakBitRate(double bitsPerSecond) {
    if (std::isnan(bitsPerSecond) || bitsPerSecond < 0) bitsPerSecond = 0;
    change("preferredPeakBitRate", preferredPeakBitRate_, bitsPerSecond);
    if (status_ != AVPlayerItemStatus::ReadyToPlay || !content_ || content_->variantBitrates.size() < 2) return;
    long long chosen = content_->indicatedBitrate;
    if (bitsPerSecond > 0) {
        long long best = -1, lowest = -1;
        for (long long b : content_->variantBitrates) {
            if (b <= 0) continue;
            if (b <= bitsPerSecond && b > best) best = b;
            if (lowest < 0 || b < lowest) lowest = b;
        }
        chosen = best > 0 ? best : lowest;
    }
    double current = accessEvents_.empty() ? -1 : accessEvents_.back()->indicatedBitrate;
    if (chosen <= 0 || static_cast<double>(chosen) == current) return;
    auto event = std::make_shared<AVPlayerItemAccessLogEvent>(*accessEvents_.back());
    event->indicatedBitrate = static_cast<double>(chosen);
    event->observedBitrate = static_cast<double>(chosen);
    event->switchBitrate = static_cast<double>(chosen);
    event->numberOfStalls = 0;
    event->durationWatched = 0;
    event->playbackStartDate = Value::date(now());
    event->playbackStartOffset = playheadSeconds();
    addAccessLogEvent(event);
}

// --- Seeking ---

void AVPlayerItem::seekToTime(const CMTime& time, SeekCompletion completion) {
    seekToTime(time, kCMTimePositiveInfinity, kCMTimePositiveInfinity, std::move(completion));
}

void AVPlayerItem::seekToTime(const CMTime& time, const CMTime&, const CMTime&, SeekCompletion completion) {
    // The engine lands exactly on the time asked for, which every tolerance allows.
    cancelPendingSeeks();
    auto finishLater = [](SeekCompletion c, bool finished) {
        if (c) DispatchQueue::main()->async([c, finished] { c(finished); });
    };
    // The infinities stand for the two ends (the live edge of a live stream).
    bool usable = CMTimeIsNumeric(time) || CMTimeIsPositiveInfinity(time) || CMTimeIsNegativeInfinity(time);
    if (!usable || status_ == AVPlayerItemStatus::Failed) {
        finishLater(std::move(completion), false);
        return;
    }
    PendingSeek seek;
    seek.generation = ++seekGeneration_;
    seek.completion = std::move(completion);
    double target = CMTimeGetSeconds(time);
    if (status_ != AVPlayerItemStatus::ReadyToPlay) {
        seek.target = target;  // applied when ready
        pendingSeek_ = std::move(seek);
        return;
    }
    std::uint64_t generation = seek.generation;
    pendingSeek_ = std::move(seek);
    jumpTo(target);
    std::weak_ptr<AVPlayerItem> weak = std::static_pointer_cast<AVPlayerItem>(shared_from_this());
    DispatchQueue::main()->async([weak, generation] {
        if (auto self = weak.lock()) self->completePendingSeek(generation, true);
    });
}

void AVPlayerItem::cancelPendingSeeks() {
    if (!pendingSeek_) return;
    auto completion = std::move(pendingSeek_->completion);
    pendingSeek_.reset();
    if (completion) DispatchQueue::main()->async([completion] { completion(false); });
}

void AVPlayerItem::completePendingSeek(std::uint64_t generation, bool finished) {
    if (!pendingSeek_ || pendingSeek_->generation != generation) return;
    auto completion = std::move(pendingSeek_->completion);
    pendingSeek_.reset();
    if (completion) completion(finished);
}

void AVPlayerItem::applyPendingSeek() {
    if (!pendingSeek_ || !pendingSeek_->target) return;
    double target = *pendingSeek_->target;
    pendingSeek_->target.reset();
    std::uint64_t generation = pendingSeek_->generation;
    jumpTo(target);
    std::weak_ptr<AVPlayerItem> weak = std::static_pointer_cast<AVPlayerItem>(shared_from_this());
    DispatchQueue::main()->async([weak, generation] {
        if (auto self = weak.lock()) self->completePendingSeek(generation, true);
    });
}

// --- The playhead ---

double AVPlayerItem::endSeconds() const {
    if (CMTimeIsNumeric(duration_)) return CMTimeGetSeconds(duration_);
    return std::numeric_limits<double>::infinity();
}

double AVPlayerItem::playheadSeconds() const {
    double position = anchorSeconds_;
    if (advancingRate_ > 0) position += (now() - anchorClock_) * advancingRate_;
    return std::min(position, endSeconds());
}

void AVPlayerItem::setAdvancingRate(double rate) {
    double t = now();
    double position = playheadSeconds();
    if (watchingSince_) {
        watchedSeconds_ += std::max(0.0, t - *watchingSince_);
        watchingSince_.reset();
    }
    anchorSeconds_ = position;
    anchorClock_ = t;
    advancingRate_ = rate > 0 ? rate : 0;
    if (advancingRate_ > 0) watchingSince_ = t;
}

double AVPlayerItem::clockTimeAt(double position) const {
    if (advancingRate_ <= 0) return std::numeric_limits<double>::infinity();
    return anchorClock_ + (position - anchorSeconds_) / advancingRate_;
}

bool AVPlayerItem::canAdvance() const {
    return status_ == AVPlayerItemStatus::ReadyToPlay && !stalled_ && !ended_;
}

void AVPlayerItem::markEnded() {
    setAdvancingRate(0);
    double end = endSeconds();
    if (std::isfinite(end)) anchorSeconds_ = end;
    ended_ = true;
}

double AVPlayerItem::clampedTarget(double target) const {
    if (!(target > 0)) return 0;  // also NaN
    if (CMTimeIsNumeric(duration_)) return std::min(target, CMTimeGetSeconds(duration_));
    if (status_ == AVPlayerItemStatus::ReadyToPlay) return std::min(target, liveEdgeSeconds());
    return target;
}

void AVPlayerItem::jumpTo(double target) {
    target = clampedTarget(target);
    setAdvancingRate(advancingRate_);  // re-anchor, keeping the rate
    anchorSeconds_ = target;
    ended_ = false;
    // Metadata before the new position is passed over, not delivered late.
    for (auto& m : scheduledMetadata_) {
        if (!m.delivered && m.at < target - kEpsilon) m.delivered = true;
    }
    if (player_) player_->itemPlayheadJumped(*this);
    post(AVPlayerItemTimeJumpedNotification);
}

// --- Metadata ---

void AVPlayerItem::scheduleMetadata(double at, std::vector<AVMetadataItemPtr> items) {
    auto position = std::upper_bound(scheduledMetadata_.begin(), scheduledMetadata_.end(), at,
                                     [](double s, const ScheduledMetadata& m) { return s < m.at; });
    scheduledMetadata_.insert(position, ScheduledMetadata{at, std::move(items), false});
    notifyPlayer();
}

std::optional<double> AVPlayerItem::nextMetadataTime() const {
    for (const auto& m : scheduledMetadata_) {
        if (!m.delivered) return m.at;
    }
    return std::nullopt;
}

bool AVPlayerItem::deliverDueMetadata(const std::function<bool(double)>& reached) {
    for (auto& m : scheduledMetadata_) {
        if (m.delivered) continue;
        if (!reached(m.at)) return false;
        m.delivered = true;
        setTimedMetadata(m.items);
        return true;
    }
    return false;
}

void AVPlayerItem::setTimedMetadata(std::vector<AVMetadataItemPtr> items) {
    willChangeValueForKey("timedMetadata");
    timedMetadata_ = std::move(items);
    timedMetadataArrived_ = true;
    didChangeValueForKey("timedMetadata");
}

// --- Loading ---

void AVPlayerItem::attachToPlayer(AVPlayer* player) {
    player_ = player;
    prepare();
}

void AVPlayerItem::detachFromPlayer(AVPlayer* player) {
    if (player_ != player) return;
    setAdvancingRate(0);
    player_ = nullptr;
}

void AVPlayerItem::prepare() {
    if (preparing_ || status_ != AVPlayerItemStatus::Unknown) return;
    preparing_ = true;
    std::weak_ptr<AVPlayerItem> weak = std::static_pointer_cast<AVPlayerItem>(shared_from_this());
    asset_->loadValuesAsynchronouslyForKeys({"duration", "tracks", "playable"}, [weak] {
        if (auto self = weak.lock()) self->assetLoaded();
    });
}

void AVPlayerItem::assetLoaded() {
    if (status_ != AVPlayerItemStatus::Unknown) return;
    ErrorPtr error;
    AVKeyValueStatus loadStatus = asset_->statusOfValueForKey("duration", &error);
    if (loadStatus == AVKeyValueStatus::Failed) {
        fail(error ? error : makeAVError(AVErrorUnknown, "The asset failed to load."), false);
        return;
    }
    auto content = asset_->loadedContent();
    if (loadStatus != AVKeyValueStatus::Loaded || !content) return;  // cancelled: the item stays unknown
    if (!content->playable) {
        fail(makeAVError(AVErrorFileFormatNotRecognized, "The asset is not playable."), false);
        return;
    }
    content_ = std::move(content);
    if (!content_->keyURIs.empty()) {
        requestContentKeys(content_->keyURIs);
        return;
    }
    bufferThenBecomeReady();
}

void AVPlayerItem::requestContentKeys(const std::vector<std::string>& keyURIs) {
    auto urlAsset = std::dynamic_pointer_cast<AVURLAsset>(asset_);
    if (!urlAsset) {
        fail(makeAVError(AVErrorUnknown, "The asset has no resource loader for its content keys."), false);
        return;
    }
    keysPending_ = keyURIs.size();
    std::weak_ptr<AVPlayerItem> weak = std::static_pointer_cast<AVPlayerItem>(shared_from_this());
    for (const auto& uri : keyURIs) {
        urlAsset->resourceLoader()->loadResource(
            URL::parse(uri), false, true,
            [weak](const std::shared_ptr<AVAssetResourceLoadingRequest>& request, const ErrorPtr& error) {
                auto self = weak.lock();
                if (!self || self->status_ != AVPlayerItemStatus::Unknown) return;
                if (error) {
                    self->fail(makeAVError(AVErrorUnknown, "The content key could not be loaded.", error), false);
                    return;
                }
                if (request->dataRequest() && request->dataRequest()->respondedData().empty()) {
                    self->fail(makeAVError(AVErrorUnknown, "The content key request was answered with no data."),
                               false);
                    return;
                }
                if (self->keysPending_ > 0 && --self->keysPending_ == 0) self->bufferThenBecomeReady();
            });
    }
}

// --- The media feed ---

void AVPlayerItem::bufferThenBecomeReady() {
    // Content without a feed (or whose feed another item plays) is ready at once.
    if (!content_->feed || !content_->feed->claim()) {
        becomeReady();
        return;
    }
    feed_ = content_->feed;
    feedComplete_ = false;
    awaitingBuffer_ = true;
    // What the feed brought in while the asset loaded.
    for (auto& [at, items] : feed_->metadata()) scheduleMetadata(at, std::move(items));
    std::weak_ptr<AVPlayerItem> weak = std::static_pointer_cast<AVPlayerItem>(shared_from_this());
    MediaFeed::Events events;
    events.buffered = [weak](double seconds, bool complete) {
        if (auto self = weak.lock()) self->feedBuffered(seconds, complete);
    };
    events.metadata = [weak](double at, std::vector<AVMetadataItemPtr> items) {
        if (auto self = weak.lock()) self->scheduleMetadata(at, std::move(items));
    };
    events.failed = [weak](ErrorPtr error) {
        if (auto self = weak.lock()) self->feedFailed(std::move(error));
    };
    feed_->setEvents(std::move(events));
    if (auto error = feed_->error()) {
        feedFailed(error);
    } else {
        feedBuffered(feed_->bufferedSeconds(), feed_->isComplete());
    }
}

double AVPlayerItem::startupBufferSeconds() const {
    double ahead = preferredForwardBufferDuration_ > 0 ? preferredForwardBufferDuration_ : kDefaultForwardBuffer;
    // Before it is ready the item has no duration of its own yet: the content's.
    if (content_ && CMTimeIsNumeric(content_->duration)) ahead = std::min(ahead, CMTimeGetSeconds(content_->duration));
    return ahead;
}

void AVPlayerItem::feedBuffered(double seconds, bool complete) {
    auto keepAlive = shared_from_this();
    bufferedSeconds_ = std::max(bufferedSeconds_, seconds);
    feedComplete_ = complete;
    if (status_ == AVPlayerItemStatus::Failed) return;
    if (awaitingBuffer_) {
        if (!complete && bufferedSeconds_ < startupBufferSeconds() - kEpsilon) return;
        awaitingBuffer_ = false;
        becomeReady();
        return;
    }
    if (stalled_ && status_ == AVPlayerItemStatus::ReadyToPlay &&
        (complete || bufferedSeconds_ >= std::min(endSeconds(), playheadSeconds() + kResumeBuffer) - kEpsilon)) {
        recoverFromStall();
        // Announced again, as after a stall: observers take it as the resume.
        setStatus(AVPlayerItemStatus::ReadyToPlay, nullptr);
        return;
    }
    notifyPlayer();
}

void AVPlayerItem::feedFailed(ErrorPtr error) {
    auto keepAlive = shared_from_this();
    feedError_ = std::move(error);
    if (awaitingBuffer_) {
        awaitingBuffer_ = false;
        fail(feedError_, false);
        return;
    }
    if (status_ != AVPlayerItemStatus::ReadyToPlay) return;
    if (stalled_) {
        fail(feedError_, false);
        return;
    }
    notifyPlayer();  // the player fails the item when playback reaches the break
}

std::optional<double> AVPlayerItem::dataEndSeconds() const {
    if (!feed_ || feedComplete_ || awaitingBuffer_ || stalled_) return std::nullopt;
    if (bufferedSeconds_ >= endSeconds()) return std::nullopt;
    return bufferedSeconds_;
}

void AVPlayerItem::runOutOfData() {
    auto keepAlive = shared_from_this();
    double position = std::min(playheadSeconds(), bufferedSeconds_);
    setAdvancingRate(advancingRate_);
    anchorSeconds_ = position;
    if (feedError_) {
        fail(feedError_, true);
        return;
    }
    stall();
}

void AVPlayerItem::becomeReady() {
    awaitingBuffer_ = false;
    const MediaContent& c = *content_;
    readyClock_ = now();
    change("duration", duration_, c.duration);
    std::vector<AVPlayerItemTrackPtr> tracks;
    CGSize size;
    for (const auto& t : c.tracks) {
        tracks.push_back(std::make_shared<AVPlayerItemTrack>(t));
        if (t->mediaType() == AVMediaTypeVideo && size == CGSize{}) size = t->naturalSize();
    }
    change("tracks", tracks_, std::move(tracks));
    change("presentationSize", presentationSize_, size);
    if (c.audibleGroup) selection_.emplace_back(c.audibleGroup, c.audibleGroup->defaultOption());
    if (c.legibleGroup) selection_.emplace_back(c.legibleGroup, nullptr);
    change("playbackBufferEmpty", bufferEmpty_, false);
    change("playbackLikelyToKeepUp", likelyToKeepUp_, true);
    setStatus(AVPlayerItemStatus::ReadyToPlay, nullptr);

    auto event = std::make_shared<AVPlayerItemAccessLogEvent>();
    event->URI = c.uri;
    event->serverAddress = c.serverAddress;
    event->playbackType = c.playbackType;
    static std::uint64_t sessions = 0;
    event->playbackSessionID = "session-" + std::to_string(++sessions);
    event->playbackStartDate = Value::date(now());
    event->playbackStartOffset = playheadSeconds();
    event->numberOfMediaRequests = c.mediaRequests;
    event->numberOfBytesTransferred = c.bytesTransferred;
    event->numberOfServerAddressChanges = 0;
    event->numberOfStalls = 0;
    event->numberOfDroppedVideoFrames = 0;
    event->durationWatched = 0;
    event->startupTime = 0;
    event->segmentsDownloadedDuration = 0;
    // The engine's network keeps up with the stream: it observes what the variant indicates.
    event->indicatedBitrate = static_cast<double>(c.indicatedBitrate);
    event->observedBitrate = c.indicatedBitrate > 0 ? static_cast<double>(c.indicatedBitrate) : -1;
    addAccessLogEvent(event);

    applyPendingSeek();
    notifyPlayer();
}

void AVPlayerItem::setStatus(AVPlayerItemStatus status, ErrorPtr error) {
    if (error != error_) {
        willChangeValueForKey("error");
        error_ = std::move(error);
        didChangeValueForKey("error");
    }
    // Announced even when unchanged, as a setter does.
    willChangeValueForKey("status");
    status_ = status;
    didChangeValueForKey("status");
}

void AVPlayerItem::fail(ErrorPtr error, bool duringPlayback) {
    bool playing = duringPlayback || (player_ && status_ == AVPlayerItemStatus::ReadyToPlay &&
                                      player_->currentItem().get() == this && player_->rate() > 0);
    auto keepAlive = shared_from_this();
    setStatus(AVPlayerItemStatus::Failed, error);
    change("playbackLikelyToKeepUp", likelyToKeepUp_, false);
    cancelPendingSeeks();
    notifyPlayer();
    if (playing) post(AVPlayerItemFailedToPlayToEndTimeNotification,
                      Value::dictionary({{AVPlayerItemFailedToPlayToEndTimeErrorKey, Value(error)}}));
}

void AVPlayerItem::notifyPlayer() {
    if (player_) player_->itemStateChanged(*this);
}

void AVPlayerItem::post(const char* name, Value userInfo) {
    NotificationCenter::defaultCenter().post(name, Value(shared_from_this()), std::move(userInfo));
}

// --- Stalls and the access log ---

void AVPlayerItem::stall() {
    auto keepAlive = shared_from_this();
    stalled_ = true;
    change("playbackLikelyToKeepUp", likelyToKeepUp_, false);
    change("playbackBufferEmpty", bufferEmpty_, true);
    if (!accessEvents_.empty()) {
        auto& e = accessEvents_.back();
        e->numberOfStalls = std::max<long long>(0, e->numberOfStalls) + 1;
    }
    notifyPlayer();
    post(AVPlayerItemPlaybackStalledNotification);
}

void AVPlayerItem::recoverFromStall() {
    auto keepAlive = shared_from_this();
    stalled_ = false;
    change("playbackBufferEmpty", bufferEmpty_, false);
    change("playbackLikelyToKeepUp", likelyToKeepUp_, true);
    notifyPlayer();
}

void AVPlayerItem::addAccessLogEvent(AVPlayerItemAccessLogEventPtr event) {
    double t = now();
    if (!accessEvents_.empty()) {
        double watched = watchedSeconds_ + (watchingSince_ ? t - *watchingSince_ : 0);
        accessEvents_.back()->durationWatched = watched;
    }
    watchedSeconds_ = 0;
    watchingSince_ = advancingRate_ > 0 ? std::optional<double>(t) : std::nullopt;
    accessEvents_.push_back(std::move(event));
    post(AVPlayerItemNewAccessLogEntryNotification);
}

}  // namespace platform
