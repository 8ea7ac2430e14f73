#include "QOLMHeartbeatAnalyticsProvider.h"

#include <cmath>

#include "NSString_QOLM.h"
#include "QOLMConstants.h"
#include "QOLMLogger.h"
#include "QOLMPlayerItemModel.h"
#include "QOLMTrackingSettings.h"
#include "platform/foundation/Format.h"
#include "platform/media/CMTime.h"

using platform::Value;

namespace qolm_heartbeat_provider {

// The kit's default publisher when the settings name none.
constexpr const char* kFallbackPublisher = "ztrnews";

QOLMSnapshotPtr heartbeatSnapshotOf(const platform::Notification& notification) {
    return notification.userInfo[kQOLMEventSnapshotKey].objectAs<QOLMSnapshot>();
}

bool heartbeatIsAdSnapshot(const QOLMSnapshotPtr& snapshot) {
    return snapshot && snapshot->eventForAd();
}

std::string heartbeatAdNameOf(const QOLMAdModelPtr& ad) {
    if (!ad || !ad->adTitle() || NSString_QOLM::QOLM_isEmpty(*ad->adTitle())) return "<null>";
    return *ad->adTitle();
}

void logHeartbeatError(const char* tag, const platform::HeartbeatError& error) {
    qolmLog(platform::format("%@ ERROR:%@ | %@", tag, error.message, error.details));
}

}  // namespace qolm_heartbeat_provider

using namespace qolm_heartbeat_provider;

void QOLMHeartbeatDelegate::onError(const platform::HeartbeatError& error) {
    logHeartbeatError("[HeartbeatSample]::SampleHeartbeatDelegate", error);
}
void QOLMAdobeAnalyticsPluginDelegate::onError(const platform::HeartbeatError& error) {
    logHeartbeatError("[HeartbeatSample]::SampleAdobeAnalyticsPluginDelegate", error);
}
void QOLMHeartbeatPluginDelegate::onError(const platform::HeartbeatError& error) {
    logHeartbeatError("[HeartbeatSample]::SampleAdobeHeartbeatPluginDelegate", error);
}

// MARK: - Delegate

std::shared_ptr<platform::HeartbeatVideoInfo> QOLMHeartbeatVideoPlayerPluginDelegate::getVideoInfo() {
    auto provider = provider_.lock();
    if (provider && provider->videoInfo()) {
        qolmLog(platform::format("getVideoInfo: %@", provider->videoInfo()->description()));
        return provider->videoInfo();
    }
    qolmLog("SENDING STUB");
    auto stub = std::make_shared<platform::HeartbeatVideoInfo>();
    stub->playerName = provider ? provider->effectivePlayerName() : NSString_QOLM::mediaApplicationIdentifier();
    stub->length = 1;
    stub->streamType = "vod";
    stub->playhead = 0;
    return stub;
}

std::shared_ptr<platform::HeartbeatAdBreakInfo> QOLMHeartbeatVideoPlayerPluginDelegate::getAdBreakInfo() {
    auto provider = provider_.lock();
    auto record = provider ? provider->adBreakInfo() : nullptr;
    qolmLog(platform::format("getAdBreakInfo: %@", record ? record->description() : std::string("(null)")));
    return record;
}

std::shared_ptr<platform::HeartbeatAdInfo> QOLMHeartbeatVideoPlayerPluginDelegate::getAdInfo() {
    auto provider = provider_.lock();
    auto record = provider ? provider->adInfo() : nullptr;
    qolmLog(platform::format("getAdInfo: %@", record ? record->description() : std::string("(null)")));
    return record;
}

std::shared_ptr<platform::HeartbeatChapterInfo> QOLMHeartbeatVideoPlayerPluginDelegate::getChapterInfo() {
    return nullptr;
}

std::shared_ptr<platform::HeartbeatQoSInfo> QOLMHeartbeatVideoPlayerPluginDelegate::getQoSInfo() {
    auto provider = provider_.lock();
    auto record = provider ? provider->qosInfo() : nullptr;
    qolmLog(platform::format("getQoSInfo: %@", record ? record->description() : std::string("(null)")));
    return record;
}

// MARK: - Provider

