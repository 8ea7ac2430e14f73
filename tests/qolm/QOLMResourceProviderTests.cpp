#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "QOLMResourceProvider.h"
#include "QOLMSnapshot.h"
#include "QOLMURLResourceConfiguration.h"
#include "QOLMURLResourceProvider.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/qolm/QOLMPlaybackTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

class QOLMResourceProviderTest : public QOLMPlaybackTest {
protected:
    std::shared_ptr<QOLMResourceProvider> providerWith(std::function<void(QOLMResourceConfiguration&)> fill = {}) {
        auto configuration = std::make_shared<QOLMResourceConfiguration>();
        if (fill) fill(*configuration);
        auto provider = QOLMResourceProvider::create(configuration);
        provider->setDelegate(delegate);
        return provider;
    }
    // A content item of `path` in the delegate's player, ready to play, with `provider` as its delegate.
    std::shared_ptr<QOLMPlayerItem> playingItem(const std::shared_ptr<QOLMResourceProvider>& provider,
                                                const std::string& path = "/vod.m3u8") {
        auto item = itemAt(path);
        item->setDelegate(provider);
        delegate->player->insertItem(item, nullptr);
        EXPECT_TRUE(waitForStatus(*item));
        settle();
        return item;
    }

    std::shared_ptr<RecordingProviderDelegate> delegate = [] {
        auto d = std::make_shared<RecordingProviderDelegate>();
        d->player = std::make_shared<QOLMPlayer>();
        return d;
    }();
};

// --- Ad-call token substitution ---

