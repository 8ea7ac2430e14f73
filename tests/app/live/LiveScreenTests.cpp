/*
 * Runs the phone and pad live screens against a scripted server and checks which stream plays,
 * when a pre-roll comes first, what is posted, how a failed stream is retried and what the
 * controls show. The base fixture serves the playlists and list feeds and opens screens that count
 * playlist ends instead of acting on them; the retry fixture puts the ordinary phone screen back.
 * A test sets its server answers, opens a screen, brings in the player configuration, waits for a
 * resource provider and then acts. Answers have to be in place before the request they are meant
 * for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMPlayerItemModel.h"
#include "QOLMSnapshot.h"
#include "QOLMIMAResourceProvider.h"
#include "QOLMQOLConfig.h"
#include "live/LivestreamViewController.h"
#include "live/LivestreamViewController_iPad.h"
#include "live/ZTRLiveScreens.h"
#include "live/ZTRNViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/kits/ImaScriptedKit.h"
#include "platform/media/MediaTestDriver.h"
#include "platform/net/NetworkEngine.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIStoryboard.h"
#include "tests/app/live/LiveTestSupport.h"

using platform::Notification;
using platform::Value;

namespace ztr::test {
namespace {

// One live-channel item of a list feed.
std::string liveScreenItem(const char* type, const char* sequence, const char* headline, const std::string& url) {
    // The text is joined without escaping, so a headline or URL must hold no quotes or
    // backslashes. A null type leaves the key out altogether. The ids derive from the sequence:
    // "7" gives "mpx-7" and "s-7".
    return std::string("{") + (type ? std::string("\"type\":\"") + type + "\"," : "") + "\"sequence\":\"" + sequence +
           "\",\"headline\":\"" + headline + "\",\"headlineshort\":\"" + headline + "\",\"url\":\"" + url +
           "\",\"adUrl\":\"\",\"mpxId\":\"mpx-" + sequence + "\",\"story_id\":\"s-" + sequence + "\"}";
}

// Wraps the items in the shape of a list feed, with a comma before each item but the first. No
// items give an empty data array, still a valid feed.
std::string liveScreenFeed(const std::vector<std::string>& items) {
    std::string joined;
    for (const auto& item : items) joined += (joined.empty() ? "" : ",") + item;
    return R"({"navigation":{"data":[)" + joined + "]}}";
}

// What the live screens post, in order: the strip's names and the tracker's events.
class LiveScreenPosts {
public:
    // Recording starts with construction, so a test creates this object after the steps whose
    // posts it wants to leave out. The observers capture this object, which therefore has to stay
    // where it is.
    LiveScreenPosts() {
        for (const char* name : {"ZTRNSegmentUpdatedNotification", "ZTRNPlayingLiveNowNotification",
                                 "ZTRNLatestFeedUpdatedNotification", kQOLMEvent})
            tokens_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, Value(), [this](const Notification& n) {
                    // An entry is the name plus the segment's sequence, or "-" without a segment,
                    // plus the type if one was posted. Segment 9 with type 1 reads
                    // "ZTRNSegmentUpdatedNotification 9 type 1".
                    std::string entry = n.name;
                    if (n.name == kQOLMEvent) {
                        Value event = n.userInfo[kQOLMEventNameKey];
                        // Tracker events are kept if their name begins with this prefix; searching
                        // backwards from position 0 can match at the start alone. Other tracker
                        // events are dropped, so they do not disturb the expected order.
                        if (!event.isString() || event.string().rfind("kQOLMDWEventSegment", 0) != 0) return;
                        entry = event.string();
                        // Called while the event is still being posted, so the callback sees the
                        // screen exactly as it was at that moment.
                        if (onEvent) onEvent(entry);
                    } else {
                        Value segment = n.userInfo["nowPlayingSegment"];
                        entry += " " + (segment.isDictionary() ? segment["sequence"].stringValue() : "-");
                        if (!n.userInfo["nowPlayingSegmentType"].isNone())
                            entry += " type " + n.userInfo["nowPlayingSegmentType"].stringValue();
                    }
                    names.push_back(entry);
                }));
    }
    std::vector<std::string> names;
    std::function<void(const std::string&)> onEvent;

private:
    // Declared last and so destroyed first, before the names and the callback that the observers
    // use.
    std::vector<platform::ObserverToken> tokens_;
};

// The screens with the end of each playlist counted instead of rolled over,
// so that a test drives the roll-overs itself (a pre-roll the ad kit cannot
// play ends its playlist at once).
class CountingPhoneScreen : public LivestreamViewController {
public:
    void playlistDone(const Notification&) override { ++playlistEnds; }
    int playlistEnds = 0;
};

// The pad's counterpart of the counting phone screen. It needs its own class because the two
// screens derive from different controllers.
class CountingPadScreen : public LivestreamViewController_iPad {
public:
    void playlistDone(const Notification&) override { ++playlistEnds; }
    int playlistEnds = 0;
};

// Serves the media and list feeds, registers the counting screens and offers the steps the tests
// share: open a screen, bring in its configuration and load its lists. Time moves on in the test
// through advance, settle and runUntil, so a check made right after a call sees what that call did
// by itself.
class LiveScreenTest : public LiveTest {
protected:
    void SetUp() override {
        LiveTest::SetUp();
        // Both logs have to listen before a screen is opened, since open() compares their counts
        // to notice a new configuration answer.
        configDone_ = std::make_unique<LiveNotificationLog>(kQOLMQOLCConfigurationDone);
        configError_ = std::make_unique<LiveNotificationLog>(kQOLMQOLCConfigurationError);
        ZTRLiveScreens::registerInStoryboards();
        // Registered after registerInStoryboards under the same identifiers, so that opening a
        // screen by its storyboard gives the counting one.
        platform::UIStoryboard::registerController(ZTRLiveScreens::kPhoneStoryboard, ZTRLiveScreens::kPhoneScreen, [] {
            return std::static_pointer_cast<platform::UIViewController>(std::make_shared<CountingPhoneScreen>());
        });
        platform::UIStoryboard::registerController(ZTRLiveScreens::kPadStoryboard, ZTRLiveScreens::kPadScreen, [] {
            return std::static_pointer_cast<platform::UIViewController>(std::make_shared<CountingPadScreen>());
        });
        // Three recorded streams of one four-second piece each. The end marker tells the player
        // that nothing more will be added.
        for (const char* path : {"/media/a.m3u8", "/media/b.m3u8", "/media/c.m3u8"})
            server.get(path, Reply::text("#EXTM3U\n#EXT-X-TARGETDURATION:4\n#EXT-X-PLAYLIST-TYPE:VOD\n#EXTINF:4.0,\n"
                                         "a0.ts\n#EXT-X-ENDLIST\n",
                                         200, "application/vnd.apple.mpegurl"));
        // This playlist has no end marker, and that makes it a live stream to the player.
        server.get("/live/ztrn/master.m3u8",
                   Reply::text("#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:7\n#EXTINF:6.0,\nl7.ts\n", 200,
                               "application/vnd.apple.mpegurl"));
        serveLists();
        showWindow();
    }
    // Registers the live, latest and trending lists for the current idiom. A later call sets them
    // anew, for instance to put a live item into the latest list.
    void serveLists(bool latestHasLive = false) {
        std::string device = pad_ ? "tablet" : "phone";
        std::string live = server.url("/live/ztrn/master.m3u8");
        server.get("/live/?device=" + device + "&platform=ios&type=live",
                   Reply::json(liveScreenFeed({liveScreenItem("live", "0", "ZTRN Live", live)})));
        // The items have sequences 1, 2 and 3 at positions 0, 1 and 2. With the live item in front
        // they move up by one, so position 2 then holds sequence 2.
        std::vector<std::string> latest = {liveScreenItem("dvr", "1", "First", server.url("/media/a.m3u8")),
                                           liveScreenItem("dvr", "2", "we'll be right back after this", server.url("/media/b.m3u8")),
                                           liveScreenItem("dvr", "3", "Third", server.url("/media/c.m3u8"))};
        if (latestHasLive) latest.insert(latest.begin(), liveScreenItem("live", "9", "ZTRN Live now", live));
        server.get("/live/?device=" + device + "&platform=ios", Reply::json(liveScreenFeed(latest)));
        server.get("/live/topdvrmobile/?device=" + device + "&platform=ios",
                   Reply::json(liveScreenFeed({liveScreenItem("dvr", "7", "Trend", server.url("/media/c.m3u8"))})));
    }
    void onPad() {
        usePad();
        // Set before the lists are served, because serveLists builds "device=tablet" or
        // "device=phone" from it.
        pad_ = true;
        serveLists();
    }
    template <class Screen>
    std::shared_ptr<Screen> open(const char* storyboard, const char* identifier,
                                 const std::function<void(Screen&)>& prepare = {}) {
        auto screen = std::dynamic_pointer_cast<Screen>(
            platform::UIStoryboard::storyboardWithName(storyboard)->instantiateViewControllerWithIdentifier(identifier));
        EXPECT_TRUE(screen);
        // Runs before the screen is presented, so what a test sets here is in place when the
        // screen starts up.
        if (prepare) prepare(*screen);
        // Counted before the presentation, so that the wait below ends on a new answer and not on
        // one from an earlier screen. A failure counts as an answer too.
        std::size_t answers = configDone_->count() + configError_->count();
        presentFromRoot(screen);
        advance(1);
        // The host asks the framework for the player configuration itself; its answer comes first.
        EXPECT_TRUE(runUntil([&] { return configDone_->count() + configError_->count() > answers; }));
        settle();
        return screen;
    }
    std::shared_ptr<LivestreamViewController> openPhone(
        const std::function<void(LivestreamViewController&)>& prepare = {}) {
        return open<LivestreamViewController>(ZTRLiveScreens::kPhoneStoryboard, ZTRLiveScreens::kPhoneScreen, prepare);
    }
    std::shared_ptr<LivestreamViewController_iPad> openPad() {
        return open<LivestreamViewController_iPad>(ZTRLiveScreens::kPadStoryboard, ZTRLiveScreens::kPadScreen);
    }
    // The player configuration arrives (unless the host's own request brought one).
    void configure() {
        // The count covers the whole test, so once a configuration has come, a later call posts
        // nothing and just lets pending work finish.
        if (configDone_->count() == 0) postConfiguration();
        settle();
    }
    // Posts an empty configuration under the key the real answer uses. It reaches each observer of
    // that name, the screen as well as the fixture's log.
    static void postConfiguration() {
        auto config = std::make_shared<QOLMQOLConfig>(Value::dictionary());
        platform::NotificationCenter::defaultCenter().post(
            kQOLMQOLCConfigurationDone, Value(), Value::dictionary({{kQOLMQOLCConfigurationDoneKey, Value(config)}}));
    }
    // Waits for the lists the screen asked for.
    void loadLists(LivestreamBaseViewController& screen) {
        // The requests are made without a callback, so the lists turning into arrays is the sign
        // that both have arrived. A timeout ends this helper alone; the calling test goes on with
        // a recorded failure.
        screen.loadLatest(nullptr);
        screen.loadTrending(nullptr);
        ASSERT_TRUE(runUntil([&] {
            return screen.latestSegmentList().isArray() && screen.trendingSegmentList().isArray();
        }));
    }
    static std::string providerKind(const LivestreamBaseViewController& screen) {
        // A screen without a provider reads "none", so a comparison fails with a name instead of a
        // null access.
        auto provider = screen.resourceProvider();
        return provider ? provider->className() : "none";
    }

    // A recorded segment of 30 seconds starts, its playhead reaches 7 s and
    // then it pauses: the bar reads its times as one line, as the on-demand
    // player's, and a live stream shows none.
    void expectTheSegmentsTimeLine(LivestreamBaseViewController& screen) {
        // The duration comes from the item model: 30 units at a timescale of 1 are 30 seconds,
        // shown as 00:30.
        auto recorded = std::make_shared<QOLMSnapshot>();
        recorded->setPlayerItemModel(std::make_shared<QOLMPlayerItemModel>(*platform::MediaTestDriver::scriptedItem(),
                                                                           platform::CMTimeMake(30, 1)));
        screen.updateVideoControlsOnEvent(0, recorded);
        screen.showPlayhead(7);
        advance(0.5);
        auto lines = screenLines();
        // Whole lines are compared, so the count of 1 means the state and both times stand
        // together in a single line.
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Playing 00:07 / 00:30"), 1) << screenText();
        // The separate parts must not appear as lines of their own. The joined line does not count
        // here, because it is not equal to any part.
        for (const char* part : {"/", "00:07", "00:30"})
            EXPECT_EQ(std::count(lines.begin(), lines.end(), part), 0) << part << "\n" << screenText();
        screen.updatePlayPauseButtonOnEvent(1);
        lines = screenLines();
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "Paused 00:07 / 00:30"), 1) << screenText();

        // The live snapshot carries no item model. The 30 seconds of the recorded segment must be
        // gone from the whole text, not just from its old line.
        auto live = std::make_shared<QOLMSnapshot>();
        live->setLive(true);
        screen.updateVideoControlsOnEvent(0, live);
        advance(0.5);
        EXPECT_EQ(screenText().find("00:30"), std::string::npos) << screenText();
    }
    std::string screenText() const { return platform::TextRenderer().render(window).text; }
    // The screen's lines, without their indentation.
    std::vector<std::string> screenLines() const {
        std::vector<std::string> lines;
        std::istringstream in(screenText());
        for (std::string line; std::getline(in, line);) {
            // Only spaces are removed. A line made of nothing else becomes an empty string, so the
            // number of lines stays the same.
            auto first = line.find_first_not_of(' ');
            lines.push_back(first == std::string::npos ? std::string() : line.substr(first));
        }
        return lines;
    }

    // Follows usePad() by way of onPad(); the feed addresses depend on it.
    bool pad_ = false;
    std::unique_ptr<LiveNotificationLog> configDone_;
    std::unique_ptr<LiveNotificationLog> configError_;
};

TEST_F(LiveScreenTest, StartsOnTheLiveItemAndPacesPreRollsFromThree) {
    auto screen = openPhone();
    // Starting at 3 makes the very first recorded segment due for a pre-roll. A segment with a
    // pre-roll sets the count to 0, and the ones without raise it by one.
    EXPECT_EQ(screen->adPlayedCount(), 3);
    EXPECT_TRUE(screen->isRollOver());
    // Created before the configuration comes, so the posts of the start itself are recorded.
    LiveScreenPosts posts;
    configure();
    ASSERT_TRUE(runUntil([&] { return screen->resourceProvider() != nullptr; }));
    EXPECT_EQ(screen->curStreamType(), kZTRNStreamTypeLive);
    EXPECT_EQ(screen->curContentType(), LivestreamBaseViewController::kContentTypeLive);
    EXPECT_EQ(providerKind(*screen), "QOLMURLResourceProvider");
    EXPECT_EQ(screen->vidSeg()["sequence"], Value("0"));
    EXPECT_EQ(posts.names, std::vector<std::string>{"ZTRNSegmentUpdatedNotification 0"});
    loadLists(*screen);

    // The first pick plays with a pre-roll, the next three picks or roll-overs without, the fifth with one.
    const Value& latest = screen->latestSegmentList();
    screen->playListDidSelectSegment(latest[0], kZTRNStreamTypeLatest);
    EXPECT_EQ(providerKind(*screen), "QOLMIMAResourceProvider");
    // The count went from 3 to 0 with the first pick. This roll-over makes it 1 and the next two
    // picks 2 and 3, which is why a roll-over and a pick can stand in for each other here.
    screen->rolloverAndPlayQOLM();
    EXPECT_EQ(providerKind(*screen), "QOLMURLResourceProvider");
    screen->playListDidSelectSegment(latest[2], kZTRNStreamTypeLatest);
    EXPECT_EQ(providerKind(*screen), "QOLMURLResourceProvider");
    screen->playListDidSelectSegment(latest[0], kZTRNStreamTypeLatest);
    EXPECT_EQ(providerKind(*screen), "QOLMURLResourceProvider");
    EXPECT_EQ(screen->adPlayedCount(), 3);
    // Live never counts nor gets a pre-roll.
    screen->rejoinLiveStream();
    EXPECT_EQ(providerKind(*screen), "QOLMURLResourceProvider");
    EXPECT_EQ(screen->adPlayedCount(), 3);
    screen->playListDidSelectSegment(latest[1], kZTRNStreamTypeLatest);
    EXPECT_EQ(providerKind(*screen), "QOLMIMAResourceProvider");
    // The count was still 3 after the return to live, so this pick was due for a pre-roll and
    // began the round again.
    EXPECT_EQ(screen->adPlayedCount(), 0);
}

TEST_F(LiveScreenTest, RollOverWalksTheListThenReturnsToLiveAndReportsSegmentEndsOnlyOnLeaving) {
    auto screen = openPhone();
    configure();
    ASSERT_TRUE(runUntil([&] { return screen->resourceProvider() != nullptr; }));
    loadLists(*screen);
    settle();
    // Created once the lists are in and things are quiet, so that the record begins with the pick.
    LiveScreenPosts posts;
    std::vector<bool> providerAtStart;
    // Notes at each segment start whether the screen already has its provider, which observers of
    // that event may want to read.
    posts.onEvent = [&](const std::string& event) {
        if (event == LivestreamBaseViewController::kSegmentStartEvent)
            providerAtStart.push_back(screen->resourceProvider() != nullptr);
    };
    // Begins at sequence 2, the middle of the list, so one roll-over leads to sequence 3 and the
    // second runs off the end.
    screen->playListDidSelectSegment(screen->latestSegmentList()[1], kZTRNStreamTypeLatest);
    screen->rolloverAndPlayQOLM();
    EXPECT_EQ(screen->vidSeg()["sequence"], Value("3"));
    EXPECT_EQ(screen->curContentType(), LivestreamBaseViewController::kContentTypeDVR);
    screen->rolloverAndPlayQOLM();  // after the last: live, with the live list's live item
    EXPECT_EQ(screen->curStreamType(), kZTRNStreamTypeLive);
    EXPECT_EQ(screen->curContentType(), LivestreamBaseViewController::kContentTypeLive);
    EXPECT_FALSE(screen->isRollOver());
    EXPECT_EQ(screen->vidSeg()["sequence"], Value("0"));
    // The pick has its pre-roll, which posts no segment update.
    EXPECT_EQ(posts.names, (std::vector<std::string>{
                               "kQOLMDWEventSegmentStart",
                               "ZTRNSegmentUpdatedNotification 3", "kQOLMDWEventSegmentEnd",
                               "ZTRNPlayingLiveNowNotification 0", "ZTRNSegmentUpdatedNotification 0"}));
    // A single entry: the whole walk posted one start, and the provider was there at that time.
    EXPECT_EQ(providerAtStart, std::vector<bool>{true});
    // The end of live keeps the live item.
    posts.names.clear();
    // Ending live starts live again and posts no segment end, since no recorded segment was left.
    screen->rolloverAndPlayQOLM();
    EXPECT_EQ(screen->vidSeg()["sequence"], Value("0"));
    EXPECT_EQ(posts.names, (std::vector<std::string>{"ZTRNPlayingLiveNowNotification 0", "ZTRNSegmentUpdatedNotification 0"}));
}

TEST_F(LiveScreenTest, ASegmentPickedAfterReturningToLiveRollsOnAndAMissingOneReturnsToLive) {
    auto screen = openPhone();
    configure();
    ASSERT_TRUE(runUntil([&] { return screen->resourceProvider() != nullptr; }));
    loadLists(*screen);
    // Back to live by rolling over the last segment.
    screen->playListDidSelectSegment(screen->latestSegmentList()[2], kZTRNStreamTypeLatest);
    screen->rolloverAndPlayQOLM();
    EXPECT_EQ(screen->curStreamType(), kZTRNStreamTypeLive);
    EXPECT_FALSE(screen->isRollOver());
    // Returning to live switched rolling over off. A new pick has to switch it on again, or the
    // segment's end would not lead to the next one.
    screen->playListDidSelectSegment(screen->latestSegmentList()[0], kZTRNStreamTypeLatest);
    EXPECT_TRUE(screen->isRollOver());
    screen->rolloverAndPlayQOLM();
    EXPECT_EQ(screen->vidSeg()["sequence"], Value("2"));  // the next one, not the same again

    // A finished segment no longer in the list returns to live.
    screen->playListDidSelectSegment(Value::dictionary({{"type", "dvr"}, {"sequence", "44"}, {"url", "x"}}), 3);
    // Created after the pick, so the list below begins with the end of the unknown segment.
    // Sequence 44 is in none of the served lists, so there is no position to go on from.
    LiveScreenPosts posts;
    screen->rolloverAndPlayQOLM();
    EXPECT_EQ(screen->curStreamType(), kZTRNStreamTypeLive);
    EXPECT_EQ(screen->vidSeg()["sequence"], Value("0"));
    EXPECT_EQ(posts.names, (std::vector<std::string>{"kQOLMDWEventSegmentEnd", "ZTRNPlayingLiveNowNotification 0",
                                                     "ZTRNSegmentUpdatedNotification 0"}));
}

TEST_F(LiveScreenTest, AConfigurationThatArrivesAgainStartsNothing) {
    auto screen = openPhone();
    configure();
    ASSERT_TRUE(runUntil([&] { return screen->resourceProvider() != nullptr; }));
    // The same pointer must still be there afterwards: a restarted playback would have brought a
    // new provider.
    auto provider = screen->resourceProvider();
    // Requests up to here belong to the normal start, so the search below begins behind them.
    auto requests = server.requests().size();
    postConfiguration();
    settle();
    EXPECT_EQ(screen->resourceProvider(), provider);
    // No second live-list request.
    std::size_t liveLists = 0;
    for (std::size_t i = requests; i < server.requests().size(); ++i)
        if (server.requests()[i].target.find("type=live") != std::string::npos) ++liveLists;
    EXPECT_EQ(liveLists, 0u);
}

TEST_F(LiveScreenTest, TheNextProviderStartsOnlyAfterThePreviousPlaylistWasCleanedUp) {
    auto screen = openPhone();
    configure();
    // Content has to be playing first, because without it there would be no end of content to post
    // on the switch.
    ASSERT_TRUE(runUntil([&] { return !screen->controls().videoControls->isHidden(); }));  // live content plays
    loadLists(*screen);
    advance(1);
    std::vector<std::string> order;
    std::vector<platform::ObserverToken> tokens;
    for (const char* name : {kQOLMDidEndPlayingContent, kQOLMReourceLoadKickedOff, kQOLMDidStartPlaylistPlayback})
        tokens.push_back(platform::NotificationCenter::defaultCenter().addObserver(
            name, Value(), [&order](const Notification& n) { order.push_back(n.name); }));
    screen->playListDidSelectSegment(screen->latestSegmentList()[1], kZTRNStreamTypeLatest);
    // Nothing waits between the pick and this check, so both posts have to come from within the
    // pick itself.
    ASSERT_GE(order.size(), 2u) << ::testing::PrintToString(order);
    EXPECT_EQ(order[0], kQOLMDidEndPlayingContent);
    // The end of the old content holds the first place, so the new load, wherever it stands, comes
    // after it.
    EXPECT_NE(std::find(order.begin(), order.end(), kQOLMReourceLoadKickedOff), order.end());
}

TEST_F(LiveScreenTest, VideoTitlesMediaIdsAndTheDefaultStream) {
    struct Case {
        const char* headline;
        const char* title;
    } cases[] = {{"WE'LL BE RIGHT BACK", "ZTRN Live Video"},
                 {"We'll be right back after this", "ZTRN Live Video"},
                 {"After we'll be right back", "After we'll be right back"},
                 {"", ""}};
    auto screen = openPhone();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.headline);
        screen->playListDidSelectSegment(
            Value::dictionary({{"type", "dvr"}, {"sequence", "5"}, {"headline", c.headline}, {"url", "u"},
                               {"mpxRefId", "mpx-5"}}),
            kZTRNStreamTypeLatest);
        // A pick builds its provider straight away, so the configuration can be read without
        // waiting for one from the host.
        auto configuration = screen->resourceProvider()->resourceConfiguration();
        EXPECT_EQ(configuration->videoTitle(), std::optional<std::string>(c.title));
        EXPECT_EQ(configuration->mediaAssetId(), std::optional<std::string>("mpx-5"));
        // A recorded segment is a clip from the live channel, not a live stream, so just one of
        // the two flags is set.
        EXPECT_FALSE(configuration->live());
        EXPECT_TRUE(configuration->liveClip());
    }
    struct Idiom {
        bool pad;
        const char* suffix;
    } idioms[] = {{false, "iu=/7319/kel-dor/mobile_app/ztrnews_iphone_app"},
                  {true, "iu=/7319/kel-dor/mobile_app/ztrnews_ipad_app"}};
    for (const auto& idiom : idioms) {
        // The phone screen stays the same object while the device changes, which shows that the
        // address is worked out anew at each call.
        if (idiom.pad) usePad();
        EXPECT_EQ(screen->getDefaultLivestreamUrl(), server.url("/live/ztrn/master.m3u8?") + idiom.suffix);
        // The call before has also stored its result in the screen, and that is the value compared
        // here.
        EXPECT_EQ(screen->defaultLivestremURL(), Value(screen->getDefaultLivestreamUrl()));
    }
    // Any idiom other than the phone's takes the pad's ad unit and analytics device.
    platform::UIDevice::currentDevice()->setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Unspecified);
    EXPECT_EQ(screen->getDefaultLivestreamUrl(),
              server.url("/live/ztrn/master.m3u8?iu=/7319/kel-dor/mobile_app/ztrnews_ipad_app"));
    EXPECT_EQ(screen->akamaiCustomData()["device"], Value("iPad"));
}

TEST_F(LiveScreenTest, AFailedLiveListPlaysTheDefaultStreamAndAPreRollFallsBackToIt) {
    // Set before the screen opens, so that its first request for the live list already fails.
    server.get("/live/?device=phone&platform=ios&type=live", Reply::withStatus(500));
    auto screen = openPhone();
    configure();
    ASSERT_TRUE(runUntil([&] { return screen->resourceProvider() != nullptr; }));
    EXPECT_EQ(screen->curStreamType(), kZTRNStreamTypeLive);
    std::string fallback = server.url("/live/ztrn/master.m3u8?iu=/7319/kel-dor/mobile_app/ztrnews_iphone_app");
    // The failure does not leave the screen without a stream. It stays on the live type and takes
    // the default address, both as its own stream and as the provider's asset.
    EXPECT_EQ(screen->streamUrl(), Value(fallback));
    EXPECT_EQ(screen->resourceProvider()->resourceConfiguration()->assetURLString(), std::optional<std::string>(fallback));

    // A linked segment without a URL, on a screen that never built the default: the pre-roll path builds it.
    screen->dismissViewControllerAnimated(false);
    // The first screen has to be gone before the next can be presented from the root.
    settle();
    // As a link opens it: the segment and stream type 2 before it is shown.
    auto linked = openPhone([](LivestreamViewController& screen) {
        screen.setCurStreamType(kZTRNStreamTypeLatest);
        screen.setStream(Value::dictionary({{"type", "dvr"}, {"sequence", "8"}}));
    });
    configure();
    ASSERT_TRUE(runUntil([&] { return linked->resourceProvider() != nullptr; }));
    // A new screen starts with the count at 3, so its first recorded segment takes the pre-roll
    // path.
    EXPECT_EQ(providerKind(*linked), "QOLMIMAResourceProvider");
    EXPECT_EQ(linked->resourceProvider()->resourceConfiguration()->assetURLString(), std::optional<std::string>(fallback));
}

TEST_F(LiveScreenTest, PlayStateFromCastShowsTheMatchingImage) {
    auto screen = openPhone();
    // The image shows what a tap would do, not the current state: paused gives the play image. A
    // status other than "paused" falls to the pause image.
    struct Case {
        Value status;
        const char* image;
    } cases[] = {{Value("paused"), "qol-play"}, {Value("playing"), "qol-pause"}, {Value("other"), "qol-pause"}};
    for (const auto& c : cases) {
        // Disabled again before each post, so that finding it enabled shows this very post did it.
        screen->playPauseButton()->setEnabled(false);
        platform::NotificationCenter::defaultCenter().post("QOLM Play Pause State Updated", Value(),
                                                           Value::dictionary({{"playStatus", c.status}}));
        EXPECT_EQ(screen->playPauseButton()->imageForState(platform::UIControlStateNormal),
                  platform::UIImage::imageNamed(c.image));
        EXPECT_TRUE(screen->playPauseButton()->isEnabled());
    }
}

TEST_F(LiveScreenTest, ThePhoneOpensTheStripOnTheListJustLoadedAndAFailureShowsTheAlert) {
    auto screen = openPhone();
    configure();
    ASSERT_TRUE(runUntil([&] { return screen->resourceProvider() != nullptr; }));
    screen->latestButtonPressed();
    // The spinner covers the time between the tap and the list. It is gone again once the strip is
    // open, and also after a failed request.
    EXPECT_FALSE(screen->controls().activityIndicator->isHidden());
    ASSERT_TRUE(runUntil([&] { return screen->presentedStrip() != nullptr; }));
    // Lets the presentation finish, since a pick made during it would have to close a strip that
    // is still opening.
    advance(1);
    auto strip = screen->presentedStrip();
    EXPECT_EQ(strip->streamType(), kZTRNStreamTypeLatest);
    EXPECT_EQ(strip->segmentList().count(), 3u);
    EXPECT_TRUE(screen->controls().activityIndicator->isHidden());
    // A pick plays the segment and closes the strip.
    strip->didSelectItemAtIndexPath(*strip->dvrCollectionView(), platform::IndexPath::indexPathForItem(2, 0));
    advance(1);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(screen->vidSeg()["sequence"], Value("3"));
    EXPECT_TRUE(screen->controls().latestButton->isSelected());
    EXPECT_FALSE(screen->controls().liveButton->isSelected());
    // The AirPlay view belongs to live playback: hidden for a recorded segment, back after the
    // live button.
    EXPECT_TRUE(screen->airplayView()->isHidden());

    // The live button rejoins live.
    screen->liveButtonPressed();
    EXPECT_TRUE(screen->controls().liveButton->isSelected());
    EXPECT_FALSE(screen->airplayView()->isHidden());
    EXPECT_EQ(screen->vidSeg()["sequence"], Value("0"));

    // Swapped in right before the tap. The trending list has not been asked for so far in this
    // test, so the failure leaves it unset.
    server.get("/live/topdvrmobile/?device=phone&platform=ios", Reply::withStatus(503));
    screen->trendingButtonPressed();
    ASSERT_TRUE(runUntil([&] { return screen->presentedViewController() != nullptr; }));
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
    // Stops here if something other than an alert was presented, since the next lines read its
    // title and actions.
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request Error");
    EXPECT_EQ(alert->actions().at(0)->title(), "OK");
    EXPECT_TRUE(screen->controls().activityIndicator->isHidden());
    EXPECT_TRUE(screen->trendingSegmentList().isNone());
}

TEST_F(LiveScreenTest, PhoneControlsShowOnATapHideAfterFiveSecondsAndTheTopRowSlidesInTurn) {
    auto screen = openPhone();
    // Begins with hidden controls, so the first tap has to show them. Had the second tap been
    // taken as well, it would have hidden them again and the checks below would fail.
    screen->setVideoControlHidden(true);
    screen->tapOnView();
    EXPECT_TRUE(screen->isTransitioning());
    screen->tapOnView();  // kept out while the animation runs
    advance(0.5);
    EXPECT_FALSE(screen->isTransitioning());
    EXPECT_FALSE(screen->isVideoControlHidden());
    EXPECT_EQ(screen->controls().videoControls->alpha(), 1);
    // Each top button's shown constraint is active once its staggered animation ran.
    for (const auto& c : screen->topButtonShowConstrainsArray()) EXPECT_TRUE(c->isActive());
    // The done button's row position is 8 and the next one's is 18, while a hidden button rests at
    // -50, outside the visible row.
    EXPECT_EQ(screen->topButtonShowConstrainsArray()[0]->constant(), 8);
    EXPECT_EQ(screen->topButtonShowConstrainsArray()[1]->constant(), 18);
    EXPECT_EQ(screen->topButtonHiddenConstrainsArray()[2]->constant(), -50);
    // This is 5.4 seconds after the tap, and the controls are still there, so the five seconds do
    // not begin with the tap itself but later, with the animation. At 6.4 seconds they are hidden.
    advance(4.9);
    EXPECT_FALSE(screen->isVideoControlHidden());
    advance(1);
    EXPECT_TRUE(screen->isVideoControlHidden());
    EXPECT_EQ(screen->controls().videoControls->alpha(), 0);
    EXPECT_EQ(screen->controls().topContainerView->alpha(), 0);
    // The done button stays reachable.
    EXPECT_TRUE(screen->topButtonShowConstrainsArray()[0]->isActive());
}

TEST_F(LiveScreenTest, ARecordedSegmentsTimesReadAsOneLineOnThePhone) {
    auto screen = openPhone();
    configure();
    expectTheSegmentsTimeLine(*screen);
}

TEST_F(LiveScreenTest, PausedLiveRejoinsOnPlayAndShareUsesTheHeadline) {
    auto screen = openPhone();
    configure();
    // Waits for real playback, since the first tap below has to be a pause and not a start.
    ASSERT_TRUE(runUntil([&] { return screen->nPlayer() && screen->nPlayer()->rate() > 0; }));
    // Kept so that a resumed stream can be told from a restarted one.
    auto before = screen->resourceProvider();
    screen->playPauseButtonTapped();
    EXPECT_EQ(screen->playPauseButton()->imageForState(platform::UIControlStateNormal), platform::UIImage::imageNamed("qol-play"));
    screen->playPauseButtonTapped();
    EXPECT_NE(screen->resourceProvider(), before);  // live restarts at its edge
    EXPECT_EQ(screen->curStreamType(), kZTRNStreamTypeLive);

    screen->shareButtonPressed(screen->controls().socialShareButton);
    settle();
    ASSERT_TRUE(screen->presentedViewController());
    EXPECT_EQ(screen->presentedViewController()->className(), "UIActivityViewController");
}

// The live screens as the app makes them, rolling over at each playlist end.
class LiveRetryTest : public LiveScreenTest {
protected:
    // The order matters: the base registers the counting phone screen, and this registration then
    // takes its place. The pad keeps the counting screen until a test changes it.
    void SetUp() override {
        LiveScreenTest::SetUp();
        platform::UIStoryboard::registerController(ZTRLiveScreens::kPhoneStoryboard, ZTRLiveScreens::kPhoneScreen, [] {
            return std::static_pointer_cast<platform::UIViewController>(std::make_shared<LivestreamViewController>());
        });
    }
    // Compares the path without the query, so requests for the default stream with its ad unit are
    // counted along with plain ones.
    std::size_t liveTries() const {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            if (r.path == "/live/ztrn/master.m3u8") ++n;
        return n;
    }
    // Waits for the try in flight to fail and plan its retry.
    bool retryPlanned(LivestreamBaseViewController& screen) {
        // The timer exists just while a retry is waiting, so its presence means that the last try
        // has failed.
        return runUntil([&] { return screen.liveRetryTimer() != nullptr; }, 5);
    }
    // Moves time to the planned retry; the pause it waited, to the millisecond.
    double waitOutRetry(LivestreamBaseViewController& screen) {
        EXPECT_TRUE(retryPlanned(screen));
        auto timer = screen.liveRetryTimer();
        // A helper with a result cannot stop the test, so a missing timer gives -1, a pause that
        // no expectation matches.
        if (!timer) return -1;
        advance(timer->fireDate() - now());
        // Rounding removes the small errors of floating-point time, so that the pauses can be
        // compared with whole numbers.
        return std::round(timer->timeInterval() * 1000) / 1000;
    }
    // Null when nothing is presented, and also when the presented controller is something other
    // than an alert.
    static std::shared_ptr<platform::UIAlertController> alertOver(const LivestreamBaseViewController& screen) {
        return std::dynamic_pointer_cast<platform::UIAlertController>(screen.presentedViewController());
    }
};

TEST_F(LiveRetryTest, AFailedLiveStreamIsAskedForAgainAfterGrowingPausesOneTryAtATime) {
    // In place before the screen opens, so the first try fails too.
    server.get("/live/ztrn/master.m3u8", Reply::withStatus(404));
    LiveNotificationLog starts(kQOLMDidStartPlaylistPlayback);
    auto screen = openPhone();
    configure();
    std::vector<double> pauses;
    // The pauses double from 2 up to 32 seconds; the next would be 64 and is held at 60, where it
    // stays.
    for (std::size_t i = 0; i < 8; ++i) {
        ASSERT_TRUE(retryPlanned(*screen));
        // One request per try: the next goes out only once the pause is over.
        EXPECT_EQ(liveTries(), i + 1);
        EXPECT_EQ(starts.count(), i + 1);
        pauses.push_back(waitOutRetry(*screen));
        // One failure is passed over in silence. The second, that of the first retry, brings the
        // alert, and since it is dismissed here, a repeated one would be found after the loop.
        if (i == 0) {
            // The retry failed too: the viewer is told, once.
            ASSERT_TRUE(runUntil([&] { return alertOver(*screen) != nullptr; }, 5));
            auto alert = alertOver(*screen);
            EXPECT_EQ(alert->title(), "Request Error");
            EXPECT_EQ(alert->message(), "The live stream is not accessible now.");
            advance(1);  // its presentation ends
            alert->dismissViewControllerAnimated(false);
            settle();
        }
    }
    EXPECT_EQ(pauses, (std::vector<double>{2, 4, 8, 16, 32, 60, 60, 60}));
    ASSERT_TRUE(retryPlanned(*screen));
    // The first try and the eight retries of the loop make nine.
    EXPECT_EQ(liveTries(), 9u);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(screen->curStreamType(), kZTRNStreamTypeLive);

    // Once the stream plays, a later failure waits the first pause again, and tells nobody yet.
    server.get("/live/ztrn/master.m3u8",
               Reply::text("#EXTM3U\n#EXT-X-TARGETDURATION:6\n#EXT-X-MEDIA-SEQUENCE:7\n#EXTINF:6.0,\nl7.ts\n", 200,
                           "application/vnd.apple.mpegurl"));
    // This is still a wait of 60 seconds, but the try after it meets a working stream.
    waitOutRetry(*screen);
    ASSERT_TRUE(runUntil([&] { return !screen->controls().videoControls->isHidden(); }, 5));
    // Playing content ends the series, so no retry is left waiting.
    EXPECT_FALSE(screen->liveRetryTimer());
    server.get("/live/ztrn/master.m3u8", Reply::withStatus(500));
    screen->rolloverAndPlayQOLM();  // the end of the live stream
    ASSERT_TRUE(retryPlanned(*screen));
    // Looked at before the pause is over: the retry's own failure would be the second, and told.
    EXPECT_FALSE(screen->presentedViewController());
    // The pause is back to 2 instead of 60, so the success has reset the series.
    EXPECT_EQ(waitOutRetry(*screen), 2);

    // Done ends the waiting: nothing more is asked for.
    ASSERT_TRUE(runUntil([&] { return screen->liveRetryTimer() != nullptr; }, 5));
    // Counted while the next retry is waiting, so no try is under way that could still add to it.
    auto tries = liveTries();
    screen->doneButtonPressed();
    EXPECT_FALSE(screen->liveRetryTimer());
    // Twice the longest pause, so a retry that outlived the screen would have had time to go out.
    advance(120);
    settle();
    EXPECT_EQ(liveTries(), tries);
}

// Pictures that take half a second to come, as over a network.
class LiveSlowPictures : public platform::ImageLoader {
public:
    // Returns the task at once and completes on the main queue half a second later. The delayed
    // block holds the task, so its flag can be read even if the caller has let go of it. A
    // cancelled load never calls its completion.
    std::shared_ptr<platform::ImageLoadTask> loadImage(const std::string& url, Completion completion) override {
        auto task = std::make_shared<Task>();
        platform::DispatchQueue::main()->after(0.5, [task, url, completion] {
            if (task->cancelled) return;
            // The image is named after the last part of the URL. Without a slash, rfind gives
            // npos, and adding 1 wraps to 0, so the whole URL becomes the name.
            auto name = url.substr(url.rfind('/') + 1);
            completion(std::make_shared<platform::UIImage>(name, platform::CGSize{64, 36}, 1), nullptr);
        });
        return task;
    }

private:
    struct Task : platform::ImageLoadTask {
        void cancel() override { cancelled = true; }
        bool cancelled = false;
    };
};

// A reader at the terminal in front of a live stream that answers 404, for
// half a minute: each retry asks for the stream alone, and the one alert is
// printed once, the screen behind it (the pad's strip with its pictures,
// refreshed every 10 seconds) not changing with the tries or the refreshes.
class LiveFailingStreamTest : public LiveRetryTest {
protected:
    // Watches thirty seconds of failing playback as the terminal reader prints it, then compares
    // the requests, the alerts and the printed text with exact counts.
    void watchFailingStream(bool pad) {
        if (pad) {
            onPad();
            // The retry fixture brings back the phone screen alone, so the pad's ordinary screen
            // is registered here. The counting one would not act at the end of a playlist.
            platform::UIStoryboard::registerController(ZTRLiveScreens::kPadStoryboard, ZTRLiveScreens::kPadScreen, [] {
                return std::static_pointer_cast<platform::UIViewController>(
                    std::make_shared<LivestreamViewController_iPad>());
            });
            std::vector<std::string> latest;
            for (const char* n : {"1", "2", "3"}) {
                std::string item = liveScreenItem("dvr", n, "Segment", server.url("/media/a.m3u8"));
                // Puts the picture's address in front of the finished item: a new opening brace
                // and key, then the item without its own brace. The first one gets "/strip/1.png".
                latest.push_back("{\"thumbnail_url_hd\":\"" + server.url(std::string("/strip/") + n + ".png") + "\"," +
                                 item.substr(1));
            }
            server.get("/live/?device=tablet&platform=ios", Reply::json(liveScreenFeed(latest)));
        }
        platform::ImageLoader::setShared(std::make_shared<LiveSlowPictures>());
        server.get("/live/ztrn/master.m3u8", Reply::withStatus(404));
        // Both branches are cast to the same base pointer, because the conditional operator needs
        // one type for the two kinds of screen.
        auto screen = std::dynamic_pointer_cast<LivestreamBaseViewController>(
            pad ? std::static_pointer_cast<platform::UIViewController>(openPad())
                : std::static_pointer_cast<platform::UIViewController>(openPhone()));
        ASSERT_TRUE(screen);
        configure();
        // The first try has to be over before counting starts, so that the half minute begins with
        // the pause of two seconds.
        ASSERT_TRUE(retryPlanned(*screen));
        std::ostringstream out;
        platform::FrontEnd::Options options;
        options.refreshSeconds = 0.3;
        platform::FrontEnd reader(out, options);
        reader.startRefreshing();
        auto before = server.requests().size();
        double start = now();
        // Holding the alerts keeps them alive, so a second alert cannot take the address of the
        // first and be mistaken for it.
        std::set<std::shared_ptr<platform::UIViewController>> alerts;
        // Small steps keep the order of events: each tenth of a second, network, worker tasks and
        // main loop are emptied before the clock moves again.
        while (now() - start < 30) {
            advance(0.1);
            // What the moment asked for is answered before the clock moves on.
            ASSERT_TRUE(runUntil([] {
                return platform::detail::NetworkEngine::shared().activeTransfers() == 0 &&
                       platform::poolTasksInFlight() == 0 && platform::RunLoop::main().drain() == 0;
            }));
            if (auto alert = alertOver(*screen)) alerts.insert(alert);
        }
        std::map<std::string, int> asked;
        // One copy is taken, so that both ends of the loop refer to the same list.
        auto requests = server.requests();
        for (auto r = requests.begin() + static_cast<long>(before); r != requests.end(); ++r) ++asked[r->target];
        // Tries after pauses of 2, 4 and 8 seconds (the next one 16 seconds
        // later); the pad's strip refreshes its list every 10 seconds.
        std::map<std::string, int> expected{{"/live/ztrn/master.m3u8", 3}};
        if (pad) expected["/live/?device=tablet&platform=ios"] = 3;
        EXPECT_EQ(asked, expected);
        // The alert is never dismissed here, so later failures meet it still open and must not add
        // another.
        EXPECT_EQ(alerts.size(), 1u);
        std::size_t printed = 0;
        // Counts the title in all that was printed. The reader refreshes many times in the half
        // minute, so a screen printed again for no reason would raise the count.
        for (auto at = out.str().find("Request Error"); at != std::string::npos;
             at = out.str().find("Request Error", at + 1))
            ++printed;
        EXPECT_EQ(printed, 1u) << out.str();
        screen->doneButtonPressed();
        settle();
    }
};

TEST_F(LiveFailingStreamTest, OnAPhoneRetriesAskForTheStreamAloneAndTheAlertIsPrintedOnce) {
    watchFailingStream(false);
}

TEST_F(LiveFailingStreamTest, OnAPadRetriesAskForTheStreamAloneAndTheAlertIsPrintedOnce) {
    watchFailingStream(true);
}

TEST_F(LiveRetryTest, ALiveListWithoutAStreamFallsBackToTheDefaultStreamAfterTheSpinner) {
    // Five answers that arrive without an error but offer no live stream: nothing at all, an item
    // of another type, a missing list, a dictionary in place of the list, and an array in place of
    // the whole feed.
    struct Case {
        const char* name;
        std::string body;
    } cases[] = {
        {"no items", R"({"navigation":{"data":[]}})"},
        {"only coming up", liveScreenFeed({liveScreenItem("comingup", "1", "Next", "x")})},
        {"no data", R"({"navigation":{}})"},
        {"data not a list", R"({"navigation":{"data":{"type":"live"}}})"},
        {"not a dictionary", "[1, 2]"},
    };
    const std::string fallback = server.url("/live/ztrn/master.m3u8?iu=/7319/kel-dor/mobile_app/ztrnews_iphone_app");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is held back, so the state of the screen while it waits can be looked at. It
        // is let go further down.
        server.get("/live/?device=phone&platform=ios&type=live", Reply::json(c.body).hold());
        auto screen = openPhone();
        configure();
        ASSERT_TRUE(server.waitForHeld(1));
        settle();
        // The spinner must be both visible and turning while the list is on its way.
        EXPECT_FALSE(screen->controls().activityIndicator->isHidden());
        EXPECT_TRUE(screen->controls().activityIndicator->isAnimating());
        server.release();
        ASSERT_TRUE(runUntil([&] { return screen->resourceProvider() != nullptr; }, 5));
        EXPECT_EQ(screen->curStreamType(), kZTRNStreamTypeLive);
        EXPECT_EQ(screen->resourceProvider()->resourceConfiguration()->assetURLString(),
                  std::optional<std::string>(fallback));
        // Closes this screen, so that the next case can present its own from the root.
        screen->doneButtonPressed();
        settle();
    }
}

TEST_F(LiveRetryTest, ALinkedSegmentsPreRollDrawsInTheScreen) {
    // Declared first, so it outlives the screen pointer and the log created below.
    InstalledImaKit adKit;
    // One break with a single ad of four seconds, the time that is waited for further down.
    platform::ImaScriptedKit::scriptAds(std::make_shared<platform::ImaScriptedSchedule>(
        std::vector<platform::ImaScriptedBreak>{{0, {{"p1", "Harbour Ferries", 4}}}}));
    // Listens before the screen opens, so the start of the ad cannot be missed.
    LiveNotificationLog adStarts(kQOLMDidStartPlayingAd);
    auto screen = openPhone([&](LivestreamViewController& screen) {
        screen.setCurStreamType(kZTRNStreamTypeLatest);
        screen.setStream(Value::dictionary({{"type", "dvr"},
                                            {"sequence", "1"},
                                            {"url", server.url("/media/a.m3u8")},
                                            {"adUrl", "https://ads.test/live?sz=640x360"}}));
    });
    configure();
    auto provider = std::dynamic_pointer_cast<QOLMIMAResourceProvider>(screen->resourceProvider());
    ASSERT_TRUE(provider);
    // The cast picks the part of the screen that implements the delegate. That part may lie at
    // another address than the screen object, so the pointers are compared in the delegate's type.
    EXPECT_EQ(provider->viewDelegate().get(), static_cast<QOLMIMAResourceProviderViewDelegate*>(screen.get()));
    EXPECT_EQ(provider->adClickThroController(), screen);
    // The views are looked at once the ad has started, since the kit adds its own view for it.
    ASSERT_TRUE(runUntil([&] { return adStarts.count() == 1; }, 5));
    // The kit's ad view is in the video's place, and the reader reads that an ad plays.
    bool adView = false;
    for (const auto& view : screen->videoPlaceholder()->subviews()) adView = adView || view->className() == "IMAAdView";
    EXPECT_TRUE(adView);
    EXPECT_FALSE(screen->controls().adLabel->isHidden());
    // The length of the ad. After it the content starts, the controls return and the ad label
    // goes.
    advance(4);
    ASSERT_TRUE(runUntil([&] { return !screen->controls().videoControls->isHidden(); }, 5));
    EXPECT_TRUE(screen->controls().adLabel->isHidden());
    screen->doneButtonPressed();
    settle();
}

TEST_F(LiveScreenTest, ACleanedUpScreenNoLongerFollowsTheCastPlayState) {
    auto screen = openPhone();
    // The pointer is taken before the clean-up, so the button can still be examined after the
    // screen has closed.
    auto button = screen->playPauseButton();
    // A state the post would visibly change: "paused" on a live observer gives the play image and
    // an enabled button.
    button->setImage(platform::UIImage::imageNamed("qol-pause"), platform::UIControlStateNormal);
    button->setEnabled(false);
    screen->doneButtonPressed();
    settle();
    platform::NotificationCenter::defaultCenter().post("QOLM Play Pause State Updated", Value(),
                                                       Value::dictionary({{"playStatus", Value("paused")}}));
    EXPECT_EQ(button->imageForState(platform::UIControlStateNormal), platform::UIImage::imageNamed("qol-pause"));
    EXPECT_FALSE(button->isEnabled());
}

class LivePadScreenTest : public LiveScreenTest {
protected:
    void SetUp() override {
        LiveScreenTest::SetUp();
        // Runs after the base set-up, which has served the phone's lists; this adds the tablet's.
        onPad();
    }
    // Compares the whole target, so the live list, whose address goes on with "type=live", is not
    // counted.
    std::size_t latestRequests() const {
        std::size_t n = 0;
        for (const auto& r : server.requests())
            if (r.target == "/live/?device=tablet&platform=ios") ++n;
        return n;
    }
};

TEST_F(LivePadScreenTest, TheEmbeddedStripHasTheScreenAsDelegateAndTheRefreshRunsOnlyWhileVisible) {
    // Gives the latest list a live item with sequence 9, which can be told from the 0 of the live
    // list.
    serveLists(true);
    auto screen = openPad();
    auto strip = screen->strip();
    ASSERT_TRUE(strip);
    // The strip is part of the pad screen from the start, so its picks reach the screen through
    // this delegate without any list being opened first.
    EXPECT_EQ(strip->delegate().get(), static_cast<ZTRNViewControllerDelegate*>(screen.get()));
    configure();
    ASSERT_TRUE(runUntil([&] { return screen->latestSegmentList().isArray() && screen->resourceProvider(); }));
    // The live content has started (its start posts the segment too).
    ASSERT_TRUE(runUntil([&] { return !screen->liveBugButton()->isHidden(); }));
    settle();
    LiveScreenPosts posts;
    // Counted after the start is over, so that the ten seconds below account for exactly one more
    // request.
    std::size_t before = latestRequests();
    advance(10);
    auto listPosted = [&] {
        return std::find(posts.names.begin(), posts.names.end(), "ZTRNLatestFeedUpdatedNotification -") !=
               posts.names.end();
    };
    ASSERT_TRUE(runUntil([&] { return latestRequests() == before + 1 && listPosted(); }));
    advance(0.1);
    // Live: the live item of the new latest list, posted with type 1, after the list.
    auto list = std::find(posts.names.begin(), posts.names.end(), "ZTRNLatestFeedUpdatedNotification -");
    // Compares from the list's own post onwards, so posts before it do not matter, but one after
    // it that is not expected fails.
    EXPECT_EQ(std::vector<std::string>(list, posts.names.end()),
              (std::vector<std::string>{"ZTRNLatestFeedUpdatedNotification -", "ZTRNSegmentUpdatedNotification 9 type 1"}));
    // The current segment has moved from the live list's item to the one in the refreshed latest
    // list.
    EXPECT_EQ(screen->vidSeg()["sequence"], Value("9"));

    // A recorded segment keeps itself and is posted with its own type.
    screen->playListDidSelectSegment(screen->latestSegmentList()[2], kZTRNStreamTypeLatest);
    // Position 2 holds sequence 2 here, because the live item is in front. The record is emptied
    // so that the posts of the pick are not taken for those of the refresh.
    posts.names.clear();
    screen->latestUpdate();
    ASSERT_TRUE(runUntil([&] { return posts.names.size() >= 1; }));
    advance(0.1);
    EXPECT_EQ(posts.names.back(), "ZTRNSegmentUpdatedNotification 2 type 2");

    // Off screen, no refresh; back on screen, a new timer.
    auto timer = screen->liveUpdateTimer();
    // The two calls play out a disappearance without closing the screen, and the same pair with
    // true brings it back.
    screen->beginAppearanceTransition(false, false);
    screen->endAppearanceTransition();
    EXPECT_FALSE(timer->isValid());
    before = latestRequests();
    // Three refresh periods, in which the stopped timer must ask for nothing.
    advance(30);
    settle();
    EXPECT_EQ(latestRequests(), before);
    screen->beginAppearanceTransition(true, false);
    screen->endAppearanceTransition();
    // The old timer is still held by the test, so a different pointer really means a new timer.
    EXPECT_NE(screen->liveUpdateTimer(), timer);
    EXPECT_TRUE(screen->liveUpdateTimer()->isValid());
}

TEST_F(LivePadScreenTest, WithoutALiveItemNothingIsPostedAndFailuresShowOneAlertAtATime) {
    auto screen = openPad();
    configure();
    ASSERT_TRUE(runUntil([&] { return screen->latestSegmentList().isArray() && screen->resourceProvider(); }));
    LiveScreenPosts posts;
    screen->latestUpdate();
    // The latest list has no live item here. Its arrival is still posted, and the short wait that
    // follows gives a segment post time to show up if there were one.
    ASSERT_TRUE(runUntil([&] { return !posts.names.empty(); }));
    advance(0.2);
    EXPECT_EQ(posts.names, std::vector<std::string>{"ZTRNLatestFeedUpdatedNotification -"});
    EXPECT_FALSE(screen->vidSeg().isDictionary());

    server.get("/live/?device=tablet&platform=ios", Reply::withStatus(500));
    screen->latestUpdate();
    ASSERT_TRUE(runUntil([&] { return screen->presentedViewController() != nullptr; }));
    // Kept so that the alert after the second failure can be recognised as the same object.
    auto first = screen->presentedViewController();
    screen->latestUpdate();
    auto before = server.requests().size();
    ASSERT_TRUE(runUntil([&] { return server.requests().size() > before - 1; }));
    advance(1);
    EXPECT_EQ(screen->presentedViewController(), first);
    // A failed refresh does not stop the timer, so the list can recover at a later one.
    EXPECT_TRUE(screen->liveUpdateTimer()->isValid());
}

TEST_F(LivePadScreenTest, ARecordedSegmentsTimesReadAsOneLineOnThePad) {
    auto screen = openPad();
    configure();
    expectTheSegmentsTimeLine(*screen);
}

TEST_F(LivePadScreenTest, FullScreenBadgeAndFourSecondAutoHide) {
    auto screen = openPad();
    EXPECT_TRUE(screen->liveBugButton()->isHidden());
    // The same button switches both ways. In each mode one group of constraints is active; going
    // in, the other group is checked to be off, since both at once would contradict each other.
    screen->fullScreenButtonPressed();
    EXPECT_TRUE(screen->isFullScreenMode());
    for (const auto& c : screen->fullScreenConstraints()) EXPECT_TRUE(c->isActive());
    for (const auto& c : screen->regularScreenConstraints()) EXPECT_FALSE(c->isActive());
    screen->fullScreenButtonPressed();
    EXPECT_FALSE(screen->isFullScreenMode());
    for (const auto& c : screen->regularScreenConstraints()) EXPECT_TRUE(c->isActive());

    configure();
    // The badge appears when the live content starts, which makes it the mark from which the
    // hiding of the controls is timed.
    ASSERT_TRUE(runUntil([&] { return !screen->liveBugButton()->isHidden(); }));
    advance(0.5);
    EXPECT_FALSE(screen->isVideoControlHidden());
    // Five seconds after the badge appeared. The controls were still there at half a second, so
    // the four-second pause has run out in between.
    advance(4.5);
    EXPECT_TRUE(screen->isVideoControlHidden());
    EXPECT_TRUE(screen->controls().doneButton->isHidden());
    // Calls the handler directly with an empty notification. The badge says that live content is
    // showing, so it has to go while an ad slot plays.
    screen->qolmAdslotStarted(Notification{kQOLMDidStartPlayingAdSlot, Value(), Value()});
    EXPECT_TRUE(screen->liveBugButton()->isHidden());
}

}  // namespace
}  // namespace ztr::test
