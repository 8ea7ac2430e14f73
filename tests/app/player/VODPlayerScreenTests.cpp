#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QOLMIMAResourceProvider.h"
#include "QOLMPlayer.h"
#include "QOLMVideoProgressInfo.h"
#include "platform/kits/AudienceStreamingTag.h"
#include "platform/kits/ImaScriptedKit.h"
#include "platform/media/AVAudioSession.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImage.h"
#include "tests/app/player/PlayerTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class VODPlayerScreenTest : public PlayerScreenTest {
protected:
    // With `playing`, a provider stands in as if the configuration had come:
    // the framework's own configuration answer, whenever it comes, starts nothing.
    std::shared_ptr<VODPlayerViewController> presentPlayer(const Value& is360 = {}, bool playing = true) {
        auto player = std::make_shared<VODPlayerViewController>();
        if (playing)
            player->setResourceProvider(QOLMURLResourceProvider::create(std::make_shared<QOLMURLResourceConfiguration>()));
        // The PID and title come back in later checks, in the ad configuration, the server path
        // and the shared text, so a change here has to be made there too.
        player->setPID("ZtrVid2001aBc");
        player->setVTitle("Early Snow Dusts the Vellan Hills");
        player->setIs360(is360);
        present(player);
        return player;
    }
    // Gives an empty string when the button has no image, so a comparison fails with a readable
    // message and no null pointer is followed.
    static std::string image(const std::shared_ptr<platform::UIButton>& button) {
        auto shown = button->currentImage();
        return shown ? shown->displayName() : "";
    }
    // The seconds are passed on with their fraction; the tests use that to see what the slider and
    // the label each do with it.
    void postProgress(double seconds, bool ad = false) {
        auto progress = std::make_shared<QOLMVideoProgressInfo>();
        progress->setCurrentTime(seconds);
        progress->setIsAd(ad);
        platform::NotificationCenter::defaultCenter().post(
            kQOLMVideoProgress, Value(),
            Value::dictionary({{kQOLMEventSnapshotKey, Value(std::make_shared<QOLMSnapshot>())},
                               {kQOLMVideoProgressKey, Value(progress)}}));
    }
};

// Only the exact strings "360-mono" and "360-stereo" count. The near misses are there on purpose:
// a plain "360", the string "true" and the boolean true all give ordinary playback.
TEST_F(VODPlayerScreenTest, OnlyTheTwo360ValuesPlayAScene) {
    struct Case {
        Value is360;
        bool scene;
    } cases[] = {{Value(), false},           {Value(""), false},         {Value("true"), false},
                 {Value(true), false},       {Value("360"), false},      {Value("360-mono"), true},
                 {Value("360-stereo"), true}};
    for (const auto& c : cases) {
        auto player = presentPlayer(c.is360, false);
        postConfigDone(config(Value::dictionary()));
        // The cast gives null for any other kind of provider, and the assertion then stops the
        // test before the configuration is read.
        auto provider = std::dynamic_pointer_cast<QOLMIMAResourceProvider>(player->resourceProvider());
        ASSERT_TRUE(provider);
        auto configuration = std::dynamic_pointer_cast<QOLMIMAResourceConfiguration>(provider->resourceConfiguration());
        ASSERT_TRUE(configuration);
        EXPECT_EQ(configuration->is360(), c.scene) << c.is360.description();
        // The video layer exists for flat playback only; a 360 scene leaves it null.
        EXPECT_EQ(player->videoLayer() != nullptr, !c.scene) << c.is360.description();
        // Ends this player's video before the next case presents another from the same opener.
        player->clearVideo();
        settle();
    }
}

