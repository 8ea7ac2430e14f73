#include "QOLMPlaylistManager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <typeinfo>
#include <utility>

#include "QOLMConstants.h"
#include "QOLMEnums.h"
#include "QOLMInStreamCaptions.h"
#include "QOLMLogger.h"
#include "QOLMMDialogResourceProvider.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMPlayerItem.h"
#include "QOLMPlayerItemModel.h"
#include "QOLMResourceConfiguration.h"
#include "QOLMURLResourceProvider.h"
#include "QOLMVMAPResourceProvider.h"
#include "operations/QOLMConfigOperation.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URL.h"
#include "platform/kits/ImaKit.h"
#include "platform/media/AVAsset.h"
#include "platform/media/AVAssetResourceLoader.h"
#include "platform/media/AVURLAsset.h"
#include "platform/media/CMTime.h"

using platform::Value;
using Provider = QOLMResourceProviderDelegate::Provider;

namespace {

constexpr const char* kPlaylistNoResourcesDescription = "QOLM cannot load and play a null/empty set of resources";
constexpr const char* kPlaylistDeferredLoadDescription =
    "Loading a resource for deferred playback with buffered state is only supported for QOLMURLResourceProvider, "
    "QOLMPlatformResourceProvider and QOLMVMAPResourceProvider";
constexpr const char* kPlaylistRefusedItemDescription = "The player cannot take the content item";

// A seek's length in whole seconds, truncated toward zero; a length that is
// not finite or does not fit counts as no length.
std::int64_t playlistSeekSeconds(double seconds) {
    if (!std::isfinite(seconds)) return 0;
    double truncated = std::trunc(seconds);
    if (truncated < static_cast<double>(std::numeric_limits<std::int64_t>::min()) ||
        truncated >= static_cast<double>(std::numeric_limits<std::int64_t>::max()))
        return 0;
    return static_cast<std::int64_t>(truncated);
}

}  // namespace

// --- Creation and destruction ---

std::shared_ptr<QOLMPlaylistManager> QOLMPlaylistManager::create() {
    auto manager = std::make_shared<QOLMPlaylistManager>(ConstructionKey{});
    std::weak_ptr<QOLMPlaylistManager> weak = manager;
    manager->configObservation_ = platform::NotificationCenter::defaultCenter().addObserver(
        kQOLMQOLCConfigurationDone, Value(), [weak](const platform::Notification& notification) {
            if (auto self = weak.lock()) self->configParsingDone(notification);
        });
    return manager;
}

std::shared_ptr<QOLMPlaylistManager> QOLMPlaylistManager::create(const ProviderList& providers) {
    auto manager = create();
    manager->registerProviders(providers);
    return manager;
}

QOLMPlaylistManager::QOLMPlaylistManager(ConstructionKey) : initializationTime_(platform::clock().now()) {}

QOLMPlaylistManager::~QOLMPlaylistManager() {
    // What cleanupWithCompletion does; nothing can name this manager as a
    // sender any more, so the closing events go out without one.
    qolmLog("Cleaning Up With Completion");
    resourceCleanupSteps();
    stateCleanup();
    configObservation_.reset();
}

std::shared_ptr<QOLMPlaylistManager> QOLMPlaylistManager::self() {
    return std::static_pointer_cast<QOLMPlaylistManager>(weak_from_this().lock());
}

// --- Fields ---

std::shared_ptr<QOLMPlaylistManagerDelegate> QOLMPlaylistManager::delegate() const {
    std::lock_guard lock(sharedMutex_);
    return delegate_.lock();
}

void QOLMPlaylistManager::setDelegate(std::weak_ptr<QOLMPlaylistManagerDelegate> delegate) {
    std::lock_guard lock(sharedMutex_);
    delegate_ = std::move(delegate);
}

void QOLMPlaylistManager::setMuted(bool muted) {
    muted_ = muted;
    if (currentResourceProvider_) currentResourceProvider_->setMuted(muted);
    if (player_) player_->setMuted(muted);
}

void QOLMPlaylistManager::setClosedCaptionStylingAttributes(const Value& attributes) {
    Value copy = attributes.isDictionary() ? attributes.deepCopy() : Value();
    if (player_) {
        if (auto item = player_->currentQOLMItem()) item->setClosedCaptionStylingAttributes(copy);
    }
    closedCaptionStylingAttributes_ = copy;
}

void QOLMPlaylistManager::setWebVTTCaptionDisplayEnabled(bool enabled) {
    QOLMInStreamCaptions::flipDisplay(player_, enabled);
    webVTTChoice_ = enabled;
    webVTTCaptionDisplayEnabled_ = enabled;
}

