#include "QOLMDAIResourceProvider.h"

#include "QOLMConstants.h"
#include "QOLMDAIResourceConfiguration.h"
#include "QOLMEnums.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"

std::shared_ptr<QOLMDAIResourceProvider> QOLMDAIResourceProvider::create(QOLMResourceConfigurationPtr configuration) {
    return make<QOLMDAIResourceProvider>(std::move(configuration));
}

QOLMDAIResourceProvider::QOLMDAIResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration)
    : QOLMResourceProvider(key, std::move(configuration)) {}

QOLMResourceConfigurationClass QOLMDAIResourceProvider::classForResourceConfig() const {
    return QOLMResourceConfigurationClass::of<QOLMDAIResourceConfiguration>();
}

void QOLMDAIResourceProvider::kickOffResourceLoad() {
    QOLMResourceProvider::kickOffResourceLoad();
    // Nothing could ever complete this load: fail it now, so a playlist moves on.
    reportPlaybackFailure(
        platform::makeError(kQOLMErrorDomain, rawValue(QOLMErrorEvent::fatal),
                            "QOLMDAIResourceProvider is not available: dynamic ad insertion is not built in"));
}

std::optional<std::string> QOLMDAIResourceProvider::resolvedContentURLString() { return assetURLString_; }

std::optional<std::string> QOLMDAIResourceProvider::assetType() {
    if (!assetURLString_) return std::nullopt;
    auto url = platform::URL::parse(*assetURLString_);
    return url ? std::optional<std::string>(url->pathExtension()) : std::nullopt;
}

platform::Value QOLMDAIResourceProvider::adInterstitials() const { return platform::Value::array(); }
