#include "QOLMMDialogResourceConfiguration.h"

namespace {

const qolm_kvc::Property<QOLMMDialogResourceConfiguration> kMDialogConfigurationProperties[] = {
    QOLM_KVC_PROPERTY(QOLMMDialogResourceConfiguration, resumeStreamOnExpiry, setResumeStreamOnExpiry),
    QOLM_KVC_PROPERTY(QOLMMDialogResourceConfiguration, preventAdSkippingOnAirPlay, setPreventAdSkippingOnAirPlay),
};

}  // namespace

QOLM_KVC_IMPLEMENT(
    QOLMMDialogResourceConfiguration, QOLMPlatformResourceConfiguration,
    std::span<const qolm_kvc::Property<QOLMMDialogResourceConfiguration>>(kMDialogConfigurationProperties))
