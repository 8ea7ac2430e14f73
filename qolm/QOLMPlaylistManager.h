#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMFairPlayAssetLoaderDelegate.h"
#include "QOLMPlaybackObservers.h"
#include "QOLMPlayer.h"
#include "QOLMPlaylistManagerDelegate.h"
#include "QOLMQOLConfig.h"
#include "QOLMResourceProvider.h"
#include "QOLMResourceProviderDelegate.h"
#include "QOLMSnapshot.h"
#include "QOLMVideoProgressInfo.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

class QOLMPlayerItem;
namespace platform {
class IMAAdsLoader;
}

// The framework's one public entry point: plays a list of resource
// providers one after the other on one shared player, and turns what the
// providers and the player report into the framework's notifications, each
// posted on the default centre with the manager as object and, for manager
// events, a snapshot built at the moment of posting.
//
// For each provider it kicks off the load, waits for the load to complete,
// takes the provider's content item, prepares it (caption styling, FairPlay
// values, sidecar captions), lets the asset load its tracks and duration and
// hands the item to the player. Two periodic observers measure playback:
// progress every 0.5 s and a beacon every 5 s, both only while the rate is
// above 0.
//
// Used on the main thread, where the providers and the player report. Made
// by create(); the delegate is held weakly. Destroying the manager runs the
// clean-up of cleanupWithCompletion; closing events posted then have no
// sender, since nothing can refer to the manager any more.
class QOLMPlaylistManager : public platform::Object,
                            public QOLMResourceProviderDelegate,
                            public QOLMPlayerDelegate,
                            public QOLMFairPlayAssetLoaderDelegateErrorHandler,
                            public QOLMFairPlayAssetLoaderDelegateSessionExpiryHandler {
    struct ConstructionKey {
        explicit ConstructionKey() = default;
    };

public:
    using ProviderList = std::vector<QOLMResourceProviderPtr>;
    using Completion = std::function<void()>;

    // init: observes kQOLMQOLCConfigurationDone from any sender.
    static std::shared_ptr<QOLMPlaylistManager> create();
    // initWithResourceProviders: registers the providers without playing them (startPlayback plays them).
    static std::shared_ptr<QOLMPlaylistManager> create(const ProviderList& providers);

    explicit QOLMPlaylistManager(ConstructionKey);
    ~QOLMPlaylistManager() override;
    QOLMPlaylistManager(const QOLMPlaylistManager&) = delete;
    QOLMPlaylistManager& operator=(const QOLMPlaylistManager&) = delete;

    // --- Public fields ---
    // The playlist in play order; a nullptr entry ends the playlist where it is met.
    const ProviderList& resourceProviders() const { return resourceProviders_; }
    void setResourceProviders(ProviderList providers) { resourceProviders_ = std::move(providers); }
    // The shared player, created on first need.
    const QOLMPlayerPtr& player() const { return player_; }
    void setPlayer(QOLMPlayerPtr player) { player_ = std::move(player); }
    const QOLMAdModelPtr& currentAd() const { return currentAd_; }
    void setCurrentAd(QOLMAdModelPtr ad) { currentAd_ = std::move(ad); }
    const std::shared_ptr<QOLMPlayerItem>& currentPlayerItem() const { return currentPlayerItem_; }
    void setCurrentPlayerItem(std::shared_ptr<QOLMPlayerItem> item) { currentPlayerItem_ = std::move(item); }
    const QOLMResourceProviderPtr& currentResourceProvider() const { return currentResourceProvider_; }
    // Also what a session expiry on the key-request queue writes to.
    void setCurrentResourceProvider(QOLMResourceProviderPtr provider);
    // The configuration announced last by kQOLMQOLCConfigurationDone.
    const QOLMQOLConfigPtr& qolConfig() const { return qolConfig_; }
    void setQolConfig(QOLMQOLConfigPtr config) { qolConfig_ = std::move(config); }
    std::shared_ptr<QOLMPlaylistManagerDelegate> delegate() const;
    void setDelegate(std::weak_ptr<QOLMPlaylistManagerDelegate> delegate);
    // Applied to every provider as it loads and to the player.
    bool muted() const { return muted_; }
    bool isMuted() const { return muted_; }
    void setMuted(bool muted);
    // Handed to every content item; a copy of the dictionary given (none for anything else).
    const platform::Value& closedCaptionStylingAttributes() const { return closedCaptionStylingAttributes_; }
    void setClosedCaptionStylingAttributes(const platform::Value& attributes);
    // Whether captions carried in the stream are shown.
    bool webVTTCaptionDisplayEnabled() const { return webVTTCaptionDisplayEnabled_; }
    void setWebVTTCaptionDisplayEnabled(bool enabled);

    // FairPlay values handed to each content item's key exchange. Guarded:
    // a session expiry reads them on the key-request queue.
    std::string fairplayCKCURLScheme() const;
    void setFairplayCKCURLScheme(std::string scheme);
    std::string fairplayCKCSecureURLScheme() const;
    void setFairplayCKCSecureURLScheme(std::string scheme);
    std::optional<std::string> fairplayCertURLString() const;
    void setFairplayCertURLString(std::optional<std::string> url);
    // The certificate's bytes.
    std::optional<std::string> fairplayCert() const;
    void setFairplayCert(std::optional<std::string> certificate);
    std::optional<std::string> fairplaySessionId() const;
    void setFairplaySessionId(std::optional<std::string> sessionId);
    std::optional<std::string> fairplayTicket() const;
    void setFairplayTicket(std::optional<std::string> ticket);

    // --- Operations (main thread) ---
    // Ends any playlist in progress and plays the providers in order. An
    // empty list posts kQOLMPlaybackFailed (-2) and changes nothing.
    void loadAndPlayResourceProviders(const ProviderList& providers);
    // Ends any playlist in progress and loads the one provider paused
    // (deferred playback); resume plays it. Only for exactly a URL, platform
    // or VMAP provider; others post kQOLMPlaybackFailed (-9) and change nothing.
    void loadResourceProvider(const QOLMResourceProviderPtr& provider);
    // Plays the registered providers from the one after the current index.
    void startPlayback();
    void pause();
    // Also announces a content start held back while paused.
    void resume();
    void seekRequestedToStreamTime(double streamTime);
    // A newly built snapshot of the playback state, sharing nothing mutable with the manager.
    QOLMSnapshotPtr snapshot();
    // Ends the current playlist, keeping the session (player, counters, start time).
    void resourceCleanup();
    void resourceCleanupWithCompletion(Completion completion);
    // Resource clean-up, then the session ends too.
    void cleanup();
    void cleanupWithCompletion(Completion completion);
    // Starts loading the player configuration feed; the result comes as
    // kQOLMQOLCConfigurationDone. The defaults flag has no effect.
    void loadAndProcessQOLCURLString(const std::string& urlString, bool withDefaults,
                                     std::optional<std::string> network, std::optional<std::string> partner);

    // --- QOLMResourceProviderDelegate ---
    void resourceProviderLoadCompleted(const Provider& provider) override;
    std::shared_ptr<QOLMPlayer> playerForResourceProvider(const Provider& provider) override;
    std::shared_ptr<platform::IMAAdsLoader> imaAdsLoaderForResourceProvider(const Provider& provider) override;
    std::optional<bool> pausedStateForResourceProvider(const Provider& provider) override;
    void resourceProviderDidRequestAd(const Provider& provider) override;
    void didStartAdSlotWithModel(const Provider& provider, const AdModel& model) override;
    void didEndAdSlotWithModel(const Provider& provider, const AdModel& model) override;
    void didStartAd(const Provider& provider, const AdModel& ad) override;
    void didEndAd(const Provider& provider, const AdModel& ad) override;
    void didEncounterErrorLoadingAd(const Provider& provider, const platform::ErrorPtr& error) override;
    void didEncounterErrorPlayingAd(const Provider& provider, const platform::ErrorPtr& error) override;
    void didEncounterQuartileEvent(const Provider& provider, QOLMQuartileEvent quartile, const AdModel& model) override;
    void adDidProgressTo(const Provider& provider, double adTime, double duration) override;
    void adDidProgressTo(const Provider& provider, double adTime, double adBreakTime, double duration) override;
    void resourceProviderDidEndPlayingResource(const Provider& provider) override;
    void resourceProviderDidStartContent(const Provider& provider) override;
    void resourceProviderDidEndContent(const Provider& provider) override;
    void resourceProviderDidRespondToUserPlayRequest(const Provider& provider) override;
    void resourceProviderDidRespondToPlayAfterAdRequest(const Provider& provider) override;
    void resourceProviderDidRespondToUserPauseRequest(const Provider& provider) override;
    void resourceProviderDidRespondToAdPauseRequest(const Provider& provider) override;
    void resourceProviderDidEncounterTimeJump(const Provider& provider) override;
    void resourceProviderDidStallPlayback(const Provider& provider) override;
    void resourceProviderDidResumeFromStalledPlayback(const Provider& provider) override;
    void playbackFailedWithError(const Provider& provider, const platform::ErrorPtr& error) override;
    void userSeekStartedAtContentTime(const Provider& provider, double from, double to) override;
    void userSeekEndedAtContentTime(const Provider& provider, double target) override;

    // --- QOLMPlayerDelegate ---
    void playerDidStartTimeJump(QOLMPlayer& player) override;
    void playerDidEndTimeJump(QOLMPlayer& player) override;

    // --- FairPlay handlers (called on the item's key-request queue) ---
    // The current item's key exchange failed: the failure is noted at once
    // (so the item's own failure that follows is not reported as a playback
    // failure); on the main queue the item is detached, kQOLMFairplayError is
    // posted and the provider ends. A failure of an item no longer playing is dropped.
    void failedWith(QOLMFairPlayAssetLoaderDelegate& delegate, const platform::ErrorPtr& error) override;
    // The key session expired: the host may set a new ticket and session id
    // (called from this queue); then, on this queue and under the lock, the
    // current provider's configuration gets them, and the key exchange after it.
    void qolmFairPlayAssetLoaderDelegateSessionDidExpire(QOLMFairPlayAssetLoaderDelegate& delegate) override;

    std::string className() const override { return "QOLMPlaylistManager"; }

private:
    std::shared_ptr<QOLMPlaylistManager> self();
    // A manager event: a new snapshot under kQOLMEventSnapshotKey, the error under kQOLMEventErrorKey.
    void postEvent(const char* name, const platform::ErrorPtr& error = nullptr, bool eventForAd = false);
    void postPlain(const char* name, platform::Value userInfo);

    void registerProviders(const ProviderList& providers);
    QOLMPlayerPtr playerInstance();
    void handPlayerToDelegate();
    void loadNext();
    void loadCurrentResourceProvider();
    void playCurrentResource();
    void handItemToPlayer(const std::shared_ptr<QOLMPlayerItem>& item);
    void endProvider(const Provider& provider);
    void resourceCleanupSteps();
    void stateCleanup();
    void sendCompletionEventForCleanup();
    void detachItem(const std::shared_ptr<QOLMPlayerItem>& item);

    // Preparing an item.
    void handOverFairPlay(const std::shared_ptr<QOLMPlayerItem>& item);
    void watchFairPlayOf(const std::shared_ptr<QOLMPlayerItem>& item);
    void fairPlayFailed(const std::shared_ptr<QOLMFairPlayAssetLoaderDelegate>& delegate,
                        const platform::ErrorPtr& error);
    void loadSidecarCaptions(const QOLMResourceProviderPtr& provider, const std::shared_ptr<QOLMPlayerItem>& item);

    // Periodic observers.
    void configurePlayerTimedObserver();
    void configureBeaconTimedObserver();
    void cleanupTimedObservers();
    void progressTick(double& observerTime);
    void beaconTick();

    void configParsingDone(const platform::Notification& notification);

    // A report of a provider this manager is done with: one of an earlier
    // playlist, one not yet loaded, or the current one after it ended.
    bool isStale(const Provider& provider) const;

    ProviderList resourceProviders_;
    QOLMPlayerPtr player_;
    QOLMAdModelPtr currentAd_;
    std::shared_ptr<QOLMPlayerItem> currentPlayerItem_;
    QOLMResourceProviderPtr currentResourceProvider_;
    QOLMQOLConfigPtr qolConfig_;
    bool muted_ = false;
    platform::Value closedCaptionStylingAttributes_ = platform::Value::dictionary();
    bool webVTTCaptionDisplayEnabled_ = false;

    // Read on the FairPlay key-request queue too.
    mutable std::mutex sharedMutex_;
    std::weak_ptr<QOLMPlaylistManagerDelegate> delegate_;
    std::string fairplayCKCURLScheme_ = "skd";
    std::string fairplayCKCSecureURLScheme_ = "skds";
    std::optional<std::string> fairplayCertURLString_;
    std::optional<std::string> fairplayCert_;
    std::optional<std::string> fairplaySessionId_;
    std::optional<std::string> fairplayTicket_;
    // The current provider's configuration.
    std::shared_ptr<QOLMResourceConfiguration> currentConfiguration_;
    // The key exchange of the current item, and whether it failed and the
    // failure still has to be handled on the main queue.
    const void* watchedFairPlayDelegate_ = nullptr;
    bool fairPlayFailurePending_ = false;

    std::int64_t currentResourceIndex_ = -1;
    bool paused_ = false;
    bool hasBegun_ = false;
    bool contentStartPending_ = false;
    // The current provider was ended (its playlist may have finished).
    bool currentProviderEnded_ = false;
    // Never set: the stream's own caption choice stands.
    std::optional<bool> webVTTChoice_;
    std::optional<double> initializationTime_;
    std::int64_t numberOfPlays_ = 0;
    std::int64_t numberOfAdPlays_ = 0;
    QOLMPlaybackObservers timedObservers_;
    QOLMVideoProgressInfoPtr curProgressInfo_;
    std::int64_t currentSeekDuration_ = 0;
    std::vector<std::string> detectedWebVTTTracks_;
    std::shared_ptr<platform::IMAAdsLoader> imaAdsLoader_;
    platform::ObserverToken configObservation_;
};

using QOLMPlaylistManagerPtr = std::shared_ptr<QOLMPlaylistManager>;
