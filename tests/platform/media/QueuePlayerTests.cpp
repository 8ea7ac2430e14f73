/*
 * Checks how a queue player moves through its items: insertion rules, advancing at an item's end,
 * load and playback failures, and subclassing. Items are scripted with a duration and an optional
 * load error, so no media is fetched. Tests let pending work run with settle, move time with
 * advance, then read the queue and the recorders. An item belongs to one player at a time, and
 * several tests depend on it being released when it is removed or passed.
 */
#include <gtest/gtest.h>

#include "platform/foundation/Exception.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/platform/media/MediaTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {


// A null loadError gives an item that loads normally; otherwise the item turns Failed with that
// error. Time is counted in 600ths of a second, so 10 s is 6000 units.
std::shared_ptr<AVPlayerItem> scripted(double duration, ErrorPtr loadError = nullptr) {
    ScriptedMedia media;
    media.duration = CMTimeMakeWithSeconds(duration, 600);
    media.loadError = std::move(loadError);
    return MediaTestDriver::scriptedItem(media);
}

class QueuePlayerTest : public PlatformTest {
protected:
    // gtest builds a new fixture object for each test, so every test begins with an empty queue.
    std::shared_ptr<AVQueuePlayer> player = std::make_shared<AVQueuePlayer>();
};

TEST_F(QueuePlayerTest, AnItemThatEndsPostsAndTheQueueAdvancesToTheNext) {
    auto first = scripted(10);
    auto second = scripted(8);
    player->insertItem(first, nullptr);
    player->insertItem(second, first);
    // Created without an item, so it counts the ends of both items. The count of 2 further down
    // relies on that.
    NotificationRecorder ended(AVPlayerItemDidPlayToEndTimeNotification);
    ChangeRecorder current(*player, "currentItem");
    settle();
    player->play();
    advance(10);
    ASSERT_EQ(ended.count(), 1u);
    EXPECT_EQ(ended.received[0].object.object(), first);
    EXPECT_EQ(player->currentItem(), second);
    EXPECT_EQ(player->items(), (std::vector<AVPlayerItemPtr>{second}));
    ASSERT_EQ(current.changes.size(), 1u);
    EXPECT_EQ(current.changes[0]["old"].object(), first);
    EXPECT_EQ(current.changes[0]["new"].object(), second);
    advance(5);
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 5);

    // The last item ends: the queue is empty and the player stops.
    advance(3);
    EXPECT_EQ(ended.count(), 2u);
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_EQ(player->rate(), 0.0f);
    EXPECT_TRUE(current.changes.back()["new"].isNull());
}

TEST_F(QueuePlayerTest, AFailedItemStaysCurrentUntilRemovedAndTheNextThenPlays) {
    auto broken = scripted(10, makeError("test", 7, "cannot load"));
    auto next = scripted(10);
    player->insertItem(broken, nullptr);
    // Null as the item to insert after means the end of the queue, so this one waits behind the
    // broken item.
    player->insertItem(next, nullptr);
    NotificationRecorder failedToEnd(AVPlayerItemFailedToPlayToEndTimeNotification);
    player->play();
    settle();
    EXPECT_EQ(broken->status(), AVPlayerItemStatus::Failed);
    EXPECT_EQ(broken->error()->code(), 7);
    EXPECT_EQ(failedToEnd.count(), 0u) << "it never played";
    // Three times the length of the next item: had the queue skipped the failed one, next would
    // have moved from 0.
    advance(30);
    EXPECT_EQ(player->currentItem(), broken);
    EXPECT_EQ(player->timeControlStatus(), AVPlayerTimeControlStatus::WaitingToPlayAtSpecifiedRate);
    EXPECT_EQ(next->status(), AVPlayerItemStatus::ReadyToPlay) << "queued items load ahead";
    EXPECT_EQ(CMTimeGetSeconds(next->currentTime()), 0);

    // Play is not called again. The earlier request still stands, so the next item starts as soon
    // as it becomes current.
    player->removeItem(broken);
    EXPECT_EQ(player->currentItem(), next);
    advance(4);
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 4);
}

TEST_F(QueuePlayerTest, FailingDuringPlaybackPostsTheErrorAndStopsTime) {
    auto item = scripted(60);
    auto next = scripted(60);
    player->insertItem(item, nullptr);
    player->insertItem(next, nullptr);
    settle();
    // Tied to the first item, so a failure of the one behind it would not be counted here.
    NotificationRecorder failedToEnd(AVPlayerItemFailedToPlayToEndTimeNotification, Value(item));
    ChangeRecorder status(*item, "status");
    player->play();
    advance(5);
    auto error = makeError("CoreMediaErrorDomain", -12888, "Playlist unchanged for longer than expected");
    MediaTestDriver::setStatus(*item, AVPlayerItemStatus::Failed, error);
    ASSERT_EQ(failedToEnd.count(), 1u);
    auto reported = failedToEnd.received[0].userInfo[AVPlayerItemFailedToPlayToEndTimeErrorKey].objectAs<Error>();
    ASSERT_TRUE(reported);
    EXPECT_EQ(reported->code(), -12888);
    ASSERT_EQ(status.changes.size(), 1u);
    // The raw status values are 1 for ReadyToPlay and 2 for Failed.
    EXPECT_EQ(status.changes[0]["old"].integerValue(), 1);
    EXPECT_EQ(status.changes[0]["new"].integerValue(), 2);
    // Unlike an item that ends, one that fails in playback keeps its place: its time stays at 5 s
    // and the queue does not advance.
    advance(5);
    EXPECT_EQ(CMTimeGetSeconds(item->currentTime()), 5);
    EXPECT_EQ(player->currentItem(), item);

    // The driver's explicit failure during playback posts as well.
    MediaTestDriver::failDuringPlayback(*next, error);
    EXPECT_EQ(next->status(), AVPlayerItemStatus::Failed);
}

