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
// shows something (the launch hands over a moment after the start), so a
// script may begin with a tap; a screen that never comes holds it up no longer.
TEST_F(FrontEndWaitIdleTest, AScriptsFirstCommandWaitsForTheFirstScreen) {
    struct Case {
        double shownAfter;  // seconds; never when negative
        const char* expected;
    } cases[] = {
        {1.2, "> tap 1\n================"},
        {-1, "> tap 1\nNo element 1 on this screen.\n"},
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
        EXPECT_EQ(out.str().rfind(c.expected, 0), 0u) << out.str();
        EXPECT_EQ(declined, c.shownAfter >= 0 ? 1 : 0) << out.str();
        // Only the first command waits for it.
        button->removeFromSuperview();
        double before = clock().now();
        frontEnd.execute("wait-idle");
        EXPECT_EQ(clock().now(), before);
    }
}
