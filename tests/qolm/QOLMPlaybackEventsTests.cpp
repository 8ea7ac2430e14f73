/*
 * Plays providers through a playlist manager and checks the notifications that come out, from
 * progress samples and beacons to ad events, failures, seeks, captions and the configuration feed.
 * A typical test starts content, which also empties the trace, then advances the media clock,
 * calls the manager's provider callbacks directly or disturbs the item through the test driver,
 * and finally reads the trace, the log or the snapshot. The manager's current ad links many of
 * these cases: ad callbacks set it, an end, an ad error or a content start clears it, and content
 * samples are withheld while it is set. The trace accumulates, so where it is cleared decides what
 * later counts mean.
 */
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMConstants.h"
#include "QOLMEnums.h"
#include "QOLMMDialogResourceConfiguration.h"
#include "QOLMMDialogResourceProvider.h"
#include "QOLMPlayerItem.h"
#include "QOLMPlayerItemModel.h"
#include "QOLMPlaylistManager.h"
#include "QOLMQOLConfig.h"
#include "QOLMSnapshot.h"
#include "QOLMVideoProgressInfo.h"
#include "operations/QOLMConfigOperation.h"
#include "platform/foundation/Error.h"
#include "platform/media/AVMediaFormat.h"
#include "platform/media/AVMediaSelection.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/MediaTestDriver.h"
#include "platform/net/TrustStore.h"
#include "platform/text/Locale.h"
#include "tests/qolm/QOLMPlaylistTestSupport.h"

using platform::AVMediaCharacteristicLegible;
using platform::AVPlayerItemPtr;
using platform::AVPlayerItemStatus;
using platform::CMTimeMake;
using platform::Error;
using platform::MediaTestDriver;
using platform::Notification;
using platform::NotificationCenter;
using platform::TrustStore;
using platform::Value;
using platform::makeError;

