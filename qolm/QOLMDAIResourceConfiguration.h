#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QOLMPlatformResourceConfiguration.h"

// The configuration of a stream with ads inserted by the ad kit's stream
// manager: the identifiers of the stream request, the ad-targeting values
// that become its ad tag parameters and two presentation switches, on top of
// a media-platform configuration. The only configuration class the
// dynamic-ad-insertion provider accepts. Setters store; they check nothing.
class QOLMDAIResourceConfiguration : public QOLMPlatformResourceConfiguration {
public:
    QOLMDAIResourceConfiguration() = default;

    // Bitrate cap of ad media, for the kit's rendering settings when above 0.
    std::int64_t preferredAdBitrate() const { return preferredAdBitrate_; }
    void setPreferredAdBitrate(std::int64_t v) { preferredAdBitrate_ = v; }
    // The CMS id of a VOD stream request; required when not live.
    const std::optional<std::string>& vodContentSourceID() const { return vodContentSourceID_; }
    void setVodContentSourceID(std::optional<std::string> v) { vodContentSourceID_ = std::move(v); }
    // Always required.
    const std::optional<std::string>& apiKey() const { return apiKey_; }
    void setApiKey(std::optional<std::string> v) { apiKey_ = std::move(v); }
    // Ad tag parameters: order type, order variant, size, description URL,
    // ad unit, child-directed treatment.
    const std::optional<std::string>& daiOt() const { return daiOt_; }
    void setDaiOt(std::optional<std::string> v) { daiOt_ = std::move(v); }
    const std::optional<std::string>& daiOv() const { return daiOv_; }
    void setDaiOv(std::optional<std::string> v) { daiOv_ = std::move(v); }
    const std::optional<std::string>& sz() const { return sz_; }
    void setSz(std::optional<std::string> v) { sz_ = std::move(v); }
    const std::optional<std::string>& descriptionUrl() const { return descriptionUrl_; }
    void setDescriptionUrl(std::optional<std::string> v) { descriptionUrl_ = std::move(v); }
    const std::optional<std::string>& iu() const { return iu_; }
    void setIu(std::optional<std::string> v) { iu_ = std::move(v); }
    const std::optional<std::string>& tfcd() const { return tfcd_; }
    void setTfcd(std::optional<std::string> v) { tfcd_ = std::move(v); }
    // Custom targeting pairs (string to string), or none. A copy is kept.
    const platform::Value& customParamsDict() const { return customParamsDict_; }
    void setCustomParamsDict(const platform::Value& v) {
        customParamsDict_ = v.isDictionary() ? v.deepCopy() : platform::Value();
    }
    // False restricts the kit's ad UI to the attribution (no countdown).
    bool showAdCountdown() const { return showAdCountdown_; }
    void setShowAdCountdown(bool v) { showAdCountdown_ = v; }
    // Sent as the custom parameter "appid".
    const std::optional<std::string>& appId() const { return appId_; }
    void setAppId(std::optional<std::string> v) { appId_ = std::move(v); }
    // True: an ads loader of the provider's own; false: the playlist manager's shared one.
    bool usePerAdLoader() const { return usePerAdLoader_; }
    void setUsePerAdLoader(bool v) { usePerAdLoader_ = v; }

    std::string className() const override { return "QOLMDAIResourceConfiguration"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    std::int64_t preferredAdBitrate_ = 0;
    std::optional<std::string> vodContentSourceID_;
    std::optional<std::string> apiKey_;
    std::optional<std::string> daiOt_;
    std::optional<std::string> daiOv_;
    std::optional<std::string> sz_;
    std::optional<std::string> descriptionUrl_;
    std::optional<std::string> iu_;
    std::optional<std::string> tfcd_;
    platform::Value customParamsDict_;
    bool showAdCountdown_ = true;
    std::optional<std::string> appId_;
    bool usePerAdLoader_ = false;
};

using QOLMDAIResourceConfigurationPtr = std::shared_ptr<QOLMDAIResourceConfiguration>;
