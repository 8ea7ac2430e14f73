#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace platform {

class MediaByteSource;

// One elementary stream of a container, as the demuxer found it.
struct DemuxedStream {
    enum class Kind { Video, Audio, Subtitle, TimedID3, Other };
    Kind kind = Kind::Other;
    int trackID = 0;
    int width = 0;
    int height = 0;
    double frameRate = 0;
    long long bitRate = 0;
    std::string codec;  // the container's four-character code ("avc1"), when it has one
    std::string language;
    bool attachedPicture = false;  // cover art of an audio file, not a picture track
};

struct DemuxedPacket {
    int stream = -1;
    DemuxedStream::Kind kind = DemuxedStream::Kind::Other;
    // Seconds from the container's start; -1 when the packet has no time.
    double seconds = -1;
    double duration = 0;
    // Kept for timed metadata only; media payloads are not needed.
    std::string payload;
};

// A container read with libavformat from a MediaByteSource, through custom
// I/O only: libavformat opens no file and no URL of its own. Used on one
// worker thread at a time.
//
// The reading itself lives in a module of its own (libztrdemux.so, next to
// the platform library), loaded when the first container is opened: programs
// that never play a progressive file never load libavformat, libavcodec and
// the libraries they bring.
class MediaDemuxer {
public:
    enum class Read { Packet, End, Failed };

    // The container's header read and its streams known, or nothing with
    // *problem saying why (also when the demuxer module cannot be loaded).
    static std::unique_ptr<MediaDemuxer> open(std::shared_ptr<MediaByteSource> source, std::string* problem);
    virtual ~MediaDemuxer();
    MediaDemuxer(const MediaDemuxer&) = delete;
    MediaDemuxer& operator=(const MediaDemuxer&) = delete;

    // Seconds; -1 when the container does not say.
    double durationSeconds() const { return duration_; }
    // The presentation time the container starts at, in seconds.
    double startSeconds() const { return start_; }
    const std::vector<DemuxedStream>& streams() const { return streams_; }
    const std::shared_ptr<MediaByteSource>& source() const { return source_; }

    virtual Read next(DemuxedPacket& packet, std::string* problem) = 0;
    // Makes reads in progress give up at their next check.
    void interrupt() { interrupted_.store(true); }

protected:
    explicit MediaDemuxer(std::shared_ptr<MediaByteSource> source);
    bool interrupted() const { return interrupted_.load(); }

    std::shared_ptr<MediaByteSource> source_;
    double duration_ = -1;
    double start_ = 0;
    std::vector<DemuxedStream> streams_;

private:
    std::atomic<bool> interrupted_{false};
};

// The module's entry point, "ztrMediaDemuxerOpen": MediaDemuxer::open's work,
// the demuxer handed over to the caller (nullptr with *problem set).
using MediaDemuxerOpenFunction = MediaDemuxer* (*)(std::shared_ptr<MediaByteSource> source, std::string* problem);

}  // namespace platform
