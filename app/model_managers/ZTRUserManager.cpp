#include "model_managers/ZTRUserManager.h"

#include "common/utilities/ZTRAlertPresenter.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/URL.h"
#include "services/ZTRUserService.h"
#include "settings/ZTRSettings.h"

namespace {

using platform::Value;

Value userMember(const Value& dictionary, const char* key) { return dictionary.isDictionary() ? dictionary[key] : Value(); }

}  // namespace

std::shared_ptr<ZTRUserManager> ZTRUserManager::sharedManager() {
    static platform::SharedInstance<ZTRUserManager> instance;
    return instance.get();
}

ZTRUserManager::ZTRUserManager() : ZTRModelManager(ZTRUserService::sharedService(), std::string("User"), 0) {}

void ZTRUserManager::loadModel(const std::optional<std::string>& type, const Value& parameters, Block block) {
    auto manager = sharedManager();
    auto success = [block](const platform::HTTPTaskPtr& task, const Value& answer) {
        // The answer may carry tokens: only its status goes to the log.
        Value status = userMember(answer, "status");
        ZTR_LOG(TRACE, "responseObject status: %@", status);
        auto shared = sharedManager();
        if (status == Value("success")) {
            shared->populateCookies(task);
            shared->serializeModel(answer);
            if (block) block(shared->user(), nullptr);
            return;
        }
        ZTRAlertPresenter::showAlert(kLoginRefusedMessage, "", "Dismiss");
        if (block) block(Value(), platform::makeError(kLoginErrorDomain, kLoginRefusedErrorCode, kLoginRefusedMessage));
    };
    auto failure = [block](const platform::HTTPTaskPtr&, const platform::ErrorPtr& error) {
        ZTR_LOG(TRACE, "Error: %@", error);
        if (block) block(Value(), error);
    };
    if (auto service = std::dynamic_pointer_cast<ZTRUserService>(manager->service())) {
        service->requestService(type, parameters, std::move(success), std::move(failure));
    } else if (manager->service()) {
        manager->service()->requestService(type, std::move(success), std::move(failure));
    }
}

void ZTRUserManager::serializeModel(const Value& answer) {
    // The Boolean value of the flag, not its presence.
    Value flag = userMember(answer, "isLoggedIn");
    loggedIn_ = (flag.isNumber() || flag.isString()) && flag.boolValue();
    Value source = userMember(answer, "user");
    Value record = Value::dictionary();
    for (const char* key : {"firstName", "lastName", "userName", "email", "registrationId"}) {
        Value field = userMember(source, key);
        record.set(key, field.isNone() ? Value("") : field);
    }
    user_ = record;
    setTimestamp(platform::clock().now());
}

void ZTRUserManager::populateCookies(const platform::HTTPTaskPtr&) {}

std::vector<platform::HTTPCookie> ZTRUserManager::retrieveCookies() const {
    // Read straight from the settings dictionary: a missing entry reads as none.
    Value settings = ZTRSettings::shared()->dictionary();
    std::string address = platform::format("%@%@", userMember(userMember(settings, "Environment"), "Secure"),
                                           userMember(userMember(settings, "Services"), "UserService"));
    auto url = platform::URL::parse(address);
    if (!url) return {};
    return platform::HTTPCookieStorage::shared()->cookiesForURL(*url);
}
