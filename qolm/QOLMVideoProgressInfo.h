#pragma once

#include <memory>

#include "QOLMKeyValueCoding.h"

// One progress sample: the position (content position, or the position in
// the ad while an ad plays), whether an ad was playing, and the position in
// the ad break for ads of a stitched stream.
class QOLMVideoProgressInfo : public QOLMKeyValueCodingRoot {
public:
    QOLMVideoProgressInfo() = default;

    double currentTime() const { return currentTime_; }
    void setCurrentTime(double v) { currentTime_ = v; }
    bool isAd() const { return isAd_; }
    void setIsAd(bool v) { isAd_ = v; }
    // Spelled "curren", as clients know it.
    double currenDAIAdPodTime() const { return currenDAIAdPodTime_; }
    void setCurrenDAIAdPodTime(double v) { currenDAIAdPodTime_ = v; }

    // A new sample with the same three values.
    std::shared_ptr<QOLMVideoProgressInfo> copy() const { return std::make_shared<QOLMVideoProgressInfo>(*this); }

    std::string className() const override { return "QOLMVideoProgressInfo"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    double currentTime_ = 0;
    bool isAd_ = false;
    double currenDAIAdPodTime_ = 0;
};

using QOLMVideoProgressInfoPtr = std::shared_ptr<QOLMVideoProgressInfo>;
