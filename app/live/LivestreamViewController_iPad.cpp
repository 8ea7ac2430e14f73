#include "live/LivestreamViewController_iPad.h"

#include <cmath>

#include "QOLMConstants.h"
#include "QOLMHeartbeatAnalyticsProvider.h"
#include "QOLMPlayer.h"
#include "QOLMVideoProgressInfo.h"
#include "links/ZTRSharing.h"
#include "live/ZTRLiveScreens.h"
#include "live/ZTRNViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "trackers/ZTRTrackingUtility.h"

using platform::CGRectMake;
using platform::Notification;
using platform::Value;

namespace {

constexpr double kPadVideoShare = 0.6;

}  // namespace

LivestreamViewController_iPad::~LivestreamViewController_iPad() {
    if (liveUpdateTimer_) liveUpdateTimer_->invalidate();
}

void LivestreamViewController_iPad::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    root->setBackgroundColor(platform::UIColor::blackColor());
    auto video = std::make_shared<platform::UIView>(CGRectMake(0, 0, bounds.size.width, bounds.size.height * kPadVideoShare));
    root->addSubview(video);
    controls_.build(video, false);
    liveBugButton_ = std::make_shared<platform::UIButton>(CGRectMake(bounds.size.width - 90, 70, 70, 26));
    liveBugButton_->setTitle("LIVE", platform::UIControlStateNormal);
    controls_.videoPlaceholder->addSubview(liveBugButton_);
    fullScreenButton_ = std::make_shared<platform::UIButton>(CGRectMake(bounds.size.width - 330, 15, 110, 30));
    fullScreenButton_->setTitle("FULL SCREEN", platform::UIControlStateNormal);
    controls_.bottomControlsView->addSubview(fullScreenButton_);
    // The strip's container; the embed segue puts the strip in it when the view loads.
    auto container = std::make_shared<platform::UIView>(CGRectMake(0, bounds.size.height * kPadVideoShare,
                                                                   bounds.size.width,
                                                                   bounds.size.height * (1 - kPadVideoShare)));
    container->setTag(kStripContainerTag);
    root->addSubview(container);

    using platform::NSLayoutAttribute;
    using platform::NSLayoutConstraint;
    using platform::NSLayoutRelation;
    videoTopConstraint_ = NSLayoutConstraint::constraintWithItem(video, NSLayoutAttribute::Top, NSLayoutRelation::Equal,
                                                                 root, NSLayoutAttribute::Top, 1, 0);
    videoBottomRegularConstraint_ = NSLayoutConstraint::constraintWithItem(
        video, NSLayoutAttribute::Bottom, NSLayoutRelation::Equal, container, NSLayoutAttribute::Top, 1, 0);
    videoCenterConstraint_ = NSLayoutConstraint::constraintWithItem(video, NSLayoutAttribute::CenterY,
                                                                    NSLayoutRelation::Equal, root,
                                                                    NSLayoutAttribute::CenterY, 1, 0);
    videoBottomFullScreenContaint_ = NSLayoutConstraint::constraintWithItem(
        video, NSLayoutAttribute::Bottom, NSLayoutRelation::Equal, root, NSLayoutAttribute::Bottom, 1, 0);
    for (const auto& c : {videoTopConstraint_, videoBottomRegularConstraint_}) c->setActive(true);
    for (const auto& c : {videoCenterConstraint_, videoBottomFullScreenContaint_}) c->setActive(false);
    setView(root);
    setOutlets(controls_.playPauseButton, controls_.videoPlaceholder, controls_.airplayButton, controls_.videoControls,
               controls_.bottomControlsView);
    wireActions();
}

