/*
 * Runs whole launches of the app delegate and checks what they leave behind: the order of kit
 * calls, stored counters, alerts and requests to the test server. A test launches through the
 * fixture, lets the asynchronous answers arrive with settleStartup, then moves time on or sends
 * the application through its active and background states. The evidence comes from shared places,
 * namely the kit recorder, the user defaults, the log and the server's request list. Tests that
 * launch several times in a loop therefore put the state they depend on back to a known value
 * before the next launch.
 */
#include <gtest/gtest.h>

#include "common/components/ZTRSetupOperation.h"
#include "common/utilities/ZTRViewUtil.h"
#include "main/ZTRUser.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/CastKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/PushBackEndKit.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "startup/ZTRKitSettings.h"
#include "tests/app/startup/StartupTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

std::shared_ptr<platform::UserDefaults> defaults() { return platform::UserDefaults::standard(); }

TEST_F(StartupTest, TheKitsStartInTheirOrderAroundTheWindowAndTheSettings) {
    launch();
    // Before any answer: the launch screen inside the cast container, in a key window.
    auto container = std::dynamic_pointer_cast<platform::CastContainerViewController>(root());
    // Stops the test here when the root is of another class, because the next lines dereference
    // the container.
    ASSERT_TRUE(container);
    EXPECT_EQ(container->contentViewController(), delegate->mainViewController());
    EXPECT_TRUE(launchScreen());
    EXPECT_TRUE(container->miniMediaControlsItemEnabled());
    EXPECT_EQ(platform::UIApplication::sharedApplication()->keyWindow(), delegate->window());
    settleStartup();

    std::vector<std::string> expected = {
        "MarketingAnalytics configureWithFilePath",
        "AudienceMeasurement addClient",
        "AudienceMeasurement start",
        "SessionAnalytics startSession",
        "PushBackEnd initialize",
        "PushBackEnd trackAppOpened",
        "Cast setSharedInstanceWithOptions",
        "Cast setLoggerDelegate",
        "Cast setUseDefaultExpandedMediaControls",
        "Cast createCastContainerController",
        "Cast setMiniMediaControlsItemEnabled",
        "InstallAttribution initWithConfiguration",
        "InstallAttribution trackEvent",
        "SocialNetwork startWithKits",
        "SocialNetwork startWithConsumerKey",
        "SocialNetwork logInGuest",
        "AppIndexing registerApp",
        "MarketingAnalytics collectLifecycleData",
        "Experiment startWithAPIToken",
        "MediaAnalytics initWithConfigURL",
        "WatchSession setDelegate",
        "WatchSession activateSession",
        "AdViewability startWithOptions",
    };
    // The 23 expected calls are compared as a prefix, so whatever the launch records later, such
    // as the push registration, does not disturb the list. The size check has to come first and
    // has to be an ASSERT: an iterator 23 places into a shorter vector would be undefined
    // behaviour.
    auto calls = kitCalls();
    ASSERT_GE(calls.size(), expected.size());
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + static_cast<long>(expected.size())), expected);

    // The indexes rest on the order checked above: 1 is "AudienceMeasurement addClient" and 12 is
    // "InstallAttribution trackEvent". Inserting or moving a call in the expected list means
    // changing these numbers too.
    auto recorded = platform::KitRecorder::shared()->calls();
    EXPECT_EQ(recorded[1].arguments[2], Value("ZTRNewsiOSApp"));
    EXPECT_EQ(recorded[1].arguments[3], Value(20500));
    EXPECT_EQ(recorded[1].arguments[4], Value(60));
    EXPECT_EQ(recorded[12].arguments[0], Value("_launch"));
    EXPECT_EQ(delegate->kochavaTracker()->configuration()["retrieveAttribution"], Value("1"));
    EXPECT_EQ(delegate->session(), platform::WCSession::defaultSession());

    // The settings step: the settings copy, the device's query strings, the counter.
    EXPECT_TRUE(platform::files::exists(ZTRSetupOperation::settingsCopyPath()));
    // A first launch has no stored counter, so counting it gives 1. The displayed flag is written
    // as false rather than left unset.
    EXPECT_EQ(defaults()->objectForKey(ZTRViewUtil::kAppLaunchCountsKey), Value(1));
    EXPECT_EQ(defaults()->objectForKey(ZTRViewUtil::kRateThisAppDisplayedKey), Value(false));
    EXPECT_FALSE(delegate->isBlockAlertPresented());
    // The gate let push registration start.
    runUntil([] { return platform::KitRecorder::shared()->count("RemoteNotifications", "registerForRemoteNotifications") > 0; });
    settle();
    EXPECT_EQ(platform::KitRecorder::shared()->count("UserNotifications", "setNotificationCategories"), 1u);

    // No secret reaches a recorded call or a log line.
    for (const char* key : {ZTRKitSettings::kAudiencePublisherSecretKey, ZTRKitSettings::kSessionAnalyticsApiKeyKey,
                            ZTRKitSettings::kPushApplicationIdKey, ZTRKitSettings::kSocialConsumerKeyKey,
                            ZTRKitSettings::kSocialConsumerSecretKey, ZTRKitSettings::kExperimentApiTokenKey}) {
        std::string secret = ZTRKitSettings::value(key);
        // An empty secret would be found at position 0 of every text, and the searches below would
        // report leaks that are not there. A missing setting stops the test here instead and names
        // its key.
        ASSERT_FALSE(secret.empty()) << key;
        for (const auto& call : recorded) EXPECT_EQ(platform::KitRecorder::describe(call).find(secret), std::string::npos) << key;
        for (const auto& line : log->lines()) EXPECT_EQ(line.find(secret), std::string::npos) << key;
    }
}

