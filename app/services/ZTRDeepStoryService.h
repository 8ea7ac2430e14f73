#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// One deep story by slug: base + slug + "/" + the query, 6 items from 0
// unless a paged request names its own start and limit (a limit of 0 means 6).
class ZTRDeepStoryService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRDeepStoryService> sharedService();
    // initWithBaseURL:
    explicit ZTRDeepStoryService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void requestService(const Type& type, unsigned long start, unsigned long limit, Success success, Failure failure);
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
    void configRequest(platform::HTTPRequest& request, const Type& type, unsigned long start, unsigned long limit);
};
