#pragma once

#include <cstdint>
#include <memory>

#include "QOLMPlatformResourceConfiguration.h"

// The configuration of the client-side ad provider: a media-platform video
// (PID, SMIL call, ad-call override) plus the settings of its ad requests.
class QOLMIMAResourceConfiguration : public QOLMPlatformResourceConfiguration {
public:
    QOLMIMAResourceConfiguration() = default;

    // 1 or more is handed to the ad kit's rendering settings as the ad bitrate.
    std::int64_t preferredAdBitrate() const { return preferredAdBitrate_; }
    void setPreferredAdBitrate(std::int64_t v) { preferredAdBitrate_ = v; }
    // True: an ads loader of the provider's own for each ad request instead
    // of the playlist manager's shared one.
    bool usePerAdLoader() const { return usePerAdLoader_; }
    void setUsePerAdLoader(bool v) { usePerAdLoader_ = v; }
    // Seconds; above 0 gives up ads that have not begun after that long.
    double imaAdLoadTimeOut() const { return imaAdLoadTimeOut_; }
    void setImaAdLoadTimeOut(double v) { imaAdLoadTimeOut_ = v; }
    // True keeps the time-out running until the pre-roll's first frame instead of its load.
    bool imaAdLoadTimeOutBasedOnAVFrameStart() const { return imaAdLoadTimeOutBasedOnAVFrameStart_; }
    void setImaAdLoadTimeOutBasedOnAVFrameStart(bool v) { imaAdLoadTimeOutBasedOnAVFrameStart_ = v; }
    // False limits the kit's ad UI to the ad attribution.
    bool showAdCountdown() const { return showAdCountdown_; }
    void setShowAdCountdown(bool v) { showAdCountdown_ = v; }

    std::string className() const override { return "QOLMIMAResourceConfiguration"; }
    std::vector<std::string> declaredPropertyNames() const override;
    platform::Value valueForKey(std::string_view key) const override;
    void setValueForKey(std::string_view key, const platform::Value& value) override;

private:
    std::int64_t preferredAdBitrate_ = 0;
    bool usePerAdLoader_ = false;
    double imaAdLoadTimeOut_ = 0;
    bool imaAdLoadTimeOutBasedOnAVFrameStart_ = false;
    bool showAdCountdown_ = true;
};

using QOLMIMAResourceConfigurationPtr = std::shared_ptr<QOLMIMAResourceConfiguration>;
