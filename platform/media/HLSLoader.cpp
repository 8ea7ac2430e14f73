#include "platform/media/HLSLoader.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/foundation/Singleton.h"
#include "platform/media/AVError.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/HLSPlaylist.h"
#include "platform/media/MediaFeed.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPError.h"
#include "platform/net/HTTPSession.h"

namespace platform {
namespace {

// One session for the engine's playlist requests; completions on the main queue.
std::shared_ptr<HTTPSession> mediaSession() {
    static SharedInstance<HTTPSession> session;
    return session.get();
}

std::vector<std::string> split(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find(separator, start);
        if (end == std::string::npos) end = text.size();
        std::string part = text.substr(start, end - start);
        part.erase(0, part.find_first_not_of(" \t"));
        part.erase(part.find_last_not_of(" \t") + 1);
        if (!part.empty()) parts.push_back(part);
        start = end + 1;
    }
    return parts;
}

bool hasPrefix(const std::string& text, std::initializer_list<const char*> prefixes) {
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const char* p) { return text.rfind(p, 0) == 0; });
}

// Tracks from what the variant says of its codecs and picture.
std::vector<AVAssetTrackPtr> tracksOfVariant(const HLSVariant& variant) {
    bool video = false, audio = false, text = false;
    std::string videoCodec, audioCodec;
    for (const auto& codec : split(variant.codecs, ',')) {
        if (hasPrefix(codec, {"avc1", "avc3", "hvc1", "hev1", "dvh1", "dvhe", "vp09", "av01", "mp4v"})) {
            video = true;
            if (videoCodec.empty()) videoCodec = codec;
        } else if (hasPrefix(codec, {"mp4a", "ac-3", "ec-3", "ac-4", "fLaC", "Opus", "alac", "mp3"})) {
            audio = true;
            if (audioCodec.empty()) audioCodec = codec;
        } else if (hasPrefix(codec, {"wvtt", "stpp"})) {
            text = true;
        }
    }
    if (variant.codecs.empty()) {  // nothing said: a picture if it has a size, and sound
        video = variant.width > 0 && variant.height > 0;
        audio = true;
    }
    std::vector<AVAssetTrackPtr> tracks;
    std::int32_t id = 1;
    if (video) {
        auto t = std::make_shared<AVAssetTrack>(id++, AVMediaTypeVideo);
        t->setNaturalSize(CGSize{static_cast<double>(variant.width), static_cast<double>(variant.height)});
        t->setNominalFrameRate(static_cast<float>(variant.frameRate));
        if (variant.bandwidth > 0) t->setEstimatedDataRate(static_cast<float>(variant.bandwidth));
        t->setCodec(videoCodec);
        tracks.push_back(t);
    }
    if (audio) {
        auto t = std::make_shared<AVAssetTrack>(id++, AVMediaTypeAudio);
        t->setCodec(audioCodec);
        tracks.push_back(t);
    }
    if (text) tracks.push_back(std::make_shared<AVAssetTrack>(id++, AVMediaTypeText));
    return tracks;
}

// Tracks of a media playlist played on its own: sound only when its segments are audio files.
std::vector<AVAssetTrackPtr> tracksOfMediaPlaylist(const HLSPlaylist& media) {
    bool audioOnly = !media.segments.empty();
    for (const auto& s : media.segments) {
        std::string path = s.uri.substr(0, s.uri.find_first_of("?#"));
        std::string ext = path.substr(path.find_last_of('.') == std::string::npos ? path.size() : path.find_last_of('.'));
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        if (ext != ".aac" && ext != ".mp3" && ext != ".ac3" && ext != ".ec3") audioOnly = false;
    }
    std::vector<AVAssetTrackPtr> tracks;
    std::int32_t id = 1;
    if (!audioOnly) tracks.push_back(std::make_shared<AVAssetTrack>(id++, AVMediaTypeVideo));
    tracks.push_back(std::make_shared<AVAssetTrack>(id++, AVMediaTypeAudio));
    return tracks;
}

std::string resolvedText(const std::string& uri, const URL& base) {
    if (uri.empty()) return "";
    auto url = URL::parse(uri, base);
    return url ? url->absoluteString() : uri;
}

