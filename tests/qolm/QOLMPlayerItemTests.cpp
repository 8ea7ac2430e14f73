#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMPlayer.h"
#include "QOLMPlayerItem.h"
#include "QOLMPlayerItemModel.h"
#include "platform/foundation/RunLoop.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVMetadataItem.h"
#include "platform/media/MediaTestDriver.h"
#include "platform/net/HTTPError.h"
#include "tests/qolm/QOLMPlaybackTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

class QOLMPlayerItemTest : public QOLMPlaybackTest {
protected:
    // An item that is in no player: the drivers script what happens to it.
    std::shared_ptr<QOLMPlayerItem> detachedItem() {
        auto item = QOLMPlayerItem::create("https://media.test/content/master.m3u8", false);
        item->setDelegate(delegate);
        return item;
    }
    void becomeReady(QOLMPlayerItem& item) {
        MediaTestDriver::setStatus(item, AVPlayerItemStatus::ReadyToPlay);
        settle();
    }
    const void* observer(const QOLMPlayerItem& item) { return static_cast<const void*>(&item); }

    std::shared_ptr<RecordingItemDelegate> delegate = std::make_shared<RecordingItemDelegate>();
};

TEST_F(QOLMPlayerItemTest, IsMadeOnlyFromTextThatIsAURL) {
    EXPECT_EQ(QOLMPlayerItem::create("not a url", false), nullptr);
    EXPECT_EQ(QOLMPlayerItem::create("", false), nullptr);
    auto item = QOLMPlayerItem::create("https://media.test/a/master.m3u8", false);
    ASSERT_NE(item, nullptr);
    auto asset = std::dynamic_pointer_cast<AVURLAsset>(item->asset());
    ASSERT_TRUE(asset);
    EXPECT_EQ(asset->url().absoluteString(), "https://media.test/a/master.m3u8");
    EXPECT_EQ(item->automaticallyLoadedAssetKeys(), std::vector<std::string>{"duration"});
    EXPECT_EQ(item->contentDuration(), kCMTimeZero);
    EXPECT_EQ(item->resourceRequestDispatchQueue()->label(), "com.ztr.qolm.fairplay.ckc.requests");
    EXPECT_EQ(item->className(), "QOLMPlayerItem");
}

TEST_F(QOLMPlayerItemTest, ContentStartAndSeekOnStartAreReportedOnceWithTheDurationTakenAtFirstReadiness) {
    struct Case {
        const char* name;
        CMTime preset;  // what a provider set before readiness
        CMTime itemDuration;
        CMTime expected;
    };
    const Case cases[] = {
        {"vod", kCMTimeZero, CMTimeMake(30, 1), CMTimeMake(30, 1)},
        {"provider's own", CMTimeMake(20, 1), CMTimeMake(30, 1), CMTimeMake(20, 1)},
        {"live", kCMTimeZero, kCMTimeIndefinite, kCMTimeIndefinite},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->calls.clear();
        auto item = detachedItem();
        item->setContentDuration(c.preset);
        MediaTestDriver::setDuration(*item, c.itemDuration);
        becomeReady(*item);
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"start", "seekOnStart"}));
        EXPECT_EQ(CMTimeCompare(item->contentDuration(), c.expected), 0);
        EXPECT_EQ(CMTimeCompare(item->snapshot()->contentDuration(), c.expected), 0);
        becomeReady(*item);
        EXPECT_EQ(delegate->calls.size(), 2u);
    }
    EXPECT_TRUE(log->contains("QOLM - Status got new value - 1"));
}

TEST_F(QOLMPlayerItemTest, AStallIsReportedOnceAndItsResumeOnTheNextReadyStatus) {
    auto item = detachedItem();
    becomeReady(*item);
    delegate->calls.clear();

    MediaTestDriver::stall(*item);
    MediaTestDriver::stall(*item);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"stall"});
    EXPECT_EQ(log->count("QOLM - Stall"), 2u);
    // Recovering by itself clears nothing: only a status change seen while ready does.
    MediaTestDriver::recoverFromStall(*item);
    settle();
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"stall"});
    becomeReady(*item);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"stall", "resume"}));
    becomeReady(*item);
    EXPECT_EQ(delegate->calls.size(), 2u);
    MediaTestDriver::stall(*item);
    EXPECT_EQ(delegate->calls.back(), "stall");
}

