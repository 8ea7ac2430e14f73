#include "QOLMMDialogResourceProvider.h"

#include "QOLMConstants.h"
#include "QOLMEnums.h"
#include "QOLMLogger.h"
#include "QOLMMDialogResourceConfiguration.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMPlayer.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/URL.h"
#include "platform/media/CMTime.h"

std::shared_ptr<QOLMMDialogResourceProvider> QOLMMDialogResourceProvider::create(
    QOLMResourceConfigurationPtr configuration) {
    return make<QOLMMDialogResourceProvider>(std::move(configuration));
}

QOLMMDialogResourceProvider::QOLMMDialogResourceProvider(ConstructionKey key,
                                                         QOLMResourceConfigurationPtr configuration)
    : QOLMResourceProvider(key, std::move(configuration)) {}

QOLMResourceConfigurationClass QOLMMDialogResourceProvider::classForResourceConfig() const {
    return QOLMResourceConfigurationClass::of<QOLMMDialogResourceConfiguration>();
}

void QOLMMDialogResourceProvider::kickOffResourceLoad() {
    QOLMResourceProvider::kickOffResourceLoad();
    // Nothing could ever complete this load: fail it now, so a playlist moves on.
    reportPlaybackFailure(
        platform::makeError(kQOLMErrorDomain, rawValue(QOLMErrorEvent::fatal),
                            "QOLMMDialogResourceProvider is not available: stitched-ad sessions are not built in"));
}

std::optional<std::string> QOLMMDialogResourceProvider::resolvedContentURLString() { return assetURLString_; }

std::optional<std::string> QOLMMDialogResourceProvider::assetType() {
    if (!assetURLString_) return std::nullopt;
    auto url = platform::URL::parse(*assetURLString_);
    return url ? std::optional<std::string>(url->pathExtension()) : std::nullopt;
}

std::optional<std::string> QOLMMDialogResourceProvider::resolvedClosedCaptionURLString() {
    const auto& configuration = resourceConfiguration();
    if (configuration && configuration->sidecarClosedCaptionURLString())
        return configuration->sidecarClosedCaptionURLString();
    if (!platformResourceProvider_) return std::nullopt;
    auto model = platformResourceProvider_->model();
    return model ? model->closedCaptionURLString() : std::nullopt;
}

void QOLMMDialogResourceProvider::timeJumpStarted() {
    // Only an ad of a stream session is remembered, and there is none.
}

void QOLMMDialogResourceProvider::timeJumpEnded() {
    auto configuration = std::dynamic_pointer_cast<QOLMMDialogResourceConfiguration>(resourceConfiguration());
    auto player = sharedPlayer();
    if (configuration && configuration->preventAdSkippingOnAirPlay() && player && player->isExternalPlaybackActive()) {
        double streamTime = platform::CMTimeGetSeconds(player->currentTime());
        qolmLog("Seeking now to stream time " + platform::text_reading::numberText(streamTime));
        seekRequestedToStreamTime(streamTime);
    }
}
