/*
 * Drives the app delegate through the ways the system can reach it after launch: opened URLs, user
 * activities, pushes, the device token, quick actions, watch messages, memory warnings and
 * termination. Each test starts from the launch that the fixture has settled, then checks
 * outcomes: a launch screen made by a counting storyboard factory, recorded kit calls, log lines
 * or the delegate's own state. Where the app puts work off, the test moves time on with advance or
 * runUntil before it checks. The log, the kit recorder and the screen counter build up within a
 * test, so loops over cases clear or consume them each time round.
 */
#include <gtest/gtest.h>

#include "main/ZTRUser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/PushBackEndKit.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIStoryboard.h"
#include "tests/app/startup/StartupTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

// The app after its launch hand-over, on the bare reveal controller. A
// front-door link opens a new launch screen over it; a story link whose
// screen is not part of the app logs that and changes nothing.
class EntryPointTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        launch();
        settleStartup();
        advance(1);
        ASSERT_EQ(root(), reveal);
        // The launch itself records kit calls and logs; clearing both here lets tests expect exact
        // counts for the one event they send.
        platform::KitRecorder::shared()->clear();
        log->clear();
        // Registered only after the launch, so the launch's own screen stays out of the count.
        // Both storyboards get the factory, so the counter works whichever one the app picks.
        for (const char* storyboard : {LaunchViewController::kStoryboardPhone, LaunchViewController::kStoryboardPad}) {
            platform::UIStoryboard::registerController(
                storyboard, LaunchViewController::kIdentifier,
                [this] {
                    ++launchScreensMade_;
                    return std::make_shared<LaunchViewController>();
                },
                true);
        }
    }
    int launchScreensMade_ = 0;
    // The value of launchScreensMade_ when frontDoorOpened was last called.
    int seenLaunchScreens_ = 0;
    // A front door opened since the last call.
    bool frontDoorOpened() {
        // Asking consumes the answer: with 1 made and 0 seen this returns true and sets seen to 1,
        // so a second call returns false. Several screens made between two calls still read as a
        // single true.
        bool opened = launchScreensMade_ > seenLaunchScreens_;
        seenLaunchScreens_ = launchScreensMade_;
        return opened;
    }
    // Matches a substring of any line logged since the log was last cleared, not only of the
    // newest line.
    bool logged(const std::string& part) const {
        for (const auto& line : log->lines())
            if (line.find(part) != std::string::npos) return true;
        return false;
    }
    static platform::UIApplication& application() { return *platform::UIApplication::sharedApplication(); }
};

