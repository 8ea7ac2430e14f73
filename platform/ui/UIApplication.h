#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIViewController.h"

namespace platform {

class UIApplication;
class UIWindow;

enum class UIApplicationState { Active = 0, Inactive = 1, Background = 2 };

// Remote-control event kinds (the platform's values).
enum class UIEventSubtype {
    None = 0,
    RemoteControlPlay = 100,
    RemoteControlPause = 101,
    RemoteControlStop = 102,
    RemoteControlTogglePlayPause = 103,
    RemoteControlNextTrack = 104,
    RemoteControlPreviousTrack = 105,
    RemoteControlBeginSeekingBackward = 106,
    RemoteControlEndSeekingBackward = 107,
    RemoteControlBeginSeekingForward = 108,
    RemoteControlEndSeekingForward = 109,
};

// The activity type of a web page handed to the app (a link of its site).
inline constexpr const char* NSUserActivityTypeBrowsingWeb = "NSUserActivityTypeBrowsingWeb";

// Lifecycle notification names (the platform's texts).
inline constexpr const char* UIApplicationDidFinishLaunchingNotification = "UIApplicationDidFinishLaunchingNotification";
inline constexpr const char* UIApplicationDidBecomeActiveNotification = "UIApplicationDidBecomeActiveNotification";
inline constexpr const char* UIApplicationWillResignActiveNotification = "UIApplicationWillResignActiveNotification";
inline constexpr const char* UIApplicationDidEnterBackgroundNotification = "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification = "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* UIApplicationWillTerminateNotification = "UIApplicationWillTerminateNotification";
inline constexpr const char* UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* UIApplicationWillChangeStatusBarOrientationNotification =
    "UIApplicationWillChangeStatusBarOrientationNotification";
inline constexpr const char* UIApplicationDidChangeStatusBarOrientationNotification =
    "UIApplicationDidChangeStatusBarOrientationNotification";

// What the app shell implements (the platform's UIApplicationDelegate).
// Optional answers: nothing means the delegate does not answer.
class UIApplicationDelegate {
public:
    virtual ~UIApplicationDelegate() = default;
    virtual bool didFinishLaunchingWithOptions(UIApplication&, const Value& launchOptions) { return true; }
    virtual void applicationDidBecomeActive(UIApplication&) {}
    virtual void applicationWillResignActive(UIApplication&) {}
    virtual void applicationDidEnterBackground(UIApplication&) {}
    virtual void applicationWillEnterForeground(UIApplication&) {}
    virtual void applicationWillTerminate(UIApplication&) {}
    virtual void applicationDidReceiveMemoryWarning(UIApplication&) {}
    // application:openURL:options:
    virtual std::optional<bool> openURL(UIApplication&, const std::string& url, const Value& options) {
        return std::nullopt;
    }
    // application:continueUserActivity:restorationHandler:
    virtual std::optional<bool> continueUserActivity(UIApplication&, const Value& activity) { return std::nullopt; }
    // application:performActionForShortcutItem:completionHandler:
    virtual void performActionForShortcutItem(UIApplication&, const Value& shortcutItem,
                                              std::function<void(bool)> completion) {
        if (completion) completion(false);
    }
    virtual void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const std::string& token) {}
    virtual void didFailToRegisterForRemoteNotificationsWithError(UIApplication&, ErrorPtr error) {}
    virtual void didReceiveRemoteNotification(UIApplication&, const Value& userInfo) {}
    virtual void remoteControlReceivedWithEvent(UIApplication&, UIEventSubtype subtype) {}
    virtual std::optional<unsigned> supportedInterfaceOrientationsForWindow(UIApplication&, UIWindow*) {
        return std::nullopt;
    }
};

// The application (the platform's UIApplication): its state, windows,
// opened URLs and flags, and the drivers that play the system's side of the
// lifecycle (launch, becoming active, going to the background, rotation,
// remote-control events) with the delegate callbacks and notifications in
// the platform's order.
class UIApplication : public Object {
public:
    static std::shared_ptr<UIApplication> sharedApplication();

    // The application owns its delegate, as the program's entry does.
    std::shared_ptr<UIApplicationDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    UIApplicationState applicationState() const { return state_; }

