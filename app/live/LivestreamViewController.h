#pragma once

#include <memory>
#include <vector>

#include "live/LivestreamBaseViewController.h"
#include "platform/ui/NSLayoutConstraint.h"

class ZTRNViewController;
class ZTRStreamMenuViewController;

// The channel's live screen on the phone: the base's channel logic with the
// phone's controls (done, live, latest and trending on top; play/pause,
// scrubber, times, caption, share and Cast/AirPlay below). Latest and
// trending open the segment strip over the screen.
class LivestreamViewController : public LivestreamBaseViewController {
public:
    static constexpr double kAutoHideDelay = 5.0;
    static constexpr double kTopRowAnimation = 0.2;
    static constexpr double kTopRowStagger = 0.1;
    static constexpr double kStripBackgroundAlpha = 0.8;

    const std::shared_ptr<platform::UIButton>& streamsButton() const { return streamsButton_; }
    const std::vector<std::shared_ptr<platform::UIButton>>& topControlButtonCollection() const { return topButtons_; }
    const std::vector<std::shared_ptr<platform::NSLayoutConstraint>>& topButtonShowConstrainsArray() const { return show_; }
    const std::vector<std::shared_ptr<platform::NSLayoutConstraint>>& topButtonHiddenConstrainsArray() const { return hidden_; }
    // The strip presented last (none before the first).
    std::shared_ptr<ZTRNViewController> presentedStrip() const { return strip_.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void updatePlayerSkin() override;
    void qolmContentEnded(const platform::Notification& notification) override;
    void qolmAdStarted(const platform::Notification& notification) override;
    void qolmAdslotStarted(const platform::Notification& notification) override;
    void resetAppForWillResign(const platform::Notification& notification) override;

    void setupView();
    void addConstraints();
    void ccButtonPressed();
    void liveButtonPressed();
    void latestButtonPressed();
    void trendingButtonPressed();
    void launchZTRNViewControllerWithStream(ZTRNStreamType type);
    // The stream menu over the screen: the latest segments and the live stream,
    // the one playing highlighted; its pick plays when it returns.
    void streamsButtonPressed();
    void streamMenuDidReturn(const ZTRStreamMenuViewController& menu);
    void timeSliderTouchDown();
    void timeSliderTouchUp();
    void timeSliderValueChanged();
    void updateVideoControlsOnEvent(long event, const QOLMSnapshotPtr& snapshot) override;
    void showTopControlButtons(bool show);
    void showDoneButton();

    std::string className() const override { return "LivestreamViewController"; }

protected:
    void fadeTopControls(bool show) override;
    // The AirPlay picker goes with the controls.
    void videoControlsHiding() override;
    double controlsAutoHideDelay() const override { return kAutoHideDelay; }

private:
    void wireActions();
    // Loads the list, then opens the strip over the screen on it.
    void loadAndLaunchStrip(ZTRNStreamType type);

    std::vector<std::shared_ptr<platform::UIButton>> topButtons_;
    std::vector<std::shared_ptr<platform::NSLayoutConstraint>> show_;
    std::vector<std::shared_ptr<platform::NSLayoutConstraint>> hidden_;
    std::weak_ptr<ZTRNViewController> strip_;
    std::shared_ptr<platform::UIButton> streamsButton_;
};
