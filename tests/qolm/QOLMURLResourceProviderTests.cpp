#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "QOLMURLResourceConfiguration.h"
#include "QOLMURLResourceProvider.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/qolm/QOLMPlaybackTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

// Drives providers the way the playlist manager does: one after the other on
// one player; a provider that ends is cleaned up and the next one loads. A
// failed provider waits for the test to take its item out (moveOnAfterFailure).
class MiniPlaylist : public QOLMResourceProviderDelegate, public std::enable_shared_from_this<MiniPlaylist> {
public:
    void start(std::vector<Provider> list) {
        providers = std::move(list);
        next();
    }
    void moveOnAfterFailure() {
        player->removeItem(items.back());
        current->cleanup();
        next();
    }

    void resourceProviderLoadCompleted(const Provider& provider) override {
        events.push_back("loaded " + name(provider));
        if (provider != current) return;
        auto item = provider->resourcePlayerItem();
        if (!item) {
            events.push_back("no content " + name(provider));
            return;
        }
        items.push_back(item);
        player->insertItem(item, nullptr);
        provider->play();
    }
    std::shared_ptr<QOLMPlayer> playerForResourceProvider(const Provider&) override { return player; }
    void resourceProviderDidStartContent(const Provider& p) override { events.push_back("start " + name(p)); }
    void resourceProviderDidEndContent(const Provider& p) override { events.push_back("end content " + name(p)); }
    void resourceProviderDidEndPlayingResource(const Provider& provider) override {
        events.push_back("end " + name(provider));
        provider->cleanup();
        next();
    }
    void playbackFailedWithError(const Provider& p, const ErrorPtr& error) override {
        events.push_back("failed " + name(p) + " " + std::to_string(error->code()));
    }

    std::string name(const Provider& provider) const {
        auto it = std::find(providers.begin(), providers.end(), provider);
        return it == providers.end() ? "?" : std::to_string(it - providers.begin());
    }
    bool saw(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

    std::shared_ptr<QOLMPlayer> player = std::make_shared<QOLMPlayer>();
    std::vector<Provider> providers;
    Provider current;
    std::size_t index = 0;
    std::vector<std::shared_ptr<QOLMPlayerItem>> items;
    std::vector<std::string> events;
    bool finished = false;

private:
    void next() {
        if (index >= providers.size()) {
            finished = true;
            events.push_back("finished");
            return;
        }
        current = providers[index++];
        current->setDelegate(weak_from_this());
        current->kickOffResourceLoad();
    }
};

class QOLMURLResourceProviderTest : public QOLMPlaybackTest {
protected:
    std::shared_ptr<QOLMURLResourceProvider> providerFor(std::optional<std::string> url, bool fairplay = false) {
        auto configuration = std::make_shared<QOLMURLResourceConfiguration>();
        configuration->setAssetURLString(std::move(url));
        configuration->setIsFairplayProtected(fairplay);
        return QOLMURLResourceProvider::create(configuration);
    }
    bool waitFor(const std::string& event) {
        return runUntil([&] { return playlist->saw(event); });
    }

    std::shared_ptr<MiniPlaylist> playlist = std::make_shared<MiniPlaylist>();
};

TEST_F(QOLMURLResourceProviderTest, PlaysAnHLSPlaylistFromTheServerToItsEnd) {
    NotificationRecorder kicked(kQOLMReourceLoadKickedOff);
    auto provider = providerFor(server.url("/vod.m3u8"));
    ASSERT_TRUE(provider);
    EXPECT_EQ(provider->assetType(), "m3u8");
    EXPECT_EQ(provider->resolvedContentURLString(), server.url("/vod.m3u8"));

    playlist->start({provider});
    // The load completes inside the kick-off.
    EXPECT_EQ(playlist->events, std::vector<std::string>{"loaded 0"});
    ASSERT_EQ(kicked.count(), 1u);
    EXPECT_EQ(kicked.received[0].object.object(), provider);
    ASSERT_EQ(playlist->items.size(), 1u);
    auto item = playlist->items[0];
    EXPECT_EQ(item->delegate(), provider);

    ASSERT_TRUE(waitFor("start 0"));
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(item->contentDuration()), 22.5);
    EXPECT_FLOAT_EQ(playlist->player->rate(), 1);
    advance(22.4);
    EXPECT_FALSE(playlist->saw("end 0"));
    EXPECT_NEAR(CMTimeGetSeconds(item->currentTime()), 22.4, 1e-6);
    advance(0.2);
    EXPECT_EQ(playlist->events,
              (std::vector<std::string>{"loaded 0", "start 0", "end content 0", "end 0", "finished"}));
    EXPECT_TRUE(provider->isCleanedUp());
}

