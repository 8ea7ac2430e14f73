#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// One entry of an item's access log: a stretch of playback of one variant.
// Numbers that are not known are negative, as on the platform.
class AVPlayerItemAccessLogEvent : public Object {
public:
    std::string URI;
    std::string serverAddress;
    std::string playbackSessionID;
    // "VOD", "LIVE" or "FILE"; "" when not known.
    std::string playbackType;
    // When this stretch started; none when not known.
    Value playbackStartDate;
    double playbackStartOffset = -1;
    long long numberOfMediaRequests = -1;
    long long numberOfServerAddressChanges = -1;
    long long numberOfStalls = -1;
    long long numberOfBytesTransferred = -1;
    long long numberOfDroppedVideoFrames = -1;
    double transferDuration = -1;
    double durationWatched = -1;
    double segmentsDownloadedDuration = -1;
    double startupTime = -1;
    // Bits per second.
    double observedBitrate = -1;
    double indicatedBitrate = -1;
    double indicatedAverageBitrate = -1;
    double switchBitrate = -1;

    std::string className() const override { return "AVPlayerItemAccessLogEvent"; }
};

using AVPlayerItemAccessLogEventPtr = std::shared_ptr<AVPlayerItemAccessLogEvent>;

}  // namespace platform
