#include "services/ZTRTallybookSubTopicService_iPad.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRTallybookSubTopicService_iPad> ZTRTallybookSubTopicService_iPad::sharedService() {
    static platform::SharedInstance<ZTRTallybookSubTopicService_iPad> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::tallybookSubTopic);
    return instance.get([&] { return std::make_shared<ZTRTallybookSubTopicService_iPad>(url); });
}

ZTRTallybookSubTopicService_iPad::ZTRTallybookSubTopicService_iPad(std::optional<platform::URL> baseURL)
    : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "baseURL: %@", baseURLText());
}

void ZTRTallybookSubTopicService_iPad::requestService(const Type& type, Success success, Failure failure) {
    requestStep(type, std::move(success), std::move(failure));
}

void ZTRTallybookSubTopicService_iPad::configRequest(platform::HTTPRequest& request, const Type& type) {
    // Nothing can be appended to "&topics=": the request keeps no URL.
    if (!type) return;
    request.url = baseURLText() + pagedQuery("16", "0") + "&topics=" + *type;
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
