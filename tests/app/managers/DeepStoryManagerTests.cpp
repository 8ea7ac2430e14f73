/*
 * Checks the story dictionaries that two separate shared managers, one for iPhone and one for
 * iPad, build from stubbed JSON. On the iPhone, a first page sets the story, the tracking context
 * and the time stamp, and later pages only add items. Replies without a usable story must raise an
 * alert and leave the earlier story in place. Some checks skip the request and hand JSON straight
 * to serializeModel or updateModel. Since the managers keep their state between loads, the order
 * of steps within a test matters.
 */
#include <gtest/gtest.h>

#include "model_managers/ZTRDeepStoryManager.h"
#include "model_managers/ZTRDeepStoryManager_iPad.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

constexpr const char* kDeepStoryPath = "/api/v1/deepstory/harbor-town-grows/";
// Shared by the iPhone registrations, which add limit and start after it; the iPad test registers
// the bare path instead.
constexpr const char* kDeepStoryPhoneQuery = "app=ztrnews&platform=ios&size=phone&device=iPhone+6";

class DeepStoryManagerTest : public ManagerTest {
protected:
    // The start is an item offset, not a page number: with six items to a page, the second page is
    // start 6.
    void servePage(unsigned start, const std::string& fixtureName) {
        server.get(std::string(kDeepStoryPath) + "?" + kDeepStoryPhoneQuery + "&limit=6&start=" + std::to_string(start),
                   Reply::fixture("app/managers/" + fixtureName, "application/json"));
    }
    // The texts of one key over a list of item dictionaries.
    static std::vector<std::string> column(const Value& items, const char* key) {
        // The description turns a key without a value into "(null)", an empty string into "" and
        // true into "1", so the expected lists can tell absent from empty.
        std::vector<std::string> texts;
        for (const Value& item : items.arrayRef()) texts.push_back(item[key].description());
        return texts;
    }
};

TEST_F(DeepStoryManagerTest, TheIPhoneFirstPageAndALaterPageOfSix) {
    servePage(0, "deepstory_phone_first.json");
    servePage(6, "deepstory_phone_later.json");
    auto first = load([](auto block) { ZTRDeepStoryManager::loadModel("harbor-town-grows", block); });
    ASSERT_EQ(first->calls, 1);
    EXPECT_FALSE(first->error);
    Value story = first->result;
    // The title is stored twice, as styled text here and as a plain string under titleText, and
    // both have to carry the same words.
    auto title = story["title"].objectAs<platform::AttributedString>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "Harbor Town Grows");
    EXPECT_EQ(title->attributeAtIndex(platform::NSFontAttributeName, 0).objectAs<platform::Font>()->pointSize(), 33);
    EXPECT_EQ(story["titleText"], Value("Harbor Town Grows"));
    EXPECT_EQ(story["permalink"], Value("https://www.ztrnews.example/harbor-town-grows"));
    EXPECT_EQ(story["promoImagePath"], Value("http://img.example/harbor-m.png"));

    Value items = story["items"];
    ASSERT_EQ(items.count(), 4u);
    EXPECT_EQ(column(items, "titleText"),
              (std::vector<std::string>{"The Footbridge Vote", "Snow on the Hills", "Market Day", ""}));
    // One story shows a time of day and another a month and day. The other two give empty text
    // rather than no value.
    EXPECT_EQ(column(items, "publishedDate"), (std::vector<std::string>{"9:05 PM", "JAN 10", "", ""}));
    EXPECT_EQ(column(items, "videoPID"), (std::vector<std::string>{"(null)", "ZtrVid2", "", "(null)"}));
    EXPECT_EQ(column(items, "is360"), (std::vector<std::string>{"(null)", "1", "(null)", "(null)"}));
    EXPECT_EQ(items[1]["is360"], Value(true));
    // The second item falls back to the default share link, the same one used when a story has no
    // permalink of its own.
    EXPECT_EQ(column(items, "permalink")[1], "https://www.ztrnews.example/DefaultShareLink");
    EXPECT_EQ(items[0]["title"].objectAs<platform::AttributedString>()->attributeAtIndex(
                  platform::NSFontAttributeName, 0).objectAs<platform::Font>()->pointSize(),
              21);

    auto manager = ZTRDeepStoryManager::sharedManager();
    // Held so that the identity check after the later page can show that the context was not
    // rebuilt, even with equal content.
    Value context = manager->trackingContext();
    EXPECT_EQ(context["screenName"], Value("/harbor-town-grows"));
    EXPECT_EQ(context["pageType"], Value("deep_story"));
    EXPECT_EQ(context["topicPrimaryName"], Value("Community"));
    EXPECT_EQ(context["collectionName"], Value("Harbor Town Grows"));
    double stamp = manager->timestamp();
    // Moves the clock on; otherwise a later page that wrongly renewed the time stamp could produce
    // the same value and go unnoticed.
    advance(30);

    // The offset goes by the page size, not by the length of the list: it is 6 although only 4
    // items are held.
    auto later = load([](auto block) {
        ZTRDeepStoryManager::loadModel("harbor-town-grows", 6, ZTRBaseDeepStoryManager::kPageSize, block);
    });
    ASSERT_EQ(later->calls, 1);
    EXPECT_FALSE(later->error);
    // The result is the whole story so far, not just the new page: the four items from before, in
    // order, followed by two new ones.
    EXPECT_EQ(column(later->result["items"], "slug"),
              (std::vector<std::string>{"footbridge-n1", "snow-v2", "market-v3", "fair-g4", "ferry-n5", "ferry-v6"}));
    EXPECT_EQ(later->result["items"][5]["videoPID"], Value(""));
    EXPECT_EQ(later->result["items"][5]["is360"], Value(false));
    // A later page changes neither the time stamp nor the context.
    EXPECT_EQ(manager->timestamp(), stamp);
    EXPECT_EQ(manager->trackingContext().identity(), context.identity());
    // A limit of 0 asks for 6.
    server.get(std::string(kDeepStoryPath) + "?" + kDeepStoryPhoneQuery + "&limit=6&start=12",
               Reply::json(R"({"response":{"data":[{"slug":"last"}]}})"));
    auto zero = load([](auto block) { ZTRDeepStoryManager::loadModel("harbor-town-grows", 12, 0, block); });
    // Six items from the first two loads plus the one served here.
    EXPECT_EQ(zero->result["items"].count(), 7u);
}

