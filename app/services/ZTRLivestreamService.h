#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// The live channel's lists on the live-stream host: "trendingStream" adds
// "topdvrmobile/", "live" adds the type parameter, anything else (nil and
// "latestStream" included) asks for the navigation feed. The device kind
// goes into the query. Requests for a list already on its way ride on it.
class ZTRLivestreamService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRLivestreamService> sharedService();
    // initWithBaseURL:
    explicit ZTRLivestreamService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
