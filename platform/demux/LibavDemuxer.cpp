// The demuxer module (libztrdemux.so): the platform loads it on first use.
#include "platform/media/MediaDemuxer.h"

#include <cctype>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/dict.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mem.h>
}

#include "platform/media/MediaByteSource.h"

namespace platform {
namespace {

// 32,768 bytes, the size of the first buffer given to libavformat, which may later swap it for
// another.
constexpr int kDemuxerIOBufferSize = 32 * 1024;
// The containers the engine plays; the playlist and concatenation demuxers,
// which would open further resources themselves, are not among them.
constexpr const char* kDemuxerFormats = "mov,mp4,m4a,3gp,mp3,aac,mpegts";

// av_strerror writes a generic text even for a code it does not know, so its result needs no
// check.
std::string demuxerErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

// Takes the lowest byte first, as libavformat packs its tags: 0x31637661 gives "avc1". A single
// unprintable byte, as in a tag of 0, makes the whole answer empty.
std::string demuxerFourCharacterCode(unsigned tag) {
    std::string code;
    for (int i = 0; i < 4; ++i) {
        auto c = static_cast<char>((tag >> (8 * i)) & 0xFF);
        if (!std::isprint(static_cast<unsigned char>(c))) return "";
        code += c;
    }
    return code;
}

// Turns ticks into seconds: 180000 ticks at a base of 1/90000 are 2.0. A missing time becomes -1.
double demuxerSeconds(std::int64_t value, AVRational base) {
    if (value == AV_NOPTS_VALUE) return -1;
    return static_cast<double>(value) * av_q2d(base);
}

// Nested resources (a playlist's entries, an external reference) are never opened.
int refuseNestedOpen(AVFormatContext*, AVIOContext**, const char*, int, AVDictionary**) { return AVERROR(EPERM); }

// Joins libavformat to a MediaByteSource. open() builds the contexts and the stream list, then
// each next() draws one packet, during which libavformat calls back into the static functions for
// bytes. Those callbacks hold a raw pointer to this object, so it must stay at one address for as
// long as the contexts live.
class LibavDemuxer : public MediaDemuxer {
public:
    explicit LibavDemuxer(std::shared_ptr<MediaByteSource> source) : MediaDemuxer(std::move(source)) {}
    ~LibavDemuxer() override;

    static std::unique_ptr<LibavDemuxer> open(std::shared_ptr<MediaByteSource> source, std::string* problem);
    Read next(DemuxedPacket& packet, std::string* problem) override;

private:
    static int readPacket(void* opaque, unsigned char* buffer, int size);
    static std::int64_t seek(void* opaque, std::int64_t offset, int whence);
    static int interruptCallback(void* opaque);

