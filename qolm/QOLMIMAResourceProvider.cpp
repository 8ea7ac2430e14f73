#include "QOLMIMAResourceProvider.h"

#include "QOLMConstants.h"
#include "QOLMEnums.h"
#include "QOLMIMAKitSupport.h"
#include "QOLMLogger.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "QOLMSnapshot.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

using platform::Value;

namespace {

std::string imaPathExtensionOfText(const std::string& text) {
    if (auto url = platform::URL::parse(text)) return url->pathExtension();
    std::string last = text;
    while (!last.empty() && last.back() == '/') last.pop_back();
    if (auto slash = last.rfind('/'); slash != std::string::npos) last = last.substr(slash + 1);
    auto dot = last.rfind('.');
    return dot == std::string::npos || dot == 0 ? std::string() : last.substr(dot + 1);
}

std::string imaNumberText(double value) {
    if (value == static_cast<double>(static_cast<long long>(value))) return std::to_string(static_cast<long long>(value));
    return Value(value).description();
}

}  // namespace

// --- Construction ---

std::shared_ptr<QOLMIMAResourceProvider> QOLMIMAResourceProvider::create(QOLMResourceConfigurationPtr configuration) {
    auto provider = make<QOLMIMAResourceProvider>(std::move(configuration));
    if (provider && provider->platformResourceProvider_)
        provider->platformResourceProvider_->setDelegate(std::weak_ptr<QOLMResourceProviderDelegate>(provider));
    return provider;
}

QOLMIMAResourceProvider::QOLMIMAResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration)
    : QOLMResourceProvider(key, configuration),
      imaResourceConfig_(std::dynamic_pointer_cast<QOLMIMAResourceConfiguration>(configuration)) {
    addProtocolConformanceForIMADelegates();
    platformResourceProvider_ = qolm_ima_kit::makeInnerPlatformProvider(imaResourceConfig_.get());
}

QOLMIMAResourceProvider::~QOLMIMAResourceProvider() {
    if (prerollCancelTimer_) prerollCancelTimer_->invalidate();
}

QOLMResourceConfigurationClass QOLMIMAResourceProvider::classForResourceConfig() const {
    return QOLMResourceConfigurationClass::of<QOLMIMAResourceConfiguration>();
}

std::shared_ptr<QOLMIMAResourceProvider> QOLMIMAResourceProvider::imaSelf() {
    return std::static_pointer_cast<QOLMIMAResourceProvider>(self());
}

void QOLMIMAResourceProvider::addProtocolConformanceForIMADelegates() {
    // The kit is looked up by name: a name it does not know registers nothing.
    auto kit = platform::IMAKit::installed();
    if (!kit) return;
    playheadConforms_ = kit->hasInterfaceNamed("IMAContentPlayhead");
    loaderDelegateConforms_ = kit->hasInterfaceNamed("IMAAdsLoaderDelegate");
    managerDelegateConforms_ = kit->hasInterfaceNamed("IMAAdsManagerDelegate");
    webOpenerDelegateConforms_ = kit->hasInterfaceNamed("IMAWebOpenerDelegate");
}

std::weak_ptr<platform::IMAAdsLoaderDelegate> QOLMIMAResourceProvider::asLoaderDelegate() {
    if (!loaderDelegateConforms_) return {};
    return std::weak_ptr<platform::IMAAdsLoaderDelegate>(imaSelf());
}

std::weak_ptr<platform::IMAAdsManagerDelegate> QOLMIMAResourceProvider::asManagerDelegate() {
    if (!managerDelegateConforms_) return {};
    return std::weak_ptr<platform::IMAAdsManagerDelegate>(imaSelf());
}

std::weak_ptr<platform::IMAWebOpenerDelegate> QOLMIMAResourceProvider::asWebOpenerDelegate() {
    if (!webOpenerDelegateConforms_) return {};
    return std::weak_ptr<platform::IMAWebOpenerDelegate>(imaSelf());
}

