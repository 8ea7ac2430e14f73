/*
 * Builds the pad's live screen, with the video in the upper part and a container for the segment
 * strip beneath it, and keeps that strip informed. While the screen is showing, a repeating timer
 * reloads the latest list; when a load completes, the new list is posted first and the playing
 * segment shortly after. Player events arrive through the overrides, which adjust the controls and
 * the live badge. Full-screen switching exchanges two constraint pairs that loadView makes and
 * setupView groups, so both must have run before the button is pressed.
 */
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

// The video's part of the screen height; the strip's container takes the rest. A height of 1000
// gives the video 600 and the container 400. fullScreenButtonPressed uses the same share to
// restore the regular frame, so the two places stay in step.
constexpr double kPadVideoShare = 0.6;

}  // namespace

// The timer's callback holds the screen weakly, so a running timer does not keep the screen alive.
// It is stopped here in case the screen goes while the timer is still scheduled.
LivestreamViewController_iPad::~LivestreamViewController_iPad() {
    if (liveUpdateTimer_) liveUpdateTimer_->invalidate();
}

void LivestreamViewController_iPad::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    root->setBackgroundColor(platform::UIColor::blackColor());
    auto video = std::make_shared<platform::UIView>(CGRectMake(0, 0, bounds.size.width, bounds.size.height * kPadVideoShare));
    root->addSubview(video);
    // This has to come before the buttons below, because they are added to videoPlaceholder and
    // bottomControlsView, which belong to controls_.
    controls_.build(video, false);
    // Placed from the right edge: at a width of 1024 the badge starts at 934 and ends at 1004,
    // which leaves a margin of 20. setupView hides it until live content shows.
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
    // No member keeps the container; fullScreenButtonPressed finds it again by this tag.
    container->setTag(kStripContainerTag);
    root->addSubview(container);

    using platform::NSLayoutAttribute;
    using platform::NSLayoutConstraint;
    using platform::NSLayoutRelation;
    // The four constraints form two alternative pairs. The regular pair ties the video between the
    // root's top and the container's top; the full-screen pair centres it vertically on the root
    // and ties its bottom to the root's bottom.
    videoTopConstraint_ = NSLayoutConstraint::constraintWithItem(video, NSLayoutAttribute::Top, NSLayoutRelation::Equal,
                                                                 root, NSLayoutAttribute::Top, 1, 0);
    videoBottomRegularConstraint_ = NSLayoutConstraint::constraintWithItem(
        video, NSLayoutAttribute::Bottom, NSLayoutRelation::Equal, container, NSLayoutAttribute::Top, 1, 0);
    videoCenterConstraint_ = NSLayoutConstraint::constraintWithItem(video, NSLayoutAttribute::CenterY,
                                                                    NSLayoutRelation::Equal, root,
                                                                    NSLayoutAttribute::CenterY, 1, 0);
    videoBottomFullScreenContaint_ = NSLayoutConstraint::constraintWithItem(
        video, NSLayoutAttribute::Bottom, NSLayoutRelation::Equal, root, NSLayoutAttribute::Bottom, 1, 0);
    // Only the regular pair starts active, which matches the initial false of fullScreenMode_.
    for (const auto& c : {videoTopConstraint_, videoBottomRegularConstraint_}) c->setActive(true);
    for (const auto& c : {videoCenterConstraint_, videoBottomFullScreenContaint_}) c->setActive(false);
    connectControls(root);
    wireActions();
}

void LivestreamViewController_iPad::wireActions() {
    // The screen owns the button and the button keeps this action, so a strong capture would make
    // a cycle that never frees the screen.
    std::weak_ptr<LivestreamViewController_iPad> weak = shared<LivestreamViewController_iPad>();
    fullScreenButton_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->fullScreenButtonPressed();
        },
        platform::UIControlEventTouchUpInside, "fullScreenButtonPressed:");
}

void LivestreamViewController_iPad::viewDidLoad() {
    LivestreamBaseViewController::viewDidLoad();
    setupView();
    // No completion is passed for these first loads, so they do not trigger the two posts that
    // latestUpdate chains to its own load.
    loadLatest(nullptr);
    loadTrending(nullptr);
}

void LivestreamViewController_iPad::setupView() {
    setupControls();
    liveBugButton_->setHidden(true);
    // The groups hold the same constraint objects as the members, so switching a group on or off
    // acts on the layout made in loadView.
    regular_ = {videoTopConstraint_, videoBottomRegularConstraint_};
    full_ = {videoCenterConstraint_, videoBottomFullScreenContaint_};
}

