#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QOLMAdModel.h"
#include "QOLMEnums.h"
#include "QOLMKeyValueCoding.h"
#include "QOLMPlatformModel.h"
#include "QOLMVideoProgressInfo.h"

class QOLMPlayerItemModel;
using QOLMPlayerItemModelPtr = std::shared_ptr<QOLMPlayerItemModel>;

// The playback state that travels with a framework notification: ids,
// titles, subscription facts, the current ad, the item's statistics, the
// latest progress, the stream's ad layout and the stitched-stream settings.
// Built fresh for each notification and never changed by the framework
// afterwards.
//
// Storage: strings, dictionaries, arrays and the URL are copies (a value of
// another kind leaves the field empty); the ad model and the progress sample
// are copies of their own; the platform model, the item model and
// customAppProps keep the very object given.
class QOLMSnapshot : public QOLMKeyValueCodingRoot {
public:
    QOLMSnapshot() = default;

    const std::optional<std::string>& contentVideoTitle() const { return contentVideoTitle_; }
    void setContentVideoTitle(std::optional<std::string> v) { contentVideoTitle_ = std::move(v); }
    const std::optional<std::string>& partner() const { return partner_; }
    void setPartner(std::optional<std::string> v) { partner_ = std::move(v); }
    const std::optional<std::string>& adCallURLString() const { return adCallURLString_; }
    void setAdCallURLString(std::optional<std::string> v) { adCallURLString_ = std::move(v); }
    const std::optional<std::string>& PID() const { return PID_; }
    void setPID(std::optional<std::string> v) { PID_ = std::move(v); }
    const std::optional<std::string>& MBRURLString() const { return MBRURLString_; }
    void setMBRURLString(std::optional<std::string> v) { MBRURLString_ = std::move(v); }
    const std::optional<std::string>& videoSubscriptionLevel() const { return videoSubscriptionLevel_; }
    void setVideoSubscriptionLevel(std::optional<std::string> v) { videoSubscriptionLevel_ = std::move(v); }
    const std::optional<std::string>& userId() const { return userId_; }
    void setUserId(std::optional<std::string> v) { userId_ = std::move(v); }
    const std::optional<std::string>& subscriptionStatus() const { return subscriptionStatus_; }
    void setSubscriptionStatus(std::optional<std::string> v) { subscriptionStatus_ = std::move(v); }
    const platform::Value& subscriptionStatusBucket() const { return subscriptionStatusBucket_; }
    void setSubscriptionStatusBucket(const platform::Value& v);
    const std::optional<std::string>& mediaId() const { return mediaId_; }
    void setMediaId(std::optional<std::string> v) { mediaId_ = std::move(v); }
    const std::optional<std::string>& mediaAssetId() const { return mediaAssetId_; }
    void setMediaAssetId(std::optional<std::string> v) { mediaAssetId_ = std::move(v); }
    const std::optional<std::string>& mediaAssetTypeId() const { return mediaAssetTypeId_; }
    void setMediaAssetTypeId(std::optional<std::string> v) { mediaAssetTypeId_ = std::move(v); }
    const std::optional<std::string>& netwk() const { return netwk_; }
    void setNetwk(std::optional<std::string> v) { netwk_ = std::move(v); }
    const std::optional<std::string>& appSection() const { return appSection_; }
    void setAppSection(std::optional<std::string> v) { appSection_ = std::move(v); }
    const QOLMPlatformModelPtr& platformModel() const { return platformModel_; }
    void setPlatformModel(QOLMPlatformModelPtr v) { platformModel_ = std::move(v); }
    // Holds a copy of the object given.
    const QOLMAdModelPtr& adModel() const { return adModel_; }
    void setAdModel(const QOLMAdModelPtr& v) { adModel_ = v ? v->copy() : nullptr; }
    const QOLMPlayerItemModelPtr& playerItemModel() const { return playerItemModel_; }
    void setPlayerItemModel(QOLMPlayerItemModelPtr v) { playerItemModel_ = std::move(v); }
    const std::optional<std::string>& clientCustomValue() const { return clientCustomValue_; }
    void setClientCustomValue(std::optional<std::string> v) { clientCustomValue_ = std::move(v); }
    bool live() const { return live_; }
    void setLive(bool v) { live_ = v; }
    bool liveClip() const { return liveClip_; }
    void setLiveClip(bool v) { liveClip_ = v; }
    const std::optional<std::string>& currentResourceProviderClassName() const {
        return currentResourceProviderClassName_;
    }
    void setCurrentResourceProviderClassName(std::optional<std::string> v) {
        currentResourceProviderClassName_ = std::move(v);
    }
    // Seconds from now back to the start of the manager's session: negative.
    double sessionTime() const { return sessionTime_; }
    void setSessionTime(double v) { sessionTime_ = v; }
    std::int64_t numberOfPlays() const { return numberOfPlays_; }
    void setNumberOfPlays(std::int64_t v) { numberOfPlays_ = v; }
    std::int64_t numberOfAdPlays() const { return numberOfAdPlays_; }
    void setNumberOfAdPlays(std::int64_t v) { numberOfAdPlays_ = v; }
    const std::optional<std::string>& mDialogSubdomain() const { return mDialogSubdomain_; }
    void setMDialogSubdomain(std::optional<std::string> v) { mDialogSubdomain_ = std::move(v); }
    const std::optional<std::string>& mDialogApiKey() const { return mDialogApiKey_; }
    void setMDialogApiKey(std::optional<std::string> v) { mDialogApiKey_ = std::move(v); }
    const std::optional<std::string>& mDialogiPhoneAppKey() const { return mDialogiPhoneAppKey_; }
    void setMDialogiPhoneAppKey(std::optional<std::string> v) { mDialogiPhoneAppKey_ = std::move(v); }
    const std::optional<std::string>& mDialogiPadAppKey() const { return mDialogiPadAppKey_; }
    void setMDialogiPadAppKey(std::optional<std::string> v) { mDialogiPadAppKey_ = std::move(v); }
    const std::optional<std::string>& mPXRefID() const { return mPXRefID_; }
    void setMPXRefID(std::optional<std::string> v) { mPXRefID_ = std::move(v); }
    QOLMMDialogVideoManifest mDialogManifestSelection() const { return mDialogManifestSelection_; }
    void setMDialogManifestSelection(QOLMMDialogVideoManifest v) { mDialogManifestSelection_ = v; }
    const std::optional<std::string>& mDialogAssetURLString() const { return mDialogAssetURLString_; }
    void setMDialogAssetURLString(std::optional<std::string> v) { mDialogAssetURLString_ = std::move(v); }
    const platform::Value& mDialogCastCustomData() const { return mDialogCastCustomData_; }
    void setMDialogCastCustomData(const platform::Value& v);
    const platform::Value& mDialogSAMURL() const { return mDialogSAMURL_; }
    void setMDialogSAMURL(const platform::Value& v);
    const platform::Value& mDialogTrackingData() const { return mDialogTrackingData_; }
    void setMDialogTrackingData(const platform::Value& v);
    const platform::Value& mDialogAdDecisionServerData() const { return mDialogAdDecisionServerData_; }
    void setMDialogAdDecisionServerData(const platform::Value& v);
    // Holds a copy of the object given.
    const QOLMVideoProgressInfoPtr& videoProgressInfo() const { return videoProgressInfo_; }
    void setVideoProgressInfo(const QOLMVideoProgressInfoPtr& v) { videoProgressInfo_ = v ? v->copy() : nullptr; }
    const platform::Value& adCuePoints() const { return adCuePoints_; }
    void setAdCuePoints(const platform::Value& v);
    const platform::Value& adInterstitials() const { return adInterstitials_; }
    void setAdInterstitials(const platform::Value& v);
    const std::optional<std::string>& assetType() const { return assetType_; }
    void setAssetType(std::optional<std::string> v) { assetType_ = std::move(v); }
    const std::optional<std::string>& resolvedClosedCaptionURLString() const { return resolvedClosedCaptionURLString_; }
    void setResolvedClosedCaptionURLString(std::optional<std::string> v) {
        resolvedClosedCaptionURLString_ = std::move(v);
    }
    bool sidecarCaptioningIgnored() const { return sidecarCaptioningIgnored_; }
    void setSidecarCaptioningIgnored(bool v) { sidecarCaptioningIgnored_ = v; }
    const std::optional<std::string>& resolvedContentURLString() const { return resolvedContentURLString_; }
    void setResolvedContentURLString(std::optional<std::string> v) { resolvedContentURLString_ = std::move(v); }
    const platform::Value& webVTTCaptionTracks() const { return webVTTCaptionTracks_; }
    void setWebVTTCaptionTracks(const platform::Value& v);
    // Length of the current user seek, whole seconds (negative backwards).
    std::int64_t seekDuration() const { return seekDuration_; }
    void setSeekDuration(std::int64_t v) { seekDuration_ = v; }
    bool eventForAd() const { return eventForAd_; }
    void setEventForAd(bool v) { eventForAd_ = v; }
    double endCreditsChapterTimeInStreamTime() const { return endCreditsChapterTimeInStreamTime_; }
    void setEndCreditsChapterTimeInStreamTime(double v) { endCreditsChapterTimeInStreamTime_ = v; }
    // Keeps the very object given.
    const platform::Value& customAppProps() const { return customAppProps_; }
    void setCustomAppProps(platform::Value v) { customAppProps_ = std::move(v); }
    bool is360() const { return is360_; }
    void setIs360(bool v) { is360_ = v; }
    bool isFairplayProtected() const { return isFairplayProtected_; }
    void setIsFairplayProtected(bool v) { isFairplayProtected_ = v; }
    const std::optional<std::string>& daiVodContentSourceID() const { return daiVodContentSourceID_; }
    void setDaiVodContentSourceID(std::optional<std::string> v) { daiVodContentSourceID_ = std::move(v); }
    const std::optional<std::string>& daiApiKey() const { return daiApiKey_; }
    void setDaiApiKey(std::optional<std::string> v) { daiApiKey_ = std::move(v); }
    const std::optional<std::string>& daiOt() const { return daiOt_; }
    void setDaiOt(std::optional<std::string> v) { daiOt_ = std::move(v); }
    const std::optional<std::string>& daiOv() const { return daiOv_; }
    void setDaiOv(std::optional<std::string> v) { daiOv_ = std::move(v); }
    const std::optional<std::string>& daiSz() const { return daiSz_; }
    void setDaiSz(std::optional<std::string> v) { daiSz_ = std::move(v); }
    const std::optional<std::string>& daiDescriptionUrl() const { return daiDescriptionUrl_; }
    void setDaiDescriptionUrl(std::optional<std::string> v) { daiDescriptionUrl_ = std::move(v); }
    const std::optional<std::string>& daiIu() const { return daiIu_; }
    void setDaiIu(std::optional<std::string> v) { daiIu_ = std::move(v); }
    const std::optional<std::string>& daiTfcd() const { return daiTfcd_; }
    void setDaiTfcd(std::optional<std::string> v) { daiTfcd_ = std::move(v); }
    const platform::Value& daiCustomParamsDict() const { return daiCustomParamsDict_; }
    void setDaiCustomParamsDict(const platform::Value& v);
    bool daiShowAdCountdown() const { return daiShowAdCountdown_; }
    void setDaiShowAdCountdown(bool v) { daiShowAdCountdown_ = v; }

