#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/HTTPSession.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "tests/platform/ui/DemoScreens.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;
using ztr::test::LoopbackServer;
using ztr::test::Reply;

namespace {

class FrontEndWaitIdleTest : public ztr::test::PlatformTest {
protected:
    void TearDown() override {
        UIStoryboard::removeAllForTesting();
        PlatformTest::TearDown();
    }
    LoopbackServer server;
};

}  // namespace

// "wait-idle" returns once the answer has come and its completion has run on
// the main loop; while the server holds the answer it gives up at its bound.
TEST_F(FrontEndWaitIdleTest, ReturnsWhenNothingIsLoading) {
    auto window = demo::showDemo();
    server.get("/feed", Reply::json(R"({"ok":true})").hold());
    std::ostringstream out;
    FrontEnd frontEnd(out);
    HTTPSession session;
    bool answered = false;
    session.dataTask(HTTPRequest(server.url("/feed")),
                     [&](const HTTPResponsePtr&, const std::string& data, const ErrorPtr& error) {
                         EXPECT_FALSE(error);
                         EXPECT_EQ(data, R"({"ok":true})");
                         answered = true;
                     });
    ASSERT_TRUE(server.waitForHeld(1));
    frontEnd.execute("wait-idle 0.05");
    EXPECT_FALSE(answered);
    EXPECT_NE(out.str().find("Still loading after 0.05 s."), std::string::npos) << out.str();

    server.release();
    out.str("");
    frontEnd.execute("wait-idle");
    EXPECT_TRUE(answered);
    EXPECT_EQ(out.str().find("Still loading"), std::string::npos) << out.str();

    // Nothing outstanding: it returns at once; a bad bound is refused.
    out.str("");
    frontEnd.execute("wait-idle");
    EXPECT_EQ(out.str().find("Still loading"), std::string::npos) << out.str();
    out.str("");
    frontEnd.execute("wait-idle soon");
    EXPECT_EQ(out.str(), "Usage: wait-idle [SECONDS]\n");
}

// A script's command prints its screen once what it set going has landed:
// work on the pool that reports back to the main queue, and work put off by
// a moment; a timer seconds away is not waited for.
TEST_F(FrontEndWaitIdleTest, AScriptCommandPrintsWhatItsBackgroundAndShortlyDelayedWorkShows) {
    auto window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 480});
    auto root = std::make_shared<UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto button = std::make_shared<UIButton>(CGRect{0, 0, 100, 40});
    button->setTitle("Load");
    auto pooled = std::make_shared<UILabel>(CGRect{0, 50, 300, 20});
    auto delayed = std::make_shared<UILabel>(CGRect{0, 80, 300, 20});
    auto later = std::make_shared<UILabel>(CGRect{0, 110, 300, 20});
    for (const auto& view : std::vector<std::shared_ptr<UIView>>{button, pooled, delayed, later})
        root->view()->addSubview(view);
    button->addTarget(
        [pooled, delayed, later](UIControl&) {
            DispatchQueue::global()->async([pooled] {
                DispatchQueue::main()->async([pooled] { pooled->setText("decoded off the main queue"); });
            });
            DispatchQueue::main()->after(0.1, [delayed] { delayed->setText("placed a tenth later"); });
            DispatchQueue::main()->after(15, [later] { later->setText("the next poll"); });
        },
        UIControlEventTouchUpInside, "load:");

    std::ostringstream out;
    FrontEnd::Options options;
    options.loadSeconds = 10;
    FrontEnd frontEnd(out, options);
    frontEnd.execute("tap 1");
    EXPECT_NE(out.str().find("decoded off the main queue"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("placed a tenth later"), std::string::npos) << out.str();
    EXPECT_EQ(out.str().find("the next poll"), std::string::npos) << out.str();
}

