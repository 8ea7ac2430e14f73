#pragma once

// The system's user-notification centre (authorisation, categories, the
// foreground presentation of a push) and the application's registration for
// remote notifications, as the app uses them.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

namespace platform {

enum UNAuthorizationOptions : unsigned {
    UNAuthorizationOptionBadge = 1u << 0,
    UNAuthorizationOptionSound = 1u << 1,
    UNAuthorizationOptionAlert = 1u << 2,
};

enum UNNotificationPresentationOptions : unsigned {
    UNNotificationPresentationOptionNone = 0,
    UNNotificationPresentationOptionBadge = 1u << 0,
    UNNotificationPresentationOptionSound = 1u << 1,
    UNNotificationPresentationOptionAlert = 1u << 2,
};

enum UNNotificationActionOptions : unsigned {
    UNNotificationActionOptionNone = 0,
    UNNotificationActionOptionAuthenticationRequired = 1u << 0,
    UNNotificationActionOptionDestructive = 1u << 1,
    UNNotificationActionOptionForeground = 1u << 2,
};

enum UNNotificationCategoryOptions : unsigned {
    UNNotificationCategoryOptionNone = 0,
    UNNotificationCategoryOptionCustomDismissAction = 1u << 0,
};

struct UNNotificationAction {
    std::string identifier;
    std::string title;
    unsigned options = UNNotificationActionOptionNone;
};

struct UNNotificationCategory {
    std::string identifier;
    std::vector<UNNotificationAction> actions;
    std::vector<std::string> intentIdentifiers;
    unsigned options = UNNotificationCategoryOptionNone;
};

// A delivered notification: its request's identifier and the push payload.
struct UNNotification {
    std::string identifier;
    Value userInfo;
};

class UNUserNotificationCenter;

class UNUserNotificationCenterDelegate {
public:
    virtual ~UNUserNotificationCenterDelegate() = default;
    // userNotificationCenter:willPresentNotification:withCompletionHandler:
    // (main thread). Without an answer the notification is not shown.
    virtual void willPresentNotification(UNUserNotificationCenter&, const UNNotification&,
                                         std::function<void(unsigned options)> completionHandler) {
        completionHandler(UNNotificationPresentationOptionNone);
    }
};

// The notification centre. The default records every call in the
// KitRecorder under "UserNotifications". The authorisation answers as
// scripted for ("UserNotifications", "requestAuthorization"): success
// grants (a value of false denies without an error), failure hands over
// its error; the completion runs on a worker thread, never on the main
// thread, as on the phone.
class UNUserNotificationCenter : public std::enable_shared_from_this<UNUserNotificationCenter> {
public:
    using AuthorizationCompletion = std::function<void(bool granted, const ErrorPtr& error)>;

    virtual ~UNUserNotificationCenter() = default;
    static std::shared_ptr<UNUserNotificationCenter> currentNotificationCenter();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setCurrentNotificationCenter(std::shared_ptr<UNUserNotificationCenter> center);

    // The delegate is held weakly.
    void setDelegate(const std::shared_ptr<UNUserNotificationCenterDelegate>& delegate);
    std::shared_ptr<UNUserNotificationCenterDelegate> delegate() const { return delegate_.lock(); }

    virtual void requestAuthorizationWithOptions(unsigned options, AuthorizationCompletion completion);
    virtual void setNotificationCategories(std::vector<UNNotificationCategory> categories);
    const std::vector<UNNotificationCategory>& notificationCategories() const { return categories_; }

    // --- The system's side, for tests ---
    // A push arrives while the app is in front: the delegate is asked on
    // the main queue; `shown` hears the options it answered.
    void presentNotification(UNNotification notification, std::function<void(unsigned options)> shown = {});

private:
    std::weak_ptr<UNUserNotificationCenterDelegate> delegate_;
    std::vector<UNNotificationCategory> categories_;
};

// The application's registration for remote notifications (and, on older
// systems, for user notification settings). The default records every call
// in the KitRecorder under "RemoteNotifications" and answers the shared
// application's delegate on the main queue as scripted for
// ("RemoteNotifications", "registerForRemoteNotifications"): success hands
// over a device token (the answer's value as data or text, else a made-up
// 32-byte token), failure its error.
class RemoteNotificationRegistration {
public:
    virtual ~RemoteNotificationRegistration() = default;
    static std::shared_ptr<RemoteNotificationRegistration> shared();
    // nullptr restores the recording default (tests reset it with the singletons).
    static void setShared(std::shared_ptr<RemoteNotificationRegistration> registration);

    virtual void registerForRemoteNotifications();
    // registerUserNotificationSettings: with the types (UNAuthorizationOptions
    // bits) and categories; `didRegister` (the delegate's
    // application:didRegisterUserNotificationSettings:) runs on the main queue.
    virtual void registerUserNotificationSettings(unsigned types, std::vector<std::string> categories,
                                                  std::function<void(unsigned types)> didRegister = {});

    // The token the default hands over when the script gives none.
    static std::string defaultDeviceToken();
};

}  // namespace platform
