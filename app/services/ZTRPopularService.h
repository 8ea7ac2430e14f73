#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// The popular list: 5 items on a phone, 10 on any other device; the type is ignored.
class ZTRPopularService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRPopularService> sharedService();
    // initWithBaseURL:
    explicit ZTRPopularService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
