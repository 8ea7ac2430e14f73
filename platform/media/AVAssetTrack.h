#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"

namespace platform {

// One track of an asset: its media type ("vide", "soun", "text", "clcp"…)
// and the facts the engine knows of it.
class AVAssetTrack : public Object {
public:
    AVAssetTrack(std::int32_t trackID, std::string mediaType) : trackID_(trackID), mediaType_(std::move(mediaType)) {}

    std::int32_t trackID() const { return trackID_; }
    const std::string& mediaType() const { return mediaType_; }
    CGSize naturalSize() const { return naturalSize_; }
    void setNaturalSize(CGSize size) { naturalSize_ = size; }
    // Bits per second.
    float estimatedDataRate() const { return estimatedDataRate_; }
    void setEstimatedDataRate(float rate) { estimatedDataRate_ = rate; }
    // Frames per second; 0 when unknown or not video.
    float nominalFrameRate() const { return nominalFrameRate_; }
    void setNominalFrameRate(float rate) { nominalFrameRate_ = rate; }
    bool isPlayable() const { return playable_; }
    void setPlayable(bool playable) { playable_ = playable; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    const std::string& languageCode() const { return languageCode_; }
    void setLanguageCode(std::string code) { languageCode_ = std::move(code); }
    const std::string& extendedLanguageTag() const { return extendedLanguageTag_; }
    void setExtendedLanguageTag(std::string tag) { extendedLanguageTag_ = std::move(tag); }
    // The track's codecs as HLS names them ("avc1.64001f"); empty when unknown.
    const std::string& codec() const { return codec_; }
    void setCodec(std::string codec) { codec_ = std::move(codec); }
    bool hasMediaCharacteristic(const std::string& characteristic) const;

    std::string className() const override { return "AVAssetTrack"; }
    std::string description() const override;

private:
    std::int32_t trackID_;
    std::string mediaType_;
    CGSize naturalSize_;
    float estimatedDataRate_ = 0;
    float nominalFrameRate_ = 0;
    bool playable_ = true;
    bool enabled_ = true;
    std::string languageCode_;
    std::string extendedLanguageTag_;
    std::string codec_;
};

using AVAssetTrackPtr = std::shared_ptr<AVAssetTrack>;

}  // namespace platform
