#include "services/ZTRSetupService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRSetupService> ZTRSetupService::sharedService() {
    static platform::SharedInstance<ZTRSetupService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = platform::URL::parse(ZTRSettings::shared()->host());
    return instance.get([&] { return std::make_shared<ZTRSetupService>(url); });
}

ZTRSetupService::ZTRSetupService(std::optional<platform::URL> baseURL) : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "baseURL: %@", baseURLText());
}

void ZTRSetupService::requestService(const Type& type, Success success, Failure failure) {
    requestStep(type, std::move(success), std::move(failure));
}

void ZTRSetupService::configRequest(platform::HTTPRequest& request, const Type&) {
    request.url = baseURLText() + "api/v1/setup.json?platform=ios";
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
