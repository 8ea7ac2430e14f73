#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QOLMKeyValueCoding.h"

// The per-video record the app fills before it creates a resource provider:
// the stream, the viewer, the analytics and ad-targeting labels, and how
// 360-degree and protected content is handled. It validates nothing.
// Strings are copies; dictionaries are held by reference.
class QOLMResourceConfiguration : public QOLMKeyValueCodingRoot {
public:
    QOLMResourceConfiguration() = default;

    const std::optional<std::string>& partner() const { return partner_; }
    void setPartner(std::optional<std::string> v) { partner_ = std::move(v); }
    const std::optional<std::string>& videoTitle() const { return videoTitle_; }
    void setVideoTitle(std::optional<std::string> v) { videoTitle_ = std::move(v); }
    const std::optional<std::string>& videoSubscriptionLevel() const { return videoSubscriptionLevel_; }
    void setVideoSubscriptionLevel(std::optional<std::string> v) { videoSubscriptionLevel_ = std::move(v); }
    const std::optional<std::string>& userId() const { return userId_; }
    void setUserId(std::optional<std::string> v) { userId_ = std::move(v); }
    // Entitlements: each value a comma-separated list of items under its key.
    const platform::Value& subscriptionStatusBucket() const { return subscriptionStatusBucket_; }
    void setSubscriptionStatusBucket(platform::Value v) { subscriptionStatusBucket_ = std::move(v); }
    // Deduced on every read (never none): from the bucket when there is one,
    // else the value last set, else "0".
    std::optional<std::string> subscriptionStatus() const { return deducedSubStatus(); }
    void setSubscriptionStatus(std::optional<std::string> v) { internalSubStatus_ = std::move(v); }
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
    const std::optional<std::string>& userGender() const { return userGender_; }
    void setUserGender(std::optional<std::string> v) { userGender_ = std::move(v); }
    const std::optional<std::string>& userAgeGroup() const { return userAgeGroup_; }
    void setUserAgeGroup(std::optional<std::string> v) { userAgeGroup_ = std::move(v); }
    const std::optional<std::string>& ppid() const { return ppid_; }
    void setPpid(std::optional<std::string> v) { ppid_ = std::move(v); }
    const std::optional<std::string>& trackingSiteCode() const { return trackingSiteCode_; }
    void setTrackingSiteCode(std::optional<std::string> v) { trackingSiteCode_ = std::move(v); }
    // Query-form targeting pairs merged into the ad call's "cust_params".
    const std::optional<std::string>& customAdTags() const { return customAdTags_; }
    void setCustomAdTags(std::optional<std::string> v) { customAdTags_ = std::move(v); }
    bool live() const { return live_; }
    void setLive(bool v) { live_ = v; }
    bool isLive() const { return live_; }
    bool liveClip() const { return liveClip_; }
    void setLiveClip(bool v) { liveClip_ = v; }
    bool isLiveClip() const { return liveClip_; }
    const std::optional<std::string>& assetURLString() const { return assetURLString_; }
    void setAssetURLString(std::optional<std::string> v) { assetURLString_ = std::move(v); }
    const std::optional<std::string>& sidecarClosedCaptionURLString() const { return sidecarClosedCaptionURLString_; }
    void setSidecarClosedCaptionURLString(std::optional<std::string> v) {
        sidecarClosedCaptionURLString_ = std::move(v);
    }
    double contentResumeTime() const { return contentResumeTime_; }
    void setContentResumeTime(double v) { contentResumeTime_ = v; }
    const platform::Value& customAppProps() const { return customAppProps_; }
    void setCustomAppProps(platform::Value v) { customAppProps_ = std::move(v); }
    bool ignoreSidecarCaptioning() const { return ignoreSidecarCaptioning_; }
    void setIgnoreSidecarCaptioning(bool v) { ignoreSidecarCaptioning_ = v; }
    bool is360() const { return is360_; }
    void setIs360(bool v) { is360_ = v; }
    std::uint64_t panDampingFactor() const { return panDampingFactor_; }
    void setPanDampingFactor(std::uint64_t v) { panDampingFactor_ = v; }
    std::uint64_t lat360() const { return lat360_; }
    void setLat360(std::uint64_t v) { lat360_ = v; }
    std::uint64_t long360() const { return long360_; }
    void setLong360(std::uint64_t v) { long360_ = v; }
    std::uint64_t polarClippingDegreeFor360() const { return polarClippingDegreeFor360_; }
    void setPolarClippingDegreeFor360(std::uint64_t v) { polarClippingDegreeFor360_ = v; }
    bool deviceMotionEnabledFor360() const { return deviceMotionEnabledFor360_; }
    void setDeviceMotionEnabledFor360(bool v) { deviceMotionEnabledFor360_ = v; }
    bool stereoscopic3DEnabledFor360() const { return stereoscopic3DEnabledFor360_; }
    void setStereoscopic3DEnabledFor360(bool v) { stereoscopic3DEnabledFor360_ = v; }
    bool isFairplayProtected() const { return isFairplayProtected_; }
    void setIsFairplayProtected(bool v) { isFairplayProtected_ = v; }
    const std::optional<std::string>& fairplaySessionId() const { return fairplaySessionId_; }
    void setFairplaySessionId(std::optional<std::string> v) { fairplaySessionId_ = std::move(v); }
    const std::optional<std::string>& fairplayTicket() const { return fairplayTicket_; }
    void setFairplayTicket(std::optional<std::string> v) { fairplayTicket_ = std::move(v); }
    const std::optional<std::string>& advertiserIdType() const { return advertiserIdType_; }
    void setAdvertiserIdType(std::optional<std::string> v) { advertiserIdType_ = std::move(v); }
    const std::optional<std::string>& vguid() const { return vguid_; }
    void setVguid(std::optional<std::string> v) { vguid_ = std::move(v); }

