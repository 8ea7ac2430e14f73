#include "common/utilities/ZTRDateUtility.h"

#include "platform/foundation/Clock.h"
#include "platform/text/Calendar.h"
#include "platform/text/DateFormatter.h"
#include "platform/text/TimeZone.h"
#include "platform/text/UTF16.h"

#include <unordered_map>

using platform::DateFormatter;
using platform::TimeZone;
using platform::Value;

namespace {

constexpr long kOneDayLessOneSecond = 86399;

std::optional<std::string> textOf(const Value& value) {
    if (const std::string* s = value.asString()) return *s;
    return std::nullopt;
}

// Zones by name, as TimeZone::timeZoneWithName gives them. Checking a name
// loads the zone from the ICU database, and every row of a feed names the
// same one or two zones, so each thread keeps the answers it has had (the
// zone database does not change while the program runs). Bounded so that
// arbitrary names cannot grow it.
std::shared_ptr<TimeZone> dateUtilityZoneNamed(const std::string& name) {
    constexpr std::size_t kDateUtilityZoneCacheLimit = 32;
    thread_local std::unordered_map<std::string, std::shared_ptr<TimeZone>> zones;
    if (auto found = zones.find(name); found != zones.end()) return found->second;
    auto zone = TimeZone::timeZoneWithName(name);
    if (zones.size() >= kDateUtilityZoneCacheLimit) zones.clear();
    zones.emplace(name, zone);
    return zone;
}

}  // namespace

std::shared_ptr<TimeZone> ZTRDateUtility::lookUpTimeZone(const std::string& abbreviationOrName) {
    // Feeds name their zones ("America/New_York") or say "UTC"; looking up
    // only abbreviations would silently fall back to the device's zone.
    if (auto zone = TimeZone::timeZoneWithAbbreviation(abbreviationOrName)) return zone;
    return TimeZone::timeZoneWithName(abbreviationOrName);
}

std::optional<std::string> ZTRDateUtility::dateFromString(const Value& text, const std::string& formatFrom,
                                                          const std::string& formatTo, const Value& fromTimeZone,
                                                          const Value& toTimeZone) {
    auto input = textOf(text);
    if (!input) return std::nullopt;
    DateFormatter formatter;
    formatter.setDateFormat(formatFrom);
    formatter.setTimeZone(lookUpTimeZone(textOf(fromTimeZone).value_or("")));
    auto date = formatter.dateFromString(*input);
    if (!date) return std::nullopt;
    formatter.setDateFormat(formatTo);
    formatter.setTimeZone(lookUpTimeZone(textOf(toTimeZone).value_or("")));
    return formatter.stringFromDate(*date);
}

std::optional<std::string> ZTRDateUtility::timestampForDate(const Value& text, const Value& timeZoneName,
                                                            bool useLongFormat) {
    auto input = textOf(text);
    if (!input) return std::nullopt;
    std::string zoneName = textOf(timeZoneName).value_or("");
    // "UTC" by abbreviation is the zone named "UTC".
    auto inputZone = dateUtilityZoneNamed(zoneName);

    DateFormatter parser(inputZone);
    parser.setAMSymbol("AM");
    parser.setPMSymbol("PM");
    parser.setDateFormat(kFeedDateFormat);
    auto date = parser.dateFromString(*input);
    if (!date) return std::nullopt;

    std::string outputFormat;
    if (useLongFormat) {
        outputFormat = "MMM d, yyyy, h:mm a";
    } else {
        auto age = static_cast<long long>(platform::clock().now() - date->secondsSince1970);
        outputFormat = age > kOneDayLessOneSecond ? "MMM d" : "h:mm a";
    }

    std::string written;
    if (zoneName == kDisplayTimeZone) {
        parser.setDateFormat(outputFormat);
        written = parser.stringFromDate(*date);
    } else {
        DateFormatter writer(dateUtilityZoneNamed(kDisplayTimeZone));
        writer.setDateFormat(outputFormat);
        written = writer.stringFromDate(*date);
    }
    return platform::utf16::uppercase(written);
}

long ZTRDateUtility::timeInSeconds(const Value& text) {
    auto input = textOf(text);
    if (!input) return 0;
    auto utc = dateUtilityZoneNamed("UTC");
    DateFormatter formatter(utc);
    formatter.setLocaleIdentifier("en_US_POSIX");
    formatter.setDateFormat("mm:ss");
    auto date = formatter.dateFromString(*input);
    if (!date) return 0;
    auto parts = platform::Calendar::components(*date, utc);
    return parts.minute * 60L + parts.second;
}
