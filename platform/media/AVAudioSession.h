#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

namespace platform {

inline constexpr const char* AVAudioSessionCategoryAmbient = "AVAudioSessionCategoryAmbient";
inline constexpr const char* AVAudioSessionCategorySoloAmbient = "AVAudioSessionCategorySoloAmbient";
inline constexpr const char* AVAudioSessionCategoryPlayback = "AVAudioSessionCategoryPlayback";
inline constexpr const char* AVAudioSessionCategoryRecord = "AVAudioSessionCategoryRecord";
inline constexpr const char* AVAudioSessionCategoryPlayAndRecord = "AVAudioSessionCategoryPlayAndRecord";
inline constexpr const char* AVAudioSessionCategoryMultiRoute = "AVAudioSessionCategoryMultiRoute";
inline constexpr const char* AVAudioSessionModeDefault = "AVAudioSessionModeDefault";
inline constexpr const char* AVAudioSessionModeMoviePlayback = "AVAudioSessionModeMoviePlayback";
inline constexpr const char* AVAudioSessionModeSpokenAudio = "AVAudioSessionModeSpokenAudio";

enum AVAudioSessionCategoryOptions : unsigned {
    AVAudioSessionCategoryOptionMixWithOthers = 0x1,
    AVAudioSessionCategoryOptionDuckOthers = 0x2,
    AVAudioSessionCategoryOptionAllowBluetooth = 0x4,
    AVAudioSessionCategoryOptionDefaultToSpeaker = 0x8,
    AVAudioSessionCategoryOptionAllowBluetoothA2DP = 0x20,
    AVAudioSessionCategoryOptionAllowAirPlay = 0x40,
};

inline constexpr const char* AVAudioSessionInterruptionNotification = "AVAudioSessionInterruptionNotification";
inline constexpr const char* AVAudioSessionRouteChangeNotification = "AVAudioSessionRouteChangeNotification";
inline constexpr const char* AVAudioSessionMediaServicesWereResetNotification =
    "AVAudioSessionMediaServicesWereResetNotification";
inline constexpr const char* AVAudioSessionInterruptionTypeKey = "AVAudioSessionInterruptionTypeKey";
inline constexpr const char* AVAudioSessionInterruptionOptionKey = "AVAudioSessionInterruptionOptionKey";
inline constexpr const char* AVAudioSessionRouteChangeReasonKey = "AVAudioSessionRouteChangeReasonKey";
inline constexpr const char* AVAudioSessionRouteChangePreviousRouteKey = "AVAudioSessionRouteChangePreviousRouteKey";

enum class AVAudioSessionInterruptionType { Ended = 0, Began = 1 };
inline constexpr unsigned AVAudioSessionInterruptionOptionShouldResume = 1;
enum class AVAudioSessionRouteChangeReason {
    Unknown = 0,
    NewDeviceAvailable = 1,
    OldDeviceUnavailable = 2,
    CategoryChange = 3,
    Override = 4,
    WakeFromSleep = 6,
    NoSuitableRouteForCategory = 7,
    RouteConfigurationChange = 8,
};

// Output port types of a route.
inline constexpr const char* AVAudioSessionPortBuiltInSpeaker = "Speaker";
inline constexpr const char* AVAudioSessionPortHeadphones = "Headphones";
inline constexpr const char* AVAudioSessionPortLineOut = "LineOut";
inline constexpr const char* AVAudioSessionPortBluetoothA2DP = "BluetoothA2DPOutput";
inline constexpr const char* AVAudioSessionPortAirPlay = "AirPlay";

// The process's audio session: category, mode and activation are kept and
// every call is recorded; there is no sound device behind it. Test drivers
// post the session's notifications (interruptions, route changes, a reset of
// the media services) on the calling thread, as the platform posts them on
// a thread of its own.
class AVAudioSession : public Object {
public:
    static std::shared_ptr<AVAudioSession> sharedInstance();

    // false with *error for a category or mode the platform does not know,
    // or for a failure scripted with failNextCall.
    bool setCategory(const std::string& category, ErrorPtr* error = nullptr);
    bool setCategory(const std::string& category, unsigned options, ErrorPtr* error = nullptr);
    bool setCategory(const std::string& category, const std::string& mode, unsigned options, ErrorPtr* error = nullptr);
    bool setMode(const std::string& mode, ErrorPtr* error = nullptr);
    bool setActive(bool active, ErrorPtr* error = nullptr);

    std::string category() const;
    unsigned categoryOptions() const;
    std::string mode() const;
    bool isActive() const;
    // Port types of the current output route ("Speaker" at first).
    std::vector<std::string> currentRouteOutputs() const;
    // The output route is an AirPlay device.
    bool isAirPlayRouteActive() const;
    // "setCategory:AVAudioSessionCategoryPlayback options:4", "setActive:YES", … in order.
    std::vector<std::string> calls() const;

    // --- test drivers ---
    void failNextCall(ErrorPtr error);
    void simulateInterruption(AVAudioSessionInterruptionType type, bool shouldResume = false);
    // Moves to a new output route and posts the change with its reason.
    void simulateRouteChange(AVAudioSessionRouteChangeReason reason, std::vector<std::string> newOutputs);
    void simulateMediaServicesReset();

    std::string className() const override { return "AVAudioSession"; }

private:
    bool record(const std::string& call, ErrorPtr* error);

    mutable std::mutex mutex_;
    std::string category_ = AVAudioSessionCategorySoloAmbient;
    unsigned options_ = 0;
    std::string mode_ = AVAudioSessionModeDefault;
    bool active_ = false;
    std::vector<std::string> outputs_{AVAudioSessionPortBuiltInSpeaker};
    std::vector<std::string> calls_;
    ErrorPtr nextError_;
};

}  // namespace platform
