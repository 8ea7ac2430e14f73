#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/text/DateFormatter.h"
#include "platform/text/Locale.h"
#include "platform/text/TimeZone.h"
#include "tests/support/TestEnvironment.h"

using platform::Date;
using platform::DateFormatter;
using platform::TimeZone;

namespace {

// Formatters share the ICU formatters their thread has made for the same
// settings; these tests check that sharing never shows: every formatter
// acts on its own settings, whatever other formatters did before.
class DateFormatterCacheTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        TimeZone::setDefault(TimeZone::timeZoneWithName("Asia/Tokyo"));
    }
};

// 2027-01-14 21:30:00 UTC, a Thursday.
constexpr Date kCacheTestInstant{1799962200};

DateFormatter& cacheTestConfigure(DateFormatter& f, const char* pattern, const char* zone) {
    f.setLocaleIdentifier("en_US");
    f.setDateFormat(pattern);
    f.setTimeZone(TimeZone::timeZoneWithName(zone));
    return f;
}

}  // namespace

TEST_F(DateFormatterCacheTest, FormattersWithDifferentSettingsNeverShareResults) {
    DateFormatter newYork, utc, symbols, french;
    cacheTestConfigure(newYork, "yyyy-MM-dd h:mm a", "America/New_York");
    cacheTestConfigure(utc, "yyyy-MM-dd h:mm a", "UTC");
    cacheTestConfigure(symbols, "yyyy-MM-dd h:mm a", "America/New_York");
    symbols.setAMSymbol("am");
    symbols.setPMSymbol("pm");
    cacheTestConfigure(french, "MMMM d", "UTC");
    french.setLocaleIdentifier("fr_FR");
    // Interleaved, twice, so every one runs after every other.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(newYork.stringFromDate(kCacheTestInstant), "2027-01-14 4:30 PM");
        EXPECT_EQ(utc.stringFromDate(kCacheTestInstant), "2027-01-14 9:30 PM");
        EXPECT_EQ(symbols.stringFromDate(kCacheTestInstant), "2027-01-14 4:30 pm");
        EXPECT_EQ(french.stringFromDate(kCacheTestInstant), "janvier 14");
    }
    // A fresh formatter of the same settings as the customised one takes the
    // locale's symbols, not the ones set before.
    DateFormatter plain;
    cacheTestConfigure(plain, "h:mm a", "America/New_York");
    EXPECT_EQ(plain.stringFromDate(kCacheTestInstant), "4:30 PM");
}

TEST_F(DateFormatterCacheTest, SettingsChangedAfterUseTakeEffect) {
    DateFormatter f;
    cacheTestConfigure(f, "HH:mm", "UTC");
    EXPECT_EQ(f.stringFromDate(kCacheTestInstant), "21:30");
    f.setTimeZone(TimeZone::timeZoneWithName("Asia/Tokyo"));
    EXPECT_EQ(f.stringFromDate(kCacheTestInstant), "06:30");
    f.setDateFormat("h:mm a");
    EXPECT_EQ(f.stringFromDate(kCacheTestInstant), "6:30 AM");
    f.setAMSymbol("morning");
    EXPECT_EQ(f.stringFromDate(kCacheTestInstant), "6:30 morning");
    f.setLocaleIdentifier("de_DE");
    f.setDateFormat("EEEE");
    EXPECT_EQ(f.stringFromDate(kCacheTestInstant), "Freitag");
    // Strict, then lenient: a 13th month parses only when lenient.
    f.setLocaleIdentifier("en_US_POSIX");
    f.setDateFormat("yyyy-MM-dd");
    f.setTimeZone(TimeZone::timeZoneWithName("UTC"));
    EXPECT_FALSE(f.dateFromString("2027-13-01"));
    f.setLenient(true);
    EXPECT_EQ(f.dateFromString("2027-13-01"), f.dateFromString("2028-01-01"));
    ASSERT_TRUE(f.dateFromString("2028-01-01"));
    f.setLenient(false);
    EXPECT_FALSE(f.dateFromString("2027-13-01"));
}

