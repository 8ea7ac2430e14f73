#include "services/ZTRGalleryAssetService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRGalleryAssetService> ZTRGalleryAssetService::sharedService() {
    static platform::SharedInstance<ZTRGalleryAssetService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::galleryAsset);
    return instance.get([&] { return std::make_shared<ZTRGalleryAssetService>(url); });
}

ZTRGalleryAssetService::ZTRGalleryAssetService(std::optional<platform::URL> baseURL)
    : ZTRBaseAssetService(std::move(baseURL)) {}

void ZTRGalleryAssetService::configRequest(platform::HTTPRequest& request, const Type& type) {
    request.url = baseURLText() + typeText(type) + platform::format("%@", singleReqParms());
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
