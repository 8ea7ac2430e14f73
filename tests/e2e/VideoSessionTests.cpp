#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "tests/e2e/ProgramSession.h"

using namespace ztr::e2e;

namespace {

// The playhead at the pause follows the machine's pace: somewhere in the
// first seconds of the content, inside the first caption. The screens name
// those seconds alike.
std::string videoSessionSteadyTimes(std::string screens) {
    screens = std::regex_replace(screens, std::regex(R"(\[slider [0-9]\.[0-9]{2}\])"), "[slider S]");
    screens = std::regex_replace(screens, std::regex(R"(00:0[0-9] / 00:30)"), "00:0S / 00:30");
    return screens;
}

}  // namespace

// The phone's on-demand player against the feed server: a pre-roll, the
// content with captions switched on and restyled in the caption panel, a
// pause, a seek and Done; the player's clean-up reaches the kits.
TEST(VideoSessionTest, APhoneReaderWatchesAVideoWithCaptionsPausesSeeksAndCloses) {
    FeedServerProcess feeds;
    ASSERT_GT(feeds.port(), 0);
    ztr::test::TempDir home, bundle, logs;
    copyBundleFor(feeds.port(), bundle);
    // The player's own configuration names the feed server too.
    std::string conf = bundle.file("QOLM_conf.plist");
    ASSERT_TRUE(platform::files::writeAtomically(
        conf, replaceAll(readFile(conf), "127.0.0.1:8765", "127.0.0.1:" + std::to_string(feeds.port()))));
    std::vector<std::string> arguments = {"--bundle", bundle.path(), "--home", home.path(), "--clock",
                                          "2026-12-16T23:00:00Z", "--verbose", "--script", script("video_session.txt")};
    auto run = runProgram(arguments, logs.file("stderr.txt"));
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.status, 0) << run.output;
    run.output = videoSessionSteadyTimes(run.output);
    expectGolden(run, "video_session.txt", home.path(), bundle.path(), feeds.port());

    // Done cleaned the player up once: the streaming tag stopped, media
    // analytics told, the heartbeat cleared and (an early exit) destroyed.
    std::string log = readFile(logs.file("stderr.txt"));
    EXPECT_NE(log.find("KIT MediaAnalytics handlePlaybackCompleted"), std::string::npos);
    EXPECT_NE(log.find("KIT AudienceStreaming stop"), std::string::npos);
    EXPECT_NE(log.find("Player Event: Unload called"), std::string::npos);
    EXPECT_NE(log.find("QOLM - Cleaning Up With Completion"), std::string::npos);
    EXPECT_NE(log.find("Slider seeking to - 15.000000"), std::string::npos);
}
