#pragma once

#include <memory>
#include <string>

#include "QOLMResourceProvider.h"

// The provider of a media-platform video with client-side ads of the
// Interactive Media Ads service. Its ad playback is not part of this build:
// it accepts exactly a QOLMIMAResourceConfiguration, and a load it is asked
// for ends at once in a playback failure (QOLMErrorEvent fatal, "... is not
// available ...") instead of waiting for ever.
class QOLMIMAResourceProvider : public QOLMResourceProvider {
public:
    // initWithResourceConfiguration:. nullptr for any configuration other than exactly a QOLMIMAResourceConfiguration.
    static std::shared_ptr<QOLMIMAResourceProvider> create(QOLMResourceConfigurationPtr configuration);

    QOLMIMAResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration);

    // Posts kQOLMReourceLoadKickedOff, then reports that it cannot play.
    void kickOffResourceLoad() override;
    QOLMResourceConfigurationClass classForResourceConfig() const override;

    std::string className() const override { return "QOLMIMAResourceProvider"; }
};

using QOLMIMAResourceProviderPtr = std::shared_ptr<QOLMIMAResourceProvider>;
