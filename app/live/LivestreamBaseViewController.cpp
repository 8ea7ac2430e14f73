/*
 * Drives a video screen that plays a live stream or recorded segments and moves from one to the
 * next by itself. The segment lists and vidSeg() decide what plays: a configure method turns them
 * into a resource provider, and playQOLM() cleans up the old resource and loads the new one. When
 * a resource ends, playlistDone() either schedules a live retry or rolls over to what follows.
 * curStreamType_ names the list in use, and curContentType_ says live or DVR for metadata,
 * tracking and the retry choice. The control methods show that state on the shared controls.
 */
#include "live/LivestreamBaseViewController.h"

#include "QOLMConstants.h"
#include "QOLMHeartbeatAnalyticsProvider.h"
#include "QOLMIMAResourceConfiguration.h"
#include "QOLMPlayer.h"
#include "QOLMIMAResourceProvider.h"
#include "QOLMSnapshot.h"
#include "QOLMURLResourceConfiguration.h"
#include "QOLMURLResourceProvider.h"
#include "QOLMVideoProgressInfo.h"
#include "common/utilities/ZTRVideoUtility.h"
#include "common/utilities/ZTRViewUtil.h"
#include "links/ZTRLinkTypes.h"
#include "links/ZTRSharing.h"
#include "live/ZTRNViewController.h"
#include "model_managers/ZTRLivestreamManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/kits/AudienceStreamingTag.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/text/UTF16.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "settings/ZTRLink.h"
#include "settings/ZTRSettings.h"
#include "trackers/ZTRAkamaiTracker.h"
#include "trackers/ZTRTrackingUtility.h"

using platform::Notification;
using platform::Value;

namespace {

bool liveBaseOnPhone() { return platform::UIDevice::currentDevice()->isPhone(); }

// Text settings on the configurations are optional, so a value of another type leaves them unset
// instead of being turned into text.
std::optional<std::string> liveBaseText(const Value& value) {
    if (value.isString()) return value.string();
    return std::nullopt;
}

// The result is an array whatever comes in, so a list that hasn't been loaded counts as zero
// entries.
Value liveBaseListCopy(const Value& list) { return list.isArray() ? list.mutableCopy() : Value::array(); }

}  // namespace

LivestreamBaseViewController::LivestreamBaseViewController() = default;

LivestreamBaseViewController::~LivestreamBaseViewController() = default;

// Gives a none Value when the settings have no Live dictionary; liveBaseText() then turns that
// into an unset field.
Value LivestreamBaseViewController::liveSetting(const char* key) {
    Value live = ZTRSettings::shared()->dictionary()["Live"];
    return live.isDictionary() ? live[key] : Value();
}

std::shared_ptr<LivestreamBaseViewController> LivestreamBaseViewController::liveSelf() {
    return shared<LivestreamBaseViewController>();
}

// Stores the views that later methods use. They must be in place before viewDidLoad(), because
// setupAirplayButton() gives up without a bar and a button and isn't called again here.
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
    // Starting at the threshold of 3 makes the first pick open with a preroll ad; see
    // checkAdPlayCountAndPlayQOLM().
    adPlayedCount_ = 3;
    rollOver_ = true;
    setupAirplayButton();
    setupNotification();
}

void LivestreamBaseViewController::startFromConfiguration() {
    // Reached from configureAndPlayQOLM() on the first start after the configuration has arrived.
    // If the latest stream was preset, stream_ is played as a picked segment; the other stream
    // types load the live list first.
    if (curStreamType_ == kZTRNStreamTypeLatest)
        playListDidSelectSegment(stream_, kZTRNStreamTypeLatest);
    else
        loadLive();
}

void LivestreamBaseViewController::configTracking(const QOLMQOLConfigPtr& config) {
    // The configuration is kept, and a second one never restarts playback.
    setQolConfig(config);
    // True while no provider exists: the next configureAndPlayQOLM() then goes to
    // startFromConfiguration() instead of playing what vidSeg() holds. It's set before the base
    // class call, so the flag already stands if that call leads to a start.
    startPending_ = !resourceProvider();
    setVideoContextData(ZTRTrackingUtility::ZTRHBVideoContextData(shared<platform::UIViewController>()));
    QOLMViewController::configTracking(config);
    Value module = config ? config->configForModule("ComScoreTracking") : Value();
    setZTRComScoreMetaData(ZTRTrackingUtility::ZTRComScoreMetaDataWith(module, Value(kAssetTypeLabel)));
}

