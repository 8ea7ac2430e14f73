#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <utility>
#include <vector>
#include <string>

#include "door/ZTRNewsViewController_Cells.h"
#include "door/ZTRNewsViewController_Rows.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextMetrics.h"
#include "platform/ui/UIScreen.h"
#include "tests/support/TestEnvironment.h"

using platform::AttributedString;
using platform::Value;
using Cells = ZTRNewsViewController_Cells;
using Rows = ZTRNewsViewController_Rows;

namespace {

// The reference line "A" is 10 points high; any other text is its own
// number of reference lines, so "2" is a two-line title and "4.5" a
// 45-point teaser.
class NewsCellsLineMetrics : public platform::TextMetrics {
public:
    // The width and the line limit are ignored, so a height depends on the string alone: "3" gives
    // 30, which is three lines of the 10-point reference. Any text other than "A" must start with
    // a number, because std::stod throws on one that does not.
    platform::TextLayoutResult layout(const AttributedString& text, double, int) const override {
        platform::TextLayoutResult result;
        std::string s = text.string();
        result.size.height = s == "A" ? 10 : std::stod(s) * 10;
        return result;
    }
};

// The label flag is the string "YES" or "NO" and not a boolean. Title and teaser are attributed
// strings, and their text must be a number for the metrics above.
Value newsCellsItem(const char* typeName, bool labelled, const char* titleLines = "2", const char* teaser = "4.5") {
    return Value::dictionary({{"typeName", Value(typeName)},
                              {"hasLabel", Value(labelled ? "YES" : "NO")},
                              {"title", Value(AttributedString::make(titleLines))},
                              {"quickView", Value(AttributedString::make(teaser))}});
}

class NewsCellsTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::TextMetrics::setShared(std::make_shared<NewsCellsLineMetrics>());
        // Heights expected from a door that names no width are those of a 375-point screen, such
        // as the header's 281.
        platform::UIScreen::mainScreen()->setSize(375, 667);
    }
    void TearDown() override {
        // The metrics are shared by the whole process, so they are put back before the next test
        // measures text.
        platform::TextMetrics::setShared(nullptr);
        PlatformTest::TearDown();
    }
    // A front door of 19 items with a conditional promo; item i at list
    // index i (placeholders at 2 and 6 shift the rest).
    static Value frontDoor(const Value& first) {
        // Row 0 is the header, so list index i is row i + 1: the first item is row 1, and the
        // placeholders at 2 and 6 are rows 3 and 7. With 19 items and 2 placeholders the list
        // fills rows 1 to 21, which leaves row 22 for the ad.
        Value items = Value::array();
        items.push(first);
        for (int i = 1; i < 19; ++i) items.push(newsCellsItem("content_article", true));
        return Rows::listWithPlaceholders(items, "feature", true);
    }
};

}  // namespace

TEST_F(NewsCellsTest, FixedRowsHaveFixedHeights) {
    Value list = frontDoor(newsCellsItem("content_show", true));
    Cells::Door feature{"feature", true};
    EXPECT_EQ(Cells::heightForRow(list, 22, feature), 270);
    EXPECT_EQ(Cells::heightForRow(list, 7, feature), 64);
    EXPECT_EQ(Cells::heightForRow(list, 1, feature), 143);
    struct Case {
        const char* newsType;
        bool promo;
        double height;
    } promoRows[] = {{"feature", false, 64}, {"feature", true, 64}, {"topic", true, 64}, {"topic", false, 82}};
    for (const auto& c : promoRows) {
        Value door = Rows::listWithPlaceholders(Value::array({newsCellsItem("content_article", true),
                                                        newsCellsItem("content_article", true)}),
                                          c.newsType, false);
        // The header and the two stories take rows 0 to 2, so row 3 is the one after the stories.
        // Its height hangs on the kind of door and on whether there is a promo: 82 is used for a
        // topic door without one.
        EXPECT_EQ(Cells::heightForRow(door, 3, {c.newsType, c.promo}), c.height) << c.newsType << c.promo;
    }
    // The heights belong to exact widths and are not scaled: 400 lies between 375 and 414 but gets
    // 240, the same as 320.
    for (auto [width, height] : {std::pair{414.0, 310.0}, {375.0, 281.0}, {320.0, 240.0}, {400.0, 240.0}}) {
        Cells::Door door{"feature", true};
        door.screenWidth = width;
        EXPECT_EQ(Cells::heightForRow(list, 0, door), height) << width;
    }
}

