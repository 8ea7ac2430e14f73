#include "QOLMDAIResourceProvider.h"

#include <atomic>
#include <cmath>

#include "AVPlayer_QOLM.h"
#include "QOLMConstants.h"
#include "QOLMEnums.h"
#include "QOLMIMAKitSupport.h"
#include "QOLMInterstitialTimeRange.h"
#include "QOLMLogger.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "QOLMSnapshot.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVMetadataItem.h"
#include "platform/media/CMTime.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"

using platform::Value;
using Provider = QOLMResourceProviderDelegate::Provider;

namespace {

// One automatic skip at a time across every DAI provider of the process.
std::atomic<bool>& daiSkippingPlayedAdFlag() {
    static std::atomic<bool>* flag = [] {
        auto* made = new std::atomic<bool>(false);
        platform::registerSingletonReset([made] { *made = false; });
        return made;
    }();
    return *flag;
}

// A time the player can seek to in whole seconds: times that are not finite
// or not within the player's range count as 0.
platform::CMTime daiWholeSeconds(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0 || seconds > 9.0e15) seconds = 0;
    return platform::CMTimeMakeWithSeconds(seconds, 1);
}

std::string daiNumberText(double value) { return platform::text_reading::numberText(value); }

}  // namespace

// The inner platform provider's delegate: its completion starts the stream
// request. It may outlive the provider (the inner provider holds it during a
// call), so it refers to the provider weakly.
class QOLMDAIResourceProvider::InnerDelegate : public QOLMResourceProviderDelegate {
public:
    explicit InnerDelegate(std::weak_ptr<QOLMDAIResourceProvider> owner) : owner_(std::move(owner)) {}
    void resourceProviderLoadCompleted(const Provider& provider) override {
        if (auto owner = owner_.lock(); owner && provider == owner->platformResourceProvider_)
            owner->innerLoadCompleted();
    }
    void playbackFailedWithError(const Provider& provider, const platform::ErrorPtr& error) override {
        if (auto owner = owner_.lock(); owner && provider == owner->platformResourceProvider_)
            owner->innerLoadFailed(error);
    }

private:
    std::weak_ptr<QOLMDAIResourceProvider> owner_;
};

// --- Construction ---

std::shared_ptr<QOLMDAIResourceProvider> QOLMDAIResourceProvider::create(QOLMResourceConfigurationPtr configuration) {
    auto provider = make<QOLMDAIResourceProvider>(std::move(configuration));
    if (!provider) return nullptr;
    provider->innerDelegate_ = std::make_shared<InnerDelegate>(provider);
    if (provider->platformResourceProvider_) provider->platformResourceProvider_->setDelegate(provider->innerDelegate_);
    return provider;
}

QOLMDAIResourceProvider::QOLMDAIResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration)
    : QOLMResourceProvider(key, configuration) {
    daiResourceConfig_ = std::dynamic_pointer_cast<QOLMDAIResourceConfiguration>(configuration);
    if (daiResourceConfig_ && typeid(*daiResourceConfig_) != typeid(QOLMDAIResourceConfiguration))
        daiResourceConfig_.reset();
    platformResourceProvider_ = qolm_ima_kit::makeInnerPlatformProvider(daiResourceConfig_.get());
}

QOLMResourceConfigurationClass QOLMDAIResourceProvider::classForResourceConfig() const {
    return QOLMResourceConfigurationClass::of<QOLMDAIResourceConfiguration>();
}

std::shared_ptr<QOLMDAIResourceProvider> QOLMDAIResourceProvider::daiSelf() {
    return std::static_pointer_cast<QOLMDAIResourceProvider>(self());
}

bool QOLMDAIResourceProvider::skippingPlayedAd() { return daiSkippingPlayedAdFlag(); }

void QOLMDAIResourceProvider::setAdClickThroController(std::weak_ptr<platform::UIViewController> controller) {
    adClickThroController_ = std::move(controller);
    if (adsRenderingSettings_) adsRenderingSettings_->setWebOpenerPresentingController(adClickThroController_);
}

bool QOLMDAIResourceProvider::isLive() const {
    return resourceConfiguration() && resourceConfiguration()->live();
}

// --- Simple answers ---

std::optional<std::string> QOLMDAIResourceProvider::assetType() {
    if (!assetURLString_) return std::nullopt;
    auto url = platform::URL::parse(*assetURLString_);
    return url ? std::optional<std::string>(url->pathExtension()) : std::nullopt;
}

std::optional<std::string> QOLMDAIResourceProvider::resolvedClosedCaptionURLString() {
    return resourceConfiguration() ? resourceConfiguration()->sidecarClosedCaptionURLString() : std::nullopt;
}

void QOLMDAIResourceProvider::play() {
    if (resumeInProgress_) return;
    QOLMResourceProvider::play();
}

// --- Time conversion ---

