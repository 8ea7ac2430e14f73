/*
 * Plays scripted ad-stitched streams through a real provider and playlist manager and compares the
 * callbacks that come out with exact lists. A test scripts a stream and its breaks, starts it with
 * play, moves the virtual clock with playTo, and then reads what the tee wrote down. Since take
 * empties that list, a later check sees just the callbacks since the previous one. The
 * parameterised suites run one stream layout under several settings, such as on demand against
 * live numbering, or a post-roll played against skipped.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMSnapshot.h"
#include "tests/qolm/QOLMDAITestSupport.h"

using platform::IMAAdEventType;
using platform::Value;

namespace ztr::test {
namespace {

class QOLMDAIStreamEventsTest : public QOLMDAIPlaylistTest {
protected:
    // Pre-roll 0-15 (one ad), mid-rolls 300-330 (two ads) and 600-630, post-roll at the end (900).
    std::shared_ptr<platform::ImaScriptedStream> vodWithFourBreaks() {
        // Breaks are placed in stream time, while the expected offsets are content time: the
        // stream start less the ad seconds before it. So 300 becomes 300 - 15 = 285, and 600
        // becomes 600 - 15 - 30 = 555. The post-roll starts at 870 and runs to the stream's end,
        // and it carries -1 as both pod index and offset.
        auto stream = scriptStream(900);
        stream->addBreak(0, ads({{"pre", 15}}), 0, 0);
        stream->addBreak(300, ads({{"mid1a", 15}, {"mid1b", 15}}), 1, 300);
        stream->addBreak(600, ads({{"mid2", 30}}), 2, 600);
        stream->addBreak(870, ads({{"post", 30}}), -1, -1);
        return stream;
    }
};

TEST_F(QOLMDAIStreamEventsTest, AVodStreamReportsItsBreaksAdsAndContentInOrderWithTheirNumbers) {
    vodWithFourBreaks();
    play(vodConfiguration());
    playTo(16);
    // Second 16 is just past the 15 s pre-roll, so the slot has closed and content has begun, but
    // nothing of the next break is in the list yet.
    EXPECT_EQ(tee->take(), (std::vector<std::string>{"loadCompleted", "slotStart pod=0 offset=0",
                                                     "adStart pre pod=0 offset=0 1/1", "q1", "q2", "q3", "adEnd pre",
                                                     "slotEnd pod=0 offset=0", "contentStart"}));
    // take empties the callback list but not the progress samples, so those of the pre-roll must
    // be dropped by hand before the next break is measured.
    tee->adProgress.clear();

    playTo(331);
    EXPECT_EQ(tee->take(), (std::vector<std::string>{
                               "contentEnd", "slotStart pod=1 offset=285", "adStart mid1a pod=1 offset=285 1/2", "q1",
                               "q2", "q3", "adEnd mid1a", "adStart mid1b pod=1 offset=285 2/2", "q1", "q2", "q3",
                               "adEnd mid1b", "slotEnd pod=1 offset=285", "contentStart"}));
    // The position in the break runs across both ads.
    ASSERT_FALSE(tee->adProgress.empty());
    EXPECT_NEAR(tee->adProgress.front()[1], 0, 1e-9);
    // The clock moves in steps of 0.25 s, so the last sample of the 30 s break falls at 29.75. By
    // then the second ad is 29.75 - 15 = 14.75 s in, which is the ad time checked next.
    EXPECT_NEAR(tee->adProgress.back()[1], 29.75, 1e-9);
    EXPECT_NEAR(tee->adProgress.back()[0], 14.75, 1e-9);
    // Strictly rising break times show that the count does not fall back to 0 where mid1a hands
    // over to mid1b.
    for (std::size_t i = 1; i < tee->adProgress.size(); ++i)
        EXPECT_GT(tee->adProgress[i][1], tee->adProgress[i - 1][1]);
    tee->adProgress.clear();

    playTo(601);
    ASSERT_FALSE(tee->adProgress.empty());
    EXPECT_NEAR(tee->adProgress.front()[1], 0, 1e-9);  // a new break starts again at 0
    playTo(900);
    // The finish notification may come after the clock has reached 900, so the test waits for it
    // before taking the list; otherwise endResource could be absent.
    ASSERT_TRUE(runUntil([&] { return trace->count(kQOLMDidFinishPlaylistPlayback) == 1; }));
    auto calls = tee->take();
    EXPECT_EQ(calls, (std::vector<std::string>{
                         "contentEnd", "slotStart pod=2 offset=555", "adStart mid2 pod=2 offset=555 1/1", "q1", "q2",
                         "q3", "adEnd mid2", "slotEnd pod=2 offset=555", "contentStart", "contentEnd",
                         "slotStart pod=-1 offset=-1", "adStart post pod=-1 offset=-1 1/1", "q1", "q2", "q3",
                         "adEnd post", "slotEnd pod=-1 offset=-1", "endResource"}));
}

std::vector<std::string> daiSlotStarts(const std::vector<std::string>& calls) {
    std::vector<std::string> slots;
    // rfind with position 0 can match at the very start alone, so this is a prefix test that
    // leaves out slotEnd and adStart lines.
    for (const auto& call : calls)
        if (call.rfind("slotStart", 0) == 0) slots.push_back(call);
    return slots;
}

struct DAINumberingCase {
    const char* name;
    bool live;
    // The slotStart lines expected from the tee, in playing order, written exactly as the tee
    // formats them.
    std::vector<std::string> slots;
};

class QOLMDAIBreakNumberingTest : public QOLMDAIStreamEventsTest,
                                  public ::testing::WithParamInterface<DAINumberingCase> {};

TEST_P(QOLMDAIBreakNumberingTest, BreaksAreNumberedFromTheKitOnDemandAndInOrderWhenLive) {
    const auto& c = GetParam();
    auto stream = scriptStream(200);
    stream->addBreak(50, ads({{"a", 10}}), 0, 50);
    stream->addBreak(90, ads({{"b", 10}}), 1, 90);
    // The kit index 0 comes a second time here, so that the two ways of numbering differ: on
    // demand gives 0 + 1 = 1 again, live counts on to 3. The offsets differ too: on demand the 20
    // s of earlier ads come off, 130 - 20 = 110, while live keeps 130.
    stream->addBreak(130, ads({{"c", 10}}), 0, 130);
    auto configuration = vodConfiguration();
    configuration->setLive(c.live);
    // The helper fills in the values of an on-demand stream, so the content source is taken out
    // again for the live case.
    if (c.live) configuration->setVodContentSourceID(std::nullopt);
    auto provider = play(configuration);
    playTo(150);
    EXPECT_EQ(daiSlotStarts(tee->take()), c.slots);
    if (c.live) {
        // A live stream has no cue points: nothing to list, nothing watched, nothing to skip.
        EXPECT_EQ(provider->adCuePoints().count(), 0u);
        EXPECT_FALSE(provider->adBreakStartingAt(50));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Streams, QOLMDAIBreakNumberingTest,
    ::testing::Values(
        // No cue point at 0: the kit's pod index plus 1; offsets are content times.
        DAINumberingCase{"vod", false, {"slotStart pod=1 offset=50", "slotStart pod=2 offset=80", "slotStart pod=1 offset=110"}},
        // Live: 1, 2, 3 whatever the kit says; offsets as the kit gives them.
        DAINumberingCase{"live", true, {"slotStart pod=1 offset=50", "slotStart pod=2 offset=90", "slotStart pod=3 offset=130"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QOLMDAIStreamEventsTest, RepeatsAreIgnoredErrorsAreReportedAndPlaybackGoesOn) {
    auto stream = scriptStream(120);
    stream->addBreak(20, ads({{"a", 10}}), 0, 20);
    // An ad with neither id nor title, which the tee writes as "-". Its break starts at stream
    // second 60, which is content second 50 after the 10 s of the first break.
    stream->addBreak(60, {platform::ImaScriptedStreamAd{std::nullopt, 10, std::nullopt}}, 1, 60);
    // Two errors fall in the content between the breaks. The one with the ignored code must leave
    // no callback; the 402 must give a single adError whose own code is 113, with the kit's code
    // and message carried in its text.
    stream->addError(40, platform::kIMAAdErrorCodeIgnored, "ignored");
    stream->addError(45, 402, "Ad media timed out");
    auto provider = play(vodConfiguration());
    waitForStream();
    auto kitStream = streamManager();
    ASSERT_TRUE(kitStream);
    // Second 22 lies inside the first ad (20 to 30), so the started event sent next names the ad
    // that is already current. A second adStart or slotStart in the list would fail the test.
    playTo(22);
    // The same ad started again, while it is current.
    kitStream->sendEvent(static_cast<int>(IMAAdEventType::started), kitStream->adOf(0, 0));
    playTo(50);
    playTo(62);
    // Both ids absent while the anonymous ad is current: a repeat too.
    kitStream->sendEvent(static_cast<int>(IMAAdEventType::started), kitStream->adOf(1, 0));
    playTo(80);
    EXPECT_EQ(tee->take(), (std::vector<std::string>{
                               "loadCompleted", "contentStart", "contentEnd", "slotStart pod=1 offset=20", "adStart a pod=1 offset=20 1/1",
                               "q1", "q2", "q3", "adEnd a", "slotEnd pod=1 offset=20", "contentStart",
                               "adError 113 DAI Ad Error : 402 - Ad media timed out", "contentEnd",
                               "slotStart pod=2 offset=50", "adStart - pod=2 offset=50 1/1", "q1", "q2", "q3", "adEnd -",
                               "slotEnd pod=2 offset=50", "contentStart"}));
    EXPECT_EQ(trace->count(kQOLMAdError), 1u);
    EXPECT_GT(manager->player()->rate(), 0);
    // Reaching 80 with a rate above 0 shows that neither the errors nor the repeated events
    // stopped the player.
    EXPECT_GE(playerSeconds(), 80);
}

class QOLMDAIPostRollEndTest : public QOLMDAIStreamEventsTest, public ::testing::WithParamInterface<double> {};

TEST_P(QOLMDAIPostRollEndTest, ABreakEndingAtEitherWholeSecondAroundTheStreamsEndIsThePostRoll) {
    double end = GetParam();
    auto stream = scriptStream(600.4);
    // The stream lasts 600.4 s, so its end lies between the whole seconds 600 and 601. With the
    // parameter 600 the last break runs from 580 to 600, with 601 from 581 to 601, slightly past
    // the real end. Both must be listed as -1, while the break at 100 keeps its content time.
    stream->addBreak(100, ads({{"mid", 10}}), 0, 100);
    stream->addBreak(end - 20, ads({{"post", 20}}), 1, end - 20);
    auto provider = play(vodConfiguration());
    playTo(1);
    EXPECT_EQ(provider->adCuePoints(), Value::array({Value(100.0), Value(-1.0)}));
}

INSTANTIATE_TEST_SUITE_P(Ends, QOLMDAIPostRollEndTest, ::testing::Values(600.0, 601.0));

class QOLMDAISkipPostrollTest : public QOLMDAIStreamEventsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(QOLMDAISkipPostrollTest, WithSkipPostrollTheStreamsEndEndsTheResourceAtOnce) {
    bool skip = GetParam();
    auto stream = scriptStream(100);
    stream->addBreak(80, ads({{"post", 20}}), -1, -1);
    auto provider = play(vodConfiguration());
    // Set after the provider has been handed to the manager but before the clock moves, so it is
    // in force well before the break at 80.
    provider->setSkipPostroll(skip);
    playTo(100);
    ASSERT_TRUE(runUntil([&] { return trace->count(kQOLMDidFinishPlaylistPlayback) == 1; }));
    // contentEnd is expected either way. With skipping, no slot, ad or quartile callback may stand
    // between it and endResource.
    auto expected = skip ? std::vector<std::string>{"loadCompleted", "contentStart", "contentEnd", "endResource"}
                         : std::vector<std::string>{"loadCompleted", "contentStart", "contentEnd",
                                                    "slotStart pod=-1 offset=-1", "adStart post pod=-1 offset=-1 1/1",
                                                    "q1", "q2", "q3", "adEnd post", "slotEnd pod=-1 offset=-1",
                                                    "endResource"};
    EXPECT_EQ(tee->take(), expected);
    // The watched post-roll is jumped over, not played.
    EXPECT_EQ(logCount("Auto-Skipping played ad"), skip ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(Both, QOLMDAISkipPostrollTest, ::testing::Bool());

TEST_F(QOLMDAIStreamEventsTest, TheClickThroughBrowserPausesAndResumesAroundItsNotifications) {
    auto stream = scriptStream(100);
    auto provider = play(vodConfiguration());
    playTo(5);
    std::vector<std::string> seen;
    // Observes notifications posted for this provider and notes the player's rate at the moment of
    // posting, so the list shows on which side of a notification the pause or resume happens.
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "", Value(provider), [&](const platform::Notification& n) {
            seen.push_back(n.name + (manager->player()->rate() > 0 ? " playing" : " paused"));
        });
    auto kitStream = streamManager();
    kitStream->openExternalBrowser();
    kitStream->openInAppBrowser();
    // The external browser leaves the player running, as the "playing" on the following in-app
    // notification shows. The in-app one pauses it between its WillOpen and DidOpen notifications.
    EXPECT_EQ(manager->player()->rate(), 0);
    kitStream->closeInAppBrowser();
    // Playback resumes after DidClose has been posted, which is why that last entry still says
    // "paused" although the rate is above 0 here.
    EXPECT_GT(manager->player()->rate(), 0);
    EXPECT_EQ(seen, (std::vector<std::string>{"kQOLMIMAAdWebOpenerWillOpenExternalBrowser playing",
                                              "kQOLMIMAAdWebOpenerWillOpenInAppBrowser playing",
                                              "kQOLMIMAAdWebOpenerDidOpenInAppBrowser paused",
                                              "kQOLMIMAAdWebOpenerWillCloseInAppBrowser paused",
                                              "kQOLMIMAAdWebOpenerDidCloseInAppBrowser paused"}));
}

}  // namespace
}  // namespace ztr::test
