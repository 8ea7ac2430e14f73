#pragma once

#include <memory>

#include "QOLMPlatformResourceConfiguration.h"

// The configuration of a stream stitched by the stitched-ad session service;
// the only configuration class the stitched-ad session provider accepts.
class QOLMMDialogResourceConfiguration : public QOLMPlatformResourceConfiguration {
public:
    QOLMMDialogResourceConfiguration() = default;

    // An expired stream session reattaches instead of ending the resource.
    bool resumeStreamOnExpiry() const { return resumeStreamOnExpiry_; }
    void setResumeStreamOnExpiry(bool v) { resumeStreamOnExpiry_ = v; }
    // A fast-forward over AirPlay still plays the ad break it skipped.
    bool preventAdSkippingOnAirPlay() const { return preventAdSkippingOnAirPlay_; }
    void setPreventAdSkippingOnAirPlay(bool v) { preventAdSkippingOnAirPlay_ = v; }

    std::string className() const override { return "QOLMMDialogResourceConfiguration"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    bool resumeStreamOnExpiry_ = false;
    bool preventAdSkippingOnAirPlay_ = false;
};

using QOLMMDialogResourceConfigurationPtr = std::shared_ptr<QOLMMDialogResourceConfiguration>;
