#include <gtest/gtest.h>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/AdViewabilityKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/ui/Reachability.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WKWebView.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

class ApplicationTest : public ztr::test::PlatformTest {};

class ShellDelegate : public UIApplicationDelegate {
public:
    std::vector<std::string> calls;
    bool didFinishLaunchingWithOptions(UIApplication&, const Value&) override {
        calls.push_back("didFinishLaunching");
        return true;
    }
    void applicationDidBecomeActive(UIApplication&) override { calls.push_back("didBecomeActive"); }
    void applicationWillResignActive(UIApplication&) override { calls.push_back("willResignActive"); }
    void applicationDidEnterBackground(UIApplication&) override { calls.push_back("didEnterBackground"); }
    void applicationWillEnterForeground(UIApplication&) override { calls.push_back("willEnterForeground"); }
    std::optional<bool> openURL(UIApplication&, const std::string& url, const Value&) override {
        calls.push_back("openURL " + url);
        return url.rfind("ztrnews://", 0) == 0;
    }
    void remoteControlReceivedWithEvent(UIApplication&, UIEventSubtype subtype) override {
        calls.push_back("remote " + std::to_string(static_cast<int>(subtype)));
    }
};

class Rotating : public UIViewController {
public:
    std::vector<std::string> calls;
    unsigned supported = UIInterfaceOrientationMaskAll;
    unsigned supportedInterfaceOrientations() const override { return supported; }
    void willRotateToInterfaceOrientation(UIInterfaceOrientation o, double) override {
        calls.push_back("willRotate " + std::to_string(static_cast<int>(o)));
    }
    void didRotateFromInterfaceOrientation(UIInterfaceOrientation o) override {
        calls.push_back("didRotate from " + std::to_string(static_cast<int>(o)));
    }
};

class Policy : public WKNavigationDelegate {
public:
    std::vector<std::string> decisions;
    std::vector<std::string> events;
    void decidePolicyForNavigationAction(WKWebView&, const WKNavigationAction& action,
                                         std::function<void(WKNavigationActionPolicy)> handler) override {
        decisions.push_back(action.request.url + " " + std::to_string(static_cast<int>(action.navigationType)));
        bool cancel = action.request.url.rfind("ready://", 0) == 0 || action.request.url.find("/news/") != std::string::npos;
        handler(cancel ? WKNavigationActionPolicy::Cancel : WKNavigationActionPolicy::Allow);
    }
    void didFinishNavigation(WKWebView& view, const WKNavigation&) override { events.push_back("finish " + view.URL()); }
    void didFailNavigation(WKWebView&, const WKNavigation&, ErrorPtr error) override {
        events.push_back("fail " + std::to_string(error->code()));
    }
};

}  // namespace

TEST_F(ApplicationTest, LifecycleCallbacksAndNotificationsInOrder) {
    auto app = UIApplication::sharedApplication();
    auto shell = std::make_shared<ShellDelegate>();
    app->setDelegate(shell);
    std::vector<std::string> posted;
    auto token = NotificationCenter::defaultCenter().addObserver("", Value(), [&](const Notification& n) {
        if (n.name.rfind("UIApplication", 0) == 0) posted.push_back(n.name);
    });
    EXPECT_TRUE(app->launch());
    app->enterBackground();
    app->enterForeground();
    EXPECT_EQ(shell->calls, (std::vector<std::string>{"didFinishLaunching", "didBecomeActive", "willResignActive",
                                                      "didEnterBackground", "willEnterForeground", "didBecomeActive"}));
    EXPECT_EQ(posted, (std::vector<std::string>{
                          "UIApplicationDidFinishLaunchingNotification", "UIApplicationDidBecomeActiveNotification",
                          "UIApplicationWillResignActiveNotification", "UIApplicationDidEnterBackgroundNotification",
                          "UIApplicationWillEnterForegroundNotification", "UIApplicationDidBecomeActiveNotification"}));
    EXPECT_EQ(app->applicationState(), UIApplicationState::Active);

    // URLs: every one asked for is recorded; outside links reach the delegate.
    bool opened = false;
    app->openURL("https://itunes.example.com/app/id123", {}, [&](bool ok) { opened = ok; });
    app->openURL("javascript:alert(1)");
    settle();
    EXPECT_TRUE(opened);
    EXPECT_EQ(app->openedURLs().size(), 2u);
    EXPECT_FALSE(app->canOpenURL("javascript:alert(1)"));
    EXPECT_FALSE(app->canOpenURL("not a url"));
    EXPECT_TRUE(app->handleOpenURL("ztrnews://news/a-story"));
    EXPECT_FALSE(app->handleOpenURL("other://x"));

    // Remote-control events only while the app receives them.
    EXPECT_FALSE(app->sendRemoteControlEvent(UIEventSubtype::RemoteControlTogglePlayPause));
    app->beginReceivingRemoteControlEvents();
    EXPECT_TRUE(app->sendRemoteControlEvent(UIEventSubtype::RemoteControlTogglePlayPause));
    EXPECT_EQ(shell->calls.back(), "remote 103");
}

