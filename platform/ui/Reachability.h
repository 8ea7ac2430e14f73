#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

enum class NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

// The change notification's name (the platform sample's text).
inline constexpr const char* kReachabilityChangedNotification = "kNetworkReachabilityChangedNotification";

// A network-reachability monitor. The network's status is process-wide and
// settable by tests (default: reachable over Wi-Fi); every monitor that is
// notifying posts kReachabilityChangedNotification (itself as the object)
// and calls its change block when the status changes.
class Reachability : public Object {
public:
    // The shared monitor of the internet connection.
    static std::shared_ptr<Reachability> sharedMonitor();
    static std::shared_ptr<Reachability> reachabilityForInternetConnection();
    static std::shared_ptr<Reachability> reachabilityWithHostName(const std::string& host);

    // The simulated network (tests, the program's --offline choices).
    static void setNetworkStatus(NetworkStatus status);
    static NetworkStatus networkStatus();
    // Every notifying monitor reports the current status, changed or not, as
    // the platform does when it first learns the status after a notifier
    // starts (tests script these reports).
    static void reportStatus();
    // When set, a monitor that starts notifying reports the status that much
    // later on the main queue (the program's behaviour); unset (tests), only
    // changes and reportStatus() report.
    static void setFirstReportDelay(std::optional<double> seconds);

    const std::string& hostName() const { return host_; }
    NetworkStatus currentReachabilityStatus() const;
    bool isReachable() const { return currentReachabilityStatus() != NetworkStatus::NotReachable; }
    bool isReachableViaWiFi() const { return currentReachabilityStatus() == NetworkStatus::ReachableViaWiFi; }
    bool isReachableViaWWAN() const { return currentReachabilityStatus() == NetworkStatus::ReachableViaWWAN; }

    bool startNotifier();
    void stopNotifier();
    void startMonitoring() { startNotifier(); }
    void stopMonitoring() { stopNotifier(); }
    bool isNotifying() const { return notifying_; }
    void setReachabilityStatusChangeBlock(std::function<void(NetworkStatus)> block) { block_ = std::move(block); }

    std::string className() const override { return "Reachability"; }

    explicit Reachability(std::string host = {}) : host_(std::move(host)) {}

private:
    friend struct ReachabilityRegistry;
    void statusChanged(NetworkStatus status);

    std::string host_;
    bool notifying_ = false;
    std::function<void(NetworkStatus)> block_;
};

}  // namespace platform
