#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVMetadataItem.h"

namespace platform {

class MediaDemuxer;

// What playing a stream brings in over time: how far the media is in, the
// timed metadata it carries (at its presentation times) and whether it broke
// off. It starts bringing media in when it is made; downloading and demuxing
// run on a serial worker queue. What it learnt is kept and read on the main
// thread, where its events arrive; none after cancel().
class MediaFeed {
public:
    using Headers = std::vector<std::pair<std::string, std::string>>;
    struct Events {
        // Media up to `seconds` is in; `complete` once all of it is.
        std::function<void(double seconds, bool complete)> buffered;
        std::function<void(double at, std::vector<AVMetadataItemPtr> items)> metadata;
        // The media breaks off after what was reported buffered.
        std::function<void(ErrorPtr error)> failed;
    };
    struct Segment {
        URL url;
        double start = 0;
        double duration = 0;
    };
    class Producer;

    // How much media a loading asset buffers before it counts as loaded.
    static constexpr double kStartupSeconds = 30;

    // The packets of an opened progressive file, to its end (`duration` seconds).
    static std::shared_ptr<MediaFeed> progressive(std::unique_ptr<MediaDemuxer> demuxer, double duration);
    // The segments of a media playlist, one after the other. A segment that
    // cannot be fetched or read is a gap the playback passes over.
    static std::shared_ptr<MediaFeed> segmented(std::vector<Segment> segments, Headers headers);

    explicit MediaFeed(std::unique_ptr<Producer> producer);
    ~MediaFeed();
    MediaFeed(const MediaFeed&) = delete;
    MediaFeed& operator=(const MediaFeed&) = delete;

    // True for the first caller: one item plays what one feed brings in.
    bool claim();

    // --- on the main thread ---
    double bufferedSeconds() const;
    bool isComplete() const;
    ErrorPtr error() const;
    // The timed metadata found so far, in the order found.
    std::vector<std::pair<double, std::vector<AVMetadataItemPtr>>> metadata() const;
    // `done` runs once `seconds` are buffered, the media is complete or it
    // broke off (at once when that is so already).
    void whenBuffered(double seconds, std::function<void()> done);
    // Events of what arrives from now on.
    void setEvents(Events events);
    void cancel();

private:
    struct Core;
    std::shared_ptr<Core> core_;
    std::atomic<bool> claimed_{false};
};

}  // namespace platform