// Both builders are called on one player. The values that must agree are the PID and the ad
// bitrate; the sphere adds its own settings for asset, title and motion.
TEST_F(VODPlayerScreenTest, TheAdConfigurationCarriesThePIDAndTheFamilysAdCall) {
    auto player = presentPlayer();
    settle();
    auto plain = player->configureAndPlayIMAAdAndContentByPID();
    EXPECT_EQ(plain->pid(), std::optional<std::string>("ZtrVid2001aBc"));
    EXPECT_EQ(plain->partner(), std::optional<std::string>("partner-phone"));
    // The address comes from the test bundle's settings for the phone family, so it leads to this
    // test's server.
    EXPECT_EQ(plain->overridenAdCallURLString(), std::optional<std::string>(server.url("/ads/phone")));
    EXPECT_EQ(plain->preferredAdBitrate(), 300);
    EXPECT_FALSE(plain->is360());

    auto sphere = player->configureAndPlayIMAAdAnd360ContentByPID();
    EXPECT_EQ(sphere->mediaAssetId(), std::optional<std::string>("360Id"));
    EXPECT_EQ(sphere->videoTitle(), std::optional<std::string>("Early Snow Dusts the Vellan Hills"));
    EXPECT_TRUE(sphere->is360());
    EXPECT_EQ(sphere->lat360(), 90u);
    EXPECT_EQ(sphere->panDampingFactor(), 5u);
    EXPECT_TRUE(sphere->deviceMotionEnabledFor360());
    EXPECT_EQ(sphere->polarClippingDegreeFor360(), 30u);
    EXPECT_EQ(sphere->preferredAdBitrate(), 300);
    EXPECT_EQ(sphere->pid(), std::optional<std::string>("ZtrVid2001aBc"));
    // The provider must hold the very object that was returned last, so building the second
    // configuration replaced the first one in it.
    EXPECT_EQ(player->resourceProvider()->resourceConfiguration(), sphere);
}

TEST_F(VODPlayerScreenTest, AdsThenContentDriveTheControlsAndTheMeasurements) {
    auto player = presentPlayer();
    // The trackers of a configuration, without starting the (failing) ad provider.
    player->configTracking(config(Value::dictionary({{"ComScoreTracking", module(true, Value::dictionary({{"c2", "1"}}))}})));
    // Called on its own to build the player's views and the streaming tag while no playback is
    // started.
    player->configureVideoPlayer();
    ASSERT_TRUE(player->ZTRStreamingTag());
    EXPECT_TRUE(player->activityIndicator()->isAnimating());
    EXPECT_TRUE(player->videoControls()->isHidden());
    EXPECT_FALSE(player->closedCaptionButton()->isEnabled());
    // Setting up may already have made kit calls; clearing here leaves only those caused by the ad
    // events below.
    platform::KitRecorder::shared()->clear();

    // The slot is the frame around one or more ads. Its start alone already stops the spinner,
    // shows Done and hides the captions.
    postEvent(kQOLMDidStartPlayingAdSlot);
    EXPECT_TRUE(player->isAdPlaying());
    EXPECT_FALSE(player->activityIndicator()->isAnimating());
    EXPECT_FALSE(player->doneButton()->isHidden());
    EXPECT_TRUE(player->CCContainerView()->isHidden());
    postEvent(kQOLMDidStartPlayingAd, adSnapshot(5));
    postProgress(2, true);
    // Progress of an ad moves the time label as well: 2 seconds become "00:02".
    EXPECT_EQ(player->currentTimeLabel()->text(), "00:02");
    // Lets the ad run its 5 seconds, so that events depending on time viewed are sent before the
    // end is posted.
    advance(5);
    postEvent(kQOLMDidEndPlayingAd);
    postEvent(kQOLMDidEndPlayingAdSlot);
    EXPECT_FALSE(player->isAdPlaying());
    // The order is part of the check, and so are the repeated entries: attribution hears two
    // starts here, while the streaming tag below hears of a single ad.
    EXPECT_EQ(attributionEvents(),
              (std::vector<std::string>{"VideoAdStarted", "VideoAdStarted", "VideoAdViewable", "VideoAdEnded",
                                        "VideoAdViewable"}));
    EXPECT_EQ(count("AudienceStreaming", "playVideoAdvertisement"), 1u);

    // Starts a fresh list, so the ad events above do not appear in the content checks.
    platform::KitRecorder::shared()->clear();
    postEvent(kQOLMDidStartPlayingContent, contentSnapshot(30));
    EXPECT_FALSE(player->videoControls()->isHidden());
    EXPECT_EQ(player->timeSlider()->maximumValue(), 30);
    EXPECT_EQ(player->videoDurationLabel()->text(), "00:30");
    EXPECT_EQ(image(player->playPauseButton()), "qol-pause");
    EXPECT_EQ(attributionEvents(), std::vector<std::string>{"ClipStarted"});
    auto content = platform::KitRecorder::shared()->calls("AudienceStreaming", "playContentPart");
    // An assertion and not an expectation, because the lines below index the first call.
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0].arguments[1], Value(112));
    // The tag takes the length in milliseconds as text, so 30 seconds become "30000".
    EXPECT_EQ(content[0].arguments[0]["ns_st_cl"].stringValue(), "30000");
    postProgress(12.7);
    EXPECT_EQ(player->timeSlider()->value(), 12.7);
    // The slider keeps the fraction, 12.7, while the label drops it: "00:12", not a rounded
    // "00:13".
    EXPECT_EQ(player->currentTimeLabel()->text(), "00:12");

    postEvent(kQOLMDidEndPlayingContent, contentSnapshot(30));
    EXPECT_FALSE(player->playPauseButton()->isEnabled());
    EXPECT_TRUE(player->CCContainerView()->isHidden());
    // With the tap recognizer gone, a tap after the end can no longer bring the controls back.
    EXPECT_TRUE(player->videoPlaceholder()->gestureRecognizers().empty());
    // The recorder was not cleared since the content began, so the start is still in the list.
    EXPECT_EQ(attributionEvents(), (std::vector<std::string>{"ClipStarted", "ClipEnded"}));

    // Only this event closes the player and marks full playback; the end of the content by itself
    // did not. The second that follows leaves time for the dismissal.
    postEvent(kQOLMDidFinishPlaylistPlayback);
    advance(1);
    EXPECT_TRUE(player->fullplaybackDone());
    EXPECT_TRUE(player->playerCleanupDone());
    EXPECT_FALSE(opener->presentedViewController());
}

