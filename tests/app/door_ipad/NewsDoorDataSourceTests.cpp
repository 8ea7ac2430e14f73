/*
 * Checks how the iPad door turns a feed into cells. formatsFor picks two lists of row codes from
 * the news type, door type and promo flag; the data source walks each list, takes stories from the
 * main and editorial lists as the codes demand, and records the rows it could fill and their
 * cells. Portrait and landscape are separate passes that both start at the first story, while
 * native ads are counted over both. A load replaces the earlier result, unless it brings no main
 * stories.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "door_ipad/ZTRNewsDoorDataSource.h"
#include "door_ipad/ZTRNewsViewController_iPad_Formats.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;
using IpadFormats = ZTRNewsViewController_iPad_Formats;

namespace {

// Stories "<prefix>1" ... "<prefix>count" as the iPad managers hand them: mutable dictionaries.
Value ipadDoorStories(const std::string& prefix, int count) {
    // Numbering starts at 1, so the last slug equals the count and an unused story is easy to
    // spot.
    Value stories = Value::array();
    for (int i = 1; i <= count; ++i) stories.push(Value::dictionary({{"slug", Value(prefix + std::to_string(i))}}));
    return stories;
}

Value ipadDoorFeed(int mainCount, int editorialCount) {
    Value feed = Value::dictionary({{"main", ipadDoorStories("m", mainCount)}});
    // A negative count leaves the key out, which differs from 0, where the editorial list exists
    // but is empty.
    if (editorialCount >= 0) feed.set("editorial", ipadDoorStories("e", editorialCount));
    return feed;
}

// One line per record: "cellId:slug" for stories, "cellId#n" for banner ads, the id alone otherwise.
std::vector<std::string> ipadDoorCells(const Value& cellList) {
    // Flattening the records to text lets a whole cell list be compared at once, with order, story
    // and banner number in one line, such as "smallCellAds_P#1".
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < cellList.count(); ++i) {
        Value record = cellList[i];
        std::string line = record["cellId"].stringValue();
        if (!record["newsData"].isNone()) line += ":" + record["newsData"]["slug"].stringValue();
        if (!record["ad_position_index"].isNone()) line += "#" + record["ad_position_index"].stringValue();
        lines.push_back(line);
    }
    return lines;
}

class IpadDoorDataSourceTest : public ztr::test::PlatformTest {
protected:
    // GoogleTest builds a new fixture for each test, so sources are not shared between tests, but
    // loads within one test do reuse the same source.
    std::shared_ptr<ZTRNewsDoorDataSource> source = std::make_shared<ZTRNewsDoorDataSource>();
};

}  // namespace

TEST_F(IpadDoorDataSourceTest, FormatsByDoorWithThePromoAtItsEntry) {
    struct Case {
        const char* newsType;
        const char* doorType;
        bool promo;
        // The flag adds only code 14. For "feature" it goes in at index 7 in portrait and index 6
        // in landscape; for the other news types it follows the first row. "crime" selects the
        // shorter topic formats, whereas "crimes" falls through to the general ones, so the door
        // type must match in full.
        std::vector<int> portrait;
        std::vector<int> landscape;
    } cases[] = {
        {"feature", "latest", true, {0, 1, 13, 5, 2, 7, 6, 14, 2, 2, 2, 6, 2, 4, 2, 6, 3},
         {8, 13, 9, 10, 7, 12, 14, 10, 9, 10, 12, 11}},
        {"feature", "latest", false, {0, 1, 13, 5, 2, 7, 6, 2, 2, 2, 6, 2, 4, 2, 6, 3},
         {8, 13, 9, 10, 7, 12, 10, 9, 10, 12, 11}},
        // The news type decides before the door type.
        {"feature", "crime", false, {0, 1, 13, 5, 2, 7, 6, 2, 2, 2, 6, 2, 4, 2, 6, 3},
         {8, 13, 9, 10, 7, 12, 10, 9, 10, 12, 11}},
        {"topic", "crime", true, {0, 14, 1, 5, 2, 7, 2, 2, 4, 2, 5, 3}, {8, 14, 9, 10, 7, 10, 9, 11}},
        {"TallybookSubTopic", "Tallybook-Markets", true, {0, 14, 1, 5, 2, 7, 2, 2, 4, 2, 5, 3},
         {8, 14, 9, 10, 7, 10, 9, 11}},
        {"topic", "tallybook", false, {0, 1, 5, 2, 7, 6, 2, 4, 2, 6, 2, 5, 2, 6, 3}, {8, 9, 10, 7, 12, 10, 9, 10, 12, 11}},
        {"topic", "crimes", true, {0, 14, 1, 5, 2, 7, 6, 2, 4, 2, 6, 2, 5, 2, 6, 3},
         {8, 14, 9, 10, 7, 12, 10, 9, 10, 12, 11}},
        {"topic", "", false, {0, 1, 5, 2, 7, 6, 2, 4, 2, 6, 2, 5, 2, 6, 3}, {8, 9, 10, 7, 12, 10, 9, 10, 12, 11}},
    };
    for (const auto& c : cases) {
        IpadFormats::Formats formats = IpadFormats::formatsFor(c.newsType, c.doorType, c.promo);
        EXPECT_EQ(formats.portrait, c.portrait) << c.newsType << " " << c.doorType << " " << c.promo;
        EXPECT_EQ(formats.landscape, c.landscape) << c.newsType << " " << c.doorType << " " << c.promo;
    }
}

TEST_F(IpadDoorDataSourceTest, FeatureDoorExampleFillsBothOrientationsFromTheWholeFeed) {
    Value feed = ipadDoorFeed(20, 6);
    ASSERT_TRUE(IpadFormats::setNewsDoorLayoutFormat(*source, feed, "feature", "latest", true));

    // Portrait codes: 0 is a hero, 1 two medium stories, 2 two small ones, 4 an ad then a story, 5
    // a story then an ad, 6 two editorial stories, 7 two native ads, 13 and 14 the promos. Code 3
    // takes the remaining stories in twos and is recorded as one 2 for each pair: m18 and m19 make
    // a row, and m20 is left over.
    EXPECT_EQ(source->portraitLayout(), (std::vector<int>{0, 1, 13, 5, 2, 7, 6, 14, 2, 2, 2, 6, 2, 4, 2, 6, 2}));
    EXPECT_EQ(ipadDoorCells(source->portraitCellList()),
              (std::vector<std::string>{
                  "heroCell_P:m1", "mediumCell_P:m2", "mediumCell_P:m3", "ZTRNPromoCell_P", "smallCell_P:m4",
                  "smallCellAds_P#1", "smallCell_P:m5", "smallCell_P:m6", "smallCellNatiAd", "smallCellNatiAd",
                  "entCell_P:e1", "entCell_P:e2", "conditionalPromoCell_P", "smallCell_P:m7", "smallCell_P:m8",
                  "smallCell_P:m9", "smallCell_P:m10", "smallCell_P:m11", "smallCell_P:m12", "entCell_P:e3",
                  "entCell_P:e4", "smallCell_P:m13", "smallCell_P:m14", "smallCellAds_P#2", "smallCell_P:m15",
                  "smallCell_P:m16", "smallCell_P:m17", "entCell_P:e5", "entCell_P:e6", "smallCell_P:m18",
                  "smallCell_P:m19"}));

    // Landscape codes: 8 is a hero, a medium and a small story, 9 two small stories and an ad, 10
    // three small stories, 12 three editorial ones. Code 11 takes the rest in threes and is
    // recorded as 10, here for m17 to m19, which again leaves m20 out.
    EXPECT_EQ(source->landscapeLayout(), (std::vector<int>{8, 13, 9, 10, 7, 12, 14, 10, 9, 10, 12, 10}));
    EXPECT_EQ(ipadDoorCells(source->landscapeCellList()),
              (std::vector<std::string>{
                  "heroCell_L:m1", "mediumCell_L:m2", "smallCell_L:m3", "ZTRNPromoCell_L", "smallCell_L:m4",
                  "smallCell_L:m5", "smallCellAds_L#1", "smallCell_L:m6", "smallCell_L:m7", "smallCell_L:m8",
                  "smallCellNatiAd", "smallCellNatiAd", "entCell_L:e1", "entCell_L:e2", "entCell_L:e3",
                  "conditionalPromoCell_L", "smallCell_L:m9", "smallCell_L:m10", "smallCell_L:m11", "smallCell_L:m12",
                  "smallCell_L:m13", "smallCellAds_L#2", "smallCell_L:m14", "smallCell_L:m15", "smallCell_L:m16",
                  "entCell_L:e4", "entCell_L:e5", "entCell_L:e6", "smallCell_L:m17", "smallCell_L:m18",
                  "smallCell_L:m19"}));

    EXPECT_EQ(source->AdIndexForPortrait(), 2);
    EXPECT_EQ(source->AdIndexForLandscape(), 2);
    // Two native ads in each orientation add up to 4, unlike the banner numbers, which are kept
    // apart for each orientation.
    EXPECT_EQ(source->nativeAdIndex(), 4);
    // The feed is left whole, and both lists hold the feed's own story objects,
    // so what the screen marks in a story shows in either orientation.
    EXPECT_EQ(feed["main"].count(), 20u);
    // Comparing identities matters because a copied story would have equal contents and still lose
    // marks made through the other list.
    EXPECT_EQ(source->portraitCellList()[0]["newsData"].identity(), feed["main"][0].identity());
    EXPECT_EQ(source->landscapeCellList()[0]["newsData"].identity(), feed["main"][0].identity());
    EXPECT_TRUE(log->contains("row count: 17, 12"));
}

// One portrait pass of a hand-made format over short lists.
TEST_F(IpadDoorDataSourceTest, ShortListsLeaveRowsEmpty) {
    // A row is recorded only when it can be filled completely; otherwise its cells are dropped and
    // the walk goes on with the next code. What a failed row has already used up depends on its
    // code: row 4 uses a banner number, row 8 uses the stories it took, and rows 1 and 9 use
    // nothing.
    struct Case {
        const char* what;
        std::vector<int> format;
        int main;
        int editorial;  // -1: no editorial list
        std::vector<int> rows;
        std::vector<std::string> cells;
        int adIndex;
    } cases[] = {
        {"row 4 without a story drops its ad but keeps the number", {4, 4}, 1, 0, {4},
         {"smallCellAds_P#1", "smallCell_P:m1"}, 2},
        {"a later row needing fewer stories still takes them", {1, 9, 5}, 1, 0, {5},
         {"smallCell_P:m1", "smallCellAds_P#1"}, 1},
        {"hero group failing on its medium story keeps the hero's story", {8, 0}, 1, 0, {}, {}, 0},
        {"hero group failing on its small story keeps both stories", {8, 0}, 2, 0, {}, {}, 0},
        {"hero group then hero", {8, 0}, 4, 0, {8, 0},
         {"heroCell_P:m1", "mediumCell_P:m2", "smallCell_P:m3", "heroCell_P:m4"}, 0},
        {"one story left for the rest in twos", {0, 3}, 2, 0, {0}, {"heroCell_P:m1"}, 0},
        {"rest in twos leaves an odd story", {3}, 5, 0, {2, 2}, {"smallCell_P:m1", "smallCell_P:m2",
                                                                "smallCell_P:m3", "smallCell_P:m4"}, 0},
        {"two stories left for the rest in threes", {11}, 2, 0, {}, {}, 0},
        {"rest in threes leaves two stories", {11}, 5, 0, {10}, {"smallCell_P:m1", "smallCell_P:m2",
                                                                 "smallCell_P:m3"}, 0},
        {"no editorial list keeps the main rows", {6, 2, 12}, 2, -1, {2}, {"smallCell_P:m1", "smallCell_P:m2"}, 0},
        {"editorial rows read only the editorial list", {12, 6}, 0, 2, {6}, {"entCell_P:e1", "entCell_P:e2"}, 0},
        {"ads and promos need no stories", {0, 7, 13, 14}, 0, 0, {7, 13, 14},
         {"smallCellNatiAd", "smallCellNatiAd", "ZTRNPromoCell_P", "conditionalPromoCell_P"}, 0},
        {"entries outside the table are skipped", {-1, 15, 0}, 1, 0, {0}, {"heroCell_P:m1"}, 0},
    };
    for (const auto& c : cases) {
        Value feed = ipadDoorFeed(c.main, c.editorial);
        // The empty landscape format leaves only the portrait pass. All cases share one source, so
        // this also relies on each call clearing the cells and counters of the one before.
        source->addDataWithMainFeeds(feed["main"], feed["editorial"], c.format, {});
        EXPECT_EQ(source->portraitLayout(), c.rows) << c.what;
        EXPECT_EQ(ipadDoorCells(source->portraitCellList()), c.cells) << c.what;
        EXPECT_EQ(source->AdIndexForPortrait(), c.adIndex) << c.what;
    }
}

TEST_F(IpadDoorDataSourceTest, BannerNumbersCountPerOrientation) {
    Value feed = ipadDoorFeed(6, 0);
    // Portrait takes m1 and m2, yet landscape begins again at m1 and at banner 1, since neither
    // the story position nor the ad count carries over between passes.
    source->addDataWithMainFeeds(feed["main"], feed["editorial"], {5, 4}, {9, 9});
    EXPECT_EQ(ipadDoorCells(source->portraitCellList()),
              (std::vector<std::string>{"smallCell_P:m1", "smallCellAds_P#1", "smallCellAds_P#2", "smallCell_P:m2"}));
    EXPECT_EQ(ipadDoorCells(source->landscapeCellList()),
              (std::vector<std::string>{"smallCell_L:m1", "smallCell_L:m2", "smallCellAds_L#1", "smallCell_L:m3",
                                        "smallCell_L:m4", "smallCellAds_L#2"}));
}

TEST_F(IpadDoorDataSourceTest, ALoadWithoutMainStoriesKeepsTheCells) {
    ASSERT_TRUE(IpadFormats::setNewsDoorLayoutFormat(*source, ipadDoorFeed(20, 6), "feature", "latest", true));
    const std::vector<std::string> portrait = ipadDoorCells(source->portraitCellList());
    const std::vector<std::string> landscape = ipadDoorCells(source->landscapeCellList());

    // The answers are an empty main list, a missing one, a main that is no list, no value, and an
    // array in place of the dictionary. Editorial stories alone are not enough for a load.
    const Value answers[] = {ipadDoorFeed(0, 6), Value::dictionary({{"editorial", ipadDoorStories("e", 6)}}),
                             Value::dictionary({{"main", Value("m1")}}), Value(), Value::array()};
    for (const Value& answer : answers) {
        EXPECT_FALSE(IpadFormats::setNewsDoorLayoutFormat(*source, answer, "feature", "latest", true))
            << answer.description();
        EXPECT_EQ(ipadDoorCells(source->portraitCellList()), portrait) << answer.description();
        EXPECT_EQ(ipadDoorCells(source->landscapeCellList()), landscape) << answer.description();
        EXPECT_EQ(source->AdIndexForPortrait(), 2);
    }
}

TEST_F(IpadDoorDataSourceTest, EachLoadStartsFromScratch) {
    ASSERT_TRUE(IpadFormats::setNewsDoorLayoutFormat(*source, ipadDoorFeed(20, 6), "feature", "latest", true));
    ASSERT_TRUE(IpadFormats::setNewsDoorLayoutFormat(*source, ipadDoorFeed(5, -1), "topic", "crime", true));
    // A short feed: row 4 still finds the last story after a row of two failed.
    EXPECT_EQ(source->portraitLayout(), (std::vector<int>{0, 14, 1, 5, 7, 4}));
    EXPECT_EQ(source->landscapeLayout(), (std::vector<int>{8, 14, 9, 7}));
    EXPECT_EQ(ipadDoorCells(source->portraitCellList()),
              (std::vector<std::string>{"heroCell_P:m1", "conditionalPromoCell_P", "mediumCell_P:m2",
                                        "mediumCell_P:m3", "smallCell_P:m4", "smallCellAds_P#1", "smallCellNatiAd",
                                        "smallCellNatiAd", "smallCellAds_P#2", "smallCell_P:m5"}));
    EXPECT_EQ(source->AdIndexForPortrait(), 2);
    EXPECT_EQ(source->AdIndexForLandscape(), 1);
    EXPECT_EQ(source->nativeAdIndex(), 4);

    // Unlike a load without main stories, an explicit reset does empty the lists and the native ad
    // count.
    source->resetDataSource();
    EXPECT_TRUE(source->portraitLayout().empty());
    EXPECT_EQ(source->landscapeCellList().count(), 0u);
    EXPECT_EQ(source->nativeAdIndex(), 0);
}
