#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMFairPlayAssetLoaderDelegate.h"
#include "QOLMPlayerItem.h"
#include "QOLMPlaylistManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/media/AVError.h"
#include "platform/media/AVURLAsset.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/qolm/QOLMPlaylistTestSupport.h"

using platform::Error;
using platform::Value;
using platform::makeError;
using platform::MediaTestDriver;
using platform::AVPlayerItemStatus;
using platform::AVErrorUnknown;
using platform::AVURLAsset;
using platform::ErrorPtr;
using platform::URL;

namespace ztr::test {
namespace {

// Protected content whose key the manager's key exchange fetches from the
// loopback server.
class QOLMPlaylistFairPlayTest : public QOLMPlaylistTest {
protected:
    void SetUp() override {
        QOLMPlaylistTest::SetUp();
        QOLMFairPlayAssetLoaderDelegate::install();
        keyURL = "skd://127.0.0.1:" + std::to_string(server.port()) + "/ckc?ContentId=abc";
        server.get("/protected.m3u8",
                   Reply::text("#EXTM3U\n#EXT-X-TARGETDURATION:10\n"
                               "#EXT-X-KEY:METHOD=SAMPLE-AES,URI=\"" +
                                   keyURL +
                                   "\"\n"
                                   "#EXTINF:10.0,\nenc0.ts\n#EXTINF:10.0,\nenc1.ts\n#EXT-X-ENDLIST\n",
                               200, kPlaylistType));
        server.post("/ckc", Reply::text("CKC-BYTES", 200, "application/octet-stream"));
    }
    std::shared_ptr<QOLMURLResourceProvider> protectedProvider(const std::string& name = "") {
        auto provider = urlProvider("/protected.m3u8", name);
        provider->resourceConfiguration()->setIsFairplayProtected(true);
        return provider;
    }
    std::shared_ptr<QOLMFairPlayAssetLoaderDelegate> keyExchangeOf(const std::shared_ptr<QOLMPlayerItem>& item) {
        return std::dynamic_pointer_cast<QOLMFairPlayAssetLoaderDelegate>(item->fairplayAssetLoaderDelegate());
    }

    std::string keyURL;
};

TEST_F(QOLMPlaylistFairPlayTest, EachItemGetsTheManagersValuesAndHandlers) {
    manager->setFairplayCKCURLScheme("skd");
    manager->setFairplayCKCSecureURLScheme("skds");
    manager->setFairplayCertURLString(server.url("/cert"));
    manager->setFairplayCert(std::string("CERT"));
    manager->setFairplaySessionId("s1");
    manager->setFairplayTicket("t1");
    auto provider = protectedProvider();
    provider->resourceConfiguration()->setFairplayTicket("stale");
    manager->loadAndPlayResourceProviders({provider});
    auto item = manager->currentPlayerItem();
    ASSERT_TRUE(item);
    auto exchange = keyExchangeOf(item);
    ASSERT_TRUE(exchange);
    EXPECT_EQ(exchange->fairplayCertURLString(), server.url("/cert"));
    EXPECT_EQ(exchange->fairplayCert(), "CERT");
    EXPECT_EQ(exchange->fairplaySessionId(), "s1");
    EXPECT_EQ(exchange->fairplayTicket(), "t1");
    EXPECT_EQ(exchange->errorDelegate(), manager);
    EXPECT_EQ(exchange->sessionExpiryDelegate(), manager);
    // The provider's configuration carries the manager's values, absent ones included.
    EXPECT_EQ(provider->resourceConfiguration()->fairplayTicket(), "t1");
    EXPECT_EQ(provider->resourceConfiguration()->fairplaySessionId(), "s1");

    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));  // the key was delivered
    auto requests = server.requests();
    auto post = std::find_if(requests.begin(), requests.end(), [](const auto& r) { return r.method == "POST"; });
    ASSERT_NE(post, requests.end());
    EXPECT_EQ(post->target, "/ckc?ContentId=abc&SessionId=s1&Ticket=t1");
}

TEST_F(QOLMPlaylistFairPlayTest, AKeyFailureDetachesTheItemPostsTheErrorAndEndsTheProvider) {
    // No certificate anywhere: the key request fails (-50002).
    manager->setFairplaySessionId("s1");
    manager->setFairplayTicket("t1");
    auto locked = protectedProvider("locked");
    auto next = urlProvider("/short.m3u8", "next");
    manager->loadAndPlayResourceProviders({locked, next});
    auto item = manager->currentPlayerItem();
    ASSERT_TRUE(waitForCount(kQOLMFairplayError, 1));
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));

    auto failure = trace->all(kQOLMFairplayError)[0];
    auto error = failure.userInfo[kQOLMEventErrorKey].objectAs<Error>();
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), kQOLMFairPlayErrorDomain);
    EXPECT_EQ(error->code(), -50002);
    EXPECT_TRUE(failure.userInfo[kQOLMEventSnapshotKey].isObject());
    // The item's own failure, which the missing key causes, is no second error.
    EXPECT_EQ(trace->count(kQOLMPlaybackFailed), 0u);
    EXPECT_FALSE(item->delegate());
    auto asset = std::dynamic_pointer_cast<AVURLAsset>(item->asset());
    EXPECT_FALSE(asset->resourceLoader()->delegate());
    EXPECT_TRUE(locked->isCleanedUp());
    EXPECT_EQ(manager->currentResourceProvider(), next);
    // Detached, announced, then the next provider loads.
    auto lineOf = [&](const std::string& fragment) {
        return std::find_if(trace->lines.begin(), trace->lines.end(),
                            [&](const std::string& line) { return line.find(fragment) != std::string::npos; }) -
               trace->lines.begin();
    };
    EXPECT_LT(lineOf(kQOLMFairplayError), lineOf("kQOLMReourceLoadKickedOff by=next"));

    // A late failure of the detached item's key exchange is dropped.
    keyExchangeOf(item)->setErrorDelegate(manager);
    manager->failedWith(*keyExchangeOf(item), makeError(kQOLMFairPlayErrorDomain, -50009, "late"));
    settle();
    EXPECT_EQ(trace->count(kQOLMFairplayError), 1u);
    EXPECT_TRUE(log->contains("QOLM - Dropped a FairPlay error of an item that is no longer playing - late"));
}

