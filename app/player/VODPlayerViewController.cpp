/*
 * Runs the player screen for one on-demand video, from building its views to closing it. loadView
 * creates and wires the controls, setupView puts them in their waiting state, and
 * configureAndPlayQOLM builds a resource provider and hands it to the manager. After that,
 * notifications drive the screen: content, ad slot and progress events update the controls, the
 * time line and the trackers. Shared flags for seeking, transitions, hidden controls and a playing
 * ad decide how overlapping events are handled. The views must be loaded first, since many
 * handlers use the view pointers without a test.
 */
#include "player/VODPlayerViewController.h"

#include <cmath>

#include "QOLMCCConfig.h"
#include "QOLMCCRecord.h"
#include "QOLMCCViewController.h"
#include "QOLMConstants.h"
#include "QOLMIMAResourceProvider.h"
#include "QOLMLogger.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItemModel.h"
#include "QOLMVideoProgressInfo.h"
#include "common/utilities/UIAlertController_ZTRNews.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/CMTime.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "settings/ZTRLink.h"
#include "settings/ZTRSettings.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"
#include "trackers/ZTRAkamaiTracker.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"

using platform::Notification;
using platform::Value;

namespace {

constexpr const char* kVODPlayImage = "qol-play";
constexpr const char* kVODPauseImage = "qol-pause";

// Lets callers look up a key without first checking that user info or a segment is a dictionary:
// any other kind of value gives an empty Value, which then fails their own type tests.
Value vodEntry(const Value& dictionary, const char* key) {
    return dictionary.isDictionary() ? dictionary[key] : Value();
}

// Keeps "not set" apart from text: a value that is not a string becomes nullopt, so the provider
// configuration receives no value rather than a converted one.
std::optional<std::string> vodText(const Value& value) {
    if (value.isString()) return value.string();
    return std::nullopt;
}

std::shared_ptr<platform::UILabel> vodLabel(platform::CGRect frame) {
    auto label = std::make_shared<platform::UILabel>(frame);
    label->setTextColor(platform::UIColor::whiteColor());
    return label;
}

}  // namespace

// The factory builds a new controller on each call, so two presentations never share views or
// playback state.
void VODPlayerViewController::registerInStoryboard() {
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier, [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<VODPlayerViewController>());
    });
}

// The controller must already be owned by a shared_ptr, so this cannot be called from a
// constructor. The handlers store the result as a weak pointer.
std::shared_ptr<VODPlayerViewController> VODPlayerViewController::selfVOD() {
    return std::dynamic_pointer_cast<VODPlayerViewController>(shared_from_this());
}

// Decides between the flat and the 360 path for the provider, the layer and the player. The match
// is exact: "360-mono" and "360-stereo" qualify, while another string or a value that is not a
// string means flat video.
bool VODPlayerViewController::plays360() const {
    return is360_.isString() && (is360_.string() == "360-mono" || is360_.string() == "360-stereo");
}

// --- Views ---

void VODPlayerViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    double width = bounds.size.width;
    double height = bounds.size.height;
    auto root = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, width, height));
    root->setBackgroundColor(platform::UIColor::blackColor());

    videoPlaceholder_ = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, width, height));
    // A tap on the video shows or hides the controls drawn over it.
    videoPlaceholder_->setAccessibilityLabel("Video");
    root->addSubview(videoPlaceholder_);
    titleLabel_ = vodLabel(platform::CGRectMake(80, 10, width - 160, 24));
    videoPlaceholder_->addSubview(titleLabel_);
    activityIndicator_ = std::make_shared<platform::UIActivityIndicatorView>();
    activityIndicator_->setHidesWhenStopped(true);
    videoPlaceholder_->addSubview(activityIndicator_);
    adLabel_ = vodLabel(platform::CGRectMake(80, 40, 200, 20));
    adLabel_->setText("Advertisement");
    adLabel_->setHidden(true);
    videoPlaceholder_->addSubview(adLabel_);
    // Where the ad line goes while content plays: the video's state and time
    // stay on the screen when the controls hide.
    timeLabel_ = vodLabel(platform::CGRectMake(80, 40, width - 160, 20));
    videoPlaceholder_->addSubview(timeLabel_);

    CCContainerView_ = std::make_shared<platform::UIView>(platform::CGRectMake(40, height - 120, width - 80, 60));
    CCLabel_ = vodLabel(platform::CGRectMake(8, 4, width - 96, 36));
    CCLabel_->setNumberOfLines(0);
    CCContainerView_->addSubview(CCLabel_);
    CCStyleLabel_ = vodLabel(platform::CGRectMake(8, 40, width - 96, 16));
    CCContainerView_->addSubview(CCStyleLabel_);
    videoPlaceholder_->addSubview(CCContainerView_);

    doneButton_ = std::make_shared<platform::UIButton>(platform::CGRectMake(10, 10, 60, 30));
    doneButton_->setTitle("Done");
    videoPlaceholder_->addSubview(doneButton_);

    videoControls_ = std::make_shared<platform::UIView>(platform::CGRectMake(0, height - 50, width, 50));
    bottomContainerView_ = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, width, 50));
    videoControls_->addSubview(bottomContainerView_);
    playPauseButton_ = std::make_shared<platform::UIButton>(platform::CGRectMake(10, 10, 30, 30));
    playPauseButton_->setImage(platform::UIImage::imageNamed(kVODPlayImage));
    bottomContainerView_->addSubview(playPauseButton_);
    // The two time labels stay the screen's record; one line reads them to the viewer.
    timeLabelsView_ = std::make_shared<platform::UIView>(platform::CGRectMake(50, 0, 0, 0));
    timeLabelsView_->setHidden(true);
    currentTimeLabel_ = vodLabel(platform::CGRectMake(0, 0, 50, 20));
    videoDurationLabel_ = vodLabel(platform::CGRectMake(0, 0, 50, 20));
    timeLabelsView_->addSubview(currentTimeLabel_);
    timeLabelsView_->addSubview(videoDurationLabel_);
    bottomContainerView_->addSubview(timeLabelsView_);
    // The track takes the width left between the time area and the buttons, but never less than
    // 40. A 375-wide screen gives 85, ending at 245, before the caption button at 255. A 320-wide
    // screen would leave 30, so 40 is used and the track ends at 200, exactly where the caption
    // button begins.
    seekTrack_ = std::make_shared<platform::UIView>(platform::CGRectMake(160, 10, std::max(40.0, width - 290), 30));
    timeSlider_ = std::make_shared<platform::UISlider>(platform::CGRectMake(0, 0, std::max(40.0, width - 290), 30));
    seekTrack_->addSubview(timeSlider_);
    bottomContainerView_->addSubview(seekTrack_);
    closedCaptionButton_ = std::make_shared<platform::UIButton>(platform::CGRectMake(width - 120, 10, 40, 30));
    closedCaptionButton_->setTitle("CC");
    bottomContainerView_->addSubview(closedCaptionButton_);
    socialShareButton_ = std::make_shared<platform::UIButton>(platform::CGRectMake(width - 70, 10, 30, 30));
    socialShareButton_->setImage(platform::UIImage::imageNamed("share-white-27x27-"));
    bottomContainerView_->addSubview(socialShareButton_);
    airplayButton_ = std::make_shared<platform::UIButton>(platform::CGRectMake(width - 35, 10, 30, 30));
    airplayButton_->setImage(platform::UIImage::imageNamed("qol-airplay"));
    bottomContainerView_->addSubview(airplayButton_);
    root->addSubview(videoControls_);

    using platform::NSLayoutAttribute;
    using platform::NSLayoutRelation;
    // Two constraints compete for the bottom edge of the captions. This one puts it 10 above the
    // bottom of the screen, for when the control bar is hidden; the next puts it 10 above the
    // bar's top, which is 60 above the bottom with a bar 50 high.
    CCContainerViewBottomToSuperConstraint_ = platform::NSLayoutConstraint::constraintWithItem(
        CCContainerView_, NSLayoutAttribute::Bottom, NSLayoutRelation::Equal, root, NSLayoutAttribute::Bottom, 1, -10);
    CCContainerViewBottomToToolViewConstraint_ =
        platform::NSLayoutConstraint::constraintWithItem(CCContainerView_, NSLayoutAttribute::Bottom,
                                                         NSLayoutRelation::Equal, videoControls_,
                                                         NSLayoutAttribute::Top, 1, -10);
    // Both constraints cannot hold at once, so the bar's one is switched off before they are
    // added. updateConstraintToToolView swaps them later.
    CCContainerViewBottomToToolViewConstraint_->setActive(false);
    root->addConstraints({CCContainerViewBottomToSuperConstraint_, CCContainerViewBottomToToolViewConstraint_});
    setView(root);

    // The storyboard's wiring.
    std::weak_ptr<VODPlayerViewController> weak = selfVOD();
    // Each action captures a weak pointer because the controller owns the controls. A strong one
    // would make a cycle, controller to control to closure and back, and the screen would never be
    // freed. If the controller is already gone, the event is ignored.
    auto wire = [&](const std::shared_ptr<platform::UIControl>& control, unsigned events, const char* name,
                    std::function<void(VODPlayerViewController&, platform::UIControl&)> action) {
        control->addTarget(
            [weak, action](platform::UIControl& sender) {
                if (auto self = weak.lock()) action(*self, sender);
            },
            events, name);
    };
    wire(doneButton_, platform::UIControlEventTouchUpInside, "doneButtonPressed:",
         [](VODPlayerViewController& s, platform::UIControl&) { s.doneButtonPressed(); });
    wire(playPauseButton_, platform::UIControlEventTouchUpInside, "playPauseButtonTapped:",
         [](VODPlayerViewController& s, platform::UIControl&) { s.playPauseButtonTapped(); });
    wire(closedCaptionButton_, platform::UIControlEventTouchUpInside, "ccButtonPressed:",
         [](VODPlayerViewController& s, platform::UIControl&) { s.ccButtonPressed(); });
    wire(socialShareButton_, platform::UIControlEventTouchUpInside, "shareButtonPressed:",
         [](VODPlayerViewController& s, platform::UIControl&) { s.shareButtonPressed(s.socialShareButton_); });
    wire(airplayButton_, platform::UIControlEventTouchUpInside, "airplayButtonPressed:",
         [](VODPlayerViewController& s, platform::UIControl&) { s.airplayButtonPressed(s.airplayButton_); });
    wire(timeSlider_, platform::UIControlEventTouchDown, "timeSliderTouchDown:",
         [](VODPlayerViewController& s, platform::UIControl&) { s.timeSliderTouchDown(); });
    // Releasing outside the slider counts too; otherwise a finger that slid off the control would
    // leave the seeking flag set, and progress would stop moving the thumb.
    wire(timeSlider_, platform::UIControlEventTouchUpInside | platform::UIControlEventTouchUpOutside,
         "timeSliderTouchUp:", [](VODPlayerViewController& s, platform::UIControl&) { s.timeSliderTouchUp(); });
    wire(timeSlider_, platform::UIControlEventValueChanged, "timeSliderValueChanged:",
         [](VODPlayerViewController& s, platform::UIControl&) { s.timeSliderValueChanged(); });
    // A tap on the slider's track seeks there (the terminal's way to drag the thumb).
    seekTrack_->addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer&) {
            if (auto self = weak.lock()) self->seekTrackTapped();
        },
        "seekTrackTapped:"));
}

