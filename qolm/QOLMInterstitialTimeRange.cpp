#include "QOLMInterstitialTimeRange.h"

namespace {

const qolm_kvc::Property<QOLMInterstitialTimeRange> kInterstitialTimeRangeProperties[] = {
    QOLM_KVC_PROPERTY(QOLMInterstitialTimeRange, startTime, setStartTime),
    QOLM_KVC_PROPERTY(QOLMInterstitialTimeRange, duration, setDuration),
};

}  // namespace

QOLM_KVC_IMPLEMENT(QOLMInterstitialTimeRange, QOLMKeyValueCodingRoot,
                   std::span<const qolm_kvc::Property<QOLMInterstitialTimeRange>>(kInterstitialTimeRangeProperties))
