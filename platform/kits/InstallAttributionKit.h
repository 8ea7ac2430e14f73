#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// The install-attribution kit's tracker as the app uses it: made once at
// launch with the kit's configuration, it records events with an optional
// value and, once the kit has retrieved it, answers the attribution result
// of the install (a dictionary such as {"attribution": "true", "network":
// ..., "campaign": ..., "install": {"meta": {"device_id": ...}}}).
//
// The default records every call in the KitRecorder under
// "InstallAttribution" and, like a kit without a network, never retrieves
// an attribution; tests hand it one with setAttributionData().
class InstallAttributionTracker : public Object {
public:
    explicit InstallAttributionTracker(Value configuration = {});

    // trackEvent:withValue:
    virtual void trackEvent(const std::string& name, const Value& value);
    // The retrieved attribution result; none until there is one. Safe from any thread.
    virtual Value attributionData() const;
    void setAttributionData(Value data);

    const Value& configuration() const { return configuration_; }
    std::string className() const override { return "InstallAttributionTracker"; }

private:
    Value configuration_;
    mutable std::mutex installAttributionMutex_;
    Value attributionData_;
};

}  // namespace platform
