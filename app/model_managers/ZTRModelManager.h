#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "services/ZTRServiceProtocol.h"

// Root of the model managers: one shared manager per concrete class, bound
// to one feed service, that turns a response into the model it keeps.
// Concrete classes add their own static sharedManager() and loadModel().
class ZTRModelManager {
public:
    // The plain initialiser: no service, no model name.
    ZTRModelManager();
    // initWithService:modelName:serviceType: (the designated initialiser).
    ZTRModelManager(std::shared_ptr<ZTRServiceProtocol> service, std::optional<std::string> modelName,
                    std::uint64_t serviceType);
    virtual ~ZTRModelManager() = default;

    // Turns a response into the manager's model. Abstract here.
    virtual void serializeModel(const platform::Value& response);

    const std::shared_ptr<ZTRServiceProtocol>& service() const { return service_; }
    void setService(std::shared_ptr<ZTRServiceProtocol> service) { service_ = std::move(service); }
    const std::optional<std::string>& modelName() const { return modelName_; }
    std::uint64_t serviceType() const { return serviceType_; }
    void setServiceType(std::uint64_t type) { serviceType_ = type; }
    // Seconds since 1970: the creation time, then the time of the last stored model.
    double timestamp() const { return timestamp_; }
    void setTimestamp(double timestamp) { timestamp_ = timestamp; }

private:
    std::shared_ptr<ZTRServiceProtocol> service_;
    std::optional<std::string> modelName_;
    std::uint64_t serviceType_ = 0;
    double timestamp_ = 0;
};
