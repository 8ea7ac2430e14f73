#pragma once

#include <functional>
#include <memory>
#include <mutex>

namespace platform {

// Registers a reset of one shared instance, run by resetSingletonsForTesting().
void registerSingletonReset(std::function<void()> reset);
// Drops every shared instance so that the next use creates it anew (tests only).
void resetSingletonsForTesting();
// The same at the end of a program: the instances go while every static they
// may reach in their teardown still exists.
void releaseSingletonsAtExit();

// One shared instance of T, made on first use behind a once guard that is
// safe across threads. Usage inside T:
//   static std::shared_ptr<T> shared() { static platform::SharedInstance<T> s; return s.get(); }
template <class T>
class SharedInstance {
public:
    SharedInstance() {
        registerSingletonReset([this] {
            std::lock_guard lock(mutex_);
            instance_.reset();
        });
    }
    template <class Factory>
    std::shared_ptr<T> get(Factory&& factory) {
        std::lock_guard lock(mutex_);
        if (!instance_) instance_ = factory();
        return instance_;
    }
    std::shared_ptr<T> get() {
        return get([] { return std::make_shared<T>(); });
    }
    std::shared_ptr<T> peek() {
        std::lock_guard lock(mutex_);
        return instance_;
    }
    // Replaces the instance (a test's recording kit, a program's real one).
    void set(std::shared_ptr<T> instance) {
        std::lock_guard lock(mutex_);
        instance_ = std::move(instance);
    }

private:
    std::recursive_mutex mutex_;
    std::shared_ptr<T> instance_;
};

}  // namespace platform
