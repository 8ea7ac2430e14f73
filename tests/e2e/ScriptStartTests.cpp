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
    for (const char* idiom : {"phone", "pad"}) {
        SCOPED_TRACE(idiom);
        FeedServerProcess feeds;
        ASSERT_GT(feeds.port(), 0);
        ztr::test::TempDir home, bundle, logs;
        copyBundleFor(feeds.port(), bundle);
        std::vector<std::string> arguments = {"--bundle", bundle.path(), "--home", home.path(),
                                              "--clock", "2026-12-16T23:00:00Z", "--idiom", idiom, "--script"};
        for (int earlier = 0; earlier < 2; ++earlier) {
            auto all = arguments;
            all.push_back(script("launch_earlier.txt"));
            ASSERT_EQ(runProgram(all).status, 0);
        }
        arguments.push_back(script("launch_back.txt"));
        auto run = runProgram(arguments, logs.file("stderr.txt"));
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 0) << run.output;
        expectGolden(run, std::string("launch_back") + (idiom == std::string("pad") ? "_pad" : "") + ".txt",
                     home.path(), bundle.path(), feeds.port());
    }
}
