#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/Value.h"

namespace platform {

class TimeZone;

// The fields of a date in a zone, Gregorian calendar (the platform's NSDateComponents).
struct DateComponents {
    int year = 0;
    int month = 0;    // 1-12
    int day = 0;      // 1-31
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 0;  // 1 = Sunday ... 7 = Saturday
};

// Gregorian calendar arithmetic in a zone (the device's zone unless given).
struct Calendar {
    static DateComponents components(Date date, const std::shared_ptr<TimeZone>& zone = nullptr);
    static std::optional<Date> dateFromComponents(const DateComponents& components,
                                                  const std::shared_ptr<TimeZone>& zone = nullptr);
    static Date startOfDayForDate(Date date, const std::shared_ptr<TimeZone>& zone = nullptr);
    static bool isDate(Date a, Date inSameDayAs, const std::shared_ptr<TimeZone>& zone = nullptr);
};

}  // namespace platform