TEST_F(VODPlayerScreenTest, AVideoThatCannotBePlayedClosesThePlayerAndTellsTheReader) {
    // The media platform's answer for the PID names this server's playlist.
    Value settings = makeSettings();
    // The player puts its PID in place of $PID$, which is why the replies below are registered
    // under /smil/ZtrVid2001aBc.
    settings.set("Player", Value::dictionary({{"PlatformCallURL", server.url("/smil/$PID$")}}));
    writeSettings(settings);
    // Answers the PID with one video whose address is the playlist on this server. The cases then
    // decide what that playlist returns.
    const std::string smil = R"(<?xml version="1.0"?><smil><body><seq><par><video src=")" +
                             server.url("/media/v.m3u8") + R"("/><ref src=")" + server.url("/media/v.m3u8") +
                             R"(" title="Early Snow" dur="30000" IsLive="false"/></par></seq></body></smil>)";
    InstalledImaKit adKit;
    // The first four cases resolve the PID and fail at the playlist: by status, by content or by
    // an empty body. The last fails one step earlier, at the PID itself.
    struct Case {
        const char* name;
        Reply platform;
        Reply media;
        // The failure comes while the player is still being presented.
        bool early;
    } cases[] = {
        {"playlist not found", Reply::xml(smil), Reply::withStatus(404), false},
        {"playlist server error", Reply::xml(smil), Reply::withStatus(500), false},
        {"playlist of garbage", Reply::xml(smil), Reply::text("<html>not a playlist</html>", 200, "application/vnd.apple.mpegurl"), false},
        {"empty playlist", Reply::xml(smil), Reply::text("", 200, "application/vnd.apple.mpegurl"), false},
        {"media missing", Reply::withStatus(404), Reply::withStatus(404), true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.get("/smil/ZtrVid2001aBc", c.platform);
        server.get("/media/v.m3u8", c.media);
        platform::ImaScriptedKit::scriptAds(std::make_shared<platform::ImaScriptedSchedule>(
            std::vector<platform::ImaScriptedBreak>{{0, {{"p1", "Harbour Ferries", 2}}}}));
        // Declared before the tokens, so they outlive them: locals are destroyed in reverse order,
        // and the observers write to these counters by reference.
        int failures = 0, ends = 0, ads = 0;
        auto adToken = platform::NotificationCenter::defaultCenter().addObserver(
            kQOLMDidEndPlayingAd, Value(), [&](const platform::Notification&) { ++ads; });
        auto failureToken = platform::NotificationCenter::defaultCenter().addObserver(
            kQOLMPlaybackFailed, Value(), [&](const platform::Notification&) { ++failures; });
        auto endToken = platform::NotificationCenter::defaultCenter().addObserver(
            kQOLMDidFinishPlaylistPlayback, Value(), [&](const platform::Notification&) { ++ends; });
        auto player = std::make_shared<VODPlayerViewController>();
        player->setPID("ZtrVid2001aBc");
        // The player is presented directly, so the request has to be counted by hand for the wait
        // at the end of the test.
        ++configurationRequestsStarted;
        // Animated on purpose: in the early case the configuration is posted while this animation
        // is still running.
        opener->presentViewController(player, true);
        if (!c.early) advance(1);
        postConfigDone(config(Value::dictionary()));
        // The pre-roll plays first.
        for (int second = 0; !c.early && ads == 0 && second < 10; ++second) {
            // Each round needs an ad on screen and then gives it one second. The loop leaves once
            // an ad has ended, and the limit of ten rounds keeps a stuck ad from hanging the test.
            ASSERT_TRUE(runUntil([&] { return player->isAdPlaying(); }, 10));
            advance(1);
        }
        // A failure also leads to the finished event, the same one that closes the player after a
        // normal end.
        ASSERT_TRUE(runUntil([&] { return ends == 1; }, 10));
        EXPECT_EQ(failures, 1);
        advance(1);
        EXPECT_TRUE(player->playerCleanupDone());
        // The alert must come from the opener, since the player that failed is already gone from
        // the screen.
        auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(opener->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Message");
        EXPECT_EQ(alert->message(), "Video not available. Please try again later.");
        // The alert says it: the snapshot's line is not shown in the terminal as well.
        std::size_t failureLines = 0;
        for (const auto& line : log->lines())
            if (line.find("Playback Failed - ") != std::string::npos) {
                ++failureLines;
                // rfind with position 0 can match only at the start of the line, so a result of 0
                // means the line begins with "[DEBUG]".
                EXPECT_EQ(line.rfind("[DEBUG]", 0), 0u) << line;
            }
        EXPECT_EQ(failureLines, 1u);
        // The next case counts its own failure lines, so the ones found here must not remain.
        log->clear();
        EXPECT_FALSE(player->presentingViewController());
        // The opener can present the next player only after its alert is gone.
        alert->dismissViewControllerAnimated(false);
        settle();
    }
}

// Covers a snapshot that carries no length and the three CMTime values that have no finite number
// of seconds. Equal maximum and minimum give the slider no range, and the label falls back to
// zeros.
TEST_F(VODPlayerScreenTest, AnUnknownLengthLeavesTheSliderAtItsMinimum) {
    auto player = presentPlayer();
    postEvent(kQOLMDidStartPlayingContent, std::make_shared<QOLMSnapshot>());
    EXPECT_EQ(player->timeSlider()->maximumValue(), player->timeSlider()->minimumValue());
    EXPECT_EQ(player->videoDurationLabel()->text(), "00:00");
    for (const auto& endless : {platform::kCMTimeIndefinite, platform::kCMTimePositiveInfinity, platform::kCMTimeInvalid}) {
        postEvent(kQOLMDidStartPlayingContent, contentSnapshotOfDuration(endless));
        EXPECT_EQ(player->timeSlider()->maximumValue(), player->timeSlider()->minimumValue());
        EXPECT_EQ(player->videoDurationLabel()->text(), "00:00");
    }
}

TEST_F(VODPlayerScreenTest, ShownControlsHideAfterFiveSecondsAndTapsDuringAnAnimationAreDropped) {
    auto player = presentPlayer();
    postEvent(kQOLMDidStartPlayingContent, contentSnapshot(30));
    // The controls start to fade in as soon as the content starts, so the tap on the next line
    // falls inside the animation. Had it counted, the controls would be hidden at the check after
    // 0.6 seconds.
    EXPECT_TRUE(player->isTransitioning());
    player->tapOnView();  // dropped: the fade-in is running
    advance(0.6);
    EXPECT_FALSE(player->isVideoControlHidden());
    EXPECT_EQ(player->videoControls()->alpha(), 1);
    // The captions hang on one of two constraints: above the tool view while the controls show, at
    // the bottom of the screen while they are hidden.
    EXPECT_TRUE(player->CCContainerViewBottomToToolViewConstraint()->isActive());
    // Five seconds bring the automatic hiding, and the further 0.6 let its fade-out finish before
    // the alpha is read.
    advance(5);
    advance(0.6);
    EXPECT_TRUE(player->isVideoControlHidden());
    EXPECT_EQ(player->videoControls()->alpha(), 0);
    EXPECT_TRUE(player->doneButton()->isHidden());
    EXPECT_TRUE(player->CCContainerViewBottomToSuperConstraint()->isActive());
    EXPECT_FALSE(player->CCContainerViewBottomToToolViewConstraint()->isActive());
    // A tap shows them again; a tap on shown controls hides them.
    player->tapGest()->simulateTap();
    // The wait is needed between the taps, because the second would be dropped while the first
    // one's animation runs.
    advance(0.6);
    EXPECT_FALSE(player->isVideoControlHidden());
    player->tapGest()->simulateTap();
    advance(0.6);
    EXPECT_TRUE(player->isVideoControlHidden());
}

TEST_F(VODPlayerScreenTest, PlayPauseAndTheSliderDriveTheManager) {
    auto player = presentPlayer();
    auto engine = std::make_shared<QOLMPlayer>();
    // Hands over the engine through the manager's callback, as happens when playback is prepared;
    // the player must keep that same object.
    player->playerForPlayback(player->manager(), engine);
    EXPECT_EQ(player->nPlayer(), engine);
    // Not playing: the button resumes.
    player->playPauseButtonTapped();
    EXPECT_EQ(image(player->playPauseButton()), "qol-pause");
    // Compared with an optional holding false, so that no answer at all does not pass for "not
    // paused".
    EXPECT_EQ(player->manager()->pausedStateForResourceProvider(nullptr), std::optional<bool>(false));
    postEvent(kQOLMUserPause);
    EXPECT_EQ(image(player->playPauseButton()), "qol-play");
    postEvent(kQOLMUserPlay);
    EXPECT_EQ(image(player->playPauseButton()), "qol-pause");
    // A status the button does not know must leave the image as it was, here the pause image.
    player->updatePlayPauseButton(7);
    EXPECT_EQ(image(player->playPauseButton()), "qol-pause");

    postEvent(kQOLMDidStartPlayingContent, contentSnapshot(30));
    // From here the viewer holds the thumb. Without this call the progress of 4 seconds would move
    // the slider.
    player->timeSliderTouchDown();
    postProgress(4);
    EXPECT_EQ(player->timeSlider()->value(), 0);  // dragging: progress does not move the thumb
    player->timeSlider()->setValue(17.8);
    player->timeSliderValueChanged();
    EXPECT_FALSE(player->seeking());
    // The seek goes to whole seconds: 17.8 is cut to 17, not rounded to 18.
    EXPECT_TRUE(log->contains("Slider seeking to - 17.000000"));
}

// The last part of the slug does not decide alone: "dossary-files/main/" is an episode, but
// "quorrel-report/main/" a segment. Without the show flag the slug is ignored, and an unlisted or
// absent slug falls back to a clip.
TEST_F(VODPlayerScreenTest, AttributionEventsFollowTheShow) {
    struct Case {
        bool show;
        Value showSlug;
        const char* start;
        const char* end;
    } cases[] = {
        {false, Value("quorrel-report/recent/"), "ClipStarted", "ClipEnded"},
        {true, Value("ztr-night-desk/full-episodes/"), "EpisodeStarted", "EpisodeEnded"},
        {true, Value("capitol-table/full-episodes/"), "EpisodeStarted", "EpisodeEnded"},
        {true, Value("dossary-files/main/"), "EpisodeStarted", "EpisodeEnded"},
        {true, Value("quorrel-report/main/"), "SegmentStarted", "SegmentEnded"},
        {true, Value("quorrel-report/recent/"), "SegmentStarted", "SegmentEnded"},
        {true, Value("verandah-hour/clips/"), "ClipStarted", "ClipEnded"},
        {true, Value(), "ClipStarted", "ClipEnded"},
    };
    for (const auto& c : cases) {
        VODPlayerViewController player;
        player.setShowAsset(c.show);
        // With no slug the parameters are left unset altogether, so this case also covers a show
        // whose parameters never came.
        if (!c.showSlug.isNone()) player.setShowParameters(Value::dictionary({{"showSlug", c.showSlug}}));
        // Status 0 asks for the name of the start event and 1 for that of the end.
        EXPECT_EQ(player.kochavaEventTypeForStatus(0), c.start);
        EXPECT_EQ(player.kochavaEventTypeForStatus(1), c.end);
    }
}

// The same player sends one event before the slugs are set and one after. The first must carry no
// value at all, not an empty object.
TEST_F(VODPlayerScreenTest, AttributionValuesCarryTopicAndShowWhenKnown) {
    VODPlayerViewController player;
    player.kochavaTrackingEvent("ClipStarted");
    player.setTopicSlug(Value("weather"));
    player.setTopicPathSlug(Value("ztr-sun-row"));
    player.kochavaTrackingEvent("ClipEnded");
    auto calls = platform::KitRecorder::shared()->calls("InstallAttribution", "trackEvent");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[0].arguments[1].isNone());
    // Compared as text, so the order of the keys and the lack of spaces count. The topic path slug
    // is sent under "show".
    EXPECT_EQ(calls[1].arguments[1], Value(R"({"topic":"weather","show":"ztr-sun-row"})"));
}

