/*
 * Checks the rows that the phone and iPad in-depth managers make of collection feeds. The tests
 * share one fixture and pass it to both builds, which agree on story counts, slugs and links but
 * differ in their titles, dates and image keys. Both return a plain array here, so an index means
 * the same collection in either list. The managers are shared, and each build replaces what the
 * one before it left.
 */
#include <gtest/gtest.h>

#include <string>

#include "model_managers/ZTRInDepthManager.h"
#include "model_managers/ZTRInDepthManager_iPad.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class ZTRInDepthManagerTest : public ListManagerTest {
protected:
    static Value buildPhone(const Value& response) {
        ZTRInDepthManager::sharedManager()->serializeModel(response);
        return ZTRInDepthManager::sharedManager()->assetList();
    }
    static Value buildPad(const Value& response) {
        ZTRInDepthManager_iPad::sharedManager()->serializeModel(response);
        return ZTRInDepthManager_iPad::sharedManager()->assetList();
    }
};

// Rows 0 and 2 expect the cap as text, row 1 as a number. Row 5 shows that the apostrophe is
// written even when a row gets no other field.
TEST_F(ZTRInDepthManagerTest, StoryCountsAreCappedAndAnApostropheStandsForNone) {
    Value feed = listFixture("in_depth_collections.json");
    for (const Value& rows : {buildPhone(feed), buildPad(feed)}) {
        ASSERT_EQ(rows.count(), 6u);  // no collection is dropped
        EXPECT_EQ(rows.at(0)["itemCount"], Value("999"));
        EXPECT_EQ(rows.at(1)["itemCount"], Value(999));
        EXPECT_EQ(rows.at(2)["itemCount"], Value("999"));
        EXPECT_EQ(rows.at(3)["itemCount"], Value("'"));
        EXPECT_EQ(rows.at(4)["itemCount"], Value("'"));
        EXPECT_EQ(rows.at(5), json(R"({"itemCount": "'"})"));
    }
}

TEST_F(ZTRInDepthManagerTest, UpdateDatesUpperCasedOnThePhoneOnly) {
    Value feed = listFixture("in_depth_collections.json");
    Value phone = buildPhone(feed), pad = buildPad(feed);
    // 22:05 UTC is still January 14 in New York.
    EXPECT_EQ(phone.at(0)["dateUpdated"], Value("JAN 14, 2027"));
    EXPECT_EQ(pad.at(0)["dateUpdated"], Value("Jan 14, 2027"));
    // Without a zone the date is read in New York.
    EXPECT_EQ(pad.at(1)["dateUpdated"], Value("Jan 10, 2027"));
    // Collections 3 and 4 get no dateUpdated key at all, so a reader has to test for its absence
    // and not for an empty text.
    for (const Value& rows : {phone, pad}) {
        EXPECT_TRUE(rows.at(3)["dateUpdated"].isNone());
        EXPECT_TRUE(rows.at(4)["dateUpdated"].isNone());
    }
}

// Only the iPad adds the plain titleText and a promoImage, and the latter can be absent there too,
// as in row 2.
TEST_F(ZTRInDepthManagerTest, PhoneAndPadRowFields) {
    Value feed = listFixture("in_depth_collections.json");
    Value phone = buildPhone(feed).at(0), pad = buildPad(feed).at(0);
    EXPECT_EQ(fontAt(phone["title"], 0), (std::pair<std::string, double>{"HelveticaNeue-Thin", 27}));
    EXPECT_TRUE(phone["titleText"].isNone());
    EXPECT_TRUE(phone["promoImage"].isNone());
    EXPECT_EQ(fontAt(pad["title"], 0), (std::pair<std::string, double>{"HelveticaNeue-Thin", 64}));
    EXPECT_EQ(pad["titleText"], Value("Harbor Town Grows"));
    EXPECT_EQ(pad["promoImage"], Value("landscape.png"));
    for (const Value& row : {phone, pad}) {
        EXPECT_EQ(row["slug"], Value("harbor"));
        EXPECT_EQ(row["permalink"], Value("https://www.ztrnews.example/harbor"));
        EXPECT_TRUE(row["typeName"].isNone());
    }
    Value nulls = buildPad(feed).at(4);
    EXPECT_EQ(nulls, json(R"({"itemCount": "'"})"));
    EXPECT_TRUE(buildPad(feed).at(2)["promoImage"].isNone());
}

TEST_F(ZTRInDepthManagerTest, OnlyThePhoneListHasTheCollectionSlug) {
    Value feed = listFixture("in_depth_collections.json");
    buildPhone(feed);
    buildPad(feed);
    EXPECT_EQ(ZTRInDepthManager::sharedManager()->assetListInfo(), json(R"({"slug": "in-depth"})"));
    EXPECT_EQ(ZTRInDepthManager_iPad::sharedManager()->serializedLists().count(), 1u);
    // This data holds no collection. The list and info of the earlier build are replaced by empty
    // ones, not kept, and no alert goes up. The screen name stays "/in-depth" whatever slug the
    // feed gives.
    buildPhone(json(R"({"response": {"info": {"topic": {"slug": "not-a-collection"}}, "data": {"a": 1}}})"));
    EXPECT_EQ(ZTRInDepthManager::sharedManager()->serializedLists(), json(R"({"main": [], "info": {}})"));
    EXPECT_EQ(ZTRInDepthManager::sharedManager()->trackingContext()["screenName"], Value("/in-depth"));
    EXPECT_FALSE(alert());
}

}  // namespace
}  // namespace ztr::test