// --- Properties ---

void QOLMIMAResourceProvider::setAdClickThroController(std::weak_ptr<platform::UIViewController> controller) {
    adClickThroController_ = std::move(controller);
    if (adsRenderingSettings_) adsRenderingSettings_->setWebOpenerPresentingController(adClickThroController_);
}

void QOLMIMAResourceProvider::setMuted(bool muted) {
    QOLMResourceProvider::setMuted(muted);
    if (auto player = imaPlayer_.lock()) player->setMuted(muted);
}

double QOLMIMAResourceProvider::currentMediaTime() const {
    auto info = adsManager_ ? adsManager_->adPlaybackInfo() : nullptr;
    return info ? info->currentMediaTime : 0;
}

double QOLMIMAResourceProvider::totalMediaTime() const {
    auto info = adsManager_ ? adsManager_->adPlaybackInfo() : nullptr;
    return info ? info->totalMediaTime : 0;
}

// --- Content ---

std::optional<std::string> QOLMIMAResourceProvider::resolvedContentURLString() {
    if (platformResourceProvider_)
        if (auto model = platformResourceProvider_->model())
            if (model->contentVideoAssetURL()) return model->contentVideoAssetURL();
    const auto& configuration = resourceConfiguration();
    return configuration ? configuration->assetURLString() : std::nullopt;
}

std::shared_ptr<QOLMPlayerItem> QOLMIMAResourceProvider::resourcePlayerItem() {
    std::optional<std::string> urlString = resolvedContentURLString();
    if (!urlString) return nullptr;
    const auto& configuration = resourceConfiguration();
    auto item = QOLMPlayerItem::create(*urlString, configuration && configuration->isFairplayProtected());
    if (item) item->setDelegate(std::static_pointer_cast<QOLMPlayerItemDelegate>(self()));
    return item;
}

std::optional<std::string> QOLMIMAResourceProvider::assetType() {
    std::optional<std::string> urlString = resolvedContentURLString();
    if (!urlString) return std::nullopt;
    return imaPathExtensionOfText(*urlString);
}

std::optional<std::string> QOLMIMAResourceProvider::resolvedClosedCaptionURLString() {
    const auto& configuration = resourceConfiguration();
    if (configuration && configuration->sidecarClosedCaptionURLString())
        return configuration->sidecarClosedCaptionURLString();
    if (platformResourceProvider_)
        if (auto model = platformResourceProvider_->model()) return model->closedCaptionURLString();
    return std::nullopt;
}

void QOLMIMAResourceProvider::applyModelToSnapshot(QOLMSnapshot& snapshot) {
    if (platformResourceProvider_) platformResourceProvider_->applyModelToSnapshot(snapshot);
    QOLMResourceProvider::applyModelToSnapshot(snapshot);
    snapshot.setAdCallURLString(resolvedAdCallURLString_);
    snapshot.setAdCuePoints(adCuePoints());
}

Value QOLMIMAResourceProvider::adCuePoints() {
    if (!adsManager_) return Value();
    Value points = adsManager_->adCuePoints();
    return points.isArray() ? points.deepCopy() : Value();
}

void QOLMIMAResourceProvider::pause() {
    if (adModel_) {
        if (adsManager_) adsManager_->pause();
        return;
    }
    QOLMResourceProvider::pause();
}

void QOLMIMAResourceProvider::resume() {
    if (adModel_) {
        if (adsManager_) adsManager_->resume();
        return;
    }
    QOLMResourceProvider::resume();
}

// --- Load ---

void QOLMIMAResourceProvider::kickOffResourceLoad() {
    QOLMResourceProvider::kickOffResourceLoad();
    if (imaResourceConfig_ && imaResourceConfig_->pid() && platformResourceProvider_) {
        platformResourceProvider_->kickOffResourceLoad();
        return;
    }
    initializeIMALibrary();
}

