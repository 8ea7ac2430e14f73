#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "QOLMCCRecord.h"
#include "QOLMCCXMLParser.h"
#include "QOLMConstants.h"
#include "QOLMPlatformResourceConfiguration.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMPlaylistManager.h"
#include "QOLMQOLConfig.h"
#include "QOLMSnapshot.h"
#include "operations/QOLMConfigOperation.h"
#include "platform/text/MutableAttributedString.h"
#include "tests/qolm/QOLMPlaylistTestSupport.h"
#include "tools/feed-server/FeedManifest.h"
#include "tools/feed-server/FeedServer.h"

using platform::Notification;
using platform::NotificationCenter;
using platform::Value;

namespace ztr::test {
namespace {

// The sample feeds' documents name the server's default address; a copy
// served from a free port names that port instead.
constexpr const char* kEndToEndFeedsDefaultHost = "127.0.0.1:8765";

std::string endToEndReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void endToEndRewriteHost(const std::filesystem::path& path, const std::string& host) {
    std::string text = endToEndReadFile(path);
    for (std::size_t at = text.find(kEndToEndFeedsDefaultHost); at != std::string::npos;
         at = text.find(kEndToEndFeedsDefaultHost, at + host.size()))
        text.replace(at, std::string(kEndToEndFeedsDefaultHost).size(), host);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The embedded feed server, in process, on a free port, serving a copy of the sample feeds.
class QOLMPlaylistEndToEndTest : public QOLMPlaylistTest {
protected:
    void SetUp() override {
        QOLMPlaylistTest::SetUp();
        QOLMCCXMLParser::install();
        std::filesystem::copy(std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds", feeds.path(),
                              std::filesystem::copy_options::recursive);
        std::string error;
        auto manifest = feedserver::FeedManifest::load(feeds.path(), &error);
        ASSERT_TRUE(manifest) << error;
        feedServer = std::make_unique<feedserver::FeedServer>(std::move(*manifest));
        ASSERT_TRUE(feedServer->start(0, &error)) << error;
        // The server reads its files on every request.
        std::string host = "127.0.0.1:" + std::to_string(feedServer->port());
        for (const char* file : {"qolm/player_config.xml", "qolm/smil/ZtrDemo0001.smil",
                                 "media/harbor-footbridge/master.m3u8", "media/harbor-footbridge/captions.xml"})
            endToEndRewriteHost(feeds.file(file), host);
        // Nothing answers for the default documents: only the host's own document counts.
        QOLMConfigOperation::setPlayerConfigurationHost("127.0.0.1:1");
        QOLMConfigOperation::setGenericConfigurationHost("127.0.0.1:1");
    }
    void TearDown() override {
        feedServer->stop();
        QOLMPlaylistTest::TearDown();
    }

    TempDir feeds;
    std::unique_ptr<feedserver::FeedServer> feedServer;
};

TEST_F(QOLMPlaylistEndToEndTest, AMediaPlatformVideoPlaysFromTheFeedServerToTheEndOfThePlaylist) {
    // The host loads the player configuration, which names the SMIL call.
    manager->loadAndProcessQOLCURLString(feedServer->baseURL() + "/qolm/player_config.xml", true, "mib", std::nullopt);
    ASSERT_TRUE(runUntil([&] { return manager->qolConfig() != nullptr; }));
    Value callURL = manager->qolConfig()->configForModule("VideoSourceClassProperties")["platformCallURL"];
    ASSERT_TRUE(callURL.isString());

    std::vector<std::string> captions;
    auto captionToken =
        NotificationCenter::defaultCenter().addObserver(kQOLMClosedCaption, Value(), [&](const Notification& n) {
            auto record = n.userInfo[kQOLMClosedCaptionRecordKey].objectAs<QOLMCCRecord>();
            captions.push_back(record ? record->ccText()->string() : "?");
        });
    NotificationRecorder metadata(kQOLMDidLoadPlatformMetadata);

    auto configuration = std::make_shared<QOLMPlatformResourceConfiguration>();
    configuration->setMultiBitRateURLString(callURL.string());
    configuration->setPid("ZtrDemo0001");
    auto provider = QOLMPlatformResourceProvider::create(configuration);
    trace->name(provider, "platform");
    manager->loadAndPlayResourceProviders({provider});

    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    ASSERT_TRUE(runUntil([&] { return log->contains("QOLM - Sidecar captions started"); }));
    EXPECT_EQ(metadata.count(), 1u);
    auto started = trace->lastSnapshot(kQOLMDidStartPlayingContent);
    EXPECT_EQ(started->PID(), "ZtrDemo0001");
    EXPECT_EQ(started->contentVideoTitle(), "Harbor Town Council Approves Footbridge");
    EXPECT_EQ(started->resolvedContentURLString(), feedServer->baseURL() + "/media/harbor-footbridge/master.m3u8");
    EXPECT_EQ(started->resolvedClosedCaptionURLString(),
              feedServer->baseURL() + "/media/harbor-footbridge/captions.xml");
    ASSERT_TRUE(started->platformModel());

    // The video lasts 24 s. Cue searches run off the main thread against the
    // time of their tick: wait for each cue as playback enters it.
    double played = 0;
    const std::pair<double, std::size_t> cueStarts[] = {{0.5, 1}, {3, 2}, {6, 3}, {12, 4}, {18, 5}};
    for (const auto& [start, count] : cueStarts) {
        advance(start - played);
        played = start;
        ASSERT_TRUE(runUntil([&] { return captions.size() == count; })) << "cue at " << start;
    }
    advance(24 - played);
    settle();

    EXPECT_EQ(trace->count(kQOLMDidStartPlaylistPlayback), 1u);
    EXPECT_EQ(trace->count(kQOLMVideoProgress), 48u);
    EXPECT_EQ(trace->count(kQOLMTrackingBeacon), 4u);
    EXPECT_EQ(trace->count(kQOLMDidEndPlayingContent), 1u);
    ASSERT_EQ(trace->count(kQOLMDidFinishPlaylistPlayback), 1u);
    EXPECT_EQ(trace->lastSnapshot(kQOLMDidFinishPlaylistPlayback)->numberOfPlays(), 1);
    EXPECT_EQ(trace->count(kQOLMPlaybackFailed), 0u);
    EXPECT_EQ(captions, (std::vector<std::string>{"Good evening from the harbor.",
                                                  "The council met tonight\nto vote on the new footbridge.",
                                                  "It passed seven to two.", "Work starts in the spring.",
                                                  "Reporting from Harbor Town, this is ZTR News."}));
    EXPECT_TRUE(provider->isCleanedUp());
}

}  // namespace
}  // namespace ztr::test
