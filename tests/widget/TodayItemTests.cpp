/*
 * Checks how rundown documents turn into Item lists and how dates turn into time-ago texts. The
 * list tests pass a built document through TodayServerManager::parseItems and compare story ids,
 * so both ordering and dropped entries show up. Other tests construct Item directly to see the
 * exception behind a dropped entry, or send items to dictionaries and back. The time-ago tests
 * call AppUtil::timeAgo with explicit dates, under a fixture that pins the default time zone so
 * that wall-clock strings name the same instants on every machine.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "AppUtil.h"
#include "Item.h"
#include "TodayServerManager.h"
#include "platform/text/DateFormatter.h"
#include "platform/text/TimeZone.h"
#include "tests/widget/TodayWidgetTestSupport.h"

using platform::Value;

namespace ztr::test::today {
namespace item_tests {

class TodayItemTest : public PlatformTest {
protected:
    // Turns the callback result into a return value. This works only while parseItems calls back
    // before it returns, since the lambda captures locals by reference. An empty optional means
    // the document was rejected, whereas an empty vector means it was accepted with nothing to
    // show.
    static std::optional<std::vector<Item>> parse(const Value& json) {
        std::optional<std::vector<Item>> result;
        int calls = 0;
        TodayServerManager::parseItems(json, [&](std::optional<std::vector<Item>> items) {
            ++calls;
            result = std::move(items);
        });
        // Catches a callback that is skipped, which would otherwise look like a rejected document,
        // as well as one that fires twice.
        EXPECT_EQ(calls, 1);
        return result;
    }
    static std::vector<std::string> ids(const std::vector<Item>& items) {
        std::vector<std::string> out;
        for (const auto& item : items) out.push_back(item.storyId);
        return out;
    }
    // Every entry starts as "dvr" with its index in the headline and id, so a test overwrites only
    // the positions it cares about and can read the source position from the resulting id.
    static std::vector<Value> entries(int count) {
        std::vector<Value> out;
        for (int i = 0; i < count; ++i) out.push_back(rundownEntry("dvr", "H" + std::to_string(i), "E" + std::to_string(i)));
        return out;
    }
};

TEST_F(TodayItemTest, LiveItemsComeFirstInFeedOrderAndTheLastTwoEntriesAreNeverRead) {
    auto list = entries(6);
    list[1] = rundownEntry("live", "H1", "E1");
    list[3] = rundownEntry("live", "H3", "E3");
    auto items = parse(rundownDocument(list));
    ASSERT_TRUE(items);
    // Of six entries, E4 and E5 are the unread tail. E1 and E3 are live and keep feed order; the
    // remaining E0 and E2 follow in reverse, giving E2, E0.
    EXPECT_EQ(ids(*items), (std::vector<std::string>{"E1", "E3", "E2", "E0"}));
}

TEST_F(TodayItemTest, ShortRundownsGiveAnEmptyListAndThreeEntriesReadOnlyTheFirst) {
    // Counts below two matter because the skipped tail is longer than the list itself; the result
    // must still be an empty list and not a rejection.
    for (int count : {0, 1, 2}) {
        auto items = parse(rundownDocument(entries(count)));
        ASSERT_TRUE(items) << count;
        EXPECT_TRUE(items->empty()) << count;
    }
    auto three = parse(rundownDocument(entries(3)));
    ASSERT_TRUE(three);
    EXPECT_EQ(ids(*three), (std::vector<std::string>{"E0"}));
}

TEST_F(TodayItemTest, DocumentsOfAnotherShapeGiveNothing) {
    auto withString = entries(4);
    // Index 2 of four lies in the tail whose items are not used, yet a non-dictionary there still
    // rejects the whole document.
    withString[2] = Value("not an entry");
    const std::vector<Value> cases = {
        Value(),
        Value::array(),
        Value::dictionary({{"data", Value::array()}}),
        Value::dictionary({{"navigation", Value::dictionary()}}),
        Value::dictionary({{"navigation", Value::dictionary({{"data", Value::dictionary()}})}}),
        rundownDocument(withString),
    };
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_FALSE(parse(cases[i])) << "case " << i;
}

TEST_F(TodayItemTest, BuildingThrowsMissingForTheFirstBadKeyInReadingOrder) {
    struct Case {
        std::vector<std::string> removed;
        // A present value of the wrong type, such as the number 7 for story_id, is reported as
        // missing, just like an absent key.
        Value replacement;  // put under the first removed key instead of removing it, when set
        std::string expected;
    };
    // Where two keys are removed, the expected one is whichever Item reads first: url before type,
    // headlineshort before startDate, thumbnail_url_hd before mpxId. Reordering the reads in the
    // constructor changes these results.
    const std::vector<Case> cases = {
        {{"url", "type"}, Value(), "url"},
        {{"headlineshort", "startDate"}, Value(), "headlineshort"},
        {{"adUrl"}, Value(), "adUrl"},
        {{"story_id"}, Value(7), "story_id"},
        {{"headline"}, Value::null(), "headline"},
        {{"thumbnail_url_hd", "mpxId"}, Value(), "thumbnail_url_hd"},
    };
    for (const auto& c : cases) {
        Value entry = rundownEntry("dvr", "H", "7").mutableCopy();
        for (const auto& key : c.removed) entry.remove(key);
        if (!c.replacement.isNone()) entry.set(c.removed.front(), c.replacement);
        try {
            Item item(entry);
            // Records a failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "built without " << c.expected;
        } catch (const SerializationError& error) {
            EXPECT_EQ(error.kind, SerializationError::Kind::missing);
            EXPECT_EQ(error.key, c.expected);
        }
    }
}

TEST_F(TodayItemTest, AnUnreadableStartDateThrowsInvalidAndTheEntryIsDropped) {
    Value bad = rundownEntry("dvr", "H", "bad", "yesterday evening");
    try {
        Item item(bad);
        ADD_FAILURE() << "built";
    } catch (const SerializationError& error) {
        EXPECT_EQ(error.kind, SerializationError::Kind::invalid);
        EXPECT_EQ(error.key, "startDate");
        // The error carries the original text, not just the key.
        EXPECT_EQ(error.value.stringValue(), "yesterday evening");
    }
    auto list = entries(5);
    list[1] = bad;
    auto items = parse(rundownDocument(list));
    ASSERT_TRUE(items);
    // Five entries leave indexes 0 to 2 to be read. The bad one at index 1 disappears without
    // failing the document, and the other two come out reversed.
    EXPECT_EQ(ids(*items), (std::vector<std::string>{"E2", "E0"}));
}

TEST_F(TodayItemTest, TheBreakTextIsReplacedOnceAndOnlyInTheHeadline) {
    struct Case {
        std::string headline;
        std::string expected;
    };
    // Matching is case-sensitive and needs the straight apostrophe, so the lowercase and
    // curly-quote headlines pass through unchanged. With two occurrences, only the first is
    // replaced.
    const std::vector<Case> cases = {
        {"We'll Be Right Back", "Continuing Coverage"},
        {"ZTRN Live: We'll Be Right Back", "ZTRN Live: Continuing Coverage"},
        {"We'll Be Right Back / We'll Be Right Back", "Continuing Coverage / We'll Be Right Back"},
        {"we'll be right back", "we'll be right back"},
        {"We\u2019ll Be Right Back", "We\u2019ll Be Right Back"},
    };
    for (const auto& c : cases) {
        Value entry = rundownEntry("live", c.headline, "1").mutableCopy();
        // Holds the exact break text, so a replacement applied to this field too would be noticed.
        entry.set("headlineshort", Value("We'll Be Right Back"));
        Item item(entry);
        EXPECT_EQ(item.headline, c.expected);
        EXPECT_EQ(item.headlineshort, "We'll Be Right Back");
    }
}

TEST_F(TodayItemTest, DictionaryFormRoundTripsAndRecomputesTimeAgo) {
    // The virtual clock starts at 2027-01-15T08:00:00Z.
    std::vector<Item> items{Item(rundownEntry("live", "Live", "1", "2027-01-15T07:59:59Z")),
                            Item(rundownEntry("dvr", "Seg", "7", "2027-01-15T06:30:00Z"))};
    EXPECT_EQ(items[0].timeAgo, "Just now");
    Value maps = Item::dictionaries(items);
    ASSERT_EQ(maps.count(), 2u);
    EXPECT_EQ(maps[0].count(), 9u);
    EXPECT_EQ(maps[1]["story_id"].stringValue(), "7");
    // A wrong stored text proves that reading back ignores it and computes the age from the start
    // date.
    maps[0].set("timeAgo", Value("stale"));
    // After one more hour the first item is 3601 seconds old, and the second is two and a half
    // hours old, which rounds down to 2.
    advance(3600);
    auto back = Item::items(maps);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].storyId, "1");
    EXPECT_EQ(back[0].timeAgo, "1 hour ago");
    EXPECT_EQ(back[1].timeAgo, "2 hours ago");
    EXPECT_EQ(back[1].headline, "Seg");
}

// MARK: - Time-ago texts

class TodayTimeAgoTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The default zone is shared by the whole process, so TearDown has to reset it or later
        // tests would inherit New York time.
        platform::TimeZone::setDefault(platform::TimeZone::timeZoneWithName("America/New_York"));
    }
    void TearDown() override {
        platform::TimeZone::setDefault(nullptr);
        PlatformTest::TearDown();
    }
    // Sets no zone on the formatter, so the text is read in the default zone chosen by SetUp. On
    // unparsable text it records a failure and returns a default Date, letting the test continue.
    static platform::Date at(const std::string& local) {
        platform::DateFormatter formatter;
        formatter.setDateFormat("yyyy-MM-dd HH:mm:ss");
        auto date = formatter.dateFromString(local);
        EXPECT_TRUE(date) << local;
        return date.value_or(platform::Date{});
    }
};

TEST_F(TodayTimeAgoTest, NumericAndSpokenFormsAtTenOClock) {
    struct Case {
        std::string date;
        std::string numeric;
        std::string spoken;
    };
    const std::string now = "2026-11-20 10:00:00";
    // Spoken wording differs from numeric only when the count is one, and not for seconds. Partial
    // units are dropped: 90 seconds is "1m" and ten days is "1 week ago". Up to two seconds is
    // "Just now", and a date 90 seconds ahead reads like one 90 seconds past.
    const std::vector<Case> cases = {
        {"2026-11-20 10:00:00", "Just now", "Just now"},
        {"2026-11-20 09:59:58", "Just now", "Just now"},
        {"2026-11-20 09:59:57", "3 seconds ago", "3 seconds ago"},
        {"2026-11-20 09:59:00", "1m", "A minute ago"},
        {"2026-11-20 09:58:30", "1m", "A minute ago"},
        {"2026-11-20 09:58:00", "2m", "2m"},
        {"2026-11-20 10:01:30", "1m", "A minute ago"},
        {"2026-11-20 09:00:00", "1 hour ago", "An hour ago"},
        {"2026-11-20 07:30:00", "2 hours ago", "2 hours ago"},
        {"2026-11-19 10:00:00", "1 day ago", "Yesterday"},
        {"2026-11-18 10:00:00", "2 days ago", "2 days ago"},
        {"2026-11-10 10:00:00", "1 week ago", "Last week"},
        {"2026-11-05 10:00:00", "2 weeks ago", "2 weeks ago"},
        {"2026-10-20 10:00:00", "1 month ago", "Last month"},
        {"2026-08-20 10:00:00", "3 months ago", "3 months ago"},
        {"2025-11-20 10:00:00", "1 year ago", "Last year"},
        {"2023-11-20 10:00:00", "3 years ago", "3 years ago"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(AppUtil::timeAgo(at(c.date), at(now), true), c.numeric) << c.date;
        EXPECT_EQ(AppUtil::timeAgo(at(c.date), at(now), false), c.spoken) << c.date;
    }
}

TEST_F(TodayTimeAgoTest, CalendarDaysCountAcrossTheDaylightSavingChange) {
    // Clocks went forward on 8 March 2026: the day before is only 23 hours long.
    EXPECT_EQ(AppUtil::timeAgo(at("2026-03-07 10:00:00"), at("2026-03-08 10:00:00"), true), "1 day ago");
    // Hours, unlike days, follow elapsed time: 01:30 to 03:30 looks like two hours on the clock,
    // but 02:00 to 03:00 was skipped, leaving one.
    EXPECT_EQ(AppUtil::timeAgo(at("2026-03-08 01:30:00"), at("2026-03-08 03:30:00"), true), "1 hour ago");
}

}  // namespace item_tests
}  // namespace ztr::test::today