void LivestreamBaseViewController::registerNotifications() {
    QOLMViewController::registerNotifications();
    // Limited to notifications sent by the application object itself; resumePlay() then runs when
    // the app returns to the front.
    observe(platform::UIApplicationWillEnterForegroundNotification,
            static_cast<Handler>(&LivestreamBaseViewController::resumePlay),
            Value(platform::UIApplication::sharedApplication()));
}

void LivestreamBaseViewController::playlistDone(const Notification& notification) {
    QOLMViewController::playlistDone(notification);
    if (auto heartbeat = heartbeatAnalyticsProvider()) heartbeat->markComplete();
    setFullplaybackDone(true);
    // Reads curContentType_, so it has to come before the roll-over below changes the type;
    // otherwise the end of a DVR segment could go untracked.
    kochavaTrackEnd();
    if (ZTRStreamingTag()) ZTRStreamingTag()->stop();
    // While a retry waits nothing of ours plays: this end is another player's.
    if (liveRetryTimer_) return;
    // A live stream that failed, or ended before any content, is not asked for again at once.
    if (curContentType_ == kContentTypeLive && (playlistFailed_ || !contentStarted_)) {
        scheduleLiveRetry();
        return;
    }
    // Reached by DVR segments, whether or not they failed, and by live streams that played and
    // then ended without a failure.
    rolloverAndPlayQOLM();
}

void LivestreamBaseViewController::scheduleLiveRetry() {
    // Waits, then tries the live stream again, doubling the wait up to kLiveRetryLongestDelay.
    // With a wait of 4 seconds and a limit of 10, the tries come after 4, 8, 10 and 10 seconds.
    // The count and the wait go back to their start in qolmContentStarted().
    ++liveFailures_;
    // The test is for exactly 2, so the alert appears once in a run of failures and not at each
    // try.
    if (liveFailures_ == 2) {
        // The viewer reads what failed; the player's own error goes with it.
        Value cause = playlistError_ ? Value::dictionary({{platform::kUnderlyingErrorKey, Value(playlistError_)}})
                                     : Value::dictionary();
        // Without a recorded error the alert still appears, with code 0 and the kit's own error
        // domain.
        handleLoadError(platform::makeError(playlistError_ ? playlistError_->domain() : kQOLMErrorDomain,
                                            playlistError_ ? playlistError_->code() : 0, ZTRLiveLink::kAlertMessage,
                                            cause));
    }
    double delay = liveRetryDelay_;
    liveRetryDelay_ = std::min(delay * 2, kLiveRetryLongestDelay);
    std::weak_ptr<LivestreamBaseViewController> weak = liveSelf();
    liveRetryTimer_ = platform::Timer::scheduled(delay, false, [weak](platform::Timer&) {
        auto self = weak.lock();
        if (!self) return;
        // Cleared first because playlistDone() ignores an end while this timer is set, and the new
        // try may end too.
        self->liveRetryTimer_.reset();
        // The live stream again, and nothing else: the lists and the strip
        // stay as they are, so the screen does not change with every try.
        self->chooseLiveStream();
        self->configureResourceByURL();
        self->playQOLM();
    });
}

// Callers use this before something else takes over the player, so a waiting retry can't replace
// it with the live stream later.
void LivestreamBaseViewController::cancelLiveRetry() {
    if (!liveRetryTimer_) return;
    liveRetryTimer_->invalidate();
    liveRetryTimer_.reset();
}

// The timer goes first: if it fired after the clean-up, it would load a new resource into a player
// being closed.
void LivestreamBaseViewController::playerCleanup() {
    cancelLiveRetry();
    QOLMViewController::playerCleanup();
}

void LivestreamBaseViewController::qolmContentStarted(const Notification& notification) {
    QOLMViewController::qolmContentStarted(notification);
    // A stream plays: the next failure starts the pauses afresh.
    contentStarted_ = true;
    // playlistFailed_ isn't cleared here, so a live stream that starts and then fails is still
    // retried, but from the first delay.
    liveFailures_ = 0;
    liveRetryDelay_ = kLiveRetryFirstDelay;
    kochavaTrackSegmentStart();
    if (ZTRStreamingTag()) ZTRStreamingTag()->playContentPart(ZTRComScoreMetaData(), kContentPartMediaType);
    controls_.showAdvertisement(false);
    updateVideoControlsOnEvent(0, snapshotOf(notification));
    displayActitityIndicator(false);
}

