/*
 * Builds rows from sub-topic feeds with the phone and pad managers and checks what they hold. Most
 * tests pass a response straight to serializeModel and read assetList back from the shared
 * manager, so results live in singletons that outlast a single build. That is how a failed build
 * shows up: the list from the build before is still in place. The last test takes the longer path,
 * through loadModel and a local server.
 */
#include <gtest/gtest.h>

#include <string>

#include "model_managers/ZTRTallybookSubTopicManager.h"
#include "model_managers/ZTRTallybookSubTopicManager_iPad.h"
#include "platform/foundation/JSON.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class ZTRTallybookSubTopicManagerTest : public ListManagerTest {
protected:
    // The phone list comes back as a plain array of rows, while the pad list is a dictionary with
    // "main" and "editorial" arrays.
    static Value buildPhone(const Value& response) {
        ZTRTallybookSubTopicManager::sharedManager()->serializeModel(response);
        return ZTRTallybookSubTopicManager::sharedManager()->assetList();
    }
    static Value buildPad(const Value& response) {
        ZTRTallybookSubTopicManager_iPad::sharedManager()->serializeModel(response);
        return ZTRTallybookSubTopicManager_iPad::sharedManager()->assetList();
    }
};

TEST_F(ZTRTallybookSubTopicManagerTest, EveryItemIsARowInFeedOrderAndNoPromoIsRead) {
    Value response = dataResponse(storyItems("item", 20), "markets");
    // The label is really in the feed, so the missing promo below shows that these managers ignore
    // it, not that there was nothing to read.
    response["response"]["info"]["topic"].set("conditionalPromoLabel", "Markets Live");
    Value rows = buildPhone(response);
    ASSERT_EQ(rows.count(), 20u);
    for (std::size_t i = 0; i < 20; ++i) {
        EXPECT_EQ(rows.at(i)["slug"], Value("item-" + std::to_string(i)));
        EXPECT_EQ(rows.at(i)["hasLabel"], Value("NO"));
        EXPECT_TRUE(rows.at(i)["label"].isNone());
    }
    EXPECT_EQ(rows.at(0)["imagePath"], Value("http://img.example/small.png"));
    Value pad = buildPad(response);
    EXPECT_EQ(pad["main"].count(), 20u);
    EXPECT_EQ(pad["editorial"], Value::array());
    EXPECT_FALSE(ZTRTallybookSubTopicManager::sharedManager()->conditionalPromo());
    EXPECT_FALSE(ZTRTallybookSubTopicManager_iPad::sharedManager()->conditionalPromo());
    EXPECT_EQ(ZTRTallybookSubTopicManager::sharedManager()->trackingContext()["screenName"], Value("/markets"));
}

// Three videos separate the two fields: a flag without an id gives "" and true, no files at all
// gives "" for both, and a full item gives its id and false.
TEST_F(ZTRTallybookSubTopicManagerTest, TheMediaStepKeepsThe360FlagWithoutAMediaId) {
    Value flagOnly = storyItem("content_video", "flag-only");
    flagOnly["quickView"]["files"]["data"].remove("mpxPublicId");
    flagOnly["quickView"]["files"]["data"].set("is360", true);
    Value noFiles = storyItem("content_video", "no-files");
    noFiles["quickView"].remove("files");
    Value full = storyItem("content_video", "full");
    Value rows = buildPhone(dataResponse(Value::array({flagOnly, noFiles, full})));
    EXPECT_EQ(rows.at(0)["videoPID"], Value(""));
    EXPECT_EQ(rows.at(0)["is360"], Value(true));
    EXPECT_EQ(rows.at(1)["videoPID"], Value(""));
    EXPECT_EQ(rows.at(1)["is360"], Value(""));
    EXPECT_EQ(rows.at(2)["videoPID"], Value("pid-full"));
    EXPECT_EQ(rows.at(2)["is360"], Value(false));
}

TEST_F(ZTRTallybookSubTopicManagerTest, DataOfTheWrongKindFailsThePhoneBuildButGivesThePadNoItems) {
    Value previous = buildPhone(dataResponse(storyItems("item", 2)));
    // The rows sit one level too deep, in a dictionary where the managers expect an array.
    Value response = dataResponse(Value::dictionary({{"main", storyItems("item", 2)}}));
    // Comparing identity rather than content proves that the old list object was left alone and
    // not rebuilt with equal rows.
    EXPECT_EQ(buildPhone(response).identity(), previous.identity());
    expectFeedErrorAlert();
    Value pad = buildPad(response);
    EXPECT_EQ(pad["main"], Value::array());
    EXPECT_EQ(pad["editorial"], Value::array());
    // The phone's alert must be gone by now, since this checks that the pad build raised none of
    // its own.
    EXPECT_FALSE(alert());
}

TEST_F(ZTRTallybookSubTopicManagerTest, APadItemOfTheWrongKindKeepsItsRowBlank) {
    // The text item is not skipped: two items give two rows, so row positions still match feed
    // positions.
    Value pad = buildPad(dataResponse(Value::array({storyItem("content_article", "a"), Value("stray text")})));
    ASSERT_EQ(pad["main"].count(), 2u);
    EXPECT_EQ(pad["main"].at(0)["slug"], Value("a"));
    EXPECT_EQ(pad["main"].at(1)["slug"], Value(""));
    EXPECT_EQ(pad["main"].at(1)["title"], Value(""));
}

TEST_F(ZTRTallybookSubTopicManagerTest, TheLoadAsksForTheSubTopic) {
    server.get("/api/v1/tallybook/", Reply::json(*platform::json::serialize(dataResponse(storyItems("item", 2), "money"))));
    auto result = load([](auto block) { ZTRTallybookSubTopicManager::loadModel(std::string("money"), block); });
    EXPECT_EQ(result->calls, 1);
    EXPECT_EQ(result->result.count(), 2u);
    ASSERT_EQ(server.requests().size(), 1u);
    // The sub-topic travels in the query string and not in the path, so the route above would
    // match whatever topic was asked for.
    EXPECT_NE(server.requests()[0].query.find("&topics=money"), std::string::npos);
}

}  // namespace
}  // namespace ztr::test