    AVFormatContext* format_ = nullptr;
    AVIOContext* io_ = nullptr;
    AVPacket* packet_ = nullptr;
    // Offset in the source of the next byte to read; readPacket advances it and seek moves it.
    long long position_ = 0;
};

// Also runs on a half-built object when open() fails, hence the null checks. The format context
// goes first because it still points at io_. The buffer is freed through io_, since libavformat
// may have replaced the one open() allocated, and avio_context_free does not free it.
LibavDemuxer::~LibavDemuxer() {
    if (packet_) av_packet_free(&packet_);
    if (format_) avformat_close_input(&format_);
    if (io_) {
        av_freep(&io_->buffer);
        avio_context_free(&io_);
    }
}

int LibavDemuxer::readPacket(void* opaque, unsigned char* buffer, int size) {
    auto* self = static_cast<LibavDemuxer*>(opaque);
    if (self->interrupted() || self->source_->isCancelled()) return AVERROR_EXIT;
    long long n = self->source_->readAt(self->position_, buffer, size);
    if (n < 0) return AVERROR(EIO);
    // The source reports its end as 0, but libavformat expects an explicit end-of-file code from
    // this callback.
    if (n == 0) return AVERROR_EOF;
    self->position_ += n;
    return static_cast<int>(n);
}

std::int64_t LibavDemuxer::seek(void* opaque, std::int64_t offset, int whence) {
    auto* self = static_cast<LibavDemuxer*>(opaque);
    long long size = self->source_->size();
    // A size query, not a move: position_ stays as it is, and an unknown size is reported as
    // unsupported.
    if (whence & AVSEEK_SIZE) return size >= 0 ? size : AVERROR(ENOSYS);
    whence &= ~AVSEEK_FORCE;
    long long target = -1;
    if (whence == SEEK_SET) target = offset;
    if (whence == SEEK_CUR) target = self->position_ + offset;
    // With 1000 bytes and an offset of -128 the target is 872. When the size is unknown the target
    // stays -1 and the seek is refused below.
    if (whence == SEEK_END && size >= 0) target = size + offset;
    if (target < 0) return AVERROR(EINVAL);
    self->position_ = target;
    return target;
}

// libavformat polls this during blocking work and gives up when it returns 1; readPacket makes the
// same test before each read.
int LibavDemuxer::interruptCallback(void* opaque) {
    auto* self = static_cast<LibavDemuxer*>(opaque);
    return self->interrupted() || self->source_->isCancelled() ? 1 : 0;
}

std::unique_ptr<LibavDemuxer> LibavDemuxer::open(std::shared_ptr<MediaByteSource> source, std::string* problem) {
    static std::once_flag quiet;
    // The engine reports what matters itself; the library's own log would only be noise.
    std::call_once(quiet, [] { av_log_set_level(AV_LOG_QUIET); });

    auto demuxer = std::make_unique<LibavDemuxer>(std::move(source));
    // Returning null from open() destroys the demuxer, whose destructor releases whatever was made
    // up to that point.
    auto fail = [&](std::string text) {
        if (problem) *problem = std::move(text);
        return nullptr;
    };
    auto* buffer = static_cast<unsigned char*>(av_malloc(kDemuxerIOBufferSize));
    if (!buffer) return fail("Out of memory.");
    // The 0 makes the context read-only, so there is no write callback. From here on io_ owns the
    // buffer.
    demuxer->io_ = avio_alloc_context(buffer, kDemuxerIOBufferSize, 0, demuxer.get(), &LibavDemuxer::readPacket,
                                      nullptr, &LibavDemuxer::seek);
    if (!demuxer->io_) {
        // No context took the buffer over, so the destructor would not find it.
        av_free(buffer);
        return fail("Out of memory.");
    }
    demuxer->format_ = avformat_alloc_context();
    demuxer->packet_ = av_packet_alloc();
    if (!demuxer->format_ || !demuxer->packet_) return fail("Out of memory.");
    AVFormatContext* format = demuxer->format_;
    format->pb = demuxer->io_;
    // Tells libavformat that the I/O context is the caller's, so closing the input leaves it for
    // the destructor to free.
    format->flags |= AVFMT_FLAG_CUSTOM_IO;
    format->io_open = &refuseNestedOpen;
    // Set before opening, because avformat_open_input already reads from the source.
    format->interrupt_callback.callback = &LibavDemuxer::interruptCallback;
    format->interrupt_callback.opaque = demuxer.get();

    AVDictionary* options = nullptr;
    av_dict_set(&options, "format_whitelist", kDemuxerFormats, 0);
    av_dict_set(&options, "protocol_whitelist", "none", 0);
    // The name is empty because the bytes come through pb; the container is recognised from its
    // content.
    int status = avformat_open_input(&demuxer->format_, "", nullptr, &options);
    // Frees the options that avformat_open_input did not consume.
    av_dict_free(&options);
    if (status < 0) {
        // avformat_open_input frees the context on failure, not our I/O.
        demuxer->format_ = nullptr;
        return fail("The data is not a media container the engine reads (" + demuxerErrorText(status) + ").");
    }
    // Reads ahead to fill in codec details the header lacks. Packets read on the way are kept by
    // libavformat, and next() still receives them.
    status = avformat_find_stream_info(demuxer->format_, nullptr);
    if (status < 0) return fail("The media container could not be read (" + demuxerErrorText(status) + ").");

    format = demuxer->format_;
    // Container times are in microseconds: 12,500,000 becomes 12.5 seconds. An unknown duration
    // leaves the member's default.
    if (format->duration != AV_NOPTS_VALUE && format->duration > 0)
        demuxer->duration_ = static_cast<double>(format->duration) / AV_TIME_BASE;
    if (format->start_time != AV_NOPTS_VALUE) demuxer->start_ = static_cast<double>(format->start_time) / AV_TIME_BASE;
    // Every stream gets an entry, whatever its type, so that an index in streams_ equals
    // libavformat's stream index; next() depends on this.
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        const AVCodecParameters* parameters = stream->codecpar;
        DemuxedStream s;
        // Containers without stream ids get the position counted from 1, so stream 0 becomes track
        // 1.
        s.trackID = stream->id > 0 ? stream->id : static_cast<int>(i) + 1;
        s.codec = demuxerFourCharacterCode(parameters->codec_tag);
        s.bitRate = parameters->bit_rate;
        s.attachedPicture = (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) != 0;
        if (const AVDictionaryEntry* language = av_dict_get(stream->metadata, "language", nullptr, 0))
            s.language = language->value;
        switch (parameters->codec_type) {
            case AVMEDIA_TYPE_VIDEO:
                s.kind = DemuxedStream::Kind::Video;
                s.width = parameters->width;
                s.height = parameters->height;
                // A zero denominator means the rate is unknown and must not be divided by;
                // 30000/1001 gives about 29.97.
                if (stream->avg_frame_rate.den > 0) s.frameRate = av_q2d(stream->avg_frame_rate);
                break;
            case AVMEDIA_TYPE_AUDIO: s.kind = DemuxedStream::Kind::Audio; break;
            case AVMEDIA_TYPE_SUBTITLE: s.kind = DemuxedStream::Kind::Subtitle; break;
            case AVMEDIA_TYPE_DATA:
                s.kind = parameters->codec_id == AV_CODEC_ID_TIMED_ID3 ? DemuxedStream::Kind::TimedID3
                                                                      : DemuxedStream::Kind::Other;
                break;
            default: break;
        }
        demuxer->streams_.push_back(s);
    }
    return demuxer;
}

MediaDemuxer::Read LibavDemuxer::next(DemuxedPacket& packet, std::string* problem) {
    // Releases the previous packet's data before packet_ is filled again. The caller loses
    // nothing, since payloads are copied out below.
    av_packet_unref(packet_);
    int status = av_read_frame(format_, packet_);
    if (status == AVERROR_EOF) return Read::End;
    if (status < 0) {
        if (problem) *problem = "The media data could not be read (" + demuxerErrorText(status) + ").";
        return Read::Failed;
    }
    // Clears what the caller's packet held from an earlier read, as several fields below are set
    // only under a condition.
    packet = DemuxedPacket{};
    // Some containers reveal streams while being read, after open() made its list. Their packets
    // come back with default fields, and reading can go on.
    if (packet_->stream_index < 0 || static_cast<std::size_t>(packet_->stream_index) >= streams_.size()) return Read::Packet;
    const AVStream* stream = format_->streams[packet_->stream_index];
    packet.stream = packet_->stream_index;
    packet.kind = streams_[static_cast<std::size_t>(packet.stream)].kind;
    // The presentation time is preferred; the decoding time stands in when it is missing.
    std::int64_t time = packet_->pts != AV_NOPTS_VALUE ? packet_->pts : packet_->dts;
    // Times count from the container's start: 900000 ticks at 1/90000 with a start of 1.4 give 8.6
    // seconds.
    if (time != AV_NOPTS_VALUE) packet.seconds = static_cast<double>(time) * av_q2d(stream->time_base) - start_;
    if (packet_->duration > 0) packet.duration = demuxerSeconds(packet_->duration, stream->time_base);
    // Only timed ID3 packets carry their bytes to the caller; for other kinds just the stream,
    // kind and timing are passed on.
    if (packet.kind == DemuxedStream::Kind::TimedID3 && packet_->data && packet_->size > 0) {
        packet.payload.assign(reinterpret_cast<const char*>(packet_->data), static_cast<std::size_t>(packet_->size));
        // libavformat 5 takes the first five bytes of every metadata-in-PES
        // payload for an access unit cell header, also in the private stream
        // where HLS carries a bare ID3 tag: the tag's "ID3" and version are
        // gone. They are put back (2.4, the version such streams use).
        if (packet.payload.rfind("ID3", 0) != 0 && packet.payload.size() >= 5)
            packet.payload.insert(0, std::string("ID3\x04\x00", 5));
    }
    return Read::Packet;
}

}  // namespace
}  // namespace platform

// Exported under a plain C name so that it can be looked up in the loaded module. The caller owns
// the returned object and must delete it; on failure the result is null, with the reason in
// problem if one was given.
extern "C" __attribute__((visibility("default"))) platform::MediaDemuxer* ztrMediaDemuxerOpen(
    std::shared_ptr<platform::MediaByteSource> source, std::string* problem) {
    return platform::LibavDemuxer::open(std::move(source), problem).release();
}
