#pragma once

#include <memory>
#include <vector>

#include "QOLMSnapshot.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "platform/ui/UIView.h"

class LivestreamBaseViewController;

// The controls both live screens build the same way: the video area, the
// top row, the bottom bar with play/pause, scrubber, times, caption, share
// and Cast/AirPlay, and the loading indicator. The screens own one each and
// add what differs (the phone's list buttons, the pad's badge and strip).
class LivestreamControls {
public:
    static constexpr double kBarAlpha = 0.6;

    // Builds the views into root, sized to it.
    void build(const std::shared_ptr<platform::UIView>& root, bool withListButtons);

    // setupView's shared steps: the top gradient, the bar colour, the scrubber
    // images and width, and the tap on the video.
    void style(const std::shared_ptr<platform::UIView>& root);
    void displayActivityIndicator(bool show);
    // The time labels and scrubber follow the snapshot: shown for recorded
    // content with a duration, hidden (and the scrubber reset) otherwise.
    // True when they are shown.
    bool showTimes(const QOLMSnapshotPtr& snapshot);
    // The playhead's time in the elapsed label and the time line.
    void showElapsed(double seconds);
    // Whether the time line reads "Playing" or "Paused".
    void showPlayState(bool paused);
    void setTimeSliderValue(double value, bool seeking);
    // What plays, for the reader: live or a recorded segment, and its title.
    void showNowPlaying(const platform::Value& segment, bool live);
    // The ad line, for the terminal: an ad plays where the video goes.
    void showAdvertisement(bool show);
    // The done button sits in the top row: the row comes to the front of the video with it.
    void bringDoneButtonToFront();

    std::shared_ptr<platform::UIView> videoPlaceholder, videoControls, bottomControlsView, topContainerView;
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator;
    std::shared_ptr<platform::UIButton> doneButton, liveButton, latestButton, trendingButton;
    std::shared_ptr<platform::UIButton> playPauseButton, closedCaptionButton, socialShareButton, airplayButton;
    std::shared_ptr<platform::UILabel> currentTimeLabel, videoDurationLabel, timerDivider, nowPlayingLabel, adLabel;
    // The three time labels stay the screen's record of the times, in a
    // holder the reader never sees; the time line reads them as one, as the
    // on-demand player's does: "Playing 00:07 / 00:30".
    std::shared_ptr<platform::UIView> timeLabelsView;
    std::shared_ptr<platform::UILabel> timeLine;
    std::shared_ptr<platform::UISlider> timeSlider;

private:
    void updateTimeLine();

    bool paused_ = false;
};