AVMediaSelectionOptionPtr optionOf(const HLSRendition& r, const URL& base) {
    std::vector<std::string> characteristics;
    std::string mediaType;
    if (r.type == "AUDIO") {
        mediaType = AVMediaTypeAudio;
        characteristics.emplace_back(AVMediaCharacteristicAudible);
    } else {
        mediaType = r.type == "CLOSED-CAPTIONS" ? AVMediaTypeClosedCaption : AVMediaTypeSubtitle;
        characteristics.emplace_back(AVMediaCharacteristicLegible);
        if (r.type == "CLOSED-CAPTIONS") {
            characteristics.emplace_back(AVMediaCharacteristicTranscribesSpokenDialogForAccessibility);
            characteristics.emplace_back(AVMediaCharacteristicDescribesMusicAndSoundForAccessibility);
        }
        if (r.forced) characteristics.emplace_back(AVMediaCharacteristicContainsOnlyForcedSubtitles);
    }
    for (const auto& c : split(r.characteristics, ',')) {
        if (std::find(characteristics.begin(), characteristics.end(), c) == characteristics.end())
            characteristics.push_back(c);
    }
    auto option = std::make_shared<AVMediaSelectionOption>(mediaType, r.name, r.language, characteristics);
    option->setURI(resolvedText(r.uri, base));
    option->setInstreamID(r.instreamID);
    return option;
}

// The selection group of the renditions of the given types that the variant
// refers to (every one of those types when the variant names no group).
AVMediaSelectionGroupPtr groupOf(const HLSPlaylist& master, const URL& base, const HLSVariant& variant,
                                 bool legible) {
    std::vector<AVMediaSelectionOptionPtr> options;
    AVMediaSelectionOptionPtr defaultOption;
    for (const auto& r : master.renditions) {
        bool wanted = legible ? (r.type == "SUBTITLES" || r.type == "CLOSED-CAPTIONS") : r.type == "AUDIO";
        if (!wanted) continue;
        const std::string& group = r.type == "SUBTITLES"         ? variant.subtitlesGroup
                                   : r.type == "CLOSED-CAPTIONS" ? variant.closedCaptionsGroup
                                                                 : variant.audioGroup;
        if (!group.empty() && r.groupID != group) continue;
        auto option = optionOf(r, base);
        if (r.isDefault && !defaultOption) defaultOption = option;
        options.push_back(option);
    }
    if (options.empty()) return nullptr;
    if (!legible && !defaultOption) defaultOption = options.front();
    return std::make_shared<AVMediaSelectionGroup>(options, defaultOption, legible);
}

}  // namespace

MediaContent HLSLoader::contentFrom(const HLSPlaylist& media, const URL& mediaURL, const HLSPlaylist* master,
                                    const URL* masterURL) {
    MediaContent content;
    bool live = media.isLive();
    content.duration = live ? kCMTimeIndefinite
                            : CMTimeMakeWithSeconds(media.totalDuration(), kCMTimeNanosecondTimescale);
    content.liveWindowSeconds = live ? media.totalDuration() : 0;
    content.playbackType = live ? "LIVE" : "VOD";
    content.uri = mediaURL.absoluteString();
    content.serverAddress = mediaURL.host();

    std::set<std::string> seen;
    auto addKeys = [&](const HLSPlaylist& playlist) {
        for (const auto& key : playlist.keys) {
            if (key.method.empty() || key.method == "NONE" || key.uri.empty()) continue;
            auto url = URL::parse(key.uri);
            // Keys over http(s) are clear keys the engine would fetch itself; the others are the delegate's.
            if (url && url->isHTTP()) continue;
            if (seen.insert(key.uri).second) content.keyURIs.push_back(key.uri);
        }
    };
    if (master) addKeys(*master);
    addKeys(media);

    if (master && !master->variants.empty()) {
        const HLSVariant& variant = master->variants.front();
        content.tracks = tracksOfVariant(variant);
        content.indicatedBitrate = variant.bandwidth;
        for (const auto& v : master->variants) content.variantBitrates.push_back(v.bandwidth);
        const URL& base = masterURL ? *masterURL : mediaURL;
        content.legibleGroup = groupOf(*master, base, variant, true);
        content.audibleGroup = groupOf(*master, base, variant, false);
    } else {
        content.tracks = tracksOfMediaPlaylist(media);
    }
    return content;
}

std::shared_ptr<HLSLoader> HLSLoader::start(URL url, Headers headers, Completion completion) {
    auto loader = std::make_shared<HLSLoader>(std::move(url), std::move(headers), std::move(completion));
    if (!loader->url_.isHTTP()) {
        // Only http and https are fetched; the answer still comes later, as for any load.
        auto error = makeAVError(AVErrorUnknown, "The media URL is not an http or https URL.",
                                 makeURLError(kURLErrorUnsupportedURL, loader->url_.absoluteString()));
        std::weak_ptr<HLSLoader> weak = loader;
        DispatchQueue::main()->async([weak, error] {
            if (auto self = weak.lock()) self->finish(std::nullopt, error);
        });
        return loader;
    }
    loader->fetch(loader->url_, [weak = std::weak_ptr<HLSLoader>(loader)](const std::string& body, const URL& finalURL) {
        if (auto self = weak.lock()) self->loaded(body, finalURL);
    });
    return loader;
}