void LivestreamBaseViewController::playbackResumedFromStall(const Notification& notification) {
    auto snapshot = snapshotOf(notification);
    ZTR_LOG(DEBUG, "Playback Resumed From Stall - %@", snapshot ? Value(snapshot) : Value());
    auto tag = ZTRStreamingTag();
    // Without a tag there is no stream measurement to restart. Below, missing progress counts as
    // content and not as an ad.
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
    // With the host's other observers, so clean-up ends it too.
    observe(kPlayPauseStateNotification, static_cast<Handler>(&LivestreamBaseViewController::playStatusUpdated));
}

// Puts the airplay view over the button in the bottom bar. The view is created even when the bar
// or the button is missing; it then just isn't added to the screen.
void LivestreamBaseViewController::setupAirplayButton() {
    if (!airplayView_) airplayView_ = AirplayView::create();
    auto bar = bottomControlsView();
    auto button = airplayButton();
    if (!bar || !button) return;
    bar->insertSubviewAbove(airplayView_, button);
    // Needed because constraints derived from the view's frame would conflict with the four added
    // below.
    airplayView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    using platform::NSLayoutAttribute;
    using platform::NSLayoutConstraint;
    // The constant 3 lets the view's bottom edge hang 3 points below the bar's.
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
        // An empty completion is allowed; the answer is then dropped.
        if (!completion) return;
        // Always in a later turn of the main run loop, never inside the call.
        platform::DispatchQueue::main()->async([completion, list, error] { completion(list, error); });
    });
}

void LivestreamBaseViewController::loadLive() {
    // The weak pointer lets the screen close while the list is on its way; the answer then does
    // nothing.
    std::weak_ptr<LivestreamBaseViewController> weak = liveSelf();
    loadModel("live", [weak](const Value& list, const platform::ErrorPtr& error) {
        auto self = weak.lock();
        if (!self) return;
        self->curStreamType_ = kZTRNStreamTypeLive;
        // Without a list (a failure, an empty or wrong-shaped answer) the
        // opener's list or the default stream plays rather than a spinner over nothing.
        if (error || !list.isArray() || list.count() == 0) {
            self->streamUrl_ = Value(self->getDefaultLivestreamUrl());
            self->configureAndPlayLive();
            return;
        }
        self->updateLiveList(list);
        // updateLiveList() has just chosen vidSeg(), so playback can start without going through
        // chooseLiveStream().
        self->configureAndPlayQOLM();
    });
}

// On an error the alert appears and completion isn't called. An empty or wrong-shaped list isn't
// an error: the previous list stays and completion still runs.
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

// Follows the same rules as loadLatest() but fills trendingSegmentList_.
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
    // Stored first because fetchSegment() falls back to its first entry when no item is of type
    // live.
    liveSegmentList_ = list;
    // livestreams_ is the working list, which a roll-over can replace with the latest or trending
    // list; liveSegmentList_ keeps the live one to return to.
    livestreams_ = list.mutableCopy();
    setVidSeg(fetchSegment("live", livestreams_));
}

void LivestreamBaseViewController::updateLatestList(const Value& list) {
    // An empty refresh keeps the earlier list, so a roll-over still has entries to follow.
    if (list.isArray() && list.count() > 0) latestSegmentList_ = list;
}

void LivestreamBaseViewController::updateTrendingList(const Value& list) {
    if (list.isArray() && list.count() > 0) trendingSegmentList_ = list;
}

