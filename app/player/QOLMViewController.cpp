#include "player/QOLMViewController.h"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "QOLMConstants.h"
#include "QOLMLogger.h"
#include "QOLMPlayer.h"
#include "QOLMPlatformResourceConfiguration.h"
#include "QOLMPlayerItemModel.h"
#include "common/utilities/ZTRViewUtil.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/CMTime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIOrientation.h"
#include "player/AirplayViewController.h"
#include "settings/ZTRLink.h"
#include "settings/ZTRSettings.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"
#include "trackers/ZTRAkamaiTracker.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"
#include "trackers/ZTRTrackingUtility.h"

using platform::Notification;
using platform::Value;

namespace {

// A dictionary's entry, none when the receiver is no dictionary.
Value qolmHostEntry(const Value& dictionary, const char* key) {
    return dictionary.isDictionary() ? dictionary[key] : Value();
}

std::optional<std::string> qolmHostText(const Value& value) {
    if (value.isString()) return value.string();
    return std::nullopt;
}

}  // namespace

QOLMViewController::QOLMViewController() = default;

QOLMViewController::~QOLMViewController() {
    observers_.clear();
    if (adTrackingTimer_) adTrackingTimer_->invalidate();
}

std::shared_ptr<QOLMViewController> QOLMViewController::selfPointer() {
    return std::dynamic_pointer_cast<QOLMViewController>(shared_from_this());
}

Value QOLMViewController::akamaiCustomData() const {
    throw std::logic_error("Must be implemented by sub class.");
}

unsigned QOLMViewController::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskLandscapeLeft | platform::UIInterfaceOrientationMaskLandscapeRight;
}

std::string QOLMViewController::deviceFamilyKey() {
    return platform::UIDevice::currentDevice()->userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Phone
               ? "iPhone"
               : "iPad";
}

Value QOLMViewController::playerSetting(const char* key) {
    return qolmHostEntry(qolmHostEntry(ZTRSettings::shared()->dictionary(), "Player"), key);
}

QOLMSnapshotPtr QOLMViewController::snapshotOf(const Notification& notification) {
    return qolmHostEntry(notification.userInfo, kQOLMEventSnapshotKey).objectAs<QOLMSnapshot>();
}

// --- Life cycle ---

void QOLMViewController::viewDidLoad() {
    platform::UIViewController::viewDidLoad();
    QOLMLogger::setDebugLoggingEnabled(true);
    applyPlatformCallSetting();
    registerNotifications();
    manager_ = QOLMPlaylistManager::create();
    manager_->setDelegate(std::dynamic_pointer_cast<QOLMPlaylistManagerDelegate>(shared_from_this()));
    // A refused category leaves the session as it was; playback goes on.
    platform::AVAudioSession::sharedInstance()->setCategory(platform::AVAudioSessionCategoryPlayback);
    castSessionManager_ = platform::CastContext::sharedInstance()->sessionManager();
    castSessionManager_->addListener(std::dynamic_pointer_cast<platform::CastSessionManagerListener>(shared_from_this()));
}

void QOLMViewController::applyPlatformCallSetting() {
    // The media platform's SMIL call is the deployment's: the settings file's
    // template, on the main environment's host.
    Value call = playerSetting("PlatformCallURL");
    if (!call.isString() || call.string().empty()) return;
    std::string text = call.string();
    const std::string placeholder = std::string(ZTRSettings::KeyToReplaceScheme()) + ZTRSettings::KeyToReplaceEnvHost();
    if (auto at = text.find(placeholder); at != std::string::npos)
        text.replace(at, placeholder.size(), ZTRSettings::shared()->host());
    QOLMPlatformResourceConfiguration::setDefaultPlatformCallURLString(text);
}

void QOLMViewController::viewWillAppear(bool animated) {
    platform::UIViewController::viewWillAppear(animated);
    view()->layoutIfNeeded();
    loadQLOMConfig();
    ZTR_LOG(DEBUG, "viewWillAppear; mediaInfo is %@, mode is %d", Value(mediaInfo_), playbackMode_);
}

