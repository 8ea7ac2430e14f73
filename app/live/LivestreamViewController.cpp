/*
 * Runs the phone's live screen: it adds a streams button to the shared controls, routes taps to
 * the stream actions and slides the top row in and out. loadView builds and wires the views, and
 * viewDidLoad then fills topButtons_ and the constraint lists through setupView. show_ and hidden_
 * hold one entry per top button in the same order, with the done button at index 0, which the code
 * that moves the row relies on. Latest and trending taps load a list and then present it as a
 * strip, while a pick from the streams menu is handled in streamMenuDidReturn.
 */
#include "live/LivestreamViewController.h"

#include "QOLMConstants.h"
#include "QOLMHeartbeatAnalyticsProvider.h"
#include "QOLMPlayer.h"
#include "QOLMVideoProgressInfo.h"
#include "links/ZTRSharing.h"
#include "live/ZTRLiveScreens.h"
#include "live/ZTRNViewController.h"
#include "live/ZTRStreamMenuViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "trackers/ZTRTrackingUtility.h"

using platform::Notification;
using platform::Value;

void LivestreamViewController::loadView() {
    auto root = std::make_shared<platform::UIView>(platform::UIScreen::mainScreen()->bounds());
    root->setBackgroundColor(platform::UIColor::blackColor());
    controls_.build(root, true);
    auto bar = controls_.bottomControlsView->frame();
    streamsButton_ = std::make_shared<platform::UIButton>(platform::CGRectMake(bar.size.width - 300, 15, 80, 30));
    streamsButton_->setTitle("STREAMS", platform::UIControlStateNormal);
    controls_.bottomControlsView->addSubview(streamsButton_);
    connectControls(root);
    wireActions();
}

void LivestreamViewController::wireActions() {
    // The screen owns the controls that hold these handlers, so a strong pointer here would form a
    // cycle and keep the screen alive. With a weak one, an event that arrives after the screen is
    // gone does nothing.
    std::weak_ptr<LivestreamViewController> weak = shared<LivestreamViewController>();
    auto on = [weak](auto handler) {
        return [weak, handler](platform::UIControl&) {
            if (auto self = weak.lock()) handler(*self);
        };
    };
    const auto up = platform::UIControlEventTouchUpInside;
    controls_.liveButton->addTarget(on([](LivestreamViewController& s) { s.liveButtonPressed(); }), up, "liveButtonPressed:");
    controls_.latestButton->addTarget(on([](LivestreamViewController& s) { s.latestButtonPressed(); }), up,
                                      "latestButtonPressed:");
    controls_.trendingButton->addTarget(on([](LivestreamViewController& s) { s.trendingButtonPressed(); }), up,
                                        "trendingButtonPressed:");
    streamsButton_->addTarget(on([](LivestreamViewController& s) { s.streamsButtonPressed(); }), up,
                              "streamsButtonPressed:");
    controls_.timeSlider->addTarget(on([](LivestreamViewController& s) { s.timeSliderTouchDown(); }),
                                    platform::UIControlEventTouchDown, "timeSliderTouchDown:");
    // A finger can slide off the slider before it lifts, so both kinds of touch up have to end the
    // seek.
    controls_.timeSlider->addTarget(on([](LivestreamViewController& s) { s.timeSliderTouchUp(); }),
                                    up | platform::UIControlEventTouchUpOutside, "timeSliderTouchUp:");
    controls_.timeSlider->addTarget(on([](LivestreamViewController& s) { s.timeSliderValueChanged(); }),
                                    platform::UIControlEventValueChanged, "timeSliderValueChanged:");
}

void LivestreamViewController::viewDidLoad() {
    LivestreamBaseViewController::viewDidLoad();
    setupView();
}

void LivestreamViewController::setupView() {
    setupControls();
    topButtons_ = {controls_.doneButton, controls_.liveButton, controls_.latestButton, controls_.trendingButton};
    addConstraints();
}

void LivestreamViewController::addConstraints() {
    using platform::NSLayoutAttribute;
    using platform::NSLayoutConstraint;
    // The lists are emptied first so that another run does not append a second set and break the
    // match between index and button.
    show_.clear();
    hidden_.clear();
    for (std::size_t i = 0; i < topButtons_.size(); ++i) {
        auto shown = NSLayoutConstraint::constraintWithItem(topButtons_[i], NSLayoutAttribute::Top,
                                                            platform::NSLayoutRelation::Equal, controls_.topContainerView,
                                                            NSLayoutAttribute::Top, 1, i == 0 ? 8 : 18);
        // At -50 a button 30 points high ends 20 points above the row's top edge, so it is fully
        // outside the row.
        auto away = NSLayoutConstraint::constraintWithItem(topButtons_[i], NSLayoutAttribute::Top,
                                                           platform::NSLayoutRelation::Equal, controls_.topContainerView,
                                                           NSLayoutAttribute::Top, 1, -50);
        for (const auto& c : {shown, away}) {
            // Both constraints of a pair fix the same edge at required priority and would conflict
            // if active together, so they start inactive and are switched on later.
            c->setPriority(1000);
            c->setActive(false);
        }
        show_.push_back(shown);
        hidden_.push_back(away);
    }
}