TEST_F(QOLMPlaylistFairPlayTest, AnItemFailingForItsKeyBeforeTheKeyErrorArrivesIsOneFairPlayError) {
    manager->setFairplayCert(std::string("CERT"));
    manager->setFairplaySessionId("s1");
    manager->setFairplayTicket("t1");
    auto provider = protectedProvider("locked");
    auto next = urlProvider("/short.m3u8", "next");
    manager->loadAndPlayResourceProviders({provider, next});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    auto item = manager->currentPlayerItem();
    auto keyError = makeError(kQOLMFairPlayErrorDomain, -50009, "CKC Request returned error");

    // The item's failure reaches the main queue before the key exchange reports why.
    MediaTestDriver::failDuringPlayback(*item, makeAVError(AVErrorUnknown, "The content key could not be loaded.", keyError));
    settle();
    EXPECT_EQ(trace->count(kQOLMPlaybackFailed), 0u);
    EXPECT_EQ(manager->currentResourceProvider(), provider);
    EXPECT_TRUE(log->contains("QOLM - Playback failure left to the FairPlay error - "));

    manager->failedWith(*keyExchangeOf(item), keyError);
    settle();
    ASSERT_EQ(trace->count(kQOLMFairplayError), 1u);
    EXPECT_EQ(trace->all(kQOLMFairplayError)[0].userInfo[kQOLMEventErrorKey].objectAs<Error>(), keyError);
    EXPECT_EQ(trace->count(kQOLMPlaybackFailed), 0u);
    EXPECT_EQ(manager->currentResourceProvider(), next);
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 2));
}

TEST_F(QOLMPlaylistFairPlayTest, ASessionExpiryTakesTheHostsNewTicketAtOnce) {
    manager->setFairplayCert(std::string("CERT"));
    manager->setFairplaySessionId("s1");
    manager->setFairplayTicket("t1");
    host->newTicket = "t2";
    host->newSessionId = "s2";
    auto provider = protectedProvider();
    manager->loadAndPlayResourceProviders({provider});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    auto item = manager->currentPlayerItem();
    server.clearRequests();

    bool renewed = false;
    ErrorPtr renewalError;
    MediaTestDriver::requestResource(*std::dynamic_pointer_cast<AVURLAsset>(item->asset()), URL::parse(keyURL), true,
                                     true, [&](const auto&, const ErrorPtr& error) {
                                         renewed = true;
                                         renewalError = error;
                                     });
    ASSERT_TRUE(runUntil([&] { return renewed; }));
    EXPECT_FALSE(renewalError);
    EXPECT_EQ(host->expiries, 1);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/ckc?ContentId=abc&SessionId=s2&Ticket=t2");
    EXPECT_EQ(keyExchangeOf(item)->fairplayTicket(), "t2");
    settle();
    EXPECT_EQ(provider->resourceConfiguration()->fairplayTicket(), "t2");
    EXPECT_EQ(provider->resourceConfiguration()->fairplaySessionId(), "s2");
    EXPECT_EQ(trace->count(kQOLMFairplayError), 0u);
}

TEST_F(QOLMPlaylistFairPlayTest, AnExpiryFillsTheConfigurationOnItsOwnQueueBeforeTheKeyExchange) {
    manager->setFairplaySessionId("s1");
    manager->setFairplayTicket("t1");
    host->newTicket = "t2";
    host->newSessionId = "s2";
    auto provider = protectedProvider();
    manager->loadAndPlayResourceProviders({provider});
    auto exchange = keyExchangeOf(manager->currentPlayerItem());
    ASSERT_TRUE(exchange);

    // The expiry reaches the manager on the key-request queue; by the time the
    // key exchange is told, the configuration holds the new values, whether or
    // not the main queue runs meanwhile.
    std::optional<std::string> configured;
    std::optional<std::string> told;
    auto expiry = platform::DispatchQueue::serial("fairplay.expiry.test");
    expiry->sync([&] {
        manager->qolmFairPlayAssetLoaderDelegateSessionDidExpire(*exchange);
        configured = provider->resourceConfiguration()->fairplayTicket();
        told = exchange->fairplayTicket();
    });
    EXPECT_EQ(host->expiries, 1);
    EXPECT_EQ(configured, "t2");
    EXPECT_EQ(told, "t2");
    EXPECT_EQ(provider->resourceConfiguration()->fairplaySessionId(), "s2");
    EXPECT_EQ(exchange->fairplaySessionId(), "s2");
}

}  // namespace
}  // namespace ztr::test
