#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/ProgramSession.h"
#include "tests/support/CollectorLines.h"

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

std::vector<std::string> videoTrackingLines(const std::string& text, const std::string& part) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
}

// The phone's on-demand player against the feed server: a pre-roll, the
// content with captions switched on and restyled in the caption panel, a
// pause, a seek and Done. The session plays on the program's real clock for
// some twenty seconds, so it runs once for the tests that read it.
class VideoSessionTest : public ::testing::Test {
protected:
    struct Session {
        ztr::test::TempDir home, bundle, logs;
        std::unique_ptr<FeedServerProcess> feeds;
        RunResult run;
    };

    static void SetUpTestSuite() {
        session_ = std::make_unique<Session>();
        Session& s = *session_;
        s.feeds = std::make_unique<FeedServerProcess>(s.logs.file("feed-server.txt"));
        if (s.feeds->port() <= 0) return;
        copyBundleFor(s.feeds->port(), s.bundle);
        s.run = runProgram({"--bundle", s.bundle.path(), "--home", s.home.path(), "--clock", "2026-12-16T23:00:00Z",
                            "--verbose", "--script", script("video_session.txt")},
                           s.logs.file("stderr.txt"));
    }
    static void TearDownTestSuite() { session_.reset(); }

    void SetUp() override {
        ASSERT_GT(session_->feeds->port(), 0);
        ASSERT_FALSE(session_->run.timedOut);
        ASSERT_EQ(session_->run.status, 0) << session_->run.output;
    }

    static inline std::unique_ptr<Session> session_;
};

}  // namespace

// The screens, and Done's clean-up reaching the kits.
TEST_F(VideoSessionTest, APhoneReaderWatchesAVideoWithCaptionsPausesSeeksAndCloses) {
    const Session& s = *session_;
    RunResult run = s.run;
    run.output = videoSessionSteadyTimes(run.output);
    expectGolden(run, "video_session.txt", s.home.path(), s.bundle.path(), s.feeds->port());

    // Done cleaned the player up once: the streaming tag stopped, media
    // analytics told, the heartbeat cleared and (an early exit) destroyed.
    std::string log = readFile(s.logs.file("stderr.txt"));
    EXPECT_NE(log.find("KIT MediaAnalytics handlePlaybackCompleted"), std::string::npos);
    EXPECT_NE(log.find("KIT AudienceStreaming stop"), std::string::npos);
    EXPECT_NE(log.find("Player Event: Unload called"), std::string::npos);
    EXPECT_NE(log.find("QOLM - Cleaning Up With Completion"), std::string::npos);
    EXPECT_NE(log.find("Slider seeking to - 15.000000"), std::string::npos);
}

// The beacons the session sends: the data-warehouse lines reach the feed
// server's collector, and the heartbeat kit hears the session in order.
TEST_F(VideoSessionTest, AWatchedVideoSendsItsBeaconsAndHeartbeatCalls) {
    const ztr::test::TempDir& logs = session_->logs;
    // The heartbeat, in order: the video, its session, the pre-roll, play,
    // the script's pause and seek, and the unload at Done.
    std::vector<std::string> heartbeat;
    for (const auto& line : videoTrackingLines(readFile(logs.file("stderr.txt")), "KIT VideoHeartbeat track")) {
        std::istringstream words(line.substr(line.find("KIT VideoHeartbeat ")));
        std::string kit, name, call;
        words >> kit >> name >> call;
        heartbeat.push_back(call.substr(0, call.find('(')));
    }
    EXPECT_EQ(heartbeat, (std::vector<std::string>{"trackVideoLoad", "trackSessionStart", "trackAdStart", "trackPlay",
                                                   "trackAdComplete", "trackPause", "trackSeekStart",
                                                   "trackSeekComplete", "trackVideoUnload"}))
        << ::testing::PrintToString(heartbeat);

    // The data-warehouse lines: every one collected. Pings of one moment go
    // out on workers of their own and may arrive in either order, and the
    // periodic plays follow the machine's pace; the rest is fixed.
    std::vector<std::string> lines = videoTrackingLines(readFile(logs.file("feed-server.txt")), "/levt/event?");
    ASSERT_FALSE(lines.empty());
    std::vector<std::string> events;
    bool adStart = false, contentStart = false;
    for (const auto& line : lines) {
        EXPECT_NE(line.find(" -> 200 levt/ok.txt"), std::string::npos) << line;
        EXPECT_EQ(ztr::test::collectedValue(line, "siteid"), "431") << line;
        std::string event = ztr::test::collectedValue(line, "event");
        if (event == "start") (ztr::test::collectedValue(line, "adid").empty() ? contentStart : adStart) = true;
        if (event != "play") events.push_back(event);
    }
    EXPECT_TRUE(adStart);
    EXPECT_TRUE(contentStart);
    for (const char* event : {"init", "pause", "forward", "end"})
        EXPECT_NE(std::find(events.begin(), events.end(), event), events.end()) << event;
}