void LivestreamViewController_iPad::viewDidAppear(bool animated) {
    LivestreamBaseViewController::viewDidAppear(animated);
    std::weak_ptr<LivestreamViewController_iPad> weak = shared<LivestreamViewController_iPad>();
    // The first refresh comes one full interval after the screen appears, then at 20 s, 30 s and
    // so on; the list shown until then is the one viewDidLoad asked for.
    liveUpdateTimer_ = platform::Timer::scheduled(kRefreshInterval, true, [weak](platform::Timer&) {
        if (auto self = weak.lock()) self->latestUpdate();
    });
}

void LivestreamViewController_iPad::viewWillDisappear(bool animated) {
    LivestreamBaseViewController::viewWillDisappear(animated);
    // The pointer stays set after this, but an invalidated timer does not fire again. The next
    // viewDidAppear puts a new one in its place.
    if (liveUpdateTimer_) liveUpdateTimer_->invalidate();
}

void LivestreamViewController_iPad::prepareForSegue(platform::UIStoryboardSegue& segue, const Value& sender) {
    LivestreamBaseViewController::prepareForSegue(segue, sender);
    // Only the strip's embed segue is of interest here; for others the base's handling above is
    // enough.
    if (segue.identifier() != ZTRLiveScreens::kStripSegue) return;
    auto strip = std::dynamic_pointer_cast<ZTRNViewController>(segue.destinationViewController());
    if (!strip) return;
    // The strip refers back without owning the screen that embeds it.
    strip->setDelegate(std::static_pointer_cast<ZTRNViewControllerDelegate>(shared<LivestreamBaseViewController>()));
    strip_ = strip;
}

void LivestreamViewController_iPad::handleLoadError(const platform::ErrorPtr& error) {
    // One "Request Error" at a time: the refresh goes on behind it.
    auto shown = std::dynamic_pointer_cast<platform::UIAlertController>(presentedViewController());
    // An alert already on its way out does not count as shown, so a failure at that moment still
    // gets its own alert from the base.
    if (shown && shown->title() == "Request Error" && !shown->isBeingDismissed()) {
        // The base is not called on this path, so the activity indicator has to be turned off
        // here.
        displayActitityIndicator(false);
        return;
    }
    LivestreamBaseViewController::handleLoadError(error);
}

// --- Refresh ---

void LivestreamViewController_iPad::latestUpdate() {
    ZTR_LOG(DEBUG, "update latest called");
    std::weak_ptr<LivestreamViewController_iPad> weak = shared<LivestreamViewController_iPad>();
    // The posts are chained to the completion, not placed after the call, because the list may
    // still be the previous one when loadLatest returns.
    loadLatest([weak] {
        // The strip gets the new list first, then the now-playing mark for it.
        platform::DispatchQueue::main()->async([weak] {
            if (auto self = weak.lock()) self->latestFeedUpdatedNotification();
        });
        // The 0.1 s delay puts this behind the list post queued just above. Each step locks the
        // weak pointer for itself, since the screen may go away between them.
        platform::DispatchQueue::main()->after(kSegmentUpdateDelay, [weak] {
            if (auto self = weak.lock()) self->segmentUpdateNotification();
        });
    });
}

void LivestreamViewController_iPad::latestFeedUpdatedNotification() {
    Value info = Value::dictionary();
    // The key is set only when the list is an array. Otherwise the notification still goes out
    // with an empty dictionary, so observers have to allow for a missing list.
    if (latestSegmentList().isArray()) info.set("latestSegmentList", latestSegmentList());
    platform::NotificationCenter::defaultCenter().post(ZTRNViewController::kLatestFeedUpdatedNotification,
                                                       Value(shared<platform::UIViewController>()), info);
}

void LivestreamViewController_iPad::segmentUpdateNotification() {
    // In live mode the segment is looked up again each time, because a refresh may have brought a
    // different live entry. Other stream types keep the segment already set. If the list has no
    // live entry, the lookup gives an empty value and the check below ends the update without a
    // post.
    if (curStreamType() == kZTRNStreamTypeLive) setVidSeg(fetchLiveSegment(latestSegmentList()));
    if (!vidSeg().isDictionary()) return;
    platform::NotificationCenter::defaultCenter().post(
        ZTRNViewController::kSegmentUpdatedNotification, Value(shared<platform::UIViewController>()),
        Value::dictionary({{"nowPlayingSegment", vidSeg()}, {"nowPlayingSegmentType", Value(curStreamType())}}));
}

Value LivestreamViewController_iPad::fetchLiveSegment(const Value& list) const {
    // The first match wins: with the types "clip", "live", "live" the entry at index 1 is
    // returned. A list that is not an array, or has no live entry, falls through to the empty
    // value.
    if (list.isArray())
        for (std::size_t i = 0; i < list.count(); ++i)
            if (list[i]["type"] == Value("live")) return list[i];
    return Value();
}