namespace ztr::test {
namespace {

// Only the ID is filled in, and each call makes a new object. An ad's start and end therefore
// arrive with different models, which shows that ending an ad does not need the object that
// started it.
QOLMAdModelPtr eventsAd(const std::string& id) {
    auto model = std::make_shared<QOLMAdModel>();
    model->setAdID(id);
    return model;
}

// A manager playing one long provider (22.5 s).
class QOLMPlaybackEventsTest : public QOLMPlaylistTest {
protected:
    // Starts the provider and waits for its content start; the trace is cleared then.
    QOLMResourceProviderPtr play(bool live = false) {
        auto provider = urlProvider("/vod.m3u8");
        // Set before the load. With live content the samples carry the observer's own accumulated
        // time, so tests can expect exact half-second values.
        provider->resourceConfiguration()->setLive(live);
        manager->loadAndPlayResourceProviders({provider});
        // A non-fatal check, because gtest's fatal assertions cannot be used in a function that
        // returns a value. If the content does not start, the failure is recorded and the test
        // runs on.
        EXPECT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
        trace->clear();
        return provider;
    }
    // The times of the content samples since the last clear.
    std::vector<double> sampleTimes() const {
        std::vector<double> times;
        for (const auto& n : trace->all(kQOLMVideoProgress))
            if (auto sample = n.userInfo[kQOLMVideoProgressKey].objectAs<QOLMVideoProgressInfo>())
                if (!sample->isAd()) times.push_back(sample->currentTime());
        // Ad and content progress share one notification name, so ad samples have been filtered
        // out by their isAd flag.
        return times;
    }
    // Meant for events that carry a snapshot. Progress samples and ad errors do not, and callers
    // dereference the result without checking it.
    QOLMSnapshotPtr snapshotOf(const platform::Notification& n) const {
        return n.userInfo[kQOLMEventSnapshotKey].objectAs<QOLMSnapshot>();
    }
};

// --- Periodic observers ---

TEST_F(QOLMPlaybackEventsTest, ProgressEveryHalfSecondAndABeaconEveryFiveOnlyWhilePlaying) {
    // Live content reports the observer time, which shows the accumulator.
    auto provider = play(true);
    // Five seconds at one sample per half second give ten samples, and the beacon falls due once,
    // at the fifth second.
    advance(5);
    EXPECT_EQ(sampleTimes(), (std::vector<double>{0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5}));
    EXPECT_EQ(trace->count(kQOLMTrackingBeacon), 1u);
    auto sample = trace->all(kQOLMVideoProgress).back();
    auto statistics = sample.userInfo[kQOLMVideoProgressStatsKey].objectAs<QOLMPlayerItemModel>();
    ASSERT_TRUE(statistics);  // the item's facts travel with content samples, no snapshot
    EXPECT_TRUE(sample.userInfo[kQOLMEventSnapshotKey].isNone());
    // Although the notification has no snapshot, the manager's own snapshot is kept up to date
    // with the last sample.
    EXPECT_NEAR(manager->snapshot()->videoProgressInfo()->currentTime(), 5, 1e-9);

    manager->pause();
    EXPECT_EQ(manager->player()->rate(), 0);
    trace->clear();
    // Twice as long as the playing stretch, so observers that kept running would have left about
    // twenty samples and two beacons.
    advance(10);
    EXPECT_EQ(trace->count(kQOLMVideoProgress), 0u);
    EXPECT_EQ(trace->count(kQOLMTrackingBeacon), 0u);

    // Sampling goes on at 5.5, so the pause neither resets the accumulator nor adds the ten idle
    // seconds to it.
    manager->resume();
    advance(5);
    // The accumulator counts only ticks that produced samples.
    EXPECT_EQ(sampleTimes(), (std::vector<double>{5.5, 6, 6.5, 7, 7.5, 8, 8.5, 9, 9.5, 10}));
    EXPECT_EQ(trace->count(kQOLMTrackingBeacon), 1u);
}

TEST_F(QOLMPlaybackEventsTest, ContentSamplesStopDuringAnAdWhileBeaconsGoOn) {
    auto provider = play(true);
    // Called directly on the manager while the player keeps running, so the clock still drives the
    // observers and only the current ad holds the content samples back.
    manager->didStartAd(provider, eventsAd("a1"));
    advance(5);
    EXPECT_TRUE(sampleTimes().empty());
    ASSERT_EQ(trace->count(kQOLMTrackingBeacon), 1u);
    EXPECT_EQ(snapshotOf(trace->all(kQOLMTrackingBeacon)[0])->adModel()->adID(), "a1");

    // Ad time comes from the provider, without statistics.
    manager->adDidProgressTo(provider, 1.5, 10);
    manager->adDidProgressTo(provider, 2.5, 7.5, 10);
    auto progress = trace->all(kQOLMVideoProgress);
    ASSERT_EQ(progress.size(), 2u);
    auto first = progress[0].userInfo[kQOLMVideoProgressKey].objectAs<QOLMVideoProgressInfo>();
    auto second = progress[1].userInfo[kQOLMVideoProgressKey].objectAs<QOLMVideoProgressInfo>();
    EXPECT_TRUE(first->isAd());
    EXPECT_EQ(first->currentTime(), 1.5);
    EXPECT_EQ(first->currenDAIAdPodTime(), 0);
    EXPECT_EQ(second->currenDAIAdPodTime(), 7.5);
    EXPECT_TRUE(progress[0].userInfo[kQOLMVideoProgressStatsKey].isNone());
    // The sample is the only entry, so an observer of ad progress must not expect statistics or a
    // snapshot.
    EXPECT_EQ(progress[0].userInfo.count(), 1u);

    manager->didEndAd(provider, eventsAd("a1"));
    EXPECT_FALSE(manager->currentAd());
    trace->clear();
    advance(1);
    // Counting begins at 0.5 and not at 5.5, since the five seconds spent in the ad produced no
    // content samples and so did not move the accumulator.
    EXPECT_EQ(sampleTimes(), (std::vector<double>{0.5, 1}));
}

TEST_F(QOLMPlaybackEventsTest, AContentStartClearsAnAdThatNeverEnded) {
    auto provider = play(true);
    manager->didStartAdSlotWithModel(provider, eventsAd("slot"));  // the ad failed: no end comes
    // A second content start for the same provider. The trace was emptied after the first, so the
    // notification read at index 0 below is this one.
    manager->resourceProviderDidStartContent(provider);
    EXPECT_FALSE(manager->currentAd());
    // The snapshot sent with the event already lacks the ad, so the manager has to clear it before
    // posting.
    EXPECT_FALSE(snapshotOf(trace->all(kQOLMDidStartPlayingContent)[0])->adModel());
    advance(1);
    EXPECT_EQ(sampleTimes(), (std::vector<double>{0.5, 1}));
}

TEST_F(QOLMPlaybackEventsTest, TwoContentStartsLeaveOneObserverOfEachKind) {
    auto provider = play(true);
    advance(2);
    // Without removing the earlier observers, five more seconds would give twenty samples and two
    // beacons. The two seconds already counted are dropped as well, so the first new sample is 0.5
    // and not 2.5.
    manager->resourceProviderDidStartContent(provider);  // a stitched stream back from its break
    trace->clear();
    advance(5);
    // One progress observer (its accumulator starting again) and one beacon.
    EXPECT_EQ(sampleTimes(), (std::vector<double>{0.5, 1, 1.5, 2, 2.5, 3, 3.5, 4, 4.5, 5}));
    EXPECT_EQ(trace->count(kQOLMTrackingBeacon), 1u);

    // The end of content takes away both observers, so the ten seconds that follow stay silent.
    manager->resourceProviderDidEndContent(provider);
    ASSERT_EQ(trace->count(kQOLMDidEndPlayingContent), 1u);
    trace->clear();
    advance(10);
    EXPECT_EQ(trace->count(kQOLMVideoProgress), 0u);
    EXPECT_EQ(trace->count(kQOLMTrackingBeacon), 0u);
}

// --- Provider callbacks ---

TEST_F(QOLMPlaybackEventsTest, AdEventsCarryTheAdAndClearItAfterTheEnd) {
    auto provider = play();
    // Leaves no line in the expected list, so a request for an ad in the middle of a playlist is
    // not an event of its own.
    manager->resourceProviderDidRequestAd(provider);  // the playlist has begun already
    manager->didStartAdSlotWithModel(provider, eventsAd("slot"));
    manager->didStartAd(provider, eventsAd("a1"));
    // All five quartiles are reported, but the expected list has events for the first, second and
    // third only. The zero and fourth ones show up in the log instead.
    for (auto q : {QOLMQuartileEvent::zero, QOLMQuartileEvent::first, QOLMQuartileEvent::second,
                   QOLMQuartileEvent::third, QOLMQuartileEvent::fourth})
        manager->didEncounterQuartileEvent(provider, q, eventsAd("a1"));
    manager->didEndAd(provider, eventsAd("a1"));
    EXPECT_FALSE(manager->currentAd());
    manager->didEncounterQuartileEvent(provider, QOLMQuartileEvent::fourth, eventsAd("a2"));
    EXPECT_EQ(manager->currentAd()->adID(), "a2");  // a quartile sets the ad and posts nothing
    // The current ad is a2 at this point, yet the posted event names "slot": the model passed with
    // the callback is what the event carries, and the ad is cleared afterwards.
    manager->didEndAdSlotWithModel(provider, eventsAd("slot"));
    EXPECT_FALSE(manager->currentAd());

    std::vector<std::string> expected = {
        "kQOLMDidStartPlayingAdSlot plays=1 content=vod.m3u8 ad=slot",
        "kQOLMDidStartPlayingAd plays=1 content=vod.m3u8 ad=a1",
        "kQOLMAdFirstQuartile plays=1 content=vod.m3u8 ad=a1",
        "kQOLMAdSecondQuartile plays=1 content=vod.m3u8 ad=a1",
        "kQOLMAdThirdQuartile plays=1 content=vod.m3u8 ad=a1",
        "kQOLMDidEndPlayingAd plays=1 content=vod.m3u8 ad=a1",
        "kQOLMDidEndPlayingAdSlot plays=1 content=vod.m3u8 ad=slot",
    };
    std::vector<std::string> posted;
    // Each trace line begins with a time and a space, which are cut off here: "0.0 kQOLMAdError
    // adError=103" would become "kQOLMAdError adError=103".
    for (const auto& line : trace->lines) posted.push_back(line.substr(line.find(' ') + 1));
    EXPECT_EQ(posted, expected);
    // Once for a1 and once for a2, the quartile that came after the ad had ended.
    EXPECT_EQ(log->count("QOLM - Quartile - QOLMQuartileEventFourth"), 2u);
    EXPECT_EQ(log->count("QOLM - Quartile - QOLMQuartileEventZero"), 1u);
    // The slot start, the start of a1 and the late quartile for a2 add up to a single ad play.
    EXPECT_EQ(manager->snapshot()->numberOfAdPlays(), 1);
}

TEST_F(QOLMPlaybackEventsTest, AdErrorsCarryOnlyTheErrorAndALoadErrorLetsTheContentPlay) {
    server.get("/second.m3u8", Reply::fixture("qolm/short.m3u8", kPlaylistType));
    auto provider = play();
    auto error = platform::makeError(kQOLMErrorDomain, 103, "no ad");
    manager->didStartAd(provider, eventsAd("a1"));
    // An error during the ad ends it as far as the manager is concerned; no didEndAd is needed to
    // clear the current ad.
    manager->didEncounterErrorPlayingAd(provider, error);
    EXPECT_FALSE(manager->currentAd());
    auto posted = trace->all(kQOLMAdError);
    ASSERT_EQ(posted.size(), 1u);
    // The error is the sole entry, so observers of ad errors get no snapshot with it.
    EXPECT_EQ(posted[0].userInfo.count(), 1u);
    EXPECT_EQ(posted[0].userInfo[kQOLMAdErrorKey].objectAs<platform::Error>(), error);

    // From a provider that is not the current one: only the ad error.
    auto stranger = urlProvider("/second.m3u8");
    trace->clear();
    manager->didEncounterErrorLoadingAd(stranger, error);
    // Comparing the whole trace shows that the stranger's error neither starts content nor posts
    // anything else.
    EXPECT_EQ(trace->lines, std::vector<std::string>{"0.0 kQOLMAdError adError=103"});

    // From the current provider of a new playlist: the content loads without the ad.
    auto next = urlProvider("/second.m3u8");
    // The playlist is set up step by step, with the delegate attached by hand, to stop between the
    // completed resource load and the start of the content. That is where an ad load error has to
    // be followed by the content.
    manager->resourceCleanup();
    manager->setResourceProviders({next});
    next->setDelegate(manager);
    manager->startPlayback();  // kicks off; the URL provider completes at once
    // Guards the premise of the next step: if the content had already started, its later start
    // would say nothing about the ad error.
    ASSERT_EQ(trace->count(kQOLMContentPlayerItemStartedPlaying), 0u);
    trace->clear();
    manager->didEncounterErrorLoadingAd(next, error);
    ASSERT_GE(trace->lines.size(), 1u);
    // The error is posted before anything that concerns the content. More lines may already follow
    // it, hence the loose size check above.
    EXPECT_EQ(trace->lines[0], "0.0 kQOLMAdError adError=103");
    ASSERT_TRUE(waitForCount(kQOLMContentPlayerItemStartedPlaying, 1));
}

TEST_F(QOLMPlaybackEventsTest, APlaybackFailureCarriesTheSnapshotAndTheErrorThenTheNextProviderPlays) {
    server.get("/gone.m3u8", Reply::withStatus(404));
    auto broken = urlProvider("/gone.m3u8", "broken");
    auto next = urlProvider("/short.m3u8", "next");
    manager->loadAndPlayResourceProviders({broken, next});
    ASSERT_TRUE(waitForCount(kQOLMPlaybackFailed, 1));
    auto failure = trace->all(kQOLMPlaybackFailed)[0];
    // Observers see the manager's own code -1002, not the 404 status that caused the failure.
    EXPECT_EQ(failure.userInfo[kQOLMEventErrorKey].objectAs<platform::Error>()->code(), -1002);
    EXPECT_EQ(snapshotOf(failure)->currentResourceProviderClassName(), "QOLMURLResourceProvider");
    // The failing provider is torn down by the manager itself, so the caller does not have to
    // clean it up before the next one plays.
    EXPECT_TRUE(broken->isCleanedUp());
    // A count of one is enough, since the broken provider never got as far as starting content.
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    EXPECT_EQ(manager->currentResourceProvider(), next);
}

TEST_F(QOLMPlaybackEventsTest, AnItemFailingMidStreamMakesWayForTheNextProvider) {
    server.get("/second.m3u8", Reply::fixture("qolm/short.m3u8", kPlaylistType));
    auto first = urlProvider("/vod.m3u8", "first");
    auto second = urlProvider("/second.m3u8", "second");
    manager->loadAndPlayResourceProviders({first, second});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    advance(3);
    // Kept so that the check below can tell the failed item from the one that replaces it in the
    // player.
    auto failed = manager->currentPlayerItem();
    // The item fails with -11800 in another domain, while the posted event carries -1002, the same
    // code as for an item that could not be loaded.
    MediaTestDriver::failDuringPlayback(*failed, makeError("AVFoundationErrorDomain", -11800, "decode"));
    settle();
    ASSERT_EQ(trace->count(kQOLMPlaybackFailed), 1u);
    EXPECT_EQ(trace->all(kQOLMPlaybackFailed)[0].userInfo[kQOLMEventErrorKey].objectAs<Error>()->code(), -1002);
    // The failed item left the queue, so the next one becomes current and plays.
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 2));
    EXPECT_NE(manager->player()->currentItem(), failed);
    EXPECT_EQ(manager->player()->currentItem(), manager->currentPlayerItem());
    // Long enough for the short stream to run out. The playlist then finishes once, despite the
    // failure of its first entry.
    advance(4.0);
    EXPECT_EQ(trace->count(kQOLMDidFinishPlaylistPlayback), 1u);
}