void QOLMPlaylistManager::setCurrentResourceProvider(QOLMResourceProviderPtr provider) {
    std::shared_ptr<QOLMResourceConfiguration> configuration = provider ? provider->resourceConfiguration() : nullptr;
    currentResourceProvider_ = std::move(provider);
    std::lock_guard lock(sharedMutex_);
    currentConfiguration_ = std::move(configuration);
}

std::string QOLMPlaylistManager::fairplayCKCURLScheme() const {
    std::lock_guard lock(sharedMutex_);
    return fairplayCKCURLScheme_;
}
void QOLMPlaylistManager::setFairplayCKCURLScheme(std::string scheme) {
    std::lock_guard lock(sharedMutex_);
    fairplayCKCURLScheme_ = std::move(scheme);
}
std::string QOLMPlaylistManager::fairplayCKCSecureURLScheme() const {
    std::lock_guard lock(sharedMutex_);
    return fairplayCKCSecureURLScheme_;
}
void QOLMPlaylistManager::setFairplayCKCSecureURLScheme(std::string scheme) {
    std::lock_guard lock(sharedMutex_);
    fairplayCKCSecureURLScheme_ = std::move(scheme);
}
std::optional<std::string> QOLMPlaylistManager::fairplayCertURLString() const {
    std::lock_guard lock(sharedMutex_);
    return fairplayCertURLString_;
}
void QOLMPlaylistManager::setFairplayCertURLString(std::optional<std::string> url) {
    std::lock_guard lock(sharedMutex_);
    fairplayCertURLString_ = std::move(url);
}
std::optional<std::string> QOLMPlaylistManager::fairplayCert() const {
    std::lock_guard lock(sharedMutex_);
    return fairplayCert_;
}
void QOLMPlaylistManager::setFairplayCert(std::optional<std::string> certificate) {
    std::lock_guard lock(sharedMutex_);
    fairplayCert_ = std::move(certificate);
}
std::optional<std::string> QOLMPlaylistManager::fairplaySessionId() const {
    std::lock_guard lock(sharedMutex_);
    return fairplaySessionId_;
}
void QOLMPlaylistManager::setFairplaySessionId(std::optional<std::string> sessionId) {
    std::lock_guard lock(sharedMutex_);
    fairplaySessionId_ = std::move(sessionId);
}
std::optional<std::string> QOLMPlaylistManager::fairplayTicket() const {
    std::lock_guard lock(sharedMutex_);
    return fairplayTicket_;
}
void QOLMPlaylistManager::setFairplayTicket(std::optional<std::string> ticket) {
    std::lock_guard lock(sharedMutex_);
    fairplayTicket_ = std::move(ticket);
}

// --- Events ---

void QOLMPlaylistManager::postPlain(const char* name, Value userInfo) {
    auto sender = self();
    platform::NotificationCenter::defaultCenter().post(name, sender ? Value(sender) : Value(), std::move(userInfo));
}

void QOLMPlaylistManager::postEvent(const char* name, const platform::ErrorPtr& error, bool eventForAd) {
    QOLMSnapshotPtr snapshot = this->snapshot();
    if (eventForAd) snapshot->setEventForAd(true);
    Value userInfo = Value::dictionary({{kQOLMEventSnapshotKey, Value(snapshot)}});
    if (error) userInfo.set(kQOLMEventErrorKey, Value(error));
    postPlain(name, std::move(userInfo));
}

QOLMSnapshotPtr QOLMPlaylistManager::snapshot() {
    auto snapshot = std::make_shared<QOLMSnapshot>();
    if (QOLMResourceProviderPtr provider = currentResourceProvider_) {
        snapshot->setCurrentResourceProviderClassName(provider->className());
        provider->applyModelToSnapshot(*snapshot);
        snapshot->setAssetType(provider->assetType());
        snapshot->setResolvedClosedCaptionURLString(provider->resolvedClosedCaptionURLString());
        snapshot->setResolvedContentURLString(provider->resolvedContentURLString());
    }
    if (player_) {
        if (auto item = player_->currentQOLMItem()) snapshot->setPlayerItemModel(item->snapshot());
    }
    snapshot->setAdModel(currentAd_);  // a copy
    // From now back to the session's start: negative.
    snapshot->setSessionTime(initializationTime_ ? *initializationTime_ - platform::clock().now() : 0);
    snapshot->setNumberOfPlays(numberOfPlays_);
    snapshot->setNumberOfAdPlays(numberOfAdPlays_);
    snapshot->setVideoProgressInfo(curProgressInfo_);  // a copy
    snapshot->setSeekDuration(currentSeekDuration_);
    Value tracks = Value::array();
    for (const auto& code : detectedWebVTTTracks_) tracks.push(Value(code));
    snapshot->setWebVTTCaptionTracks(tracks);
    return snapshot;
}

