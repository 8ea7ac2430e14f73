/*
 * Builds the feeds that the list manager tests start from, and takes styled texts apart so that
 * tests can compare them. storyItem makes one complete story, storyItems a list of them, and
 * doorResponse or dataResponse wraps such data as a feed; a test then changes or removes single
 * keys for its case. On the way back, runsOf, plainText, colourAt and fontAt turn a styled Value
 * into strings and numbers. SetUp also puts in a search index that refuses deletions.
 */
#include "tests/app/managers/ZTRListManagersTestSupport.h"

#include "platform/foundation/FileManager.h"
#include "platform/kits/SpotlightIndexKit.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/TextAttachment.h"
#include "platform/text/UTF16.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"

using platform::Value;

namespace ztr::test {

namespace {

// An index that answers every deletion with an error, so that the app finds
// Spotlight unavailable and a load of the "latest" door indexes nothing: the
// indexer would otherwise wait, on a queue of its own, for item builders that
// finish on the main queue, which these tests do not run to the end.
class ListManagersUnavailableSpotlightIndex : public platform::CSSearchableIndex {
public:
    void deleteSearchableItemsWithDomainIdentifiers(std::vector<std::string>, Completion completion) override {
        if (completion) completion(platform::makeError("ListManagersTest", 1, "Spotlight is off in these tests", {}));
    }
};

}  // namespace

// The index is replaced after the base set-up, so that nothing done there can put another one in
// its place before the test runs.
void ListManagerTest::SetUp() {
    ManagerTest::SetUp();
    platform::CSSearchableIndex::setDefaultSearchableIndex(std::make_shared<ListManagersUnavailableSpotlightIndex>());
}

// A missing file is recorded as a failure but does not stop the test, because the ASSERT_ macros
// cannot be used in a function that returns a value. An empty text is parsed in its place.
Value ListManagerTest::listFixture(const std::string& name) {
    auto text = platform::files::read(std::string(ZTR_TEST_FIXTURES_DIR) + "/app/lists/" + name);
    EXPECT_TRUE(text) << "missing fixture " << name;
    return json(text.value_or(""));
}

// Each crop's path ends in the crop's own name, so a test can tell from a row which crop was
// chosen. Only videos get files and only galleries get items; photos has no effect on other types.
Value ListManagerTest::storyItem(const std::string& typeName, const std::string& slug, int photos) {
    auto path = [](const std::string& crop) { return Value::dictionary({{"path", "http://img.example/" + crop + ".png"}}); };
    Value images = Value::dictionary();
    for (const char* crop : {"thumb", "small", "medium", "large_portrait", "medium_portrait", "enterprise_medium_portrait",
                             "large_landscape", "cropped_landscape", "cropped_portrait"})
        images.set(crop, path(crop));
    Value quickView = Value::dictionary({{"truncatedBody", "<p>Body of " + slug + ".</p>"}});
    if (typeName == "content_video")
        quickView.set("files", Value::dictionary({{"data", Value::dictionary({{"mpxPublicId", "pid-" + slug},
                                                                              {"is360", false}})}}));
    if (typeName == "content_gallery") {
        // With photos at 0 this gives an empty list, not a missing one. A test for the missing
        // case has to remove quickView itself.
        Value list = Value::array();
        for (int i = 0; i < photos; ++i)
            list.push(Value::dictionary(
                {{"images", Value::dictionary({{"small", Value::dictionary({{"path", "photo-" + std::to_string(i)}})}})}}));
        quickView.set("items", Value::dictionary({{"data", list}}));
    }
    return Value::dictionary({
        {"typeName", typeName},
        {"slug", slug},
        {"title", "Title of " + slug},
        {"description", "Description of " + slug},
        {"permalink", "https://www.ztrnews.example/news/" + slug},
        {"jsonNodeName", "main"},
        {"topic", Value::dictionary({{"name", "Community"}, {"slug", "community"}})},
        {"images", images},
        {"datePublished", Value::dictionary({{"date", "2027-01-15 02:30:00"}, {"timezone", "America/New_York"}})},
        {"quickView", quickView},
    });
}

// The four types take turns, so item 5 has type kTypes[1], which is content_video, and a slug
// ending in "-5".
Value ListManagerTest::storyItems(const std::string& prefix, std::size_t count) {
    static const char* kTypes[] = {"content_article", "content_video", "content_gallery", "content_media_post"};
    Value items = Value::array();
    for (std::size_t i = 0; i < count; ++i) items.push(storyItem(kTypes[i % 4], prefix + "-" + std::to_string(i)));
    return items;
}

Value ListManagerTest::doorResponse(const Value& main, const Value& editorial, const Value& shows,
                                    const std::string& topicSlug) {
    Value response = Value::dictionary({
        {"info", Value::dictionary({{"topic", Value::dictionary({{"slug", topicSlug}})}})},
        {"data", Value::dictionary({{"main", main}, {"editorial", editorial}})},
    });
    if (!shows.isNone()) response.set("shows", shows);
    return Value::dictionary({{"response", response}});
}

// Without a topicSlug the response has no info at all, rather than an info with an empty topic. As
// a Value, the slug can also be something other than text.
Value ListManagerTest::dataResponse(const Value& data, const Value& topicSlug) {
    Value response = Value::dictionary({{"data", data}});
    if (!topicSlug.isNone())
        response.set("info", Value::dictionary({{"topic", Value::dictionary({{"slug", topicSlug}})}}));
    return Value::dictionary({{"response", response}});
}

std::vector<StyledRun> ListManagerTest::runsOf(const Value& styled) {
    std::vector<StyledRun> result;
    auto text = styled.objectAs<platform::AttributedString>();
    EXPECT_TRUE(text) << "not a styled text: " << styled.description();
    if (!text) return result;
    for (const auto& run : text->runs()) {
        StyledRun out;
        // Run ranges count UTF-16 units, so the cut is made in the UTF-16 text and the piece is
        // then turned into UTF-8. Cutting UTF-8 bytes by these numbers would go wrong after the
        // first non-ASCII character.
        out.text = platform::utf16::toUTF8(text->utf16().substr(run.range.location, run.range.length));
        if (auto font = run.attributes.get(platform::NSFontAttributeName).objectAs<platform::Font>()) {
            out.font = font->fontName();
            out.size = font->pointSize();
        }
        // Without a colour attribute the field stays as StyledRun sets it up, and tests read an
        // empty colour as none. Further down, "(no image)" keeps an attachment that lacks an image
        // apart from no attachment.
        if (auto colour = run.attributes.get(platform::NSForegroundColorAttributeName).objectAs<platform::UIColor>())
            out.colour = {colour->red(), colour->green(), colour->blue(), colour->alpha()};
        if (auto attachment =
                run.attributes.get(platform::NSAttachmentAttributeName).objectAs<platform::TextAttachment>())
            out.attachmentImage = attachment->image ? attachment->image->name() : "(no image)";
        result.push_back(out);
    }
    return result;
}

std::string ListManagerTest::plainText(const Value& styled) {
    auto text = styled.objectAs<platform::AttributedString>();
    EXPECT_TRUE(text) << "not a styled text: " << styled.description();
    return text ? text->string() : std::string();
}

// Another kind of value, an index past the end and a missing colour give an empty vector and
// record no failure here; the caller's comparison is what fails. fontAt does the same with an
// empty name and size 0.
std::vector<double> ListManagerTest::colourAt(const Value& styled, std::size_t index) {
    auto text = styled.objectAs<platform::AttributedString>();
    if (!text || index >= text->length()) return {};
    auto colour = text->attributeAtIndex(platform::NSForegroundColorAttributeName, index).objectAs<platform::UIColor>();
    if (!colour) return {};
    return {colour->red(), colour->green(), colour->blue(), colour->alpha()};
}

std::pair<std::string, double> ListManagerTest::fontAt(const Value& styled, std::size_t index) {
    auto text = styled.objectAs<platform::AttributedString>();
    if (!text || index >= text->length()) return {"", 0};
    auto font = text->attributeAtIndex(platform::NSFontAttributeName, index).objectAs<platform::Font>();
    if (!font) return {"", 0};
    return {font->fontName(), font->pointSize()};
}

// Vectors of doubles compare exactly, with no tolerance, so each component is written as a
// quotient and not as a rounded decimal. The divisor must be a double: 177 / 255 in integers is 0,
// not about 0.694.
const std::vector<double>& ListManagerTest::accentRed() {
    static const std::vector<double> colour = {177 / 255.0, 33 / 255.0, 36 / 255.0, 1};
    return colour;
}

const std::vector<double>& ListManagerTest::systemRed() {
    static const std::vector<double> colour = {1, 0, 0, 1};
    return colour;
}

const std::vector<double>& ListManagerTest::darkGrey() {
    static const std::vector<double> colour = {32 / 255.0, 32 / 255.0, 34 / 255.0, 1};
    return colour;
}

}  // namespace ztr::test
