#include "services/ZTRVersionService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRVersionService> ZTRVersionService::sharedService() {
    static platform::SharedInstance<ZTRVersionService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->linkAsUrlByType(ZTRLink::minimumVersionJson);
    return instance.get([&] { return std::make_shared<ZTRVersionService>(url); });
}

ZTRVersionService::ZTRVersionService(std::optional<platform::URL> baseURL) : ZTRBaseAssetService(std::move(baseURL)) {}

void ZTRVersionService::configRequest(platform::HTTPRequest& request, const Type&) {
    // The session appended a "/" to the base URL's path; the link as written in the settings has one less.
    std::string text = baseURLText();
    if (!text.empty() && text.back() == '/') text.pop_back();
    request.url = text;
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
