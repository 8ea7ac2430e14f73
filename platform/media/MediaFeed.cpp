#include "platform/media/MediaFeed.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "platform/media/AVError.h"
#include "platform/media/ID3Tag.h"
#include "platform/media/MediaByteSource.h"
#include "platform/media/MediaDemuxer.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPSession.h"

namespace platform {

// Where the feed's events go, from the worker thread to the main queue.
class MediaFeedSink {
public:
    virtual ~MediaFeedSink() = default;
    virtual void buffered(double seconds, bool complete) = 0;
    virtual void metadata(double at, std::vector<AVMetadataItemPtr> items) = 0;
    virtual void failed(ErrorPtr error) = 0;
};

// The work of one kind of feed, one step at a time on the worker queue.
class MediaFeed::Producer {
public:
    virtual ~Producer() = default;
    // One portion of the work; false when there is nothing more to do.
    virtual bool step(MediaFeedSink& sink) = 0;
    // From any thread: makes a step in progress give up soon.
    virtual void interrupt() = 0;
};

namespace {

// Reported progress comes at least this often (seconds of media).
constexpr double kFeedReportInterval = 1.0;
constexpr int kFeedPacketsPerStep = 256;
// A file whose data ends earlier than this before its stated duration is cut
// short (a share of it too: durations of files without an index are estimates).
constexpr double kTruncationTolerance = 0.25;
constexpr double kTruncationToleranceShare = 0.02;

class ProgressiveProducer : public MediaFeed::Producer {
public:
    ProgressiveProducer(std::unique_ptr<MediaDemuxer> demuxer, double duration)
        : demuxer_(std::move(demuxer)), duration_(duration) {}

    bool step(MediaFeedSink& sink) override {
        double reportedAt = end_;
        for (int i = 0; i < kFeedPacketsPerStep; ++i) {
            DemuxedPacket packet;
            std::string problem;
            switch (demuxer_->next(packet, &problem)) {
                case MediaDemuxer::Read::Packet: break;
                case MediaDemuxer::Read::End: return finish(sink);
                case MediaDemuxer::Read::Failed: {
                    ErrorPtr cause = demuxer_->source()->error();
                    sink.failed(cause ? cause : makeAVError(AVErrorFileFailedToParse, problem));
                    return false;
                }
            }
            if (packet.kind == DemuxedStream::Kind::TimedID3 && packet.seconds >= 0) {
                auto items = metadataItemsOfID3Tag(packet.payload, CMTimeMakeWithSeconds(packet.seconds, 90000));
                if (!items.empty()) sink.metadata(packet.seconds, std::move(items));
            }
            if ((packet.kind == DemuxedStream::Kind::Audio || packet.kind == DemuxedStream::Kind::Video) &&
                packet.seconds >= 0)
                end_ = std::max(end_, packet.seconds + packet.duration);
            if (end_ - reportedAt >= kFeedReportInterval) break;
        }
        // The last packets' times may pass the stated duration slightly.
        sink.buffered(std::min(end_, duration_), false);
        return true;
    }

    void interrupt() override {
        demuxer_->interrupt();
        demuxer_->source()->cancel();
    }

private:
    bool finish(MediaFeedSink& sink) {
        if (end_ < duration_ - std::max(kTruncationTolerance, duration_ * kTruncationToleranceShare)) {
            ErrorPtr cause = demuxer_->source()->error();
            char reason[160];
            std::snprintf(reason, sizeof reason, "The media data ends at %.2f s, before the end of its %.2f s.", end_,
                          duration_);
            sink.failed(cause ? cause : makeAVError(AVErrorFileFailedToParse, reason));
            return false;
        }
        sink.buffered(duration_, true);
        return false;
    }

    std::unique_ptr<MediaDemuxer> demuxer_;
    double duration_;
    double end_ = 0;
};

class SegmentedProducer : public MediaFeed::Producer {
public:
    SegmentedProducer(std::vector<MediaFeed::Segment> segments, MediaFeed::Headers headers)
        : segments_(std::move(segments)), headers_(std::move(headers)), session_(std::make_shared<HTTPSession>()) {}
    ~SegmentedProducer() override { session_->invalidateAndCancel(); }

    bool step(MediaFeedSink& sink) override {
        if (next_ >= segments_.size()) {
            sink.buffered(0, true);
            return false;
        }
        const MediaFeed::Segment& segment = segments_[next_++];
        readSegment(segment, sink);
        bool last = next_ >= segments_.size();
        sink.buffered(segment.start + segment.duration, last);
        return !last && !interrupted_.load();
    }