std::shared_ptr<QOLMHeartbeatAnalyticsProvider> QOLMHeartbeatAnalyticsProvider::initWithTrackingServer(
    std::optional<std::string> trackingServer, std::optional<std::string> publisher) {
    std::shared_ptr<QOLMHeartbeatAnalyticsProvider> provider(new QOLMHeartbeatAnalyticsProvider());
    std::string server = trackingServer ? *trackingServer
                                        : QOLMTrackingSettings::value(QOLMTrackingSettings::kHeartbeatTrackingServer)
                                              .value_or("");
    std::string publisherName =
        publisher ? *publisher
                  : QOLMTrackingSettings::value(QOLMTrackingSettings::kHeartbeatPublisher).value_or(kFallbackPublisher);

    provider->playerDelegate_ = QOLMHeartbeatVideoPlayerPluginDelegate::initWithProvider(provider);
    provider->playerPlugin_ = std::make_shared<platform::HeartbeatVideoPlayerPlugin>(provider->playerDelegate_);
    provider->playerPlugin_->configure({.debugLogging = false});

    provider->analyticsPlugin_ =
        std::make_shared<platform::HeartbeatAnalyticsPlugin>(std::make_shared<QOLMAdobeAnalyticsPluginDelegate>());
    provider->analyticsPlugin_->configure({.channel = "test-channel", .debugLogging = false});

    provider->hbPlugin_ = std::make_shared<platform::HeartbeatPlugin>(std::make_shared<QOLMHeartbeatPluginDelegate>());
    provider->hbPlugin_->configure({.trackingServer = server,
                                    .publisher = publisherName,
                                    .ovp = "test-ovp",
                                    .sdk = "test-sdk",
                                    .ssl = true,
                                    .debugLogging = false,
                                    .quietMode = false});

    provider->videoHeartbeat_ = std::make_shared<platform::VideoHeartbeat>(
        std::make_shared<QOLMHeartbeatDelegate>(), provider->playerPlugin_, provider->analyticsPlugin_,
        provider->hbPlugin_);
    provider->videoHeartbeat_->configure({.debugLogging = false});

    provider->registerObservers();
    return provider;
}

QOLMHeartbeatAnalyticsProvider::~QOLMHeartbeatAnalyticsProvider() { observers_.clear(); }

void QOLMHeartbeatAnalyticsProvider::registerObservers() {
    std::weak_ptr<QOLMHeartbeatAnalyticsProvider> weak = shared_from_this();
    auto& center = platform::NotificationCenter::defaultCenter();
    auto observe = [&](const char* name, void (QOLMHeartbeatAnalyticsProvider::*handler)(const platform::Notification&)) {
        observers_.push_back(center.addObserver(name, Value(), [weak, handler](const platform::Notification& n) {
            if (auto self = weak.lock()) ((*self).*handler)(n);
        }));
    };
    observe(kQOLMDidStartPlayingContent, &QOLMHeartbeatAnalyticsProvider::onPlay);
    observe(kQOLMDidStartPlayingAd, &QOLMHeartbeatAnalyticsProvider::onAdStart);
    observe(kQOLMDidEndPlayingAd, &QOLMHeartbeatAnalyticsProvider::onAdComplete);
    observe(kQOLMUserPlay, &QOLMHeartbeatAnalyticsProvider::onUserPlay);
    observe(kQOLMUserPause, &QOLMHeartbeatAnalyticsProvider::onStop);
    observe(kQOLMPlaybackFailed, &QOLMHeartbeatAnalyticsProvider::onStop);
    observe(kQOLMUserSeekStarted, &QOLMHeartbeatAnalyticsProvider::onSeekStart);
    observe(kQOLMUserSeekEnded, &QOLMHeartbeatAnalyticsProvider::onSeekComplete);
    observe(kQOLMVideoProgress, &QOLMHeartbeatAnalyticsProvider::onVideoProgress);
}

std::string QOLMHeartbeatAnalyticsProvider::effectivePlayerName() const {
    return playerName_ ? *playerName_ : NSString_QOLM::mediaApplicationIdentifier();
}

void QOLMHeartbeatAnalyticsProvider::setPlayerName(std::optional<std::string> name) {
    playerName_ = std::move(name);
    if (videoInfo_) videoInfo_->playerName = effectivePlayerName();
    if (adBreakInfo_) adBreakInfo_->playerName = effectivePlayerName();
}