TEST_F(QOLMPlayerItemTest, FailureEndAndTimeJumpsAreReportedEveryTime) {
    auto item = detachedItem();
    auto other = QOLMPlayerItem::create("https://media.test/other.m3u8", false);
    other->setDelegate(std::make_shared<RecordingItemDelegate>());
    auto& center = NotificationCenter::defaultCenter();
    center.post(AVPlayerItemDidPlayToEndTimeNotification, Value(item));
    center.post(AVPlayerItemDidPlayToEndTimeNotification, Value(item));
    center.post(AVPlayerItemTimeJumpedNotification, Value(item));
    center.post(AVPlayerItemTimeJumpedNotification, Value(other));  // another item's
    MediaTestDriver::setStatus(*item, AVPlayerItemStatus::Failed);
    settle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"end", "end", "timeJump", "fail"}));
}

TEST_F(QOLMPlayerItemTest, WithoutADelegateNothingIsReportedAndNothingBreaks) {
    auto item = QOLMPlayerItem::create("https://media.test/a.m3u8", false);
    MediaTestDriver::stall(*item);
    becomeReady(*item);
    MediaTestDriver::setStatus(*item, AVPlayerItemStatus::Failed);
    settle();
    EXPECT_EQ(CMTimeCompare(item->currentContentTime(), item->currentTime()), 0);
}

TEST_F(QOLMPlayerItemTest, TimedMetadataIsPostedWholeThenOncePerID3Item) {
    auto item = detachedItem();
    auto id3a = AVMetadataItem::make(AVMetadataKeySpaceID3, "PRIV", "a");
    auto other = AVMetadataItem::make(AVMetadataKeySpaceQuickTimeMetadata, "title", "b");
    auto id3b = AVMetadataItem::make(AVMetadataKeySpaceID3, "TXXX", "c");
    NotificationRecorder all("");
    auto posted = [&](const char* name) {
        std::vector<Notification> out;
        for (const auto& n : all.received)
            if (n.name == name) out.push_back(n);
        return out;
    };

    MediaTestDriver::deliverTimedMetadata(*item, {id3a, other, id3b});
    settle();
    auto timed = posted(kQOLMPlayerItemTimedMetadataNotification);
    ASSERT_EQ(timed.size(), 1u);
    EXPECT_EQ(timed[0].object.object(), item);
    Value array = timed[0].userInfo[kQOLMPlayerItemTimedMetadataNotificationKey];
    ASSERT_EQ(array.count(), 3u);
    EXPECT_EQ(array[1].object(), other);
    auto id3 = posted(kQOLMID3Metadata);
    ASSERT_EQ(id3.size(), 2u);
    EXPECT_EQ(id3[0].userInfo[kQOLMID3MetadataKey].object(), id3a);
    EXPECT_EQ(id3[1].userInfo[kQOLMID3MetadataKey].object(), id3b);
    EXPECT_EQ(id3[1].object.object(), item);
    // The whole array comes before the single items.
    std::vector<std::string> order;
    for (const auto& n : all.received)
        if (n.name == kQOLMPlayerItemTimedMetadataNotification || n.name == kQOLMID3Metadata) order.push_back(n.name);
    EXPECT_EQ(order, (std::vector<std::string>{kQOLMPlayerItemTimedMetadataNotification, kQOLMID3Metadata,
                                               kQOLMID3Metadata}));

    all.received.clear();
    MediaTestDriver::deliverTimedMetadata(*item, {});
    settle();
    ASSERT_EQ(posted(kQOLMPlayerItemTimedMetadataNotification).size(), 1u);
    EXPECT_EQ(posted(kQOLMID3Metadata).size(), 0u);
}