// Shows the error and stops the spinner. A null error gives an alert with an empty message.
void LivestreamBaseViewController::handleLoadError(const platform::ErrorPtr& error) {
    auto alert = platform::UIAlertController::alertControllerWithTitle(
        "Request Error", error ? error->localizedDescription() : std::string(), platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    presentViewController(alert, true);
    displayActitityIndicator(false);
}

// Returns the first entry of the given type. If there is none, the first entry of the live list
// serves, whatever its type, and a none Value comes back when that list is empty as well.
Value LivestreamBaseViewController::fetchSegment(const std::string& type, const Value& list) const {
    if (list.isArray())
        for (std::size_t i = 0; i < list.count(); ++i)
            if (list[i]["type"] == Value(type)) return list[i];
    // The typed zero makes this an index rather than a key.
    if (liveSegmentList_.isArray() && liveSegmentList_.count() > 0) return liveSegmentList_[std::size_t{0}];
    return Value();
}

// Finds a segment by its sequence and not by comparing whole entries, so a refreshed list can
// still match a segment from an earlier one. The first match wins, and kNotFound stands for no
// match.
long LivestreamBaseViewController::indexOfSegment(const Value& segment, const Value& list) const {
    if (!segment.isDictionary() || !list.isArray()) return kNotFound;
    Value sequence = segment["sequence"];
    // A sequence that isn't a string is compared by its description, so a numeric 12 can match an
    // entry whose sequence is the text 12. An entry whose own sequence isn't a string is skipped.
    std::string sought = sequence.isString() ? sequence.string() : sequence.description();
    for (std::size_t i = 0; i < list.count(); ++i) {
        Value candidate = list[i]["sequence"];
        if (candidate.isString() && candidate.string() == sought) return static_cast<long>(i);
    }
    return kNotFound;
}

// Besides returning the stream's URL, this stores it in defaultLivestremURL_, which
// configureResourceWithIMAAdAndContentURL() uses. The ad unit added at the end differs between
// phone and pad.
std::string LivestreamBaseViewController::getDefaultLivestreamUrl() {
    std::string url = ZTRSettings::shared()->linkByType(ZTRLink::liveStream) + (liveBaseOnPhone() ? kPhoneAdUnit : kPadAdUnit);
    defaultLivestremURL_ = Value(url);
    return url;
}

// --- Live ---

void LivestreamBaseViewController::configureAndPlayLive() {
    // The segment is chosen before the notification goes out, because postLive() sends whatever
    // vidSeg() holds.
    chooseLiveStream();
    if (vidSeg().isDictionary()) postLive(ZTRNViewController::kPlayingLiveNowNotification);
    configureAndPlayQOLM();
}

// Settles on a live source in three steps: the current segment if it's live, then a live item from
// the working list, then the default stream. After a DVR segment the second step also replaces
// vidSeg(). configureResourceByURL() reads streamUrl_ only when vidSeg() holds no dictionary.
void LivestreamBaseViewController::chooseLiveStream() {
    Value segment = vidSeg();
    if (segment.isDictionary() && segment["type"] == Value("live")) {
        streamUrl_ = segment["url"];
    } else if (livestreams_.isArray() && livestreams_.count() > 0) {
        setVidSeg(fetchSegment("live", livestreams_));
        streamUrl_ = vidSeg().isDictionary() ? vidSeg()["url"] : Value();
    } else {
        streamUrl_ = Value(getDefaultLivestreamUrl());
    }
}

// Leaves whatever plays and starts the live stream anew. Clearing vidSeg() makes
// chooseLiveStream() search the working list instead of reusing the current item; if that is a DVR
// list without a live item, fetchSegment() falls back to the live list.
void LivestreamBaseViewController::rejoinLiveStream() {
    cancelLiveRetry();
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

// vidSeg() goes out under the key nowPlayingSegment, so callers check first that it's a
// dictionary.
void LivestreamBaseViewController::postLive(const char* name) {
    platform::NotificationCenter::defaultCenter().post(
        name, Value(shared<platform::UIViewController>()), Value::dictionary({{"nowPlayingSegment", vidSeg()}}));
}

// --- Starting a resource ---

void LivestreamBaseViewController::configureAndPlayQOLM() {
    // The flag is cleared before the start, because loadLive() comes back to this method with its
    // answer and would otherwise load the list again without end.
    if (startPending_) {
        startPending_ = false;
        startFromConfiguration();
        return;
    }
    configureResourceByURL();
    playQOLM();
    // The old resource's clean-up may still be running at this point, so listeners learn which
    // segment was chosen, not that it's already on screen.
    if (vidSeg().isDictionary()) postLive(ZTRNViewController::kSegmentUpdatedNotification);
}

void LivestreamBaseViewController::configureAndPlayQOLMWithPrerollAd() {
    configureResourceWithIMAAdAndContentURL();
    playQOLM();
}

// Builds a provider for playback without an ad call. A segment decides both the URL and the
// content type; without one, streamUrl_ plays as live and curContentType_ stays as it was.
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
    // Comes after setLive() and setCurContentType(), because it reads the values they set.
    passAdditionalMetadata(*configuration);
    setResourceProvider(QOLMURLResourceProvider::create(configuration));
}

// Builds a provider that also asks for a preroll ad. Unlike configureResourceByURL(), it takes
// live or DVR from curContentType_, so the caller has to set that type first.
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
        // Fills the default on first use; the assignment happens inside the call, so its return
        // value isn't needed.
        if (!defaultLivestremURL_.isString()) getDefaultLivestreamUrl();
        configuration->setAssetURLString(defaultLivestremURL_.string());
    }
    configuration->setLive(curContentType_ == kContentTypeLive);
    passAdditionalMetadata(*configuration);
    auto provider = QOLMIMAResourceProvider::create(configuration);
    // The ad provider gets this screen both as its view delegate and as the controller for ad
    // click-throughs.
    if (provider) {
        auto self = liveSelf();
        provider->setViewDelegate(std::static_pointer_cast<QOLMIMAResourceProviderViewDelegate>(self));
        provider->setAdClickThroController(std::static_pointer_cast<platform::UIViewController>(self));
    }
    setResourceProvider(provider);
}

