/*
 * Plays the watch's side of a session for the app: calls are recorded, activation is answered from
 * the script, and incoming data or a watch switch is simulated. Delegate callbacks and state
 * changes run on the session's serial queue, one at a time. One mutex guards the state and the
 * weak delegate, which other threads may read, and it is released before the delegate is called.
 * The session must be owned by a shared_ptr, because queued blocks keep it alive through
 * shared_from_this.
 */
#include "platform/kits/WatchSessionKit.h"

#include <atomic>

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"

namespace platform {
namespace {

constexpr const char* kWatchSessionKitName = "WatchSession";

SharedInstance<WCSession>& watchSessionSlot() {
    static SharedInstance<WCSession> slot;
    return slot;
}

// The flag is atomic because any thread may ask for it while a test changes it.
struct WatchSupport {
    std::atomic<bool> supported{true};
    WatchSupport() {
        // Puts the flag back to true when the singletons are reset. The lambda keeps `this`, which
        // is sound only because the one instance is a static.
        registerSingletonReset([this] { supported = true; });
    }
};

WatchSupport& watchSupport() {
    static WatchSupport support;
    return support;
}

}  // namespace

WCSession::WCSession() : queue_(DispatchQueue::serial("WCSession")) {}

bool WCSession::isSupported() { return watchSupport().supported; }

void WCSession::setSupported(bool supported) { watchSupport().supported = supported; }

std::shared_ptr<WCSession> WCSession::defaultSession() { return watchSessionSlot().get(); }

void WCSession::setDefaultSession(std::shared_ptr<WCSession> session) { watchSessionSlot().set(std::move(session)); }

void WCSession::setDelegate(const std::shared_ptr<WCSessionDelegate>& delegate) {
    {
        // The lock covers just the assignment, so the recorder is called without it.
        std::lock_guard lock(watchSessionMutex_);
        delegate_ = delegate;
    }
    KitRecorder::shared()->record(kWatchSessionKitName, "setDelegate", {Value(delegate != nullptr)});
}

std::shared_ptr<WCSessionDelegate> WCSession::delegate() const {
    std::lock_guard lock(watchSessionMutex_);
    // Returns a strong reference, so the delegate cannot vanish while the caller is using it.
    return delegate_.lock();
}

WCSessionActivationState WCSession::activationState() const {
    std::lock_guard lock(watchSessionMutex_);
    return state_;
}

void WCSession::onSessionQueue(double delay, std::function<void(WCSessionDelegate&)> call) {
    KitScript::deliver(queue_, delay, [self = shared_from_this(), call = std::move(call)] {
        // The delegate is looked up when the block runs; with none set by then, the call is
        // dropped.
        if (auto delegate = self->delegate()) call(*delegate);
    });
}

void WCSession::activateSession() {
    KitRecorder::shared()->record(kWatchSessionKitName, "activateSession");
    auto answer = KitScript::shared()->next(kWatchSessionKitName, "activateSession");
    // An answer that neither succeeds nor fails gives NotActivated with a null error.
    auto state = answer.succeeded() ? WCSessionActivationState::Activated : WCSessionActivationState::NotActivated;
    auto error = answer.failed() ? answer.error : nullptr;
    KitScript::deliver(queue_, answer.delay, [self = shared_from_this(), state, error] {
        {
            // The state changes before the delegate hears of it, so activationState() inside the
            // callback agrees with the argument. The lock must be gone by then: std::mutex is not
            // recursive, and both accessors take it.
            std::lock_guard lock(self->watchSessionMutex_);
            self->state_ = state;
        }
        if (auto delegate = self->delegate()) delegate->activationDidComplete(*self, state, error);
    });
}

void WCSession::receiveUserInfo(Value userInfo, double delay) {
    onSessionQueue(delay, [self = shared_from_this(), userInfo = std::move(userInfo)](WCSessionDelegate& delegate) {
        delegate.didReceiveUserInfo(*self, userInfo);
    });
}

void WCSession::switchWatch() {
    // Both steps share one block, so nothing else on the serial queue can come between them. The
    // delegate sees Inactive during the first callback and NotActivated during the second.
    onSessionQueue(0, [self = shared_from_this()](WCSessionDelegate& delegate) {
        {
            std::lock_guard lock(self->watchSessionMutex_);
            self->state_ = WCSessionActivationState::Inactive;
        }
        delegate.sessionDidBecomeInactive(*self);
        {
            std::lock_guard lock(self->watchSessionMutex_);
            self->state_ = WCSessionActivationState::NotActivated;
        }
        delegate.sessionDidDeactivate(*self);
    });
}

}  // namespace platform
