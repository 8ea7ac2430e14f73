#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMLogger.h"
#include "QOLMPlayer.h"
#include "QOLMPlaylistManager.h"
#include "QOLMVASTAdPlayerItem.h"
#include "QOLMVMAPResourceConfiguration.h"
#include "QOLMVMAPResourceProvider.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaTestDriver.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/NetworkEngine.h"
#include "platform/ui/UIDevice.h"
#include "tests/qolm/QOLMVASTTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

using VASTTrace = std::vector<std::string>;

// --- The ad's player item ---

class VASTItemRecorder : public QOLMVASTAdPlayerItemDelegate {
public:
    void adPlayerItemDidStartPlaying(QOLMVASTAdPlayerItem&) override { calls.push_back("start"); }
    void adPlayerItemDidFail(QOLMVASTAdPlayerItem&) override { calls.push_back("fail"); }
    void adPlayerItemDidStall(QOLMVASTAdPlayerItem&) override { calls.push_back("stall"); }
    void adPlayerItemDidResumePlaybackFromStall(QOLMVASTAdPlayerItem&) override { calls.push_back("resume"); }
    std::vector<std::string> calls;
};

class QOLMVASTAdPlayerItemTest : public PlatformTest {
protected:
    std::shared_ptr<QOLMVASTAdPlayerItem> makeItem() {
        auto item = QOLMVASTAdPlayerItem::create(*platform::URL::parse("https://media.test/ad.mp4"));
        item->setDelegate(recorder);
        return item;
    }
    std::shared_ptr<VASTItemRecorder> recorder = std::make_shared<VASTItemRecorder>();
};

TEST_F(QOLMVASTAdPlayerItemTest, ReportsEachTransitionOnce) {
    auto item = makeItem();
    EXPECT_TRUE(item->initDone());
    EXPECT_EQ(item->automaticallyLoadedAssetKeys(), std::vector<std::string>{"duration"});
    using platform::AVPlayerItemStatus;
    using platform::MediaTestDriver;

    MediaTestDriver::setStatus(*item, AVPlayerItemStatus::ReadyToPlay);
    settle();
    QOLMLogger::setDebugLoggingEnabled(true);
    MediaTestDriver::stall(*item);
    MediaTestDriver::stall(*item);  // a second stall before a recovery says nothing
    EXPECT_EQ(log->count("QOLM - VAST Ad Stall"), 2u);
    MediaTestDriver::setStatus(*item, AVPlayerItemStatus::ReadyToPlay);
    settle();
    MediaTestDriver::setStatus(*item, AVPlayerItemStatus::ReadyToPlay);
    settle();
    EXPECT_EQ(recorder->calls, (VASTTrace{"start", "stall", "resume"}));
    EXPECT_TRUE(item->startNotified());
    EXPECT_FALSE(item->stalled());
}

TEST_F(QOLMVASTAdPlayerItemTest, AFailedItemNeverStartsAndWithoutADelegateTheFlagsStillChange) {
    auto failing = makeItem();
    platform::MediaTestDriver::setStatus(*failing, platform::AVPlayerItemStatus::Failed,
                                         platform::makeError("test", 1, "broken"));
    settle();
    EXPECT_EQ(recorder->calls, VASTTrace{"fail"});

    recorder->calls.clear();
    auto orphan = makeItem();
    recorder.reset();  // the delegate is gone
    platform::MediaTestDriver::stall(*orphan);
    EXPECT_TRUE(orphan->stalled());
    platform::MediaTestDriver::setStatus(*orphan, platform::AVPlayerItemStatus::ReadyToPlay);
    settle();
    EXPECT_FALSE(orphan->stalled());
    EXPECT_TRUE(orphan->startNotified());
}

// --- Playback of a chosen ad and its tracking pings ---

class QOLMVASTAdPlaybackTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        QOLMLogger::setDebugLoggingEnabled(true);
        configuration = std::make_shared<QOLMVMAPResourceConfiguration>();
        configuration->setDebugVASTTracking(true);
        configuration->setAssetURLString(server.url("/content.m3u8"));
        documents.serveAdMedia("/ad.m3u8");
        documents.serveAdMedia("/content.m3u8", 2);
        delegate->player = std::make_shared<QOLMPlayer>();
    }
    void TearDown() override {
        if (provider) {
            provider->cleanup();
            provider->operatonQueue()->waitUntilAllOperationsAreFinished();
        }
        provider.reset();
        server.stop();
        QOLMLogger::setDebugLoggingEnabled(false);
        PlatformTest::TearDown();
    }

    // wrapper "w1" -> inline "in" (8 s) at /w1.xml.
    void serveChain(const std::string& duration = "00:00:08") {
        server.get("/w1.xml", Reply::xml(VASTDocumentServer::vast(documents.wrapperAd("w1", server.url("/in.xml")))));
        server.get("/in.xml", Reply::xml(VASTDocumentServer::vast(
                                  documents.inlineAd("in", duration, documents.mediaFile("/ad.m3u8", 500)))));
        configuration->setOverridenAdCallURLString(server.url("/w1.xml?output=vast"));
    }
    void start() {
        provider = QOLMVMAPResourceProvider::create(configuration);
        ASSERT_TRUE(provider);
        provider->setDelegate(delegate);
        provider->setRandomSource([](std::uint64_t) { return 0; });
        provider->kickOffResourceLoad();
    }
    bool waitFor(const std::string& event) {
        return runUntil([&] { return delegate->count(event) > 0; });
    }
    VASTTrace trace() const { return vastOrderedTrace(*log, server.baseURL()); }

    LoopbackServer server;
    VASTDocumentServer documents{server};
    std::shared_ptr<QOLMVMAPResourceConfiguration> configuration;
    std::shared_ptr<VASTRecordingDelegate> delegate = std::make_shared<VASTRecordingDelegate>();
    std::shared_ptr<QOLMVMAPResourceProvider> provider;
};

TEST_F(QOLMVASTAdPlaybackTest, AFullAdReportsAndPingsInOrderThenHandsOverToTheContent) {
    serveChain();
    start();
    ASSERT_TRUE(waitFor("startAd in"));
    for (int second = 0; second < 9 && delegate->count("loadCompleted") == 0; ++second) advance(1);
    settle();

    EXPECT_EQ(trace(), (VASTTrace{
                           "requestAd",
                           "ping /imp/w1", "ping /t/w1/start", "ping /t/w1/creativeView",
                           "ping /imp/in", "ping /t/in/start", "ping /t/in/creativeView",
                           "startAdSlot in", "startAd in",
                           "ping /t/w1/firstQuartile", "ping /t/in/firstQuartile", "quartile 1",
                           "ping /t/w1/midpoint", "ping /t/in/midpoint", "quartile 2",
                           "ping /t/w1/thirdQuartile", "ping /t/in/thirdQuartile", "quartile 3",
                           "ping /t/w1/complete", "ping /t/in/complete",
                           "endAd in", "endAdSlot in",
                           "loadCompleted",
                       }));
    // Progress every second while the ad plays, with the ad's duration.
    ASSERT_GE(delegate->progress.size(), 7u);
    EXPECT_EQ(delegate->progress[0], (std::pair<double, double>{1, 8}));
    EXPECT_EQ(delegate->progress[6], (std::pair<double, double>{7, 8}));

    // The ad model of the chain.
    ASSERT_EQ(delegate->ads.size(), 1u);
    const QOLMAdModel& ad = *delegate->ads[0];
    EXPECT_EQ(ad.adTitle(), "Title in");
    EXPECT_EQ(ad.adDescription(), "About in");
    EXPECT_EQ(ad.adDuration(), 8);
    EXPECT_TRUE(ad.adIsLinear());
    EXPECT_EQ(ad.totalAdsInPod(), 1);
    EXPECT_EQ(ad.adPositionInPod(), 1);
    EXPECT_EQ(ad.clickThroughURLString(), "https://advertiser.example/in");
    EXPECT_EQ(ad.clickTrackingURLStrings(),
              Value::array({Value(server.url("/click/w1")), Value(server.url("/click/in"))}));
    EXPECT_FALSE(provider->currentAd());
    EXPECT_EQ(provider->adCuePoints(), Value::array({Value(0)}));

    // The player is emptied for the content, and every ping reached the server (in any order).
    EXPECT_TRUE(delegate->player->items().empty());
    ASSERT_TRUE(server.waitForRequests(server.requestCount()));
    runUntil([&] { return vastReceivedPings(server).size() >= 14; });
    auto received = vastReceivedPings(server);
    EXPECT_EQ(received.size(), 14u);
    EXPECT_EQ(std::count(received.begin(), received.end(), "/t/in/complete"), 1);
    // Error, mute and click trackers are never pinged.
    for (const auto& r : server.requests()) {
        EXPECT_EQ(r.path.find("/err/"), std::string::npos);
        EXPECT_EQ(r.path.find("/mute"), std::string::npos);
        EXPECT_EQ(r.path.find("/click/"), std::string::npos);
    }
}