void LivestreamBaseViewController::passAdditionalMetadata(QOLMResourceConfiguration& configuration) {
    // A live clip is a recorded segment here, so the flag is the opposite of live().
    configuration.setLiveClip(!configuration.live());
    configuration.setPartner(liveBaseText(partnerID()));
    bool live = curContentType_ == kContentTypeLive;
    configuration.setMediaId(liveBaseText(liveSetting(live ? "LiveMediaId" : "DVRMediaId")));
    Value segment = vidSeg();
    // A segment without a text mpxRefId leaves the asset id unset; the fixed ids apply just when
    // there is no segment.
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
    // rfind with position 0 looks at the front alone, so this tests a prefix. The headline is
    // upper-cased first, which makes the test ignore case as long as kBreakHeadline is itself in
    // capitals.
    bool onBreak = platform::utf16::uppercase(headline).rfind(kBreakHeadline, 0) == 0;
    configuration.setVideoTitle(onBreak ? std::string(kBreakTitle) : headline);
}

// Swaps the player over to the current provider. The provider is captured now, so a later change
// of resourceProvider() doesn't alter what this call loads.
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
        // playlistDone() reads these three values to choose between a retry and a roll-over, so
        // they're reset after the old resource is gone and before the new one can report anything.
        self->playlistFailed_ = false;
        self->playlistError_.reset();
        self->contentStarted_ = false;
        // The manager is asked for again, since it may have changed by the time the clean-up ends.
        // A null provider loads nothing.
        if (provider && self->manager()) self->manager()->loadAndPlayResourceProviders({provider});
        self->kochavaTrackStart();
        self->updatePlayerSkin();
        self->comscoreStreamTagInit();
    });
}

// --- Pacing, picks and roll-over ---

void LivestreamBaseViewController::checkAdPlayCountAndPlayQOLM() {
    // One start in four carries a preroll. From 3, the first start plays an ad and sets the count
    // to 0; the next three raise it to 1, 2 and 3 without an ad, and the fifth has one again.
    if (adPlayedCount_ >= 3) {
        adPlayedCount_ = 0;
        configureAndPlayQOLMWithPrerollAd();
    } else {
        ++adPlayedCount_;
        configureAndPlayQOLM();
    }
}

// Plays a segment the viewer picked. streamType is kept because rolloverAndPlayQOLM() uses it to
// find the list whose next entry follows.
void LivestreamBaseViewController::playListDidSelectSegment(const Value& segment, ZTRNStreamType streamType) {
    cancelLiveRetry();
    setVidSeg(segment);
    curStreamType_ = streamType;
    setCurContentType(kContentTypeDVR);
    // A picked segment is followed by the next of its list, never replayed.
    rollOver_ = true;
    resetQOLMResourceProvider();
    resetTrackers();
    checkAdPlayCountAndPlayQOLM();
    // Marks the start of a segment. The end event comes from setCurContentType() when playback
    // leaves DVR content, so moving from one DVR segment to another posts no end event there.
    platform::NotificationCenter::defaultCenter().post(
        kQOLMEvent, Value::dictionary(), Value::dictionary({{kQOLMEventNameKey, Value(kSegmentStartEvent)}}));
}

// Decides what follows the resource that just ended: the next entry of the current list, or the
// live stream once the list runs out or doesn't hold the segment. In a list of five, index 2 leads
// to index 3, while index 4 leads to live.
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
        // With vidSeg() cleared, chooseLiveStream() takes its item from the freshly copied live
        // list.
        setVidSeg(Value());
        configureAndPlayLive();
        return;
    }
    // With rollOver_ false the index isn't advanced, so a live item that ended is started again
    // instead of passing to its neighbour.
    if (rollOver_) {
        // The cast keeps the comparison signed, like i. The list has at least one entry here,
        // because i was found in it.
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
    // A list may hold a live item after its segments. Once it's reached, the live stream stays
    // until a pick sets rollOver_ again.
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
    // Shows the new segment at once; playQOLM() refreshes the skin again when its clean-up has
    // finished.
    updatePlayerSkin();
}

