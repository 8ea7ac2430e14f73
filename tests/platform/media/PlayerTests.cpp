#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Exception.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/media/AVURLAsset.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/platform/media/MediaTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {


class PlayerTest : public PlatformTest {
protected:
    // A queue player whose current item is a ready, scripted item of `duration`.
    std::shared_ptr<AVPlayerItem> readyItem(CMTime duration = CMTimeMake(60, 1)) {
        ScriptedMedia media;
        media.duration = duration;
        auto item = MediaTestDriver::scriptedItem(media);
        player->insertItem(item, nullptr);
        settle();
        EXPECT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay);
        return item;
    }

    std::shared_ptr<AVQueuePlayer> player = std::make_shared<AVQueuePlayer>();
};

TEST_F(PlayerTest, TimeAdvancesWithTheClockOnlyWhileTheRateIsAboveZero) {
    auto item = readyItem();
    advance(10);
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 0);
    EXPECT_EQ(player->timeControlStatus(), AVPlayerTimeControlStatus::Paused);

    player->setRate(1);
    EXPECT_EQ(player->timeControlStatus(), AVPlayerTimeControlStatus::Playing);
    advance(10);
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 10);
    EXPECT_EQ(CMTimeGetSeconds(item->currentTime()), 10);

    player->setRate(0);
    advance(5);
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 10);

    player->setRate(2);
    advance(2.5);
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 15);
    player->pause();
    player->play();
    EXPECT_EQ(player->rate(), 1.0f);
}

TEST_F(PlayerTest, AnItemThatIsNotReadyDoesNotAdvanceAndThePlayerWaits) {
    ScriptedMedia media;
    media.holdLoading = true;
    auto item = MediaTestDriver::scriptedItem(media);
    player->insertItem(item, nullptr);
    player->play();
    advance(5);
    EXPECT_EQ(item->status(), AVPlayerItemStatus::Unknown);
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 0);
    EXPECT_EQ(player->timeControlStatus(), AVPlayerTimeControlStatus::WaitingToPlayAtSpecifiedRate);
    EXPECT_EQ(player->reasonForWaitingToPlay(), AVPlayerWaitingWhileEvaluatingBufferingRateReason);

    MediaTestDriver::completeLoading(*std::static_pointer_cast<AVURLAsset>(item->asset()));
    settle();
    EXPECT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay);
    advance(3);
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 3);
}

TEST_F(PlayerTest, RateIsObservableAndAnnouncedOnlyWhenItChanges) {
    readyItem();
    ChangeRecorder rate(*player, "rate");
    ChangeRecorder status(*player, "timeControlStatus");
    player->setRate(1);
    player->setRate(1);
    player->setRate(2);
    player->pause();
    ASSERT_EQ(rate.changes.size(), 3u);
    EXPECT_EQ(rate.changes[0]["old"].doubleValue(), 0);
    EXPECT_EQ(rate.changes[0]["new"].doubleValue(), 1);
    EXPECT_EQ(rate.changes[1]["new"].doubleValue(), 2);
    EXPECT_EQ(rate.changes[2]["new"].doubleValue(), 0);
    ASSERT_EQ(status.changes.size(), 2u);  // paused -> playing -> paused
    EXPECT_EQ(status.changes[0]["new"].integerValue(), static_cast<long long>(AVPlayerTimeControlStatus::Playing));
}

TEST_F(PlayerTest, PeriodicObserversTickEveryIntervalOnlyWhilePlaying) {
    readyItem();
    std::vector<double> ticks;
    auto token = player->addPeriodicTimeObserverForInterval(CMTimeMake(1, 2), nullptr,
                                                            [&](const CMTime& t) { ticks.push_back(CMTimeGetSeconds(t)); });
    advance(2);
    EXPECT_TRUE(ticks.empty()) << "no ticks while paused";

    player->play();
    advance(2);
    EXPECT_EQ(ticks, (std::vector<double>{0.5, 1.0, 1.5, 2.0}));

    player->pause();
    advance(3);
    EXPECT_EQ(ticks.size(), 4u);

    player->play();
    advance(1);
    EXPECT_EQ(ticks, (std::vector<double>{0.5, 1.0, 1.5, 2.0, 2.5, 3.0}));

    player->removeTimeObserver(token);
    advance(2);
    EXPECT_EQ(ticks.size(), 6u);
    EXPECT_THROW(player->removeTimeObserver(token), Exception);
}

