#pragma once

#include <memory>
#include <string>

namespace platform {

// How the session-analytics session is built.
struct SessionAnalyticsOptions {
    bool crashReportingEnabled = false;
    int logLevel = 0;
};

// The session-analytics and crash-report kit as the app uses it: one session
// started at launch with the app's API key. The default records the call in
// the KitRecorder under "SessionAnalytics" (the key redacted) and sends
// nothing.
class SessionAnalyticsKit {
public:
    virtual ~SessionAnalyticsKit() = default;
    static std::shared_ptr<SessionAnalyticsKit> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<SessionAnalyticsKit> kit);

    virtual void startSession(const std::string& apiKey, const SessionAnalyticsOptions& options);

    bool isStarted() const { return started_; }
    const std::string& apiKey() const { return apiKey_; }
    const SessionAnalyticsOptions& options() const { return options_; }

private:
    bool started_ = false;
    std::string apiKey_;
    SessionAnalyticsOptions options_;
};

}  // namespace platform
