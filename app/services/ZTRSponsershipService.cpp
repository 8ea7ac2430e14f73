#include "services/ZTRSponsershipService.h"

#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRSponsershipService> ZTRSponsershipService::sharedService() {
    static platform::SharedInstance<ZTRSponsershipService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::sponsership);
    return instance.get([&] { return std::make_shared<ZTRSponsershipService>(url); });
}

ZTRSponsershipService::ZTRSponsershipService(std::optional<platform::URL> baseURL)
    : ZTRHTTPService(std::move(baseURL)) {}

void ZTRSponsershipService::requestService(const Type& type, Success success, Failure failure) {
    platform::HTTPRequest request;
    // Without a type the request carries no URL.
    if (type) configRequest(request, type);
    send(request, std::move(success), std::move(failure));
}

void ZTRSponsershipService::configRequest(platform::HTTPRequest& request, const Type& type) {
    if (!type) return;
    request.url = baseURLText() + (*type == "sponseredAd" ? std::string() : *type);
    request.method = "GET";
}
