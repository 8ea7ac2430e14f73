#include "live/LivestreamBaseViewController.h"

#include "QOLMConstants.h"
#include "QOLMHeartbeatAnalyticsProvider.h"
#include "QOLMIMAResourceConfiguration.h"
#include "QOLMIMAResourceProvider.h"
#include "QOLMSnapshot.h"
#include "QOLMURLResourceConfiguration.h"
#include "QOLMURLResourceProvider.h"
#include "QOLMVideoProgressInfo.h"
#include "common/utilities/ZTRVideoUtility.h"
#include "common/utilities/ZTRViewUtil.h"
#include "live/ZTRNViewController.h"
#include "model_managers/ZTRLivestreamManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/kits/AudienceStreamingTag.h"
#include "platform/text/UTF16.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "settings/ZTRLink.h"
#include "settings/ZTRSettings.h"
#include "trackers/ZTRAkamaiTracker.h"
#include "trackers/ZTRTrackingUtility.h"

using platform::Notification;
using platform::Value;

namespace {

bool liveBaseOnPhone() {
    auto idiom = platform::UIDevice::currentDevice()->userInterfaceIdiom();
    return idiom == platform::UIUserInterfaceIdiom::Phone || idiom == platform::UIUserInterfaceIdiom::Unspecified;
}

std::optional<std::string> liveBaseText(const Value& value) {
    if (value.isString()) return value.string();
    return std::nullopt;
}

Value liveBaseListCopy(const Value& list) { return list.isArray() ? list.mutableCopy() : Value::array(); }

}  // namespace

LivestreamBaseViewController::LivestreamBaseViewController() = default;

LivestreamBaseViewController::~LivestreamBaseViewController() = default;

Value LivestreamBaseViewController::liveSetting(const char* key) {
    Value live = ZTRSettings::shared()->dictionary()["Live"];
    return live.isDictionary() ? live[key] : Value();
}

std::shared_ptr<LivestreamBaseViewController> LivestreamBaseViewController::liveSelf() {
    return shared<LivestreamBaseViewController>();
}

void LivestreamBaseViewController::setOutlets(const std::shared_ptr<platform::UIButton>& playPause,
                                              const std::shared_ptr<platform::UIView>& placeholder,
                                              const std::shared_ptr<platform::UIButton>& airplay,
                                              const std::shared_ptr<platform::UIView>& controls,
                                              const std::shared_ptr<platform::UIView>& bottomControls) {
    playPauseButton_ = playPause;
    videoPlaceholder_ = placeholder;
    airplayButton_ = airplay;
    videoControls_ = controls;
    bottomControlsView_ = bottomControls;
}

// --- Host overrides ---

void LivestreamBaseViewController::viewDidLoad() {
    QOLMViewController::viewDidLoad();
    adPlayedCount_ = 3;
    rollOver_ = true;
    setupAirplayButton();
    setupNotification();
}

void LivestreamBaseViewController::startFromConfiguration() {
    if (curStreamType_ == kZTRNStreamTypeLatest)
        playListDidSelectSegment(stream_, kZTRNStreamTypeLatest);
    else
        loadLive();
}

void LivestreamBaseViewController::configTracking(const QOLMQOLConfigPtr& config) {
    // The configuration is kept, and a second one never restarts playback.
    setQolConfig(config);
    startPending_ = !resourceProvider();
    setVideoContextData(ZTRTrackingUtility::ZTRHBVideoContextData(shared<platform::UIViewController>()));
    QOLMViewController::configTracking(config);
    Value module = config ? config->configForModule("ComScoreTracking") : Value();
    setZTRComScoreMetaData(ZTRTrackingUtility::ZTRComScoreMetaDataWith(module, Value(kAssetTypeLabel)));
}

void LivestreamBaseViewController::registerNotifications() {
    QOLMViewController::registerNotifications();
}

void LivestreamBaseViewController::playlistDone(const Notification& notification) {
    QOLMViewController::playlistDone(notification);
    if (auto heartbeat = heartbeatAnalyticsProvider()) heartbeat->markComplete();
    setFullplaybackDone(true);
    kochavaTrackEnd();
    if (ZTRStreamingTag()) ZTRStreamingTag()->stop();
    rolloverAndPlayQOLM();
}

void LivestreamBaseViewController::qolmContentStarted(const Notification& notification) {
    QOLMViewController::qolmContentStarted(notification);
    kochavaTrackSegmentStart();
    if (ZTRStreamingTag()) ZTRStreamingTag()->playContentPart(ZTRComScoreMetaData(), kContentPartMediaType);
}

