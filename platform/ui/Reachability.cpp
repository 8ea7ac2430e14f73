/*
 * Keeps one network status for the whole process and delivers it to the monitors that have started
 * notifying. A registry behind one mutex holds the status, an optional delay for first reports and
 * weak references to those monitors. Status changes and forced reports collect the live monitors
 * under the lock and call them after it is released. Each delivery ends in the monitor's own
 * statusChanged, which drops it if that monitor has stopped, then runs the change block and posts
 * the notification.
 */
#include "platform/ui/Reachability.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"

namespace platform {

struct ReachabilityRegistry {
    std::mutex mutex;
    NetworkStatus status = NetworkStatus::ReachableViaWiFi;
    std::optional<double> firstReportDelay;
    std::vector<std::weak_ptr<Reachability>> notifying;

    static ReachabilityRegistry& get() {
        static ReachabilityRegistry* r = [] {
            auto* created = new ReachabilityRegistry;
            // A reset restores the fields in place instead of replacing the object, so references
            // handed out by get() stay valid.
            registerSingletonReset([created] {
                std::lock_guard lock(created->mutex);
                created->status = NetworkStatus::ReachableViaWiFi;
                created->firstReportDelay.reset();
                created->notifying.clear();
            });
            return created;
        }();
        return *r;
    }
};

std::shared_ptr<Reachability> Reachability::sharedMonitor() {
    static SharedInstance<Reachability> instance;
    return instance.get();
}

std::shared_ptr<Reachability> Reachability::reachabilityForInternetConnection() { return std::make_shared<Reachability>(); }

std::shared_ptr<Reachability> Reachability::reachabilityWithHostName(const std::string& host) {
    return std::make_shared<Reachability>(host);
}

NetworkStatus Reachability::networkStatus() {
    auto& r = ReachabilityRegistry::get();
    std::lock_guard lock(r.mutex);
    return r.status;
}

void Reachability::setNetworkStatus(NetworkStatus status) {
    auto& r = ReachabilityRegistry::get();
    // Strong references keep the monitors alive once the lock is gone. Calling them under the lock
    // would deadlock as soon as a change block asked for networkStatus(), which takes the same
    // mutex.
    std::vector<std::shared_ptr<Reachability>> monitors;
    {
        std::lock_guard lock(r.mutex);
        if (r.status == status) return;
        r.status = status;
        for (const auto& weak : r.notifying)
            if (auto m = weak.lock()) monitors.push_back(m);
    }
    for (const auto& m : monitors) m->statusChanged(status);
}

void Reachability::reportStatus() {
    auto& r = ReachabilityRegistry::get();
    std::vector<std::shared_ptr<Reachability>> monitors;
    NetworkStatus status;
    {
        std::lock_guard lock(r.mutex);
        status = r.status;
        for (const auto& weak : r.notifying)
            if (auto m = weak.lock()) monitors.push_back(m);
    }
    for (const auto& m : monitors) m->statusChanged(status);
}

void Reachability::setFirstReportDelay(std::optional<double> seconds) {
    auto& r = ReachabilityRegistry::get();
    std::lock_guard lock(r.mutex);
    r.firstReportDelay = seconds;
}

NetworkStatus Reachability::currentReachabilityStatus() const { return networkStatus(); }

bool Reachability::startNotifier() {
    // A repeated start returns here, so a running monitor is not listed twice and told twice.
    if (notifying_) return true;
    notifying_ = true;
    auto& r = ReachabilityRegistry::get();
    std::lock_guard lock(r.mutex);
    auto self = std::static_pointer_cast<Reachability>(shared_from_this());
    r.notifying.push_back(self);
    if (r.firstReportDelay) {
        std::weak_ptr<Reachability> weak = self;
        DispatchQueue::main()->after(*r.firstReportDelay, [weak] {
            // The status is read when the delay ends, not when it was scheduled, and a monitor
            // destroyed meanwhile is skipped.
            if (auto monitor = weak.lock()) monitor->statusChanged(networkStatus());
        });
    }
    return true;
}

void Reachability::stopNotifier() {
    notifying_ = false;
    auto& r = ReachabilityRegistry::get();
    std::lock_guard lock(r.mutex);
    // Entries of destroyed monitors are swept out along with this one.
    r.notifying.erase(std::remove_if(r.notifying.begin(), r.notifying.end(),
                                     [this](const std::weak_ptr<Reachability>& w) {
                                         auto m = w.lock();
                                         return !m || m.get() == this;
                                     }),
                      r.notifying.end());
}

void Reachability::statusChanged(NetworkStatus status) {
    // A monitor may have been stopped after it was collected, for example by an earlier monitor's
    // block, or while its delayed report was waiting.
    if (!notifying_) return;
    auto keep = shared_from_this();
    if (block_) block_(status);
    NotificationCenter::defaultCenter().post(kReachabilityChangedNotification, Value(keep));
}

}  // namespace platform
