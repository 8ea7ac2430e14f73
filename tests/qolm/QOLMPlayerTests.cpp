#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/qolm/QOLMPlaybackTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

class RecordingPlayerDelegate : public QOLMPlayerDelegate {
public:
    void playerDidStartTimeJump(QOLMPlayer&) override { ++starts; }
    void playerDidEndTimeJump(QOLMPlayer&) override { ++ends; }
    int starts = 0;
    int ends = 0;
};

class QOLMPlayerTest : public QOLMPlaybackTest {
protected:
    std::shared_ptr<QOLMPlayer> player = std::make_shared<QOLMPlayer>();
    std::shared_ptr<RecordingPlayerDelegate> playerDelegate = std::make_shared<RecordingPlayerDelegate>();
    std::shared_ptr<RecordingItemDelegate> itemDelegate = std::make_shared<RecordingItemDelegate>();
};

TEST_F(QOLMPlayerTest, AFastForwardIsARateOfTwoOrMoreInWholeNumbers) {
    struct Case {
        float from, to;
        int starts, ends;
        const char* line;  // the transition's log line, when there is one
    };
    const Case cases[] = {
        {1, 2, 1, 0, "QOLM - FF Start - Rate Tx - 1 to 2"},
        {2, 4, 0, 0, nullptr},
        {4, 1, 0, 1, "QOLM - FF End - Rate Tx - 4 to 1"},
        {0, 2, 1, 0, "QOLM - FF Start - Rate Tx - 0 to 2"},
        {2, 0, 0, 1, "QOLM - FF End - Rate Tx - 2 to 0"},
        {1.5f, 2.5f, 1, 0, "QOLM - FF Start - Rate Tx - 1 to 2"},
        {1, 1.9f, 0, 0, nullptr},
        {0, 1, 0, 0, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to));
        auto p = std::make_shared<QOLMPlayer>();
        auto d = std::make_shared<RecordingPlayerDelegate>();
        p->setPlayerDelegate(d);
        p->setRate(c.from);
        d->starts = d->ends = 0;
        log->clear();
        p->setRate(c.to);
        EXPECT_EQ(d->starts, c.starts);
        EXPECT_EQ(d->ends, c.ends);
        if (c.line) {
            auto lines = log->lines();
            ASSERT_EQ(lines.size(), 2u);
            EXPECT_EQ(lines[0], c.line);
            EXPECT_EQ(lines[1], c.starts ? "QOLM - Time Jump Started" : "QOLM - Time Jump Ended");
        } else {
            EXPECT_TRUE(log->lines().empty());
        }
    }
}

TEST_F(QOLMPlayerTest, WithoutADelegateTheDetectorsStillLog) {
    player->setRate(2);
    EXPECT_TRUE(log->contains("QOLM - Time Jump Started"));
}

TEST_F(QOLMPlayerTest, AirPlayIsAnnouncedOnlyOnARealChange) {
    NotificationRecorder activated(kQOLMAirplayActivated);
    NotificationRecorder deactivated(kQOLMAirplayDeactivated);
    const std::pair<bool, std::pair<std::size_t, std::size_t>> steps[] = {
        {true, {1, 0}}, {true, {1, 0}}, {false, {1, 1}}, {false, {1, 1}}, {true, {2, 1}}};
    for (const auto& [active, counts] : steps) {
        MediaTestDriver::setExternalPlaybackActive(*player, active);
        EXPECT_EQ(activated.count(), counts.first);
        EXPECT_EQ(deactivated.count(), counts.second);
    }
    EXPECT_EQ(activated.received[0].object.object(), player);
    EXPECT_TRUE(activated.received[0].userInfo.isNone());
    EXPECT_EQ(log->count("QOLM - Airplay Activated"), 2u);
    EXPECT_EQ(log->count("QOLM - Airplay Deactivated"), 1u);
}

TEST_F(QOLMPlayerTest, PlayAndPauseAreReportedToTheCurrentContentItemsDelegate) {
    auto item = itemAt("/vod.m3u8");
    item->setDelegate(itemDelegate);
    player->insertItem(item, nullptr);
    ASSERT_TRUE(waitForStatus(*item));
    settle();
    itemDelegate->calls.clear();

    struct Case {
        std::function<void(QOLMPlayer&)> act;
        float rate;
        std::vector<std::string> reported;
    };
    const Case cases[] = {
        {[](QOLMPlayer& p) { p.play(); }, 1, {"userPlay"}},
        {[](QOLMPlayer& p) { p.pause(); }, 0, {"userPause"}},
        {[](QOLMPlayer& p) { p.playAfterAd(); }, 1, {"playAfterAd"}},
        {[](QOLMPlayer& p) { p.pauseForAd(); }, 0, {"pauseForAd"}},
        {[](QOLMPlayer& p) { p.playInternal(); }, 1, {}},
        {[](QOLMPlayer& p) { p.pauseInternal(); }, 0, {}},
        {[](QOLMPlayer& p) { p.seektoContentTimeInterval(42); }, 0, {"seek 42"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        itemDelegate->calls.clear();
        cases[i].act(*player);
        EXPECT_FLOAT_EQ(player->rate(), cases[i].rate);
        EXPECT_EQ(itemDelegate->calls, cases[i].reported);
    }
    EXPECT_EQ(itemDelegate->seekItem, item.get());
    EXPECT_EQ(itemDelegate->seekPlayer, player.get());
    EXPECT_EQ(player->currentQOLMItem(), item);
    // The player hands the seek on and does not move by itself.
    settle();
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(item->currentTime()), 0);
}

TEST_F(QOLMPlayerTest, AnotherKindOfItemOrNoItemGetsNoReportsAndNoSeek) {
    player->pause();  // no item: the pause happens, nothing is reported
    EXPECT_FLOAT_EQ(player->rate(), 0);

    ScriptedMedia media;
    media.duration = CMTimeMake(30, 1);
    auto adItem = MediaTestDriver::scriptedItem(media);
    player->insertItem(adItem, nullptr);
    ASSERT_TRUE(runUntil([&] { return adItem->status() == AVPlayerItemStatus::ReadyToPlay; }));
    EXPECT_EQ(player->currentQOLMItem(), nullptr);
    player->play();
    EXPECT_FLOAT_EQ(player->rate(), 1);
    player->pause();
    player->seektoContentTimeInterval(20);
    settle();
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(adItem->currentTime()), 0);
}

TEST_F(QOLMPlayerTest, StartsWithEmptyHoldersAndOneObservationPerWatchedProperty) {
    EXPECT_EQ(player->boundaryObserver(), nullptr);
    EXPECT_EQ(player->periodObserver(), nullptr);
    EXPECT_TRUE(player->eventListeners().isArray());
    EXPECT_EQ(player->eventListeners().count(), 0u);
    EXPECT_TRUE(player->eventObservers().isNone());
    EXPECT_EQ(player->observationCount(dynamic_cast<const void*>(player.get()), "rate"), 1u);
    EXPECT_EQ(player->observationCount(dynamic_cast<const void*>(player.get()), "externalPlaybackActive"), 1u);
}

}  // namespace
}  // namespace ztr::test
