#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QOLMEnums.h"
#include "QOLMKeyValueCoding.h"

// One ad for the app's trackers: what it is, where it sits in its pod and how
// far it has played. Ad providers make one when an ad starts; snapshots carry
// copies of it.
class QOLMAdModel : public QOLMKeyValueCodingRoot {
public:
    QOLMAdModel() = default;

    const std::optional<std::string>& adID() const { return adID_; }
    void setAdID(std::optional<std::string> v) { adID_ = std::move(v); }
    const std::optional<std::string>& adTitle() const { return adTitle_; }
    void setAdTitle(std::optional<std::string> v) { adTitle_ = std::move(v); }
    const std::optional<std::string>& adDescription() const { return adDescription_; }
    void setAdDescription(std::optional<std::string> v) { adDescription_ = std::move(v); }
    double adDuration() const { return adDuration_; }
    void setAdDuration(double v) { adDuration_ = v; }
    bool adIsLinear() const { return adIsLinear_; }
    void setAdIsLinear(bool v) { adIsLinear_ = v; }
    bool adIsSkippable() const { return adIsSkippable_; }
    void setAdIsSkippable(bool v) { adIsSkippable_ = v; }
    std::int64_t adWidth() const { return adWidth_; }
    void setAdWidth(std::int64_t v) { adWidth_ = v; }
    std::int64_t adHeight() const { return adHeight_; }
    void setAdHeight(std::int64_t v) { adHeight_ = v; }
    // 0 for the pre-roll pod, -1 for the post-roll pod, others mid-roll.
    std::int64_t podIndex() const { return podIndex_; }
    void setPodIndex(std::int64_t v) { podIndex_ = v; }
    std::int64_t totalAdsInPod() const { return totalAdsInPod_; }
    void setTotalAdsInPod(std::int64_t v) { totalAdsInPod_ = v; }
    // Counted from 1.
    std::int64_t adPositionInPod() const { return adPositionInPod_; }
    void setAdPositionInPod(std::int64_t v) { adPositionInPod_ = v; }
    // The pod's offset in the content: 0 pre-roll, -1 post-roll.
    double adTimeOffset() const { return adTimeOffset_; }
    void setAdTimeOffset(double v) { adTimeOffset_ = v; }
    double currentAdTime() const { return currentAdTime_; }
    void setCurrentAdTime(double v) { currentAdTime_ = v; }
    double adPodDurationForDAI() const { return adPodDurationForDAI_; }
    void setAdPodDurationForDAI(double v) { adPodDurationForDAI_ = v; }
    const std::optional<std::string>& clickThroughURLString() const { return clickThroughURLString_; }
    void setClickThroughURLString(std::optional<std::string> v) { clickThroughURLString_ = std::move(v); }
    // Held as given (the array is shared, not copied).
    const platform::Value& clickTrackingURLStrings() const { return clickTrackingURLStrings_; }
    void setClickTrackingURLStrings(platform::Value v) { clickTrackingURLStrings_ = std::move(v); }
    bool playedToEnd() const { return playedToEnd_; }
    void setPlayedToEnd(bool v) { playedToEnd_ = v; }

    // Post-roll: pod -1 at offset exactly -1; pre-roll: pod 0 at offset
    // exactly 0; everything else is a mid-roll.
    QOLMAdPodType adPodType() const;
    // "pre", "mid" or "post".
    std::string adPodTypeString() const;
    // "pre_0_<position>", "post_0_<position>" or "mid_<pod index>_<position>".
    std::string adClipID() const;

    // A new model with every field equal; the click-tracking list is copied
    // when it is an array and left absent otherwise.
    std::shared_ptr<QOLMAdModel> copy() const;

    std::string className() const override { return "QOLMAdModel"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    std::optional<std::string> adID_;
    std::optional<std::string> adTitle_;
    std::optional<std::string> adDescription_;
    double adDuration_ = 0;
    bool adIsLinear_ = false;
    bool adIsSkippable_ = false;
    std::int64_t adWidth_ = 0;
    std::int64_t adHeight_ = 0;
    std::int64_t podIndex_ = 0;
    std::int64_t totalAdsInPod_ = 0;
    std::int64_t adPositionInPod_ = 0;
    double adTimeOffset_ = 0;
    double currentAdTime_ = 0;
    double adPodDurationForDAI_ = 0;
    std::optional<std::string> clickThroughURLString_;
    platform::Value clickTrackingURLStrings_;
    bool playedToEnd_ = false;
};

using QOLMAdModelPtr = std::shared_ptr<QOLMAdModel>;
