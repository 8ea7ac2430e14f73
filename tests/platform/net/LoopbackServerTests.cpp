#include <gtest/gtest.h>

#include "tests/platform/net/NetTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

class LoopbackServerTest : public NetTest {};

TEST_F(LoopbackServerTest, AnExactQueryRouteWinsOverThePathRoute) {
    server.get("/feed", Reply::json(R"({"route":"any"})"));
    server.get("/feed?app=ztrnews&size=phone", Reply::json(R"({"route":"phone"})"));
    server.post("/feed", Reply::json(R"({"route":"post"})", 201));
    HTTPSession session;
    struct Case {
        std::string target;
        std::string route;  // "" when the server answers 404
    };
    const Case cases[] = {
        {"/feed?app=ztrnews&size=phone", "phone"},
        {"/feed?size=phone&app=ztrnews", "any"},  // the query is matched as raw text
        {"/feed", "any"},
        {"/feed/", ""},
        {"/other?app=ztrnews&size=phone", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto record = fetch(session, server.url(c.target));
        if (c.route.empty()) {
            EXPECT_EQ(record->error->userInfo()["statusCode"].integerValue(), 404);
        } else {
            EXPECT_EQ(record->object["route"].string(), c.route);
        }
    }
    auto posted = post(session, server.url("/feed?app=ztrnews&size=phone"), Value::dictionary({{"k", "v"}}));
    wait(posted);
    EXPECT_EQ(posted->object["route"].string(), "post");

    auto last = server.requests().back();
    EXPECT_EQ(last.method, "POST");
    EXPECT_EQ(last.path, "/feed");
    EXPECT_TRUE(last.hasQuery);
    EXPECT_EQ(last.query, "app=ztrnews&size=phone");
    EXPECT_EQ(last.body, "k=v");
    EXPECT_EQ(last.header("content-type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(server.requestCount(), 6u);
    server.clearRequests();
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LoopbackServerTest, StoppingReleasesHeldRequests) {
    auto slow = std::make_unique<LoopbackServer>();
    slow->get("/held", Reply::json(R"({"released":true})").hold());
    HTTPSession session;
    auto record = get(session, slow->url("/held"));
    ASSERT_TRUE(slow->waitForHeld(1));
    EXPECT_EQ(slow->heldCount(), 1u);
    slow->stop();  // returns although the request was held
    EXPECT_EQ(slow->heldCount(), 0u);
    wait(record);
    EXPECT_EQ(record->successCalls, 1);
    slow.reset();  // stopping twice is harmless
}

}  // namespace
}  // namespace ztr::test
