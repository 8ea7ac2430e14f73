#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "QOLMAdModel.h"
#include "QOLMPlatformResourceConfiguration.h"
#include "QOLMPlatformResourceProvider.h"
#include "platform/kits/ImaKit.h"

namespace platform {
class UIViewController;
}  // namespace platform

// What the providers built on the ad kit (client-side ads and stitched
// streams) do alike.
namespace qolm_ima_kit {

// The media-platform provider that resolves the content (and the platform's
// ad call) first: the configuration's PID, multi-bit-rate URL and ad-call
// override; all unset without a configuration.
QOLMPlatformResourceProviderPtr makeInnerPlatformProvider(const QOLMPlatformResourceConfiguration* configuration);

// A loader of this provider's own, with the configuration's PPID and the
// kit's language; nullptr when the kit is absent.
std::shared_ptr<platform::IMAAdsLoader> makeOwnAdsLoader(const std::optional<std::string>& ppid);

// Clears the loader's delegate only while it is still `owner`: a shared
// loader may serve a later provider by now.
void releaseLoaderDelegate(platform::IMAAdsLoader& loader, const platform::IMAAdsLoaderDelegate* owner);

// The ad model of a kit ad; the pod's time offset as the kit reports it.
QOLMAdModelPtr adModelFromAd(const platform::IMAAd& ad);

// Rendering settings: only the attribution without the countdown, the
// preferred bitrate from 1 on (held to the kit's 32-bit range), and the
// click-through browser's delegate and presenting controller.
std::shared_ptr<platform::IMAAdsRenderingSettings> makeRenderingSettings(
    bool showAdCountdown, std::int64_t preferredAdBitrate, std::weak_ptr<platform::IMAWebOpenerDelegate> webOpener,
    std::weak_ptr<platform::UIViewController> presentingController);

// The same, from an ad-kit configuration; the kit's defaults without one.
template <class Configuration>
std::shared_ptr<platform::IMAAdsRenderingSettings> makeRenderingSettings(
    const Configuration* configuration, std::weak_ptr<platform::IMAWebOpenerDelegate> webOpener,
    std::weak_ptr<platform::UIViewController> presentingController) {
    return makeRenderingSettings(configuration ? configuration->showAdCountdown() : true,
                                 configuration ? configuration->preferredAdBitrate() : 0, std::move(webOpener),
                                 std::move(presentingController));
}

}  // namespace qolm_ima_kit