double QOLMDAIResourceProvider::toContentTime(double streamTime) const {
    return hasConversions() ? streamManager_->contentTimeForStreamTime(streamTime) : streamTime;
}

double QOLMDAIResourceProvider::toStreamTime(double contentTime) const {
    return hasConversions() ? streamManager_->streamTimeForContentTime(contentTime) : contentTime;
}

double QOLMDAIResourceProvider::itemCurrentSeconds() const {
    return playerItem_ ? platform::CMTimeGetSeconds(playerItem_->currentTime()) : 0;
}

// --- Kick-off and the stream request ---

void QOLMDAIResourceProvider::kickOffResourceLoad() {
    QOLMResourceProvider::kickOffResourceLoad();
    if (daiResourceConfig_ && daiResourceConfig_->pid() && platformResourceProvider_) {
        platformResourceProvider_->kickOffResourceLoad();
        return;
    }
    initializeIMALibrary();
}

void QOLMDAIResourceProvider::innerLoadCompleted() {
    if (isCleanedUp()) return;
    initializeIMALibrary();
}

void QOLMDAIResourceProvider::innerLoadFailed(const platform::ErrorPtr& error) { reportPlaybackFailure(error); }

void QOLMDAIResourceProvider::failSetUp(long long code, const std::string& message) {
    reportPlaybackFailure(platform::makeError(kQOLMErrorDomain, code, message));
}

void QOLMDAIResourceProvider::initializeIMALibrary() {
    if (!daiResourceConfig_ || !daiResourceConfig_->apiKey()) {
        failSetUp(-6000, "No API Key provided to initialize DAI");
        return;
    }
    const QOLMDAIResourceConfiguration& c = *daiResourceConfig_;
    videoId_ = c.mediaAssetId();
    if (!videoId_ && platformResourceProvider_) {
        if (auto model = platformResourceProvider_->model()) videoId_ = model->mPXRefID();
    }
    if (!videoId_) {
        failSetUp(-6001, "No Asset key/VOD Id provided to initialize DAI");
        return;
    }
    if (!c.live() && !c.vodContentSourceID()) {
        failSetUp(-6002, "No Content Source ID (CMS Id) provided to initialize DAI for VOD");
        return;
    }
    if (contentResumeSeconds() > 0) resumeInProgress_ = true;
    adCount_ = 0;
    player_ = sharedPlayer();
    auto self = daiSelf();
    videoDisplay_ = std::make_shared<QOLMDAIVideoDisplay>();
    if (self) videoDisplay_->setDaiDelegate(std::weak_ptr<QOLMDAIVideoDisplayDelegate>(self));
    if (auto views = viewDelegate())
        adView_ = views->viewForDAIResourceProvider(*this);
    else
        adView_.reset();
    adDisplayContainer_ = std::make_shared<platform::IMAAdDisplayContainer>(adView_.lock(), Value::array());

    std::shared_ptr<platform::IMAStreamRequest> request;
    if (c.live())
        request = std::make_shared<platform::IMALiveStreamRequest>(*videoId_, adDisplayContainer_, videoDisplay_);
    else
        request = std::make_shared<platform::IMAVODStreamRequest>(*c.vodContentSourceID(), *videoId_,
                                                                  adDisplayContainer_, videoDisplay_);
    request->setApiKey(c.apiKey());
    request->setAdTagParameters(encodedAdTagParams());

    if (c.usePerAdLoader()) {
        qolmLog("Using unique DAI Ads loader for each video call");
        adsLoader_ = qolm_ima_kit::makeOwnAdsLoader(c.ppid());
    } else {
        qolmLog("Using shared DAI Ads loader for each video call");
        auto delegate = this->delegate();
        adsLoader_ = delegate && self ? delegate->imaAdsLoaderForResourceProvider(self) : nullptr;
    }
    if (!adsLoader_) {
        // Kept as it is: without a loader the stream is never requested and the provider waits.
        qolmLog("No DAI Ads loader: the stream is not requested");
        return;
    }
    if (self) adsLoader_->setDelegate(std::weak_ptr<platform::IMAAdsLoaderDelegate>(self));
    adsLoader_->requestStreamWithRequest(request);
}

