/*
 * Turns calls on the heartbeat object and its plug-ins into KitRecorder entries through one
 * helper. The configure methods store the settings and then record their fields in a fixed order.
 * Track calls that concern the video or an ad first ask the delegate for its current records and
 * keep them as text. No order of calls is enforced, so a pause without a play is recorded like any
 * other.
 */
#include "platform/kits/VideoHeartbeatKit.h"

#include "platform/foundation/Format.h"
#include "platform/kits/KitRecorder.h"

namespace platform {
namespace {

constexpr const char* kVideoHeartbeatKitName = "VideoHeartbeat";

// The objects share one kit name, so the operation string has to tell them apart. That is why the
// configure entries carry prefixes such as "playerPlugin." and "heartbeat.".
void recordHeartbeatCall(const std::string& operation, Array arguments = {}) {
    KitRecorder::shared()->record(kVideoHeartbeatKitName, operation, std::move(arguments));
}

// What the kit would read of a record at the moment of the call.
template <class Record>
Value heartbeatRecordValue(const std::shared_ptr<Record>& record) {
    // Storing text rather than the record freezes it, so a delegate may reuse and change the same
    // object later. A null record becomes an empty Value, which keeps the argument's position.
    return record ? Value(record->description()) : Value();
}

}  // namespace

std::string HeartbeatVideoInfo::description() const {
    // %g keeps six significant digits and drops trailing zeros: a length of 90.0 reads "90", and
    // 1234567 reads "1.23457e+06".
    return format("{id: %@, name: %@, playerName: %@, length: %g, streamType: %@, playhead: %g}", id, name,
                  playerName, length, streamType, playhead);
}
std::string HeartbeatAdBreakInfo::description() const {
    // The cast matches %lld, because std::int64_t is plain long on some platforms. The ad and
    // chapter descriptions need it for the same reason.
    return format("{name: %@, position: %lld, startTime: %g, playerName: %@}", name, (long long)position, startTime,
                  playerName);
}
std::string HeartbeatAdInfo::description() const {
    return format("{id: %@, name: %@, length: %g, position: %lld}", id, name, length, (long long)position);
}
std::string HeartbeatChapterInfo::description() const {
    return format("{name: %@, position: %lld, startTime: %g, length: %g}", name, (long long)position, startTime, length);
}
std::string HeartbeatQoSInfo::description() const {
    return format("{bitrate: %g, fps: %g, droppedFrames: %g, startupTime: %g}", bitrate, fps, droppedFrames,
                  startupTime);
}

HeartbeatVideoPlayerPlugin::HeartbeatVideoPlayerPlugin(std::shared_ptr<HeartbeatVideoPlayerPluginDelegate> delegate)
    : delegate_(std::move(delegate)) {}

void HeartbeatVideoPlayerPlugin::configure(const Configuration& configuration) {
    configuration_ = configuration;
    recordHeartbeatCall("playerPlugin.configure", {Value(configuration.debugLogging)});
}

void HeartbeatVideoPlayerPlugin::trackVideoLoad() {
    // A missing delegate and a delegate that returns null look the same in the record: one empty
    // argument.
    recordHeartbeatCall("trackVideoLoad", {heartbeatRecordValue(delegate_ ? delegate_->getVideoInfo() : nullptr)});
}
void HeartbeatVideoPlayerPlugin::trackSessionStart() { recordHeartbeatCall("trackSessionStart"); }
void HeartbeatVideoPlayerPlugin::trackPlay() {
    recordHeartbeatCall("trackPlay", {heartbeatRecordValue(delegate_ ? delegate_->getVideoInfo() : nullptr)});
}
void HeartbeatVideoPlayerPlugin::trackPause() { recordHeartbeatCall("trackPause"); }
void HeartbeatVideoPlayerPlugin::trackSeekStart() { recordHeartbeatCall("trackSeekStart"); }
void HeartbeatVideoPlayerPlugin::trackSeekComplete() { recordHeartbeatCall("trackSeekComplete"); }
void HeartbeatVideoPlayerPlugin::trackAdStart() {
    // The break comes first and the ad second. Braced lists are evaluated left to right, so the
    // delegate is also asked in that order.
    recordHeartbeatCall("trackAdStart", {heartbeatRecordValue(delegate_ ? delegate_->getAdBreakInfo() : nullptr),
                                         heartbeatRecordValue(delegate_ ? delegate_->getAdInfo() : nullptr)});
}
void HeartbeatVideoPlayerPlugin::trackAdComplete() { recordHeartbeatCall("trackAdComplete"); }
// The completion runs on the caller's thread before this method returns, so it must not wait for a
// lock that the caller holds.
void HeartbeatVideoPlayerPlugin::trackComplete(std::function<void()> completion) {
    recordHeartbeatCall("trackComplete");
    // The kit calls back once it has recorded the completion.
    if (completion) completion();
}
void HeartbeatVideoPlayerPlugin::trackVideoUnload() { recordHeartbeatCall("trackVideoUnload"); }

HeartbeatAnalyticsPlugin::HeartbeatAnalyticsPlugin(std::shared_ptr<HeartbeatErrorDelegate> delegate)
    : delegate_(std::move(delegate)) {}

void HeartbeatAnalyticsPlugin::configure(const Configuration& configuration) {
    configuration_ = configuration;
    recordHeartbeatCall("analyticsPlugin.configure", {Value(configuration.channel), Value(configuration.debugLogging)});
}

void HeartbeatAnalyticsPlugin::setVideoMetadata(const Value& metadata) {
    videoMetadata_ = metadata;
    // The recorder gets its own deep copy, so later changes to the caller's metadata cannot alter
    // the entry. Empty metadata is recorded as an empty Value without a copy.
    recordHeartbeatCall("setVideoMetadata", {metadata.isNone() ? Value() : metadata.deepCopy()});
}

HeartbeatPlugin::HeartbeatPlugin(std::shared_ptr<HeartbeatErrorDelegate> delegate) : delegate_(std::move(delegate)) {}

void HeartbeatPlugin::configure(const Configuration& configuration) {
    configuration_ = configuration;
    // Recorded arguments have no names, only positions: index 0 is trackingServer, 4 is ssl and 6
    // is quietMode. Inserting a field in the middle shifts those after it.
    recordHeartbeatCall("heartbeatPlugin.configure",
                        {Value(configuration.trackingServer), Value(configuration.publisher), Value(configuration.ovp),
                         Value(configuration.sdk), Value(configuration.ssl), Value(configuration.debugLogging),
                         Value(configuration.quietMode)});
}

// The plug-ins are only stored here, not called, so a null one causes no failure in this class.
VideoHeartbeat::VideoHeartbeat(std::shared_ptr<HeartbeatErrorDelegate> delegate,
                               std::shared_ptr<HeartbeatVideoPlayerPlugin> playerPlugin,
                               std::shared_ptr<HeartbeatAnalyticsPlugin> analyticsPlugin,
                               std::shared_ptr<HeartbeatPlugin> heartbeatPlugin)
    : delegate_(std::move(delegate)),
      playerPlugin_(std::move(playerPlugin)),
      analyticsPlugin_(std::move(analyticsPlugin)),
      heartbeatPlugin_(std::move(heartbeatPlugin)) {}

// Sets up this object alone; each plug-in has to be configured by its own call.
void VideoHeartbeat::configure(const Configuration& configuration) {
    configuration_ = configuration;
    recordHeartbeatCall("heartbeat.configure", {Value(configuration.debugLogging)});
}

// Lets go of this object's references only. A plug-in that the caller still holds goes on
// recording, and the delegate and configuration stay readable. A second call adds another entry
// and finds nothing left to release.
void VideoHeartbeat::destroy() {
    recordHeartbeatCall("heartbeat.destroy");
    playerPlugin_.reset();
    analyticsPlugin_.reset();
    heartbeatPlugin_.reset();
}

}  // namespace platform
