#include <gtest/gtest.h>

#include "tests/e2e/ProgramSession.h"

using namespace ztr::e2e;

// A script needs no wait before its first tap: the first command waits for the
// launch to show its first screen, the live upsell, and declines it.
TEST(ScriptStartTest, AScriptThatBeginsWithATapReachesTheFirstScreen) {
    expectGoldenSession("first_tap.txt");
}

TEST(ScriptStartTest, APadScriptThatBeginsWithATapReachesTheFirstScreen) {
    expectGoldenSession("first_tap_pad.txt", {}, {"--idiom", "pad"});
}
