/*
 * Checks the shows managers for phone and pad, whose rows depend on the feed path as much as on
 * the feed. The path selects a form (rundown, overtime, gallery, standard or empty), and the form
 * decides which fields a row has, where its media id comes from and how absent values are written.
 * Most tests therefore run one feed through several paths and compare the rows. The phone manager
 * stores a flat list, the pad manager a dictionary with "portrait", "landscape" and "info". Both
 * are shared objects, so a build replaces the lists of the one before.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model_managers/ZTRShowsManager.h"
#include "model_managers/ZTRShowsManager_iPad.h"
#include "platform/foundation/JSON.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::Value;
using Form = ZTRShowsManager::Form;

namespace ztr::test {
namespace {

class ZTRShowsManagerTest : public ListManagerTest {
protected:
    // Serializes without the server. The path goes in beside the response, because the form is
    // taken from it and not from the feed.
    static Value build(const Value& response, const std::optional<std::string>& path) {
        ZTRShowsManager::sharedManager()->serializeModel(response, path);
        return ZTRShowsManager::sharedManager()->assetList();
    }
    // The pad counterpart returns the whole dictionary of lists, so callers pick "portrait" or
    // "landscape" themselves.
    static Value buildPad(const Value& response, const std::optional<std::string>& path) {
        ZTRShowsManager_iPad::sharedManager()->serializeModel(response, path);
        return ZTRShowsManager_iPad::sharedManager()->assetList();
    }
    // Makes a feed in which the stated number of items can differ from the real one. The topic
    // slug passed to dataResponse is needed: it brings in the info dictionary that numReturned is
    // then written to.
    static Value listing(std::size_t count, const Value& numReturned) {
        Value items = Value::array();
        for (std::size_t i = 0; i < count; ++i)
            items.push(Value::dictionary({{"title", "Item " + std::to_string(i)}, {"typeName", "content_video"},
                                          {"slug", "item-" + std::to_string(i)}}));
        Value response = dataResponse(items, "show");
        response["response"]["info"].set("numReturned", numReturned);
        return response;
    }
};

// Rundown and line-up match anywhere in the path, as "xline-upx" shows, while overtime and
// galleries need their closing slash and lower case. An empty path is still a path and gives the
// standard form; no path at all gives the empty one.
TEST_F(ZTRShowsManagerTest, TheFeedPathChoosesTheForm) {
    struct Case {
        std::optional<std::string> path;
        Form form;
    } cases[] = {
        {"ztr-sun-row/rundown/", Form::Rundown},
        {"capitol-table/line-up/", Form::Rundown},
        {"quorrel-report/overtime-rundown/", Form::Rundown},  // "rundown" anywhere wins
        {"xline-upx", Form::Rundown},
        {"quorrel-report/overtime/", Form::Overtime},
        {"quorrel-report/overtime", Form::Standard},
        {"QUORREL-REPORT/OVERTIME/", Form::Standard},
        {"verandah-hour/galleries/", Form::Gallery},
        {"verandah-hour/galleries", Form::Standard},
        {"quorrel-report/recent/", Form::Standard},
        {"quorrel-report/main/", Form::Standard},
        {"", Form::Standard},
        {std::nullopt, Form::Empty},
    };
    for (const auto& c : cases) EXPECT_EQ(ZTRShowsManager::formForPath(c.path), c.form) << c.path.value_or("(none)");
    // What sets the forms apart in the rows.
    Value feed = listFixture("shows_items.json");
    // One feed goes through the paths in turn, so a difference between the rows can come from the
    // form alone.
    EXPECT_TRUE(build(feed, "ztr-sun-row/rundown/").at(0)["showTime"].isObject());
    EXPECT_TRUE(build(feed, "quorrel-report/overtime/").at(0)["topicSlug"].isString());
    EXPECT_TRUE(build(feed, "verandah-hour/galleries/").at(0)["topicSlug"].isNone());
    EXPECT_TRUE(build(feed, "quorrel-report/main/").at(0)["topic"].isString());
    // Without a path the items are ignored, though the feed is full of them.
    EXPECT_EQ(build(feed, std::nullopt), Value::array());
}

TEST_F(ZTRShowsManagerTest, RundownRows) {
    Value rows = build(listFixture("shows_items.json"), "capitol-table/line-up/");
    ASSERT_EQ(rows.count(), 2u);
    Value row = rows.at(0);
    EXPECT_EQ(fontAt(row["title"], 0), (std::pair<std::string, double>{"HelveticaNeue-Light", 21}));
    EXPECT_EQ(plainText(row["promoTitle"]), "On the road");
    EXPECT_EQ(fontAt(row["showTime"], 0), (std::pair<std::string, double>{"Georgia-Italic", 21}));
    EXPECT_EQ(plainText(row["showTime"]), "8:05 AM");
    EXPECT_EQ(row["slug"], Value("snow"));
    EXPECT_EQ(row["topicPathSlug"], Value("shows"));
    EXPECT_EQ(row["mpxPublicId"], Value("snow-id"));
    EXPECT_EQ(row["is360"], Value(false));
    // A rundown row carries none of the listing fields, so a reader has to know the form before it
    // relies on them.
    for (const char* key : {"title6", "title6Plus", "titlePlain", "imagePath", "publishedDate", "subTitle", "body"})
        EXPECT_TRUE(row[key].isNone()) << key;
    // Absent values differ by field: slug and media id become empty text, the topic path slug
    // becomes the word "NO", and title and is360 are left out.
    Value bare = rows.at(1);
    EXPECT_TRUE(bare["title"].isNone());
    EXPECT_EQ(bare["slug"], Value(""));
    EXPECT_EQ(bare["topicPathSlug"], Value("NO"));
    EXPECT_EQ(bare["mpxPublicId"], Value(""));
    EXPECT_TRUE(bare["is360"].isNone());
}

// Runs the three listing forms through one set of checks. What they share is asserted for each
// path, and the branches on the form hold what sets them apart.
TEST_F(ZTRShowsManagerTest, ListingRowsOfTheOvertimeGalleryAndStandardForms) {
    Value feed = listFixture("shows_items.json");
    for (const char* path : {"quorrel-report/overtime/", "verandah-hour/galleries/", "quorrel-report/main/"}) {
        Form form = ZTRShowsManager::formForPath(std::string(path));
        Value rows = build(feed, std::string(path));
        ASSERT_EQ(rows.count(), 2u) << path;
        Value row = rows.at(0);
        EXPECT_EQ(fontAt(row["title"], 0), (std::pair<std::string, double>{"HelveticaNeue-Thin", 27})) << path;
        // The three title sizes rise in steps of 4 points: 27, 31 and 35.
        EXPECT_EQ(fontAt(row["title6"], 0).second, 31);
        EXPECT_EQ(fontAt(row["title6Plus"], 0).second, 35);
        EXPECT_EQ(row["titlePlain"], Value("Snow on the Passes"));
        EXPECT_EQ(row["imagePath"], Value("medium.png"));
        EXPECT_EQ(plainText(row["publishedDate"]), "Jan 15, 2:30 AM");
        EXPECT_EQ(fontAt(row["publishedDate"], 0), (std::pair<std::string, double>{"Georgia-Italic", 17}));
        auto runs = runsOf(row["subTitle"]);
        // The line is the time, 5 blanks, the topic and 5 blanks; the closing blanks belong to the
        // text and must stay.
        EXPECT_EQ(plainText(row["subTitle"]), "2:30 AM     ZTR Sun Row     ");
        EXPECT_EQ(runs[0].font, "HelveticaNeue");
        EXPECT_EQ(runs[0].size, 12);
        if (form == Form::Gallery) {
            // The gallery form leaves the line in one run without a colour.
            EXPECT_EQ(runs.size(), 1u);
            EXPECT_TRUE(runs[0].colour.empty());
            EXPECT_TRUE(row["body"].isNone());
            EXPECT_TRUE(row["topicPathSlug"].isNone());
        } else {
            ASSERT_EQ(runs.size(), 2u);
            // The red part takes one blank along with the time, 8 characters in all, so the second
            // run begins with the 4 blanks left of the gap.
            EXPECT_EQ(runs[0].text, "2:30 AM ");
            EXPECT_EQ(runs[0].colour, systemRed());
            EXPECT_EQ(row["body"], Value("<p>Transcript.</p>"));
            EXPECT_EQ(row["topicSlug"], Value("ztr-sun-row"));
        }
        // Only the standard form writes the topic's name.
        EXPECT_EQ(row["topic"], form == Form::Standard ? Value("ZTR Sun Row") : Value());

        Value bare = rows.at(1);
        for (const char* key : {"title", "title6", "title6Plus", "titlePlain", "body"})
            EXPECT_TRUE(bare[key].isNone()) << path << " " << key;
        EXPECT_EQ(bare["imagePath"], Value(""));
        EXPECT_EQ(bare["slug"], Value(""));
        EXPECT_EQ(bare["mpxPublicId"], Value(""));
        // Without a date: an empty styled date, except in the standard form, which leaves it out.
        if (form == Form::Standard) {
            EXPECT_TRUE(bare["publishedDate"].isNone());
        } else {
            EXPECT_EQ(plainText(bare["publishedDate"]), "");
        }
        // The absent time prints as (null) while the topic keeps its place, so the line has the
        // same layout with or without a date.
        EXPECT_EQ(plainText(bare["subTitle"]), "(null)     ZTR Sun Row     ");
    }
}

// The five ids and five flags of a case line up with the feed's items, and an id is named after
// the source it was found in. Rundown looks in the item's files alone, and overtime is the one
// form that finds "video-id". An item without a usable source gets an empty id.
TEST_F(ZTRShowsManagerTest, MediaIdsComeFromTheSourcesOfEachForm) {
    Value feed = listFixture("shows_media_sources.json");
    struct Case {
        const char* path;
        std::vector<Value> ids;
        // A Value() here means that the row has no flag. The row with "article-id" has none in the
        // three listing forms, so an id can come without a flag.
        std::vector<Value> flags;
    } cases[] = {
        {"quorrel-report/overtime/",
         {Value("files-id"), Value("related-id"), Value("video-id"), Value("article-id"), Value("")},
         {Value(true), Value(false), Value(true), Value(), Value()}},
        {"quorrel-report/main/",
         {Value("files-id"), Value("related-id"), Value(""), Value("article-id"), Value("")},
         {Value(true), Value(false), Value(), Value(), Value()}},
        {"verandah-hour/galleries/",
         {Value("files-id"), Value("related-id"), Value(""), Value("article-id"), Value("")},
         {Value(true), Value(false), Value(), Value(), Value()}},
        {"ztr-sun-row/rundown/",
         {Value("files-id"), Value(""), Value(""), Value(""), Value("")},
         {Value(true), Value(), Value(), Value(), Value()}},
    };
    for (const auto& c : cases) {
        Value rows = build(feed, std::string(c.path));
        // The count must hold before the loop, which indexes the rows by the length of the
        // expected ids.
        ASSERT_EQ(rows.count(), c.ids.size()) << c.path;
        for (std::size_t i = 0; i < c.ids.size(); ++i) {
            EXPECT_EQ(rows.at(i)["mpxPublicId"], c.ids[i]) << c.path << " row " << i;
            EXPECT_EQ(rows.at(i)["is360"], c.flags[i]) << c.path << " row " << i;
        }
    }
}

// The first item has null at the end of nearly every path the rows read; the second has a null
// topic path and null file values, with no related video to fall back on.
TEST_F(ZTRShowsManagerTest, NullFinalValuesReadAsMissingOnes) {
    Value feed = json(R"({"response": {"info": {"topic": {"slug": null}}, "data": [
        {"title": null, "promoTitle": null, "metaData": {"label": null}, "slug": null, "permalink": null,
         "typeName": null, "topic": {"name": null, "slug": null}, "topicPath": [{"slug": null}],
         "images": {"medium": {"path": null}}, "body": null,
         "datePublished": {"date": null, "timezone": null},
         "quickView": {"files": {"data": {"mpxPublicId": null, "is360": null}},
                       "relatedVideo": {"mpxPublicId": "rel", "is360": null}}},
        {"typeName": "content_video", "topicPath": null,
         "quickView": {"files": {"data": {"mpxPublicId": null, "is360": null}}}}]}})");
    for (const char* path :
         {"ztr-sun-row/rundown/", "quorrel-report/overtime/", "verandah-hour/galleries/", "quorrel-report/main/"}) {
        SCOPED_TRACE(path);
        Form form = ZTRShowsManager::formForPath(std::string(path));
        Value rows = build(feed, std::string(path));
        ASSERT_EQ(rows.count(), 2u);
        for (const Value& row : rows.arrayRef()) {
            for (const auto& [key, value] : row.dictRef()) EXPECT_FALSE(value.isNull()) << key;
        }
        Value row = rows.at(0), video = rows.at(1);
        // These keys are absent in all four forms, for want of a usable value or because the form
        // does not write them.
        for (const char* key : {"title", "promoTitle", "showTime", "permalink", "typeName", "topicSlug", "topic",
                                "is360", "body", "topicPathSlug"})
            EXPECT_TRUE(row[key].isNone()) << key;
        if (form == Form::Rundown) {
            EXPECT_TRUE(row["slug"].isNone());
            EXPECT_EQ(video["mpxPublicId"], Value(""));
        } else {
            EXPECT_EQ(row["imagePath"], Value(""));
            // The standard form turns a null slug into empty text; the other forms leave the key
            // out.
            EXPECT_EQ(row["slug"], form == Form::Standard ? Value("") : Value());
            // A null id in the files does not end the search: the listing forms go on to the
            // related video and take "rel".
            EXPECT_EQ(row["mpxPublicId"], Value("rel"));
            EXPECT_EQ(plainText(row["subTitle"]), "(null)     (null)     ");
            if (form == Form::Standard) {
                EXPECT_TRUE(row["publishedDate"].isNone());
            } else {
                EXPECT_EQ(plainText(row["publishedDate"]), "");
            }
        }
        // A null topic path gives "NO", but a path whose first entry has a null slug leaves the
        // key out, as the first row showed. The gallery form does not write the key in either
        // case.
        EXPECT_EQ(video["topicPathSlug"], form == Form::Gallery ? Value() : Value("NO"));
        EXPECT_EQ(ZTRShowsManager::sharedManager()->assetListInfo(), Value::dictionary());
    }
}

// Here a malformed feed replaces the stored list with an empty one, and the callback gets that
// list without an error. Nothing tells of it: neither an alert nor a warning or error in the log.
TEST_F(ZTRShowsManagerTest, AMalformedFeedStoresAnEmptyListSilently) {
    server.get("/api/v1/shows/quorrel-report/main/", Reply::fixture("app/lists/shows_malformed.json", "application/json"));
    auto result = load([](auto block) { ZTRShowsManager::loadModel(std::string("quorrel-report/main/"), block); });
    EXPECT_EQ(result->calls, 1);
    EXPECT_FALSE(result->error);
    EXPECT_EQ(result->result, Value::array());
    // The stored lists have no "info" key after this failure, unlike those of a feed that merely
    // has no items.
    EXPECT_EQ(ZTRShowsManager::sharedManager()->serializedLists(), json(R"({"main": []})"));
    EXPECT_FALSE(alert());
    EXPECT_EQ(log->count("[WARNING]") + log->count("[ERROR]"), 0u);
}

TEST_F(ZTRShowsManagerTest, InfoCarriesTheShowSlugEvenWithoutItems) {
    auto manager = ZTRShowsManager::sharedManager();
    build(dataResponse(Value::array(), "verandah-hour"), "verandah-hour/galleries/");
    EXPECT_EQ(manager->serializedLists(), json(R"({"main": [], "info": {"slug": "verandah-hour"}})"));
    EXPECT_EQ(manager->assetListInfo(), json(R"({"slug": "verandah-hour"})"));
    // Both accessors return the same object, so a change made through one would show through the
    // other.
    EXPECT_EQ(manager->videosList().identity(), manager->assetList().identity());
    // Data that is text counts as no items, and the missing info becomes an empty dictionary. The
    // slug of the build before must not linger.
    build(json(R"({"response": {"data": "none"}})"), "quorrel-report/main/");
    EXPECT_EQ(manager->serializedLists(), json(R"({"main": [], "info": {}})"));
    EXPECT_EQ(manager->trackingContext(), Value::dictionary());
}

TEST_F(ZTRShowsManagerTest, TranscriptsAndTheSocialHandle) {
    Value item = Value::dictionary();
    // Empty text and no value both leave the item without a body key, so an existing key means
    // there is a transcript. The text is written into the dictionary passed in.
    ZTRShowsManager::addTranscript(Value(""), item);
    ZTRShowsManager::addTranscript(Value(), item);
    EXPECT_EQ(item.count(), 0u);
    ZTRShowsManager::addTranscript(Value("<p>t</p>"), item);
    EXPECT_EQ(item["body"], Value("<p>t</p>"));
    auto manager = ZTRShowsManager::sharedManager();
    // The handle is set apart from the feed, and a build must leave it alone.
    manager->setShowTwitterHandle(Value("@quorrel"));
    build(dataResponse(Value::array(), "x"), "quorrel-report/main/");
    EXPECT_EQ(manager->showTwitterHandle(), Value("@quorrel"));
}

// The three items differ in type name, label and slug, so that one build covers a missing, an
// empty and a null value.
TEST_F(ZTRShowsManagerTest, PadRundownRecordsSizeTheAirTimeByTypeName) {
    Value feed = json(R"({"response": {"info": {"topic": {"slug": "s"}}, "data": [
        {"title": "No Type", "metaData": {"label": "9:00 AM"}, "slug": "no-type"},
        {"title": "Video", "metaData": {"label": ""}, "slug": "", "typeName": "content_video", "quickView": {}},
        {"title": "Article", "metaData": {"label": "9:20 AM"}, "slug": null, "typeName": "content_article",
         "quickView": {"relatedVideo": {"mpxPublicId": "rel", "is360": false}}, "body": "<p>b</p>"}]}})");
    Value lists = buildPad(feed, std::string("capitol-table/line-up/"));
    Value records = lists["portrait"];
    ASSERT_EQ(records.count(), 3u);
    EXPECT_EQ(fontAt(records.at(0)["title"], 0), (std::pair<std::string, double>{"HelveticaNeue-Light", 22}));
    // Without a type name the air time is set at 26 points; the article below gets 24.
    EXPECT_EQ(fontAt(records.at(0)["showTime"], 0), (std::pair<std::string, double>{"Georgia-Italic", 26}));
    EXPECT_EQ(records.at(0)["mpxPublicId"], Value(""));
    EXPECT_TRUE(records.at(0)["typeName"].isNone());
    EXPECT_EQ(fontAt(records.at(2)["showTime"], 0).second, 24);
    // An empty label still gives a styled text, with no characters in it.
    EXPECT_EQ(plainText(records.at(1)["showTime"]), "");
    EXPECT_EQ(records.at(1)["slug"], Value(""));
    EXPECT_EQ(records.at(1)["mpxPublicId"], Value(""));
    // An empty slug is kept as empty text, a null one is left out of the record.
    EXPECT_TRUE(records.at(2)["slug"].isNone());
    // On the pad a rundown record does use the related video, which the phone's rundown rows pass
    // over.
    EXPECT_EQ(records.at(2)["mpxPublicId"], Value("rel"));
    EXPECT_EQ(records.at(2)["is360"], Value(false));
    EXPECT_EQ(records.at(2)["body"], Value("<p>b</p>"));
    // Both orientations hold equal records in separate lists, so adding to or removing from one
    // list leaves the other as it was.
    EXPECT_EQ(lists["landscape"], records);
    EXPECT_NE(lists["landscape"].identity(), records.identity());
    EXPECT_EQ(lists["info"], json(R"({"slug": "s"})"));
}

// The pad builds as many records as numReturned says, but no more than there are items: 5 stated
// for 3 items gives 3, and 2 stated for 5 gives 2. Text is read as a number, so "2" counts as 2.
// Zero, a negative number and a missing one give no records, even with items present.
TEST_F(ZTRShowsManagerTest, PadListingRecordsFollowNumReturned) {
    struct Case {
        std::size_t items;
        Value numReturned;
        std::size_t records;
    } cases[] = {{3, Value(5), 3}, {5, Value(2), 2}, {3, Value(0), 0}, {3, Value(-1), 0}, {3, Value("2"), 2}, {3, Value(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(buildPad(listing(c.items, c.numReturned), std::string("quorrel-report/main/"))["portrait"].count(),
                  c.records)
            << c.numReturned.description();
    // A matching numReturned does not help without a path: the empty form gives no records.
    EXPECT_EQ(buildPad(listing(3, Value(3)), std::nullopt)["portrait"], Value::array());
}

TEST_F(ZTRShowsManagerTest, PadListingRecordFields) {
    // Fifty characters is the longest title shown whole. The raw JSON text is closed and reopened
    // around this string, which makes one title of 51 characters, ending in y, and one of exactly
    // 50.
    std::string fifty(50, 'x');
    Value feed = json(R"({"response": {"info": {"numReturned": 2, "topic": {"slug": "q"}}, "data": [
        {"title": ")" + fifty + R"(y", "typeName": "content_video", "slug": "v", "permalink": "p",
         "topic": {"name": "Quorrel Report", "slug": "quorrel-report"},
         "datePublished": {"date": "2027-01-15 02:30:00", "timezone": "America/New_York"},
         "quickView": {"truncatedBody": "<p>Dek</p>", "files": {"data": {"mpxPublicId": "vid", "is360": true}}}},
        {"title": ")" + fifty + R"(", "typeName": "content_article", "topicPath": [{"slug": "first"}],
         "video": {"quickView": {"files": {"data": {"mpxPublicId": "attached", "is360": false}}}}}]}})");
    Value records = buildPad(feed, std::string("quorrel-report/main/"))["portrait"];
    ASSERT_EQ(records.count(), 2u);
    Value video = records.at(0), article = records.at(1);
    // The 51 characters are cut to 50 and three dots are added, so the shown title is 53 long. The
    // plain title keeps the full text, and the title of 50 gets no dots.
    EXPECT_EQ(video["title"], Value(fifty + "..."));
    EXPECT_EQ(video["titlePlain"], Value(fifty + "y"));
    EXPECT_EQ(article["title"], Value(fifty));
    EXPECT_EQ(fontAt(video["titleBookmark"], 0), (std::pair<std::string, double>{"HelveticaNeue-Thin", 27}));
    // Here the date is plain text, where the phone's listing rows hold a styled one.
    EXPECT_EQ(video["publishedDate"], Value("Jan 15, 2:30 AM"));
    EXPECT_EQ(video["quickViewUAT"], Value("<p>Dek</p>"));
    // The dek goes under quickViewUAT, and the description is still written, as empty text.
    EXPECT_EQ(video["description"], Value(""));
    EXPECT_EQ(video["topicPathSlug"], Value("NO"));
    EXPECT_EQ(article["topicPathSlug"], Value("first"));
    auto runs = runsOf(video["subTitle"]);
    ASSERT_EQ(runs.size(), 4u);
    // On the pad the red run is the date with its comma and blank, not the time as in the phone's
    // rows. The picture takes a run of its own, between the text before it and the word VIDEO.
    EXPECT_EQ(runs[0].text, "Jan 15, ");
    EXPECT_EQ(runs[0].colour, accentRed());
    EXPECT_EQ(runs[2].attachmentImage, "door-video-24x24-");
    EXPECT_EQ(runs[3].text, " VIDEO");
    // The bookmark line follows the phone's layout: time and topic, with neither date nor picture.
    EXPECT_EQ(plainText(video["subTitleBookmark"]), "2:30 AM     Quorrel Report     ");
    EXPECT_EQ(video["mpxPublicId"], Value("vid"));
    // The article has no quickView of its own, so its id and flag come from the video attached to
    // it.
    EXPECT_EQ(article["mpxPublicId"], Value("attached"));
    EXPECT_EQ(article["is360"], Value(false));
}

}  // namespace
}  // namespace ztr::test