void LivestreamBaseViewController::playbackResumedFromStall(const Notification& notification) {
    auto snapshot = snapshotOf(notification);
    ZTR_LOG(DEBUG, "Playback Resumed From Stall - %@", snapshot ? Value(snapshot) : Value());
    auto tag = ZTRStreamingTag();
    if (!tag) return;
    auto progress = snapshot ? snapshot->videoProgressInfo() : nullptr;
    if (progress && progress->isAd())
        tag->playVideoAdvertisement(ZTRComScoreMetaData(), kAdvertisementMediaType);
    else
        tag->playContentPart(ZTRComScoreMetaData(), kContentPartMediaType);
}

Value LivestreamBaseViewController::akamaiCustomData() const {
    return ZTRAkamaiTracker::customDataWithCategory(Value(""), Value(""),
                                                    Value(curContentType_ == kContentTypeLive ? "live" : "dvr"),
                                                    Value(liveBaseOnPhone() ? "iPhone" : "iPad"), Value(""));
}

// --- Set-up ---

void LivestreamBaseViewController::setupNotification() {
    std::weak_ptr<LivestreamBaseViewController> weak = liveSelf();
    playStatusObserver_ = platform::NotificationCenter::defaultCenter().addObserver(
        kPlayPauseStateNotification, Value(), [weak](const Notification& notification) {
            if (auto self = weak.lock()) self->playStatusUpdated(notification);
        });
}

void LivestreamBaseViewController::setupAirplayButton() {
    if (!airplayView_) airplayView_ = AirplayView::create();
    auto bar = bottomControlsView();
    auto button = airplayButton();
    if (!bar || !button) return;
    bar->insertSubviewAbove(airplayView_, button);
    airplayView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    using platform::NSLayoutAttribute;
    using platform::NSLayoutConstraint;
    bar->addConstraint(NSLayoutConstraint::constraintWithItem(airplayView_, NSLayoutAttribute::Bottom,
                                                              platform::NSLayoutRelation::Equal, bar,
                                                              NSLayoutAttribute::Bottom, 1, 3));
    bar->addConstraint(NSLayoutConstraint::constraintWithItem(airplayView_, NSLayoutAttribute::Right,
                                                              platform::NSLayoutRelation::Equal, button,
                                                              NSLayoutAttribute::Right, 1, 0));
    bar->addConstraint(NSLayoutConstraint::constraintWithItem(airplayView_, NSLayoutAttribute::Width,
                                                              platform::NSLayoutRelation::Equal, nullptr,
                                                              NSLayoutAttribute::NotAnAttribute, 1, 62));
    bar->addConstraint(NSLayoutConstraint::constraintWithItem(airplayView_, NSLayoutAttribute::Height,
                                                              platform::NSLayoutRelation::Equal, nullptr,
                                                              NSLayoutAttribute::NotAnAttribute, 1, 54));
    airplayView_->updateConstraints();
}

// --- Lists ---

void LivestreamBaseViewController::loadModel(const std::string& kind,
                                             std::function<void(const Value&, const platform::ErrorPtr&)> completion) {
    ZTRLivestreamManager::loadModel(kind, [completion](const Value& list, const platform::ErrorPtr& error) {
        if (!completion) return;
        // Always in a later turn of the main run loop, never inside the call.
        platform::DispatchQueue::main()->async([completion, list, error] { completion(list, error); });
    });
}

void LivestreamBaseViewController::loadLive() {
    std::weak_ptr<LivestreamBaseViewController> weak = liveSelf();
    loadModel("live", [weak](const Value& list, const platform::ErrorPtr& error) {
        auto self = weak.lock();
        if (!self) return;
        self->curStreamType_ = kZTRNStreamTypeLive;
        if (error) {
            self->streamUrl_ = Value(self->getDefaultLivestreamUrl());
            // Without a list the default stream plays rather than a spinner over nothing.
            self->configureAndPlayLive();
            return;
        }
        if (!list.isArray() || list.count() == 0) return;
        self->updateLiveList(list);
        self->configureAndPlayQOLM();
    });
}

void LivestreamBaseViewController::loadLatest(std::function<void()> completion) {
    std::weak_ptr<LivestreamBaseViewController> weak = liveSelf();
    loadModel("latestStream", [weak, completion](const Value& list, const platform::ErrorPtr& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) return self->handleLoadError(error);
        self->updateLatestList(list);
        if (completion) completion();
    });
}

void LivestreamBaseViewController::loadTrending(std::function<void()> completion) {
    std::weak_ptr<LivestreamBaseViewController> weak = liveSelf();
    loadModel("trendingStream", [weak, completion](const Value& list, const platform::ErrorPtr& error) {
        auto self = weak.lock();
        if (!self) return;
        if (error) return self->handleLoadError(error);
        self->updateTrendingList(list);
        if (completion) completion();
    });
}