void LivestreamViewController_iPad::wireActions() {
    std::weak_ptr<LivestreamViewController_iPad> weak = shared<LivestreamViewController_iPad>();
    auto on = [weak](auto handler) {
        return [weak, handler](platform::UIControl&) {
            if (auto self = weak.lock()) handler(*self);
        };
    };
    const auto up = platform::UIControlEventTouchUpInside;
    using Pad = LivestreamViewController_iPad;
    controls_.doneButton->addTarget(on([](Pad& s) { s.doneButtonPressed(); }), up, "doneButtonPressed:");
    controls_.playPauseButton->addTarget(on([](Pad& s) { s.playPauseButtonTapped(); }), up, "playPauseButtonTapped:");
    controls_.closedCaptionButton->addTarget(on([](Pad& s) { s.showCCConfigView(); }), up, "ccButtonPressed:");
    fullScreenButton_->addTarget(on([](Pad& s) { s.fullScreenButtonPressed(); }), up, "fullScreenButtonPressed:");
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

void LivestreamViewController_iPad::viewDidLoad() {
    LivestreamBaseViewController::viewDidLoad();
    setupView();
    loadLatest(nullptr);
    loadTrending(nullptr);
}

void LivestreamViewController_iPad::setupView() {
    displayActitityIndicator(true);
    controls_.videoControls->setHidden(true);
    liveBugButton_->setHidden(true);
    controls_.style(view());
    std::weak_ptr<LivestreamViewController_iPad> weak = shared<LivestreamViewController_iPad>();
    controls_.videoPlaceholder->addGestureRecognizer(std::make_shared<platform::UITapGestureRecognizer>(
        [weak](platform::UIGestureRecognizer&) {
            if (auto self = weak.lock()) self->tapOnView();
        },
        "tapOnView:"));
    regular_ = {videoTopConstraint_, videoBottomRegularConstraint_};
    full_ = {videoCenterConstraint_, videoBottomFullScreenContaint_};
}

void LivestreamViewController_iPad::viewDidAppear(bool animated) {
    LivestreamBaseViewController::viewDidAppear(animated);
    std::weak_ptr<LivestreamViewController_iPad> weak = shared<LivestreamViewController_iPad>();
    liveUpdateTimer_ = platform::Timer::scheduled(kRefreshInterval, true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->latestUpdate();
    });
}

void LivestreamViewController_iPad::viewWillDisappear(bool animated) {
    LivestreamBaseViewController::viewWillDisappear(animated);
    if (liveUpdateTimer_) liveUpdateTimer_->invalidate();
}

void LivestreamViewController_iPad::prepareForSegue(platform::UIStoryboardSegue& segue, const Value& sender) {
    LivestreamBaseViewController::prepareForSegue(segue, sender);
    if (segue.identifier() != ZTRLiveScreens::kStripSegue) return;
    auto strip = std::dynamic_pointer_cast<ZTRNViewController>(segue.destinationViewController());
    if (!strip) return;
    // The strip refers back without owning the screen that embeds it.
    strip->setDelegate(std::static_pointer_cast<ZTRNViewControllerDelegate>(shared<LivestreamBaseViewController>()));
    strip_ = strip;
}

void LivestreamViewController_iPad::registerNotifications() {
    LivestreamBaseViewController::registerNotifications();
    observe(platform::UIApplicationWillEnterForegroundNotification,
            static_cast<Handler>(&LivestreamViewController_iPad::resumePlay),
            Value(platform::UIApplication::sharedApplication()));
}

void LivestreamViewController_iPad::configureAVPlayerLayer() {
    if (videoLayer()) return;
    auto layer = std::make_shared<platform::AVPlayerLayer>();
    layer->frame = controls_.videoPlaceholder->bounds();
    controls_.videoPlaceholder->layer()->addSublayer(layer);
    setVideoLayer(layer);
    observe(kQOLMVideoProgress, &QOLMViewController::videoProgressEvent);
}

void LivestreamViewController_iPad::updatePlayerSkin() {
    controls_.showNowPlaying(vidSeg(), curContentType() == kContentTypeLive);
    if (airplayView()) airplayView()->setHidden(curStreamType() != kZTRNStreamTypeLive);
}

void LivestreamViewController_iPad::displayActitityIndicator(bool show) { controls_.displayActivityIndicator(show); }

void LivestreamViewController_iPad::handleLoadError(const platform::ErrorPtr& error) {
    // One "Request Error" at a time: the refresh goes on behind it.
    auto shown = std::dynamic_pointer_cast<platform::UIAlertController>(presentedViewController());
    if (shown && shown->title() == "Request Error" && !shown->isBeingDismissed()) {
        displayActitityIndicator(false);
        return;
    }
    LivestreamBaseViewController::handleLoadError(error);
}

// --- Refresh ---

void LivestreamViewController_iPad::latestUpdate() {
    ZTR_LOG(DEBUG, "update latest called");
    std::weak_ptr<LivestreamViewController_iPad> weak = shared<LivestreamViewController_iPad>();
    loadLatest([weak] {
        // The strip gets the new list first, then the now-playing mark for it.
        platform::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock()) self->latestFeedUpdatedNotification();
        });
        platform::DispatchQueue::main()->after(kSegmentUpdateDelay, [weak] {
            if (auto self = weak.lock()) self->segmentUpdateNotification();
        });
    });
}

