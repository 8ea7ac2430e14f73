/*
 * Drives simulated cast sessions against a presented player host and checks where playback ends
 * up. A session start moves the host to remote mode, pauses the device and loads a queue on the
 * receiver, provided the host has a segment; the end of a session brings playback back to the
 * device. Mode, paused state, tracked cast states and posted play statuses are compared together,
 * so a change in one shows up against the others. Session calls are followed by settle, because
 * the host reacts to them through queued work. The last test covers the popover that holds the
 * cast button.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/kits/CastKit.h"
#include "platform/kits/KitScript.h"
#include "platform/ui/UIAlertController.h"
#include "player/AirplayViewController.h"
#include "tests/app/player/PlayerTestSupport.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;

namespace ztr::test {
namespace {

// Adds to the player fixture a record of the play statuses the host announces, in the order they
// are posted. The observer is registered after the base set-up, so nothing posted during that is
// recorded.
class PlayerCastTest : public PlayerScreenTest {
protected:
    void SetUp() override {
        PlayerScreenTest::SetUp();
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            QOLMViewController::kPlayPauseStateNotification, Value(),
            [this](const platform::Notification& n) { playStatuses.push_back(n.userInfo["playStatus"].string()); });
    }
    // A none value leaves the segment unset altogether, which is not the same as a segment with an
    // empty url. The segment is set before presenting, so the host has it from its first
    // appearance.
    std::shared_ptr<PlayerTestHost> presentHost(const Value& segmentURL) {
        auto host = std::make_shared<PlayerTestHost>();
        if (!segmentURL.isNone()) host->setVidSeg(Value::dictionary({{"url", segmentURL}}));
        present(host);
        return host;
    }
    static std::shared_ptr<platform::CastSessionManager> sessions() {
        return platform::CastContext::sharedInstance()->sessionManager();
    }
    // A manager that gives no paused state reads as not paused.
    bool paused(const std::shared_ptr<QOLMViewController>& host) {
        return host->manager()->pausedStateForResourceProvider(nullptr).value_or(false);
    }
    // Returns the tracked states in call order. It also expects the action name on each call, so a
    // tracked action of another kind fails the test that asked.
    static std::vector<std::string> castStates() {
        std::vector<std::string> states;
        for (const auto& call : platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackAction")) {
            EXPECT_EQ(call.arguments[0], Value("trackCast"));
            states.push_back(call.arguments[1]["castState"].string());
        }
        return states;
    }

    std::vector<std::string> playStatuses;

private:
    // Declared after playStatuses and so destroyed before it, while the vector the observer writes
    // to still exists.
    platform::ObserverToken token_;
};

TEST_F(PlayerCastTest, ASessionMovesPlaybackToTheReceiverAndItsEndBringsItBack) {
    auto host = presentHost(Value("https://live.test.example/ztrn/master.m3u8?iu=/1/old&x=1"));
    sessions()->startSessionWithDevice("Living Room");
    settle();
    EXPECT_EQ(host->playbackMode(), QOLMViewController::kPlaybackModeRemote);
    EXPECT_TRUE(paused(host));
    // Kept in a local because the host drops its session at the end, while the listener count is
    // still to be read from this one.
    auto session = host->castSession();
    ASSERT_TRUE(session);
    const auto& queue = session->remoteMediaClient()->loadedQueue();
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_TRUE(queue[0].autoplay);
    auto load = platform::KitRecorder::shared()->calls("Cast", "remoteMediaClient.queueLoadItems");
    ASSERT_EQ(load.size(), 1u);
    EXPECT_EQ(load[0].arguments[1], Value(0));
    EXPECT_EQ(load[0].arguments[2], Value(0.0));
    EXPECT_EQ(load[0].arguments[3], Value(static_cast<long>(platform::CastMediaRepeatMode::Off)));
    EXPECT_EQ(session->remoteMediaClient()->listenerCount(), 1u);
    // A second start while on the receiver changes nothing.
    host->switchToRemotePlayback();
    EXPECT_EQ(platform::KitRecorder::shared()->count("Cast", "remoteMediaClient.queueLoadItems"), 1u);

    // The session ends with an error, and playback must return exactly as it does after an
    // ordinary end.
    sessions()->endSession(platform::makeError("cast", 3, "receiver gone"));
    settle();
    EXPECT_EQ(host->playbackMode(), QOLMViewController::kPlaybackModeLocal);
    EXPECT_FALSE(paused(host));
    EXPECT_FALSE(host->castSession());
    // The host added itself as a listener when the session began and must take itself off again,
    // or the client would go on reporting to it.
    EXPECT_EQ(session->remoteMediaClient()->listenerCount(), 0u);
    EXPECT_EQ(castStates(), (std::vector<std::string>{"connect", "disconnect"}));
    // The single entry comes from the resume at the end; the pause at the start of casting posts
    // no status.
    EXPECT_EQ(playStatuses, std::vector<std::string>{"playing"});
    // The context is compared with one built by the same helpers, which pins that the cast state
    // is added to the casting screen's context and nothing else is.
    auto context = platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackAction")[0].arguments[1];
    EXPECT_EQ(context, NSDictionary_ZTRAdobeAnalyticsContext::appendCastState(
                           NSDictionary_ZTRAdobeAnalyticsContext::videoPlayerCastingScreenContext(), Value("connect")));
}

// The content ID is the segment's url with the cast ad query put in. In the first case everything
// from "?iu=" on is replaced, so "cust=1" goes as well; in the third, which has no query, the cast
// query is simply appended. A host without a usable url must return null instead of a partly
// filled description.
TEST_F(PlayerCastTest, TheReceiverGetsTheSegmentWithTheCastAdQuery) {
    struct Case {
        Value url;
        const char* contentID;  // nullptr: no description
    } cases[] = {
        {Value("https://live.test.example/a.m3u8?iu=/1/phone&cust=1"),
         "https://live.test.example/a.m3u8?iu=/7319/kel-dor/ott/ztrnews_chromecast_app"},
        {Value("https://live.test.example/b.m3u8?token=abc"),
         "https://live.test.example/b.m3u8?token=abc?iu=/7319/kel-dor/ott/ztrnews_chromecast_app"},
        {Value("https://live.test.example/c.m3u8"),
         "https://live.test.example/c.m3u8?iu=/7319/kel-dor/ott/ztrnews_chromecast_app"},
        {Value(""), nullptr},
        {Value(), nullptr},
    };
    for (const auto& c : cases) {
        // The host is never presented here: building the description needs only the segment, so no
        // session or configuration takes part.
        auto host = std::make_shared<PlayerTestHost>();
        if (!c.url.isNone()) host->setVidSeg(Value::dictionary({{"url", c.url}}));
        auto information = host->buildMediaInformation();
        if (!c.contentID) {
            EXPECT_FALSE(information);
            continue;
        }
        ASSERT_TRUE(information);
        EXPECT_EQ(information->contentID, c.contentID);
        // From here on the values do not depend on the url and must be the same for each segment
        // that can be cast.
        EXPECT_EQ(information->title, "Casting ZTRN Live");
        EXPECT_EQ(information->studio, "ZTRNews");
        EXPECT_EQ(information->imageURL, "https://media.test.example/assets/chromecast/chromecast-bgd.jpg");
        EXPECT_EQ(information->imageWidth, 480);
        EXPECT_EQ(information->imageHeight, 720);
        EXPECT_EQ(information->streamType, platform::CastMediaInformation::StreamType::Buffered);
        EXPECT_EQ(information->contentType, "video/mp4");
        EXPECT_EQ(information->streamDuration, 0);
        EXPECT_EQ(information->metadataType, platform::CastMediaInformation::MetadataType::Generic);
        EXPECT_TRUE(information->customData.isNone());
    }
}

TEST_F(PlayerCastTest, WithoutASegmentTheVideoStaysOnTheDeviceAndAnEndStillResumes) {
    auto host = presentHost(Value());
    sessions()->startSessionWithDevice("Living Room");
    settle();
    // Without a segment there is nothing to load, so the mode is NeverCast and no "connect" is
    // tracked, although the session itself did start.
    EXPECT_EQ(host->playbackMode(), QOLMViewController::kPlaybackModeNeverCast);
    EXPECT_FALSE(paused(host));
    EXPECT_TRUE(castStates().empty());
    // Pausing by hand makes the resume visible. Without it the host would already be playing and
    // the check after the end would hold even if nothing had happened.
    host->manager()->pause();
    sessions()->endSession();
    settle();
    EXPECT_EQ(host->playbackMode(), QOLMViewController::kPlaybackModeLocal);
    EXPECT_FALSE(paused(host));
    EXPECT_EQ(castStates(), std::vector<std::string>{"disconnect"});
    EXPECT_EQ(playStatuses, std::vector<std::string>{"playing"});
}

// Resuming goes through a different session manager call than starting, yet must lead to the same
// mode.
TEST_F(PlayerCastTest, AResumedSessionCastsLikeANewOne) {
    auto host = presentHost(Value("https://live.test.example/a.m3u8"));
    sessions()->resumeSessionWithDevice("Kitchen");
    settle();
    EXPECT_EQ(host->playbackMode(), QOLMViewController::kPlaybackModeRemote);
}

TEST_F(PlayerCastTest, TheReceiversReportsReachTheHost) {
    auto host = presentHost(Value("https://live.test.example/a.m3u8"));
    sessions()->startSessionWithDevice("Living Room");
    settle();
    auto client = host->castSession()->remoteMediaClient();
    auto playing = host->buildMediaInformation();
    client->reportMediaStatus(playing);
    EXPECT_EQ(host->mediaInfo(), playing);
    // A null status must not wipe the media information; the last one reported stays.
    client->reportMediaStatus(nullptr);
    EXPECT_EQ(host->mediaInfo(), playing);
    // A media session ID of 0 is ignored and 42 counts as a start, so exactly one "video start"
    // follows the "connect".
    client->reportMediaSessionStarted(0);
    client->reportMediaSessionStarted(42);
    EXPECT_EQ(castStates(), (std::vector<std::string>{"connect", "video start"}));
}

TEST_F(PlayerCastTest, AFailedStartShowsItsErrorAndLeavesPlayback) {
    auto host = presentHost(Value("https://live.test.example/a.m3u8"));
    // The failure has to be scripted before the session is started, since the start consumes the
    // answer.
    platform::KitScript::shared()->script(
        "Cast", "startSession", platform::KitAnswer::failure(platform::makeError("cast", 7, "No device answered")));
    sessions()->startSessionWithDevice("Attic");
    settle();
    // Gives the alert's presentation time to finish before the presented controller is read.
    advance(1);
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(host->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Failed to start a session");
    EXPECT_EQ(alert->message(), "No device answered");
    // A failed start leaves NeverCast, whereas Local is the mode seen after a session has ended.
    EXPECT_EQ(host->playbackMode(), QOLMViewController::kPlaybackModeNeverCast);
    EXPECT_FALSE(paused(host));
}

TEST_F(PlayerCastTest, TheRoutePickerHoldsTheCastButtonAndClosesOnATap) {
    auto host = presentHost(Value());
    auto button = std::make_shared<platform::UIView>(platform::CGRectMake(10, 10, 30, 30));
    // The button joins the host's view first because the popover is anchored to it.
    host->view()->addSubview(button);
    host->airplayButtonPressed(button);
    advance(1);
    auto picker = host->airplayController();
    ASSERT_TRUE(picker);
    EXPECT_EQ(host->presentedViewController(), picker);
    EXPECT_EQ(picker->preferredContentSize().width, 100);
    auto popover = picker->popoverPresentationController();
    EXPECT_EQ(popover->sourceView(), button);
    EXPECT_EQ(popover->permittedArrowDirections(),
              platform::UIPopoverArrowDirectionUp | platform::UIPopoverArrowDirectionDown);
    auto view = std::dynamic_pointer_cast<AirplayView>(picker->view());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->castButton()->inactiveIcon(), "qol-cast");
    EXPECT_EQ(view->castButton()->activeIcon(), "qol-cast-connected");
    EXPECT_EQ(view->castButton()->animationIcons(),
              (std::vector<std::string>{"qol-cast-anim0", "qol-cast-anim1", "qol-cast-anim2"}));
    ASSERT_EQ(view->layoutConstraints().size(), 4u);
    EXPECT_EQ(view->layoutConstraints()[1]->constant(), 54);
    // Uses at() so that a view without recognizers throws instead of reading past the end.
    auto tap = std::dynamic_pointer_cast<platform::UITapGestureRecognizer>(view->gestureRecognizers().at(0));
    ASSERT_TRUE(tap);
    // Tapping the picker's own view closes it; the time advanced afterwards lets the dismissal
    // complete.
    tap->simulateTap();
    advance(1);
    EXPECT_FALSE(host->presentedViewController());
}

}  // namespace
}  // namespace ztr::test
