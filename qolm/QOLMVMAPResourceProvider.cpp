#include "QOLMVMAPResourceProvider.h"

#include "QOLMConstants.h"
#include "QOLMEnums.h"
#include "QOLMVMAPResourceConfiguration.h"
#include "platform/foundation/Error.h"

std::shared_ptr<QOLMVMAPResourceProvider> QOLMVMAPResourceProvider::create(QOLMResourceConfigurationPtr configuration) {
    return make<QOLMVMAPResourceProvider>(std::move(configuration));
}

QOLMVMAPResourceProvider::QOLMVMAPResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration)
    : QOLMResourceProvider(key, std::move(configuration)) {}

QOLMResourceConfigurationClass QOLMVMAPResourceProvider::classForResourceConfig() const {
    return QOLMResourceConfigurationClass::of<QOLMVMAPResourceConfiguration>();
}

void QOLMVMAPResourceProvider::kickOffResourceLoad() {
    QOLMResourceProvider::kickOffResourceLoad();
    // Nothing could ever complete this load: fail it now, so a playlist moves on.
    reportPlaybackFailure(
        platform::makeError(kQOLMErrorDomain, rawValue(QOLMErrorEvent::fatal),
                            "QOLMVMAPResourceProvider is not available: VMAP pre-roll playback is not built in"));
}