// Plays the touch down, value change and touch up handlers in the order of a real drag, so a tap
// shares their seek logic. The target is the middle of the range, whatever the tap's position:
// with a range of 0 to 600 it seeks to 300. An empty range, as with an unknown duration, is
// ignored.
void VODPlayerViewController::seekTrackTapped() {
    if (!timeSlider_->isEnabled() || timeSlider_->maximumValue() <= timeSlider_->minimumValue()) return;
    timeSliderTouchDown();
    timeSlider_->setValue((timeSlider_->minimumValue() + timeSlider_->maximumValue()) / 2);
    timeSliderValueChanged();
    timeSliderTouchUp();
}

void VODPlayerViewController::viewDidLoad() {
    QOLMViewController::viewDidLoad();
    QOLMLogger::setDebugLoggingEnabled(true);
    setupView();
}

// Sets the state shown while the video loads: spinner running, control bar, captions and time line
// hidden, caption button disabled. updateVideoControlsOnEvent undoes the hiding when content
// starts. It needs the views from loadView, which is why viewDidLoad calls it.
void VODPlayerViewController::setupView() {
    manager()->setClosedCaptionStylingAttributes(QOLMCCConfig::sessionOrDefaultClosedCaptureStyle());
    activityIndicator_->startAnimating();
    videoControls_->setHidden(true);
    bottomContainerView_->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.6));
    auto frame = timeSlider_->frame();
    frame.size.width = platform::UIScreen::mainScreen()->bounds().size.width;
    timeSlider_->setFrame(frame);
    closedCaptionButton_->setEnabled(false);
    CCContainerView_->setHidden(true);
    timeLabel_->setHidden(true);
    std::weak_ptr<VODPlayerViewController> weak = selfVOD();
    // The recognizer is kept in a field because the content end handling has to remove this same
    // object from the placeholder.
    tapGest_ = std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer&) {
            if (auto self = weak.lock()) self->tapOnView();
        },
        "tapOnView:");
    videoPlaceholder_->addGestureRecognizer(tapGest_);
    airplayButton_->setHidden(true);
    // A title that is not a string shows as an empty label.
    titleLabel_->setText(vTitle_.isString() ? vTitle_.string() : std::string());
    closedCaptionButton_->setSelected(isCCShowing());
    updateTimeText();
}

// The screen view is reported on each appearance, not once per load, with the topic id taken from
// the player settings.
void VODPlayerViewController::viewWillAppear(bool animated) {
    QOLMViewController::viewWillAppear(animated);
    Value topicId = playerSetting("ZTRNTopicId");
    platform::MarketingAnalyticsKit::shared()->trackState(
        ZTRAnalyticsTrackingNames::videosDoor,
        NSDictionary_ZTRAdobeAnalyticsContext::appendTopicContextWithTopicPrimaryId(
            NSDictionary_ZTRAdobeAnalyticsContext::videoPlayerScreenContext(), topicId, Value("ztrn"), Value(""),
            Value("")));
}

void VODPlayerViewController::configTracking(const QOLMQOLConfigPtr& config) {
    // The context data is stored before the base method runs, so it is already in place for
    // whatever tracking setup happens there.
    setVideoContextData(ZTRTrackingUtility::ZTRHBVideoContextData(this));
    QOLMViewController::configTracking(config);
    // A null configuration is allowed here: the metadata is then built from an empty module value
    // and the video's PID.
    setZTRComScoreMetaData(
        ZTRTrackingUtility::ZTRComScoreMetaDataWith(config ? config->configForModule("ComScoreTracking") : Value(), PID_));
    // The previous tag is stopped before it is replaced, because afterwards this controller has no
    // pointer left to stop it with.
    if (ZTRStreamingTag()) ZTRStreamingTag()->stop();
    setZTRStreamingTag(std::make_shared<platform::AudienceStreamingTag>());
}

// The casts turn members of this class into the base class's handler type. That is valid because
// the handlers are invoked on this object, which really is a VODPlayerViewController.
void VODPlayerViewController::registerNotifications() {
    QOLMViewController::registerNotifications();
    // Only the shared application's; the sender is compared when it posts, so the
    // registration does not keep the application alive.
    observe(platform::UIApplicationWillEnterForegroundNotification,
            static_cast<Handler>(&VODPlayerViewController::resumePlayOnForeground));
    observe(platform::AVAudioSessionRouteChangeNotification,
            static_cast<Handler>(&VODPlayerViewController::routeChanged));
}

