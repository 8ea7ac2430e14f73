#pragma once

#include <memory>

#include "services/ZTRHTTPService.h"

// The feeds of the iPad business sub-topic doors (no paging): the sub-topic goes into the query after "&topics=".
// Without a type the request fails through the failure block (bad URL).
class ZTRTallybookSubTopicService_iPad : public ZTRHTTPService, public ZTRServiceProtocol {
public:
    static std::shared_ptr<ZTRTallybookSubTopicService_iPad> sharedService();
    // initWithBaseURL:
    explicit ZTRTallybookSubTopicService_iPad(std::optional<platform::URL> baseURL);
    void requestService(const Type& type, Success success, Failure failure) override;
    void configRequest(platform::HTTPRequest& request, const Type& type) override;
};