void QOLMViewController::loadQLOMConfig() {
    if (auto path = platform::Bundle::main().pathForResource("QOLM_conf", "plist")) {
        Value read = platform::plist::readFile(*path);
        if (read.isDictionary()) QOLMConf_ = read;
    }
    std::string family = deviceFamilyKey();
    Value url = qolmHostEntry(qolmHostEntry(QOLMConf_, "qolc"), family.c_str());
    partnerID_ = qolmHostEntry(qolmHostEntry(QOLMConf_, "partner"), family.c_str());
    IMAOverridenAdCallURLString_ = qolmHostEntry(qolmHostEntry(QOLMConf_, "IMA"), family.c_str());
    Value network = qolmHostEntry(QOLMConf_, "netwk");
    manager_->loadAndProcessQOLCURLString(url.isString() ? url.string() : std::string(), true,
                                          qolmHostText(network), qolmHostText(partnerID_));
}

void QOLMViewController::qolcReady(const Notification& notification) {
    auto config = qolmHostEntry(notification.userInfo, kQOLMQOLCConfigurationDoneKey).objectAs<QOLMQOLConfig>();
    configTracking(config);
    if (!resourceProvider_) {
        configureVideoPlayer();
        configureAndPlayQOLM();
    }
}

void QOLMViewController::configTracking(const QOLMQOLConfigPtr& config) {
    ZTR_LOG(DEBUG, "Config tracking...");
    Value varn = config ? config->configForModule("VarnTracking") : Value();
    Value sc = config ? config->configForModule("SiteCatalyst") : Value();
    if (qolmHostEntry(varn, "ModuleEnabled").boolValue()) {
        auto orDefault = [&](const char* key, const char* fallback) {
            Value v = qolmHostEntry(varn, key);
            return v.isString() ? v.string() : std::string(fallback);
        };
        dwTracker_ = makeDWTracker(qolmHostText(qolmHostEntry(varn, "host")), orDefault("siteid", "431"),
                                   qolmHostText(partnerID_), orDefault("adastid", "597"), orDefault("medastid", "595"),
                                   orDefault("distntwrk", "mib"));
        platform::NotificationCenter::defaultCenter().post(
            kQOLMEvent, Value(), Value::dictionary({{kQOLMEventNameKey, Value("kQOLMDWEventInit")}}));
    }
    Value server = qolmHostEntry(sc, "heartbeatTrackingServer");
    if (!server.isString()) server = Value(ZTRSettings::shared()->linkByType(ZTRLink::qolmHeartbeatAnalyticsZTRTrackingServer));
    Value publisher = qolmHostEntry(sc, "visitorNamespace");
    if (!publisher.isString()) publisher = playerSetting("HeartbeatPublisherNamespace");
    if (qolmHostEntry(sc, "ModuleEnabled").boolValue()) {
        // A replaced bridge would go on hearing every notification (its plug-in keeps it alive).
        retireHeartbeat();
        heartbeatAnalyticsProvider_ = makeHeartbeatProvider(qolmHostText(server), qolmHostText(publisher));
        setVideoMetaDataForHB();
    }
}

void QOLMViewController::setVideoMetaDataForHB() {
    Value metadata = videoContextData_.isDictionary() ? videoContextData_.mutableCopy() : Value::dictionary();
    metadata.set("mediaDistNetwork", Value("mib"));
    metadata.set("mediaEditionId", Value("431"));
    metadata.set("mediaPartnerId", partnerID_);
    heartbeatVideoMetadata(metadata);
}

void QOLMViewController::observe(const char* name, Handler handler, const Value& sender) {
    std::weak_ptr<QOLMViewController> weak = selfPointer();
    observers_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
        name, sender, [weak, handler](const Notification& notification) {
            if (auto self = weak.lock()) ((*self).*handler)(notification);
        }));
}