TEST_F(QOLMVASTAdPlaybackTest, PingsCarryTheDeviceUserAgentAndOneCacheBusterPerURL) {
    platform::UIDevice::currentDevice()->setSystemVersion("10.3.1");
    server.get("/in.xml",
               Reply::xml(VASTDocumentServer::vast(
                   "<Ad id=\"in\"><InLine><Impression><![CDATA[" + server.url("/imp/in?a=[CACHEBUSTING]&b=[CACHEBUSTING]&c=[cachebusting]") +
                   "]]></Impression><Impression>ftp://track.example/skipped</Impression>"
                   "<Creatives><Creative><Linear><Duration>00:00:08</Duration><MediaFiles>" +
                   documents.mediaFile("/ad.m3u8", 500) + "</MediaFiles></Linear></Creative></Creatives></InLine></Ad>")));
    configuration->setOverridenAdCallURLString(server.url("/in.xml?output=vast"));
    configuration->setDebugVASTTracking(false);
    start();
    provider->setRandomSource([](std::uint64_t) { return 4242; });
    ASSERT_TRUE(waitFor("startAd in"));
    ASSERT_TRUE(runUntil([&] { return !vastReceivedPings(server).empty(); }));

    const auto requests = server.requests();
    auto ping = std::find_if(requests.begin(), requests.end(), [](const RecordedRequest& r) { return r.path == "/imp/in"; });
    ASSERT_NE(ping, requests.end());
    EXPECT_EQ(ping->query, "a=10004242&b=10004242&c=[cachebusting]");
    EXPECT_EQ(ping->header("User-Agent"), "(iPhone; CPU iPhone OS 10.3.1 like Mac OS X) Mobile/(Version 10.3.1");
    EXPECT_FALSE(ping->hasHeader("Accept-Language"));
    // The documents themselves go with the ad-document User-Agent.
    EXPECT_EQ(requests[0].header("User-Agent"), "(Apple TV; U; CPU OS 10.3.1 like Mac OS X; en_us)");
    // Nothing is logged per ping without the tracking debug switch.
    EXPECT_FALSE(log->contains("Pinging VAST tracking URL"));

    platform::UIDevice::currentDevice()->setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Pad);
    EXPECT_EQ(QOLMVMAPResourceProvider::trackingUserAgent(), "(iPad; CPU OS 10.3.1 like Mac OS X) Mobile/Version 10.3.1");
}

// A tracker answered with an endless body is pinged all the same, and the
// ping ends as that body starts: nothing of it is read.
TEST_F(QOLMVASTAdPlaybackTest, APingAnsweredWithAnEndlessBodyEndsAsTheBodyStarts) {
    server.get("/imp/in", Reply::trickled(std::string(platform::HTTPBodyLimits::kDefault * 4, 'x'), "image/gif"));
    serveChain();
    start();
    ASSERT_TRUE(waitFor("startAd in"));
    ASSERT_TRUE(runUntil([&] {
        auto pings = vastReceivedPings(server);
        return std::count(pings.begin(), pings.end(), "/imp/in") == 1;
    }));
    server.drip();
    EXPECT_TRUE(runUntil([] { return platform::detail::NetworkEngine::shared().activeTransfers() == 0; }));
}

