#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/text/DateFormatter.h"
#include "platform/text/TimeZone.h"
#include "tests/support/TestEnvironment.h"

using platform::Date;
using platform::DateFormatter;
using platform::TimeZone;

namespace {

// "yyyy-MM-dd HH:mm:ss" texts are read by hand; "yyyy-MM-dd' 'HH:mm:ss"
// means the same to ICU but always goes through its parser, so it is the
// reference every answer must match.
class DateFormatterNumericParseTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        TimeZone::setDefault(TimeZone::timeZoneWithName("Asia/Tokyo"));
    }

    static void expectSameAsICU(const std::vector<std::string>& texts, const char* zone, const char* locale,
                                bool lenient = false) {
        DateFormatter fast, reference;
        for (DateFormatter* f : {&fast, &reference}) {
            f->setLocaleIdentifier(locale);
            f->setTimeZone(zone ? TimeZone::timeZoneWithName(zone) : nullptr);
            f->setLenient(lenient);
        }
        fast.setDateFormat("yyyy-MM-dd HH:mm:ss");
        reference.setDateFormat("yyyy-MM-dd' 'HH:mm:ss");
        for (const auto& text : texts) {
            std::optional<Date> a = fast.dateFromString(text);
            std::optional<Date> b = reference.dateFromString(text);
            EXPECT_EQ(a.has_value(), b.has_value()) << '"' << text << "\" in " << (zone ? zone : "device") << ", "
                                                    << locale;
            if (a && b) {
                EXPECT_EQ(a->secondsSince1970, b->secondsSince1970) << '"' << text << "\" in " << (zone ? zone : "device");
            }
        }
    }
};

const std::vector<std::string>& numericParseTrickyTexts() {
    static const std::vector<std::string> texts = {
        // Plain dates, the ends of the ranges and of the supported years.
        "2027-01-14 21:30:00", "2027-12-31 23:59:59", "2027-01-01 00:00:00", "1000-01-01 00:00:00",
        "9999-12-31 23:59:59", "1970-01-01 00:00:00", "1969-12-31 23:59:59", "0999-12-31 23:59:59",
        // Leap days.
        "2028-02-29 12:00:00", "2027-02-29 12:00:00", "2000-02-29 12:00:00", "1900-02-29 12:00:00",
        "2100-02-29 00:00:00", "2400-02-29 00:00:00", "2027-04-31 00:00:00", "2027-06-30 10:00:00",
        // Daylight saving: the spring gap and the autumn repeat in New York.
        "2027-03-14 02:30:00", "2027-03-14 01:59:59", "2027-03-14 03:00:00", "2027-11-07 01:30:00",
        "2027-11-07 00:59:59", "2027-11-07 02:00:00",
        // Out of range fields.
        "2027-13-01 00:00:00", "2027-00-10 00:00:00", "2027-01-00 00:00:00", "2027-01-32 00:00:00",
        "2027-01-14 24:00:00", "2027-01-14 23:60:00", "2027-01-14 23:59:60", "0000-01-01 00:00:00",
        // Not the fixed form: short fields, signs, spaces, other separators, extra text.
        "2027-1-14 21:30:00", "2027-01-14 9:30:00", "27-01-14 21:30:00", "+2027-01-14 21:30:00",
        "-2027-01-14 21:30:00", "2027-01-14T21:30:00", "2027-01-14  21:30:00", " 2027-01-14 21:30:00",
        "2027-01-14 21:30:00 ", "2027-01-14 21:30:00Z", "2027/01/14 21:30:00", "2027-01-14 21:30",
        "20270-01-14 21:30:00", "2027-01-14 21:30:0x", "2027-01-14 21:3O:00", "", "garbage",
        "2027-01-14 21:30:00.5", "2027-01-14 2l:30:00", "\xef\xbc\x92\xef\xbc\x90\xef\xbc\x92\xef\xbc\x97-01-14 21:30:00",
        "2027-01-14 21:30:-0", "2027-+1-14 21:30:00",
    };
    return texts;
}

}  // namespace

TEST_F(DateFormatterNumericParseTest, TrickyTextsMatchICUInEveryZone) {
    for (const char* zone : {"America/New_York", "UTC", "Asia/Kolkata", "Australia/Lord_Howe", "Pacific/Apia"})
        expectSameAsICU(numericParseTrickyTexts(), zone, "en_US");
    expectSameAsICU(numericParseTrickyTexts(), nullptr, "en_US");
    expectSameAsICU(numericParseTrickyTexts(), "America/New_York", "en_US_POSIX");
}

// Locales with other digits or calendars, and lenient formatters, never take
// the hand-read path; their answers are still ICU's.
TEST_F(DateFormatterNumericParseTest, OtherLocalesAndLenientFormattersStayWithICU) {
    expectSameAsICU(numericParseTrickyTexts(), "Asia/Bangkok", "th_TH@calendar=buddhist");
    expectSameAsICU(numericParseTrickyTexts(), "Asia/Riyadh", "ar_SA");
    expectSameAsICU(numericParseTrickyTexts(), "Asia/Tokyo", "ja_JP@calendar=japanese");
    expectSameAsICU(numericParseTrickyTexts(), "America/New_York", "en_US", /*lenient*/ true);
    DateFormatter buddhist(TimeZone::timeZoneWithName("UTC"));
    buddhist.setLocaleIdentifier("th_TH@calendar=buddhist");
    buddhist.setDateFormat("yyyy-MM-dd HH:mm:ss");
    // Buddhist era 2570 is 2027 of the common era.
    EXPECT_EQ(buddhist.dateFromString("2570-01-14 21:30:00"), Date{1799962200});
}

// Random texts of the fixed shape, in range or not, over many years.
TEST_F(DateFormatterNumericParseTest, RandomNumericTextsMatchICU) {
    std::mt19937 random(20270114);
    std::vector<std::string> texts;
    for (int i = 0; i < 400; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d",
                      static_cast<int>(random() % 10000), static_cast<int>(random() % 14),
                      static_cast<int>(random() % 33), static_cast<int>(random() % 26),
                      static_cast<int>(random() % 62), static_cast<int>(random() % 62));
        texts.emplace_back(text);
    }
    expectSameAsICU(texts, "America/New_York", "en_US");
    expectSameAsICU(texts, "Europe/London", "en_GB");
}

// Wall time after wall time through a year, as a feed's rows are read, with
// its gaps, repeats and Apia's skipped day.
TEST_F(DateFormatterNumericParseTest, ConsecutiveWallTimesThroughAYearMatchICU) {
    std::vector<std::string> texts;
    auto wallTimes = [&](long long from, long long to, long long step) {
        for (long long t = from; t < to; t += step) {
            long long days = t / 86400, seconds = t % 86400;
            // Days since 1970 to a civil date.
            long long z = days + 719468, era = z / 146097, doe = z - era * 146097;
            long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365, doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
            long long mp = (5 * doy + 2) / 153, d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
            long long y = yoe + era * 400 + (m <= 2 ? 1 : 0);
            char text[128];
            std::snprintf(text, sizeof text, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld", y, m, d, seconds / 3600,
                          seconds / 60 % 60, seconds % 60);
            texts.emplace_back(text);
        }
    };
    wallTimes(1293753600, 1325462400, 1381);  // 2010-12-31 .. 2012-01-02
    wallTimes(1325030400, 1325376000, 307);   // 2011-12-28 .. 2012-01-01, closely
    for (const char* zone : {"America/New_York", "Europe/London", "Australia/Lord_Howe", "Pacific/Apia"})
        expectSameAsICU(texts, zone, "en_US");
}
