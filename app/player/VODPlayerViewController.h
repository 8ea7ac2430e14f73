/*
 * Holds the state of one full-screen video player and answers the events that its base class, the
 * ad provider and the caption panel send it. The video's inputs arrive through setters; some are
 * stored here, the rest in QOLMViewController, and the tracking getters read both back. Captions
 * have a path of their own: ccReceived fills the label, the panel's delegate calls restyle or hide
 * it, and the on/off choice lives in the user defaults instead of a member. The caption methods
 * expect their views to exist before a caption arrives or the panel opens.
 */
#pragma once

#include <memory>
#include <string>

#include "QOLMCCViewControllerDelegate.h"
#include "QOLMIMAResourceConfiguration.h"
#include "QOLMIMAResourceProvider.h"
#include "QOLMResourceProviderDelegateFor360.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRScreenInputs.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISlider.h"
#include "player/QOLMViewController.h"
#include "trackers/ZTRTrackingUtility.h"

class QOLMCCViewController;

// The full-screen player of one on-demand video: plays it by its
// media-platform PID with client-side ads (also as 360-degree video), shows
// its own controls, draws the captions and hands their style to the caption
// panel, and closes itself at the end of the playlist or on Done.
class VODPlayerViewController : public QOLMViewController,
                                public ZTRLinkDestination,
                                public VODPlayerViewControllerInputs,
                                public ZTRVODPlayerTrackingSource,
                                public QOLMIMAResourceProviderViewDelegate,
                                public QOLMResourceProviderDelegateFor360,
                                public QOLMCCViewControllerDelegate {
public:
    static constexpr const char* kStoryboardName = "VODPlayer";
    static constexpr const char* kIdentifier = "VODPlayerVC";
    // Key of the captions-on flag in the standard user defaults, read by isCCShowing and written
    // by setCCShowing. The choice outlives this screen, and renaming the key would lose what users
    // have stored.
    static constexpr const char* kCCShowingKey = "CCShowingKey";
    static constexpr std::int64_t kPreferredAdBitrate = 300;
    static constexpr long kContentMediaType = 112;
    static constexpr double kControlAnimationSeconds = 0.5;
    static constexpr double kControlsAutoHideSeconds = 5.0;
    static constexpr double kCCPanelAutoHideSeconds = 3.0;
    // What the reader is told when the video could not be played.
    static constexpr const char* kPlaybackFailedTitle = "Message";
    static constexpr const char* kPlaybackFailedMessage = "Video not available. Please try again later.";

    static void registerInStoryboard();

    // --- Inputs ---
    const platform::Value& PID() const { return PID_; }
    const platform::Value& vTitle() const { return vTitle_; }
    const platform::Value& is360Value() const { return is360_; }
    const platform::Value& permalink() const { return permalink_; }
    const platform::Value& promoImagePath() const { return promoImagePath_; }
    const platform::Value& showParameters() const { return showParameters_; }
    void setShowParameters(const platform::Value& v) { showParameters_ = v; }
    void setShowAsset(bool on) { showAsset_ = on; }
    // Only "360-mono" and "360-stereo" mean a 360-degree video.
    bool plays360() const;

    void setPID(const std::string& pid) override { PID_ = platform::Value(pid); }
    void setPermalink(const std::string& permalink) override { permalink_ = platform::Value(permalink); }
    void setVTitle(const std::string& title) override { vTitle_ = platform::Value(title); }
    // Slug, door type, content type, topic and topic slug go to setters of the base class, so its
    // code and the tracking getters below share one copy. A second member for one of them here
    // would split that state.
    void setSlug(const std::string& slug) override { setSlugValue(platform::Value(slug)); }
    void setDoorType(const std::string& doorType) override { setDoorTypeValue(platform::Value(doorType)); }
    void setIs360(const platform::Value& is360) override { is360_ = is360; }
    // The qualifier matters: a plain setVidSeg(segment) would call this same override until the
    // stack runs out. setSlug and its like need none, because the base setters they call have
    // other names.
    void setVidSeg(const platform::Value& segment) override { QOLMViewController::setVidSeg(segment); }
    void setContentType(const platform::Value& contentType) override { setContentTypeValue(contentType); }
    void setTopic(const platform::Value& topic) override { setTopicValue(topic); }
    void setPromoImagePath(const std::string& path) override { promoImagePath_ = platform::Value(path); }
    void setTopicSlug(const platform::Value& topicSlug) override { setTopicSlugValue(topicSlug); }
    void setTopicPathSlug(const platform::Value& topicPathSlug) override { topicPathSlug_ = topicPathSlug; }

    // --- ZTRVODPlayerTrackingSource ---
    platform::Value slug() const override { return QOLMViewController::slug(); }
    // The getters that forward to the base class name it for the same reason: an unqualified call
    // would be a virtual call back to the method itself.
    platform::Value topic() const override { return QOLMViewController::topic(); }
    platform::Value topicSlug() const override { return QOLMViewController::topicSlug(); }
    platform::Value topicPathSlug() const override { return topicPathSlug_; }
    platform::Value doorType() const override { return QOLMViewController::doorType(); }
    bool isShowAsset() const override { return showAsset_; }

    // --- Views ---
    std::shared_ptr<platform::UIView> videoPlaceholder() const { return videoPlaceholder_; }
    // The view getters return a shared pointer by value, so a caller that keeps one keeps the view
    // alive past this screen. The result is null while the view hasn't been created.
    std::shared_ptr<platform::UIView> videoControls() const { return videoControls_; }
    std::shared_ptr<platform::UIView> bottomContainerView() const { return bottomContainerView_; }
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator() const { return activityIndicator_; }
    std::shared_ptr<platform::UIButton> doneButton() const { return doneButton_; }
    std::shared_ptr<platform::UIButton> playPauseButton() const { return playPauseButton_; }
    std::shared_ptr<platform::UILabel> currentTimeLabel() const { return currentTimeLabel_; }
    std::shared_ptr<platform::UILabel> videoDurationLabel() const { return videoDurationLabel_; }
    std::shared_ptr<platform::UISlider> timeSlider() const { return timeSlider_; }
    std::shared_ptr<platform::UIButton> closedCaptionButton() const { return closedCaptionButton_; }
    std::shared_ptr<platform::UIButton> socialShareButton() const { return socialShareButton_; }
    std::shared_ptr<platform::UIView> CCContainerView() const { return CCContainerView_; }
    std::shared_ptr<platform::UILabel> CCLabel() const { return CCLabel_; }
    std::shared_ptr<platform::UIButton> airplayButton() const { return airplayButton_; }
    std::shared_ptr<platform::UITapGestureRecognizer> tapGest() const { return tapGest_; }
    // Returned by reference, unlike the views: it follows a later change of the member and is
    // valid only while this controller lives.
    const std::shared_ptr<platform::NSLayoutConstraint>& CCContainerViewBottomToSuperConstraint() const {
        return CCContainerViewBottomToSuperConstraint_;
    }
    const std::shared_ptr<platform::NSLayoutConstraint>& CCContainerViewBottomToToolViewConstraint() const {
        return CCContainerViewBottomToToolViewConstraint_;
    }
    // The caption panel last presented (none before).
    std::shared_ptr<QOLMCCViewController> ccPanel() const { return ccPanel_.lock(); }

    // --- Host overrides ---
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void configTracking(const QOLMQOLConfigPtr& config) override;
    void registerNotifications() override;
    void configureAVPlayerLayer() override;
    void configureAndPlayQOLM() override;
    void playerForPlayback(const Manager& manager, const std::shared_ptr<QOLMPlayer>& player) override;
    platform::Value akamaiCustomData() const override;
    void playCalled(const platform::Notification& notification) override;
    void pauseCalled(const platform::Notification& notification) override;
    void videoProgressEvent(const platform::Notification& notification) override;
    void playlistDone(const platform::Notification& notification) override;
    void qolmContentStarted(const platform::Notification& notification) override;
    void qolmContentEnded(const platform::Notification& notification) override;
    void qolmAdStarted(const platform::Notification& notification) override;
    void qolmAdEnded(const platform::Notification& notification) override;
    void qolmAdslotStarted(const platform::Notification& notification) override;
    void qolmAdslotEnded(const platform::Notification& notification) override;
    void qolmImaAdBuffering(const platform::Notification& notification) override;
    void resetAppForWillResign(const platform::Notification& notification) override;
    void resetAppForDidBecomeActive(const platform::Notification& notification) override;
    void playbackResumedFromStall(const platform::Notification& notification) override;
    void playbackStalled(const platform::Notification& notification) override;
    void playbackFailed(const platform::Notification& notification) override;
    void playerCleanup() override;
    // Reads the caption record from the notification's user info. A missing record, a record
    // without text and an empty text all count as no caption: the caption button is disabled and
    // the previous text stays in the label. Otherwise the label, the container, the button and the
    // style line are brought up to date together.
    void ccReceived(const platform::Notification& notification) override;

    // --- Own operations ---
    void setupView();
    void tapOnView();
    void toggleVideoControls(bool show);
    void updateConstraintToToolView(bool toToolView);
    // 0 content started (with its snapshot), 1 content ended.
    void updateVideoControlsOnEvent(int event, const QOLMSnapshotPtr& snapshot);
    void updatePlayPauseButton(long state);
    void updateAdSlotVideoControls(const QOLMSnapshotPtr& snapshot);
    void updateVideoControlsAfterAdslot();
    void setTimeSliderValue(double seconds);
    void resumePlay();
    void routeChanged(const platform::Notification& notification);
    QOLMIMAResourceConfigurationPtr configureAndPlayIMAAdAndContentByPID();
    QOLMIMAResourceConfigurationPtr configureAndPlayIMAAdAnd360ContentByPID();
    void playQOLM();
    void timeSliderTouchDown();
    void timeSliderTouchUp();
    void timeSliderValueChanged();
    void playPauseButtonTapped();
    void doneButtonPressed();
    void shareButtonPressed(const std::shared_ptr<platform::UIView>& sender);
    // The attribution event of a content start (0) or end (1).
    std::string kochavaEventTypeForStatus(int status) const;
    void kochavaTrackingEvent(const std::string& name) const;
    // The view the ad kit shows its ads in, the 360 scene's view and the orientation it renders for.
    std::shared_ptr<platform::UIView> adViewForIMAResourceProvider(
        const std::shared_ptr<QOLMIMAResourceProvider>& provider) override;
    std::shared_ptr<platform::UIView> viewFor360VideoSceneForResourceProviderWithResourceProvider(
        const QOLMResourceProviderDelegateFor360::Provider& provider) override;
    platform::UIInterfaceOrientation currentUIInterfaceOrientationFor360RenderingForResourceProviderWithResourceProvider(
        const QOLMResourceProviderDelegateFor360::Provider& provider) override;

    // --- Captions ---
    bool isCCShowing() const;
    // Stores the flag and mirrors it in the button's selected state. It leaves the caption
    // container alone, so a caller that wants captions to appear or vanish at once must also set
    // that view's hidden state, as CCSwitchValueChanged does.
    void setCCShowing(bool showing);
    // Gives the whole container the background colour found in the text. With several coloured
    // runs the last one wins: black followed by blue makes the container blue. Text without a
    // background colour leaves the container as it was.
    void updateCCContainerViewBackground(const platform::AttributedString& text);
    // Restyles the caption already in the label. Each argument is optional: a Value that doesn't
    // hold the expected font or colour leaves that part unchanged. Nothing happens while the label
    // is empty or itself hidden.
    void updateCCLabelAndView(const platform::Value& font, const platform::Value& color,
                              const platform::Value& backgroundColor);
    void ccButtonPressed();
    // This controller must be owned by a shared_ptr here, since the panel and its popover get
    // their delegate through shared_from_this. The caption button must exist too, as the popover
    // is anchored to its bounds.
    void showCCConfigView();
    void CCSwitchValueChanged(bool on) override;
    // The dictionary is keyed by the attributed-string names for font, foreground colour and
    // background colour; a key may be absent, which leaves that part of the style alone.
    void CCStyleAttributesChanged(const platform::Value& attributes) override;
    void CCViewControllerWillDisappear() override;
    void popoverPresentationControllerDidDismissPopover(platform::UIPopoverPresentationController&) override;

    std::string className() const override { return "VODPlayerViewController"; }

private:
    std::shared_ptr<VODPlayerViewController> selfVOD();
    // The line the terminal reads in the video, with the controls shown or
    // not: "Playing elapsed / total" as the two labels give the times.
    void updateTimeText();
    // What the caption label shows in words (font, colours), for the terminal.
    void updateCCStyleText();
    void seekTrackTapped();
    void resumePlayOnForeground(const platform::Notification& notification);
    // The provider answers to this screen: ad view, click-throughs, the 360 scene.
    void attachProviderDelegates(const QOLMResourceProviderPtr& provider, bool for360);

    platform::Value PID_, vTitle_, is360_, permalink_, promoImagePath_, topicPathSlug_, showParameters_;
    bool showAsset_ = false;
    // The video failed to play: the end of its playlist tells the reader.
    bool playbackFailed_ = false;
    // What the play/pause button last showed: "playing", "paused" or "ended".
    std::string playState_ = "Paused";
    // Weak, so this member doesn't keep a dismissed panel alive; ccPanel() returns null once the
    // panel is released. showCCConfigView overwrites it each time, so an earlier panel is no
    // longer reachable from here.
    std::weak_ptr<QOLMCCViewController> ccPanel_;

    std::shared_ptr<platform::UIView> videoPlaceholder_, videoControls_, bottomContainerView_;
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator_;
    // closedCaptionButton_ carries two separate states: ccReceived enables it when a caption has
    // text and disables it otherwise, while setCCShowing selects it when captions are on. A
    // selected button can therefore be disabled.
    std::shared_ptr<platform::UIButton> doneButton_, playPauseButton_, closedCaptionButton_, socialShareButton_,
        airplayButton_;
    std::shared_ptr<platform::UILabel> currentTimeLabel_, videoDurationLabel_, CCLabel_;
    std::shared_ptr<platform::UISlider> timeSlider_;
    // Carries the caption's background colour on behalf of CCLabel_, whose text has had its own
    // removed, and is the view that is hidden when captions are switched off.
    std::shared_ptr<platform::UIView> CCContainerView_;
    std::shared_ptr<platform::NSLayoutConstraint> CCContainerViewBottomToSuperConstraint_;
    std::shared_ptr<platform::NSLayoutConstraint> CCContainerViewBottomToToolViewConstraint_;
    std::shared_ptr<platform::UITapGestureRecognizer> tapGest_;
    // Own additions for the terminal: the title, the ad line, the state and time line and the caption style line.
    std::shared_ptr<platform::UILabel> titleLabel_, adLabel_, timeLabel_, CCStyleLabel_;
    std::shared_ptr<platform::UIView> timeLabelsView_, seekTrack_;
};
