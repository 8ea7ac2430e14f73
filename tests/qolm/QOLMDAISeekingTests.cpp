/*
 * Checks how seeks, automatic skips and resumes move the playhead of a stream whose ads are part
 * of its own timeline. Stream time counts the ads and content time leaves them out, so content 900
 * behind two 30-second breaks is stream 960. A test scripts the breaks, starts playback, moves the
 * playhead with playTo or a seek, and then compares the position, the log and the calls collected
 * by the tee. Taking those calls also empties the list, so a comparison covers only what happened
 * since the previous take.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMPlayerItem.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVMetadataItem.h"
#include "tests/qolm/QOLMDAITestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class QOLMDAISeekingTest : public QOLMDAIPlaylistTest {
protected:
    // Mid-rolls 300-330 and 630-660 of a 1200 s stream, no pre-roll.
    void twoMidRolls() {
        auto stream = scriptStream(1200);
        stream->addBreak(300, ads({{"m1", 30}}), 0, 300);
        stream->addBreak(630, ads({{"m2a", 15}, {"m2b", 15}}), 1, 630);
    }
    void seekToContent(double seconds) {
        manager->player()->seektoContentTimeInterval(seconds);
        settle();
    }
    // Works on its own copy of the list and drops only exact matches, so the order of the
    // remaining calls can still be compared.
    std::vector<std::string> withoutAdDetail(std::vector<std::string> calls) {
        std::erase_if(calls, [](const std::string& c) { return c == "q1" || c == "q2" || c == "q3"; });
        return calls;
    }
};

TEST_F(QOLMDAISeekingTest, ASeekPastAnUnwatchedBreakPlaysItFirstThenGoesOn) {
    twoMidRolls();
    play(vodConfiguration());
    playTo(100);
    tee->take();

    // Content 900 is stream 960, after the unwatched break at 630.
    seekToContent(900);
    EXPECT_TRUE(log->contains("Snapping back to Ad"));
    EXPECT_NEAR(playerSeconds(), 630, 1e-9);
    playTo(661);
    EXPECT_NEAR(playerSeconds(), 960, 1);
    EXPECT_TRUE(log->contains("Reseeking to content after forced ad view"));
    // The recorded offset is content time: the break at stream 630 has 30 s of ads before it,
    // which gives 600. The seek counts as one from start to end, with the forced break inside it,
    // and it ends at the 900 first asked for.
    EXPECT_EQ(withoutAdDetail(tee->take()),
              (std::vector<std::string>{"seekStarted 100 900", "contentEnd", "slotStart pod=2 offset=600",
                                        "adStart m2a pod=2 offset=600 1/2", "adEnd m2a",
                                        "adStart m2b pod=2 offset=600 2/2", "adEnd m2b", "slotEnd pod=2 offset=600",
                                        "seekEnded 900", "contentStart"}));
    EXPECT_GT(manager->player()->rate(), 0);

    // The break was watched: straight there.
    seekToContent(950);
    EXPECT_TRUE(log->contains("Jumping OK no ad needed"));
    // Content 950 plus the 60 s of both breaks.
    EXPECT_NEAR(playerSeconds(), 1010, 1e-9);
    // Before any break: no snap-back either.
    seekToContent(100);
    EXPECT_NEAR(playerSeconds(), 100, 1e-9);
    EXPECT_EQ(tee->take(), (std::vector<std::string>{"seekStarted 900 950", "seekEnded 950", "seekStarted 950 100",
                                                     "seekEnded 100"}));
    EXPECT_EQ(logCount("Snapping back to Ad"), 1u);
    EXPECT_GT(manager->player()->rate(), 0);
}

TEST_F(QOLMDAISeekingTest, AStreamTimeSeekSnapsBackOnlyToAnUnwatchedBreak) {
    twoMidRolls();
    play(vodConfiguration());
    playTo(340);  // the break at 300 is watched
    tee->take();
    manager->seekRequestedToStreamTime(320);  // its previous break is watched: nothing at all
    settle();
    // The refused request leaves the playhead where it was instead of moving it to the break at
    // 300.
    EXPECT_NEAR(playerSeconds(), 340, 1e-9);
    EXPECT_TRUE(tee->take().empty());

    manager->seekRequestedToStreamTime(700);
    settle();
    EXPECT_NEAR(playerSeconds(), 630, 1e-9);
    playTo(661);
    // Once the forced break ends at 660 the playhead goes on to the requested stream time. The
    // call list gives the same point as content time, 700 - 60 = 640.
    EXPECT_NEAR(playerSeconds(), 700, 1);
    auto calls = withoutAdDetail(tee->take());
    // Stops the test here if the list is short, since the range below steps back two entries from
    // its end.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.front(), "contentEnd");  // the pending content end, before the snap
    EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
              (std::vector<std::string>{"seekEnded 640", "contentStart"}));
}

TEST_F(QOLMDAISeekingTest, AWatchedBreakIsSkippedOnceAndNeverWhileAnAdIsCurrent) {
    auto stream = scriptStream(400);
    stream->addBreak(100, ads({{"a", 10}}), 0, 100);
    play(vodConfiguration());
    playTo(115);
    tee->take();
    seekToContent(80);
    // The playhead passes the break at 100-110 a second time, and this pass is the one that is
    // skipped.
    playTo(120);
    EXPECT_EQ(logCount("Auto-Skipping played ad"), 1u);
    // Only the seek: the skipped break sends nothing.
    EXPECT_EQ(tee->take(), (std::vector<std::string>{"seekStarted 105 80", "seekEnded 80"}));
    // The flag belongs to the class and not to one provider, so a skip that left it set would also
    // reach providers made later.
    EXPECT_FALSE(QOLMDAIResourceProvider::skippingPlayedAd());

    // An ad current as the playhead nears the watched break: no skip.
    seekToContent(80);
    auto other = std::make_shared<platform::IMAAd>();
    other->adId = "interloper";
    other->adPodInfo->totalAds = 2;
    other->adPodInfo->adPosition = 1;
    // Sent by hand, this event makes an ad current while the playhead is still at 80. A skip would
    // have put the playhead at the break's end, 110, so a position below 102 shows that the break
    // was entered normally.
    streamManager()->sendEvent(static_cast<int>(platform::IMAAdEventType::started), other);
    playTo(101);
    EXPECT_EQ(logCount("Auto-Skipping played ad"), 1u);
    EXPECT_LT(playerSeconds(), 102);
}

TEST_F(QOLMDAISeekingTest, ASkipSeekCutShortByANewerSeekStillFreesTheSkip) {
    auto stream = scriptStream(400);
    stream->addBreak(100, ads({{"a", 10}}), 0, 100);
    play(vodConfiguration());
    playTo(115);
    seekToContent(80);
    // The viewer scrubs just as the automatic skip starts: the player's pause
    // for the skip comes first, and the viewer's seek lands before the skip's.
    bool armed = true;
    auto player = manager->player();
    // Reacts once, to the first pause at or after 95. The seek is queued on the main queue and not
    // made inside the callback, so the code that paused the player can finish first.
    auto observation = player->addObserver(this, "rate", 0, [&](const std::string&, const Value&) {
        if (!armed || player->rate() != 0 || playerSeconds() < 95) return;
        armed = false;
        platform::DispatchQueue::main()->async([player] { player->seekToTime(platform::CMTimeMake(50, 1)); });
    });
    // Playing to just short of the break at 100 is enough to start the skip.
    playTo(99.5);
    settle();
    // The callback refers to the local variable armed, so it must be gone before the test returns.
    player->removeObservation(observation);
    EXPECT_FALSE(armed);
    EXPECT_EQ(logCount("Auto-Skipping played ad"), 1u);
    EXPECT_FALSE(QOLMDAIResourceProvider::skippingPlayedAd());
    EXPECT_NEAR(playerSeconds(), 50, 1e-9);
    EXPECT_EQ(player->rate(), 0);  // the unfinished skip does not play
    // Nothing is stuck: playing again, the watched break is skipped again.
    manager->resume();
    playTo(111);
    EXPECT_EQ(logCount("Auto-Skipping played ad"), 2u);
}

// The resume point is given in content seconds and the expected start in stream seconds. The name
// becomes part of the test's name, so it must be unique and hold only letters, digits or
// underscores.
struct DAIResumeCase {
    const char* name;
    double contentTime;
    double start;
};

class QOLMDAIResumeTest : public QOLMDAISeekingTest, public ::testing::WithParamInterface<DAIResumeCase> {
protected:
    // A pre-roll 0-15 and a break 600-630 of stream time.
    void preRollAndBreakAt600() {
        auto stream = scriptStream(1000);
        stream->addBreak(0, ads({{"pre", 15}}), 0, 0);
        stream->addBreak(600, ads({{"mid", 30}}), 1, 600);
    }
};

TEST_P(QOLMDAIResumeTest, AResumeStartsShortlyBeforeAnUpcomingBreakAndCountsTheBreakBeforeItWatched) {
    const auto& c = GetParam();
    preRollAndBreakAt600();
    // Listens before playback starts, so that the notification cannot be missed.
    NotificationRecorder resumed(kQOLMContentResumeOnLoadCompleted);
    auto configuration = vodConfiguration();
    configuration->setContentResumeTime(c.contentTime);
    auto provider = play(configuration);
    waitForStream();
    ASSERT_TRUE(runUntil([&] { return resumed.count() == 1; }));
    EXPECT_NEAR(playerSeconds(), c.start, 1e-9);
    EXPECT_FALSE(provider->resumeInProgress());
    EXPECT_GT(manager->player()->rate(), 0);
    EXPECT_EQ(trace->count(kQOLMUserPlay), 1u);  // the manager's play waited for the resume
    // The pre-roll, the break before the resume point, counts as watched and never plays.
    EXPECT_TRUE(provider->isAdPlayed(streamManager()->cuepoints()[0]));
    playTo(c.start + 2);
    // The resume's own seek is not reported as a seek, and no ad or slot call appears for the
    // pre-roll.
    EXPECT_EQ(tee->take(), (std::vector<std::string>{"loadCompleted", "contentStart"}));
    seekToContent(0);
    EXPECT_EQ(logCount("Snapping back to Ad"), 0u);
}

// The 15 s pre-roll is added to the content time: 581 is stream 596, which is moved back to 595, 5
// s before the break. 585 is stream 600, the break's first moment, and starts at 565. 385.4 is
// stream 400.4, far from the break, and starts at the whole second 400.
INSTANTIATE_TEST_SUITE_P(
    Points, QOLMDAIResumeTest,
    ::testing::Values(DAIResumeCase{"stream596", 581, 595}, DAIResumeCase{"stream597", 582, 595},
                      DAIResumeCase{"stream599", 584, 595}, DAIResumeCase{"stream600InsideTheBreak", 585, 565},
                      DAIResumeCase{"noBreakNear", 385.4, 400}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(QOLMDAISeekingTest, AnInfiniteResumeTimeStartsAtTheBeginning) {
    auto stream = scriptStream(1000);
    stream->addBreak(600, ads({{"mid", 30}}), 0, 600);
    NotificationRecorder resumed(kQOLMContentResumeOnLoadCompleted);
    auto configuration = vodConfiguration();
    configuration->setContentResumeTime(std::numeric_limits<double>::infinity());
    auto provider = play(configuration);
    waitForStream();
    EXPECT_FALSE(provider->resumeInProgress());
    playTo(2);
    EXPECT_NEAR(playerSeconds(), 2, 0.3);
    // An infinite time counts as no resume at all, so no completion is announced either.
    EXPECT_EQ(resumed.count(), 0u);
    EXPECT_EQ(tee->take(), (std::vector<std::string>{"loadCompleted", "contentStart"}));
}

TEST_F(QOLMDAISeekingTest, AResumeSeekCutShortCarriesOnFromWhereTheNewerSeekPutThePlayer) {
    auto stream = scriptStream(1000);
    stream->addBreak(600, ads({{"mid", 30}}), 0, 600);
    NotificationRecorder resumed(kQOLMContentResumeOnLoadCompleted);
    auto configuration = vodConfiguration();
    configuration->setContentResumeTime(300);
    auto provider = play(configuration);
    // Posts on behalf of the provider's own player item, so that the same helper can be used
    // during the resume and after it, with only the text differing.
    auto postMetadata = [&](const char* text) {
        platform::NotificationCenter::defaultCenter().post(
            kQOLMPlayerItemTimedMetadataNotification, Value(provider->resourcePlayerItem()),
            Value::dictionary({{kQOLMPlayerItemTimedMetadataNotificationKey,
                                Value::array({Value(platform::AVMetadataItem::make(platform::AVMetadataKeySpaceID3,
                                                                                   Value("TXXX"), Value(text)))})}}));
    };
    // The hook has to be set before the stream arrives. It refers to locals of this test, which
    // therefore must outlive its call.
    tee->onNextPlayerRequest = [&] {
        postMetadata("during the resume");  // dropped
        platform::DispatchQueue::main()->async([this] { manager->player()->seekToTime(platform::CMTimeMake(700, 1)); });
    };
    waitForStream();
    ASSERT_TRUE(runUntil([&] { return resumed.count() == 1; }));
    EXPECT_TRUE(streamManager()->receivedMetadata().empty());
    EXPECT_TRUE(streamManager()->reportedTimes().empty());  // nor did the playhead go to the kit
    postMetadata("after it");
    EXPECT_EQ(streamManager()->receivedMetadata(), std::vector<Value>{Value::dictionary({{"TXXX", Value("after it")}})});
    EXPECT_FALSE(provider->resumeInProgress());
    // 700 lies past the unwatched break at 600, yet the call list below holds no ad: the newer
    // seek is accepted as the resume's end without a snap-back.
    EXPECT_NEAR(playerSeconds(), 700, 1e-9);
    EXPECT_GT(manager->player()->rate(), 0);
    EXPECT_EQ(tee->take(), (std::vector<std::string>{"loadCompleted", "contentStart"}));
}

}  // namespace
}  // namespace ztr::test