TEST_F(ApplicationTest, DevicesScreensAndRotation) {
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 375, 667));
    UIDevice::configure(UIUserInterfaceIdiom::Pad);
    EXPECT_TRUE(UIDevice::currentDevice()->isPad());
    EXPECT_EQ(UIDevice::currentDevice()->model(), "iPad");
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 768, 1024));
    UIDevice::currentDevice()->setUserInterfaceIdiom(UIUserInterfaceIdiom::Unspecified);
    EXPECT_FALSE(UIDevice::currentDevice()->isPad()) << "an unspecified idiom counts as a phone";

    int orientationNotes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(UIDeviceOrientationDidChangeNotification, Value(),
                                                                 [&](const Notification&) { ++orientationNotes; });
    UIDevice::currentDevice()->setOrientation(UIDeviceOrientation::LandscapeLeft);
    UIDevice::currentDevice()->setOrientation(UIDeviceOrientation::LandscapeLeft);
    EXPECT_EQ(orientationNotes, 1);

    auto root = std::make_shared<Rotating>();
    auto window = std::make_shared<UIWindow>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto app = UIApplication::sharedApplication();
    EXPECT_TRUE(app->rotateToInterfaceOrientation(UIInterfaceOrientation::LandscapeLeft));
    EXPECT_EQ(root->calls, (std::vector<std::string>{"willRotate 4", "didRotate from 1"}));
    EXPECT_EQ(app->statusBarOrientation(), UIInterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(UIScreen::mainScreen()->bounds().size, (CGSize{1024, 768}));
    EXPECT_EQ(root->view()->bounds().size, (CGSize{1024, 768}));
    root->supported = UIInterfaceOrientationMaskLandscape;
    EXPECT_FALSE(app->rotateToInterfaceOrientation(UIInterfaceOrientation::Portrait));
    EXPECT_EQ(app->statusBarOrientation(), UIInterfaceOrientation::LandscapeLeft);
}

TEST_F(ApplicationTest, WebViewsAskTheirDelegateAboutEveryNavigation) {
    auto configuration = std::make_shared<WKWebViewConfiguration>();
    configuration->userContentController->addUserScript(
        std::make_shared<WKUserScript>("var meta;", WKUserScriptInjectionTime::AtDocumentEnd, true));
    auto web = std::make_shared<WKWebView>(CGRectMake(0, 0, 320, 480), configuration);
    auto policy = std::make_shared<Policy>();
    web->setNavigationDelegate(policy);
    std::string page = "<html><body><p>Text <a href=\"https://www.example.com/news/other\">other</a></p>"
                       "<script>window.onload = function() { window.location.href = \"ready://\" + "
                       "document.body.offsetHeight;}</script></body></html>";
    web->loadHTMLString(page, "https://");
    EXPECT_TRUE(web->isLoading());
    settle();  // the load finishes by itself, then the page reports its height
    EXPECT_FALSE(web->isLoading());
    ASSERT_EQ(policy->decisions.size(), 2u);
    EXPECT_EQ(policy->decisions[0], "https:// -1");
    EXPECT_EQ(policy->decisions[1].rfind("ready://", 0), 0u);
    EXPECT_EQ(policy->events, (std::vector<std::string>{"finish https://"}));
    EXPECT_EQ(web->configuration()->userContentController->userScripts().size(), 1u);

    // A tapped link is link-activated; cancelled links leave the page as it was.
    EXPECT_TRUE(web->tapLink("https://www.example.com/news/other"));
    EXPECT_EQ(policy->decisions.back(), "https://www.example.com/news/other 0");
    EXPECT_EQ(web->content().html, page);
    EXPECT_FALSE(web->canGoBack());
    web->loadRequest(HTTPRequest("https://www.example.com/about"));
    settle();
    EXPECT_TRUE(web->canGoBack());
    web->goBack();
    EXPECT_EQ(policy->decisions.back(), "https:// 2");
    web->failNavigation(makeError("NSURLErrorDomain", -1001, "The request timed out."));
    EXPECT_EQ(policy->events.back(), "fail -1001");
    const auto& loads = web->loads();
    EXPECT_EQ(loads.front().kind, WebLoadRecord::Kind::HTMLString);
    EXPECT_EQ(loads.front().baseURL, "https://");

    // Scripts are recorded and answered as the test says.
    web->setJavaScriptResponder([](const std::string& script) { return std::make_pair(Value(1375), ErrorPtr()); });
    Value answer;
    web->evaluateJavaScript("document.body.offsetHeight", [&](Value v, ErrorPtr) { answer = v; });
    settle();
    EXPECT_EQ(answer.integerValue(), 1375);

    // The legacy web view asks its delegate the same way.
    struct Legacy : UIWebViewDelegate {
        std::vector<std::string> asked;
        std::optional<bool> shouldStartLoadWithRequest(UIWebView&, const HTTPRequest& r, UIWebViewNavigationType t) override {
            asked.push_back(r.url + " " + std::to_string(static_cast<int>(t)));
            return r.url.rfind("ready://", 0) != 0;
        }
    };
    auto legacy = std::make_shared<UIWebView>(CGRectMake(0, 0, 320, 400));
    auto legacyDelegate = std::make_shared<Legacy>();
    legacy->setDelegate(legacyDelegate);
    legacy->loadHTMLString(page);
    settle();
    ASSERT_EQ(legacyDelegate->asked.size(), 2u);
    EXPECT_EQ(legacyDelegate->asked[1].rfind("ready://", 0), 0u);
    EXPECT_EQ(legacyDelegate->asked[1].substr(legacyDelegate->asked[1].size() - 2), " 5");  // type other
}