// Posts the segment end event on the change from DVR to another type, so a repeated call with the
// same type posts nothing. The old value must be tested before it's overwritten.
void LivestreamBaseViewController::setCurContentType(long type) {
    if (type != kContentTypeDVR && curContentType_ == kContentTypeDVR)
        platform::NotificationCenter::defaultCenter().post(
            kQOLMEvent, Value(), Value::dictionary({{kQOLMEventNameKey, Value(kSegmentEndEvent)}}));
    curContentType_ = type;
}

// --- Small operations ---

void LivestreamBaseViewController::playStatusUpdated(const Notification& notification) {
    // A status other than paused, even a missing one, counts as playing.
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
    // Progress without the expected object leaves the playhead where it is.
    if (progress) showPlayhead(progress->currentTime());
}

// event is 0 for playing and 1 for paused, and the picture shows what a tap would do: a playing
// stream gets the pause image. Other values are ignored.
void LivestreamBaseViewController::updatePlayPauseButtonOnEvent(long event) {
    if (event != 0 && event != 1) return;
    controls_.showPlayState(event == 1);
    auto button = playPauseButton();
    if (!button) return;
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

// Stops the old tag before dropping it, then gives the next resource a fresh one, which
// qolmContentStarted() sets going.
void LivestreamBaseViewController::comscoreStreamTagInit() {
    if (ZTRStreamingTag()) ZTRStreamingTag()->stop();
    setZTRStreamingTag(std::make_shared<platform::AudienceStreamingTag>());
}

void LivestreamBaseViewController::kochavaTrackStart() {
    ZTRTrackingUtility::kochavaTrackingEvent(curContentType_ == kContentTypeLive ? "ZTRN_LiveStreamStarted"
                                                                                 : "ZTRN_DVRStarted");
}

// Live streams send no end event here; just DVR segments do.
void LivestreamBaseViewController::kochavaTrackEnd() {
    if (curContentType_ == kContentTypeDVR) ZTRTrackingUtility::kochavaTrackingEvent("ZTRN_DVREnded");
}

void LivestreamBaseViewController::kochavaTrackSegmentStart() {
    if (curContentType_ == kContentTypeLive) ZTRTrackingUtility::kochavaTrackingEvent("ZTRN_LiveSegmentStarted");
}

void LivestreamBaseViewController::showCCConfigView() {
    ZTRViewUtil::showAccessiblitySettings(shared<platform::UIViewController>());
}

// --- The screens' shared controls ---

void LivestreamBaseViewController::connectControls(const std::shared_ptr<platform::UIView>& root) {
    // Wires the shared controls to this controller. The views in controls_ must exist already,
    // since the buttons are used without a check, and this has to run before setupControls(),
    // which passes view() on for styling.
    setView(root);
    setOutlets(controls_.playPauseButton, controls_.videoPlaceholder, controls_.airplayButton, controls_.videoControls,
               controls_.bottomControlsView);
    // The handlers live in buttons that the controller holds through controls_, so they refer back
    // to it weakly to avoid a cycle.
    std::weak_ptr<LivestreamBaseViewController> weak = liveSelf();
    // Wraps a small function so that it runs on the controller if that still exists, and drops the
    // sender.
    auto on = [weak](auto handler) {
        return [weak, handler](platform::UIControl&) {
            if (auto self = weak.lock()) handler(*self);
        };
    };
    const auto up = platform::UIControlEventTouchUpInside;
    using Base = LivestreamBaseViewController;
    controls_.doneButton->addTarget(on([](Base& s) { s.doneButtonPressed(); }), up, "doneButtonPressed:");
    controls_.playPauseButton->addTarget(on([](Base& s) { s.playPauseButtonTapped(); }), up, "playPauseButtonTapped:");
    controls_.closedCaptionButton->addTarget(on([](Base& s) { s.showCCConfigView(); }), up, "ccButtonPressed:");
    // The share handler needs its button as the popover's anchor. A strong copy stored in the
    // button's own handler would keep the button alive for ever.
    std::weak_ptr<platform::UIButton> weakShare = controls_.socialShareButton;
    controls_.socialShareButton->addTarget(
        [weak, weakShare](platform::UIControl&) {
            if (auto self = weak.lock()) self->shareButtonPressed(weakShare.lock());
        },
        up, "shareButtonPressed:");
    controls_.airplayButton->addTarget(
        [weak](platform::UIControl& sender) {
            if (auto self = weak.lock())
                self->airplayButtonPressed(std::static_pointer_cast<platform::UIView>(sender.shared_from_this()));
        },
        up, "airplayButtonPressed:");
}

void LivestreamBaseViewController::setupControls() {
    displayActitityIndicator(true);
    controls_.videoControls->setHidden(true);
    controls_.style(view());
    std::weak_ptr<LivestreamBaseViewController> weak = liveSelf();
    // The placeholder takes the tap, so it works while the controls are invisible.
    controls_.videoPlaceholder->addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer&) {
            if (auto self = weak.lock()) self->tapOnView();
        },
        "tapOnView:"));
}