// --- The playlist ---

void QOLMPlaylistManager::registerProviders(const ProviderList& providers) {
    auto self = this->self();
    for (const auto& provider : providers) {
        // Anything that is not a provider is skipped.
        if (!provider) continue;
        resourceProviders_.push_back(provider);
        if (self) provider->setDelegate(std::weak_ptr<QOLMResourceProviderDelegate>(self));
    }
}

QOLMPlayerPtr QOLMPlaylistManager::playerInstance() {
    if (!player_) {
        player_ = std::make_shared<QOLMPlayer>();
        if (auto self = this->self()) player_->setPlayerDelegate(std::weak_ptr<QOLMPlayerDelegate>(self));
    }
    return player_;
}

void QOLMPlaylistManager::handPlayerToDelegate() {
    if (auto delegate = this->delegate()) delegate->playerForPlayback(self(), playerInstance());
}

void QOLMPlaylistManager::loadAndPlayResourceProviders(const ProviderList& providers) {
    if (providers.empty()) {
        postEvent(kQOLMPlaybackFailed, platform::makeError(kQOLMErrorDomain, -2, kPlaylistNoResourcesDescription));
        return;
    }
    // The list may be this manager's own, which the clean-up empties.
    ProviderList list = providers;
    resourceCleanupSteps();
    registerProviders(list);
    hasBegun_ = false;
    handPlayerToDelegate();
    paused_ = false;
    loadNext();
}

void QOLMPlaylistManager::loadResourceProvider(const QOLMResourceProviderPtr& provider) {
    // Exactly these classes: their content item can wait in the player.
    bool supported = false;
    if (provider) {
        const std::type_info& type = typeid(*provider);
        supported = type == typeid(QOLMURLResourceProvider) || type == typeid(QOLMPlatformResourceProvider) ||
                    type == typeid(QOLMVMAPResourceProvider);
    }
    if (!supported) {
        postEvent(kQOLMPlaybackFailed, platform::makeError(kQOLMErrorDomain, -9, kPlaylistDeferredLoadDescription));
        return;
    }
    QOLMResourceProviderPtr keep = provider;
    resourceCleanupSteps();
    registerProviders({keep});
    paused_ = true;
    hasBegun_ = false;
    handPlayerToDelegate();
    loadNext();
}

void QOLMPlaylistManager::startPlayback() {
    hasBegun_ = false;
    handPlayerToDelegate();
    paused_ = false;
    loadNext();
}

void QOLMPlaylistManager::loadNext() {
    ++currentResourceIndex_;
    numberOfAdPlays_ = 0;
    curProgressInfo_.reset();
    detectedWebVTTTracks_.clear();
    auto index = static_cast<std::size_t>(currentResourceIndex_);
    if (index < resourceProviders_.size() && resourceProviders_[index]) {
        setCurrentResourceProvider(resourceProviders_[index]);
        loadCurrentResourceProvider();
        return;
    }
    // The current provider keeps its last value.
    postEvent(kQOLMDidFinishPlaylistPlayback);
}

void QOLMPlaylistManager::loadCurrentResourceProvider() {
    QOLMResourceProviderPtr provider = currentResourceProvider_;
    currentProviderEnded_ = false;
    ++numberOfPlays_;
    provider->setMuted(muted_);
    contentStartPending_ = false;
    provider->kickOffResourceLoad();
}

void QOLMPlaylistManager::resourceProviderLoadCompleted(const Provider& provider) {
    // Only the provider being loaded; a late report of another changes nothing.
    if (!provider || !currentResourceProvider_ || isStale(provider)) return;
    if (!hasBegun_) {
        hasBegun_ = true;
        postEvent(kQOLMDidStartPlaylistPlayback);
        // An observer may have ended the playlist meanwhile.
        if (currentResourceProvider_ != provider) return;
    }
    playCurrentResource();
}

void QOLMPlaylistManager::playCurrentResource() {
    QOLMResourceProviderPtr provider = currentResourceProvider_;
    std::shared_ptr<QOLMPlayerItem> item;
    if (provider) {
        if (const auto& configuration = provider->resourceConfiguration()) {
            // Under the lock: a session expiry writes them from its own queue.
            std::lock_guard lock(sharedMutex_);
            configuration->setFairplayTicket(fairplayTicket_);
            configuration->setFairplaySessionId(fairplaySessionId_);
            currentConfiguration_ = configuration;  // it may have been replaced
        }
        item = provider->resourcePlayerItem();
    }
    if (!item) {
        // Nothing to play: move on first, so the event shows the state after it.
        endProvider(provider);
        postEvent(kQOLMResourceHasNoContentToPlay);
        return;
    }

    if (auto delegate = this->delegate()) delegate->playerItemForPlayback(self(), item);

    item->setClosedCaptionStylingAttributes(closedCaptionStylingAttributes_);
    handOverFairPlay(item);
    loadSidecarCaptions(provider, item);

    if (!currentResourceProvider_) return;
    currentPlayerItem_ = item;
    watchFairPlayOf(item);
    std::weak_ptr<QOLMPlaylistManager> weak = self();
    std::weak_ptr<QOLMPlayerItem> weakItem = item;
    // Whatever the outcome: a failed asset shows as the item's own failure.
    item->asset()->loadValuesAsynchronouslyForKeys({"tracks", "duration"}, [weak, weakItem] {
        platform::DispatchQueue::main()->async([weak, weakItem] {
            auto self = weak.lock();
            auto item = weakItem.lock();
            if (self && item) self->handItemToPlayer(item);
        });
    });
}

