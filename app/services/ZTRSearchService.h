#pragma once

#include <memory>
#include <string>

#include "services/ZTRHTTPService.h"

// Search: base + the list parameters with their limit replaced by the
// caller's + the caller's text (start index, "&q=" and the query, blanks
// already written "%20"). It has only the request with a limit.
class ZTRSearchService : public ZTRHTTPService {
public:
    static std::shared_ptr<ZTRSearchService> sharedService();
    // initWithBaseURL:
    explicit ZTRSearchService(std::optional<platform::URL> baseURL);
    void requestService(const ZTRServiceProtocol::Type& type, unsigned long limit, ZTRServiceProtocol::Success success,
                        ZTRServiceProtocol::Failure failure);
    void configRequest(platform::HTTPRequest& request, const ZTRServiceProtocol::Type& type, unsigned long limit);

    // The list parameters with the value after their first "limit=" replaced
    // by the limit, looking only within the 5 characters after "limit=" (a
    // longer value, or none, leaves the text as it is).
    static std::string listParametersWithLimit(const std::string& listParameters, unsigned long limit);
};