Value QOLMDAIResourceProvider::encodedAdTagParams() const {
    Value params = Value::dictionary();
    const QOLMResourceConfiguration* base = resourceConfiguration().get();
    const QOLMDAIResourceConfiguration* dai = daiResourceConfig_.get();
    auto put = [&](const char* key, const std::optional<std::string>& value) {
        if (value) params.set(key, Value(*value));
    };
    if (dai) {
        put(platform::kIMAStreamParamOrderType, dai->daiOt());
        put(platform::kIMAStreamParamOrderVariant, dai->daiOv());
        put(platform::kIMAStreamParamChildDirectedTreatment, dai->tfcd());
        put(platform::kIMAStreamParamAdUnit, dai->iu());
    }
    if (base) put("ppid", base->ppid());
    if (dai) {
        put("sz", dai->sz());
        put(platform::kIMAStreamParamDescriptionURL, dai->descriptionUrl());
    }

    Value custom = Value::dictionary();
    auto merge = [&](const Value& dictionary) {
        if (!dictionary.isDictionary()) return;
        for (const auto& [key, value] : dictionary.dictRef()) custom.set(key, value);
    };
    if (dai) merge(dai->customParamsDict());
    if (base) merge(base->subscriptionStatusBucket());
    auto override = [&](const char* key, const std::optional<std::string>& value) {
        if (value) custom.set(key, Value(*value));
    };
    if (base) {
        override("ge", base->userGender());
        override("gr", base->userAgeGroup());
        override("ppid", base->ppid());
        override("vguid", base->vguid());
    }
    if (dai) override("appid", dai->appId());
    override("vid", videoId_);
    if (platformResourceProvider_) {
        if (auto model = platformResourceProvider_->model()) override("show", model->tpSeriesTitle());
    }

    // Keys go as they are; values escape only what would split the pairs.
    std::string text;
    for (const auto& [key, value] : custom.dictRef()) {
        const std::string* string = value.asString();
        if (!string) continue;
        auto encoded = platform::percentEscapeCharacters(*string, "&=");
        if (!encoded) continue;
        text += key + "=" + *encoded + "&";
    }
    std::size_t first = text.find_first_not_of('&');
    text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of('&') - first + 1);
    params.set(platform::kIMAStreamParamCustomParameters, Value(text));
    return params;
}

// --- The loader's answers ---

void QOLMDAIResourceProvider::adsLoadedWithData(platform::IMAAdsLoader&,
                                                const std::shared_ptr<platform::IMAAdsLoadedData>& data) {
    if (isCleanedUp() || !data || !data->streamManager()) return;
    auto self = daiSelf();
    streamManager_ = data->streamManager();
    if (self) streamManager_->setDelegate(std::weak_ptr<platform::IMAStreamManagerDelegate>(self));
    std::weak_ptr<platform::IMAWebOpenerDelegate> webOpener;
    if (self) webOpener = std::weak_ptr<platform::IMAWebOpenerDelegate>(self);
    adsRenderingSettings_ =
        qolm_ima_kit::makeRenderingSettings(daiResourceConfig_.get(), std::move(webOpener), adClickThroController_);
    streamManager_->initializeWithAdsRenderingSettings(adsRenderingSettings_);
}

void QOLMDAIResourceProvider::failedWithErrorData(platform::IMAAdsLoader&,
                                                  const std::shared_ptr<platform::IMAAdLoadingErrorData>& data) {
    if (isCleanedUp()) return;
    auto adError = data ? data->adError() : nullptr;
    std::string message = "DAI AdsLoader failed with " + std::to_string(adError ? adError->code() : 0) + " : " +
                          (adError ? adError->message().value_or("(null)") : std::string("(null)"));
    auto error = platform::makeError(kQOLMErrorDomain, rawValue(QOLMErrorEvent::imaPlayer), message);
    adModel_.reset();
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didEncounterErrorLoadingAd(p, error); });
}

// --- The video display's requests ---

void QOLMDAIResourceProvider::daiRequestedLoadOfURL(const std::optional<std::string>& url) {
    if (!url) {
        qolmLog("DAI stream load without a URL ignored");
        return;
    }
    assetURLString_ = *url;
    const auto& c = resourceConfiguration();
    bool fairPlay = c && c->fairplayTicket() && c->fairplaySessionId();
    playerItem_ = QOLMPlayerItem::create(*url, fairPlay);
    if (auto self = daiSelf(); self && playerItem_) playerItem_->setDelegate(std::weak_ptr<QOLMPlayerItemDelegate>(self));
}

void QOLMDAIResourceProvider::daiRequestedPlay() {
    if (!resourceLoaded_) {
        resourceLoaded_ = true;
        tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderLoadCompleted(p); });
        return;
    }
    resume();
}

void QOLMDAIResourceProvider::daiRequestedPause() { pause(); }

// --- Stream events ---

std::shared_ptr<QOLMAdModel> QOLMDAIResourceProvider::adModelFromAd(const platform::IMAAd& ad) const {
    auto model = qolm_ima_kit::adModelFromAd(ad);
    // Breaks are placed in content time, without the stitched ads before them.
    if (ad.adPodInfo) model->setAdTimeOffset(toContentTime(ad.adPodInfo->timeOffset));
    return model;
}