void QOLMPlaylistManager::handItemToPlayer(const std::shared_ptr<QOLMPlayerItem>& item) {
    // An item of a playlist that was cleaned up meanwhile stays out.
    if (!currentResourceProvider_ || currentPlayerItem_ != item) return;
    QOLMResourceProviderPtr provider = currentResourceProvider_;
    QOLMPlayerPtr player = playerInstance();
    if (!player->canInsertItem(item, nullptr)) {
        qolmLog("Content item cannot join the player's queue - " + item->description());
        // The provider fails, so that the playlist moves on rather than wait for an item that never plays.
        auto refusal = platform::makeError(kQOLMErrorDomain, rawValue(QOLMErrorEvent::avPlayerFailed),
                                           kPlaylistRefusedItemDescription);
        playbackFailedWithError(provider, refusal);
        return;
    }
    player->insertItem(item, nullptr);
    player->setMuted(muted_);
    if (!paused_) {
        const auto& configuration = provider->resourceConfiguration();
        if (configuration && configuration->is360())
            provider->play360();
        else
            provider->play();
    }
    QOLMInStreamCaptions::flipDisplay(player_, webVTTChoice_);
    postEvent(kQOLMContentPlayerItemStartedPlaying);
    qolmLog("Asked to start playing Content - " + item->description());
    if (paused_) {
        contentStartPending_ = true;
        qolmLog("Content loaded but play deferred.");
    }
}

bool QOLMPlaylistManager::isStale(const Provider& provider) const {
    return provider && (provider != currentResourceProvider_ || currentProviderEnded_);
}

void QOLMPlaylistManager::resourceProviderDidEndPlayingResource(const Provider& provider) {
    // A provider that already ended, or one of an earlier playlist, must not
    // move this playlist on.
    if (isStale(provider)) {
        qolmLog("Ignored the end of a provider that is not playing - " + provider->description());
        return;
    }
    endProvider(provider);
}

void QOLMPlaylistManager::endProvider(const Provider& provider) {
    if (provider && provider == currentResourceProvider_) currentProviderEnded_ = true;
    cleanupTimedObservers();
    if (currentPlayerItem_) {
        if (auto parser = currentPlayerItem_->parser()) parser->stopCCNotifications();
        currentPlayerItem_->setDelegate({});
        // A failed item would stay current and hold up the next provider's.
        if (player_) {
            auto queue = player_->items();
            if (std::find(queue.begin(), queue.end(), currentPlayerItem_) != queue.end())
                player_->removeItem(currentPlayerItem_);
        }
    }
    curProgressInfo_.reset();
    detectedWebVTTTracks_.clear();
    if (provider) provider->cleanup();
    if (static_cast<std::size_t>(currentResourceIndex_ + 1) < resourceProviders_.size())
        loadNext();
    else
        postEvent(kQOLMDidFinishPlaylistPlayback);
}

void QOLMPlaylistManager::pause() {
    paused_ = true;
    if (currentResourceProvider_) currentResourceProvider_->pause();
}

void QOLMPlaylistManager::resume() {
    paused_ = false;
    if (contentStartPending_) {
        contentStartPending_ = false;
        postEvent(kQOLMDidStartPlayingContent);
    }
    if (currentResourceProvider_) currentResourceProvider_->resume();
}

void QOLMPlaylistManager::seekRequestedToStreamTime(double streamTime) {
    if (currentResourceProvider_) currentResourceProvider_->seekRequestedToStreamTime(streamTime);
}

// --- Clean-up ---

void QOLMPlaylistManager::sendCompletionEventForCleanup() {
    if (currentAd_) {
        postEvent(kQOLMDidEndPlayingAd);
        postEvent(kQOLMDidEndPlayingAdSlot);
    } else if (curProgressInfo_) {
        postEvent(kQOLMDidEndPlayingContent);
    }
}

