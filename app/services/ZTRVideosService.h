#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// The videos door: base + type (or nothing) + the list parameters.
class ZTRVideosService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRVideosService> sharedService();
    // initWithBaseURL:
    explicit ZTRVideosService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
