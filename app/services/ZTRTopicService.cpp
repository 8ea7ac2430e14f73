#include "services/ZTRTopicService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRTopicService> ZTRTopicService::sharedService() {
    static platform::SharedInstance<ZTRTopicService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::topic);
    return instance.get([&] { return std::make_shared<ZTRTopicService>(url); });
}

ZTRTopicService::ZTRTopicService(std::optional<platform::URL> baseURL) : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "baseURL: %@", baseURLText());
}

void ZTRTopicService::requestService(const Type& type, Success success, Failure failure) {
    requestStep(type, std::move(success), std::move(failure));
}

void ZTRTopicService::configRequest(platform::HTTPRequest& request, const Type& type) {
    request.url =
        baseURLText() + typeText(type) + pagedQuery(type == std::optional<std::string>("crime") ? "17" : "16", "0");
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