TEST_F(QOLMPlaybackEventsTest, UserRequestsStallsAndJumpsBecomeEvents) {
    auto provider = play();
    // Pausing and playing through the player itself counts as a user request; the two callbacks
    // after it post the same event names on behalf of an ad.
    manager->player()->pause();
    manager->player()->play();
    manager->resourceProviderDidRespondToAdPauseRequest(provider);
    manager->resourceProviderDidRespondToPlayAfterAdRequest(provider);
    MediaTestDriver::stall(*manager->currentPlayerItem());
    MediaTestDriver::recoverFromStall(*manager->currentPlayerItem());
    MediaTestDriver::setStatus(*manager->currentPlayerItem(), AVPlayerItemStatus::ReadyToPlay);  // seen ready again
    // Lets the stall and recovery events be posted before the jump is made, because the test
    // compares their exact order.
    settle();
    // A CMTime is a value over a timescale, so 8 over 1 is the eighth second.
    MediaTestDriver::jumpTime(*manager->currentPlayerItem(), CMTimeMake(8, 1));
    settle();

    std::vector<std::string> names;
    std::vector<bool> forAd;
    for (const auto& n : trace->received) {
        names.push_back(n.name);
        // The flag in the snapshot is the only thing compared here that tells an ad's pause or
        // play from the user's. Of the seven events the third and fourth have it set.
        forAd.push_back(snapshotOf(n)->eventForAd());
    }
    EXPECT_EQ(names,
              (std::vector<std::string>{kQOLMUserPause, kQOLMUserPlay, kQOLMUserPause, kQOLMUserPlay,
                                        kQOLMPlaybackStalled, kQOLMPlaybackResumedFromStall, kQOLMPlaybackTimeJumped}));
    EXPECT_EQ(forAd, (std::vector<bool>{false, false, true, true, false, false, false}));
}

