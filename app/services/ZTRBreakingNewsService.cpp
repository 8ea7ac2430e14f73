#include "services/ZTRBreakingNewsService.h"

#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/net/HTTPResponseSerializer.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRBreakingNewsService> ZTRBreakingNewsService::sharedService() {
    static platform::SharedInstance<ZTRBreakingNewsService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = platform::URL::parse(ZTRSettings::shared()->breakingNewsLink());
    return instance.get([&] { return std::make_shared<ZTRBreakingNewsService>(url); });
}

ZTRBreakingNewsService::ZTRBreakingNewsService(std::optional<platform::URL> baseURL)
    : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "breakingNewsBaseURL: %@", baseURLText());
}

void ZTRBreakingNewsService::requestService(const Type& type, Success success, Failure failure) {
    // Set before every request; all of them start on the main thread.
    session().setResponseSerializer(platform::HTTPResponseSerializer::xmlParser());
    requestStep(type, std::move(success), std::move(failure));
}

void ZTRBreakingNewsService::configRequest(platform::HTTPRequest& request, const Type&) {
    // Read straight from the settings dictionary, without the configuration checks.
    platform::Value settings = ZTRSettings::shared()->dictionary();
    platform::Value services = settings.isDictionary() ? settings["Services"] : platform::Value();
    platform::Value path = services.isDictionary() ? services["BreakingNewsService"] : platform::Value();
    request.url = baseURLText() + platform::format("%@", path);
    request.method = "GET";
}
