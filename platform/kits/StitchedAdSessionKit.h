#pragma once

// The stitched-ad session kit: a session opened for an account and an
// application key, streams requested for an asset with tracking and
// ad-decision data, and the stream's ad breaks, reported to the stream's
// delegate as the playhead crosses them.
//
// The stand-in has no network. What a stream holds (manifests, breaks,
// duration, type) and what happens on it over time (breaks, expiry) comes
// from a StitchedAdStreamScript a test (or the program) hands to
// StitchedAdSessionKit; how a stream load ends (success, failure, after a
// delay) and whether a session is had come from KitScript under the kit name
// kStitchedAdSessionKit ("loadStream", "sessionForContext": no fill yields no
// session). Every call is recorded in KitRecorder under that name; keys and
// the tracking and ad-decision data are recorded as "<secret>".
//
// Delegates are held weakly. Everything runs on the main thread.

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIView.h"

namespace platform {

inline constexpr const char* kStitchedAdSessionKit = "StitchedAdSession";

class StitchedAdStream;

// Who the session is for.
class StitchedAdSessionContext : public Object {
public:
    const std::optional<std::string>& subdomain() const { return subdomain_; }
    void setSubdomain(std::optional<std::string> v);
    const std::optional<std::string>& apiKey() const { return apiKey_; }
    void setApiKey(std::optional<std::string> v);
    const std::optional<std::string>& applicationKey() const { return applicationKey_; }
    void setApplicationKey(std::optional<std::string> v);
    std::string className() const override { return "StitchedAdSessionContext"; }

private:
    std::optional<std::string> subdomain_;
    std::optional<std::string> apiKey_;
    std::optional<std::string> applicationKey_;
};

// What a stream is requested for.
class StitchedAdStreamContext : public Object {
public:
    const std::optional<std::string>& assetKey() const { return assetKey_; }
    void setAssetKey(std::optional<std::string> v);
    // Dictionaries, held as given.
    const Value& trackingData() const { return trackingData_; }
    void setTrackingData(Value v);
    const Value& adDecisionServerData() const { return adDecisionServerData_; }
    void setAdDecisionServerData(Value v);
    std::string className() const override { return "StitchedAdStreamContext"; }

private:
    std::optional<std::string> assetKey_;
    Value trackingData_;
    Value adDecisionServerData_;
};

// One ad break of a stream, in stream time (ads included).
class StitchedAdBreak : public Object {
public:
    // position: "pre", "mid", "post", or none.
    StitchedAdBreak(std::optional<std::string> position, double startTime, double duration, bool unwatched = true)
        : position_(std::move(position)), startTime_(startTime), duration_(duration), unwatched_(unwatched) {}
    const std::optional<std::string>& position() const { return position_; }
    double startTime() const { return startTime_; }
    double duration() const { return duration_; }
    double endTime() const { return startTime_ + duration_; }
    bool isUnwatched() const { return unwatched_; }
    // Recorded when a client sets it; the kit itself marks a break watched at its end.
    void setUnwatched(bool unwatched);
    std::string className() const override { return "StitchedAdBreak"; }
    std::string description() const override;

private:
    friend class StitchedAdStream;
    std::optional<std::string> position_;
    double startTime_;
    double duration_;
    bool unwatched_;
};

// An ad event within a break ("start" as the break's one ad begins).
class StitchedAdEvent : public Object {
public:
    StitchedAdEvent(std::string type, std::shared_ptr<StitchedAdBreak> adBreak)
        : type_(std::move(type)), adBreak_(std::move(adBreak)) {}
    const std::string& type() const { return type_; }
    const std::shared_ptr<StitchedAdBreak>& adBreak() const { return adBreak_; }
    std::string className() const override { return "StitchedAdEvent"; }

private:
    std::string type_;
    std::shared_ptr<StitchedAdBreak> adBreak_;
};

// What the overlay view asks of the player when the viewer uses a click-through element.
class StitchedAdOverlayViewDelegate {
public:
    virtual ~StitchedAdOverlayViewDelegate() = default;
    virtual void play() = 0;
    virtual void pause() = 0;
};

// The view over the video in which the kit shows click-through elements.
class StitchedAdOverlayView : public UIView {
public:
    explicit StitchedAdOverlayView(CGRect frame = CGRectZero) : UIView(frame) {}
    std::shared_ptr<StitchedAdOverlayViewDelegate> overlayDelegate() const { return overlayDelegate_.lock(); }
    void setOverlayDelegate(std::weak_ptr<StitchedAdOverlayViewDelegate> delegate);
    // The viewer taps the element that opens the advertiser's page (the
    // video pauses) or comes back from it (the video plays on).
    void openClickThrough();
    void closeClickThrough();
    std::string className() const override { return "StitchedAdOverlayView"; }

private:
    std::weak_ptr<StitchedAdOverlayViewDelegate> overlayDelegate_;
};

// What a stream reports. The break start comes repeatedly while a break
// plays, with the whole seconds left in it.
class StitchedAdStreamDelegate {
public:
    virtual ~StitchedAdStreamDelegate() = default;
    virtual void streamDidLoad(const std::shared_ptr<StitchedAdStream>& stream) = 0;
    virtual void streamFailedToLoad(const ErrorPtr& error) = 0;
    virtual void streamAdBreakDidStart(const std::shared_ptr<StitchedAdBreak>& adBreak, std::int64_t timeRemaining) = 0;
    virtual void streamAdBreakDidEnd(const std::shared_ptr<StitchedAdBreak>& adBreak) = 0;
    virtual void streamAdEventDidStart(const std::shared_ptr<StitchedAdEvent>& event) = 0;
    virtual void streamDidExpire(const std::shared_ptr<StitchedAdStream>& stream) = 0;
    // Asked before the kit plays a break the playhead has reached.
    virtual bool streamShouldProcessAdBreak(const std::shared_ptr<StitchedAdBreak>& adBreak) = 0;
};

// One step of a stream's scripted life, at seconds after the stream loaded.
struct StitchedAdTimelineEvent {
    enum class Kind { BreakProgress, BreakEnd, AdEventStart, Expire };
    double at = 0;
    Kind kind = Kind::Expire;
    std::shared_ptr<StitchedAdBreak> adBreak;
    std::int64_t timeRemaining = 0;