TEST_F(QOLMPlaybackEventsTest, ASeekCarriesItsLengthUntilItEnds) {
    auto provider = play();
    // The difference is 10.2 - 30.9 = -20.7, and the snapshot holds -20: fractions are dropped,
    // not rounded to -21. A negative length means a seek backwards.
    manager->userSeekStartedAtContentTime(provider, 30.9, 10.2);
    manager->userSeekEndedAtContentTime(provider, 10.2);
    // Any later event would do here; it shows that the length does not outlast the seek.
    manager->resourceProviderDidStallPlayback(provider);
    ASSERT_EQ(trace->received.size(), 3u);
    EXPECT_EQ(snapshotOf(trace->received[0])->seekDuration(), -20);
    // The end event still carries the length, so it may be reset only after that event has been
    // posted.
    EXPECT_EQ(snapshotOf(trace->received[1])->seekDuration(), -20);
    EXPECT_EQ(snapshotOf(trace->received[2])->seekDuration(), 0);

    // A length that is no number counts as none; a seek through the player reports both ends.
    manager->userSeekStartedAtContentTime(provider, 0, std::numeric_limits<double>::infinity());
    EXPECT_EQ(manager->snapshot()->seekDuration(), 0);
    trace->clear();
    advance(2);
    // Playback stands at 2 seconds when the seek to 12 begins, which makes the length 12 - 2 = 10.
    manager->player()->seektoContentTimeInterval(12);
    settle();
    ASSERT_EQ(trace->count(kQOLMUserSeekStarted), 1u);
    EXPECT_EQ(snapshotOf(trace->all(kQOLMUserSeekStarted)[0])->seekDuration(), 10);
    ASSERT_EQ(trace->count(kQOLMUserSeekEnded), 1u);
    EXPECT_EQ(manager->snapshot()->seekDuration(), 0);
}