// Ignores a foreground notification posted by any object other than the shared application, then
// leaves the choice between resuming and showing a paused button to resumePlay.
void VODPlayerViewController::resumePlayOnForeground(const Notification& notification) {
    auto application = platform::UIApplication::sharedApplication();
    if (notification.object.object() != std::static_pointer_cast<platform::Object>(application)) return;
    resumePlay();
}

// Flat video gets a player layer that fills the placeholder. A 360 video gets none, since
// viewFor360VideoSceneForResourceProviderWithResourceProvider supplies the view for its scene.
// Progress is observed in both cases, because the slider and the time text depend on it.
void VODPlayerViewController::configureAVPlayerLayer() {
    if (!plays360()) {
        auto layer = std::make_shared<platform::AVPlayerLayer>();
        layer->frame = videoPlaceholder_->bounds();
        videoPlaceholder_->layer()->addSublayer(layer);
        setVideoLayer(layer);
    }
    observe(kQOLMVideoProgress, &QOLMViewController::videoProgressEvent);
}

// The two configure methods store a provider but do not start it, despite their names; playQOLM
// does. The order therefore matters: calling playQOLM first would find no provider, or the
// previous one. The configuration they return is not needed here.
void VODPlayerViewController::configureAndPlayQOLM() {
    if (plays360()) configureAndPlayIMAAdAnd360ContentByPID();
    else configureAndPlayIMAAdAndContentByPID();
    playQOLM();
}

// Builds the flat video's provider. The delegates are attached before setResourceProvider
// publishes it, so playback never starts with a provider that has no view for its ads.
QOLMIMAResourceConfigurationPtr VODPlayerViewController::configureAndPlayIMAAdAndContentByPID() {
    auto config = std::make_shared<QOLMIMAResourceConfiguration>();
    config->setOverridenAdCallURLString(vodText(IMAOverridenAdCallURLString()));
    config->setPreferredAdBitrate(kPreferredAdBitrate);
    config->setPid(vodText(PID_));
    config->setPartner(vodText(partnerID()));
    auto provider = QOLMIMAResourceProvider::create(config);
    attachProviderDelegates(provider, false);
    setResourceProvider(provider);
    return config;
}

// Follows the same steps as the flat version, but adds the title and the 360 viewing settings, and
// passes true so that the provider also learns where to draw the scene.
QOLMIMAResourceConfigurationPtr VODPlayerViewController::configureAndPlayIMAAdAnd360ContentByPID() {
    auto config = std::make_shared<QOLMIMAResourceConfiguration>();
    config->setMediaAssetId(std::string("360Id"));
    config->setPartner(vodText(partnerID()));
    config->setVideoTitle(vodText(vTitle_));
    config->setIs360(true);
    config->setLat360(90);
    config->setPanDampingFactor(5);
    config->setDeviceMotionEnabledFor360(true);
    config->setPolarClippingDegreeFor360(30);
    config->setOverridenAdCallURLString(vodText(IMAOverridenAdCallURLString()));
    config->setPreferredAdBitrate(kPreferredAdBitrate);
    config->setPid(vodText(PID_));
    auto provider = QOLMIMAResourceProvider::create(config);
    attachProviderDelegates(provider, true);
    setResourceProvider(provider);
    return config;
}

void VODPlayerViewController::playQOLM() {
    // Without a provider nothing is loaded and the screen stays in its waiting state.
    if (resourceProvider()) manager()->loadAndPlayResourceProviders({resourceProvider()});
}

void VODPlayerViewController::playerForPlayback(const Manager& manager, const std::shared_ptr<QOLMPlayer>& player) {
    // A 360 video is drawn by the framework into the scene view, not a layer.
    QOLMViewController::playerForPlayback(manager, player);
    if (plays360() && videoLayer()) videoLayer()->setPlayer(nullptr);
}

// Phone is the one idiom reported as "iPhone"; any other idiom is reported as "iPad".
Value VODPlayerViewController::akamaiCustomData() const {
    bool phone = platform::UIDevice::currentDevice()->userInterfaceIdiom() == platform::UIUserInterfaceIdiom::Phone;
    return ZTRAkamaiTracker::customDataWithCategory(Value(""), Value(0), Value("vod"),
                                                    Value(phone ? "iPhone" : "iPad"), Value(""));
}

// --- Handlers ---

void VODPlayerViewController::playCalled(const Notification& notification) {
    QOLMViewController::playCalled(notification);
    // State 0 means playing and 1 means paused, as updatePlayPauseButton reads them. A tap on the
    // button may already have set the same state, and setting it twice does no harm.
    updatePlayPauseButton(0);
}

void VODPlayerViewController::pauseCalled(const Notification& notification) {
    QOLMViewController::pauseCalled(notification);
    updatePlayPauseButton(1);
}

// Moves the slider, the elapsed label and the visible time line together. While the user is
// seeking, setTimeSliderValue leaves the thumb alone but the elapsed text still advances. A
// notification without progress info changes none of them.
void VODPlayerViewController::videoProgressEvent(const Notification& notification) {
    QOLMViewController::videoProgressEvent(notification);
    auto progress = vodEntry(notification.userInfo, kQOLMVideoProgressKey).objectAs<QOLMVideoProgressInfo>();
    if (!progress) return;
    setTimeSliderValue(progress->currentTime());
    currentTimeLabel_->setText(timeStringFromTimeInterval(progress->currentTime()));
    updateTimeText();
}

