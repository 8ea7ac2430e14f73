#include <gtest/gtest.h>

#include <thread>

#include "platform/media/AVAudioSession.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVPlayerLayer.h"
#include "platform/media/AVQueuePlayer.h"
#include "platform/media/MPMediaItemArtwork.h"
#include "platform/media/MPNowPlayingInfoCenter.h"
#include "platform/media/MPRemoteCommandCenter.h"
#include "platform/media/MediaTestDriver.h"
#include "tests/platform/media/MediaTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

class MediaSessionTest : public PlatformTest {};

TEST_F(MediaSessionTest, TheAudioSessionKeepsAndRecordsItsConfiguration) {
    auto session = AVAudioSession::sharedInstance();
    EXPECT_EQ(session, AVAudioSession::sharedInstance());
    ErrorPtr error;
    EXPECT_TRUE(session->setCategory(AVAudioSessionCategoryPlayback, AVAudioSessionCategoryOptionAllowBluetooth, &error));
    EXPECT_TRUE(session->setMode(AVAudioSessionModeDefault, &error));
    EXPECT_TRUE(session->setActive(true, &error));
    EXPECT_FALSE(error);
    EXPECT_EQ(session->category(), AVAudioSessionCategoryPlayback);
    EXPECT_EQ(session->categoryOptions(), AVAudioSessionCategoryOptionAllowBluetooth);
    EXPECT_TRUE(session->isActive());
    EXPECT_EQ(session->calls(),
              (std::vector<std::string>{"setCategory:AVAudioSessionCategoryPlayback mode:AVAudioSessionModeDefault options:4",
                                        "setMode:AVAudioSessionModeDefault", "setActive:YES"}));

    EXPECT_FALSE(session->setCategory("Loud", &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(session->category(), AVAudioSessionCategoryPlayback) << "a refused category changes nothing";
    auto scripted = makeError("NSOSStatusErrorDomain", 560557684, "busy");
    session->failNextCall(scripted);
    EXPECT_FALSE(session->setActive(false, &error));
    EXPECT_EQ(error, scripted);
    EXPECT_TRUE(session->isActive());
    EXPECT_TRUE(session->setActive(false));
}

TEST_F(MediaSessionTest, SessionNotificationsCarryThePlatformsKeysFromAnyThread) {
    auto session = AVAudioSession::sharedInstance();
    NotificationRecorder interruptions(AVAudioSessionInterruptionNotification, Value(session));
    NotificationRecorder routes(AVAudioSessionRouteChangeNotification);
    NotificationRecorder resets(AVAudioSessionMediaServicesWereResetNotification);
    session->simulateInterruption(AVAudioSessionInterruptionType::Began);
    std::thread([&] { session->simulateInterruption(AVAudioSessionInterruptionType::Ended, true); }).join();
    ASSERT_EQ(interruptions.count(), 2u);
    EXPECT_EQ(interruptions.received[0].userInfo[AVAudioSessionInterruptionTypeKey].integerValue(), 1);
    EXPECT_TRUE(interruptions.received[0].userInfo[AVAudioSessionInterruptionOptionKey].isNone());
    EXPECT_EQ(interruptions.received[1].userInfo[AVAudioSessionInterruptionTypeKey].integerValue(), 0);
    EXPECT_EQ(interruptions.received[1].userInfo[AVAudioSessionInterruptionOptionKey].integerValue(), 1);

    EXPECT_FALSE(session->isAirPlayRouteActive());
    session->simulateRouteChange(AVAudioSessionRouteChangeReason::NewDeviceAvailable, {AVAudioSessionPortAirPlay});
    EXPECT_TRUE(session->isAirPlayRouteActive());
    session->simulateRouteChange(AVAudioSessionRouteChangeReason::OldDeviceUnavailable,
                                 {AVAudioSessionPortBuiltInSpeaker});
    ASSERT_EQ(routes.count(), 2u);
    EXPECT_EQ(routes.received[1].userInfo[AVAudioSessionRouteChangeReasonKey].integerValue(), 2);
    EXPECT_EQ(routes.received[1].userInfo[AVAudioSessionRouteChangePreviousRouteKey][0].string(), "AirPlay");
    session->simulateMediaServicesReset();
    EXPECT_EQ(resets.count(), 1u);
}

TEST_F(MediaSessionTest, NowPlayingInformationIsACopyWithItsHistory) {
    auto center = MPNowPlayingInfoCenter::defaultCenter();
    EXPECT_TRUE(center->nowPlayingInfo().isNone());
    auto artwork = std::make_shared<MPMediaItemArtwork>(nullptr, CGSize{600, 600});
    Value info = Value::dictionary({{MPMediaItemPropertyTitle, "ZTR Radio News"},
                                    {MPMediaItemPropertyArtist, "ZTRNews"},
                                    {MPMediaItemPropertyArtwork, Value(artwork)}});
    center->setNowPlayingInfo(info);
    info.set(MPMediaItemPropertyTitle, "changed afterwards");
    EXPECT_EQ(center->nowPlayingInfo()[MPMediaItemPropertyTitle].string(), "ZTR Radio News");
    EXPECT_EQ(center->nowPlayingInfo()[MPMediaItemPropertyArtwork].objectAs<MPMediaItemArtwork>(), artwork);
    center->setNowPlayingInfo({});
    EXPECT_TRUE(center->nowPlayingInfo().isNone());
    EXPECT_EQ(center->history().size(), 2u);
}

TEST_F(MediaSessionTest, RemoteCommandsRunTheirTargetsWhenPressed) {
    auto center = MPRemoteCommandCenter::sharedCommandCenter();
    auto& play = center->playCommand();
    EXPECT_EQ(play.send(), MPRemoteCommandHandlerStatus::NoActionableNowPlayingItem);
    int plays = 0;
    auto target = play.addTargetWithHandler([&](const MPRemoteCommandEvent& event) {
        EXPECT_EQ(&event.command(), &play);
        ++plays;
        return MPRemoteCommandHandlerStatus::Success;
    });
    play.addTargetWithHandler([](const MPRemoteCommandEvent&) { return MPRemoteCommandHandlerStatus::CommandFailed; });
    EXPECT_EQ(play.send(), MPRemoteCommandHandlerStatus::CommandFailed);
    EXPECT_EQ(plays, 1);
    play.setEnabled(false);
    EXPECT_EQ(play.send(), MPRemoteCommandHandlerStatus::CommandFailed);
    EXPECT_EQ(plays, 1);
    play.setEnabled(true);
    play.removeTarget(target);
    EXPECT_EQ(play.targetCount(), 1u);
    play.removeTarget(nullptr);
    EXPECT_EQ(play.targetCount(), 0u);
    EXPECT_EQ(center->togglePlayPauseCommand().name(), "togglePlayPause");
}

TEST_F(MediaSessionTest, ThePlayerLayerShowsThePlayersPictureByItsGravity) {
    auto player = std::make_shared<AVQueuePlayer>();
    auto layer = AVPlayerLayer::playerLayerWithPlayer(player);
    layer->frame = CGRect{{0, 0}, {400, 400}};
    EXPECT_EQ(layer->videoGravity(), AVLayerVideoGravityResizeAspect);
    EXPECT_FALSE(layer->isReadyForDisplay());
    ScriptedMedia media;
    media.presentationSize = CGSize{1280, 720};
    player->insertItem(MediaTestDriver::scriptedItem(media), nullptr);
    settle();
    EXPECT_TRUE(layer->isReadyForDisplay());
    EXPECT_EQ(layer->videoRect(), (CGRect{{0, 87.5}, {400, 225}}));
    layer->setVideoGravity(AVLayerVideoGravityResizeAspectFill);
    EXPECT_NEAR(layer->videoRect().size.width, 711.11, 0.01);
    auto host = std::make_shared<CALayer>();
    host->addSublayer(layer);
    EXPECT_EQ(host->sublayers().size(), 1u);
}

}  // namespace
}  // namespace ztr::test