void QOLMIMAResourceProvider::resourceProviderLoadCompleted(const Provider& provider) {
    if (!provider || provider != platformResourceProvider_) return;
    initializeIMALibrary();
}

void QOLMIMAResourceProvider::playbackFailedWithError(const Provider& provider, const platform::ErrorPtr& error) {
    if (!provider || provider != platformResourceProvider_) return;
    reportPlaybackFailure(error);
}

void QOLMIMAResourceProvider::initializeIMALibrary() {
    if (isCleanedUp()) return;
    auto model = platformResourceProvider_ ? platformResourceProvider_->model() : nullptr;
    std::optional<std::string> adCall;
    if (imaResourceConfig_ && imaResourceConfig_->overridenAdCallURLString())
        adCall = imaResourceConfig_->overridenAdCallURLString();
    else if (model)
        adCall = model->imaAdCallURL();
    resolvedAdCallURLString_ = adCall;

    const auto& configuration = resourceConfiguration();
    std::optional<std::string> substituted =
        adCallTokenSubstitution(adCall, model ? model->mPXRefID() : std::nullopt,
                                configuration ? configuration->partner() : std::nullopt);
    if (!substituted) {
        tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderLoadCompleted(p); });
        return;
    }
    prerollStarted_ = false;
    qolmLog("Resolved ad call for IMA - " + platform::imaRedactedPpid(*substituted));

    std::shared_ptr<platform::UIView> view;
    if (auto delegate = viewDelegate()) view = delegate->adViewForIMAResourceProvider(imaSelf());
    adView_ = view;
    auto container = std::make_shared<platform::IMAAdDisplayContainer>(view, Value());

    std::shared_ptr<QOLMPlayer> player;
    if (auto delegate = this->delegate()) player = delegate->playerForResourceProvider(self());
    player_ = player;
    contentPlayhead_ = std::make_shared<QOLMIMAContentPlayhead>(player);

    auto request = std::make_shared<platform::IMAAdsRequest>(
        *substituted, container,
        playheadConforms_ ? std::static_pointer_cast<platform::IMAContentPlayhead>(contentPlayhead_) : nullptr,
        Value());

    if (imaResourceConfig_ && imaResourceConfig_->usePerAdLoader()) {
        qolmLog("Using unique IMA Ads loader for each ad call");
        adsLoader_ = qolm_ima_kit::makeOwnAdsLoader(configuration ? configuration->ppid() : std::nullopt);
    } else {
        qolmLog("Using shared IMA Ads loader for each ad call");
        auto delegate = this->delegate();
        adsLoader_ = delegate ? delegate->imaAdsLoaderForResourceProvider(self()) : nullptr;
    }

    if (adsLoader_) {
        adsLoader_->setDelegate(asLoaderDelegate());
        adsLoader_->requestAdsWithRequest(request);
    }

    if (imaResourceConfig_ && imaResourceConfig_->imaAdLoadTimeOut() > 0) {
        stopPrerollCancelTimer();
        std::weak_ptr<platform::Object> weakSelf = weak_from_this();
        // Held weakly: a provider that is gone has nothing to cancel.
        prerollCancelTimer_ =
            platform::Timer::scheduled(imaResourceConfig_->imaAdLoadTimeOut(), false, [weakSelf](platform::Timer&) {
                if (auto provider = std::static_pointer_cast<QOLMIMAResourceProvider>(weakSelf.lock()))
                    provider->cancelAd();
            });
    }
}

void QOLMIMAResourceProvider::releaseLoaderDelegate() {
    if (adsLoader_) qolm_ima_kit::releaseLoaderDelegate(*adsLoader_, this);
}

void QOLMIMAResourceProvider::stopPrerollCancelTimer() {
    if (!prerollCancelTimer_) return;
    prerollCancelTimer_->invalidate();
    prerollCancelTimer_.reset();
}

