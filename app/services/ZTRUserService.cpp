#include "services/ZTRUserService.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/net/HTTPError.h"
#include "platform/text/UTF16.h"
#include "settings/ZTRSettings.h"

std::shared_ptr<ZTRUserService> ZTRUserService::sharedService() {
    static platform::SharedInstance<ZTRUserService> instance;
    // Read on every call; only the first call's value is used.
    std::optional<platform::URL> url = ZTRSettings::shared()->serviceAsUrlByType(ZTRService::user);
    return instance.get([&] { return std::make_shared<ZTRUserService>(url); });
}

ZTRUserService::ZTRUserService(std::optional<platform::URL> baseURL) : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "baseURL: %@", baseURLText());
}

void ZTRUserService::requestService(const Type& type, Success success, Failure failure) {
    requestService(type, platform::Value::dictionary(), std::move(success), std::move(failure));
}

void ZTRUserService::requestService(const Type& type, const platform::Value& parameters, Success success,
                                    Failure failure) {
    std::string text = typeText(type) + "/";
    std::optional<platform::URL> url = baseURL() ? platform::URL::parse(text, *baseURL()) : platform::URL::parse(text);
    platform::ErrorPtr refusal;
    if (!url) {
        refusal = platform::makeURLError(platform::kURLErrorBadURL, text);
    } else if (platform::utf16::lowercase(url->scheme()) != "https") {
        refusal = platform::makeError(
            platform::kURLErrorDomain, kSecureConnectionRequiredError,
            "The resource could not be loaded because the App Transport Security policy requires the use of a "
            "secure connection.",
            platform::Value::dictionary({{platform::kURLErrorFailingURLStringKey, url->absoluteString()}}));
    }
    if (refusal) {
        platform::DispatchQueue::main()->async([failure = std::move(failure), refusal] {
            if (failure) failure(nullptr, refusal);
        });
        return;
    }
    session().POST(url->absoluteString(), parameters, std::move(success), std::move(failure));
}