TEST_F(QOLMResourceProviderTest, AdCallTokensAreReplacedAndCustomTargetingMerged) {
    struct Case {
        const char* name;
        std::optional<std::string> adCall, refID, partner;
        std::function<void(QOLMResourceConfiguration&)> fill;
        std::optional<std::string> expected;
    };
    auto bucket = [](std::initializer_list<std::pair<std::string_view, Value>> entries) {
        return [b = Value::dictionary(entries)](QOLMResourceConfiguration& c) { c.setSubscriptionStatusBucket(b); };
    };
    const Case cases[] = {
        {"the worked example: cust_params goes on with %26, ppid appended, partner matched in lower case",
         "/ads?iu=/1/a&cust_params=a%3Db&vid=[MPXREFID]&p=partner", std::nullopt, "P",
         [](QOLMResourceConfiguration& c) {
             c.setMediaAssetId("M1");
             c.setPpid("U");
         },
         "/ads?iu=/1/a&cust_params=a%3Db%26ppid%3DU&vid=M1&p=P&ppid=U"},
        {"no ? gives the ppid and no cust_params", "/ads/plain", std::nullopt, std::nullopt,
         [](QOLMResourceConfiguration& c) { c.setPpid("U"); }, "/ads/plain&ppid=U"},
        {"bucket pairs after the custom tags", "/ads?iu=x", std::nullopt, std::nullopt,
         [&](QOLMResourceConfiguration& c) {
             c.setCustomAdTags("k=v");
             bucket({{"reg", "sub"}})(c);
         },
         "/ads?iu=x&cust_params=k%3Dv%26reg%3Dsub"},
        {"bucket pairs in order, values that are no string left out", "/ads?iu=x", std::nullopt, std::nullopt,
         bucket({{"reg", "sub"}, {"n", 5}, {"tier", "gold"}}), "/ads?iu=x&cust_params=reg%3Dsub%26tier%3Dgold"},
        {"ppid merged into the custom tags", "/ads?iu=x", std::nullopt, std::nullopt,
         [](QOLMResourceConfiguration& c) {
             c.setCustomAdTags("a=1");
             c.setPpid("U");
         },
         "/ads?iu=x&ppid=U&cust_params=a%3D1%26ppid%3DU"},
        {"blank ppid and blank tags count as none", "/ads?iu=x", std::nullopt, std::nullopt,
         [&](QOLMResourceConfiguration& c) {
             c.setPpid(" \n");
             c.setCustomAdTags("  ");
             bucket({{"reg", "sub"}})(c);
         },
         "/ads?iu=x&cust_params=reg%3Dsub"},
        {"nothing to merge: only the tokens change", "/ads?iu=x&vid=[mpxrefid]&p=[partner]", "R9", "P", {},
         "/ads?iu=x&vid=R9&p=P"},
        {"no partner and no reference: empty text", "/ads?a={MEDIAREFERENCEID}&b=MpxRefId&p=[PARTNER]", std::nullopt,
         std::nullopt, {}, "/ads?a=&b=&p="},
        {"{VGUID} and the session tokens removed, in their exact case only",
         "/ads?g={VGUID}&s={SESSION}{SUB_SESSION}&t={ptype}&h={vguid}", std::nullopt, std::nullopt,
         [](QOLMResourceConfiguration& c) { c.setVguid("G"); }, "/ads?g=&s=&t=&h={vguid}"},
        {"two ? leave the URL as it is", "/ads?x=1?y=2", std::nullopt, std::nullopt,
         [](QOLMResourceConfiguration& c) { c.setCustomAdTags("k=v"); }, "/ads?x=1?y=2"},
        {"a cust_params item with two = is no match", "/ads?cust_params=a=b", std::nullopt, std::nullopt,
         [](QOLMResourceConfiguration& c) { c.setCustomAdTags("k=v"); }, "/ads?cust_params=a=b&cust_params=k%3Dv"},
        {"exactly the listed characters are escaped", "/ads?iu=x", std::nullopt, std::nullopt,
         [](QOLMResourceConfiguration& c) { c.setCustomAdTags("k=a b/c&d~é-_.!"); },
         "/ads?iu=x&cust_params=k%3Da%20b%2Fc%26d%7Eé-_.%21"},
        {"tags that are not UTF-8 cannot be encoded: the list stays", "/ads?iu=x", std::nullopt, std::nullopt,
         [](QOLMResourceConfiguration& c) { c.setCustomAdTags("k=\xff"); }, "/ads?iu=x"},
        {"no ad call", std::nullopt, "R", "P", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto provider = providerWith(c.fill);
        EXPECT_EQ(provider->adCallTokenSubstitution(c.adCall, c.refID, c.partner), c.expected);
    }
}

// --- Construction ---

class SubclassedURLConfiguration : public QOLMURLResourceConfiguration {
public:
    std::string className() const override { return "SubclassedURLConfiguration"; }
};

TEST_F(QOLMResourceProviderTest, AProviderTakesOnlyTheExactConfigurationClassItNames) {
    NotificationRecorder failures(kQOLMResourceConfigurationFailed);
    auto base = [] { return std::make_shared<QOLMResourceConfiguration>(); };
    auto url = [] { return std::make_shared<QOLMURLResourceConfiguration>(); };
    auto sub = [] { return std::make_shared<SubclassedURLConfiguration>(); };
    auto makeURL = [](QOLMResourceConfigurationPtr c) -> QOLMResourceProviderPtr {
        return QOLMURLResourceProvider::create(std::move(c));
    };
    auto makeBase = [](QOLMResourceConfigurationPtr c) { return QOLMResourceProvider::create(std::move(c)); };
    struct Case {
        const char* name;
        std::function<QOLMResourceProviderPtr(QOLMResourceConfigurationPtr)> make;
        QOLMResourceConfigurationPtr configuration;
        const char* refusal;  // the end of the error's description; nullptr when accepted
    };
    const Case cases[] = {
        {"url provider, url configuration", makeURL, url(), nullptr},
        {"url provider, base configuration", makeURL, base(),
         ". Expected QOLMURLResourceConfiguration. Got QOLMResourceConfiguration"},
        {"url provider, a subclass of its configuration", makeURL, sub(),
         ". Expected QOLMURLResourceConfiguration. Got SubclassedURLConfiguration"},
        {"url provider, no configuration", makeURL, nullptr, ". Expected QOLMURLResourceConfiguration. Got (null)"},
        {"base provider, base configuration", makeBase, base(), nullptr},
        {"base provider, url configuration", makeBase, url(),
         ". Expected QOLMResourceConfiguration. Got QOLMURLResourceConfiguration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        failures.received.clear();
        auto provider = c.make(c.configuration);
        if (!c.refusal) {
            ASSERT_NE(provider, nullptr);
            EXPECT_EQ(provider->resourceConfiguration(), c.configuration);
            EXPECT_EQ(failures.count(), 0u);
            continue;
        }
        EXPECT_EQ(provider, nullptr);
        ASSERT_EQ(failures.count(), 1u);
        EXPECT_TRUE(failures.received[0].object.isNone());
        auto error = failures.received[0].userInfo[kQOLMEventErrorKey].objectAs<Error>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), kQOLMErrorDomain);
        EXPECT_EQ(error->code(), -1001);
        std::string text = error->localizedDescription();
        EXPECT_EQ(text.rfind("Resource configuration failed for <", 0), 0u) << text;
        EXPECT_TRUE(text.ends_with(c.refusal)) << text;
    }
    EXPECT_NE(QOLMResourceProvider::create(), nullptr);
}