void QOLMPlaylistManager::resourceCleanupSteps() {
    cleanupTimedObservers();
    sendCompletionEventForCleanup();
    if (currentPlayerItem_) {
        if (auto parser = currentPlayerItem_->parser()) parser->stopCCNotifications();
        if (currentPlayerItem_->asset()) currentPlayerItem_->asset()->cancelLoading();
        currentPlayerItem_->setDelegate({});
    }
    currentPlayerItem_.reset();
    watchFairPlayOf(nullptr);
    currentAd_.reset();
    if (player_) {
        player_->pause();
        player_->removeAllItems();
    }
    if (currentResourceProvider_) currentResourceProvider_->cleanup();
    setCurrentResourceProvider(nullptr);
    resourceProviders_.clear();
    currentResourceIndex_ = -1;
    currentSeekDuration_ = 0;
    curProgressInfo_.reset();
    detectedWebVTTTracks_.clear();
}

void QOLMPlaylistManager::stateCleanup() {
    player_.reset();
    hasBegun_ = false;
    initializationTime_ = platform::clock().now();
    numberOfPlays_ = 0;
    numberOfAdPlays_ = 0;
    imaAdsLoader_.reset();
}

void QOLMPlaylistManager::resourceCleanup() { resourceCleanupSteps(); }

void QOLMPlaylistManager::resourceCleanupWithCompletion(Completion completion) {
    resourceCleanupSteps();
    if (completion) completion();
}

void QOLMPlaylistManager::cleanup() {
    qolmLog("Cleaning Up");
    resourceCleanupSteps();
    stateCleanup();
}

void QOLMPlaylistManager::cleanupWithCompletion(Completion completion) {
    qolmLog("Cleaning Up With Completion");
    resourceCleanupSteps();
    stateCleanup();
    if (completion) completion();
}

// --- Player configuration feed ---

void QOLMPlaylistManager::loadAndProcessQOLCURLString(const std::string& urlString, bool /*withDefaults*/,
                                                      std::optional<std::string> network,
                                                      std::optional<std::string> partner) {
    auto operation = std::make_shared<QOLMConfigOperation>();
    operation->setUserQOLCURLString(urlString);
    operation->setPartner(std::move(partner));
    operation->setNetwork(std::move(network));
    // A plain provider lends its operation queue; the queue runs the
    // operation to its end after the provider is gone.
    if (auto provider = QOLMResourceProvider::create(std::make_shared<QOLMResourceConfiguration>()))
        provider->addOperation(operation);
}

void QOLMPlaylistManager::configParsingDone(const platform::Notification& notification) {
    const Value& userInfo = notification.userInfo;
    qolConfig_ = userInfo.isDictionary() ? userInfo[kQOLMQOLCConfigurationDoneKey].objectAs<QOLMQOLConfig>() : nullptr;
}

// --- Shared objects handed to providers ---

std::shared_ptr<QOLMPlayer> QOLMPlaylistManager::playerForResourceProvider(const Provider&) { return playerInstance(); }

std::shared_ptr<platform::IMAAdsLoader> QOLMPlaylistManager::imaAdsLoaderForResourceProvider(const Provider&) {
    if (!imaAdsLoader_) {
        // The kit is linked weakly: without it there is no loader.
        auto kit = platform::IMAKit::installed();
        if (!kit) return nullptr;
        auto settings = std::make_shared<platform::IMASettings>();
        settings->setPpid(std::nullopt);
        settings->setLanguage("en");
        imaAdsLoader_ = kit->makeAdsLoader(settings);
    }
    return imaAdsLoader_;
}

std::optional<bool> QOLMPlaylistManager::pausedStateForResourceProvider(const Provider&) { return paused_; }

// --- Ads ---

void QOLMPlaylistManager::resourceProviderDidRequestAd(const Provider&) {
    if (hasBegun_) return;
    hasBegun_ = true;
    postEvent(kQOLMDidStartPlaylistPlayback);
}

void QOLMPlaylistManager::didStartAdSlotWithModel(const Provider&, const AdModel& model) {
    currentAd_ = model;
    postEvent(kQOLMDidStartPlayingAdSlot);
}

void QOLMPlaylistManager::didEndAdSlotWithModel(const Provider&, const AdModel& model) {
    currentAd_ = model;
    postEvent(kQOLMDidEndPlayingAdSlot);
    currentAd_.reset();
}

void QOLMPlaylistManager::didStartAd(const Provider&, const AdModel& ad) {
    ++numberOfAdPlays_;
    currentAd_ = ad;
    postEvent(kQOLMDidStartPlayingAd);
}

void QOLMPlaylistManager::didEndAd(const Provider&, const AdModel& ad) {
    currentAd_ = ad;
    postEvent(kQOLMDidEndPlayingAd);
    currentAd_.reset();
}

