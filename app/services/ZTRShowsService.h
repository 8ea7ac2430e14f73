#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// The show feeds: base + section slug + the query with limit 19 from 0.
// "quorrel-report/recent/" is served from "quorrel-report/main/" limited to
// the last 35 days; the overtime and segment-extras sections get the same
// date filter on their own path.
class ZTRShowsService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRShowsService> sharedService();
    // initWithBaseURL:
    explicit ZTRShowsService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
