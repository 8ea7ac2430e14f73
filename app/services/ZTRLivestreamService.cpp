#include "services/ZTRLivestreamService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRLivestreamService> ZTRLivestreamService::sharedService() {
    static platform::SharedInstance<ZTRLivestreamService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = platform::URL::parse(ZTRSettings::shared()->liveStreamLink());
    return instance.get([&] { return std::make_shared<ZTRLivestreamService>(url); });
}

ZTRLivestreamService::ZTRLivestreamService(std::optional<platform::URL> baseURL) : ZTRHTTPService(std::move(baseURL)) {
    // A live screen's parts ask for the same list as it opens: one request serves them all.
    session().setSharesIdenticalRequests(true);
    ZTR_LOG(TRACE, "baseURL: %@", baseURLText());
}

void ZTRLivestreamService::requestService(const Type& type, Success success, Failure failure) {
    requestStep(type, std::move(success), std::move(failure));
}

void ZTRLivestreamService::configRequest(platform::HTTPRequest& request, const Type& type) {
    std::string device = isPhone() ? "?device=phone&platform=ios" : "?device=tablet&platform=ios";
    if (type == std::optional<std::string>("trendingStream")) {
        request.url = baseURLText() + "topdvrmobile/" + device;
    } else if (type == std::optional<std::string>("live")) {
        request.url = baseURLText() + device + platform::format("&type=%@", *type);
    } else {
        request.url = baseURLText() + device;
    }
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
