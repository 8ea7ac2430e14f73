#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ProgramSession.h"

using namespace ztr::e2e;

// A script needs no wait before its first tap: the first command waits for the
// launch to show its first screen, the live upsell, which is printed before
// it, and declines it.
TEST(ScriptStartTest, AScriptThatBeginsWithATapReachesTheFirstScreen) {
    expectGoldenSession("first_tap.txt");
}

TEST(ScriptStartTest, APadScriptThatBeginsWithATapReachesTheFirstScreen) {
    expectGoldenSession("first_tap_pad.txt", {}, {"--idiom", "pad"});
}

// A screen that closes before the next one comes leaves the window showing
// nothing for a moment: the command that closed it shows the next screen, not
// an empty frame, on both idioms (the interstitial of the third launch on one
// home, left while the launch hands over).
TEST(ScriptStartTest, AScreenLeftBeforeTheNextCameShowsTheNext) {
    expectLaterLaunchGoldens("launch_back", 2);
}
