/*
 * Checks how the shared popular manager turns one feed into a single flat list of three sections
 * (views, shares, comments), with a header row before the stories of each. Most tests hand a
 * response to serializeModel through the build helper and read assetList. The last one goes
 * through loadModel and the loopback server instead, because the alert and the request query
 * belong to a full load. Row numbers in the tests count the headers too.
 */
#include <gtest/gtest.h>

#include <string>

#include "model_managers/ZTRPopularManager.h"
#include "platform/foundation/JSON.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class ZTRPopularManagerTest : public ListManagerTest {
protected:
    static Value build(const Value& response) {
        ZTRPopularManager::sharedManager()->serializeModel(response);
        return ZTRPopularManager::sharedManager()->assetList();
    }
    // Makes stories whose metric is ten times their position, so a count read from a row tells
    // which story it came from: the slug "shares-1" goes with the count 10.
    static Value section(const char* metric, std::size_t count) {
        Value items = Value::array();
        for (std::size_t i = 0; i < count; ++i)
            items.push(Value::dictionary({{"typeName", "content_article"},
                                          {"title", "Story " + std::to_string(i)},
                                          {"slug", std::string(metric) + "-" + std::to_string(i)},
                                          {"metrics", Value::dictionary({{metric, 10 * i}})}}));
        return items;
    }
};

TEST_F(ZTRPopularManagerTest, ThreeSectionsEachOpenedByAHeader) {
    // An empty feed still gives the three headers, so a list without stories is not an empty list.
    EXPECT_EQ(build(json("{}")), json(R"([{"typeName": "header", "title": "Most Popular"},
                                          {"typeName": "header", "title": "Most Shared"},
                                          {"typeName": "header", "title": "Most Discussed"}])"));
    Value rows = build(dataResponse(Value::dictionary({{"popular_views", section("views", 5)},
                                                       {"popular_shares", section("shares", 5)},
                                                       {"popular_comments", section("comments", 5)}})));
    // Three sections of one header and five stories make 18 rows, which puts the headers at 0, 6
    // and 12.
    ASSERT_EQ(rows.count(), 18u);
    EXPECT_EQ(rows.at(0)["title"], Value("Most Popular"));
    EXPECT_EQ(rows.at(6)["title"], Value("Most Shared"));
    EXPECT_EQ(rows.at(12)["title"], Value("Most Discussed"));
    // The index is text, not a number, and starts again at "1" after each header.
    for (std::size_t header : {0u, 6u, 12u})
        for (std::size_t i = 1; i <= 5; ++i) EXPECT_EQ(rows.at(header + i)["index"], Value(std::to_string(i)));
    // Row 8 is two past the header at 6, so it is the second shared story, the one made with i =
    // 1.
    Value story = rows.at(8);
    EXPECT_EQ(story["slug"], Value("shares-1"));
    EXPECT_EQ(story["count"], Value(10));
    EXPECT_EQ(fontAt(story["title"], 0), (std::pair<std::string, double>{"HelveticaNeue-Thin", 25}));
    for (const char* key : {"permalink", "imagePath", "publishedDate", "titleText"}) EXPECT_TRUE(story[key].isNone());
    EXPECT_EQ(ZTRPopularManager::sharedManager()->trackingContext()["screenName"], Value("/popular"));
}

TEST_F(ZTRPopularManagerTest, TheCountIsRedAndItsWordDarkGrey) {
    Value rows = build(listFixture("popular_media_ids.json"));
    struct Case {
        std::size_t row;
        const char* text;
        std::size_t redLength;
    } cases[] = {
        {1, "1234 VIEWS", 4},      // the blank goes with the word
        {5, "1234 SHARES", 5},     // the blank stays red
        {7, "1234 COMMENTS", 5},
        {2, "99 VIEWS", 2},
    };
    // The two runs must join to the whole line, so the red length also fixes where the grey one
    // starts: with 4 red characters of "1234 VIEWS" the grey run is " VIEWS", with 5 of "1234
    // SHARES" it is "SHARES".
    for (const auto& c : cases) {
        Value line = rows.at(c.row)["subTitle"];
        auto runs = runsOf(line);
        ASSERT_EQ(runs.size(), 2u) << c.text;
        EXPECT_EQ(runs[0].text + runs[1].text, c.text);
        EXPECT_EQ(runs[0].text.size(), c.redLength) << c.text;
        EXPECT_EQ(runs[0].colour, accentRed());
        EXPECT_EQ(runs[1].colour, darkGrey());
        EXPECT_EQ(runs[0].font, "HelveticaNeue");
        EXPECT_EQ(runs[0].size, 14);
    }
}

TEST_F(ZTRPopularManagerTest, MediaIdsFromFilesThenTheRelatedVideo) {
    Value rows = build(listFixture("popular_media_ids.json"));
    // Three views stories, one shares story and one comments story, with their headers at 0, 4 and
    // 6, make the 8 rows.
    ASSERT_EQ(rows.count(), 8u);
    EXPECT_EQ(rows.at(1)["mpxPublicId"], Value("files-id"));
    EXPECT_EQ(rows.at(1)["is360"], Value(true));
    EXPECT_EQ(rows.at(2)["mpxPublicId"], Value("related-id"));
    EXPECT_EQ(rows.at(2)["is360"], Value(""));  // the views section writes the flag, empty when missing
    EXPECT_EQ(rows.at(3)["mpxPublicId"], Value(""));
    EXPECT_EQ(rows.at(3)["is360"], Value(""));
    EXPECT_EQ(rows.at(5)["mpxPublicId"], Value("related-id"));
    EXPECT_TRUE(rows.at(5)["is360"].isNone());  // shares and comments never do
    EXPECT_EQ(rows.at(7)["mpxPublicId"], Value(""));
    EXPECT_TRUE(rows.at(7)["is360"].isNone());
}

TEST_F(ZTRPopularManagerTest, AMalformedFeedShowsTheFeedErrorAndKeepsTheList) {
    // The first load stores a good list. The same path then answers with the malformed feed, so
    // the second load has something to keep.
    server.get("/api/v1/popular/", Reply::fixture("app/lists/popular_media_ids.json", "application/json"));
    auto first = load([](auto block) { ZTRPopularManager::loadModel(std::nullopt, block); });
    ASSERT_EQ(first->result.count(), 8u);
    server.get("/api/v1/popular/", Reply::fixture("app/lists/popular_metrics_text.json", "application/json"));
    auto second = load([](auto block) { ZTRPopularManager::loadModel(std::nullopt, block); });
    EXPECT_EQ(second->calls, 1);
    EXPECT_FALSE(second->error);
    EXPECT_TRUE(second->alertWasUp);
    // Comparing identities is stricter than comparing contents: the callback must receive the very
    // list of the first load, not an equal one built again. The failure shows in the alert alone,
    // as the callback still runs once and without an error.
    EXPECT_EQ(second->result.identity(), first->result.identity());
    expectFeedErrorAlert();
    ASSERT_EQ(server.requests().size(), 2u);
    EXPECT_NE(server.requests()[0].query.find("&limit=5&start=0"), std::string::npos);  // a phone asks for 5
}

}  // namespace
}  // namespace ztr::test
