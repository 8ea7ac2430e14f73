#include "QOLMDAIResourceConfiguration.h"

namespace {

using C = QOLMDAIResourceConfiguration;

const qolm_kvc::Property<C> kDAIConfigurationProperties[] = {
    QOLM_KVC_PROPERTY(C, preferredAdBitrate, setPreferredAdBitrate),
    QOLM_KVC_PROPERTY(C, vodContentSourceID, setVodContentSourceID),
    QOLM_KVC_PROPERTY(C, apiKey, setApiKey),
    QOLM_KVC_PROPERTY(C, daiOt, setDaiOt),
    QOLM_KVC_PROPERTY(C, daiOv, setDaiOv),
    QOLM_KVC_PROPERTY(C, sz, setSz),
    QOLM_KVC_PROPERTY(C, descriptionUrl, setDescriptionUrl),
    QOLM_KVC_PROPERTY(C, iu, setIu),
    QOLM_KVC_PROPERTY(C, tfcd, setTfcd),
    QOLM_KVC_PROPERTY(C, customParamsDict, setCustomParamsDict),
    QOLM_KVC_PROPERTY(C, showAdCountdown, setShowAdCountdown),
    QOLM_KVC_PROPERTY(C, appId, setAppId),
    QOLM_KVC_PROPERTY(C, usePerAdLoader, setUsePerAdLoader),
};

}  // namespace

QOLM_KVC_IMPLEMENT(QOLMDAIResourceConfiguration, QOLMPlatformResourceConfiguration,
                   std::span<const qolm_kvc::Property<QOLMDAIResourceConfiguration>>(kDAIConfigurationProperties))
