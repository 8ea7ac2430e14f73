#include <gtest/gtest.h>

#include "platform/media/AVError.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/media/AVURLAsset.h"
#include "platform/media/MediaValue.h"
#include "platform/net/HTTPError.h"
#include "tests/platform/media/MediaTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {


class PlayerItemLoadingTest : public MediaTest {
protected:
    std::shared_ptr<AVQueuePlayer> player = std::make_shared<AVQueuePlayer>();
};

TEST_F(PlayerItemLoadingTest, StatusIsObservedWithOldAndNewValuesAndDurationComesFromTheVODPlaylist) {
    serve("/vod.m3u8", "vod.m3u8");
    auto item = itemAt("/vod.m3u8");
    ChangeRecorder status(*item, "status");
    ChangeRecorder duration(*item, "duration");
    EXPECT_TRUE(CMTimeIsIndefinite(item->duration()));
    player->insertItem(item, nullptr);
    ASSERT_TRUE(waitForStatus(*item));
    ASSERT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay) << item->error()->description();
    ASSERT_EQ(status.changes.size(), 1u);
    EXPECT_EQ(status.changes[0]["old"].integerValue(), 0);
    EXPECT_EQ(status.changes[0]["new"].integerValue(), 1);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(item->duration()), 25.5);
    ASSERT_EQ(duration.changes.size(), 1u);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(*MediaValue::timeFrom(duration.changes[0]["new"])), 25.5);
    EXPECT_TRUE(item->isPlaybackLikelyToKeepUp());
    ASSERT_EQ(item->seekableTimeRanges().size(), 1u);
    EXPECT_EQ(CMTimeRangeGetEnd(item->seekableTimeRanges()[0]), item->duration());

    auto log = item->accessLog();
    ASSERT_TRUE(log);
    ASSERT_EQ(log->events().size(), 1u);
    EXPECT_EQ(log->events()[0]->playbackType, "VOD");
    EXPECT_EQ(log->events()[0]->URI, server.url("/vod.m3u8"));
    EXPECT_EQ(log->events()[0]->serverAddress, "127.0.0.1");

    // It plays to its end on the clock.
    NotificationRecorder ended(AVPlayerItemDidPlayToEndTimeNotification, Value(item));
    player->play();
    advance(25);
    EXPECT_EQ(ended.count(), 0u);
    advance(0.5);
    EXPECT_EQ(ended.count(), 1u);
}

TEST_F(PlayerItemLoadingTest, ALivePlaylistHasAnIndefiniteDuration) {
    serve("/live.m3u8", "live.m3u8");
    auto item = itemAt("/live.m3u8");
    player->insertItem(item, nullptr);
    ASSERT_TRUE(waitForStatus(*item));
    ASSERT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay);
    EXPECT_TRUE(CMTimeIsIndefinite(item->duration()));
    EXPECT_EQ(item->accessLog()->events()[0]->playbackType, "LIVE");
    ASSERT_EQ(item->seekableTimeRanges().size(), 1u);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(item->seekableTimeRanges()[0].duration), 18.0);
}

