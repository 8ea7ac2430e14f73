#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMPlatformResourceConfiguration.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMPlaylistManager.h"
#include "QOLMSnapshot.h"
#include "platform/foundation/Error.h"
#include "tests/qolm/QOLMPlaylistTestSupport.h"

using platform::Error;
using platform::Value;

namespace ztr::test {
namespace {

std::string playlistSmil(const std::string& body) {
    return "<smil xmlns=\"http://www.w3.org/2005/SMIL21/Language\"><head/><body><seq>" + body + "</seq></body></smil>";
}

std::string playlistExceptionRef(const std::string& value) {
    return "<ref src=\"http://cdn.test/blocked.m3u8\" abstract=\"This content is not available in your location.\">"
           "<param name=\"isException\" value=\"true\"/><param name=\"exception\" value=\"" +
           value + "\"/></ref>";
}

// Media-platform videos resolved through a SMIL document of the loopback server.
class QOLMPlaylistPlatformTest : public QOLMPlaylistTest {
protected:
    std::shared_ptr<QOLMPlatformResourceProvider> platformProvider(const std::string& pid, const std::string& name) {
        auto configuration = std::make_shared<QOLMPlatformResourceConfiguration>();
        configuration->setMultiBitRateURLString(server.url("/smil/$PID$?format=SMIL"));
        configuration->setPid(pid);
        auto provider = QOLMPlatformResourceProvider::create(configuration);
        trace->name(provider, name);
        return provider;
    }
};

TEST_F(QOLMPlaylistPlatformTest, AVideoResolvedByItsPIDPlaysThroughTheManager) {
    server.get("/smil/p1",
               Reply::xml(playlistSmil("<ref src=\"" + server.url("/short.m3u8") +
                                       "\" title=\"Harbour Lights\" dur=\"4000\" guid=\"g-1\">"
                                       "<param name=\"trackingData\" value=\"a=1|cid=abc,def,ghi|z\"/></ref>")));
    NotificationRecorder metadata(kQOLMDidLoadPlatformMetadata);
    auto provider = platformProvider("p1", "platform");
    manager->loadAndPlayResourceProviders({provider});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    EXPECT_EQ(metadata.count(), 1u);
    auto started = trace->lastSnapshot(kQOLMDidStartPlayingContent);
    EXPECT_EQ(started->currentResourceProviderClassName(), "QOLMPlatformResourceProvider");
    EXPECT_EQ(started->PID(), "p1");
    EXPECT_EQ(started->resolvedContentURLString(), server.url("/short.m3u8"));
    EXPECT_EQ(started->assetType(), "m3u8");
    ASSERT_TRUE(started->platformModel());
    advance(4.0);
    EXPECT_EQ(trace->count(kQOLMDidFinishPlaylistPlayback), 1u);
    EXPECT_TRUE(provider->isCleanedUp());
}

// Each fatal failure of the SMIL load ends the provider with kQOLMPlaybackFailed, and the next plays.
TEST_F(QOLMPlaylistPlatformTest, EveryFatalSMILErrorReachesPlaybackFailed) {
    struct Case {
        const char* name;
        Reply reply;
        long long code;
    };
    const Case cases[] = {
        {"the fetch fails", Reply::dropped(), 106},
        {"no media", Reply::text("Media is not available"), 101},
        {"no SMIL", Reply::text("<html>maintenance</html>"), 101},
        {"no content source", Reply::xml(playlistSmil("")), 106},
        {"geo-blocked", Reply::xml(playlistSmil(playlistExceptionRef("GeoLocationBlocked"))), 102},
        {"another exception", Reply::xml(playlistSmil(playlistExceptionRef("Expired"))), 107},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.get("/smil/bad", c.reply);
        auto failing = platformProvider("bad", "failing");
        auto next = urlProvider("/short.m3u8", "next");
        manager->loadAndPlayResourceProviders({failing, next});
        ASSERT_TRUE(waitForCount(kQOLMPlaybackFailed, 1));
        auto error = trace->all(kQOLMPlaybackFailed)[0].userInfo[kQOLMEventErrorKey].objectAs<Error>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), kQOLMErrorDomain);
        EXPECT_EQ(error->code(), c.code);
        EXPECT_FALSE(error->localizedDescription().empty());
        ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
        EXPECT_EQ(manager->currentResourceProvider(), next);
        EXPECT_EQ(trace->count(kQOLMPlaybackFailed), 1u);  // only the first error is announced
        manager->cleanup();
        trace->clear();
    }
}

TEST_F(QOLMPlaylistPlatformTest, WithoutAPIDTheProviderFailsAtOnce) {
    auto provider = platformProvider("x", "nopid");
    std::static_pointer_cast<QOLMPlatformResourceConfiguration>(provider->resourceConfiguration())
        ->setPid(std::nullopt);
    manager->loadAndPlayResourceProviders({provider});
    ASSERT_EQ(trace->count(kQOLMPlaybackFailed), 1u);
    EXPECT_EQ(trace->all(kQOLMPlaybackFailed)[0].userInfo[kQOLMEventErrorKey].objectAs<Error>()->code(), -3001);
    EXPECT_EQ(trace->count(kQOLMDidFinishPlaylistPlayback), 1u);
}

TEST_F(QOLMPlaylistPlatformTest, APlatformVideoCanWaitInThePlayer) {
    server.get("/smil/p2", Reply::xml(playlistSmil("<ref src=\"" + server.url("/short.m3u8") + "\" dur=\"4000\"/>")));
    manager->loadResourceProvider(platformProvider("p2", "deferred"));
    ASSERT_TRUE(waitForCount(kQOLMContentPlayerItemStartedPlaying, 1));
    EXPECT_EQ(trace->count(kQOLMPlaybackFailed), 0u);
    EXPECT_EQ(manager->player()->rate(), 0);
    manager->resume();
    EXPECT_EQ(trace->count(kQOLMDidStartPlayingContent), 1u);
}

}  // namespace
}  // namespace ztr::test
