/*
 * Checks the player host's own duties around playback: reading per-idiom settings, configuring
 * once, reporting ad viewability, formatting times, cleaning up and pausing when the app resigns.
 * Most tests present a host and then post notifications at it as the framework would, moving time
 * on by hand. The framework also sends a configuration answer of its own for a presented host, so
 * tests that count configurations either wait for it or show that it makes no difference. Loops
 * that present several hosts clear each one before the next, since recorder, server and device are
 * shared between cases.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "QOLMPlayer.h"
#include "QOLMURLResourceConfiguration.h"
#include "QOLMURLResourceProvider.h"
#include "platform/kits/AudienceStreamingTag.h"
#include "platform/media/MediaTestDriver.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "tests/app/player/PlayerTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class PlayerHostTest : public PlayerScreenTest {
protected:
    std::shared_ptr<PlayerTestHost> presentHost() {
        auto host = std::make_shared<PlayerTestHost>();
        present(host);
        return host;
    }
    // Keeps only requests for configuration feeds, so ad calls and other traffic on the same test
    // server do not disturb exact comparisons.
    std::vector<std::string> configurationRequests() const {
        std::vector<std::string> paths;
        for (const auto& target : targets())
            if (target.rfind("/qolc/", 0) == 0) paths.push_back(target);
        return paths;
    }
};

// Only the phone idiom picks the "iPhone" entries. Pad and Unspecified both read "iPad", so an
// unknown device gets the pad's feed, partner and ad call.
TEST_F(PlayerHostTest, EveryIdiomButThePhoneReadsTheIPadEntries) {
    server.get("/qolc/phone.xml", Reply::xml("<qolconfig/>"));
    server.get("/qolc/pad.xml", Reply::xml("<qolconfig/>"));
    Value conf = defaultQOLMConf();
    // The default settings have no feed, so one is added for each idiom and written before a host
    // is presented and reads the file.
    conf.set("qolc", Value::dictionary({{"iPhone", server.url("/qolc/phone.xml")}, {"iPad", server.url("/qolc/pad.xml")}}));
    writeQOLMConf(conf);
    struct Case {
        platform::UIUserInterfaceIdiom idiom;
        const char* path;
        const char* partner;
        const char* adCall;
    } cases[] = {
        {platform::UIUserInterfaceIdiom::Phone, "/qolc/phone.xml", "partner-phone", "/ads/phone"},
        {platform::UIUserInterfaceIdiom::Pad, "/qolc/pad.xml", "partner-pad", "/ads/pad"},
        {platform::UIUserInterfaceIdiom::Unspecified, "/qolc/pad.xml", "partner-pad", "/ads/pad"},
    };
    for (const auto& c : cases) {
        platform::UIDevice::currentDevice()->setUserInterfaceIdiom(c.idiom);
        // Forgets the previous case's request; otherwise the wait below would be over at once and
        // the comparison would see the old path.
        server.clearRequests();
        auto host = presentHost();
        ASSERT_TRUE(runUntil([&] { return !configurationRequests().empty(); }));
        EXPECT_EQ(configurationRequests(), std::vector<std::string>{c.path});
        EXPECT_EQ(host->partnerID(), Value(c.partner));
        EXPECT_EQ(host->IMAOverridenAdCallURLString(), Value(server.url(c.adCall)));
        host->clearVideo();
        settle();
    }
}

TEST_F(PlayerHostTest, WithoutTheBundleFileTheRequestGoesOutEmptyAndNothingPlays) {
    // Set-up has already written the file, so it is removed again before the host can read it. The
    // settings and the values derived from them must then be none, and no feed may be requested.
    std::remove(bundle->file("QOLM_conf.plist").c_str());
    auto host = presentHost();
    advance(5);
    EXPECT_TRUE(host->QOLMConf().isNone());
    EXPECT_TRUE(host->partnerID().isNone());
    EXPECT_TRUE(host->IMAOverridenAdCallURLString().isNone());
    EXPECT_TRUE(configurationRequests().empty());
}

TEST_F(PlayerHostTest, AConfigurationErrorOnlyLogs) {
    auto host = presentHost();
    // The framework's own answer to the appearance (refused hosts, no modules) comes
    // when the network says so; the error must change nothing, whichever came first.
    awaitConfigurationAnswers();
    // Sampled only after the outstanding answers are in, so a late one cannot raise the count
    // between here and the comparison.
    const int configured = host->configurations;
    platform::NotificationCenter::defaultCenter().post(kQOLMQOLCConfigurationError);
    EXPECT_TRUE(log->contains("QOLC loading error"));
    EXPECT_EQ(host->configurations, configured);
    EXPECT_FALSE(host->dwTracker());
    EXPECT_FALSE(host->heartbeatAnalyticsProvider());
}

// Two announcements are posted besides whatever the framework answers itself, and the host must
// still configure playback a single time.
TEST_F(PlayerHostTest, PlaybackIsConfiguredOnceWhateverTheAppearances) {
    auto host = presentHost();
    postConfigDone(config(Value::dictionary()));
    postConfigDone(config(Value::dictionary()));
    EXPECT_EQ(host->configurations, 1);
}

// The time an ad plays is set by when its end is posted, not by the snapshot, which says 10
// seconds in each case. With two ads of 2 seconds, a timer left over from the first would fire 1
// second into the second; no viewable event may appear.
TEST_F(PlayerHostTest, AnAdStillPlayingAfterThreeSecondsIsViewableOnce) {
    struct Case {
        const char* name;
        std::vector<double> endsAfter;  // seconds after each start, one ad per entry; < 0 never ends
        std::vector<std::string> events;
    } cases[] = {
        {"a 2 s ad", {2}, {"VideoAdEnded"}},
        {"a 3 s ad", {3.5}, {"VideoAdViewable", "VideoAdEnded"}},
        {"an ad that keeps playing", {-1}, {"VideoAdViewable"}},
        {"two ads of 2 s back to back", {2, 2}, {"VideoAdEnded", "VideoAdEnded"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KitRecorder::shared()->clear();
        auto host = presentHost();
        for (double end : c.endsAfter) {
            postEvent(kQOLMDidStartPlayingAd, adSnapshot(10));
            EXPECT_TRUE(host->isAdPlaying());
            if (end < 0) {
                advance(10);
                continue;
            }
            advance(end);
            postEvent(kQOLMDidEndPlayingAd);
            EXPECT_FALSE(host->isAdPlaying());
        }
        // Runs past the three seconds once more, so a timer that survived the end of its ad would
        // show up as an extra event.
        advance(5);
        EXPECT_EQ(attributionEvents(), c.events);
        host->clearVideo();
        settle();
    }
}

// The starts are at 0 and 2 seconds. At 4 nothing has been reported, though the first timer would
// have fired at 3; the second is due at 5, and the check at 5.1 finds exactly one event.
TEST_F(PlayerHostTest, ASecondAdStartRestartsTheThreeSeconds) {
    auto host = presentHost();
    postEvent(kQOLMDidStartPlayingAd, adSnapshot(10));
    advance(2);
    postEvent(kQOLMDidStartPlayingAd, adSnapshot(10));
    advance(2);
    EXPECT_TRUE(attributionEvents().empty());
    advance(1.1);
    EXPECT_EQ(attributionEvents(), std::vector<std::string>{"VideoAdViewable"});
}

TEST_F(PlayerHostTest, ThePendingViewabilityTimerHoldsTheHostAndCleanUpStopsIt) {
    // A host let go while its ad plays on is still reported once the ad was seen three seconds.
    std::weak_ptr<PlayerTestHost> released;
    {
        auto host = presentHost();
        postEvent(kQOLMDidStartPlayingAd, adSnapshot(10));
        // Dismissing from outside, without clearVideo, leaves the timer running. Once the block
        // ends the test holds only a weak pointer, so the timer is what keeps the host alive until
        // it fires.
        opener->dismissViewControllerAnimated(false);
        released = host;
    }
    advance(1);
    EXPECT_FALSE(released.expired());
    advance(2.1);
    EXPECT_EQ(attributionEvents(), std::vector<std::string>{"VideoAdViewable"});
    EXPECT_TRUE(released.expired());

    // Done before then ends the ad with the playlist: no viewability, and the host goes at once.
    platform::KitRecorder::shared()->clear();
    std::weak_ptr<PlayerTestHost> closed;
    {
        auto host = presentHost();
        postEvent(kQOLMDidStartPlayingAd, adSnapshot(10));
        advance(1);
        // Here the host is closed through its own clean-up, which drops the timer, so nothing
        // holds the host after the block.
        host->clearVideo();
        settle();
        EXPECT_FALSE(host->adTrackingTimer());
        closed = host;
    }
    EXPECT_TRUE(closed.expired());
    advance(5);
    EXPECT_TRUE(attributionEvents().empty());
}

// Seconds are cut off, not rounded: 3725.9 becomes 3725 = 62 * 60 + 5, and the minutes run past 59
// because there is no hours field. Infinite, NaN, negative and huge values all read "00:00";
// converting such a double to an integer that cannot hold it is undefined in C++.
TEST_F(PlayerHostTest, TimesReadAsWholeMinutesAndSeconds) {
    struct Case {
        double seconds;
        const char* text;
    } cases[] = {
        {3725.9, "62:05"},
        {59.9, "00:59"},
        {60, "01:00"},
        {0, "00:00"},
        {std::numeric_limits<double>::infinity(), "00:00"},
        {std::numeric_limits<double>::quiet_NaN(), "00:00"},
        {-5, "00:00"},
        {1e300, "00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(QOLMViewController::timeStringFromTimeInterval(c.seconds), c.text) << c.seconds;
}

TEST_F(PlayerHostTest, CleanUpRunsOnceAndLeavesAManagerSomeoneElseDrives) {
    auto host = presentHost();
    auto tag = std::make_shared<platform::AudienceStreamingTag>();
    // The host needs a streaming tag for the clean-up to have something to stop. The recorder is
    // cleared after this, so the counts below cover the clean-up alone.
    host->setZTRStreamingTag(tag);
    platform::KitRecorder::shared()->clear();
    host->clearVideo();
    // The second call must do nothing: the stop and the completed playback are each recorded once.
    host->clearVideo();
    settle();
    // The framework's answer to the appearance may come before or after the
    // clean-up; once both are done nothing more reaches the host.
    awaitConfigurationAnswers();
    const int configured = host->configurations;
    EXPECT_TRUE(host->playerCleanupDone());
    EXPECT_FALSE(host->manager()->delegate());
    EXPECT_EQ(count("AudienceStreaming", "stop"), 1u);
    EXPECT_EQ(count("MediaAnalytics", "handlePlaybackCompleted"), 1u);
    // Nothing reaches a cleaned host any more.
    postEvent(kQOLMDidStartPlayingAd, adSnapshot(10));
    postConfigDone(config(Value::dictionary()));
    EXPECT_FALSE(host->isAdPlaying());
    EXPECT_EQ(host->configurations, configured);

    // Another object driving the manager keeps it.
    auto other = presentHost();
    auto taker = std::make_shared<PlayerTestHost>();
    // The clean-up clears the manager's delegate only while that is the host itself, as checked
    // above; a delegate set by another object survives.
    other->manager()->setDelegate(taker);
    other->playerCleanup();
    EXPECT_EQ(other->manager()->delegate(), taker);
}

// The on-demand screen pauses in both cases, while the other host goes on playing when external
// playback is active. Each case uses a fresh player, so the external playback flag does not carry
// over.
TEST_F(PlayerHostTest, ResigningPausesUnlessPlayingThroughAirPlay) {
    auto provider = QOLMURLResourceProvider::create(std::make_shared<QOLMURLResourceConfiguration>());
    struct Case {
        bool airPlay;
        bool onDemandScreen;
        bool paused;
    } cases[] = {{false, false, true}, {true, false, false}, {false, true, true}, {true, true, true}};
    for (const auto& c : cases) {
        std::shared_ptr<QOLMViewController> host;
        if (c.onDemandScreen) host = std::make_shared<VODPlayerViewController>();
        else host = std::make_shared<PlayerTestHost>();
        // As if playing already: the framework's configuration answer starts nothing new.
        host->setResourceProvider(provider);
        present(host);
        auto player = std::make_shared<QOLMPlayer>();
        host->manager()->setPlayer(player);
        platform::MediaTestDriver::setExternalPlaybackActive(*player, c.airPlay);
        platform::NotificationCenter::defaultCenter().post(platform::UIApplicationWillResignActiveNotification);
        // Compared as an optional, so a manager that has no state for this provider fails as well,
        // instead of passing as not paused.
        EXPECT_EQ(host->manager()->pausedStateForResourceProvider(provider), std::optional<bool>(c.paused))
            << c.airPlay << c.onDemandScreen;
        host->clearVideo();
        settle();
    }
}

TEST_F(PlayerHostTest, TheBaseHasNoMediaAnalyticsDataOfItsOwn) {
    class BareHost : public QOLMViewController {};
    BareHost host;
    try {
        host.akamaiCustomData();
        // Leaves the test as failed if the call returns normally. The handler takes only
        // std::logic_error and types derived from it.
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "Must be implemented by sub class.");
    }
}

}  // namespace
}  // namespace ztr::test
