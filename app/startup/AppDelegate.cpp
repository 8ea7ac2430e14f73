/*
 * Takes the app from launch to exit: it brings up the kits and shared services, shows the launch
 * screen, checks the version and answers lifecycle changes. didFinishLaunchingWithOptions makes
 * the window, and startKits then does everything else in one pass whose order matters, for
 * instance the cast context before the container built from it. A push that launched the app is
 * parked in userInfoFromlaunch_ and followed on the next activation. The version check answers
 * later and leads either to push registration or to an alert whose buttons end the process.
 */
#include "startup/AppDelegate.h"

#include <cstdlib>

#include "ads/ZTRAdvertisements.h"
#include "common/components/ZTRSetupOperation.h"
#include "common/utilities/UIAlertController_ZTRNews.h"
#include "common/utilities/ZTRDeviceUtility.h"
#include "common/utilities/ZTRViewUtil.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRVersionManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/AdViewabilityKit.h"
#include "platform/kits/AppIndexingKit.h"
#include "platform/kits/AudienceMeasurementKit.h"
#include "platform/kits/ExperimentKit.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/kits/MediaAnalyticsKit.h"
#include "platform/kits/PushBackEndKit.h"
#include "platform/kits/SessionAnalyticsKit.h"
#include "platform/kits/SocialNetworkKit.h"
#include "platform/net/URLCache.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "services/ZTRFeatureService.h"
#include "settings/ZTRSettings.h"
#include "startup/LaunchViewController.h"
#include "startup/ZTRKitSettings.h"

using platform::Value;

namespace {

// A function-local static is built on first use, so setProcessExit may run before any AppDelegate
// exists. The hook stays empty until then, and endProcess tests for that.
AppDelegate::ProcessExit& processExitHook() {
    static AppDelegate::ProcessExit hook;
    return hook;
}

// Touched on the main thread only.
bool launchInterstitialAsked = false;

}  // namespace

// The cast also gives nullptr when the installed delegate is of another class, so callers have to
// test the result.
std::shared_ptr<AppDelegate> AppDelegate::shared() {
    return std::dynamic_pointer_cast<AppDelegate>(platform::UIApplication::sharedApplication()->delegate());
}

// Passing an empty function takes the hook out again and brings back the std::exit path of
// endProcess.
void AppDelegate::setProcessExit(ProcessExit exit) { processExitHook() = std::move(exit); }

bool AppDelegate::interstitialAdCallMade() { return launchInterstitialAsked; }
void AppDelegate::resetInterstitialAdCallForTesting() { launchInterstitialAsked = false; }

bool AppDelegate::didFinishLaunchingWithOptions(platform::UIApplication&, const Value& launchOptions) {
    // The window has to exist before startKits, because loadStoryboard uses window_ without
    // testing it.
    window_ = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
    startKits(launchOptions);
    return true;
}

