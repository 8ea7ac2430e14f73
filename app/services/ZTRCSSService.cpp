#include "services/ZTRCSSService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/net/HTTPResponseSerializer.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRCSSService> ZTRCSSService::sharedService() {
    static platform::SharedInstance<ZTRCSSService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = platform::URL::parse(ZTRSettings::shared()->host());
    return instance.get([&] { return std::make_shared<ZTRCSSService>(url); });
}

ZTRCSSService::ZTRCSSService(std::optional<platform::URL> baseURL) : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "baseURL: %@", baseURLText());
}

void ZTRCSSService::requestService(const Type& type, Success success, Failure failure) {
    // Raw bytes of any content type.
    session().setResponseSerializer(platform::HTTPResponseSerializer::data());
    requestStep(type, std::move(success), std::move(failure));
}

void ZTRCSSService::configRequest(platform::HTTPRequest& request, const Type& type) {
    platform::Value path;
    if (type == std::optional<std::string>("assetCSS")) path = "bundles/ztrnewscore/css/main.apps.css";
    if (type == std::optional<std::string>("assetJS")) path = "bundles/ztrnewscore/js-build/main.apps.js";
    request.url = baseURLText() + platform::format("%@", path);
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
