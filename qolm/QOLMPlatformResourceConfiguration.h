#pragma once

#include <memory>
#include <optional>
#include <string>

#include "QOLMResourceConfiguration.h"

// The media platform's SMIL call as shipped: the platform's link service, the
// network's account segment and the query that asks for a SMIL document with
// tracking data and every bitrate variant. The host is a deployment setting
// (see QOLMPlatformResourceConfiguration::setDefaultPlatformCallURLString).
inline constexpr const char* kQOLMDefaultPlatformCallURLString =
    "https://link.ztrnews.example/s/Wq7Tzk/$PID$?format=SMIL&Tracking=true&mbr=true";

// The configuration of a video that lives on the media platform: its release
// PID and the SMIL call that resolves it. Every ad provider's configuration
// builds on it. It validates nothing.
class QOLMPlatformResourceConfiguration : public QOLMResourceConfiguration {
public:
    // multiBitRateURLString starts as the deployment's default SMIL call.
    QOLMPlatformResourceConfiguration();

    // A URL template holding "$PID$", or a prefix the PID is appended to.
    const std::optional<std::string>& multiBitRateURLString() const { return multiBitRateURLString_; }
    void setMultiBitRateURLString(std::optional<std::string> v) { multiBitRateURLString_ = std::move(v); }
    const std::optional<std::string>& pid() const { return pid_; }
    void setPid(std::optional<std::string> v) { pid_ = std::move(v); }
    // Read by the ad providers in place of the SMIL document's ad call.
    const std::optional<std::string>& overridenAdCallURLString() const { return overridenAdCallURLString_; }
    void setOverridenAdCallURLString(std::optional<std::string> v) { overridenAdCallURLString_ = std::move(v); }

    // The SMIL call new configurations start with: kQOLMDefaultPlatformCallURLString
    // unless the deployment names another (the local feed server, say).
    static std::string defaultPlatformCallURLString();
    // Nothing restores the shipped default.
    static void setDefaultPlatformCallURLString(std::optional<std::string> urlString);

    std::string className() const override { return "QOLMPlatformResourceConfiguration"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    std::optional<std::string> multiBitRateURLString_;
    std::optional<std::string> pid_;
    std::optional<std::string> overridenAdCallURLString_;
};

using QOLMPlatformResourceConfigurationPtr = std::shared_ptr<QOLMPlatformResourceConfiguration>;
