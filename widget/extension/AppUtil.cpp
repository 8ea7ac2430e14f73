#include "AppUtil.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <memory>

#include "platform/text/TimeZone.h"

namespace {

struct TimeAgoComponents {
    int year = 0, month = 0, weekOfYear = 0, day = 0, hour = 0, minute = 0, second = 0;
};

// The calendar's difference from `earliest` to `latest`, each component what
// remains after the larger ones.
TimeAgoComponents timeAgoComponents(platform::Date earliest, platform::Date latest) {
    TimeAgoComponents out;
    UErrorCode status = U_ZERO_ERROR;
    auto zone = platform::TimeZone::defaultTimeZone();
    std::unique_ptr<icu::TimeZone> icuZone(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone ? zone->icuIdentifier() : "UTC")));
    icu::GregorianCalendar calendar(icuZone.release(), status);
    if (U_FAILURE(status)) return out;
    calendar.setTime(earliest.secondsSince1970 * 1000.0, status);
    UDate target = latest.secondsSince1970 * 1000.0;
    out.year = calendar.fieldDifference(target, UCAL_YEAR, status);
    out.month = calendar.fieldDifference(target, UCAL_MONTH, status);
    out.weekOfYear = calendar.fieldDifference(target, UCAL_WEEK_OF_YEAR, status);
    out.day = calendar.fieldDifference(target, UCAL_DATE, status);
    out.hour = calendar.fieldDifference(target, UCAL_HOUR_OF_DAY, status);
    out.minute = calendar.fieldDifference(target, UCAL_MINUTE, status);
    out.second = calendar.fieldDifference(target, UCAL_SECOND, status);
    if (U_FAILURE(status)) return TimeAgoComponents{};
    return out;
}

}  // namespace

std::string AppUtil::timeAgo(platform::Date from, platform::Date now, bool numeric) {
    platform::Date earliest = now.secondsSince1970 <= from.secondsSince1970 ? now : from;
    platform::Date latest = earliest == now ? from : now;
    auto c = timeAgoComponents(earliest, latest);
    auto n = [](int value, const char* suffix) { return std::to_string(value) + suffix; };
    if (c.year >= 2) return n(c.year, " years ago");
    if (c.year >= 1) return numeric ? "1 year ago" : "Last year";
    if (c.month >= 2) return n(c.month, " months ago");
    if (c.month >= 1) return numeric ? "1 month ago" : "Last month";
    if (c.weekOfYear >= 2) return n(c.weekOfYear, " weeks ago");
    if (c.weekOfYear >= 1) return numeric ? "1 week ago" : "Last week";
    if (c.day >= 2) return n(c.day, " days ago");
    if (c.day >= 1) return numeric ? "1 day ago" : "Yesterday";
    if (c.hour >= 2) return n(c.hour, " hours ago");
    if (c.hour >= 1) return numeric ? "1 hour ago" : "An hour ago";
    if (c.minute >= 2) return n(c.minute, "m");
    if (c.minute >= 1) return numeric ? "1m" : "A minute ago";
    if (c.second >= 3) return n(c.second, " seconds ago");
    return "Just now";
}