HLSLoader::HLSLoader(URL url, Headers headers, Completion completion)
    : url_(std::move(url)), headers_(std::move(headers)), completion_(std::move(completion)) {}

void HLSLoader::cancel() {
    done_ = true;
    completion_ = nullptr;
    if (feed_) feed_->cancel();
    feed_.reset();
    if (task_) task_->cancel();
    task_.reset();
}

void HLSLoader::fetch(const URL& url, std::function<void(const std::string& body, const URL& finalURL)> next) {
    HTTPRequest request(url.absoluteString());
    for (const auto& [name, value] : headers_) request.setValue(value, name);
    request.maximumBodyBytes = HTTPBodyLimits::kPlaylist;
    std::weak_ptr<HLSLoader> weak = weak_from_this();
    ++requests_;
    task_ = mediaSession()->dataTask(
        request, [weak, next, url](const HTTPResponsePtr& response, const std::string& data, const ErrorPtr& error) {
            auto self = weak.lock();
            if (!self || self->done_) return;
            self->task_.reset();
            self->bytes_ += static_cast<long long>(data.size());
            if (error) {
                self->finish(std::nullopt, makeAVError(AVErrorUnknown, error->localizedDescription(), error));
                return;
            }
            int status = response ? response->statusCode() : 0;
            if (status < 200 || status > 299) {
                std::string reason = "HTTP " + std::to_string(status) + ": " +
                                     HTTPResponse::localizedStringForStatusCode(status);
                auto underlying = makeURLError(kURLErrorBadServerResponse, url.absoluteString(),
                                               Value::dictionary({{kHTTPErrorStatusCodeKey, status}}));
                self->finish(std::nullopt, makeAVError(AVErrorUnknown, reason, underlying));
                return;
            }
            next(data, response->url());
        });
}

void HLSLoader::loaded(const std::string& body, const URL& url) {
    std::string problem;
    auto playlist = HLSPlaylist::parse(body, &problem);
    if (!playlist) {
        finish(std::nullopt, makeAVError(AVErrorFileFormatNotRecognized, problem));
        return;
    }
    if (playlist->kind == HLSPlaylist::Kind::Master) {
        if (master_) {  // a variant that is itself a master playlist
            finish(std::nullopt, makeAVError(AVErrorFileFormatNotRecognized, "A variant stream is a master playlist."));
            return;
        }
        auto variantURL = URL::parse(playlist->variants.front().uri, url);
        if (!variantURL) {
            finish(std::nullopt, makeAVError(AVErrorFileFormatNotRecognized, "The variant stream's URI is not a URL."));
            return;
        }
        master_ = std::make_shared<HLSPlaylist>(std::move(*playlist));
        masterURL_ = url;
        fetch(*variantURL, [weak = weak_from_this()](const std::string& next, const URL& finalURL) {
            if (auto self = weak.lock()) self->loaded(next, finalURL);
        });
        return;
    }
    MediaContent content = contentFrom(*playlist, url, master_.get(), masterURL_ ? &*masterURL_ : nullptr);
    content.bytesTransferred = bytes_;
    content.mediaRequests = requests_;
    std::vector<MediaFeed::Segment> segments;
    double start = 0;
    for (const auto& s : playlist->segments) {
        if (auto segmentURL = URL::parse(s.uri, url); segmentURL && segmentURL->isHTTP())
            segments.push_back(MediaFeed::Segment{*segmentURL, start, s.duration});
        start += s.duration;
    }
    if (segments.empty()) {
        finish(std::move(content), nullptr);
        return;
    }
    // Loaded once the first segments are in (segments that fail are gaps).
    auto feed = MediaFeed::segmented(std::move(segments), headers_);
    content.feed = feed;
    feed_ = feed;
    feed->whenBuffered(MediaFeed::kStartupSeconds, [weak = weak_from_this(), content]() mutable {
        if (auto self = weak.lock()) self->finish(std::move(content), nullptr);
    });
}

void HLSLoader::finish(std::optional<MediaContent> content, ErrorPtr error) {
    if (done_) return;
    done_ = true;
    feed_.reset();
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion) completion(std::move(content), std::move(error));
}

}  // namespace platform
