#pragma once

// The stream side of the client-side video-ad kit, scripted by tests: a
// loader whose stream requests are answered (through KitScript, kit "IMA",
// operation "requestStreamWithRequest") with a stream manager that plays a
// timeline of ad breaks on the virtual clock. The manager drives the
// request's video display (load, play), becomes the display's delegate and
// turns the playhead the display reports into the stream's ad events, ad
// progress and scripted errors; it converts between stream and content time
// and reports the stream's cue points. Every call is recorded with the
// KitRecorder (API keys and the reader's ppid redacted).
//
// Answers and events go out on the main queue, never within the caller's
// stack. Not used by the program.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/kits/ImaKit.h"
#include "platform/kits/ImaScriptedLoaderBase.h"

namespace platform {

// One ad of a scripted break.
struct ImaScriptedStreamAd {
    std::optional<std::string> adId;
    double duration = 15;
    std::optional<std::string> title;
};

// One ad break, in stream seconds, with the pod information the kit reports.
struct ImaScriptedStreamBreak {
    double start = 0;
    std::vector<ImaScriptedStreamAd> ads;
    int podIndex = 0;
    double timeOffset = 0;
    double duration() const;
    double end() const { return start + duration(); }
};

// The timeline of one stitched stream: the value a scripted success carries.
class ImaScriptedStream : public Object {
public:
    std::string url = "https://media.test/dai/stream.m3u8";
    std::string streamId = "scripted-stream";
    // A VOD stream announces its cue points right after it loads.
    bool announceCuepoints = true;

    // A break of ads with these ids and durations; returns it for tweaks.
    ImaScriptedStreamBreak& addBreak(double start, std::vector<ImaScriptedStreamAd> ads, int podIndex,
                                     double timeOffset);
    // An extra event (any type number) or ad error once the playhead reaches `at`.
    void addEvent(double at, int type, std::shared_ptr<IMAAd> ad = nullptr, Value adData = {});
    void addError(double at, int code, std::string message);

    const std::vector<ImaScriptedStreamBreak>& breaks() const { return breaks_; }
    std::string className() const override { return "ImaScriptedStream"; }

private:
    friend class ImaScriptedStreamManager;
    struct Happening {
        double at = 0;
        bool isError = false;
        int type = 0;
        std::shared_ptr<IMAAd> ad;
        Value adData;
        int code = 0;
        std::string message;
    };
    std::vector<ImaScriptedStreamBreak> breaks_;
    std::vector<Happening> happenings_;
};

// The stream manager of one answered request; also the display's delegate.
class ImaScriptedStreamManager : public IMAStreamManager, public IMAVideoDisplayDelegate {
public:
    ImaScriptedStreamManager(std::shared_ptr<ImaScriptedStream> stream, std::shared_ptr<IMAStreamRequest> request);

    // --- IMAStreamManager ---
    std::shared_ptr<IMAStreamManagerDelegate> delegate() const override { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<IMAStreamManagerDelegate> delegate) override { delegate_ = std::move(delegate); }
    // Starts the stream: the display loads it, the stream-loaded event (and a
    // VOD stream's cue points) follow, then the display is asked to play.
    void initializeWithAdsRenderingSettings(std::shared_ptr<IMAAdsRenderingSettings> settings) override;
    void destroy() override;
    std::string streamId() const override;
    // A VOD stream's breaks once announced; always empty for a live stream.
    std::vector<std::shared_ptr<IMACuepoint>> cuepoints() const override;
    double contentTimeForStreamTime(double streamTime) const override;
    double streamTimeForContentTime(double contentTime) const override;
    // The last break starting at or before the stream time.
    std::shared_ptr<IMACuepoint> previousCuepointForStreamTime(double streamTime) const override;

    // --- IMAVideoDisplayDelegate: the playhead drives the timeline ---
    void didProgressWithMediaTime(IMAVideoDisplay& display, double mediaTime, double totalTime) override;
    void didReceiveTimedMetadata(IMAVideoDisplay& display, const Value& metadata) override;

