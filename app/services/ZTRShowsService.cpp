#include "services/ZTRShowsService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "settings/ZTRSettings.h"

namespace {
constexpr const char* kRecentDays = "&startProductionDate=35+days+ago";
}

std::shared_ptr<ZTRShowsService> ZTRShowsService::sharedService() {
    static platform::SharedInstance<ZTRShowsService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::shows);
    return instance.get([&] { return std::make_shared<ZTRShowsService>(url); });
}

ZTRShowsService::ZTRShowsService(std::optional<platform::URL> baseURL) : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "showBaseURL: %@", baseURLText());
}

void ZTRShowsService::requestService(const Type& type, Success success, Failure failure) {
    requestStep(type, std::move(success), std::move(failure));
}

void ZTRShowsService::configRequest(platform::HTTPRequest& request, const Type& type) {
    std::string slug = type.value_or("");
    std::string query = pagedQuery("19", "0");
    if (slug == "quorrel-report/recent/") {
        query += kRecentDays;
        slug = "quorrel-report/main/";
    }
    if (slug == "quorrel-report/overtime/" || slug == "quorrel-report/segment-extras/") query += kRecentDays;
    request.url = platform::format("%@%@%@", baseURLText(), slug, query);
    request.method = "GET";
    ZTR_LOG(TRACE, "request: %@", request.url);
}
