#pragma once

#include <string>

#include "platform/foundation/Value.h"

// The segment description of a video for audience measurement.
class ZTRVideoUtility {
public:
    // Fixed asset identifiers of the live and the recorded (DVR) stream.
    static constexpr const char* kLiveStreamAssetId = "ZTRN_live_stream_asset_000000001";
    static constexpr const char* kDVRStreamAssetId = "ZTRN_dvr_stream_asset_0000000001";

    // gestureValueStringFromVideo: "segid:%@;segastid:%@;segnum:%ld;segtitle:%@;seglength:%@".
    static std::string gestureValueStringFromVideo(const platform::Value& video);
};
