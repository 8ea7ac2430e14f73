/*
 * Checks how a news list is laid out in rows: row 0 is the hero, row n shows entry n-1, and one
 * banner row follows the last entry, so 21 entries make 23 rows. The tests build a feed, pass it
 * through listWithPlaceholders to get a new list with promo entries mixed in, and then ask the row
 * functions about that result. Row numbers and entry indexes therefore differ by one throughout.
 */
#include <gtest/gtest.h>

#include <string>

#include "door/ZTRNewsViewController_Rows.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;
using Rows = ZTRNewsViewController_Rows;

namespace {

// The slugs s0, s1 and so on record the feed position, so a test can read off how far the
// placeholders pushed an entry down.
Value newsRowItems(int count) {
    Value items = Value::array();
    for (int i = 0; i < count; ++i)
        items.push(Value::dictionary({{"typeName", Value("content_article")}, {"slug", Value("s" + std::to_string(i))}}));
    return items;
}

class NewsRowModelTest : public ztr::test::PlatformTest {};

}  // namespace

TEST_F(NewsRowModelTest, FrontDoorWithConditionalPromoPlacesBothPlaceholders) {
    Value answered = newsRowItems(19);
    Value list = Rows::listWithPlaceholders(answered, "feature", true);
    ASSERT_EQ(list.count(), 21u);
    EXPECT_EQ(answered.count(), 19u);  // the manager's list is left alone
    EXPECT_EQ(Rows::numberOfRows(list), 23);
    EXPECT_EQ(Rows::adPosition(list), 22);
    EXPECT_EQ(list[2], Value::dictionary({{"textTitle", Value("ZTRN Promo Placeholder")},
                                          {"typeName", Value("ZTRN_promo")}}));
    // Index 6 counts the first placeholder too, so the items s2, s3 and s4 stand between the two
    // promos.
    EXPECT_EQ(list[6], Value::dictionary({{"textTitle", Value("Conditional Promo Placeholder")},
                                          {"typeName", Value("conditional_promo")}}));
    EXPECT_EQ(Rows::kindOfRow(list, 0), Rows::RowKind::Hero);
    EXPECT_EQ(Rows::kindOfRow(list, 3), Rows::RowKind::Promo);
    EXPECT_EQ(Rows::kindOfRow(list, 22), Rows::RowKind::Banner);
    EXPECT_EQ(Rows::typeNameForRow(list, 7), "conditional_promo");
    // Rows show the entry before them: row 1 the first feed item, row 21 the last.
    EXPECT_EQ(Rows::itemForRow(list, 1)["slug"], Value("s0"));
    // Row 4 is entry 3, behind one placeholder, hence s2. Row 21 is entry 20, behind both, hence
    // s18.
    EXPECT_EQ(Rows::itemForRow(list, 4)["slug"], Value("s2"));
    EXPECT_EQ(Rows::itemForRow(list, 21)["slug"], Value("s18"));
    EXPECT_TRUE(Rows::itemForRow(list, 22).isNone());
    // Row 7 holds the conditional promo yet counts as an Item; its typeName is what tells it
    // apart.
    for (long row : {1L, 2L, 4L, 7L, 21L}) EXPECT_EQ(Rows::kindOfRow(list, row), Rows::RowKind::Item) << row;
}

TEST_F(NewsRowModelTest, OnlyTheFrontDoorGetsTheConditionalPlaceholder) {
    struct Case {
        const char* newsType;
        bool promo;
        std::size_t entries;
    } cases[] = {{"feature", false, 20}, {"topic", true, 20}, {"TallybookSubTopic", true, 20}, {"feature", true, 21}};
    for (const auto& c : cases) {
        Value list = Rows::listWithPlaceholders(newsRowItems(19), c.newsType, c.promo);
        EXPECT_EQ(list.count(), c.entries) << c.newsType << c.promo;
        EXPECT_EQ(Rows::promoRow(list), 3) << c.newsType;
    }
}

TEST_F(NewsRowModelTest, ShortListsTakePlaceholdersAtTheirEnd) {
    struct Case {
        // A placeholder whose index lies past the end is appended. With one item the promo becomes
        // entry 1 (row 2) and the conditional entry 2 (row 3).
        int items;
        long promoRow, conditionalRow, bannerRow;
    } cases[] = {{0, 1, 2, 3}, {1, 2, 3, 4}, {2, 3, 4, 5}, {5, 3, 7, 8}};
    for (const auto& c : cases) {
        Value list = Rows::listWithPlaceholders(newsRowItems(c.items), "feature", true);
        EXPECT_EQ(Rows::numberOfRows(list), c.bannerRow + 1) << c.items;
        EXPECT_EQ(Rows::promoRow(list), c.promoRow) << c.items;
        EXPECT_EQ(Rows::typeNameForRow(list, c.conditionalRow), "conditional_promo") << c.items;
        EXPECT_EQ(Rows::kindOfRow(list, c.bannerRow), Rows::RowKind::Banner) << c.items;
        EXPECT_EQ(Rows::kindOfRow(list, 0), Rows::RowKind::Hero) << c.items;
        // Runs one row past the banner. The results are dropped, since the lookups only have to
        // return for such a row.
        for (long row = 0; row <= c.bannerRow + 1; ++row) {
            Rows::kindOfRow(list, row);
            Rows::itemForRow(list, row);
            Rows::bannerPositionText(list, row);
        }
    }
}

TEST_F(NewsRowModelTest, NoListNoRowsAndOddAnswersCountAsEmpty) {
    EXPECT_EQ(Rows::numberOfRows(Value()), 0);
    EXPECT_EQ(Rows::promoRow(Value()), -1);
    EXPECT_TRUE(Rows::itemForRow(Value(), 1).isNone());
    // A string is taken as an empty list, so the single entry is the promo, at row 1.
    Value list = Rows::listWithPlaceholders(Value("not a list"), "topic", true);
    EXPECT_EQ(list.count(), 1u);
    EXPECT_EQ(Rows::kindOfRow(list, 1), Rows::RowKind::Promo);
    // An entry that is not a dictionary is an item without a typeName.
    list.insert(0, Value(7));
    EXPECT_EQ(Rows::typeNameForRow(list, 1), "");
    EXPECT_EQ(Rows::kindOfRow(list, 1), Rows::RowKind::Item);
}

TEST_F(NewsRowModelTest, BannerPositionSkipsThePromoRow) {
    Value list = Rows::listWithPlaceholders(newsRowItems(19), "feature", true);
    EXPECT_EQ(Rows::bannerPositionText(list, 1), "1");
    EXPECT_EQ(Rows::bannerPositionText(list, 2), "2");
    // One promo row lies above, so 4 becomes 3. Row 21 gives 20, so the conditional row still
    // counts.
    EXPECT_EQ(Rows::bannerPositionText(list, 4), "3");
    EXPECT_EQ(Rows::bannerPositionText(list, 21), "20");
}