TEST_F(NewsCellsTest, ClosedLabelledTwoLineItemIs170Point72) {
    // Each title line counts 31.86 points and a closed labelled row adds 107, so two lines give
    // 63.72 + 107 = 170.72. Without the label the addition is 81.
    EXPECT_DOUBLE_EQ(Cells::itemHeight(2, 0, "content_article", true, false, true, 375), 170.72);
    Value list = frontDoor(newsCellsItem("content_article", true, "2"));
    EXPECT_DOUBLE_EQ(Cells::heightForRow(list, 1, {"feature", true}), 2 * 31.86 + 107);
    list = frontDoor(newsCellsItem("content_article", false, "2"));
    EXPECT_DOUBLE_EQ(Cells::heightForRow(list, 1, {"feature", true}), 2 * 31.86 + 81);
}

TEST_F(NewsCellsTest, OpenRowsAddTheTeaserAndTheirTypesExtra) {
    struct Case {
        const char* typeName;
        double width;
        // What an open row adds on top of its title and teaser. For videos it grows with the
        // screen's width; for galleries it is the same at 320 and 414.
        double plain, labelled;
    } cases[] = {
        {"content_video", 414, 405, 445},   {"content_video", 375, 385, 417},   {"content_video", 320, 355, 387},
        {"content_gallery", 414, 383, 399}, {"content_gallery", 320, 383, 399}, {"content_article", 375, 163, 190},
        {"content_media_post", 414, 163, 190},
    };
    for (const auto& c : cases) {
        // The screen and the door's own width are set to the same value, so the result does not
        // depend on which of the two is read.
        platform::UIScreen::mainScreen()->setSize(c.width, 700);
        for (bool labelled : {false, true}) {
            Value list = frontDoor(newsCellsItem(c.typeName, labelled, "3", "4.5"));
            Cells::Door door{"feature", true, {1}, true, c.width};
            double extra = labelled ? c.labelled : c.plain;
            // A labelled video at 375 comes to 3 * 31.86 + 45 + 417 = 557.58. The teaser's 45
            // points go in as measured, while the title's height is first turned into a number of
            // lines.
            EXPECT_DOUBLE_EQ(Cells::heightForRow(list, 1, door), 3 * 31.86 + 45 + extra) << c.typeName << c.width;
            // The same open row with the quick view off is as high as a closed one.
            door.quickViewOn = false;
            EXPECT_DOUBLE_EQ(Cells::heightForRow(list, 1, door), 3 * 31.86 + (labelled ? 107 : 81)) << c.typeName;
        }
    }
}

TEST_F(NewsCellsTest, CellChoiceTable) {
    struct Case {
        const char* typeName;
        bool labelled;
        const char* identifier;
        // False for the show and promo cells, which are filled without being reset first.
        bool resetThenFill;
    } items[] = {
        {"content_gallery", false, "PhotoCell", true},   {"content_gallery", true, "PhotoLabelCell", true},
        {"content_video", false, "VideoCell", true},     {"content_video", true, "VideoLabelCell", true},
        {"content_show", true, "twoShowCell", false},    {"conditional_promo", true, "ConditionalPromoCell", false},
        {"content_article", false, "ArticleCell", true}, {"content_media_post", true, "ArticleLabelCell", true},
        {"", true, "ArticleLabelCell", true},
    };
    for (const auto& c : items) {
        Value list = frontDoor(newsCellsItem(c.typeName, c.labelled));
        auto choice = Cells::cellForRow(list, 1, {"feature", true});
        EXPECT_EQ(choice.identifier, c.identifier) << c.typeName;
        EXPECT_EQ(choice.resetThenFill, c.resetThenFill) << c.typeName;
        EXPECT_TRUE(choice.itemButtons) << c.typeName;
        EXPECT_FALSE(choice.hidden) << c.typeName;
    }
    Value list = frontDoor(newsCellsItem("content_article", true));
    EXPECT_EQ(Cells::cellForRow(list, 0, {"feature", true}).identifier, "HeaderCell");
    EXPECT_EQ(Cells::cellForRow(list, 22, {"feature", true}).identifier, "adCell");
    EXPECT_EQ(Cells::cellForRow(list, 7, {"feature", true}).identifier, "ConditionalPromoCell");
    struct PromoCase {
        const char* newsType;
        bool promo;
        const char* identifier;
        bool hidden;
    } promoRows[] = {{"feature", true, "LivestreamPromoCell", true},
                     {"feature", false, "LivestreamPromoCell", true},
                     {"topic", true, "ConditionalPromoCell", false},
                     {"topic", false, "LivestreamPromoCell", false}};
    for (const auto& c : promoRows) {
        // The list stays a feature list throughout; changing the Door alone changes the answer. In
        // a feature door the row is hidden whether or not there is a promo, yet it keeps its 64
        // points of height.
        auto choice = Cells::cellForRow(list, 3, {c.newsType, c.promo});
        EXPECT_EQ(choice.identifier, c.identifier) << c.newsType << c.promo;
        EXPECT_EQ(choice.hidden, c.hidden) << c.newsType << c.promo;
        EXPECT_FALSE(choice.itemButtons);
    }
}

