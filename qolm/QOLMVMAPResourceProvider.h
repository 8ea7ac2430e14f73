#pragma once

#include <memory>
#include <string>

#include "QOLMResourceProvider.h"

// The provider of one VMAP or VAST pre-roll ad before a content video. Its
// ad playback is not part of this build: it accepts exactly a
// QOLMVMAPResourceConfiguration, and a load it is asked for ends at once in a
// playback failure (QOLMErrorEvent fatal, "... is not available ...").
class QOLMVMAPResourceProvider : public QOLMResourceProvider {
public:
    // initWithResourceConfiguration:. nullptr for any configuration other than exactly a QOLMVMAPResourceConfiguration.
    static std::shared_ptr<QOLMVMAPResourceProvider> create(QOLMResourceConfigurationPtr configuration);

    QOLMVMAPResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration);

    // Posts kQOLMReourceLoadKickedOff, then reports that it cannot play.
    void kickOffResourceLoad() override;
    QOLMResourceConfigurationClass classForResourceConfig() const override;

    std::string className() const override { return "QOLMVMAPResourceProvider"; }
};

using QOLMVMAPResourceProviderPtr = std::shared_ptr<QOLMVMAPResourceProvider>;