void QOLMDAIResourceProvider::didReceiveAdEvent(platform::IMAStreamManager&,
                                                const std::shared_ptr<platform::IMAAdEvent>& event) {
    if (isCleanedUp() || !event) return;
    using Type = platform::IMAAdEventType;
    switch (static_cast<Type>(event->type())) {
        case Type::streamLoaded:
            qolmLog("DAI Stream Loaded");
            addObserversForDAI();
            break;
        case Type::streamStarted:
            qolmLog("DAI Stream started");
            break;
        case Type::cuepointsChanged: {
            const Value& data = event->adData();
            const Value& list = data.isDictionary() ? data["cuepoints"] : Value::none();
            if (list.isArray()) {
                std::vector<CuepointPtr> cues;
                for (std::size_t i = 0; i < list.count(); ++i)
                    if (auto cue = list.at(i).objectAs<platform::IMACuepoint>()) cues.push_back(cue);
                detectedAdCuePoints_ = std::move(cues);
            }
            if (detectedAdCuePoints_)
                for (const auto& cue : *detectedAdCuePoints_)
                    if (cue->startTime() == 0) hasPreRoll_ = true;
            qolmLog("Cue Points Update");
            break;
        }
        case Type::adBreakStarted:
            currAdPodAccumDuration_ = 0;
            if (contentEndPending_) {
                contentEndPending_ = false;
                tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidEndContent(p); });
            }
            if (!isLive() && playerItem_ && hasPostRoll_)
                isPostRoll_ = postRollStartTimeInStream_ == std::round(itemCurrentSeconds());
            qolmLog("About to Start Ad Break");
            break;
        case Type::started:
            adStarted(event->ad());
            break;
        case Type::firstQuartile:
        case Type::midpoint:
        case Type::thirdQuartile: {
            if (!adModel_) break;
            QOLMQuartileEvent quartile = event->type() == static_cast<int>(Type::firstQuartile) ? QOLMQuartileEvent::first
                                         : event->type() == static_cast<int>(Type::midpoint)    ? QOLMQuartileEvent::second
                                                                                                : QOLMQuartileEvent::third;
            auto model = adModel_;
            tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) {
                d.didEncounterQuartileEvent(p, quartile, model);
            });
            break;
        }
        case Type::complete:
            adCompleted(event->ad());
            break;
        case Type::adBreakEnded:
            adBreakEnded();
            break;
        default:
            break;
    }
}

void QOLMDAIResourceProvider::adStarted(const std::shared_ptr<platform::IMAAd>& ad) {
    if (!ad) return;
    if (adModel_ && adModel_->adID() == ad->adId) return;  // a repeat of the current ad
    int kitPod = ad->adPodInfo ? ad->adPodInfo->podIndex : 0;
    double kitOffset = ad->adPodInfo ? ad->adPodInfo->timeOffset : 0;
    qolmLog("Real PodIndex : " + std::to_string(kitPod) + " and TimeOffset : " + daiNumberText(kitOffset));
    adModel_ = adModelFromAd(*ad);
    auto model = adModel_;
    if (model->adPositionInPod() == 1) {
        if (isLive()) {
            ++adCount_;
            model->setPodIndex(adCount_);
        } else {
            if (detectedAdCuePoints_ && kitPod >= 0 && static_cast<std::size_t>(kitPod) < detectedAdCuePoints_->size()) {
                const auto& cue = (*detectedAdCuePoints_)[static_cast<std::size_t>(kitPod)];
                model->setAdPodDurationForDAI(cue->endTime() - cue->startTime());
            }
            if (!hasPreRoll_) model->setPodIndex(model->podIndex() + 1);
            if (isPostRoll_) {
                model->setPodIndex(-1);
                model->setAdTimeOffset(-1.0);
            }
        }
        qolmLog("Started Ad Slot - " + std::to_string(model->podIndex()));
        tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didStartAdSlotWithModel(p, model); });
    } else {
        model->setPodIndex(lastPodIndex_);
        model->setAdTimeOffset(lastTimeOffset_);
    }
    qolmLog("Started Ad - " + std::to_string(model->adPositionInPod()));
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didStartAd(p, model); });
}

void QOLMDAIResourceProvider::adCompleted(const std::shared_ptr<platform::IMAAd>& ad) {
    auto model = adModel_;
    if (!model) return;
    lastPodIndex_ = model->podIndex();
    lastTimeOffset_ = model->adTimeOffset();
    currAdPodAccumDuration_ += ad ? ad->duration : model->adDuration();
    qolmLog("Ended Ad - " + std::to_string(model->adPositionInPod()));
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didEndAd(p, model); });
    if (model->adPositionInPod() == model->totalAdsInPod()) {
        qolmLog("Ended AD Slot - " + std::to_string(model->podIndex()));
        tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didEndAdSlotWithModel(p, model); });
        int kitPod = ad && ad->adPodInfo ? ad->adPodInfo->podIndex : -1;
        if (!isLive() && detectedAdCuePoints_ && kitPod >= 0 &&
            static_cast<std::size_t>(kitPod) < detectedAdCuePoints_->size())
            watchedAdCuePoints_.push_back((*detectedAdCuePoints_)[static_cast<std::size_t>(kitPod)]);
    }
    adModel_.reset();
}

