#pragma once

#include <memory>
#include <optional>
#include <string>

#include "QOLMAdModel.h"
#include "QOLMIMAContentPlayhead.h"
#include "QOLMIMAResourceConfiguration.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMResourceProvider.h"
#include "QOLMResourceProviderDelegate.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/ImaKit.h"

class QOLMIMAResourceProvider;
class QOLMPlayer;
namespace platform {
class AVPlayer;
class UIView;
class UIViewController;
}  // namespace platform

// What the app's video screens supply: the view in which the ad kit shows ads.
class QOLMIMAResourceProviderViewDelegate {
public:
    virtual ~QOLMIMAResourceProviderViewDelegate() = default;
    // adViewForIMAResourceProvider:. Asked once per ad request; nullptr: no view.
    virtual std::shared_ptr<platform::UIView> adViewForIMAResourceProvider(
        const std::shared_ptr<QOLMIMAResourceProvider>& provider) = 0;
};

// The provider of one video with client-side ads of the ad kit. With a PID
// it first resolves the content (and the platform's ad call) through an inner
// media-platform provider; then it asks the kit for the ads of the ad call
// (the configured override first), lets the kit pause the content for each
// break and resume it afterwards, and turns the kit's ad events into the
// delegate's ad callbacks. An optional time-out gives up ads whose pre-roll
// has not begun in time. Loader and ad errors reach the delegate as error 113
// (the kit's code 1205 is ignored) and the content plays on.
//
// The kit is linked weakly: without it there is no loader, and only the
// time-out (when set) leads to the content. Everything runs on the main
// thread; the view delegate, click-through controller, player, the kit's ad
// player and the ad view are held weakly. An ad-end or quartile event while no
// ad is current, and a loaded or started event whose ad has no pod
// information, are ignored.
class QOLMIMAResourceProvider : public QOLMResourceProvider,
                                public QOLMResourceProviderDelegate,
                                public platform::IMAAdsLoaderDelegate,
                                public platform::IMAAdsManagerDelegate,
                                public platform::IMAWebOpenerDelegate {
public:
    // initWithResourceConfiguration:. nullptr for any configuration other than exactly a QOLMIMAResourceConfiguration.
    static std::shared_ptr<QOLMIMAResourceProvider> create(QOLMResourceConfigurationPtr configuration);

    QOLMIMAResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration);
    ~QOLMIMAResourceProvider() override;

    // --- Set by the app ---
    std::shared_ptr<QOLMIMAResourceProviderViewDelegate> viewDelegate() const { return viewDelegate_.lock(); }
    void setViewDelegate(std::weak_ptr<QOLMIMAResourceProviderViewDelegate> delegate) {
        viewDelegate_ = std::move(delegate);
    }
    // Where the kit presents its in-app click-through browser; reaches
    // rendering settings that exist already at once.
    std::shared_ptr<platform::UIViewController> adClickThroController() const { return adClickThroController_.lock(); }
    void setAdClickThroController(std::weak_ptr<platform::UIViewController> controller);
    // Also mutes the kit's ad player once it is known.
    void setMuted(bool muted) override;

    // --- QOLMResourceProvider ---
    // Posts kQOLMReourceLoadKickedOff; with a PID (even "") the inner
    // provider loads first, otherwise the ad request runs at once.
    void kickOffResourceLoad() override;
    // The content item: the platform model's content URL, else the configured asset URL.
    std::shared_ptr<QOLMPlayerItem> resourcePlayerItem() override;
    std::optional<std::string> resolvedContentURLString() override;
    std::optional<std::string> assetType() override;
    // The configured sidecar captions first, then the platform model's.
    std::optional<std::string> resolvedClosedCaptionURLString() override;
    // The inner provider's filling, the base's, then the ad call (before
    // substitution) and the cue points.
    void applyModelToSnapshot(QOLMSnapshot& snapshot) override;
    // A copy of the ads manager's cue points; none without them.
    platform::Value adCuePoints() override;
    // While an ad is current: the ads manager's; otherwise the base's.
    void pause() override;
    void resume() override;
    // The base clean-up, the time-out stopped, the inner provider cleaned
    // up, the kit's delegates cleared and the ads manager destroyed.
    void cleanup() override;
    QOLMResourceConfigurationClass classForResourceConfig() const override;
    // Tells the loader the content is complete; with a post-roll the
    // resource ends only after it.
    void playerItemDidEndPlayingContent(QOLMPlayerItem& item) override;

    // Seconds of the ad playing, by the ads manager; 0 without one.
    double currentMediaTime() const;
    double totalMediaTime() const;

    // --- As the inner platform provider's delegate ---
    void resourceProviderLoadCompleted(const Provider& provider) override;
    void playbackFailedWithError(const Provider& provider, const platform::ErrorPtr& error) override;

    // --- The kit's loader, manager and web opener ---
    void adsLoadedWithData(platform::IMAAdsLoader& loader,
                           const std::shared_ptr<platform::IMAAdsLoadedData>& data) override;
    void failedWithErrorData(platform::IMAAdsLoader& loader,
                             const std::shared_ptr<platform::IMAAdLoadingErrorData>& data) override;
    void didReceiveAdEvent(platform::IMAAdsManager& manager,
                           const std::shared_ptr<platform::IMAAdEvent>& event) override;
    void didReceiveAdError(platform::IMAAdsManager& manager,
                           const std::shared_ptr<platform::IMAAdError>& error) override;
    void adsManagerDidRequestContentPause(platform::IMAAdsManager& manager) override;
    void adsManagerDidRequestContentResume(platform::IMAAdsManager& manager) override;
    void adDidProgressToTime(platform::IMAAdsManager& manager, double mediaTime, double totalTime) override;
    void adsManagerAdPlaybackReady(platform::IMAAdsManager& manager) override;
    void adsManagerAdDidStartBuffering(platform::IMAAdsManager& manager) override;
    void adDidBufferToMediaTime(platform::IMAAdsManager& manager, double mediaTime) override;
    void webOpenerWillOpenExternalBrowser(const platform::ObjectPtr& webOpener) override;
    void webOpenerWillOpenInAppBrowser(const platform::ObjectPtr& webOpener) override;
    void webOpenerDidOpenInAppBrowser(const platform::ObjectPtr& webOpener) override;
    void webOpenerWillCloseInAppBrowser(const platform::ObjectPtr& webOpener) override;
    void webOpenerDidCloseInAppBrowser(const platform::ObjectPtr& webOpener) override;

    // The time-out's action: gives up the ads unless the pre-roll has begun.
    void cancelAd();

    // --- State, for the app and tests ---
    const QOLMIMAResourceConfigurationPtr& imaResourceConfig() const { return imaResourceConfig_; }
    const QOLMPlatformResourceProviderPtr& platformResourceProvider() const { return platformResourceProvider_; }
    const std::optional<std::string>& resolvedAdCallURLString() const { return resolvedAdCallURLString_; }
    const std::shared_ptr<platform::IMAAdsLoader>& adsLoader() const { return adsLoader_; }
    const std::shared_ptr<platform::IMAAdsManager>& adsManager() const { return adsManager_; }
    const std::shared_ptr<platform::IMAAdsRenderingSettings>& adsRenderingSettings() const {
        return adsRenderingSettings_;
    }
    const QOLMIMAContentPlayheadPtr& contentPlayhead() const { return contentPlayhead_; }
    const QOLMAdModelPtr& adModel() const { return adModel_; }
    std::shared_ptr<platform::AVPlayer> imaPlayer() const { return imaPlayer_.lock(); }
    const std::shared_ptr<platform::Timer>& prerollCancelTimer() const { return prerollCancelTimer_; }
    bool isPreroll() const { return isPreroll_; }
    bool isPostroll() const { return isPostroll_; }
    bool hasPostRoll() const { return hasPostRoll_; }
    bool prerollStarted() const { return prerollStarted_; }

    std::string className() const override { return "QOLMIMAResourceProvider"; }