    static StitchedAdTimelineEvent expiry(double at) { return {at, Kind::Expire, nullptr, 0}; }
    // A break reported with `seconds`, seconds - 1, … 1 left, one report a
    // second from `at`, then its end.
    static std::vector<StitchedAdTimelineEvent> breakCountdown(double at, std::shared_ptr<StitchedAdBreak> adBreak,
                                                               std::int64_t seconds);
};

// What a stream is made of.
struct StitchedAdStreamScript {
    struct Break {
        std::optional<std::string> position;
        double startTime = 0;
        double duration = 0;
        bool unwatched = true;
    };
    std::optional<std::string> manifestURL = std::string("https://stitched.test/master.m3u8");
    std::optional<std::string> hdManifestURL = std::string("https://stitched.test/master_hd.m3u8");
    std::optional<std::string> lowBitrateManifestURL = std::string("https://stitched.test/master_low.m3u8");
    std::vector<double> midrollStartTimes;
    std::vector<Break> breaks;
    std::string type = "vod";  // "live" for live streams
    double duration = 0;       // seconds of stream time
    std::optional<std::string> activityURL;
    // What the session answers for the cast custom data of this stream's context.
    Value castCustomData;
    // The kit starts and ends the breaks of the list as the player time it
    // is told crosses them (asking the delegate first).
    bool playsBreaksAtPlayhead = true;
    std::vector<StitchedAdTimelineEvent> timeline;
};

// A stitched stream: manifests, breaks, time conversions and the playhead.
class StitchedAdStream : public Object {
public:
    StitchedAdStream(std::shared_ptr<StitchedAdStreamContext> context, StitchedAdStreamScript script);

    std::shared_ptr<StitchedAdStreamDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<StitchedAdStreamDelegate> delegate);
    const std::shared_ptr<StitchedAdOverlayView>& overlayContainerView() const { return overlayContainerView_; }
    void setOverlayContainerView(std::shared_ptr<StitchedAdOverlayView> view);

    std::optional<URL> manifestURL() const;
    std::optional<URL> hdManifestURL() const;
    std::optional<URL> lowBitrateManifestURL() const;
    // An array of numbers (stream seconds).
    Value midrollStartTimes() const;
    const std::vector<std::shared_ptr<StitchedAdBreak>>& adBreaks() const { return adBreaks_; }
    const std::string& type() const { return script_.type; }
    double duration() const { return script_.duration; }
    std::optional<URL> activityURL() const;

