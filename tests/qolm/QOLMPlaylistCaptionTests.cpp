#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "QOLMCCRecord.h"
#include "QOLMCCXMLParser.h"
#include "QOLMConstants.h"
#include "QOLMPlayerItem.h"
#include "QOLMPlaylistManager.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/MediaTestDriver.h"
#include "platform/text/MutableAttributedString.h"
#include "tests/qolm/QOLMPlaylistTestSupport.h"

using platform::AVPlayerItemPtr;
using platform::AVPlayerItemStatus;
using platform::CMTimeMake;
using platform::MediaTestDriver;
using platform::Notification;
using platform::NotificationCenter;
using platform::ObserverToken;
using platform::Value;
using platform::VirtualClock;

namespace ztr::test {
namespace {

constexpr const char* kPlaylistCaptionFile =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<tt xmlns=\"http://www.w3.org/ns/ttml\" xmlns:tts=\"http://www.w3.org/ns/ttml#styling\">"
    "<head><styling><style xml:id=\"s1\" tts:color=\"white\"/></styling></head>"
    "<body><div>"
    "<p begin=\"00:00:01.00\" end=\"00:00:02.00\" style=\"s1\">one</p>"
    "<p begin=\"00:00:02.00\" end=\"00:00:03.50\">two</p>"
    "<p begin=\"00:00:05.00\" end=\"00:00:06.00\">three</p>"
    "<p begin=\"00:00:06.00\" end=\"00:00:08.00\">four</p>"
    "</div></body></tt>";

// Every caption post, with the virtual time it arrived at and the item the
// posting player had current at that moment.
class PlaylistCaptionRecorder {
public:
    explicit PlaylistCaptionRecorder(VirtualClock& clock) : clock_(clock) {
        token_ =
            NotificationCenter::defaultCenter().addObserver(kQOLMClosedCaption, Value(), [this](const Notification& n) {
                auto record = n.userInfo[kQOLMClosedCaptionRecordKey].objectAs<QOLMCCRecord>();
                texts.push_back(record && record->ccText() ? record->ccText()->string() : "?");
                times.push_back(clock_.now());
                senders.push_back(n.object);
                auto player = n.object.objectAs<QOLMPlayer>();
                currentItems.push_back(player ? player->currentItem() : nullptr);
            });
    }
    std::vector<std::string> texts;
    std::vector<double> times;
    std::vector<Value> senders;
    std::vector<AVPlayerItemPtr> currentItems;

private:
    VirtualClock& clock_;
    ObserverToken token_;
};

class QOLMPlaylistCaptionTest : public QOLMPlaylistTest {
protected:
    void SetUp() override {
        QOLMPlaylistTest::SetUp();
        QOLMCCXMLParser::install();
        recorder = std::make_unique<PlaylistCaptionRecorder>(clock());
        server.get("/captions.xml", Reply::xml(kPlaylistCaptionFile));
    }
    QOLMResourceProviderPtr providerWithCaptions(const std::string& captionsPath) {
        auto provider = urlProvider("/vod.m3u8");
        provider->resourceConfiguration()->setSidecarClosedCaptionURLString(server.url(captionsPath));
        return provider;
    }

    void TearDown() override {
        recorder.reset();
        QOLMPlaylistTest::TearDown();
    }
    // Runs main-queue work for a few real milliseconds, so that work handed
    // back from other threads meanwhile runs at the current virtual time.
    void pumpMainQueueBriefly() {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
        while (std::chrono::steady_clock::now() < until) {
            settle();
            std::this_thread::yield();
        }
    }