void AppDelegate::startKits(const Value& launchOptions) {
    platform::MarketingAnalyticsKit::shared()->configureWithFilePath(
        ZTRKitSettings::resourcePath(ZTRKitSettings::kMarketingAnalyticsConfigKey));

    platform::AudiencePublisherConfiguration publisher;
    publisher.publisherId = ZTRKitSettings::value(ZTRKitSettings::kAudiencePublisherIdKey);
    publisher.publisherSecret = ZTRKitSettings::value(ZTRKitSettings::kAudiencePublisherSecretKey);
    publisher.applicationName = kAudienceApplicationName;
    publisher.usagePropertiesAutoUpdateMode = kAudienceAutoUpdateMode;
    publisher.usagePropertiesAutoUpdateInterval = kAudienceAutoUpdateInterval;
    auto audience = platform::AudienceMeasurementKit::shared();
    audience->addClient(publisher);
    audience->start();

    platform::SessionAnalyticsOptions sessionOptions;
    sessionOptions.crashReportingEnabled = true;
    sessionOptions.logLevel = kSessionAnalyticsLogLevel;
    platform::SessionAnalyticsKit::shared()->startSession(
        ZTRKitSettings::value(ZTRKitSettings::kSessionAnalyticsApiKeyKey), sessionOptions);

    auto push = platform::PushBackEndKit::shared();
    push->initialize(ZTRKitSettings::value(ZTRKitSettings::kPushApplicationIdKey),
                     ZTRKitSettings::value(ZTRKitSettings::kPushServerURLKey));
    push->trackAppOpened(launchOptions);

    // Runs before the storyboard, the media analytics link and the version check, all of which
    // come after the bundle files have been moved.
    settings();

    // The shared context gets its options before sharedInstance() is first used, here and in
    // loadStoryboard.
    platform::CastContext::setSharedInstanceWithOptions(
        platform::CastOptions{platform::kCastDefaultMediaReceiverApplicationID});
    auto cast = platform::CastContext::sharedInstance();
    // shared_from_this() needs the delegate to be owned by a shared_ptr already; a delegate on the
    // stack would throw std::bad_weak_ptr here. The kit's messages end in logMessage.
    cast->setLoggerDelegate(shared_from_this());
    cast->setUseDefaultExpandedMediaControls(true);

    loadStoryboard();

    auto tracker = std::make_shared<platform::InstallAttributionTracker>(Value::dictionary({
        {platform::kInstallAttributionAppIdKey, ZTRKitSettings::value(ZTRKitSettings::kAttributionAppIdKey)},
        {platform::kInstallAttributionLimitAdTrackingKey, "0"},
        {platform::kInstallAttributionEnableLoggingKey, "0"},
        {platform::kInstallAttributionRetrieveAttributionKey, "1"},
    }));
    {
        // The lock covers the assignment alone. The mutex is not recursive, so setDelegate and
        // trackEvent stay outside it: a callback that reads kochavaTracker() on this thread would
        // otherwise deadlock.
        std::lock_guard<std::mutex> lock(trackerMutex_);
        kochavaTracker_ = tracker;
    }
    tracker->setDelegate(shared_from_this());
    tracker->trackEvent("_launch", Value());

    // Only stored here and followed in applicationDidBecomeActive, once start-up is over. Launch
    // options that are not a dictionary leave it empty, which means there is nothing to follow.
    userInfoFromlaunch_ = launchOptions.isDictionary() ? launchOptions[kLaunchRemoteNotificationKey] : Value();

    auto social = platform::SocialNetworkKit::shared();
    social->startWithKits({"SocialNetwork", "CrashReporter"});
    social->startWithConsumerKey(ZTRKitSettings::value(ZTRKitSettings::kSocialConsumerKeyKey),
                                 ZTRKitSettings::value(ZTRKitSettings::kSocialConsumerSecretKey));
    social->logInGuest([](const std::shared_ptr<platform::SocialGuestSession>& session, const platform::ErrorPtr& error) {
        // The outcome only: the guest token is a credential.
        if (session) {
            ZTR_LOG(TRACE, "guest login succeeded");
        } else {
            ZTR_LOG(TRACE, "error: %@", error ? error->localizedDescription() : std::string("unknown"));
        }
    });

    platform::AppIndexingKit::shared()->registerApp(ZTRKitSettings::value(ZTRKitSettings::kAppStoreIdKey));
    platform::MarketingAnalyticsKit::shared()->collectLifecycleData();
    platform::ExperimentKit::shared()->startWithAPIToken(
        ZTRKitSettings::value(ZTRKitSettings::kExperimentApiTokenKey), launchOptions);
    platform::MediaAnalyticsKit::shared()->initWithConfigURL(
        ZTRSettings::shared()->linkAsUrlByType(ZTRLink::akamaiConfig).absoluteString());

    // This path counts one launch per process start. A return from the background goes through
    // applicationDidBecomeActive, which asks only whether the prompt is due.
    ZTRViewUtil::countLaunchForRateThisApp();

    // Comes after loadStoryboard because the forced-update alert needs a screen to be presented
    // from.
    checkVersion();

    // The delegate is set before activation, so that a transfer arriving as soon as the session is
    // active finds its receiver. Where sessions are not supported, session_ stays null.
    if (platform::WCSession::isSupported()) {
        session_ = platform::WCSession::defaultSession();
        session_->setDelegate(shared_from_this());
        session_->activateSession();
    }

    platform::AdViewabilityKit::shared()->startWithOptions(false, false);
}

