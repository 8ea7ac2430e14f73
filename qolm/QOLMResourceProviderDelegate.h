#pragma once

#include <memory>
#include <optional>

#include "QOLMEnums.h"
#include "platform/foundation/Error.h"

class QOLMAdModel;
class QOLMPlayer;
class QOLMResourceProvider;
namespace platform {
class IMAAdsLoader;
}

// What a resource provider reports to its delegate (the playlist manager,
// or an ad provider wrapping it), and asks of it. Every method's first
// argument is the sending provider.
//
// resourceProviderLoadCompleted is required. Every other method is optional:
// the default does nothing, which is what not answering amounts to for a
// method without a result; methods with a result answer nullptr or
// std::nullopt by default, which a provider reads as "does not answer".
class QOLMResourceProviderDelegate {
public:
    using Provider = std::shared_ptr<QOLMResourceProvider>;
    using AdModel = std::shared_ptr<QOLMAdModel>;

    virtual ~QOLMResourceProviderDelegate() = default;

    // The provider's content can be asked for (resourcePlayerItem).
    virtual void resourceProviderLoadCompleted(const Provider& provider) = 0;

    // The shared player; nullptr: not answered.
    virtual std::shared_ptr<QOLMPlayer> playerForResourceProvider(const Provider& provider) { return nullptr; }
    // The shared ads loader of the client-side video-ad kit; nullptr: not answered.
    virtual std::shared_ptr<platform::IMAAdsLoader> imaAdsLoaderForResourceProvider(const Provider& provider) {
        return nullptr;
    }
    // Whether the playlist is paused; nothing: not answered.
    virtual std::optional<bool> pausedStateForResourceProvider(const Provider& provider) { return std::nullopt; }

    // --- Ads ---
    virtual void resourceProviderDidRequestAd(const Provider& provider) {}
    virtual void didStartAdSlotWithModel(const Provider& provider, const AdModel& model) {}
    virtual void didEndAdSlotWithModel(const Provider& provider, const AdModel& model) {}
    virtual void didStartAd(const Provider& provider, const AdModel& ad) {}
    virtual void didEndAd(const Provider& provider, const AdModel& ad) {}
    virtual void didEncounterErrorLoadingAd(const Provider& provider, const platform::ErrorPtr& error) {}
    virtual void didEncounterErrorPlayingAd(const Provider& provider, const platform::ErrorPtr& error) {}
    virtual void didEncounterQuartileEvent(const Provider& provider, QOLMQuartileEvent quartile, const AdModel& model) {}
    // Ad time and ad duration, seconds.
    virtual void adDidProgressTo(const Provider& provider, double adTime, double duration) {}
    // Ad time, time in the ad break and duration, seconds (stitched streams).
    virtual void adDidProgressTo(const Provider& provider, double adTime, double adBreakTime, double duration) {}

    // --- Content ---
    // The provider is done; it may be absent (nullptr).
    virtual void resourceProviderDidEndPlayingResource(const Provider& provider) {}
    virtual void resourceProviderDidStartContent(const Provider& provider) {}
    virtual void resourceProviderDidEndContent(const Provider& provider) {}
    virtual void resourceProviderDidRespondToUserPlayRequest(const Provider& provider) {}
    virtual void resourceProviderDidRespondToPlayAfterAdRequest(const Provider& provider) {}
    virtual void resourceProviderDidRespondToUserPauseRequest(const Provider& provider) {}
    virtual void resourceProviderDidRespondToAdPauseRequest(const Provider& provider) {}
    virtual void resourceProviderDidEncounterTimeJump(const Provider& provider) {}
    virtual void resourceProviderDidStallPlayback(const Provider& provider) {}
    virtual void resourceProviderDidResumeFromStalledPlayback(const Provider& provider) {}
    // Declared for delegates; no provider sends it.
    virtual void configurationFailedWithError(const Provider& provider, const platform::ErrorPtr& error) {}
    virtual void playbackFailedWithError(const Provider& provider, const platform::ErrorPtr& error) {}
    // A seek asked for by the content item: from and to, content seconds.
    virtual void userSeekStartedAtContentTime(const Provider& provider, double from, double to) {}
    // That seek completed (finished or not): its target, content seconds.
    virtual void userSeekEndedAtContentTime(const Provider& provider, double target) {}
};
