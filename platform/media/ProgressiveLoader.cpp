#include "platform/media/ProgressiveLoader.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Dispatch.h"
#include "platform/media/AVError.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/MediaByteSource.h"
#include "platform/media/MediaDemuxer.h"
#include "platform/media/MediaFeed.h"

namespace platform {
namespace {

bool startsLikePlaylist(std::string head, const std::string& contentType) {
    if (contentType.find("mpegurl") != std::string::npos) return true;
    if (head.rfind("\xEF\xBB\xBF", 0) == 0) head.erase(0, 3);
    std::size_t first = 0;
    while (first < head.size() && std::isspace(static_cast<unsigned char>(head[first]))) ++first;
    return head.compare(first, 7, "#EXTM3U") == 0;
}

AVAssetTrackPtr progressiveTrack(const DemuxedStream& s) {
    const char* type = nullptr;
    switch (s.kind) {
        case DemuxedStream::Kind::Video: type = s.attachedPicture ? nullptr : AVMediaTypeVideo; break;
        case DemuxedStream::Kind::Audio: type = AVMediaTypeAudio; break;
        case DemuxedStream::Kind::Subtitle: type = AVMediaTypeSubtitle; break;
        case DemuxedStream::Kind::TimedID3: type = AVMediaTypeMetadata; break;
        case DemuxedStream::Kind::Other: break;
    }
    if (!type) return nullptr;
    auto track = std::make_shared<AVAssetTrack>(s.trackID, type);
    if (s.kind == DemuxedStream::Kind::Video) {
        track->setNaturalSize(CGSize{static_cast<double>(s.width), static_cast<double>(s.height)});
        track->setNominalFrameRate(static_cast<float>(s.frameRate));
    }
    if (s.bitRate > 0) track->setEstimatedDataRate(static_cast<float>(s.bitRate));
    track->setCodec(s.codec);
    track->setLanguageCode(s.language);
    return track;
}

}  // namespace

std::shared_ptr<ProgressiveLoader> ProgressiveLoader::start(URL url, Headers headers, Completion completion) {
    auto loader = std::make_shared<ProgressiveLoader>(url, std::move(headers), std::move(completion));
    std::weak_ptr<ProgressiveLoader> weak = loader;
    auto source = loader->source_;
    DispatchQueue::global()->async([weak, source, url] {
        Outcome outcome = load(source, url);
        DispatchQueue::main()->async([weak, outcome = std::move(outcome)]() mutable {
            if (auto self = weak.lock()) self->finish(std::move(outcome));
        });
    });
    return loader;
}

ProgressiveLoader::ProgressiveLoader(URL url, Headers headers, Completion completion)
    : url_(url), completion_(std::move(completion)), source_(std::make_shared<HTTPRangeSource>(url, std::move(headers))) {}

ProgressiveLoader::~ProgressiveLoader() { source_->cancel(); }

void ProgressiveLoader::cancel() {
    done_ = true;
    completion_ = nullptr;
    source_->cancel();
}

ProgressiveLoader::Outcome ProgressiveLoader::load(const std::shared_ptr<HTTPRangeSource>& source, const URL& url) {
    Outcome outcome;
    std::string head = source->head(64);
    if (auto error = source->error()) {
        outcome.error = error;
        return outcome;
    }
    if (startsLikePlaylist(head, source->contentType())) {
        outcome.isPlaylist = true;
        return outcome;
    }
    std::string problem;
    auto demuxer = MediaDemuxer::open(source, &problem);
    if (!demuxer) {
        ErrorPtr cause = source->error();
        outcome.error = cause ? cause : makeAVError(AVErrorFileFormatNotRecognized, problem);
        return outcome;
    }
    MediaContent content;
    for (const auto& s : demuxer->streams()) {
        if (auto track = progressiveTrack(s)) content.tracks.push_back(track);
    }
    bool audible = false;
    for (const auto& t : content.tracks)
        audible = audible || t->mediaType() == AVMediaTypeVideo || t->mediaType() == AVMediaTypeAudio;
    if (!audible) {
        outcome.error = makeAVError(AVErrorFileFormatNotRecognized, "The media has neither picture nor sound.");
        return outcome;
    }
    double duration = demuxer->durationSeconds();
    if (!(duration > 0)) {
        outcome.error = makeAVError(AVErrorFileFailedToParse, "The media does not say how long it is.");
        return outcome;
    }
    content.duration = CMTimeMakeWithSeconds(duration, kCMTimeNanosecondTimescale);
    content.playbackType = "VOD";
    content.uri = url.absoluteString();
    content.serverAddress = url.host();
    content.bytesTransferred = source->bytesTransferred();
    content.mediaRequests = source->requests();
    content.feed = MediaFeed::progressive(std::move(demuxer), duration);
    outcome.content = std::move(content);
    return outcome;
}

void ProgressiveLoader::finish(Outcome outcome) {
    if (done_) return;
    if (outcome.content && outcome.content->feed && !waited_) {
        // Loaded once the start of the media is in (or all of it, or it broke off).
        waited_ = true;
        auto feed = outcome.content->feed;
        double startup = std::min(MediaFeed::kStartupSeconds, CMTimeGetSeconds(outcome.content->duration));
        std::weak_ptr<ProgressiveLoader> weak = weak_from_this();
        feed->whenBuffered(startup, [weak, feed, outcome]() mutable {
            auto self = weak.lock();
            if (!self) return;
            if (auto error = feed->error(); error && feed->bufferedSeconds() < MediaFeed::kStartupSeconds) {
                outcome.content.reset();
                outcome.error = error;
            }
            self->finish(std::move(outcome));
        });
        return;
    }
    done_ = true;
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion(std::move(outcome.content), std::move(outcome.error), outcome.isPlaylist);
}

}  // namespace platform
