/*
 * Checks how the provider converts between stream time, which includes ads, and content time,
 * which does not, and what it hands to snapshots and to the kit. Most tests script a stream, start
 * it and then ask the provider directly for progress samples, cue points or interstitials. The
 * conversion depends on the cue points the stream manager has announced, so the state of that list
 * decides which answer is right. The last tests go the other way and look at the playhead times
 * and timed metadata that the scripted kit received.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMInterstitialTimeRange.h"
#include "QOLMPlatformModel.h"
#include "QOLMSnapshot.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVMetadataItem.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/qolm/QOLMDAITestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class QOLMDAITimeModelTest : public QOLMDAIPlaylistTest {
protected:
    // Breaks at content 0, 300 and `lastAt` (stream 0-15, 315-345 and lastAt+45 for 30 s).
    std::shared_ptr<platform::ImaScriptedStream> threeBreaks(double lastAt, double streamSeconds) {
        // Stream positions are content positions plus the ads before them: 300 + 15 = 315 for the
        // middle break, and lastAt + 15 + 30 for the last one.
        auto stream = scriptStream(streamSeconds);
        stream->addBreak(0, ads({{"pre", 15}}), 0, 0);
        stream->addBreak(315, ads({{"mid", 30}}), 1, 315);
        stream->addBreak(lastAt + 45, ads({{"last", 30}}), 2, lastAt + 45);
        return stream;
    }
    static QOLMPlatformModelPtr modelOfDuration(std::int64_t seconds, std::int64_t endCredits = 0) {
        auto model = std::make_shared<QOLMPlatformModel>();
        // Content length and end credits are both in content seconds; a test that does not care
        // about the credits leaves them at 0.
        model->setContentVideoDuration(seconds);
        model->setEndCreditsChapterTime(endCredits);
        return model;
    }
    // Unpacks the interstitial objects into (start, duration) pairs, which can be compared with a
    // plain list.
    static std::vector<std::pair<double, double>> ranges(const Value& list) {
        std::vector<std::pair<double, double>> out;
        for (std::size_t i = 0; i < list.count(); ++i) {
            auto range = list.at(i).objectAs<QOLMInterstitialTimeRange>();
            out.emplace_back(range->startTime(), range->duration());
        }
        return out;
    }
};

TEST_F(QOLMDAITimeModelTest, TimesPassUnchangedUntilCuePointsAreKnownThenGoThroughTheStreamManager) {
    auto stream = threeBreaks(1200, 1300);
    // Keeps the stream from announcing its breaks by itself, so the time before the cue points are
    // known can be looked at, and the test then sends them by hand.
    stream->announceCuepoints = false;
    auto provider = play(vodConfiguration());
    waitForStream();
    EXPECT_EQ(provider->videoProgressInfoForPlayerTime(350, 7)->currentTime(), 350);
    EXPECT_EQ(provider->adCuePoints(), Value::array());
    EXPECT_EQ(provider->adInterstitials(), Value::array());
    // The event lists two breaks, 0 to 15 and 315 to 345, although the stream was scripted with
    // three. What the provider knows comes from this list, hence the count of 2 at the end.
    streamManager()->sendEvent(static_cast<int>(platform::IMAAdEventType::cuepointsChanged), nullptr,
                               Value::dictionary({{"cuepoints", Value::array({Value(std::make_shared<platform::IMACuepoint>(0, 15)),
                                                                              Value(std::make_shared<platform::IMACuepoint>(315, 345))})}}));
    settle();
    auto sample = provider->videoProgressInfoForPlayerTime(350, 7);
    // Stream second 350 lies after both known breaks, so 350 - 15 - 30 = 305. It is content, so
    // the ad flag is off and the time within a break is 0.
    EXPECT_EQ(sample->currentTime(), 305);
    EXPECT_FALSE(sample->isAd());
    EXPECT_EQ(sample->currenDAIAdPodTime(), 0);
    // An update without a list keeps what is known.
    streamManager()->sendEvent(static_cast<int>(platform::IMAAdEventType::cuepointsChanged), nullptr,
                               Value::dictionary({{"cuepoints", Value("none")}}));
    settle();
    EXPECT_EQ(provider->adInterstitials().count(), 2u);
}

TEST_F(QOLMDAITimeModelTest, ALiveStreamReportsTheObserverTime) {
    scriptStream(300);
    auto configuration = vodConfiguration();
    configuration->setLive(true);
    auto provider = play(configuration);
    waitForStream();
    // The two arguments differ on purpose: 350 is the player's time and 7 the observer's, and for
    // a live stream the second one must come back unchanged.
    EXPECT_EQ(provider->videoProgressInfoForPlayerTime(350, 7)->currentTime(), 7);
}

TEST_F(QOLMDAITimeModelTest, CuePointsAreContentTimesWithThePostRollAsMinusOneAndInterstitialsKeepStreamTimes) {
    struct Case {
        const char* name;
        double lastAt;
        double streamSeconds;
        std::vector<double> cues;
    };
    // The content lasts 1200 s. A last break at content 1200 is a post-roll because it sits at the
    // content's end. One at 1197 runs from 1242 to 1272 in the stream: with 1300 s of stream it
    // stays a mid-roll, but if the stream ends at 1272 as well, it becomes the post-roll.
    const Case cases[] = {
        {"at the content's end", 1200, 1300, {0, 300, -1}},
        {"three seconds before it", 1197, 1300, {0, 300, 1197}},
        {"three seconds before it, ending the stream", 1197, 1272, {0, 300, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        trace->clear();
        threeBreaks(c.lastAt, c.streamSeconds);
        auto provider = play(vodConfiguration());
        // Supplies the content length of 1200 s that the last break is measured against, and end
        // credits at content second 1100.
        provider->platformResourceProvider()->setModel(modelOfDuration(1200, 1100));
        playTo(1);
        Value expected = Value::array();
        for (double cue : c.cues) expected.push(Value(cue));
        EXPECT_EQ(provider->adCuePoints(), expected);
        // Interstitials keep their place in the stream even where the cue point list says -1, so
        // the last one is expected at lastAt + 45 in all three cases.
        EXPECT_EQ(ranges(provider->adInterstitials()),
                  (std::vector<std::pair<double, double>>{{0, 15}, {315, 30}, {c.lastAt + 45, 30}}));
        QOLMSnapshot snapshot;
        provider->applyModelToSnapshot(snapshot);
        EXPECT_EQ(snapshot.adCuePoints(), expected);
        EXPECT_EQ(snapshot.adInterstitials().count(), 3u);
        // The credits at 1100 lie after the first two breaks and before the last, so 15 + 30 s are
        // added.
        EXPECT_EQ(snapshot.endCreditsChapterTimeInStreamTime(), 1145);  // content 1100 after two breaks
        // Ends this case's playback before the next turn of the loop scripts and plays a new
        // stream on the same manager.
        manager->cleanup();
    }
}

TEST_F(QOLMDAITimeModelTest, TheSnapshotCarriesTheStreamAndTheRecordsValues) {
    auto configuration = vodConfiguration();
    configuration->setIu("/1/news");
    configuration->setDaiOt("ot");
    configuration->setDaiOv("ov");
    configuration->setSz("1x1");
    configuration->setTfcd("0");
    configuration->setDescriptionUrl("https://news.test/d");
    // Set to false because a new snapshot says true, as checked further down; only a value that
    // was really copied can then pass.
    configuration->setShowAdCountdown(false);
    configuration->setCustomParamsDict(Value::dictionary({{"k", Value("v")}}));
    configuration->setAppId("app");
    auto stream = scriptStream(100);

    // A provider that was created but not played has no stream yet, so the snapshot gets no asset
    // URL, and its two lists are empty arrays.
    auto unloaded = QOLMDAIResourceProvider::create(configuration);
    QOLMSnapshot before;
    unloaded->applyModelToSnapshot(before);
    EXPECT_FALSE(before.mDialogAssetURLString());
    EXPECT_EQ(before.adCuePoints(), Value::array());
    EXPECT_EQ(before.adInterstitials(), Value::array());

    auto provider = play(configuration);
    waitForStream();
    QOLMSnapshot snapshot;
    provider->applyModelToSnapshot(snapshot);
    EXPECT_EQ(snapshot.mDialogAssetURLString(), stream->url);
    EXPECT_EQ(snapshot.daiIu(), "/1/news");
    EXPECT_EQ(snapshot.daiOt(), "ot");
    EXPECT_EQ(snapshot.daiOv(), "ov");
    EXPECT_EQ(snapshot.daiSz(), "1x1");
    EXPECT_EQ(snapshot.daiTfcd(), "0");
    EXPECT_EQ(snapshot.daiApiKey(), "dai-key-1");
    EXPECT_EQ(snapshot.daiVodContentSourceID(), "cms-1");
    EXPECT_EQ(snapshot.daiDescriptionUrl(), "https://news.test/d");
    EXPECT_FALSE(snapshot.daiShowAdCountdown());
    EXPECT_EQ(snapshot.daiCustomParamsDict(), Value::dictionary({{"k", Value("v")}}));
    EXPECT_EQ(snapshot.mediaAssetId(), "vid-1");  // the base filling ran too
    EXPECT_TRUE(QOLMSnapshot().daiShowAdCountdown());
    // The key is copied into the snapshot, never into a log line.
    EXPECT_FALSE(log->contains("dai-key-1"));
}

TEST_F(QOLMDAITimeModelTest, ThePlayheadReachesTheKitUntilCleanUp) {
    scriptStream(100);
    auto provider = play(vodConfiguration());
    playTo(10);
    auto kitStream = streamManager();
    // A reference to the kit's growing list, so its size is copied into reports before the
    // clean-up to have a fixed number to compare with.
    const auto& times = kitStream->reportedTimes();
    // Ten seconds in steps of 0.25 s come to about 40 reports. The lower bound of 30 leaves room
    // at the start, while the loop below insists on even spacing.
    ASSERT_GE(times.size(), 30u);
    for (std::size_t i = 1; i < times.size(); ++i) EXPECT_NEAR(times[i] - times[i - 1], 0.25, 1e-9);
    std::size_t reports = times.size();
    provider->cleanup();
    // Five more seconds would bring about 20 further reports if the observer were still attached
    // after the clean-up.
    advance(5);
    EXPECT_EQ(kitStream->reportedTimes().size(), reports);
    EXPECT_TRUE(kitStream->isDestroyed());
}

TEST_F(QOLMDAITimeModelTest, TimedMetadataReachesTheKitAsOneDictionary) {
    scriptStream(100);
    play(vodConfiguration());
    playTo(2);
    auto item = manager->player()->currentItem();
    ASSERT_TRUE(item);
    // Four items arrive in one delivery and must become one dictionary. The item whose key is the
    // number 7 is dropped, and of the two TXXX items the later one wins.
    platform::MediaTestDriver::deliverTimedMetadata(
        *item, {platform::AVMetadataItem::make(platform::AVMetadataKeySpaceID3, Value("TXXX"), Value("first")),
                platform::AVMetadataItem::make(platform::AVMetadataKeySpaceID3, Value(7), Value("not a text key")),
                platform::AVMetadataItem::make(platform::AVMetadataKeySpaceID3, Value("PRIV"), Value("p")),
                platform::AVMetadataItem::make(platform::AVMetadataKeySpaceID3, Value("TXXX"), Value("second"))});
    settle();
    ASSERT_EQ(streamManager()->receivedMetadata().size(), 1u);
    EXPECT_EQ(streamManager()->receivedMetadata()[0], Value::dictionary({{"TXXX", Value("second")}, {"PRIV", Value("p")}}));
}

}  // namespace
}  // namespace ztr::test