TEST_F(VODPlayerScreenTest, InterruptionsPauseContentAndLetAnAdGoOn) {
    auto player = presentPlayer();
    auto session = platform::AVAudioSession::sharedInstance();
    // Content: headphones out leaves playback as it is with the play image.
    player->updatePlayPauseButton(0);
    session->simulateRouteChange(platform::AVAudioSessionRouteChangeReason::OldDeviceUnavailable, {"Speaker"});
    // Gives the route change time to reach the player before the image and the log are read.
    settle();
    EXPECT_EQ(image(player->playPauseButton()), "qol-play");
    EXPECT_TRUE(log->contains("New Device unavailable"));
    // During an ad the ad goes on.
    player->manager()->pause();
    postEvent(kQOLMDidStartPlayingAdSlot);
    platform::NotificationCenter::defaultCenter().post(platform::UIApplicationWillEnterForegroundNotification,
                                                        Value(platform::UIApplication::sharedApplication()));
    // The manager was paused just before the ad slot began, so "not paused" here means that
    // playback was set going again.
    EXPECT_EQ(player->manager()->pausedStateForResourceProvider(nullptr), std::optional<bool>(false));
    session->simulateRouteChange(platform::AVAudioSessionRouteChangeReason::NewDeviceAvailable, {"Headphones"});
    settle();
    EXPECT_TRUE(log->contains("New Device available"));
    // Becoming active outside an ad shows the play image.
    player->updatePlayPauseButton(0);
    platform::NotificationCenter::defaultCenter().post(platform::UIApplicationDidBecomeActiveNotification);
    EXPECT_EQ(image(player->playPauseButton()), "qol-play");
}

