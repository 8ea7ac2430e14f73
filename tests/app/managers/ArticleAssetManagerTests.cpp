/*
 * Passes article feeds through the phone article, pad article and media post managers and checks
 * the dictionary each one builds. Some tests load over the test server and look at the callback,
 * while others call serializeModel and read the manager's article() or mediaPost(). The managers
 * are shared instances that keep their last result, so a test has to read a result before the next
 * build, and a failed build can be recognised by the old object still being there. Most variants
 * are the full fixture article with one field changed.
 */
#include <gtest/gtest.h>

#include "model_managers/ZTRArticleAssetManager.h"
#include "model_managers/ZTRArticleManager_iPad.h"
#include "model_managers/ZTRMediapostAssetManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class ArticleAssetManagerTest : public ManagerTest {
protected:
    // The fixture article with one field of response.data changed (none removes it).
    static Value articleWith(const char* key, Value value) {
        Value feed = fixture("article_full.json");
        // A none value removes the key, whereas Value::null() leaves it in place holding an
        // explicit null. The tests use both, because a feed can omit a part either way.
        feed["response"]["data"].set(key, std::move(value));
        return feed;
    }
    // Gives the font at one character as name and whole point size, such as "Georgia-Italic 16"; a
    // fraction of a point is cut off. Unstyled text and a missing font give different
    // placeholders, so a failure shows which it was.
    static std::string fontAt(const Value& text, std::size_t index) {
        auto styled = text.objectAs<platform::AttributedString>();
        if (!styled) return "(not styled)";
        auto font = styled->attributeAtIndex(platform::NSFontAttributeName, index).objectAs<platform::Font>();
        return font ? font->fontName() + " " + std::to_string(static_cast<int>(font->pointSize())) : "(none)";
    }
    static std::string plain(const Value& text) {
        auto styled = text.objectAs<platform::AttributedString>();
        // A bare string yields the placeholder even if its characters match, so comparing with
        // plain() also proves that the value is attributed text.
        return styled ? styled->string() : "(not styled)";
    }
};

TEST_F(ArticleAssetManagerTest, TheIPhoneArticleDictionaryInOrder) {
    server.get("/api/v1/article/harbor-footbridge-n1001", Reply::fixture("app/managers/article_full.json", "application/json"));
    // The lambda takes its block as auto, so load decides the callback's type. load returns a
    // record of the call count, error and result.
    auto result = load([](auto block) { ZTRArticleAssetManager::loadModel("harbor-footbridge-n1001", block); });
    ASSERT_EQ(result->calls, 1);
    EXPECT_FALSE(result->error);
    Value article = result->result;
    ASSERT_TRUE(article.isDictionary());
    // Compares the keys as a sequence, so a key that is added, dropped or merely moved fails here.
    // A change to the dictionary's layout has to be repeated in this list.
    EXPECT_EQ(article.dictRef().keys(),
              (std::vector<std::string>{"title", "author", "source", "topic", "typeName", "slug", "publishedDate",
                                        "publishedDateShort", "copyright", "body", "image", "promoImagePath", "video",
                                        "mpxPId", "videoImage", "videoPermalink", "videoHeadline", "is360",
                                        "collectionSlug", "collectionTitle", "count", "permalink", "titleText"}));
    EXPECT_EQ(article["title"], Value("Harbor Town Approves a Footbridge"));
    EXPECT_EQ(article["author"], Value("Tamsin Oduya"));
    EXPECT_EQ(article["source"], Value("ZTRNews"));
    EXPECT_EQ(article["topic"], Value("Community"));
    EXPECT_EQ(article["publishedDate"], Value("JAN 14, 2027, 9:05 PM"));
    EXPECT_EQ(article["publishedDateShort"], Value("9:05 PM"));
    EXPECT_NE(article["body"].string().find(
                  "<p>The council voted six to one.</p><div class=\"copyright\">© 2027 ZTRNews</div>"),
              std::string::npos);
    EXPECT_EQ(article["image"], Value("http://img.example/small.png"));
    EXPECT_EQ(article["promoImagePath"], Value("http://img.example/large.png"));
    EXPECT_EQ(article["video"], Value("ZtrVid2001"));
    EXPECT_EQ(article["mpxPId"], Value("ZtrVid2001"));
    EXPECT_EQ(article["videoImage"], Value("http://img.example/small-video.png"));
    // The iPhone always builds the video's permalink from its slug.
    EXPECT_EQ(article["videoPermalink"], Value("http://" + serverHost() + "video/snow-vellan-v2001"));
    EXPECT_EQ(article["is360"], Value(true));
    EXPECT_EQ(article["collectionTitle"], Value("Harbor Grows"));
    EXPECT_EQ(plain(article["count"]), "+3 more");
    // In "+3 more" index 0 is the plus sign and index 3 the m, so the two checks cover the
    // number's font and the smaller, lighter font of the word.
    EXPECT_EQ(fontAt(article["count"], 0), "Georgia-Italic 16");
    EXPECT_EQ(fontAt(article["count"], 3), "HelveticaNeue-Light 13");
    EXPECT_EQ(article["permalink"], Value("https://www.ztrnews.example/news/harbor-footbridge-n1001"));
    EXPECT_EQ(article["titleText"], Value("Harbor Town Approves a Footbridge"));
    // The dictionary handed to the callback must equal the one the shared manager keeps, since
    // screens can read either.
    EXPECT_EQ(ZTRArticleAssetManager::sharedManager()->article(), article);
    EXPECT_EQ(ZTRArticleAssetManager::sharedManager()->trackingContext()["articleId"], Value("n1001"));
    EXPECT_EQ(ZTRArticleAssetManager::sharedManager()->modelName(), std::optional<std::string>("Article"));
}