void QOLMHeartbeatAnalyticsProvider::giveMetadata() {
    if (analyticsPlugin_) analyticsPlugin_->setVideoMetadata(videoMetadata_);
}

void QOLMHeartbeatAnalyticsProvider::fillVideoInfo(const QOLMSnapshotPtr& snapshot, bool atLoad) {
    auto platformModel = snapshot ? snapshot->platformModel() : nullptr;
    auto item = snapshot ? snapshot->playerItemModel() : nullptr;
    if (platformModel && platformModel->mPXRefID()) videoInfo_->id = *platformModel->mPXRefID();
    else videoInfo_->id = snapshot && snapshot->mediaAssetId() ? *snapshot->mediaAssetId() : "";
    std::string title = snapshot && snapshot->contentVideoTitle() ? *snapshot->contentVideoTitle() : "";
    videoInfo_->name = atLoad && snapshot && snapshot->isLive() ? "ZTRN Live Video" : title;
    videoInfo_->playerName = effectivePlayerName();
    videoInfo_->streamType = snapshot && snapshot->isLive() ? "live" : "vod";
    auto dvrAssetId = QOLMTrackingSettings::value(QOLMTrackingSettings::kLiveDVRAssetId);
    if (dvrAssetId && snapshot && snapshot->mediaAssetId() == dvrAssetId) videoInfo_->streamType = "dvr";
    double length = platformModel ? static_cast<double>(platformModel->contentVideoDuration()) : 0;
    if (length == 0 && item) length = platform::CMTimeGetSeconds(item->contentDuration());
    if (length == 0 || std::isnan(length)) length = 1;
    videoInfo_->length = length;
    if (item && item->observedBitrate() > 0) {
        if (!qosInfo_) qosInfo_ = std::make_shared<platform::HeartbeatQoSInfo>();
        qosInfo_->bitrate = item->observedBitrate();
    }
}

void QOLMHeartbeatAnalyticsProvider::onMainVideoLoaded(const QOLMSnapshotPtr& snapshot) {
    qolmLog("Player Event: VIDEO_LOAD");
    lastTrackedAdPod_ = 0;
    playCalled_ = false;
    videoInfo_ = std::make_shared<platform::HeartbeatVideoInfo>();
    qosInfo_ = std::make_shared<platform::HeartbeatQoSInfo>();
    fillVideoInfo(snapshot, true);
    giveMetadata();
    if (playerPlugin_) {
        playerPlugin_->trackVideoLoad();
        playerPlugin_->trackSessionStart();
    }
}

void QOLMHeartbeatAnalyticsProvider::onPlay(const platform::Notification& notification) {
    auto snapshot = heartbeatSnapshotOf(notification);
    if (heartbeatIsAdSnapshot(snapshot) || playCalled_) return;
    if (videoInfo_) fillVideoInfo(snapshot, false);
    else onMainVideoLoaded(snapshot);
    playCalled_ = true;
    qolmLog("Player Event: VIDEO_PLAY");
    giveMetadata();
    if (playerPlugin_) playerPlugin_->trackPlay();
}

void QOLMHeartbeatAnalyticsProvider::onUserPlay(const platform::Notification& notification) {
    if (videoInfo_) onPlay(notification);
}

void QOLMHeartbeatAnalyticsProvider::onStop(const platform::Notification& notification) {
    if (heartbeatIsAdSnapshot(heartbeatSnapshotOf(notification))) return;
    qolmLog("Player Event: VIDEO_PAUSE");
    playCalled_ = false;
    if (playerPlugin_) playerPlugin_->trackPause();
}

void QOLMHeartbeatAnalyticsProvider::onSeekStart(const platform::Notification& notification) {
    qolmLog("Player Event: onSeekStart");
    auto snapshot = heartbeatSnapshotOf(notification);
    auto item = snapshot ? snapshot->playerItemModel() : nullptr;
    if (item && item->observedBitrate() > 0 && qosInfo_) qosInfo_->bitrate = item->observedBitrate();
    if (playerPlugin_) playerPlugin_->trackSeekStart();
}

void QOLMHeartbeatAnalyticsProvider::onSeekComplete(const platform::Notification&) {
    qolmLog("Player Event: onSeekComplete");
    if (playerPlugin_) playerPlugin_->trackSeekComplete();
}