// A permalink is used as it is, a segment has its address built from the slug, and with neither
// only the text is shared, which is why the last case has one item.
TEST_F(VODPlayerScreenTest, SharingPausesAndOffersTheTextAndThePage) {
    struct Case {
        Value permalink;
        Value segment;
        const char* text;
        std::size_t items;
    } cases[] = {
        {Value("https://www.ztrnews.example/videos/early-snow"), Value(), "From ZTRNews: Early Snow Dusts the Vellan Hills",
         2},
        {Value(), Value::dictionary({{"slug", "evening-desk"}}), "From ZTRNews: Early Snow Dusts the Vellan Hills", 2},
        {Value(), Value(), "From ZTRNews: Early Snow Dusts the Vellan Hills", 1},
    };
    for (const auto& c : cases) {
        auto player = presentPlayer();
        // An absent permalink is left unset, so that the player has to find the page from the
        // segment or do without.
        if (c.permalink.isString()) player->setPermalink(c.permalink.string());
        if (!c.segment.isNone()) player->setVidSeg(c.segment);
        player->shareButtonPressed(player->socialShareButton());
        advance(1);
        auto sheet = std::dynamic_pointer_cast<platform::UIActivityViewController>(player->presentedViewController());
        ASSERT_TRUE(sheet);
        EXPECT_EQ(sheet->subject(), c.text);
        ASSERT_EQ(sheet->activityItems().size(), c.items);
        EXPECT_EQ(sheet->activityItems()[0], Value(c.text));
        if (!c.segment.isNone()) {
            EXPECT_EQ(player->permalink(), Value("https://www.ztrnews.example/DefaultVideoShareLink/evening-desk/"));
        }
        // Sharing leaves the video paused behind the sheet, and the manager has to say so while
        // the sheet is still open.
        EXPECT_EQ(player->manager()->pausedStateForResourceProvider(nullptr), std::optional<bool>(true));
        // Dismissed without animation, so the sheet is out of the way before the video is cleared
        // and the next case presents its player.
        sheet->dismissViewControllerAnimated(false);
        player->clearVideo();
        settle();
    }
}

TEST_F(VODPlayerScreenTest, TheStoryboardHoldsThePlayerAndItsPageViewNamesTheChannel) {
    // The registration has to come before the lookup, which finds the player under the names
    // "VODPlayer" and "VODPlayerVC".
    VODPlayerViewController::registerInStoryboard();
    auto screen = platform::UIStoryboard::storyboardWithName("VODPlayer")->instantiateViewControllerWithIdentifier(
        "VODPlayerVC");
    auto player = std::dynamic_pointer_cast<VODPlayerViewController>(screen);
    ASSERT_TRUE(player);
    present(player);
    auto states = platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackState");
    // Calling back() on an empty list is undefined, so the test must stop here if no page view was
    // sent.
    ASSERT_FALSE(states.empty());
    // Only the latest page view is examined, so earlier ones do not disturb the check.
    EXPECT_EQ(states.back().arguments[0], Value("Videos Door"));
    EXPECT_EQ(states.back().arguments[1]["topicPrimaryName"].stringValue(), "ztrn");
    EXPECT_EQ(player->akamaiCustomData()["contentType"], Value("vod"));
    EXPECT_EQ(player->akamaiCustomData()["device"], Value("iPhone"));
}

}  // namespace
}  // namespace ztr::test