TEST_F(ArticleAssetManagerTest, MissingPartsAreMarkedNoAndDefaultsApply) {
    auto manager = ZTRArticleAssetManager::sharedManager();
    auto ipad = ZTRArticleManager_iPad::sharedManager();
    // Each case changes one feed field and names the key to look at in each dictionary, as phone
    // and pad differ in their keys. An expected Value() means the key is absent, which differs
    // from the text "NO" that marks a missing image, video or collection.
    struct Case {
        const char* key;
        Value value;
        const char* phoneKey;
        Value phone;
        const char* padKey;
        Value pad;
    } cases[] = {
        {"images", Value::dictionary(), "image", "NO", "promoImage", "NO"},
        {"images", Value::null(), "promoImagePath", Value(), "image", "NO"},
        {"video", Value(), "video", "NO", "video", "NO"},
        {"video", Value::null(), "mpxPId", Value(), "mpxPId", Value()},
        {"primaryCollection", Value::null(), "collection", "NO", "collection", "NO"},
        {"primaryCollection", Value(), "collectionSlug", Value(), "collectionTitle", Value()},
        {"copyright", Value(), "copyright", "", "copyright", ""},
        {"headline", Value(), "titleText", "", "title", ""},
        {"permalink", Value(), "permalink", "https://www.ztrnews.example/DefaultShareLink", "permalink",
         "https://www.ztrnews.example/DefaultShareLink"},
    };
    for (const auto& c : cases) {
        // Several fields appear twice, once removed or empty and once null, so the trace needs the
        // value as well as the key.
        SCOPED_TRACE(std::string(c.key) + " = " + c.value.description());
        Value feed = articleWith(c.key, c.value);
        manager->serializeModel(feed);
        ipad->serializeModel(feed);
        EXPECT_EQ(manager->article()[c.phoneKey], c.phone);
        EXPECT_EQ(ipad->article()[c.padKey], c.pad);
    }
    // Missing and null parts are normal input: none of the cases may raise the feed error alert
    // that a value of the wrong kind causes.
    EXPECT_FALSE(alert());
}

TEST_F(ArticleAssetManagerTest, TheCollectionCountIsClampedBetweenOneAnd999) {
    // The phone shows the count as a styled line and the pad keeps a bare number, with the same
    // limits. A total of 1500 becomes 999, while 0, -4 and a missing total become 1. Text is read
    // up to its first non-digit, so "12abc" gives 12.
    struct Case {
        Value total;
        const char* line;
        long long number;
    } cases[] = {{Value(0), "+1 more", 1},      {Value(-4), "+1 more", 1},     {Value(1500), "+999 more", 999},
                 {Value("12abc"), "+12 more", 12}, {Value(), "+1 more", 1},    {Value(999), "+999 more", 999}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.total.description());
        Value feed = fixture("article_full.json");
        // Writes into the nested collection of this feed, leaving its title and slug in place, so
        // the collection still counts as present.
        feed["response"]["data"]["primaryCollection"].set("itemTotalCount", c.total);
        ZTRArticleAssetManager::sharedManager()->serializeModel(feed);
        ZTRArticleManager_iPad::sharedManager()->serializeModel(feed);
        EXPECT_EQ(plain(ZTRArticleAssetManager::sharedManager()->article()["count"]), c.line);
        EXPECT_EQ(ZTRArticleManager_iPad::sharedManager()->article()["count"], Value(c.number));
    }
}

