#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "links/ZTRExternalLink.h"
#include "links/ZTRLinkTypes.h"
#include "shell/ZTRFrontContentNavigationController.h"
#include "platform/kits/CastKit.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "tests/app/links/LinkTestSupport.h"

using platform::UIViewController;
using platform::Value;

namespace ztr::test {
namespace {

// The shell after the launch hand-over: the reveal controller (inside the
// cast container or as the root itself), its front navigation with the
// start page and one story pushed, and a screen presented over it.
class LinkFollowTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        registerScreen("ZTRNews", "ArticleAsset", "ArticleScreen");
        registerScreen("VODPlayer", "VODPlayerVC", "PlayerScreen");
        registerScreen("InternalSettings", "InternalSettingsVC", "InternalSettingsScreen");
        registerScreen("ZTRNews", "ExternalLink", "BrowserScreen");
        platform::UIStoryboard::registerController(
            "MainStoryboard_iPhone", "Launch", [] { return std::make_shared<RecordingLinkScreen>("LaunchScreen"); },
            true);
        platform::UIStoryboard::registerController("ZTRLivestream", "LivestreamVC", [] {
            return std::make_shared<RecordingLiveScreen>("LivestreamViewController");
        });
    }

    void showShell(bool insideCastContainer) {
        startPage = std::make_shared<RecordingLinkScreen>("StartPage");
        story = std::make_shared<RecordingLinkScreen>("Story");
        overlay = std::make_shared<RecordingLinkScreen>("Overlay");
        front = platform::UINavigationController::withRootViewController(startPage);
        reveal = platform::RevealViewController::withRearAndFront(std::make_shared<UIViewController>(), front);
        std::shared_ptr<UIViewController> root = reveal;
        if (insideCastContainer) root = std::make_shared<platform::CastContainerViewController>(reveal);
        shellWindow = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
        shellWindow->setRootViewController(root);
        shellWindow->makeKeyAndVisible();
        settle();
        front->pushViewController(story, false);
        front->presentViewController(overlay, false);
        settle();
    }

    // The shell as text: the front stack, then what is presented and by whom.
    std::string shell() {
        std::string text;
        for (const auto& controller : front->viewControllers()) text += controller->className() + " ";
        auto presented = reveal->presentedViewController();
        text += "| ";
        text += presented ? presented->className() : "nothing";
        return text;
    }

    std::shared_ptr<RecordingLinkScreen> startPage;
    std::shared_ptr<RecordingLinkScreen> story;
    std::shared_ptr<RecordingLinkScreen> overlay;
    std::shared_ptr<platform::UINavigationController> front;
    std::shared_ptr<platform::RevealViewController> reveal;
    std::shared_ptr<platform::UIWindow> shellWindow;
};

TEST_F(LinkFollowTest, EachKindOfLinkIsShownItsOwnWay) {
    struct Case {
        std::shared_ptr<ZTRDeepLink> link;
        std::string shell;
        std::string how;  // the follow's own line
    } cases[] = {
        // Internal links are pushed after one pop; the overlay goes without animation.
        {std::make_shared<ZTRNewsLink>("s1"), "StartPage ArticleScreen | nothing",
         "ZTRNewsLink: ArticleScreen pushed on the front navigation"},
        // Stream and direct links are presented over the reveal controller.
        {std::make_shared<ZTRVideosLink>("p1", "https://www.ztrnews.example/videos/t/", "t"),
         "StartPage | PlayerScreen", "ZTRVideosLink: PlayerScreen presented over the reveal controller"},
        {std::make_shared<ZTRShowLink>("show-1"), "StartPage | PlayerScreen",
         "ZTRShowLink: PlayerScreen presented over the reveal controller"},
        {std::make_shared<ZTRLiveLink>(), "StartPage | LivestreamViewController",
         "ZTRLiveLink: LivestreamViewController presented over the reveal controller"},
        {std::make_shared<ZTRFrontDoorLink>(), "StartPage | LaunchScreen",
         "ZTRFrontDoorLink: LaunchScreen presented over the reveal controller"},
        {std::make_shared<ZTRInternalSettingsLink>(), "StartPage | InternalSettingsScreen",
         "ZTRInternalSettingsLink: InternalSettingsScreen presented over the reveal controller"},
        // External links are presented over the front navigation.
        {ZTRExternalLink::linkWithURL("https://elsewhere.example/"), "StartPage | BrowserScreen",
         "ZTRExternalLink: BrowserScreen presented over the front navigation"},
        // Links with an alert message leave the shell as it is.
        {std::make_shared<ZTRVideosLink>("", "https://www.ztrnews.example/videos/t/", "t"),
         "StartPage Story | Overlay", ""},
        {std::make_shared<ZTRShowLink>(""), "StartPage Story | Overlay", ""},
        {std::make_shared<ZTRSearchLink>("q"), "StartPage Story | Overlay", ""},
        {std::make_shared<ZTRLiveLink>(Value()), "StartPage Story | Overlay", ""},
        // So does a screen nobody has built yet.
        {std::make_shared<ZTRPicturesLink>("g1"), "StartPage Story | Overlay", "Screen ZTRPhotos/Gallery is not available"},
    };
    for (bool insideCastContainer : {true, false}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(describe(c.link) + (insideCastContainer ? " in the cast container" : " at the root"));
            showShell(insideCastContainer);
            ASSERT_EQ(shell(), "StartPage Story | Overlay");
            log->clear();
            c.link->follow();
            advance(1);
            EXPECT_EQ(shell(), c.shell);
            EXPECT_TRUE(c.how.empty() || log->contains(c.how)) << c.how;
            EXPECT_EQ(ZTRDeepLink::pendingLink(), nullptr);
        }
    }
}

