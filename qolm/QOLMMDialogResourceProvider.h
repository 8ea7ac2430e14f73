#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMEnums.h"
#include "QOLMMDialogResourceProviderAdClickThruDelegate.h"
#include "QOLMResourceProvider.h"
#include "QOLMResourceProviderDelegate.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/StitchedAdSessionKit.h"

class QOLMMDialogResourceConfiguration;
class QOLMPlatformResourceProvider;

// The provider of a stream whose ads the stitched-ad session service has
// stitched in, live or on demand. It opens a session with the app's keys,
// requests the stream with the viewer's tracking and ad-decision data,
// reports the stream's ad breaks as slots and ads (one ad per break), keeps
// content time apart from stream time, turns seeks over unwatched breaks
// back to them, and reattaches or ends when the stream session expires.
//
// With a PID, the media-platform content is loaded first by an inner
// platform provider; its model supplies the asset key, title, captions and
// chapter times. Keys and tracking data go to the kit and the snapshot only,
// never to a log line. Main thread only.
class QOLMMDialogResourceProvider : public QOLMResourceProvider,
                                    public QOLMResourceProviderDelegate,
                                    public platform::StitchedAdStreamDelegate,
                                    public platform::StitchedAdOverlayViewDelegate {
public:
    // initWithResourceConfiguration:. nullptr for any configuration other than exactly a
    // QOLMMDialogResourceConfiguration.
    static std::shared_ptr<QOLMMDialogResourceProvider> create(QOLMResourceConfigurationPtr configuration);

    QOLMMDialogResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration);

    std::shared_ptr<QOLMMDialogResourceProviderAdClickThruDelegate> adClickThuDelegate() const {
        return adClickThuDelegate_.lock();
    }
    void setAdClickThuDelegate(std::weak_ptr<QOLMMDialogResourceProviderAdClickThruDelegate> delegate) {
        adClickThuDelegate_ = std::move(delegate);
    }
    // A post-roll counts as watched: the content ends with the item, without it.
    bool skipPostroll() const { return skipPostroll_; }
    void setSkipPostroll(bool skip) { skipPostroll_ = skip; }

    // The stitched stream's manifest URL that is played; none before the stream loaded.
    const std::optional<std::string>& assetURLString() const { return assetURLString_; }
    const std::shared_ptr<QOLMPlatformResourceProvider>& platformResourceProvider() const {
        return platformResourceProvider_;
    }
    // One ad model and one QOLMInterstitialTimeRange per break of the stream, in its order.
    const std::vector<QOLMAdModelPtr>& adBreaks() const { return adBreaks_; }
    const platform::Value& adInterstitials() const { return adInterstitials_; }

    // A fast-forward of the shared player starts: with a break playing over
    // AirPlay and preventAdSkippingOnAirPlay set, that break is remembered.
    void timeJumpStarted();
    // The fast-forward ended: over AirPlay with preventAdSkippingOnAirPlay
    // set, the remembered break, else an unwatched one before the player's
    // time, is played first. The remembered break is forgotten in any case.
    void timeJumpEnded();

    // --- QOLMResourceProvider ---
    void kickOffResourceLoad() override;
    void cleanup() override;
    std::shared_ptr<QOLMPlayerItem> resourcePlayerItem() override;
    void applyModelToSnapshot(QOLMSnapshot& snapshot) override;
    // Snap-back: a seek to a stream time past an unwatched break plays that break first.
    void seekRequestedToStreamTime(double streamTime) override;
    std::shared_ptr<QOLMVideoProgressInfo> videoProgressInfoForPlayerTime(double playerTime,
                                                                          double observerTime) override;
    // The time offset of every break's ad model; none without models.
    platform::Value adCuePoints() override;
    // The shared player's play and pause as user requests (also the overlay view's).
    void play() override;
    void pause() override;
    std::optional<std::string> resolvedContentURLString() override;
    std::optional<std::string> assetType() override;
    // The configuration's sidecar URL, else the caption URL of the inner platform provider's model.
    std::optional<std::string> resolvedClosedCaptionURLString() override;
    QOLMResourceConfigurationClass classForResourceConfig() const override;

    // --- QOLMPlayerItemDelegate ---
    void playerItemDidStartPlayingContent(QOLMPlayerItem& item) override;
    void playerItemDidEndPlayingContent(QOLMPlayerItem& item) override;
    void seekRequestedToContentTimeInterval(QOLMPlayerItem& item, double seconds, QOLMPlayer& player) override;
    void seekOnStartForPlayerItem(QOLMPlayerItem& item) override;
    std::optional<double> currentContentTimeForPlayerItem(QOLMPlayerItem& item) override;

    // --- QOLMResourceProviderDelegate, towards the inner platform provider only ---
    void resourceProviderLoadCompleted(const Provider& provider) override;
    void playbackFailedWithError(const Provider& provider, const platform::ErrorPtr& error) override;

    // --- The kit's stream delegate ---
    void streamDidLoad(const std::shared_ptr<platform::StitchedAdStream>& stream) override;
    void streamFailedToLoad(const platform::ErrorPtr& error) override;
    void streamAdBreakDidStart(const std::shared_ptr<platform::StitchedAdBreak>& adBreak,
                               std::int64_t timeRemaining) override;
    void streamAdBreakDidEnd(const std::shared_ptr<platform::StitchedAdBreak>& adBreak) override;
    void streamAdEventDidStart(const std::shared_ptr<platform::StitchedAdEvent>& event) override;
    void streamDidExpire(const std::shared_ptr<platform::StitchedAdStream>& stream) override;
    bool streamShouldProcessAdBreak(const std::shared_ptr<platform::StitchedAdBreak>& adBreak) override;

    // Tells the stream that playback is complete.
    void playbackComplete();
    // Hands the text-keyed timed ID3 metadata of a player item's notification to the stream.
    void timedMetadataDetected(const platform::Notification& notification);
    // Removes the periodic time observer; harmless twice.
    void cleanupMDialogObservers();
    // The stream time at which a start at content time `contentTime` begins,
    // moved off the breaks just after and around it.
    double playerTimeAfterAdjustingForUpcomingAd(double contentTime);
    // playedToEnd of the break's ad model (false when it has none), and setting it.
    bool adBreakWatchedToEnd(const std::shared_ptr<platform::StitchedAdBreak>& adBreak);
    void setAdBreakAsWatchedToEnd(const std::shared_ptr<platform::StitchedAdBreak>& adBreak);

    // --- State, for the host and tests ---
    const std::shared_ptr<platform::StitchedAdSession>& mDialogSession() const { return mDialogSession_; }
    const std::shared_ptr<platform::StitchedAdStream>& mDialogStream() const { return mDialogStream_; }
    const std::shared_ptr<platform::StitchedAdStreamContext>& mDialogStreamContext() const {
        return mDialogStreamContext_;
    }
    const QOLMAdModelPtr& currentAd() const { return currentAd_; }
    std::int64_t currentAdTimeRemaining() const { return currentAdTimeRemaining_; }
    QOLMQuartileEvent currentQuartile() const { return currentQuartile_; }
    double pendingContentSeek() const { return pendingContentSeek_; }
    bool contentEndPending() const { return contentEndPending_; }
    bool hasPreRoll() const { return hasPreRoll_; }
    bool hasPostRoll() const { return hasPostRoll_; }
    std::int64_t liveAdCount() const { return liveAdCount_; }
    bool resumeInProgress() const { return resumeInProgress_; }
    double lastTimeTracked() const { return lastTimeTracked_; }
    // Set while an automatic jump over a watched break runs, in any provider.
    static bool skippingPlayedAd();
    static void setSkippingPlayedAd(bool skipping);

    std::string className() const override { return "QOLMMDialogResourceProvider"; }

