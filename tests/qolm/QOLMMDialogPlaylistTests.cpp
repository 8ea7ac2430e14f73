/*
 * Plays scripted stitched-ad streams from a loopback server through the playlist manager and
 * compares the notifications it sends with stored trace files. Set-up registers an on-demand and a
 * live playlist; a test then hands the kit its stream script, builds a provider, lets the manager
 * load it and moves the clock past the stream's end. The script has to be in place before loading
 * starts, since the stream opened then takes its breaks and duration from it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>

#include "QOLMConstants.h"
#include "QOLMMDialogResourceConfiguration.h"
#include "QOLMMDialogResourceProvider.h"
#include "QOLMPlaylistManager.h"
#include "QOLMSnapshot.h"
#include "platform/kits/StitchedAdSessionKit.h"
#include "tests/qolm/QOLMMDialogTestSupport.h"
#include "tests/qolm/QOLMPlaylistTestSupport.h"

using platform::StitchedAdBreak;
using platform::StitchedAdStreamScript;
using platform::StitchedAdTimelineEvent;
using platform::Value;

namespace ztr::test {
namespace {

// The manager playing stitched streams from the loopback server.
class QOLMMDialogPlaylistTest : public QOLMPlaylistTest {
protected:
    void SetUp() override {
        QOLMPlaylistTest::SetUp();
        server.get("/stitched/short.m3u8", Reply::text(mdialogPlaylist(60), 200, kPlaylistType));
        server.get("/stitched/live.m3u8", Reply::text(mdialogPlaylist(60, true), 200, kPlaylistType));
    }

    std::shared_ptr<QOLMMDialogResourceProvider> stitchedProvider(bool live) {
        auto c = std::make_shared<QOLMMDialogResourceConfiguration>();
        c->setSubdomain("ztrnews");
        c->setApiKey("api-key-0001");
        c->setIPhoneAppKey("phone-app-key");
        c->setMPXRefID(live ? "live-asset" : "vod-asset");
        c->setLive(live);
        auto provider = QOLMMDialogResourceProvider::create(c);
        // Gives the provider a fixed label in the trace, which the stored files can match from run
        // to run.
        trace->name(provider, live ? "live" : "vod");
        return provider;
    }

    // Compares the trace with its expected file; ZTR_UPDATE_GOLDEN=1 writes it instead.
    void expectTraceFile(const std::string& name) {
        std::string path = std::string(ZTR_TEST_FIXTURES_DIR) + "/qolm/" + name;
        std::string header =
            "Expected notification trace of the playlist manager playing a stitched stream\n"
            "(see playlist-traces.txt for the form of the lines).\n\n";
        // A value other than 1 still compares. With 1 the file is rewritten, header included, and
        // the test leaves this step without comparing anything.
        if (const char* update = std::getenv("ZTR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
            std::ofstream(path, std::ios::trunc) << header << trace->text();
            return;
        }
        std::ifstream in(path);
        ASSERT_TRUE(in.good()) << "cannot read " << path;
        std::stringstream text;
        text << in.rdbuf();
        std::string expected = text.str();
        // rfind from position 0 can match at the start alone, so a file without the header stops
        // here before substr cuts off the wrong characters.
        ASSERT_EQ(expected.rfind(header, 0), 0u);
        EXPECT_EQ(trace->text(), expected.substr(header.size()));
    }
};

TEST_F(QOLMMDialogPlaylistTest, AStitchedVideoPlaysItsBreaksThroughThePlaylist) {
    StitchedAdStreamScript script;
    script.manifestURL = server.url("/stitched/short.m3u8");
    // Starts are in stream time. The mid-roll at 30 follows 4 seconds of pre-roll, so its cue
    // point below is 30 - 4 = 26; the post-roll's is -1 instead of a time.
    script.breaks = {{"pre", 0, 4}, {"mid", 30, 4}, {"post", 56, 4}};
    script.midrollStartTimes = {0, 30};
    script.duration = 60;
    platform::StitchedAdSessionKit::shared()->setStreamScript(script);
    auto provider = stitchedProvider(false);
    manager->loadAndPlayResourceProviders({provider});
    ASSERT_TRUE(runUntil([&] { return !host->items.empty(); }));
    ASSERT_TRUE(waitForStatus(*host->items.back()));
    advance(61);
    settle();
    EXPECT_EQ(trace->count(kQOLMDidFinishPlaylistPlayback), 1u);
    auto slot = trace->lastSnapshot(kQOLMDidStartPlayingAdSlot);
    ASSERT_TRUE(slot);
    EXPECT_EQ(slot->adModel()->podIndex(), -1);
    EXPECT_EQ(slot->currentResourceProviderClassName(), "QOLMMDialogResourceProvider");
    EXPECT_EQ(slot->adCuePoints(), Value::array({Value(0.0), Value(26.0), Value(-1.0)}));
    expectTraceFile("stitched-vod-trace.txt");
}

TEST_F(QOLMMDialogPlaylistTest, AStitchedLiveStreamPlaysItsBreaksUntilItExpires) {
    StitchedAdStreamScript script;
    script.manifestURL = server.url("/stitched/live.m3u8");
    script.type = "live";
    script.duration = std::numeric_limits<double>::infinity();
    for (const auto& event : StitchedAdTimelineEvent::breakCountdown(3, std::make_shared<StitchedAdBreak>("mid", 0, 3), 3))
        script.timeline.push_back(event);
    // The break counts down from second 3 and the stream expires at 10, so advancing 11 seconds
    // passes both. Resuming on expiry is not switched on, so the playlist then finishes.
    script.timeline.push_back(StitchedAdTimelineEvent::expiry(10));
    platform::StitchedAdSessionKit::shared()->setStreamScript(script);
    auto provider = stitchedProvider(true);
    manager->loadAndPlayResourceProviders({provider});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    advance(11);
    settle();
    EXPECT_EQ(trace->count(kQOLMDidFinishPlaylistPlayback), 1u);
    expectTraceFile("stitched-live-trace.txt");
}

}  // namespace
}  // namespace ztr::test
