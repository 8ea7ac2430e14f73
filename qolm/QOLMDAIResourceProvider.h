#pragma once

#include <memory>
#include <optional>
#include <string>

#include "QOLMResourceProvider.h"
#include "platform/foundation/Value.h"

// The provider of a stream with ads inserted by the ad kit's stream manager
// (dynamic ad insertion). Stitched-stream playback is not part of this build:
// it accepts exactly a QOLMDAIResourceConfiguration, has no stream, and a
// load it is asked for ends at once in a playback failure (QOLMErrorEvent
// fatal, "... is not available ...").
class QOLMDAIResourceProvider : public QOLMResourceProvider {
public:
    // initWithResourceConfiguration:. nullptr for any configuration other than exactly a QOLMDAIResourceConfiguration.
    static std::shared_ptr<QOLMDAIResourceProvider> create(QOLMResourceConfigurationPtr configuration);

    QOLMDAIResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration);

    // The URL of the stitched stream the provider plays; none before its stream exists.
    const std::optional<std::string>& assetURLString() const { return assetURLString_; }
    // One QOLMInterstitialTimeRange per known ad cue point: none without a stream manager.
    platform::Value adInterstitials() const;

    // Posts kQOLMReourceLoadKickedOff, then reports that it cannot play.
    void kickOffResourceLoad() override;
    // The stitched stream's URL, and its path extension.
    std::optional<std::string> resolvedContentURLString() override;
    std::optional<std::string> assetType() override;
    QOLMResourceConfigurationClass classForResourceConfig() const override;

    std::string className() const override { return "QOLMDAIResourceProvider"; }

private:
    std::optional<std::string> assetURLString_;
};

using QOLMDAIResourceProviderPtr = std::shared_ptr<QOLMDAIResourceProvider>;