void QOLMIMAResourceProvider::cancelAd() {
    if (prerollStarted_) return;
    releaseLoaderDelegate();
    if (adsManager_) {
        adsManager_->setDelegate({});
        adsManager_->destroy();
        adsManager_.reset();
    }
    adsRenderingSettings_.reset();
    qolmLog("Cancelling IMA and resuming content due to app specified timeout - " +
            imaNumberText(imaResourceConfig_ ? imaResourceConfig_->imaAdLoadTimeOut() : 0));
    playContentVideo();
}

void QOLMIMAResourceProvider::playContentVideo() {
    if (isPostroll_) return;
    auto player = player_.lock();
    if (player && player->currentItem()) {
        player->playAfterAd();
        tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidStartContent(p); });
        return;
    }
    prerollStarted_ = true;
    tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderLoadCompleted(p); });
}

// --- Loader ---

void QOLMIMAResourceProvider::adsLoadedWithData(platform::IMAAdsLoader&,
                                                const std::shared_ptr<platform::IMAAdsLoadedData>& data) {
    if (isCleanedUp() || !data) return;
    adsManager_ = data->adsManager();
    if (!adsManager_) return;
    adsManager_->setDelegate(asManagerDelegate());

    Value cuePoints = adsManager_->adCuePoints();
    qolmLog("IMA Cue Point - " + cuePoints.description());
    hasPostRoll_ = false;
    if (cuePoints.isArray())
        for (const Value& point : cuePoints.arrayRef())
            if (point.isNumber() && point.doubleValue() == -1) hasPostRoll_ = true;

    adsRenderingSettings_ = qolm_ima_kit::makeRenderingSettings(imaResourceConfig_.get(), asWebOpenerDelegate(),
                                                                adClickThroController_);

    tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidRequestAd(p); });
    // The delegate may have cleaned this provider up meanwhile.
    if (!adsManager_) return;
    adsManager_->initializeWithAdsRenderingSettings(adsRenderingSettings_);
    findIMAPlayer();
}

void QOLMIMAResourceProvider::findIMAPlayer() {
    auto kit = platform::IMAKit::installed();
    auto view = adView_.lock();
    if (!kit || !view || !kit->hasClassNamed("IMAAdView") || !kit->hasClassNamed("IMAAdPlayerView")) return;
    std::shared_ptr<platform::UIView> adView;
    for (const auto& subview : view->subviews())
        if (subview->className() == "IMAAdView") {
            adView = subview;
            break;
        }
    if (!adView) return;
    std::shared_ptr<platform::UIView> playerView;
    for (const auto& subview : adView->subviews())
        if (subview->className() == "IMAAdPlayerView") {
            playerView = subview;
            break;
        }
    if (!playerView || !playerView->layer()) return;
    for (const auto& sublayer : playerView->layer()->sublayers()) {
        if (auto playerLayer = std::dynamic_pointer_cast<platform::AVPlayerLayer>(sublayer)) {
            if (!playerLayer->player()) return;
            imaPlayer_ = playerLayer->player();
            playerLayer->player()->setMuted(muted());
            return;
        }
    }
}

void QOLMIMAResourceProvider::failedWithErrorData(platform::IMAAdsLoader&,
                                                  const std::shared_ptr<platform::IMAAdLoadingErrorData>& data) {
    auto adError = data ? data->adError() : nullptr;
    std::string description = "IMA AdsLoader failed with " + std::to_string(adError ? adError->code() : 0) + " : " +
                              (adError && adError->message() ? *adError->message() : std::string());
    auto error = platform::makeError(kQOLMErrorDomain, rawValue(QOLMErrorEvent::imaPlayer), description);
    adModel_.reset();
    // The playlist manager plays the content now: a time-out still running
    // must not hand it over a second time.
    prerollStarted_ = true;
    stopPrerollCancelTimer();
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didEncounterErrorLoadingAd(p, error); });
}

// --- Manager ---

