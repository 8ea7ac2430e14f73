/*
 * Checks how the topic managers merge editorial picks into the main list, fill phone and pad rows,
 * and keep or drop a section's promo. Responses go through serializeModel into the shared
 * managers, and tests read assetList, conditionalPromo or trackingContext from there. Since that
 * state carries over from one build to the next, several tests build twice on purpose, either to
 * see the old list survive a failure or to see an old promo cleared. The final test loads a
 * section over a local server.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_managers/ZTRTopicManager.h"
#include "model_managers/ZTRTopicManager_iPad.h"
#include "platform/foundation/JSON.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class ZTRTopicManagerTest : public ListManagerTest {
protected:
    static Value buildPhone(const Value& response) {
        ZTRTopicManager::sharedManager()->serializeModel(response);
        return ZTRTopicManager::sharedManager()->assetList();
    }
    static Value buildPad(const Value& response) {
        ZTRTopicManager_iPad::sharedManager()->serializeModel(response);
        return ZTRTopicManager_iPad::sharedManager()->assetList();
    }
    // A Value taken out of the response still refers to the same dictionary, so setting keys on
    // topic changes the response that is returned.
    static Value promoResponse(const std::string& slug, const Value& label) {
        Value response = doorResponse(storyItems("main", 3), Value::array(), Value(), slug);
        Value topic = response["response"]["info"]["topic"];
        topic.set("conditionalPromoLabel", label);
        topic.set("conditionalPromoHeadlineShort", "Short " + slug);
        return response;
    }
};

// Pick k lands at index 3k + 3: three main rows come first, then a pick, then two main rows before
// each further pick. At most six picks are used, so 16 main rows with 8 picks still give 22 rows.
TEST_F(ZTRTopicManagerTest, EditorialPicksGoToEveryThirdRow) {
    struct Case {
        std::size_t main, editorial, rows;
    } cases[] = {{16, 6, 22}, {13, 6, 19}, {3, 1, 4}, {16, 8, 22}};
    for (const auto& c : cases) {
        Value picks = storyItems("ed", c.editorial);
        Value rows = buildPhone(doorResponse(storyItems("main", c.main), picks, Value(), "us"));
        ASSERT_EQ(rows.count(), c.rows) << c.main << "/" << c.editorial;
        std::size_t positions[] = {3, 6, 9, 12, 15, 18};
        // The bound of six keeps k inside positions when a case offers eight picks.
        for (std::size_t k = 0; k < std::min<std::size_t>(c.editorial, 6); ++k)
            EXPECT_EQ(rows.at(positions[k])["slug"], Value("ed-" + std::to_string(k))) << c.main << "/" << c.editorial;
    }
    // 13 main rows take all six picks, the last at the very end.
    Value rows = buildPhone(doorResponse(storyItems("main", 13), storyItems("ed", 6), Value(), "us"));
    EXPECT_EQ(rows.at(18)["slug"], Value("ed-5"));
}

// A pick can go at the end of the list but not beyond it. With 12 main rows and five picks placed
// there are 17 rows, so index 18 for the sixth pick is out of range and the whole build fails; 13
// main rows are the fewest that can take six.
TEST_F(ZTRTopicManagerTest, TooShortAMainListOrDataOfTheWrongKindFailsTheBuild) {
    Value previous = buildPhone(doorResponse(storyItems("main", 2), Value::array(), Value(), "us"));
    // Phone and pad keep separate lists, so each needs its own earlier build to compare with.
    Value padPrevious = buildPad(doorResponse(storyItems("main", 2), Value::array(), Value(), "us"));
    EXPECT_EQ(buildPhone(doorResponse(storyItems("main", 12), storyItems("ed", 6), Value(), "us")).identity(),
              previous.identity());
    expectFeedErrorAlert();
    EXPECT_EQ(buildPhone(listFixture("topic_data_text.json")).identity(), previous.identity());
    expectFeedErrorAlert();
    EXPECT_EQ(buildPad(listFixture("topic_data_text.json")).identity(), padPrevious.identity());
    expectFeedErrorAlert();
}

// The phone row carries is360 only when the item has both the flag and a media id. With either one
// missing the key is absent, not false, though videoPID is still set, to "" if there is no id.
TEST_F(ZTRTopicManagerTest, PhoneRowsUseTheSmallImageAndKeepThe360FlagWithAMediaIdOnly) {
    Value article = storyItem("content_article", "a");
    Value flagOnly = storyItem("content_video", "flag-only");
    flagOnly["quickView"]["files"]["data"].remove("mpxPublicId");
    flagOnly["quickView"]["files"]["data"].set("is360", true);
    Value idOnly = storyItem("content_video", "id-only");
    idOnly["quickView"]["files"]["data"].remove("is360");
    Value both = storyItem("content_video", "both");
    both["quickView"]["files"]["data"].set("is360", true);
    Value rows = buildPhone(doorResponse(Value::array({article, flagOnly, idOnly, both}), Value::array(), Value(), "us"));

    EXPECT_EQ(rows.at(0)["imagePath"], Value("http://img.example/small.png"));
    EXPECT_TRUE(rows.at(0)["description"].isNone());
    EXPECT_TRUE(rows.at(0)["quickViewText"].isNone());
    EXPECT_EQ(rows.at(0)["permalink"], Value("https://www.ztrnews.example/news/a"));
    EXPECT_EQ(plainText(rows.at(0)["quickView"]), "Body of a.\n");

    EXPECT_EQ(rows.at(1)["videoPID"], Value(""));
    EXPECT_TRUE(rows.at(1)["is360"].isNone());
    EXPECT_EQ(rows.at(2)["videoPID"], Value("pid-id-only"));
    EXPECT_TRUE(rows.at(2)["is360"].isNone());
    EXPECT_EQ(rows.at(3)["is360"], Value(true));
    EXPECT_EQ(rows.at(3)["videoDepth"], Value("NO"));
}

TEST_F(ZTRTopicManagerTest, PadRowsDateOnlyWithAZoneAndCountAtLeastOneStory) {
    Value rows = buildPad(listFixture("topic_pad_dates_and_depth.json"))["main"];
    ASSERT_EQ(rows.count(), 3u);
    EXPECT_EQ(rows.at(0)["publishedDate"], Value(""));
    EXPECT_EQ(plainText(rows.at(0)["subTitle"]), "     U.S.     ");
    EXPECT_EQ(colourAt(rows.at(0)["subTitle"], 7), accentRed());
    // Five spaces come first, so index 7 is the S and index 8 the last full stop: the accent
    // colour ends inside the label, one character before its end.
    EXPECT_TRUE(colourAt(rows.at(0)["subTitle"], 8).empty());
    EXPECT_EQ(rows.at(0)["articleDepth"], Value("YES"));
    // The count is the string "1" in this row but a number in the next, so code reading it must
    // accept both kinds.
    EXPECT_EQ(rows.at(0)["articleDepthCount"], Value("1"));
    EXPECT_EQ(rows.at(0)["articleDepthLinks"], json(R"(["l1"])"));
    EXPECT_EQ(rows.at(1)["publishedDate"], Value("2:30 AM"));
    EXPECT_EQ(rows.at(1)["articleDepthCount"], Value(3));
    EXPECT_EQ(rows.at(2)["publishedDate"], Value(""));
    EXPECT_EQ(rows.at(2)["videoPID"], Value("vid"));
    EXPECT_EQ(rows.at(2)["topicSlug"], Value("us"));
    // Pad rows leave the permalink out altogether, unlike the phone rows.
    for (const Value& row : rows.arrayRef()) EXPECT_TRUE(row["permalink"].isNone()) << row["slug"].description();
}

// Both devices run the same steps, because each manager keeps its own promo.
TEST_F(ZTRTopicManagerTest, OneSectionsPromoNeverShowsOnAnothersDoor) {
    for (bool pad : {false, true}) {
        auto build = [pad](const Value& response) { pad ? buildPad(response) : buildPhone(response); };
        auto promo = [pad] {
            return pad ? ZTRTopicManager_iPad::sharedManager()->conditionalPromo()
                       : ZTRTopicManager::sharedManager()->conditionalPromo();
        };
        build(promoResponse("politics", "Election Guide"));
        ASSERT_TRUE(promo()) << pad;
        EXPECT_EQ(promo()->label(), Value("Election Guide"));
        EXPECT_EQ(promo()->headlineShort(), Value("Short politics"));
        for (const Value& label : {Value(), Value(""), Value::null()}) {
            // The politics promo is built again for each label so that there is something to
            // clear; otherwise the second and third labels would start from a manager already
            // without a promo.
            build(promoResponse("politics", "Election Guide"));
            // A missing label, an empty one and a null one must all remove the earlier promo, even
            // though this response still has a short headline.
            build(promoResponse("us", label));
            EXPECT_FALSE(promo()) << pad << " " << label.description();
        }
    }
}

TEST_F(ZTRTopicManagerTest, TheLoadCarriesTheSectionsContext) {
    server.get("/api/v1/topic/us",
               Reply::json(*platform::json::serialize(doorResponse(storyItems("main", 3), Value::array(), Value(), "us"))));
    auto result = load([](auto block) { ZTRTopicManager::loadModel(std::string("us"), block); });
    EXPECT_EQ(result->calls, 1);
    EXPECT_EQ(result->result.count(), 3u);
    // The context is read from the shared manager after the load, as the block's result holds only
    // the rows.
    Value context = ZTRTopicManager::sharedManager()->trackingContext();
    EXPECT_EQ(context["screenName"], Value("/us"));
    EXPECT_EQ(context["pageType"], Value("category_door"));
}

}  // namespace
}  // namespace ztr::test