void QOLMPlaylistManager::didEncounterErrorLoadingAd(const Provider& provider, const platform::ErrorPtr& error) {
    currentAd_.reset();
    postPlain(kQOLMAdError, Value::dictionary({{kQOLMAdErrorKey, error ? Value(error) : Value()}}));
    // The content plays without the ad.
    resourceProviderLoadCompleted(provider);
}

void QOLMPlaylistManager::didEncounterErrorPlayingAd(const Provider&, const platform::ErrorPtr& error) {
    currentAd_.reset();
    postPlain(kQOLMAdError, Value::dictionary({{kQOLMAdErrorKey, error ? Value(error) : Value()}}));
}

void QOLMPlaylistManager::didEncounterQuartileEvent(const Provider&, QOLMQuartileEvent quartile, const AdModel& model) {
    currentAd_ = model;
    qolmLog("Quartile - " + QOLMQuartileEventDescription(quartile));
    switch (quartile) {
        case QOLMQuartileEvent::first:
            postEvent(kQOLMAdFirstQuartile);
            break;
        case QOLMQuartileEvent::second:
            postEvent(kQOLMAdSecondQuartile);
            break;
        case QOLMQuartileEvent::third:
            postEvent(kQOLMAdThirdQuartile);
            break;
        case QOLMQuartileEvent::zero:
        case QOLMQuartileEvent::fourth:
            break;
    }
}

void QOLMPlaylistManager::adDidProgressTo(const Provider& provider, double adTime, double duration) {
    adDidProgressTo(provider, adTime, 0, duration);
}

void QOLMPlaylistManager::adDidProgressTo(const Provider&, double adTime, double adBreakTime, double) {
    auto sample = std::make_shared<QOLMVideoProgressInfo>();
    sample->setCurrentTime(adTime);
    sample->setIsAd(true);
    sample->setCurrenDAIAdPodTime(adBreakTime);
    curProgressInfo_ = sample->copy();
    postPlain(kQOLMVideoProgress, Value::dictionary({{kQOLMVideoProgressKey, Value(sample)}}));
}

// --- Content ---

void QOLMPlaylistManager::resourceProviderDidStartContent(const Provider&) {
    // An ad that failed without its end event must not silence the content's progress.
    currentAd_.reset();
    configurePlayerTimedObserver();
    configureBeaconTimedObserver();
    detectedWebVTTTracks_ = QOLMInStreamCaptions::detectedTracks(player_);
    if (paused_) {
        // resume announces it.
        contentStartPending_ = true;
        return;
    }
    postEvent(kQOLMDidStartPlayingContent);
}

void QOLMPlaylistManager::resourceProviderDidEndContent(const Provider&) {
    cleanupTimedObservers();
    postEvent(kQOLMDidEndPlayingContent);
}

void QOLMPlaylistManager::resourceProviderDidRespondToUserPlayRequest(const Provider&) { postEvent(kQOLMUserPlay); }

void QOLMPlaylistManager::resourceProviderDidRespondToPlayAfterAdRequest(const Provider&) {
    postEvent(kQOLMUserPlay, nullptr, true);
}

void QOLMPlaylistManager::resourceProviderDidRespondToUserPauseRequest(const Provider&) { postEvent(kQOLMUserPause); }

void QOLMPlaylistManager::resourceProviderDidRespondToAdPauseRequest(const Provider&) {
    postEvent(kQOLMUserPause, nullptr, true);
}

void QOLMPlaylistManager::resourceProviderDidEncounterTimeJump(const Provider&) { postEvent(kQOLMPlaybackTimeJumped); }

void QOLMPlaylistManager::resourceProviderDidStallPlayback(const Provider&) { postEvent(kQOLMPlaybackStalled); }

void QOLMPlaylistManager::resourceProviderDidResumeFromStalledPlayback(const Provider&) {
    postEvent(kQOLMPlaybackResumedFromStall);
}

void QOLMPlaylistManager::playbackFailedWithError(const Provider& provider, const platform::ErrorPtr& error) {
    std::string description = error ? error->localizedDescription() : std::string("(null)");
    if (isStale(provider)) {
        qolmLog("Dropped an error of a provider that was cleaned up - " + description);
        return;
    }
    // An item that failed for want of its content key: its key exchange
    // reports the cause, perhaps a moment later on its own queue.
    bool keyFailure = false;
    if (currentPlayerItem_ && currentPlayerItem_->status() == platform::AVPlayerItemStatus::Failed) {
        if (auto itemError = currentPlayerItem_->error()) {
            auto cause = itemError->userInfo()[platform::kUnderlyingErrorKey].objectAs<platform::Error>();
            keyFailure = cause && cause->domain() == kQOLMFairPlayErrorDomain;
        }
    }
    bool fairPlayFailed = false;
    {
        std::lock_guard lock(sharedMutex_);
        if (keyFailure && watchedFairPlayDelegate_) fairPlayFailurePending_ = true;
        fairPlayFailed = fairPlayFailurePending_;
    }
    if (fairPlayFailed) {
        // The item failed for want of its key; the FairPlay error speaks for it.
        qolmLog("Playback failure left to the FairPlay error - " + description);
        return;
    }
    postEvent(kQOLMPlaybackFailed, error);
    // A failed provider never stops the playlist.
    resourceProviderDidEndPlayingResource(provider);
}