// The bundle files are moved before ZTRSettings is touched. The bare shared() call discards its
// result; it is there only to have the object exist from this point on.
void AppDelegate::settings() {
    platform::UIApplication::sharedApplication()->setNetworkActivityIndicatorVisible(true);
    ZTRSetupOperation().moveFileFromBundleToDocument();
    ZTRSettings::shared();
    ZTRUser::sharedUser()->setDeviceName(ZTRDeviceUtility::deviceName());
    ZTRUser::loadBookmark();
}

void AppDelegate::loadStoryboard() {
    LaunchViewController::registerInStoryboards();
    // The pad's storyboard on any idiom other than the phone.
    const char* name = platform::UIDevice::currentDevice()->isPhone() ? LaunchViewController::kStoryboardPhone
                                                                       : LaunchViewController::kStoryboardPad;
    mainViewController_ = platform::UIStoryboard::storyboardWithName(name)->instantiateInitialViewController();
    // The container takes the launch screen's view: the screen goes into the
    // window once, inside it, so that it appears once.
    std::shared_ptr<platform::UIViewController> root = mainViewController_;
    // mainViewController_ goes on naming the launch screen itself, while the window's root is the
    // container around it. If the storyboard yields no controller, root stays null and the window
    // is shown without one.
    if (mainViewController_) {
        auto container = platform::CastContext::sharedInstance()->createCastContainerController(mainViewController_);
        container->setMiniMediaControlsItemEnabled(true);
        container->view()->setBackgroundColor(platform::UIColor::clearColor());
        root = container;
    }
    window_->setRootViewController(root);
    window_->makeKeyAndVisible();
}

// Push registration hangs on this check: when an update is required, this path shows the alert and
// does not ask for notification permission.
void AppDelegate::checkVersion() {
    isBlockAlertPresented_ = false;
    // Both lambdas hold the delegate weakly, so a pending answer does not keep it alive and is
    // dropped if it has gone.
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    ZTRVersionManager::checkVersion([weak](bool updateRequired, const Value& message) {
        // The manager answers on the main queue already; the hop keeps the
        // alert out of the manager's own completion.
        platform::DispatchQueue::main()->async([weak, updateRequired, message] {
            auto self = weak.lock();
            if (!self) return;
            if (updateRequired) {
                self->isBlockAlertPresented_ = true;
                self->showForcedUpdateAlert(message.isString() ? message.string() : message.stringValue());
            } else {
                self->isBlockAlertPresented_ = false;
                self->registerForRemoteNotifications();
            }
        });
    });
}

// Either button ends the process; OK opens the store page first. When the alert could not be
// presented, the method schedules itself again with the same message and builds a new alert, until
// one has a presenting controller.
void AppDelegate::showForcedUpdateAlert(const std::string& message) {
    std::weak_ptr<AppDelegate> weak = shared_from_this();
    auto alert = UIAlertController_ZTRNews::showFromController(
        UIAlertController_ZTRNews::topScreen(), message, "OK", std::string("Cancel"),
        [weak] {
            // Must come before endProcess, which does not return when no hook is installed.
            platform::UIApplication::sharedApplication()->openURL(
                ZTRSettings::shared()->linkAsUrlByType(ZTRLink::itunesAppZTRNewsWatchFreeLiveBreaking).absoluteString());
            if (auto self = weak.lock()) self->endProcess(0);
        },
        [weak] {
            if (auto self = weak.lock()) self->endProcess(0);
        });
    if (alert->presentingViewController()) return;
    // The top screen could not present it (the launch hand-over was running):
    // the app stays blocked, so the alert comes once that is over.
    platform::DispatchQueue::main()->after(platform::kUITransitionDuration, [weak, message] {
        if (auto self = weak.lock()) self->showForcedUpdateAlert(message);
    });
}

// A hook takes over completely: nothing is flushed here and the call returns when the hook does.
// Without one, the defaults are written out before std::exit, which never returns to the caller.
void AppDelegate::endProcess(int status) {
    if (processExitHook()) {
        processExitHook()(status);
        return;
    }
    platform::UserDefaults::flushAll();
    std::exit(status);
}