TEST_F(QOLMPlaybackEventsTest, OnlyAStitchedSessionProviderHearsOfTimeJumps) {
    auto provider = play();
    // The player's jump callbacks are called by hand, so the current provider's class is what
    // decides whether anything happens.
    manager->playerDidStartTimeJump(*manager->player());  // a URL provider: nothing
    manager->playerDidEndTimeJump(*manager->player());
    EXPECT_TRUE(trace->lines.empty());

    auto configuration = std::make_shared<QOLMMDialogResourceConfiguration>();
    configuration->setPreventAdSkippingOnAirPlay(true);
    auto stitched = QOLMMDialogResourceProvider::create(configuration);
    stitched->setDelegate(manager);
    // Makes the stitched provider current without loading it. The same two calls as before now
    // reach a provider that handles them.
    manager->setCurrentResourceProvider(stitched);
    // Set together with the configuration's option against ad skipping, so the jump happens while
    // playback is external.
    MediaTestDriver::setExternalPlaybackActive(*manager->player(), true);
    manager->playerDidStartTimeJump(*manager->player());
    manager->playerDidEndTimeJump(*manager->player());
    // The provider's reaction is observed only through this log text; the test does not look at
    // where the player ends up.
    EXPECT_TRUE(log->contains("QOLM - Seeking now to stream time "));
}