TEST_F(QOLMVASTAdPlaybackTest, PauseAndResumeDuringTheAdPingTheirTrackersOfTheWholeChain) {
    serveChain();
    start();
    ASSERT_TRUE(waitFor("startAd in"));
    advance(1);
    log->clear();
    provider->pause();
    advance(3);  // paused: no progress, no quartile
    provider->resume();
    EXPECT_EQ(trace(), (VASTTrace{"ping /t/w1/pause", "ping /t/in/pause", "ping /t/w1/resume", "ping /t/in/resume"}));
    EXPECT_EQ(delegate->progress.size(), 1u);
}

TEST_F(QOLMVASTAdPlaybackTest, AnAdReadyWhileTheHostIsPausedStartsAtTheNextResumeWithoutResumePings) {
    serveChain();
    delegate->paused = true;
    start();
    ASSERT_TRUE(waitFor("requestAd"));
    ASSERT_TRUE(runUntil([&] { return log->contains("QOLM - Pausing Ad in response to paused state"); }));
    // The item gets ready in the player, which is not playing.
    ASSERT_TRUE(runUntil([&] {
        auto item = delegate->player->currentItem();
        return item && item->status() == platform::AVPlayerItemStatus::ReadyToPlay;
    }));
    settle();
    EXPECT_EQ(delegate->player->rate(), 0);
    EXPECT_EQ(delegate->count("startAd in"), 0u);
    EXPECT_EQ(trace(), VASTTrace{"requestAd"});

    delegate->paused = false;
    log->clear();
    provider->resume();
    EXPECT_EQ(trace(), (VASTTrace{"ping /imp/w1", "ping /t/w1/start", "ping /t/w1/creativeView", "ping /imp/in",
                                  "ping /t/in/start", "ping /t/in/creativeView", "startAdSlot in", "startAd in"}));
    EXPECT_GT(delegate->player->rate(), 0);
}

TEST_F(QOLMVASTAdPlaybackTest, AnAdWithoutADurationReportsItsQuartilesOnSuccessiveTicks) {
    serveChain("unknown");
    start();
    ASSERT_TRUE(waitFor("startAd in"));
    advance(1);
    EXPECT_EQ(delegate->count("quartile 1"), 1u);
    EXPECT_EQ(delegate->count("quartile 2"), 0u);
    advance(1);
    EXPECT_EQ(delegate->count("quartile 2"), 1u);
    advance(1);
    EXPECT_EQ(delegate->count("quartile 3"), 1u);
    advance(1);
    EXPECT_EQ(delegate->events.size(), 6u);  // requestAd, startAdSlot, startAd, three quartiles
    EXPECT_EQ(delegate->progress[0], (std::pair<double, double>{1, 0}));
}

TEST_F(QOLMVASTAdPlaybackTest, AFailingAdSendsNoEndCallbacksAndHandsOverToTheContent) {
    server.get("/in.xml", Reply::xml(VASTDocumentServer::vast(
                              documents.inlineAd("in", "00:00:08", documents.mediaFile("/missing.m3u8", 500)))));
    configuration->setOverridenAdCallURLString(server.url("/in.xml?output=vast"));
    start();
    ASSERT_TRUE(waitFor("loadCompleted"));
    settle();
    EXPECT_EQ(delegate->events, (VASTTrace{"requestAd", "loadCompleted"}));
    EXPECT_TRUE(delegate->player->items().empty());
    EXPECT_FALSE(provider->currentAd());

    // A failure while playing: the start happened, the end never comes.
    delegate->events.clear();
    server.clearRequests();
    serveChain();
    start();
    ASSERT_TRUE(waitFor("startAd in"));
    advance(1);
    platform::MediaTestDriver::failDuringPlayback(*delegate->player->currentItem(), platform::makeError("test", 2, "gone"));
    ASSERT_TRUE(waitFor("loadCompleted"));
    settle();
    EXPECT_EQ(delegate->count("endAd in"), 0u);
    EXPECT_EQ(delegate->count("endAdSlot in"), 0u);
    EXPECT_EQ(delegate->count("loadCompleted"), 1u);
    EXPECT_EQ(delegate->count("adPlayError") + delegate->count("adLoadError"), 0u);
}

