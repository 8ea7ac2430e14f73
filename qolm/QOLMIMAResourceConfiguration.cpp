#include "QOLMIMAResourceConfiguration.h"

namespace {

const qolm_kvc::Property<QOLMIMAResourceConfiguration> kIMAConfigurationProperties[] = {
    QOLM_KVC_PROPERTY(QOLMIMAResourceConfiguration, preferredAdBitrate, setPreferredAdBitrate),
    QOLM_KVC_PROPERTY(QOLMIMAResourceConfiguration, usePerAdLoader, setUsePerAdLoader),
    QOLM_KVC_PROPERTY(QOLMIMAResourceConfiguration, imaAdLoadTimeOut, setImaAdLoadTimeOut),
    QOLM_KVC_PROPERTY(QOLMIMAResourceConfiguration, imaAdLoadTimeOutBasedOnAVFrameStart,
                      setImaAdLoadTimeOutBasedOnAVFrameStart),
    QOLM_KVC_PROPERTY(QOLMIMAResourceConfiguration, showAdCountdown, setShowAdCountdown),
};

}  // namespace

QOLM_KVC_IMPLEMENT(QOLMIMAResourceConfiguration, QOLMPlatformResourceConfiguration,
                   std::span<const qolm_kvc::Property<QOLMIMAResourceConfiguration>>(kIMAConfigurationProperties))
