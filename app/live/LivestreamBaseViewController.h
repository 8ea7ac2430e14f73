#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "QOLMIMAResourceProvider.h"
#include "QOLMResourceConfiguration.h"
#include "links/ZTRLinkDestination.h"
#include "live/LivestreamControls.h"
#include "live/ZTRNViewControllerDelegate.h"
#include "player/AirplayViewController.h"
#include "player/QOLMViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIView.h"

// The common base of the channel's live screens. It starts on the live
// stream (or on the recorded segment a link asked for), keeps the channel's
// three lists, plays recorded segments with a pre-roll on the first play and
// every fourth after it, rolls over to the next segment of the same list and
// back to live after the last, and posts what the segment strip follows.
// The screens build the shared controls and add their own; the handlers both
// screens give the controls the same way live here.
class LivestreamBaseViewController : public QOLMViewController,
                                     public ZTRNViewControllerDelegate,
                                     public ZTRLiveLinkDestination,
                                     public QOLMIMAResourceProviderViewDelegate {
public:
    // Content types.
    static constexpr long kContentTypeLive = 0;
    static constexpr long kContentTypeDVR = 1;
    static constexpr const char* kPhoneAdUnit = "iu=/7319/kel-dor/mobile_app/ztrnews_iphone_app";
    static constexpr const char* kPadAdUnit = "iu=/7319/kel-dor/mobile_app/ztrnews_ipad_app";
    static constexpr std::int64_t kPreferredAdBitrate = 300;
    static constexpr const char* kBreakTitle = "ZTRN Live Video";
    static constexpr const char* kBreakHeadline = "WE'LL BE RIGHT BACK";
    static constexpr const char* kAssetTypeLabel = "601";
    static constexpr long kContentPartMediaType = 113;
    static constexpr long kAdvertisementMediaType = 200;
    static constexpr const char* kSegmentStartEvent = "kQOLMDWEventSegmentStart";
    static constexpr const char* kSegmentEndEvent = "kQOLMDWEventSegmentEnd";
    static constexpr const char* kPlayImage = "qol-play";
    static constexpr const char* kPauseImage = "qol-pause";
    static constexpr double kControlsAnimation = 0.5;
    // A live stream that failed is asked for again after this pause, doubled
    // at each failure up to the longest, until a stream plays.
    static constexpr double kLiveRetryFirstDelay = 2;
    static constexpr double kLiveRetryLongestDelay = 60;

    LivestreamBaseViewController();
    ~LivestreamBaseViewController() override;

    // --- Data model ---
    const platform::Value& livestreams() const { return livestreams_; }
    void setLivestreams(const platform::Value& list) override { livestreams_ = list; }
    const platform::Value& stream() const { return stream_; }
    void setStream(const platform::Value& segment) override { stream_ = segment; }
    const platform::Value& defaultLivestremURL() const { return defaultLivestremURL_; }
    const platform::Value& liveSegmentList() const { return liveSegmentList_; }
    const platform::Value& trendingSegmentList() const { return trendingSegmentList_; }
    const platform::Value& latestSegmentList() const { return latestSegmentList_; }
    ZTRNStreamType curStreamType() const { return curStreamType_; }
    void setCurStreamType(int type) override { curStreamType_ = type; }
    // Done: the host's clean-up and dismissal.
    void clearVideo() override { QOLMViewController::clearVideo(); }
    long curContentType() const { return curContentType_; }
    // Leaving a recorded segment reports its end.
    void setCurContentType(long type);
    std::int32_t adPlayedCount() const { return adPlayedCount_; }
    void setAdPlayedCount(std::int32_t count) { adPlayedCount_ = count; }
    bool isRollOver() const { return rollOver_; }
    void setRollOver(bool on) { rollOver_ = on; }
    const platform::Value& streamUrl() const { return streamUrl_; }
    void setStreamUrl(platform::Value url) { streamUrl_ = std::move(url); }
    std::shared_ptr<platform::UIButton> playPauseButton() const { return playPauseButton_.lock(); }
    std::shared_ptr<platform::UIView> videoPlaceholder() const { return videoPlaceholder_.lock(); }
    std::shared_ptr<platform::UIButton> airplayButton() const { return airplayButton_.lock(); }
    std::shared_ptr<platform::UIView> videoControls() const { return videoControls_.lock(); }
    std::shared_ptr<platform::UIView> bottomControlsView() const { return bottomControlsView_.lock(); }
    const std::shared_ptr<AirplayView>& airplayView() const { return airplayView_; }
    const platform::Value& promoImagePath() const { return promoImagePath_; }
    void setPromoImagePath(platform::Value path) { promoImagePath_ = std::move(path); }
    const LivestreamControls& controls() const { return controls_; }
    // The pending retry of a failed live stream, nullptr when none.
    const std::shared_ptr<platform::Timer>& liveRetryTimer() const { return liveRetryTimer_; }

    // --- Overrides of the host ---
    void viewDidLoad() override;
    void configTracking(const QOLMQOLConfigPtr& config) override;
    void registerNotifications() override;
    void playlistDone(const platform::Notification& notification) override;
    void qolmContentStarted(const platform::Notification& notification) override;
    // Both screens: the play/pause button follows the player, the time labels its playhead.
    void playCalled(const platform::Notification& notification) override;
    void pauseCalled(const platform::Notification& notification) override;
    void videoProgressEvent(const platform::Notification& notification) override;
    void playbackResumedFromStall(const platform::Notification& notification) override;
    platform::Value akamaiCustomData() const override;
    void configureAVPlayerLayer() override;
    void qolmAdEnded(const platform::Notification& notification) override;
    void qolmAdslotEnded(const platform::Notification& notification) override;
    void playbackStalled(const platform::Notification& notification) override;
    void playbackFailed(const platform::Notification& notification) override;
    void qolmImaAdPlaybackReady(const platform::Notification& notification) override;
    void qolmImaAdBuffering(const platform::Notification& notification) override;
    void playerCleanup() override;

    // --- Operations ---
    void setupNotification();
    void setupAirplayButton();
    void loadLive();
    void loadLatest(std::function<void()> completion);
    void loadTrending(std::function<void()> completion);
    void loadModel(const std::string& kind, std::function<void(const platform::Value&, const platform::ErrorPtr&)> completion);
    std::string getDefaultLivestreamUrl();
    void updateLiveList(const platform::Value& list);
    void updateLatestList(const platform::Value& list);
    void updateTrendingList(const platform::Value& list);
    void playQOLM();
    void configureAndPlayQOLM() override;
    void configureAndPlayQOLMWithPrerollAd();
    void checkAdPlayCountAndPlayQOLM();
    void configureAndPlayLive();
    void configureResourceByURL();
    void configureResourceWithIMAAdAndContentURL();
    void passAdditionalMetadata(QOLMResourceConfiguration& configuration);
    void rolloverAndPlayQOLM();
    void playStatusUpdated(const platform::Notification& notification);
    void updatePlayPauseButtonOnEvent(long event);
    void resetQOLMResourceProvider();
    void resetTrackers();
    void comscoreStreamTagInit();
    void kochavaTrackStart();
    void kochavaTrackEnd();
    void kochavaTrackSegmentStart();
    virtual void handleLoadError(const platform::ErrorPtr& error);
    platform::Value fetchSegment(const std::string& type, const platform::Value& list) const;
    // The not-found marker when no element's "sequence" equals the segment's.
    static constexpr long kNotFound = -1;
    long indexOfSegment(const platform::Value& segment, const platform::Value& list) const;
    virtual void displayActitityIndicator(bool show);
    virtual void updatePlayerSkin();
    // The playhead of a progress report, for the screen's scrubber and time label.
    virtual void showPlayhead(double seconds);
    void showCCConfigView();

    // --- The screens' shared controls ---
    void playPauseButtonTapped();
    void doneButtonPressed();
    void shareButtonPressed(const std::shared_ptr<platform::UIView>& sender);
    void resumePlay(const platform::Notification& notification);
    void tapOnView();
    void setTimeSliderValue(double value);
    // Fades the bar and the screen's top row in (then out again after the
    // screen's delay) or out; one fade at a time.
    void toggleVideoControls(bool show);
    virtual void updateVideoControlsOnEvent(long event, const QOLMSnapshotPtr& snapshot) = 0;
    // Pre-roll ads render in the video's place.
    std::shared_ptr<platform::UIView> adViewForIMAResourceProvider(
        const std::shared_ptr<QOLMIMAResourceProvider>&) override {
        return videoPlaceholder();
    }

    // --- The strip's questions ---
    bool respondsToPlayListDidSelectSegment() const override { return true; }
    void playListDidSelectSegment(const platform::Value& segment, ZTRNStreamType streamType) override;
    bool respondsToRejoinLiveStream() const override { return true; }
    void rejoinLiveStream() override;

    // The configured live and recorded media and asset ids.
    static platform::Value liveSetting(const char* key);

    std::string className() const override { return "LivestreamBaseViewController"; }

protected:
    // The screens connect their outlets here.
    void setOutlets(const std::shared_ptr<platform::UIButton>& playPause, const std::shared_ptr<platform::UIView>& placeholder,
                    const std::shared_ptr<platform::UIButton>& airplay, const std::shared_ptr<platform::UIView>& controls,
                    const std::shared_ptr<platform::UIView>& bottomControls);
    std::shared_ptr<LivestreamBaseViewController> liveSelf();
    void postLive(const char* name);
    // Connects the outlets to the shared controls and wires their shared actions.
    void connectControls(const std::shared_ptr<platform::UIView>& root);
    // setupView's shared steps: loading, the bar hidden, the styling, the tap on the video.
    void setupControls();
    // The end of an event's update: the pause image, then the bar shown on a
    // start (0) and hidden on an end (1).
    void finishVideoControlsOnEvent(long event);
    // The screen's part of a controls fade, run inside its animation.
    virtual void fadeTopControls(bool show) = 0;
    // A hide fade has begun.
    virtual void videoControlsHiding() {}
    virtual double controlsAutoHideDelay() const = 0;

    LivestreamControls controls_;

private:
    // What the configuration's arrival starts: the linked segment or the live list.
    void startFromConfiguration();
    // The live path again after the current pause; the second failure in a
    // row tells the viewer, once until a stream plays.
    void scheduleLiveRetry();
    void cancelLiveRetry();
    // The live item of the list (or the default stream) as what plays next.
    void chooseLiveStream();

    // Set when a configuration arrived while nothing was configured: the
    // host's start-up then asks for configureAndPlayQOLM, which starts the
    // channel instead.
    bool startPending_ = false;
    platform::Value livestreams_;
    platform::Value stream_;
    platform::Value defaultLivestremURL_;
    platform::Value liveSegmentList_;
    platform::Value trendingSegmentList_;
    platform::Value latestSegmentList_;
    ZTRNStreamType curStreamType_ = 0;
    long curContentType_ = kContentTypeLive;
    std::int32_t adPlayedCount_ = 0;
    bool rollOver_ = false;
    platform::Value streamUrl_;
    std::weak_ptr<platform::UIButton> playPauseButton_;
    std::weak_ptr<platform::UIView> videoPlaceholder_;
    std::weak_ptr<platform::UIButton> airplayButton_;
    std::weak_ptr<platform::UIView> videoControls_;
    std::weak_ptr<platform::UIView> bottomControlsView_;
    std::shared_ptr<AirplayView> airplayView_;
    platform::Value promoImagePath_;
    // What the playlist started last came to: a failure (with its error) or content.
    bool playlistFailed_ = false;
    platform::ErrorPtr playlistError_;
    bool contentStarted_ = false;
    int liveFailures_ = 0;
    double liveRetryDelay_ = kLiveRetryFirstDelay;
    std::shared_ptr<platform::Timer> liveRetryTimer_;
};
