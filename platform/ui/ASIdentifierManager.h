#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

// The device's advertising identifier and the reader's advertising-tracking
// switch. A fresh device has tracking on and a fixed identifier; tests and
// the program change both.
class ASIdentifierManager : public Object {
public:
    static std::shared_ptr<ASIdentifierManager> sharedManager();

    // Upper-case UUID text; all zeros while tracking is off, as the platform answers.
    std::string advertisingIdentifier() const;
    void setAdvertisingIdentifier(std::string uuidText) { identifier_ = std::move(uuidText); }
    bool isAdvertisingTrackingEnabled() const { return trackingEnabled_; }
    void setAdvertisingTrackingEnabled(bool enabled) { trackingEnabled_ = enabled; }

    std::string className() const override { return "ASIdentifierManager"; }

private:
    std::string identifier_ = "0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0";
    bool trackingEnabled_ = true;
};

}  // namespace platform