void LivestreamViewController_iPad::latestFeedUpdatedNotification() {
    Value info = Value::dictionary();
    if (latestSegmentList().isArray()) info.set("latestSegmentList", latestSegmentList());
    platform::NotificationCenter::defaultCenter().post(ZTRNViewController::kLatestFeedUpdatedNotification,
                                                       Value(shared<platform::UIViewController>()), info);
}

void LivestreamViewController_iPad::segmentUpdateNotification() {
    if (curStreamType() == kZTRNStreamTypeLive) setVidSeg(fetchLiveSegment(latestSegmentList()));
    if (!vidSeg().isDictionary()) return;
    platform::NotificationCenter::defaultCenter().post(
        ZTRNViewController::kSegmentUpdatedNotification, Value(shared<platform::UIViewController>()),
        Value::dictionary({{"nowPlayingSegment", vidSeg()}, {"nowPlayingSegmentType", Value(curStreamType())}}));
}

Value LivestreamViewController_iPad::fetchLiveSegment(const Value& list) const {
    if (list.isArray())
        for (std::size_t i = 0; i < list.count(); ++i)
            if (list[i]["type"] == Value("live")) return list[i];
    return Value();
}

// --- Events ---

void LivestreamViewController_iPad::showPlayhead(double seconds) {
    setTimeSliderValue(seconds);
    controls_.currentTimeLabel->setText(timeStringFromTimeInterval(seconds));
}

void LivestreamViewController_iPad::qolmContentStarted(const Notification& notification) {
    LivestreamBaseViewController::qolmContentStarted(notification);
    updateVideoControlsOnEvent(0, snapshotOf(notification));
    displayActitityIndicator(false);
    segmentUpdateNotification();
}

void LivestreamViewController_iPad::qolmContentEnded(const Notification& notification) {
    ZTR_LOG(DEBUG, "Content End : %@", notification.userInfo);
    updateVideoControlsOnEvent(1, nullptr);
    ZTRTrackingUtility::kochavaTrackingEvent("SegmentEnded");
    QOLMViewController::qolmContentEnded(notification);
}

void LivestreamViewController_iPad::qolmAdStarted(const Notification& notification) {
    QOLMViewController::qolmAdStarted(notification);
    displayActitityIndicator(false);
    showDoneButton();
    controls_.bringDoneButtonToFront();
    ZTRTrackingUtility::kochavaTrackingEvent("VideoAdStarted");
}

void LivestreamViewController_iPad::qolmAdEnded(const Notification& notification) {
    QOLMViewController::qolmAdEnded(notification);
    ZTRTrackingUtility::kochavaTrackingEvent("VideoAdViewable");
}

void LivestreamViewController_iPad::qolmAdslotStarted(const Notification&) {
    // The host's ad-slot handling is left out: its ad flag rises with the first ad itself.
    liveBugButton_->setHidden(true);
    ZTRTrackingUtility::kochavaTrackingEvent("VideoAdStarted");
}

void LivestreamViewController_iPad::qolmAdslotEnded(const Notification& notification) {
    QOLMViewController::qolmAdslotEnded(notification);
}

void LivestreamViewController_iPad::playbackStalled(const Notification& notification) {
    QOLMViewController::playbackStalled(notification);
    auto snapshot = snapshotOf(notification);
    ZTR_LOG(DEBUG, "Playback Stalled - %@", snapshot ? Value(snapshot) : Value());
}

void LivestreamViewController_iPad::playbackFailed(const Notification& notification) {
    auto snapshot = snapshotOf(notification);
    ZTR_LOG(DEBUG, "Playback Failed - %@", snapshot ? Value(snapshot) : Value());
}

void LivestreamViewController_iPad::qolmImaAdPlaybackReady(const Notification&) {
    ZTR_LOG(DEBUG, "IMA Playback Ready");
}

void LivestreamViewController_iPad::qolmImaAdBuffering(const Notification&) {
    ZTR_LOG(DEBUG, "IMA Buffering");
    if (manager()) manager()->resume();
}

// --- Controls ---