void QOLMPlaylistManager::userSeekStartedAtContentTime(const Provider&, double from, double to) {
    currentSeekDuration_ = playlistSeekSeconds(to - from);
    postEvent(kQOLMUserSeekStarted);
}

void QOLMPlaylistManager::userSeekEndedAtContentTime(const Provider&, double) {
    postEvent(kQOLMUserSeekEnded);
    currentSeekDuration_ = 0;
}

// --- The player's time jumps ---

void QOLMPlaylistManager::playerDidStartTimeJump(QOLMPlayer&) {
    if (auto provider = std::dynamic_pointer_cast<QOLMMDialogResourceProvider>(currentResourceProvider_))
        provider->timeJumpStarted();
}

void QOLMPlaylistManager::playerDidEndTimeJump(QOLMPlayer&) {
    if (auto provider = std::dynamic_pointer_cast<QOLMMDialogResourceProvider>(currentResourceProvider_))
        provider->timeJumpEnded();
}

// --- Periodic observers ---

void QOLMPlaylistManager::configurePlayerTimedObserver() {
    std::weak_ptr<QOLMPlaylistManager> weak = self();
    timedObservers_.installProgress(player_, [weak](double& observerTime) {
        if (auto self = weak.lock()) self->progressTick(observerTime);
    });
}

void QOLMPlaylistManager::configureBeaconTimedObserver() {
    std::weak_ptr<QOLMPlaylistManager> weak = self();
    timedObservers_.installBeacon(player_, [weak] {
        if (auto self = weak.lock()) self->beaconTick();
    });
}

void QOLMPlaylistManager::cleanupTimedObservers() {
    timedObservers_.removeProgress(player_);
    timedObservers_.removeBeacon(player_);
}

void QOLMPlaylistManager::progressTick(double& observerTime) {
    if (!player_) return;
    auto item = player_->currentQOLMItem();
    if (!item) return;
    // Paused or rewinding playback gives no samples; ads report their own time.
    if (!(player_->rate() > 0)) return;
    if (currentAd_) return;
    observerTime += QOLMPlaybackObservers::kProgressInterval;
    QOLMResourceProviderPtr provider = currentResourceProvider_;
    if (!provider) return;
    double playerTime = platform::CMTimeGetSeconds(item->currentTime());
    auto sample = provider->videoProgressInfoForPlayerTime(playerTime, observerTime);
    if (!sample) return;
    curProgressInfo_ = sample->copy();
    auto statistics = item->snapshot();
    postPlain(kQOLMVideoProgress, Value::dictionary({{kQOLMVideoProgressKey, Value(sample)},
                                                     {kQOLMVideoProgressStatsKey, Value(statistics)}}));
}

void QOLMPlaylistManager::beaconTick() {
    if (!player_ || !player_->currentItem() || !(player_->rate() > 0)) return;
    postEvent(kQOLMTrackingBeacon);
}

// --- Sidecar captions ---

void QOLMPlaylistManager::loadSidecarCaptions(const QOLMResourceProviderPtr& provider,
                                              const std::shared_ptr<QOLMPlayerItem>& item) {
    if (!provider || !item) return;
    const auto& configuration = provider->resourceConfiguration();
    if (configuration && configuration->ignoreSidecarCaptioning()) return;
    std::optional<std::string> urlString = provider->resolvedClosedCaptionURLString();
    if (!urlString) return;
    std::optional<platform::URL> url = platform::URL::parse(*urlString);
    if (!url) return;
    std::weak_ptr<QOLMPlaylistManager> weak = self();
    std::weak_ptr<QOLMPlayerItem> weakItem = item;
    // The completion runs off the main queue; dispatch starts on the main
    // queue, and only for the item still playing on an existing player.
    item->loadCCXMLForURL(*url, [weak, weakItem](bool success, const platform::ErrorPtr&) {
        if (!success) return;
        platform::DispatchQueue::main()->async([weak, weakItem] {
            auto self = weak.lock();
            auto item = weakItem.lock();
            if (!self || !item) return;
            if (self->currentPlayerItem_ != item || !self->player_) {
                qolmLog("Sidecar captions not started: the item is no longer playing");
                return;
            }
            item->activateCCNotificationsForPlayer(self->player_);
            qolmLog("Sidecar captions started - " + item->description());
        });
    });
}

