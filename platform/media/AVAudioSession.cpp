#include "platform/media/AVAudioSession.h"

#include <algorithm>
#include <initializer_list>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"

namespace platform {
namespace {

// The platform's OSStatus for a parameter it does not accept ('!cat' style
// codes are four characters; -50 is the generic bad parameter).
constexpr long long kBadParameter = -50;
constexpr const char* kOSStatusErrorDomain = "NSOSStatusErrorDomain";

bool oneOf(const std::string& value, std::initializer_list<const char*> known) {
    return std::any_of(known.begin(), known.end(), [&](const char* k) { return value == k; });
}

bool knownCategory(const std::string& c) {
    return oneOf(c, {AVAudioSessionCategoryAmbient, AVAudioSessionCategorySoloAmbient, AVAudioSessionCategoryPlayback,
                     AVAudioSessionCategoryRecord, AVAudioSessionCategoryPlayAndRecord,
                     AVAudioSessionCategoryMultiRoute});
}

bool knownMode(const std::string& m) {
    return oneOf(m, {AVAudioSessionModeDefault, AVAudioSessionModeMoviePlayback, AVAudioSessionModeSpokenAudio,
                     "AVAudioSessionModeVoiceChat", "AVAudioSessionModeVideoChat", "AVAudioSessionModeGameChat",
                     "AVAudioSessionModeVideoRecording", "AVAudioSessionModeMeasurement",
                     "AVAudioSessionModeVoicePrompt"});
}

ErrorPtr badParameter(const std::string& what) {
    return makeError(kOSStatusErrorDomain, kBadParameter, "The operation couldn\u2019t be completed. (" + what + ")");
}

}  // namespace

std::shared_ptr<AVAudioSession> AVAudioSession::sharedInstance() {
    static SharedInstance<AVAudioSession> instance;
    return instance.get();
}

bool AVAudioSession::record(const std::string& call, ErrorPtr* error) {
    std::lock_guard lock(mutex_);
    calls_.push_back(call);
    if (!nextError_) return true;
    if (error) *error = nextError_;
    nextError_.reset();
    return false;
}

bool AVAudioSession::setCategory(const std::string& category, ErrorPtr* error) {
    return setCategory(category, mode(), 0, error);
}

bool AVAudioSession::setCategory(const std::string& category, unsigned options, ErrorPtr* error) {
    return setCategory(category, mode(), options, error);
}

bool AVAudioSession::setCategory(const std::string& category, const std::string& mode, unsigned options,
                                 ErrorPtr* error) {
    if (!record("setCategory:" + category + " mode:" + mode + " options:" + std::to_string(options), error))
        return false;
    if (!knownCategory(category) || !knownMode(mode)) {
        if (error) *error = badParameter("unknown category or mode");
        return false;
    }
    std::lock_guard lock(mutex_);
    category_ = category;
    mode_ = mode;
    options_ = options;
    return true;
}

bool AVAudioSession::setMode(const std::string& mode, ErrorPtr* error) {
    if (!record("setMode:" + mode, error)) return false;
    if (!knownMode(mode)) {
        if (error) *error = badParameter("unknown mode");
        return false;
    }
    std::lock_guard lock(mutex_);
    mode_ = mode;
    return true;
}

bool AVAudioSession::setActive(bool active, ErrorPtr* error) {
    if (!record(std::string("setActive:") + (active ? "YES" : "NO"), error)) return false;
    std::lock_guard lock(mutex_);
    active_ = active;
    return true;
}

std::string AVAudioSession::category() const {
    std::lock_guard lock(mutex_);
    return category_;
}

unsigned AVAudioSession::categoryOptions() const {
    std::lock_guard lock(mutex_);
    return options_;
}

std::string AVAudioSession::mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

bool AVAudioSession::isActive() const {
    std::lock_guard lock(mutex_);
    return active_;
}

std::vector<std::string> AVAudioSession::currentRouteOutputs() const {
    std::lock_guard lock(mutex_);
    return outputs_;
}

bool AVAudioSession::isAirPlayRouteActive() const {
    std::lock_guard lock(mutex_);
    return std::find(outputs_.begin(), outputs_.end(), AVAudioSessionPortAirPlay) != outputs_.end();
}

std::vector<std::string> AVAudioSession::calls() const {
    std::lock_guard lock(mutex_);
    return calls_;
}

void AVAudioSession::failNextCall(ErrorPtr error) {
    std::lock_guard lock(mutex_);
    nextError_ = std::move(error);
}

void AVAudioSession::simulateInterruption(AVAudioSessionInterruptionType type, bool shouldResume) {
    Value info = Value::dictionary({{AVAudioSessionInterruptionTypeKey, static_cast<long long>(type)}});
    if (type == AVAudioSessionInterruptionType::Ended)
        info.set(AVAudioSessionInterruptionOptionKey, shouldResume ? AVAudioSessionInterruptionOptionShouldResume : 0u);
    NotificationCenter::defaultCenter().post(AVAudioSessionInterruptionNotification, Value(shared_from_this()), info);
}

void AVAudioSession::simulateRouteChange(AVAudioSessionRouteChangeReason reason, std::vector<std::string> newOutputs) {
    Value previous = Value::array();
    {
        std::lock_guard lock(mutex_);
        for (const auto& port : outputs_) previous.push(port);
        outputs_ = std::move(newOutputs);
    }
    Value info = Value::dictionary({{AVAudioSessionRouteChangeReasonKey, static_cast<long long>(reason)},
                                    {AVAudioSessionRouteChangePreviousRouteKey, previous}});
    NotificationCenter::defaultCenter().post(AVAudioSessionRouteChangeNotification, Value(shared_from_this()), info);
}

void AVAudioSession::simulateMediaServicesReset() {
    {
        std::lock_guard lock(mutex_);
        active_ = false;
    }
    NotificationCenter::defaultCenter().post(AVAudioSessionMediaServicesWereResetNotification,
                                             Value(shared_from_this()));
}

}  // namespace platform