TEST_F(PlayerTest, TimeObserverMisuseRaises) {
    readyItem();
    auto block = [](const CMTime&) {};
    for (CMTime bad : {kCMTimeZero, CMTimeMake(-1, 2), kCMTimeInvalid, kCMTimeIndefinite, kCMTimePositiveInfinity}) {
        SCOPED_TRACE(CMTimeCopyDescription(bad));
        EXPECT_THROW(player->addPeriodicTimeObserverForInterval(bad, nullptr, block), Exception);
    }
    EXPECT_THROW(player->addPeriodicTimeObserverForInterval(CMTimeMake(1, 1), DispatchQueue::global(), block),
                 Exception);
    EXPECT_THROW(player->addBoundaryTimeObserverForTimes({}, nullptr, [] {}), Exception);
    EXPECT_THROW(player->removeTimeObserver(std::make_shared<Object>()), Exception);
    EXPECT_THROW(player->removeTimeObserver(nullptr), Exception);

    auto other = std::make_shared<AVPlayer>();
    auto foreign = other->addPeriodicTimeObserverForInterval(CMTimeMake(1, 1), nullptr, block);
    EXPECT_THROW(player->removeTimeObserver(foreign), Exception);
    EXPECT_NO_THROW(other->removeTimeObserver(foreign));
}

TEST_F(PlayerTest, APeriodicObserverOnAnotherQueueRunsThere) {
    readyItem();
    auto queue = DispatchQueue::serial("media.tests.ticks");
    std::atomic<int> ticks{0};
    std::atomic<bool> offMain{true};
    player->addPeriodicTimeObserverForInterval(CMTimeMake(1, 4), queue, [&](const CMTime&) {
        if (isMainThread()) offMain = false;
        ++ticks;
        wakeMain();
    });
    player->play();
    advance(1);
    runUntil([&] { return ticks.load() == 4; });
    EXPECT_TRUE(offMain.load());
}

TEST_F(PlayerTest, BoundaryObserversFireWhenPlaybackPassesTheirTimes) {
    readyItem();
    std::vector<double> fired;
    player->addBoundaryTimeObserverForTimes({CMTimeMake(7, 1), CMTimeMake(5, 1)}, nullptr,
                                            [&] { fired.push_back(CMTimeGetSeconds(player->currentTime())); });
    player->play();
    advance(6);
    EXPECT_EQ(fired, (std::vector<double>{5}));
    advance(4);
    EXPECT_EQ(fired, (std::vector<double>{5, 7}));
    // Seeking back over a boundary does not fire it; playing across it again does.
    player->seekToTime(CMTimeMake(4, 1));
    settle();
    EXPECT_EQ(fired.size(), 2u);
    advance(1.5);
    EXPECT_EQ(fired, (std::vector<double>{5, 7, 5}));
}

TEST_F(PlayerTest, SeeksCompleteOnTheMainQueueAndANewerSeekCancelsThePendingOne) {
    auto item = readyItem();
    NotificationRecorder jumps(AVPlayerItemTimeJumpedNotification, Value(item));
    std::vector<std::pair<int, bool>> done;
    player->seekToTime(CMTimeMake(30, 1), kCMTimeZero, kCMTimeZero, [&](bool f) { done.emplace_back(1, f); });
    EXPECT_TRUE(done.empty()) << "completions never run inside the call";
    player->seekToTime(CMTimeMake(40, 1), kCMTimeZero, kCMTimeZero, [&](bool f) { done.emplace_back(2, f); });
    settle();
    EXPECT_EQ(done, (std::vector<std::pair<int, bool>>{{1, false}, {2, true}}));
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 40);
    EXPECT_EQ(jumps.count(), 2u);

    // Bounds: past the end lands on the end, before the start on the start.
    player->seekToTime(CMTimeMake(1000, 1), [&](bool f) { done.emplace_back(3, f); });
    settle();
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 60);
    player->seekToTime(CMTimeMake(-5, 1), [&](bool f) { done.emplace_back(4, f); });
    player->seekToTime(kCMTimeInvalid, [&](bool f) { done.emplace_back(5, f); });
    settle();
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 0);
    EXPECT_EQ(done.back(), (std::pair<int, bool>{5, false}));
    EXPECT_EQ(done[done.size() - 2], (std::pair<int, bool>{4, false})) << "replaced by the invalid seek";
}

