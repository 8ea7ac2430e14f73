/*
 * Posts player notifications carrying snapshots and checks how the heartbeat provider turns them
 * into calls on the analytics kit and into its own video, ad and break records. The provider
 * listens on the default notification center, so the tests mostly drive it by posting and not by
 * calling it. KitRecorder keeps the resulting kit calls, and reading them through calls() empties
 * it, so each check covers just what happened since the last one. Provider state carries over
 * between posts, which makes their order part of each test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMConstants.h"
#include "QOLMHeartbeatAnalyticsProvider.h"
#include "QOLMLogger.h"
#include "QOLMPlatformModel.h"
#include "QOLMPlayerItemModel.h"
#include "QOLMSnapshot.h"
#include "QOLMTrackingSettings.h"
#include "QOLMVideoProgressInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/KitRecorder.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/CMTime.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace ztr::test {
namespace heartbeat_provider_tests {

// The settings resolver is shared by the process and the provider observes a shared notification
// center, so both must be undone after each test.
class QOLMHeartbeatProviderTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        QOLMLogger::setDebugLoggingEnabled(true);
        // Set before the provider is created, since the provider is given no tracking server or
        // publisher of its own and has to take them from here.
        QOLMTrackingSettings::setResolver([](const std::string& name) -> std::optional<std::string> {
            if (name == QOLMTrackingSettings::kHeartbeatTrackingServer) return "heartbeat.default.test";
            if (name == QOLMTrackingSettings::kHeartbeatPublisher) return "publisher-from-settings";
            if (name == QOLMTrackingSettings::kLiveDVRAssetId) return "dvr-asset";
            return std::nullopt;
        });
        provider = QOLMHeartbeatAnalyticsProvider::initWithTrackingServer(std::nullopt, std::nullopt);
        // Drops whatever creating the provider recorded, so the first calls() in a test starts
        // from nothing.
        platform::KitRecorder::shared()->clear();
    }
    void TearDown() override {
        // One test releases the provider itself, hence the null check. Destroying it ends its
        // observation, so it can't react to notifications posted by later tests.
        if (provider) provider->destroy();
        provider.reset();
        QOLMLogger::setDebugLoggingEnabled(false);
        QOLMTrackingSettings::setResolver(nullptr);
        PlatformTest::TearDown();
    }

    static void post(const std::string& name, const QOLMSnapshotPtr& snapshot) {
        platform::NotificationCenter::defaultCenter().post(
            name, Value(), Value::dictionary({{kQOLMEventSnapshotKey, Value(snapshot)}}));
    }
    // The player plug-in's calls so far, by operation name.
    static std::vector<std::string> calls() {
        // Reading also clears the recorder. A bare calls() in a test is therefore a way to discard
        // the calls made so far.
        std::vector<std::string> out;
        for (const auto& call : platform::KitRecorder::shared()->calls("VideoHeartbeat")) out.push_back(call.operation);
        platform::KitRecorder::shared()->clear();
        return out;
    }
    static QOLMSnapshotPtr content(const std::string& title = "Story") {
        auto s = std::make_shared<QOLMSnapshot>();
        s->setContentVideoTitle(title);
        s->setMediaAssetId("asset-1");
        return s;
    }
    // Position counts from 1, and the ad ends its pod when position equals total. A post-roll is
    // given with pod and offset both -1. Id and title come from the position, so the second ad is
    // "ad-2".
    static QOLMSnapshotPtr adSnapshot(std::int64_t pod, std::int64_t position, std::int64_t total, double offset) {
        auto s = content();
        auto ad = std::make_shared<QOLMAdModel>();
        ad->setAdID("ad-" + std::to_string(position));
        ad->setAdTitle("Ad " + std::to_string(position));
        ad->setAdDuration(15);
        ad->setPodIndex(pod);
        ad->setAdPositionInPod(position);
        ad->setTotalAdsInPod(total);
        ad->setAdTimeOffset(offset);
        s->setAdModel(ad);
        return s;
    }

    QOLMHeartbeatAnalyticsProviderPtr provider;
};

// With an ad first, the video has to be loaded and the session started before the ad is reported.
// The metadata is set twice, once for the video and once for the ad.
TEST_F(QOLMHeartbeatProviderTest, PreRollLoadsTheVideoThenPlaysAndTheContentStartIsIgnored) {
    post(kQOLMDidStartPlayingAd, adSnapshot(0, 1, 1, 0));
    EXPECT_EQ(calls(), (std::vector<std::string>{"setVideoMetadata", "trackVideoLoad", "trackSessionStart",
                                                 "setVideoMetadata", "trackAdStart", "trackPlay"}));
    // The ad already reported the play, so the start of the content adds no second one.
    post(kQOLMDidStartPlayingContent, content());
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(provider->playCalled());
}

TEST_F(QOLMHeartbeatProviderTest, ConfigurationValuesAreTheKitsFixedOnes) {
    auto hb = provider->hbPlugin()->configuration();
    EXPECT_EQ(hb.trackingServer, "heartbeat.default.test");
    EXPECT_EQ(hb.publisher, "publisher-from-settings");
    EXPECT_EQ(hb.ovp, "test-ovp");
    EXPECT_EQ(hb.sdk, "test-sdk");
    EXPECT_TRUE(hb.ssl);
    EXPECT_FALSE(hb.debugLogging);
    EXPECT_FALSE(hb.quietMode);
    EXPECT_EQ(provider->analyticsPlugin()->configuration().channel, "test-channel");
    EXPECT_FALSE(provider->analyticsPlugin()->configuration().debugLogging);
    EXPECT_FALSE(provider->playerPlugin()->configuration().debugLogging);
    EXPECT_FALSE(provider->videoHeartbeat()->configuration().debugLogging);
}


// A post-roll has no usable pod number or offset, so the provider works them out. After pod 3 the
// break becomes 3 + 1 = 4, and it starts at the content's 120 seconds instead of at -1.
TEST_F(QOLMHeartbeatProviderTest, PostRollBreakFollowsTheLastBreakAndStartsAtTheVideoLength) {
    auto s = content();
    auto p = std::make_shared<QOLMPlatformModel>();
    p->setContentVideoDuration(120);
    s->setPlatformModel(p);
    post(kQOLMDidStartPlayingContent, s);
    post(kQOLMDidStartPlayingAd, adSnapshot(3, 1, 1, 60));
    EXPECT_EQ(provider->adBreakInfo()->position, 3);
    EXPECT_EQ(provider->adBreakInfo()->startTime, 60);
    post(kQOLMDidEndPlayingAd, adSnapshot(3, 1, 1, 60));
    // This pod had one ad, so the end of that ad also ends the break.
    EXPECT_FALSE(provider->adBreakInfo());
    post(kQOLMDidStartPlayingAd, adSnapshot(-1, 1, 1, -1));
    ASSERT_TRUE(provider->adBreakInfo());
    EXPECT_EQ(provider->adBreakInfo()->position, 4);
    EXPECT_EQ(provider->adBreakInfo()->startTime, 120);
    EXPECT_EQ(provider->lastTrackedAdPod(), 4);
}

TEST_F(QOLMHeartbeatProviderTest, ATwoAdPodKeepsItsBreakUntilTheSecondAdEnds) {
    post(kQOLMDidStartPlayingContent, content());
    post(kQOLMDidStartPlayingAd, adSnapshot(2, 1, 2, 300));
    auto firstBreak = provider->adBreakInfo();
    post(kQOLMDidEndPlayingAd, adSnapshot(2, 1, 2, 300));
    // Ad 1 of 2 has ended, so the ad record goes but the break stays. The second ad must then join
    // that same break and not open a new one.
    EXPECT_EQ(provider->adBreakInfo(), firstBreak);
    EXPECT_FALSE(provider->adInfo());
    post(kQOLMDidStartPlayingAd, adSnapshot(2, 2, 2, 300));
    EXPECT_EQ(provider->adBreakInfo(), firstBreak);
    EXPECT_EQ(provider->adInfo()->position, 2);
    EXPECT_EQ(provider->adInfo()->id, "ad-2");
    EXPECT_EQ(provider->adInfo()->length, 15);
    post(kQOLMDidEndPlayingAd, adSnapshot(2, 2, 2, 300));
    // Position 2 equals the total of 2, which closes the break.
    EXPECT_FALSE(provider->adBreakInfo());
}

TEST_F(QOLMHeartbeatProviderTest, BlankAdTitlesAreNamedNull) {
    auto s = adSnapshot(0, 1, 1, 0);
    // A title of nothing but spaces and tabs counts as missing, for the name of the break as well
    // as that of the ad.
    s->adModel()->setAdTitle("  \t");
    post(kQOLMDidStartPlayingAd, s);
    EXPECT_EQ(provider->adBreakInfo()->name, "<null>");
    EXPECT_EQ(provider->adInfo()->name, "<null>");
}

TEST_F(QOLMHeartbeatProviderTest, LiveVideoIsNamedForTheChannelAtLoadAndByItsTitleAtPlay) {
    auto live = content("Evening Desk");
    live->setLive(true);
    post(kQOLMDidStartPlayingContent, live);
    // At load a live stream goes by the channel's name. The program title replaces it once the
    // user has paused and played again.
    EXPECT_EQ(provider->videoInfo()->name, "ZTRN Live Video");
    EXPECT_EQ(provider->videoInfo()->streamType, "live");
    post(kQOLMUserPause, live);
    post(kQOLMUserPlay, live);
    EXPECT_EQ(provider->videoInfo()->name, "Evening Desk");

    // Clearing the state drops the video record. A user's play does not create one, so the record
    // stays empty until content starts again.
    provider->clearState();
    auto dvr = content("Rewind");
    dvr->setLive(true);
    dvr->setMediaAssetId("dvr-asset");
    post(kQOLMUserPlay, dvr);  // no video record: the user's play is ignored
    EXPECT_FALSE(provider->videoInfo());
    provider->markUnload();
    post(kQOLMDidStartPlayingContent, dvr);
    // The stream is live, but its asset id matches the resolver's live DVR asset, and that turns
    // the type from live into dvr.
    EXPECT_EQ(provider->videoInfo()->streamType, "dvr");
    EXPECT_EQ(provider->videoInfo()->id, "dvr-asset");
}

// The platform's duration wins if it is above zero, so 300 beats the item's 90. With 0 the item's
// 90/1 = 90 seconds is used. An item duration of zero or indefinite gives no usable number, and
// the length falls back to 1.
TEST_F(QOLMHeartbeatProviderTest, LengthComesFromThePlatformThenTheItemElseOne) {
    struct Case {
        std::int64_t platformSeconds;
        platform::CMTime itemDuration;
        double expected;
    };
    const std::vector<Case> cases = {
        {300, platform::CMTimeMake(90, 1), 300},
        {0, platform::CMTimeMake(90, 1), 90},
        {0, platform::kCMTimeZero, 1},
        {0, platform::kCMTimeIndefinite, 1},
    };
    for (const auto& c : cases) {
        // Both calls are needed between cases so that the next start of content loads a new video
        // instead of being taken as part of the last one.
        provider->clearState();
        provider->markUnload();
        auto s = content();
        auto p = std::make_shared<QOLMPlatformModel>();
        p->setContentVideoDuration(c.platformSeconds);
        // The reference id takes precedence over the asset-1 id that content() sets.
        p->setMPXRefID("ref-7");
        s->setPlatformModel(p);
        s->setPlayerItemModel(
            std::make_shared<QOLMPlayerItemModel>(*platform::MediaTestDriver::scriptedItem(), c.itemDuration));
        post(kQOLMDidStartPlayingContent, s);
        ASSERT_TRUE(provider->videoInfo());
        EXPECT_EQ(provider->videoInfo()->length, c.expected);
        EXPECT_EQ(provider->videoInfo()->id, "ref-7");
        EXPECT_EQ(provider->videoInfo()->streamType, "vod");
    }
}

TEST_F(QOLMHeartbeatProviderTest, PausesOfAdsAreIgnoredAndFailuresReportAPause) {
    post(kQOLMDidStartPlayingContent, content());
    calls();
    auto adPause = content();
    // Marks the pause as belonging to an ad. It must leave the content's play state alone, so the
    // provider still counts as playing.
    adPause->setEventForAd(true);
    post(kQOLMUserPause, adPause);
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(provider->playCalled());
    post(kQOLMPlaybackFailed, content());
    // A failed playback is reported to the kit as a pause, and it also resets the play flag.
    EXPECT_EQ(calls(), (std::vector<std::string>{"trackPause"}));
    EXPECT_FALSE(provider->playCalled());
    post(kQOLMUserSeekStarted, content());
    post(kQOLMUserSeekEnded, content());
    EXPECT_EQ(calls(), (std::vector<std::string>{"trackSeekStart", "trackSeekComplete"}));
}

// The kit may ask for video information before any content has started. It then gets a placeholder
// of length 1 at playhead 0 instead of null, and the player's name is filled in there too.
TEST_F(QOLMHeartbeatProviderTest, BeforeAnyVideoTheKitGetsAStub) {
    auto stub = provider->playerDelegate()->getVideoInfo();
    ASSERT_TRUE(stub);
    EXPECT_EQ(stub->length, 1);
    EXPECT_EQ(stub->streamType, "vod");
    EXPECT_EQ(stub->playhead, 0);
    EXPECT_TRUE(log->contains("QOLM - SENDING STUB"));
    EXPECT_FALSE(provider->playerDelegate()->getChapterInfo());
    provider->setPlayerName("ZTR Player");
    EXPECT_EQ(provider->playerDelegate()->getVideoInfo()->playerName, "ZTR Player");
}

TEST_F(QOLMHeartbeatProviderTest, ProgressMovesThePlayheadAndQualityOutsideAds) {
    post(kQOLMDidStartPlayingContent, content());
    auto sample = std::make_shared<QOLMVideoProgressInfo>();
    sample->setCurrentTime(42);
    auto stats = std::make_shared<QOLMPlayerItemModel>(*platform::MediaTestDriver::scriptedItem(), platform::kCMTimeZero);
    stats->setObservedBitrate(1500000);
    stats->setIndicatedBitrate(2000000);
    // Progress is posted with a sample and player statistics instead of a snapshot. The sample
    // object is shared and changed between posts.
    auto progress = [&](bool ad) {
        sample->setIsAd(ad);
        platform::NotificationCenter::defaultCenter().post(
            kQOLMVideoProgress, Value(),
            Value::dictionary({{kQOLMVideoProgressKey, Value(sample)}, {kQOLMVideoProgressStatsKey, Value(stats)}}));
    };
    progress(false);
    EXPECT_EQ(provider->videoInfo()->playhead, 42);
    // The quality record takes the observed bitrate, not the indicated one; the log line below
    // shows both.
    EXPECT_EQ(provider->qosInfo()->bitrate, 1500000);
    sample->setCurrentTime(5);
    progress(true);
    // The ad's 5 seconds are time within the ad, so the content's playhead must stay at 42.
    EXPECT_EQ(provider->videoInfo()->playhead, 42);
    EXPECT_TRUE(log->contains("Player Item Modal bitrate observerd vs advertised: 1500000.000000 <-> 2000000.000000"));
}

TEST_F(QOLMHeartbeatProviderTest, MarkCompleteSendsCompleteThenUnloadAndDestroyEndsObservation) {
    post(kQOLMDidStartPlayingContent, content());
    calls();
    // Completion includes the unload, in that order. A later markUnload sends the unload alone,
    // without a second completion.
    provider->markComplete();
    EXPECT_EQ(calls(), (std::vector<std::string>{"trackComplete", "trackVideoUnload"}));
    EXPECT_TRUE(log->contains("QOLM - The completion of the content has been tracked."));
    EXPECT_FALSE(provider->playCalled());
    provider->markUnload();
    EXPECT_EQ(calls(), (std::vector<std::string>{"trackVideoUnload"}));

    // The weak pointer shows whether anything else still owns the provider once the test lets go
    // of it.
    std::weak_ptr<QOLMHeartbeatAnalyticsProvider> weak = provider;
    provider->destroy();
    // Discards any calls made by destroy itself, so the empty list below speaks only for the
    // notification posted after it.
    calls();
    post(kQOLMDidStartPlayingContent, content());
    EXPECT_TRUE(calls().empty());
    provider.reset();
    // Expiry proves that destroy left no owner behind, such as an observer or a kit delegate
    // holding a strong reference.
    EXPECT_TRUE(weak.expired());
}

TEST_F(QOLMHeartbeatProviderTest, ErrorDelegatesLogTheirTags) {
    QOLMHeartbeatDelegate().onError({"timeout", "no answer"});
    // The log line joins a fixed tag with the two parts of the error, separated by a bar.
    EXPECT_TRUE(log->contains("[HeartbeatSample]::SampleHeartbeatDelegate ERROR:timeout | no answer"));
}

}  // namespace heartbeat_provider_tests
}  // namespace ztr::test
