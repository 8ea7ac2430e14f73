/*
 * Pins down what the list managers hand to the screens by writing their results out as text and
 * comparing that with stored files. For each row of a table, the test sets the device, reads a
 * feed, lets a build function run it through a shared manager, and passes the lists to dump, which
 * walks them recursively. expectDisplayGolden then compares the text or, on request, stores it.
 * The layout dump produces is the format of the stored files, so a change to it or to its helpers
 * makes them all out of date.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "model_managers/ZTRFeatureManager.h"
#include "model_managers/ZTRFeatureManager_iPad.h"
#include "model_managers/ZTRInDepthManager.h"
#include "model_managers/ZTRInDepthManager_iPad.h"
#include "model_managers/ZTRPhotosManager.h"
#include "model_managers/ZTRPopularManager.h"
#include "model_managers/ZTRShowsManager.h"
#include "model_managers/ZTRShowsManager_iPad.h"
#include "model_managers/ZTRTallybookSubTopicManager.h"
#include "model_managers/ZTRTallybookSubTopicManager_iPad.h"
#include "model_managers/ZTRTopicManager.h"
#include "model_managers/ZTRTopicManager_iPad.h"
#include "model_managers/ZTRVideosManager.h"
#include "model_managers/ZTRVideosManager_iPad.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileManager.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextAttachment.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace display_golden {

// Numbers at full precision, so that a colour or a size a hair off shows.
std::string exact(double number) {
    // The longest result has 24 characters, such as a negative number with 17 digits, a point and
    // a three-digit exponent, so 40 leaves room for the closing zero.
    char text[40];
    // Seventeen significant digits tell any two different doubles apart: 0.1 is written as
    // 0.10000000000000001.
    std::snprintf(text, sizeof text, "%.17g", number);
    return text;
}

std::string goldenQuoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') out += "\\n";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '"' || c == '\\') out += std::string("\\") + c;
        else out += c;
    }
    return out + "\"";
}

// Every field of the objects a styled text carries; others by their description.
std::string objectText(const Value& value) {
    // The casts below are tried in turn; an object that fits none of them ends at the last line
    // with its class name and description.
    auto object = value.object();
    if (auto font = std::dynamic_pointer_cast<platform::Font>(object))
        return "font " + font->fontName() + " (" + font->familyName() + ") " + exact(font->pointSize());
    if (auto colour = std::dynamic_pointer_cast<platform::UIColor>(object))
        return "colour " + exact(colour->red()) + " " + exact(colour->green()) + " " + exact(colour->blue()) + " " +
               exact(colour->alpha());
    // Alignment and break mode are written as their enum numbers, so renumbering those enums
    // changes the dump even if the styles stay the same.
    if (auto p = std::dynamic_pointer_cast<platform::ParagraphStyle>(object))
        return "paragraph align " + std::to_string(static_cast<int>(p->alignment)) + " break " +
               std::to_string(static_cast<int>(p->lineBreakMode)) + " spacing " + exact(p->lineSpacing) + " " +
               exact(p->paragraphSpacing) + " " + exact(p->paragraphSpacingBefore) + " height " +
               exact(p->lineHeightMultiple) + " " + exact(p->minimumLineHeight) + " " + exact(p->maximumLineHeight) +
               " indent " + exact(p->firstLineHeadIndent) + " " + exact(p->headIndent) + " " + exact(p->tailIndent);
    // The image may be missing, so it is checked before its description is asked for.
    if (auto attachment = std::dynamic_pointer_cast<platform::TextAttachment>(object))
        return "attachment " + (attachment->image ? attachment->image->description() : std::string("(no image)")) +
               " " + goldenQuoted(attachment->sourceAddress) + " " + exact(attachment->bounds.size.width) + "x" +
               exact(attachment->bounds.size.height);
    return value.className() + " " + value.description();
}

// An attribute's value on one line.
std::string attributeText(const Value& value) {
    if (value.isObject()) return objectText(value);
    // Doubles go through exact rather than description, so that no rounding can hide a small
    // change.
    if (value.isDouble()) return "real " + exact(value.doubleValue());
    return value.className() + " " + value.description();
}

// The caller has already written the indent and label, so the value continues that line, and each
// branch ends with a line break. Nested lines get two more spaces. A top-level array holding the
// text a gives "list of 1", then a line with two spaces and [0] text "a".
void dump(const Value& value, const std::string& indent, std::string& out) {
    switch (value.kind()) {
        // None and null are written differently, so a value that turns from missing into an
        // explicit null shows up.
        case Value::Kind::None: out += "none\n"; return;
        case Value::Kind::Null: out += "null\n"; return;
        case Value::Kind::String: out += "text " + goldenQuoted(value.string()) + "\n"; return;
        case Value::Kind::Double: out += "real " + exact(value.doubleValue()) + "\n"; return;
        case Value::Kind::Array: {
            out += "list of " + std::to_string(value.count()) + "\n";
            std::size_t i = 0;
            for (const Value& element : value.arrayRef()) {
                out += indent + "  [" + std::to_string(i++) + "] ";
                dump(element, indent + "  ", out);
            }
            return;
        }
        case Value::Kind::Dictionary: {
            out += "dictionary of " + std::to_string(value.count()) + "\n";
            // Keys are written in the order the dictionary gives them, without sorting, so a
            // changed order counts as a difference too.
            for (const auto& key : value.dictRef().keys()) {
                out += indent + "  " + key + ": ";
                dump(value[key], indent + "  ", out);
            }
            return;
        }
        case Value::Kind::Object: {
            // Styled texts need their runs written out; any other object fits on one line and goes
            // to objectText.
            auto styled = value.objectAs<platform::AttributedString>();
            if (!styled) {
                out += objectText(value) + "\n";
                return;
            }
            out += styled->className() + " " + goldenQuoted(styled->string()) + "\n";
            // Each run shows its start, length and text, as in run 0+5 "Hello". The split itself
            // is therefore compared: one run cut into two with equal attributes is a difference.
            for (const auto& run : styled->runs()) {
                out += indent + "  run " + std::to_string(run.range.location) + "+" + std::to_string(run.range.length) +
                       " " + goldenQuoted(styled->attributedSubstringFromRange(run.range)->string()) + "\n";
                for (const auto& key : run.attributes.keys())
                    out += indent + "    " + key + ": " + attributeText(run.attributes.get(key)) + "\n";
            }
            return;
        }
        // Covers the remaining kinds, such as booleans. The class name is needed because true is
        // described as "1" and would otherwise look like a number.
        default: out += value.className() + " " + value.description() + "\n"; return;
    }
}

}  // namespace display_golden

// The display dictionaries of every fixture feed, built through the list
// managers, against a dump made from the plain build: the speed work on
// parsing, styled texts and dates must change nothing a screen shows.
class DisplayDictionaryGoldenTest : public ListManagerTest {
protected:
    // Ends with a slash because the rows append their relative paths directly.
    static std::string feedsDir() { return std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/"; }
    // The row name becomes the file name, so names must be unique in the table; two rows with one
    // name would share a stored file.
    static std::string goldenPath(const std::string& name) {
        return std::string(ZTR_TEST_FIXTURES_DIR) + "/app/managers/golden/" + name + ".txt";
    }
    // Compares with the golden file; ZTR_UPDATE_GOLDEN=1 writes it instead.
    static void expectDisplayGolden(const std::string& name, const std::string& actual) {
        std::string path = goldenPath(name);
        // Only the exact value "1" switches to writing; unset or anything else compares. In
        // writing mode nothing is checked, so the new files have to be read through before they
        // are kept.
        if (const char* update = std::getenv("ZTR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
            // Binary mode keeps line ends as they are, so the bytes read back match the dump. The
            // stream creates the file but not its directory, and closes at the end of this
            // statement.
            std::ofstream(path, std::ios::binary) << actual;
            return;
        }
        auto expected = platform::files::read(path);
        // A fatal assertion here leaves only this helper, so the test still goes on to the
        // remaining rows.
        ASSERT_TRUE(expected) << "missing golden file " << path;
        EXPECT_EQ(actual, *expected) << "display dictionaries of " << name << " differ";
    }
};

TEST_F(DisplayDictionaryGoldenTest, EveryFixtureFeedBuildsTheSameDisplayDictionaries) {
    using Build = std::function<Value(const Value& response)>;
    // Takes a function that returns the manager, not the manager itself. The shared manager is
    // thus fetched when a row runs, after the device has been set, and not while the table is
    // being built.
    auto lists = [](auto manager) {
        return [manager](const Value& response) {
            // Has to come first, since serializedLists only returns what this call has stored.
            manager()->serializeModel(response);
            return manager()->serializedLists();
        };
    };
    // Same as above for shows, which also need the path of the show's section. The path is held as
    // a bare pointer, so it has to outlive the build function, as the string literals in the table
    // do.
    auto show = [](auto manager, const char* path) {
        return [manager, path](const Value& response) {
            manager()->serializeModel(response, std::string(path));
            return manager()->serializedLists();
        };
    };
    // Rows with the same build use the same shared manager one after another, so anything
    // serializeModel left over from an earlier row would end up in the later row's dump.
    const Build feature = lists([] { return ZTRFeatureManager::sharedManager(); });
    const Build featurePad = lists([] { return ZTRFeatureManager_iPad::sharedManager(); });
    const Build topic = lists([] { return ZTRTopicManager::sharedManager(); });
    const Build topicPad = lists([] { return ZTRTopicManager_iPad::sharedManager(); });
    const Build subTopic = lists([] { return ZTRTallybookSubTopicManager::sharedManager(); });
    const Build subTopicPad = lists([] { return ZTRTallybookSubTopicManager_iPad::sharedManager(); });
    const Build popular = lists([] { return ZTRPopularManager::sharedManager(); });
    const Build videos = lists([] { return ZTRVideosManager::sharedManager(); });
    const Build videosPad = lists([] { return ZTRVideosManager_iPad::sharedManager(); });
    const Build photos = lists([] { return ZTRPhotosManager::sharedManager(); });
    const Build inDepth = lists([] { return ZTRInDepthManager::sharedManager(); });
    const Build inDepthPad = lists([] { return ZTRInDepthManager_iPad::sharedManager(); });
    const std::string feeds = feedsDir();
    // The trailing underscore keeps this apart from the lists lambda above.
    const std::string lists_ = std::string(ZTR_TEST_FIXTURES_DIR) + "/app/lists/";
    // This one feed goes through both the feature and the topic managers, for phone and for pad,
    // so it has four stored results.
    const std::string rich = std::string(ZTR_TEST_FIXTURES_DIR) + "/app/managers/golden_rich_door.json";
    // The pad flag only sets the device, while build picks the manager, so the two have to agree:
    // a pad row needs a pad build. The name selects the stored file and labels failures.
    struct Case {
        std::string name;
        bool pad;
        Build build;
        std::string file;
    } cases[] = {
        {"feature-latest", false, feature, feeds + "feature/latest.json"},
        {"feature-latest-pad", true, featurePad, feeds + "feature/latest.json"},
        {"feature-rich", false, feature, rich},
        {"feature-rich-pad", true, featurePad, rich},
        {"topic-rich", false, topic, rich},
        {"topic-rich-pad", true, topicPad, rich},
        {"topic-entertainment", false, topic, feeds + "topic/entertainment.json"},
        {"topic-health", false, topic, feeds + "topic/health.json"},
        {"topic-politics", false, topic, feeds + "topic/politics.json"},
        {"topic-tallybook", false, topic, feeds + "topic/tallybook.json"},
        {"topic-tech", false, topic, feeds + "topic/tech.json"},
        {"topic-us", false, topic, feeds + "topic/us.json"},
        {"topic-world", false, topic, feeds + "topic/world.json"},
        {"topic-us-pad", true, topicPad, feeds + "topic/us.json"},
        {"topic-politics-pad", true, topicPad, feeds + "topic/politics.json"},
        {"sub-topic-markets", false, subTopic, feeds + "tallybook/markets.json"},
        {"sub-topic-markets-pad", true, subTopicPad, feeds + "tallybook/markets.json"},
        {"popular", false, popular, feeds + "popular/popular.json"},
        {"videos", false, videos, feeds + "videos/videos.json"},
        {"videos-pad", true, videosPad, feeds + "videos/videos.json"},
        {"photos", false, photos, feeds + "photos/photos.json"},
        {"in-depth", false, inDepth, feeds + "deepstory/in-depth.json"},
        {"in-depth-pad", true, inDepthPad, feeds + "deepstory/in-depth.json"},
        {"shows-main", false, show([] { return ZTRShowsManager::sharedManager(); }, "quorrel-report/main/"),
         feeds + "shows/quorrel-report-main.json"},
        {"shows-overtime", false, show([] { return ZTRShowsManager::sharedManager(); }, "quorrel-report/overtime/"),
         feeds + "shows/quorrel-report-overtime.json"},
        {"shows-galleries", false,
         show([] { return ZTRShowsManager::sharedManager(); }, "verandah-hour/galleries/"),
         feeds + "shows/verandah-hour-galleries.json"},
        {"shows-rundown", false, show([] { return ZTRShowsManager::sharedManager(); }, "ztr-sun-row/rundown/"),
         feeds + "shows/ztr-sun-row-rundown.json"},
        {"shows-line-up-pad", true,
         show([] { return ZTRShowsManager_iPad::sharedManager(); }, "capitol-table/line-up/"),
         feeds + "shows/capitol-table-line-up.json"},
        {"shows-main-pad", true, show([] { return ZTRShowsManager_iPad::sharedManager(); }, "quorrel-report/main/"),
         feeds + "shows/quorrel-report-main.json"},
        {"lists-feature-images-text", false, feature, lists_ + "feature_images_text.json"},
        {"lists-feature-shows", false, feature, lists_ + "feature_shows.json"},
        {"lists-topic-data-text", false, topic, lists_ + "topic_data_text.json"},
        {"lists-topic-pad-dates-and-depth", true, topicPad, lists_ + "topic_pad_dates_and_depth.json"},
        {"lists-popular-metrics-text", false, popular, lists_ + "popular_metrics_text.json"},
        {"lists-photos-galleries", false, photos, lists_ + "photos_galleries.json"},
        {"lists-videos-items", false, videos, lists_ + "videos_items.json"},
        {"lists-in-depth-collections", false, inDepth, lists_ + "in_depth_collections.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device setting is global and stays as the previous row left it, so it is set for
        // each row, before the build runs.
        platform::UIDevice::configure(c.pad ? platform::UIUserInterfaceIdiom::Pad : platform::UIUserInterfaceIdiom::Phone);
        auto text = platform::files::read(c.file);
        // Here the assertion sits in the test body, so an unreadable feed ends the whole test and
        // the rows after it are not compared.
        ASSERT_TRUE(text) << c.file;
        std::string out;
        // A platform exception is part of the expected output: a feed that makes a manager raise
        // gets a "raised" line in its stored file. The build finishes before dump writes anything,
        // so if the build raises, that line is the whole text.
        try {
            display_golden::dump(c.build(json(*text)), "", out);
        } catch (const platform::Exception& e) {
            out += std::string("raised ") + e.what() + "\n";
        }
        expectDisplayGolden(c.name, out);
    }
}

}  // namespace ztr::test
