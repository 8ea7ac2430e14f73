#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMLogger.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "QOLMResourceProvider.h"
#include "platform/foundation/Error.h"
#include "platform/media/AVQueuePlayer.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

namespace ztr::test {

// A content item's delegate that writes down what it is told.
class RecordingItemDelegate : public QOLMPlayerItemDelegate {
public:
    void playerItemDidStartPlayingContent(QOLMPlayerItem&) override { calls.push_back("start"); }
    void playerItemDidEndPlayingContent(QOLMPlayerItem&) override { calls.push_back("end"); }
    void seekRequestedToContentTimeInterval(QOLMPlayerItem& item, double seconds, QOLMPlayer& player) override {
        calls.push_back("seek " + platform::text_reading::numberText(seconds));
        seekItem = &item;
        seekPlayer = &player;
    }
    std::optional<double> currentContentTimeForPlayerItem(QOLMPlayerItem&) override { return contentTime; }
    void playerItemDidPlayOnUserRequest(QOLMPlayerItem&) override { calls.push_back("userPlay"); }
    void playerItemDidPlayAfterAd(QOLMPlayerItem&) override { calls.push_back("playAfterAd"); }
    void playerItemDidPauseOnUserRequest(QOLMPlayerItem&) override { calls.push_back("userPause"); }
    void playerItemDidPauseForAd(QOLMPlayerItem&) override { calls.push_back("pauseForAd"); }
    void seekOnStartForPlayerItem(QOLMPlayerItem&) override { calls.push_back("seekOnStart"); }
    void playerItemDidTimeJump(QOLMPlayerItem&) override { calls.push_back("timeJump"); }
    void playerItemDidStall(QOLMPlayerItem&) override { calls.push_back("stall"); }
    void playerItemDidResumePlaybackFromStall(QOLMPlayerItem&) override { calls.push_back("resume"); }
    void playerItemDidFail(QOLMPlayerItem&) override { calls.push_back("fail"); }

    std::vector<std::string> calls;
    std::optional<double> contentTime;  // what currentContentTimeForPlayerItem answers
    QOLMPlayerItem* seekItem = nullptr;
    QOLMPlayer* seekPlayer = nullptr;
};

// A resource provider's delegate that writes down what it is told and hands
// out the player it is given.
class RecordingProviderDelegate : public QOLMResourceProviderDelegate {
public:
    void resourceProviderLoadCompleted(const Provider&) override { calls.push_back("loadCompleted"); }
    std::shared_ptr<QOLMPlayer> playerForResourceProvider(const Provider&) override { return player; }
    void resourceProviderDidEndPlayingResource(const Provider&) override { calls.push_back("endResource"); }
    void resourceProviderDidStartContent(const Provider&) override { calls.push_back("startContent"); }
    void resourceProviderDidEndContent(const Provider&) override { calls.push_back("endContent"); }
    void resourceProviderDidRespondToUserPlayRequest(const Provider&) override { calls.push_back("userPlay"); }
    void resourceProviderDidRespondToPlayAfterAdRequest(const Provider&) override { calls.push_back("playAfterAd"); }
    void resourceProviderDidRespondToUserPauseRequest(const Provider&) override { calls.push_back("userPause"); }
    void resourceProviderDidRespondToAdPauseRequest(const Provider&) override { calls.push_back("adPause"); }
    void resourceProviderDidEncounterTimeJump(const Provider&) override { calls.push_back("timeJump"); }
    void resourceProviderDidStallPlayback(const Provider&) override { calls.push_back("stall"); }
    void resourceProviderDidResumeFromStalledPlayback(const Provider&) override { calls.push_back("resume"); }
    void playbackFailedWithError(const Provider&, const platform::ErrorPtr& error) override {
        calls.push_back("failed " + std::to_string(error->code()) + " " + error->localizedDescription());
    }
    void userSeekStartedAtContentTime(const Provider&, double from, double to) override {
        calls.push_back("seekStarted " + platform::text_reading::numberText(from) + " " +
                        platform::text_reading::numberText(to));
    }
    void userSeekEndedAtContentTime(const Provider&, double target) override {
        calls.push_back("seekEnded " + platform::text_reading::numberText(target));
    }

    std::vector<std::string> calls;
    std::shared_ptr<QOLMPlayer> player;
};

// A platform test with the framework's debug log on and a loopback server
// that serves the playlists of tests/fixtures/qolm.
class QOLMPlaybackTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        QOLMLogger::setDebugLoggingEnabled(true);
        server.get("/vod.m3u8", Reply::fixture("qolm/vod.m3u8", kPlaylistType));      // 22.5 s
        server.get("/short.m3u8", Reply::fixture("qolm/short.m3u8", kPlaylistType));  // 4 s
    }
    void TearDown() override {
        QOLMPlayerItem::setCaptionParserMaker({});
        QOLMPlayerItem::setFairPlayAssetLoaderDelegateMaker({});
        QOLMLogger::setDebugLoggingEnabled(false);
        PlatformTest::TearDown();
    }
    std::shared_ptr<QOLMPlayerItem> itemAt(const std::string& path) {
        return QOLMPlayerItem::create(server.url(path), false);
    }
    // Runs the main queue (network answers included) until the item leaves the unknown status.
    bool waitForStatus(const platform::AVPlayerItem& item) {
        return runUntil([&] { return item.status() != platform::AVPlayerItemStatus::Unknown; });
    }

    LoopbackServer server;
};

}  // namespace ztr::test
