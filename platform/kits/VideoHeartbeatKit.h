/*
 * Models a video analytics library as a session object with three plug-ins and a set of plain
 * records. Data is pulled, not pushed: track methods take no details, and the player plug-in asks
 * its delegate for the records it needs at that moment. Each object gets its delegate in the
 * constructor and its settings through configure, which keeps a copy that can be read back.
 * Delegates and plug-ins are held through shared pointers, so each lives until its last holder
 * lets go.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// The video heartbeat kit as the player's analytics bridge drives it: a
// heartbeat object over three plug-ins (video player, analytics, heartbeat),
// description records that the player plug-in asks its delegate for, and
// error delegates. The stand-in sends nothing: every call is recorded in the
// KitRecorder under "VideoHeartbeat", with the records it asked for.

struct HeartbeatVideoInfo : Object {
    std::string id;
    std::string name;
    std::string playerName;
    // The numbers start at 0 and are printed even when nobody set them, so a 0 in a recorded
    // description may mean "not filled in".
    double length = 0;
    std::string streamType;
    double playhead = 0;
    std::string className() const override { return "HeartbeatVideoInfo"; }
    // This text is what reaches the recorder. A new field shows up there only once it is added to
    // the format string as well.
    std::string description() const override;
};
struct HeartbeatAdBreakInfo : Object {
    std::string name;
    std::int64_t position = 0;
    double startTime = 0;
    std::string playerName;
    std::string className() const override { return "HeartbeatAdBreakInfo"; }
    // Leaves out nothing: all four fields are printed, with the position as a whole number.
    std::string description() const override;
};
struct HeartbeatAdInfo : Object {
    std::string id;
    std::string name;
    double length = 0;
    std::int64_t position = 0;
    std::string className() const override { return "HeartbeatAdInfo"; }
    // Differs from the video's text in having a position and no player name, so the two can be
    // told apart in a record.
    std::string description() const override;
};
struct HeartbeatChapterInfo : Object {
    std::string name;
    std::int64_t position = 0;
    double startTime = 0;
    double length = 0;
    std::string className() const override { return "HeartbeatChapterInfo"; }
    std::string description() const override;
};
struct HeartbeatQoSInfo : Object {
    double bitrate = 0;
    double fps = 0;
    // A count held as a double like its neighbours, so it prints through %g: 12 reads "12".
    double droppedFrames = 0;
    double startupTime = 0;
    std::string className() const override { return "HeartbeatQoSInfo"; }
    std::string description() const override;
};
// A plain value, not an Object, and onError receives it by reference. A delegate that wants it
// after the call should keep a copy.
struct HeartbeatError {
    std::string message;
    std::string details;
};

// Answers the player plug-in's questions about what plays.
class HeartbeatVideoPlayerPluginDelegate {
public:
    virtual ~HeartbeatVideoPlayerPluginDelegate() = default;
    // The defaults return null, so a delegate overrides just the questions it can answer. The
    // questions are asked during the track call, on the caller's thread.
    virtual std::shared_ptr<HeartbeatVideoInfo> getVideoInfo() { return nullptr; }
    virtual std::shared_ptr<HeartbeatAdBreakInfo> getAdBreakInfo() { return nullptr; }
    virtual std::shared_ptr<HeartbeatAdInfo> getAdInfo() { return nullptr; }
    virtual std::shared_ptr<HeartbeatChapterInfo> getChapterInfo() { return nullptr; }
    virtual std::shared_ptr<HeartbeatQoSInfo> getQoSInfo() { return nullptr; }
};

// The three error delegates of the kit.
class HeartbeatErrorDelegate {
public:
    // One interface serves the analytics plug-in, the heartbeat plug-in and the session object, so
    // the same delegate can be given to all three.
    virtual ~HeartbeatErrorDelegate() = default;
    // Does nothing by default; the cast only quiets the unused-parameter warning.
    virtual void onError(const HeartbeatError& error) { (void)error; }
};

// Reports playback events. It keeps no playback state, so pairing starts with completions is up to
// the caller.
class HeartbeatVideoPlayerPlugin {
public:
    // Each class nests its own Configuration type, so settings meant for one object cannot be
    // passed to another by mistake.
    struct Configuration {
        bool debugLogging = false;
    };
    // The delegate is held as given (the kit keeps its delegate).
    explicit HeartbeatVideoPlayerPlugin(std::shared_ptr<HeartbeatVideoPlayerPluginDelegate> delegate);
    virtual ~HeartbeatVideoPlayerPlugin() = default;
    virtual void configure(const Configuration& configuration);
    // Load and play ask the delegate for the video, and the start of an ad asks for the break and
    // the ad. The other track calls are recorded without arguments.
    virtual void trackVideoLoad();
    virtual void trackSessionStart();
    virtual void trackPlay();
    virtual void trackPause();
    virtual void trackSeekStart();
    virtual void trackSeekComplete();
    virtual void trackAdStart();
    virtual void trackAdComplete();
    // An empty completion is allowed; otherwise it is called before the method returns.
    virtual void trackComplete(std::function<void()> completion);
    virtual void trackVideoUnload();
    const std::shared_ptr<HeartbeatVideoPlayerPluginDelegate>& delegate() const { return delegate_; }
    const Configuration& configuration() const { return configuration_; }

private:
    // This is an owning reference: if the delegate also holds the plug-in, each keeps the other
    // alive until one of them lets go.
    std::shared_ptr<HeartbeatVideoPlayerPluginDelegate> delegate_;
    Configuration configuration_;
};

// Holds the analytics settings and the metadata that belongs to the current video.
class HeartbeatAnalyticsPlugin {
public:
    struct Configuration {
        std::string channel;
        bool debugLogging = false;
    };
    explicit HeartbeatAnalyticsPlugin(std::shared_ptr<HeartbeatErrorDelegate> delegate);
    virtual ~HeartbeatAnalyticsPlugin() = default;
    virtual void configure(const Configuration& configuration);
    // Replaces the earlier metadata instead of merging: after {a: 1} and then {b: 2}, only b
    // remains.
    virtual void setVideoMetadata(const Value& metadata);
    const Configuration& configuration() const { return configuration_; }
    // Gives an empty Value until setVideoMetadata has been called.
    const Value& videoMetadata() const { return videoMetadata_; }
    const std::shared_ptr<HeartbeatErrorDelegate>& delegate() const { return delegate_; }

private:
    std::shared_ptr<HeartbeatErrorDelegate> delegate_;
    Configuration configuration_;
    Value videoMetadata_;
};

class HeartbeatPlugin {
public:
    // Until configure is called the strings are empty and the flags false, so ssl has to be
    // switched on explicitly. The fields are recorded in the order declared here.
    struct Configuration {
        std::string trackingServer;
        std::string publisher;
        std::string ovp;
        std::string sdk;
        bool ssl = false;
        bool debugLogging = false;
        bool quietMode = false;
    };
    explicit HeartbeatPlugin(std::shared_ptr<HeartbeatErrorDelegate> delegate);
    virtual ~HeartbeatPlugin() = default;
    virtual void configure(const Configuration& configuration);
    const Configuration& configuration() const { return configuration_; }
    const std::shared_ptr<HeartbeatErrorDelegate>& delegate() const { return delegate_; }

private:
    std::shared_ptr<HeartbeatErrorDelegate> delegate_;
    Configuration configuration_;
};

// Ties the three plug-ins together for one tracked session and owns a share of each until destroy.
class VideoHeartbeat {
public:
    struct Configuration {
        bool debugLogging = false;
    };
    VideoHeartbeat(std::shared_ptr<HeartbeatErrorDelegate> delegate,
                   std::shared_ptr<HeartbeatVideoPlayerPlugin> playerPlugin,
                   std::shared_ptr<HeartbeatAnalyticsPlugin> analyticsPlugin,
                   std::shared_ptr<HeartbeatPlugin> heartbeatPlugin);
    virtual ~VideoHeartbeat() = default;
    virtual void configure(const Configuration& configuration);
    // Ends the hold on the plug-ins, not the life of the object: configure and the accessors still
    // work afterwards.
    virtual void destroy();
    const Configuration& configuration() const { return configuration_; }
    const std::shared_ptr<HeartbeatErrorDelegate>& delegate() const { return delegate_; }
    // The plug-ins in the order given.
    std::vector<std::string> pluginOrder() const { return {"player", "analytics", "heartbeat"}; }

private:
    std::shared_ptr<HeartbeatErrorDelegate> delegate_;
    // The three plug-in pointers are null after destroy and may be null from the start, so code
    // that uses them must check first.
    std::shared_ptr<HeartbeatVideoPlayerPlugin> playerPlugin_;
    std::shared_ptr<HeartbeatAnalyticsPlugin> analyticsPlugin_;
    std::shared_ptr<HeartbeatPlugin> heartbeatPlugin_;
    Configuration configuration_;
};

}  // namespace platform
