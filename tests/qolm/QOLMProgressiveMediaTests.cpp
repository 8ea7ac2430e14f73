#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMLogger.h"
#include "QOLMPlayerItem.h"
#include "QOLMPlaylistManager.h"
#include "QOLMVMAPResourceConfiguration.h"
#include "QOLMVMAPResourceProvider.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AVMetadataItem.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/qolm/QOLMPlaylistTestSupport.h"
#include "tests/qolm/QOLMVASTTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

// Real media files from tests/fixtures/media, served with byte ranges.
class QOLMProgressiveMediaTest : public QOLMPlaylistTest {
protected:
    void SetUp() override {
        QOLMPlaylistTest::SetUp();
        server.get("/ads/clip.mp4", rangedFixture("media/clip.mp4", "video/mp4"));      // 3 s, 160x90
        server.get("/shows/clip.mp4", rangedFixture("media/clip.mp4", "video/mp4"));
    }
    void TearDown() override {
        if (vmapProvider) {
            vmapProvider->cleanup();
            vmapProvider->operatonQueue()->waitUntilAllOperationsAreFinished();
        }
        if (manager) manager->cleanup();
        server.stop();
        QOLMPlaylistTest::TearDown();
    }
    bool seen(const std::string& name) const { return trace->count(name) > 0; }
    // The manager's notifications of these names, in order.
    std::vector<std::string> namesAmong(const std::vector<std::string>& wanted) const {
        std::vector<std::string> names;
        for (const auto& n : trace->received)
            if (std::find(wanted.begin(), wanted.end(), n.name) != wanted.end()) names.push_back(n.name);
        return names;
    }

    VASTDocumentServer documents{server};
    std::shared_ptr<QOLMVMAPResourceProvider> vmapProvider;
};

TEST_F(QOLMProgressiveMediaTest, AVMAPPrerollWhoseMediaFileIsAnMP4PlaysItsQuartilesWithTheirPingsThenTheContent) {
    server.get("/vmap.xml", Reply::xml(documents.vmap("preroll", "/in.xml")));
    server.get("/in.xml", Reply::xml(VASTDocumentServer::vast(
                              documents.inlineAd("in", "00:00:03", documents.mediaFile("/ads/clip.mp4", 500)))));
    auto configuration = std::make_shared<QOLMVMAPResourceConfiguration>();
    configuration->setDebugVASTTracking(true);
    configuration->setAssetURLString(server.url("/shows/clip.mp4"));
    configuration->setOverridenAdCallURLString(server.url("/vmap.xml?output=xml_vmap1"));
    vmapProvider = QOLMVMAPResourceProvider::create(configuration);
    vmapProvider->setRandomSource([](std::uint64_t) { return 0; });

    manager->loadAndPlayResourceProviders({vmapProvider});
    ASSERT_TRUE(runUntil([&] { return seen(kQOLMDidStartPlayingAd); }));
    double adStart = now();
    std::vector<double> quartiles;
    for (int step = 0; step < 20 && !seen(kQOLMDidEndPlayingAdSlot); ++step) {
        std::size_t before = trace->count(kQOLMAdFirstQuartile) + trace->count(kQOLMAdSecondQuartile) +
                             trace->count(kQOLMAdThirdQuartile);
        advance(0.25);
        std::size_t after = trace->count(kQOLMAdFirstQuartile) + trace->count(kQOLMAdSecondQuartile) +
                            trace->count(kQOLMAdThirdQuartile);
        if (after > before) quartiles.push_back(now() - adStart);
    }
    ASSERT_TRUE(seen(kQOLMDidEndPlayingAdSlot)) << trace->text();
    // The content, an MP4 as well, loads and plays to its end.
    ASSERT_TRUE(runUntil([&] { return seen(kQOLMDidStartPlayingContent); }));
    for (int step = 0; step < 10 && !seen(kQOLMDidFinishPlaylistPlayback); ++step) advance(0.5);

    const std::vector<std::string> wanted = {
        kQOLMDidStartPlaylistPlayback, kQOLMDidStartPlayingAdSlot, kQOLMDidStartPlayingAd,
        kQOLMAdFirstQuartile,          kQOLMAdSecondQuartile,      kQOLMAdThirdQuartile,
        kQOLMDidEndPlayingAd,          kQOLMDidEndPlayingAdSlot,   kQOLMContentPlayerItemStartedPlaying,
        kQOLMDidStartPlayingContent,   kQOLMDidEndPlayingContent,  kQOLMDidFinishPlaylistPlayback,
    };
    EXPECT_EQ(namesAmong(wanted), wanted) << trace->text();
    // The quartiles of the file's three seconds, each on the once-a-second progress tick that passes it.
    EXPECT_EQ(quartiles, (std::vector<double>{1, 2, 3}));

    auto pings = vastOrderedTrace(*log, server.baseURL());
    std::vector<std::string> sent;
    std::copy_if(pings.begin(), pings.end(), std::back_inserter(sent),
                 [](const std::string& p) { return p.rfind("ping ", 0) == 0; });
    EXPECT_EQ(sent, (std::vector<std::string>{"ping /imp/in", "ping /t/in/start", "ping /t/in/creativeView",
                                              "ping /t/in/firstQuartile", "ping /t/in/midpoint",
                                              "ping /t/in/thirdQuartile", "ping /t/in/complete"}));
    ASSERT_TRUE(runUntil([&] { return vastReceivedPings(server).size() >= 7; }));
    // The ad's file was read with range requests.
    bool ranged = false;
    for (const auto& r : server.requests()) ranged = ranged || (r.path == "/ads/clip.mp4" && r.hasHeader("Range"));
    EXPECT_TRUE(ranged);
}

