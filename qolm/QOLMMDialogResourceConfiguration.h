#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QOLMEnums.h"
#include "QOLMPlatformResourceConfiguration.h"

// The configuration of a stream stitched by the stitched-ad session service;
// the only configuration class the stitched-ad session provider accepts.
// It only holds values: which fields are required is the provider's
// business. Texts are copies; the two dictionaries are held as given, so a
// mutable dictionary changed afterwards changes the configuration too.
class QOLMMDialogResourceConfiguration : public QOLMPlatformResourceConfiguration {
public:
    QOLMMDialogResourceConfiguration() = default;

    // The service account.
    const std::optional<std::string>& subdomain() const { return subdomain_; }
    void setSubdomain(std::optional<std::string> v) { subdomain_ = std::move(v); }
    const std::optional<std::string>& apiKey() const { return apiKey_; }
    void setApiKey(std::optional<std::string> v) { apiKey_ = std::move(v); }
    // The application key on every idiom but the pad's, and on the pad.
    const std::optional<std::string>& iPhoneAppKey() const { return iPhoneAppKey_; }
    void setIPhoneAppKey(std::optional<std::string> v) { iPhoneAppKey_ = std::move(v); }
    const std::optional<std::string>& iPadAppKey() const { return iPadAppKey_; }
    void setIPadAppKey(std::optional<std::string> v) { iPadAppKey_ = std::move(v); }
    // The stream's asset key; none takes the platform content's.
    const std::optional<std::string>& mPXRefID() const { return mPXRefID_; }
    void setMPXRefID(std::optional<std::string> v) { mPXRefID_ = std::move(v); }
    // A QOLMMDialogVideoManifest raw value; any value but 0 and 1 plays the
    // low-bit-rate manifest.
    std::int64_t manifestSelection() const { return manifestSelection_; }
    void setManifestSelection(std::int64_t v) { manifestSelection_ = v; }
    void setManifestSelection(QOLMMDialogVideoManifest v) { manifestSelection_ = rawValue(v); }
    // An expired stream session reattaches instead of ending the resource.
    bool resumeStreamOnExpiry() const { return resumeStreamOnExpiry_; }
    void setResumeStreamOnExpiry(bool v) { resumeStreamOnExpiry_ = v; }
    // A fast-forward over AirPlay still plays the ad break it skipped.
    bool preventAdSkippingOnAirPlay() const { return preventAdSkippingOnAirPlay_; }
    void setPreventAdSkippingOnAirPlay(bool v) { preventAdSkippingOnAirPlay_ = v; }
    // Entries added last to the stream's tracking and ad-decision data.
    const platform::Value& customTrackingData() const { return customTrackingData_; }
    void setCustomTrackingData(platform::Value v) { customTrackingData_ = std::move(v); }
    const platform::Value& customAdDecisionServerData() const { return customAdDecisionServerData_; }
    void setCustomAdDecisionServerData(platform::Value v) { customAdDecisionServerData_ = std::move(v); }

    std::string className() const override { return "QOLMMDialogResourceConfiguration"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    std::optional<std::string> subdomain_;
    std::optional<std::string> apiKey_;
    std::optional<std::string> iPhoneAppKey_;
    std::optional<std::string> iPadAppKey_;
    std::optional<std::string> mPXRefID_;
    std::int64_t manifestSelection_ = 0;
    bool resumeStreamOnExpiry_ = false;
    bool preventAdSkippingOnAirPlay_ = false;
    platform::Value customTrackingData_;
    platform::Value customAdDecisionServerData_;
};

using QOLMMDialogResourceConfigurationPtr = std::shared_ptr<QOLMMDialogResourceConfiguration>;
