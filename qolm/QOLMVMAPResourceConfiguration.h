#pragma once

#include <cstdint>
#include <memory>

#include "QOLMPlatformResourceConfiguration.h"

// The configuration of the VMAP pre-roll provider: a media-platform video
// plus the settings of its pre-roll ad.
class QOLMVMAPResourceConfiguration : public QOLMPlatformResourceConfiguration {
public:
    QOLMVMAPResourceConfiguration() = default;

    // Cap of the ad media file's bitrate; below 1 means no preference.
    std::int64_t preferredAdBitrate() const { return preferredAdBitrate_; }
    void setPreferredAdBitrate(std::int64_t v) { preferredAdBitrate_ = v; }
    // Seconds from the start of the ad document load until a media file is
    // chosen; 0 or less means no limit.
    double adLoadTimeOut() const { return adLoadTimeOut_; }
    void setAdLoadTimeOut(double v) { adLoadTimeOut_ = v; }
    // True logs every tracking ping's final URL.
    bool debugVASTTracking() const { return debugVASTTracking_; }
    void setDebugVASTTracking(bool v) { debugVASTTracking_ = v; }

    std::string className() const override { return "QOLMVMAPResourceConfiguration"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    std::int64_t preferredAdBitrate_ = 0;
    double adLoadTimeOut_ = 0;
    bool debugVASTTracking_ = false;
};

using QOLMVMAPResourceConfigurationPtr = std::shared_ptr<QOLMVMAPResourceConfiguration>;
