#pragma once

// The client-side video-ad kit as our stand-in plays it: loaders that answer
// each ads request on the process clock, ads managers that play a schedule
// of ad breaks on that clock (or that a test drives event by event), and the
// kit's ad views in the app's ad container.
//
// Every call the framework makes is recorded in the KitRecorder under "IMA":
// makeAdsLoader, requestAdsWithRequest, requestStreamWithRequest,
// contentComplete, initializeWithAdsRenderingSettings (UI elements and
// bitrate), start, pause, resume, skip and destroy. The reader's ppid is
// recorded as "<secret>", in the loader's settings and in ad tag URLs alike.
//
// How a request is answered, for ("IMA", "requestAdsWithRequest") in the
// KitScript: success with an ImaScriptedSchedule (adsLoaded), failure with an
// error whose code becomes the kit's error code (failedWithErrorData), or no
// fill (a failure with kImaScriptedNoAdsErrorCode). Unscripted, the loader
// fetches the ad tag URL it was given and, when that is a VAST document with
// a linear ad, loads it as a one-ad pre-roll; anything else fails.
//
// All answers and events come on the main queue. The kit is absent until
// installed: IMAKit::install(std::make_shared<ImaScriptedKit>()).

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/kits/ImaKit.h"
#include "platform/kits/ImaScriptedLoaderBase.h"
#include "platform/ui/UIView.h"

namespace platform {

class AVPlayer;
class HTTPSession;
class ImaScriptedAdsManager;

inline constexpr const char* kImaScriptedKitName = "IMA";
// The error domain and codes of the kit's own failures.
inline constexpr const char* kImaScriptedErrorDomain = "IMAErrorDomain";
inline constexpr int kImaScriptedNoAdsErrorCode = 1009;
inline constexpr int kImaScriptedAdTagErrorCode = 1005;
inline constexpr int kImaScriptedNoStreamLoaderErrorCode = 1010;

// The view the kit places in the app's ad container, and inside it the view
// whose layer holds the kit's ad player.
class IMAAdView : public UIView {
public:
    std::string className() const override { return "IMAAdView"; }
};
class IMAAdPlayerView : public UIView {
public:
    IMAAdPlayerView();
    const std::shared_ptr<AVPlayer>& player() const { return player_; }
    std::string className() const override { return "IMAAdPlayerView"; }

private:
    std::shared_ptr<AVPlayer> player_;
};

// One ad of a schedule.
struct ImaScriptedAd {
    std::string adId;
    std::string title;
    double duration = 10;
};

// One ad break: where it sits in the content (0 the pre-roll, -1 the
// post-roll, else content seconds) and its ads in order.
struct ImaScriptedBreak {
    double timeOffset = 0;
    std::vector<ImaScriptedAd> ads;
};

// What one ads request loads. With breaks, the manager plays them by itself
// once initialised; with cue points alone it reports only what a test drives.
class ImaScriptedSchedule : public Object {
public:
    ImaScriptedSchedule() = default;
    explicit ImaScriptedSchedule(std::vector<ImaScriptedBreak> breaks) : breaks(std::move(breaks)) {}
    // Only the cue points (numbers, -1 the post-roll); no events of its own.
    static std::shared_ptr<ImaScriptedSchedule> cuePointsOnly(Value cuePoints);

    std::vector<ImaScriptedBreak> breaks;
    // Overrides the cue points the breaks give; none keeps theirs.
    Value cuePoints;
    // The cue points the manager reports: the override, else the breaks'
    // offsets in order, else none.
    Value effectiveCuePoints() const;
    std::string className() const override { return "ImaScriptedSchedule"; }
};

// The kit's pod information and ad for a test to send with an event.
std::shared_ptr<IMAAd> imaScriptedAd(const std::string& adId, int podIndex, double timeOffset, int adPosition,
                                     int totalAds, double duration = 10);

class ImaScriptedAdsLoader;

// An ads manager: plays its schedule's breaks on the process clock (content
// pause, then per ad loaded, started, progress every second, quartiles and
// complete, then content resume; all ads completed after the last break),
// and offers the same events to a test one by one.
class ImaScriptedAdsManager : public IMAAdsManager {
public:
    ImaScriptedAdsManager(std::shared_ptr<ImaScriptedSchedule> schedule, std::shared_ptr<IMAAdsRequest> request);
    ~ImaScriptedAdsManager() override;

    // --- IMAAdsManager ---
    std::shared_ptr<IMAAdsManagerDelegate> delegate() const override { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<IMAAdsManagerDelegate> delegate) override { delegate_ = std::move(delegate); }
    void initializeWithAdsRenderingSettings(std::shared_ptr<IMAAdsRenderingSettings> settings) override;
    void start() override;
    void pause() override;
    void resume() override;
    void skip() override;
    void destroy() override;
    Value adCuePoints() const override;
    std::shared_ptr<IMAAdPlaybackInfo> adPlaybackInfo() const override;

    // --- State, for tests ---
    const std::shared_ptr<IMAAdsRenderingSettings>& renderingSettings() const { return renderingSettings_; }
    const std::shared_ptr<IMAAdsRequest>& request() const { return request_; }
    bool isDestroyed() const { return destroyed_; }
    bool isInitialized() const { return initialized_; }
    // The ad view placed in the request's container; nullptr without one.
    const std::shared_ptr<IMAAdView>& adView() const { return adView_; }
    std::shared_ptr<AVPlayer> adPlayer() const;