TEST_F(ApplicationTest, ReachabilityNotifiesTheMonitorsThatListen) {
    auto monitor = Reachability::sharedMonitor();
    EXPECT_TRUE(monitor->isReachable());
    std::vector<NetworkStatus> seen;
    monitor->setReachabilityStatusChangeBlock([&](NetworkStatus s) { seen.push_back(s); });
    int notes = 0;
    auto token = NotificationCenter::defaultCenter().addObserver(kReachabilityChangedNotification, Value(),
                                                                 [&](const Notification&) { ++notes; });
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);  // not notifying yet
    monitor->startMonitoring();
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);
    EXPECT_EQ(seen, (std::vector<NetworkStatus>{NetworkStatus::ReachableViaWWAN}));
    EXPECT_EQ(notes, 1);
    EXPECT_TRUE(monitor->isReachableViaWWAN());
}

// Controllers, views, tables and presentations hold their back-pointers
// weakly: once the window goes, everything is released.
TEST_F(ApplicationTest, ScreenTreesLeaveNoReferenceCycles) {
    std::weak_ptr<UIViewController> weakRoot, weakPushed, weakAlert;
    std::weak_ptr<UIView> weakView;
    {
        auto root = std::make_shared<UIViewController>();
        auto nav = UINavigationController::withRootViewController(root);
        auto window = std::make_shared<UIWindow>();
        window->setRootViewController(nav);
        window->makeKeyAndVisible();
        auto pushed = std::make_shared<UIViewController>();
        nav->pushViewController(pushed, true);
        auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, 400));
        pushed->view()->addSubview(table);
        auto alert = UIAlertController::alertControllerWithTitle("T", "M", UIAlertControllerStyle::Alert);
        alert->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyle::Cancel));
        advance(1);
        nav->presentViewController(alert, false);
        weakRoot = root;
        weakPushed = pushed;
        weakAlert = alert;
        weakView = table;
        UIApplication::sharedApplication()->setKeyWindow(nullptr);
    }
    settle();
    resetSingletonsForTesting();
    EXPECT_TRUE(weakRoot.expired());
    EXPECT_TRUE(weakPushed.expired());
    EXPECT_TRUE(weakAlert.expired());
    EXPECT_TRUE(weakView.expired());
}

TEST_F(ApplicationTest, KitStandInsRecordEveryCall) {
    auto analytics = MarketingAnalyticsKit::shared();
    auto context = Value::dictionary({{"pageType", "front_door"}});
    analytics->trackState("Latest Door", context);
    context.set("pageType", Value("changed later"));
    analytics->trackAction("trackStoryBriefView", Value::dictionary({{"articleId", "42"}}));
    auto viewability = AdViewabilityKit::shared();
    viewability->startWithOptions(false, false);
    auto banner = std::make_shared<UIView>(CGRectMake(0, 0, 300, 250));
    auto tracker = viewability->webTrackerWithAdView(banner);
    tracker->startTracking();
    viewability->startInterstitialTracker();

    auto recorder = KitRecorder::shared();
    auto states = recorder->calls("MarketingAnalytics", "trackState");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0].arguments[0].string(), "Latest Door");
    EXPECT_EQ(states[0].arguments[1]["pageType"].string(), "front_door") << "the context as it was when sent";
    EXPECT_EQ(recorder->count("AdViewability", "startTracking"), 1u);
    EXPECT_TRUE(tracker->isTracking());
    EXPECT_TRUE(viewability->isTrackingInterstitial());
    EXPECT_EQ(KitRecorder::describe(recorder->calls("AdViewability", "startWithOptions")[0]),
              "KIT AdViewability startWithOptions(0, 0)");

    setVerboseLogging(true);
    analytics->collectLifecycleData();
    setVerboseLogging(false);
    EXPECT_TRUE(log->contains("KIT MarketingAnalytics collectLifecycleData"));
}
