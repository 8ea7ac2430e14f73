#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QOLMKeyValueCoding.h"
#include "platform/media/CMTime.h"
#include "platform/ui/Geometry.h"

namespace platform {
class AVPlayerItem;
}

// The facts of one player item at one moment (status, durations, times,
// track facts, the latest access-log figures, asset type), for the app's
// trackers. A copy taken at construction: it does not follow the item.
class QOLMPlayerItemModel : public QOLMKeyValueCodingRoot {
public:
    // Reads the item's facts; `contentDuration` is the content item's
    // duration without ads (the framework's content item keeps it).
    QOLMPlayerItemModel(const platform::AVPlayerItem& item, const platform::CMTime& contentDuration);

    const platform::CMTime& contentDuration() const { return contentDuration_; }
    void setContentDuration(const platform::CMTime& v) { contentDuration_ = v; }
    // The item duration's value and timescale only, marked valid: an
    // indefinite (live) duration reads value 0, timescale 0.
    const platform::CMTime& duration() const { return duration_; }
    void setDuration(const platform::CMTime& v) { duration_ = v; }
    // 0 unknown, 1 ready to play, 2 failed.
    std::int64_t status() const { return status_; }
    void setStatus(std::int64_t v) { status_ = v; }
    float framerate() const { return framerate_; }
    void setFramerate(float v) { framerate_ = v; }
    // The media type of each track, in track order.
    const platform::Value& mediaTypes() const { return mediaTypes_; }
    void setMediaTypes(const platform::Value& v) { mediaTypes_ = v.isArray() ? v.deepCopy() : platform::Value(); }
    bool playable() const { return playable_; }
    void setPlayable(bool v) { playable_ = v; }
    const platform::CGSize& naturalSize() const { return naturalSize_; }
    void setNaturalSize(const platform::CGSize& v) { naturalSize_ = v; }
    const platform::CGSize& presentationSize() const { return presentationSize_; }
    void setPresentationSize(const platform::CGSize& v) { presentationSize_ = v; }
    const std::optional<std::string>& playbackType() const { return playbackType_; }
    void setPlaybackType(std::optional<std::string> v) { playbackType_ = std::move(v); }
    double observedBitrate() const { return observedBitrate_; }
    void setObservedBitrate(double v) { observedBitrate_ = v; }
    double indicatedBitrate() const { return indicatedBitrate_; }
    void setIndicatedBitrate(double v) { indicatedBitrate_ = v; }
    std::int64_t numberOfBytesTransferred() const { return numberOfBytesTransferred_; }
    void setNumberOfBytesTransferred(std::int64_t v) { numberOfBytesTransferred_ = v; }
    std::int64_t numberOfStalls() const { return numberOfStalls_; }
    void setNumberOfStalls(std::int64_t v) { numberOfStalls_ = v; }
    double durationWatched() const { return durationWatched_; }
    void setDurationWatched(double v) { durationWatched_ = v; }
    const platform::CMTime& snapshotStreamTime() const { return snapshotStreamTime_; }
    void setSnapshotStreamTime(const platform::CMTime& v) { snapshotStreamTime_ = v; }
    // Always the zero time: nothing gives it another value.
    const platform::CMTime& snapshotContentTime() const { return snapshotContentTime_; }
    void setSnapshotContentTime(const platform::CMTime& v) { snapshotContentTime_ = v; }
    // The path extension of a URL asset ("m3u8"); none for other assets.
    const std::optional<std::string>& assetType() const { return assetType_; }
    void setAssetType(std::optional<std::string> v) { assetType_ = std::move(v); }

    // True exactly when the playback type is "LIVE".
    bool isLive() const { return playbackType_ && *playbackType_ == "LIVE"; }

    std::string className() const override { return "QOLMPlayerItemModel"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    platform::CMTime contentDuration_ = platform::kCMTimeZero;
    platform::CMTime duration_ = platform::kCMTimeZero;
    std::int64_t status_ = 0;
    float framerate_ = 0;
    platform::Value mediaTypes_ = platform::Value::array();
    bool playable_ = false;
    platform::CGSize naturalSize_;
    platform::CGSize presentationSize_;
    std::optional<std::string> playbackType_;
    double observedBitrate_ = 0;
    double indicatedBitrate_ = 0;
    std::int64_t numberOfBytesTransferred_ = 0;
    std::int64_t numberOfStalls_ = 0;
    double durationWatched_ = 0;
    platform::CMTime snapshotStreamTime_ = platform::kCMTimeZero;
    platform::CMTime snapshotContentTime_ = platform::kCMTimeZero;
    std::optional<std::string> assetType_;
};

using QOLMPlayerItemModelPtr = std::shared_ptr<QOLMPlayerItemModel>;