void LivestreamBaseViewController::configureAVPlayerLayer() {
    // An existing layer means the set-up is done; a second run would add another layer and another
    // progress observer.
    if (videoLayer()) return;
    auto layer = std::make_shared<platform::AVPlayerLayer>();
    // The layer takes the placeholder's size at this moment, so the placeholder needs its layout
    // first; a later resize isn't followed here.
    layer->frame = controls_.videoPlaceholder->bounds();
    controls_.videoPlaceholder->layer()->addSublayer(layer);
    setVideoLayer(layer);
    observe(kQOLMVideoProgress, &QOLMViewController::videoProgressEvent);
}

void LivestreamBaseViewController::updatePlayerSkin() {
    controls_.showNowPlaying(vidSeg(), curContentType() == kContentTypeLive);
    // The airplay view shows with the live stream type alone, judged by curStreamType() and not by
    // the content type.
    if (airplayView()) airplayView()->setHidden(curStreamType() != kZTRNStreamTypeLive);
}

void LivestreamBaseViewController::displayActitityIndicator(bool show) { controls_.displayActivityIndicator(show); }

void LivestreamBaseViewController::showPlayhead(double seconds) {
    setTimeSliderValue(seconds);
    controls_.showElapsed(seconds);
}

// seeking() goes along so that the controls can tell a drag by the viewer from playback progress.
void LivestreamBaseViewController::setTimeSliderValue(double value) { controls_.setTimeSliderValue(value, seeking()); }

void LivestreamBaseViewController::qolmAdEnded(const Notification& notification) {
    QOLMViewController::qolmAdEnded(notification);
    controls_.showAdvertisement(false);
    ZTRTrackingUtility::kochavaTrackingEvent("VideoAdViewable");
}

void LivestreamBaseViewController::qolmAdslotEnded(const Notification& notification) {
    QOLMViewController::qolmAdslotEnded(notification);
}

void LivestreamBaseViewController::playbackStalled(const Notification& notification) {
    QOLMViewController::playbackStalled(notification);
    auto snapshot = snapshotOf(notification);
    ZTR_LOG(DEBUG, "Playback Stalled - %@", snapshot ? Value(snapshot) : Value());
}

// The failure is just recorded; playlistDone() acts on it when the playlist ends. An error object
// in the notification is kept for the retry alert.
void LivestreamBaseViewController::playbackFailed(const Notification& notification) {
    auto snapshot = snapshotOf(notification);
    ZTR_LOG(DEBUG, "Playback Failed - %@", snapshot ? Value(snapshot) : Value());
    playlistFailed_ = true;
    Value error = notification.userInfo.isDictionary() ? notification.userInfo[kQOLMEventErrorKey] : Value();
    if (auto failure = error.objectAs<platform::Error>()) playlistError_ = failure;
}

void LivestreamBaseViewController::qolmImaAdPlaybackReady(const Notification&) { ZTR_LOG(DEBUG, "IMA Playback Ready"); }

void LivestreamBaseViewController::qolmImaAdBuffering(const Notification&) {
    ZTR_LOG(DEBUG, "IMA Buffering");
    if (manager()) manager()->resume();
}

void LivestreamBaseViewController::playPauseButtonTapped() {
    auto player = nPlayer();
    // A rate above 0 means playing; having no player at all is treated as paused.
    if (player && player->rate() > 0) {
        if (manager()) manager()->pause();
        // The button changes right after the request, without waiting for a pause event.
        updatePlayPauseButtonOnEvent(1);
        return;
    }
    updatePlayPauseButtonOnEvent(0);
    // A paused live stream restarts at the live edge; a segment resumes.
    if (curContentType() == kContentTypeDVR) {
        if (manager()) manager()->resume();
    } else {
        rejoinLiveStream();
    }
}

