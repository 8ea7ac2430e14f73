#include "services/ZTRSearchService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRSearchService> ZTRSearchService::sharedService() {
    static platform::SharedInstance<ZTRSearchService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::search);
    return instance.get([&] { return std::make_shared<ZTRSearchService>(url); });
}

ZTRSearchService::ZTRSearchService(std::optional<platform::URL> baseURL) : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "baseURL: %@", baseURLText());
}

void ZTRSearchService::requestService(const ZTRServiceProtocol::Type& type, unsigned long limit,
                                      ZTRServiceProtocol::Success success, ZTRServiceProtocol::Failure failure) {
    platform::HTTPRequest request;
    configRequest(request, type, limit);
    send(request, std::move(success), std::move(failure));
}

std::string ZTRSearchService::listParametersWithLimit(const std::string& listParameters, unsigned long limit) {
    static constexpr std::string_view kLimit = "limit=";
    static constexpr std::size_t kWindow = 5;
    std::size_t found = listParameters.find(kLimit);
    if (found == std::string::npos) return listParameters;
    std::size_t p = found + kLimit.size();
    std::string window = listParameters.substr(p, kWindow);
    std::size_t q = window.find('&');
    if (q == std::string::npos || q == 0) return listParameters;
    std::string old = window.substr(0, q);
    std::string replacement = std::to_string(limit);
    std::string replaced;
    for (std::size_t at = 0; at < window.size();) {
        if (window.compare(at, old.size(), old) == 0) {
            replaced += replacement;
            at += old.size();
        } else {
            replaced += window[at++];
        }
    }
    return listParameters.substr(0, p) + replaced + listParameters.substr(p + window.size());
}

void ZTRSearchService::configRequest(platform::HTTPRequest& request, const ZTRServiceProtocol::Type& type,
                                     unsigned long limit) {
    std::string list = listParametersWithLimit(platform::format("%@", listReqParms()), limit);
    ZTR_LOG(TRACE, "AAA = %@", list);
    request.url = baseURLText() + list + typeText(type);
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
