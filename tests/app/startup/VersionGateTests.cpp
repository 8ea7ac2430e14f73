/*
 * Checks both outcomes of the version gate at launch. A required minimum of 99.0 puts up an alert
 * that blocks links and push registration and whose two buttons both end the process; a failed
 * version request lets the launch go on. The fixture records the exit status instead of exiting,
 * which is why the test can continue after a tap and run the second button.
 */
#include <gtest/gtest.h>

#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "settings/ZTRSettings.h"
#include "tests/app/startup/StartupTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

TEST_F(StartupTest, ForcedUpdateBlocksLinksAndBothButtonsEndTheProcess) {
    struct Case {
        const char* button;
        bool opensStore;
    } cases[] = {{"OK", true}, {"Cancel", false}};
    versionMinimum("99.0");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        // Exits and recorded calls are emptied for each button, so the counts below belong to one
        // launch.
        exits.clear();
        platform::KitRecorder::shared()->clear();
        launch();
        settleStartup();
        auto alert = presentedAlert();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Please update ZTRNews.");
        ASSERT_EQ(alert->actions().size(), 2u);
        EXPECT_EQ(alert->actions()[0]->title(), "OK");
        EXPECT_EQ(alert->actions()[1]->title(), "Cancel");
        EXPECT_TRUE(delegate->isBlockAlertPresented());
        // No push registration behind a forced update.
        EXPECT_EQ(platform::KitRecorder::shared()->count("UserNotifications", "requestAuthorization"), 0u);
        EXPECT_EQ(platform::KitRecorder::shared()->count("RemoteNotifications", "registerForRemoteNotifications"), 0u);

        // Links are still parsed (the scheme's answer and its tracking), never followed.
        auto application = platform::UIApplication::sharedApplication();
        // A followed front-door link would bring a new launch screen, which asks the sponsorship feed.
        auto sponsorshipRequests = [&] {
            std::size_t n = 0;
            for (const auto& r : server.requests()) n += r.path == "/api/v1/sponsorship/";
            return n;
        };
        advance(6);
        // The baseline is taken six seconds after startup settled, so that late requests of the
        // launch itself are not put down to the links.
        std::size_t asked = sponsorshipRequests();
        // Both links report that they were handled although neither is followed. The unchanged
        // request count and the unchanged alert below show that nothing happened on screen.
        EXPECT_TRUE(application->handleOpenURL("ztrnewsapp://news"));
        EXPECT_TRUE(application->handleUserActivity(Value::dictionary(
            {{"activityType", AppDelegate::kWebBrowsingActivity}, {"webpageURL", "https://www.ztrnews.example/news"}})));
        advance(10);
        EXPECT_EQ(sponsorshipRequests(), asked);
        EXPECT_EQ(presentedAlert(), alert);
        EXPECT_EQ(platform::KitRecorder::shared()->count("MarketingAnalytics", "trackAction"), 1u);
        EXPECT_TRUE(exits.empty());

        // The application is shared and its list of opened URLs keeps growing across both rows.
        // Remembering the length before the tap lets the test look at just the URLs this button
        // added: one for "OK", none for "Cancel".
        std::size_t openedBefore = application->openedURLs().size();
        EXPECT_TRUE(alert->tapAction(c.button));
        advance(1);
        EXPECT_EQ(exits, std::vector<int>{0});
        // The tap does not lift the block; the flag stays set until the process ends.
        EXPECT_TRUE(delegate->isBlockAlertPresented());
        std::vector<std::string> opened(application->openedURLs().begin() + static_cast<long>(openedBefore),
                                        application->openedURLs().end());
        if (c.opensStore) {
            ASSERT_EQ(opened.size(), 1u);
            EXPECT_EQ(opened[0],
                      ZTRSettings::shared()->linkAsUrlByType(ZTRLink::itunesAppZTRNewsWatchFreeLiveBreaking).absoluteString());
        } else {
            EXPECT_TRUE(opened.empty());
        }
        launchScreen()->timer()->invalidate();
    }
}

TEST_F(StartupTest, AFailedVersionRequestCountsAsNoUpdate) {
    // SetUp answered both forms of the path with a valid version, so both have to be replaced for
    // the request to fail.
    server.get("/api/v1/version", Reply::withStatus(500));
    server.get("/api/v1/version/", Reply::withStatus(500));
    launch();
    settleStartup();
    EXPECT_FALSE(delegate->isBlockAlertPresented());
    EXPECT_FALSE(presentedAlert());
    // The authorization request is the sign that the gate let the launch go on.
    EXPECT_EQ(platform::KitRecorder::shared()->count("UserNotifications", "requestAuthorization"), 1u);
}

}  // namespace
}  // namespace ztr::test