TEST_F(ArticleAssetManagerTest, TheIPadArticleDictionary) {
    usePad();
    auto manager = ZTRArticleManager_iPad::sharedManager();
    manager->serializeModel(fixture("article_full.json"));
    Value article = manager->article();
    EXPECT_EQ(article.dictRef().keys(),
              (std::vector<std::string>{"title", "author", "topic", "source", "typeName", "slug", "dek",
                                        "publishedDate", "publishedDateShort", "subTitleArray", "copyright", "body",
                                        "image", "promoImage", "video", "mpxPId", "videoImage", "promoImagePath",
                                        "videoPermalink", "videoHeadline", "collectionSlug", "collectionTitle",
                                        "count", "permalink"}));
    // The three places are date, author and source, all in capitals, although the author and
    // source keys themselves keep their original case.
    EXPECT_EQ(article["subTitleArray"], Value::array({"JAN 14, 2027, 9:05 PM", "TAMSIN ODUYA", "ZTRNEWS"}));
    EXPECT_EQ(article["image"], Value("http://img.example/large.png"));
    EXPECT_EQ(article["promoImage"], Value("http://img.example/large.png"));
    EXPECT_EQ(article["videoImage"], Value("http://img.example/video-large.png"));
    // On the pad this key holds the video's large image, while the phone's dictionary has the
    // article's large image under the same name. Code shared by both devices can't treat the two
    // as equal.
    EXPECT_EQ(article["promoImagePath"], Value("http://img.example/video-large.png"));
    // The video's own permalink when it has one, else one made from its slug.
    EXPECT_EQ(article["videoPermalink"], Value("https://www.ztrnews.example/videos/snow-vellan-v2001"));
    Value feed = fixture("article_full.json");
    feed["response"]["data"]["video"].set("permalink", "");
    manager->serializeModel(feed);
    EXPECT_EQ(manager->article()["videoPermalink"], Value("http://" + serverHost() + "video/snow-vellan-v2001"));
    // Without author and date the subtitle keeps its three places.
    feed["response"]["data"].set("author", Value());
    feed["response"]["data"].set("datePublished", Value());
    // Builds on the feed changed above. Empty strings hold the first two places, so the source
    // stays at index 2 for anything reading by position, while publishedDate itself is left out.
    manager->serializeModel(feed);
    EXPECT_EQ(manager->article()["subTitleArray"], Value::array({"", "", "ZTRNEWS"}));
    EXPECT_TRUE(manager->article()["publishedDate"].isNone());
}