TEST_F(StartupTest, TheLaunchCounterStopsAtFifteenAndThePromptComesAtThreeAndFourteenOnly) {
    // One row is one launch: the counter stored before it, the counter expected after it, whether
    // the displayed flag is reset, and whether the prompt appears. A stored 2 becomes 3 and
    // prompts, 13 becomes 14 and prompts, and 14 becomes 15 in silence. A stored 15 stays 15 and
    // leaves the flag alone. No stored value counts as zero.
    struct Case {
        Value before;
        long long after;
        bool resetsDisplayed;
        bool prompt;
    } cases[] = {
        {Value(), 1, true, false}, {Value(1), 2, true, false},  {Value(2), 3, true, true},
        {Value(13), 14, true, true}, {Value(14), 15, true, false}, {Value(15), 15, false, false},
    };
    // A sponsor ad that does not come keeps the launch screen up past the
    // prompt's 3 seconds, so the root asked to show it is still the window's.
    sponsored(true);
    platform::AdServingKit::shared()->setDefaultAnswer(platform::AdAnswer::ad(1000));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.description());
        defaults()->setObject(c.before, ZTRViewUtil::kAppLaunchCountsKey);
        // The flag starts as true so that a reset is visible: it reads false after the launch in
        // the first five rows and is still true in the last one.
        defaults()->setBool(true, ZTRViewUtil::kRateThisAppDisplayedKey);
        launch();
        settleStartup();
        EXPECT_EQ(defaults()->objectForKey(ZTRViewUtil::kAppLaunchCountsKey), Value(c.after));
        EXPECT_EQ(defaults()->objectForKey(ZTRViewUtil::kRateThisAppDisplayedKey), Value(!c.resetsDisplayed));
        // Brackets the prompt's delay of 3 seconds: there is no alert at 2.9 seconds, and at 3.4
        // it is there if this row expects one.
        advance(2.9);
        EXPECT_FALSE(presentedAlert());
        advance(0.5);
        auto alert = presentedAlert();
        EXPECT_EQ(alert != nullptr, c.prompt);
        if (alert) {
            EXPECT_EQ(alert->message(), ZTRViewUtil::kRateThisAppMessage);
            EXPECT_TRUE(alert->tapAction("Yes"));
            advance(1);
            // Answering "Yes" moves the counter straight to its ceiling, for example from 3 to 15.
            // A launch that starts from 15 does not prompt, as the last row shows, so the reader
            // is not asked again.
            EXPECT_EQ(defaults()->objectForKey(ZTRViewUtil::kAppLaunchCountsKey), Value(15));
        }
        // This launch's screen would hand over into the next launch's window.
        launchScreen()->timer()->invalidate();
    }
}