    // The content played to its end: a break under way plays out at once.
    void contentComplete();
    // The kit's own calls of the display, as a test asks for them.
    void requestPlay();
    void requestPause();
    // The click-through browser's callbacks on the settings' web-opener delegate.
    void openExternalBrowser();
    void openInAppBrowser();
    void closeInAppBrowser();
    // A kit event or error now, outside the timeline.
    void sendEvent(int type, std::shared_ptr<IMAAd> ad = nullptr, Value adData = {});
    void sendError(int code, std::string message);

    // The ad object of a break's ad (what events carry).
    std::shared_ptr<IMAAd> adOf(std::size_t breakIndex, std::size_t adIndex) const;
    const std::shared_ptr<IMAStreamRequest>& request() const { return request_; }
    const std::shared_ptr<IMAAdsRenderingSettings>& renderingSettings() const { return settings_; }
    bool isLive() const;
    bool isDestroyed() const { return destroyed_; }
    // The recent media times the display reported (the last minute's), and
    // the timed metadata it handed over (the last 32).
    const std::vector<double>& reportedTimes() const { return reportedTimes_; }
    const std::vector<Value>& receivedMetadata() const { return receivedMetadata_; }

    std::string className() const override { return "ImaScriptedStreamManager"; }

private:
    using Send = std::function<void(IMAStreamManagerDelegate&, IMAStreamManager&)>;
    void stepBreak(double t, std::vector<Send>& out);
    void finishBreak(std::vector<Send>& out);
    void emitEvent(std::vector<Send>& out, int type, std::shared_ptr<IMAAd> ad, Value adData = {});
    void deliver(std::vector<Send> sends);
    std::shared_ptr<IMAVideoDisplay> display() const;

    std::shared_ptr<ImaScriptedStream> stream_;
    std::shared_ptr<IMAStreamRequest> request_;
    std::weak_ptr<IMAStreamManagerDelegate> delegate_;
    std::shared_ptr<IMAAdsRenderingSettings> settings_;
    std::vector<std::shared_ptr<IMACuepoint>> cuepoints_;
    std::vector<std::vector<std::shared_ptr<IMAAd>>> ads_;
    std::vector<bool> happeningsFired_;
    bool cuepointsAnnounced_ = false;
    bool started_ = false;
    bool destroyed_ = false;
    int activeBreak_ = -1;
    std::size_t nextAd_ = 0;
    bool adRunning_ = false;
    int quartilesSent_ = 0;
    std::vector<double> reportedTimes_;
    std::vector<Value> receivedMetadata_;
};

// The loader: stream requests answered from the script; a loader of this
// kind has no client-side ads (an ads request fails).
class ImaStreamScriptedLoader : public ImaScriptedLoaderBase {
public:
    explicit ImaStreamScriptedLoader(std::shared_ptr<IMASettings> settings);

    void requestAdsWithRequest(std::shared_ptr<IMAAdsRequest> request) override;
    // Without a scripted answer the request fails (the kit has no network).
    void requestStreamWithRequest(std::shared_ptr<IMAStreamRequest> request) override;
    void contentComplete() override;

    // The recent stream requests (the last eight).
    const std::vector<std::shared_ptr<IMAStreamRequest>>& streamRequests() const { return streamRequests_; }
    // The manager of the last answered stream request; nullptr before.
    std::shared_ptr<ImaScriptedStreamManager> streamManager() const { return streamManager_.lock(); }
    std::string className() const override { return "ImaStreamScriptedLoader"; }

private:
    std::vector<std::shared_ptr<IMAStreamRequest>> streamRequests_;
    std::weak_ptr<ImaScriptedStreamManager> streamManager_;
};

// The kit, for tests: IMAKit::install(kit) makes it present, install(nullptr) absent.
class ImaStreamScriptedKit : public IMAKit {
public:
    static constexpr const char* kKitName = "IMA";
    // The error code of a stream request nobody scripted.
    static constexpr int kUnscriptedStreamErrorCode = 1005;

    bool hasInterfaceNamed(std::string_view name) const override;
    bool hasClassNamed(std::string_view name) const override;
    std::shared_ptr<IMAAdsLoader> makeAdsLoader(std::shared_ptr<IMASettings> settings) override;

    // The loaders made that are still in use, oldest first.
    std::vector<std::shared_ptr<ImaStreamScriptedLoader>> loaders() const;

private:
    std::vector<std::weak_ptr<ImaStreamScriptedLoader>> loaders_;
};

}  // namespace platform
