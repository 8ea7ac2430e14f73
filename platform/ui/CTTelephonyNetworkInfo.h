#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

// The cellular provider of the device's subscriber (SIM) card.
class CTCarrier : public Object {
public:
    explicit CTCarrier(std::optional<std::string> carrierName = std::nullopt)
        : carrierName_(std::move(carrierName)) {}
    const std::optional<std::string>& carrierName() const { return carrierName_; }
    std::string className() const override { return "CTCarrier"; }

private:
    std::optional<std::string> carrierName_;
};

// The device's telephony information. The subscriber's provider is shared by
// every instance (it is the device's); none on a device without a SIM, which
// is how a fresh device starts.
class CTTelephonyNetworkInfo : public Object {
public:
    std::shared_ptr<CTCarrier> subscriberCellularProvider() const;
    // What every instance answers from now on (tests and the program).
    static void setSubscriberCellularProvider(std::shared_ptr<CTCarrier> carrier);

    std::string className() const override { return "CTTelephonyNetworkInfo"; }
};

}  // namespace platform
