#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// The remote set-up feed on the main host.
class ZTRSetupService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRSetupService> sharedService();
    // initWithBaseURL:
    explicit ZTRSetupService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
