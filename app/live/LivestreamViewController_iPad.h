/*
 * Declares the pad's variant of the live screen, which adds a refresh timer, an embedded strip and
 * a full-screen mode to the base's channel logic. The lifecycle, segue and player overrides drive
 * it, and the other public methods are the steps they and the timer run. Views and constraints
 * exist only after loadView, and the constraint groups only after setupView, so accessors give
 * null or empty results before that.
 */
#pragma once

#include <memory>
#include <vector>

#include "live/LivestreamBaseViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/NSLayoutConstraint.h"

class ZTRNViewController;

// The channel's live screen on the pad: the segment strip stays embedded
// below the video, the latest list is refreshed every 10 s while the screen
// is on screen, the strip is told which segment plays, the video can fill
// the screen, and a live badge shows during live content.
class LivestreamViewController_iPad : public LivestreamBaseViewController {
public:
    static constexpr double kRefreshInterval = 10.0;
    // Seconds between posting a refreshed list and posting the now-playing mark that refers to it.
    static constexpr double kSegmentUpdateDelay = 0.1;
    static constexpr double kAutoHideDelay = 4.0;
    static constexpr double kFullScreenAnimation = 1.0;
    static constexpr long kStripContainerTag = 900;

    ~LivestreamViewController_iPad() override;

    // Null until the screen first appears; after it disappears this still returns the old,
    // invalidated timer.
    const std::shared_ptr<platform::Timer>& liveUpdateTimer() const { return liveUpdateTimer_; }
    bool isFullScreenMode() const { return fullScreenMode_; }
    const std::shared_ptr<platform::UIButton>& liveBugButton() const { return liveBugButton_; }
    const std::shared_ptr<platform::UIButton>& fullScreenButton() const { return fullScreenButton_; }
    // Both groups are empty until setupView fills them, and after that exactly one of them is
    // meant to be active.
    const std::vector<std::shared_ptr<platform::NSLayoutConstraint>>& regularScreenConstraints() const { return regular_; }
    const std::vector<std::shared_ptr<platform::NSLayoutConstraint>>& fullScreenConstraints() const { return full_; }
    // The embedded strip, once the view has loaded.
    std::shared_ptr<ZTRNViewController> strip() const { return strip_.lock(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;
    void handleLoadError(const platform::ErrorPtr& error) override;
    void qolmContentStarted(const platform::Notification& notification) override;
    void qolmContentEnded(const platform::Notification& notification) override;
    void qolmAdStarted(const platform::Notification& notification) override;
    void qolmAdslotStarted(const platform::Notification& notification) override;

    void setupView();
    void latestUpdate();
    // Sends the current list as it stands and loads nothing itself; latestUpdate does the loading.
    void latestFeedUpdatedNotification();
    // Posts nothing while no segment is known.
    void segmentUpdateNotification();
    // Gives an empty value when there is no live entry, so callers check for a dictionary before
    // using the result.
    platform::Value fetchLiveSegment(const platform::Value& list) const;
    void fullScreenButtonPressed();
    void showDoneButton();
    void hideDoneButton();
    void updateVideoControlsOnEvent(long event, const QOLMSnapshotPtr& snapshot) override;

    std::string className() const override { return "LivestreamViewController_iPad"; }

protected:
    void fadeTopControls(bool show) override;
    double controlsAutoHideDelay() const override { return kAutoHideDelay; }

private:
    void wireActions();

    std::shared_ptr<platform::Timer> liveUpdateTimer_;
    // Tells which constraint group is active, and is changed only by fullScreenButtonPressed.
    bool fullScreenMode_ = false;
    std::shared_ptr<platform::UIButton> liveBugButton_;
    std::shared_ptr<platform::UIButton> fullScreenButton_;
    // The regular pair, active from loadView on.
    std::shared_ptr<platform::NSLayoutConstraint> videoTopConstraint_, videoBottomRegularConstraint_;
    // The full-screen pair, inactive until the first switch.
    std::shared_ptr<platform::NSLayoutConstraint> videoCenterConstraint_, videoBottomFullScreenContaint_;
    std::vector<std::shared_ptr<platform::NSLayoutConstraint>> regular_;
    std::vector<std::shared_ptr<platform::NSLayoutConstraint>> full_;
    // Weak because the strip is owned elsewhere; it is set in prepareForSegue and reads as null
    // once the strip is gone.
    std::weak_ptr<ZTRNViewController> strip_;
};
