#include "platform/text/Calendar.h"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include "platform/text/TimeZone.h"

namespace platform {
namespace {

std::unique_ptr<icu::Calendar> calendarIn(const std::shared_ptr<TimeZone>& zone) {
    auto z = zone ? zone : TimeZone::defaultTimeZone();
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(
        icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(z->icuIdentifier())), status);
    if (U_FAILURE(status)) return nullptr;
    return calendar;
}

}  // namespace

DateComponents Calendar::components(Date date, const std::shared_ptr<TimeZone>& zone) {
    DateComponents c;
    auto calendar = calendarIn(zone);
    if (!calendar) return c;
    UErrorCode status = U_ZERO_ERROR;
    calendar->setTime(date.secondsSince1970 * 1000.0, status);
    c.year = calendar->get(UCAL_YEAR, status);
    c.month = calendar->get(UCAL_MONTH, status) + 1;
    c.day = calendar->get(UCAL_DATE, status);
    c.hour = calendar->get(UCAL_HOUR_OF_DAY, status);
    c.minute = calendar->get(UCAL_MINUTE, status);
    c.second = calendar->get(UCAL_SECOND, status);
    c.weekday = calendar->get(UCAL_DAY_OF_WEEK, status);
    return U_SUCCESS(status) ? c : DateComponents{};
}

std::optional<Date> Calendar::dateFromComponents(const DateComponents& c, const std::shared_ptr<TimeZone>& zone) {
    auto calendar = calendarIn(zone);
    if (!calendar) return std::nullopt;
    calendar->clear();
    calendar->set(c.year, c.month - 1, c.day, c.hour, c.minute, c.second);
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date{ms / 1000.0};
}

Date Calendar::startOfDayForDate(Date date, const std::shared_ptr<TimeZone>& zone) {
    DateComponents c = components(date, zone);
    c.hour = c.minute = c.second = 0;
    return dateFromComponents(c, zone).value_or(date);
}

bool Calendar::isDate(Date a, Date b, const std::shared_ptr<TimeZone>& zone) {
    DateComponents x = components(a, zone);
    DateComponents y = components(b, zone);
    return x.year == y.year && x.month == y.month && x.day == y.day;
}

}  // namespace platform
