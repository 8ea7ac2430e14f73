#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// The breaking-news ticker: base (the breaking-news host) + the settings
// file's "Services"/"BreakingNewsService" path, answered as an XML parser
// that the ticker's manager runs. The type is ignored.
class ZTRBreakingNewsService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRBreakingNewsService> sharedService();
    // initWithBaseURL:
    explicit ZTRBreakingNewsService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