// Parses reuse one calendar per setting: nothing of an earlier parse, good
// or bad, may show in the next one.
TEST_F(DateFormatterCacheTest, ParsesDoNotLeakFieldsIntoTheNext) {
    DateFormatter full, timeOnly;
    cacheTestConfigure(full, "yyyy-MM-dd HH:mm:ss", "UTC");
    cacheTestConfigure(timeOnly, "HH:mm", "UTC");
    // 2000-01-01 12:30 UTC.
    constexpr double kNoonThirty = 946729800;
    EXPECT_EQ(timeOnly.dateFromString("12:30"), Date{kNoonThirty});
    EXPECT_EQ(full.dateFromString("2027-01-14 21:30:00"), kCacheTestInstant);
    EXPECT_FALSE(timeOnly.dateFromString("12:3x"));
    EXPECT_FALSE(timeOnly.dateFromString("2027-01-14 21:30:00"));
    EXPECT_EQ(timeOnly.dateFromString("12:30"), Date{kNoonThirty});
    EXPECT_FALSE(full.dateFromString("2027-02-29 10:00:00"));
    EXPECT_EQ(full.dateFromString("2028-02-29 00:00:00"), Date{1835395200});
    EXPECT_EQ(timeOnly.dateFromString("00:00"), Date{946684800});
}

// More settings than a thread keeps: the cache starts over and every
// formatter still gets its own.
TEST_F(DateFormatterCacheTest, ManySettingsStayCorrectPastTheCacheLimit) {
    std::vector<std::unique_ptr<DateFormatter>> formatters;
    for (int i = 0; i < 150; ++i) {
        auto f = std::make_unique<DateFormatter>();
        std::string pattern = "'#" + std::to_string(i) + " 'yyyy";
        cacheTestConfigure(*f, pattern.c_str(), "UTC");
        formatters.push_back(std::move(f));
    }
    for (int pass = 0; pass < 2; ++pass)
        for (std::size_t i = 0; i < formatters.size(); ++i)
            EXPECT_EQ(formatters[i]->stringFromDate(kCacheTestInstant), "#" + std::to_string(i) + " 2027");
}

// Each thread has formatters of its own: the same settings on many threads
// at once give the right answers (ASan and TSan builds catch sharing).
TEST_F(DateFormatterCacheTest, ThreadsUseTheirOwnFormatters) {
    constexpr int kThreads = 4;
    std::vector<std::string> failures(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &failures] {
            for (int i = 0; i < 200; ++i) {
                DateFormatter f(TimeZone::timeZoneWithName("UTC"));
                f.setLocaleIdentifier("en_US_POSIX");
                f.setDateFormat("yyyy-MM-dd HH:mm:ss");
                std::string text = "2027-01-1" + std::to_string(i % 10) + " 0" + std::to_string(t) + ":00:00";
                auto date = f.dateFromString(text);
                if (!date || f.stringFromDate(*date) != text) {
                    failures[static_cast<std::size_t>(t)] = text;
                    return;
                }
            }
        });
    }
    for (auto& thread : threads) thread.join();
    for (const auto& failure : failures) EXPECT_EQ(failure, "");
}

TEST_F(DateFormatterCacheTest, ZoneGivenAtCreationOrTheDevicesZone) {
    DateFormatter given(TimeZone::timeZoneWithName("America/New_York"));
    DateFormatter device(nullptr);
    ASSERT_TRUE(given.timeZone());
    ASSERT_TRUE(device.timeZone());
    EXPECT_EQ(given.timeZone()->name(), "America/New_York");
    EXPECT_EQ(device.timeZone()->name(), "Asia/Tokyo");
    EXPECT_EQ(given.localeIdentifier(), platform::Locale::currentIdentifier());
}
