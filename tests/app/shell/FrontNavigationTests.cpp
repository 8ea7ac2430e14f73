#include <gtest/gtest.h>

#include "main/ZTRUser.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/RevealViewController.h"
#include "tests/app/shell/ShellTestSupport.h"

using platform::Value;

namespace {

class FrontNavigationTest : public ztr::test::ShellTest {};

struct StartPageCase {
    const char* name;
    std::optional<std::string> startPage;
    bool deeplinkingBefore;
    bool deeplinkingDuring;
    std::string expectedTop;
    bool expectLive;
};

}  // namespace

// The start page by the stored choice, with the live screen 0.3 s later
// unless a link from outside is being opened before or during the wait.
TEST_F(FrontNavigationTest, StartPages) {
    const StartPageCase cases[] = {
        {"missing", std::nullopt, false, false, "ZTRNews/News", false},
        {"news", "News", false, false, "ZTRNews/News", false},
        {"unknown", "Weather", false, false, "ZTRNews/News", false},
        {"live", "Live", false, false, "ZTRNews/News", true},
        {"live while deeplinking", "Live", true, false, "ZTRNews/News", false},
        {"live, link arrives in the wait", "Live", false, true, "ZTRNews/News", false},
        {"shows", "Shows", false, false, "ZTRShow/ZTRShow", false},
    };
    registerOtherScreens();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ZTRUser::sharedUser()->setStartPage(c.startPage ? Value(*c.startPage) : Value());
        platform::UserDefaults::standard()->setBool(c.deeplinkingBefore, "isDeeplinking");
        showShell();
        ASSERT_TRUE(top());
        EXPECT_EQ(top()->name, c.expectedTop);
        EXPECT_EQ(front->viewControllers().size(), 2u);
        if (c.expectedTop == "ZTRNews/News") {
            EXPECT_EQ(top()->newsType + "/" + top()->doorType + "/" + top()->backString, "feature/latest/Latest");
            EXPECT_EQ(front->menuItem(), "Latest");
            EXPECT_EQ(front->menuType(), "News");
            EXPECT_EQ(front->rootVC(), top());
        } else {
            EXPECT_EQ(top()->showMenuItem, "ZTR Night Desk-Latest Clips");
            EXPECT_EQ(front->menuItem(), std::nullopt);
            EXPECT_EQ(front->rootShowVC(), top());
        }
        advance(0.29);
        EXPECT_FALSE(presented());
        if (c.deeplinkingDuring) platform::UserDefaults::standard()->setBool(true, "isDeeplinking");
        advance(0.02);
        advance(1);
        EXPECT_EQ(presented() != nullptr, c.expectLive);
        if (c.expectLive) {
            EXPECT_EQ(presented()->name, "ZTRLivestream/LivestreamVC");
        }
    }
}

TEST_F(FrontNavigationTest, AnIdiomOtherThanThePhoneGetsThePadsStartPageAndLiveScreen) {
    registerOtherScreens();
    registerScreen("ZTRLivestream_iPad", "Livestream_iPad");
    platform::UIDevice::currentDevice()->setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Unspecified);
    ZTRUser::sharedUser()->setStartPage(Value("Live"));
    platform::UserDefaults::standard()->setBool(false, "isDeeplinking");
    showShell();
    ASSERT_TRUE(top());
    EXPECT_EQ(top()->name, "ZTRNews_iPad/News_iPad");
    advance(1);
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->name, "ZTRLivestream_iPad/Livestream_iPad");
}

// The live start page meets a screen that came over the app first (the launch
// interstitial): it comes once that screen is closed, and nothing is refused.
TEST_F(FrontNavigationTest, TheLiveStartPageWaitsForTheScreenAlreadyUp) {
    registerOtherScreens();
    ZTRUser::sharedUser()->setStartPage(Value("Live"));
    platform::UserDefaults::standard()->setBool(false, "isDeeplinking");
    showShell();
    auto interstitial = std::make_shared<platform::UIViewController>();
    reveal->presentViewController(interstitial, false);
    advance(3);
    EXPECT_EQ(reveal->presentedViewController(), interstitial);
    interstitial->dismissViewControllerAnimated(false);
    // Closed without a word to anyone: the live screen follows within a second.
    advance(1.1);
    ASSERT_TRUE(presented());
    EXPECT_EQ(presented()->name, "ZTRLivestream/LivestreamVC");
    EXPECT_FALSE(log->contains("Warning: Attempt to present"));
}