void QOLMViewController::registerNotifications() {
    observe(kQOLMDidStartPlaylistPlayback, &QOLMViewController::playlistStarted);
    observe(kQOLMDidFinishPlaylistPlayback, &QOLMViewController::playlistDone);
    observe(kQOLMDidStartPlayingContent, &QOLMViewController::qolmContentStarted);
    observe(kQOLMDidEndPlayingContent, &QOLMViewController::qolmContentEnded);
    observe(kQOLMDidStartPlayingAdSlot, &QOLMViewController::qolmAdslotStarted);
    observe(kQOLMDidEndPlayingAdSlot, &QOLMViewController::qolmAdslotEnded);
    observe(kQOLMDidStartPlayingAd, &QOLMViewController::qolmAdStarted);
    observe(kQOLMDidEndPlayingAd, &QOLMViewController::qolmAdEnded);
    observe(kQOLMDidLoadPlatformMetadata, &QOLMViewController::platformLoaded);
    observe(kQOLMResourceHasNoContentToPlay, &QOLMViewController::resourceHadNoContent);
    observe(kQOLMUserPlay, &QOLMViewController::playCalled);
    observe(kQOLMUserPause, &QOLMViewController::pauseCalled);
    observe(kQOLMQOLCConfigurationDone, &QOLMViewController::qolcReady);
    observe(kQOLMQOLCConfigurationError, &QOLMViewController::qolcError);
    observe(kQOLMResourceConfigurationFailed, &QOLMViewController::qolmResourceConfigFailed);
    observe(platform::UIApplicationWillResignActiveNotification, &QOLMViewController::resetAppForWillResign);
    observe(platform::UIApplicationDidBecomeActiveNotification, &QOLMViewController::resetAppForDidBecomeActive);
    observe(kQOLMPlaybackTimeJumped, &QOLMViewController::timeJumped);
    observe(kQOLMPlaybackStalled, &QOLMViewController::playbackStalled);
    observe(kQOLMPlaybackResumedFromStall, &QOLMViewController::playbackResumedFromStall);
    observe(kQOLMPlaybackFailed, &QOLMViewController::playbackFailed);
    observe(kQOLMUserSeekStarted, &QOLMViewController::userSeekStarted);
    observe(kQOLMUserSeekEnded, &QOLMViewController::userSeekEnded);
    observe(kQOLMAdError, &QOLMViewController::qolmAdError);
    observe(kQOLMClosedCaption, &QOLMViewController::ccReceived);
    observe(kQOLMIMAAdPlaybackReady, &QOLMViewController::qolmImaAdPlaybackReady);
    observe(kQOLMIMAAdDidStartBuffering, &QOLMViewController::qolmImaAdBuffering);
}

void QOLMViewController::configureVideoPlayer() { configureAVPlayerLayer(); }

void QOLMViewController::configureAndPlayQOLM() { ZTR_LOG(TRACE, "Configure and play QOLM"); }

void QOLMViewController::playerForPlayback(const Manager&, const std::shared_ptr<QOLMPlayer>& player) {
    nPlayer_ = player;
    if (videoLayer_) videoLayer_->setPlayer(player);
}

// --- Notification handlers ---

void QOLMViewController::playlistStarted(const Notification& notification) {
    auto snapshot = snapshotOf(notification);
    ZTR_LOG(DEBUG, "Playlist Started with ad cue points: %@", snapshot ? snapshot->adCuePoints() : Value());
    Value customData = akamaiCustomData();
    if (!customData.isNone() && nPlayer())
        ZTRAkamaiTracker::setupAkamaiMediaAnalytics(nPlayer(), Value(), customData);
}

void QOLMViewController::playlistDone(const Notification&) { ZTR_LOG(DEBUG, "Playlist Done"); }

