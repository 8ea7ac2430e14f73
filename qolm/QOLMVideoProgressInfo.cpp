/*
 * Ties the progress info's three properties, each paired with its setter, into key-value coding
 * through one static table.
 */
#include "QOLMVideoProgressInfo.h"

namespace {

const qolm_kvc::Property<QOLMVideoProgressInfo> kVideoProgressInfoProperties[] = {
    QOLM_KVC_PROPERTY(QOLMVideoProgressInfo, currentTime, setCurrentTime),
    QOLM_KVC_PROPERTY(QOLMVideoProgressInfo, isAd, setIsAd),
    QOLM_KVC_PROPERTY(QOLMVideoProgressInfo, currenDAIAdPodTime, setCurrenDAIAdPodTime),
};

}  // namespace

// The span takes its length from the array, so a row added above needs no change here.
QOLM_KVC_IMPLEMENT(QOLMVideoProgressInfo, QOLMKeyValueCodingRoot,
                   std::span<const qolm_kvc::Property<QOLMVideoProgressInfo>>(kVideoProgressInfoProperties))