    std::unique_ptr<PlaylistCaptionRecorder> recorder;
};

TEST_F(QOLMPlaylistCaptionTest, OnePostPerCueEnteredAndNoneWhileAnAdIsCurrent) {
    manager->loadAndPlayResourceProviders({providerWithCaptions("/captions.xml")});
    ASSERT_TRUE(runUntil([&] { return log->contains("QOLM - Sidecar captions started"); }));
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    auto content = manager->currentPlayerItem();
    ASSERT_TRUE(content->parser());
    double start = now();

    advance(1.0);
    ASSERT_TRUE(runUntil([&] { return recorder->texts.size() == 1; }));
    EXPECT_EQ(recorder->senders[0].object(), manager->player());
    advance(1.0);  // the rest of "one", into "two"
    ASSERT_TRUE(runUntil([&] { return recorder->texts.size() == 2; }));
    advance(3.5);  // through the gap into "three"
    ASSERT_TRUE(runUntil([&] { return recorder->texts.size() == 3; }));
    EXPECT_EQ(recorder->texts, (std::vector<std::string>{"one", "two", "three"}));

    // An ad takes the player while the content waits inside "four". Cue
    // searches run off the main thread: a search of a tick taken during the
    // ad may finish once the content is back, and then rightly posts "four"
    // (the content is there). What must never happen is a post while the ad
    // is current.
    manager->player()->pause();
    manager->player()->seekToTime(CMTimeMake(650, 100));
    settle();
    auto ad = MediaTestDriver::scriptedItem();
    MediaTestDriver::setStatus(*ad, AVPlayerItemStatus::ReadyToPlay);
    manager->player()->replaceCurrentItemWithPlayerItem(ad);
    manager->player()->play();
    for (int tick = 0; tick < 8; ++tick) {
        advance(0.25);
        pumpMainQueueBriefly();  // lets a search that ignored the ad post now, while the ad is current
    }
    EXPECT_EQ(recorder->texts.size(), 3u);
    manager->player()->replaceCurrentItemWithPlayerItem(content);
    manager->player()->play();
    advance(0.5);
    ASSERT_TRUE(runUntil([&] { return recorder->texts.size() == 4; }));
    EXPECT_EQ(recorder->texts.back(), "four");
    for (const auto& current : recorder->currentItems) EXPECT_EQ(current, content);

    // Back into the cue posted last: nothing new.
    manager->player()->seekToTime(CMTimeMake(620, 100));
    advance(1.5);
    manager->player()->seekToTime(CMTimeMake(110, 100));  // and back to "one", which posts again
    advance(0.5);
    ASSERT_TRUE(runUntil([&] { return recorder->texts.size() == 5; }));
    EXPECT_EQ(recorder->texts, (std::vector<std::string>{"one", "two", "three", "four", "one"}));
    EXPECT_GE(recorder->times[0], start + 1.0);
}

TEST_F(QOLMPlaylistCaptionTest, CaptionsOfAnItemThatStoppedPlayingAreNotStarted) {
    server.get("/slow-captions.xml", Reply::xml(kPlaylistCaptionFile).hold());
    manager->loadAndPlayResourceProviders({providerWithCaptions("/slow-captions.xml")});
    auto first = manager->currentPlayerItem();
    ASSERT_TRUE(server.waitForHeld(1));
    // A new playlist takes over before the caption file arrives.
    manager->loadAndPlayResourceProviders({providerWithCaptions("/captions.xml")});
    ASSERT_TRUE(runUntil([&] { return log->count("QOLM - Sidecar captions started") == 1; }));
    server.release();
    ASSERT_TRUE(
        runUntil([&] { return log->contains("QOLM - Sidecar captions not started: the item is no longer playing"); }));
    EXPECT_TRUE(first->parser());  // parsed, but never dispatched
    EXPECT_EQ(log->count("QOLM - Sidecar captions started"), 1u);
}

TEST_F(QOLMPlaylistCaptionTest, NoCaptionsWhenIgnoredMissingOrBroken) {
    server.get("/broken.xml", Reply::withStatus(500));
    struct Case {
        const char* name;
        std::optional<std::string> url;
        bool ignored;
    };
    const Case cases[] = {
        {"ignored by the configuration", server.url("/captions.xml"), true},
        {"no URL", std::nullopt, false},
        {"not a URL", "not a url", false},
        {"a server error", server.url("/broken.xml"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto provider = urlProvider("/vod.m3u8");
        provider->resourceConfiguration()->setSidecarClosedCaptionURLString(c.url);
        provider->resourceConfiguration()->setIgnoreSidecarCaptioning(c.ignored);
        server.clearRequests();
        manager->loadAndPlayResourceProviders({provider});
        ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
        advance(3);
        EXPECT_TRUE(recorder->texts.empty());
        EXPECT_FALSE(manager->currentPlayerItem()->parser());
        for (const auto& request : server.requests()) EXPECT_NE(request.path, "/captions.xml");
        manager->cleanup();
        trace->clear();
    }
    EXPECT_FALSE(log->contains("QOLM - Sidecar captions started"));
}

}  // namespace
}  // namespace ztr::test
