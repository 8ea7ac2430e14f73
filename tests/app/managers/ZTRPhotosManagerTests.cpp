/*
 * Feeds gallery responses straight into the shared photos manager and checks the rows, info and
 * tracking context that come out. The build helper joins the two calls involved: serializeModel
 * turns a response into stored lists, and assetList hands back the rows just stored. The manager
 * is shared, so a second build replaces the lists of the first, and a test reads its results
 * before building again.
 */
#include <gtest/gtest.h>

#include <string>

#include "model_managers/ZTRPhotosManager.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class ZTRPhotosManagerTest : public ListManagerTest {
protected:
    static Value build(const Value& response) {
        ZTRPhotosManager::sharedManager()->serializeModel(response);
        return ZTRPhotosManager::sharedManager()->assetList();
    }
};

TEST_F(ZTRPhotosManagerTest, GalleriesWithoutImagesAreDroppedInFeedOrder) {
    Value rows = build(listFixture("photos_galleries.json"));
    // A gallery that lacks just the medium crop keeps its row, as the second slug shows. The count
    // is asserted because the reads by index below rely on it.
    ASSERT_EQ(rows.count(), 3u);
    EXPECT_EQ(rows.at(0)["slug"], Value("storm"));
    EXPECT_EQ(rows.at(1)["slug"], Value("no-medium"));
    EXPECT_EQ(rows.at(2)["slug"], Value("untitled"));
    for (const Value& row : rows.arrayRef()) EXPECT_EQ(row["typeName"], Value("content_gallery"));
}

TEST_F(ZTRPhotosManagerTest, RowFields) {
    Value rows = build(listFixture("photos_galleries.json"));
    Value storm = rows.at(0);
    EXPECT_EQ(fontAt(storm["title"], 0), (std::pair<std::string, double>{"HelveticaNeue-Thin", 27}));
    EXPECT_EQ(fontAt(storm["title6Plus"], 0), (std::pair<std::string, double>{"HelveticaNeue-Thin", 31}));
    EXPECT_TRUE(storm["title6"].isNone());
    EXPECT_EQ(storm["titleText"], Value("Storm Over the Cape"));
    EXPECT_EQ(storm["imagePath"], Value("m.png"));
    EXPECT_EQ(storm["imagePath_Large_Landscape"], Value("ll.png"));
    EXPECT_EQ(storm["imagePath_Large_Portrait"], Value("lp.png"));
    EXPECT_EQ(storm["galleryCount"], Value(12));
    EXPECT_EQ(storm["permalink"], Value("https://www.ztrnews.example/pictures/storm"));

    Value noMedium = rows.at(1);
    EXPECT_EQ(noMedium["imagePath"], Value(""));
    EXPECT_EQ(noMedium["imagePath_Large_Landscape"], Value("ll2.png"));
    // Without a permalink: the settings' default share link.
    EXPECT_EQ(noMedium["permalink"], Value("https://www.ztrnews.example/DefaultShareLink"));

    Value untitled = rows.at(2);
    // Title and date keys are left out of this row, while the missing image path is written as
    // empty text, so a reader of rows meets both forms of absence.
    for (const char* key : {"title", "titleText", "title6Plus", "publishedDate"}) EXPECT_TRUE(untitled[key].isNone()) << key;
    EXPECT_EQ(untitled["imagePath"], Value(""));
}

TEST_F(ZTRPhotosManagerTest, TheTimeIsATwentyFourHourClockWithItsMarker) {
    Value rows = build(listFixture("photos_galleries.json"));
    // 20:45 UTC is 15:45 in New York.
    EXPECT_EQ(rows.at(0)["publishedDate"], Value("15:45 PM"));
    EXPECT_EQ(rows.at(1)["publishedDate"], Value("01:05 AM"));
    auto runs = runsOf(rows.at(0)["subTitle"]);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].text, "15:45 PM");
    EXPECT_EQ(runs[0].colour, systemRed());
    EXPECT_EQ(runs[1].text, "     Weather     ");
    EXPECT_EQ(runs[2].attachmentImage, "door-gallery-24x24-");
    EXPECT_EQ(runs[3].text, " PHOTOS");
    EXPECT_EQ(runs[3].size, 12);
    // Time and topic are both missing and print as (null): two times 6 characters plus two gaps of
    // 5 blanks make the 22 compared.
    EXPECT_EQ(plainText(rows.at(2)["subTitle"]).substr(0, 22), "(null)     (null)     ");
}

TEST_F(ZTRPhotosManagerTest, InfoAndContext) {
    build(listFixture("photos_galleries.json"));
    auto manager = ZTRPhotosManager::sharedManager();
    EXPECT_EQ(manager->assetListInfo(), json(R"({"slug": "pictures"})"));
    EXPECT_EQ(manager->trackingContext()["screenName"], Value("/pictures"));
    // Text in place of the list and of the info dictionary gives empty ones and raises no alert.
    build(json(R"({"response": {"data": "none", "info": "none"}})"));
    EXPECT_EQ(manager->serializedLists(), json(R"({"main": [], "info": {}})"));
    EXPECT_FALSE(alert());
}

}  // namespace
}  // namespace ztr::test