TEST_F(PlayerItemLoadingTest, AMasterPlaylistIsFollowedToItsFirstVariant) {
    serve("/show/master.m3u8", "master.m3u8");
    serve("/show/video/720p.m3u8", "video/720p.m3u8");
    auto item = itemAt("/show/master.m3u8");
    NotificationRecorder newEntries(AVPlayerItemNewAccessLogEntryNotification, Value(item));
    player->insertItem(item, nullptr);
    ASSERT_TRUE(waitForStatus(*item));
    ASSERT_EQ(item->status(), AVPlayerItemStatus::ReadyToPlay);

    // The playlists, then the segments the item buffers before it is ready.
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].path, "/show/master.m3u8");
    EXPECT_EQ(requests[1].path, "/show/video/720p.m3u8");
    EXPECT_EQ(requests[2].path, "/show/video/720p/0.ts");
    EXPECT_EQ(requests[4].path, "/show/video/720p/2.ts");
    EXPECT_NEAR(CMTimeGetSeconds(item->duration()), 10.01, 1e-9);
    EXPECT_EQ(item->presentationSize(), (CGSize{1280, 720}));
    ASSERT_EQ(item->tracks().size(), 2u);
    EXPECT_EQ(item->tracks()[0]->assetTrack()->mediaType(), AVMediaTypeVideo);
    EXPECT_NEAR(item->tracks()[0]->assetTrack()->nominalFrameRate(), 29.97, 1e-3);
    EXPECT_EQ(item->tracks()[1]->assetTrack()->mediaType(), AVMediaTypeAudio);

    auto log = item->accessLog();
    ASSERT_EQ(log->events().size(), 1u);
    EXPECT_EQ(log->events()[0]->indicatedBitrate, 2500000);
    EXPECT_EQ(log->events()[0]->observedBitrate, 2500000);
    EXPECT_EQ(log->events()[0]->URI, server.url("/show/video/720p.m3u8"));
    EXPECT_EQ(log->events()[0]->numberOfMediaRequests, 2);
    EXPECT_EQ(newEntries.count(), 1u);

    // A peak bit rate below the variant switches to the best one under it.
    item->setPreferredPeakBitRate(1000000);
    EXPECT_EQ(newEntries.count(), 2u);
    EXPECT_EQ(item->accessLog()->events().back()->indicatedBitrate, 800000);
    item->setPreferredPeakBitRate(1000000);
    EXPECT_EQ(newEntries.count(), 2u);

    // The legible group: the variant's subtitles and captions, not the other group's.
    auto group = item->asset()->mediaSelectionGroupForMediaCharacteristic(AVMediaCharacteristicLegible);
    ASSERT_TRUE(group);
    std::vector<std::string> names;
    for (const auto& o : group->options()) names.push_back(o->displayName());
    EXPECT_EQ(names, (std::vector<std::string>{"English", "Español", "English (forced)", "English CC"}));
    EXPECT_TRUE(group->options()[2]->hasMediaCharacteristic(AVMediaCharacteristicContainsOnlyForcedSubtitles));
    EXPECT_EQ(group->options()[1]->extendedLanguageTag(), "es-419");
    EXPECT_EQ(AVMediaSelectionGroup::mediaSelectionOptionsFromArray(group->options(), "es_MX").size(), 1u);

    NotificationRecorder selectionChanged(AVPlayerItemMediaSelectionDidChangeNotification, Value(item));
    EXPECT_EQ(item->currentMediaSelection()->selectedMediaOptionInMediaSelectionGroup(group), nullptr);
    item->selectMediaOption(group->options()[1], group);
    EXPECT_EQ(item->currentMediaSelection()->selectedMediaOptionInMediaSelectionGroup(group), group->options()[1]);
    auto foreign = std::make_shared<AVMediaSelectionOption>(AVMediaTypeSubtitle, "Other", "fr", std::vector<std::string>{});
    item->selectMediaOption(foreign, group);
    EXPECT_EQ(item->currentMediaSelection()->selectedMediaOptionInMediaSelectionGroup(group), group->options()[1]);
    item->selectMediaOption(nullptr, group);
    EXPECT_EQ(item->currentMediaSelection()->selectedMediaOptionInMediaSelectionGroup(group), nullptr);
    EXPECT_EQ(selectionChanged.count(), 2u);
}

