/*
 * Drives a tracker end to end: tests post framework notifications, the tracker turns them into
 * HTTP requests, and a loopback server records what arrives. The recorded queries are split back
 * into ordered pairs, so both the values and the order of the keys are checked as sent. Snapshot
 * builders supply the input, with numbers picked so that rounding and truncation show up in the
 * result. Each test must create its tracker after the URL resolver is in place and before it posts
 * anything. The test clock decides pacing and durations, so tests move it by hand instead of
 * sleeping.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMConstants.h"
#include "QOLMDWTracker.h"
#include "QOLMPlatformModel.h"
#include "QOLMPlayerItemModel.h"
#include "QOLMSnapshot.h"
#include "QOLMTrackingSettings.h"
#include "QOLMVideoProgressInfo.h"
#include "NSString_QOLM.h"
#include "UIDevice_QOLM.h"
#include "platform/foundation/Format.h"
#include "platform/media/MediaTestDriver.h"
#include "platform/text/RegularExpression.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/URL.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/CMTime.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/foundation/Error.h"
#include "platform/text/TimeZone.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace ztr::test {
namespace dw_tracker_tests {

// One beacon as the collector received it: the path and its pairs in order.
struct WireLine {
    std::string path;
    // A vector and not a map, because tests compare the order of the keys and a map would sort
    // them and merge repeats.
    std::vector<std::pair<std::string, std::string>> pairs;  // raw (still escaped) values

    // Keeps wire order and repeats, so one comparison with an expected list catches a missing,
    // extra, doubled or misplaced key.
    std::vector<std::string> keys() const {
        std::vector<std::string> out;
        for (const auto& [k, v] : pairs) out.push_back(k);
        return out;
    }
    // Tells a key that was left out from one sent with an empty value; both matter, as some lines
    // carry keys such as part with nothing after the equals sign.
    bool has(const std::string& key) const {
        for (const auto& [k, v] : pairs)
            if (k == key) return true;
        return false;
    }
    // Returns the first match. An absent key gives the marker text instead of an empty string, so
    // an expectation of "" also proves that the key was sent.
    std::string operator[](const std::string& key) const {
        for (const auto& [k, v] : pairs)
            if (k == key) return v;
        return "<absent>";
    }
};

// Cuts the query at each '&' and each piece at its first '='. For example "a=1&b&c=x=y" gives (a,
// 1), (b, empty) and (c, x=y). Nothing is unescaped, which lets tests count the escaping passes.
WireLine parseWire(const RecordedRequest& request) {
    WireLine line;
    line.path = request.path;
    std::string query = request.query;
    std::size_t start = 0;
    // The bound includes the size itself, so a trailing '&' still yields a last pair with an empty
    // key, and an empty query yields one such pair. A stray separator therefore shows up in
    // keys().
    while (start <= query.size()) {
        auto end = query.find('&', start);
        std::string pair = query.substr(start, end == std::string::npos ? std::string::npos : end - start);
        auto eq = pair.find('=');
        line.pairs.emplace_back(pair.substr(0, eq), eq == std::string::npos ? "" : pair.substr(eq + 1));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return line;
}

// Splits at every single blank, so two blanks in a row produce an empty word. Expected lists built
// from adjacent string literals need exactly one blank where the literals join.
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        auto end = text.find(' ', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

// Holds one server and one tracker per test. Pings are sent by workers, so tests compare request
// counts before and after a notification instead of expecting a line to be there when the post
// returns.
class QOLMDWTrackerTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        server.get("/levt/event", Reply::text("ok"));
        server.get("/levt/beacon", Reply::text("ok"));
        // Copied into the resolver by value, because the resolver is called long after SetUp has
        // returned and its locals are gone.
        std::string base = server.baseURL();
        QOLMTrackingSettings::setResolver([base](const std::string& name) -> std::optional<std::string> {
            // The prefix ends in '?', since the pairs are appended directly to it: a sent URL
            // begins with "/levt/event?ts=".
            if (name == QOLMTrackingSettings::kDWHostURL) return base + "/levt/event?";
            if (name == QOLMTrackingSettings::kDWBeaconURL) return base + "/levt/beacon?";
            // Comes back on the wire as segid inside gestval when a live segment starts.
            if (name == QOLMTrackingSettings::kDefaultLiveMediaRefId) return "ZTRN_live_channel_reference_0001";
            return std::nullopt;
        });
    }
    void TearDown() override {
        // Released first, so that no notification can make it send to a server that has already
        // stopped. The resolver is static state shared between tests and has to be cleared as
        // well.
        tracker.reset();
        server.stop();
        QOLMTrackingSettings::setResolver(nullptr);
        PlatformTest::TearDown();
    }

    // Passing no arguments selects the defaults, such as site id 17. The fixture keeps the tracker
    // alive; a test that ignores the return value can end its life with tracker.reset().
    QOLMDWTrackerPtr make() {
        tracker = QOLMDWTracker::initWithHostURLString(std::nullopt, std::nullopt, std::nullopt);
        return tracker;
    }

    static QOLMSnapshotPtr snapshot() { return std::make_shared<QOLMSnapshot>(); }

    // Posts one framework notification and returns the lines it sent (waits
    // for `expected` requests; each ping is its own worker, so one at a time).
    std::vector<WireLine> post(const std::string& name, const QOLMSnapshotPtr& snap, std::size_t expected) {
        // Taken before the post, since a worker may deliver its request before the post returns.
        // Everything recorded from this index on belongs to this notification.
        std::size_t before = server.requestCount();
        // A null snapshot posts an empty dictionary, so the key is missing instead of holding a
        // null value.
        Value userInfo = snap ? Value::dictionary({{kQOLMEventSnapshotKey, Value(snap)}}) : Value::dictionary();
        platform::NotificationCenter::defaultCenter().post(name, Value(), userInfo);
        EXPECT_TRUE(server.waitForRequests(before + expected));
        auto all = server.requests();
        std::vector<WireLine> out;
        // Collects every line since the post, not just the expected number, so callers that check
        // the size also notice extra requests that have arrived.
        for (std::size_t i = before; i < all.size(); ++i) out.push_back(parseWire(all[i]));
        return out;
    }
    // Sends a named event without a snapshot. Pass 0 for events that only change the tracker's
    // state, such as segment start and end; the wait is then skipped.
    std::vector<WireLine> event(const std::string& name, std::size_t expected) {
        std::size_t before = server.requestCount();
        platform::NotificationCenter::defaultCenter().post(kQOLMEvent, Value(),
                                                           Value::dictionary({{kQOLMEventNameKey, Value(name)}}));
        if (expected) {
            EXPECT_TRUE(server.waitForRequests(before + expected));
        }
        auto all = server.requests();
        std::vector<WireLine> out;
        for (std::size_t i = before; i < all.size(); ++i) out.push_back(parseWire(all[i]));
        return out;
    }

    LoopbackServer server;
    QOLMDWTrackerPtr tracker;
};

TEST_F(QOLMDWTrackerTest, InitLineCarriesItsKeysInOrderOnTheWire) {
    make();
    auto lines = event(kQOLMDWEventInit, 1);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].path, "/levt/event");
    EXPECT_EQ(lines[0].keys(), split("ts event siteid ursuid v25 mapp srchost componentid playertime playersz pageurl "
                                     "part device mso"));
    EXPECT_EQ(lines[0]["event"], "init");
    EXPECT_EQ(lines[0]["siteid"], "17");
    EXPECT_EQ(lines[0]["ursuid"], "na");
    EXPECT_EQ(lines[0]["playertime"], "0");
    // No snapshot has been posted yet, so this is the size used without a player item.
    EXPECT_EQ(lines[0]["playersz"], "640x360");
    EXPECT_EQ(lines[0]["part"], "");
    EXPECT_EQ(lines[0]["mso"], "");
    // The id is an MD5 digest written as 32 hexadecimal digits.
    EXPECT_EQ(lines[0]["componentid"].size(), 32u);
#if defined(__x86_64__) || defined(__i386__)
    // The expected cpu follows the architecture the test is built for, so the same test passes on
    // Intel and ARM hosts.
    const std::string cpu = "X86";
#else
    const std::string cpu = "ARM_64";
#endif
    EXPECT_EQ(lines[0]["device"], "type:mobile;os:ios;ver:11.4;cpu:" + cpu + ";screensz:375x667");
    platform::UIDevice::configure(platform::UIUserInterfaceIdiom::Pad);
    // The fractional width shows that screen sizes are truncated: 768.9 is sent as 768, where
    // rounding would give 769.
    platform::UIScreen::mainScreen()->setSize(768.9, 1024);
    auto pad = event(kQOLMDWEventInit, 1);
    EXPECT_EQ(pad[0]["device"], "type:tablet;os:ios;ver:11.4;cpu:" + cpu + ";screensz:768x1024");
    // Any idiom other than the phone's is a tablet.
    platform::UIDevice::currentDevice()->setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Unspecified);
    auto other = event(kQOLMDWEventInit, 1);
    EXPECT_EQ(other[0]["device"], "type:tablet;os:ios;ver:11.4;cpu:" + cpu + ";screensz:768x1024");
}


// A snapshot of on-demand content with an item and a progress sample.
QOLMSnapshotPtr contentSnapshot(double contentTime = 12, const std::string& title = "Harbor Town votes") {
    // Builds new objects on every call, so a test may alter the snapshot, its item or its progress
    // without affecting another case.
    auto s = std::make_shared<QOLMSnapshot>();
    s->setContentVideoTitle(title);
    s->setMediaAssetId("asset-1");
    s->setMediaId("media-1");
    s->setPID("pid-1");
    s->setAssetType("m3u8");
    // Negative and fractional on purpose: playertime is expected as 42, so the sign is dropped and
    // the value rounded; truncation would give 41.
    s->setSessionTime(-41.6);
    s->setAppSection("news");
    // The duration is 1205 units at 10 per second, or 120.5 s. It lies exactly between two whole
    // seconds, and medlength is expected as 120, the even neighbour.
    auto item = std::make_shared<QOLMPlayerItemModel>(*platform::MediaTestDriver::scriptedItem(),
                                                      platform::CMTimeMake(1205, 10));
    // Both sides are rounded to whole pixels, giving videosz "1280X721". That value uses a capital
    // X, while playersz uses a small one.
    item->setPresentationSize({1280.4, 720.6});
    item->setIndicatedBitrate(2500000.4);
    s->setPlayerItemModel(item);
    auto progress = std::make_shared<QOLMVideoProgressInfo>();
    // Periodic play pings read this time: up to 60 s of content they use the short wait, above
    // that the long one.
    progress->setCurrentTime(contentTime);
    s->setVideoProgressInfo(progress);
    return s;
}

QOLMSnapshotPtr adSnapshot(const std::optional<std::string>& adID = "ad-1",
                           const std::optional<std::string>& title = "Spring Sale & More") {
    // Starts from the content snapshot because ad lines carry the media keys too. The ad data is
    // then added and the progress sample replaced.
    auto s = contentSnapshot();
    auto ad = std::make_shared<QOLMAdModel>();
    ad->setAdID(adID);
    ad->setAdTitle(title);
    // Ad times are truncated, unlike medlength: 15.9 is sent as adlength 15, and the current time
    // of 3.7 as adtime 3.
    ad->setAdDuration(15.9);
    ad->setCurrentAdTime(3.7);
    // With this pod index and the offset of 300 below, the line is expected to report adpod 2 and
    // adpos "mid".
    ad->setPodIndex(2);
    ad->setAdTimeOffset(300);
    ad->setAdPositionInPod(1);
    ad->setTotalAdsInPod(2);
    s->setAdModel(ad);
    s->setNumberOfAdPlays(4);
    auto progress = std::make_shared<QOLMVideoProgressInfo>();
    progress->setCurrentTime(3.7);
    // Marks the sample as ad time, so its 3.7 s is not taken for content time. A tracker that has
    // seen no content yet still reports medtime 0.
    progress->setIsAd(true);
    s->setVideoProgressInfo(progress);
    return s;
}

// These ten keys travel as one block in this order; only the block's place differs between lines.
// Expected lists write the word AD where it belongs.
const char* kAdBlock = "adid adastid adtitle adlength adtime adtype adpos adpod adpodpos adnum";

// Expands the AD marker and leaves other words alone, so "sdlvrytype AD part" becomes twelve keys.
// Only the whole word counts as a marker.
std::vector<std::string> keysOf(const std::string& text) {
    std::vector<std::string> out;
    for (const auto& word : split(text)) {
        if (word == "AD") {
            for (const auto& k : split(kAdBlock)) out.push_back(k);
        } else {
            out.push_back(word);
        }
    }
    return out;
}

// All rows share one tracker, so their order matters. The unpause row must follow the pause row,
// because a quartile notification yields "unpause" only while a pause is open; the earlier
// quartile rows yield "play".
TEST_F(QOLMDWTrackerTest, EachRoutedEventSendsItsKeysInOrder) {
    make();
    struct Case {
        const char* name;
        std::function<void()> drive;
        std::string event;
        std::string keys;
    };
    // Returns a closure so that nothing is posted while the table is being built. Each snapshot is
    // captured by shared pointer and sent when its row runs.
    auto postOne = [this](const char* notification, QOLMSnapshotPtr s) {
        return [this, notification, s] { post(notification, s, 1); };
    };
    std::vector<Case> cases = {
        {"content start", postOne(kQOLMDidStartPlayingContent, contentSnapshot()), "start",
         "ts event siteid ursuid v25 v22 mapp srchost componentid playertime playersz videosz usrbndwdth medastid medid "
         "medtitle medlength medtime mednum sdlvrytype part distntwrk device v21 v19 gestval mso"},
        {"ad start", postOne(kQOLMDidStartPlayingAd, adSnapshot()), "start",
         "ts event siteid ursuid v22 srchost componentid mapp playertime playersz medastid medid medtitle medlength "
         "medtime mednum videosz sdlvrytype AD part distntwrk device v19 gestval"},
        {"ad end", postOne(kQOLMDidEndPlayingAd, adSnapshot()), "end",
         "ts event siteid v25 v22 srchost componentid mapp playertime medastid medid medrls medlength medtime mednum "
         "sdlvrytype AD part distntwrk device v19 gestval"},
        {"content end", postOne(kQOLMDidEndPlayingContent, contentSnapshot()), "end",
         "ts event siteid v25 v22 srchost componentid mapp playertime medastid medid medrls medlength medtime mednum "
         "sdlvrytype part device v19 gestval"},
        {"play", postOne(kQOLMUserPlay, contentSnapshot()), "play",
         "ts event siteid ursuid v25 v22 srchost componentid mapp playertime medastid medid medrls medtime mednum "
         "usrbndwdth bitrate part device v21 v19 gestval"},
        {"play in an ad", postOne(kQOLMAdFirstQuartile, adSnapshot()), "play",
         "ts event siteid ursuid v25 v22 srchost componentid mapp playertime medastid medid medrls medtime mednum "
         "usrbndwdth bitrate part device v21 v19 gestval AD"},
        {"play with an ad without id", postOne(kQOLMAdSecondQuartile, adSnapshot(std::nullopt)), "play",
         "ts event siteid ursuid v25 v22 srchost componentid mapp playertime medastid medid medrls medtime mednum "
         "usrbndwdth bitrate part device v21 v19 gestval"},
        {"pause", postOne(kQOLMUserPause, contentSnapshot()), "pause",
         "ts event siteid ursuid v22 srchost componentid mapp playertime medid medrls medastid medlength medtime "
         "mednum part device v19 gestval"},
        {"unpause", postOne(kQOLMAdThirdQuartile, contentSnapshot()), "unpause",
         "ts event siteid ursuid v22 srchost componentid mapp playertime medid medrls medastid medlength medtime "
         "mednum part device eventdur v19 gestval"},
        {"forward", postOne(kQOLMUserSeekStarted, contentSnapshot()), "forward",
         "ts event siteid ursuid v22 srchost componentid mapp playertime medid medrls medastid medlength medtime "
         "mednum part device eventdur v19 gestval"},
    };
    for (auto& c : cases) {
        std::size_t before = server.requestCount();
        c.drive();
        auto all = server.requests();
        // Asserts the count before reading the last request, so a row that sent two lines stops
        // here instead of having the wrong one compared.
        ASSERT_EQ(all.size(), before + 1) << c.name;
        auto line = parseWire(all.back());
        EXPECT_EQ(line["event"], c.event) << c.name;
        EXPECT_EQ(line.keys(), keysOf(c.keys)) << c.name;
    }
}

TEST_F(QOLMDWTrackerTest, SegmentLinesCarryTheLiveStatusAndTheSegmentPairs) {
    make();
    // Only switches segment tracking on. The segment line itself waits for the next content start,
    // hence no expected request.
    event(kQOLMDWEventSegmentStart, 0);
    auto live = contentSnapshot(30, "Evening Desk");
    live->setLive(true);
    live->setPlatformModel(nullptr);
    // Two lines are due, since the first content start within segment tracking sends both the
    // ordinary start and the segment start.
    auto lines = post(kQOLMDidStartPlayingContent, live, 2);
    ASSERT_EQ(lines.size(), 2u);
    // The two lines come from separate workers and can arrive in either order. Sorting by event
    // name in descending order puts "start" before "seg_start", as 't' is greater than 'e'.
    std::sort(lines.begin(), lines.end(), [](const WireLine& a, const WireLine& b) { return a["event"] > b["event"]; });
    const WireLine& start = lines[0]["event"] == "start" ? lines[0] : lines[1];
    EXPECT_EQ(start["event"], "start");
    // The live flag on the snapshot does not alter this value; 4 still comes from the m3u8 asset
    // type. The value 5 needs a player item whose playback type is LIVE.
    EXPECT_EQ(start["sdlvrytype"], "4");
    const WireLine& segment = lines[0]["event"] == "seg_start" ? lines[0] : lines[1];
    EXPECT_EQ(segment.keys(), split("ts event siteid ursuid v22 srchost componentid mapp playertime part device "
                                    "sdlvrytype medastid medid medtime mednum v19 gestval distntwrk"));
    EXPECT_EQ(segment["sdlvrytype"], "7");
    EXPECT_EQ(segment["medastid"], "601");
    // The separators ';' and ':' stay raw while the title is escaped. The segment length is the
    // 120.5 s item duration, again rounded to the even 120.
    EXPECT_EQ(segment["gestval"],
              "paywall:0;segid:ZTRN_live_channel_reference_0001;segastid:601;segnum:1;segtitle:Evening%20Desk;"
              "seglength:120");
    auto end = post(kQOLMDidEndPlayingContent, live, 1);
    EXPECT_EQ(end[0].keys(), split("ts event siteid v25 v22 mapp srchost componentid playertime medastid medid medrls "
                                   "medlength medtime mednum sdlvrytype part device v19 gestval"));
    EXPECT_EQ(end[0]["sdlvrytype"], "7");
    // Ending the content closes the current segment, although segment tracking itself stays on
    // until its own end event.
    EXPECT_EQ(tracker->currentSegment(), 0);
}

// Each row changes one thing in a fresh snapshot and checks one key of the resulting start line.
// The tracker is shared, so values set on it before the table hold for every row.
TEST_F(QOLMDWTrackerTest, ParameterValuesFollowTheirSources) {
    make();
    // Serves as the fallback for medastid. Rows with a live flag expect 601 and a row with its own
    // asset type id expects 600, so the snapshot takes precedence over this value.
    tracker->setMedastid("595");
    tracker->setAdastid(std::nullopt);
    struct Case {
        const char* name;
        std::function<void(QOLMSnapshot&)> change;
        std::string key;
        std::string value;
    };
    // Adapts a change to the player item into a change to the snapshot. It needs an item to be
    // present, which contentSnapshot guarantees.
    auto setItem = [](std::function<void(QOLMPlayerItemModel&)> f) {
        return [f](QOLMSnapshot& s) { f(*s.playerItemModel()); };
    };
    std::vector<Case> cases = {
        {"video size", [](QOLMSnapshot&) {}, "videosz", "1280X721"},
        {"no item", [](QOLMSnapshot& s) { s.setPlayerItemModel(nullptr); }, "videosz", "640x360"},
        {"medlength rounds half to even as printf does", [](QOLMSnapshot&) {}, "medlength", "120"},
        {"medlength NaN", setItem([](QOLMPlayerItemModel& i) { i.setContentDuration(platform::kCMTimeIndefinite); }),
         "medlength", "0"},
        {"medlength invalid", setItem([](QOLMPlayerItemModel& i) { i.setContentDuration(platform::kCMTimeInvalid); }),
         "medlength", "0"},
        {"playertime", [](QOLMSnapshot&) {}, "playertime", "42"},
        {"m3u8", [](QOLMSnapshot&) {}, "sdlvrytype", "4"},
        {"mp4", [](QOLMSnapshot& s) { s.setAssetType("mp4"); }, "sdlvrytype", "3"},
        {"empty asset type", [](QOLMSnapshot& s) { s.setAssetType(""); }, "sdlvrytype", "false"},
        {"no asset type", [](QOLMSnapshot& s) { s.setAssetType(std::nullopt); }, "sdlvrytype", "false"},
        {"live item", setItem([](QOLMPlayerItemModel& i) { i.setPlaybackType("LIVE"); }), "sdlvrytype", "5"},
        {"medastid host", [](QOLMSnapshot&) {}, "medastid", "595"},
        {"medastid live", [](QOLMSnapshot& s) { s.setLive(true); }, "medastid", "601"},
        {"medastid live clip", [](QOLMSnapshot& s) { s.setLiveClip(true); }, "medastid", "601"},
        {"medastid given", [](QOLMSnapshot& s) { s.setMediaAssetTypeId("600"); }, "medastid", "600"},
        {"title blank once", [](QOLMSnapshot&) {}, "medtitle", "Harbor%20Town%20votes"},
        {"title with pair marks", [](QOLMSnapshot& s) { s.setContentVideoTitle("A&b=c"); }, "medtitle", "A%26b%3Dc"},
        {"gestval svod custom", [](QOLMSnapshot& s) {
             // The level "svod" turns paywall:0 into paywall:1, and the custom value is appended
             // after a ';' without further escaping.
             s.setVideoSubscriptionLevel("svod");
             s.setClientCustomValue("k:v");
         }, "gestval", "paywall:1;k:v"},
        {"ursuid", [](QOLMSnapshot&) {}, "ursuid", "na"},
        {"v22 platform first", [](QOLMSnapshot& s) {
             auto p = std::make_shared<QOLMPlatformModel>();
             // The snapshot also carries a media id, and this reference is preferred over it for
             // v22.
             p->setMPXRefID("ref-9");
             s.setPlatformModel(p);
         }, "v22", "ref-9"},
        {"usrbndwdth", [](QOLMSnapshot&) {}, "usrbndwdth", ""},
        {"distntwrk unset", [](QOLMSnapshot&) {}, "distntwrk", ""},
    };
    for (auto& c : cases) {
        auto s = contentSnapshot();
        c.change(*s);
        auto lines = post(kQOLMDidStartPlayingContent, s, 1);
        ASSERT_EQ(lines.size(), 1u) << c.name;
        EXPECT_EQ(lines[0][c.key], c.value) << c.name;
    }
}

TEST_F(QOLMDWTrackerTest, AdValuesAndTheDoublyEscapedAdTitle) {
    make();
    tracker->setAdastid("597");
    auto lines = post(kQOLMDidStartPlayingAd, adSnapshot("ad-1", "Spring Sale & More=Now"), 1);
    ASSERT_EQ(lines.size(), 1u);
    const auto& line = lines[0];
    // The title passes through two escaping steps. The first changes only the blanks, giving
    // "Spring%20Sale%20&%20More=Now"; the second escapes '%', '&' and '=', so %20 becomes %2520
    // while '&' becomes %26 just once. The content title gets a single pass.
    EXPECT_EQ(line["adtitle"], "Spring%2520Sale%2520%26%2520More%3DNow");
    EXPECT_EQ(line["adid"], "ad-1");
    EXPECT_EQ(line["adastid"], "597");
    EXPECT_EQ(line["adlength"], "15");
    EXPECT_EQ(line["adtime"], "3");
    EXPECT_EQ(line["adtype"], "1");
    EXPECT_EQ(line["adpos"], "mid");
    EXPECT_EQ(line["adpod"], "2");
    EXPECT_EQ(line["adpodpos"], "1");
    EXPECT_EQ(line["adnum"], "4");
    // During the ad the content time stays the last one seen.
    EXPECT_EQ(line["medtime"], "0");
    // Compares only the number of pairs here; the order of this line is covered by the table of
    // routed events.
    EXPECT_EQ(line.pairs.size(), keysOf("ts event siteid ursuid v22 srchost componentid mapp playertime playersz "
                                        "medastid medid medtitle medlength medtime mednum videosz sdlvrytype AD part "
                                        "distntwrk device v19 gestval").size());
    // An end line keeps the ad block even without an id or title and sends them empty, whereas a
    // play line drops the whole block when the id is missing. The adastid belongs to the tracker
    // and so is still sent.
    auto none = post(kQOLMDidEndPlayingAd, adSnapshot(std::nullopt, std::nullopt), 1);
    EXPECT_EQ(none[0]["adid"], "");
    EXPECT_EQ(none[0]["adtitle"], "");
    EXPECT_EQ(none[0]["adastid"], "597");
}

TEST_F(QOLMDWTrackerTest, BeaconLinesCarryTheirKeysAndAffiliateNeedsAffiliateTypeAndALiveStream) {
    make();
    // The first tick on a new tracker is due for both kinds of ping, so a beacon and a periodic
    // play arrive.
    auto beacon = post(kQOLMTrackingBeacon, contentSnapshot(), 2);
    ASSERT_EQ(beacon.size(), 2u);
    // Told apart by path, because the two requests can arrive in either order.
    const WireLine& b = beacon[0].path == "/levt/beacon" ? beacon[0] : beacon[1];
    const WireLine& p = beacon[0].path == "/levt/beacon" ? beacon[1] : beacon[0];
    EXPECT_EQ(b.keys(), split("ts event siteid ursuid v25 v22 srchost componentid playertime medastid medid medrls "
                              "medtitle medtime mednum usrbndwdth bitrate part v21 gestval sessionid userid platform "
                              "episode premium affiliate"));
    EXPECT_EQ(p["event"], "play");
    EXPECT_EQ(b["sessionid"], tracker->beaconSessionID());
    EXPECT_EQ(b["bitrate"], "2500000");
    EXPECT_EQ(b["platform"], "native%20app");
    EXPECT_EQ(b["affiliate"], "false");

    struct Case {
        std::optional<std::string> type;
        bool liveItem;
        std::string affiliate;
    };
    // Affiliate is true only when the asset type id is 600 and the item is live; each of the other
    // rows breaks one of these conditions.
    const std::vector<Case> cases = {{"600", true, "true"}, {"600", false, "false"}, {"601", true, "false"},
                                     {std::nullopt, true, "false"}};
    for (const auto& c : cases) {
        auto s = contentSnapshot();
        s->setMediaAssetTypeId(c.type);
        if (c.liveItem) s->playerItemModel()->setPlaybackType("LIVE");
        // Ten seconds exceed the nine-second beacon wait, so each row gets its beacon.
        advance(10);
        // Pretends that a periodic play has just gone out, which holds the next one back and
        // leaves the beacon as the only line.
        tracker->setLastPeriodicPlayPing(now());
        auto lines = post(kQOLMTrackingBeacon, s, 1);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0]["affiliate"], c.affiliate);
    }
}

TEST_F(QOLMDWTrackerTest, TimestampIsOnTheTwelveHourClockWithoutMarker) {
    // The timestamp is written in the default time zone, so the zone is fixed to make the text
    // predictable. It is shared state and is reset at the end of the test.
    platform::TimeZone::setDefault(platform::TimeZone::timeZoneWithName("UTC"));
    clock().setNow(1781708400);  // 2026-06-17 15:00:00 UTC
    make();
    auto lines = event(kQOLMDWEventInit, 1);
    // 15:00 is written as 03, with nothing to tell it from three in the morning.
    EXPECT_EQ(lines[0]["ts"], "2026.06.17.03.00.00");
    platform::TimeZone::setDefault(nullptr);
}

TEST_F(QOLMDWTrackerTest, ComponentIdIsTheDoubleDigestStablePerTrackerAndNewPerTracker) {
    // Read before the tracker is made, because the digest includes the creation time. The
    // comparison holds only if the clock does not move in between.
    double madeAt = now();
    auto first = make();
    // Hashes the text, then hashes the resulting hex string again. The time goes in with the six
    // decimals of %f, so any difference in format changes the whole id.
    std::string expected = *NSString_QOLM::QOLM_md5HashFromString(NSString_QOLM::QOLM_md5HashFromString(
        platform::format("tracking_string%f%@", madeAt, UIDevice_QOLM::QOLM_uniqueDeviceIdentifier())));
    EXPECT_EQ(first->sessionID(), expected);
    auto a = event(kQOLMDWEventInit, 1);
    // Moves time on between the two lines to show that the id is fixed at creation and not worked
    // out per ping.
    advance(1);
    auto b = event(kQOLMDWEventInit, 1);
    EXPECT_EQ(a[0]["componentid"], expected);
    EXPECT_EQ(b[0]["componentid"], expected);
    // Gives the second tracker another creation time, on which its different session id depends,
    // as the device identifier is the same.
    advance(1);
    auto second = QOLMDWTracker::initWithHostURLString(server.url("/other?"), "431", "ztr");
    EXPECT_NE(second->sessionID(), expected);
    EXPECT_NE(second->beaconSessionID(), first->beaconSessionID());
    EXPECT_EQ(second->siteid(), "431");
    EXPECT_EQ(second->partner(), "ztr");
}

// MARK: - Routing and pacing

TEST_F(QOLMDWTrackerTest, InASegmentAnAdFirstSendsContentStartThenAdStartAndTheContentOnlySegStart) {
    make();
    event(kQOLMDWEventSegmentStart, 0);
    // Counted by hand because both requests are read by index below; the asserted wait makes sure
    // that they exist.
    std::size_t before = server.requestCount();
    platform::NotificationCenter::defaultCenter().post(
        kQOLMDidStartPlayingAd, Value(), Value::dictionary({{kQOLMEventSnapshotKey, Value(adSnapshot())}}));
    ASSERT_TRUE(server.waitForRequests(before + 2));
    // Each ping is its own worker: the pair may arrive in either order.
    auto all = server.requests();
    std::vector<std::string> kinds{parseWire(all[before])["event"], parseWire(all[before + 1])["event"]};
    std::vector<bool> adBlocks{parseWire(all[before]).has("adid"), parseWire(all[before + 1]).has("adid")};
    EXPECT_EQ(kinds, (std::vector<std::string>{"start", "start"}));
    // Exactly one of the two start lines may carry the ad block, whichever arrived first: one is
    // for the content, the other for the ad.
    EXPECT_NE(adBlocks[0], adBlocks[1]);
    EXPECT_EQ(tracker->currentSegment(), 1);
    // The content start sent ahead of the ad has already been counted. The real content start that
    // follows sends only the segment line and leaves the count at 1.
    EXPECT_EQ(tracker->mediaNum(), 1);

    auto content = post(kQOLMDidStartPlayingContent, contentSnapshot(), 1);
    EXPECT_EQ(content[0]["event"], "seg_start");
    EXPECT_EQ(tracker->mediaNum(), 1);

    auto end = post(kQOLMDidEndPlayingContent, contentSnapshot(), 1);
    EXPECT_EQ(end[0]["event"], "end");
    EXPECT_EQ(end[0]["sdlvrytype"], "7");
    EXPECT_EQ(tracker->currentSegment(), 0);
    // Ending content resets the segment number but not the tracking mode, so a further content
    // start would open another segment.
    EXPECT_TRUE(tracker->trackingSegments());

    event(kQOLMDWEventSegmentEnd, 0);
    EXPECT_FALSE(tracker->trackingSegments());
    auto after = post(kQOLMDidEndPlayingContent, contentSnapshot(), 1);
    // With tracking off, the delivery type comes from the asset again: 4 for m3u8 instead of the
    // segment value 7.
    EXPECT_EQ(after[0]["sdlvrytype"], "4");
    EXPECT_FALSE(after[0].has("distntwrk"));
}

TEST_F(QOLMDWTrackerTest, PausesAndPlaysAlternateWithWholeSecondsOfPause) {
    make();
    auto pause = post(kQOLMUserPause, contentSnapshot(), 1);
    EXPECT_EQ(pause[0]["event"], "pause");
    EXPECT_FALSE(pause[0].has("eventdur"));
    // The pause length is cut to whole seconds: 7.8 s is reported as 7.
    advance(7.8);
    auto unpause = post(kQOLMAdFirstQuartile, contentSnapshot(), 1);
    EXPECT_EQ(unpause[0]["event"], "unpause");
    EXPECT_EQ(unpause[0]["eventdur"], "7");
    // The unpause closed the pause, so the next play notification is an ordinary play.
    EXPECT_EQ(post(kQOLMUserPlay, contentSnapshot(), 1)[0]["event"], "play");

    post(kQOLMUserPause, contentSnapshot(), 1);
    advance(5);
    // A second pause without a play in between restarts the measurement. The play two seconds
    // later reports 2, not the 7 s since the first pause.
    auto again = post(kQOLMUserPause, contentSnapshot(), 1);
    EXPECT_EQ(again[0]["event"], "pause");
    advance(2);
    EXPECT_EQ(post(kQOLMUserPlay, contentSnapshot(), 1)[0]["eventdur"], "2");

    post(kQOLMUserPause, contentSnapshot(), 1);
    // An init event discards the open pause, so the following play is not reported as an unpause.
    event(kQOLMDWEventInit, 1);
    EXPECT_EQ(post(kQOLMUserPlay, contentSnapshot(), 1)[0]["event"], "play");
}

TEST_F(QOLMDWTrackerTest, SeeksBackwardRewindAndOtherwiseForwardWithTheirLength) {
    make();
    struct Case {
        std::int64_t seek;
        std::string event;
        std::string duration;
    };
    // The sign selects the event and the length is sent without it, so -12 becomes a rewind of 12.
    // Zero counts as forward.
    for (const Case& c : std::vector<Case>{{-12, "rewind", "12"}, {0, "forward", "0"}, {30, "forward", "30"}}) {
        auto s = contentSnapshot();
        s->setSeekDuration(c.seek);
        auto lines = post(kQOLMUserSeekStarted, s, 1);
        EXPECT_EQ(lines[0]["event"], c.event);
        EXPECT_EQ(lines[0]["eventdur"], c.duration);
    }
}

TEST_F(QOLMDWTrackerTest, BeaconTicksPaceTheBeaconAndThePeriodicPlay) {
    make();
    // Ticks every 5 s of playback, content time following them.
    struct Tick {
        double contentTime;
        bool beacon;
        bool play;
    };
    std::vector<Tick> ticks;
    // With ticks 5 s apart, the beacon's 9 s wait is met on every second tick (10 s) and the
    // play's 14 s wait on every third (15 s). Tick 0 is due for both.
    for (int i = 0; i < 12; ++i) ticks.push_back({5.0 * i, i % 2 == 0, i % 3 == 0});
    for (std::size_t i = 0; i < ticks.size(); ++i) {
        if (i > 0) advance(5);
        std::size_t expected = (ticks[i].beacon ? 1 : 0) + (ticks[i].play ? 1 : 0);
        std::size_t before = server.requestCount();
        auto lines = post(kQOLMTrackingBeacon, contentSnapshot(ticks[i].contentTime), expected);
        ASSERT_EQ(server.requestCount(), before + expected) << "tick " << i;
        bool beacon = false, play = false;
        // The conditional picks which of the two flags to set, so the order of arrival does not
        // matter.
        for (const auto& l : lines) (l.path == "/levt/beacon" ? beacon : play) = true;
        EXPECT_EQ(beacon, ticks[i].beacon) << "tick " << i;
        EXPECT_EQ(play, ticks[i].play) << "tick " << i;
    }
    // Past 60 s of content the periodic play waits 59 s: every 12th tick.
    tracker->setLastPeriodicPlayPing(now());
    int plays = 0;
    for (int i = 1; i <= 12; ++i) {
        advance(5);
        std::size_t before = server.requestCount();
        // Both predictions must be made before the post, because sending updates the tracker's
        // ping times. For the play, eleven ticks give 55 s, which is short of 59, and the twelfth
        // gives 60.
        bool beacon = now() - tracker->lastBeaconPing() >= 9;
        bool play = now() - tracker->lastPeriodicPlayPing() >= 59;
        post(kQOLMTrackingBeacon, contentSnapshot(61 + 5 * i), (beacon ? 1 : 0) + (play ? 1 : 0));
        if (play) ++plays;
        EXPECT_EQ(play, i == 12) << i;
        EXPECT_EQ(server.requestCount(), before + (beacon ? 1 : 0) + (play ? 1 : 0));
    }
    EXPECT_EQ(plays, 1);
}

TEST_F(QOLMDWTrackerTest, PacingBoundariesAndAdsSendNothing) {
    make();
    // Sends both pings, so both waits are counted from the same start time.
    post(kQOLMTrackingBeacon, contentSnapshot(10), 2);
    double start = now();
    // 8.9 s: neither; 9.0 s: the beacon only (the play waits 14 s at 60 s of content or less).
    advance(8.9);
    auto early = post(kQOLMTrackingBeacon, contentSnapshot(60), 0);
    EXPECT_TRUE(early.empty());
    // Set from the start time instead of by another advance of 0.1, whose rounded sum might land
    // just under the 9 s limit.
    clock().setNow(start + 9.0);
    EXPECT_EQ(post(kQOLMTrackingBeacon, contentSnapshot(60), 1)[0].path, "/levt/beacon");
    // The play is due 14 s after the start, while the beacon went out only 5 s earlier and stays
    // back.
    clock().setNow(start + 14.0);
    EXPECT_EQ(post(kQOLMTrackingBeacon, contentSnapshot(60), 1)[0]["event"], "play");
    // 60.5 s of content needs 59 s since the last play.
    clock().setNow(start + 18.0 + 14.0);
    // At 32 s the last beacon is 23 s old and the last play 18 s old. That play would be due under
    // the 14 s wait, so its absence shows that the longer one applies.
    std::size_t before = server.requestCount();
    post(kQOLMTrackingBeacon, contentSnapshot(60.5), 1);
    EXPECT_EQ(parseWire(server.requests()[before]).path, "/levt/beacon");
    // During an ad: nothing at all, however long since the last ping.
    advance(120);
    std::size_t duringAd = server.requestCount();
    platform::NotificationCenter::defaultCenter().post(
        kQOLMTrackingBeacon, Value(), Value::dictionary({{kQOLMEventSnapshotKey, Value(adSnapshot())}}));
    // Asks for the beacon's parameters directly, to show that the ad snapshot yields none, apart
    // from any pacing.
    EXPECT_FALSE(tracker->urlParamsForBeaconEvent(adSnapshot()));
    // Proving silence takes a real wait: a worker could still deliver a request shortly after the
    // post returns.
    EXPECT_FALSE(server.waitForRequests(duringAd + 1, 0.3));
    // A progress sample of an ad holds back the periodic play; the beacon still goes.
    auto adProgress = contentSnapshot(70);
    // Only the progress sample is marked as an ad here; there is no ad model. The last play is 138
    // s old, so pacing alone would let it go.
    adProgress->videoProgressInfo()->setIsAd(true);
    auto lines = post(kQOLMTrackingBeacon, adProgress, 1);
    EXPECT_FALSE(server.waitForRequests(duringAd + 2, 0.3));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].path, "/levt/beacon");
}

TEST_F(QOLMDWTrackerTest, PacingTimesAreSetEvenWhenTheSendFails) {
    // Replaces the route set up by the fixture, so beacons fail while event lines still succeed.
    server.get("/levt/beacon", Reply::withStatus(500));
    make();
    std::atomic<int> errors{0};
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        kQOLMDWNetworkErrorNotification, Value(), [&](const platform::Notification& n) {
            if (n.object.objectAs<platform::Error>()) ++errors;
        });
    // The server counts a request even when it answers with 500, so both lines are still expected.
    post(kQOLMTrackingBeacon, contentSnapshot(), 2);
    EXPECT_TRUE(runUntil([&] { return errors.load() >= 1; }));
    double sent = tracker->lastBeaconPing();
    // The ping time is the moment of sending, not of a successful answer. A failing collector is
    // therefore not contacted more often than a working one.
    EXPECT_EQ(sent, now());
    advance(5);
    post(kQOLMTrackingBeacon, contentSnapshot(), 0);
    EXPECT_EQ(tracker->lastBeaconPing(), sent);
}

TEST_F(QOLMDWTrackerTest, MednumCountsContentStartsAcrossVideosAndUnknownEventsAreIgnored) {
    make();
    EXPECT_EQ(post(kQOLMDidStartPlayingContent, contentSnapshot(), 1)[0]["mednum"], "1");
    post(kQOLMDidEndPlayingContent, contentSnapshot(), 1);
    EXPECT_EQ(post(kQOLMDidStartPlayingContent, contentSnapshot(), 1)[0]["mednum"], "2");
    std::size_t before = server.requestCount();
    // Neither an unknown name nor a missing one may send a line or change the media count.
    event("kQOLMSomethingElse", 0);
    platform::NotificationCenter::defaultCenter().post(kQOLMEvent, Value(), Value::dictionary());
    EXPECT_EQ(server.requestCount(), before);
    EXPECT_EQ(tracker->mediaNum(), 2);
}

TEST_F(QOLMDWTrackerTest, OutcomesArePostedWithTheURLOrTheError) {
    make();
    std::atomic<int> pings{0};
    std::string pinged;
    std::mutex mutex;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        kQOLMDWNetworkPingNotification, Value(), [&](const platform::Notification& n) {
            // The text is written under the lock before the count goes up, so once the count reads
            // 1 the URL is complete.
            std::lock_guard lock(mutex);
            pinged = n.object.stringValue();
            ++pings;
        });
    event(kQOLMDWEventInit, 1);
    ASSERT_TRUE(runUntil([&] { return pings.load() == 1; }));
    std::lock_guard lock(mutex);
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // check.
    EXPECT_EQ(pinged.rfind(server.url("/levt/event?ts="), 0), 0u) << pinged;
}

// A line needs its answer's status only: one answered with an endless body
// counts as sent as that body starts, and nothing of the body is read.
TEST_F(QOLMDWTrackerTest, ALineAnsweredWithAnEndlessBodyIsSentAsTheBodyStarts) {
    server.get("/levt/event", Reply::trickled(std::string(platform::HTTPBodyLimits::kDefault * 4, 'x'), "text/plain"));
    make();
    std::atomic<int> pings{0}, errors{0};
    auto& center = platform::NotificationCenter::defaultCenter();
    auto pinged = center.addObserver(kQOLMDWNetworkPingNotification, Value(), [&](const platform::Notification&) { ++pings; });
    auto failed = center.addObserver(kQOLMDWNetworkErrorNotification, Value(), [&](const platform::Notification&) { ++errors; });
    event(kQOLMDWEventInit, 1);
    server.drip();
    // Waits for either outcome, so a failure ends the wait at once and the checks below tell which
    // one occurred.
    ASSERT_TRUE(runUntil([&] { return pings.load() + errors.load() > 0; }));
    EXPECT_EQ(pings.load(), 1);
    EXPECT_EQ(errors.load(), 0);
}

TEST_F(QOLMDWTrackerTest, WithoutAPrefixNothingIsSentAndOneWarningIsLogged) {
    // Removed before the tracker is made, so no host URL can be resolved at creation or at
    // sending.
    QOLMTrackingSettings::setResolver(nullptr);
    make();
    std::atomic<int> pings{0};
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        kQOLMDWNetworkPingNotification, Value(), [&](const platform::Notification&) { ++pings; });
    // Cleared after the tracker is made, so that only warnings caused by the event are counted.
    log->clear();
    platform::NotificationCenter::defaultCenter().post(kQOLMEvent, Value(),
                                                       Value::dictionary({{kQOLMEventNameKey, Value(kQOLMDWEventInit)}}));
    EXPECT_EQ(log->count("[WARNING]"), 1u);
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_EQ(pings.load(), 0);
    // No task in flight means that nothing was handed to a worker, so the zero counts above cannot
    // change later.
    EXPECT_EQ(platform::poolTasksInFlight(), 0u);
}

TEST_F(QOLMDWTrackerTest, ReleasingTheTrackerEndsItsObservation) {
    make();
    // Drops the only reference, as the value returned by make() was not kept. If something else
    // held the tracker, it would still answer the event below.
    tracker.reset();
    platform::NotificationCenter::defaultCenter().post(kQOLMEvent, Value(),
                                                       Value::dictionary({{kQOLMEventNameKey, Value(kQOLMDWEventInit)}}));
    EXPECT_FALSE(server.waitForRequests(1, 0.3));
}

}  // namespace dw_tracker_tests
}  // namespace ztr::test
