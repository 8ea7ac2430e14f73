/*
 * Checks how a front-door feed becomes rows, by giving made-up or fixture JSON to the phone and
 * iPad feature managers and reading back their lists. The build tests go through buildPhone and
 * buildPad, which serialize into a shared manager and then return what it holds. The phone yields
 * one flat array with picks and shows worked in, the iPad a dictionary with lists such as "main"
 * and "editorial". Two tests go through a stubbed server instead, for the load block and the log
 * report.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model_managers/ZTRFeatureManager.h"
#include "model_managers/ZTRFeatureManager_iPad.h"
#include "platform/foundation/JSON.h"
#include "platform/ui/UIImage.h"
#include "settings/ZTRConfigurationReport.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

// The keys the iPad per-row guard blanks.
constexpr const char* kPadGuardedKeys[] = {"heroImage", "mediumImage", "enterpriseImage", "smallImage",
                                           "title",     "description", "slug",            "label"};

class ZTRFeatureManagerTest : public ListManagerTest {
protected:
    // The result alone does not tell success from failure: the manager is shared, and a build that
    // fails leaves the earlier list in assetList(). Compare identity() with an earlier result, or
    // look for the alert.
    static Value buildPhone(const Value& response) {
        ZTRFeatureManager::sharedManager()->serializeModel(response);
        return ZTRFeatureManager::sharedManager()->assetList();
    }
    // Callers pick ["main"] or ["editorial"] before they index rows, which buildPhone's flat array
    // does not need.
    static Value buildPad(const Value& response) {
        ZTRFeatureManager_iPad::sharedManager()->serializeModel(response);
        return ZTRFeatureManager_iPad::sharedManager()->assetList();
    }
    // Adds one entry per row, also for a row without a slug, so that an index in the result is the
    // row's index in the list.
    static std::vector<std::string> slugs(const Value& rows) {
        std::vector<std::string> result;
        for (const Value& row : rows.arrayRef()) result.push_back(row["slug"].description());
        return result;
    }
    // Editorial items of node "editorial", labelled "L0", "L1", ...
    static Value editorials(std::size_t count) {
        Value items = storyItems("ed", count);
        // storyItem has already set jsonNodeName to "main", and the phone would write no label for
        // that node, so it has to be overwritten here.
        for (std::size_t i = 0; i < count; ++i) {
            items.at(i).set("jsonNodeName", "editorial");
            items.at(i).set("metaData", Value::dictionary({{"label", "L" + std::to_string(i)}}));
        }
        return items;
    }
    // Shows are keyed by name in a dictionary, not listed in an array. Each gets an mpxPublicId,
    // without which the phone build makes no row of it.
    static Value shows(std::size_t count) {
        Value result = Value::dictionary();
        for (std::size_t i = 0; i < count; ++i)
            result.set("Show " + std::to_string(i), Value::dictionary({{"title", "Show " + std::to_string(i)},
                                                                        {"slug", "show-" + std::to_string(i)},
                                                                        {"mpxPublicId", "spid-" + std::to_string(i)}}));
        return result;
    }
};

// Picks are inserted one at a time at rows 3, 7, 10, 14, 17 and 21 of the growing list, so each
// target counts the picks already placed. With 16 main rows, five picks make 21 entries, and the
// sixth still fits at row 21, the very end.
TEST_F(ZTRFeatureManagerTest, EditorialPicksGoToTheirRowsAndShowsToTheEnd) {
    struct Case {
        std::size_t main, editorial, shows;
        std::vector<std::size_t> editorialRows;  // where ed-0, ed-1, ... end
        std::size_t rows;
    } cases[] = {
        {19, 6, 2, {3, 7, 10, 14, 17, 21}, 27},
        {19, 7, 0, {3, 7, 10, 14, 17, 21}, 25},  // the seventh is built and dropped
        {16, 6, 0, {3, 7, 10, 14, 17, 21}, 22},  // the shortest main list that takes all six
        {3, 1, 1, {3}, 5},                        // an insertion at the very end
        {0, 0, 2, {}, 2},
    };
    for (const auto& c : cases) {
        Value rows = buildPhone(doorResponse(storyItems("main", c.main), editorials(c.editorial), shows(c.shows)));
        ASSERT_TRUE(rows.isArray());
        // Asserted before any indexing, because order[...] below has no bounds check and would
        // read past the end of a short list.
        ASSERT_EQ(rows.count(), c.rows) << c.main << "/" << c.editorial;
        std::vector<std::string> order = slugs(rows);
        for (std::size_t k = 0; k < c.editorialRows.size(); ++k)
            EXPECT_EQ(order[c.editorialRows[k]], "ed-" + std::to_string(k)) << c.main << "/" << c.editorial;
        // Main rows keep their order around the picks; shows close the list.
        std::vector<std::string> mainOrder;
        for (const auto& slug : order)
            if (slug.rfind("main-", 0) == 0) mainOrder.push_back(slug);
        ASSERT_EQ(mainOrder.size(), c.main);
        for (std::size_t i = 0; i < c.main; ++i) EXPECT_EQ(mainOrder[i], "main-" + std::to_string(i));
        // Only the type of the closing rows is checked, not which show stands where. The first of
        // them is at c.rows - c.shows, in the first case 27 - 2 = 25.
        for (std::size_t s = 0; s < c.shows; ++s)
            EXPECT_EQ(rows.at(c.rows - c.shows + s)["typeName"], Value("content_show"));
        for (const auto& slug : order) EXPECT_NE(slug, "ed-6");
    }
}

// An insertion beyond the end of the list gives up the whole build: no partial list is published,
// the old list and its timestamp stay, and the feed error alert goes up.
TEST_F(ZTRFeatureManagerTest, TooShortAMainListFailsTheWholeBuildAndKeepsThePreviousList) {
    Value previous = buildPhone(doorResponse(storyItems("main", 4), Value::array()));
    ASSERT_EQ(previous.count(), 4u);
    double stamp = ZTRFeatureManager::sharedManager()->timestamp();
    // The clock moves on so that a timestamp written by a failed build would differ from the stamp
    // taken above.
    advance(5);
    // 5 main and 2 picks: the second goes to row 7 of a list of 6. 15 and 6: the sixth to 21 of 20.
    for (auto [main, editorial] : {std::pair<std::size_t, std::size_t>{5, 2}, {15, 6}, {2, 1}}) {
        // With 2 main rows and 1 pick even the first insertion misses, at row 3 of a list of 2.
        Value rows = buildPhone(doorResponse(storyItems("main", main), editorials(editorial)));
        EXPECT_EQ(rows.identity(), previous.identity()) << main << "/" << editorial;
        expectFeedErrorAlert();
    }
    EXPECT_EQ(ZTRFeatureManager::sharedManager()->timestamp(), stamp);
}

// A pick of node "editorial" gets its label between two blanks on each side and no hasLabel key.
// Main rows and picks of another node get hasLabel "NO" and no label.
TEST_F(ZTRFeatureManagerTest, TheLabelRuleOfEditorialPicks) {
    Value picks = editorials(3);
    picks.at(1).remove("metaData");                   // node "editorial" without a label: four blanks
    picks.at(2).set("jsonNodeName", "main");          // a pick of another node: no label
    Value rows = buildPhone(doorResponse(storyItems("main", 12), picks));
    Value first = rows.at(3), second = rows.at(7), third = rows.at(10);
    EXPECT_EQ(first["label"], Value("  L0  "));
    EXPECT_TRUE(first["hasLabel"].isNone());
    EXPECT_EQ(second["label"], Value("    "));
    EXPECT_TRUE(second["hasLabel"].isNone());
    EXPECT_TRUE(third["label"].isNone());
    EXPECT_EQ(third["hasLabel"], Value("NO"));
    EXPECT_EQ(rows.at(0)["hasLabel"], Value("NO"));
    EXPECT_TRUE(rows.at(0)["label"].isNone());
}

// A show that does not qualify is skipped with a warning, and the build goes on without an alert.
// The second row shows that a slug may be absent: the row is then made without that key.
TEST_F(ZTRFeatureManagerTest, ShowRowsNeedAMediaIdAndASlugThatIsNotNull) {
    Value rows = buildPhone(listFixture("feature_shows.json"));
    ASSERT_EQ(rows.count(), 2u);
    EXPECT_EQ(rows.at(0), json(R"({"typeName": "content_show", "topic": "Morning Show", "title": "Morning Show",
                                   "slug": "morning-show", "showMpxPublicId": "show-1"})"));
    EXPECT_EQ(rows.at(1), json(R"({"typeName": "content_show", "topic": "No Slug", "title": "No Slug",
                                   "showMpxPublicId": "show-5"})"));
    EXPECT_EQ(log->count("[WARNING]"), 4u);
    EXPECT_TRUE(log->contains("Malformed content_show item: "));
    EXPECT_FALSE(alert());
}

// The phone puts an ad entry after the first eight photos, even when none follow, and a second one
// when there are more than sixteen. With 17 photos that is eight, the ad at 8, eight more, the ad
// at 17 and the last photo: 17 + 2 = 19 entries. The iPad list has photos only.
TEST_F(ZTRFeatureManagerTest, GalleryPhotosGetAdPlaceholders) {
    struct Case {
        int photos;
        std::size_t phoneEntries;
        std::vector<std::size_t> adAt;
        std::size_t padEntries;
    } cases[] = {
        {0, 1, {0}, 0}, {8, 9, {8}, 8}, {9, 10, {8}, 9}, {16, 17, {8}, 16}, {17, 19, {8, 17}, 17},
    };
    for (const auto& c : cases) {
        Value item = storyItem("content_gallery", "g", c.photos);
        // Without quickView the item has no photo list at all. The phone still gives an array,
        // with the ad as its single entry, while the iPad's count is 0.
        if (c.photos == 0) item.remove("quickView");
        Value phone = buildPhone(doorResponse(Value::array({item}), Value::array())).at(0)["photos"];
        Value pad = buildPad(doorResponse(Value::array({item}), Value::array()))["main"].at(0)["photos"];
        ASSERT_EQ(phone.count(), c.phoneEntries) << c.photos;
        std::vector<std::size_t> adAt;
        for (std::size_t i = 0; i < phone.count(); ++i)
            if (phone.at(i) == Value("Ad Goes Here")) adAt.push_back(i);
        EXPECT_EQ(adAt, c.adAt) << c.photos;
        EXPECT_EQ(pad.count(), c.padEntries) << c.photos;
        if (c.photos > 0) {
            EXPECT_EQ(pad.at(0), Value("photo-0"));
        }
    }
}

// The line is one styled text: the stamp, the topic between blanks, then for videos and galleries
// an icon attachment and a word. Five blanks follow the stamp. The red span takes the first of
// them along with the seven characters of "2:30 AM", which leaves four at the start of the next
// run.
TEST_F(ZTRFeatureManagerTest, SubtitleLinesAreRedForEightUnitsThenCarryTheContentIcon) {
    Value main = Value::array({storyItem("content_video", "v"), storyItem("content_gallery", "g"),
                               storyItem("content_article", "a")});
    Value phone = buildPhone(doorResponse(main, Value::array()));
    Value pad = buildPad(doorResponse(main, Value::array()))["main"];
    struct Case {
        std::size_t row;
        const char* icon;
        const char* word;
    } cases[] = {{0, "door-video-24x24-", " VIDEO"}, {1, "door-gallery-24x24-", " PHOTOS"}, {2, "", ""}};
    for (const auto& c : cases) {
        for (auto [rows, size] : {std::pair<Value, double>{phone, 13}, {pad, 14}}) {
            Value subTitle = rows.at(c.row)["subTitle"];
            auto runs = runsOf(subTitle);
            ASSERT_GE(runs.size(), 2u);
            EXPECT_EQ(runs[0].text, "2:30 AM ");
            EXPECT_EQ(runs[0].colour, accentRed());
            EXPECT_EQ(runs[0].font, "HelveticaNeue");
            EXPECT_EQ(runs[0].size, size);
            EXPECT_EQ(runs[1].text, "    Community     ");
            EXPECT_TRUE(runs[1].colour.empty());
            if (*c.icon) {
                ASSERT_EQ(runs.size(), 4u);
                EXPECT_EQ(runs[2].attachmentImage, c.icon);
                EXPECT_EQ(runs[3].text, c.word);
                EXPECT_EQ(runs[3].font, "HelveticaNeue");
                EXPECT_EQ(runs[3].size, 12);
            } else {
                EXPECT_EQ(runs.size(), 2u);
            }
        }
    }
    // The phone's title is styled and its bare text is in titleText; on the iPad, title is itself
    // plain text.
    EXPECT_EQ(fontAt(phone.at(0)["title"], 0), (std::pair<std::string, double>{"HelveticaNeue-Thin", 29}));
    EXPECT_EQ(plainText(phone.at(0)["title"]), "Title of v");
    EXPECT_EQ(phone.at(0)["titleText"], Value("Title of v"));
    EXPECT_EQ(pad.at(0)["title"], Value("Title of v"));
}

// A row's title, dek and subtitle are made when first read, together in one
// block: each still reads right when it is all that is left of its list.
TEST_F(ZTRFeatureManagerTest, ARowsTextsOutliveTheirList) {
    Value row = buildPhone(doorResponse(Value::array({storyItem("content_video", "v")}), Value::array())).at(0);
    Value title = row["title"], dek = row["quickView"], subTitle = row["subTitle"];
    // Dropping the row and building another list takes away both holders of the old one. The
    // second build must succeed, since a failed one would keep the old list in the manager.
    row = Value();
    buildPhone(doorResponse(Value::array({storyItem("content_article", "next")}), Value::array()));
    EXPECT_EQ(plainText(subTitle).rfind("2:30 AM     Community     ", 0), 0u) << plainText(subTitle);
    EXPECT_EQ(plainText(dek).rfind("Body of v.", 0), 0u) << plainText(dek);
    EXPECT_EQ(plainText(title), "Title of v");
}

TEST_F(ZTRFeatureManagerTest, TheRedSpanCoversEightUnitsWhateverTheStampsLength) {
    Value item = storyItem("content_article", "old");
    // Six days old: "JAN 9", five characters, so the span takes three blanks too.
    item.set("datePublished", Value::dictionary({{"date", "2027-01-09 12:00:00"}, {"timezone", "UTC"}}));
    Value row = buildPhone(doorResponse(Value::array({item}), Value::array())).at(0);
    EXPECT_EQ(row["publishedDate"], Value("JAN 9"));
    auto runs = runsOf(row["subTitle"]);
    EXPECT_EQ(runs[0].text, "JAN 9   ");
    EXPECT_EQ(runs[0].colour, accentRed());
}

// A recent story shows a clock time, an older one a month and day, both for New York, which is
// five hours behind UTC in January: 07:15 UTC becomes 2:15 AM.
TEST_F(ZTRFeatureManagerTest, ShortTimeStampsAreNewYorkTimes) {
    struct Case {
        const char* date;
        const char* zone;
        Value shown;  // none: the key is left out
    } cases[] = {
        {"2027-01-15 02:30:00", "America/New_York", Value("2:30 AM")},
        {"2027-01-15 07:15:00", "UTC", Value("2:15 AM")},
        {"2027-01-14 07:59:00", "UTC", Value("JAN 14")},
        {"15 January 2027", "UTC", Value()},
    };
    for (const auto& c : cases) {
        Value item = storyItem("content_article", "a");
        item.set("datePublished", Value::dictionary({{"date", c.date}, {"timezone", c.zone}}));
        Value row = buildPhone(doorResponse(Value::array({item}), Value::array())).at(0);
        EXPECT_EQ(row["publishedDate"], c.shown) << c.date;
        Value padRow = buildPad(doorResponse(Value::array({item}), Value::array()))["main"].at(0);
        EXPECT_EQ(padRow["publishedDate"], c.shown) << c.date;
        // A date that does not parse leaves out publishedDate on both devices, but the phone's
        // subtitle keeps a place for the stamp, which then reads "(null)".
        if (c.shown.isNone()) {
            EXPECT_EQ(plainText(row["subTitle"]).substr(0, 6), "(null)");
        }
    }
}

// The two devices report absent data differently. For a video without quickView the phone writes
// videoDepth "NO" and leaves is360 out, while the iPad leaves videoDepth out and writes is360 as
// an empty text.
TEST_F(ZTRFeatureManagerTest, MediaAndDepthKeysOnPhoneAndPad) {
    Value bare = storyItem("content_video", "bare");
    bare.remove("quickView");
    Value deep = storyItem("content_video", "deep");
    deep["quickView"].set("primaryCollection", Value::dictionary({{"title", "Coll"}, {"slug", "coll"}}));
    deep["quickView"]["files"]["data"].set("is360", true);
    Value article = storyItem("content_article", "art");
    article["quickView"].set("primaryCollection",
                             Value::dictionary({{"title", "C"}, {"slug", "c"}, {"itemCount", 0}, {"links", Value::array()}}));
    article["quickView"].set("relatedVideo", Value::dictionary({{"title", "RV"}, {"slug", "rv"}, {"mpxPublicId", "rvpid"}}));
    Value main = Value::array({bare, deep, article});
    Value phone = buildPhone(doorResponse(main, Value::array()));
    Value pad = buildPad(doorResponse(main, Value::array()))["main"];

    EXPECT_EQ(phone.at(0)["videoDepth"], Value("NO"));
    EXPECT_EQ(phone.at(0)["videoPID"], Value(""));
    EXPECT_TRUE(phone.at(0)["is360"].isNone());
    EXPECT_TRUE(pad.at(0)["videoDepth"].isNone());
    EXPECT_EQ(pad.at(0)["videoPID"], Value(""));
    EXPECT_EQ(pad.at(0)["is360"], Value(""));

    for (const Value& row : {phone.at(1), pad.at(1)}) {
        EXPECT_EQ(row["videoDepth"], Value("YES"));
        EXPECT_EQ(row["videoDepthTitle"], Value("Coll"));
        EXPECT_EQ(row["videoDepthSlug"], Value("coll"));
        EXPECT_EQ(row["videoPID"], Value("pid-deep"));
        EXPECT_EQ(row["is360"], Value(true));
    }
    EXPECT_TRUE(phone.at(0)["permalink"].isString());
    EXPECT_EQ(pad.at(1)["permalink"], Value("https://www.ztrnews.example/news/deep"));
    EXPECT_TRUE(pad.at(2)["permalink"].isNone());  // iPad rows carry it on videos only

    // A collection of no stories: a depth link on the phone, none on the pad.
    EXPECT_EQ(phone.at(2)["articleDepth"], Value("YES"));
    EXPECT_EQ(phone.at(2)["articleDepthSlug"], Value("c"));
    EXPECT_TRUE(pad.at(2)["articleDepth"].isNone());
    EXPECT_TRUE(pad.at(2)["articleDepthCount"].isNone());
    for (const Value& row : {phone.at(2), pad.at(2)}) {
        EXPECT_EQ(row["articleVideo"], Value("YES"));
        EXPECT_EQ(row["articleVideoPID"], Value("rvpid"));
    }
}

// One faulty item costs the phone its whole new list, whereas the iPad handles the fault row by
// row. The faulty row stays in the list as blanks, so the row after it keeps its position.
TEST_F(ZTRFeatureManagerTest, AMalformedItemFailsThePhoneBuildButOnlyBlanksItsPadRow) {
    Value previous = buildPhone(doorResponse(storyItems("main", 1), Value::array()));
    Value response = listFixture("feature_images_text.json");
    EXPECT_EQ(buildPhone(response).identity(), previous.identity());
    expectFeedErrorAlert();

    Value pad = buildPad(response)["main"];
    EXPECT_FALSE(alert());
    ASSERT_EQ(pad.count(), 3u);
    EXPECT_EQ(pad.at(0)["slug"], Value("fine-a"));
    EXPECT_EQ(pad.at(2)["slug"], Value("fine-b"));
    Value blank = Value::dictionary();
    for (const char* key : kPadGuardedKeys) blank.set(key, "");
    // Comparing the whole dictionary also proves that the row holds no other key, so the fault
    // came before the fill had written any.
    EXPECT_EQ(pad.at(1), blank);
}

// Here the fault comes later in the fill, so a row can have a proper typeName and topic next to a
// blank title and slug. Code that reads iPad rows must not take the one as a sign of the other.
TEST_F(ZTRFeatureManagerTest, ThePadRowGuardBlanksExactlyItsEightKeys) {
    Value row = buildPad(listFixture("feature_pad_late_fault.json"))["main"].at(0);
    for (const char* key : kPadGuardedKeys) EXPECT_EQ(row[key], Value("")) << key;
    // What the fill wrote before the fault stays.
    EXPECT_EQ(row["typeName"], Value("content_video"));
    EXPECT_EQ(row["topic"], Value("Weather"));
    EXPECT_EQ(row["topicSlug"], Value("weather"));
    EXPECT_EQ(row["publishedDate"], Value("2:30 AM"));
    EXPECT_TRUE(row["subTitle"].isObject());
    EXPECT_TRUE(row["quickView"].isObject());
    EXPECT_TRUE(row["videoPID"].isNone());
}

TEST_F(ZTRFeatureManagerTest, PadListsOfTheWrongKindCountAsNoItems) {
    Value response = doorResponse(Value("not a list"), storyItems("ed", 3));
    Value lists = buildPad(response);
    EXPECT_EQ(lists["main"].count(), 0u);
    EXPECT_EQ(lists["editorial"].count(), 3u);
    // These picks keep the node "main" from storyItem, for which a phone row would get hasLabel
    // "NO"; the iPad row has no such key.
    EXPECT_TRUE(lists["editorial"].at(0)["hasLabel"].isNone());
    EXPECT_FALSE(alert());
}

// A reply that arrives but cannot be built ends with the alert, no error and the previous list. A
// failed request ends with an error and no list for the block. The manager keeps its list in both
// cases.
TEST_F(ZTRFeatureManagerTest, TheLoadHandsTheListOnceAndKeepsItThroughFailures) {
    std::string good = *platform::json::serialize(doorResponse(storyItems("main", 4), Value::array()));
    server.get("/api/v1/feature/latest", Reply::json(good));
    auto first = load([](auto block) { ZTRFeatureManager::loadModel(std::string("latest"), block); });
    EXPECT_EQ(first->calls, 1);
    EXPECT_TRUE(first->onMainThread);
    EXPECT_FALSE(first->error);
    ASSERT_EQ(first->result.count(), 4u);
    EXPECT_EQ(ZTRFeatureManager::sharedManager()->trackingContext()["pageType"], Value("front_door"));

    // A feed that cannot be built: the alert is up when the block gets the previous list.
    server.get("/api/v1/feature/latest", Reply::json(R"({"response": {"data": {"main": [{"images": 7}]}}})"));
    auto second = load([](auto block) { ZTRFeatureManager::loadModel(std::string("latest"), block); });
    EXPECT_EQ(second->calls, 1);
    EXPECT_FALSE(second->error);
    EXPECT_TRUE(second->alertWasUp);
    EXPECT_EQ(second->result.identity(), first->result.identity());
    expectFeedErrorAlert();

    server.get("/api/v1/feature/latest", Reply::withStatus(500));
    auto third = load([](auto block) { ZTRFeatureManager::loadModel(std::string("latest"), block); });
    EXPECT_EQ(third->calls, 1);
    EXPECT_TRUE(third->error);
    EXPECT_TRUE(third->result.isNone());
    EXPECT_EQ(ZTRFeatureManager::sharedManager()->assetList().identity(), first->result.identity());
}

// Row numbers count over the flat phone list from 0, so the show follows the single story as row
// 1. The return value tells whether the door could be loaded.
TEST_F(ZTRFeatureManagerTest, TheVerboseReportLogsOneLinePerRowOfTheLatestDoor) {
    Value main = Value::array({storyItem("content_article", "story-one")});
    Value shows = Value::dictionary({{"Morning", Value::dictionary({{"title", "Morning"}, {"slug", "morning"},
                                                                    {"mpxPublicId", "m1"}})}});
    server.get("/api/v1/feature/latest", Reply::json(*platform::json::serialize(doorResponse(main, Value::array(), shows))));
    EXPECT_TRUE(ZTRConfigurationReport::logLatestDoor(20));
    EXPECT_TRUE(log->contains("latest door: 2 rows"));
    EXPECT_TRUE(log->contains("latest door row 0: content_article story-one \"Title of story-one\""));
    EXPECT_TRUE(log->contains("latest door row 1: content_show morning \"Morning\""));

    server.get("/api/v1/feature/latest", Reply::withStatus(404));
    EXPECT_FALSE(ZTRConfigurationReport::logLatestDoor(20));
}

// Sizes are in points, so 12 by 10 at scale 2 makes 24 by 20 pixels. The result has the requested
// size even though the source is square.
TEST_F(ZTRFeatureManagerTest, ImageWithImageDrawsAtTheScreensScale) {
    auto source = std::make_shared<platform::UIImage>("door-video-24x24-", platform::CGSize{24, 24}, 1);
    auto drawn = ZTRFeatureManager::imageWithImage(source, {12, 10});
    ASSERT_TRUE(drawn);
    EXPECT_EQ(drawn->size().width, 12);
    EXPECT_EQ(drawn->size().height, 10);
    EXPECT_EQ(drawn->scale(), 2);
}

}  // namespace
}  // namespace ztr::test
