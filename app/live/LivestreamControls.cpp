/*
 * Builds the view tree of a live screen and then updates its text, visibility and stacking as
 * playback changes. build has to run first, because the other methods use its views without a null
 * check and style reads the frames it has set. Times take two steps: showTimes and showElapsed
 * write into labels whose holder is hidden, and updateTimeLine joins that text with the paused
 * flag into the one line the viewer reads. The player is not called from here; callers pass in the
 * snapshot, seconds and flags.
 */
#include "live/LivestreamControls.h"

#include <algorithm>
#include <cmath>

#include "QOLMPlayerItemModel.h"
#include "player/QOLMViewController.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIScreen.h"

using platform::CGRectMake;

namespace {

std::shared_ptr<platform::UIButton> liveControlButton(const char* title, platform::CGRect frame) {
    auto button = std::make_shared<platform::UIButton>(frame);
    button->setTitle(title, platform::UIControlStateNormal);
    return button;
}

}  // namespace

void LivestreamControls::build(const std::shared_ptr<platform::UIView>& root, bool withListButtons) {
    auto bounds = root->bounds();
    double w = bounds.size.width, h = bounds.size.height;
    videoPlaceholder = std::make_shared<platform::UIView>(CGRectMake(0, 0, w, h));
    videoPlaceholder->setBackgroundColor(platform::UIColor::blackColor());
    // A tap on the video shows or hides the controls drawn over it.
    videoPlaceholder->setAccessibilityLabel("Video");
    root->addSubview(videoPlaceholder);

    topContainerView = std::make_shared<platform::UIView>(CGRectMake(0, 0, w, 60));
    doneButton = liveControlButton("DONE", CGRectMake(10, 8, 70, 30));
    topContainerView->addSubview(doneButton);
    // When withListButtons is false the three list buttons stay null, so a screen built that way
    // must not use them. Otherwise they sit at the right end with 10-point gaps, spanning w - 300
    // to w - 220, w - 210 to w - 120 and w - 110 to w - 10.
    if (withListButtons) {
        liveButton = liveControlButton("LIVE", CGRectMake(w - 300, 18, 80, 30));
        latestButton = liveControlButton("LATEST", CGRectMake(w - 210, 18, 90, 30));
        trendingButton = liveControlButton("TRENDING", CGRectMake(w - 110, 18, 100, 30));
        for (const auto& button : {liveButton, latestButton, trendingButton}) topContainerView->addSubview(button);
    }
    videoPlaceholder->addSubview(topContainerView);

    videoControls = std::make_shared<platform::UIView>(CGRectMake(0, h - 60, w, 60));
    bottomControlsView = std::make_shared<platform::UIView>(CGRectMake(0, 0, w, 60));
    playPauseButton = liveControlButton("PLAY/PAUSE", CGRectMake(10, 15, 40, 30));
    // Hiding the holder hides its labels too: showTimes may unhide them one by one and they still
    // do not appear next to timeLine.
    timeLabelsView = std::make_shared<platform::UIView>(CGRectMake(60, 20, 0, 0));
    timeLabelsView->setHidden(true);
    currentTimeLabel = std::make_shared<platform::UILabel>(CGRectMake(0, 0, 50, 20));
    timerDivider = std::make_shared<platform::UILabel>(CGRectMake(52, 0, 10, 20));
    timerDivider->setText("/");
    videoDurationLabel = std::make_shared<platform::UILabel>(CGRectMake(64, 0, 50, 20));
    for (const auto& label : {currentTimeLabel, timerDivider, videoDurationLabel}) timeLabelsView->addSubview(label);
    timeLine = std::make_shared<platform::UILabel>(CGRectMake(60, 15, 114, 30));
    timeLine->setHidden(true);
    timeSlider = std::make_shared<platform::UISlider>(CGRectMake(180, 20, std::max(0.0, w - 400), 20));
    closedCaptionButton = liveControlButton("CC", CGRectMake(w - 210, 15, 40, 30));
    socialShareButton = liveControlButton("SHARE", CGRectMake(w - 160, 15, 70, 30));
    airplayButton = liveControlButton("AIRPLAY", CGRectMake(w - 72, 3, 62, 54));
    for (const std::shared_ptr<platform::UIView>& view :
         {std::static_pointer_cast<platform::UIView>(playPauseButton), timeLabelsView,
          std::static_pointer_cast<platform::UIView>(timeLine), std::static_pointer_cast<platform::UIView>(timeSlider),
          std::static_pointer_cast<platform::UIView>(closedCaptionButton),
          std::static_pointer_cast<platform::UIView>(socialShareButton), std::static_pointer_cast<platform::UIView>(airplayButton)})
        bottomControlsView->addSubview(view);
    videoControls->addSubview(bottomControlsView);
    videoPlaceholder->addSubview(videoControls);

    nowPlayingLabel = std::make_shared<platform::UILabel>(CGRectMake(20, 70, std::max(0.0, w - 40), 44));
    nowPlayingLabel->setNumberOfLines(2);
    videoPlaceholder->addSubview(nowPlayingLabel);
    adLabel = std::make_shared<platform::UILabel>(CGRectMake(20, 116, 200, 20));
    adLabel->setText("Advertisement");
    adLabel->setHidden(true);
    videoPlaceholder->addSubview(adLabel);

    activityIndicator = std::make_shared<platform::UIActivityIndicatorView>(platform::UIActivityIndicatorViewStyle::WhiteLarge);
    activityIndicator->setCenter({w / 2, h / 2});
    videoPlaceholder->addSubview(activityIndicator);
}