void QOLMViewController::qolmContentStarted(const Notification& notification) {
    auto snapshot = snapshotOf(notification);
    Value refID;
    if (snapshot && snapshot->mPXRefID()) refID = Value(*snapshot->mPXRefID());
    else if (snapshot && snapshot->platformModel() && snapshot->platformModel()->mPXRefID())
        refID = Value(*snapshot->platformModel()->mPXRefID());
    ZTR_LOG(DEBUG, "Content start - with MPXRefID : %@", refID);
    double seconds = 0;
    if (snapshot && snapshot->playerItemModel())
        seconds = platform::CMTimeGetSeconds(snapshot->playerItemModel()->contentDuration());
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    if (ZTRComScoreMetaData_.isDictionary()) {
        Value title = snapshot && snapshot->contentVideoTitle() ? Value(*snapshot->contentVideoTitle()) : Value();
        ZTRTrackingUtility::updateMetaData(ZTRComScoreMetaData_, title,
                                           static_cast<long long>(std::llround(seconds)) * 1000);
    }
}

void QOLMViewController::qolmContentEnded(const Notification& notification) {
    ZTR_LOG(DEBUG, "Content End : %@", notification.userInfo);
    if (ZTRStreamingTag_) ZTRStreamingTag_->stop();
}

void QOLMViewController::qolmAdslotStarted(const Notification& notification) {
    ZTR_LOG(DEBUG, "Ad Slot Start : %@", notification.userInfo);
    adPlaying_ = true;
}

void QOLMViewController::qolmAdslotEnded(const Notification& notification) {
    ZTR_LOG(DEBUG, "Ad Slot End : %@", notification.userInfo);
    adPlaying_ = false;
    if (ZTRStreamingTag_) ZTRStreamingTag_->stop();
}

void QOLMViewController::qolmAdStarted(const Notification& notification) {
    ZTR_LOG(DEBUG, "Ad Started");
    adPlaying_ = true;
    startAdTrackingTimer();
    auto snapshot = snapshotOf(notification);
    auto ad = snapshot ? snapshot->adModel() : nullptr;
    if (ZTRComScoreMetaData_.isDictionary()) {
        double duration = ad ? ad->adDuration() * 1000 : 0;
        if (!std::isfinite(duration)) duration = 0;
        ZTRTrackingUtility::updateAdMetaData(ZTRComScoreMetaData_, ad && ad->adTitle() ? Value(*ad->adTitle()) : Value(),
                                             static_cast<long long>(duration));
    }
    if (ZTRStreamingTag_) ZTRStreamingTag_->playVideoAdvertisement(ZTRComScoreMetaData_, kAdMediaType);
}

void QOLMViewController::qolmAdEnded(const Notification&) {
    ZTR_LOG(DEBUG, "ad ended");
    adPlaying_ = false;
    stopAdTrackingTimer();
    ZTRTrackingUtility::kochavaTrackingEvent("VideoAdEnded");
    if (ZTRStreamingTag_) ZTRStreamingTag_->stop();
}

void QOLMViewController::platformLoaded(const Notification& notification) {
    ZTR_LOG(DEBUG, "Platform Loaded : %@", notification.userInfo);
}

void QOLMViewController::resourceHadNoContent(const Notification& notification) {
    auto snapshot = snapshotOf(notification);
    Value name = snapshot && snapshot->currentResourceProviderClassName()
                     ? Value(*snapshot->currentResourceProviderClassName())
                     : Value();
    ZTR_LOG(DEBUG, "No content for resource provider : %@", name);
}

void QOLMViewController::playCalled(const Notification&) { ZTR_LOG(DEBUG, "Play called"); }
void QOLMViewController::pauseCalled(const Notification&) { ZTR_LOG(DEBUG, "Pause called"); }
void QOLMViewController::qolcError(const Notification&) { ZTR_LOG(ERROR, "QOLC loading error"); }
void QOLMViewController::qolmResourceConfigFailed(const Notification&) {
    ZTR_LOG(ERROR, "QOLM Resouces Configuration failed");
}