// --- The content item's callbacks ---

TEST_F(QOLMResourceProviderTest, ItemCallbacksReachTheDelegate) {
    auto provider = providerWith();
    auto item = QOLMPlayerItem::create("https://media.test/a.m3u8", false);
    QOLMPlayerItemDelegate& asItemDelegate = *provider;
    struct Case {
        std::function<void()> call;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {[&] { asItemDelegate.playerItemDidStartPlayingContent(*item); }, {"startContent"}},
        {[&] { asItemDelegate.playerItemDidEndPlayingContent(*item); }, {"endContent", "endResource"}},
        {[&] { asItemDelegate.playerItemDidPlayOnUserRequest(*item); }, {"userPlay"}},
        {[&] { asItemDelegate.playerItemDidPlayAfterAd(*item); }, {"playAfterAd"}},
        {[&] { asItemDelegate.playerItemDidPauseOnUserRequest(*item); }, {"userPause"}},
        {[&] { asItemDelegate.playerItemDidPauseForAd(*item); }, {"adPause"}},
        {[&] { asItemDelegate.playerItemDidTimeJump(*item); }, {"timeJump"}},
        {[&] { asItemDelegate.playerItemDidStall(*item); }, {"stall"}},
        {[&] { asItemDelegate.playerItemDidResumePlaybackFromStall(*item); }, {"resume"}},
        {[&] { asItemDelegate.playerItemDidFail(*item); }, {"failed -1002 Player item asset failed to play"}},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        delegate->calls.clear();
        cases[i].call();
        EXPECT_EQ(delegate->calls, cases[i].expected);
    }
    EXPECT_EQ(asItemDelegate.currentContentTimeForPlayerItem(*item), std::nullopt);

    // Once cleaned up, the provider's errors are dropped.
    provider->cleanup();
    delegate->calls.clear();
    asItemDelegate.playerItemDidFail(*item);
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(log->contains("Dropped an error of a provider that was cleaned up"));

    // Without a delegate every callback is dropped.
    auto orphan = QOLMResourceProvider::create();
    orphan->playerItemDidEndPlayingContent(*item);
    orphan->seekOnStartForPlayerItem(*item);
    orphan->play();
    orphan->pause();
}

TEST_F(QOLMResourceProviderTest, PlayAndPauseGoThroughThePlayerAndComeBackAsUserRequests) {
    auto provider = providerWith();
    playingItem(provider);
    delegate->calls.clear();
    provider->play();
    EXPECT_FLOAT_EQ(delegate->player->rate(), 1);
    provider->pause();
    EXPECT_FLOAT_EQ(delegate->player->rate(), 0);
    provider->resume();
    EXPECT_FLOAT_EQ(delegate->player->rate(), 1);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"userPlay", "userPause", "userPlay"}));

    // A delegate that hands out no player: nothing happens.
    auto silent = std::make_shared<RecordingProviderDelegate>();
    provider->setDelegate(silent);
    provider->pause();
    EXPECT_FLOAT_EQ(delegate->player->rate(), 1);
}

