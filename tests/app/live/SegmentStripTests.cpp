/*
 * Drives the live segment strip through served feeds, posted notifications and taps, then checks
 * its list, its marked row, its cell texts and what it asks of its host. The fixture serves a
 * latest and a trending list before a strip opens, and openStrip waits for the list and clears the
 * update log, so row checks see only what the test itself caused. Finding the row of a playing
 * segment runs off the main thread, so a test that posts an update has to call drain before it
 * looks at the mark. One recording host serves the strips a test opens, so its picks add up across
 * them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "live/DVRCollectionViewCell.h"
#include "live/ZTRLiveScreens.h"
#include "live/ZTRNViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/text/UTF16.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "platform/ui/UIDevice.h"
#include "tests/app/live/LiveTestSupport.h"

using platform::IndexPath;
using platform::Value;

namespace ztr::test {
namespace {

// A host that records what the strip asks of it.
class StripHost : public ZTRNViewControllerDelegate {
public:
    bool respondsToPlayListDidSelectSegment() const override { return true; }
    void playListDidSelectSegment(const Value& segment, ZTRNStreamType type) override {
        picks.push_back({segment, type});
    }
    bool respondsToRejoinLiveStream() const override { return true; }
    void rejoinLiveStream() override { ++rejoins; }

    // Picks stay in the order they were reported, each with the list type the strip passed along.
    // Tests check the size as well as the content, so a tap reported twice fails.
    std::vector<std::pair<Value, ZTRNStreamType>> picks;
    int rejoins = 0;
};

// A host that answers neither question.
class SilentStripHost : public ZTRNViewControllerDelegate {};

// Builds a navigation feed from pairs of type and sequence; a null type leaves the type key out.
// The position supplies the rest: a first pair of dvr and 10 becomes headline "Segment 1" with
// start minute 21:01. Strings go in unescaped, so they must not contain quotes.
std::string stripItems(const std::vector<std::pair<const char*, const char*>>& typeAndSequence) {
    std::string items;
    int n = 0;
    for (const auto& [type, sequence] : typeAndSequence) {
        if (!items.empty()) items += ",";
        ++n;
        // The minute is written after a fixed 0, so n % 10 keeps it to one digit and the timestamp
        // well formed for longer lists too.
        items += std::string("{") + (type ? std::string("\"type\":\"") + type + "\"," : std::string()) +
                 "\"sequence\":\"" + sequence + "\",\"headlineshort\":\"Segment " + std::to_string(n) +
                 "\",\"url\":\"http://media.example/" + sequence + ".m3u8\",\"startDate\":\"2026-12-16T21:0" +
                 std::to_string(n % 10) + ":00Z\"}";
    }
    return R"({"navigation":{"data":[)" + items + "]}}";
}

class SegmentStripTest : public LiveTest {
protected:
    void SetUp() override {
        LiveTest::SetUp();
        ZTRLiveScreens::registerInStoryboards();
        // The latest list has the sequence 12 at rows 2 and 3 to test that the first match wins,
        // and its only live item at row 1. The trending list ends in a coming-up item that the
        // strip's feed drops, so it loads as two rows against four for latest; tests use those
        // counts to tell the lists apart.
        serveLists(stripItems({{"dvr", "10"}, {"live", "11"}, {"dvr", "12"}, {"dvr", "12"}}),
                   stripItems({{"dvr", "20"}, {"dvr", "21"}, {"comingup", "22"}}));
        showWindow();
    }
    // The replies are registered under the query of the current device, so pad_ must hold its
    // final value before this is called.
    void serveLists(const std::string& latest, const std::string& trending) {
        server.get(std::string("/live/?") + query(), Reply::json(latest));
        server.get(std::string("/live/topdvrmobile/?") + query(), Reply::json(trending));
    }
    const char* query() const { return pad_ ? "device=tablet&platform=ios" : "device=phone&platform=ios"; }
    void onPad() {
        usePad();
        // Has to be set before serveLists, which reads it through query(); otherwise the lists
        // would be registered for the phone again and a pad strip's requests would find no reply
        // here.
        pad_ = true;
        serveLists(stripItems({{"dvr", "10"}, {"live", "11"}, {"dvr", "12"}, {"dvr", "12"}}),
                   stripItems({{"dvr", "20"}, {"dvr", "21"}, {"comingup", "22"}}));
    }
    // The strip on screen with its own fresh list loaded.
    std::shared_ptr<ZTRNViewController> openStrip(ZTRNStreamType type = kZTRNStreamTypeLatest) {
        auto strip = std::make_shared<ZTRNViewController>();
        strip->setStreamType(type);
        strip->setDelegate(host);
        presentFromRoot(strip);
        // The list arrives asynchronously and is not an array until then. Waiting for it, settling
        // and only then clearing the log keeps the first load out of reloadedRows.
        EXPECT_TRUE(runUntil([&] { return strip->segmentList().isArray(); }));
        settle();
        strip->dvrCollectionView()->clearUpdateLog();
        return strip;
    }
    // Lets searches on the strip's queue finish and their results arrive.
    void drain() {
        // The order matters: a search must leave the pool before its answer can be waiting for the
        // main thread, and settle then delivers it. Settling first could return while a search is
        // still running.
        runUntil([] { return platform::poolTasksInFlight() == 0; });
        settle();
    }
    // A type of none leaves the key out of the info altogether, which is how the case without a
    // type is made. The name can be changed to send the same payload as a different notification.
    static void postUpdate(const Value& segment, const Value& type, const char* name = "ZTRNSegmentUpdatedNotification") {
        Value info = Value::dictionary({{"nowPlayingSegment", segment}});
        if (!type.isNone()) info.set("nowPlayingSegmentType", type);
        platform::NotificationCenter::defaultCenter().post(name, Value(), info);
    }
    // Asks the strip for the cell directly, so the text reflects its present state whether or not
    // the row is on screen. A cell of another class gives "?", which fails a comparison instead of
    // crashing.
    static std::string meta(ZTRNViewController& strip, long row) {
        auto cell = std::dynamic_pointer_cast<DVRCollectionViewCell>(
            strip.cellForItemAtIndexPath(*strip.dvrCollectionView(), IndexPath::indexPathForItem(row, 0)));
        return cell ? cell->metaLabel()->text() : "?";
    }
    // Collects rows from item reloads only, in the order they were logged. Other kinds of update
    // are skipped, so an expected row also proves that it was reloaded individually.
    static std::vector<long> reloadedRows(ZTRNViewController& strip) {
        std::vector<long> rows;
        for (const auto& update : strip.dvrCollectionView()->updateLog())
            if (update.kind == platform::UICollectionViewUpdate::Kind::ReloadItems)
                for (const auto& path : update.indexPaths) rows.push_back(path.item());
        return rows;
    }

    std::shared_ptr<StripHost> host = std::make_shared<StripHost>();
    // Tells query() which device's address to use; onPad changes it together with the simulated
    // device.
    bool pad_ = false;
};

// The cases share one strip and build on each other, so their order counts. The last one expects
// row 2 only because the case before it marked that row, and an unknown sequence must leave the
// mark alone.
TEST_F(SegmentStripTest, NowPlayingUpdatesMarkByTypeAndFirstEqualSequence) {
    auto strip = openStrip();
    ASSERT_EQ(strip->segmentList().count(), 4u);
    EXPECT_TRUE(strip->rejoinLiveButton()->isHidden());
    struct Case {
        const char* name;
        const char* sequence;
        Value type;
        std::optional<long> markedRow;
        bool rejoinHidden;
    } cases[] = {
        {"no type: nothing, not even the button", "12", Value(), std::nullopt, true},
        {"trending type while latest shows", "12", Value(3), std::nullopt, true},
        {"live type counts as latest", "11", Value(1), 1, true},
        {"a recorded segment shows the button; the first of two equal", "12", Value(2), 2, false},
        {"not in the list: the mark stays", "99", Value(2), 2, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The segment's own type follows the expected button state: live where the button stays
        // hidden, dvr where it shows. The separate type in the notification says which list is
        // meant.
        Value segment = Value::dictionary({{"sequence", c.sequence}, {"type", c.rejoinHidden ? "live" : "dvr"}});
        postUpdate(segment, c.type);
        drain();
        if (c.markedRow) {
            // The mark is a row together with the list it belongs to, so a right row in the wrong
            // list fails as well.
            EXPECT_EQ(strip->selectedIndex(), std::make_optional(std::make_pair(*c.markedRow, kZTRNStreamTypeLatest)));
        } else {
            EXPECT_FALSE(strip->selectedIndex());
        }
        EXPECT_EQ(strip->rejoinLiveButton()->isHidden(), c.rejoinHidden);
    }
    EXPECT_EQ(meta(*strip, 2), "NOW PLAYING");
}

TEST_F(SegmentStripTest, MarkingReloadsOnlyTheOldAndNewRowsAndTappingTheMarkedRowOnlyThatOne) {
    auto strip = openStrip();
    postUpdate(Value::dictionary({{"sequence", "10"}}), Value(2));
    drain();
    // Nothing was marked before, so there is no old row to refresh and row 0 is reloaded alone.
    // The next update moves the mark from 0 to 2 and reloads both, old row first.
    EXPECT_EQ(reloadedRows(*strip), std::vector<long>{0});
    strip->dvrCollectionView()->clearUpdateLog();
    postUpdate(Value::dictionary({{"sequence", "12"}}), Value(2));
    drain();
    EXPECT_EQ(reloadedRows(*strip), (std::vector<long>{0, 2}));
    strip->dvrCollectionView()->clearUpdateLog();
    // On the pad the strip stays after a tap.
    onPad();
    strip->didSelectItemAtIndexPath(*strip->dvrCollectionView(), IndexPath::indexPathForItem(2, 0));
    // Row 2 is both the old and the new mark here, so it must appear once, not twice.
    EXPECT_EQ(reloadedRows(*strip), std::vector<long>{2});
    EXPECT_EQ(meta(*strip, 2), "NOW PLAYING");
    ASSERT_EQ(host->picks.size(), 1u);
    EXPECT_EQ(host->picks[0].first["sequence"], Value("12"));
    EXPECT_EQ(host->picks[0].second, kZTRNStreamTypeLatest);
}

TEST_F(SegmentStripTest, ASearchResultAboutAReplacedListIsDropped) {
    auto strip = openStrip();
    std::thread::id searchThread, resultThread;
    // The search itself: off the main thread, its answer on it.
    bool answered = false;
    // The callback writes to locals by reference, so drain has to run before they go out of scope.
    // It also makes the answered check meaningful, since the answer comes later than the call.
    strip->searchIndexOf(Value::dictionary({{"sequence", "12"}}), strip->segmentList(), 2,
                         [&](long row, ZTRNStreamType type) {
                             answered = true;
                             resultThread = std::this_thread::get_id();
                             EXPECT_EQ(row, 2);
                             EXPECT_EQ(type, 2);
                         });
    drain();
    EXPECT_TRUE(answered);
    EXPECT_EQ(resultThread, mainThread);
    (void)searchThread;

    postUpdate(Value::dictionary({{"sequence", "12"}}), Value(2));
    // A fresh list arrives before the result does.
    Value fresh = Value::array({Value::dictionary({{"sequence", "12"}, {"headlineshort", "Only"}})});
    // Posted without draining first, so the search in the old list is still unanswered. Its answer
    // would be row 2, which the new one-item list does not have; although that list also contains
    // 12, at row 0, no mark may appear.
    platform::NotificationCenter::defaultCenter().post("ZTRNLatestFeedUpdatedNotification", Value(),
                                                       Value::dictionary({{"latestSegmentList", fresh}}));
    drain();
    EXPECT_EQ(strip->segmentList().count(), 1u);
    EXPECT_FALSE(strip->selectedIndex());
    // A list of the other kind, or of the wrong shape, is ignored.
    platform::NotificationCenter::defaultCenter().post(
        "ZTRNTrendingFeedUpdatedNotification", Value(),
        Value::dictionary({{"trendingSegmentList", Value::array({Value::dictionary()})}}));
    platform::NotificationCenter::defaultCenter().post("ZTRNLatestFeedUpdatedNotification", Value(),
                                                       Value::dictionary({{"latestSegmentList", Value("x")}}));
    EXPECT_EQ(strip->segmentList().count(), 1u);
}

TEST_F(SegmentStripTest, MetaLinesShowAirTimeRankNowPlayingAndComingUp) {
    auto latest = openStrip();
    // The served items carry only startDate, so airTime is worked out while the feed is loaded.
    // The test compares with that value rather than a fixed time.
    std::string airTime = latest->segmentList()[0]["airTime"].string();
    ASSERT_FALSE(airTime.empty());
    EXPECT_EQ(meta(*latest, 0), platform::utf16::lowercase(airTime));  // lower-case on a phone
    latest->dismissViewControllerAnimated(false);
    settle();

    auto trending = openStrip(kZTRNStreamTypeTrending);
    // The feed drops what comes up; a host may still pass it on.
    EXPECT_EQ(trending->segmentList().count(), 2u);
    // The extra item is pushed onto a copy, so the strip's list changes only through the
    // notification.
    Value withComingUp = trending->segmentList().mutableCopy();
    withComingUp.push(Value::dictionary({{"type", "comingup"}, {"sequence", "22"}, {"headlineshort", "Later"}}));
    platform::NotificationCenter::defaultCenter().post("ZTRNTrendingFeedUpdatedNotification", Value(),
                                                       Value::dictionary({{"trendingSegmentList", withComingUp}}));
    EXPECT_TRUE(trending->trendingButton()->isSelected());
    EXPECT_FALSE(trending->latestButton()->isSelected());
    // Ranks count from one, so row 0 reads "#1". They replace the air time that the latest list
    // shows.
    EXPECT_EQ(meta(*trending, 0), "#1");
    EXPECT_EQ(meta(*trending, 1), "#2");
    EXPECT_EQ(meta(*trending, 2), "Coming Up");
    auto comingUp = std::dynamic_pointer_cast<DVRCollectionViewCell>(
        trending->cellForItemAtIndexPath(*trending->dvrCollectionView(), IndexPath::indexPathForItem(2, 0)));
    EXPECT_FALSE(comingUp->isUserInteractionEnabled());
    EXPECT_FALSE(comingUp->titleLabel()->isEnabled());
    // A marked coming-up cell keeps its text in the marked colour.
    postUpdate(Value::dictionary({{"sequence", "22"}}), Value(3));
    drain();
    EXPECT_EQ(meta(*trending, 2), "Coming Up");
    comingUp = std::dynamic_pointer_cast<DVRCollectionViewCell>(
        trending->cellForItemAtIndexPath(*trending->dvrCollectionView(), IndexPath::indexPathForItem(2, 0)));
    EXPECT_EQ(comingUp->metaLabel()->textColor(), trending->colorSelected());
    // Switching lists hides the mark; switching back shows it on its row.
    trending->latestButtonPressed();
    // The trending list holds three items by now, so a count of four means the latest list has
    // arrived. Row 2 was marked in trending, and the same row number in latest must not inherit
    // the mark.
    ASSERT_TRUE(runUntil([&] { return trending->segmentList().count() == 4u; }));
    EXPECT_NE(meta(*trending, 2), "NOW PLAYING");
}

TEST_F(SegmentStripTest, AirTimeIsUpperCaseOnTheRegularScreenOfThePad) {
    // Must come before openStrip, because the strip asks for the pad's feed as it loads.
    onPad();
    auto strip = openStrip();
    EXPECT_TRUE(strip->isRegularSize());
    std::string airTime = strip->segmentList()[0]["airTime"].string();
    ASSERT_FALSE(airTime.empty());
    EXPECT_EQ(meta(*strip, 0), platform::utf16::uppercase(airTime));
}

TEST_F(SegmentStripTest, ItemSizesFollowTheStripHeight) {
    auto strip = openStrip();
    // Up to a height of 243 an item takes 85% of the strip and is 1.6 times as wide as high: 200
    // gives 170 high and 272 wide, and 243 itself gives 206.55 by 330.48. At 300 the item fills
    // the height with a width of 266.
    struct Case {
        double height;
        platform::CGSize size;
    } cases[] = {{200, {272, 170}}, {300, {266, 300}}, {243, {243 * 0.85 * 1.6, 243 * 0.85}}};
    auto collection = strip->dvrCollectionView();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        auto frame = collection->frame();
        frame.size.height = c.height;
        collection->setFrame(frame);
        auto size = strip->sizeForItemAtIndexPath(*collection, *collection->collectionViewLayout(),
                                                  IndexPath::indexPathForItem(0, 0));
        ASSERT_TRUE(size);
        EXPECT_NEAR(size->width, c.size.width, 1e-9);
        EXPECT_NEAR(size->height, c.size.height, 1e-9);
    }
}

TEST_F(SegmentStripTest, ATapClosesThePhoneStripAndTheRejoinButtonNeverDoes) {
    auto strip = openStrip();
    // The button is hidden until a recorded segment plays, so the test shows it by hand. Tapping
    // it must neither close the strip nor hide the button again.
    strip->rejoinLiveButton()->setHidden(false);
    strip->rejoinLiveButton()->tap();
    settle();
    EXPECT_EQ(host->rejoins, 1);
    EXPECT_EQ(topPresented(), strip);
    EXPECT_FALSE(strip->rejoinLiveButton()->isHidden());
    // Selecting through the collection view follows the path of a real tap, and advance(1) then
    // gives the dismissal time to finish.
    EXPECT_TRUE(strip->dvrCollectionView()->select(IndexPath::indexPathForItem(0, 0)));
    advance(1);
    ASSERT_EQ(host->picks.size(), 1u);
    EXPECT_EQ(host->picks[0].first["sequence"], Value("10"));
    EXPECT_FALSE(topPresented());

    // A host that answers neither question still gets a strip that marks the tap.
    auto silent = std::make_shared<SilentStripHost>();
    auto other = openStrip();
    // openStrip installs the recording host, so the silent one has to replace it afterwards. The
    // final count of one pick still comes from the first strip.
    other->setDelegate(silent);
    other->rejoinLiveButtonPressed();
    other->didSelectItemAtIndexPath(*other->dvrCollectionView(), IndexPath::indexPathForItem(1, 0));
    EXPECT_EQ(other->selectedIndex(), std::make_optional(std::make_pair(1L, kZTRNStreamTypeLatest)));
    EXPECT_EQ(host->picks.size(), 1u);
}

TEST_F(SegmentStripTest, OnAnIdiomOtherThanThePhoneATapKeepsTheStripAndItsCloseButtonClosesIt) {
    // The idiom is set before the strip opens, so the strip is built and tapped under the same
    // one.
    platform::UIDevice::currentDevice()->setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Unspecified);
    auto strip = openStrip();
    EXPECT_TRUE(strip->dvrCollectionView()->select(IndexPath::indexPathForItem(0, 0)));
    advance(1);
    ASSERT_EQ(host->picks.size(), 1u);
    EXPECT_EQ(topPresented(), strip);
    // A live screen of the phone may have presented it: it can still be closed.
    ASSERT_TRUE(strip->closeButton());
    strip->closeButton()->tap();
    advance(1);
    EXPECT_FALSE(topPresented());
}

TEST_F(SegmentStripTest, PlayingLiveNowSwitchesToTheLatestList) {
    auto strip = openStrip(kZTRNStreamTypeTrending);
    postUpdate(Value::dictionary({{"sequence", "11"}, {"type", "live"}}), Value(1), "ZTRNPlayingLiveNowNotification");
    // Trending loads as two rows, so four rows show that the live notification made the strip
    // fetch the latest list by itself.
    ASSERT_TRUE(runUntil([&] { return strip->segmentList().count() == 4u; }));
    EXPECT_EQ(strip->streamType(), kZTRNStreamTypeLatest);
    EXPECT_TRUE(strip->latestButton()->isSelected());
    // The search ran on the trending list the strip held then; no mark follows.
    drain();
    // Off screen the strip follows nothing.
    strip->dismissViewControllerAnimated(false);
    settle();
    // Sequence 10 is row 0 of the latest list, so a strip that still listened after being
    // dismissed would mark it.
    postUpdate(Value::dictionary({{"sequence", "10"}}), Value(2));
    drain();
    EXPECT_FALSE(strip->selectedIndex());
}

}  // namespace
}  // namespace ztr::test
