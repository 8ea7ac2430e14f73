#include "QOLMIMAResourceProvider.h"

#include "QOLMConstants.h"
#include "QOLMEnums.h"
#include "QOLMIMAResourceConfiguration.h"
#include "platform/foundation/Error.h"

std::shared_ptr<QOLMIMAResourceProvider> QOLMIMAResourceProvider::create(QOLMResourceConfigurationPtr configuration) {
    return make<QOLMIMAResourceProvider>(std::move(configuration));
}

QOLMIMAResourceProvider::QOLMIMAResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration)
    : QOLMResourceProvider(key, std::move(configuration)) {}

QOLMResourceConfigurationClass QOLMIMAResourceProvider::classForResourceConfig() const {
    return QOLMResourceConfigurationClass::of<QOLMIMAResourceConfiguration>();
}

void QOLMIMAResourceProvider::kickOffResourceLoad() {
    QOLMResourceProvider::kickOffResourceLoad();
    // Nothing could ever complete this load: fail it now, so a playlist moves on.
    reportPlaybackFailure(
        platform::makeError(kQOLMErrorDomain, rawValue(QOLMErrorEvent::fatal),
                            "QOLMIMAResourceProvider is not available: client-side ad playback is not built in"));
}