TEST_F(QOLMResourceProviderTest, AUserSeekReportsItsStartAndItsEndInWholeSeconds) {
    auto provider = providerWith();
    auto item = playingItem(provider);
    // A seek moves the playhead, which the item also reports as a time jump.
    auto seekCalls = [&] {
        std::vector<std::string> out;
        for (const auto& call : delegate->calls)
            if (call != "timeJump") out.push_back(call);
        return out;
    };
    delegate->calls.clear();

    delegate->player->seektoContentTimeInterval(7.6);
    EXPECT_EQ(seekCalls(), std::vector<std::string>{"seekStarted 0 7.6"});
    settle();
    EXPECT_EQ(seekCalls(), (std::vector<std::string>{"seekStarted 0 7.6", "seekEnded 7.6"}));
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(item->currentTime()), 8);

    // A seek that cannot finish (a player with nothing to seek) still reports its end.
    delegate->calls.clear();
    QOLMPlayer empty;
    provider->seekRequestedToContentTimeInterval(*item, 3, empty);
    settle();
    EXPECT_EQ(seekCalls(), (std::vector<std::string>{"seekStarted 8 3", "seekEnded 3"}));
    // And one replaced by a newer seek, too.
    delegate->calls.clear();
    delegate->player->seektoContentTimeInterval(2);
    delegate->player->seektoContentTimeInterval(4);
    settle();
    EXPECT_EQ(seekCalls(),
              (std::vector<std::string>{"seekStarted 8 2", "seekStarted 2 4", "seekEnded 2", "seekEnded 4"}));
    EXPECT_DOUBLE_EQ(CMTimeGetSeconds(item->currentTime()), 4);
}

TEST_F(QOLMResourceProviderTest, TheSeekOnStartGoesToTheResumeTimeOnceInWholeSecondsAndIsAnnouncedWhenFinished) {
    struct Case {
        double resumeTime;
        double expectedPosition;
        std::size_t announcements;
    };
    // Times that are not finite read as 0: no seek at all.
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {{0, 0, 0},         {-3, 0, 0},         {12.6, 13, 1},
                          {6.4, 6, 1},       {kInfinity, 0, 0},  {-kInfinity, 0, 0},
                          {std::numeric_limits<double>::quiet_NaN(), 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.resumeTime);
        NotificationRecorder resumed(kQOLMContentResumeOnLoadCompleted);
        auto provider = providerWith([&](QOLMResourceConfiguration& conf) { conf.setContentResumeTime(c.resumeTime); });
        auto item = playingItem(provider);
        settle();
        EXPECT_DOUBLE_EQ(CMTimeGetSeconds(item->currentTime()), c.expectedPosition);
        ASSERT_EQ(resumed.count(), c.announcements);
        if (c.announcements) {
            EXPECT_EQ(resumed.received[0].object.object(), provider);
        }
        // A second ready status seeks no more.
        MediaTestDriver::setStatus(*item, AVPlayerItemStatus::ReadyToPlay);
        settle();
        EXPECT_EQ(resumed.count(), c.announcements);
        delegate->player->removeAllItems();
    }
}

TEST_F(QOLMResourceProviderTest, ASeekOnStartThatDoesNotFinishIsNotAnnounced) {
    NotificationRecorder resumed(kQOLMContentResumeOnLoadCompleted);
    auto provider = providerWith([](QOLMResourceConfiguration& c) { c.setContentResumeTime(10); });
    auto item = QOLMPlayerItem::create("https://media.test/a.m3u8", false);
    // The shared player has no item to seek.
    provider->seekOnStartForPlayerItem(*item);
    settle();
    EXPECT_EQ(resumed.count(), 0u);
}

// --- Values ---