void QOLMDAIResourceProvider::adBreakEnded() {
    currAdPodAccumDuration_ = 0;
    lastPodIndex_ = 0;
    lastTimeOffset_ = 0;
    qolmLog("Ended Ad Break");
    if (isPostRoll_) {
        tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidEndPlayingResource(p); });
        return;
    }
    if (pendingContentSeek_ > 0) {
        reseekAfterForcedBreak();
        return;
    }
    tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidStartContent(p); });
    contentEndPending_ = true;
}

void QOLMDAIResourceProvider::didReceiveAdError(platform::IMAStreamManager&,
                                                const std::shared_ptr<platform::IMAAdError>& adError) {
    if (isCleanedUp() || !adError) return;
    if (adError->code() == platform::kIMAAdErrorCodeIgnored) return;
    std::string message = "DAI Ad Error : " + std::to_string(adError->code()) + " - " +
                          adError->message().value_or("(null)");
    auto error = platform::makeError(kQOLMErrorDomain, rawValue(QOLMErrorEvent::imaPlayer), message);
    adModel_.reset();
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.didEncounterErrorPlayingAd(p, error); });
}

void QOLMDAIResourceProvider::adDidProgressToTime(platform::IMAStreamManager&, double time, double adDuration, int,
                                                  int, double) {
    if (isCleanedUp() || !adModel_) return;
    adModel_->setCurrentAdTime(time);
    double inBreak = currAdPodAccumDuration_ + time;
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.adDidProgressTo(p, time, inBreak, adDuration); });
}

// --- Web opener ---

void QOLMDAIResourceProvider::webOpenerWillOpenExternalBrowser(const platform::ObjectPtr&) {
    postProviderNotification(kQOLMIMAAdWebOpenerWillOpenExternalBrowser);
}

void QOLMDAIResourceProvider::webOpenerWillOpenInAppBrowser(const platform::ObjectPtr&) {
    postProviderNotification(kQOLMIMAAdWebOpenerWillOpenInAppBrowser);
    pause();
}

void QOLMDAIResourceProvider::webOpenerDidOpenInAppBrowser(const platform::ObjectPtr&) {
    postProviderNotification(kQOLMIMAAdWebOpenerDidOpenInAppBrowser);
}

void QOLMDAIResourceProvider::webOpenerWillCloseInAppBrowser(const platform::ObjectPtr&) {
    postProviderNotification(kQOLMIMAAdWebOpenerWillCloseInAppBrowser);
}

void QOLMDAIResourceProvider::webOpenerDidCloseInAppBrowser(const platform::ObjectPtr&) {
    postProviderNotification(kQOLMIMAAdWebOpenerDidCloseInAppBrowser);
    resume();
}

// --- Content start and end ---

void QOLMDAIResourceProvider::playerItemDidStartPlayingContent(QOLMPlayerItem&) {
    double duration = playerItem_ ? platform::CMTimeGetSeconds(playerItem_->duration()) : 0;
    if (playerItem_) playerItem_->setContentDuration(daiWholeSeconds(toContentTime(duration)));
    if (!hasPreRoll_) {
        tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidStartContent(p); });
        contentEndPending_ = true;
    }
    if (detectedAdCuePoints_ && std::isfinite(duration)) {
        for (const auto& cue : *detectedAdCuePoints_) {
            if (cue->endTime() != std::floor(duration) && cue->endTime() != std::ceil(duration)) continue;
            hasPostRoll_ = true;
            postRollStartTimeInStream_ = cue->startTime();
            detectedPostroll_ = cue;
            if (skipPostroll_) watchedAdCuePoints_.push_back(cue);
        }
    }
}

void QOLMDAIResourceProvider::playerItemDidEndPlayingContent(QOLMPlayerItem& item) {
    if (adsLoader_) adsLoader_->contentComplete();
    if (hasPostRoll_ && !skipPostroll_) return;
    QOLMResourceProvider::playerItemDidEndPlayingContent(item);
}

// --- Observers, progress and timed metadata ---

void QOLMDAIResourceProvider::addObserversForDAI() {
    std::weak_ptr<QOLMDAIResourceProvider> weak = daiSelf();
    if (auto player = player_.lock()) {
        if (!adSkipObserver_)
            adSkipObserver_ = player->addPeriodicTimeObserverForInterval(
                platform::CMTimeMake(1, 1), platform::DispatchQueue::main(), [weak](const platform::CMTime& time) {
                    if (auto self = weak.lock()) self->autoSkipTick(platform::CMTimeGetSeconds(time));
                });
        if (!playerObserver_)
            playerObserver_ = player->addPeriodicTimeObserverForInterval(
                platform::CMTimeMake(1, 4), platform::DispatchQueue::main(), [weak](const platform::CMTime& time) {
                    if (auto self = weak.lock()) self->progressTick(platform::CMTimeGetSeconds(time));
                });
    }
    observeNotification(kQOLMPlayerItemTimedMetadataNotification, playerItem_ ? Value(playerItem_) : Value(),
                        [weak](const platform::Notification& n) {
                            if (auto self = weak.lock()) self->timedMetadataDetected(n);
                        });
}

