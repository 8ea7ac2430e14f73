#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ProgramSession.h"

using namespace ztr::e2e;

// The third launch on one home, on both idioms: the launch interstitial, then
// the news door, then the rate prompt over it, each in its turn; no screen is
// refused for meeting another, and Close leaves no empty screen behind.
TEST(LaunchSessionTest, TheInterstitialTheDoorAndTheRatePromptComeInTurn) {
    for (const std::string& errors : expectLaterLaunchGoldens("launch_interstitial", 2))
        EXPECT_EQ(errors.find("Warning: Attempt to present"), std::string::npos) << errors;
}

// Back on the launch interstitial closes it as Close does, on both idioms:
// the door follows at once and the next number is the door's. Three earlier
// launches: this one is past the rate prompt's.
TEST(LaunchSessionTest, BackOnTheInterstitialLeadsToTheDoorAsCloseDoes) {
    for (const std::string& errors : expectLaterLaunchGoldens("launch_interstitial_back", 3))
        EXPECT_EQ(errors.find("Warning: Attempt to"), std::string::npos) << errors;
}
