#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMNielsenTracker.h"
#include "QOLMPlatformModel.h"
#include "QOLMPlayerItemModel.h"
#include "QOLMSnapshot.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/KitRecorder.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVMetadataItem.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace ztr::test {
namespace nielsen_tracker_tests {

class QOLMNielsenTrackerTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        statusToken = platform::NotificationCenter::defaultCenter().addObserver(
            kQOLMNielsenPingNotification, Value(),
            [this](const platform::Notification& n) { statuses.push_back(n.object.stringValue()); });
        platform::KitRecorder::shared()->clear();
    }
    void TearDown() override {
        tracker.reset();
        player.reset();
        statusToken.reset();
        platform::AudienceMeter::setRefusesConfiguration(false);
        PlatformTest::TearDown();
    }

    QOLMNielsenTrackerPtr make(std::optional<std::string> appId = "app-1") {
        platform::ErrorPtr error;
        tracker = QOLMNielsenTracker::initWithAppId(appId, "9.9", "ZTRNews", "dcr", "501", "us", "ZTRN", &error);
        EXPECT_FALSE(error);
        return tracker;
    }
    // A player whose scripted item is ready and playing on the virtual clock.
    void attachPlayer(double durationSeconds = 95) {
        item = platform::MediaTestDriver::scriptedItem();
        platform::MediaTestDriver::setDuration(*item, platform::CMTimeMakeWithSeconds(durationSeconds, 600));
        platform::MediaTestDriver::setStatus(*item, platform::AVPlayerItemStatus::ReadyToPlay);
        player = platform::AVPlayer::playerWithPlayerItem(item);
        tracker->setPlayer(Value(std::static_pointer_cast<platform::Object>(player)));
        platform::KitRecorder::shared()->clear();
    }
    static void post(const std::string& name, const QOLMSnapshotPtr& snapshot = nullptr) {
        platform::NotificationCenter::defaultCenter().post(
            name, Value(), snapshot ? Value::dictionary({{kQOLMEventSnapshotKey, Value(snapshot)}}) : Value());
    }
    static std::vector<std::string> meterCalls() {
        std::vector<std::string> out;
        for (const auto& call : platform::KitRecorder::shared()->calls("AudienceMeter")) out.push_back(call.operation);
        platform::KitRecorder::shared()->clear();
        return out;
    }
    static QOLMSnapshotPtr content(bool live, std::int64_t duration = 0) {
        auto s = std::make_shared<QOLMSnapshot>();
        s->setLive(live);
        s->setContentVideoTitle("Evening Desk");
        s->setMPXRefID("ref-1");
        auto p = std::make_shared<QOLMPlatformModel>();
        p->setContentVideoDuration(duration);
        p->setTpSeriesTitle("Evening Desk Series");
        p->setTvRating(true);
        s->setPlatformModel(p);
        return s;
    }

    std::vector<std::string> statuses;
    platform::ObserverToken statusToken;
    QOLMNielsenTrackerPtr tracker;
    std::shared_ptr<platform::AVPlayerItem> item;
    std::shared_ptr<platform::AVPlayer> player;
};

TEST_F(QOLMNielsenTrackerTest, ConstructionConfiguresTheMeterWithTheAppInformation) {
    make(std::nullopt);
    EXPECT_EQ(statuses, (std::vector<std::string>{"Teardown Complete", "Configuration : OK"}));
    ASSERT_TRUE(tracker->nielsenMeter());
    Value info = platform::json::parse(tracker->nielsenMeter()->appInfo());
    EXPECT_EQ(info["appid"].stringValue(), "na");
    EXPECT_EQ(info["appname"].stringValue(), "ZTRNews");
    EXPECT_EQ(info["sfcode"].stringValue(), "dcr");
    EXPECT_TRUE(info["nol_devDebug"].isNone());
    tracker->setNolDevDebug("true");
    EXPECT_EQ(platform::json::parse(tracker->applicationInformation())["nol_devDebug"].stringValue(), "true");
}

TEST_F(QOLMNielsenTrackerTest, AMeterThatCannotBeConfiguredFailsWithCode100) {
    platform::AudienceMeter::setRefusesConfiguration(true);
    platform::ErrorPtr error;
    auto made = QOLMNielsenTracker::initWithAppId("a", "1", "n", "s", "d", "c", "ch", &error);
    EXPECT_FALSE(made);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kQOLMErrorDomain);
    EXPECT_EQ(error->code(), 100);
    EXPECT_EQ(error->localizedDescription(), "The Nielsen Meter was not initialized.");
    // The tracker that failed is released at once, which tears it down.
    EXPECT_EQ(statuses, (std::vector<std::string>{"Teardown Complete", "Configuration : ERROR", "Teardown Complete"}));
}

TEST_F(QOLMNielsenTrackerTest, ContentStartPlaysAndLoadsMetadataAndThePlayheadTicksEvery2Seconds) {
    make();
    attachPlayer();
    statuses.clear();
    meterCalls();
    post(kQOLMDidStartPlayingContent, content(false, 0));
    EXPECT_EQ(meterCalls(), (std::vector<std::string>{"play", "loadMetadata"}));
    ASSERT_TRUE(tracker->lastVideoMetadata());
    Value metadata = platform::json::parse(*tracker->lastVideoMetadata());
    EXPECT_EQ(metadata["dataSrc"].stringValue(), "cms");
    EXPECT_EQ(metadata["type"].stringValue(), "content");
    EXPECT_EQ(metadata["assetid"].stringValue(), "ref-1");
    EXPECT_EQ(metadata["tv"].stringValue(), "true");
    EXPECT_EQ(metadata["category"].stringValue(), "Evening Desk Series");
    EXPECT_EQ(metadata["title"].stringValue(), "Evening Desk");
    EXPECT_EQ(metadata["length"].stringValue(), "95");  // from the item: the platform says 0
    EXPECT_EQ(statuses[0], "ContentStart - Play : {\"channelName\":\"ZTRN\"}");
    EXPECT_EQ(statuses[1], "ContentStart - Load Metadata : " + *tracker->lastVideoMetadata());

    player->play();
    advance(6.5);
    EXPECT_EQ(platform::KitRecorder::shared()->count("AudienceMeter", "playheadPosition"), 3u);
    EXPECT_EQ(statuses.back(), "PlayHead Position : 6");
}

