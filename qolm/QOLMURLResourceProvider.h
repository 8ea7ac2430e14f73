#pragma once

#include <memory>
#include <optional>
#include <string>

#include "QOLMResourceProvider.h"

// The provider of a stream whose URL the app already knows: no lookup and no
// ads. It accepts only a QOLMURLResourceConfiguration; its load completes at
// once, inside kickOffResourceLoad.
class QOLMURLResourceProvider : public QOLMResourceProvider {
public:
    // initWithResourceConfiguration:. nullptr for any configuration other
    // than exactly a QOLMURLResourceConfiguration.
    static std::shared_ptr<QOLMURLResourceProvider> create(QOLMResourceConfigurationPtr configuration);

    QOLMURLResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration);

    // Posts kQOLMReourceLoadKickedOff, then tells the delegate the load completed.
    void kickOffResourceLoad() override;
    // A new content item for assetURLString (FairPlay support when the
    // configuration says the stream is protected), with this provider as its
    // delegate; nullptr without a URL.
    std::shared_ptr<QOLMPlayerItem> resourcePlayerItem() override;
    std::optional<std::string> resolvedContentURLString() override;
    // The URL's path extension ("m3u8"; "" when it has none); nothing without a URL.
    std::optional<std::string> assetType() override;
    QOLMResourceConfigurationClass classForResourceConfig() const override;

    std::string className() const override { return "QOLMURLResourceProvider"; }
};

using QOLMURLResourceProviderPtr = std::shared_ptr<QOLMURLResourceProvider>;