void LivestreamBaseViewController::doneButtonPressed() {
    // Reports the unload before clearVideo() takes the video down.
    if (auto heartbeat = heartbeatAnalyticsProvider()) heartbeat->markUnload();
    setFullplaybackDone(false);
    clearVideo();
}

// Pauses, gathers what the segment offers and shows the share sheet. Title, image and link are
// optional: a missing piece is left out, and without a shareURL the link is empty.
void LivestreamBaseViewController::shareButtonPressed(const std::shared_ptr<platform::UIView>& sender) {
    if (manager()) manager()->pause();
    Value segment = vidSeg();
    Value options = Value::dictionary();
    if (segment.isDictionary() && segment["headline"].isString()) options.set(ZTRSharing::kShareTitle, segment["headline"]);
    if (promoImagePath_.isString()) options.set(ZTRSharing::kShareImage, promoImagePath_);
    std::optional<platform::URL> url;
    if (segment.isDictionary() && segment["shareURL"].isString()) url = platform::URL::parse(segment["shareURL"].string());
    auto sharing = ZTRSharing::sharedController();
    sharing->shareWithURL(url, options);
    auto sheet = sharing->activityController();
    if (!sheet) return;
    // On the pad the sheet is a popover, which UIKit refuses to present without an anchor; on the
    // phone there is usually none to set.
    if (auto popover = sheet->popoverPresentationController(); popover && sender) popover->setSourceView(sender);
    presentViewController(sheet, true);
}

// On return to the front an ad goes on by itself, while content just shows the play image and
// waits for the viewer's tap.
void LivestreamBaseViewController::resumePlay(const Notification&) {
    if (isAdPlaying()) {
        if (manager()) manager()->resume();
    } else {
        updatePlayPauseButtonOnEvent(1);
    }
}

void LivestreamBaseViewController::tapOnView() { toggleVideoControls(true); }

// Fades the controls in or out. show asks for a fade-in, but controls that are already visible
// fade out instead, which makes a tap a toggle although tapOnView() always passes true. A call
// during a running fade is dropped.
void LivestreamBaseViewController::toggleVideoControls(bool show) {
    if (isTransitioning()) return;
    setTransitioning(true);
    std::weak_ptr<LivestreamBaseViewController> weak = liveSelf();
    if (isVideoControlHidden() && show) {
        platform::UIView::animate(
            kControlsAnimation,
            [weak] {
                auto self = weak.lock();
                if (!self) return;
                self->controls_.videoControls->setAlpha(1);
                self->fadeTopControls(true);
            },
            [weak](bool) {
                auto self = weak.lock();
                if (!self) return;
                // Ends the transition before the delayed hide is queued. If another fade is
                // running when that hide fires, the hide is dropped by the check at the top.
                self->setTransitioning(false);
                self->setVideoControlHidden(false);
                // The delayed hide holds the screen until it runs.
                auto keep = self;
                platform::DispatchQueue::main()->after(self->controlsAutoHideDelay(),
                                                       [keep] { keep->toggleVideoControls(false); });
            });
        return;
    }
    platform::UIView::animate(
        kControlsAnimation,
        [weak] {
            auto self = weak.lock();
            if (!self) return;
            self->controls_.videoControls->setAlpha(0);
            self->fadeTopControls(false);
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->setTransitioning(false);
            self->setVideoControlHidden(true);
        });
    // Runs as soon as the fade-out begins, not when it ends.
    videoControlsHiding();
}

// Sets the controls for an event: 0 shows them and enables the button, 1 hides them and disables
// it, and other values just set the picture and the hidden flag.
void LivestreamBaseViewController::finishVideoControlsOnEvent(long event) {
    controls_.playPauseButton->setImage(platform::UIImage::imageNamed(kPauseImage), platform::UIControlStateNormal);
    // Marking the controls as hidden makes toggleVideoControls(true) take the fade-in branch even
    // if they're visible.
    setVideoControlHidden(true);
    if (event == 0) {
        toggleVideoControls(true);
        controls_.playPauseButton->setEnabled(true);
    } else if (event == 1) {
        toggleVideoControls(false);
        controls_.playPauseButton->setEnabled(false);
    }
}