// Ends the session in one of two ways. Normally clearVideo finishes it. After a failure, the
// player is cleaned up, the screen closes and an alert explains why. Both routes mark completion
// and set the full playback flag first, unlike doneButtonPressed, which clears that flag.
void VODPlayerViewController::playlistDone(const Notification& notification) {
    QOLMViewController::playlistDone(notification);
    heartbeatMarkComplete();
    setFullplaybackDone(true);
    if (!playbackFailed_) {
        clearVideo();
        return;
    }
    // The screen closes as at any end; the screen under it then says why.
    playerCleanup();
    // The presenting screen is read before closing, since the link to it may be gone by the time
    // the completion runs. It is held weakly so the pending close does not keep it alive; if it
    // has gone, the alert appears on the top screen instead.
    std::weak_ptr<platform::UIViewController> under = presentingViewController();
    closeScreen([under] {
        auto alert = platform::UIAlertController::alertControllerWithTitle(kPlaybackFailedTitle, kPlaybackFailedMessage,
                                                                          platform::UIAlertControllerStyle::Alert);
        alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
        if (auto screen = under.lock()) screen->presentViewController(alert, true);
        else UIAlertController_ZTRNews::presentOnTopScreen(alert);
    });
}

// A failure is only recorded here. The user hears of it when playlistDone arrives, so the alert
// does not appear over a player that is still open.
void VODPlayerViewController::playbackFailed(const Notification& notification) {
    QOLMViewController::playbackFailed(notification);
    playbackFailed_ = true;
}

// Event 0 opens the controls and sends the start event. The streaming tag is told last, and may be
// null if configTracking has not run yet.
void VODPlayerViewController::qolmContentStarted(const Notification& notification) {
    QOLMViewController::qolmContentStarted(notification);
    updateVideoControlsOnEvent(0, snapshotOf(notification));
    kochavaTrackingEvent(kochavaEventTypeForStatus(0));
    if (ZTRStreamingTag()) ZTRStreamingTag()->playContentPart(ZTRComScoreMetaData(), kContentMediaType);
}

// Event 1 updates the controls and sends the end event before the base class handles the end, so
// both work from the state as it was when content finished.
void VODPlayerViewController::qolmContentEnded(const Notification& notification) {
    ZTR_LOG(DEBUG, "Content End : %@", notification.userInfo);
    updateVideoControlsOnEvent(1, snapshotOf(notification));
    kochavaTrackingEvent(kochavaEventTypeForStatus(1));
    QOLMViewController::qolmContentEnded(notification);
}

void VODPlayerViewController::qolmAdStarted(const Notification& notification) {
    QOLMViewController::qolmAdStarted(notification);
    activityIndicator_->stopAnimating();
    doneButton_->setHidden(false);
    videoPlaceholder_->bringSubviewToFront(doneButton_);
    kochavaTrackingEvent("VideoAdStarted");
}

void VODPlayerViewController::qolmAdEnded(const Notification& notification) {
    QOLMViewController::qolmAdEnded(notification);
    kochavaTrackingEvent("VideoAdViewable");
}

void VODPlayerViewController::qolmAdslotStarted(const Notification& notification) {
    ZTR_LOG(DEBUG, "Ad Slot Start : %@", notification.userInfo);
    // resumePlay reads this flag to decide whether a return to the app should resume playback;
    // qolmAdslotEnded clears it.
    setAdPlaying(true);
    updateAdSlotVideoControls(snapshotOf(notification));
    kochavaTrackingEvent("VideoAdStarted");
}

void VODPlayerViewController::qolmAdslotEnded(const Notification& notification) {
    ZTR_LOG(DEBUG, "Ad Slot End : %@", notification.userInfo);
    QOLMViewController::qolmAdslotEnded(notification);
    setAdPlaying(false);
    updateVideoControlsAfterAdslot();
}

// Asks the manager to resume on an ad buffering notice, so the ad does not wait for a tap.
void VODPlayerViewController::qolmImaAdBuffering(const Notification& notification) {
    QOLMViewController::qolmImaAdBuffering(notification);
    manager()->resume();
}

void VODPlayerViewController::resetAppForWillResign(const Notification&) {
    ZTR_LOG(DEBUG, "Reset QOLM before App will resigin");
    manager()->pause();
}

// A running ad is resumed at once. Content stays paused and the button shows the play image, so
// the viewer chooses when to go on; a missing snapshot is treated as content.
void VODPlayerViewController::resetAppForDidBecomeActive(const Notification&) {
    ZTR_LOG(DEBUG, "Reset QOLM before app did become active");
    auto snapshot = manager()->snapshot();
    if (snapshot && snapshot->adModel()) manager()->resume();
    else updatePlayPauseButton(1);
}