void QOLMViewController::resetAppForWillResign(const Notification&) {
    ZTR_LOG(DEBUG, "Reset QOLM before App will resigin");
    auto player = manager_ ? manager_->player() : nullptr;
    if (player && player->isExternalPlaybackActive()) return;
    if (manager_) manager_->pause();
}

void QOLMViewController::resetAppForDidBecomeActive(const Notification&) {
    ZTR_LOG(DEBUG, "Reset QOLM before app did become active");
}

void QOLMViewController::timeJumped(const Notification& notification) {
    ZTR_LOG(DEBUG, "Time Jumped - %@", Value(snapshotOf(notification)));
}

void QOLMViewController::playbackStalled(const Notification& notification) {
    ZTR_LOG(DEBUG, "Playback Stalled - %@", Value(snapshotOf(notification)));
    if (ZTRStreamingTag_) ZTRStreamingTag_->stop();
}

void QOLMViewController::playbackResumedFromStall(const Notification& notification) {
    ZTR_LOG(DEBUG, "Playback Resumed From Stall - %@", Value(snapshotOf(notification)));
}

// The screens tell the reader themselves (the on-demand screen's alert, the
// live screen's own), so the snapshot is for a debugging eye only.
void QOLMViewController::playbackFailed(const Notification& notification) {
    ZTR_LOG(DEBUG, "Playback Failed - %@", Value(snapshotOf(notification)));
}

void QOLMViewController::userSeekStarted(const Notification& notification) {
    ZTR_LOG(DEBUG, "User Seek Started - %@", Value(snapshotOf(notification)));
}

void QOLMViewController::userSeekEnded(const Notification& notification) {
    ZTR_LOG(DEBUG, "User Seek Ended - %@", Value(snapshotOf(notification)));
}

void QOLMViewController::qolmAdError(const Notification&) { ZTR_LOG(ERROR, "QOLM Ad error"); }
void QOLMViewController::ccReceived(const Notification&) { ZTR_LOG(DEBUG, "CC received and setup CC in view"); }
void QOLMViewController::qolmImaAdPlaybackReady(const Notification&) { ZTR_LOG(DEBUG, "IMA Playback Ready"); }
void QOLMViewController::qolmImaAdBuffering(const Notification&) { ZTR_LOG(DEBUG, "IMA Buffering"); }

// --- Ad viewability, times, clean-up ---

void QOLMViewController::startAdTrackingTimer() {
    stopAdTrackingTimer();
    // The pending timer holds the screen, so an ad still playing when its
    // screen is let go is reported all the same; stopping it lets go.
    auto self = selfPointer();
    adTrackingTimer_ = platform::Timer::scheduled(kAdViewabilityDelay, false, [self](platform::Timer&) {
        self->adTrackingTimer_.reset();
        self->trackVideoAdViewable();
    });
}

void QOLMViewController::stopAdTrackingTimer() {
    if (!adTrackingTimer_) return;
    adTrackingTimer_->invalidate();
    adTrackingTimer_.reset();
}

void QOLMViewController::trackVideoAdViewable() { ZTRTrackingUtility::kochavaTrackingEvent("VideoAdViewable"); }

std::string QOLMViewController::timeStringFromTimeInterval(double seconds) {
    // Live durations and unknown lengths come as infinities or NaN.
    if (!std::isfinite(seconds) || seconds < 0 || seconds >= static_cast<double>(std::numeric_limits<long>::max()))
        seconds = 0;
    long t = static_cast<long>(std::trunc(seconds));
    char text[48];
    std::snprintf(text, sizeof text, "%02ld:%02ld", t / 60, t % 60);
    return text;
}