// --- Events ---

void LivestreamViewController_iPad::qolmContentStarted(const Notification& notification) {
    LivestreamBaseViewController::qolmContentStarted(notification);
    // Marks the new segment in the strip as soon as content starts, without waiting for the next
    // refresh.
    segmentUpdateNotification();
}

void LivestreamViewController_iPad::qolmContentEnded(const Notification& notification) {
    ZTR_LOG(DEBUG, "Content End : %@", notification.userInfo);
    // The null snapshot counts as not live, so this call also hides the live badge.
    updateVideoControlsOnEvent(1, nullptr);
    ZTRTrackingUtility::kochavaTrackingEvent("SegmentEnded");
    // Names QOLMViewController directly, so the call goes past LivestreamBaseViewController; a
    // change to content-end handling there does not reach the pad through this method.
    QOLMViewController::qolmContentEnded(notification);
}

void LivestreamViewController_iPad::qolmAdStarted(const Notification& notification) {
    QOLMViewController::qolmAdStarted(notification);
    displayActitityIndicator(false);
    controls_.showAdvertisement(true);
    // Runs after the advertisement state is set, so the done button ends up visible and in front
    // during the ad.
    showDoneButton();
    controls_.bringDoneButtonToFront();
    ZTRTrackingUtility::kochavaTrackingEvent("VideoAdStarted");
}

void LivestreamViewController_iPad::qolmAdslotStarted(const Notification&) {
    // The host's ad-slot handling is left out: its ad flag rises with the first ad itself.
    liveBugButton_->setHidden(true);
    ZTRTrackingUtility::kochavaTrackingEvent("VideoAdStarted");
}

// --- Controls ---

void LivestreamViewController_iPad::fullScreenButtonPressed() {
    std::weak_ptr<LivestreamViewController_iPad> weak = shared<LivestreamViewController_iPad>();
    platform::UIView::animate(kFullScreenAnimation, [weak] {
        auto self = weak.lock();
        if (!self) return;
        // The target mode is worked out once and used throughout the block; fullScreenMode_
        // changes only after the constraints have been exchanged.
        bool toFull = !self->fullScreenMode_;
        // The old pair is released before the new one is activated. With both active, the video's
        // bottom would be tied to the container's top and to the root's bottom at once.
        for (const auto& c : toFull ? self->regular_ : self->full_) c->setActive(false);
        for (const auto& c : toFull ? self->full_ : self->regular_) c->setActive(true);
        self->fullScreenMode_ = toFull;
        // The headless layout applies the placement the active constraints describe.
        auto bounds = self->view()->bounds();
        // The video view has no member of its own, so it is reached as the parent of the
        // placeholder.
        auto video = self->controls_.videoPlaceholder->superview();
        if (video)
            video->setFrame(toFull ? bounds
                                   : CGRectMake(0, 0, bounds.size.width, bounds.size.height * kPadVideoShare));
        // The container keeps its frame and is only hidden, so the strip comes back in place on
        // return to the regular size.
        if (auto container = self->view()->viewWithTag(kStripContainerTag)) container->setHidden(toFull);
        self->view()->layoutIfNeeded();
    });
}

void LivestreamViewController_iPad::showDoneButton() {
    // Alpha and the hidden flag are both reset, since either one alone could keep the button
    // invisible; its container has to be visible too.
    controls_.doneButton->setAlpha(1);
    controls_.doneButton->setHidden(false);
    controls_.topContainerView->setHidden(false);
}

void LivestreamViewController_iPad::hideDoneButton() {
    controls_.doneButton->setHidden(true);
    controls_.topContainerView->setHidden(true);
}

void LivestreamViewController_iPad::updateVideoControlsOnEvent(long event, const QOLMSnapshotPtr& snapshot) {
    displayActitityIndicator(false);
    showDoneButton();
    controls_.bringDoneButtonToFront();
    controls_.videoControls->setHidden(false);
    // Raises the controls over their siblings in the placeholder, the badge included. The badge
    // can therefore only be put on top after this step.
    controls_.videoPlaceholder->bringSubviewToFront(controls_.videoControls);
    bool live = snapshot && snapshot->isLive();
    liveBugButton_->setHidden(!live);
    // When showTimes returns false, the badge is raised above the controls that were just brought
    // forward; otherwise it stays beneath them.
    if (!controls_.showTimes(snapshot)) controls_.videoPlaceholder->bringSubviewToFront(liveBugButton_);
    finishVideoControlsOnEvent(event);
}

// The pad switches the top controls at once and runs no animation of its own here.
void LivestreamViewController_iPad::fadeTopControls(bool show) {
    if (show)
        showDoneButton();
    else
        hideDoneButton();
}
