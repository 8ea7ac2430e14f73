#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// The topic doors' feeds: base + topic + the query with limit 16 ("crime": 17).
class ZTRTopicService : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRTopicService> sharedService();
    // initWithBaseURL:
    explicit ZTRTopicService(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