    std::string className() const override { return "QOLMResourceConfiguration"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    // "key|item" for every item of every string entry of the bucket, joined
    // by ","; "0" when that is empty. Without a bucket: the value last set.
    std::string deducedSubStatus() const;

    std::optional<std::string> partner_;
    std::optional<std::string> videoTitle_;
    std::optional<std::string> videoSubscriptionLevel_;
    std::optional<std::string> userId_;
    std::optional<std::string> internalSubStatus_;
    platform::Value subscriptionStatusBucket_;
    std::optional<std::string> mediaId_;
    std::optional<std::string> mediaAssetId_;
    std::optional<std::string> mediaAssetTypeId_;
    std::optional<std::string> netwk_;
    std::optional<std::string> appSection_;
    std::optional<std::string> userGender_;
    std::optional<std::string> userAgeGroup_;
    std::optional<std::string> ppid_;
    std::optional<std::string> trackingSiteCode_;
    std::optional<std::string> customAdTags_;
    bool live_ = false;
    bool liveClip_ = false;
    std::optional<std::string> assetURLString_;
    std::optional<std::string> sidecarClosedCaptionURLString_;
    double contentResumeTime_ = 0;
    platform::Value customAppProps_;
    bool ignoreSidecarCaptioning_ = false;
    bool is360_ = false;
    std::uint64_t panDampingFactor_ = 1;
    std::uint64_t lat360_ = 90;
    std::uint64_t long360_ = 0;
    std::uint64_t polarClippingDegreeFor360_ = 0;
    bool deviceMotionEnabledFor360_ = false;
    bool stereoscopic3DEnabledFor360_ = false;
    bool isFairplayProtected_ = false;
    std::optional<std::string> fairplaySessionId_;
    std::optional<std::string> fairplayTicket_;
    std::optional<std::string> advertiserIdType_;
    std::optional<std::string> vguid_;
};

using QOLMResourceConfigurationPtr = std::shared_ptr<QOLMResourceConfiguration>;
