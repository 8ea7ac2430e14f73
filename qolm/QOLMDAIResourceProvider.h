#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMDAIResourceConfiguration.h"
#include "QOLMDAIVideoDisplay.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMResourceProvider.h"
#include "platform/foundation/Value.h"
#include "platform/kits/ImaKit.h"

namespace platform {
class UIView;
class UIViewController;
}  // namespace platform

class QOLMDAIResourceProvider;

// Supplies the view in which the ad kit may render its ad UI.
class QOLMDAIResourceProviderViewDelegate {
public:
    virtual ~QOLMDAIResourceProviderViewDelegate() = default;
    virtual std::shared_ptr<platform::UIView> viewForDAIResourceProvider(QOLMDAIResourceProvider& provider) = 0;
};

// The provider of one stream whose ads are stitched in by the ad kit's
// stream manager (dynamic ad insertion), live or on demand. It asks the kit
// for the stream (after a media-platform load when the configuration has a
// PID), plays the stream URL the kit hands its video display on the
// framework's player, turns the stream manager's events into ad-break, ad
// and content callbacks, feeds the playhead and timed metadata back to the
// kit, keeps stream time (ads included) apart from content time, snaps a seek
// back to an unwatched break, skips watched breaks, and resumes shortly
// before an upcoming break.
//
// Everything runs on the main thread. Set-up errors (-6000, -6001, -6002)
// end in playbackFailedWithError; kit failures are reported as code 113.
class QOLMDAIResourceProvider : public QOLMResourceProvider,
                                public QOLMDAIVideoDisplayDelegate,
                                public platform::IMAAdsLoaderDelegate,
                                public platform::IMAStreamManagerDelegate,
                                public platform::IMAWebOpenerDelegate {
public:
    // initWithResourceConfiguration:. nullptr for any configuration other than exactly a QOLMDAIResourceConfiguration.
    static std::shared_ptr<QOLMDAIResourceProvider> create(QOLMResourceConfigurationPtr configuration);

    QOLMDAIResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration);

    std::shared_ptr<QOLMDAIResourceProviderViewDelegate> viewDelegate() const { return viewDelegate_.lock(); }
    void setViewDelegate(std::weak_ptr<QOLMDAIResourceProviderViewDelegate> d) { viewDelegate_ = std::move(d); }
    std::shared_ptr<platform::UIViewController> adClickThroController() const { return adClickThroController_.lock(); }
    // Also the presenting controller of click-throughs once the stream is loaded.
    void setAdClickThroController(std::weak_ptr<platform::UIViewController> controller);
    // True: a detected post-roll counts as watched and the stream's end ends the resource at once.
    bool skipPostroll() const { return skipPostroll_; }
    void setSkipPostroll(bool skip) { skipPostroll_ = skip; }

    // The URL of the stitched stream; none before the kit hands it over.
    const std::optional<std::string>& assetURLString() const { return assetURLString_; }
    // One QOLMInterstitialTimeRange per detected cue point, in stream time.
    platform::Value adInterstitials() const;
    // Stream time of a resume at the content time, moved before an upcoming break.
    double playerTimeAfterAdjustingForUpcomingAd(double contentTime);
    // What the provider holds, for those who host it.
    const std::shared_ptr<QOLMPlatformResourceProvider>& platformResourceProvider() const {
        return platformResourceProvider_;
    }
    const std::shared_ptr<platform::IMAAdsLoader>& adsLoader() const { return adsLoader_; }
    const std::shared_ptr<platform::IMAStreamManager>& streamManager() const { return streamManager_; }
    const std::shared_ptr<QOLMDAIVideoDisplay>& videoDisplay() const { return videoDisplay_; }
    const std::shared_ptr<platform::IMAAdsRenderingSettings>& adsRenderingSettings() const {
        return adsRenderingSettings_;
    }
    const std::shared_ptr<platform::IMAAdDisplayContainer>& adDisplayContainer() const { return adDisplayContainer_; }
    const std::shared_ptr<QOLMAdModel>& adModel() const { return adModel_; }
    bool resumeInProgress() const { return resumeInProgress_; }
    // The watched test: in the watched list by start time, else the kit's played flag.
    bool isAdPlayed(const std::shared_ptr<platform::IMACuepoint>& cuepoint) const;
    // The detected break whose start, in whole seconds, is the time's.
    std::shared_ptr<platform::IMACuepoint> adBreakStartingAt(double streamTime) const;
    // Set while an automatic skip seek of any DAI provider is under way.
    static bool skippingPlayedAd();

    // --- QOLMResourceProvider ---
    void kickOffResourceLoad() override;
    void cleanup() override;
    std::shared_ptr<QOLMPlayerItem> resourcePlayerItem() override { return playerItem_; }
    std::optional<std::string> resolvedContentURLString() override { return assetURLString_; }
    std::optional<std::string> assetType() override;
    std::optional<std::string> resolvedClosedCaptionURLString() override;
    QOLMResourceConfigurationClass classForResourceConfig() const override;
    // Nothing while a resume is under way.
    void play() override;
    void applyModelToSnapshot(QOLMSnapshot& snapshot) override;
    std::shared_ptr<QOLMVideoProgressInfo> videoProgressInfoForPlayerTime(double playerTime,
                                                                          double observerTime) override;
    platform::Value adCuePoints() override;
    void seekRequestedToStreamTime(double streamTime) override;

    // --- QOLMPlayerItemDelegate ---
    void playerItemDidStartPlayingContent(QOLMPlayerItem& item) override;
    void playerItemDidEndPlayingContent(QOLMPlayerItem& item) override;
    void seekRequestedToContentTimeInterval(QOLMPlayerItem& item, double seconds, QOLMPlayer& player) override;
    std::optional<double> currentContentTimeForPlayerItem(QOLMPlayerItem& item) override;
    void seekOnStartForPlayerItem(QOLMPlayerItem& item) override;

    // --- QOLMDAIVideoDisplayDelegate ---
    void daiRequestedLoadOfURL(const std::optional<std::string>& url) override;
    void daiRequestedPlay() override;
    void daiRequestedPause() override;
    // Nothing.
    void daiRequestedReset() {}

    // --- The kit's delegates ---
    void adsLoadedWithData(platform::IMAAdsLoader& loader,
                           const std::shared_ptr<platform::IMAAdsLoadedData>& data) override;
    void failedWithErrorData(platform::IMAAdsLoader& loader,
                             const std::shared_ptr<platform::IMAAdLoadingErrorData>& data) override;
    void didReceiveAdEvent(platform::IMAStreamManager& manager,
                           const std::shared_ptr<platform::IMAAdEvent>& event) override;
    void didReceiveAdError(platform::IMAStreamManager& manager,
                           const std::shared_ptr<platform::IMAAdError>& error) override;
    void adDidProgressToTime(platform::IMAStreamManager& manager, double time, double adDuration, int adPosition,
                             int totalAds, double adBreakDuration) override;
    void webOpenerWillOpenExternalBrowser(const platform::ObjectPtr& webOpener) override;
    void webOpenerWillOpenInAppBrowser(const platform::ObjectPtr& webOpener) override;
    void webOpenerDidOpenInAppBrowser(const platform::ObjectPtr& webOpener) override;
    void webOpenerWillCloseInAppBrowser(const platform::ObjectPtr& webOpener) override;
    void webOpenerDidCloseInAppBrowser(const platform::ObjectPtr& webOpener) override;

    // The ad tag parameters of the stream request (string to string).
    platform::Value encodedAdTagParams() const;

    std::string className() const override { return "QOLMDAIResourceProvider"; }

