#include <gtest/gtest.h>

#include "platform/text/Calendar.h"
#include "platform/text/DateFormatter.h"
#include "platform/text/RegularExpression.h"
#include "platform/text/TimeZone.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

class DateTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        // The device is in Tokyo: nothing below may depend on it unless it says so.
        TimeZone::setDefault(TimeZone::timeZoneWithName("Asia/Tokyo"));
    }
};

std::shared_ptr<DateFormatter> formatter(const char* pattern, const char* zone) {
    auto f = std::make_shared<DateFormatter>();
    f->setLocaleIdentifier("en_US_POSIX");
    f->setDateFormat(pattern);
    f->setTimeZone(TimeZone::timeZoneWithName(zone));
    return f;
}

}  // namespace

TEST_F(DateTest, AbbreviationsFollowThePlatformTable) {
    struct Case {
        const char* abbreviation;
        const char* name;  // nullptr: unknown
    } cases[] = {
        {"EST", "America/New_York"}, {"EDT", "America/New_York"}, {"PST", "America/Los_Angeles"},
        {"UTC", "UTC"},              {"GMT", "GMT"},              {"JST", "Asia/Tokyo"},
        {"XYZ", nullptr},            {"est", nullptr},            {"America/New_York", nullptr},
    };
    for (const auto& c : cases) {
        auto zone = TimeZone::timeZoneWithAbbreviation(c.abbreviation);
        if (c.name) {
            ASSERT_TRUE(zone) << c.abbreviation;
            EXPECT_EQ(zone->name(), c.name);
        } else {
            EXPECT_FALSE(zone) << c.abbreviation;
        }
    }
    EXPECT_FALSE(TimeZone::timeZoneWithName("Mars/Olympus"));
    EXPECT_FALSE(TimeZone::timeZoneWithName(""));

    // "EST" is New York with daylight saving, not a fixed -5.
    auto est = TimeZone::timeZoneWithAbbreviation("EST");
    Date winter = *formatter("yyyy-MM-dd HH:mm:ss", "UTC")->dateFromString("2027-01-15 12:00:00");
    Date summer = *formatter("yyyy-MM-dd HH:mm:ss", "UTC")->dateFromString("2027-07-15 12:00:00");
    EXPECT_EQ(est->secondsFromGMTForDate(winter), -5 * 3600);
    EXPECT_EQ(est->secondsFromGMTForDate(summer), -4 * 3600);
    EXPECT_TRUE(est->isDaylightSavingTimeForDate(summer));
    EXPECT_EQ(est->abbreviationForDate(summer), "EDT");
}

TEST_F(DateTest, DatesAcrossZonesAndDaylightSaving) {
    // A feed time in New York written for New York and read back, on a device in Tokyo.
    auto parse = formatter("yyyy-MM-dd HH:mm:ss", "America/New_York");
    struct Case {
        const char* input;
        const char* utc;  // the same instant in UTC
    } cases[] = {
        {"2027-01-15 09:05:00", "2027-01-15 14:05:00"},  // EST, -5
        {"2027-07-15 09:05:00", "2027-07-15 13:05:00"},  // EDT, -4
        {"2027-03-14 03:30:00", "2027-03-14 07:30:00"},  // just after the spring change
        {"2027-11-07 00:30:00", "2027-11-07 04:30:00"},  // before the autumn change
    };
    auto utc = formatter("yyyy-MM-dd HH:mm:ss", "UTC");
    for (const auto& c : cases) {
        auto date = parse->dateFromString(c.input);
        ASSERT_TRUE(date) << c.input;
        EXPECT_EQ(utc->stringFromDate(*date), c.utc) << c.input;
        EXPECT_EQ(parse->stringFromDate(*date), c.input);
    }

    // A formatter without a zone uses the device's (Tokyo, +9, no daylight saving).
    auto device = std::make_shared<DateFormatter>();
    device->setDateFormat("HH:mm");
    EXPECT_EQ(device->stringFromDate(*utc->dateFromString("2027-07-15 13:05:00")), "22:05");

    // AM and PM symbols as set; long and short forms in en_US.
    auto display = formatter("MMM d, yyyy, h:mm a", "America/New_York");
    display->setLocaleIdentifier("en_US");
    display->setAMSymbol("am");
    display->setPMSymbol("pm");
    EXPECT_EQ(display->stringFromDate(*parse->dateFromString("2027-12-05 21:05:00")), "Dec 5, 2027, 9:05 pm");

    // Strict parsing: a text that does not match, or has more, gives nothing.
    EXPECT_FALSE(parse->dateFromString("2027-01-15"));
    EXPECT_FALSE(parse->dateFromString("2027-01-15 09:05:00 extra"));
    EXPECT_FALSE(parse->dateFromString("yesterday"));
    // Missing fields come from 1 January 2000 in the formatter's zone.
    auto time = formatter("HH:mm", "UTC");
    EXPECT_EQ(utc->stringFromDate(*time->dateFromString("10:30")), "2000-01-01 10:30:00");

    auto c = Calendar::components(*utc->dateFromString("2027-07-15 13:05:00"), TimeZone::timeZoneWithName("UTC"));
    EXPECT_EQ(c.year, 2027);
    EXPECT_EQ(c.month, 7);
    EXPECT_EQ(c.day, 15);
    EXPECT_EQ(c.weekday, 5);  // Thursday
}