void QOLMDAIResourceProvider::cleanupDAIObservers() {
    auto player = player_.lock();
    if (playerObserver_) {
        if (player) AVPlayer_QOLM::QOLM_removeTimeObserver(*player, playerObserver_);
        playerObserver_.reset();
    }
    if (adSkipObserver_) {
        if (player) AVPlayer_QOLM::QOLM_removeTimeObserver(*player, adSkipObserver_);
        adSkipObserver_.reset();
    }
}

void QOLMDAIResourceProvider::progressTick(double observerSeconds) {
    if (resumeInProgress_ || isCleanedUp()) return;
    if (!playerItem_ || !videoDisplay_) return;
    double duration = platform::CMTimeGetSeconds(playerItem_->duration());
    if (!(duration > 0)) return;
    if (auto kit = videoDisplay_->delegate())
        kit->didProgressWithMediaTime(*videoDisplay_, observerSeconds, duration);
}

void QOLMDAIResourceProvider::timedMetadataDetected(const platform::Notification& notification) {
    const Value& items =
        notification.userInfo.isDictionary() ? notification.userInfo[kQOLMPlayerItemTimedMetadataNotificationKey]
                                             : Value::none();
    if (!items.isArray()) return;
    Value dictionary = Value::dictionary();
    for (std::size_t i = 0; i < items.count(); ++i) {
        auto item = items.at(i).objectAs<platform::AVMetadataItem>();
        if (!item) return;  // not a list of metadata items
        const std::string* key = item->key().asString();
        if (!key || item->value().isNone()) continue;
        dictionary.set(*key, item->value());
    }
    if (resumeInProgress_ || !videoDisplay_) return;
    if (auto kit = videoDisplay_->delegate()) kit->didReceiveTimedMetadata(*videoDisplay_, dictionary);
}

std::shared_ptr<QOLMVideoProgressInfo> QOLMDAIResourceProvider::videoProgressInfoForPlayerTime(double playerTime,
                                                                                              double observerTime) {
    auto info = std::make_shared<QOLMVideoProgressInfo>();
    info->setIsAd(false);
    info->setCurrenDAIAdPodTime(0);
    info->setCurrentTime(isLive() ? observerTime : toContentTime(playerTime));
    return info;
}

// --- Cue points and the snapshot ---

Value QOLMDAIResourceProvider::adCuePoints() {
    Value list = Value::array();
    if (!hasConversions()) return list;
    QOLMPlatformModelPtr model = platformResourceProvider_ ? platformResourceProvider_->model() : nullptr;
    for (const auto& cue : *detectedAdCuePoints_) {
        double content = toContentTime(cue->startTime());
        if (model) {
            double end = static_cast<double>(model->contentVideoDuration());
            if (content >= end - 2 && content <= end + 2) {
                list.push(Value(-1.0));
                continue;
            }
        }
        if (detectedPostroll_ && cue->startTime() == detectedPostroll_->startTime()) {
            list.push(Value(-1.0));
            continue;
        }
        list.push(Value(content));
    }
    return list;
}

Value QOLMDAIResourceProvider::adInterstitials() const {
    Value list = Value::array();
    if (!hasConversions()) return list;
    for (const auto& cue : *detectedAdCuePoints_) {
        auto range = std::make_shared<QOLMInterstitialTimeRange>();
        range->setStartTime(cue->startTime());
        range->setDuration(cue->endTime() - cue->startTime());
        list.push(Value(range));
    }
    return list;
}

