#include "platform/media/MediaTestDriver.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVURLAsset.h"

namespace platform {

std::shared_ptr<AVURLAsset> MediaTestDriver::scriptedAsset(ScriptedMedia media, const std::string& url) {
    auto parsed = URL::parse(url);
    auto asset = std::make_shared<AVURLAsset>(parsed ? *parsed : *URL::parse("https://media.test/scripted.m3u8"));
    MediaContent content;
    bool live = !CMTimeIsNumeric(media.duration);
    content.duration = live ? kCMTimeIndefinite : media.duration;
    content.playbackType = live ? "LIVE" : "VOD";
    content.liveWindowSeconds = live ? media.liveWindowSeconds : 0;
    content.tracks = media.tracks;
    if (content.tracks.empty()) {
        auto video = std::make_shared<AVAssetTrack>(1, AVMediaTypeVideo);
        video->setNaturalSize(media.presentationSize);
        content.tracks = {video, std::make_shared<AVAssetTrack>(2, AVMediaTypeAudio)};
    }
    if (!media.legibleOptions.empty())
        content.legibleGroup = std::make_shared<AVMediaSelectionGroup>(media.legibleOptions, nullptr, true);
    content.keyURIs = media.keyURIs;
    content.indicatedBitrate = media.indicatedBitrate;
    content.variantBitrates = media.variantBitrates;
    content.uri = asset->url().absoluteString();
    content.serverAddress = asset->url().host();
    content.mediaRequests = 0;
    asset->scripted_ = true;
    asset->scriptedContent_ = std::move(content);
    asset->scriptedError_ = media.loadError;
    asset->holdScriptedLoad_ = media.holdLoading;
    return asset;
}

std::shared_ptr<AVPlayerItem> MediaTestDriver::scriptedItem(ScriptedMedia media, const std::string& url) {
    return std::make_shared<AVPlayerItem>(scriptedAsset(std::move(media), url));
}

void MediaTestDriver::completeLoading(AVURLAsset& asset) {
    asset.holdScriptedLoad_ = false;
    if (asset.statusOfValueForKey("duration") == AVKeyValueStatus::Loading) asset.startLoading();
}

void MediaTestDriver::setStatus(AVPlayerItem& item, AVPlayerItemStatus status, ErrorPtr error) {
    auto keepAlive = item.shared_from_this();
    switch (status) {
        case AVPlayerItemStatus::ReadyToPlay:
            if (item.status_ == AVPlayerItemStatus::ReadyToPlay) {
                item.setStatus(status, nullptr);
                return;
            }
            if (!item.content_) {
                item.content_ = item.asset_->loadedContent();
                // A scripted asset still loading: what it would load.
                auto urlAsset = std::dynamic_pointer_cast<AVURLAsset>(item.asset_);
                if (!item.content_ && urlAsset && urlAsset->scripted_) item.content_ = urlAsset->scriptedContent_;
                if (!item.content_) {
                    MediaContent content;
                    content.duration = item.duration_;
                    content.playbackType = CMTimeIsNumeric(item.duration_) ? "VOD" : "LIVE";
                    item.content_ = std::move(content);
                }
            }
            if (CMTimeIsNumeric(item.duration_)) item.content_->duration = item.duration_;
            item.becomeReady();
            return;
        case AVPlayerItemStatus::Failed:
            item.fail(error, false);
            return;
        case AVPlayerItemStatus::Unknown:
            item.setStatus(status, nullptr);
            item.notifyPlayer();
            return;
    }
}

void MediaTestDriver::setDuration(AVPlayerItem& item, const CMTime& duration) {
    item.change("duration", item.duration_, duration);
    if (item.content_) item.content_->duration = duration;
    item.notifyPlayer();
}

void MediaTestDriver::setPresentationSize(AVPlayerItem& item, CGSize size) {
    item.change("presentationSize", item.presentationSize_, size);
}

void MediaTestDriver::setTracks(AVPlayerItem& item, const std::vector<AVAssetTrackPtr>& tracks) {
    std::vector<AVPlayerItemTrackPtr> itemTracks;
    for (const auto& t : tracks) itemTracks.push_back(std::make_shared<AVPlayerItemTrack>(t));
    item.change("tracks", item.tracks_, std::move(itemTracks));
}

void MediaTestDriver::stall(AVPlayerItem& item) { item.stall(); }

void MediaTestDriver::recoverFromStall(AVPlayerItem& item) { item.recoverFromStall(); }

void MediaTestDriver::scheduleTimedMetadata(AVPlayerItem& item, const CMTime& at, std::vector<AVMetadataItemPtr> items) {
    item.scheduleMetadata(CMTimeIsNumeric(at) ? CMTimeGetSeconds(at) : 0, std::move(items));
}

void MediaTestDriver::deliverTimedMetadata(AVPlayerItem& item, std::vector<AVMetadataItemPtr> items) {
    item.setTimedMetadata(std::move(items));
}

void MediaTestDriver::jumpTime(AVPlayerItem& item, const CMTime& to) {
    auto keepAlive = item.shared_from_this();
    item.jumpTo(CMTimeIsNumeric(to) ? CMTimeGetSeconds(to) : 0);
}

void MediaTestDriver::failDuringPlayback(AVPlayerItem& item, ErrorPtr error) { item.fail(std::move(error), true); }

void MediaTestDriver::addAccessLogEvent(AVPlayerItem& item, AVPlayerItemAccessLogEventPtr event) {
    item.addAccessLogEvent(std::move(event));
}

void MediaTestDriver::setExternalPlaybackActive(AVPlayer& player, bool active) {
    player.setExternalPlaybackActive(active);
}

std::shared_ptr<AVAssetResourceLoadingRequest> MediaTestDriver::requestResource(
    AVURLAsset& asset, std::optional<URL> url, bool renewal, bool withDataRequest,
    std::function<void(const std::shared_ptr<AVAssetResourceLoadingRequest>&, const ErrorPtr&)> completion,
    ErrorPtr contentKeyRequestError) {
    auto& loader = *asset.resourceLoader();
    auto request = loader.makeRequest(std::move(url), renewal, withDataRequest, std::move(completion));
    request->contentKeyRequestError_ = std::move(contentKeyRequestError);  // before any other thread sees it
    loader.dispatch(request, renewal);
    return request;
}

}  // namespace platform
