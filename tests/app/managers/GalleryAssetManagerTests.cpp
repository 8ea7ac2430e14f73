/*
 * Drives the gallery, slug-to-id and video managers with canned feeds and checks the dictionaries
 * they build from them. A test either sets a reply on the loopback server and goes through load(),
 * which runs the main queue until the block has been called, or hands a parsed feed straight to
 * serializeModel and reads the manager afterwards. The managers are shared objects that keep their
 * last model, so the steps inside a test build on what the step before left, and their order
 * matters.
 */
#include <gtest/gtest.h>

#include "model_managers/ZTRGalleryAssetManager.h"
#include "model_managers/ZTRSlugToPIdManager.h"
#include "model_managers/ZTRVideoAssetManager.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class GalleryAssetManagerTest : public ManagerTest {
protected:
    static std::shared_ptr<platform::AttributedString> styled(const Value& value) {
        return value.objectAs<platform::AttributedString>();
    }
};

TEST_F(GalleryAssetManagerTest, TheGalleryDictionaryWithItsPhotosAndRedTimedSubtitle) {
    server.get("/api/v1/gallery/frost-fair-g4001", Reply::fixture("app/managers/gallery_full.json", "application/json"));
    auto result = load([](auto block) { ZTRGalleryAssetManager::loadModel("frost-fair-g4001", block); });
    ASSERT_EQ(result->calls, 1);
    EXPECT_FALSE(result->error);
    EXPECT_TRUE(log->contains("responseObject: "));
    Value gallery = result->result;
    // The keys are compared as a vector, so their order counts as well as their presence: a key
    // added, dropped or moved fails here.
    EXPECT_EQ(gallery.dictRef().keys(),
              (std::vector<std::string>{"permalink", "title", "promoImagePath", "titleBookmark", "titleForShare",
                                        "slug", "typeName", "topicSlug", "publishedDate", "subTitle", "items"}));
    auto title = styled(gallery["title"]);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "Frost Fair on the Marrow");
    auto font = title->attributeAtIndex(platform::NSFontAttributeName, 0).objectAs<platform::Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), "HelveticaNeue-Thin");
    EXPECT_EQ(font->pointSize(), 27);
    EXPECT_TRUE(title->isEqual(*styled(gallery["titleBookmark"])));
    EXPECT_EQ(gallery["titleForShare"], Value("Frost Fair on the Marrow"));
    EXPECT_EQ(gallery["topicSlug"], Value("weather"));
    EXPECT_EQ(gallery["publishedDate"], Value("01:10 AM"));

    auto subTitle = styled(gallery["subTitle"]);
    ASSERT_TRUE(subTitle);
    // The three escaped bytes are U+FFFC in UTF-8, the object replacement character, which holds
    // the place of the attached image in the text.
    EXPECT_EQ(subTitle->string(), "01:10 AM     Weather     \xEF\xBF\xBC PHOTOS");
    auto red = platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1);
    platform::Range range;
    Value colour = subTitle->attributeAtIndex(platform::NSForegroundColorAttributeName, 0, &range);
    ASSERT_TRUE(colour.objectAs<platform::UIColor>());
    EXPECT_TRUE(colour.objectAs<platform::UIColor>()->isEqual(*red));
    // The red run covers exactly the time: "01:10 AM" is 8 units long, starting at 0.
    EXPECT_EQ(range.location, 0u);
    EXPECT_EQ(range.length, 8u);
    // The tail is the attachment character, a space and "PHOTOS", so 1 + 1 + 6 = 8 units. Counting
    // back from the end finds the icon whatever the topic's length, and icon + 1 is where the font
    // of the word's run is read.
    std::size_t icon = subTitle->length() - 8;
    auto attachment =
        subTitle->attributeAtIndex(platform::NSAttachmentAttributeName, icon).objectAs<platform::TextAttachment>();
    ASSERT_TRUE(attachment);
    ASSERT_TRUE(attachment->image);
    EXPECT_EQ(attachment->image->name(), "door-gallery-24x24-");
    auto wordFont = subTitle->attributeAtIndex(platform::NSFontAttributeName, icon + 1).objectAs<platform::Font>();
    ASSERT_TRUE(wordFont);
    EXPECT_EQ(wordFont->fontName(), "HelveticaNeue");
    EXPECT_EQ(wordFont->pointSize(), 12);

    // The second item has no imgThumbPath key at all, while its headline, caption and credit are
    // there as empty strings. Comparing whole values tells an absent key from an empty one.
    EXPECT_EQ(gallery["items"],
              json(R"([{"headline":"Skaters","caption":"At dawn.","photoCredit":"M. Okafor",
                         "imagePath":"http://img.example/p1-l.png","imgThumbPath":"http://img.example/p1-s.png"},
                        {"headline":"","caption":"","photoCredit":"","imagePath":"http://img.example/p2-l.png"}])"));
    auto manager = ZTRGalleryAssetManager::sharedManager();
    EXPECT_EQ(manager->gallery(), gallery);
    EXPECT_EQ(manager->trackingContext()["screenName"], Value("/news/frost-fair-g4001"));
    EXPECT_EQ(manager->modelName(), std::optional<std::string>("Gallery"));
}