TEST_F(QOLMResourceProviderTest, ProgressSamplesAdCuePointsAndCaptionURL) {
    auto vod = providerWith([](QOLMResourceConfiguration& c) { c.setSidecarClosedCaptionURLString("https://cc.test/a.xml"); });
    auto live = providerWith([](QOLMResourceConfiguration& c) { c.setLive(true); });
    EXPECT_DOUBLE_EQ(vod->videoProgressInfoForPlayerTime(5, 7)->currentTime(), 5);
    auto sample = live->videoProgressInfoForPlayerTime(5, 7);
    EXPECT_DOUBLE_EQ(sample->currentTime(), 7);
    EXPECT_FALSE(sample->isAd());
    EXPECT_DOUBLE_EQ(sample->currenDAIAdPodTime(), 0);
    EXPECT_TRUE(vod->adCuePoints().isArray());
    EXPECT_EQ(vod->adCuePoints().count(), 0u);
    EXPECT_EQ(vod->resolvedClosedCaptionURLString(), "https://cc.test/a.xml");
    EXPECT_EQ(live->resolvedClosedCaptionURLString(), std::nullopt);
    EXPECT_EQ(vod->resourcePlayerItem(), nullptr);
    EXPECT_EQ(vod->resolvedContentURLString(), std::nullopt);
    EXPECT_EQ(vod->assetType(), std::nullopt);
}

TEST_F(QOLMResourceProviderTest, TheSnapshotIsFilledFromTheConfiguration) {
    Value props = Value::dictionary({{"show", "nightly"}});
    auto provider = providerWith([&](QOLMResourceConfiguration& c) {
        c.setPartner("ztr");
        c.setVideoTitle("Configured title");
        c.setSubscriptionStatusBucket(Value::dictionary({{"sub", "a,b"}}));
        c.setUserId("u1");
        c.setMediaAssetId("M1");
        c.setNetwk("net");
        c.setLive(true);
        c.setCustomAppProps(props);
        c.setIgnoreSidecarCaptioning(true);
        c.setIsFairplayProtected(true);
        c.setPpid("not copied");
    });
    QOLMSnapshot snapshot;
    snapshot.setContentVideoTitle("Title of the platform");
    provider->applyModelToSnapshot(snapshot);
    EXPECT_EQ(snapshot.partner(), "ztr");
    EXPECT_EQ(snapshot.contentVideoTitle(), "Title of the platform");
    EXPECT_EQ(snapshot.subscriptionStatus(), "sub|a,sub|b");
    EXPECT_EQ(snapshot.subscriptionStatusBucket()["sub"].string(), "a,b");
    EXPECT_EQ(snapshot.userId(), "u1");
    EXPECT_EQ(snapshot.mediaAssetId(), "M1");
    EXPECT_EQ(snapshot.mediaId(), std::nullopt);
    EXPECT_EQ(snapshot.netwk(), "net");
    EXPECT_TRUE(snapshot.live());
    EXPECT_TRUE(snapshot.sidecarCaptioningIgnored());
    EXPECT_TRUE(snapshot.isFairplayProtected());
    EXPECT_FALSE(snapshot.is360());
    // A copy: later changes of the configuration's dictionary do not reach it.
    props.set("show", "changed");
    EXPECT_EQ(snapshot.customAppProps()["show"].string(), "nightly");

    QOLMSnapshot untitled;
    provider->applyModelToSnapshot(untitled);
    EXPECT_EQ(untitled.contentVideoTitle(), "Configured title");
}

TEST_F(QOLMResourceProviderTest, KickOffIsAnnouncedAndOperationsRunOnAQueueOfTheProvidersOwn) {
    NotificationRecorder kicked(kQOLMReourceLoadKickedOff);
    auto first = providerWith();
    auto second = providerWith();
    first->kickOffResourceLoad();
    ASSERT_EQ(kicked.count(), 1u);
    EXPECT_EQ(kicked.received[0].object.object(), first);
    EXPECT_TRUE(delegate->calls.empty());  // the base completes no load

    auto ran = std::make_shared<std::atomic<bool>>(false);
    first->addOperation(std::make_shared<BlockOperation>([ran] { *ran = true; }));
    first->operatonQueue()->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(*ran);
    EXPECT_EQ(first->operatonQueue(), first->operatonQueue());
    EXPECT_NE(first->operatonQueue()->name(), second->operatonQueue()->name());
    second->cancelAllOperations();  // makes the queue when needed; nothing to cancel
}

}  // namespace
}  // namespace ztr::test
