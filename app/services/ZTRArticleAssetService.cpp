#include "services/ZTRArticleAssetService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRArticleAssetService> ZTRArticleAssetService::sharedService() {
    static platform::SharedInstance<ZTRArticleAssetService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::articleAsset);
    return instance.get([&] { return std::make_shared<ZTRArticleAssetService>(url); });
}

ZTRArticleAssetService::ZTRArticleAssetService(std::optional<platform::URL> baseURL)
    : ZTRBaseAssetService(std::move(baseURL)) {}

void ZTRArticleAssetService::configRequest(platform::HTTPRequest& request, const Type& type) {
    request.url = baseURLText() + typeText(type) + platform::format("%@", singleReqParms()) + "&qol=true";
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