void QOLMDAIResourceProvider::applyModelToSnapshot(QOLMSnapshot& snapshot) {
    if (platformResourceProvider_) platformResourceProvider_->applyModelToSnapshot(snapshot);
    QOLMResourceProvider::applyModelToSnapshot(snapshot);
    snapshot.setMDialogAssetURLString(assetURLString_);
    snapshot.setAdCuePoints(adCuePoints());
    snapshot.setAdInterstitials(adInterstitials());
    if (auto model = platformResourceProvider_ ? platformResourceProvider_->model() : nullptr)
        snapshot.setEndCreditsChapterTimeInStreamTime(toStreamTime(static_cast<double>(model->endCreditsChapterTime())));
    const QOLMDAIResourceConfiguration* c = daiResourceConfig_.get();
    snapshot.setDaiIu(c ? c->iu() : std::nullopt);
    snapshot.setDaiOt(c ? c->daiOt() : std::nullopt);
    snapshot.setDaiOv(c ? c->daiOv() : std::nullopt);
    snapshot.setDaiSz(c ? c->sz() : std::nullopt);
    snapshot.setDaiTfcd(c ? c->tfcd() : std::nullopt);
    snapshot.setDaiApiKey(c ? c->apiKey() : std::nullopt);
    snapshot.setDaiVodContentSourceID(c ? c->vodContentSourceID() : std::nullopt);
    snapshot.setDaiDescriptionUrl(c ? c->descriptionUrl() : std::nullopt);
    snapshot.setDaiShowAdCountdown(c ? c->showAdCountdown() : true);
    snapshot.setDaiCustomParamsDict(c ? c->customParamsDict() : Value());
}

// --- Seeking, resume and skipping watched breaks ---

bool QOLMDAIResourceProvider::isAdPlayed(const CuepointPtr& cue) const {
    if (!cue) return false;
    for (const auto& watched : watchedAdCuePoints_)
        if (watched->startTime() == cue->startTime()) return true;
    return cue->isPlayed();
}

std::shared_ptr<platform::IMACuepoint> QOLMDAIResourceProvider::adBreakStartingAt(double streamTime) const {
    if (!detectedAdCuePoints_ || !std::isfinite(streamTime)) return nullptr;
    double whole = std::trunc(streamTime);
    for (const auto& cue : *detectedAdCuePoints_)
        if (std::trunc(cue->startTime()) == whole) return cue;
    return nullptr;
}

std::optional<double> QOLMDAIResourceProvider::currentContentTimeForPlayerItem(QOLMPlayerItem& item) {
    return toContentTime(platform::CMTimeGetSeconds(item.currentTime()));
}

void QOLMDAIResourceProvider::snapBackTo(const CuepointPtr& cue, double streamTarget, QOLMPlayer& player) {
    qolmLog("Snapping back to Ad");
    std::weak_ptr<QOLMDAIResourceProvider> weak = daiSelf();
    std::weak_ptr<QOLMPlayer> weakPlayer = std::static_pointer_cast<QOLMPlayer>(player.shared_from_this());
    player.seekToTime(daiWholeSeconds(cue->startTime()), platform::kCMTimeZero, platform::kCMTimeZero,
                      [weak, weakPlayer, streamTarget](bool finished) {
                          auto self = weak.lock();
                          if (!self) return;
                          if (finished) {
                              if (auto p = weakPlayer.lock()) p->playInternal();
                              qolmLog("Snapping complete");
                          }
                          self->pendingContentSeek_ = streamTarget;
                      });
}

void QOLMDAIResourceProvider::seekRequestedToContentTimeInterval(QOLMPlayerItem& item, double seconds,
                                                                 QOLMPlayer& player) {
    player.pauseInternal();
    double from = platform::CMTimeGetSeconds(item.currentContentTime());
    tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) { d.userSeekStartedAtContentTime(p, from, seconds); });
    double target = toStreamTime(seconds);
    auto cue = streamManager_ ? streamManager_->previousCuepointForStreamTime(target) : nullptr;
    if (cue && !isAdPlayed(cue)) {
        snapBackTo(cue, target, player);
        return;
    }
    qolmLog("Jumping OK no ad needed");
    std::weak_ptr<QOLMDAIResourceProvider> weak = daiSelf();
    std::weak_ptr<QOLMPlayer> weakPlayer = std::static_pointer_cast<QOLMPlayer>(player.shared_from_this());
    player.seekToTime(daiWholeSeconds(target), platform::kCMTimeZero, platform::kCMTimeZero,
                      [weak, weakPlayer, seconds](bool) {
                          if (auto p = weakPlayer.lock()) p->playInternal();
                          auto self = weak.lock();
                          if (!self) return;
                          self->tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) {
                              d.userSeekEndedAtContentTime(p, seconds);
                          });
                      });
}

void QOLMDAIResourceProvider::seekRequestedToStreamTime(double streamTime) {
    if (!streamManager_) return;
    auto cue = streamManager_->previousCuepointForStreamTime(streamTime);
    if (!cue || isAdPlayed(cue)) return;
    auto player = player_.lock();
    if (!player) return;
    player->pauseInternal();
    if (contentEndPending_) {
        contentEndPending_ = false;
        tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidEndContent(p); });
    }
    snapBackTo(cue, streamTime, *player);
}