TEST_F(GalleryAssetManagerTest, GalleryTimesAreNewYorkTimesAndAnUnreadableOneIsLeftOut) {
    // Traced by hand: 16:00 UTC in July is 12:00 in New York at UTC-4, and 09:45 in Paris in
    // January is 08:45 UTC, so 03:45 at UTC-5. The hour runs up to 23 and still carries AM or PM.
    // A date that does not parse gives no publishedDate, and the line then starts with its five
    // separator spaces.
    struct Case {
        const char* date;
        const char* zone;
        Value shown;
        const char* lineStart;
    } cases[] = {
        {"2026-07-04 16:00:00", "UTC", "12:00 PM", "12:00 PM     Weather"},  // daylight saving time
        {"2027-01-15 09:45:00", "Europe/Paris", "03:45 AM", "03:45 AM     Weather"},
        {"2027-01-15 23:59:00", "America/New_York", "23:59 PM", "23:59 PM     Weather"},
        {"15/01/2027", "UTC", Value(), "     Weather     "},
    };
    auto manager = ZTRGalleryAssetManager::sharedManager();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date);
        // The fixture is parsed again in each round because set changes the feed in place. Only
        // the date differs between the rounds.
        Value feed = fixture("gallery_full.json");
        feed["response"]["data"].set("datePublished", Value::dictionary({{"date", c.date}, {"timezone", c.zone}}));
        manager->serializeModel(feed);
        EXPECT_EQ(manager->gallery()["publishedDate"], c.shown);
        auto line = styled(manager->gallery()["subTitle"]);
        ASSERT_TRUE(line);
        // rfind with position 0 can match only at the start, so this is a "starts with" check.
        EXPECT_EQ(line->string().rfind(c.lineStart, 0), 0u) << line->string();
        // The first 8 units are red whatever they hold.
        platform::Range range;
        // Index 7 is the last unit of the red run. With the unreadable date those 8 units are five
        // spaces and "Wea".
        EXPECT_TRUE(line->attributeAtIndex(platform::NSForegroundColorAttributeName, 7, &range).isObject());
        EXPECT_EQ(range.length, 8u);
    }
}

TEST_F(GalleryAssetManagerTest, FeedErrorsAndWrongKinds) {
    auto manager = ZTRGalleryAssetManager::sharedManager();
    manager->serializeModel(fixture("gallery_full.json"));
    // Held so that the next step can compare identities: a gallery rebuilt with equal content
    // would not pass as the previous one.
    Value previous = manager->gallery();

    // Items that are not a list end the build: the previous gallery stays.
    manager->serializeModel(fixture("gallery_items_not_a_list.json"));
    expectFeedErrorAlert();
    EXPECT_EQ(manager->gallery().identity(), previous.identity());

    // A feed error clears the gallery.
    manager->serializeModel(json(R"({"response":{"error":{"messages":["gone"]}}})"));
    // This also dismisses the alert, without which the check for no alert in the next step would
    // see the old one.
    expectFeedErrorAlert();
    EXPECT_TRUE(manager->gallery().isNone());

    // No items, no headline: an empty list and empty titles.
    manager->serializeModel(json(R"({"response":{"data":{"slug":"bare"}}})"));
    EXPECT_FALSE(alert());
    EXPECT_EQ(manager->gallery()["items"], Value::array());
    EXPECT_EQ(styled(manager->gallery()["title"])->string(), "");
    EXPECT_EQ(manager->gallery()["titleForShare"], Value(""));
    EXPECT_EQ(manager->gallery()["permalink"], Value("https://www.ztrnews.example/DefaultShareLink"));
}