void LivestreamViewController::showTopControlButtons(bool show) {
    view()->layoutIfNeeded();
    for (const auto& c : show_) c->setActive(false);
    for (const auto& c : hidden_) c->setActive(false);
    std::weak_ptr<LivestreamViewController> weak = shared<LivestreamViewController>();
    for (std::size_t i = 0; i < topButtons_.size(); ++i) {
        auto constraint = show ? show_[i] : hidden_[i];
        // The delay grows with the index: the done button starts at once and the fourth button
        // waits three times kTopRowStagger.
        platform::UIView::animate(kTopRowAnimation, static_cast<double>(i) * kTopRowStagger,
                                  platform::UIViewAnimationOptionCurveEaseIn, [weak, constraint] {
                                      constraint->setActive(true);
                                      // The layout pass has to run inside the block, since it
                                      // turns the new constraint into a moved frame that can be
                                      // animated.
                                      if (auto self = weak.lock()) self->view()->layoutIfNeeded();
                                  });
    }
    if (!show) {
        controls_.topContainerView->setAlpha(0);
        if (!show_.empty()) show_[0]->setActive(true);
    }
}

void LivestreamViewController::showDoneButton() {
    // Both lists are empty until addConstraints has run, and index 0 must not be read then.
    if (hidden_.empty() || show_.empty()) return;
    hidden_[0]->setActive(false);
    show_[0]->setActive(true);
    view()->layoutIfNeeded();
}

void LivestreamViewController::updatePlayerSkin() {
    LivestreamBaseViewController::updatePlayerSkin();
    controls_.liveButton->setSelected(curStreamType() == kZTRNStreamTypeLive);
    controls_.latestButton->setSelected(curStreamType() == kZTRNStreamTypeLatest);
    controls_.trendingButton->setSelected(curStreamType() == kZTRNStreamTypeTrending);
}

void LivestreamViewController::qolmContentEnded(const Notification& notification) {
    ZTR_LOG(DEBUG, "Content End : %@", notification.userInfo);
    // The null snapshot makes showTimes reset the scrubber and hide it together with the time
    // line.
    updateVideoControlsOnEvent(1, nullptr);
    QOLMViewController::qolmContentEnded(notification);
}

void LivestreamViewController::qolmAdStarted(const Notification& notification) {
    QOLMViewController::qolmAdStarted(notification);
    displayActitityIndicator(false);
    controls_.showAdvertisement(true);
    controls_.doneButton->setHidden(false);
    // An earlier hide may have left the row at alpha 0, so the done button needs three steps to be
    // reachable during an ad: the row made opaque, the row brought to the front, and the button's
    // resting constraint switched on. This follows showAdvertisement, which raises the ad line and
    // would otherwise end up above the row.
    controls_.topContainerView->setAlpha(1);
    controls_.bringDoneButtonToFront();
    showDoneButton();
    ZTRTrackingUtility::kochavaTrackingEvent("VideoAdStarted");
}

void LivestreamViewController::qolmAdslotStarted(const Notification& notification) {
    QOLMViewController::qolmAdslotStarted(notification);
    ZTRTrackingUtility::kochavaTrackingEvent("VideoAdStarted");
}

void LivestreamViewController::resetAppForWillResign(const Notification& notification) {
    QOLMViewController::resetAppForWillResign(notification);
}

// --- Actions ---

void LivestreamViewController::ccButtonPressed() { showCCConfigView(); }

void LivestreamViewController::liveButtonPressed() { rejoinLiveStream(); }

void LivestreamViewController::latestButtonPressed() { loadAndLaunchStrip(kZTRNStreamTypeLatest); }

void LivestreamViewController::trendingButtonPressed() { loadAndLaunchStrip(kZTRNStreamTypeTrending); }

void LivestreamViewController::loadAndLaunchStrip(ZTRNStreamType type) {
    displayActitityIndicator(true);
    toggleVideoControls(false);
    std::weak_ptr<LivestreamViewController> weak = shared<LivestreamViewController>();
    // The type is captured by value so the callback can still use it after this method returns. If
    // the screen is gone when the list arrives, no strip is opened.
    auto launch = [weak, type] {
        if (auto self = weak.lock()) self->launchZTRNViewControllerWithStream(type);
    };
    if (type == kZTRNStreamTypeLatest)
        loadLatest(launch);
    else
        loadTrending(launch);
}