TEST_F(QOLMURLResourceProviderTest, AnItemThatEndsAdvancesTheQueueToTheNextProvider) {
    auto first = providerFor(server.url("/short.m3u8"));
    auto second = providerFor(server.url("/vod.m3u8"));
    playlist->start({first, second});
    ASSERT_TRUE(waitFor("start 0"));
    advance(4.1);
    ASSERT_TRUE(playlist->saw("end 0"));
    ASSERT_EQ(playlist->items.size(), 2u);
    EXPECT_EQ(playlist->player->items(), std::vector<AVPlayerItemPtr>{playlist->items[1]});
    EXPECT_EQ(playlist->player->currentItem(), playlist->items[1]);
    ASSERT_TRUE(waitFor("start 1"));
    advance(22.6);
    EXPECT_EQ(playlist->events,
              (std::vector<std::string>{"loaded 0", "start 0", "end content 0", "end 0", "loaded 1", "start 1",
                                        "end content 1", "end 1", "finished"}));
    EXPECT_EQ(playlist->player->currentItem(), nullptr);
}

TEST_F(QOLMURLResourceProviderTest, AFailedItemStaysCurrentUntilRemovedThenTheNextProviderPlays) {
    server.get("/gone.m3u8", Reply::withStatus(404));
    auto broken = providerFor(server.url("/gone.m3u8"));
    auto next = providerFor(server.url("/short.m3u8"));
    playlist->start({broken, next});
    ASSERT_TRUE(waitFor("failed 0 -1002"));
    auto failedItem = playlist->items[0];
    EXPECT_EQ(failedItem->status(), AVPlayerItemStatus::Failed);
    advance(10);
    EXPECT_EQ(playlist->player->currentItem(), failedItem);

    playlist->moveOnAfterFailure();
    EXPECT_EQ(playlist->player->currentItem(), playlist->items[1]);
    ASSERT_TRUE(waitFor("start 1"));
    advance(4.1);
    EXPECT_TRUE(playlist->saw("end 1"));
    EXPECT_TRUE(playlist->finished);

    // The cleaned-up provider's item failing again reaches no one.
    MediaTestDriver::setStatus(*failedItem, AVPlayerItemStatus::Failed);
    settle();
    EXPECT_EQ(std::count(playlist->events.begin(), playlist->events.end(), "failed 0 -1002"), 1);
}

TEST_F(QOLMURLResourceProviderTest, MediaOutsideHTTPFailsAsAPlaybackFailure) {
    auto provider = providerFor("file:///tmp/movie.m3u8");
    playlist->start({provider});
    ASSERT_TRUE(waitFor("failed 0 -1002"));
    EXPECT_EQ(provider->assetType(), "m3u8");
}

TEST_F(QOLMURLResourceProviderTest, WithoutAURLTheLoadStillCompletesButThereIsNoContent) {
    auto provider = providerFor(std::nullopt);
    playlist->start({provider});
    EXPECT_EQ(playlist->events, (std::vector<std::string>{"loaded 0", "no content 0"}));
    EXPECT_EQ(provider->assetType(), std::nullopt);
    EXPECT_EQ(provider->resolvedContentURLString(), std::nullopt);
    EXPECT_EQ(providerFor("not a url")->resourcePlayerItem(), nullptr);
}

TEST_F(QOLMURLResourceProviderTest, AssetTypeIsThePathExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"https://cdn.test/show/master.m3u8", "m3u8"},
        {"https://cdn.test/show/clip.mp4?token=a.b", "mp4"},
        {"https://cdn.test/show/stream", ""},
        {"not a url/clip.mov", "mov"},
    };
    for (const auto& [url, type] : cases) EXPECT_EQ(providerFor(url)->assetType(), type) << url;
}

TEST_F(QOLMURLResourceProviderTest, EachItemIsNewAndProtectedStreamsGetTheKeyExchange) {
    class KeyExchange : public AVAssetResourceLoaderDelegate {};
    QOLMPlayerItem::setFairPlayAssetLoaderDelegateMaker([] { return std::make_shared<KeyExchange>(); });
    auto loaderDelegate = [](const QOLMPlayerItem& item) {
        return std::dynamic_pointer_cast<AVURLAsset>(item.asset())->resourceLoader()->delegate();
    };
    auto plain = providerFor("https://cdn.test/a.m3u8");
    auto first = plain->resourcePlayerItem();
    auto again = plain->resourcePlayerItem();
    EXPECT_NE(first, again);
    EXPECT_EQ(again->delegate(), plain);
    EXPECT_EQ(loaderDelegate(*first), nullptr);

    auto protectedItem = providerFor("https://cdn.test/p.m3u8", true)->resourcePlayerItem();
    EXPECT_NE(loaderDelegate(*protectedItem), nullptr);
    EXPECT_EQ(loaderDelegate(*protectedItem), protectedItem->fairplayAssetLoaderDelegate());
}

}  // namespace
}  // namespace ztr::test
