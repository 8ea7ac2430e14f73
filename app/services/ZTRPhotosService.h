#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// The photos door: base + type (or nothing) + the list parameters.
class ZTRPhotosService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRPhotosService> sharedService();
    // initWithBaseURL:
    explicit ZTRPhotosService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