TEST_F(NewsCellsTest, ShortDoorsGetACellAndHeightForEveryRow) {
    struct Case {
        int stories;
        std::vector<std::string> cells;
        // Heights of closed rows; the loop replaces those of the stories, since they are open
        // there.
        std::vector<double> heights;
    } cases[] = {
        {0, {"HeaderCell", "LivestreamPromoCell", "ConditionalPromoCell", "adCell"}, {281, 64, 64, 270}},
        {1,
         {"HeaderCell", "ArticleLabelCell", "LivestreamPromoCell", "ConditionalPromoCell", "adCell"},
         {281, 2 * 31.86 + 107, 64, 64, 270}},
        {2,
         {"HeaderCell", "ArticleLabelCell", "ArticleLabelCell", "LivestreamPromoCell", "ConditionalPromoCell", "adCell"},
         {281, 2 * 31.86 + 107, 2 * 31.86 + 107, 64, 64, 270}},
    };
    for (const auto& c : cases) {
        Value items = Value::array();
        for (int i = 0; i < c.stories; ++i) items.push(newsCellsItem("content_article", true));
        Value list = Rows::listWithPlaceholders(items, "feature", true);
        // Must stop the test on a mismatch, because the loop uses the row number as an index into
        // both vectors.
        ASSERT_EQ(Rows::numberOfRows(list), static_cast<long>(c.cells.size())) << c.stories;
        // Row 1 is a promo row when there are no stories, so this set also marks rows that cannot
        // open. The quick view is left at its default, and the open heights expected below hold
        // only if that is on.
        Cells::Door door{"feature", true, {1, 2, 3}};
        for (long row = 0; row < Rows::numberOfRows(list); ++row) {
            EXPECT_EQ(Cells::cellForRow(list, row, door).identifier, c.cells[static_cast<std::size_t>(row)])
                << c.stories << " stories, row " << row;
            // Open rows are only items; the promo rows stay 64 even when "open".
            double expected = c.heights[static_cast<std::size_t>(row)];
            // Of the rows in these doors the stories alone are reset before filling, so the flag
            // picks them out. An open one is 63.72 + 45 + 190 = 298.72 high.
            if (Cells::cellForRow(list, row, door).resetThenFill) expected = 2 * 31.86 + 45 + 190;
            EXPECT_DOUBLE_EQ(Cells::heightForRow(list, row, door), expected) << c.stories << " stories, row " << row;
        }
    }
}

TEST_F(NewsCellsTest, ShowTopicsPickTheirLook) {
    auto style = Cells::showStyleForTopic("verandah_hour");
    ASSERT_TRUE(style);
    EXPECT_EQ(style->name, "VERANDAH HOUR");
    // The extra parentheses are needed: the preprocessor does not treat braces as grouping and
    // would split the macro's arguments at the commas inside them.
    EXPECT_EQ((std::array{style->red, style->green, style->blue}), (std::array{223, 165, 41}));
    EXPECT_EQ(style->imageName, "verandahhour-320x143-");
    // A topic without a style gives an empty result, so a caller has to test it before reading the
    // name or colours.
    EXPECT_FALSE(Cells::showStyleForTopic("unknown_show"));
}