// A script's first command waits, as long as for loads, until the screen
// shows something (the launch hands over a moment after the start), and that
// screen is printed before it, so that a script may begin with a tap and its
// output shows what the tap met. A screen that never comes holds it up no
// longer, and later commands do not wait again for the same nothing.
TEST_F(FrontEndWaitIdleTest, AScriptsFirstCommandWaitsForTheFirstScreenAndPrintsIt) {
    const std::string rule(80, '=');
    struct Case {
        double shownAfter;  // seconds; never when negative
        std::string expected;
    } cases[] = {
        {1.2, rule + "\n[1] No thanks\n" + rule + "\n> tap 1\n(no change)\n"},
        {-1, rule + "\n" + rule + "\n> tap 1\nNo element 1 on this screen.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shownAfter);
        auto window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 480});
        auto root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        int declined = 0;
        auto button = std::make_shared<UIButton>(CGRect{0, 0, 300, 40});
        button->setTitle("No thanks");
        button->addTarget([&declined](UIControl&) { ++declined; }, UIControlEventTouchUpInside, "decline:");
        std::shared_ptr<Timer> handOver;
        if (c.shownAfter >= 0)
            handOver = Timer::scheduled(c.shownAfter, false, [root, button](Timer&) { root->view()->addSubview(button); });

        std::ostringstream out;
        FrontEnd::Options options;
        options.echoCommands = true;
        options.loadSeconds = 3;
        FrontEnd frontEnd(out, options);
        frontEnd.execute("tap 1");
        EXPECT_EQ(out.str(), c.expected);
        EXPECT_EQ(declined, c.shownAfter >= 0 ? 1 : 0) << out.str();
        // Only the first command waits for it.
        double before = clock().now();
        out.str("");
        frontEnd.execute("wait-idle");
        EXPECT_EQ(clock().now(), before);
        EXPECT_EQ(out.str(), "> wait-idle\n(no change)\n");
    }
}

// A screen that closes before the next one comes (an interstitial closed
// while the launch hands over a moment later) leaves a frame of nothing for a
// while, which is not what a command shows. A script's command waits for the
// next screen, as long as for loads, and so does a command that meets such a
// frame, which prints the screen it then meets; at the terminal the next
// screen is printed once it comes, and a tap on it goes through at once.
TEST_F(FrontEndWaitIdleTest, ACommandsScreenIsNeverAFrameOfNothingWhileTheNextIsOnItsWay) {
    const std::string rule(80, '=');
    const std::string door = rule + "\n[1] Menu\n" + rule + "\n";
    struct Case {
        const char* name;
        bool script;
        bool closesItself;  // the screen closes before the command, not by it
        std::string printed;  // by the command that meets the frame of nothing
    } cases[] = {
        {"a script's Close", true, false, "> tap 1\n" + door},
        {"a script meets it", true, true, door + "> tap 1\n(no change)\n"},
        {"the terminal's Close", false, false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 480});
        auto launch = std::make_shared<UIViewController>();
        window->setRootViewController(launch);
        window->makeKeyAndVisible();
        int menus = 0;
        auto menu = std::make_shared<UIButton>(CGRect{0, 0, 300, 40});
        menu->setTitle("Menu");
        menu->addTarget([&menus](UIControl&) { ++menus; }, UIControlEventTouchUpInside, "menu:");
        // The interstitial over the launch screen; a second after it closes the door comes.
        auto interstitial = std::make_shared<UIViewController>();
        std::shared_ptr<Timer> handOver;
        auto close = [&] {
            launch->dismissViewControllerAnimated(true);
            handOver = Timer::scheduled(1, false, [launch, menu](Timer&) { launch->view()->addSubview(menu); });
        };
        auto closeButton = std::make_shared<UIButton>(CGRect{0, 0, 300, 40});
        closeButton->setTitle("Close");
        closeButton->addTarget([&close](UIControl&) { close(); }, UIControlEventTouchUpInside, "close:");
        interstitial->view()->addSubview(closeButton);
        launch->presentViewController(interstitial, false);

        std::ostringstream out;
        FrontEnd::Options options;
        options.echoCommands = c.script;
        if (c.script) options.loadSeconds = 3;
        else options.refreshSeconds = 0.3;
        FrontEnd frontEnd(out, options);
        if (c.script) frontEnd.execute("wait 0");
        else frontEnd.startRefreshing();
        ASSERT_NE(out.str().find("[1] Close"), std::string::npos) << out.str();
        if (c.closesItself) {
            close();
            clock().advance(0.5);
        }
        out.str("");
        frontEnd.execute("tap 1");
        EXPECT_EQ(out.str(), c.printed);
        // The number means what the reader now reads: the door's Menu.
        if (!c.closesItself) {
            EXPECT_EQ(menus, 0);
            if (!c.script) {
                out.str("");
                clock().advance(1.2);
                EXPECT_EQ(out.str(), door);
                clock().advance(0.2);
            }
            frontEnd.execute("tap 1");
        }
        EXPECT_EQ(menus, 1) << out.str();
        if (handOver) handOver->invalidate();
    }
}
