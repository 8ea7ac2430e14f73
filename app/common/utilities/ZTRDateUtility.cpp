#include "common/utilities/ZTRDateUtility.h"

#include "platform/foundation/Clock.h"
#include "platform/text/Calendar.h"
#include "platform/text/DateFormatter.h"
#include "platform/text/Locale.h"
#include "platform/text/TimeZone.h"
#include "platform/text/UTF16.h"

#include <string_view>
#include <utility>
#include <vector>

using platform::DateFormatter;
using platform::TimeZone;
using platform::Value;

namespace {

constexpr long kOneDayLessOneSecond = 86399;

std::optional<std::string> textOf(const Value& value) {
    if (value.isString()) return std::string(value.stringView());
    return std::nullopt;
}

// Zones by name, as TimeZone::timeZoneWithName gives them. Checking a name
// loads the zone from the ICU database, and every row of a feed names the
// same one or two zones, so each thread keeps the answers it has had (the
// zone database does not change while the program runs). Bounded so that
// arbitrary names cannot grow it.
std::shared_ptr<TimeZone> dateUtilityZoneNamed(std::string_view name) {
    constexpr std::size_t kDateUtilityZoneCacheLimit = 32;
    thread_local std::vector<std::pair<std::string, std::shared_ptr<TimeZone>>> zones;
    for (const auto& [known, zone] : zones)
        if (known == name) return zone;
    auto zone = TimeZone::timeZoneWithName(std::string(name));
    if (zones.size() >= kDateUtilityZoneCacheLimit) zones.clear();
    zones.emplace_back(name, zone);
    return zone;
}

// A formatter of time stamps in a named zone, kept per thread: a feed's rows
// stamp their dates with one or two zones and a few patterns, and a kept
// formatter finds its engine at once. `feedMarkers` gives it the feed's
// "AM" and "PM". Kept formatters are dropped when the device's locale
// changes, as a new formatter takes the locale of its day.
DateFormatter& dateUtilityFormatter(std::string_view zoneName, const std::shared_ptr<TimeZone>& zone,
                                    std::string_view pattern, bool feedMarkers) {
    constexpr std::size_t kDateUtilityFormatterLimit = 64;
    struct Formatter {
        std::string zoneName;
        std::string pattern;
        bool feedMarkers;
        std::unique_ptr<DateFormatter> formatter;
    };
    struct Kept {
        std::uint64_t localeGeneration = 0;
        std::vector<Formatter> formatters;
    };
    thread_local Kept kept;
    if (std::uint64_t generation = platform::Locale::identifierGeneration(); generation != kept.localeGeneration) {
        kept.formatters.clear();
        kept.localeGeneration = generation;
    }
    for (const Formatter& f : kept.formatters)
        if (f.feedMarkers == feedMarkers && f.pattern == pattern && f.zoneName == zoneName) return *f.formatter;
    if (kept.formatters.size() >= kDateUtilityFormatterLimit) kept.formatters.clear();
    auto formatter = std::make_unique<DateFormatter>(zone);
    if (feedMarkers) {
        formatter->setAMSymbol("AM");
        formatter->setPMSymbol("PM");
    }
    formatter->setDateFormat(std::string(pattern));
    kept.formatters.push_back({std::string(zoneName), std::string(pattern), feedMarkers, std::move(formatter)});
    return *kept.formatters.back().formatter;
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
    if (!text.isString()) return std::nullopt;
    std::string_view input = text.stringView();
    std::string_view zoneName = timeZoneName.isString() ? timeZoneName.stringView() : std::string_view();
    // "UTC" by abbreviation is the zone named "UTC".
    auto inputZone = dateUtilityZoneNamed(zoneName);
    // An unknown name leaves the formatter in the device's zone, which may
    // change: that one is made afresh every time.
    std::unique_ptr<DateFormatter> ownParser;
    if (!inputZone) {
        ownParser = std::make_unique<DateFormatter>(inputZone);
        ownParser->setAMSymbol("AM");
        ownParser->setPMSymbol("PM");
        ownParser->setDateFormat(kFeedDateFormat);
    }
    DateFormatter& parser = ownParser ? *ownParser : dateUtilityFormatter(zoneName, inputZone, kFeedDateFormat, true);
    auto date = parser.dateFromString(input);
    if (!date) return std::nullopt;

    const char* outputFormat;
    if (useLongFormat) {
        outputFormat = "MMM d, yyyy, h:mm a";
    } else {
        auto age = static_cast<long long>(platform::clock().now() - date->secondsSince1970);
        outputFormat = age > kOneDayLessOneSecond ? "MMM d" : "h:mm a";
    }

    // In the display zone the feed's formatter writes too, with its markers.
    bool feedMarkers = zoneName == kDisplayTimeZone;
    std::string written = dateUtilityFormatter(kDisplayTimeZone, dateUtilityZoneNamed(kDisplayTimeZone), outputFormat,
                                               feedMarkers)
                              .stringFromDate(*date);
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
