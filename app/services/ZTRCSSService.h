#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// The article pages' style sheet and script on the main host, answered as
// raw bytes. Types: "assetCSS" and "assetJS"; any other type puts "(null)"
// where the path would be.
class ZTRCSSService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRCSSService> sharedService();
    // initWithBaseURL:
    explicit ZTRCSSService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
