#pragma once

#include <memory>
#include <optional>
#include <string>

#include "QOLMResourceProvider.h"

class QOLMPlatformResourceProvider;

// The provider of a stream stitched by the stitched-ad session service.
// Stitched-stream playback is not part of this build: it accepts exactly a
// QOLMMDialogResourceConfiguration, has no stream session, and a load it is
// asked for ends at once in a playback failure (QOLMErrorEvent fatal,
// "... is not available ...").
class QOLMMDialogResourceProvider : public QOLMResourceProvider {
public:
    // initWithResourceConfiguration:. nullptr for any configuration other than exactly a
    // QOLMMDialogResourceConfiguration.
    static std::shared_ptr<QOLMMDialogResourceProvider> create(QOLMResourceConfigurationPtr configuration);

    QOLMMDialogResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration);

    // The URL of the stitched stream the provider plays; none before its stream exists.
    const std::optional<std::string>& assetURLString() const { return assetURLString_; }
    // The media-platform provider that resolves the stream's metadata; none in this build.
    const std::shared_ptr<QOLMPlatformResourceProvider>& platformResourceProvider() const {
        return platformResourceProvider_;
    }
    // A fast-forward of the shared player starts: with an ad current, AirPlay
    // active and preventAdSkippingOnAirPlay set, the ad break is remembered.
    // Without a stream session no ad can be current.
    void timeJumpStarted();
    // The fast-forward ended: over AirPlay with preventAdSkippingOnAirPlay set,
    // an unwatched break before the player's time is played first; the
    // remembered break is forgotten in any case.
    void timeJumpEnded();

    // Posts kQOLMReourceLoadKickedOff, then reports that it cannot play.
    void kickOffResourceLoad() override;
    // The stitched stream's URL, and its path extension.
    std::optional<std::string> resolvedContentURLString() override;
    std::optional<std::string> assetType() override;
    // The configuration's sidecar URL, else the caption URL of the inner platform provider's model.
    std::optional<std::string> resolvedClosedCaptionURLString() override;
    QOLMResourceConfigurationClass classForResourceConfig() const override;

    std::string className() const override { return "QOLMMDialogResourceProvider"; }

private:
    std::optional<std::string> assetURLString_;
    std::shared_ptr<QOLMPlatformResourceProvider> platformResourceProvider_;
};

using QOLMMDialogResourceProviderPtr = std::shared_ptr<QOLMMDialogResourceProvider>;