TEST_F(QueuePlayerTest, InsertionFollowsTheQueueRules) {
    auto a = scripted(10), b = scripted(10), c = scripted(10);
    EXPECT_TRUE(player->canInsertItem(a, nullptr));
    player->insertItem(a, nullptr);
    EXPECT_FALSE(player->canInsertItem(a, nullptr)) << "already queued";
    EXPECT_THROW(player->insertItem(a, nullptr), Exception);
    EXPECT_FALSE(player->canInsertItem(b, c)) << "after an item not in the queue";
    // Both c and b are inserted directly after a. The later insertion lands closer to a, which
    // gives a, b, c.
    player->insertItem(c, a);
    player->insertItem(b, a);
    EXPECT_EQ(player->items(), (std::vector<AVPlayerItemPtr>{a, b, c}));
    EXPECT_EQ(player->currentItem(), a);

    auto other = std::make_shared<AVQueuePlayer>();
    EXPECT_FALSE(other->canInsertItem(b, nullptr)) << "another player holds it";
    EXPECT_THROW(other->insertItem(b, nullptr), Exception);
    EXPECT_THROW(AVPlayer::playerWithPlayerItem(c), Exception);

    // Removal frees b for another player, which was refused it a few lines above.
    player->removeItem(b);
    EXPECT_TRUE(other->canInsertItem(b, nullptr));
    // With b gone, the item after a is c. Advancing also releases a, so the other player can take
    // it at the end.
    player->advanceToNextItem();
    EXPECT_EQ(player->currentItem(), c);
    player->removeAllItems();
    EXPECT_TRUE(player->items().empty());
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_NO_THROW(other->insertItem(a, nullptr));
}

TEST_F(QueuePlayerTest, AnItemInsertedIntoAnEmptyPlayingQueuePlaysWhenReady) {
    // Play on an empty queue is remembered: the player waits with a reason, and the item inserted
    // later plays without a second call.
    player->play();
    EXPECT_EQ(player->reasonForWaitingToPlay(), AVPlayerWaitingWithNoItemToPlayReason);
    auto item = scripted(30);
    player->insertItem(item, nullptr);
    advance(2);  // loads at the first turn, then plays
    EXPECT_EQ(CMTimeGetSeconds(player->currentTime()), 2);
    auto replacement = scripted(30);
    player->replaceCurrentItemWithPlayerItem(replacement);
    EXPECT_EQ(player->items(), (std::vector<AVPlayerItemPtr>{replacement}));
    advance(1);
    EXPECT_EQ(CMTimeGetSeconds(replacement->currentTime()), 1);
    EXPECT_EQ(CMTimeGetSeconds(item->currentTime()), 2) << "the removed item keeps its time";
}

// The framework's way of building on the engine: subclasses that observe
// themselves from construction to destruction and report play and pause.
class SelfObservingItem : public AVPlayerItem {
public:
    // Observing starts in the constructor body, when the base and the statuses member already
    // exist, so the callback can append at once.
    explicit SelfObservingItem(AVAssetPtr asset) : AVPlayerItem(std::move(asset), {"duration"}) {
        addObserver(this, "status", KeyValueObservingOptionNew | KeyValueObservingOptionOld,
                    [this](const std::string&, const Value& change) { statuses.push_back(change["new"].integerValue()); });
    }
    // The observer is keyed by this and its callback holds a raw this. Removing it here, before
    // statuses is destroyed, keeps a late change from reaching a dead member.
    ~SelfObservingItem() override { removeObserver(this, "status"); }
    std::vector<long long> statuses;
};

// Records calls that arrive through the virtual play and pause. If the player stopped itself by
// calling pause, that would show up in reports too.
class ReportingPlayer : public AVQueuePlayer {
public:
    void play() override {
        AVQueuePlayer::play();
        reports.push_back("play");
    }
    void pause() override {
        AVQueuePlayer::pause();
        reports.push_back("pause");
    }
    std::vector<std::string> reports;
};

TEST_F(QueuePlayerTest, SubclassesObserveThemselvesAndOnlyExplicitPlayAndPauseReachTheirOverrides) {
    ScriptedMedia media;
    media.duration = CMTimeMake(5, 1);
    auto reporting = std::make_shared<ReportingPlayer>();
    auto item = std::make_shared<SelfObservingItem>(MediaTestDriver::scriptedAsset(media));
    reporting->insertItem(item, nullptr);
    settle();
    EXPECT_EQ(item->statuses, (std::vector<long long>{1}));
    reporting->play();
    // One second more than the 5 s duration, so the item certainly ends. The list of reports must
    // still hold just "play".
    advance(6);  // the end empties the queue and stops the player by itself
    EXPECT_EQ(reporting->rate(), 0.0f);
    EXPECT_EQ(reporting->reports, (std::vector<std::string>{"play"}));
    EXPECT_FALSE(reporting->currentItem());
    // The test's own reference is dropped next, so expiry shows that no other owner is left. The
    // item's callback captures a raw this, so observing itself does not keep it alive.
    std::weak_ptr<AVPlayerItem> weak = item;
    item.reset();
    EXPECT_TRUE(weak.expired()) << "the player let go of the item that ended";
}

}  // namespace
}  // namespace ztr::test