void QOLMHeartbeatAnalyticsProvider::onAdStart(const platform::Notification& notification) {
    auto snapshot = heartbeatSnapshotOf(notification);
    auto ad = snapshot ? snapshot->adModel() : nullptr;
    if (!videoInfo_) onMainVideoLoaded(snapshot);
    qolmLog("Player Event: onAdStart");
    std::int64_t positionInPod = ad ? ad->adPositionInPod() : 0;
    if (!adBreakInfo_ || positionInPod == 1) {
        adBreakInfo_ = std::make_shared<platform::HeartbeatAdBreakInfo>();
        adBreakInfo_->name = heartbeatAdNameOf(ad);
        bool postRoll = ad && ad->podIndex() == -1;
        adBreakInfo_->position = postRoll ? lastTrackedAdPod_ + 1 : (ad ? ad->podIndex() : 0);
        adBreakInfo_->playerName = effectivePlayerName();
        adBreakInfo_->startTime = postRoll ? videoInfo_->length : (ad ? ad->adTimeOffset() : 0);
    }
    adInfo_ = std::make_shared<platform::HeartbeatAdInfo>();
    adInfo_->id = ad && ad->adID() ? *ad->adID() : "";
    adInfo_->name = heartbeatAdNameOf(ad);
    adInfo_->length = ad ? ad->adDuration() : 0;
    adInfo_->position = positionInPod;
    qolmLog("Player Event: onAdStart");
    giveMetadata();
    if (playerPlugin_) playerPlugin_->trackAdStart();
    if (ad && ad->podIndex() == 0) {
        playCalled_ = true;
        if (playerPlugin_) playerPlugin_->trackPlay();
    }
    lastTrackedAdPod_ = adBreakInfo_->position;
}

void QOLMHeartbeatAnalyticsProvider::onAdComplete(const platform::Notification& notification) {
    auto snapshot = heartbeatSnapshotOf(notification);
    auto ad = snapshot ? snapshot->adModel() : nullptr;
    qolmLog("Player Event: onAdComplete");
    if (playerPlugin_) playerPlugin_->trackAdComplete();
    adInfo_.reset();
    if (ad && ad->adPositionInPod() == ad->totalAdsInPod()) adBreakInfo_.reset();
}

void QOLMHeartbeatAnalyticsProvider::onVideoProgress(const platform::Notification& notification) {
    auto sample = notification.userInfo[kQOLMVideoProgressKey].objectAs<QOLMVideoProgressInfo>();
    auto stats = notification.userInfo[kQOLMVideoProgressStatsKey].objectAs<QOLMPlayerItemModel>();
    double observed = stats ? stats->observedBitrate() : 0;
    if (sample && !sample->isAd()) {
        if (videoInfo_) videoInfo_->playhead = sample->currentTime();
        if (observed > 0 && qosInfo_) qosInfo_->bitrate = observed;
    }
    if (observed > 0)
        qolmLog(platform::format("Player Item Modal bitrate observerd vs advertised: %f <-> %f", observed,
                                 stats->indicatedBitrate()));
}

void QOLMHeartbeatAnalyticsProvider::markComplete() {
    qolmLog("Player Event: Complete called");
    qolmLog("Player Event: onComplete");
    if (playerPlugin_) playerPlugin_->trackComplete([] { qolmLog("The completion of the content has been tracked."); });
    qolmLog("Player Event: VIDEO_UNLOAD");
    if (playerPlugin_) playerPlugin_->trackVideoUnload();
    lastTrackedAdPod_ = 0;
    playCalled_ = false;
}

void QOLMHeartbeatAnalyticsProvider::markUnload() {
    qolmLog("Player Event: Unload called");
    if (playerPlugin_) playerPlugin_->trackVideoUnload();
    lastTrackedAdPod_ = 0;
    playCalled_ = false;
}

void QOLMHeartbeatAnalyticsProvider::clearState() {
    videoInfo_.reset();
    adBreakInfo_.reset();
    adInfo_.reset();
    qosInfo_.reset();
}

void QOLMHeartbeatAnalyticsProvider::destroy() {
    observers_.clear();
    if (videoHeartbeat_) videoHeartbeat_->destroy();
    videoHeartbeat_.reset();
    // The plug-in holds the delegate, which holds this provider: both go so
    // that nothing keeps the provider alive after its host lets it go.
    playerPlugin_.reset();
    playerDelegate_.reset();
}