// Each row ends in the same not-found error and alert, with story and context untouched. An empty
// page past the end counts as not found too, and a reply with messages is refused even if it also
// has items.
TEST_F(DeepStoryManagerTest, NotFoundShowsTheAlertAndTellsTheScreenWithAnError) {
    // Loads a good story first, so that there is something the failing rows could damage.
    servePage(0, "deepstory_phone_first.json");
    load([](auto block) { ZTRDeepStoryManager::loadModel("harbor-town-grows", block); });
    auto manager = ZTRDeepStoryManager::sharedManager();
    Value before = manager->collection();
    Value context = manager->trackingContext();

    struct Case {
        const char* name;
        Reply reply;
        unsigned start;
    } cases[] = {
        {"messages beside items", Reply::fixture("app/managers/deepstory_not_found_with_items.json", "application/json"), 0},
        {"no data", Reply::json(R"({"response":{"info":{"title":"x"}}})"), 0},
        {"null data", Reply::json(R"({"response":{"data":null}})"), 0},
        {"empty data past the last page", Reply::json(R"({"response":{"data":[]}})"), 6},
        {"not an envelope", Reply::json(R"(["x"])"), 0},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.get(std::string(kDeepStoryPath) + "?" + kDeepStoryPhoneQuery + "&limit=6&start=" + std::to_string(c.start),
                   c.reply);
        unsigned start = c.start;
        auto result = load([start](auto block) {
            // The short overload asks for start 0 by itself, so both ways of loading are covered.
            if (start == 0) ZTRDeepStoryManager::loadModel("harbor-town-grows", block);
            else ZTRDeepStoryManager::loadModel("harbor-town-grows", start, 6, block);
        });
        EXPECT_EQ(result->calls, 1);
        EXPECT_TRUE(result->result.isNone());
        ASSERT_TRUE(result->error);
        EXPECT_EQ(result->error->domain(), ZTRBaseDeepStoryManager::kErrorDomain);
        EXPECT_EQ(result->error->code(), ZTRBaseDeepStoryManager::kNotFoundErrorCode);
        EXPECT_TRUE(result->alertWasUp);
        auto shown = alert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title(), "Message");
        EXPECT_EQ(shown->message(), "Deep story not found");
        ASSERT_EQ(shown->actions().size(), 1u);
        EXPECT_EQ(shown->actions()[0]->title(), "OK");
        // Without this, the next row could find the old alert, and the check for no alert after
        // the loop would fail.
        dismissAlert();
        EXPECT_EQ(manager->collection().identity(), before.identity());
        EXPECT_EQ(manager->collection()["items"].count(), 4u);
        EXPECT_EQ(manager->trackingContext().identity(), context.identity());
    }

    // A request failure: the error itself, no alert.
    server.get(std::string(kDeepStoryPath) + "?" + kDeepStoryPhoneQuery + "&limit=6&start=0", Reply::withStatus(503));
    auto failed = load([](auto block) { ZTRDeepStoryManager::loadModel("harbor-town-grows", block); });
    ASSERT_TRUE(failed->error);
    // The domain is what tells a failed request from a story that was not found.
    EXPECT_NE(failed->error->domain(), ZTRBaseDeepStoryManager::kErrorDomain);
    EXPECT_FALSE(alert());
}

