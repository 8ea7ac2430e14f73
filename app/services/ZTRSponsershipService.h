#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// The sponsorship feed of the launch screen: the base URL itself for the
// type "sponseredAd", else base + type. Without a type no URL is set and the
// request fails through the failure block (bad URL). It logs nothing.
class ZTRSponsershipService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRSponsershipService> sharedService();
    // initWithBaseURL:
    explicit ZTRSponsershipService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