    // Whole seconds in, whole seconds out. Stream time inside a break maps to
    // the content time at the break; content time at a break maps to the
    // break's start.
    std::int64_t streamTimeWithoutAdsForStreamTime(std::int64_t streamTime);
    std::int64_t streamTimeWithAdsForContentTime(std::int64_t contentTime);
    // The break that holds the time (start inclusive, end exclusive).
    std::shared_ptr<StitchedAdBreak> adBreakAtTime(double time);
    // The last break that starts at or before the time.
    std::shared_ptr<StitchedAdBreak> nearestPreviousAdBreakForTime(double time);

    void updatePlayerTime(double seconds);
    void playbackComplete();
    void timedID3Metadata(const Value& metadata);

    // --- For tests ---
    const std::shared_ptr<StitchedAdStreamContext>& context() const { return context_; }
    // Where the kit last heard the playhead; the break it is playing.
    double lastPlayerTime() const { return lastPlayerTime_; }
    const std::shared_ptr<StitchedAdBreak>& currentBreak() const { return currentBreak_; }
    // The delegate's stream-expired report now.
    void expire();
    std::string className() const override { return "StitchedAdStream"; }

private:
    friend class StitchedAdSession;
    std::shared_ptr<StitchedAdStream> selfStream() {
        return std::static_pointer_cast<StitchedAdStream>(shared_from_this());
    }
    void startLoading();
    void scheduleTimeline();
    void runTimelineEvent(const StitchedAdTimelineEvent& event);
    void endCurrentBreak();

    std::shared_ptr<StitchedAdStreamContext> context_;
    StitchedAdStreamScript script_;
    std::vector<std::shared_ptr<StitchedAdBreak>> adBreaks_;
    std::weak_ptr<StitchedAdStreamDelegate> delegate_;
    std::shared_ptr<StitchedAdOverlayView> overlayContainerView_;
    std::shared_ptr<StitchedAdBreak> currentBreak_;
    std::shared_ptr<StitchedAdBreak> declinedBreak_;
    std::int64_t lastRemaining_ = -1;
    double lastPlayerTime_ = 0;
    bool complete_ = false;
};

// A session with the service.
class StitchedAdSession : public Object {
public:
    explicit StitchedAdSession(std::shared_ptr<StitchedAdSessionContext> context) : context_(std::move(context)) {}
    // The session for a context; none when the kit gives none.
    static std::shared_ptr<StitchedAdSession> sessionForContext(const std::shared_ptr<StitchedAdSessionContext>& context);

    // A stream for the context; it loads on its own and reports to its delegate.
    std::shared_ptr<StitchedAdStream> streamForStreamContext(const std::shared_ptr<StitchedAdStreamContext>& context);
    // A dictionary, or none.
    Value castCustomDataForStreamContext(const std::shared_ptr<StitchedAdStreamContext>& context);

    const std::shared_ptr<StitchedAdSessionContext>& context() const { return context_; }
    std::string className() const override { return "StitchedAdSession"; }

private:
    std::shared_ptr<StitchedAdSessionContext> context_;
};

// Where the stand-in takes its streams from, and what it made.
class StitchedAdSessionKit {
public:
    static std::shared_ptr<StitchedAdSessionKit> shared();

    // The script of every stream requested from now on (a request for an
    // asset with a script of its own takes that one).
    void setStreamScript(StitchedAdStreamScript script);
    void setStreamScript(const std::string& assetKey, StitchedAdStreamScript script);
    StitchedAdStreamScript scriptFor(const std::optional<std::string>& assetKey) const;

    // Every session and stream made, in order.
    std::vector<std::shared_ptr<StitchedAdSession>> sessions() const;
    std::vector<std::shared_ptr<StitchedAdStream>> streams() const;
    void remember(std::shared_ptr<StitchedAdSession> session);
    void remember(std::shared_ptr<StitchedAdStream> stream);

private:
    mutable std::mutex mutex_;
    StitchedAdStreamScript defaultScript_;
    std::vector<std::pair<std::string, StitchedAdStreamScript>> scripts_;
    std::vector<std::shared_ptr<StitchedAdSession>> sessions_;
    std::vector<std::shared_ptr<StitchedAdStream>> streams_;
};

}  // namespace platform
