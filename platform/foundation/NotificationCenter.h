#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"

namespace platform {

struct Notification {
    std::string name;
    Value object;
    Value userInfo;
};

class NotificationCenter;

// One registration. Destroying the last reference removes it.
class NotificationObservation {
public:
    ~NotificationObservation();
    NotificationObservation(const NotificationObservation&) = delete;
    NotificationObservation& operator=(const NotificationObservation&) = delete;
    void remove();

private:
    friend class NotificationCenter;
    NotificationObservation() = default;
    std::weak_ptr<struct NotificationCenterState> center_;
    std::uint64_t id_ = 0;
};
using ObserverToken = std::shared_ptr<NotificationObservation>;

// The platform's notification centre: observers by name (or any name) and
// sender (or any sender); posting is synchronous on the posting thread and
// calls the matching observers in the order they registered. An observer
// removed during a post is not called after its removal.
class NotificationCenter {
public:
    using Block = std::function<void(const Notification&)>;

    static NotificationCenter& defaultCenter();
    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    // An empty name observes every name; a none object observes every sender.
    // Senders match by identity (objects, containers) or by value (scalars).
    [[nodiscard]] ObserverToken addObserver(std::string name, Value object, Block block);
    void post(const Notification& notification);
    void post(std::string name, Value object = {}, Value userInfo = {});
    std::size_t observerCount() const;
    // Drops every registration (tests).
    void removeAllObservers();

private:
    std::shared_ptr<NotificationCenterState> state_;
};

}  // namespace platform
