#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/ProgramSession.h"

using namespace ztr::e2e;

// The third launch on one home, on both idioms: the launch interstitial, then
// the news door, then the rate prompt over it, each in its turn; no screen is
// refused for meeting another, and Close leaves no empty screen behind.
TEST(LaunchSessionTest, TheInterstitialTheDoorAndTheRatePromptComeInTurn) {
    for (const char* idiom : {"phone", "pad"}) {
        SCOPED_TRACE(idiom);
        FeedServerProcess feeds;
        ASSERT_GT(feeds.port(), 0);
        ztr::test::TempDir home, bundle, logs;
        copyBundleFor(feeds.port(), bundle);
        std::vector<std::string> arguments = {"--bundle", bundle.path(), "--home", home.path(),
                                              "--clock", "2026-12-16T23:00:00Z", "--idiom", idiom, "--script"};
        for (int earlier = 0; earlier < 2; ++earlier) {
            auto run = runProgram([&] {
                auto all = arguments;
                all.push_back(script("launch_earlier.txt"));
                return all;
            }());
            ASSERT_EQ(run.status, 0) << run.output;
        }
        arguments.push_back(script("launch_interstitial.txt"));
        auto run = runProgram(arguments, logs.file("stderr.txt"));
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 0) << run.output;
        expectGolden(run, std::string("launch_interstitial") + (idiom == std::string("pad") ? "_pad" : "") + ".txt",
                     home.path(), bundle.path(), feeds.port());
        std::string errors = readFile(logs.file("stderr.txt"));
        EXPECT_EQ(errors.find("Warning: Attempt to present"), std::string::npos) << errors;
    }
}

// Back on the launch interstitial closes it as Close does, on both idioms:
// the door follows at once and the next number is the door's.
TEST(LaunchSessionTest, BackOnTheInterstitialLeadsToTheDoorAsCloseDoes) {
    for (const char* idiom : {"phone", "pad"}) {
        SCOPED_TRACE(idiom);
        FeedServerProcess feeds;
        ASSERT_GT(feeds.port(), 0);
        ztr::test::TempDir home, bundle, logs;
        copyBundleFor(feeds.port(), bundle);
        std::vector<std::string> arguments = {"--bundle", bundle.path(), "--home", home.path(),
                                              "--clock", "2026-12-16T23:00:00Z", "--idiom", idiom, "--script"};
        // Three earlier launches: this one is past the rate prompt's.
        for (int earlier = 0; earlier < 3; ++earlier) {
            auto all = arguments;
            all.push_back(script("launch_earlier.txt"));
            auto run = runProgram(all);
            ASSERT_EQ(run.status, 0) << run.output;
        }
        arguments.push_back(script("launch_interstitial_back.txt"));
        auto run = runProgram(arguments, logs.file("stderr.txt"));
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 0) << run.output;
        expectGolden(run,
                     std::string("launch_interstitial_back") + (idiom == std::string("pad") ? "_pad" : "") + ".txt",
                     home.path(), bundle.path(), feeds.port());
        std::string errors = readFile(logs.file("stderr.txt"));
        EXPECT_EQ(errors.find("Warning: Attempt to"), std::string::npos) << errors;
    }
}
