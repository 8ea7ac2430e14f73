#include "QOLMAdModel.h"

namespace {

const qolm_kvc::Property<QOLMAdModel> kAdModelProperties[] = {
    QOLM_KVC_PROPERTY(QOLMAdModel, adID, setAdID),
    QOLM_KVC_PROPERTY(QOLMAdModel, adTitle, setAdTitle),
    QOLM_KVC_PROPERTY(QOLMAdModel, adDescription, setAdDescription),
    QOLM_KVC_PROPERTY(QOLMAdModel, adDuration, setAdDuration),
    QOLM_KVC_PROPERTY(QOLMAdModel, adIsLinear, setAdIsLinear),
    QOLM_KVC_PROPERTY(QOLMAdModel, adIsSkippable, setAdIsSkippable),
    QOLM_KVC_PROPERTY(QOLMAdModel, adWidth, setAdWidth),
    QOLM_KVC_PROPERTY(QOLMAdModel, adHeight, setAdHeight),
    QOLM_KVC_PROPERTY(QOLMAdModel, podIndex, setPodIndex),
    QOLM_KVC_PROPERTY(QOLMAdModel, totalAdsInPod, setTotalAdsInPod),
    QOLM_KVC_PROPERTY(QOLMAdModel, adPositionInPod, setAdPositionInPod),
    QOLM_KVC_PROPERTY(QOLMAdModel, adTimeOffset, setAdTimeOffset),
    QOLM_KVC_PROPERTY(QOLMAdModel, currentAdTime, setCurrentAdTime),
    QOLM_KVC_PROPERTY(QOLMAdModel, adPodDurationForDAI, setAdPodDurationForDAI),
    QOLM_KVC_PROPERTY(QOLMAdModel, clickThroughURLString, setClickThroughURLString),
    QOLM_KVC_PROPERTY(QOLMAdModel, clickTrackingURLStrings, setClickTrackingURLStrings),
    QOLM_KVC_PROPERTY(QOLMAdModel, playedToEnd, setPlayedToEnd),
};

}  // namespace

QOLM_KVC_IMPLEMENT(QOLMAdModel, QOLMKeyValueCodingRoot, std::span<const qolm_kvc::Property<QOLMAdModel>>(kAdModelProperties))

QOLMAdPodType QOLMAdModel::adPodType() const {
    if (podIndex_ == -1 && adTimeOffset_ == -1) return QOLMAdPodType::postRoll;
    if (podIndex_ == 0 && adTimeOffset_ == 0) return QOLMAdPodType::preRoll;
    return QOLMAdPodType::midRoll;
}

std::string QOLMAdModel::adPodTypeString() const {
    switch (adPodType()) {
        case QOLMAdPodType::postRoll:
            return "post";
        case QOLMAdPodType::preRoll:
            return "pre";
        case QOLMAdPodType::midRoll:
            return "mid";
    }
    return "mid";
}

std::string QOLMAdModel::adClipID() const {
    std::string position = std::to_string(adPositionInPod_);
    switch (adPodType()) {
        case QOLMAdPodType::postRoll:
            return "post_0_" + position;
        case QOLMAdPodType::preRoll:
            return "pre_0_" + position;
        case QOLMAdPodType::midRoll:
            break;
    }
    return "mid_" + std::to_string(podIndex_) + "_" + position;
}

std::shared_ptr<QOLMAdModel> QOLMAdModel::copy() const {
    auto model = std::make_shared<QOLMAdModel>(*this);
    model->clickTrackingURLStrings_ =
        clickTrackingURLStrings_.isArray() ? clickTrackingURLStrings_.mutableCopy() : platform::Value();
    return model;
}