void LivestreamBaseViewController::updateLiveList(const Value& list) {
    if (!list.isArray() || list.count() == 0) return;
    liveSegmentList_ = list;
    livestreams_ = list.mutableCopy();
    setVidSeg(fetchSegment("live", livestreams_));
}

void LivestreamBaseViewController::updateLatestList(const Value& list) {
    if (list.isArray() && list.count() > 0) latestSegmentList_ = list;
}

void LivestreamBaseViewController::updateTrendingList(const Value& list) {
    if (list.isArray() && list.count() > 0) trendingSegmentList_ = list;
}

void LivestreamBaseViewController::handleLoadError(const platform::ErrorPtr& error) {
    auto alert = platform::UIAlertController::alertControllerWithTitle(
        "Request Error", error ? error->localizedDescription() : std::string(), platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    presentViewController(alert, true);
    displayActitityIndicator(false);
}

Value LivestreamBaseViewController::fetchSegment(const std::string& type, const Value& list) const {
    if (list.isArray())
        for (std::size_t i = 0; i < list.count(); ++i)
            if (list[i]["type"] == Value(type)) return list[i];
    if (liveSegmentList_.isArray() && liveSegmentList_.count() > 0) return liveSegmentList_[std::size_t{0}];
    return Value();
}

long LivestreamBaseViewController::indexOfSegment(const Value& segment, const Value& list) const {
    if (!segment.isDictionary() || !list.isArray()) return kNotFound;
    Value sequence = segment["sequence"];
    std::string sought = sequence.isString() ? sequence.string() : sequence.description();
    for (std::size_t i = 0; i < list.count(); ++i) {
        Value candidate = list[i]["sequence"];
        if (candidate.isString() && candidate.string() == sought) return static_cast<long>(i);
    }
    return kNotFound;
}

std::string LivestreamBaseViewController::getDefaultLivestreamUrl() {
    std::string url = ZTRSettings::shared()->linkByType(ZTRLink::liveStream) + (liveBaseOnPhone() ? kPhoneAdUnit : kPadAdUnit);
    defaultLivestremURL_ = Value(url);
    return url;
}

// --- Live ---

void LivestreamBaseViewController::configureAndPlayLive() {
    Value segment = vidSeg();
    if (segment.isDictionary() && segment["type"] == Value("live")) {
        streamUrl_ = segment["url"];
    } else if (livestreams_.isArray() && livestreams_.count() > 0) {
        setVidSeg(fetchSegment("live", livestreams_));
        streamUrl_ = vidSeg().isDictionary() ? vidSeg()["url"] : Value();
    } else {
        streamUrl_ = Value(getDefaultLivestreamUrl());
    }
    if (vidSeg().isDictionary()) postLive(ZTRNViewController::kPlayingLiveNowNotification);
    configureAndPlayQOLM();
}

void LivestreamBaseViewController::rejoinLiveStream() {
    streamUrl_ = Value();
    setVidSeg(Value());
    if (auto heartbeat = heartbeatAnalyticsProvider()) heartbeat->markUnload();
    setFullplaybackDone(false);
    setResourceProvider(nullptr);
    curStreamType_ = kZTRNStreamTypeLive;
    setCurContentType(kContentTypeLive);
    updatePlayerSkin();
    configureAndPlayLive();
}

void LivestreamBaseViewController::postLive(const char* name) {
    platform::NotificationCenter::defaultCenter().post(
        name, Value(shared<platform::UIViewController>()), Value::dictionary({{"nowPlayingSegment", vidSeg()}}));
}

// --- Starting a resource ---

void LivestreamBaseViewController::configureAndPlayQOLM() {
    if (startPending_) {
        startPending_ = false;
        startFromConfiguration();
        return;
    }
    configureResourceByURL();
    playQOLM();
    if (vidSeg().isDictionary()) postLive(ZTRNViewController::kSegmentUpdatedNotification);
}

void LivestreamBaseViewController::configureAndPlayQOLMWithPrerollAd() {
    configureResourceWithIMAAdAndContentURL();
    playQOLM();
}

void LivestreamBaseViewController::configureResourceByURL() {
    auto configuration = std::make_shared<QOLMURLResourceConfiguration>();
    Value segment = vidSeg();
    if (segment.isDictionary()) {
        bool live = segment["type"] == Value("live");
        configuration->setAssetURLString(liveBaseText(segment["url"]));
        configuration->setLive(live);
        setCurContentType(live ? kContentTypeLive : kContentTypeDVR);
    } else {
        configuration->setAssetURLString(liveBaseText(streamUrl_));
        configuration->setLive(true);
    }
    passAdditionalMetadata(*configuration);
    setResourceProvider(QOLMURLResourceProvider::create(configuration));
}

void LivestreamBaseViewController::configureResourceWithIMAAdAndContentURL() {
    auto configuration = std::make_shared<QOLMIMAResourceConfiguration>();
    Value segment = vidSeg();
    // A segment's own ad call, even an empty one, wins over the host's.
    if (segment.isDictionary() && !segment["adUrl"].isNone())
        configuration->setOverridenAdCallURLString(liveBaseText(segment["adUrl"]));
    else
        configuration->setOverridenAdCallURLString(liveBaseText(IMAOverridenAdCallURLString()));
    configuration->setPreferredAdBitrate(kPreferredAdBitrate);
    if (segment.isDictionary() && segment["url"].isString()) {
        configuration->setAssetURLString(segment["url"].string());
    } else {
        if (!defaultLivestremURL_.isString()) getDefaultLivestreamUrl();
        configuration->setAssetURLString(defaultLivestremURL_.string());
    }
    configuration->setLive(curContentType_ == kContentTypeLive);
    passAdditionalMetadata(*configuration);
    auto provider = QOLMIMAResourceProvider::create(configuration);
    setResourceProvider(provider);
}

void LivestreamBaseViewController::passAdditionalMetadata(QOLMResourceConfiguration& configuration) {
    configuration.setLiveClip(!configuration.live());
    configuration.setPartner(liveBaseText(partnerID()));
    bool live = curContentType_ == kContentTypeLive;
    configuration.setMediaId(liveBaseText(liveSetting(live ? "LiveMediaId" : "DVRMediaId")));
    Value segment = vidSeg();
    if (segment.isDictionary())
        configuration.setMediaAssetId(liveBaseText(segment["mpxRefId"]));
    else
        configuration.setMediaAssetId(std::string(live ? ZTRVideoUtility::kLiveStreamAssetId
                                                       : ZTRVideoUtility::kDVRStreamAssetId));
    if (!segment.isDictionary()) {
        configuration.setVideoTitle(std::string());
        return;
    }
    std::string headline = segment["headline"].isString() ? segment["headline"].string() : std::string();
    bool onBreak = platform::utf16::uppercase(headline).rfind(kBreakHeadline, 0) == 0;
    configuration.setVideoTitle(onBreak ? std::string(kBreakTitle) : headline);
}

void LivestreamBaseViewController::playQOLM() {
    auto provider = resourceProvider();
    auto playlist = manager();
    if (!playlist) return;
    std::weak_ptr<LivestreamBaseViewController> weak = liveSelf();
    // The previous resource ends completely before the next one begins.
    playlist->resourceCleanupWithCompletion([weak, provider] {
        auto self = weak.lock();
        if (!self) return;
        if (auto heartbeat = self->heartbeatAnalyticsProvider()) {
            heartbeat->markUnload();
            heartbeat->clearState();
        }
        self->displayActitityIndicator(false);
        if (provider && self->manager()) self->manager()->loadAndPlayResourceProviders({provider});
        self->kochavaTrackStart();
        self->updatePlayerSkin();
        self->comscoreStreamTagInit();
    });
}

// --- Pacing, picks and roll-over ---

void LivestreamBaseViewController::checkAdPlayCountAndPlayQOLM() {
    if (adPlayedCount_ >= 3) {
        adPlayedCount_ = 0;
        configureAndPlayQOLMWithPrerollAd();
    } else {
        ++adPlayedCount_;
        configureAndPlayQOLM();
    }
}

void LivestreamBaseViewController::playListDidSelectSegment(const Value& segment, ZTRNStreamType streamType) {
    setVidSeg(segment);
    curStreamType_ = streamType;
    setCurContentType(kContentTypeDVR);
    // A picked segment is followed by the next of its list, never replayed.
    rollOver_ = true;
    resetQOLMResourceProvider();
    resetTrackers();
    checkAdPlayCountAndPlayQOLM();
    platform::NotificationCenter::defaultCenter().post(
        kQOLMEvent, Value::dictionary(), Value::dictionary({{kQOLMEventNameKey, Value(kSegmentStartEvent)}}));
}

void LivestreamBaseViewController::rolloverAndPlayQOLM() {
    const Value& source = curStreamType_ == kZTRNStreamTypeTrending ? trendingSegmentList_
                          : curStreamType_ == kZTRNStreamTypeLatest ? latestSegmentList_
                                                                    : liveSegmentList_;
    livestreams_ = liveBaseListCopy(source);
    long i = indexOfSegment(vidSeg(), livestreams_);
    if (i == kNotFound || !vidSeg().isDictionary()) {
        setCurContentType(kContentTypeLive);
        curStreamType_ = kZTRNStreamTypeLive;
        livestreams_ = liveBaseListCopy(liveSegmentList_);
        rollOver_ = false;
        setVidSeg(Value());
        configureAndPlayLive();
        return;
    }
    if (rollOver_) {
        if (i >= static_cast<long>(livestreams_.count()) - 1) {
            // The finished segment stays in vidSeg, so the live item of the list takes its place.
            setCurContentType(kContentTypeLive);
            livestreams_ = liveBaseListCopy(liveSegmentList_);
            curStreamType_ = kZTRNStreamTypeLive;
            rollOver_ = false;
            configureAndPlayLive();
            return;
        }
        setVidSeg(livestreams_[static_cast<std::size_t>(i + 1)]);
    }
    if (vidSeg()["type"] == Value("live")) {
        rollOver_ = false;
        setCurContentType(kContentTypeLive);
        curStreamType_ = kZTRNStreamTypeLive;
        configureAndPlayLive();
    } else {
        rollOver_ = true;
        setCurContentType(kContentTypeDVR);
        checkAdPlayCountAndPlayQOLM();
    }
    updatePlayerSkin();
}

void LivestreamBaseViewController::setCurContentType(long type) {
    if (type != kContentTypeDVR && curContentType_ == kContentTypeDVR)
        platform::NotificationCenter::defaultCenter().post(
            kQOLMEvent, Value(), Value::dictionary({{kQOLMEventNameKey, Value(kSegmentEndEvent)}}));
    curContentType_ = type;
}

// --- Small operations ---

void LivestreamBaseViewController::playStatusUpdated(const Notification& notification) {
    Value status = notification.userInfo.isDictionary() ? notification.userInfo["playStatus"] : Value();
    updatePlayPauseButtonOnEvent(status == Value("paused") ? 1 : 0);
}

void LivestreamBaseViewController::playCalled(const Notification& notification) {
    QOLMViewController::playCalled(notification);
    updatePlayPauseButtonOnEvent(0);
}

void LivestreamBaseViewController::pauseCalled(const Notification& notification) {
    QOLMViewController::pauseCalled(notification);
    updatePlayPauseButtonOnEvent(1);
}

void LivestreamBaseViewController::videoProgressEvent(const Notification& notification) {
    QOLMViewController::videoProgressEvent(notification);
    auto progress = notification.userInfo.isDictionary()
                        ? notification.userInfo[kQOLMVideoProgressKey].objectAs<QOLMVideoProgressInfo>()
                        : nullptr;
    if (progress) showPlayhead(progress->currentTime());
}

void LivestreamBaseViewController::updatePlayPauseButtonOnEvent(long event) {
    auto button = playPauseButton();
    if (!button || (event != 0 && event != 1)) return;
    button->setImage(platform::UIImage::imageNamed(event == 1 ? kPlayImage : kPauseImage),
                     platform::UIControlStateNormal);
    button->setEnabled(true);
}

void LivestreamBaseViewController::resetQOLMResourceProvider() {
    setFullplaybackDone(false);
    setResourceProvider(nullptr);
}

void LivestreamBaseViewController::resetTrackers() {
    if (auto heartbeat = heartbeatAnalyticsProvider()) heartbeat->clearState();
}

void LivestreamBaseViewController::comscoreStreamTagInit() {
    if (ZTRStreamingTag()) ZTRStreamingTag()->stop();
    setZTRStreamingTag(std::make_shared<platform::AudienceStreamingTag>());
}

void LivestreamBaseViewController::kochavaTrackStart() {
    ZTRTrackingUtility::kochavaTrackingEvent(curContentType_ == kContentTypeLive ? "ZTRN_LiveStreamStarted"
                                                                                 : "ZTRN_DVRStarted");
}

void LivestreamBaseViewController::kochavaTrackEnd() {
    if (curContentType_ == kContentTypeDVR) ZTRTrackingUtility::kochavaTrackingEvent("ZTRN_DVREnded");
}

void LivestreamBaseViewController::kochavaTrackSegmentStart() {
    if (curContentType_ == kContentTypeLive) ZTRTrackingUtility::kochavaTrackingEvent("ZTRN_LiveSegmentStarted");
}

void LivestreamBaseViewController::showCCConfigView() {
    ZTRViewUtil::showAccessiblitySettings(shared<platform::UIViewController>());
}
