#include "platform/kits/SocialNetworkKit.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"

namespace platform {
namespace {

constexpr const char* kSocialNetworkKitName = "SocialNetwork";

SharedInstance<SocialNetworkKit>& socialNetworkSlot() {
    static SharedInstance<SocialNetworkKit> slot;
    return slot;
}

}  // namespace

std::shared_ptr<SocialNetworkKit> SocialNetworkKit::shared() { return socialNetworkSlot().get(); }

void SocialNetworkKit::setShared(std::shared_ptr<SocialNetworkKit> kit) { socialNetworkSlot().set(std::move(kit)); }

void SocialNetworkKit::startWithKits(std::vector<std::string> kits) {
    Value names = Value::array();
    for (const auto& kit : kits) names.push(Value(kit));
    kits_ = std::move(kits);
    KitRecorder::shared()->record(kSocialNetworkKitName, "startWithKits", {names});
}

void SocialNetworkKit::startWithConsumerKey(const std::string& consumerKey, const std::string& consumerSecret) {
    consumerKey_ = consumerKey;
    consumerSecret_ = consumerSecret;
    KitRecorder::shared()->record(kSocialNetworkKitName, "startWithConsumerKey",
                                  {Value(kKitRedactedSecret), Value(kKitRedactedSecret)});
}

void SocialNetworkKit::logInGuest(GuestLoginCompletion completion) {
    KitRecorder::shared()->record(kSocialNetworkKitName, "logInGuest");
    auto answer = KitScript::shared()->next(kSocialNetworkKitName, "logInGuest");
    std::shared_ptr<SocialGuestSession> session;
    if (answer.succeeded())
        session = std::make_shared<SocialGuestSession>(answer.value.isString() ? answer.value.string()
                                                                               : "guest-" + std::to_string(++logins_));
    KitScript::deliver(DispatchQueue::main(), answer.delay,
                       [weakKit = weak_from_this(), session, answer, completion = std::move(completion)] {
                           if (auto kit = weakKit.lock(); kit && session) kit->guestSession_ = session;
                           if (!completion) return;
                           if (answer.failed())
                               completion(nullptr, answer.error);
                           else
                               completion(session, nullptr);
                       });
}

}  // namespace platform
