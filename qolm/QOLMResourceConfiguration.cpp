#include "QOLMResourceConfiguration.h"

namespace {

using C = QOLMResourceConfiguration;

const qolm_kvc::Property<C> kResourceConfigurationProperties[] = {
    QOLM_KVC_PROPERTY(C, partner, setPartner),
    QOLM_KVC_PROPERTY(C, videoTitle, setVideoTitle),
    QOLM_KVC_PROPERTY(C, videoSubscriptionLevel, setVideoSubscriptionLevel),
    QOLM_KVC_PROPERTY(C, userId, setUserId),
    QOLM_KVC_PROPERTY(C, subscriptionStatusBucket, setSubscriptionStatusBucket),
    QOLM_KVC_PROPERTY(C, mediaId, setMediaId),
    QOLM_KVC_PROPERTY(C, mediaAssetId, setMediaAssetId),
    QOLM_KVC_PROPERTY(C, mediaAssetTypeId, setMediaAssetTypeId),
    QOLM_KVC_PROPERTY(C, netwk, setNetwk),
    QOLM_KVC_PROPERTY(C, appSection, setAppSection),
    QOLM_KVC_PROPERTY(C, userGender, setUserGender),
    QOLM_KVC_PROPERTY(C, userAgeGroup, setUserAgeGroup),
    QOLM_KVC_PROPERTY(C, ppid, setPpid),
    QOLM_KVC_PROPERTY(C, trackingSiteCode, setTrackingSiteCode),
    QOLM_KVC_PROPERTY(C, customAdTags, setCustomAdTags),
    QOLM_KVC_PROPERTY(C, live, setLive),
    QOLM_KVC_PROPERTY(C, liveClip, setLiveClip),
    QOLM_KVC_PROPERTY(C, assetURLString, setAssetURLString),
    QOLM_KVC_PROPERTY(C, sidecarClosedCaptionURLString, setSidecarClosedCaptionURLString),
    QOLM_KVC_PROPERTY(C, contentResumeTime, setContentResumeTime),
    QOLM_KVC_PROPERTY(C, customAppProps, setCustomAppProps),
    QOLM_KVC_PROPERTY(C, ignoreSidecarCaptioning, setIgnoreSidecarCaptioning),
    QOLM_KVC_PROPERTY(C, is360, setIs360),
    QOLM_KVC_PROPERTY(C, panDampingFactor, setPanDampingFactor),
    QOLM_KVC_PROPERTY(C, lat360, setLat360),
    QOLM_KVC_PROPERTY(C, long360, setLong360),
    QOLM_KVC_PROPERTY(C, polarClippingDegreeFor360, setPolarClippingDegreeFor360),
    QOLM_KVC_PROPERTY(C, deviceMotionEnabledFor360, setDeviceMotionEnabledFor360),
    QOLM_KVC_PROPERTY(C, stereoscopic3DEnabledFor360, setStereoscopic3DEnabledFor360),
    QOLM_KVC_PROPERTY(C, isFairplayProtected, setIsFairplayProtected),
    QOLM_KVC_PROPERTY(C, fairplaySessionId, setFairplaySessionId),
    QOLM_KVC_PROPERTY(C, fairplayTicket, setFairplayTicket),
    QOLM_KVC_PROPERTY(C, advertiserIdType, setAdvertiserIdType),
    QOLM_KVC_PROPERTY(C, vguid, setVguid),
    QOLM_KVC_PROPERTY(C, subscriptionStatus, setSubscriptionStatus),
};

}  // namespace

QOLM_KVC_IMPLEMENT(QOLMResourceConfiguration, QOLMKeyValueCodingRoot,
                   std::span<const qolm_kvc::Property<C>>(kResourceConfigurationProperties))

std::string QOLMResourceConfiguration::deducedSubStatus() const {
    if (subscriptionStatusBucket_.isNone()) return internalSubStatus_.value_or("0");
    std::string status;
    if (subscriptionStatusBucket_.isDictionary()) {
        for (const auto& [key, value] : subscriptionStatusBucket_.dictRef()) {
            const std::string* items = value.asString();
            if (!items) continue;
            std::size_t start = 0;
            while (true) {
                std::size_t comma = items->find(',', start);
                status += key;
                status += '|';
                status.append(*items, start, comma == std::string::npos ? std::string::npos : comma - start);
                status += ',';
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        }
    }
    std::size_t first = status.find_first_not_of(',');
    if (first == std::string::npos) return "0";
    std::size_t last = status.find_last_not_of(',');
    return status.substr(first, last - first + 1);
}