TEST_F(StartupTest, TheLaunchInterstitialIsAskedOnceAndNeverBeforeTheNewsDoorWasSeen) {
    // The first-launch marker is a string, not a boolean. No value behaves like "YES" and asks for
    // no ad; "NO" asks for one.
    struct Case {
        Value firstLaunch;
        std::size_t asked;
    } cases[] = {{Value(), 0}, {Value("YES"), 0}, {Value("NO"), 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLaunch.description());
        platform::KitRecorder::shared()->clear();
        // The call-made flag is static and outlives the delegate, so without this reset the second
        // row would start with the flag left by the first.
        AppDelegate::resetInterstitialAdCallForTesting();
        ZTRUser::sharedUser()->setFirstLaunch(c.firstLaunch);
        launch();
        settleStartup();
        auto application = platform::UIApplication::sharedApplication();
        // A trip through the background gives the delegate a second occasion to ask. The count for
        // "NO" must still be 1 afterwards.
        application->enterBackground();
        application->enterForeground();
        advance(1);
        // The flag is set in all three rows, also where no ad was requested. It records that the
        // launch has made its decision, not that an ad was loaded.
        EXPECT_TRUE(AppDelegate::interstitialAdCallMade());
        EXPECT_EQ(platform::KitRecorder::shared()->count("AdServing", "loadInterstitial"), c.asked);
    }
}

TEST_F(StartupTest, ALaunchPushIsHandledOnTheFirstBecomingActiveAfterTheWholeSequence) {
    Value payload = Value::dictionary({{"typeName", "news"}, {"slug", ""}, {"aps", Value::dictionary({{"alert", "Hi"}})}});
    launch(Value::dictionary({{AppDelegate::kLaunchRemoteNotificationKey, payload}}));
    settleStartup();
    auto handled = [&] {
        std::size_t n = 0;
        // Adds 1 for a line that holds the text and 0 otherwise. The text has to match the logged
        // message letter for letter, its spelling included.
        for (const auto& line : log->lines()) n += line.find("Recived push notification on launch.") != std::string::npos;
        return n;
    };
    EXPECT_EQ(handled(), 1u);
    // Handling the push empties the stored payload. That is why the return to the foreground at
    // the end of this test finds nothing to handle and the count stays at 1.
    EXPECT_TRUE(delegate->userInfoFromlaunch().isNone());
    // Handled before the hand-over, the front-door link waited for the reveal
    // controller and opens after it: its launch screen asks the sponsorship feed again.
    advance(1);
    ASSERT_TRUE(std::dynamic_pointer_cast<platform::RevealViewController>(root()));
    // The first of the two sponsorship requests belongs to the launch itself, the second to the
    // launch screen that the link opens.
    runUntil([&] {
        std::size_t asked = 0;
        for (const auto& r : server.requests()) asked += r.path == "/api/v1/sponsorship/";
        return asked == 2;
    });
    // The deep-linking mark lasts from the handled push until the application enters the
    // background, where it is written back to false.
    EXPECT_EQ(defaults()->objectForKey(AppDelegate::kIsDeeplinkingKey), Value(true));
    auto application = platform::UIApplication::sharedApplication();
    application->enterBackground();
    EXPECT_EQ(defaults()->objectForKey(AppDelegate::kIsDeeplinkingKey), Value(false));
    application->enterForeground();
    EXPECT_EQ(handled(), 1u);
}

TEST_F(StartupTest, BecomingActiveFetchesTheLatestDoorEachTime) {
    auto latest = [&] {
        std::size_t n = 0;
        for (const auto& r : server.requests()) n += r.path == "/api/v1/feature/latest";
        return n;
    };
    launch();
    settleStartup();
    // Waiting for exact totals, 1 after the launch and 2 after the return, ties one request to one
    // activation. Resigning first is what makes the second activation a real change of state.
    runUntil([&] { return latest() == 1; });
    auto application = platform::UIApplication::sharedApplication();
    application->resignActive();
    application->becomeActive();
    runUntil([&] { return latest() == 2; });
}

TEST_F(StartupTest, ResigningActiveClearsANonZeroBadgeOnly) {
    launch();
    settleStartup();
    auto installation = platform::PushBackEndKit::shared()->currentInstallation();
    auto saves = [] { return platform::KitRecorder::shared()->count("PushBackEnd", "saveEventually"); };
    auto application = platform::UIApplication::sharedApplication();
    application->resignActive();
    // With a badge of 0 there is nothing to clear, so the installation is not saved. The second
    // round sets the badge to 3, and resigning then resets it to 0 with a single save.
    EXPECT_EQ(saves(), 0u);
    EXPECT_TRUE(delegate->isWillResignActive());
    application->becomeActive();
    installation->setBadge(3);
    application->resignActive();
    EXPECT_EQ(installation->badge(), 0);
    EXPECT_EQ(saves(), 1u);
    application->enterBackground();
    // The resigning mark is raised by resignActive and lowered again once the application has
    // reached the background.
    EXPECT_FALSE(delegate->isWillResignActive());
}

}  // namespace
}  // namespace ztr::test