TEST_F(DeepStoryManagerTest, TheIPadModelHasInfoAndOneListPerSection) {
    usePad();
    server.get(kDeepStoryPath, Reply::fixture("app/managers/deepstory_tablet_first.json", "application/json"));
    auto result = load([](auto block) { ZTRDeepStoryManager_iPad::loadModel("harbor-town-grows", block); });
    ASSERT_EQ(result->calls, 1);
    Value story = result->result;
    // The comparison includes the order: info comes first, then the sections.
    EXPECT_EQ(story.dictRef().keys(), (std::vector<std::string>{"info", "latest", "highlights"}));
    // The info entry is a list holding one dictionary, so each key of this story leads to a list.
    // An address that is not available is an empty string, not a missing key.
    EXPECT_EQ(story["info"], json(R"([{"title":"Harbor Town Grows","permalink":"https://www.ztrnews.example/DefaultShareLink",
                                       "promoImage_L":"http://img.example/harbor-l.png","promoImage_P":""}])"));
    Value latest = story["latest"];
    // Unlike the iPhone model, which has no value here for the footbridge story, this one gives an
    // empty string.
    EXPECT_EQ(column(latest, "videoPID"), (std::vector<std::string>{"", "ZtrVid2"}));
    EXPECT_EQ(column(latest, "thumbImage"), (std::vector<std::string>{"http://img.example/f-m.png", ""}));
    EXPECT_EQ(column(latest, "photoCount"), (std::vector<std::string>{"(null)", "(null)"}));
    Value highlights = story["highlights"];
    // The photo count is text, and the second highlight shows "#" in place of a number. The
    // "latest" items above have no count at all.
    EXPECT_EQ(column(highlights, "photoCount"), (std::vector<std::string>{"12", "#"}));
    EXPECT_EQ(column(highlights, "videoPID"), (std::vector<std::string>{"", ""}));

    // A later page adds its "latest" items only.
    auto manager = ZTRDeepStoryManager_iPad::sharedManager();
    // Item l3 joins the two "latest" items already there, making three, while h3 is dropped and
    // the highlights stay at two.
    manager->updateModel(json(R"({"response":{"data":{"latest":[{"slug":"l3"}],"highlights":[{"slug":"h3"}]}}})"));
    EXPECT_EQ(column(manager->collection()["latest"], "slug"),
              (std::vector<std::string>{"footbridge-n1", "snow-v2", "l3"}));
    EXPECT_EQ(manager->collection()["highlights"].count(), 2u);

    // The iPhone manager is a different one and was not touched.
    EXPECT_TRUE(ZTRDeepStoryManager::sharedManager()->collection().isNone());
}

// Calls serializeModel directly, so neither the server nor the alert takes part. A value of the
// wrong kind must neither raise nor stop the rest from being built.
TEST_F(DeepStoryManagerTest, WrongKindsReadAsAbsentWithoutACrash) {
    auto phone = ZTRDeepStoryManager::sharedManager();
    // The title is a list, the images are a text and the data mixes a number, a text and a
    // dictionary. Only the dictionary becomes an item, hence the count of one below.
    phone->serializeModel(json(R"({"response":{"info":{"title":["x"],"images":"pic","permalink":null},
                                    "data":[1,"two",{"slug":"ok","datePublished":"today","quickView":"q",
                                    "typeName":"content_video"}]}})"));
    Value story = phone->collection();
    EXPECT_EQ(story["titleText"], Value(""));
    EXPECT_EQ(story["permalink"], Value("https://www.ztrnews.example/DefaultShareLink"));
    EXPECT_TRUE(story["promoImagePath"].isNone());  // images present, no medium path
    ASSERT_EQ(story["items"].count(), 1u);
    EXPECT_EQ(story["items"][0]["videoPID"], Value(""));
    // A date that cannot be read gives empty text, like a missing one.
    EXPECT_EQ(story["items"][0]["publishedDate"], Value(""));

    phone->serializeModel(json(R"({"response":{"info":{},"data":{"latest":[]}}})"));
    // With no images entry at all the path is the text "NO", whereas images of the wrong kind gave
    // none above. Code reading this key has to handle both.
    EXPECT_EQ(phone->collection()["promoImagePath"], Value("NO"));
    // The iPhone expects a plain list under data; a dictionary of sections, the iPad's shape,
    // gives an empty list.
    EXPECT_EQ(phone->collection()["items"], Value::array());

    auto pad = ZTRDeepStoryManager_iPad::sharedManager();
    pad->serializeModel(json(R"({"response":{"data":{"latest":"none","info":[{"slug":"x"}]}}})"));
    // A section that is not a list still gets its key, with an empty list.
    EXPECT_EQ(pad->collection()["latest"], Value::array());
    // A section named "info" replaces the info entry, as the feed asks.
    EXPECT_EQ(pad->collection()["info"][0]["slug"], Value("x"));
}

}  // namespace
}  // namespace ztr::test
