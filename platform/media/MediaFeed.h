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
// off. Downloading and demuxing run on a serial worker queue; the events
// arrive on the main queue, never after cancel().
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
    // On the main thread.
    void start(Events events);
    void cancel();

private:
    struct Core;
    std::shared_ptr<Core> core_;
    std::atomic<bool> claimed_{false};
};

}  // namespace platform
