#include "services/ZTRVideoAssetService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRVideoAssetService> ZTRVideoAssetService::sharedService() {
    static platform::SharedInstance<ZTRVideoAssetService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::videoAsset);
    return instance.get([&] { return std::make_shared<ZTRVideoAssetService>(url); });
}

ZTRVideoAssetService::ZTRVideoAssetService(std::optional<platform::URL> baseURL)
    : ZTRBaseAssetService(std::move(baseURL)) {}

void ZTRVideoAssetService::configRequest(platform::HTTPRequest& request, const Type& type) {
    ZTR_LOG(TRACE, "slug================ %@", type ? platform::Value(*type) : platform::Value());
    request.url = baseURLText() + typeText(type) + platform::format("%@", singleReqParms());
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
