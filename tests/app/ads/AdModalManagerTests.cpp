/*
 * Loads the sponsorship feed through AdModalManager::loadModel against the test server and checks
 * what the completion block receives and what is logged. A table sets the server's reply,
 * loadSponsorship() runs one load and returns the recorded outcome, and the last test passes no
 * block at all.
 */
#include <gtest/gtest.h>

#include "ads/AdModalManager.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class AdModalManagerTest : public ManagerTest {
protected:
    std::shared_ptr<ManagerLoad> loadSponsorship() {
        return load([](auto block) { AdModalManager::loadModel("sponseredAd", block); });
    }
};

TEST_F(AdModalManagerTest, TheBlockGetsTheFeedsInfoOrTheError) {
    struct Case {
        const char* name;
        Reply reply;
        Value info;
        bool error;
    } cases[] = {
        {"sponsored", Reply::json(R"({"response":{"info":{"sponsored":true,"sponsor":"Acme"}}})"),
         Value::dictionary({{"sponsored", true}, {"sponsor", "Acme"}}), false},
        {"not sponsored", Reply::json(R"({"response":{"info":{"sponsored":false}}})"),
         Value::dictionary({{"sponsored", false}}), false},
        {"no info", Reply::json(R"({"response":{}})"), Value(), false},
        {"server error", Reply::withStatus(500), Value(), true},
        {"not JSON", Reply::json("<html>"), Value(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.get("/api/v1/sponsorship/", c.reply);
        // Earlier cases log the same two prefixes, so the log is emptied or an old line would
        // satisfy the check below.
        log->clear();
        auto result = loadSponsorship();
        EXPECT_EQ(result->calls, 1);
        EXPECT_TRUE(result->onMainThread);
        EXPECT_EQ(result->result, c.info);
        EXPECT_EQ(result->error != nullptr, c.error);
        EXPECT_TRUE(log->contains(c.error ? "Error: " : "responseObject: "));
    }
    EXPECT_EQ(targets().back(), "/api/v1/sponsorship/");
}

TEST_F(AdModalManagerTest, ANilBlockIsNotCalled) {
    server.get("/api/v1/sponsorship/", Reply::json(R"({"response":{"info":{"sponsored":true}}})"));
    AdModalManager::loadModel("sponseredAd", nullptr);
    // With no block to wait for, the log line is the sign that the answer has been handled.
    ASSERT_TRUE(runUntil([&] { return log->contains("responseObject: "); }));
    settle();
    EXPECT_EQ(server.requestCount(), 1u);
}

}  // namespace
}  // namespace ztr::test