// --- Captions carried in the stream ---

std::string eventsLegibleMaster(const std::vector<std::string>& languages) {
    // Builds a master playlist with one subtitle track per language, in the given order, so a
    // position in the list is also the expected position in the selection group.
    std::string text = "#EXTM3U\n#EXT-X-VERSION:4\n";
    int n = 0;
    for (const auto& language : languages) {
        text += "#EXT-X-MEDIA:TYPE=SUBTITLES,GROUP-ID=\"subs\",NAME=\"Track " + std::to_string(n) + "\"";
        // An empty string leaves the attribute out altogether, which gives a track without a
        // language.
        if (!language.empty()) text += ",LANGUAGE=\"" + language + "\"";
        // The counter moves on here, after the name has used it, so name and URI share a number:
        // the first track is "Track 0" with subs/0.m3u8.
        text += ",URI=\"subs/" + std::to_string(n++) + ".m3u8\"\n";
    }
    text += "#EXT-X-STREAM-INF:BANDWIDTH=800000,RESOLUTION=640x360,SUBTITLES=\"subs\"\nvod.m3u8\n";
    return text;
}

TEST_F(QOLMPlaybackEventsTest, InStreamCaptionsFollowThePreferredLanguage) {
    struct Case {
        std::vector<std::string> preferred;
        std::vector<std::string> options;
        std::optional<bool> enabled;  // none: never set
        // Index into the group's options in playlist order; no value means that no option may be
        // selected.
        std::optional<std::size_t> selected;
        // Expected codes in option order, with regions removed and repeats kept: en, fr, fr-FR
        // become en, fr, fr. A track without a language contributes nothing.
        std::vector<std::string> detected;
    };
    // Matching goes by language and not by region. A preference for fr-CA picks "fr" at index 1
    // ahead of fr-FR, and "de" picks de-AT at index 2. When nothing matches, or there is no
    // preference, the first option is taken.
    const Case cases[] = {
        {{"fr-CA"}, {"en", "fr", "fr-FR"}, true, 1, {"en", "fr", "fr"}},
        {{"fr-CA"}, {"en", "de"}, true, 0, {"en", "de"}},
        {{}, {"de", "en"}, true, 0, {"de", "en"}},
        {{"de"}, {"", "en", "de-AT"}, true, 2, {"en", "de"}},  // an option without a language is skipped
        {{"fr-CA"}, {"en", "fr"}, false, std::nullopt, {"en", "fr"}},
        {{"fr-CA"}, {"en", "fr"}, std::nullopt, std::nullopt, {"en", "fr"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.size() > 1 ? c.options[0] + "," + c.options[1] : "");
        // Must be in place before the content starts, as the choice of option has been made by the
        // time the start is observed.
        platform::Locale::setPreferredLanguages(c.preferred);
        server.get("/master.m3u8", Reply::text(eventsLegibleMaster(c.options), 200, kPlaylistType));
        // A new manager for each case, because the "never set" row needs one whose caption switch
        // has not been touched by an earlier row.
        auto fresh = QOLMPlaylistManager::create();
        if (c.enabled) fresh->setWebVTTCaptionDisplayEnabled(*c.enabled);
        auto configuration = std::make_shared<QOLMURLResourceConfiguration>();
        configuration->setAssetURLString(server.url("/master.m3u8"));
        NotificationRecorder started(kQOLMDidStartPlayingContent, Value(fresh));
        fresh->loadAndPlayResourceProviders({QOLMURLResourceProvider::create(configuration)});
        ASSERT_TRUE(runUntil([&] { return started.count() > 0; }));
        auto item = fresh->currentPlayerItem();
        auto group = item->asset()->mediaSelectionGroupForMediaCharacteristic(AVMediaCharacteristicLegible);
        ASSERT_TRUE(group);
        auto chosen = item->currentMediaSelection()->selectedMediaOptionInMediaSelectionGroup(group);
        if (c.selected) {
            EXPECT_EQ(chosen, group->options()[*c.selected]);
        } else {
            EXPECT_FALSE(chosen);
        }
        // Holds for every row, so the tracks are listed in the snapshot even when captions are off
        // or were never set and none is selected.
        EXPECT_EQ(fresh->snapshot()->webVTTCaptionTracks(), [&] {
            Value codes = Value::array();
            for (const auto& code : c.detected) codes.push(Value(code));
            return codes;
        }());
        fresh->cleanup();
    }
}

TEST_F(QOLMPlaybackEventsTest, TurningInStreamCaptionsOnActsOnThePlayingItem) {
    platform::Locale::setPreferredLanguages({"es"});
    server.get("/master.m3u8", Reply::text(eventsLegibleMaster({"en", "es-419"}), 200, kPlaylistType));
    auto configuration = std::make_shared<QOLMURLResourceConfiguration>();
    configuration->setAssetURLString(server.url("/master.m3u8"));
    manager->loadAndPlayResourceProviders({QOLMURLResourceProvider::create(configuration)});
    ASSERT_TRUE(waitForCount(kQOLMDidStartPlayingContent, 1));
    auto item = manager->currentPlayerItem();
    auto group = item->asset()->mediaSelectionGroupForMediaCharacteristic(AVMediaCharacteristicLegible);
    // The content is already playing with the switch untouched. Turning it on selects es-419 at
    // index 1 for the preference "es" straight away, without a reload or a wait.
    manager->setWebVTTCaptionDisplayEnabled(true);
    EXPECT_EQ(item->currentMediaSelection()->selectedMediaOptionInMediaSelectionGroup(group), group->options()[1]);
    EXPECT_TRUE(manager->webVTTCaptionDisplayEnabled());
    manager->setWebVTTCaptionDisplayEnabled(false);
    // Turning the switch off deselects the option on the same item, and does not merely prevent a
    // choice for the next one.
    EXPECT_FALSE(item->currentMediaSelection()->selectedMediaOptionInMediaSelectionGroup(group));
}

// --- The player configuration feed ---

TEST_F(QOLMPlaybackEventsTest, TheConfigurationAnnouncedLastIsKeptWhateverTheDefaultsFlag) {
    auto tls = LoopbackServer::withTLS();
    // The feed is fetched over TLS from the test's own server, so its certificate has to be
    // trusted before the first request.
    ASSERT_TRUE(TrustStore::addCertificatesPEM(tls->certificatePEM()));
    std::string host = "127.0.0.1:" + std::to_string(tls->port());
    // The generic configuration comes from a host setting and not from the URL passed in, so it is
    // redirected here, port included.
    QOLMConfigOperation::setGenericConfigurationHost(host);
    tls->get("/config/qol.xml",
             Reply::xml("<qolconfig><modules><module name=\"Base\" enabled=\"y\"/></modules></qolconfig>"));
    tls->get("/app.xml", Reply::xml("<qolconfig><modules><module name=\"VarnTracking\" enabled=\"y\">"
                                    "<param name=\"host\" value=\"beacons\"/></module></modules></qolconfig>"));
    for (bool withDefaults : {true, false}) {
        SCOPED_TRACE(withDefaults);
        // The server keeps its requests across passes; clearing them makes the path check below
        // cover this pass alone.
        tls->clearRequests();
        // Without the reset the wait below would end at once in the second pass, satisfied by the
        // configuration left from the first.
        manager->setQolConfig(nullptr);
        manager->loadAndProcessQOLCURLString(tls->url("/app.xml"), withDefaults, std::nullopt, std::nullopt);
        ASSERT_TRUE(runUntil([&] { return manager->qolConfig() != nullptr; }));
        // One module comes from each document, with the generic one's first, so the result is a
        // merge and not just the application's file.
        EXPECT_EQ(manager->qolConfig()->configModules(), (std::vector<std::string>{"Base", "VarnTracking"}));
        EXPECT_EQ(manager->qolConfig()->configForModule("VarnTracking")["host"], Value("beacons"));
        std::vector<std::string> paths;
        for (const auto& request : tls->requests()) paths.push_back(request.path);
        // Both passes fetch both files in the same order, so the flag changes neither the requests
        // nor the result.
        EXPECT_EQ(paths, (std::vector<std::string>{"/config/qol.xml", "/app.xml"}));
    }
    // Any sender may announce; without a configuration the manager keeps none.
    auto other = std::make_shared<QOLMQOLConfig>(Value::dictionary({{"X", Value::dictionary()}}));
    // The sender is empty, so the manager must listen for the name alone.
    NotificationCenter::defaultCenter().post(kQOLMQOLCConfigurationDone, Value(),
                                             Value::dictionary({{kQOLMQOLCConfigurationDoneKey, Value(other)}}));
    EXPECT_EQ(manager->qolConfig(), other);
    // A payload that is no dictionary replaces the stored configuration with none instead of
    // leaving the previous one in place.
    NotificationCenter::defaultCenter().post(kQOLMQOLCConfigurationDone, Value(), Value("not a dictionary"));
    EXPECT_FALSE(manager->qolConfig());
    tls->stop();
    // Added certificates belong to the trust store and not to this fixture, so they are taken out
    // again to keep them from affecting later tests.
    TrustStore::removeAddedCertificates();
}

}  // namespace
}  // namespace ztr::test