void VODPlayerViewController::playbackResumedFromStall(const Notification& notification) {
    auto snapshot = snapshotOf(notification);
    ZTR_LOG(DEBUG, "Playback Resumed From Stall - %@", Value(snapshot));
    auto tag = ZTRStreamingTag();
    if (!tag) return;
    // A snapshot or progress info that is missing counts as content, so the resumed part is still
    // reported, just not as an ad.
    bool ad = snapshot && snapshot->videoProgressInfo() && snapshot->videoProgressInfo()->isAd();
    if (ad) tag->playVideoAdvertisement(ZTRComScoreMetaData(), kAdMediaType);
    else tag->playContentPart(ZTRComScoreMetaData(), kContentMediaType);
}

void VODPlayerViewController::playbackStalled(const Notification& notification) {
    // The tag goes on through a stall here; the resume reports the part again.
    ZTR_LOG(DEBUG, "Playback Stalled - %@", Value(snapshotOf(notification)));
}

void VODPlayerViewController::playerCleanup() {
    QOLMViewController::playerCleanup();
    // Cleanup can be reached before loadView has created the spinner, hence the null test.
    if (activityIndicator_) activityIndicator_->stopAnimating();
}

// --- Controls ---

void VODPlayerViewController::tapOnView() { toggleVideoControls(true); }

// Shows the controls if they are hidden and show is true; in every other case it hides them. A tap
// passes true and so works as a toggle, while the timer passes false and can only hide. The hidden
// flag changes in the completion block, not at the start, so it describes the last finished
// animation.
void VODPlayerViewController::toggleVideoControls(bool show) {
    // Calls during an animation are dropped, not queued. Without this, a second tap would start an
    // opposite animation while the hidden flag still held its old value.
    if (isTransitioning()) return;
    setTransitioning(true);
    std::weak_ptr<VODPlayerViewController> weak = selfVOD();
    if (isVideoControlHidden() && show) {
        // The captions move up before the bar fades in, and the hide path moves them down only
        // after the bar has faded out, so the two do not overlap.
        updateConstraintToToolView(true);
        platform::UIView::animate(
            kControlAnimationSeconds,
            [weak] {
                if (auto self = weak.lock()) {
                    self->videoControls_->setAlpha(1);
                    self->doneButton_->setHidden(false);
                }
            },
            [weak](bool) {
                auto self = weak.lock();
                if (!self) return;
                self->setTransitioning(false);
                self->setVideoControlHidden(false);
                // The hide timer starts when the fade-in has finished, so the delay counts from
                // fully visible controls. The weak pointer lets the screen close while the timer
                // is pending.
                platform::DispatchQueue::main()->after(kControlsAutoHideSeconds, [weak] {
                    if (auto later = weak.lock()) later->toggleVideoControls(false);
                });
            });
        return;
    }
    platform::UIView::animate(
        kControlAnimationSeconds,
        [weak] {
            if (auto self = weak.lock()) {
                self->videoControls_->setAlpha(0);
                self->doneButton_->setHidden(true);
                // An open route picker goes away together with the button that it was opened from.
                if (auto picker = self->airplayController()) picker->dismissViewControllerAnimated(true);
            }
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->setTransitioning(false);
            self->setVideoControlHidden(true);
            self->updateConstraintToToolView(false);
        });
}

// Leaves exactly one of the two bottom constraints active, then lays out at once so that the
// captions move now. True places their lower edge 60 above the bottom of the screen, false 10
// above it.
void VODPlayerViewController::updateConstraintToToolView(bool toToolView) {
    CCContainerViewBottomToToolViewConstraint_->setActive(toToolView);
    CCContainerViewBottomToSuperConstraint_->setActive(!toToolView);
    CCContainerView_->layoutIfNeeded();
}

// Applies the start of content (event 0) or its end (event 1). The shared lines run first in both
// cases, then each branch sets what differs.
void VODPlayerViewController::updateVideoControlsOnEvent(int event, const QOLMSnapshotPtr& snapshot) {
    activityIndicator_->stopAnimating();
    doneButton_->setHidden(false);
    videoPlaceholder_->bringSubviewToFront(doneButton_);
    videoControls_->setHidden(false);
    // The bar is a child of the root, unlike the Done button and captions, so it has to be raised
    // there; raising it within the placeholder would not affect it.
    view()->bringSubviewToFront(videoControls_);
    playPauseButton_->setImage(platform::UIImage::imageNamed(kVODPauseImage));
    videoPlaceholder_->bringSubviewToFront(CCContainerView_);
    // toggleVideoControls takes its show branch only when this flag is true. Setting it just
    // before the call makes the controls appear at the start whatever state they were in.
    setVideoControlHidden(true);
    adLabel_->setHidden(true);
    timeLabel_->setHidden(false);
    playState_ = event == 0 ? "Playing" : "Ended";
    if (event == 0) {
        toggleVideoControls(true);
        playPauseButton_->setEnabled(true);
        CCContainerView_->setHidden(!isCCShowing());
        timeSlider_->setEnabled(true);
        double seconds = 0;
        if (snapshot && snapshot->playerItemModel())
            seconds = platform::CMTimeGetSeconds(snapshot->playerItemModel()->contentDuration());
        // An unknown or endless length leaves the maximum at the minimum.
        if (!std::isfinite(seconds)) seconds = 0;
        // A duration of 95 seconds gives a maximum of 95. With an unknown length and a minimum of
        // 0 the maximum is 0, the range is empty and seekTrackTapped refuses to seek.
        timeSlider_->setMaximumValue(std::max(timeSlider_->minimumValue(), seconds));
        videoDurationLabel_->setText(timeStringFromTimeInterval(timeSlider_->maximumValue()));
    } else if (event == 1) {
        playPauseButton_->setEnabled(false);
        CCContainerView_->setHidden(true);
        // Once content has ended, taps on the video no longer show or hide the controls.
        videoPlaceholder_->removeGestureRecognizer(tapGest_);
    }
    updateTimeText();
}

