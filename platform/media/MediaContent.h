#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/media/AVAssetTrack.h"
#include "platform/media/AVMediaSelectionGroup.h"
#include "platform/media/CMTime.h"

namespace platform {

class MediaFeed;

// What loading an asset taught the engine: what the item will play and what
// its access log will say. Filled from an HLS playlist, a progressive
// file's container, or by a test.
struct MediaContent {
    // Indefinite for live streams.
    CMTime duration = kCMTimeIndefinite;
    bool playable = true;
    std::vector<AVAssetTrackPtr> tracks;
    AVMediaSelectionGroupPtr legibleGroup;
    AVMediaSelectionGroupPtr audibleGroup;
    // Content keys the resource loader's delegate must load before the
    // stream plays ("skd://…"), as written in the playlist.
    std::vector<std::string> keyURIs;
    // Sum of the segments a live playlist offers (its seekable window).
    double liveWindowSeconds = 0;
    // What brings the media in while the item plays (segments, the file's
    // packets); none for content that needs no download (a test's).
    std::shared_ptr<MediaFeed> feed;

    // Access-log facts.
    std::string playbackType = "VOD";  // "VOD", "LIVE"
    std::string uri;                   // the media playlist played
    std::string serverAddress;
    long long indicatedBitrate = -1;   // of the variant played; -1 when unknown
    std::vector<long long> variantBitrates;  // every variant's, in playlist order
    long long bytesTransferred = 0;
    int mediaRequests = 0;
};

}  // namespace platform