TEST_F(QOLMPlayerItemTest, ClientKeyPathsAreForwardedWithoutDoubleRegistration) {
    auto item = detachedItem();
    NotificationRecorder forwarded(kQOLMPlayerItemKVO);
    item->requestKVOFor("status");
    item->requestKVOFor("status");
    item->requestKVOFor("presentationSize");
    item->requestKVOFor("presentationSize");
    EXPECT_EQ(item->clientKVOProperties(), (std::vector<std::string>{"status", "presentationSize"}));
    EXPECT_EQ(item->observationCount(observer(*item), "status"), 1u);
    EXPECT_EQ(item->observationCount(observer(*item), "presentationSize"), 1u);

    becomeReady(*item);
    MediaTestDriver::setPresentationSize(*item, CGSize{640, 360});
    settle();
    ASSERT_EQ(forwarded.count(), 2u);
    EXPECT_EQ(forwarded.received[0].object.object(), item);
    EXPECT_EQ(forwarded.received[0].userInfo[kQOLMPlayerItemKVOPropertyKey].string(), "status");
    Value change = forwarded.received[0].userInfo[kQOLMPlayerItemKVOChangeKey];
    EXPECT_EQ(change["new"].integerValue(), 1);
    EXPECT_EQ(change["old"].integerValue(), 0);
    EXPECT_EQ(forwarded.received[1].userInfo[kQOLMPlayerItemKVOPropertyKey].string(), "presentationSize");
    // Content start was still reported: forwarding comes on top of the item's own handling.
    EXPECT_EQ(delegate->calls.front(), "start");

    // Setting the list adds no observation.
    item->setClientKVOProperties({"status", "presentationSize", "duration"});
    EXPECT_EQ(item->observationCount(observer(*item), "duration"), 0u);
    MediaTestDriver::setDuration(*item, CMTimeMake(9, 1));
    settle();
    EXPECT_EQ(forwarded.count(), 2u);
}

TEST_F(QOLMPlayerItemTest, ContentTimeComesFromTheDelegateInWholeSeconds) {
    auto item = detachedItem();
    MediaTestDriver::setDuration(*item, CMTimeMake(60, 1));
    becomeReady(*item);
    item->seekToTime(CMTimeMake(2505, 100));  // 25.05 s
    settle();
    struct Case {
        std::optional<double> answer;
        CMTime expected;
    };
    const Case cases[] = {
        {42.0, CMTimeMake(42, 1)},
        {41.6, CMTimeMake(42, 1)},
        {41.4, CMTimeMake(41, 1)},
        {std::nullopt, item->currentTime()},
    };
    for (const auto& c : cases) {
        delegate->contentTime = c.answer;
        CMTime t = item->currentContentTime();
        EXPECT_EQ(t.value, c.expected.value);
        EXPECT_EQ(t.timescale, c.expected.timescale);
    }
    EXPECT_NE(item->currentTime().timescale, 1);
}

TEST_F(QOLMPlayerItemTest, ASeekByContentTimeGoesToTheDelegate) {
    auto item = detachedItem();
    QOLMPlayer player;
    item->seektoContentTimeInterval(12.5, player);
    EXPECT_EQ(delegate->calls, std::vector<std::string>{"seek 12.5"});
    EXPECT_EQ(delegate->seekItem, item.get());
    EXPECT_EQ(delegate->seekPlayer, &player);
}

// --- The FairPlay seam ---

class RecordingLoaderDelegate : public AVAssetResourceLoaderDelegate {};

