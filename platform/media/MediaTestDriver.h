#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVAssetResourceLoadingRequest.h"
#include "platform/media/AVAssetTrack.h"
#include "platform/media/AVMediaSelectionOption.h"
#include "platform/media/AVMetadataItem.h"
#include "platform/media/AVPlayerItemAccessLogEvent.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/AVURLAsset.h"
#include "platform/media/CMTime.h"
#include "platform/ui/Geometry.h"

namespace platform {

class AVPlayer;

// What a scripted asset loads, with no network.
struct ScriptedMedia {
    // kCMTimeIndefinite makes a live stream.
    CMTime duration = CMTimeMake(60, 1);
    CGSize presentationSize{1280, 720};
    // Empty: a video track of presentationSize and an audio track.
    std::vector<AVAssetTrackPtr> tracks;
    std::vector<AVMediaSelectionOptionPtr> legibleOptions;
    // Content keys the resource loader delegate must deliver ("skd://…").
    std::vector<std::string> keyURIs;
    long long indicatedBitrate = 2000000;
    std::vector<long long> variantBitrates;
    double liveWindowSeconds = 30;
    // The asset fails to load with this error.
    ErrorPtr loadError;
    // The load waits for completeLoading().
    bool holdLoading = false;
};

// Test drivers of the media engine: scripted assets that load without
// network, and the events a real stream would produce (status changes,
// stalls, metadata, time jumps, failures, external playback, access-log
// entries, key requests), all on the virtual clock. Not used by the program.
class MediaTestDriver {
public:
    static std::shared_ptr<AVURLAsset> scriptedAsset(ScriptedMedia media = {},
                                                     const std::string& url = "https://media.test/scripted.m3u8");
    static std::shared_ptr<AVPlayerItem> scriptedItem(ScriptedMedia media = {},
                                                      const std::string& url = "https://media.test/scripted.m3u8");
    // Lets a held scripted load finish (on the main queue).
    static void completeLoading(AVURLAsset& asset);

    // Sets the status now, announcing it even when unchanged. Ready makes an
    // item ready without network (its duration stays what setDuration gave,
    // indefinite otherwise); Failed fails it (posting failed-to-play-to-end
    // when it was playing).
    static void setStatus(AVPlayerItem& item, AVPlayerItemStatus status, ErrorPtr error = nullptr);
    static void setDuration(AVPlayerItem& item, const CMTime& duration);
    static void setPresentationSize(AVPlayerItem& item, CGSize size);
    static void setTracks(AVPlayerItem& item, const std::vector<AVAssetTrackPtr>& tracks);

    // The buffer runs dry: the stall notification, "playbackLikelyToKeepUp"
    // false, time stops. Recovery lets it go on.
    static void stall(AVPlayerItem& item);
    static void recoverFromStall(AVPlayerItem& item);
    // Metadata that arrives when playback reaches `at`; or at once.
    static void scheduleTimedMetadata(AVPlayerItem& item, const CMTime& at, std::vector<AVMetadataItemPtr> items);
    static void deliverTimedMetadata(AVPlayerItem& item, std::vector<AVMetadataItemPtr> items);
    // The playhead jumps (a discontinuity of the stream): time-jumped notification.
    static void jumpTime(AVPlayerItem& item, const CMTime& to);
    // Fails while playing: status failed, then the failed-to-play-to-end notification.
    static void failDuringPlayback(AVPlayerItem& item, ErrorPtr error);
    static void addAccessLogEvent(AVPlayerItem& item, AVPlayerItemAccessLogEventPtr event);
    // An external (AirPlay) route takes or gives back the video; announced even when unchanged.
    static void setExternalPlaybackActive(AVPlayer& player, bool active);

    // A key (or renewal) request of the asset's resource loader, as the
    // engine would make it; `completion` runs on the main queue when finished.
    static std::shared_ptr<AVAssetResourceLoadingRequest> requestResource(
        AVURLAsset& asset, std::optional<URL> url, bool renewal = false, bool withDataRequest = true,
        std::function<void(const std::shared_ptr<AVAssetResourceLoadingRequest>&, const ErrorPtr&)> completion = {},
        ErrorPtr contentKeyRequestError = nullptr);
    // (contentKeyRequestError: streamingContentKeyRequestDataForApp of that request fails with it.)
};

}  // namespace platform