void AppDelegate::applicationDidBecomeActive(platform::UIApplication&) {
    if (!userInfoFromlaunch_.isNone()) {
        ZTR_LOG(INFO, "Recived push notification on launch.");
        // The member is emptied before the payload is handled, so a later activation, or one
        // caused by the handling itself, cannot follow the same push twice.
        Value payload = userInfoFromlaunch_;
        userInfoFromlaunch_ = Value();
        handleNotification(payload);
    }
    // Comes before makeInterstitialAdCall, so that new values are in place when the launch ad is
    // asked for.
    ZTRAdvertisements::sharedAd()->generateRandomSessionAndSubsesValue();
    makeInterstitialAdCall();
    ZTRViewUtil::showRateThisAppIfDue();
    ZTRFeatureService::sharedService()->requestService(std::string("latest"), {}, {});
}

void AppDelegate::makeInterstitialAdCall() {
    if (launchInterstitialAsked) return;
    // Set before the first-launch test, so a first launch uses up the only chance. If
    // firstLaunch() is "YES" at the first activation, no ad is shown, and the second activation
    // returns at the top even if the value is "NO" by then. A value that is not a string counts as
    // a first launch too.
    launchInterstitialAsked = true;
    Value firstLaunch = ZTRUser::sharedUser()->firstLaunch();
    if (firstLaunch.isString() && firstLaunch.string() == "NO") {
        ZTRAdvertisements::sharedAd()->showInitialInterstitialAds();
    }
}

void AppDelegate::applicationWillResignActive(platform::UIApplication&) {
    auto installation = platform::PushBackEndKit::shared()->currentInstallation();
    // An installation whose badge is already 0 is not saved, which spares a write each time the
    // app loses focus.
    if (installation->badge() != 0) {
        installation->setBadge(0);
        installation->saveEventually();
    }
    // Lowered again on entering the background. While it is up, didReceiveRemoteNotification does
    // not follow a push that reaches the inactive app.
    isWillResignActive_ = true;
}

void AppDelegate::applicationDidEnterBackground(platform::UIApplication&) {
    // Ends the deep-linking state that handleNotification switched on.
    platform::UserDefaults::standard()->setBool(false, kIsDeeplinkingKey);
    isWillResignActive_ = false;
}

void AppDelegate::applicationWillTerminate(platform::UIApplication&) {
    platform::MediaAnalyticsKit::shared()->deinitMASDK();
}

void AppDelegate::applicationDidReceiveMemoryWarning(platform::UIApplication&) {
    ZTR_LOG(INFO, "applicationDidReceiveMemoryWarning!!!");
    platform::URLCache::shared()->removeAllCachedResponses();
}

std::optional<unsigned> AppDelegate::supportedInterfaceOrientationsForWindow(platform::UIApplication&,
                                                                             platform::UIWindow*) {
    return platform::UIInterfaceOrientationMaskAllButUpsideDown;
}

// False means either that the controls are off or that there is no window or no cast container as
// its root.
bool AppDelegate::castControlBarsEnabled() const {
    auto container = window_ ? std::dynamic_pointer_cast<platform::CastContainerViewController>(
                                   window_->rootViewController())
                             : nullptr;
    return container && container->miniMediaControlsItemEnabled();
}

// Without a container the value is dropped, not remembered: setting true and then reading can
// still give false.
void AppDelegate::setCastControlBarsEnabled(bool on) {
    auto container = window_ ? std::dynamic_pointer_cast<platform::CastContainerViewController>(
                                   window_->rootViewController())
                             : nullptr;
    if (container) container->setMiniMediaControlsItemEnabled(on);
}

// Hands out a shared_ptr copied under the lock, so the caller can use the tracker after the mutex
// is free. It is null until startKits has stored one.
std::shared_ptr<platform::InstallAttributionTracker> AppDelegate::kochavaTracker() const {
    std::lock_guard<std::mutex> lock(trackerMutex_);
    return kochavaTracker_;
}

void AppDelegate::attributionResult(const Value& attribution) {
    ZTR_LOG(INFO, "attribution result: %@", attribution);
}

void AppDelegate::logMessage(const std::string& message, const std::string& function) {
    // The flag starts as false, so messages from the cast kit are dropped until
    // setEnableSDKLogging(true).
    if (enableSDKLogging_) ZTR_LOG(INFO, "%@ %@", function, message);
}