void LivestreamViewController_iPad::fullScreenButtonPressed() {
    std::weak_ptr<LivestreamViewController_iPad> weak = shared<LivestreamViewController_iPad>();
    platform::UIView::animate(kFullScreenAnimation, [weak] {
        auto self = weak.lock();
        if (!self) return;
        bool toFull = !self->fullScreenMode_;
        for (const auto& c : toFull ? self->regular_ : self->full_) c->setActive(false);
        for (const auto& c : toFull ? self->full_ : self->regular_) c->setActive(true);
        self->fullScreenMode_ = toFull;
        // The headless layout applies the placement the active constraints describe.
        auto bounds = self->view()->bounds();
        auto video = self->controls_.videoPlaceholder->superview();
        if (video)
            video->setFrame(toFull ? bounds
                                   : CGRectMake(0, 0, bounds.size.width, bounds.size.height * kPadVideoShare));
        if (auto container = self->view()->viewWithTag(kStripContainerTag)) container->setHidden(toFull);
        self->view()->layoutIfNeeded();
    });
}

void LivestreamViewController_iPad::shareButtonPressed(const std::shared_ptr<platform::UIView>& sender) {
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
    if (auto popover = sheet->popoverPresentationController(); popover && sender) popover->setSourceView(sender);
    presentViewController(sheet, true);
}

void LivestreamViewController_iPad::showDoneButton() {
    controls_.doneButton->setAlpha(1);
    controls_.doneButton->setHidden(false);
    controls_.topContainerView->setHidden(false);
}

void LivestreamViewController_iPad::hideDoneButton() {
    controls_.doneButton->setHidden(true);
    controls_.topContainerView->setHidden(true);
}

void LivestreamViewController_iPad::toggleVideoControls(bool show) {
    if (isTransitioning()) return;
    setTransitioning(true);
    std::weak_ptr<LivestreamViewController_iPad> weak = shared<LivestreamViewController_iPad>();
    if (isVideoControlHidden() && show) {
        platform::UIView::animate(
            kControlsAnimation,
            [weak] {
                if (auto self = weak.lock()) {
                    self->controls_.videoControls->setAlpha(1);
                    self->showDoneButton();
                }
            },
            [weak](bool) {
                auto self = weak.lock();
                if (!self) return;
                self->setTransitioning(false);
                self->setVideoControlHidden(false);
                auto keep = self;
                platform::DispatchQueue::main()->after(kAutoHideDelay, [keep] { keep->toggleVideoControls(false); });
            });
        return;
    }
    platform::UIView::animate(
        kControlsAnimation,
        [weak] {
            if (auto self = weak.lock()) {
                self->controls_.videoControls->setAlpha(0);
                self->hideDoneButton();
            }
        },
        [weak](bool) {
            auto self = weak.lock();
            if (!self) return;
            self->setTransitioning(false);
            self->setVideoControlHidden(true);
        });
}

void LivestreamViewController_iPad::updateVideoControlsOnEvent(long event, const QOLMSnapshotPtr& snapshot) {
    displayActitityIndicator(false);
    showDoneButton();
    controls_.bringDoneButtonToFront();
    controls_.videoControls->setHidden(false);
    controls_.videoPlaceholder->bringSubviewToFront(controls_.videoControls);
    bool live = snapshot && snapshot->isLive();
    liveBugButton_->setHidden(!live);
    if (!controls_.showTimes(snapshot)) controls_.videoPlaceholder->bringSubviewToFront(liveBugButton_);
    controls_.playPauseButton->setImage(platform::UIImage::imageNamed(kPauseImage), platform::UIControlStateNormal);
    setVideoControlHidden(true);
    if (event == 0) {
        toggleVideoControls(true);
        controls_.playPauseButton->setEnabled(true);
    } else if (event == 1) {
        toggleVideoControls(false);
        controls_.playPauseButton->setEnabled(false);
    }
}

void LivestreamViewController_iPad::playPauseButtonTapped() {
    auto player = nPlayer();
    if (player && player->rate() > 0) {
        if (manager()) manager()->pause();
        updatePlayPauseButtonOnEvent(1);
        return;
    }
    updatePlayPauseButtonOnEvent(0);
    if (curContentType() == kContentTypeDVR) {
        if (manager()) manager()->resume();
    } else {
        rejoinLiveStream();
    }
}

void LivestreamViewController_iPad::doneButtonPressed() {
    if (auto heartbeat = heartbeatAnalyticsProvider()) heartbeat->markUnload();
    setFullplaybackDone(false);
    clearVideo();
}

void LivestreamViewController_iPad::resumePlay(const Notification&) {
    if (isAdPlaying()) {
        if (manager()) manager()->resume();
    } else {
        updatePlayPauseButtonOnEvent(1);
    }
}

void LivestreamViewController_iPad::tapOnView() { toggleVideoControls(true); }

void LivestreamViewController_iPad::setTimeSliderValue(double value) { controls_.setTimeSliderValue(value, seeking()); }
