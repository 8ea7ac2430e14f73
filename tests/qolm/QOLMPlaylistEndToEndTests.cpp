#include <gtest/gtest.h>

#include <memory>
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
#include "platform/text/MutableAttributedString.h"
#include "tests/qolm/QOLMFeedServerTestSupport.h"

using platform::Notification;
using platform::NotificationCenter;
using platform::Value;

namespace ztr::test {
namespace {

class QOLMPlaylistEndToEndTest : public QOLMFeedServerTest {
protected:
    void SetUp() override {
        QOLMFeedServerTest::SetUp();
        QOLMCCXMLParser::install();
    }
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
