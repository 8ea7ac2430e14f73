#include "services/ZTRDeepStoryListService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRDeepStoryListService> ZTRDeepStoryListService::sharedService() {
    static platform::SharedInstance<ZTRDeepStoryListService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::deepStory);
    return instance.get([&] { return std::make_shared<ZTRDeepStoryListService>(url); });
}

ZTRDeepStoryListService::ZTRDeepStoryListService(std::optional<platform::URL> baseURL)
    : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "baseURL: %@", baseURLText());
}

void ZTRDeepStoryListService::requestService(const Type& type, Success success, Failure failure) {
    requestStep(type, std::move(success), std::move(failure));
}

void ZTRDeepStoryListService::configRequest(platform::HTTPRequest& request, const Type& type) {
    request.url = baseURLText() + type.value_or("") + platform::format("%@", listReqParms());
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