// The app's front stack: the frame with the menu button at the bottom and
// the reader's start page on it. What a link opens goes over the start page,
// in the place of an earlier link's screen, so back leads to the start page.
TEST_F(LinkFollowTest, LinksKeepTheStartPageAndTakeOnlyTheLastLinksPlace) {
    auto article = [](const char* slug) { return std::make_shared<ZTRNewsLink>(slug); };
    auto frameOnly = [&] { front->popToRootViewControllerAnimated(false); };
    auto startPageOnly = [&] {
        front->setViewControllers({front->viewControllers().front(), startPage}, false);
    };
    auto back = [&] { front->popViewControllerAnimated(false); };
    auto done = [&] { reveal->dismissViewControllerAnimated(false); };
    struct Step {
        const char* what;
        std::function<void()> before;
        std::shared_ptr<ZTRDeepLink> link;
        std::function<void()> after;
        std::string shell;
    } steps[] = {
        {"a story link", startPageOnly, article("first"), nullptr,
         "ZTRFrontRootViewController StartPage ArticleScreen | nothing"},
        {"a second one takes the first's place", nullptr, article("second"), nullptr,
         "ZTRFrontRootViewController StartPage ArticleScreen | nothing"},
        {"back from it", nullptr, nullptr, back, "ZTRFrontRootViewController StartPage | nothing"},
        {"the live link", nullptr, std::make_shared<ZTRLiveLink>(), nullptr,
         "ZTRFrontRootViewController StartPage | LivestreamViewController"},
        {"DONE on it", nullptr, nullptr, done, "ZTRFrontRootViewController StartPage | nothing"},
        {"the live link over a story", [&] { article("third")->follow(); advance(1); },
         std::make_shared<ZTRLiveLink>(), done, "ZTRFrontRootViewController StartPage | nothing"},
        {"a story link over the frame alone", frameOnly, article("fourth"), nullptr,
         "ZTRFrontRootViewController ArticleScreen | nothing"},
    };
    showShell(false);
    front->setViewControllers({std::make_shared<ZTRFrontRootViewController>(), startPage}, false);
    settle();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.before) step.before();
        if (step.link) step.link->follow();
        advance(1);
        if (step.after) step.after();
        advance(1);
        EXPECT_EQ(shell(), step.shell);
    }
    auto last = std::dynamic_pointer_cast<RecordingLinkScreen>(front->topViewController());
    ASSERT_TRUE(last);
    EXPECT_EQ(last->set["slug"], Value("fourth"));
}

TEST_F(LinkFollowTest, LinksFollowedBeforeTheHandOverWaitForIt) {
    // The launch screen inside the cast container: no reveal controller yet.
    auto launch = std::make_shared<RecordingLinkScreen>("LaunchScreen");
    auto container = std::make_shared<platform::CastContainerViewController>(launch);
    shellWindow = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
    shellWindow->setRootViewController(container);
    shellWindow->makeKeyAndVisible();
    settle();

    auto first = std::make_shared<ZTRNewsLink>("first");
    auto second = std::make_shared<ZTRNewsLink>("second");
    first->follow();
    second->follow();
    advance(1);
    EXPECT_EQ(container->presentedViewController(), nullptr);
    EXPECT_EQ(ZTRDeepLink::pendingLink(), second);

    // The hand-over: the reveal controller becomes the root; the last link is followed, once.
    showShell(false);
    EXPECT_TRUE(ZTRDeepLink::followPendingLink());
    advance(1);
    EXPECT_EQ(shell(), "StartPage ArticleScreen | nothing");
    auto article = std::dynamic_pointer_cast<RecordingLinkScreen>(front->topViewController());
    ASSERT_TRUE(article);
    EXPECT_EQ(article->set["slug"], Value("second"));
    EXPECT_FALSE(ZTRDeepLink::followPendingLink());
}

TEST_F(LinkFollowTest, ParsedLinksReachTheirScreensEndToEnd) {
    server.get("/live/?device=phone&platform=ios",
               Reply::json(R"({"navigation":{"data":[{"story_id":"s-1"},{"story_id":"s-2"},{"story_id":"s-3"}]}})"));
    showShell(true);
    auto parsed = parse(Value::dictionary({{"typeName", "ztrn"}, {"slug", "s-2"}}));
    ASSERT_TRUE(parsed->link);
    parsed->link->follow();
    advance(1);
    EXPECT_EQ(shell(), "StartPage | LivestreamViewController");
    auto live = std::dynamic_pointer_cast<RecordingLiveScreen>(reveal->presentedViewController());
    ASSERT_TRUE(live);
    EXPECT_EQ(live->curStreamType, 2);
    EXPECT_EQ(live->stream["story_id"], Value("s-2"));
    EXPECT_EQ(live->livestreams.count(), 3u);

    // A web link followed over the live screen takes its place.
    ZTRDeepLink::parseWithURL("https://www.ztrnews.example/news/next-story/")->follow();
    advance(1);
    EXPECT_EQ(shell(), "StartPage ArticleScreen | nothing");
}

}  // namespace
}  // namespace ztr::test
