#include <gtest/gtest.h>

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

// Simple patterns are written by hand; the same pattern with a quoted
// literal always goes through ICU's formatter, so it is the reference.
class DateFormatterHandFormatTest : public ztr::test::PlatformTest {
protected:
    static std::string quotedSpace(std::string pattern) {
        auto at = pattern.find(' ');
        return at == std::string::npos ? pattern : pattern.replace(at, 1, "' '");
    }

    static void expectSameAsICU(const std::vector<double>& instants, const char* zone, const char* locale,
                                const std::string& pattern, bool ownAmPm) {
        DateFormatter fast(TimeZone::timeZoneWithName(zone)), reference(TimeZone::timeZoneWithName(zone));
        for (DateFormatter* f : {&fast, &reference}) {
            f->setLocaleIdentifier(locale);
            if (ownAmPm) {
                f->setAMSymbol("am.");
                f->setPMSymbol("pm.");
            }
        }
        fast.setDateFormat(pattern);
        reference.setDateFormat(quotedSpace(pattern));
        for (double seconds : instants)
            ASSERT_EQ(fast.stringFromDate(Date{seconds}), reference.stringFromDate(Date{seconds}))
                << pattern << " in " << zone << ", " << locale << " at " << seconds;
    }
};

TEST_F(DateFormatterHandFormatTest, DatesAroundTransitionsLeapDaysAndAtRandomMatchICU) {
    std::vector<double> instants = {
        0, -1, 86399, 86400, -86400, 951782400, 1709164800,  // epoch, 2000-02-29, 2024-02-29
        1836000000, 1836003600, 1835999999,                  // near 2028-03-06
        1805439600, 1805443199, 1805443200, 1805446800,      // around 2027-03-14 in New York
        1825999200, 1826002799, 1826002800, 1826006400,      // around 2027-11-07 in New York
        -11676096000.0, 253402214399.0, 253402214400.0,      // the ends of the hand-written span
        1700000000.5, -12000000000.0,                        // a fraction, before 1600: ICU
    };
    std::mt19937_64 random(20270115);
    std::uniform_int_distribution<long long> anywhere(-11676096000LL, 253402214399LL);
    std::uniform_int_distribution<long long> recent(1500000000LL, 2000000000LL);
    for (int i = 0; i < 150; ++i) instants.push_back(static_cast<double>(anywhere(random)));
    for (int i = 0; i < 150; ++i) instants.push_back(static_cast<double>(recent(random)));
    const char* zones[] = {"America/New_York", "Europe/London",     "Asia/Tokyo", "Australia/Lord_Howe",
                           "Asia/Kathmandu",   "America/St_Johns",  "UTC",        "Pacific/Apia"};
    const char* locales[] = {"en_US", "fr_FR", "ja_JP", "de_DE", "en_US_POSIX", "ar_EG"};
    const std::string patterns[] = {"MMM d", "h:mm a", "MMM d, yyyy, h:mm a", "yyyy-MM-dd HH:mm:ss",
                                    "M/d/yyyy hh:mm:ss a", "dd.MM. H:m:s"};
    for (const char* zone : zones)
        for (const char* locale : locales)
            for (const auto& pattern : patterns)
                for (bool ownAmPm : {false, true}) expectSameAsICU(instants, zone, locale, pattern, ownAmPm);
}

}  // namespace

// One formatter writing instant after instant, as a feed's rows do, across
// a year of transitions (Apia skipped 30 December 2011, Lord Howe moves by
// half an hour).
TEST_F(DateFormatterHandFormatTest, ConsecutiveInstantsThroughAYearMatchICU) {
    std::vector<double> instants;
    for (double t = 1293753600; t < 1325462400; t += 3607) instants.push_back(t);  // 2010-12-31 .. 2012-01-02
    for (double t = 1325030400; t < 1325376000; t += 599) instants.push_back(t);   // Apia's missing day, closely
    for (const char* zone : {"America/New_York", "Europe/London", "Australia/Lord_Howe", "Pacific/Apia"})
        for (const char* pattern : {"yyyy-MM-dd HH:mm:ss", "MMM d"}) expectSameAsICU(instants, zone, "en_US", pattern, false);
}