TEST_F(FrontNavigationTest, FirstShowTable) {
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"ZTR Night Desk", "ZTR Night Desk-Latest Clips"}, {"Quorrel Report", "Quorrel Report-This Week"},
        {"Dossary Files", "Dossary Files-This Week"},      {"Verandah Hour", "Verandah Hour-Latest Clips"},
        {"Weather Desk", std::nullopt},
    };
    for (const auto& [show, expected] : cases) {
        ZTRUser::sharedUser()->setShowsSection(Value::array({show, "ZTR Sun Row"}));
        EXPECT_EQ(ZTRFrontContentNavigationController::showFirstPage(), expected) << show;
    }
}

// Without the other subsystems' screens the start page is the frame with
// its menu button; the missing screens are logged and nothing else happens.
TEST_F(FrontNavigationTest, MissingScreensLeaveTheFrame) {
    ZTRUser::sharedUser()->setStartPage(Value("Live"));
    showShell();
    advance(1);
    EXPECT_EQ(front->viewControllers().size(), 1u);
    EXPECT_FALSE(front->presentedViewController());
    EXPECT_TRUE(log->contains("Screen ZTRNews/News is not available"));
    EXPECT_TRUE(log->contains("Screen ZTRLivestream/LivestreamVC is not available"));
    std::string text = screenText();
    EXPECT_NE(text.find("ZTR News"), std::string::npos) << text;
    EXPECT_NE(text.find("Menu"), std::string::npos) << text;
}

// A quick action dismisses what is presented, returns to the root and
// builds the asked start page; the rear menu follows it.
TEST_F(FrontNavigationTest, QuickActionRebuildsTheStartPage) {
    registerOtherScreens();
    showShell();
    front->pushViewController(std::make_shared<ztr::test::ShellFakeScreen>("story"), false);
    front->presentViewController(std::make_shared<ztr::test::ShellFakeScreen>("over"), false);
    advance(1);
    platform::NotificationCenter::defaultCenter().post("ThreeDTouchInvokedNotification", Value("Shows"));
    advance(1);
    EXPECT_FALSE(front->presentedViewController());
    ASSERT_EQ(front->viewControllers().size(), 2u);
    EXPECT_EQ(top()->name, "ZTRShow/ZTRShow");
    EXPECT_EQ(rear->containerVS()->currentMenuButton(), "SHOWS");
}

TEST_F(FrontNavigationTest, SwipesPageOnlyOnDoorsAndWhileTheRearIsClosed) {
    registerOtherScreens();
    showShell();
    auto& left = *front->swipeRecognizers()[0];
    ASSERT_EQ(left.direction(), platform::UISwipeGestureRecognizerDirectionLeft);
    // Over the news door "Latest", a left swipe opens the next section.
    EXPECT_EQ(front->gestureRecognizerShouldBegin(left), true);
    ASSERT_TRUE(left.simulateSwipe(platform::UISwipeGestureRecognizerDirectionLeft));
    EXPECT_EQ(newsMenu->selectSectionTitle(), "Popular");
    EXPECT_EQ(top()->name, "ZTRNews/Popular");
    // Refused while the rear menu shows and over screens that are not doors.
    reveal->revealToggle(false);
    EXPECT_EQ(front->gestureRecognizerShouldBegin(left), false);
    reveal->revealToggle(false);
    front->pushViewController(std::make_shared<ztr::test::ShellFakeScreen>("article"), false);
    advance(1);
    EXPECT_EQ(front->gestureRecognizerShouldBegin(left), false);
    // Without a menu type the swipe does nothing.
    front->popViewControllerAnimated(false);
    front->setMenuType(std::nullopt);
    left.simulateSwipe(platform::UISwipeGestureRecognizerDirectionLeft);
    EXPECT_EQ(newsMenu->selectSectionTitle(), "Popular");
}