TEST_F(EntryPointTest, TheURLSchemeGivesTypeNameFromTheHostAndSlugFromTheFirstPathSegment) {
    struct Case {
        const char* url;
        bool answer;
        bool frontDoor;
        const char* loggedPart;  // what the followed link logs, "" for nothing
        const char* trackedSlug;  // nullptr: not tracked
    } cases[] = {
        {"ztrnewsapp://news", true, true, "", ""},
        {"ztrnewsapp://news/some-slug/more", true, false, "ArticleAsset", "some-slug"},
        {"ztrnewsapp://", true, false, "", ""},
        {"ztrnewsapp://_debug", true, false, "not an internal build", ""},
        {"elsewhere://news", false, false, "can not be opened with ZTRNews", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        platform::KitRecorder::shared()->clear();
        log->clear();
        EXPECT_EQ(application().handleOpenURL(c.url), c.answer);
        advance(1);
        EXPECT_EQ(frontDoorOpened(), c.frontDoor);
        // An empty part would be found in whatever line was logged, so those cases skip the check
        // instead of passing it emptily.
        if (*c.loggedPart) {
            EXPECT_TRUE(logged(c.loggedPart));
        }
        auto tracked = platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackAction");
        auto deepLinks = platform::KitRecorder::shared()->calls("InstallAttribution", "sendDeepLink");
        if (!c.trackedSlug) {
            EXPECT_TRUE(tracked.empty());
            EXPECT_TRUE(deepLinks.empty());
            continue;
        }
        // Stops the test here if the count is off, since the next lines index the first call.
        ASSERT_EQ(tracked.size(), 1u);
        EXPECT_EQ(tracked[0].arguments[0], Value("trackDeepLink"));
        // Compares two truths, so it checks both ways: the slug must appear in the tracked
        // arguments for the story link and must be absent for the links without one.
        EXPECT_EQ(tracked[0].arguments[1].description().find("some-slug") != std::string::npos, *c.trackedSlug != 0);
        ASSERT_EQ(deepLinks.size(), 1u);
        EXPECT_EQ(deepLinks[0].arguments[0], Value(c.url));
        EXPECT_EQ(platform::UserDefaults::standard()->objectForKey(AppDelegate::kIsDeeplinkingKey), Value(true));
    }
}

TEST_F(EntryPointTest, HandOffsComeDownToALinkDictionaryOrAWebLink) {
    // A hand-off can be accepted without opening anything: the Spotlight identifier "news/" brings
    // the front door, while "news" without the slash is also answered with true but brings none.
    struct Case {
        const char* name;
        Value activity;
        bool answer;
        bool frontDoor;
    } cases[] = {
        {"web", Value::dictionary({{"activityType", AppDelegate::kWebBrowsingActivity},
                                   {"webpageURL", "https://www.ztrnews.example/"}}), true, true},
        {"spotlight", Value::dictionary({{"activityType", AppDelegate::kSpotlightActivity},
                                         {"userInfo", Value::dictionary({{AppDelegate::kSpotlightIdentifierKey, "news/"}})}}),
         true, true},
        {"spotlight without slug", Value::dictionary({{"activityType", AppDelegate::kSpotlightActivity},
                                                      {"userInfo", Value::dictionary({{AppDelegate::kSpotlightIdentifierKey, "news"}})}}),
         true, false},
        {"watch", Value::dictionary({{"activityType", AppDelegate::kWatchNewsActivity},
                                     {"userInfo", Value::dictionary({{"typeName", "news"}, {"slug", ""}, {"headline", "H"}})}}),
         true, true},
        {"other", Value::dictionary({{"activityType", "com.example.other"}}), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(application().handleUserActivity(c.activity), c.answer);
        advance(1);
        // Called for every case, also those expecting false, so that a screen made in one case is
        // not counted in the next.
        EXPECT_EQ(frontDoorOpened(), c.frontDoor);
    }
}

TEST_F(EntryPointTest, APushWhileActiveShowsOneAlertWhoseGoOpensTheLatestPayload) {
    // The slugs tell the payloads apart: only the second, with its empty slug, leads to the front
    // door, so a front door after Go proves that the latest payload was followed.
    Value first = Value::dictionary({{"typeName", "news"}, {"slug", "first-story"}, {"aps", Value::dictionary({{"alert", "One"}})}});
    Value second = Value::dictionary({{"typeName", "news"}, {"slug", ""}, {"aps", Value::dictionary({{"alert", "Two"}})}});
    delegate->didReceiveRemoteNotification(application(), first);
    advance(1);
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(reveal->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "ZTR NEWS");
    EXPECT_EQ(alert->message(), "One");
    EXPECT_TRUE(delegate->isPresentedAlertView());
    delegate->didReceiveRemoteNotification(application(), second);
    advance(1);
    // The same alert object stays up; the second push replaces only the stored payload, not what
    // is on screen.
    EXPECT_EQ(reveal->presentedViewController(), alert);
    EXPECT_EQ(delegate->userInfo(), second);
    EXPECT_TRUE(alert->tapAction("Go"));
    advance(1);
    EXPECT_TRUE(frontDoorOpened());
    // Following the payload also uses it up: both the stored payload and the alert flag are reset.
    EXPECT_TRUE(delegate->userInfo().isNone());
    EXPECT_FALSE(delegate->isPresentedAlertView());
}

TEST_F(EntryPointTest, APushOpenedFromTheNotificationCentreOpensAtOnceUnlessResigning) {
    Value payload = Value::dictionary({{"typeName", "news"}, {"slug", ""}});
    application().resignActive();
    ASSERT_EQ(application().applicationState(), platform::UIApplicationState::Inactive);
    // While the app is resigning, the push neither opens its link nor shows an alert.
    delegate->didReceiveRemoteNotification(application(), payload);
    advance(1);
    EXPECT_FALSE(frontDoorOpened());
    EXPECT_FALSE(reveal->presentedViewController());
    // Coming back from the background through the notification: inactive, not resigning.
    delegate->applicationDidEnterBackground(application());
    // The payload is the same as before; what differs is that the delegate has heard of the
    // background in between, and that turns an ignored push into an opened front door.
    delegate->didReceiveRemoteNotification(application(), payload);
    advance(1);
    EXPECT_TRUE(frontDoorOpened());
}

TEST_F(EntryPointTest, TheDeviceTokenJoinsTheGlobalChannelUnlessPushIsSwitchedOff) {
    // A setting that was never made counts as switched on; only "NO" keeps the token out.
    struct Case {
        Value setting;
        bool stored;
    } cases[] = {{Value(), true}, {Value("YES"), true}, {Value("NO"), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.setting.description());
        auto installation = platform::PushBackEndKit::shared()->currentInstallation();
        // The installation is shared between the cases, so each starts again from the channel
        // present and the token empty. That way "NO" has to remove the channel, and the other
        // settings must not add it twice.
        installation->setChannels({"global"});
        installation->setDeviceTokenFromData("");
        ZTRUser::sharedUser()->setPushNotificationSetting(c.setting);
        delegate->didRegisterForRemoteNotificationsWithDeviceToken(application(), "\x01\x02");
        advance(1);
        EXPECT_EQ(installation->channels(), c.stored ? std::vector<std::string>{"global"} : std::vector<std::string>{});
        EXPECT_EQ(installation->deviceToken().empty(), !c.stored);
        // The installation is saved in either outcome, so switching push off is stored too.
        EXPECT_FALSE(installation->savedState().isNone());
    }
}

TEST_F(EntryPointTest, AQuickActionPostsItsTypeAndAnswersYes) {
    Value seen;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        AppDelegate::kThreeDTouchInvokedNotification, Value(),
        [&](const platform::Notification& n) { seen = n.object; });
    bool answered = false;
    delegate->performActionForShortcutItem(application(), Value::dictionary({{"type", "Live"}}),
                                           [&](bool ok) { answered = ok; });
    // Checked without advancing the clock: the notification and the answer must both have come
    // before the call returned.
    EXPECT_EQ(seen, Value("Live"));
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace ztr::test

namespace ztr::test {
namespace {

TEST_F(EntryPointTest, AWatchBookmarkIsSavedOnTheMainQueueWithAShortTimestamp) {
    Value bookmark = Value::dictionary({{"slug", "harbor-footbridge-n1001"},
                                        {"headline", "Harbor town approves footbridge"},
                                        {"publishedDate", "2026-12-16 10:00:00"},
                                        {"timezone", "America/New_York"}});
    delegate->session()->receiveUserInfo(Value::dictionary({{"bookmark", bookmark}}));
    // Saving happens later on the main queue, so the test waits for its log line before it reads
    // the file.
    runUntil([&] { return logged("bookmark saved"); });
    EXPECT_EQ(platform::KitRecorder::shared()->count("MarketingAnalytics", "syncSettings"), 1u);
    Value saved = ZTRUser::readBookmarkFile("harbor-footbridge-n1001");
    ASSERT_TRUE(saved.isDictionary());
    EXPECT_EQ(saved["headline"], bookmark["headline"]);
    EXPECT_TRUE(saved["publishedDate"].isString());
    // The headline is kept as sent, but the date must come back as a different string, which shows
    // that it was reformatted on the way.
    EXPECT_NE(saved["publishedDate"], bookmark["publishedDate"]);
}

TEST_F(EntryPointTest, TerminationAndMemoryWarningsReachTheirKitAndCache) {
    application().receiveMemoryWarning();
    EXPECT_TRUE(logged("applicationDidReceiveMemoryWarning!!!"));
    application().terminate();
    EXPECT_EQ(platform::KitRecorder::shared()->count("MediaAnalytics", "deinitMASDK"), 1u);
}

}  // namespace
}  // namespace ztr::test