// Shows the action the button offers, not the current state: paused (1) shows the play image and
// playing (0) the pause image. Any other number leaves both the image and the state text
// unchanged.
void VODPlayerViewController::updatePlayPauseButton(long state) {
    if (state == 1) playPauseButton_->setImage(platform::UIImage::imageNamed(kVODPlayImage));
    else if (state == 0) playPauseButton_->setImage(platform::UIImage::imageNamed(kVODPauseImage));
    else return;
    playState_ = state == 1 ? "Paused" : "Playing";
    updateTimeText();
}

// The ad line and the time line share one position, so one is hidden when the other is shown.
// updateVideoControlsAfterAdslot swaps them back.
void VODPlayerViewController::updateAdSlotVideoControls(const QOLMSnapshotPtr&) {
    activityIndicator_->stopAnimating();
    doneButton_->setHidden(false);
    videoPlaceholder_->bringSubviewToFront(doneButton_);
    CCContainerView_->setHidden(true);
    adLabel_->setHidden(false);
    timeLabel_->setHidden(true);
}

void VODPlayerViewController::updateVideoControlsAfterAdslot() {
    currentTimeLabel_->setText(videoDurationLabel_->text());
    playPauseButton_->setEnabled(true);
    // Captions return only if the viewer had them on; the ad slot hid them without changing that
    // choice.
    CCContainerView_->setHidden(!isCCShowing());
    videoPlaceholder_->bringSubviewToFront(CCContainerView_);
    adLabel_->setHidden(true);
    timeLabel_->setHidden(false);
    updateTimeText();
}

void VODPlayerViewController::setTimeSliderValue(double seconds) {
    // Progress must not pull the thumb away while the user holds it. A time that is not finite,
    // such as that of an unknown position, becomes 0.
    if (!seeking()) timeSlider_->setValue(std::isfinite(seconds) ? seconds : 0);
}

void VODPlayerViewController::timeSliderTouchDown() { setSeeking(true); }
void VODPlayerViewController::timeSliderTouchUp() { setSeeking(false); }

void VODPlayerViewController::timeSliderValueChanged() {
    // Seeks go to whole seconds, rounded down, so 75.9 becomes 75. The label below uses the same
    // rounded value and therefore agrees with the seek.
    double target = std::floor(timeSlider_->value());
    ZTR_LOG(DEBUG, "Slider seeking to - %f", target);
    if (auto player = nPlayer()) player->seektoContentTimeInterval(target);
    setSeeking(false);
    // A paused video sends no progress: the elapsed time follows the slider at once.
    currentTimeLabel_->setText(timeStringFromTimeInterval(target));
    updateTimeText();
}

void VODPlayerViewController::playPauseButtonTapped() {
    auto player = nPlayer();
    // The player's rate decides, not the button's image, so a tap still does the right thing if
    // the two differ. With no player the tap counts as a request to play.
    if (player && player->rate() > 0) {
        manager()->pause();
        updatePlayPauseButton(1);
    } else {
        manager()->resume();
        updatePlayPauseButton(0);
    }
}

// Leaving early is marked as an unload with the full playback flag cleared, both before clearVideo
// takes the session down.
void VODPlayerViewController::doneButtonPressed() {
    heartbeatMarkUnload();
    setFullplaybackDone(false);
    clearVideo();
}

// Only an ad is really resumed. Content makes no player call: the button changes to its paused
// look and the viewer starts it again.
void VODPlayerViewController::resumePlay() {
    if (!isAdPlaying()) updatePlayPauseButton(1);
    else manager()->resume();
}

// A notification without a reason counts as 0 and does nothing. Reason 2 means the old output has
// gone, for example unplugged headphones: an ad goes on, while content shows as paused.
void VODPlayerViewController::routeChanged(const Notification& notification) {
    Value reason = vodEntry(notification.userInfo, platform::AVAudioSessionRouteChangeReasonKey);
    auto code = reason.isNone() ? 0ull : static_cast<unsigned long long>(reason.integerValue());
    if (code == 1) {
        ZTR_LOG(DEBUG, "New Device available");
    } else if (code == 2) {
        ZTR_LOG(DEBUG, "New Device unavailable");
        resumePlay();
    }
}

