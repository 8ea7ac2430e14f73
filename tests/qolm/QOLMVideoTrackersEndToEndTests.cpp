#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMDWTracker.h"
#include "QOLMHeartbeatAnalyticsProvider.h"
#include "QOLMPlatformResourceConfiguration.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMPlaylistManager.h"
#include "QOLMQOLConfig.h"
#include "QOLMTrackingSettings.h"
#include "platform/kits/KitRecorder.h"
#include "tests/qolm/QOLMFeedServerTestSupport.h"
#include "tests/support/CollectorLines.h"

using platform::Value;

namespace ztr::test {
namespace video_trackers_end_to_end {

// A video of the sample feeds played by the framework from the embedded
// feed server, with both trackers made as the player host makes them and the
// server's data-warehouse collector as their prefixes.
class QOLMVideoTrackersEndToEndTest : public QOLMFeedServerTest {
protected:
    void SetUp() override {
        QOLMFeedServerTest::SetUp();
        std::string base = feedServer->baseURL();
        QOLMTrackingSettings::setResolver([base](const std::string& name) -> std::optional<std::string> {
            if (name == QOLMTrackingSettings::kDWBeaconURL) return base + "/levt/beacon?";
            return std::nullopt;
        });
    }
    void TearDown() override {
        QOLMTrackingSettings::setResolver(nullptr);
        QOLMFeedServerTest::TearDown();
    }
    void requestLogged(const std::string& line) override {
        if (line.find("/levt/") == std::string::npos) return;
        std::lock_guard lock(mutex);
        collected.push_back(line);
    }
    std::vector<std::string> collectedLines() {
        std::lock_guard lock(mutex);
        return collected;
    }

    std::mutex mutex;
    std::vector<std::string> collected;
};

TEST_F(QOLMVideoTrackersEndToEndTest, APlayedVideoSendsItsBeaconsAndHeartbeatCalls) {
    auto dw = QOLMDWTracker::initWithHostURLString(feedServer->baseURL() + "/levt/event?", "431", "ztrnews");
    dw->setAdastid("597");
    dw->setMedastid("595");
    dw->setDistntwrk("mib");
    auto heartbeat = QOLMHeartbeatAnalyticsProvider::initWithTrackingServer("heartbeat.test", "ztrnews-media");
    heartbeat->setVideoMetadata(Value::dictionary({{"screenName", Value("/video")}}));
    platform::KitRecorder::shared()->clear();
    platform::NotificationCenter::defaultCenter().post(kQOLMEvent, Value(),
                                                       Value::dictionary({{kQOLMEventNameKey, Value(kQOLMDWEventInit)}}));

    manager->loadAndProcessQOLCURLString(feedServer->baseURL() + "/qolm/player_config.xml", true, "mib", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return manager->qolConfig() != nullptr; }));
    auto configuration = std::make_shared<QOLMPlatformResourceConfiguration>();
    configuration->setMultiBitRateURLString(
        manager->qolConfig()->configForModule("VideoSourceClassProperties")["platformCallURL"].string());
    configuration->setPid("ZtrDemo0001");
    manager->loadAndPlayResourceProviders({QOLMPlatformResourceProvider::create(configuration)});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    // Every ping of the playback arrives before the content's end is sent.
    advance(21);
    ASSERT_TRUE(runUntil([&] { return collectedLines().size() >= 7; }));
    advance(3);
    settle();
    ASSERT_EQ(trace->count(kQOLMDidFinishPlaylistPlayback), 1u);
    heartbeat->markComplete();

    // Init; the start of play and of the content; ticks every 5 s of playback:
    // beacons at 5 s and 15 s, periodic plays at 5 s and 20 s; the content's end.
    ASSERT_TRUE(runUntil([&] { return collectedLines().size() >= 8; }));
    auto lines = collectedLines();
    std::vector<std::string> events;
    for (const auto& line : lines) {
        bool beacon = line.find("/levt/beacon?") != std::string::npos;
        events.push_back((beacon ? "beacon:" : "event:") + collectedValue(line, "event"));
        EXPECT_NE(line.find(" -> 200 levt/ok.txt"), std::string::npos) << line;
        EXPECT_EQ(collectedValue(line, "siteid"), "431") << line;
    }
    // Each ping is its own worker, so pings of one moment may arrive in either order.
    std::vector<std::string> sorted = events;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<std::string>{"beacon:beacon", "beacon:beacon", "event:end", "event:init",
                                                "event:play", "event:play", "event:play", "event:start"}))
        << ::testing::PrintToString(events);
    EXPECT_EQ(events.front(), "event:init");
    EXPECT_EQ(events.back(), "event:end");
    for (const auto& line : lines) {
        if (collectedValue(line, "event") != "start") continue;
        EXPECT_EQ(collectedValue(line, "medtitle"), "Harbor%20Town%20Council%20Approves%20Footbridge");
        EXPECT_EQ(collectedValue(line, "medrls"), "");
        EXPECT_EQ(collectedValue(line, "mednum"), "1");
        EXPECT_EQ(collectedValue(line, "part"), "ztrnews");
        EXPECT_EQ(collectedValue(line, "distntwrk"), "mib");
    }

    std::vector<std::string> calls;
    for (const auto& call : platform::KitRecorder::shared()->calls("VideoHeartbeat")) calls.push_back(call.operation);
    EXPECT_EQ(calls, (std::vector<std::string>{"setVideoMetadata", "trackVideoLoad", "trackSessionStart",
                                               "setVideoMetadata", "trackPlay", "trackComplete", "trackVideoUnload"}));
    ASSERT_TRUE(heartbeat->videoInfo());
    EXPECT_EQ(heartbeat->videoInfo()->name, "Harbor Town Council Approves Footbridge");
    EXPECT_EQ(heartbeat->videoInfo()->streamType, "vod");
    EXPECT_GT(heartbeat->videoInfo()->playhead, 20);
    heartbeat->destroy();
}

}  // namespace video_trackers_end_to_end
}  // namespace ztr::test
