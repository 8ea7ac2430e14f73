#include "QOLMPlayerItemModel.h"

#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVURLAsset.h"

namespace {

using M = QOLMPlayerItemModel;

const qolm_kvc::Property<M> kPlayerItemModelProperties[] = {
    QOLM_KVC_PROPERTY(M, contentDuration, setContentDuration),
    QOLM_KVC_PROPERTY(M, duration, setDuration),
    QOLM_KVC_PROPERTY(M, status, setStatus),
    QOLM_KVC_PROPERTY(M, framerate, setFramerate),
    QOLM_KVC_PROPERTY(M, mediaTypes, setMediaTypes),
    QOLM_KVC_PROPERTY(M, playable, setPlayable),
    QOLM_KVC_PROPERTY(M, naturalSize, setNaturalSize),
    QOLM_KVC_PROPERTY(M, presentationSize, setPresentationSize),
    QOLM_KVC_PROPERTY(M, playbackType, setPlaybackType),
    QOLM_KVC_PROPERTY(M, observedBitrate, setObservedBitrate),
    QOLM_KVC_PROPERTY(M, indicatedBitrate, setIndicatedBitrate),
    QOLM_KVC_PROPERTY(M, numberOfBytesTransferred, setNumberOfBytesTransferred),
    QOLM_KVC_PROPERTY(M, numberOfStalls, setNumberOfStalls),
    QOLM_KVC_PROPERTY(M, durationWatched, setDurationWatched),
    QOLM_KVC_PROPERTY(M, snapshotStreamTime, setSnapshotStreamTime),
    QOLM_KVC_PROPERTY(M, snapshotContentTime, setSnapshotContentTime),
    QOLM_KVC_PROPERTY(M, assetType, setAssetType),
};

}  // namespace

QOLM_KVC_IMPLEMENT(QOLMPlayerItemModel, QOLMKeyValueCodingRoot, std::span<const qolm_kvc::Property<M>>(kPlayerItemModelProperties))

QOLMPlayerItemModel::QOLMPlayerItemModel(const platform::AVPlayerItem& item, const platform::CMTime& contentDuration)
    : contentDuration_(contentDuration) {
    // Value and timescale only: the duration's own flags and epoch are not
    // carried over, so a live item's indefinite time becomes 0/0.
    platform::CMTime itemDuration = item.duration();
    duration_ = platform::CMTime{itemDuration.value, itemDuration.timescale, platform::kCMTimeFlags_Valid, 0};
    status_ = static_cast<std::int64_t>(item.status());
    presentationSize_ = item.presentationSize();
    snapshotStreamTime_ = item.currentTime();

    // The last video track in track order gives the video facts.
    platform::AVAssetTrackPtr videoTrack;
    for (const auto& track : item.tracks()) {
        if (!track || !track->assetTrack()) continue;
        const std::string& type = track->assetTrack()->mediaType();
        mediaTypes_.push(type);
        if (type == platform::AVMediaTypeVideo) videoTrack = track->assetTrack();
    }
    if (videoTrack) {
        framerate_ = videoTrack->nominalFrameRate();
        naturalSize_ = videoTrack->naturalSize();
        playable_ = videoTrack->isPlayable();
    }

    if (auto log = item.accessLog(); log && !log->events().empty()) {
        const auto& event = log->events().back();
        if (!event->playbackType.empty()) playbackType_ = event->playbackType;
        observedBitrate_ = event->observedBitrate;
        indicatedBitrate_ = event->indicatedBitrate;
        numberOfBytesTransferred_ = event->numberOfBytesTransferred;
        numberOfStalls_ = event->numberOfStalls;
        durationWatched_ = event->durationWatched;
    }

    if (auto urlAsset = std::dynamic_pointer_cast<platform::AVURLAsset>(item.asset()))
        assetType_ = urlAsset->url().pathExtension();
}
