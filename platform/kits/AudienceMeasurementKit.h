#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform {

// One publisher the audience-measurement kit reports to.
struct AudiencePublisherConfiguration {
    std::string publisherId;
    std::string publisherSecret;
    std::string applicationName;
    int usagePropertiesAutoUpdateMode = 0;
    // Seconds.
    double usagePropertiesAutoUpdateInterval = 0;
};

// The audience-measurement kit as the app uses it: publisher configurations
// added as clients of the kit's configuration, then the kit started. The
// default records every call in the KitRecorder under
// "AudienceMeasurement" (the publisher secret redacted) and measures nothing.
class AudienceMeasurementKit {
public:
    virtual ~AudienceMeasurementKit() = default;
    static std::shared_ptr<AudienceMeasurementKit> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<AudienceMeasurementKit> kit);

    // addClientWithConfiguration:
    virtual void addClient(const AudiencePublisherConfiguration& publisher);
    virtual void start();

    const std::vector<AudiencePublisherConfiguration>& clients() const { return clients_; }
    bool isStarted() const { return started_; }

private:
    std::vector<AudiencePublisherConfiguration> clients_;
    bool started_ = false;
};

}  // namespace platform