void QOLMViewController::playerCleanup() {
    if (playerCleanupDone_) return;
    playerCleanupDone_ = true;
    if (manager_ && manager_->delegate().get() == static_cast<QOLMPlaylistManagerDelegate*>(this)) {
        manager_->resourceCleanupWithCompletion(nullptr);
        manager_->setDelegate(std::weak_ptr<QOLMPlaylistManagerDelegate>());
    }
    heartbeatClearState(!fullplaybackDone_);
    heartbeatAnalyticsProvider_.reset();
    if (ZTRStreamingTag_) ZTRStreamingTag_->stop();
    ZTRAkamaiTracker::playbackCompleted();
    // Clean-up ended the ad with the playlist: it was not seen for the viewability delay.
    stopAdTrackingTimer();
    observers_.clear();
}

void QOLMViewController::clearVideo() {
    playerCleanup();
    closeScreen({});
}

void QOLMViewController::closeScreen(std::function<void()> closed) {
    // A dismissal during the presentation would be refused and leave an empty player up.
    if (isBeingPresented()) {
        closeWhenShown_ = true;
        afterClose_ = std::move(closed);
        return;
    }
    dismissViewControllerAnimated(false, std::move(closed));
}

void QOLMViewController::viewDidAppear(bool animated) {
    platform::UIViewController::viewDidAppear(animated);
    if (!closeWhenShown_) return;
    closeWhenShown_ = false;
    // The presenter finishes its transition after this call.
    auto self = selfPointer();
    platform::DispatchQueue::main()->async([self, closed = std::move(afterClose_)]() mutable {
        self->closeScreen(std::move(closed));
    });
}

// --- Cast and AirPlay ---

void QOLMViewController::setMediaInfo(const platform::CastMediaInformationPtr& information) {
    ZTR_LOG(DEBUG, "setMediaInfo");
    if (information) mediaInfo_ = information;
}

void QOLMViewController::didStartCastSession(platform::CastSessionManager&,
                                             const std::shared_ptr<platform::CastSession>& session) {
    ZTR_LOG(DEBUG, "QOLMViewController: SessionManager didStartSession %@", Value(session));
    switchToRemotePlayback();
}

void QOLMViewController::didResumeCastSession(platform::CastSessionManager&,
                                              const std::shared_ptr<platform::CastSession>& session) {
    ZTR_LOG(DEBUG, "QOLMViewController: sessionManager didResumeSession %@", Value(session));
    switchToRemotePlayback();
}

void QOLMViewController::didEndCastSession(platform::CastSessionManager&, const std::shared_ptr<platform::CastSession>&,
                                           const platform::ErrorPtr& error) {
    ZTR_LOG(DEBUG, "Session Ended with error: %@", error ? Value(error->localizedDescription()) : Value());
    switchToLocalPlayback();
}

void QOLMViewController::didFailToStartSession(platform::CastSessionManager&, const platform::ErrorPtr& error) {
    ZTRViewUtil::showAlertWithTitle("Failed to start a session", error ? error->localizedDescription() : "");
}

void QOLMViewController::didUpdateMediaStatus(platform::CastRemoteMediaClient&,
                                              const platform::CastMediaInformationPtr& information) {
    setMediaInfo(information);
}

void QOLMViewController::didStartMediaSessionWithID(platform::CastRemoteMediaClient&, long sessionID) {
    ZTR_LOG(DEBUG, "Media session started with id %ld", sessionID);
    if (sessionID != 0) trackCast(ZTRAnalyticsTrackingNames::castVideoStart);
}

platform::CastMediaInformationPtr QOLMViewController::buildMediaInformation() const {
    Value url = qolmHostEntry(vidSeg_, "url");
    if (!url.isString() || url.string().empty()) return nullptr;
    std::string content = url.string();
    if (auto query = content.find("?iu="); query != std::string::npos) content.erase(query);
    auto information = std::make_shared<platform::CastMediaInformation>();
    information->metadataType = platform::CastMediaInformation::MetadataType::Generic;
    information->title = "Casting ZTRN Live";
    information->studio = "ZTRNews";
    Value imageHost = playerSetting("CastImageHost");
    information->imageURL = (imageHost.isString() ? imageHost.string() : std::string()) + kCastImagePath;
    information->imageWidth = 480;
    information->imageHeight = 720;
    information->contentID = content + kCastContentQuery;
    information->streamType = platform::CastMediaInformation::StreamType::Buffered;
    information->contentType = "video/mp4";
    information->streamDuration = 0;
    return information;
}

