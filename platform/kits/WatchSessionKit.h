#pragma once

// The watch session as the app uses it: whether the device supports one,
// the default session with its delegate, activation, and the user-info
// transfers the watch sends (bookmarks and analytics settings).
//
// The default records every call in the KitRecorder under "WatchSession".
// Activation answers as scripted for ("WatchSession", "activateSession"):
// success activates, failure hands its error over (not activated). Every
// delegate callback arrives on the session's own serial queue, never on the
// main thread, as on the phone.

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace platform {

enum class WCSessionActivationState { NotActivated = 0, Inactive = 1, Activated = 2 };

class WCSession;

class WCSessionDelegate {
public:
    virtual ~WCSessionDelegate() = default;
    // session:activationDidCompleteWithState:error:
    virtual void activationDidComplete(WCSession&, WCSessionActivationState, const ErrorPtr&) {}
    virtual void sessionDidBecomeInactive(WCSession&) {}
    virtual void sessionDidDeactivate(WCSession&) {}
    // session:didReceiveUserInfo:
    virtual void didReceiveUserInfo(WCSession&, const Value& userInfo) {}
};

class WCSession : public std::enable_shared_from_this<WCSession> {
public:
    WCSession();
    virtual ~WCSession() = default;
    WCSession(const WCSession&) = delete;
    WCSession& operator=(const WCSession&) = delete;

    // True unless a test says the device has no watch support.
    static bool isSupported();
    static void setSupported(bool supported);
    static std::shared_ptr<WCSession> defaultSession();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setDefaultSession(std::shared_ptr<WCSession> session);

    // The delegate is held weakly.
    void setDelegate(const std::shared_ptr<WCSessionDelegate>& delegate);
    std::shared_ptr<WCSessionDelegate> delegate() const;
    virtual void activateSession();
    WCSessionActivationState activationState() const;

    // --- The watch's side, for tests ---
    // A transferUserInfo: from the watch, delivered after `delay` seconds.
    void receiveUserInfo(Value userInfo, double delay = 0);
    // The paired watch switches away: inactive, then deactivated.
    void switchWatch();

    const std::shared_ptr<DispatchQueue>& queue() const { return queue_; }

private:
    void onSessionQueue(double delay, std::function<void(WCSessionDelegate&)> call);

    std::shared_ptr<DispatchQueue> queue_;
    mutable std::mutex watchSessionMutex_;
    std::weak_ptr<WCSessionDelegate> delegate_;
    WCSessionActivationState state_ = WCSessionActivationState::NotActivated;
};

}  // namespace platform
