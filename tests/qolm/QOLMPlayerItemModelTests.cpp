#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "AVPlayerItem_QOLM.h"
#include "AVPlayer_QOLM.h"
#include "NSObject_QOLM.h"
#include "QOLMPlayerItemModel.h"
#include "QOLMSnapshot.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/support/TestEnvironment.h"

namespace {

using platform::AVAssetTrack;
using platform::CMTime;
using platform::MediaTestDriver;

class QOLMPlayerItemModelTest : public ztr::test::PlatformTest {
protected:
    static platform::AVAssetTrackPtr track(const char* type, platform::CGSize size = {}, float fps = 0,
                                           bool playable = true) {
        auto t = std::make_shared<AVAssetTrack>(static_cast<std::int32_t>(++nextTrackID), type);
        t->setNaturalSize(size);
        t->setNominalFrameRate(fps);
        t->setPlayable(playable);
        return t;
    }
    static inline int nextTrackID = 0;
};

TEST_F(QOLMPlayerItemModelTest, FactsOfAnItemWithoutLogOrVideo) {
    // Not ready yet: no access-log entry.
    auto item = MediaTestDriver::scriptedItem({}, "https://media.test/clip/master.m3u8");
    MediaTestDriver::setTracks(*item, {track(platform::AVMediaTypeAudio)});
    MediaTestDriver::setDuration(*item, platform::CMTimeMake(600, 10));
    MediaTestDriver::setPresentationSize(*item, {640, 360});
    ASSERT_FALSE(item->accessLog());

    QOLMPlayerItemModel model(*item, platform::CMTimeMake(45, 1));
    EXPECT_EQ(model.contentDuration(), platform::CMTimeMake(45, 1));
    EXPECT_EQ(model.duration().value, 600);
    EXPECT_EQ(model.duration().timescale, 10);
    EXPECT_EQ(model.status(), 0);
    EXPECT_EQ(model.presentationSize(), (platform::CGSize{640, 360}));
    EXPECT_EQ(model.mediaTypes(), platform::Value::array({platform::AVMediaTypeAudio}));
    // No video track, no access-log event.
    EXPECT_EQ(model.framerate(), 0);
    EXPECT_EQ(model.naturalSize(), (platform::CGSize{0, 0}));
    EXPECT_FALSE(model.playable());
    EXPECT_FALSE(model.playbackType());
    EXPECT_FALSE(model.isLive());
    EXPECT_EQ(model.observedBitrate(), 0);
    EXPECT_EQ(model.indicatedBitrate(), 0);
    EXPECT_EQ(model.numberOfBytesTransferred(), 0);
    EXPECT_EQ(model.numberOfStalls(), 0);
    EXPECT_EQ(model.durationWatched(), 0);
    EXPECT_EQ(model.snapshotContentTime(), platform::kCMTimeZero);
    EXPECT_EQ(model.snapshotStreamTime(), item->currentTime());
    EXPECT_EQ(model.assetType(), "m3u8");
}

TEST_F(QOLMPlayerItemModelTest, LastVideoTrackAndLatestLogEventWin) {
    auto item = MediaTestDriver::scriptedItem();
    MediaTestDriver::setStatus(*item, platform::AVPlayerItemStatus::ReadyToPlay);
    MediaTestDriver::setTracks(*item, {track(platform::AVMediaTypeAudio), track(platform::AVMediaTypeVideo, {1280, 720}, 25),
                                       track(platform::AVMediaTypeVideo, {1920, 1080}, 30, false)});
    MediaTestDriver::setDuration(*item, platform::kCMTimeIndefinite);
    auto first = std::make_shared<platform::AVPlayerItemAccessLogEvent>();
    first->playbackType = "VOD";
    first->observedBitrate = 1e6;
    MediaTestDriver::addAccessLogEvent(*item, first);
    auto latest = std::make_shared<platform::AVPlayerItemAccessLogEvent>();
    latest->playbackType = "LIVE";
    latest->observedBitrate = 4.5e6;
    latest->indicatedBitrate = 5e6;
    latest->numberOfBytesTransferred = 123456;
    latest->numberOfStalls = 2;
    MediaTestDriver::addAccessLogEvent(*item, latest);

    QOLMPlayerItemModel model(*item, platform::kCMTimeZero);
    EXPECT_EQ(model.status(), 1);
    EXPECT_EQ(model.mediaTypes().count(), 3u);
    EXPECT_EQ(model.framerate(), 30);
    EXPECT_EQ(model.naturalSize(), (platform::CGSize{1920, 1080}));
    EXPECT_FALSE(model.playable());
    EXPECT_EQ(model.playbackType(), "LIVE");
    EXPECT_TRUE(model.isLive());
    EXPECT_EQ(model.observedBitrate(), 4.5e6);
    EXPECT_EQ(model.indicatedBitrate(), 5e6);
    EXPECT_EQ(model.numberOfBytesTransferred(), 123456);
    EXPECT_EQ(model.numberOfStalls(), 2);
    // The engine keeps the watched time of the latest entry itself.
    EXPECT_EQ(model.durationWatched(), item->accessLog()->events().back()->durationWatched);
    // An indefinite duration keeps only value and timescale (both 0), marked valid.
    EXPECT_EQ(model.duration().value, 0);
    EXPECT_EQ(model.duration().timescale, 0);
    EXPECT_EQ(model.duration().flags, platform::kCMTimeFlags_Valid);
    EXPECT_FALSE(platform::CMTimeIsIndefinite(model.duration()));
    // Readings of such a time never divide by its zero timescale.
    EXPECT_TRUE(std::isnan(platform::CMTimeGetSeconds(model.duration())));

    // The record does not follow the item.
    MediaTestDriver::setStatus(*item, platform::AVPlayerItemStatus::Failed);
    MediaTestDriver::setTracks(*item, {});
    EXPECT_EQ(model.status(), 1);
    EXPECT_EQ(model.mediaTypes().count(), 3u);
}

TEST_F(QOLMPlayerItemModelTest, PlaybackTypeIsLiveOnlyForExactlyLIVE) {
    for (const char* type : {"live", "VOD", "FILE", ""}) {
        auto item = MediaTestDriver::scriptedItem();
        auto event = std::make_shared<platform::AVPlayerItemAccessLogEvent>();
        event->playbackType = type;
        MediaTestDriver::addAccessLogEvent(*item, event);
        EXPECT_FALSE(QOLMPlayerItemModel(*item, platform::kCMTimeZero).isLive()) << type;
    }
}

TEST_F(QOLMPlayerItemModelTest, SnapshotKeepsTheItemModelAndDescribesTimesAsBoxedValues) {
    auto item = MediaTestDriver::scriptedItem();
    auto model = std::make_shared<QOLMPlayerItemModel>(*item, platform::CMTimeMake(90, 1));
    QOLMSnapshot snapshot;
    snapshot.setPlayerItemModel(model);
    EXPECT_EQ(snapshot.playerItemModel(), model);  // strong: the very record
    EXPECT_EQ(snapshot.valueForKey("playerItemModel").object().get(), model.get());

    std::string text = NSObject_QOLM::QOLM_autoPropertyDescription(*model);
    EXPECT_EQ(text.rfind("<QOLMPlayerItemModel> :\n[contentDuration: ", 0), 0u) << text;
    model->setValueForKey("contentDuration", model->valueForKey("snapshotContentTime"));
    EXPECT_EQ(model->contentDuration(), platform::kCMTimeZero);
}

TEST_F(QOLMPlayerItemModelTest, ObserverRemovalToleratesWhatIsNotRegistered) {
    auto item = MediaTestDriver::scriptedItem();
    auto player = std::make_shared<platform::AVPlayer>(item);
    int statusChanges = 0;
    item->addObserver(item.get(), "status", platform::KeyValueObservingOptionNew,
                      [&](const std::string&, const platform::Value&) { ++statusChanges; });
    AVPlayerItem_QOLM::QOLM_removeSelfAsObserverForKeyPath(*item, "status");
    AVPlayerItem_QOLM::QOLM_removeSelfAsObserverForKeyPath(*item, "status");  // a second time: nothing
    MediaTestDriver::setStatus(*item, platform::AVPlayerItemStatus::ReadyToPlay);
    EXPECT_EQ(statusChanges, 0);

    player->addObserver(player.get(), "rate", platform::KeyValueObservingOptionNew,
                        [](const std::string&, const platform::Value&) {});
    AVPlayer_QOLM::QOLM_removeSelfAsObserverForKeyPath(*player, "rate");
    EXPECT_FALSE(player->isObserving(player.get(), "rate"));
    AVPlayer_QOLM::QOLM_removeSelfAsObserverForKeyPath(*player, "muted");

    auto token = player->addPeriodicTimeObserverForInterval(platform::CMTimeMake(1, 2), nullptr, [](const CMTime&) {});
    AVPlayer_QOLM::QOLM_removeTimeObserver(*player, token);
    AVPlayer_QOLM::QOLM_removeTimeObserver(*player, token);  // already gone
    AVPlayer_QOLM::QOLM_removeTimeObserver(*player, nullptr);
    auto other = std::make_shared<platform::AVPlayer>();
    auto foreign = other->addPeriodicTimeObserverForInterval(platform::CMTimeMake(1, 1), nullptr, [](const CMTime&) {});
    AVPlayer_QOLM::QOLM_removeTimeObserver(*player, foreign);  // another player's token: ignored
    other->removeTimeObserver(foreign);                        // still registered with its own player
}

}  // namespace
