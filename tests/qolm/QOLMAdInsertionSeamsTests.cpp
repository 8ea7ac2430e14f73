#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMDAIResourceConfiguration.h"
#include "QOLMDAIResourceProvider.h"
#include "QOLMIMAContentPlayhead.h"
#include "QOLMIMAResourceConfiguration.h"
#include "QOLMIMAResourceProvider.h"
#include "QOLMMDialogResourceConfiguration.h"
#include "QOLMMDialogResourceProvider.h"
#include "QOLMPlatformModel.h"
#include "QOLMPlatformResourceConfiguration.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMPlayer.h"
#include "QOLMVMAPResourceConfiguration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/qolm/QOLMPlaybackTestSupport.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace ztr::test {
namespace {

class QOLMAdInsertionSeamsTest : public PlatformTest {};

TEST_F(QOLMAdInsertionSeamsTest, ConfigurationsStartFromTheirDefaultsAndBuildOnThePlatformOne) {
    QOLMIMAResourceConfiguration ima;
    EXPECT_EQ(ima.preferredAdBitrate(), 0);
    EXPECT_FALSE(ima.usePerAdLoader());
    EXPECT_EQ(ima.imaAdLoadTimeOut(), 0);
    EXPECT_FALSE(ima.imaAdLoadTimeOutBasedOnAVFrameStart());
    EXPECT_TRUE(ima.showAdCountdown());
    EXPECT_EQ(ima.multiBitRateURLString(), QOLMPlatformResourceConfiguration::defaultPlatformCallURLString());
    EXPECT_FALSE(ima.pid());
    EXPECT_EQ(ima.declaredPropertyNames(),
              (std::vector<std::string>{"preferredAdBitrate", "usePerAdLoader", "imaAdLoadTimeOut",
                                        "imaAdLoadTimeOutBasedOnAVFrameStart", "showAdCountdown"}));
    ima.setValueForKey("preferredAdBitrate", Value(300));
    ima.setValueForKey("pid", Value("p1"));  // inherited properties answer too
    EXPECT_EQ(ima.preferredAdBitrate(), 300);
    EXPECT_EQ(ima.valueForKey("pid"), Value("p1"));

    QOLMVMAPResourceConfiguration vmap;
    EXPECT_EQ(vmap.preferredAdBitrate(), 0);
    EXPECT_EQ(vmap.adLoadTimeOut(), 0);
    EXPECT_FALSE(vmap.debugVASTTracking());
    EXPECT_EQ(vmap.declaredPropertyNames(),
              (std::vector<std::string>{"preferredAdBitrate", "adLoadTimeOut", "debugVASTTracking"}));

    QOLMMDialogResourceConfiguration stitched;
    EXPECT_FALSE(stitched.resumeStreamOnExpiry());
    EXPECT_FALSE(stitched.preventAdSkippingOnAirPlay());
    stitched.setValueForKey("preventAdSkippingOnAirPlay", Value(true));
    EXPECT_TRUE(stitched.preventAdSkippingOnAirPlay());

    QOLMDAIResourceConfiguration dai;
    EXPECT_EQ(dai.className(), "QOLMDAIResourceConfiguration");
    EXPECT_EQ(dai.multiBitRateURLString(), QOLMPlatformResourceConfiguration::defaultPlatformCallURLString());
}

TEST_F(QOLMAdInsertionSeamsTest, AStitchedSessionProviderTakesTheConfiguredCaptions) {
    auto configuration = std::make_shared<QOLMMDialogResourceConfiguration>();
    auto provider = QOLMMDialogResourceProvider::create(configuration);
    EXPECT_FALSE(provider->resolvedClosedCaptionURLString());  // no content model yet
    ASSERT_TRUE(provider->platformResourceProvider());
    auto model = std::make_shared<QOLMPlatformModel>();
    model->setClosedCaptionURLString("https://cdn.test/platform.xml");
    provider->platformResourceProvider()->setModel(model);
    EXPECT_EQ(provider->resolvedClosedCaptionURLString(), "https://cdn.test/platform.xml");
    configuration->setSidecarClosedCaptionURLString("https://cdn.test/captions.xml");
    EXPECT_EQ(provider->resolvedClosedCaptionURLString(), "https://cdn.test/captions.xml");
    auto dai = QOLMDAIResourceProvider::create(std::make_shared<QOLMDAIResourceConfiguration>());
    EXPECT_EQ(dai->adInterstitials(), Value::array());
}

TEST_F(QOLMAdInsertionSeamsTest, TheContentPlayheadFollowsThePlayersItemWithoutKeepingThePlayer) {
    auto player = std::make_shared<QOLMPlayer>();
    auto playhead = std::make_shared<QOLMIMAContentPlayhead>(player);
    EXPECT_EQ(playhead->currentTime(), 0);  // no current item
    auto item = platform::MediaTestDriver::scriptedItem();
    platform::MediaTestDriver::setStatus(*item, platform::AVPlayerItemStatus::ReadyToPlay);
    player->replaceCurrentItemWithPlayerItem(item);
    player->seekToTime(platform::CMTimeMake(1250, 100));
    settle();
    EXPECT_DOUBLE_EQ(playhead->currentTime(), 12.5);
    // The kit sees the playhead only through its interface.
    std::shared_ptr<platform::IMAContentPlayhead> asKit = playhead;
    EXPECT_DOUBLE_EQ(asKit->currentTime(), 12.5);
    player.reset();
    EXPECT_EQ(playhead->currentTime(), 0);  // the player is gone
    EXPECT_EQ(QOLMIMAContentPlayhead(nullptr).currentTime(), 0);
}

}  // namespace
}  // namespace ztr::test
