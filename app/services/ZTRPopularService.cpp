#include "services/ZTRPopularService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRPopularService> ZTRPopularService::sharedService() {
    static platform::SharedInstance<ZTRPopularService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::popular);
    return instance.get([&] { return std::make_shared<ZTRPopularService>(url); });
}

ZTRPopularService::ZTRPopularService(std::optional<platform::URL> baseURL) : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "baseURL: %@", baseURLText());
}

void ZTRPopularService::requestService(const Type& type, Success success, Failure failure) {
    requestStep(type, std::move(success), std::move(failure));
}

void ZTRPopularService::configRequest(platform::HTTPRequest& request, const Type&) {
    request.url = baseURLText() + pagedQuery(isPhone() ? "5" : "10", "0");
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
