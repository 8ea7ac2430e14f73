#include "services/ZTRSlugToPIdService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRSlugToPIdService> ZTRSlugToPIdService::sharedService() {
    static platform::SharedInstance<ZTRSlugToPIdService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::videoAsset);
    return instance.get([&] { return std::make_shared<ZTRSlugToPIdService>(url); });
}

ZTRSlugToPIdService::ZTRSlugToPIdService(std::optional<platform::URL> baseURL)
    : ZTRBaseAssetService(std::move(baseURL)) {}

void ZTRSlugToPIdService::configRequest(platform::HTTPRequest& request, const Type& type) {
    request.url = baseURLText() + typeText(type) + platform::format("%@", singleReqParms()) + "&qol=true";
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