// --- FairPlay ---

void QOLMPlaylistManager::handOverFairPlay(const std::shared_ptr<QOLMPlayerItem>& item) {
    auto fairplay = std::dynamic_pointer_cast<QOLMFairPlayAssetLoaderDelegate>(item->fairplayAssetLoaderDelegate());
    if (!fairplay) return;
    auto self = this->self();
    if (self) {
        fairplay->setSessionExpiryDelegate(std::weak_ptr<QOLMFairPlayAssetLoaderDelegateSessionExpiryHandler>(self));
        fairplay->setErrorDelegate(std::weak_ptr<QOLMFairPlayAssetLoaderDelegateErrorHandler>(self));
    }
    fairplay->setFairplayCKCURLScheme(fairplayCKCURLScheme());
    fairplay->setFairplayCKCSecureURLScheme(fairplayCKCSecureURLScheme());
    fairplay->setFairplayCertURLString(fairplayCertURLString());
    fairplay->setFairplayCert(fairplayCert());
    fairplay->setFairplayTicket(fairplayTicket());
    fairplay->setFairplaySessionId(fairplaySessionId());
}

void QOLMPlaylistManager::watchFairPlayOf(const std::shared_ptr<QOLMPlayerItem>& item) {
    std::lock_guard lock(sharedMutex_);
    watchedFairPlayDelegate_ = item ? item->fairplayAssetLoaderDelegate().get() : nullptr;
    fairPlayFailurePending_ = false;
}

void QOLMPlaylistManager::failedWith(QOLMFairPlayAssetLoaderDelegate& delegate, const platform::ErrorPtr& error) {
    {
        // At once: the item's failure may reach the main queue before the hop below.
        std::lock_guard lock(sharedMutex_);
        if (watchedFairPlayDelegate_ == static_cast<const platform::AVAssetResourceLoaderDelegate*>(&delegate))
            fairPlayFailurePending_ = true;
    }
    std::weak_ptr<QOLMPlaylistManager> weak = self();
    std::weak_ptr<QOLMFairPlayAssetLoaderDelegate> weakDelegate =
        std::static_pointer_cast<QOLMFairPlayAssetLoaderDelegate>(delegate.weak_from_this().lock());
    platform::DispatchQueue::main()->async([weak, weakDelegate, error] {
        if (auto self = weak.lock()) self->fairPlayFailed(weakDelegate.lock(), error);
    });
}

void QOLMPlaylistManager::fairPlayFailed(const std::shared_ptr<QOLMFairPlayAssetLoaderDelegate>& delegate,
                                         const platform::ErrorPtr& error) {
    std::shared_ptr<QOLMPlayerItem> item = currentPlayerItem_;
    bool current = false;
    {
        std::lock_guard lock(sharedMutex_);
        current = delegate && item && fairPlayFailurePending_ &&
                  watchedFairPlayDelegate_ == item->fairplayAssetLoaderDelegate().get() &&
                  item->fairplayAssetLoaderDelegate() == delegate;
        if (current) fairPlayFailurePending_ = false;
    }
    if (!current) {
        qolmLog("Dropped a FairPlay error of an item that is no longer playing - " +
                (error ? error->localizedDescription() : std::string("(null)")));
        return;
    }
    // Detach the item: no captions, no reports, no more key requests.
    if (auto parser = item->parser()) parser->stopCCNotifications();
    item->setDelegate({});
    if (auto asset = std::dynamic_pointer_cast<platform::AVURLAsset>(item->asset()))
        asset->resourceLoader()->setDelegate({}, nullptr);
    postEvent(kQOLMFairplayError, error);
    if (currentResourceProvider_ && !currentProviderEnded_) endProvider(currentResourceProvider_);
}

void QOLMPlaylistManager::qolmFairPlayAssetLoaderDelegateSessionDidExpire(QOLMFairPlayAssetLoaderDelegate& delegate) {
    if (auto host = this->delegate()) host->playlistManagerFairPlaySessionExpired(self());
    std::optional<std::string> ticket;
    std::optional<std::string> sessionId;
    {
        // The configuration first, so that a load of the provider that
        // follows the renewal finds the new values.
        std::lock_guard lock(sharedMutex_);
        ticket = fairplayTicket_;
        sessionId = fairplaySessionId_;
        if (currentConfiguration_) {
            currentConfiguration_->setFairplayTicket(ticket);
            currentConfiguration_->setFairplaySessionId(sessionId);
        }
    }
    delegate.setFairplayTicket(std::move(ticket));
    delegate.setFairplaySessionId(std::move(sessionId));
}
