#include <gtest/gtest.h>

#include "platform/foundation/PerformRequests.h"
#include "tests/support/TestEnvironment.h"

namespace perform_requests_tests {

class PerformRequestsTest : public ztr::test::PlatformTest {};

TEST_F(PerformRequestsTest, APendingMessageKeepsItsTargetAliveUntilItRuns) {
    auto target = std::make_shared<platform::Object>();
    std::weak_ptr<platform::Object> weak = target;
    int runs = 0;
    platform::performAfterDelay(target, 3, [&runs] { ++runs; });
    const platform::Object* key = target.get();
    target.reset();
    EXPECT_FALSE(weak.expired());
    EXPECT_EQ(platform::pendingPerformRequests(key), 1u);
    advance(2.9);
    EXPECT_EQ(runs, 0);
    advance(0.2);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(weak.expired());
}

TEST_F(PerformRequestsTest, CancellingDropsEveryMessageOfThatTargetOnly) {
    auto a = std::make_shared<platform::Object>();
    auto b = std::make_shared<platform::Object>();
    std::vector<std::string> ran;
    platform::performAfterDelay(a, 1, [&ran] { ran.push_back("a1"); });
    platform::performAfterDelay(a, 2, [&ran] { ran.push_back("a2"); });
    platform::performAfterDelay(b, 1, [&ran] { ran.push_back("b"); });
    platform::cancelPreviousPerformRequestsWithTarget(a.get());
    platform::cancelPreviousPerformRequestsWithTarget(a.get());  // nothing left: no effect
    EXPECT_EQ(platform::pendingPerformRequests(a.get()), 0u);
    advance(5);
    EXPECT_EQ(ran, std::vector<std::string>{"b"});
}

}  // namespace perform_requests_tests
