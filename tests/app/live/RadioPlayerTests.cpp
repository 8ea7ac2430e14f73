/*
 * Checks how the shared radio player reacts to taps, audio session events and network changes.
 * Most tests first deliver a reachability report, start playback, and only then attach a
 * notification log, so that its count covers just the event under test. Events are posted from a
 * second thread and the main queue is run afterwards, before the player's state and the log are
 * read. The player is reached through one shared accessor, so cases in a loop act on the same
 * object and each must set its own starting state.
 */
#include <gtest/gtest.h>

#include <thread>

#include "QOLMConstants.h"
#include "live/ZTRRadioPlayer.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/AVAudioSession.h"
#include "platform/media/MPNowPlayingInfoCenter.h"
#include "platform/ui/Reachability.h"
#include "platform/ui/UIAlertController.h"
#include "tests/app/live/LiveTestSupport.h"

using platform::AVAudioSession;
using platform::AVAudioSessionInterruptionType;
using platform::AVAudioSessionRouteChangeReason;
using platform::NetworkStatus;
using platform::Reachability;
using platform::Value;

namespace ztr::test {
namespace {

class RadioPlayerTest : public LiveTest {
protected:
    // The base setup comes first, so the settings and the playlist reply are in place before the
    // window appears. The window is needed even by tests without screens of their own, since a
    // refused play shows an alert.
    void SetUp() override {
        LiveTest::SetUp();
        showWindow();
    }
    static std::shared_ptr<ZTRRadioPlayer> radio() { return ZTRRadioPlayer::sharedPlayer(); }
    // The monitor's first report of the provisioning host.
    void reachable() {
        // Fetching the shared player first makes sure it exists when the status is reported;
        // settle then runs the work that the report queued.
        radio();
        Reachability::reportStatus();
        settle();
    }
    // Runs the action on a thread of its own, as the platform posts the audio
    // session's notifications, then lets the main queue run.
    void fromAnotherThread(const std::function<void()>& action) {
        // Joining before settling means the action has finished posting, so whatever it queued for
        // the main thread is there to be run. It also keeps the log from being read while the
        // other thread could still write to it.
        std::thread poster(action);
        poster.join();
        settle();
    }
};

// Leaves out reachable() on purpose: with no report yet, play must count as offline. The refusal
// has to come before any side effect, hence no player, no state notification and no call on the
// audio session.
TEST_F(RadioPlayerTest, ATapBeforeTheFirstReachabilityReportShowsTheLoadingErrorAndPlaysNothing) {
    LiveNotificationLog states(ZTRRadioPlayer::kStateDidChangeNotification);
    radio()->play();
    settle();
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(topPresented());
    // Stops the test here if no alert is up, as the lines below dereference it.
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Loading Error");
    EXPECT_EQ(alert->message(), "Network connection is not available now.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
    EXPECT_FALSE(radio()->isPlaying());
    EXPECT_FALSE(radio()->aPlayer());
    EXPECT_EQ(states.count(), 0u);
    EXPECT_TRUE(AVAudioSession::sharedInstance()->calls().empty());
}

TEST_F(RadioPlayerTest, PlayBuildsTheStreamForTheDeviceConfiguresTheSessionAndFillsTheLockScreen) {
    struct Case {
        bool pad;
        const char* target;
    } cases[] = {{false, "TGT=ZTRNEWSIPHONE"}, {true, "TGT=ZTRNEWSIPAD"}};
    // The phone case has to run first, because usePad is not undone inside the loop. The device
    // therefore stays a pad for the rest of the test, which is why the request checked further
    // down carries TGT=ZTRNEWSIPAD.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        if (c.pad) usePad();
        EXPECT_EQ(ZTRRadioPlayer::streamURL(), server.url("/radio/ztrnews-radio-aac.m3u8?") + c.target);
    }
    // The host is expected bare, without scheme, port or path.
    EXPECT_EQ(ZTRRadioPlayer::provisioningHost(), "127.0.0.1");

    reachable();
    LiveNotificationLog states(ZTRRadioPlayer::kStateDidChangeNotification);
    radio()->play();
    // Nothing settles between play and these checks, so the state, the rate and the notification
    // must all be in place when play returns.
    EXPECT_TRUE(radio()->isPlaying());
    ASSERT_TRUE(radio()->aPlayer());
    EXPECT_GT(radio()->aPlayer()->rate(), 0);
    EXPECT_EQ(states.count(), 1u);
    EXPECT_EQ(AVAudioSession::sharedInstance()->category(), platform::AVAudioSessionCategoryPlayback);
    EXPECT_EQ(AVAudioSession::sharedInstance()->categoryOptions(), platform::AVAudioSessionCategoryOptionAllowBluetooth);
    EXPECT_TRUE(AVAudioSession::sharedInstance()->isActive());
    Value info = platform::MPNowPlayingInfoCenter::defaultCenter()->nowPlayingInfo();
    EXPECT_EQ(info[platform::MPMediaItemPropertyTitle], Value("ZTR Radio News"));
    EXPECT_EQ(info[platform::MPMediaItemPropertyArtist], Value("ZTRNews"));
    // The engine asks the feed server for the audio playlist of the pad.
    ASSERT_TRUE(runUntil([&] { return !server.requests().empty(); }));
    // Loading is asynchronous, so this is read only after runUntil has seen a request arrive.
    EXPECT_EQ(server.requests()[0].target, "/radio/ztrnews-radio-aac.m3u8?TGT=ZTRNEWSIPAD");

    radio()->togglePlayPause();
    EXPECT_FALSE(radio()->isPlaying());
    // A plain stop keeps the player object and sets its rate to 0, unlike a lost network, which
    // drops the player.
    EXPECT_EQ(radio()->aPlayer()->rate(), 0);
    EXPECT_EQ(states.count(), 2u);
    // Stopping leaves the lock screen's information as it was.
    EXPECT_EQ(platform::MPNowPlayingInfoCenter::defaultCenter()->nowPlayingInfo()[platform::MPMediaItemPropertyTitle],
              Value("ZTR Radio News"));
}

TEST_F(RadioPlayerTest, RouteChangesFromAnotherThreadStopForPulledHeadphonesOnly) {
    reachable();
    radio()->play();
    // Created after play, so the start is not counted and the first entry can only come from a
    // route change.
    LiveNotificationLog states(ZTRRadioPlayer::kStateDidChangeNotification);
    auto session = AVAudioSession::sharedInstance();
    fromAnotherThread([&] {
        session->simulateRouteChange(AVAudioSessionRouteChangeReason::NewDeviceAvailable,
                                     {platform::AVAudioSessionPortHeadphones});
    });
    EXPECT_TRUE(radio()->isPlaying());
    EXPECT_EQ(states.count(), 0u);
    fromAnotherThread([&] {
        session->simulateRouteChange(AVAudioSessionRouteChangeReason::OldDeviceUnavailable,
                                     {platform::AVAudioSessionPortBuiltInSpeaker});
    });
    EXPECT_FALSE(radio()->isPlaying());
    // The count is asserted first because allOnThread would pass on an empty log. Together they
    // show that a change posted on another thread is announced on the main one.
    ASSERT_EQ(states.count(), 1u);
    EXPECT_TRUE(states.allOnThread(mainThread));
    // Plugging in again does not restart it.
    fromAnotherThread([&] {
        session->simulateRouteChange(AVAudioSessionRouteChangeReason::NewDeviceAvailable,
                                     {platform::AVAudioSessionPortHeadphones});
    });
    EXPECT_FALSE(radio()->isPlaying());
    EXPECT_EQ(states.count(), 1u);
}

// A resumption needs both halves: the radio was playing when the interruption began, and the end
// offers to resume. Each of the last two cases lacks one half and must stay silent.
TEST_F(RadioPlayerTest, InterruptionsStopAndResumeOnlyWhenOffered) {
    struct Case {
        const char* name;
        bool playingWhenBegun;
        bool resume;
        bool playsAfter;
    } cases[] = {
        {"resumed", true, true, true},
        {"not offered", true, false, false},
        {"stopped before", false, true, false},
    };
    reachable();
    auto session = AVAudioSession::sharedInstance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.playingWhenBegun)
            radio()->play();
        else
            radio()->stop();
        // Attached after the play or stop above, so the starting state adds nothing to the count.
        // The expected totals are 2 for "resumed" (stop and play), 1 for "not offered" and 0 for
        // "stopped before".
        LiveNotificationLog states(ZTRRadioPlayer::kStateDidChangeNotification);
        fromAnotherThread([&] { session->simulateInterruption(AVAudioSessionInterruptionType::Began); });
        EXPECT_FALSE(radio()->isPlaying());
        // The mark records whether playback was cut off, not merely that an interruption took
        // place, so it is false for "stopped before".
        EXPECT_EQ(radio()->interruptedOnPlayback(), c.playingWhenBegun);
        fromAnotherThread([&] { session->simulateInterruption(AVAudioSessionInterruptionType::Ended, c.resume); });
        EXPECT_EQ(radio()->isPlaying(), c.playsAfter);
        if (c.playsAfter) {
            EXPECT_FALSE(radio()->interruptedOnPlayback());
        }
        EXPECT_TRUE(states.allOnThread(mainThread));
        // Began while playing announces the stop; a resumption announces the play.
        EXPECT_EQ(states.count(), (c.playingWhenBegun ? 1u : 0u) + (c.playsAfter ? 1u : 0u));
        // An interruption without resumption stays marked until one with it.
        radio()->stop();
        // Applies to "not offered" alone. The stop just above does not clear the mark, so a later
        // end that offers resumption still starts the radio. That resumption also clears the mark,
        // which the next case relies on when it expects false.
        if (c.playingWhenBegun && !c.resume) {
            fromAnotherThread(
                [&] { session->simulateInterruption(AVAudioSessionInterruptionType::Ended, true); });
            EXPECT_TRUE(radio()->isPlaying());
            radio()->stop();
        }
    }
}

