#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// The in-depth list: base + type (or nothing) + the list parameters.
class ZTRDeepStoryListService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRDeepStoryListService> sharedService();
    // initWithBaseURL:
    explicit ZTRDeepStoryListService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
