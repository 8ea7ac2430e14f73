#include <gtest/gtest.h>

#include <memory>
#include <sstream>

#include "platform/net/HTTPSession.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/UIStoryboard.h"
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