void QOLMViewController::switchToRemotePlayback() {
    ZTR_LOG(DEBUG, "SwitchToRemotePlayback; mediaInfo: %@", Value(mediaInfo_));
    if (playbackMode_ == kPlaybackModeRemote) return;
    castSession_ = castSessionManager_ ? castSessionManager_->currentCastSession() : nullptr;
    ZTR_LOG(DEBUG, "loading media: %@", Value(mediaInfo_));
    auto description = buildMediaInformation();
    if (!description || !castSession_) {
        ZTR_LOG(ERROR, "No media information to cast: the video has no segment URL");
        return;
    }
    auto client = castSession_->remoteMediaClient();
    client->queueLoadItems({platform::CastMediaQueueItem{description, true}}, 0, 0, platform::CastMediaRepeatMode::Off,
                           Value());
    client->addListener(std::dynamic_pointer_cast<platform::CastRemoteMediaClientListener>(shared_from_this()));
    if (manager_) manager_->pause();
    playbackMode_ = kPlaybackModeRemote;
    trackCast(ZTRAnalyticsTrackingNames::castConnect);
}

void QOLMViewController::switchToLocalPlayback() {
    ZTR_LOG(DEBUG, "switchToLocalPlayback");
    if (playbackMode_ == kPlaybackModeLocal) return;
    if (castSession_)
        castSession_->remoteMediaClient()->removeListener(
            std::dynamic_pointer_cast<platform::CastRemoteMediaClientListener>(shared_from_this()));
    castSession_.reset();
    playbackMode_ = kPlaybackModeLocal;
    if (manager_) manager_->resume();
    trackCast(ZTRAnalyticsTrackingNames::castDisconnect);
    platform::NotificationCenter::defaultCenter().post(kPlayPauseStateNotification, Value(),
                                                        Value::dictionary({{"playStatus", Value("playing")}}));
}

void QOLMViewController::trackCast(const char* state) {
    platform::MarketingAnalyticsKit::shared()->trackAction(
        ZTRAnalyticsTrackingNames::trackCast,
        NSDictionary_ZTRAdobeAnalyticsContext::appendCastState(
            NSDictionary_ZTRAdobeAnalyticsContext::videoPlayerCastingScreenContext(), Value(state)));
}

void QOLMViewController::airplayButtonPressed(const std::shared_ptr<platform::UIView>& sender) {
    auto picker = std::make_shared<AirplayViewController>();
    picker->setModalPresentationStyle(platform::UIModalPresentationStyle::Popover);
    setDefinesPresentationContext(true);
    picker->setPreferredContentSize(platform::CGSizeMake(100, 100));
    auto self = std::dynamic_pointer_cast<platform::UIPopoverPresentationControllerDelegate>(shared_from_this());
    picker->popoverPresentationController()->setDelegate(self);
    presentViewController(picker, true);
    auto popover = picker->popoverPresentationController();
    popover->setPermittedArrowDirections(platform::UIPopoverArrowDirectionUp | platform::UIPopoverArrowDirectionDown);
    popover->setDelegate(self);
    if (sender) {
        popover->setSourceView(sender);
        popover->setSourceRect(sender->bounds());
    }
    popover->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.6));
    airplayController_ = picker;
}

std::optional<platform::UIModalPresentationStyle> QOLMViewController::adaptivePresentationStyleForPresentationController(
    platform::UIPopoverPresentationController&) {
    return platform::UIModalPresentationStyle::None;
}

void QOLMViewController::popoverPresentationControllerDidDismissPopover(platform::UIPopoverPresentationController&) {
    ZTR_LOG(DEBUG, "Popover was dismissed with external tap. Have a nice day!");
}
