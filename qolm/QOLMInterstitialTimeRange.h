#pragma once

#include <memory>

#include "QOLMKeyValueCoding.h"

// One ad break of a stream with ads stitched in: where it starts in the
// stream and how long it lasts, in seconds.
class QOLMInterstitialTimeRange : public QOLMKeyValueCodingRoot {
public:
    QOLMInterstitialTimeRange() = default;

    double startTime() const { return startTime_; }
    void setStartTime(double v) { startTime_ = v; }
    double duration() const { return duration_; }
    void setDuration(double v) { duration_ = v; }

    std::string className() const override { return "QOLMInterstitialTimeRange"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    double startTime_ = 0;
    double duration_ = 0;
};

using QOLMInterstitialTimeRangePtr = std::shared_ptr<QOLMInterstitialTimeRange>;
