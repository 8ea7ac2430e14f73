#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMResourceProvider.h"
#include "QOLMResourceProviderDelegate.h"
#include "QOLMVASTAd.h"
#include "QOLMVASTAdPlayerItem.h"
#include "QOLMVMAPResourceConfiguration.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"

class QOLMPlayer;
namespace platform {
class HTTPSession;
}

// The provider of one client-side pre-roll ad before one content video. With
// a PID it first resolves the content (and the ad call) through an inner
// media-platform provider; then it substitutes the ad call's tokens, decides
// from the call's "output" item whether it names a VMAP or a VAST document,
// fetches the documents (following at most 3 VAST wrapper redirects), chooses
// one media file and plays it in the shared player ahead of the content,
// reporting the ad slot, the ad, its progress and quartiles, and pinging the
// VAST tracking URLs of the whole wrapper chain. Nothing on the ad side ever
// surfaces as an error: it is logged (debug log) and the content plays.
//
// Threads: the provider is used on the main thread. Document completions
// arrive on the operation queue's threads; the pre-roll is claimed either by
// the ad start or by the load time-out, never both, on the serial queue
// "qolm.vmap.cancel.preroll"; the content is handed over at most once per
// load. Only http and https URLs taken from the documents are fetched or
// pinged.
class QOLMVMAPResourceProvider : public QOLMResourceProvider,
                                 public QOLMResourceProviderDelegate,
                                 public QOLMVASTAdPlayerItemDelegate {
public:
    // A uniform random integer below the bound (the bound is at least 1).
    using RandomSource = std::function<std::uint64_t(std::uint64_t upperBound)>;

    static constexpr const char* kQOLMVMAPOperationCompletionNotificationName = "kQOLMVMAPOperationCompletion";
    static constexpr const char* kQOLMVASTOperationCompletionNotificationName = "kQOLMVASTOperationCompletion";
    static constexpr const char* kPrerollCancellationQueueLabel = "qolm.vmap.cancel.preroll";
    // Wrapper redirects followed per load.
    static constexpr int kMaxVASTWrapperRedirects = 3;

    // initWithResourceConfiguration:. nullptr for any configuration other than
    // exactly a QOLMVMAPResourceConfiguration.
    static std::shared_ptr<QOLMVMAPResourceProvider> create(QOLMResourceConfigurationPtr configuration);

    QOLMVMAPResourceProvider(ConstructionKey key, QOLMResourceConfigurationPtr configuration);
    ~QOLMVMAPResourceProvider() override;

    // --- QOLMResourceProvider ---
    // Posts kQOLMReourceLoadKickedOff; with a PID the inner provider loads
    // first, otherwise the ad load starts at once.
    void kickOffResourceLoad() override;
    // The base clean-up, the time-out stopped, the ad's observers removed and
    // the inner provider cleaned up; nothing of the load is reported afterwards.
    void cleanup() override;
    // The inner provider's filling, the base's, then the ad call (before
    // substitution) and the ad cue points.
    void applyModelToSnapshot(QOLMSnapshot& snapshot) override;
    // [0] once an ad started, else empty.
    platform::Value adCuePoints() override;
    // The content item: the platform model's content URL, else the configured asset URL.
    std::shared_ptr<QOLMPlayerItem> resourcePlayerItem() override;
    std::optional<std::string> resolvedContentURLString() override;
    std::optional<std::string> assetType() override;
    // The configured sidecar captions first, then the platform model's.
    std::optional<std::string> resolvedClosedCaptionURLString() override;
    QOLMResourceConfigurationClass classForResourceConfig() const override;
    // The base operations, then the "resume"/"pause" pings while an ad plays;
    // a resume also reports an ad start that waited for it.
    void resume() override;
    void pause() override;
    // The base substitution plus [RANDOM], [timestamp] and [referrer_url],
    // and a rebuilt query (see the source for the exact steps).
    std::optional<std::string> adCallTokenSubstitution(const std::optional<std::string>& adCallURLString,
                                                       const std::optional<std::string>& mpxRefID,
                                                       const std::optional<std::string>& partnerID) override;

    // --- As the inner platform provider's delegate ---
    void resourceProviderLoadCompleted(const Provider& provider) override;
    void playbackFailedWithError(const Provider& provider, const platform::ErrorPtr& error) override;

    // --- QOLMVASTAdPlayerItemDelegate ---
    void adPlayerItemDidStartPlaying(QOLMVASTAdPlayerItem& item) override;
    void adPlayerItemDidFail(QOLMVASTAdPlayerItem& item) override;
    void adPlayerItemDidStall(QOLMVASTAdPlayerItem& item) override;
    void adPlayerItemDidResumePlaybackFromStall(QOLMVASTAdPlayerItem& item) override;

    // --- Handlers (operation threads for the documents, main thread otherwise) ---
    void vmapLoadCompleted(const platform::Notification& notification);
    void vastLoadCompleted(const platform::Notification& notification);
    // The load time-out's action.
    void cancelAd();
    void adPlayedToEnd(const platform::Notification& notification);
    void adFailedToPlayToEnd(const platform::Notification& notification);

    // --- State, for the app and tests ---
    const QOLMVMAPResourceConfigurationPtr& vmapResourceConfig() const { return vmapResourceConfig_; }
    const QOLMPlatformResourceProviderPtr& platformResourceProvider() const { return platformResourceProvider_; }
    std::optional<std::string> resolvedAdCallURLString() const;
    std::vector<QOLMVASTAdPtr> accumulatedVASTAds() const;
    QOLMVASTAdPtr adForPlayback() const;
    QOLMVASTCreativePtr creativeForPlayback() const;
    std::int64_t durationForPlayback() const;
    int vastWrapperCount() const;
    // The ad model of the ad playing; none before its start and after its end.
    QOLMAdModelPtr currentAd() const { return currentAd_; }
    bool prerollStarted() const;
    bool prerollCancelled() const;
    bool contentStarted() const { return contentStarted_; }
    // Replaces the random numbers of the ad call and the cache busters (tests).
    void setRandomSource(RandomSource source);

    // "vmap", "vast" or "noad", by the first "output" query item whose
    // lower-cased value names one of them (VMAP first).
    static std::string detectVMAPOrVAST(const std::string& urlString);
    // The media file to play: candidates sorted by bitrate, highest first
    // (equal bitrates keep document order); with a preference of 1 or more
    // the highest usable one not above it, else the lowest usable one;
    // without, the highest usable one. Usable: an http or https URL.
    static std::optional<std::string> chooseMediaURLString(std::vector<QOLMVASTMediaFilePtr> candidates,
                                                           std::int64_t preferredAdBitrate);
    // Whether a media file's URL text may be played: ends in ".mp4" or ".m3u8" (with case).
    static bool isCandidateMediaURLString(const std::string& urlString);
    // The User-Agent of the tracking pings, from the device.
    static std::string trackingUserAgent();

    std::string className() const override { return "QOLMVMAPResourceProvider"; }

private:
    std::shared_ptr<QOLMVMAPResourceProvider> vmapSelf();
    void initializeAdLoader();
    void initializeVMAPLoader(const std::string& urlString);
    void initializeVASTLoader(const std::string& urlString);
    void observeOperation(const std::shared_ptr<platform::Operation>& operation, const char* name,
                          void (QOLMVMAPResourceProvider::*handler)(const platform::Notification&));
    void playContentVideo();
    void startAd(const std::string& mediaURLString);
    void beginAdOnMain(const std::string& mediaURLString);
    void performAdStart();
    void addAdPlayerObservers(const QOLMVASTAdPlayerItemPtr& item);
    void removeAdPlayerObservers();
    void trackAdProgressWithTime(double seconds);
    void cleanupAdPlayer();
    void trackEvent(const std::string& eventName);
    void makeTrackingPingWithURLString(const std::string& urlString);
    std::shared_ptr<platform::HTTPSession> urlSession();
    std::uint64_t randomBelow(std::uint64_t bound);
    bool isPaused();

    QOLMVMAPResourceConfigurationPtr vmapResourceConfig_;
    QOLMPlatformResourceProviderPtr platformResourceProvider_;

    // The loading state, written on the main thread and the operation threads.
    mutable std::mutex loadMutex_;
    std::optional<std::string> resolvedAdCallURLString_;
    std::vector<QOLMVASTAdPtr> accumulatedVASTAds_;
    QOLMVASTAdPtr adForPlayback_;
    QOLMVASTCreativePtr creativeForPlayback_;
    std::int64_t durationForPlayback_ = 0;
    std::vector<std::int64_t> adBreakPoints_;
    int vastWrapperCount_ = 0;
    std::vector<platform::ObserverToken> operationObservations_;

    std::shared_ptr<platform::Timer> prerollCancelTimer_;
    std::shared_ptr<platform::DispatchQueue> prerollCancellationQueue_;
    bool prerollStarted_ = false;    // only on prerollCancellationQueue_
    bool prerollCancelled_ = false;  // only on prerollCancellationQueue_
    std::atomic<bool> contentStarted_{false};
    // Set by cleanup(), cleared by the next kick-off.
    std::atomic<bool> loadDropped_{false};

    // Ad playback (main thread).
    bool adStartPending_ = false;
    std::weak_ptr<QOLMPlayer> player_;
    QOLMAdModelPtr currentAd_;
    int currentQuartile_ = 0;
    bool adFirstQuartileNotified_ = false;
    bool adMidpointNotified_ = false;
    bool adThirdQuartileNotified_ = false;
    bool adCompleteNotified_ = false;
    platform::ObjectPtr adPlayerTimedObserver_;
    std::vector<platform::ObserverToken> adPlayerObservations_;
    std::shared_ptr<platform::HTTPSession> urlSession_;

    std::mutex randomMutex_;
    RandomSource randomSource_;
};

using QOLMVMAPResourceProviderPtr = std::shared_ptr<QOLMVMAPResourceProvider>;