private:
    std::shared_ptr<QOLMMDialogResourceProvider> selfProvider();
    QOLMMDialogResourceConfiguration* mDialogResourceConfig() const;
    void reportFailure(std::int64_t code, const std::string& message);
    void reportFailure(const platform::ErrorPtr& error);

    void initializeMDialogLibrary();
    void createMDialogSession();
    platform::Value trackingData(const std::optional<std::string>& assetKey);
    platform::Value adDecisionServerData();
    static std::string uniformTrackingID();
    static std::string subscriptionCode(const std::optional<std::string>& status);

    void processStreamAndUpdateModel();
    QOLMAdModelPtr adModelFromAdBreak(const platform::StitchedAdBreak& adBreak, std::int64_t slotIndex);
    void addObserversForMDialog();
    void periodicTick(double time);
    void airPlayJumpCheck(double time);
    // Stream-time conversions of whole seconds; 0 without a stream.
    std::int64_t contentTimeOfStreamTime(double streamTime);
    std::int64_t streamTimeOfContentTime(double contentTime);
    std::int64_t indexOfBreak(const std::shared_ptr<platform::StitchedAdBreak>& adBreak) const;
    // The player the stream loaded with, else the delegate's.
    std::shared_ptr<QOLMPlayer> currentPlayer();
    bool playsToExternalDevice();
    bool preventsAdSkippingOnAirPlay() const;
    void seekPlayer(const std::shared_ptr<QOLMPlayer>& player, double seconds, std::function<void(bool)> completion);

    std::weak_ptr<QOLMMDialogResourceProviderAdClickThruDelegate> adClickThuDelegate_;
    bool skipPostroll_ = false;
    std::shared_ptr<QOLMPlatformResourceProvider> platformResourceProvider_;
    std::shared_ptr<platform::StitchedAdStreamContext> mDialogStreamContext_;
    std::shared_ptr<platform::StitchedAdSession> mDialogSession_;
    std::shared_ptr<platform::StitchedAdStream> mDialogStream_;
    std::weak_ptr<platform::StitchedAdSessionContext> mDialogContext_;
    std::vector<QOLMAdModelPtr> adBreaks_;
    platform::Value adInterstitials_;
    QOLMAdModelPtr currentAd_;
    std::int64_t currentAdTimeRemaining_ = 0;
    bool hasPreRoll_ = false;
    bool hasPostRoll_ = false;
    std::optional<std::string> assetURLString_;
    double pendingContentSeek_ = 0;
    QOLMQuartileEvent currentQuartile_ = QOLMQuartileEvent::zero;
    std::weak_ptr<QOLMPlayer> player_;
    platform::ObjectPtr playerObserver_;
    std::shared_ptr<platform::StitchedAdBreak> adBreakDuringTimeJump_;
    bool contentEndPending_ = false;
    double lastTimeTracked_ = 0;
    std::int64_t liveAdCount_ = 0;
    bool resumeInProgress_ = false;
};

using QOLMMDialogResourceProviderPtr = std::shared_ptr<QOLMMDialogResourceProvider>;
