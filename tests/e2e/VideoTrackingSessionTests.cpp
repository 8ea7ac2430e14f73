#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "tests/e2e/ProgramSession.h"

using namespace ztr::e2e;

namespace {

// The value of one key in a collector line ("GET /levt/event?ts=...&event=start&... -> 200 levt/ok.txt").
std::string videoTrackingValue(const std::string& line, const std::string& key) {
    auto at = line.find("&" + key + "=");
    if (at == std::string::npos) at = line.find("?" + key + "=");
    if (at == std::string::npos) return "";
    auto start = at + key.size() + 2;
    auto end = line.find_first_of("& ", start);
    return line.substr(start, end - start);
}

std::vector<std::string> videoTrackingLines(const std::string& text, const std::string& part) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(part) != std::string::npos) lines.push_back(line);
    return lines;
}

}  // namespace

// The video session of the phone, with the beacons it sends: the
// data-warehouse lines reach the feed server's collector, and the heartbeat
// kit hears the session in order.
TEST(VideoTrackingSessionTest, AWatchedVideoSendsItsBeaconsAndHeartbeatCalls) {
    ztr::test::TempDir home, bundle, logs;
    FeedServerProcess feeds(logs.file("feed-server.txt"));
    ASSERT_GT(feeds.port(), 0);
    copyBundleFor(feeds.port(), bundle);
    std::string conf = bundle.file("QOLM_conf.plist");
    ASSERT_TRUE(platform::files::writeAtomically(
        conf, replaceAll(readFile(conf), "127.0.0.1:8765", "127.0.0.1:" + std::to_string(feeds.port()))));
    std::vector<std::string> arguments = {"--bundle", bundle.path(), "--home", home.path(), "--clock",
                                          "2026-12-16T23:00:00Z", "--verbose", "--script", script("video_session.txt")};
    auto run = runProgram(arguments, logs.file("stderr.txt"));
    ASSERT_FALSE(run.timedOut);
    ASSERT_EQ(run.status, 0) << run.output;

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
        EXPECT_EQ(videoTrackingValue(line, "siteid"), "431") << line;
        std::string event = videoTrackingValue(line, "event");
        if (event == "start") (videoTrackingValue(line, "adid").empty() ? contentStart : adStart) = true;
        if (event != "play") events.push_back(event);
    }
    EXPECT_TRUE(adStart);
    EXPECT_TRUE(contentStart);
    for (const char* event : {"init", "pause", "forward", "end"})
        EXPECT_NE(std::find(events.begin(), events.end(), event), events.end()) << event;
}
