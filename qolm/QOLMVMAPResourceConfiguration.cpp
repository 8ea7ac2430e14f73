#include "QOLMVMAPResourceConfiguration.h"

namespace {

const qolm_kvc::Property<QOLMVMAPResourceConfiguration> kVMAPConfigurationProperties[] = {
    QOLM_KVC_PROPERTY(QOLMVMAPResourceConfiguration, preferredAdBitrate, setPreferredAdBitrate),
    QOLM_KVC_PROPERTY(QOLMVMAPResourceConfiguration, adLoadTimeOut, setAdLoadTimeOut),
    QOLM_KVC_PROPERTY(QOLMVMAPResourceConfiguration, debugVASTTracking, setDebugVASTTracking),
};

}  // namespace

QOLM_KVC_IMPLEMENT(QOLMVMAPResourceConfiguration, QOLMPlatformResourceConfiguration,
                   std::span<const qolm_kvc::Property<QOLMVMAPResourceConfiguration>>(kVMAPConfigurationProperties))