void QOLMIMAResourceProvider::didReceiveAdEvent(platform::IMAAdsManager& manager,
                                                const std::shared_ptr<platform::IMAAdEvent>& event) {
    if (!event) return;
    using T = platform::IMAAdEventType;
    switch (static_cast<T>(event->type())) {
        case T::allAdsCompleted:
            qolmLog("Cleaning up IMA as all ads are done");
            if (adsManager_) {
                adsManager_->setDelegate({});
                adsManager_->destroy();
            }
            if (hasPostRoll_)
                tellDelegate(
                    [](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidEndPlayingResource(p); });
            break;
        case T::complete:
            adEnded("Ended Ad - ", "Ended AD Slot - ");
            break;
        case T::firstQuartile:
            quartile(QOLMQuartileEvent::first);
            break;
        case T::loaded:
            if (event->ad() && event->ad()->adPodInfo) adLoaded(manager, *event->ad());
            break;
        case T::midpoint:
            quartile(QOLMQuartileEvent::second);
            break;
        case T::skipped:
            adEnded("Ended Ad By Skipping- ", "Ended AD Slot By Skipping - ");
            break;
        case T::started:
            if (event->ad() && event->ad()->adPodInfo) adStarted(*event->ad());
            break;
        case T::thirdQuartile:
            quartile(QOLMQuartileEvent::third);
            break;
        default:
            break;
    }
}

void QOLMIMAResourceProvider::adLoaded(platform::IMAAdsManager& manager, const platform::IMAAd& ad) {
    manager.start();
    const auto& pod = *ad.adPodInfo;
    isPreroll_ = pod.podIndex == 0 && pod.timeOffset == 0;
    isPostroll_ = pod.podIndex == -1 && pod.timeOffset == -1;
    qolmLog("Loaded Ad Slot - " + std::to_string(pod.podIndex));
    if (imaResourceConfig_ && !imaResourceConfig_->imaAdLoadTimeOutBasedOnAVFrameStart() && isPreroll_)
        prerollStarted_ = true;
}

void QOLMIMAResourceProvider::adStarted(const platform::IMAAd& ad) {
    if (imaResourceConfig_ && imaResourceConfig_->imaAdLoadTimeOutBasedOnAVFrameStart() && isPreroll_)
        prerollStarted_ = true;
    bool repeated = adModel_ && adModel_->adID() == ad.adId;
    if (!repeated) {
        adModel_ = adModelFromAd(ad);
        if (adModel_->adPositionInPod() == 1) {
            qolmLog("Started Ad Slot - " + std::to_string(adModel_->podIndex()));
            auto model = adModel_;
            tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didStartAdSlotWithModel(p, model); });
        }
        qolmLog("Started Ad - " + std::to_string(adModel_->adPositionInPod()));
        auto model = adModel_;
        tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didStartAd(p, model); });
    }
    auto delegate = this->delegate();
    auto provider = self();
    if (delegate && provider) {
        std::optional<bool> paused = delegate->pausedStateForResourceProvider(provider);
        if (paused && *paused) {
            qolmLog("Pausing IMA in response to paused state");
            if (adsManager_) adsManager_->pause();
        }
    }
}

QOLMAdModelPtr QOLMIMAResourceProvider::adModelFromAd(const platform::IMAAd& ad) const {
    return qolm_ima_kit::adModelFromAd(ad);
}

void QOLMIMAResourceProvider::adEnded(const char* adText, const char* slotText) {
    if (!adModel_) return;  // no ad started: nothing to end
    auto model = adModel_;
    qolmLog(adText + std::to_string(model->adPositionInPod()));
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didEndAd(p, model); });
    if (model->adPositionInPod() == model->totalAdsInPod()) {
        qolmLog(slotText + std::to_string(model->podIndex()));
        tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didEndAdSlotWithModel(p, model); });
    }
    adModel_.reset();
}

void QOLMIMAResourceProvider::quartile(QOLMQuartileEvent event) {
    if (!adModel_) return;
    auto model = adModel_;
    tellDelegate(
        [&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didEncounterQuartileEvent(p, event, model); });
}

