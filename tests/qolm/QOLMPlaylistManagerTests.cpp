/*
 * Drives the playlist manager through whole playlists and checks it by what it posts, logs, hands
 * to its host and reports in snapshots. Items load over a loopback server while playback follows a
 * virtual clock, so tests wait for a start event before they advance the clock through an item.
 * Two levels of clean-up run through the cases: the resource clean-up drops the playlist but keeps
 * the player, the shared ads loader and the session, while the full clean-up gives up all three.
 * Further tests send failures, late reports, mute, styling and seeks to the manager and check
 * which provider, if any, they reach.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMConstants.h"
#include "QOLMIMAResourceConfiguration.h"
#include "QOLMIMAResourceProvider.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMPlayerItem.h"
#include "QOLMPlaylistManager.h"
#include "QOLMSnapshot.h"
#include "QOLMURLResourceProvider.h"
#include "platform/foundation/Error.h"
#include "platform/kits/ImaKit.h"
#include "platform/media/AVQueuePlayer.h"
#include "tests/qolm/QOLMPlaylistTestSupport.h"

using platform::AVPlayerItemPtr;
using platform::Value;
using platform::CMTimeGetSeconds;

namespace ztr::test {
namespace {

// The id is all these tests need of an ad, as it is what the trace prints after "ad=".
QOLMAdModelPtr playlistAd(const std::string& id) {
    auto model = std::make_shared<QOLMAdModel>();
    model->setAdID(id);
    return model;
}

// --- Sequencing and the event trace ---

TEST_F(QOLMPlaylistTest, TwoProvidersPlayOneAfterTheOtherWithTheExpectedTrace) {
    // The second address serves the same 4 s fixture under another name, so the content field of
    // the trace tells the two items apart.
    server.get("/second.m3u8", Reply::fixture("qolm/short.m3u8", kPlaylistType));
    auto first = urlProvider("/short.m3u8", "first");
    auto second = urlProvider("/second.m3u8", "second");
    manager->loadAndPlayResourceProviders({first, second});
    // The host is given the player during the load call itself, before any item has loaded.
    ASSERT_EQ(host->players.size(), 1u);
    EXPECT_EQ(host->players[0], manager->player());

    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    advance(4.0);  // the first item (4 s) ends; the second loads
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 2));
    advance(4.0);
    settle();

    EXPECT_EQ(trace->text(), expectedTrace("two providers"));
    // Start and finish belong to the playlist and come once, while kick-off, item start, content
    // start and content end come once for each of the two providers.
    EXPECT_EQ(trace->count(kQOLMDidStartPlaylistPlayback), 1u);
    EXPECT_EQ(trace->count(kQOLMReourceLoadKickedOff), 2u);
    EXPECT_EQ(trace->count(kQOLMContentPlayerItemStartedPlaying), 2u);
    EXPECT_EQ(trace->count(kQOLMDidStartPlayingContent), 2u);
    EXPECT_EQ(trace->count(kQOLMDidEndPlayingContent), 2u);
    ASSERT_EQ(trace->count(kQOLMDidFinishPlaylistPlayback), 1u);
    auto last = trace->lastSnapshot(kQOLMDidFinishPlaylistPlayback);
    EXPECT_EQ(last->numberOfPlays(), 2);
    EXPECT_EQ(last->currentResourceProviderClassName(), "QOLMURLResourceProvider");
    EXPECT_EQ(host->items.size(), 2u);
    EXPECT_TRUE(first->isCleanedUp());
    EXPECT_TRUE(second->isCleanedUp());
}

TEST_F(QOLMPlaylistTest, AProviderWithoutAnItemEndsAndTheNextLoadsBeforeNoContentIsPosted) {
    // A provider without a URL has no item to wait for, so it is ended and cleaned up before the
    // load call returns.
    auto empty = urlProvider(std::nullopt, "empty");
    auto next = urlProvider("/short.m3u8", "next");
    manager->loadAndPlayResourceProviders({empty, next});
    EXPECT_TRUE(empty->isCleanedUp());
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    advance(4.0);
    settle();

    EXPECT_EQ(trace->text(), expectedTrace("no content"));
    // Moved on first: the event's snapshot already shows the next provider.
    auto noContent = trace->lastSnapshot(kQOLMResourceHasNoContentToPlay);
    ASSERT_TRUE(noContent);
    // The count is 2 because the empty provider used up the first play, although nothing of it was
    // shown.
    EXPECT_EQ(noContent->numberOfPlays(), 2);
    EXPECT_EQ(noContent->resolvedContentURLString(), server.url("/short.m3u8"));
}

TEST_F(QOLMPlaylistTest, ADeferredLoadWaitsInThePlayerUntilResume) {
    auto provider = urlProvider("/short.m3u8", "deferred");
    manager->loadResourceProvider(provider);
    // A deferred item is announced as started once it is in the player, though its rate stays 0.
    // The content start comes only with the resume, so waiting for that event here would time out.
    ASSERT_TRUE(waitForCount(kQOLMContentPlayerItemStartedPlaying, 1));
    auto item = manager->currentPlayerItem();
    ASSERT_TRUE(item);
    ASSERT_TRUE(waitForStatus(*item));
    settle();
    EXPECT_TRUE(log->contains("QOLM - Content loaded but play deferred."));
    EXPECT_EQ(manager->player()->currentItem(), item);
    EXPECT_EQ(manager->player()->rate(), 0);
    advance(2);  // paused: no samples, no beacon

    manager->resume();
    advance(1.0);
    manager->resume();  // the held start is announced once
    settle();

    EXPECT_EQ(trace->text(), expectedTrace("deferred"));
    EXPECT_EQ(trace->count(kQOLMDidStartPlayingContent), 1u);
}

// --- Clean-up ---

// What the resource clean-up announces, by what was going on.
TEST_F(QOLMPlaylistTest, ResourceCleanupClosesWhatWasPlayingThenCallsTheCompletion) {
    // The situation brings the manager into a state after content has started, and the expected
    // lines are what the clean-up then posts, without their times.
    struct Case {
        const char* name;
        std::function<void(const QOLMResourceProviderPtr&)> situation;
        std::vector<std::string> expected;
    };
    // Each expected line says plays=1 because the full clean-up at the end of a round sets the
    // count back to zero.
    const Case cases[] = {
        {"during an ad",
         [this](const QOLMResourceProviderPtr& p) {
             advance(0.5);  // content played: the ad still wins
             // The ad model replaces the slot's model as the current ad, so both closing lines
             // name a1 and none names "slot". The ad closes before its slot, and no content end is
             // posted although content had played.
             manager->didStartAdSlotWithModel(p, playlistAd("slot"));
             manager->didStartAd(p, playlistAd("a1"));
         },
         {"kQOLMDidEndPlayingAd plays=1 content=vod.m3u8 ad=a1",
          "kQOLMDidEndPlayingAdSlot plays=1 content=vod.m3u8 ad=a1"}},
        {"during content after one sample",
         [this](const QOLMResourceProviderPtr&) { advance(0.5); },
         {"kQOLMDidEndPlayingContent plays=1 content=vod.m3u8"}},
        {"before any progress", [](const QOLMResourceProviderPtr&) {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto provider = urlProvider("/vod.m3u8");
        manager->loadAndPlayResourceProviders({provider});
        // A start event by itself is not enough; the player must also be running. The trace was
        // cleared in the round before, so the start counted here belongs to this case.
        ASSERT_TRUE(
            runUntil([&] { return manager->player()->rate() > 0 && trace->count(kQOLMDidStartPlayingContent); }));
        c.situation(provider);
        trace->clear();

        bool completed = false;
        // The completion runs before this call returns, so it can capture locals by reference and
        // its flag can be read on the next line.
        manager->resourceCleanupWithCompletion([&] {
            completed = true;
            // Everything is reset before the completion runs.
            EXPECT_FALSE(manager->currentResourceProvider());
            EXPECT_TRUE(manager->resourceProviders().empty());
            EXPECT_FALSE(manager->currentAd());
            EXPECT_FALSE(manager->currentPlayerItem());
            EXPECT_TRUE(manager->player()->items().empty());
            EXPECT_EQ(manager->player()->rate(), 0);
            EXPECT_TRUE(provider->isCleanedUp());
            // The closing events are posted before the completion runs, not after it.
            EXPECT_EQ(trace->lines.size(), c.expected.size());
        });
        EXPECT_TRUE(completed);
        std::vector<std::string> posted;
        // The clock runs on from case to case, so the leading time differs and is cut off. In "0.5
        // kQOLMDidEndPlayingContent" the space is at index 3 and the text is taken from index 4.
        for (const auto& line : trace->lines) posted.push_back(line.substr(line.find(' ') + 1));
        EXPECT_EQ(posted, c.expected);
        // Nothing more comes of the old playlist.
        trace->clear();
        advance(5);
        EXPECT_TRUE(trace->lines.empty()) << trace->text();
        manager->cleanup();  // the next case starts a new session
    }
}

TEST_F(QOLMPlaylistTest, ThePlayerSurvivesAResourceCleanupButNotACleanup) {
    manager->loadAndPlayResourceProviders({urlProvider("/short.m3u8")});
    auto player = manager->player();
    ASSERT_TRUE(player);
    // A null completion is accepted, and the clean-up still takes place.
    manager->resourceCleanupWithCompletion(nullptr);
    manager->loadAndPlayResourceProviders({urlProvider("/short.m3u8")});
    EXPECT_EQ(manager->player(), player);
    // The host is told of the player at each new playlist, even when it is the one it already had.
    ASSERT_EQ(host->players.size(), 2u);
    EXPECT_EQ(host->players[1], player);
    EXPECT_EQ(manager->snapshot()->numberOfPlays(), 2);  // the session goes on

    manager->cleanup();
    EXPECT_FALSE(manager->player());
    EXPECT_EQ(manager->snapshot()->numberOfPlays(), 0);
    manager->loadAndPlayResourceProviders({urlProvider("/short.m3u8")});
    ASSERT_TRUE(manager->player());
    // The local pointer keeps the old player alive, so the new one cannot turn up at the same
    // address and the comparison proves that a second player was made.
    EXPECT_NE(manager->player(), player);
    EXPECT_EQ(player->playerDelegate(), manager);  // the old one is simply let go
    EXPECT_EQ(manager->player()->playerDelegate(), manager);
    EXPECT_TRUE(log->contains("QOLM - Cleaning Up"));
}

// An ad kit whose loaders are plain records of their settings.
class PlaylistAdKit : public platform::IMAKit {
public:
    // Keeps the settings it was made with so that a test can read them back. Requests are ignored
    // and there is never a delegate, so no ads can arrive from it.
    class Loader : public platform::IMAAdsLoader {
    public:
        explicit Loader(std::shared_ptr<platform::IMASettings> settings) : settings_(std::move(settings)) {}
        std::shared_ptr<platform::IMASettings> settings() const override { return settings_; }
        std::shared_ptr<platform::IMAAdsLoaderDelegate> delegate() const override { return nullptr; }
        void setDelegate(std::weak_ptr<platform::IMAAdsLoaderDelegate>) override {}
        void requestAdsWithRequest(std::shared_ptr<platform::IMAAdsRequest>) override {}
        void requestStreamWithRequest(std::shared_ptr<platform::IMAStreamRequest>) override {}
        void contentComplete() override {}

    private:
        std::shared_ptr<platform::IMASettings> settings_;
    };
    // Both lookups say yes to whatever name is asked for, so the kit counts as present without
    // having to list its types.
    bool hasInterfaceNamed(std::string_view) const override { return true; }
    bool hasClassNamed(std::string_view) const override { return true; }
    // A new loader comes from each call, so getting the same pointer twice from the manager shows
    // that it kept the first one.
    std::shared_ptr<platform::IMAAdsLoader> makeAdsLoader(std::shared_ptr<platform::IMASettings> settings) override {
        ++made;
        return std::make_shared<Loader>(std::move(settings));
    }
    int made = 0;
};

TEST_F(QOLMPlaylistTest, TheSharedAdsLoaderIsMadeOncePerSession) {
    auto provider = urlProvider("/short.m3u8");
    EXPECT_FALSE(manager->imaAdsLoaderForResourceProvider(provider));  // no kit installed
    auto kit = std::make_shared<PlaylistAdKit>();
    platform::IMAKit::install(kit);
    auto loader = manager->imaAdsLoaderForResourceProvider(provider);
    ASSERT_TRUE(loader);
    // These are the settings for a provider that names neither a language nor a ppid.
    EXPECT_EQ(loader->settings()->language(), "en");
    EXPECT_EQ(loader->settings()->ppid(), std::nullopt);
    EXPECT_EQ(manager->imaAdsLoaderForResourceProvider(provider), loader);
    manager->resourceCleanup();
    EXPECT_EQ(manager->imaAdsLoaderForResourceProvider(provider), loader);
    manager->cleanup();
    auto next = manager->imaAdsLoaderForResourceProvider(provider);
    // The first loader is still held here, so a different pointer means a new object. Four
    // requests with the kit installed make two loaders, one on each side of the full clean-up.
    EXPECT_NE(next, loader);
    EXPECT_EQ(kit->made, 2);
}

TEST_F(QOLMPlaylistTest, SessionTimeCountsBackToTheSessionStart) {
    // Session time is the start minus the present, so it is zero or negative: 0 - 2 gives -2.
    // After the full clean-up at 2 s the new session starts there, and half a second later 2 - 2.5
    // gives -0.5.
    advance(2);
    EXPECT_DOUBLE_EQ(manager->snapshot()->sessionTime(), -2);
    manager->resourceCleanup();  // keeps the session
    EXPECT_DOUBLE_EQ(manager->snapshot()->sessionTime(), -2);
    manager->cleanup();  // a new session
    advance(0.5);
    EXPECT_DOUBLE_EQ(manager->snapshot()->sessionTime(), -0.5);
}

TEST_F(QOLMPlaylistTest, DestroyingTheManagerCleansUp) {
    auto provider = urlProvider("/vod.m3u8");
    manager->loadAndPlayResourceProviders({provider});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    advance(0.5);
    // The player is held here so that its emptied queue can still be looked at once the manager is
    // gone.
    auto player = manager->player();
    // The recorder must exist before the manager goes, because the content end is posted during
    // its destruction. It takes over from the trace, which is released first.
    NotificationRecorder ended(kQOLMDidEndPlayingContent);
    trace.reset();
    manager.reset();
    EXPECT_TRUE(provider->isCleanedUp());
    EXPECT_TRUE(player->items().empty());
    ASSERT_EQ(ended.count(), 1u);
    EXPECT_TRUE(ended.received[0].object.isNone());  // nothing can name the manager any more
    EXPECT_TRUE(log->contains("QOLM - Cleaning Up With Completion"));
}

// --- Failures and stale reports ---

TEST_F(QOLMPlaylistTest, AnEmptyPlaylistFailsAndLeavesThePlayingOneAlone) {
    auto provider = urlProvider("/vod.m3u8");
    manager->loadAndPlayResourceProviders({provider});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    trace->clear();
    // The empty list is turned down before anything of the running playlist is touched. The error
    // arrives within the call, with a snapshot beside it.
    manager->loadAndPlayResourceProviders({});
    ASSERT_EQ(trace->count(kQOLMPlaybackFailed), 1u);
    auto failure = trace->all(kQOLMPlaybackFailed)[0];
    auto error = failure.userInfo[kQOLMEventErrorKey].objectAs<platform::Error>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kQOLMErrorDomain);
    EXPECT_EQ(error->code(), -2);
    EXPECT_EQ(error->localizedDescription(), "QOLM cannot load and play a null/empty set of resources");
    EXPECT_TRUE(failure.userInfo[kQOLMEventSnapshotKey].objectAs<QOLMSnapshot>());
    EXPECT_EQ(manager->currentResourceProvider(), provider);
    EXPECT_FALSE(provider->isCleanedUp());
    // Samples come every half second, so two of them in one second show that the first playlist is
    // still playing.
    advance(1);
    EXPECT_EQ(trace->count(kQOLMVideoProgress), 2u);
}

TEST_F(QOLMPlaylistTest, DeferredLoadsAreOnlyForTheThreeBufferingClasses) {
    // A subclass of an allowed class does not count either.
    class SubclassedURLProvider : public QOLMURLResourceProvider {
    public:
        using QOLMURLResourceProvider::QOLMURLResourceProvider;
        static std::shared_ptr<SubclassedURLProvider> create(QOLMResourceConfigurationPtr c) {
            return make<SubclassedURLProvider>(std::move(c));
        }
    };
    auto ima = std::make_shared<QOLMIMAResourceConfiguration>();
    // Allowed classes are matched exactly, so the subclass is refused along with the ads provider,
    // the plain base class and null.
    const QOLMResourceProviderPtr refused[] = {
        QOLMIMAResourceProvider::create(ima),
        QOLMResourceProvider::create(),
        SubclassedURLProvider::create(std::make_shared<QOLMURLResourceConfiguration>()),
        nullptr,
    };
    auto playing = urlProvider("/vod.m3u8");
    manager->loadAndPlayResourceProviders({playing});
    for (const auto& provider : refused) {
        trace->clear();
        manager->loadResourceProvider(provider);
        // The loop neither waits nor moves the clock, so the single line is the refusal itself,
        // posted within the call. A kick-off line would mean that the provider had been taken on.
        ASSERT_EQ(trace->lines.size(), 1u);
        auto error = trace->received[0].userInfo[kQOLMEventErrorKey].objectAs<platform::Error>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), -9);
        EXPECT_EQ(error->localizedDescription(),
                  "Loading a resource for deferred playback with buffered state is only supported for "
                  "QOLMURLResourceProvider, QOLMPlatformResourceProvider and QOLMVMAPResourceProvider");
        EXPECT_EQ(manager->currentResourceProvider(), playing);
        // A refused provider must not be left with the manager as its delegate, or it could go on
        // reporting to it. Null is in the list too, hence the check.
        if (provider) {
            EXPECT_FALSE(provider->delegate());
        }
    }
}

TEST_F(QOLMPlaylistTest, AProviderThatCannotPlayFailsAndThePlaylistGoesOn) {
    // A media-platform video without a PID cannot be resolved.
    auto ads = QOLMPlatformResourceProvider::create(std::make_shared<QOLMPlatformResourceConfiguration>());
    trace->name(ads, "ads");
    auto content = urlProvider("/short.m3u8", "content");
    manager->loadAndPlayResourceProviders({ads, content});
    // No wait is needed: a missing PID fails during the load call, and the provider is cleaned up
    // there as well.
    ASSERT_EQ(trace->count(kQOLMPlaybackFailed), 1u);
    auto error = trace->all(kQOLMPlaybackFailed)[0].userInfo[kQOLMEventErrorKey].objectAs<platform::Error>();
    EXPECT_EQ(error->code(), -3001);
    EXPECT_EQ(error->localizedDescription(), "No PID provided for the platform call");
    EXPECT_TRUE(ads->isCleanedUp());
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    // The order matters: the failure is posted while the failed provider is still play 1, and only
    // then is the next one kicked off. A provider that merely has no content is announced after
    // the move instead.
    EXPECT_EQ(trace->lines[0], "0.0 kQOLMReourceLoadKickedOff by=ads");
    EXPECT_EQ(trace->lines[1], "0.0 kQOLMPlaybackFailed plays=1 error=-3001");
    EXPECT_EQ(trace->lines[2], "0.0 kQOLMReourceLoadKickedOff by=content");
}

TEST_F(QOLMPlaylistTest, AnItemThePlayerRefusesFailsItsProviderAndThePlaylistGoesOn) {
    // A host that hands the first item to a player of its own: the shared player cannot take it.
    struct ItemTakingHost : RecordingHost {
        // The base class records the item first, so a size of 1 picks out the first item and later
        // ones pass untouched.
        void playerItemForPlayback(const Manager& manager, const std::shared_ptr<QOLMPlayerItem>& item) override {
            RecordingHost::playerItemForPlayback(manager, item);
            // An item can belong to one player at a time, so once it sits in this queue the
            // manager's player has to refuse it.
            if (items.size() == 1) other->insertItem(item, nullptr);
        }
        // The second player lives as long as the host, which keeps the first item attached while
        // the manager tries to queue it.
        std::shared_ptr<platform::AVQueuePlayer> other = std::make_shared<platform::AVQueuePlayer>();
    };
    auto taking = std::make_shared<ItemTakingHost>();
    manager->setDelegate(taking);
    auto refused = urlProvider("/short.m3u8", "refused");
    auto next = urlProvider("/short.m3u8", "next");
    manager->loadAndPlayResourceProviders({refused, next});

    // This one start is the second item's. The refused item never gets that far and shows up as a
    // failure with code 110.
    ASSERT_TRUE(waitForCount(kQOLMContentPlayerItemStartedPlaying, 1));
    ASSERT_EQ(trace->count(kQOLMPlaybackFailed), 1u);
    auto error = trace->all(kQOLMPlaybackFailed)[0].userInfo[kQOLMEventErrorKey].objectAs<platform::Error>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kQOLMErrorDomain);
    EXPECT_EQ(error->code(), 110);
    EXPECT_TRUE(refused->isCleanedUp());
    EXPECT_EQ(manager->currentResourceProvider(), next);
    EXPECT_EQ(manager->player()->currentItem(), taking->items.at(1));
    EXPECT_TRUE(log->contains("QOLM - Content item cannot join the player's queue - "));
}

TEST_F(QOLMPlaylistTest, ReportsOfAnEarlierPlaylistChangeNothing) {
    auto old = urlProvider("/vod.m3u8");
    manager->loadAndPlayResourceProviders({old});
    // The old item is kept for comparison, because the next load replaces it as the current one.
    auto oldItem = manager->currentPlayerItem();
    // A new playlist before the old item's asset has loaded: the old item stays out.
    auto current = urlProvider("/short.m3u8");
    manager->loadAndPlayResourceProviders({current});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    settle();
    // Settling gives a late load of the old asset its chance to add the item. The queue must still
    // hold the new item alone.
    EXPECT_EQ(manager->player()->items(), std::vector<AVPlayerItemPtr>{manager->currentPlayerItem()});
    EXPECT_NE(manager->currentPlayerItem(), oldItem);
    EXPECT_EQ(trace->count(kQOLMContentPlayerItemStartedPlaying), 1u);

    trace->clear();
    // The cleaned-up provider's end and error reach no one.
    manager->resourceProviderDidEndPlayingResource(old);
    manager->playbackFailedWithError(old, platform::makeError(kQOLMErrorDomain, 110, "late"));
    manager->resourceProviderLoadCompleted(old);
    EXPECT_TRUE(trace->lines.empty()) << trace->text();
    EXPECT_TRUE(log->contains("QOLM - Dropped an error of a provider that was cleaned up - late"));
    EXPECT_EQ(manager->currentResourceProvider(), current);

    // The current provider ends once; a second report is stale.
    advance(4.0);
    EXPECT_EQ(trace->count(kQOLMDidFinishPlaylistPlayback), 1u);
    // The first end finished the playlist. Acting on a repeat would post a second finish for the
    // same run.
    manager->resourceProviderDidEndPlayingResource(current);
    EXPECT_EQ(trace->count(kQOLMDidFinishPlaylistPlayback), 1u);
}

TEST_F(QOLMPlaylistTest, MuteReachesEveryProviderAsItLoadsAndThePlayer) {
    manager->setMuted(true);
    auto first = urlProvider("/short.m3u8");
    auto second = urlProvider("/short.m3u8");
    manager->loadAndPlayResourceProviders({first, second});
    // Muting comes before the playlist exists, so the manager has to remember it. A provider
    // receives the setting when its turn to load comes, which is why the second is still unmuted.
    EXPECT_TRUE(first->muted());
    EXPECT_FALSE(second->muted());
    ASSERT_TRUE(waitForCount(kQOLMContentPlayerItemStartedPlaying, 1));
    EXPECT_TRUE(manager->player()->isMuted());
    // The first item lasts 4 s, so its end makes the second provider current, and the remembered
    // mute is handed over.
    advance(4.0);
    EXPECT_TRUE(second->muted());
    // A change during playback reaches the current provider and the player at once, without
    // waiting for another load.
    manager->setMuted(false);
    EXPECT_FALSE(second->muted());
    EXPECT_FALSE(manager->player()->isMuted());
}

TEST_F(QOLMPlaylistTest, ARegisteredPlaylistStartsOnRequest) {
    auto first = urlProvider("/short.m3u8", "first");
    // Creating a manager with a list registers the providers and becomes their delegate but loads
    // nothing. Null entries are dropped, so two entries leave one.
    auto manager2 = QOLMPlaylistManager::create({first, nullptr});
    EXPECT_EQ(manager2->resourceProviders().size(), 1u);  // only providers are kept
    EXPECT_EQ(first->delegate(), manager2);
    EXPECT_FALSE(manager2->currentResourceProvider());
    NotificationRecorder kicked(kQOLMReourceLoadKickedOff);
    manager2->startPlayback();
    // The kick-off is posted within the start call, so no waiting is needed before it is counted.
    EXPECT_EQ(kicked.count(), 1u);
    EXPECT_EQ(manager2->currentResourceProvider(), first);
}

TEST_F(QOLMPlaylistTest, TheHostSeesEachItemBeforeItIsPrepared) {
    manager->setClosedCaptionStylingAttributes(Value::dictionary({{"color", "red"}}));
    auto provider = urlProvider("/short.m3u8");
    manager->loadAndPlayResourceProviders({provider});
    // The host gets the item during the load call, already carrying the styling that was set on
    // the manager beforehand.
    ASSERT_EQ(host->items.size(), 1u);
    EXPECT_EQ(host->items[0], manager->currentPlayerItem());
    EXPECT_EQ(host->items[0]->closedCaptionStylingAttributes(), Value::dictionary({{"color", "red"}}));
    ASSERT_TRUE(waitForCount(kQOLMContentPlayerItemStartedPlaying, 1));
    // Styling set later is passed on to the item already in use, not just to items made
    // afterwards.
    manager->setClosedCaptionStylingAttributes(Value::dictionary({{"color", "blue"}}));
    EXPECT_EQ(host->items[0]->closedCaptionStylingAttributes(), Value::dictionary({{"color", "blue"}}));
    EXPECT_TRUE(log->contains("QOLM - Asked to start playing Content - "));
}

TEST_F(QOLMPlaylistTest, SeekRequestsGoToTheCurrentProvider) {
    auto provider = urlProvider("/vod.m3u8");
    manager->seekRequestedToStreamTime(5);  // no provider: nothing
    manager->loadAndPlayResourceProviders({provider});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    advance(1);
    manager->seekRequestedToStreamTime(10);  // a URL provider has no ad breaks to snap back to
    // Settling before the position is read gives a seek time to show. The playhead must still be
    // at the 1 s that was played and not at the requested 10; the tolerance covers rounding in the
    // conversion to seconds.
    settle();
    EXPECT_NEAR(CMTimeGetSeconds(manager->player()->currentTime()), 1, 1e-6);
}

}  // namespace
}  // namespace ztr::test