    // --- Lifecycle drivers ---
    // didFinishLaunching (state inactive), then becomeActive. Returns the delegate's answer.
    bool launch(const Value& launchOptions = {});
    void becomeActive();
    void resignActive();
    // Resigns active first when needed.
    void enterBackground();
    // Enters the foreground and becomes active.
    void enterForeground();
    void terminate();
    void receiveMemoryWarning();

    // --- Windows ---
    std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_.lock(); }
    void setKeyWindow(const std::shared_ptr<UIWindow>& window);
    const std::vector<std::shared_ptr<UIWindow>>& windows() const { return windows_; }

    // --- URLs ---
    // True for http, https, mailto, tel, sms, the store's schemes, the
    // bundle's own URL schemes and schemes registered by tests.
    bool canOpenURL(const std::string& url) const;
    void registerOpenableScheme(const std::string& scheme) { openable_.insert(scheme); }
    // Records the URL (every one asked for) and answers on the main queue.
    void openURL(const std::string& url, const Value& options = {}, std::function<void(bool)> completion = {});
    const std::vector<std::string>& openedURLs() const { return opened_; }
    // A URL from outside the app: the delegate's open-URL answer.
    bool handleOpenURL(const std::string& url, const Value& options = {});
    // An activity handed over from elsewhere ({"activityType", "webpageURL",
    // "userInfo"}): the delegate's continue-activity answer.
    bool handleUserActivity(const Value& activity);

    // --- Flags ---
    bool isIdleTimerDisabled() const { return idleTimerDisabled_; }
    void setIdleTimerDisabled(bool on) { idleTimerDisabled_ = on; }
    bool isNetworkActivityIndicatorVisible() const { return networkActivity_; }
    void setNetworkActivityIndicatorVisible(bool on) { networkActivity_ = on; }
    long applicationIconBadgeNumber() const { return badge_; }
    void setApplicationIconBadgeNumber(long badge) { badge_ = badge; }
    UIStatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(UIStatusBarStyle style, bool animated = false) { statusBarStyle_ = style; }
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, bool animated = false) { statusBarHidden_ = hidden; }
    UIInterfaceOrientation statusBarOrientation() const { return orientation_; }
    // Sets the interface orientation and the screen's bounds to match, without telling controllers.
    void setStatusBarOrientation(UIInterfaceOrientation orientation);

    // --- Remote control and notifications ---
    void beginReceivingRemoteControlEvents() { receivingRemoteControl_ = true; }
    void endReceivingRemoteControlEvents() { receivingRemoteControl_ = false; }
    bool isReceivingRemoteControlEvents() const { return receivingRemoteControl_; }
    // A remote-control event (headphones, lock screen): reaches the delegate while receiving.
    bool sendRemoteControlEvent(UIEventSubtype subtype);
    void registerForRemoteNotifications() { registeredForRemote_ = true; }
    bool isRegisteredForRemoteNotifications() const { return registeredForRemote_; }
    void registerUserNotificationSettings(const Value& settings) { notificationSettings_ = settings; }
    const Value& currentUserNotificationSettings() const { return notificationSettings_; }
    std::size_t beginBackgroundTask(std::function<void()> expiration = {});
    void endBackgroundTask(std::size_t identifier);
    std::size_t openBackgroundTasks() const { return backgroundTasks_.size(); }

    // The device turns: when the key window's top controllers allow the
    // orientation, they hear willRotate (and the new size), the interface
    // and screen turn, then didRotate. False when the interface stays.
    bool rotateToInterfaceOrientation(UIInterfaceOrientation orientation, double duration = 0.3);

    std::string className() const override { return "UIApplication"; }

private:
    void post(const char* name);

    std::shared_ptr<UIApplicationDelegate> delegate_;
    UIApplicationState state_ = UIApplicationState::Inactive;
    std::weak_ptr<UIWindow> keyWindow_;
    std::vector<std::shared_ptr<UIWindow>> windows_;
    std::set<std::string> openable_;
    std::vector<std::string> opened_;
    bool idleTimerDisabled_ = false;
    bool networkActivity_ = false;
    long badge_ = 0;
    UIStatusBarStyle statusBarStyle_ = UIStatusBarStyle::Default;
    bool statusBarHidden_ = false;
    UIInterfaceOrientation orientation_ = UIInterfaceOrientation::Portrait;
    bool receivingRemoteControl_ = false;
    bool registeredForRemote_ = false;
    Value notificationSettings_;
    std::set<std::size_t> backgroundTasks_;
    std::size_t nextTask_ = 1;
};

}  // namespace platform