void QOLMIMAResourceProvider::didReceiveAdError(platform::IMAAdsManager&,
                                                const std::shared_ptr<platform::IMAAdError>& adError) {
    int code = adError ? adError->code() : 0;
    if (code == platform::kIMAAdErrorCodeIgnored) return;
    std::string description = "IMA Ad Error : " + std::to_string(code) + " - " +
                              (adError && adError->message() ? *adError->message() : std::string());
    auto error = platform::makeError(kQOLMErrorDomain, rawValue(QOLMErrorEvent::imaPlayer), description);
    adModel_.reset();
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didEncounterErrorPlayingAd(p, error); });
    playContentVideo();
}

void QOLMIMAResourceProvider::adsManagerDidRequestContentPause(platform::IMAAdsManager&) {
    qolmLog("Requesting pause from IMA");
    if (auto player = player_.lock()) player->pauseForAd();
    if (!isPreroll_)
        tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidEndContent(p); });
}

void QOLMIMAResourceProvider::adsManagerDidRequestContentResume(platform::IMAAdsManager&) {
    qolmLog("Requesting resume from IMA");
    playContentVideo();
}

void QOLMIMAResourceProvider::adDidProgressToTime(platform::IMAAdsManager&, double mediaTime, double totalTime) {
    if (adModel_) adModel_->setCurrentAdTime(mediaTime);
    tellDelegate(
        [&](QOLMResourceProviderDelegate& d, const Provider& p) { d.adDidProgressTo(p, mediaTime, totalTime); });
}

void QOLMIMAResourceProvider::adsManagerAdPlaybackReady(platform::IMAAdsManager&) {
    postProviderNotification(kQOLMIMAAdPlaybackReady);
}

void QOLMIMAResourceProvider::adsManagerAdDidStartBuffering(platform::IMAAdsManager&) {
    postProviderNotification(kQOLMIMAAdDidStartBuffering);
}

void QOLMIMAResourceProvider::adDidBufferToMediaTime(platform::IMAAdsManager&, double) {}

// --- Web opener ---

void QOLMIMAResourceProvider::webOpenerWillOpenExternalBrowser(const platform::ObjectPtr&) {
    postProviderNotification(kQOLMIMAAdWebOpenerWillOpenExternalBrowser);
}

void QOLMIMAResourceProvider::webOpenerWillOpenInAppBrowser(const platform::ObjectPtr&) {
    postProviderNotification(kQOLMIMAAdWebOpenerWillOpenInAppBrowser);
}

void QOLMIMAResourceProvider::webOpenerDidOpenInAppBrowser(const platform::ObjectPtr&) {
    postProviderNotification(kQOLMIMAAdWebOpenerDidOpenInAppBrowser);
}

void QOLMIMAResourceProvider::webOpenerWillCloseInAppBrowser(const platform::ObjectPtr&) {
    postProviderNotification(kQOLMIMAAdWebOpenerWillCloseInAppBrowser);
}

void QOLMIMAResourceProvider::webOpenerDidCloseInAppBrowser(const platform::ObjectPtr&) {
    postProviderNotification(kQOLMIMAAdWebOpenerDidCloseInAppBrowser);
}

// --- Content end and clean-up ---

void QOLMIMAResourceProvider::playerItemDidEndPlayingContent(QOLMPlayerItem& item) {
    if (adsLoader_) adsLoader_->contentComplete();
    if (hasPostRoll_) return;
    QOLMResourceProvider::playerItemDidEndPlayingContent(item);
}

void QOLMIMAResourceProvider::cleanup() {
    QOLMResourceProvider::cleanup();
    stopPrerollCancelTimer();
    if (platformResourceProvider_) platformResourceProvider_->cleanup();
    releaseLoaderDelegate();
    if (adsManager_) {
        adsManager_->setDelegate({});
        adsManager_->destroy();
        adsManager_.reset();
    }
    adsRenderingSettings_.reset();
}