void QOLMDAIResourceProvider::reseekAfterForcedBreak() {
    auto player = player_.lock();
    double target = pendingContentSeek_;
    pendingContentSeek_ = 0;
    if (!player) return;
    player->pauseInternal();
    qolmLog("Reseeking to content after forced ad view");
    std::weak_ptr<QOLMDAIResourceProvider> weak = daiSelf();
    std::weak_ptr<QOLMPlayer> weakPlayer = player;
    player->seekToTime(daiWholeSeconds(target), platform::kCMTimeZero, platform::kCMTimeZero,
                       [weak, weakPlayer, target](bool) {
                           if (auto p = weakPlayer.lock()) p->playInternal();
                           auto self = weak.lock();
                           if (!self) return;
                           double content = self->toContentTime(target);
                           self->tellDelegate([&](QOLMResourceProviderDelegate& d, const Provider& p) {
                               d.userSeekEndedAtContentTime(p, content);
                               d.resourceProviderDidStartContent(p);
                           });
                           self->contentEndPending_ = true;
                       });
}

void QOLMDAIResourceProvider::seekOnStartForPlayerItem(QOLMPlayerItem&) {
    double resumeTime = contentResumeSeconds();
    if (!(resumeTime > 0)) return;
    auto player = sharedPlayer();
    if (!player) return;
    player->pauseInternal();
    double x = playerTimeAfterAdjustingForUpcomingAd(resumeTime);
    if (streamManager_) {
        if (auto cue = streamManager_->previousCuepointForStreamTime(x)) watchedAdCuePoints_.push_back(cue);
    }
    std::weak_ptr<QOLMDAIResourceProvider> weak = daiSelf();
    player->seekToTime(daiWholeSeconds(x), platform::kCMTimeZero, platform::kCMTimeZero, [weak](bool finished) {
        if (auto self = weak.lock()) self->resumeSeekCompleted(finished);
    });
}

void QOLMDAIResourceProvider::resumeSeekCompleted(bool finished) {
    if (isCleanedUp()) return;
    // A seek cancelled by a newer one still ends the resume: playback goes on
    // from wherever that seek put the player, never stuck waiting.
    if (!finished) qolmLog("Resume seek did not finish; carrying on from the current time");
    resumeInProgress_ = false;
    play();
    if (!contentEndPending_) {
        tellDelegate([](QOLMResourceProviderDelegate& d, const Provider& p) { d.resourceProviderDidStartContent(p); });
        contentEndPending_ = true;
    }
    postProviderNotification(kQOLMContentResumeOnLoadCompleted);
}

double QOLMDAIResourceProvider::playerTimeAfterAdjustingForUpcomingAd(double contentTime) {
    double x = toStreamTime(contentTime);
    qolmLog("Original seek on start - " + daiNumberText(x));
    for (int i = -1; i <= 4; ++i) {
        double n = 5 - i;
        if (!streamManager_) continue;
        double t = x + i;
        auto cue = streamManager_->previousCuepointForStreamTime(t);
        if (!cue) continue;
        if (t < cue->startTime() || t > cue->endTime() || !(cue->startTime() > 0)) continue;
        double length = cue->endTime() - cue->startTime();
        if (i <= 0 && length < x) {
            x -= length;
            qolmLog("Offset seek on start at ad - " + daiNumberText(x));
        }
        if (n < x) {
            qolmLog("Offset seek on start for 5sb ad - " + daiNumberText(x - n));
            return x - n;
        }
    }
    return x;
}

void QOLMDAIResourceProvider::autoSkipTick(double t) {
    if (isCleanedUp() || resumeInProgress_) return;
    auto cue = adBreakStartingAt(t);
    if (!cue) cue = adBreakStartingAt(t + 1);
    if (!cue || !isAdPlayed(cue) || adModel_ || daiSkippingPlayedAdFlag()) return;
    auto player = player_.lock();
    if (!player) return;
    player->pauseInternal();
    daiSkippingPlayedAdFlag() = true;
    qolmLog("Auto-Skipping played ad");
    std::weak_ptr<QOLMPlayer> weakPlayer = player;
    player->seekToTime(daiWholeSeconds(cue->endTime()), platform::kCMTimeZero, platform::kCMTimeZero,
                       [weakPlayer](bool finished) {
                           // Cleared either way, so that no provider is left unable to skip.
                           daiSkippingPlayedAdFlag() = false;
                           if (!finished) return;
                           if (auto p = weakPlayer.lock()) p->playInternal();
                       });
}

// --- Clean-up ---

void QOLMDAIResourceProvider::cleanup() {
    QOLMResourceProvider::cleanup();
    cleanupDAIObservers();
    if (platformResourceProvider_) {
        platformResourceProvider_->cleanup();
        platformResourceProvider_->setModel(nullptr);
    }
    // The loader itself is left alone: it may be the shared one.
    if (adsLoader_) qolm_ima_kit::releaseLoaderDelegate(*adsLoader_, this);
    if (streamManager_) {
        streamManager_->destroy();
        streamManager_->setDelegate({});
        streamManager_.reset();
    }
    adDisplayContainer_.reset();
    adsRenderingSettings_.reset();
}