TEST_F(PlayerTest, ASeekBeforeTheItemIsReadyFinishesWhenItIsReadyOrFailsWithIt) {
    ScriptedMedia media;
    media.holdLoading = true;
    auto item = MediaTestDriver::scriptedItem(media);
    player->insertItem(item, nullptr);
    std::vector<bool> done;
    player->seekToTime(CMTimeMake(12, 1), [&](bool f) { done.push_back(f); });
    advance(2);
    EXPECT_TRUE(done.empty());
    MediaTestDriver::setStatus(*item, AVPlayerItemStatus::ReadyToPlay);
    settle();
    EXPECT_EQ(done, (std::vector<bool>{true}));
    EXPECT_EQ(CMTimeGetSeconds(item->currentTime()), 12);

    auto other = MediaTestDriver::scriptedItem(media);
    player->insertItem(other, nullptr);
    other->seekToTime(CMTimeMake(3, 1), [&](bool f) { done.push_back(f); });
    MediaTestDriver::setStatus(*other, AVPlayerItemStatus::Failed, makeError("test", 1, "broken"));
    settle();
    EXPECT_EQ(done, (std::vector<bool>{true, false}));

    auto empty = std::make_shared<AVQueuePlayer>();
    empty->seekToTime(CMTimeMake(1, 1), [&](bool f) { done.push_back(f); });
    settle();
    EXPECT_EQ(done.back(), false);
}

TEST_F(PlayerTest, AtItsEndAPlainPlayerPausesAndALiveItemNeverEnds) {
    ScriptedMedia media;
    media.duration = CMTimeMake(20, 1);
    auto item = MediaTestDriver::scriptedItem(media);
    auto plain = AVPlayer::playerWithPlayerItem(item);
    EXPECT_THROW(plain->setActionAtItemEnd(AVPlayerActionAtItemEnd::Advance), Exception);
    NotificationRecorder ended(AVPlayerItemDidPlayToEndTimeNotification, Value(item));
    settle();
    plain->play();
    advance(25);
    EXPECT_EQ(ended.count(), 1u);
    EXPECT_EQ(plain->rate(), 0.0f);
    EXPECT_EQ(plain->currentItem(), item);
    EXPECT_EQ(CMTimeGetSeconds(plain->currentTime()), 20);
    // Playing again at the end does nothing until a seek moves away from it.
    plain->play();
    advance(5);
    EXPECT_EQ(ended.count(), 1u);
    plain->seekToTime(CMTimeMake(18, 1));
    advance(3);
    EXPECT_EQ(ended.count(), 2u);

    media.duration = kCMTimeIndefinite;
    auto live = MediaTestDriver::scriptedItem(media);
    auto livePlayer = AVPlayer::playerWithPlayerItem(live);
    settle();
    EXPECT_TRUE(CMTimeIsIndefinite(live->duration()));
    livePlayer->play();
    advance(3600);
    EXPECT_EQ(CMTimeGetSeconds(livePlayer->currentTime()), 3600);
    ASSERT_EQ(live->seekableTimeRanges().size(), 1u);
    EXPECT_EQ(CMTimeGetSeconds(CMTimeRangeGetEnd(live->seekableTimeRanges()[0])), 3630) << "a 30 s window, an hour on";
    // Back a minute, then to the live edge.
    livePlayer->seekToTime(CMTimeMake(3540, 1));
    EXPECT_EQ(CMTimeGetSeconds(livePlayer->currentTime()), 3540);
    livePlayer->seekToTime(kCMTimePositiveInfinity);
    EXPECT_EQ(CMTimeGetSeconds(livePlayer->currentTime()), 3630);
    bool finished = true;
    livePlayer->seekToTime(kCMTimeIndefinite, [&](bool f) { finished = f; });
    settle();
    EXPECT_FALSE(finished);
}

TEST_F(PlayerTest, ExternalPlaybackIsObservableAndFollowsWhatThePlayerAllows) {
    readyItem();
    ChangeRecorder external(*player, "externalPlaybackActive");
    MediaTestDriver::setExternalPlaybackActive(*player, true);
    MediaTestDriver::setExternalPlaybackActive(*player, true);
    ASSERT_EQ(external.changes.size(), 2u);
    EXPECT_FALSE(external.changes[0]["old"].boolValue());
    EXPECT_TRUE(external.changes[0]["new"].boolValue());
    EXPECT_TRUE(external.changes[1]["old"].boolValue()) << "a repeated value is announced with old == new";
    EXPECT_TRUE(external.changes[0]["new"].isBool());
    EXPECT_TRUE(player->isExternalPlaybackActive());

    player->setAllowsExternalPlayback(false);
    EXPECT_FALSE(player->isExternalPlaybackActive());
    EXPECT_EQ(external.changes.size(), 3u);
    MediaTestDriver::setExternalPlaybackActive(*player, true);
    EXPECT_FALSE(player->isExternalPlaybackActive());
}

