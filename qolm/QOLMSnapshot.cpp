#include "QOLMSnapshot.h"

#include "QOLMPlayerItemModel.h"

namespace {

using S = QOLMSnapshot;

const qolm_kvc::Property<S> kSnapshotProperties[] = {
    QOLM_KVC_PROPERTY(S, contentVideoTitle, setContentVideoTitle),
    QOLM_KVC_PROPERTY(S, partner, setPartner),
    QOLM_KVC_PROPERTY(S, adCallURLString, setAdCallURLString),
    QOLM_KVC_PROPERTY(S, PID, setPID),
    QOLM_KVC_PROPERTY(S, MBRURLString, setMBRURLString),
    QOLM_KVC_PROPERTY(S, videoSubscriptionLevel, setVideoSubscriptionLevel),
    QOLM_KVC_PROPERTY(S, userId, setUserId),
    QOLM_KVC_PROPERTY(S, subscriptionStatus, setSubscriptionStatus),
    QOLM_KVC_PROPERTY(S, subscriptionStatusBucket, setSubscriptionStatusBucket),
    QOLM_KVC_PROPERTY(S, mediaId, setMediaId),
    QOLM_KVC_PROPERTY(S, mediaAssetId, setMediaAssetId),
    QOLM_KVC_PROPERTY(S, mediaAssetTypeId, setMediaAssetTypeId),
    QOLM_KVC_PROPERTY(S, netwk, setNetwk),
    QOLM_KVC_PROPERTY(S, appSection, setAppSection),
    QOLM_KVC_PROPERTY(S, platformModel, setPlatformModel),
    QOLM_KVC_PROPERTY(S, adModel, setAdModel),
    QOLM_KVC_PROPERTY(S, playerItemModel, setPlayerItemModel),
    QOLM_KVC_PROPERTY(S, clientCustomValue, setClientCustomValue),
    QOLM_KVC_PROPERTY(S, live, setLive),
    QOLM_KVC_PROPERTY(S, liveClip, setLiveClip),
    QOLM_KVC_PROPERTY(S, currentResourceProviderClassName, setCurrentResourceProviderClassName),
    QOLM_KVC_PROPERTY(S, sessionTime, setSessionTime),
    QOLM_KVC_PROPERTY(S, numberOfPlays, setNumberOfPlays),
    QOLM_KVC_PROPERTY(S, numberOfAdPlays, setNumberOfAdPlays),
    QOLM_KVC_PROPERTY(S, mDialogSubdomain, setMDialogSubdomain),
    QOLM_KVC_PROPERTY(S, mDialogApiKey, setMDialogApiKey),
    QOLM_KVC_PROPERTY(S, mDialogiPhoneAppKey, setMDialogiPhoneAppKey),
    QOLM_KVC_PROPERTY(S, mDialogiPadAppKey, setMDialogiPadAppKey),
    QOLM_KVC_PROPERTY(S, mPXRefID, setMPXRefID),
    QOLM_KVC_PROPERTY(S, mDialogManifestSelection, setMDialogManifestSelection),
    QOLM_KVC_PROPERTY(S, mDialogAssetURLString, setMDialogAssetURLString),
    QOLM_KVC_PROPERTY(S, mDialogCastCustomData, setMDialogCastCustomData),
    QOLM_KVC_PROPERTY(S, mDialogSAMURL, setMDialogSAMURL),
    QOLM_KVC_PROPERTY(S, mDialogTrackingData, setMDialogTrackingData),
    QOLM_KVC_PROPERTY(S, mDialogAdDecisionServerData, setMDialogAdDecisionServerData),
    QOLM_KVC_PROPERTY(S, videoProgressInfo, setVideoProgressInfo),
    QOLM_KVC_PROPERTY(S, adCuePoints, setAdCuePoints),
    QOLM_KVC_PROPERTY(S, adInterstitials, setAdInterstitials),
    QOLM_KVC_PROPERTY(S, assetType, setAssetType),
    QOLM_KVC_PROPERTY(S, resolvedClosedCaptionURLString, setResolvedClosedCaptionURLString),
    QOLM_KVC_PROPERTY(S, sidecarCaptioningIgnored, setSidecarCaptioningIgnored),
    QOLM_KVC_PROPERTY(S, resolvedContentURLString, setResolvedContentURLString),
    QOLM_KVC_PROPERTY(S, webVTTCaptionTracks, setWebVTTCaptionTracks),
    QOLM_KVC_PROPERTY(S, seekDuration, setSeekDuration),
    QOLM_KVC_PROPERTY(S, eventForAd, setEventForAd),
    QOLM_KVC_PROPERTY(S, endCreditsChapterTimeInStreamTime, setEndCreditsChapterTimeInStreamTime),
    QOLM_KVC_PROPERTY(S, customAppProps, setCustomAppProps),
    QOLM_KVC_PROPERTY(S, is360, setIs360),
    QOLM_KVC_PROPERTY(S, isFairplayProtected, setIsFairplayProtected),
    QOLM_KVC_PROPERTY(S, daiVodContentSourceID, setDaiVodContentSourceID),
    QOLM_KVC_PROPERTY(S, daiApiKey, setDaiApiKey),
    QOLM_KVC_PROPERTY(S, daiOt, setDaiOt),
    QOLM_KVC_PROPERTY(S, daiOv, setDaiOv),
    QOLM_KVC_PROPERTY(S, daiSz, setDaiSz),
    QOLM_KVC_PROPERTY(S, daiDescriptionUrl, setDaiDescriptionUrl),
    QOLM_KVC_PROPERTY(S, daiIu, setDaiIu),
    QOLM_KVC_PROPERTY(S, daiTfcd, setDaiTfcd),
    QOLM_KVC_PROPERTY(S, daiCustomParamsDict, setDaiCustomParamsDict),
    QOLM_KVC_PROPERTY(S, daiShowAdCountdown, setDaiShowAdCountdown),
};

}  // namespace

