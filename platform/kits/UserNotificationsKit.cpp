/*
 * Records calls to the notification centre and to push registration, and plays back scripted
 * results in place of the system. A request that needs an answer follows one path: KitRecorder
 * notes the call, KitScript supplies the next answer for that kit and operation, and
 * KitScript::deliver runs the callback on a queue with the answer's delay. Authorisation completes
 * on the global queue, while registration results and presented notifications go through the main
 * queue. Both shared objects sit in replaceable slots, and delegates are looked up when a callback
 * runs, not when the request is made.
 */
#include "platform/kits/UserNotificationsKit.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"
#include "platform/ui/UIApplication.h"

namespace platform {
namespace {

// These names are both the recorder's heading and half of the script key, so changing one breaks
// scripts and checks written against the old string.
constexpr const char* kUserNotificationsKitName = "UserNotifications";
constexpr const char* kRemoteNotificationsKitName = "RemoteNotifications";

// A function-local static is built on first use, so the slot is ready even if another file's
// static initialiser reaches it early.
SharedInstance<UNUserNotificationCenter>& notificationCenterSlot() {
    static SharedInstance<UNUserNotificationCenter> slot;
    return slot;
}

SharedInstance<RemoteNotificationRegistration>& remoteRegistrationSlot() {
    static SharedInstance<RemoteNotificationRegistration> slot;
    return slot;
}

// Builds the recorded form of a category: identifier, options and a list of its actions. The
// intentIdentifiers are not part of it; they can be read from notificationCategories().
Value categoryRecord(const UNNotificationCategory& category) {
    Value actions = Value::array();
    for (const auto& action : category.actions)
        actions.push(Value::dictionary({{"identifier", Value(action.identifier)},
                                        {"title", Value(action.title)},
                                        {"options", Value(action.options)}}));
    return Value::dictionary(
        {{"identifier", Value(category.identifier)}, {"actions", actions}, {"options", Value(category.options)}});
}

}  // namespace

std::shared_ptr<UNUserNotificationCenter> UNUserNotificationCenter::currentNotificationCenter() {
    return notificationCenterSlot().get();
}

void UNUserNotificationCenter::setCurrentNotificationCenter(std::shared_ptr<UNUserNotificationCenter> center) {
    notificationCenterSlot().set(std::move(center));
}

void UNUserNotificationCenter::setDelegate(const std::shared_ptr<UNUserNotificationCenterDelegate>& delegate) {
    // Only a weak reference is kept, so the caller must own the delegate. The record notes just
    // whether one was given.
    delegate_ = delegate;
    KitRecorder::shared()->record(kUserNotificationsKitName, "setDelegate", {Value(delegate != nullptr)});
}

void UNUserNotificationCenter::requestAuthorizationWithOptions(unsigned options, AuthorizationCompletion completion) {
    KitRecorder::shared()->record(kUserNotificationsKitName, "requestAuthorization", {Value(options)});
    // The answer is taken at the time of the call, so overlapping requests are matched to answers
    // in call order, whatever their delays.
    auto answer = KitScript::shared()->next(kUserNotificationsKitName, "requestAuthorization");
    KitScript::deliver(DispatchQueue::global(), answer.delay, [answer, completion = std::move(completion)] {
        // The check sits inside the callback so that a request without a completion is still
        // recorded and still uses up its scripted answer.
        if (!completion) return;
        // Failure gives (false, error). Success with no value, or with a true one, gives (true,
        // nullptr). Success with a false value, or an answer that neither succeeded nor failed,
        // gives (false, nullptr).
        if (answer.failed())
            completion(false, answer.error);
        else
            completion(answer.succeeded() && (answer.value.isNone() || answer.value.boolValue()), nullptr);
    });
}

void UNUserNotificationCenter::setNotificationCategories(std::vector<UNNotificationCategory> categories) {
    Value record = Value::array();
    // The record has to be built before the move below, which leaves `categories` without its
    // contents.
    for (const auto& category : categories) record.push(categoryRecord(category));
    categories_ = std::move(categories);
    KitRecorder::shared()->record(kUserNotificationsKitName, "setNotificationCategories", {record});
}

void UNUserNotificationCenter::presentNotification(UNNotification notification,
                                                   std::function<void(unsigned options)> shown) {
    // shared_from_this needs the centre to be owned by a shared_ptr and throws otherwise. The
    // captured pointer keeps the centre alive until the block has run.
    DispatchQueue::main()->async([self = shared_from_this(), notification = std::move(notification), shown = std::move(shown)] {
        // Wraps `shown` so that the delegate can call its handler even when the caller passed no
        // function.
        auto answer = [shown](unsigned options) {
            if (shown) shown(options);
        };
        if (auto delegate = self->delegate())
            delegate->willPresentNotification(*self, notification, answer);
        else
            answer(UNNotificationPresentationOptionNone);
    });
}

std::shared_ptr<RemoteNotificationRegistration> RemoteNotificationRegistration::shared() {
    return remoteRegistrationSlot().get();
}

void RemoteNotificationRegistration::setShared(std::shared_ptr<RemoteNotificationRegistration> registration) {
    remoteRegistrationSlot().set(std::move(registration));
}

std::string RemoteNotificationRegistration::defaultDeviceToken() {
    std::string token;
    // Gives the 32 bytes 0xA0 to 0xBF, the same on each call. They are raw bytes, not hex text.
    for (int i = 0; i < 32; ++i) token += static_cast<char>(0xA0 + i);
    return token;
}

void RemoteNotificationRegistration::registerForRemoteNotifications() {
    KitRecorder::shared()->record(kRemoteNotificationsKitName, "registerForRemoteNotifications");
    // The application hears of the registration before the scripted answer is even fetched, so it
    // is told whether the answer is a success or a failure.
    UIApplication::sharedApplication()->registerForRemoteNotifications();
    auto answer = KitScript::shared()->next(kRemoteNotificationsKitName, "registerForRemoteNotifications");
    KitScript::deliver(DispatchQueue::main(), answer.delay, [answer] {
        // Looked up on delivery, so a delegate set after the call still gets the result; with
        // none, the result is dropped.
        auto application = UIApplication::sharedApplication();
        auto delegate = application->delegate();
        if (!delegate) return;
        if (answer.failed()) {
            delegate->didFailToRegisterForRemoteNotificationsWithError(*application, answer.error);
            return;
        }
        // Text is passed on as it stands, not decoded from hex: a scripted "ab12" arrives as four
        // characters, not two bytes. An answer with any other kind of value, or none, gives the
        // default token.
        std::string token = answer.value.isData()     ? answer.value.dataBytes()
                            : answer.value.isString() ? answer.value.string()
                                                      : defaultDeviceToken();
        delegate->didRegisterForRemoteNotificationsWithDeviceToken(*application, token);
    });
}

void RemoteNotificationRegistration::registerUserNotificationSettings(unsigned types, std::vector<std::string> categories,
                                                                      std::function<void(unsigned types)> didRegister) {
    Value categoryList = Value::array();
    for (const auto& category : categories) categoryList.push(Value(category));
    KitRecorder::shared()->record(kRemoteNotificationsKitName, "registerUserNotificationSettings",
                                  {Value(types), categoryList});
    // The deep copy keeps the application's settings separate from the list already handed to the
    // recorder.
    UIApplication::sharedApplication()->registerUserNotificationSettings(
        Value::dictionary({{"types", Value(types)}, {"categories", categoryList.deepCopy()}}));
    auto answer = KitScript::shared()->next(kRemoteNotificationsKitName, "registerUserNotificationSettings");
    // Only the answer's delay matters here: the callback gets back the requested types even for a
    // failure, so a request for 5 (badge and alert) reports 5.
    KitScript::deliver(DispatchQueue::main(), answer.delay, [types, didRegister = std::move(didRegister)] {
        if (didRegister) didRegister(types);
    });
}

}  // namespace platform
