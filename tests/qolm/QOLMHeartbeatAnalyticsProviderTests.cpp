#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMConstants.h"
#include "QOLMHeartbeatAnalyticsProvider.h"
#include "QOLMLogger.h"
#include "QOLMPlatformModel.h"
#include "QOLMPlayerItemModel.h"
#include "QOLMSnapshot.h"
#include "QOLMTrackingSettings.h"
#include "QOLMVideoProgressInfo.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/KitRecorder.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/CMTime.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace ztr::test {
namespace heartbeat_provider_tests {

class QOLMHeartbeatProviderTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        QOLMLogger::setDebugLoggingEnabled(true);
        QOLMTrackingSettings::setResolver([](const std::string& name) -> std::optional<std::string> {
            if (name == QOLMTrackingSettings::kHeartbeatTrackingServer) return "heartbeat.default.test";
            if (name == QOLMTrackingSettings::kHeartbeatPublisher) return "publisher-from-settings";
            if (name == QOLMTrackingSettings::kLiveDVRAssetId) return "dvr-asset";
            return std::nullopt;
        });
        provider = QOLMHeartbeatAnalyticsProvider::initWithTrackingServer(std::nullopt, std::nullopt);
        platform::KitRecorder::shared()->clear();
    }
    void TearDown() override {
        if (provider) provider->destroy();
        provider.reset();
        QOLMLogger::setDebugLoggingEnabled(false);
        QOLMTrackingSettings::setResolver(nullptr);
        PlatformTest::TearDown();
    }

    static void post(const std::string& name, const QOLMSnapshotPtr& snapshot) {
        platform::NotificationCenter::defaultCenter().post(
            name, Value(), Value::dictionary({{kQOLMEventSnapshotKey, Value(snapshot)}}));
    }
    // The player plug-in's calls so far, by operation name.
    static std::vector<std::string> calls() {
        std::vector<std::string> out;
        for (const auto& call : platform::KitRecorder::shared()->calls("VideoHeartbeat")) out.push_back(call.operation);
        platform::KitRecorder::shared()->clear();
        return out;
    }
    static QOLMSnapshotPtr content(const std::string& title = "Story") {
        auto s = std::make_shared<QOLMSnapshot>();
        s->setContentVideoTitle(title);
        s->setMediaAssetId("asset-1");
        return s;
    }
    static QOLMSnapshotPtr adSnapshot(std::int64_t pod, std::int64_t position, std::int64_t total, double offset) {
        auto s = content();
        auto ad = std::make_shared<QOLMAdModel>();
        ad->setAdID("ad-" + std::to_string(position));
        ad->setAdTitle("Ad " + std::to_string(position));
        ad->setAdDuration(15);
        ad->setPodIndex(pod);
        ad->setAdPositionInPod(position);
        ad->setTotalAdsInPod(total);
        ad->setAdTimeOffset(offset);
        s->setAdModel(ad);
        return s;
    }

    QOLMHeartbeatAnalyticsProviderPtr provider;
};

TEST_F(QOLMHeartbeatProviderTest, PreRollLoadsTheVideoThenPlaysAndTheContentStartIsIgnored) {
    post(kQOLMDidStartPlayingAd, adSnapshot(0, 1, 1, 0));
    EXPECT_EQ(calls(), (std::vector<std::string>{"setVideoMetadata", "trackVideoLoad", "trackSessionStart",
                                                 "setVideoMetadata", "trackAdStart", "trackPlay"}));
    post(kQOLMDidStartPlayingContent, content());
    EXPECT_TRUE(calls().empty());
    EXPECT_TRUE(provider->playCalled());
}

TEST_F(QOLMHeartbeatProviderTest, ConfigurationValuesAreTheKitsFixedOnes) {
    auto hb = provider->hbPlugin()->configuration();
    EXPECT_EQ(hb.trackingServer, "heartbeat.default.test");
    EXPECT_EQ(hb.publisher, "publisher-from-settings");
    EXPECT_EQ(hb.ovp, "test-ovp");
    EXPECT_EQ(hb.sdk, "test-sdk");
    EXPECT_TRUE(hb.ssl);
    EXPECT_FALSE(hb.debugLogging);
    EXPECT_FALSE(hb.quietMode);
    EXPECT_EQ(provider->analyticsPlugin()->configuration().channel, "test-channel");
    EXPECT_FALSE(provider->analyticsPlugin()->configuration().debugLogging);
    EXPECT_FALSE(provider->playerPlugin()->configuration().debugLogging);
    EXPECT_FALSE(provider->videoHeartbeat()->configuration().debugLogging);
}

}  // namespace heartbeat_provider_tests
}  // namespace ztr::test
