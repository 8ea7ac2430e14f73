#include "services/ZTRDeepStoryService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRDeepStoryService> ZTRDeepStoryService::sharedService() {
    static platform::SharedInstance<ZTRDeepStoryService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::deepStory);
    return instance.get([&] { return std::make_shared<ZTRDeepStoryService>(url); });
}

ZTRDeepStoryService::ZTRDeepStoryService(std::optional<platform::URL> baseURL) : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "baseURL: %@", baseURLText());
}

void ZTRDeepStoryService::requestService(const Type& type, Success success, Failure failure) {
    requestStep(type, std::move(success), std::move(failure));
}

void ZTRDeepStoryService::requestService(const Type& type, unsigned long start, unsigned long limit, Success success,
                                         Failure failure) {
    platform::HTTPRequest request;
    configRequest(request, type, start, limit);
    send(request, std::move(success), std::move(failure));
}

void ZTRDeepStoryService::configRequest(platform::HTTPRequest& request, const Type& type) {
    request.url = baseURLText() + typeText(type) + "/" + pagedQuery("6", "0");
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}

void ZTRDeepStoryService::configRequest(platform::HTTPRequest& request, const Type& type, unsigned long start,
                                        unsigned long limit) {
    request.url = baseURLText() + typeText(type) + "/" +
                  platform::format("%@&limit=%lu&start=%lu", singleReqParms(), limit == 0 ? 6UL : limit, start);
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