TEST_F(GalleryAssetManagerTest, SlugToPIdGivesTheMediaIdAndLeavesMissingKeysOut) {
    server.get("/api/v1/video/snow-vellan-v2001", Reply::fixture("app/managers/slug_to_pid.json", "application/json"));
    auto manager = ZTRSlugToPIdManager::sharedManager();
    // Set before the load so that the check further down can show that loading leaves the context
    // alone.
    manager->setTrackingContext(Value::dictionary({{"kept", true}}));
    auto result = load([](auto block) { ZTRSlugToPIdManager::loadModel("snow-vellan-v2001", block); });
    ASSERT_EQ(result->calls, 1);
    Value answer = result->result;
    EXPECT_EQ(answer.dictRef().keys(),
              (std::vector<std::string>{"title", "typeName", "slug", "permalink", "mpxPublicId", "headline"}));
    EXPECT_EQ(answer["mpxPublicId"], Value("ZtrVid2001"));
    EXPECT_EQ(styled(answer["title"])->string(), "Early Snow");
    EXPECT_EQ(styled(answer["title"])->attributeAtIndex(platform::NSFontAttributeName, 0).objectAs<platform::Font>()
                  ->pointSize(),
              31);
    EXPECT_EQ(manager->trackingContext(), Value::dictionary({{"kept", true}}));
    // Even a full feed gives an empty context here, which fits the load leaving the stored one
    // untouched.
    EXPECT_EQ(ZTRSlugToPIdManager::collectTrackingContext(fixture("slug_to_pid.json")), Value::dictionary());

    // Only the slug is in this feed and only the slug comes out. A missing value leaves its key
    // out here, where the gallery writes empty titles instead.
    manager->serializeModel(json(R"({"response":{"data":{"slug":"no-files"}}})"));
    EXPECT_EQ(manager->asset(), Value::dictionary({{"slug", "no-files"}}));

    manager->serializeModel(json(R"({"response":{"error":"Not found"}})"));
    expectFeedErrorAlert();
    EXPECT_TRUE(manager->asset().isNone());
    // An entry of files that is text instead of a dictionary ends in the same alert as an error in
    // the feed.
    manager->serializeModel(json(R"({"response":{"data":{"files":["x"]}}})"));
    expectFeedErrorAlert();
}

TEST_F(GalleryAssetManagerTest, TheVideoAssetAlwaysGivesAnEmptyDictionaryAndItsContext) {
    // The reply carries both an error entry and data. This manager raises no alert for the error
    // and still builds the tracking context from the data, though the model it hands over is
    // empty.
    server.get("/api/v1/video/snow-vellan-v2001",
               Reply::json(R"({"response":{"error":"ignored","data":{"slug":"snow-vellan-v2001","typeName":"content_video",
                              "topic":{"slug":"weather"}}}})"));
    auto result = load([](auto block) { ZTRVideoAssetManager::loadModel("snow-vellan-v2001", block); });
    EXPECT_EQ(result->result, Value::dictionary());
    EXPECT_FALSE(result->error);
    EXPECT_FALSE(alert());
    auto manager = ZTRVideoAssetManager::sharedManager();
    EXPECT_EQ(manager->video(), Value::dictionary());
    EXPECT_EQ(manager->trackingContext()["screenName"], Value("/news/snow-vellan-v2001"));
    EXPECT_EQ(manager->trackingContext()["articleType"], Value("content_video"));
}

}  // namespace
}  // namespace ztr::test