TEST_F(PlayerItemLoadingTest, ItemsThatCannotLoadFailWithAClearError) {
    serveText("/missing.m3u8", "Not Found", 404);
    serveText("/page.m3u8", "<html><body>Welcome</body></html>");
    serve("/broken/master.m3u8", "master.m3u8");  // its variant is not served
    struct Case {
        const char* name;
        std::string url;
        long long code;
        std::string underlyingDomain;
        long long underlyingCode;
    };
    const Case cases[] = {
        {"not http", "ftp://127.0.0.1/vod.m3u8", AVErrorUnknown, kURLErrorDomain, kURLErrorUnsupportedURL},
        {"a file", "file:///tmp/vod.m3u8", AVErrorUnknown, kURLErrorDomain, kURLErrorUnsupportedURL},
        {"404", server.url("/missing.m3u8"), AVErrorUnknown, kURLErrorDomain, kURLErrorBadServerResponse},
        {"not a playlist", server.url("/page.m3u8"), AVErrorFileFormatNotRecognized, "", 0},
        {"variant missing", server.url("/broken/master.m3u8"), AVErrorUnknown, kURLErrorDomain,
         kURLErrorBadServerResponse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto item = AVPlayerItem::playerItemWithURL(url(c.url));
        ChangeRecorder status(*item, "status");
        player->insertItem(item, nullptr);
        ASSERT_TRUE(waitForStatus(*item));
        EXPECT_EQ(item->status(), AVPlayerItemStatus::Failed);
        ASSERT_TRUE(item->error());
        EXPECT_EQ(item->error()->domain(), AVFoundationErrorDomain);
        EXPECT_EQ(item->error()->code(), c.code);
        auto underlying = item->error()->userInfo()[kUnderlyingErrorKey].objectAs<Error>();
        if (c.underlyingDomain.empty()) {
            EXPECT_FALSE(underlying);
        } else {
            ASSERT_TRUE(underlying);
            EXPECT_EQ(underlying->domain(), c.underlyingDomain);
            EXPECT_EQ(underlying->code(), c.underlyingCode);
        }
        ASSERT_EQ(status.changes.size(), 1u);
        EXPECT_EQ(status.changes[0]["new"].integerValue(), 2);
        player->removeAllItems();
    }
    EXPECT_EQ(server.requestCount(), 4u) << "nothing was fetched for the other schemes";
    EXPECT_NE(std::string::npos,
              AVPlayerItem::playerItemWithURL(url(server.url("/missing.m3u8")))->description().find("missing.m3u8"));
}

TEST_F(PlayerItemLoadingTest, AssetKeysLoadAsynchronouslyAndLoadingCanBeCancelled) {
    serve("/vod.m3u8", "vod.m3u8");
    auto asset = AVURLAsset::URLAssetWithURL(url(server.url("/vod.m3u8")));
    EXPECT_EQ(asset->statusOfValueForKey("duration"), AVKeyValueStatus::Unknown);
    EXPECT_FALSE(CMTimeIsValid(asset->duration()));
    int completions = 0;
    asset->loadValuesAsynchronouslyForKeys({"tracks", "duration"}, [&] {
        EXPECT_TRUE(isMainThread());
        ++completions;
    });
    EXPECT_EQ(asset->statusOfValueForKey("duration"), AVKeyValueStatus::Loading);
    ASSERT_TRUE(runUntil([&] { return completions == 1; }));
    EXPECT_EQ(asset->statusOfValueForKey("tracks"), AVKeyValueStatus::Loaded);
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(asset->duration()), 25.5);
    EXPECT_TRUE(asset->isPlayable());
    asset->loadValuesAsynchronouslyForKeys({"duration"}, [&] { ++completions; });
    EXPECT_EQ(completions, 1) << "later, even when already loaded";
    settle();
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(server.requestCount(), 4u) << "the playlist and its three segments, once";

    server.get("/slow.m3u8", Reply::fixture("media/vod.m3u8", kPlaylistType).hold());
    auto slow = AVURLAsset::URLAssetWithURL(url(server.url("/slow.m3u8")));
    bool cancelledDone = false;
    slow->loadValuesAsynchronouslyForKeys({"duration"}, [&] { cancelledDone = true; });
    ASSERT_TRUE(server.waitForHeld(1));
    slow->cancelLoading();
    settle();
    EXPECT_TRUE(cancelledDone);
    EXPECT_EQ(slow->statusOfValueForKey("duration"), AVKeyValueStatus::Cancelled);
    server.release();
}

TEST_F(PlayerItemLoadingTest, HeaderFieldsOfTheAssetOptionsAreSent) {
    serve("/vod.m3u8", "vod.m3u8");
    Value options = Value::dictionary(
        {{AVURLAssetHTTPHeaderFieldsKey, Value::dictionary({{"X-Playback-Session", "abc"}, {"Bad", 4}})}});
    auto asset = AVURLAsset::URLAssetWithURL(url(server.url("/vod.m3u8")), options);
    bool done = false;
    asset->loadValuesAsynchronouslyForKeys({"duration"}, [&] { done = true; });
    ASSERT_TRUE(runUntil([&] { return done; }));
    // The playlist's request and its segments' carry them.
    ASSERT_EQ(server.requests().size(), 4u);
    for (const auto& r : server.requests()) {
        EXPECT_EQ(r.header("X-Playback-Session"), "abc") << r.path;
        EXPECT_FALSE(r.hasHeader("Bad"));
    }
}

}  // namespace
}  // namespace ztr::test