    void interrupt() override {
        interrupted_.store(true);
        session_->invalidateAndCancel();
    }

private:
    void readSegment(const MediaFeed::Segment& segment, MediaFeedSink& sink) {
        HTTPRequest request(segment.url.absoluteString());
        for (const auto& [name, value] : headers_) request.setValue(value, name);
        request.maximumBodyBytes = HTTPBodyLimits::kMedia;
        HTTPResult result = session_->fetchSynchronously(std::move(request));
        int status = result.response ? result.response->statusCode() : 0;
        if (result.error || status < 200 || status > 299 || interrupted_.load()) return;
        std::string problem;
        auto demuxer = MediaDemuxer::open(std::make_shared<MemoryByteSource>(std::move(result.data)), &problem);
        if (!demuxer) return;
        double end = segment.start + segment.duration;
        DemuxedPacket packet;
        while (demuxer->next(packet, &problem) == MediaDemuxer::Read::Packet) {
            if (packet.kind != DemuxedStream::Kind::TimedID3 || packet.seconds < 0) continue;
            // Segment times count from the segment's own first presentation time.
            double at = std::clamp(segment.start + packet.seconds, segment.start, end);
            auto items = metadataItemsOfID3Tag(packet.payload, CMTimeMakeWithSeconds(at, 90000));
            if (!items.empty()) sink.metadata(at, std::move(items));
        }
    }

    std::vector<MediaFeed::Segment> segments_;
    MediaFeed::Headers headers_;
    std::shared_ptr<HTTPSession> session_;
    std::size_t next_ = 0;
    std::atomic<bool> interrupted_{false};
};

}  // namespace

struct MediaFeed::Core : std::enable_shared_from_this<MediaFeed::Core>, MediaFeedSink {
    std::unique_ptr<Producer> producer;
    std::shared_ptr<DispatchQueue> queue = DispatchQueue::serial("media feed");
    std::atomic<bool> cancelled{false};
    // The main thread's side.
    Events events;
    double bufferedUntil = 0;
    bool complete = false;
    ErrorPtr error;
    std::vector<std::pair<double, std::vector<AVMetadataItemPtr>>> found;
    std::vector<std::pair<double, std::function<void()>>> waiters;

    void update(double seconds, bool done) {
        bufferedUntil = std::max(bufferedUntil, seconds);
        complete = complete || done;
        wake();
        if (events.buffered) events.buffered(bufferedUntil, complete);
    }
    void buffered(double seconds, bool done) override {
        post([seconds, done](Core& core) { core.update(seconds, done); });
    }
    void metadata(double at, std::vector<AVMetadataItemPtr> items) override {
        post([at, items = std::move(items)](Core& core) {
            core.found.emplace_back(at, items);
            if (core.events.metadata) core.events.metadata(at, items);
        });
    }
    void failed(ErrorPtr problem) override {
        post([problem = std::move(problem)](Core& core) {
            core.error = problem;
            core.wake();
            if (core.events.failed) core.events.failed(problem);
        });
    }
    void wake() {
        std::vector<std::function<void()>> due;
        for (auto it = waiters.begin(); it != waiters.end();) {
            if (complete || error || bufferedUntil >= it->first) {
                due.push_back(std::move(it->second));
                it = waiters.erase(it);
            } else {
                ++it;
            }
        }
        for (auto& done : due) done();
    }
    void post(std::function<void(Core&)> event) {
        if (cancelled.load()) return;
        DispatchQueue::main()->async([self = shared_from_this(), event = std::move(event)] {
            if (!self->cancelled.load()) event(*self);
        });
    }
    void runStep() {
        if (cancelled.load()) return;
        if (producer->step(*this) && !cancelled.load())
            queue->async([self = shared_from_this()] { self->runStep(); });
    }
};

std::shared_ptr<MediaFeed> MediaFeed::progressive(std::unique_ptr<MediaDemuxer> demuxer, double duration) {
    return std::make_shared<MediaFeed>(std::make_unique<ProgressiveProducer>(std::move(demuxer), duration));
}

std::shared_ptr<MediaFeed> MediaFeed::segmented(std::vector<Segment> segments, Headers headers) {
    return std::make_shared<MediaFeed>(std::make_unique<SegmentedProducer>(std::move(segments), std::move(headers)));
}

MediaFeed::MediaFeed(std::unique_ptr<Producer> producer) : core_(std::make_shared<Core>()) {
    core_->producer = std::move(producer);
    core_->queue->async([core = core_] { core->runStep(); });
}

MediaFeed::~MediaFeed() { cancel(); }

bool MediaFeed::claim() { return !claimed_.exchange(true); }

double MediaFeed::bufferedSeconds() const { return core_->bufferedUntil; }

bool MediaFeed::isComplete() const { return core_->complete; }

ErrorPtr MediaFeed::error() const { return core_->error; }

std::vector<std::pair<double, std::vector<AVMetadataItemPtr>>> MediaFeed::metadata() const { return core_->found; }

void MediaFeed::whenBuffered(double seconds, std::function<void()> done) {
    core_->waiters.emplace_back(seconds, std::move(done));
    core_->wake();
}

void MediaFeed::setEvents(Events events) { core_->events = std::move(events); }

void MediaFeed::cancel() {
    if (core_->cancelled.exchange(true)) return;
    core_->waiters.clear();
    core_->producer->interrupt();
}

}  // namespace platform