TEST_F(QOLMProgressiveMediaTest, AURLProviderPlaysAnMP4ToItsEnd) {
    manager->loadAndPlayResourceProviders({urlProvider("/shows/clip.mp4", "clip")});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1)) << trace->text();
    auto item = manager->currentPlayerItem();
    ASSERT_TRUE(item);
    EXPECT_NEAR(platform::CMTimeGetSeconds(item->duration()), 3.0, 0.01);
    EXPECT_EQ(item->presentationSize(), (platform::CGSize{160, 90}));
    advance(2.9);
    EXPECT_FALSE(seen(kQOLMDidEndPlayingContent));
    advance(0.1);
    settle();
    EXPECT_EQ(trace->count(kQOLMDidEndPlayingContent), 1u);
    EXPECT_EQ(trace->count(kQOLMDidFinishPlaylistPlayback), 1u);
    EXPECT_EQ(trace->count(kQOLMPlaybackStalled), 0u);
}

TEST_F(QOLMProgressiveMediaTest, ID3FramesOfAStreamArePostedAsTimedAndID3Metadata) {
    server.get("/id3/id3.m3u8", Reply::fixture("media/id3/id3.m3u8", kPlaylistType));
    for (int i = 0; i < 3; ++i) {
        std::string name = "id3_" + std::to_string(i) + ".ts";
        server.get("/id3/" + name, Reply::fixture("media/id3/" + name, "video/mp2t"));
    }
    std::vector<std::string> timed, id3;
    auto& center = platform::NotificationCenter::defaultCenter();
    auto timedToken = center.addObserver(kQOLMPlayerItemTimedMetadataNotification, Value(), [&](const platform::Notification& n) {
        timed.push_back(std::to_string(n.userInfo[kQOLMPlayerItemTimedMetadataNotificationKey].count()));
    });
    auto id3Token = center.addObserver(kQOLMID3Metadata, Value(), [&](const platform::Notification& n) {
        auto item = n.userInfo[kQOLMID3MetadataKey].objectAs<platform::AVMetadataItem>();
        id3.push_back(item ? item->identifier() + "=" + (item->value().isString() ? item->value().string()
                                                                                 : item->value().dataBytes())
                           : "?");
    });
    manager->loadAndPlayResourceProviders({urlProvider("/id3/id3.m3u8", "stream")});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1)) << trace->text();
    for (int step = 0; step < 12; ++step) advance(0.5);
    settle();
    EXPECT_EQ(timed, (std::vector<std::string>{"2", "2", "2"}));
    EXPECT_EQ(id3, (std::vector<std::string>{"id3/TXXX=one", "id3/PRIV=one", "id3/TXXX=two", "id3/PRIV=two",
                                             "id3/TXXX=three", "id3/PRIV=three"}));
}

}  // namespace
}  // namespace ztr::test