void LivestreamControls::style(const std::shared_ptr<platform::UIView>&) {
    auto gradient = platform::CAGradientLayer::layer();
    auto screen = platform::UIScreen::mainScreen()->bounds().size;
    auto top = topContainerView->frame();
    // The longer screen side is used so the gradient covers the row in both orientations: a 375 by
    // 667 screen gives 667.
    gradient->frame = CGRectMake(top.origin.x, top.origin.y, std::max(screen.width, screen.height), top.size.height);
    gradient->colors = {platform::UIColor::colorWithWhite(0, kBarAlpha), platform::UIColor::colorWithWhite(0, 0)};
    topContainerView->layer()->insertSublayer(gradient, 0);
    bottomControlsView->setBackgroundColor(platform::UIColor::colorWithWhite(0, kBarAlpha));
    // The headless slider draws no track images; the scrubber keeps its width rule.
    auto frame = timeSlider->frame();
    frame.size.width = platform::UIScreen::mainScreen()->bounds().size.width;
    timeSlider->setFrame(frame);
}

void LivestreamControls::displayActivityIndicator(bool show) {
    if (show) {
        activityIndicator->startAnimating();
        activityIndicator->setHidden(false);
        // Other methods bring the top row or the ad line to the front, so the spinner has to be
        // raised again each time it is shown.
        videoPlaceholder->bringSubviewToFront(activityIndicator);
    } else {
        activityIndicator->stopAnimating();
        activityIndicator->setHidden(true);
    }
}

bool LivestreamControls::showTimes(const QOLMSnapshotPtr& snapshot) {
    auto model = snapshot ? snapshot->playerItemModel() : nullptr;
    // A duration of 0/0 is treated as absent, while 0/600 passes this test and goes on as a
    // recording of zero seconds.
    bool recorded = snapshot && !snapshot->isLive() && model &&
                    (model->contentDuration().value != 0 || model->contentDuration().timescale != 0);
    if (recorded) {
        for (const auto& label : {currentTimeLabel, videoDurationLabel, timerDivider}) label->setHidden(false);
        timeSlider->setHidden(false);
        timeSlider->setEnabled(true);
        double seconds = platform::CMTimeGetSeconds(model->contentDuration());
        // An infinite duration would otherwise become the slider's maximum and be formatted as the
        // total. As zero it leaves the maximum at 0 or the slider's minimum, whichever is larger.
        if (!std::isfinite(seconds)) seconds = 0;
        timeSlider->setMaximumValue(std::max(timeSlider->minimumValue(), seconds));
        videoDurationLabel->setText(QOLMViewController::timeStringFromTimeInterval(timeSlider->maximumValue()));
        timeLine->setHidden(false);
        updateTimeLine();
        return true;
    }
    timeSlider->setValue(0);
    timeSlider->setEnabled(false);
    timeSlider->setHidden(true);
    for (const auto& label : {currentTimeLabel, videoDurationLabel, timerDivider}) label->setHidden(true);
    timeLine->setHidden(true);
    return false;
}

void LivestreamControls::showElapsed(double seconds) {
    currentTimeLabel->setText(QOLMViewController::timeStringFromTimeInterval(seconds));
    updateTimeLine();
}

void LivestreamControls::showPlayState(bool paused) {
    paused_ = paused;
    updateTimeLine();
}

void LivestreamControls::updateTimeLine() {
    // The labels may still be empty, so each falls back on its own: no elapsed text and a total of
    // 00:30 read "Playing 00:00 / 00:30".
    std::string elapsed = currentTimeLabel->text().empty() ? "00:00" : currentTimeLabel->text();
    std::string total = videoDurationLabel->text().empty() ? "00:00" : videoDurationLabel->text();
    timeLine->setText(std::string(paused_ ? "Paused" : "Playing") + " " + elapsed + " / " + total);
}

void LivestreamControls::setTimeSliderValue(double value, bool seeking) {
    // During a seek the value is dropped, or playback would pull the thumb away from the viewer's
    // finger.
    if (!seeking) timeSlider->setValue(value);
}

void LivestreamControls::bringDoneButtonToFront() {
    // Raising the button only reorders it inside the row, so the row itself has to be raised among
    // the video's subviews as well.
    topContainerView->bringSubviewToFront(doneButton);
    videoPlaceholder->bringSubviewToFront(topContainerView);
}

void LivestreamControls::showNowPlaying(const platform::Value& segment, bool live) {
    // A segment that is not a dictionary, or whose headline is missing, empty or not a string,
    // gets the fixed title. A recorded segment with the headline Storm reads "RECORDED  Storm".
    platform::Value headline = segment.isDictionary() ? segment["headline"] : platform::Value();
    std::string title = headline.isString() && !headline.string().empty() ? headline.string() : "ZTRN Live";
    nowPlayingLabel->setText(std::string(live ? "LIVE  " : "RECORDED  ") + title);
}

void LivestreamControls::showAdvertisement(bool show) {
    adLabel->setHidden(!show);
    // A caller that also needs the done button on top has to call bringDoneButtonToFront after
    // this, since the view raised last ends up in front.
    if (show) videoPlaceholder->bringSubviewToFront(adLabel);
}