void LivestreamViewController::launchZTRNViewControllerWithStream(ZTRNStreamType type) {
    auto strip = std::dynamic_pointer_cast<ZTRNViewController>(
        platform::UIStoryboard::storyboardWithName(ZTRLiveScreens::kPhoneStoryboard)
            ->instantiateViewControllerWithIdentifier(ZTRLiveScreens::kStripIdentifier));
    if (!strip) return;
    strip->setStreamType(type);
    strip->setSegmentList(type == kZTRNStreamTypeLatest ? latestSegmentList() : trendingSegmentList());
    strip->view()->setBackgroundColor(platform::UIColor::colorWithWhite(0, kStripBackgroundAlpha));
    strip->setDelegate(std::static_pointer_cast<ZTRNViewControllerDelegate>(shared<LivestreamBaseViewController>()));
    // Makes this screen the context the strip is presented over. With the style set below, the
    // video stays in place behind the strip and shows through as far as kStripBackgroundAlpha
    // allows.
    setDefinesPresentationContext(true);
    strip->setModalPresentationStyle(platform::UIModalPresentationStyle::OverCurrentContext);
    presentViewController(strip, true);
    strip_ = strip;
    displayActitityIndicator(false);
}

void LivestreamViewController::timeSliderTouchDown() { setSeeking(true); }

void LivestreamViewController::timeSliderTouchUp() { setSeeking(false); }

void LivestreamViewController::timeSliderValueChanged() {
    // The target is rounded down to a whole second, so 12.8 on the slider seeks to 12.
    double seconds = std::floor(controls_.timeSlider->value());
    ZTR_LOG(DEBUG, "Slider seeking to - %f", seconds);
    if (auto player = nPlayer()) player->seektoContentTimeInterval(seconds);
    setSeeking(false);
}

void LivestreamViewController::updateVideoControlsOnEvent(long event, const QOLMSnapshotPtr& snapshot) {
    displayActitityIndicator(false);
    controls_.topContainerView->setAlpha(1);
    controls_.bringDoneButtonToFront();
    controls_.videoControls->setHidden(false);
    controls_.videoPlaceholder->bringSubviewToFront(controls_.videoControls);
    controls_.showTimes(snapshot);
    finishVideoControlsOnEvent(event);
}

void LivestreamViewController::fadeTopControls(bool show) {
    // The alpha has to come back before the slide, or the buttons would move in unseen. Hiding
    // needs no such step, because showTopControlButtons clears the alpha itself.
    if (show) controls_.topContainerView->setAlpha(1);
    showTopControlButtons(show);
}

void LivestreamViewController::videoControlsHiding() {
    if (auto popover = airplayController()) popover->dismissViewControllerAnimated(true);
}

void LivestreamViewController::streamsButtonPressed() {
    auto menu = std::dynamic_pointer_cast<ZTRStreamMenuViewController>(
        platform::UIStoryboard::storyboardWithName(ZTRLiveScreens::kPhoneStoryboard)
            ->instantiateViewControllerWithIdentifier(ZTRLiveScreens::kStreamMenuIdentifier));
    if (!menu) return;
    // The list is copied because the live segment is pushed onto it below; without the copy, that
    // entry could end up in the latest list itself. If there is no latest list, the menu starts
    // from an empty array.
    Value streams = latestSegmentList().isArray() ? latestSegmentList().mutableCopy() : Value::array();
    Value live = fetchSegment("live", liveSegmentList());
    if (live.isDictionary()) streams.push(live);
    menu->setLivestreams(streams);
    // The lookup comes after the live segment is added, so that one can be found too: behind three
    // latest segments it has index 3. A segment that is not in the list opens the menu on entry 0.
    long index = indexOfSegment(vidSeg(), streams);
    menu->setIndex(index == kNotFound ? 0 : index);
    menu->setSequence(vidSeg().isDictionary() ? vidSeg()["sequence"].stringValue() : std::string());
    menu->setMenuButton(streamsButton_);
    menu->setAdPlayedCount(adPlayedCount());
    presentViewController(menu, true);
}

void LivestreamViewController::streamMenuDidReturn(const ZTRStreamMenuViewController& menu) {
    Value pick = menu.vidSeg();
    // An unchanged index means the viewer kept the current stream, so playback is left alone:
    // opening on index 2 and returning with 2 ends here.
    if (!pick.isDictionary() || menu.nextVidIndex() == menu.index()) return;
    // The screen's own pacing decides the pre-roll.
    streamsButton_->setEnabled(true);
    // The menu list is made of the latest segments plus the live one, so a pick that is not live
    // is played as part of the latest stream.
    if (pick["type"] == Value("live"))
        rejoinLiveStream();
    else
        playListDidSelectSegment(pick, kZTRNStreamTypeLatest);
}
