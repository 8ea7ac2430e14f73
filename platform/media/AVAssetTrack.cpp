#include "platform/media/AVAssetTrack.h"

#include "platform/media/AVMediaFormat.h"

namespace platform {

bool AVAssetTrack::hasMediaCharacteristic(const std::string& characteristic) const {
    if (characteristic == AVMediaCharacteristicVisual) return mediaType_ == AVMediaTypeVideo;
    if (characteristic == AVMediaCharacteristicAudible) return mediaType_ == AVMediaTypeAudio;
    if (characteristic == AVMediaCharacteristicLegible)
        return mediaType_ == AVMediaTypeClosedCaption || mediaType_ == AVMediaTypeSubtitle ||
               mediaType_ == AVMediaTypeText;
    if (characteristic == AVMediaCharacteristicFrameBased) return mediaType_ == AVMediaTypeVideo;
    return false;
}

std::string AVAssetTrack::description() const {
    return "<AVAssetTrack: trackID = " + std::to_string(trackID_) + ", mediaType = " + mediaType_ + ">";
}

}  // namespace platform
