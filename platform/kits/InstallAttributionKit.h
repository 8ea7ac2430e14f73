#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// Keys of the tracker's configuration.
inline constexpr const char* kInstallAttributionAppIdKey = "appId";
inline constexpr const char* kInstallAttributionLimitAdTrackingKey = "limitAdTracking";
inline constexpr const char* kInstallAttributionEnableLoggingKey = "enableLogging";
// "1": the tracker retrieves the install's attribution and hands it to its delegate.
inline constexpr const char* kInstallAttributionRetrieveAttributionKey = "retrieveAttribution";

class InstallAttributionDelegate {
public:
    virtual ~InstallAttributionDelegate() = default;
    // The attribution result the kit retrieved (main thread).
    virtual void attributionResult(const Value& attribution) = 0;
};

// The install-attribution kit's tracker as the app uses it: made once at
// launch with the kit's configuration, it records events with an optional
// value and deep links that opened the app, and, once the kit has
// retrieved it, answers the attribution result of the install (a
// dictionary such as {"attribution": "true", "network": ..., "campaign":
// ..., "install": {"meta": {"device_id": ...}}}) and hands it to its
// delegate.
//
// The default records every call in the KitRecorder under
// "InstallAttribution". When the configuration asks for retrieval, the
// delegate's first setting starts it; it answers on the main queue as
// scripted for ("InstallAttribution", "retrieveAttribution"): success with
// the answer's value as the result; by default, like a kit without a
// network, it never retrieves one. Tests may also hand one over with
// setAttributionData().
class InstallAttributionTracker : public Object {
public:
    explicit InstallAttributionTracker(Value configuration = {});

    // trackEvent:withValue:
    virtual void trackEvent(const std::string& name, const Value& value);
    // sendDeepLink:sourceApplication:
    virtual void sendDeepLink(const std::string& url, const std::string& sourceApplication);
    // The retrieved attribution result; none until there is one. Safe from any thread.
    virtual Value attributionData() const;
    void setAttributionData(Value data);

    // Held weakly.
    void setDelegate(const std::shared_ptr<InstallAttributionDelegate>& delegate);
    std::shared_ptr<InstallAttributionDelegate> delegate() const;

    const Value& configuration() const { return configuration_; }
    std::string className() const override { return "InstallAttributionTracker"; }

private:
    void retrieveAttribution();

    Value configuration_;
    mutable std::mutex installAttributionMutex_;
    Value attributionData_;
    std::weak_ptr<InstallAttributionDelegate> delegate_;
    bool retrievalStarted_ = false;
};

}  // namespace platform
