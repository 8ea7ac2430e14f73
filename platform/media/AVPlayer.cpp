#include "platform/media/AVPlayer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/URL.h"
#include "platform/media/MediaValue.h"

namespace platform {
namespace {

constexpr double kClockEpsilon = 1e-9;
// A bound on the events one timer handles, against a block that keeps the engine busy forever.
constexpr int kMaxEventsPerFire = 100000;
constexpr double kShortestInterval = 0.001;

}  // namespace

AVPlayer::AVPlayer() : timeObservers_(this) {}

AVPlayer::AVPlayer(AVPlayerItemPtr item) : AVPlayer() {
    if (item) AVPlayer::replaceCurrentItemWithPlayerItem(std::move(item));
}

AVPlayer::~AVPlayer() {
    if (timer_) RunLoop::main().cancel(timer_);
    if (currentItem_) detachSilently(currentItem_);
}

std::shared_ptr<AVPlayer> AVPlayer::playerWithURL(const URL& url) {
    return std::make_shared<AVPlayer>(AVPlayerItem::playerItemWithURL(url));
}

std::shared_ptr<AVPlayer> AVPlayer::playerWithPlayerItem(AVPlayerItemPtr item) {
    return std::make_shared<AVPlayer>(std::move(item));
}

// --- Items ---

void AVPlayer::checkAssociation(const AVPlayerItemPtr& item) const {
    if (!item) throw Exception::invalidArgument("A player item is required.");
    if (item->player_ && item->player_ != this)
        throw Exception::invalidArgument("An AVPlayerItem cannot be associated with more than one instance of AVPlayer");
}

bool AVPlayer::isHeldElsewhere(const AVPlayerItemPtr& item) const {
    return item && item->player_ && item->player_ != this;
}

void AVPlayer::attach(const AVPlayerItemPtr& item) { item->attachToPlayer(this); }

void AVPlayer::detach(const AVPlayerItemPtr& item) { item->detachFromPlayer(this); }

void AVPlayer::detachSilently(const AVPlayerItemPtr& item) { item->detachFromPlayer(this); }

void AVPlayer::replaceCurrentItemWithPlayerItem(AVPlayerItemPtr item) {
    if (item == currentItem_) return;
    if (item) checkAssociation(item);
    if (currentItem_) detach(currentItem_);
    if (item) attach(item);
    setCurrentItem(std::move(item));
}

void AVPlayer::setCurrentItem(AVPlayerItemPtr item) {
    if (item == currentItem_) return;
    if (currentItem_ && currentItem_->player_ == this) currentItem_->setAdvancingRate(0);
    willChangeValueForKey("currentItem");
    currentItem_ = std::move(item);
    didChangeValueForKey("currentItem");
    lastPosition_ = currentItem_ ? currentItem_->playheadSeconds() : 0;
    updatePlayback();
}

void AVPlayer::itemStateChanged(AVPlayerItem& item) {
    if (&item == currentItem_.get()) updatePlayback();
}

void AVPlayer::itemPlayheadJumped(AVPlayerItem& item) {
    if (&item != currentItem_.get()) return;
    lastPosition_ = item.playheadSeconds();
    updatePlayback();
}

// --- Rate ---

void AVPlayer::setRate(float rate) {
    if (std::isnan(rate) || rate == rate_) return;
    willChangeValueForKey("rate");
    rate_ = rate;
    didChangeValueForKey("rate");
    updatePlayback();
}

void AVPlayer::play() { setRate(defaultRate_); }

void AVPlayer::pause() { setRate(0); }

void AVPlayer::setActionAtItemEnd(AVPlayerActionAtItemEnd action) {
    if (action == AVPlayerActionAtItemEnd::Advance && !isQueuePlayer())
        throw Exception::invalidArgument("AVPlayerActionAtItemEndAdvance is only supported by AVQueuePlayer");
    if (action == actionAtItemEnd_) return;
    willChangeValueForKey("actionAtItemEnd");
    actionAtItemEnd_ = action;
    didChangeValueForKey("actionAtItemEnd");
}

void AVPlayer::setMuted(bool muted) {
    if (muted == muted_) return;
    willChangeValueForKey("muted");
    muted_ = muted;
    didChangeValueForKey("muted");
}

void AVPlayer::setVolume(float volume) {
    if (std::isnan(volume)) return;
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (volume == volume_) return;
    willChangeValueForKey("volume");
    volume_ = volume;
    didChangeValueForKey("volume");
}

CMTime AVPlayer::currentTime() const { return currentItem_ ? currentItem_->currentTime() : kCMTimeZero; }

void AVPlayer::seekToTime(const CMTime& time, SeekCompletion completion) {
    seekToTime(time, kCMTimePositiveInfinity, kCMTimePositiveInfinity, std::move(completion));
}

void AVPlayer::seekToTime(const CMTime& time, const CMTime& toleranceBefore, const CMTime& toleranceAfter,
                          SeekCompletion completion) {
    if (!currentItem_) {
        if (completion) DispatchQueue::main()->async([completion] { completion(false); });
        return;
    }
    auto item = currentItem_;
    item->seekToTime(time, toleranceBefore, toleranceAfter, std::move(completion));
}

// --- Time observers ---

ObjectPtr AVPlayer::addPeriodicTimeObserverForInterval(const CMTime& interval, std::shared_ptr<DispatchQueue> queue,
                                                       std::function<void(const CMTime&)> block) {
    double seconds = CMTimeGetSeconds(interval);
    if (!CMTimeIsNumeric(interval) || !(seconds > 0) || !std::isfinite(seconds))
        throw Exception::invalidArgument("The time observer interval must be a positive, numeric time.");
    if (!block) throw Exception::invalidArgument("A time observer needs a block.");
    if (queue && !queue->isSerial())
        throw Exception::invalidArgument("A time observer's queue must be a serial queue.");
    std::optional<double> phase;
    if (advancing_) phase = clock().now();
    // Ticks closer than a millisecond would only flood the main queue (and
    // vanish in the clock's resolution), so that is the shortest interval.
    seconds = std::max(seconds, kShortestInterval);
    auto token = timeObservers_.addPeriodic(seconds, std::move(queue), std::move(block), phase);
    reschedule();
    return token;
}

ObjectPtr AVPlayer::addBoundaryTimeObserverForTimes(const std::vector<CMTime>& times,
                                                    std::shared_ptr<DispatchQueue> queue, std::function<void()> block) {
    if (times.empty()) throw Exception::invalidArgument("A boundary time observer needs at least one time.");
    std::vector<double> seconds;
    for (const auto& t : times) {
        if (!CMTimeIsNumeric(t)) throw Exception::invalidArgument("Boundary times must be numeric times.");
        seconds.push_back(CMTimeGetSeconds(t));
    }
    if (!block) throw Exception::invalidArgument("A time observer needs a block.");
    if (queue && !queue->isSerial())
        throw Exception::invalidArgument("A time observer's queue must be a serial queue.");
    auto token = timeObservers_.addBoundary(std::move(seconds), std::move(queue), std::move(block));
    reschedule();
    return token;
}

void AVPlayer::removeTimeObserver(const ObjectPtr& observer) {
    if (!observer || !timeObservers_.remove(observer))
        throw Exception::invalidArgument(
            "An instance of AVPlayer cannot remove a time observer that was added by a different instance of "
            "AVPlayer.");
    reschedule();
}

// --- External playback ---

void AVPlayer::setAllowsExternalPlayback(bool allows) {
    if (allows != allowsExternalPlayback_) {
        willChangeValueForKey("allowsExternalPlayback");
        allowsExternalPlayback_ = allows;
        didChangeValueForKey("allowsExternalPlayback");
    }
    if (!allows && externalPlaybackActive_) setExternalPlaybackActive(false);
}

void AVPlayer::setExternalPlaybackActive(bool active) {
    if (active && !allowsExternalPlayback_) return;  // no route may take the video
    // Announced even when unchanged, as the platform may.
    willChangeValueForKey("externalPlaybackActive");
    externalPlaybackActive_ = active;
    didChangeValueForKey("externalPlaybackActive");
}

// --- The engine ---

void AVPlayer::updatePlayback() {
    auto item = currentItem_;
    bool canPlay = rate_ > 0 && item && item->canAdvance();
    if (item) {
        double wanted = canPlay ? static_cast<double>(rate_) : 0.0;
        if (item->advancingRate() != wanted) item->setAdvancingRate(wanted);
    }
    bool was = advancing_;
    advancing_ = canPlay;
    if (advancing_ && !was) {
        timeObservers_.startPhases(clock().now());
        lastPosition_ = item->playheadSeconds();
    } else if (!advancing_ && was) {
        timeObservers_.stopPhases();
    }
    updateTimeControlStatus();
    reschedule();
}

void AVPlayer::updateTimeControlStatus() {
    AVPlayerTimeControlStatus status;
    std::string reason;
    if (!(rate_ > 0)) {
        status = AVPlayerTimeControlStatus::Paused;
    } else if (advancing_) {
        status = AVPlayerTimeControlStatus::Playing;
    } else {
        status = AVPlayerTimeControlStatus::WaitingToPlayAtSpecifiedRate;
        if (!currentItem_) {
            reason = AVPlayerWaitingWithNoItemToPlayReason;
        } else if (currentItem_->stalled_) {
            reason = AVPlayerWaitingToMinimizeStallsReason;
        } else {
            reason = AVPlayerWaitingWhileEvaluatingBufferingRateReason;
        }
    }
    if (reason != reasonForWaitingToPlay_) {
        willChangeValueForKey("reasonForWaitingToPlay");
        reasonForWaitingToPlay_ = reason;
        didChangeValueForKey("reasonForWaitingToPlay");
    }
    if (status != timeControlStatus_) {
        willChangeValueForKey("timeControlStatus");
        timeControlStatus_ = status;
        didChangeValueForKey("timeControlStatus");
    }
}

void AVPlayer::reschedule() {
    if (timer_) {
        RunLoop::main().cancel(timer_);
        timer_ = 0;
    }
    if (!advancing_ || !currentItem_) return;
    const AVPlayerItem& item = *currentItem_;
    double deadline = std::numeric_limits<double>::infinity();
    if (auto p = timeObservers_.nextPeriodicDeadline()) deadline = std::min(deadline, *p);
    if (auto b = timeObservers_.nextBoundaryAfter(lastPosition_)) deadline = std::min(deadline, item.clockTimeAt(*b));
    if (auto m = item.nextMetadataTime()) deadline = std::min(deadline, item.clockTimeAt(*m));
    if (auto d = item.dataEndSeconds()) deadline = std::min(deadline, item.clockTimeAt(*d));
    double end = item.endSeconds();
    if (std::isfinite(end)) deadline = std::min(deadline, item.clockTimeAt(end));
    if (!std::isfinite(deadline)) return;
    deadline = std::max(deadline, clock().now());
    timer_ = RunLoop::main().scheduleAt(deadline, [this] {
        timer_ = 0;
        engineFired();
    });
}

void AVPlayer::engineFired() {
    // Observers may let go of the player while it reports to them.
    std::shared_ptr<Object> keepAlive = weak_from_this().lock();
    for (int handled = 0; handled < kMaxEventsPerFire && advancing_; ++handled) {
        auto item = currentItem_;
        if (!item) break;
        double now = clock().now();
        auto reached = [&](double position) { return item->clockTimeAt(position) <= now + kClockEpsilon; };
        if (item->deliverDueMetadata(reached)) continue;
        if (auto t = timeObservers_.fireEarliestCrossed(lastPosition_, reached)) {
            lastPosition_ = std::max(lastPosition_, *t);
            continue;
        }
        lastPosition_ = std::max(lastPosition_, item->playheadSeconds());
        if (timeObservers_.fireDuePeriodic(now, item->currentTime())) continue;
        if (auto dataEnd = item->dataEndSeconds(); dataEnd && reached(*dataEnd)) {
            item->runOutOfData();
            updatePlayback();
            continue;
        }
        double end = item->endSeconds();
        if (std::isfinite(end) && reached(end)) {
            item->markEnded();
            item->post(AVPlayerItemDidPlayToEndTimeNotification);
            if (currentItem_ == item) currentItemDidPlayToEnd(item);
            updatePlayback();
            continue;
        }
        break;
    }
    reschedule();
}

void AVPlayer::currentItemDidPlayToEnd(const AVPlayerItemPtr&) {
    // setRate, not pause(): a subclass's pause may report a user request.
    if (actionAtItemEnd_ == AVPlayerActionAtItemEnd::Pause) setRate(0);
}

Value AVPlayer::valueForKey(std::string_view key) const {
    if (key == "rate") return rate_;
    if (key == "currentItem") return currentItem_ ? Value(currentItem_) : Value();
    if (key == "status") return static_cast<long long>(status_);
    if (key == "timeControlStatus") return static_cast<long long>(timeControlStatus_);
    if (key == "reasonForWaitingToPlay") return reasonForWaitingToPlay_.empty() ? Value() : Value(reasonForWaitingToPlay_);
    if (key == "externalPlaybackActive") return externalPlaybackActive_;
    if (key == "allowsExternalPlayback") return allowsExternalPlayback_;
    if (key == "muted") return muted_;
    if (key == "volume") return volume_;
    if (key == "actionAtItemEnd") return static_cast<long long>(actionAtItemEnd_);
    if (key == "currentTime") return MediaValue::valueWithCMTime(currentTime());
    return {};
}

}  // namespace platform