TEST_F(QOLMNielsenTrackerTest, LiveContentHasADayLongLengthAndTheWallClockAsPlayhead) {
    make();
    attachPlayer();
    post(kQOLMDidStartPlayingContent, content(true, 300));
    EXPECT_EQ(platform::json::parse(*tracker->lastVideoMetadata())["length"].stringValue(), "86400");
    statuses.clear();
    post(kQOLMNielsenHeartbeatNotification);
    EXPECT_EQ(statuses, (std::vector<std::string>{platform::format("PlayHead Position : %ld", (long)now())}));
}

TEST_F(QOLMNielsenTrackerTest, PausesOutsideAdsStopAndPlaysRestartTheMeter) {
    make();
    attachPlayer();
    post(kQOLMUserPause);  // before any metadata: nothing
    EXPECT_TRUE(meterCalls().empty());
    post(kQOLMDidStartPlayingContent, content(false, 120));
    meterCalls();
    post(kQOLMDidStartPlayingAdSlot);
    post(kQOLMUserPause);
    EXPECT_TRUE(meterCalls().empty());
    post(kQOLMDidEndPlayingAdSlot);
    statuses.clear();
    post(kQOLMUserPause);
    EXPECT_EQ(meterCalls(), (std::vector<std::string>{"stop"}));
    EXPECT_FALSE(tracker->heartbeatObserver());
    post(kQOLMUserPlay);
    EXPECT_EQ(meterCalls(), (std::vector<std::string>{"play", "loadMetadata"}));
    EXPECT_TRUE(tracker->heartbeatObserver());
    EXPECT_EQ(statuses[0], "Stop");
    EXPECT_EQ(statuses[1], "Play : {\"channelName\":\"ZTRN\"}");
    post(kQOLMDidEndPlayingContent);
    EXPECT_EQ(meterCalls(), (std::vector<std::string>{"stop"}));
}

TEST_F(QOLMNielsenTrackerTest, ThePlayheadWaitsForAReadyItem) {
    make();
    attachPlayer();
    platform::MediaTestDriver::setStatus(*item, platform::AVPlayerItemStatus::Unknown);
    post(kQOLMNielsenHeartbeatNotification);
    EXPECT_EQ(platform::KitRecorder::shared()->count("AudienceMeter", "playheadPosition"), 0u);
}

TEST_F(QOLMNielsenTrackerTest, ID3FramesReachTheMeterOnlyInLinearModeWithTheVendorsMark) {
    make();
    attachPlayer();
    auto frame = [](const std::string& info, const std::string& key = "PRIV") {
        return platform::AVMetadataItem::make(platform::AVMetadataKeySpaceID3, Value(key), Value::data("\x01\x02"),
                                              Value::dictionary({{"info", Value(info)}}));
    };
    auto send = [](const platform::AVMetadataItemPtr& item) {
        platform::NotificationCenter::defaultCenter().post(kQOLMID3Metadata, Value(),
                                                           Value::dictionary({{kQOLMID3MetadataKey, Value(item)}}));
    };
    const std::string marked = "WWW.METER-RATINGS.EXAMPLE/payload-1";
    send(frame(marked));
    EXPECT_TRUE(meterCalls().empty());
    tracker->setIsMTVR(true);
    send(frame("www.other.example/payload"));
    send(frame(marked, "TXXX"));
    EXPECT_TRUE(meterCalls().empty());
    statuses.clear();
    send(frame(marked));
    EXPECT_EQ(meterCalls(), (std::vector<std::string>{"sendID3"}));
    EXPECT_EQ(statuses, (std::vector<std::string>{"ID3 : " + marked}));
    // Linear live content loads the ad-model metadata and starts no playhead.
    post(kQOLMDidStartPlayingContent, content(true));
    EXPECT_EQ(*tracker->lastVideoMetadata(), "{\"adModel\":\"1\"}");
    EXPECT_FALSE(tracker->heartbeatObserver());
}

TEST_F(QOLMNielsenTrackerTest, OnlyAPlayerIsObservedAndReleaseTearsDown) {
    make();
    platform::KitRecorder::shared()->clear();
    tracker->setPlayer(Value("not a player"));
    post(kQOLMDidStartPlayingContent, content(false, 10));
    EXPECT_TRUE(meterCalls().empty());
    attachPlayer();
    statuses.clear();
    tracker.reset();
    EXPECT_EQ(statuses, (std::vector<std::string>{"Teardown Complete"}));
    post(kQOLMDidStartPlayingContent, content(false, 10));
    EXPECT_TRUE(meterCalls().empty());
}

// The writer refuses such text itself; its error is handed on.
TEST_F(QOLMNielsenTrackerTest, TextThatIsNotUTF8MakesNoJSON) {
    platform::ErrorPtr error;
    auto text = QOLMNielsenTracker::convertObjectToJSONString(Value::dictionary({{"t", Value(std::string("\xff\xfe"))}}),
                                                              &error);
    EXPECT_FALSE(text);
    EXPECT_TRUE(error);
}

}  // namespace nielsen_tracker_tests
}  // namespace ztr::test
