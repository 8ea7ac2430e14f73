/*
 * Plays scripted ad breaks around a short stream and checks the order and times of the
 * notifications the playlist manager posts. A test scripts the breaks or a failure, builds a
 * provider, hands it to the manager and moves a virtual clock while the trace collects what is
 * posted. Ads run on that clock, but the content loads over a loopback server while the clock
 * stands, so the content's start has to be awaited before its playing time is advanced. The kit
 * recorder shows the same run from the other side, as calls the ad kit received.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMIMAResourceConfiguration.h"
#include "QOLMIMAResourceProvider.h"
#include "QOLMPlaylistManager.h"
#include "platform/kits/ImaScriptedKit.h"
#include "platform/kits/KitRecorder.h"
#include "tests/qolm/QOLMPlaylistTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

// Client-side ads played by the scripted kit through the playlist manager,
// on the virtual clock.
class QOLMPlaylistIMATest : public QOLMPlaylistTest {
protected:
    // The kit has to be in place before a provider loads. The one test that needs its absence
    // installs null over it.
    void SetUp() override {
        QOLMPlaylistTest::SetUp();
        kit = std::make_shared<platform::ImaScriptedKit>();
        platform::IMAKit::install(kit);
    }
    // The provider carries both the ad call and the content URL, so a single playlist entry plays
    // ads and content. Its trace name is what gives the kick-off line its "by=ads". A time-out is
    // passed just where no kit will answer.
    std::shared_ptr<QOLMIMAResourceProvider> adsProvider(double timeOut = 0) {
        auto configuration = std::make_shared<QOLMIMAResourceConfiguration>();
        configuration->setOverridenAdCallURLString(std::string("https://ads.test/vod?sz=640x360"));
        configuration->setAssetURLString(server.url("/short.m3u8"));
        configuration->setImaAdLoadTimeOut(timeOut);
        auto provider = QOLMIMAResourceProvider::create(configuration);
        trace->name(provider, "ads");
        return provider;
    }
    // The trace without progress samples, from `from` on.
    std::vector<std::string> events() const {
        // Progress samples recur while content plays and would swamp the exact comparisons, so
        // lines with that name are dropped and the others keep their order.
        std::vector<std::string> lines;
        for (const auto& line : trace->lines)
            if (line.find("kQOLMVideoProgress") == std::string::npos) lines.push_back(line);
        return lines;
    }
    // Reduces the recorder's calls under the scripted kit's name to their operation names, in
    // recorded order, so a test can count them or look at the first.
    std::vector<std::string> imaOperations() const {
        std::vector<std::string> operations;
        for (const auto& call : platform::KitRecorder::shared()->calls(platform::kImaScriptedKitName))
            operations.push_back(call.operation);
        return operations;
    }

    std::shared_ptr<platform::ImaScriptedKit> kit;
};

TEST_F(QOLMPlaylistIMATest, APreRollOfTwoAdsPlaysBeforeTheContentAndAPostRollAfterIt) {
    // A break is its offset followed by its ads as id, title and length in seconds. Offset 0 plays
    // before the content and -1 after it. The final argument delays the answer by one second,
    // which is why the first ad starts at 1.0 and not at 0.0.
    platform::ImaScriptedKit::scriptAds(std::make_shared<platform::ImaScriptedSchedule>(
                                            std::vector<platform::ImaScriptedBreak>{
                                                {0, {{"p1", "Harbour Ferries", 2}, {"p2", "Bakery", 2}}},
                                                {-1, {{"z1", "Closing", 2}}},
                                            }),
                                        1);
    auto provider = adsProvider();
    manager->loadAndPlayResourceProviders({provider});
    advance(1);
    EXPECT_EQ(provider->adCuePoints(), Value::array({0.0, -1.0}));
    EXPECT_TRUE(provider->hasPostRoll());
    advance(4);
    // The content item loads over the loopback server while the clock stands.
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1)) << trace->text();
    // The content runs its 4 s from 5.0 to 9.0, then the post-roll its 2 s from 9.0 to 11.0.
    advance(4);
    advance(2);
    // Quartiles follow from the ad's length: p1 starts at 1.0 and lasts 2 s, so they fall at 1.5,
    // 2.0 and 2.5. A slot's closing line names the last ad played in it, hence p2 for a slot that
    // opened with p1. The ad field is gone once content plays.
    const std::vector<std::string> expected = {
        "0.0 kQOLMReourceLoadKickedOff by=ads",
        "1.0 kQOLMDidStartPlaylistPlayback plays=1 content=short.m3u8",
        "1.0 kQOLMDidStartPlayingAdSlot plays=1 content=short.m3u8 ad=p1",
        "1.0 kQOLMDidStartPlayingAd plays=1 content=short.m3u8 ad=p1",
        "1.5 kQOLMAdFirstQuartile plays=1 content=short.m3u8 ad=p1",
        "2.0 kQOLMAdSecondQuartile plays=1 content=short.m3u8 ad=p1",
        "2.5 kQOLMAdThirdQuartile plays=1 content=short.m3u8 ad=p1",
        "3.0 kQOLMDidEndPlayingAd plays=1 content=short.m3u8 ad=p1",
        "3.0 kQOLMDidStartPlayingAd plays=1 content=short.m3u8 ad=p2",
        "3.5 kQOLMAdFirstQuartile plays=1 content=short.m3u8 ad=p2",
        "4.0 kQOLMAdSecondQuartile plays=1 content=short.m3u8 ad=p2",
        "4.5 kQOLMAdThirdQuartile plays=1 content=short.m3u8 ad=p2",
        "5.0 kQOLMDidEndPlayingAd plays=1 content=short.m3u8 ad=p2",
        "5.0 kQOLMDidEndPlayingAdSlot plays=1 content=short.m3u8 ad=p2",
        "5.0 kQOLMUserPlay plays=1 content=short.m3u8",
        "5.0 kQOLMContentPlayerItemStartedPlaying plays=1 content=short.m3u8",
        "5.0 kQOLMDidStartPlayingContent plays=1 content=short.m3u8",
        // The content's end hands over to the post-roll, which ends the playlist.
        "9.0 kQOLMDidEndPlayingContent plays=1 content=short.m3u8",
        "9.0 kQOLMDidStartPlayingAdSlot plays=1 content=short.m3u8 ad=z1",
        "9.0 kQOLMDidStartPlayingAd plays=1 content=short.m3u8 ad=z1",
        "9.5 kQOLMAdFirstQuartile plays=1 content=short.m3u8 ad=z1",
        "10.0 kQOLMAdSecondQuartile plays=1 content=short.m3u8 ad=z1",
        "10.5 kQOLMAdThirdQuartile plays=1 content=short.m3u8 ad=z1",
        "11.0 kQOLMDidEndPlayingAd plays=1 content=short.m3u8 ad=z1",
        "11.0 kQOLMDidEndPlayingAdSlot plays=1 content=short.m3u8 ad=z1",
        "11.0 kQOLMDidFinishPlaylistPlayback plays=1 content=short.m3u8",
    };
    EXPECT_EQ(events(), expected);
    EXPECT_EQ(trace->count(kQOLMDidEndPlayingContent), 1u);
    EXPECT_EQ(trace->count(kQOLMAdError), 0u);
    EXPECT_TRUE(provider->isCleanedUp());
    auto operations = imaOperations();
    // The loader must hear that the content is over before it can play a post-roll, and one end of
    // content must give one such call.
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "contentComplete"), 1);
    EXPECT_EQ(std::count(operations.begin(), operations.end(), "destroy"), 2);  // all ads done, then clean-up
    EXPECT_EQ(operations.front(), "makeAdsLoader");
}

TEST_F(QOLMPlaylistIMATest, AMidRollAtThePlayheadInterruptsTheContentAndHandsItBack) {
    platform::ImaScriptedKit::scriptAds(std::make_shared<platform::ImaScriptedSchedule>(
        std::vector<platform::ImaScriptedBreak>{{2, {{"m1", "Ferry", 1}}}}));
    auto provider = adsProvider();
    manager->loadAndPlayResourceProviders({provider});
    // Without a pre-roll the kit hands the content back at once.
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1)) << trace->text();
    // The content plays from 0.0 to its 2 s mark, where the break cuts in. The remaining half
    // second is spent in the ad, so the provider now reports the ad's time and length instead of
    // the content's.
    advance(2.5);
    EXPECT_EQ(trace->count(kQOLMDidStartPlayingAd), 1u);
    EXPECT_DOUBLE_EQ(provider->currentMediaTime(), 0.5);  // the ad's own playhead
    EXPECT_DOUBLE_EQ(provider->totalMediaTime(), 1);
    advance(1);
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 2)) << trace->text();
    // The break closes the content with an end event and the return opens it with a second start,
    // but the item itself is not announced again because it never left. The 1 s ad has quartiles
    // at 2.25 and 2.75, which one decimal shows as 2.2 and 2.8.
    const std::vector<std::string> expected = {
        "0.0 kQOLMReourceLoadKickedOff by=ads",
        "0.0 kQOLMDidStartPlaylistPlayback plays=1 content=short.m3u8",
        "0.0 kQOLMUserPlay plays=1 content=short.m3u8",
        "0.0 kQOLMContentPlayerItemStartedPlaying plays=1 content=short.m3u8",
        "0.0 kQOLMDidStartPlayingContent plays=1 content=short.m3u8",
        "2.0 kQOLMUserPause plays=1 content=short.m3u8",
        "2.0 kQOLMDidEndPlayingContent plays=1 content=short.m3u8",
        "2.0 kQOLMDidStartPlayingAdSlot plays=1 content=short.m3u8 ad=m1",
        "2.0 kQOLMDidStartPlayingAd plays=1 content=short.m3u8 ad=m1",
        "2.2 kQOLMAdFirstQuartile plays=1 content=short.m3u8 ad=m1",
        "2.5 kQOLMAdSecondQuartile plays=1 content=short.m3u8 ad=m1",
        "2.8 kQOLMAdThirdQuartile plays=1 content=short.m3u8 ad=m1",
        "3.0 kQOLMDidEndPlayingAd plays=1 content=short.m3u8 ad=m1",
        "3.0 kQOLMDidEndPlayingAdSlot plays=1 content=short.m3u8 ad=m1",
        "3.0 kQOLMUserPlay plays=1 content=short.m3u8",
        "3.0 kQOLMDidStartPlayingContent plays=1 content=short.m3u8",
    };
    EXPECT_EQ(events(), expected);
}

TEST_F(QOLMPlaylistIMATest, PausingThePlaylistHoldsTheAdsUntilItResumes) {
    platform::ImaScriptedKit::scriptAds(std::make_shared<platform::ImaScriptedSchedule>(
        std::vector<platform::ImaScriptedBreak>{{0, {{"p1", "Ferry", 2}, {"p2", "Bakery", 2}}}}));
    auto provider = adsProvider();
    manager->loadAndPlayResourceProviders({provider});
    advance(1);
    ASSERT_EQ(trace->count(kQOLMDidStartPlayingAd), 1u);
    manager->pause();
    // The pause falls one second into a 2 s ad. Ten seconds on the clock must not use up the
    // second that is left, so one more after the resume ends the ad exactly.
    advance(10);
    EXPECT_EQ(trace->count(kQOLMDidEndPlayingAd), 0u);
    manager->resume();
    advance(1);
    EXPECT_EQ(trace->count(kQOLMDidEndPlayingAd), 1u);
    // The second ad began as the first ended; paused, it is held until resumed.
    manager->pause();
    advance(10);
    EXPECT_EQ(trace->count(kQOLMDidStartPlayingAd), 2u);
    EXPECT_EQ(trace->count(kQOLMDidEndPlayingAd), 1u);
    manager->resume();
    // The second ad was held at its very beginning, so it still needs its full 2 s.
    advance(2);
    EXPECT_EQ(trace->count(kQOLMDidEndPlayingAd), 2u);
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1)) << trace->text();
}

TEST_F(QOLMPlaylistIMATest, ALoaderFailurePostsAnAdErrorAndTheContentPlays) {
    // The kit reports this failure after 0.5 s. The provider wraps the loader's code and message
    // in an error of its own, code 113, posted as an ad error. No playback failure may accompany
    // it, since the content still plays.
    platform::ImaScriptedKit::scriptFailure(1005, "The ad tag could not be loaded.", 0.5);
    auto provider = adsProvider();
    manager->loadAndPlayResourceProviders({provider});
    advance(0.5);
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1)) << trace->text();
    ASSERT_EQ(trace->count(kQOLMAdError), 1u);
    auto error = trace->all(kQOLMAdError)[0].userInfo[kQOLMAdErrorKey].objectAs<platform::Error>();
    EXPECT_EQ(error->code(), 113);
    EXPECT_EQ(error->localizedDescription(), "IMA AdsLoader failed with 1005 : The ad tag could not be loaded.");
    EXPECT_EQ(trace->count(kQOLMPlaybackFailed), 0u);
}

TEST_F(QOLMPlaylistIMATest, WithoutTheKitTheContentStartsAtTheTimeOut) {
    platform::IMAKit::install(nullptr);
    auto provider = adsProvider(3);
    manager->loadAndPlayResourceProviders({provider});
    // With no kit to answer, the 3 s time-out alone releases the content: nothing at 2.9, a start
    // once the clock reaches 3.0.
    advance(2.9);
    EXPECT_EQ(trace->count(kQOLMDidStartPlayingContent), 0u);
    advance(0.1);
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    EXPECT_EQ(trace->lines[0], "0.0 kQOLMReourceLoadKickedOff by=ads");
    EXPECT_EQ(trace->count(kQOLMDidStartPlayingAd), 0u);
    EXPECT_TRUE(imaOperations().empty());
}

}  // namespace
}  // namespace ztr::test