TEST_F(QOLMVASTAdPlaybackTest, WithoutAPlayerTheAdIsDroppedAndTheContentPlays) {
    serveChain();
    delegate->player.reset();
    start();
    ASSERT_TRUE(waitFor("loadCompleted"));
    EXPECT_TRUE(log->contains("QOLM - VMAP RP Error - No player available for VMAP Ad to Play in"));
    EXPECT_EQ(delegate->events, (VASTTrace{"requestAd", "loadCompleted"}));
}

TEST_F(QOLMVASTAdPlaybackTest, AStalledAdIsReportedAndItsRecovery) {
    serveChain();
    start();
    ASSERT_TRUE(waitFor("startAd in"));
    auto item = delegate->player->currentItem();
    platform::MediaTestDriver::stall(*item);
    platform::MediaTestDriver::recoverFromStall(*item);
    platform::MediaTestDriver::setStatus(*item, platform::AVPlayerItemStatus::ReadyToPlay);
    settle();
    EXPECT_EQ(delegate->count("stall"), 1u);
    EXPECT_EQ(delegate->count("resumeFromStall"), 1u);
    EXPECT_EQ(delegate->count("startAd in"), 1u);
}

// --- Through the playlist manager ---

TEST_F(QOLMVASTAdPlaybackTest, ThePlaylistManagerPlaysTheVMAPPrerollThenTheContent) {
    server.get("/vmap.xml", Reply::xml(documents.vmap("preroll", "/w1.xml")));
    serveChain();
    configuration->setOverridenAdCallURLString(server.url("/vmap.xml?output=xml_vmap1"));
    provider = QOLMVMAPResourceProvider::create(configuration);
    provider->setRandomSource([](std::uint64_t) { return 0; });

    auto manager = QOLMPlaylistManager::create();
    std::vector<std::string> names;
    const std::vector<std::string> wanted = {
        kQOLMDidStartPlaylistPlayback, kQOLMDidStartPlayingAdSlot, kQOLMDidStartPlayingAd,
        kQOLMAdFirstQuartile,          kQOLMAdSecondQuartile,      kQOLMAdThirdQuartile,
        kQOLMDidEndPlayingAd,          kQOLMDidEndPlayingAdSlot,   kQOLMContentPlayerItemStartedPlaying,
        kQOLMDidStartPlayingContent,   kQOLMDidEndPlayingContent,  kQOLMDidFinishPlaylistPlayback,
    };
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        "", Value(std::static_pointer_cast<platform::Object>(manager)), [&](const platform::Notification& n) {
            if (std::find(wanted.begin(), wanted.end(), n.name) != wanted.end()) names.push_back(n.name);
        });
    manager->loadAndPlayResourceProviders({provider});
    ASSERT_TRUE(runUntil([&] { return std::count(names.begin(), names.end(), kQOLMDidStartPlayingAd) > 0; }));
    auto seen = [&](const char* name) { return std::count(names.begin(), names.end(), name) > 0; };
    for (int second = 0; second < 9 && !seen(kQOLMDidEndPlayingAdSlot); ++second) advance(1);
    // The content item loads its stream over the network before it plays.
    ASSERT_TRUE(runUntil([&] { return seen(kQOLMDidStartPlayingContent); }));
    for (int second = 0; second < 6 && !seen(kQOLMDidFinishPlaylistPlayback); ++second) advance(1);
    EXPECT_EQ(names, wanted);
    manager->cleanup();
}

}  // namespace
}  // namespace ztr::test