// New York is five hours behind UTC in January, so 07:30 UTC becomes 2:30 AM, and 09:30 in Paris,
// which is 08:30 UTC, becomes 3:30 AM. The short form is a time for the January 15 stories but a
// day for the January 10 one. A date without a time, or one that can't be read, gives neither key.
TEST_F(ArticleAssetManagerTest, DatesReadTheFeedZoneByNameOrUTCAndShowNewYorkTime) {
    struct Case {
        const char* date;
        const char* zone;
        Value longForm;
        Value shortForm;
    } cases[] = {
        {"2027-01-15 07:30:00", "UTC", "JAN 15, 2027, 2:30 AM", "2:30 AM"},
        {"2027-01-15 09:30:00", "Europe/Paris", "JAN 15, 2027, 3:30 AM", "3:30 AM"},
        {"2027-01-10 12:00:00", "America/New_York", "JAN 10, 2027, 12:00 PM", "JAN 10"},
        {"2027-01-15", "UTC", Value(), Value()},
        {"yesterday", "America/New_York", Value(), Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        Value feed = articleWith("datePublished", Value::dictionary({{"date", c.date}, {"timezone", c.zone}}));
        ZTRArticleAssetManager::sharedManager()->serializeModel(feed);
        ZTRMediapostAssetManager::sharedManager()->serializeModel(feed);
        // Both managers were given the same feed and must agree on both forms, so a change to the
        // date rules has to reach articles and media posts alike.
        for (const Value& story : {ZTRArticleAssetManager::sharedManager()->article(),
                                   ZTRMediapostAssetManager::sharedManager()->mediaPost()}) {
            EXPECT_EQ(story["publishedDate"], c.longForm);
            EXPECT_EQ(story["publishedDateShort"], c.shortForm);
        }
    }
}

TEST_F(ArticleAssetManagerTest, AWrongKindInTheFeedEndsTheBuildWithTheFeedErrorAlert) {
    server.get("/api/v1/article/harbor-footbridge-n1001", Reply::fixture("app/managers/article_full.json", "application/json"));
    server.get("/api/v1/article/broken-n9", Reply::fixture("app/managers/article_wrong_kind_video.json", "application/json"));
    // A good article has to be loaded first, or there would be nothing for the broken one to leave
    // in place.
    auto first = load([](auto block) { ZTRArticleAssetManager::loadModel("harbor-footbridge-n1001", block); });
    Value previous = first->result;
    Value context = ZTRArticleAssetManager::sharedManager()->trackingContext();

    auto broken = load([](auto block) { ZTRArticleAssetManager::loadModel("broken-n9", block); });
    EXPECT_EQ(broken->calls, 1);
    EXPECT_FALSE(broken->error);
    // The previous article, untouched, and no error.
    EXPECT_EQ(broken->result.identity(), previous.identity());
    EXPECT_EQ(ZTRArticleAssetManager::sharedManager()->trackingContext().identity(), context.identity());
    expectFeedErrorAlert();

    // The pad manager is fed directly here, which shows that the alert comes from building the
    // dictionary and doesn't depend on a network load.
    ZTRArticleManager_iPad::sharedManager()->serializeModel(fixture("article_wrong_kind_video.json"));
    expectFeedErrorAlert();
    // An item total that is no number is a wrong kind too.
    ZTRArticleManager_iPad::sharedManager()->serializeModel(
        json(R"({"response":{"data":{"primaryCollection":{"itemTotalCount":{"n":1}}}}})"));
    expectFeedErrorAlert();
}

TEST_F(ArticleAssetManagerTest, AMediaPostJoinsItsPagesAndMakesNoFeedErrorCheck) {
    auto manager = ZTRMediapostAssetManager::sharedManager();
    manager->serializeModel(fixture("mediapost_pages.json"));
    EXPECT_FALSE(alert());
    Value post = manager->mediaPost();
    EXPECT_EQ(post.dictRef().keys(),
              (std::vector<std::string>{"title", "author", "source", "topic", "typeName", "permalink", "dek",
                                        "publishedDate", "publishedDateShort", "subTitleArray", "image",
                                        "promoImagePath", "copyright", "bodyHTML"}));
    EXPECT_EQ(post["dek"], Value(""));
    EXPECT_EQ(post["image"], Value("http://img.example/m.png"));
    EXPECT_EQ(post["subTitleArray"], Value::array({"JAN 14, 2027, 9:30 PM", "ILSE MORAVEC", "ZTRNEWS"}));
    // An empty collection dictionary counts as a collection (without a slug).
    EXPECT_TRUE(post["collectionSlug"].isNone());
    EXPECT_TRUE(post["collection"].isNone());
    EXPECT_NE(post["bodyHTML"].string().find("<p>one</p><p>first body</p><h3>Cheese</h3><p>two</p><p>second body</p>"
                                             "<h3>Bread</h3><p>three</p><div class=\"copyright\"></div>"),
              std::string::npos);
    EXPECT_EQ(post["bodyHTML"].string().find("Opening"), std::string::npos);

    // Without pages: only the copyright block; without permalink: no key; null collection: "NO".
    manager->serializeModel(json(R"({"response":{"data":{"copyright":"c","primaryCollection":null}}})"));
    // Fetched again because post still refers to the dictionary of the build before.
    post = manager->mediaPost();
    EXPECT_NE(post["bodyHTML"].string().find("<div class=\"copyright\">c</div>"), std::string::npos);
    // An article without a permalink falls back to the default share link, but a media post simply
    // has no such key, so readers must allow for none.
    EXPECT_TRUE(post["permalink"].isNone());
    EXPECT_EQ(post["collection"], Value("NO"));

    // A wrong kind ends the build silently and keeps the previous post.
    Value previous = manager->mediaPost();
    // Pages must be a list, so a dictionary in their place is a wrong kind. Unlike the article
    // managers, this one raises no alert, and the unchanged identity is the only sign that the
    // build was abandoned.
    manager->serializeModel(json(R"({"response":{"data":{"pages":{"title":"x"}}}})"));
    EXPECT_EQ(manager->mediaPost().identity(), previous.identity());
    EXPECT_FALSE(alert());
}

}  // namespace
}  // namespace ztr::test