QOLM_KVC_IMPLEMENT(QOLMSnapshot, QOLMKeyValueCodingRoot, std::span<const qolm_kvc::Property<S>>(kSnapshotProperties))

void QOLMSnapshot::setSubscriptionStatusBucket(const platform::Value& v) {
    subscriptionStatusBucket_ = v.isDictionary() ? v.deepCopy() : platform::Value();
}
void QOLMSnapshot::setMDialogCastCustomData(const platform::Value& v) {
    mDialogCastCustomData_ = v.isDictionary() ? v.deepCopy() : platform::Value();
}
void QOLMSnapshot::setMDialogSAMURL(const platform::Value& v) { mDialogSAMURL_ = v.isURL() ? v : platform::Value(); }
void QOLMSnapshot::setMDialogTrackingData(const platform::Value& v) {
    mDialogTrackingData_ = v.isDictionary() ? v.deepCopy() : platform::Value();
}
void QOLMSnapshot::setMDialogAdDecisionServerData(const platform::Value& v) {
    mDialogAdDecisionServerData_ = v.isDictionary() ? v.deepCopy() : platform::Value();
}
void QOLMSnapshot::setAdCuePoints(const platform::Value& v) {
    adCuePoints_ = v.isArray() ? v.deepCopy() : platform::Value();
}
void QOLMSnapshot::setAdInterstitials(const platform::Value& v) {
    adInterstitials_ = v.isArray() ? v.deepCopy() : platform::Value();
}
void QOLMSnapshot::setWebVTTCaptionTracks(const platform::Value& v) {
    webVTTCaptionTracks_ = v.isArray() ? v.deepCopy() : platform::Value();
}
void QOLMSnapshot::setDaiCustomParamsDict(const platform::Value& v) {
    daiCustomParamsDict_ = v.isDictionary() ? v.deepCopy() : platform::Value();
}