TEST_F(QOLMPlayerItemTest, FairPlaySupportInstallsTheKeyExchangeOnTheItemsQueue) {
    QOLMPlayerItem::setFairPlayAssetLoaderDelegateMaker({});  // the framework installs its own when loaded
    auto withoutExchange = QOLMPlayerItem::create("https://media.test/p.m3u8", true);
    EXPECT_EQ(withoutExchange->fairplayAssetLoaderDelegate(), nullptr);
    EXPECT_TRUE(log->contains("no FairPlay key exchange is installed"));

    QOLMPlayerItem::setFairPlayAssetLoaderDelegateMaker([] { return std::make_shared<RecordingLoaderDelegate>(); });
    auto protectedItem = QOLMPlayerItem::create("https://media.test/p.m3u8", true);
    auto plainItem = QOLMPlayerItem::create("https://media.test/p.m3u8", false);
    auto loader = [](const QOLMPlayerItem& i) { return std::dynamic_pointer_cast<AVURLAsset>(i.asset())->resourceLoader(); };

    ASSERT_NE(protectedItem->fairplayAssetLoaderDelegate(), nullptr);
    EXPECT_EQ(loader(*protectedItem)->delegate(), protectedItem->fairplayAssetLoaderDelegate());
    EXPECT_EQ(loader(*protectedItem)->delegateQueue(), protectedItem->resourceRequestDispatchQueue());
    // Every item owns an exchange; only a protected one installs it.
    EXPECT_NE(plainItem->fairplayAssetLoaderDelegate(), nullptr);
    EXPECT_EQ(loader(*plainItem)->delegate(), nullptr);
}

// --- Sidecar captions ---

class FakeCaptionParser : public QOLMPlayerItemCaptionParser {
public:
    bool parseCaptionData(const std::string& data) override {
        bytes = data;
        return data.rfind("<tt", 0) == 0;
    }
    void setPlayerItem(std::weak_ptr<QOLMPlayerItem> i) override { item = std::move(i); }
    void startCCNotificationsForPlayer(const std::shared_ptr<QOLMPlayer>& p) override {
        player = p;
        ++starts;
    }
    void stopCCNotifications() override { ++stops; }

    std::string bytes;
    std::weak_ptr<QOLMPlayerItem> item;
    std::shared_ptr<QOLMPlayer> player;
    int starts = 0;
    int stops = 0;
};

class QOLMCaptionLoadTest : public QOLMPlayerItemTest {
protected:
    struct Outcome {
        std::mutex mutex;
        bool done = false;
        bool success = false;
        ErrorPtr error;
        bool onMainThread = true;
    };

    void SetUp() override {
        QOLMPlayerItemTest::SetUp();
        QOLMPlayerItem::setCaptionParserMaker([this] {
            auto parser = std::make_shared<FakeCaptionParser>();
            std::lock_guard lock(parsersMutex);
            parsers.push_back(parser);
            return parser;
        });
    }
    std::shared_ptr<Outcome> load(QOLMPlayerItem& item, const std::optional<URL>& url) {
        auto outcome = std::make_shared<Outcome>();
        item.loadCCXMLForURL(url, [outcome](bool success, const ErrorPtr& error) {
            {
                std::lock_guard lock(outcome->mutex);
                outcome->done = true;
                outcome->success = success;
                outcome->error = error;
                outcome->onMainThread = isMainThread();
            }
            wakeMain();
        });
        return outcome;
    }
    bool finished(const std::shared_ptr<Outcome>& outcome) {
        return runUntil([&] {
            std::lock_guard lock(outcome->mutex);
            return outcome->done;
        });
    }

    std::mutex parsersMutex;
    std::vector<std::shared_ptr<FakeCaptionParser>> parsers;
};

TEST_F(QOLMCaptionLoadTest, ACaptionFileIsDownloadedParsedAndItsParserDrivesDispatch) {
    server.get("/cc/show.xml", Reply::xml("<tt><body/></tt>"));
    auto item = detachedItem();
    auto outcome = load(*item, URL::parse(server.url("/cc/show.xml")));
    ASSERT_TRUE(finished(outcome));
    EXPECT_TRUE(outcome->success);
    EXPECT_EQ(outcome->error, nullptr);
    EXPECT_FALSE(outcome->onMainThread);
    ASSERT_EQ(parsers.size(), 1u);
    auto parser = parsers[0];
    EXPECT_EQ(parser->bytes, "<tt><body/></tt>");
    EXPECT_EQ(parser->item.lock(), item);
    EXPECT_EQ(item->parser(), parser);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");

    auto player = std::make_shared<QOLMPlayer>();
    item->activateCCNotificationsForPlayer(player);
    EXPECT_EQ(parser->starts, 1);
    EXPECT_EQ(parser->player, player);
    item->deactivateCCNotifications();
    EXPECT_EQ(parser->stops, 1);
    EXPECT_EQ(item->parser(), parser);
    item->clearCCNotifications();
    EXPECT_EQ(parser->stops, 2);
    EXPECT_EQ(item->parser(), nullptr);
    item->activateCCNotificationsForPlayer(player);  // no parser: nothing
    EXPECT_EQ(parser->starts, 1);
}