TEST_F(RadioPlayerTest, AVideoPlaylistStartOrAMediaServicesResetStopsTheRadio) {
    reachable();
    struct Case {
        const char* name;
        std::function<void()> event;
    } cases[] = {
        {"video", [] { platform::NotificationCenter::defaultCenter().post(kQOLMDidStartPlaylistPlayback); }},
        {"reset", [] { AVAudioSession::sharedInstance()->simulateMediaServicesReset(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case left the radio stopped, so each one starts it again before its event;
        // the single notification counted is then the stop.
        radio()->play();
        LiveNotificationLog states(ZTRRadioPlayer::kStateDidChangeNotification);
        fromAnotherThread(c.event);
        EXPECT_FALSE(radio()->isPlaying());
        EXPECT_EQ(states.count(), 1u);
    }
}

TEST_F(RadioPlayerTest, LostNetworkStopsAndDropsThePlayerAndTheNextPlayBuildsANewOne) {
    reachable();
    radio()->play();
    auto first = radio()->aPlayer();
    // The change reaches the player through queued work, so settle must run before the state is
    // checked.
    Reachability::setNetworkStatus(NetworkStatus::NotReachable);
    settle();
    EXPECT_FALSE(radio()->isPlaying());
    EXPECT_FALSE(radio()->aPlayer());
    EXPECT_FALSE(radio()->networkReachable());
    // Regaining the network only permits playback again. Neither the player nor the sound comes
    // back until play is called.
    Reachability::setNetworkStatus(NetworkStatus::ReachableViaWWAN);
    settle();
    EXPECT_TRUE(radio()->networkReachable());
    EXPECT_FALSE(radio()->isPlaying());
    EXPECT_FALSE(radio()->aPlayer());
    radio()->play();
    ASSERT_TRUE(radio()->aPlayer());
    EXPECT_NE(radio()->aPlayer(), first);
    EXPECT_TRUE(radio()->isPlaying());
    // Only the radio's own monitor counts.
    auto other = Reachability::reachabilityWithHostName("elsewhere.example");
    // Posts the same notification name with a different monitor as its object, which must leave
    // playback alone.
    platform::NotificationCenter::defaultCenter().post(platform::kReachabilityChangedNotification, Value(other));
    EXPECT_TRUE(radio()->isPlaying());
}

}  // namespace
}  // namespace ztr::test