TEST_F(PlayerTest, StallStopsTimeUntilRecoveryAndIsAnnounced) {
    auto item = readyItem();
    NotificationRecorder stalled(AVPlayerItemPlaybackStalledNotification, Value(item));
    ChangeRecorder keepUp(*item, "playbackLikelyToKeepUp");
    ChangeRecorder empty(*item, "playbackBufferEmpty");
    player->play();
    advance(4);
    MediaTestDriver::stall(*item);
    EXPECT_EQ(stalled.count(), 1u);
    ASSERT_EQ(keepUp.changes.size(), 1u);
    EXPECT_FALSE(keepUp.changes[0]["new"].boolValue());
    EXPECT_TRUE(empty.changes.at(0)["new"].boolValue());
    EXPECT_EQ(player->timeControlStatus(), AVPlayerTimeControlStatus::WaitingToPlayAtSpecifiedRate);
    EXPECT_EQ(player->reasonForWaitingToPlay(), AVPlayerWaitingToMinimizeStallsReason);
    advance(5);
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 4);

    MediaTestDriver::recoverFromStall(*item);
    EXPECT_TRUE(keepUp.changes.back()["new"].boolValue());
    EXPECT_EQ(player->timeControlStatus(), AVPlayerTimeControlStatus::Playing);
    advance(2);
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 6);
    EXPECT_EQ(item->accessLog()->events().back()->numberOfStalls, 1);
    EXPECT_EQ(item->accessLog()->events().back()->durationWatched, 6);
}

TEST_F(PlayerTest, TimedMetadataArrivesWhenPlaybackReachesItsTime) {
    auto item = readyItem();
    ChangeRecorder metadata(*item, "timedMetadata");
    auto id3 = AVMetadataItem::make("org.id3", "TXXX", "ad-break", Value::dictionary({{"info", "break"}}));
    auto other = AVMetadataItem::make("comn", "title", "Evening news");
    MediaTestDriver::scheduleTimedMetadata(*item, CMTimeMake(5, 1), {id3, other});
    MediaTestDriver::scheduleTimedMetadata(*item, CMTimeMake(2, 1), {other});
    MediaTestDriver::scheduleTimedMetadata(*item, CMTimeMake(30, 1), {id3});
    player->play();
    advance(1.5);
    EXPECT_TRUE(metadata.changes.empty());
    advance(1);
    ASSERT_EQ(metadata.changes.size(), 1u);
    EXPECT_EQ(metadata.changes[0]["new"].count(), 1u);
    EXPECT_TRUE(metadata.changes[0]["old"].isNull());
    advance(3);
    ASSERT_EQ(metadata.changes.size(), 2u);
    Value delivered = metadata.changes[1]["new"];
    ASSERT_EQ(delivered.count(), 2u);
    auto first = delivered[0].objectAs<AVMetadataItem>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->keySpace(), "org.id3");
    EXPECT_EQ(first->identifier(), "id3/TXXX");
    EXPECT_EQ(first->stringValue().string(), "ad-break");
    EXPECT_EQ(first->extraAttributes()["info"].string(), "break");
    EXPECT_EQ(item->timedMetadata().size(), 2u);

    // A seek past metadata passes over it.
    player->seekToTime(CMTimeMake(40, 1));
    advance(5);
    EXPECT_EQ(metadata.changes.size(), 2u);
}

TEST_F(PlayerTest, ATimeJumpMovesThePlayheadAndIsAnnounced) {
    auto item = readyItem();
    NotificationRecorder jumps(AVPlayerItemTimeJumpedNotification, Value(item));
    player->play();
    advance(2);
    MediaTestDriver::jumpTime(*item, CMTimeMake(20, 1));
    EXPECT_EQ(jumps.count(), 1u);
    advance(1);
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 21);
}

}  // namespace
}  // namespace ztr::test