    // --- Driving by a test (delivered at once, to the delegate of the moment) ---
    void sendAdEvent(int type, std::shared_ptr<IMAAd> ad = nullptr);
    void sendAdEvent(IMAAdEventType type, std::shared_ptr<IMAAd> ad = nullptr) {
        sendAdEvent(static_cast<int>(type), std::move(ad));
    }
    void sendAdError(int code, std::optional<std::string> message);
    void requestContentPause();
    void requestContentResume();
    void sendProgress(double mediaTime, double totalTime);
    void sendPlaybackReady();
    void sendStartBuffering();
    void sendBufferedTo(double mediaTime);
    // The reader taps the ad: the click-through opens in the app's browser
    // (will open, did open) or outside it; closing the browser (will close, did close).
    void clickThrough(bool inApp);
    void closeInAppBrowser();

    // The content played to its end: a post-roll still to play begins.
    void contentComplete();

    std::string className() const override { return "IMAAdsManager"; }

private:
    struct Step {
        double at;
        std::function<void()> action;
    };
    std::shared_ptr<ImaScriptedAdsManager> self();
    void record(const std::string& operation, Array arguments = {});
    void later(std::function<void()> action, double delay = 0);
    std::shared_ptr<IMAAd> adOf(int breakIndex, int adIndex) const;
    void loadBreak(int breakIndex);
    void playAd();
    void scheduleAdSteps();
    void adFinished(bool skipped);
    void pollPlayhead();
    bool allBreaksPlayed() const;
    void placeAdView();

    std::shared_ptr<ImaScriptedSchedule> schedule_;
    std::shared_ptr<IMAAdsRequest> request_;
    std::weak_ptr<IMAAdsManagerDelegate> delegate_;
    std::shared_ptr<IMAAdsRenderingSettings> renderingSettings_;
    std::shared_ptr<IMAAdView> adView_;
    std::shared_ptr<IMAAdPlayerView> adPlayerView_;
    std::vector<bool> played_;
    int currentBreak_ = -1;
    int currentAd_ = -1;
    bool breakStarted_ = false;
    bool adPlaying_ = false;
    bool adPaused_ = false;
    double adElapsed_ = 0;    // seconds of the ad played before the last resume
    double adResumedAt_ = 0;  // process clock at the last (re)start
    unsigned generation_ = 0;
    bool initialized_ = false;
    bool destroyed_ = false;
    std::shared_ptr<Timer> playheadTimer_;
};

// A loader: answers each request as scripted (see the file comment).
class ImaScriptedAdsLoader : public ImaScriptedLoaderBase {
public:
    ImaScriptedAdsLoader(std::shared_ptr<IMASettings> settings, std::weak_ptr<class ImaScriptedKit> kit);
    ~ImaScriptedAdsLoader() override;

    void requestAdsWithRequest(std::shared_ptr<IMAAdsRequest> request) override;
    // Handed to the kit's stream loader when one is set, else a failure.
    void requestStreamWithRequest(std::shared_ptr<IMAStreamRequest> request) override;
    void contentComplete() override;

    // The recent requests sent (the last eight), and the manager of the last loaded answer.
    const std::vector<std::shared_ptr<IMAAdsRequest>>& requests() const { return requests_; }
    std::shared_ptr<ImaScriptedAdsManager> lastAdsManager() const { return lastManager_.lock(); }

private:
    std::shared_ptr<ImaScriptedAdsLoader> self();
    void answerLoaded(const std::shared_ptr<IMAAdsRequest>& request, std::shared_ptr<ImaScriptedSchedule> schedule);
    void answerFailure(int code, std::string message);
    void fetchAdTag(const std::shared_ptr<IMAAdsRequest>& request);

    std::weak_ptr<class ImaScriptedKit> kit_;
    std::vector<std::shared_ptr<IMAAdsRequest>> requests_;
    std::weak_ptr<ImaScriptedAdsManager> lastManager_;
    std::shared_ptr<HTTPSession> session_;
};

class ImaScriptedKit : public IMAKit, public std::enable_shared_from_this<ImaScriptedKit> {
public:
    ImaScriptedKit();

    bool hasInterfaceNamed(std::string_view name) const override;
    bool hasClassNamed(std::string_view name) const override;
    std::shared_ptr<IMAAdsLoader> makeAdsLoader(std::shared_ptr<IMASettings> settings) override;

    // The loader that answers stream requests (the stitched-stream side of
    // the kit); nullptr: stream requests fail.
    void setStreamLoader(std::shared_ptr<IMAAdsLoader> loader) { streamLoader_ = std::move(loader); }
    const std::shared_ptr<IMAAdsLoader>& streamLoader() const { return streamLoader_; }

    // A name the run time no longer knows, as an older kit would.
    void forgetName(std::string name) { forgotten_.insert(std::move(name)); }

    // Scripting the next request's answer.
    static void scriptAds(std::shared_ptr<ImaScriptedSchedule> schedule, double delay = 0);
    static void scriptFailure(int code, std::string message, double delay = 0);

    // The loaders made, oldest first; the managers of their loaded answers.
    std::vector<std::shared_ptr<ImaScriptedAdsLoader>> loaders() const;
    std::shared_ptr<ImaScriptedAdsManager> lastAdsManager() const;
    // Every manager the kit made, oldest first (destroyed ones included while alive).
    std::vector<std::shared_ptr<ImaScriptedAdsManager>> adsManagers() const;
    void managerMade(const std::shared_ptr<ImaScriptedAdsManager>& manager) { managers_.push_back(manager); }

private:
    std::shared_ptr<IMAAdsLoader> streamLoader_;
    std::set<std::string, std::less<>> forgotten_;
    std::vector<std::weak_ptr<ImaScriptedAdsLoader>> loaders_;
    std::vector<std::weak_ptr<ImaScriptedAdsManager>> managers_;
};

// The VAST document's first linear ad as a one-ad pre-roll schedule; none
// when the text holds no such ad. Exposed for tests.
std::shared_ptr<ImaScriptedSchedule> imaScriptedScheduleFromVAST(const std::string& document);

}  // namespace platform