TEST_F(DateTest, TheDeviceZoneIsResetBetweenTests) {
    TimeZone::setDefault(nullptr);
    EXPECT_EQ(TimeZone::defaultTimeZone()->name(), TimeZone::systemTimeZone()->name());
}

TEST(RegularExpressionTest, EscapedPatternsMatchThemselves) {
    const char* keys[] = {"photo(1).jpg", "a+b*c?", "[x]{2}", "$^|\\", "wp-content/up.png", "plain"};
    for (const char* key : keys) {
        std::string html = std::string("<p>x</p><IMG class=\"a\" src=\"http://h/") + key + "\"><img src=\"other.png\">";
        auto regex = RegularExpression::regularExpressionWithPattern(
            "<img[^>]*" + RegularExpression::escapedPatternForString(key) + "[^>]*>", NSRegularExpressionCaseInsensitive);
        ASSERT_TRUE(regex) << key;
        EXPECT_EQ(regex->stringByReplacingFirstMatchInString(html, ""), "<p>x</p><img src=\"other.png\">") << key;
    }
    // Unescaped, a key full of metacharacters is not a pattern at all.
    ErrorPtr error;
    EXPECT_FALSE(RegularExpression::regularExpressionWithPattern("<img[^>]*photo(1.jpg[^>]*>", 0, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), "NSCocoaErrorDomain");
    EXPECT_EQ(error->code(), 2048);
}

TEST(RegularExpressionTest, MatchesReportUTF16RangesAndGroups) {
    auto regex = RegularExpression::regularExpressionWithPattern("(\\d+):(\\d+)");
    ASSERT_TRUE(regex);
    std::string text = "\U0001F600 03:25 and 1:02";
    auto matches = regex->matchesInString(text);
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[0].range(), (Range{3, 5}));  // the emoji took two units, the space one
    EXPECT_EQ(RegularExpression::substring(text, matches[0].rangeAtIndex(2)), "25");
    EXPECT_EQ(regex->stringByReplacingMatchesInString(text, "$2m"), "\U0001F600 25m and 02m");
    // Only matches inside the range.
    EXPECT_EQ(regex->numberOfMatchesInString(text, Range{0, 9}), 1u);
    EXPECT_EQ(regex->rangeOfFirstMatchInString("none").location, NSNotFound);
    EXPECT_EQ(RegularExpression::escapedTemplateForString("$1\\"), "\\$1\\\\");
}

TEST(RegularExpressionTest, ARunawayPatternGivesUpInsteadOfHanging) {
    // Nested repetition backtracks without end on this text; the search stops and finds nothing.
    auto regex = RegularExpression::regularExpressionWithPattern("(a+)+$");
    ASSERT_TRUE(regex);
    std::string text = std::string(48, 'a') + "b";
    EXPECT_EQ(regex->numberOfMatchesInString(text), 0u);
    EXPECT_EQ(regex->stringByReplacingMatchesInString(text, "x"), text);
}