TEST_F(QOLMCaptionLoadTest, FailuresCompleteWithFalseAndAttachNoParser) {
    server.get("/cc/bad.xml", Reply::xml("this is no caption file"));
    server.get("/cc/missing.xml", Reply::withStatus(404));
    struct Case {
        std::string url;
        bool expectError;
        long long code;  // of a transport error; 0 for others
    };
    const Case cases[] = {
        {server.url("/cc/bad.xml"), false, 0},
        {server.url("/cc/missing.xml"), true, 0},
        {"ftp://127.0.0.1/cc.xml", true, kURLErrorUnsupportedURL},
        {"file:///etc/hostname", true, kURLErrorUnsupportedURL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto item = detachedItem();
        auto outcome = load(*item, URL::parse(c.url));
        ASSERT_TRUE(finished(outcome));
        EXPECT_FALSE(outcome->success);
        EXPECT_EQ(outcome->error != nullptr, c.expectError);
        if (c.code) {
            EXPECT_EQ(outcome->error->code(), c.code);
        }
        EXPECT_EQ(item->parser(), nullptr);
    }
    // The error page was never handed to a parser.
    ASSERT_EQ(parsers.size(), 1u);
    EXPECT_EQ(parsers[0]->bytes, "this is no caption file");
}

TEST_F(QOLMCaptionLoadTest, WithoutAURLTheCompletionNeverRuns) {
    auto item = detachedItem();
    auto outcome = load(*item, std::nullopt);
    settle();
    std::lock_guard lock(outcome->mutex);
    EXPECT_FALSE(outcome->done);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(QOLMCaptionLoadTest, ASilentServerTimesOutAfter180Seconds) {
    server.get("/cc/slow.xml", Reply::xml("<tt/>").hold());
    auto item = detachedItem();
    auto outcome = load(*item, URL::parse(server.url("/cc/slow.xml")));
    ASSERT_TRUE(server.waitForHeld(1));
    advance(179);
    {
        std::lock_guard lock(outcome->mutex);
        EXPECT_FALSE(outcome->done);
    }
    advance(2);
    ASSERT_TRUE(finished(outcome));
    EXPECT_FALSE(outcome->success);
    ASSERT_NE(outcome->error, nullptr);
    EXPECT_EQ(outcome->error->code(), kURLErrorTimedOut);
    server.release();
}

TEST_F(QOLMCaptionLoadTest, AnItemReleasedBeforeTheParseGetsNoCaptions) {
    server.get("/cc/late.xml", Reply::xml("<tt/>").hold());
    auto item = detachedItem();
    auto outcome = load(*item, URL::parse(server.url("/cc/late.xml")));
    ASSERT_TRUE(server.waitForHeld(1));
    item.reset();
    server.release();
    ASSERT_TRUE(finished(outcome));
    EXPECT_FALSE(outcome->success);
    EXPECT_EQ(outcome->error, nullptr);
    EXPECT_TRUE(parsers.empty());
}

TEST_F(QOLMCaptionLoadTest, WithoutAnInstalledParserNoCaptionFileParses) {
    QOLMPlayerItem::setCaptionParserMaker({});
    server.get("/cc/show.xml", Reply::xml("<tt/>"));
    auto item = detachedItem();
    auto outcome = load(*item, URL::parse(server.url("/cc/show.xml")));
    ASSERT_TRUE(finished(outcome));
    EXPECT_FALSE(outcome->success);
    EXPECT_EQ(outcome->error, nullptr);
}

}  // namespace
}  // namespace ztr::test