private:
    class InnerDelegate;
    using CuepointPtr = std::shared_ptr<platform::IMACuepoint>;

    std::shared_ptr<QOLMDAIResourceProvider> daiSelf();
    bool isLive() const;
    bool hasConversions() const { return detectedAdCuePoints_.has_value() && streamManager_ != nullptr; }
    double toContentTime(double streamTime) const;
    double toStreamTime(double contentTime) const;
    double itemCurrentSeconds() const;
    void innerLoadCompleted();
    void innerLoadFailed(const platform::ErrorPtr& error);
    void initializeIMALibrary();
    void failSetUp(long long code, const std::string& message);
    void addObserversForDAI();
    void cleanupDAIObservers();
    void progressTick(double observerSeconds);
    void autoSkipTick(double observerSeconds);
    void timedMetadataDetected(const platform::Notification& notification);
    std::shared_ptr<QOLMAdModel> adModelFromAd(const platform::IMAAd& ad) const;
    void adStarted(const std::shared_ptr<platform::IMAAd>& ad);
    void adCompleted(const std::shared_ptr<platform::IMAAd>& ad);
    void adBreakEnded();
    void reseekAfterForcedBreak();
    void snapBackTo(const CuepointPtr& cue, double streamTarget, QOLMPlayer& player);
    void resumeSeekCompleted(bool finished);

    std::weak_ptr<QOLMDAIResourceProviderViewDelegate> viewDelegate_;
    std::weak_ptr<platform::UIViewController> adClickThroController_;
    std::shared_ptr<platform::IMAAdsLoader> adsLoader_;
    std::shared_ptr<platform::IMAAdDisplayContainer> adDisplayContainer_;
    std::shared_ptr<platform::IMAAdsRenderingSettings> adsRenderingSettings_;
    bool skipPostroll_ = false;
    std::shared_ptr<QOLMPlatformResourceProvider> platformResourceProvider_;
    std::shared_ptr<InnerDelegate> innerDelegate_;
    std::weak_ptr<QOLMPlayer> player_;
    std::shared_ptr<QOLMPlayerItem> playerItem_;
    bool resourceLoaded_ = false;
    platform::ObjectPtr playerObserver_;
    platform::ObjectPtr adSkipObserver_;
    std::shared_ptr<platform::IMAStreamManager> streamManager_;
    std::shared_ptr<QOLMDAIVideoDisplay> videoDisplay_;
    std::shared_ptr<QOLMAdModel> adModel_;
    double currAdPodAccumDuration_ = 0;
    bool isPostRoll_ = false;
    bool hasPreRoll_ = false;
    bool hasPostRoll_ = false;
    double postRollStartTimeInStream_ = -1.0;
    std::shared_ptr<QOLMDAIResourceConfiguration> daiResourceConfig_;
    std::optional<std::string> assetURLString_;
    std::weak_ptr<platform::UIView> adView_;
    std::optional<std::vector<CuepointPtr>> detectedAdCuePoints_;
    std::vector<CuepointPtr> watchedAdCuePoints_;
    int adCount_ = 0;
    bool contentEndPending_ = false;
    double pendingContentSeek_ = 0;
    std::int64_t lastPodIndex_ = 0;
    double lastTimeOffset_ = 0;
    bool resumeInProgress_ = false;
    CuepointPtr detectedPostroll_;
    std::optional<std::string> videoId_;
};

using QOLMDAIResourceProviderPtr = std::shared_ptr<QOLMDAIResourceProvider>;