private:
    std::shared_ptr<QOLMIMAResourceProvider> imaSelf();
    void addProtocolConformanceForIMADelegates();
    void initializeIMALibrary();
    void playContentVideo();
    QOLMAdModelPtr adModelFromAd(const platform::IMAAd& ad) const;
    void adLoaded(platform::IMAAdsManager& manager, const platform::IMAAd& ad);
    void adStarted(const platform::IMAAd& ad);
    void adEnded(const char* adText, const char* slotText);
    void quartile(QOLMQuartileEvent event);
    void findIMAPlayer();
    void stopPrerollCancelTimer();
    void releaseLoaderDelegate();
    // This provider as the kit's interfaces, or nothing when the kit does not know them.
    std::weak_ptr<platform::IMAAdsLoaderDelegate> asLoaderDelegate();
    std::weak_ptr<platform::IMAAdsManagerDelegate> asManagerDelegate();
    std::weak_ptr<platform::IMAWebOpenerDelegate> asWebOpenerDelegate();

    std::weak_ptr<QOLMIMAResourceProviderViewDelegate> viewDelegate_;
    std::weak_ptr<platform::UIViewController> adClickThroController_;

    std::weak_ptr<QOLMPlayer> player_;
    std::shared_ptr<platform::IMAAdsLoader> adsLoader_;
    std::shared_ptr<platform::IMAAdsManager> adsManager_;
    std::shared_ptr<platform::IMAAdsRenderingSettings> adsRenderingSettings_;
    QOLMIMAContentPlayheadPtr contentPlayhead_;
    QOLMAdModelPtr adModel_;
    QOLMPlatformResourceProviderPtr platformResourceProvider_;
    std::optional<std::string> resolvedAdCallURLString_;
    QOLMIMAResourceConfigurationPtr imaResourceConfig_;
    std::weak_ptr<platform::AVPlayer> imaPlayer_;
    std::weak_ptr<platform::UIView> adView_;
    bool isPreroll_ = false;
    bool isPostroll_ = false;
    bool hasPostRoll_ = false;
    bool prerollStarted_ = false;
    std::shared_ptr<platform::Timer> prerollCancelTimer_;

    // The kit's interfaces this class answers, as registered at construction.
    bool playheadConforms_ = false;
    bool loaderDelegateConforms_ = false;
    bool managerDelegateConforms_ = false;
    bool webOpenerDelegateConforms_ = false;
};

using QOLMIMAResourceProviderPtr = std::shared_ptr<QOLMIMAResourceProvider>;
