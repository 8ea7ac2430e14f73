#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/kits/CastKit.h"
#include "platform/kits/InstallAttributionKit.h"
#include "platform/kits/UserNotificationsKit.h"
#include "platform/kits/WatchSessionKit.h"
#include "platform/ui/UIApplication.h"

namespace platform {
class UIViewController;
class UIWindow;
class URL;
}  // namespace platform

// The application delegate: starts the kits and the app's shared services in
// a fixed order, builds the window with the launch screen, runs the version
// gate, follows the lifecycle, and takes everything the system hands the app
// from outside (links, pushes, hand-offs, quick actions, remote control and
// the watch's transfers). Main thread, except the watch session's callbacks.
class AppDelegate : public platform::UIApplicationDelegate,
                    public platform::InstallAttributionDelegate,
                    public platform::CastLoggerDelegate,
                    public platform::CastSessionManagerListener,
                    public platform::WCSessionDelegate,
                    public platform::UNUserNotificationCenterDelegate,
                    public std::enable_shared_from_this<AppDelegate> {
public:
    static constexpr const char* kAppLaunchCountsKey = "AppLaunchCounts";
    static constexpr const char* kRateThisAppDisplayedKey = "RateThisAppDisplayed";
    static constexpr const char* kIsDeeplinkingKey = "isDeeplinking";
    static constexpr const char* kURLScheme = "ztrnewsapp";
    static constexpr const char* kAudienceApplicationName = "ZTRNewsiOSApp";
    static constexpr int kAudienceAutoUpdateMode = 20500;
    static constexpr double kAudienceAutoUpdateInterval = 60;
    static constexpr int kSessionAnalyticsLogLevel = 2;
    static constexpr const char* kPushChannel = "global";
    static constexpr const char* kPushAlertTitle = "ZTR NEWS";
    static constexpr const char* kThreeDTouchInvokedNotification = "ThreeDTouchInvokedNotification";
    static constexpr const char* kWatchNewsActivity = "com.ztrnews.watchoshandoff.news";
    static constexpr const char* kWatchLandingActivity = "com.ztrnews.watchoshandoff.landing";
    static constexpr const char* kWebBrowsingActivity = platform::NSUserActivityTypeBrowsingWeb;
    static constexpr const char* kSpotlightActivity = "CSSearchableItemActionType";
    static constexpr const char* kSpotlightIdentifierKey = "kCSSearchableItemActivityIdentifier";
    static constexpr const char* kLaunchRemoteNotificationKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
    static constexpr const char* kSourceApplicationKey = "UIApplicationOpenURLOptionsSourceApplicationKey";

    // The delegate of the shared application; nullptr before one is installed.
    static std::shared_ptr<AppDelegate> shared();

    // How the process ends when the forced-update alert is answered. The
    // program stops its run loop with the status; without one, exit().
    using ProcessExit = std::function<void(int status)>;
    static void setProcessExit(ProcessExit exit);

    // --- Start-up and lifecycle ---
    bool didFinishLaunchingWithOptions(platform::UIApplication&, const platform::Value& launchOptions) override;
    void applicationDidBecomeActive(platform::UIApplication&) override;
    void applicationWillResignActive(platform::UIApplication&) override;
    void applicationDidEnterBackground(platform::UIApplication&) override;
    void applicationWillEnterForeground(platform::UIApplication&) override {}
    void applicationWillTerminate(platform::UIApplication&) override;
    void applicationDidReceiveMemoryWarning(platform::UIApplication&) override;
    std::optional<unsigned> supportedInterfaceOrientationsForWindow(platform::UIApplication&,
                                                                    platform::UIWindow*) override;

    // settings: the app's shared services, in their order.
    void settings();
    // loadStoryboard: the launch screen inside the cast container as the window's root.
    void loadStoryboard();
    // The launch interstitial, asked for at most once per process.
    void makeInterstitialAdCall();
    // The cast mini-controls flag: only while the window's root is a cast container.
    bool castControlBarsEnabled() const;
    void setCastControlBarsEnabled(bool on);

    // --- Outside entry points ---
    // A URL (a link of the web or the app's scheme) or a link dictionary
    // ({"typeName", "slug"}); anything else only marks the deep-linking state.
    void handleNotification(const platform::Value& urlOrDictionary);
    std::optional<bool> openURL(platform::UIApplication&, const std::string& url,
                                const platform::Value& options) override;
    // {"activityType", "webpageURL", "userInfo"}
    std::optional<bool> continueUserActivity(platform::UIApplication&, const platform::Value& activity) override;
    void performActionForShortcutItem(platform::UIApplication&, const platform::Value& shortcutItem,
                                      std::function<void(bool)> completion) override;
    void registerForRemoteNotifications();
    void registerNotificationSettingsAndCategories();
    void didRegisterForRemoteNotificationsWithDeviceToken(platform::UIApplication&, const std::string& token) override;
    void didFailToRegisterForRemoteNotificationsWithError(platform::UIApplication&, platform::ErrorPtr error) override;
    void didReceiveRemoteNotification(platform::UIApplication&, const platform::Value& userInfo) override;
    void willPresentNotification(platform::UNUserNotificationCenter&, const platform::UNNotification& notification,
                                 std::function<void(unsigned options)> completionHandler) override;
    void handleActionWithIdentifier(const std::string& identifier, const platform::Value& userInfo,
                                    std::function<void()> completionHandler);
    void remoteControlReceivedWithEvent(platform::UIApplication&, platform::UIEventSubtype subtype) override;

    // --- Kit delegates ---
    void attributionResult(const platform::Value& attribution) override;
    void logMessage(const std::string& message, const std::string& function) override;
    void didReceiveUserInfo(platform::WCSession&, const platform::Value& userInfo) override;

    // --- State ---
    const std::shared_ptr<platform::UIWindow>& window() const { return window_; }
    const std::shared_ptr<platform::UIViewController>& mainViewController() const { return mainViewController_; }
    std::shared_ptr<platform::InstallAttributionTracker> kochavaTracker() const;
    const platform::Value& userInfoFromlaunch() const { return userInfoFromlaunch_; }
    const platform::Value& userInfo() const { return userInfo_; }
    bool isWillResignActive() const { return isWillResignActive_; }
    bool isPresentedAlertView() const { return isPresentedAlertView_; }
    bool isBlockAlertPresented() const { return isBlockAlertPresented_; }
    bool enableSDKLogging() const { return enableSDKLogging_; }
    void setEnableSDKLogging(bool on) { enableSDKLogging_ = on; }
    const std::shared_ptr<platform::WCSession>& session() const { return session_; }

    // Whether the process asked for the launch interstitial already (tests reset it).
    static bool interstitialAdCallMade();
    static void resetInterstitialAdCallForTesting();

private:
    void startKits(const platform::Value& launchOptions);
    void checkVersion();
    void showForcedUpdateAlert(const std::string& message);
    void endProcess(int status);
    void followLink(const platform::Value& urlOrDictionary);
    void presentPushAlert(const platform::Value& payload);

    std::shared_ptr<platform::UIWindow> window_;
    std::shared_ptr<platform::UIViewController> mainViewController_;
    mutable std::mutex trackerMutex_;
    std::shared_ptr<platform::InstallAttributionTracker> kochavaTracker_;
    platform::Value userInfoFromlaunch_;
    platform::Value userInfo_;
    bool isWillResignActive_ = false;
    bool isPresentedAlertView_ = false;
    bool isBlockAlertPresented_ = false;
    bool enableSDKLogging_ = false;
    std::shared_ptr<platform::WCSession> session_;
};
