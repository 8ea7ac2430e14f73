/*
 * Makes the stitched-ad configuration readable and writable by property name. Each table row joins
 * a name to a typed getter and setter, and the closing macro ties the table to the class and its
 * parent. A new property needs its own row here as well as its C++ accessors, or it cannot be
 * reached by name through this table.
 */
#include "QOLMMDialogResourceConfiguration.h"

namespace {

// The setter overload a table row names.
void setMDialogManifestSelectionRaw(QOLMMDialogResourceConfiguration& c, std::int64_t v) { c.setManifestSelection(v); }

const qolm_kvc::Property<QOLMMDialogResourceConfiguration> kMDialogConfigurationProperties[] = {
    QOLM_KVC_PROPERTY(QOLMMDialogResourceConfiguration, subdomain, setSubdomain),
    QOLM_KVC_PROPERTY(QOLMMDialogResourceConfiguration, apiKey, setApiKey),
    QOLM_KVC_PROPERTY(QOLMMDialogResourceConfiguration, iPhoneAppKey, setIPhoneAppKey),
    QOLM_KVC_PROPERTY(QOLMMDialogResourceConfiguration, iPadAppKey, setIPadAppKey),
    QOLM_KVC_PROPERTY(QOLMMDialogResourceConfiguration, mPXRefID, setMPXRefID),
    qolm_kvc::Property<QOLMMDialogResourceConfiguration>{
        "manifestSelection",
        [](const QOLMMDialogResourceConfiguration& o) { return qolm_kvc::box(o.manifestSelection()); },
        [](QOLMMDialogResourceConfiguration& o, const platform::Value& v) {
            // setManifestSelection has two overloads, so this row is written out and calls a
            // helper that picks the integer one. A raw value outside the enum, such as 7, is
            // therefore stored unchanged.
            setMDialogManifestSelectionRaw(o, qolm_kvc::Unbox<std::int64_t>::from(v, o.className(), "manifestSelection"));
        }},
    QOLM_KVC_PROPERTY(QOLMMDialogResourceConfiguration, resumeStreamOnExpiry, setResumeStreamOnExpiry),
    QOLM_KVC_PROPERTY(QOLMMDialogResourceConfiguration, preventAdSkippingOnAirPlay, setPreventAdSkippingOnAirPlay),
    QOLM_KVC_PROPERTY(QOLMMDialogResourceConfiguration, customTrackingData, setCustomTrackingData),
    QOLM_KVC_PROPERTY(QOLMMDialogResourceConfiguration, customAdDecisionServerData, setCustomAdDecisionServerData),
};

}  // namespace

QOLM_KVC_IMPLEMENT(
    QOLMMDialogResourceConfiguration, QOLMPlatformResourceConfiguration,
    std::span<const qolm_kvc::Property<QOLMMDialogResourceConfiguration>>(kMDialogConfigurationProperties))