// Pauses first so that the video does not run on behind the sheet. It then settles the link and
// the title, and offers both for sharing.
void VODPlayerViewController::shareButtonPressed(const std::shared_ptr<platform::UIView>& sender) {
    manager()->pause();
    std::string link = ZTRSettings::shared()->linkByType(ZTRLink::defaultVideoShare);
    // The link is built once and kept for later shares. With a base link ending in "/video" and
    // the slug "storm", it ends in "/video/storm/". A permalink that was already set is used as it
    // is.
    if (!permalink_.isString()) {
        Value segmentSlug = vodEntry(vidSeg(), "slug");
        permalink_ = segmentSlug.isString() ? Value(link + "/" + segmentSlug.string() + "/") : Value("");
    }
    Value segmentTitle = vodEntry(vidSeg(), "title");
    // An attributed segment title replaces the stored title for good, not just for this share; the
    // check after it guarantees a string for the text below.
    if (auto attributed = segmentTitle.objectAs<platform::AttributedString>()) vTitle_ = Value(attributed->string());
    if (!vTitle_.isString()) vTitle_ = Value("");
    std::string text = "From ZTRNews: " + vTitle_.string();
    std::vector<Value> items{Value(text)};
    // A link that does not parse is left out, and the text is shared alone.
    if (auto url = platform::URL::parse(permalink_.string())) items.push_back(Value(*url));
    auto sheet = std::make_shared<platform::UIActivityViewController>(items);
    sheet->setSubject(text);
    sheet->setModalPresentationStyle(platform::UIModalPresentationStyle::Popover);
    if (sender) {
        // A popover needs an anchor. The rectangle is in the sender's own coordinates, so the
        // source view must be that same sender.
        sheet->popoverPresentationController()->setSourceView(sender);
        sheet->popoverPresentationController()->setSourceRect(sender->bounds());
    }
    presentViewController(sheet, true);
}

// Chooses the event name by asset kind; status 0 means start and any other value means end. Slugs
// are compared whole, including the last slash: for a show asset, "dossary-files/main/" with
// status 1 gives "EpisodeEnded", but "dossary-files/main" would fall through to "ClipEnded".
std::string VODPlayerViewController::kochavaEventTypeForStatus(int status) const {
    bool start = status == 0;
    if (showAsset_) {
        Value showSlug = vodEntry(showParameters_, "showSlug");
        std::string s = showSlug.isString() ? showSlug.string() : std::string();
        if (s == "ztr-night-desk/full-episodes/" || s == "capitol-table/full-episodes/" || s == "dossary-files/main/")
            return start ? "EpisodeStarted" : "EpisodeEnded";
        if (s == "quorrel-report/main/" || s == "quorrel-report/recent/")
            return start ? "SegmentStarted" : "SegmentEnded";
    }
    return start ? "ClipStarted" : "ClipEnded";
}

// Adds the topic and show slugs as JSON when they are strings. If neither is present, or
// serializing fails, the event is still sent by name alone, so missing details never lose an
// event.
void VODPlayerViewController::kochavaTrackingEvent(const std::string& name) const {
    auto values = Value::dictionary();
    Value topicSlugValue = QOLMViewController::topicSlug();
    if (topicSlugValue.isString()) values.set("topic", topicSlugValue);
    if (topicPathSlug_.isString()) values.set("show", topicPathSlug_);
    if (values.count() == 0) {
        ZTRTrackingUtility::kochavaTrackingEvent(name);
        return;
    }
    auto json = platform::json::serialize(values);
    if (json) ZTRTrackingUtility::kochavaTrackingEvent(name, Value(*json));
    else ZTRTrackingUtility::kochavaTrackingEvent(name);
}

// Rebuilds the visible line from the state and the two hidden labels, so it must be called after
// any of them changes. With "Playing", "01:05" and "02:10" it reads "Playing 01:05 / 02:10"; an
// empty label counts as "00:00".
void VODPlayerViewController::updateTimeText() {
    std::string elapsed = currentTimeLabel_->text().empty() ? "00:00" : currentTimeLabel_->text();
    std::string total = videoDurationLabel_->text().empty() ? "00:00" : videoDurationLabel_->text();
    timeLabel_->setText(playState_ + " " + elapsed + " / " + total);
}

// Gives the provider its ad view source and the controller for ad clicks, plus the scene delegate
// for 360 video. A provider of another type is left untouched.
void VODPlayerViewController::attachProviderDelegates(const QOLMResourceProviderPtr& provider, bool for360) {
    auto ima = std::dynamic_pointer_cast<QOLMIMAResourceProvider>(provider);
    if (!ima) return;
    auto self = selfVOD();
    ima->setViewDelegate(std::static_pointer_cast<QOLMIMAResourceProviderViewDelegate>(self));
    ima->setAdClickThroController(std::static_pointer_cast<platform::UIViewController>(self));
    if (for360) ima->setDelegateFor360(std::static_pointer_cast<QOLMResourceProviderDelegateFor360>(self));
}

// Ads are drawn in the same view as the content, so the Done button and ad label, which are its
// children, can be raised above them.
std::shared_ptr<platform::UIView> VODPlayerViewController::adViewForIMAResourceProvider(
    const std::shared_ptr<QOLMIMAResourceProvider>&) {
    return videoPlaceholder_;
}

std::shared_ptr<platform::UIView> VODPlayerViewController::viewFor360VideoSceneForResourceProviderWithResourceProvider(
    const QOLMResourceProviderDelegateFor360::Provider&) {
    return videoPlaceholder_;
}

platform::UIInterfaceOrientation
VODPlayerViewController::currentUIInterfaceOrientationFor360RenderingForResourceProviderWithResourceProvider(
    const QOLMResourceProviderDelegateFor360::Provider&) {
    // The orientation is read afresh on each request, so the 360 rendering follows a rotation
    // without any state kept here.
    return platform::UIApplication::sharedApplication()->statusBarOrientation();
}