    bool isLive() const { return live_; }
    bool isLiveClip() const { return liveClip_; }

    std::string className() const override { return "QOLMSnapshot"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    std::optional<std::string> contentVideoTitle_;
    std::optional<std::string> partner_;
    std::optional<std::string> adCallURLString_;
    std::optional<std::string> PID_;
    std::optional<std::string> MBRURLString_;
    std::optional<std::string> videoSubscriptionLevel_;
    std::optional<std::string> userId_;
    std::optional<std::string> subscriptionStatus_;
    platform::Value subscriptionStatusBucket_;
    std::optional<std::string> mediaId_;
    std::optional<std::string> mediaAssetId_;
    std::optional<std::string> mediaAssetTypeId_;
    std::optional<std::string> netwk_;
    std::optional<std::string> appSection_;
    QOLMPlatformModelPtr platformModel_;
    QOLMAdModelPtr adModel_;
    QOLMPlayerItemModelPtr playerItemModel_;
    std::optional<std::string> clientCustomValue_;
    bool live_ = false;
    bool liveClip_ = false;
    std::optional<std::string> currentResourceProviderClassName_;
    double sessionTime_ = 0;
    std::int64_t numberOfPlays_ = 0;
    std::int64_t numberOfAdPlays_ = 0;
    std::optional<std::string> mDialogSubdomain_;
    std::optional<std::string> mDialogApiKey_;
    std::optional<std::string> mDialogiPhoneAppKey_;
    std::optional<std::string> mDialogiPadAppKey_;
    std::optional<std::string> mPXRefID_;
    QOLMMDialogVideoManifest mDialogManifestSelection_ = QOLMMDialogVideoManifest::normal;
    std::optional<std::string> mDialogAssetURLString_;
    platform::Value mDialogCastCustomData_;
    platform::Value mDialogSAMURL_;
    platform::Value mDialogTrackingData_;
    platform::Value mDialogAdDecisionServerData_;
    QOLMVideoProgressInfoPtr videoProgressInfo_;
    platform::Value adCuePoints_;
    platform::Value adInterstitials_;
    std::optional<std::string> assetType_;
    std::optional<std::string> resolvedClosedCaptionURLString_;
    bool sidecarCaptioningIgnored_ = false;
    std::optional<std::string> resolvedContentURLString_;
    platform::Value webVTTCaptionTracks_;
    std::int64_t seekDuration_ = 0;
    bool eventForAd_ = false;
    double endCreditsChapterTimeInStreamTime_ = 0;
    platform::Value customAppProps_;
    bool is360_ = false;
    bool isFairplayProtected_ = false;
    std::optional<std::string> daiVodContentSourceID_;
    std::optional<std::string> daiApiKey_;
    std::optional<std::string> daiOt_;
    std::optional<std::string> daiOv_;
    std::optional<std::string> daiSz_;
    std::optional<std::string> daiDescriptionUrl_;
    std::optional<std::string> daiIu_;
    std::optional<std::string> daiTfcd_;
    platform::Value daiCustomParamsDict_;
    bool daiShowAdCountdown_ = true;
};

using QOLMSnapshotPtr = std::shared_ptr<QOLMSnapshot>;
