#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

namespace platform {
class TimeZone;
}

// Dates of the feeds turned into display texts. Display times are in the
// network's home zone, America/New_York, whatever the device's zone.
class ZTRDateUtility {
public:
    static constexpr const char* kDisplayTimeZone = "America/New_York";
    static constexpr const char* kFeedDateFormat = "yyyy-MM-dd HH:mm:ss";

    // dateFromString:formatFrom:formatTo:fromTimeZone:toTimeZone: the text
    // parsed with one format in one zone and written with the other format
    // in the other zone. Each zone is looked up by abbreviation ("EST"), then
    // by name ("America/New_York", "UTC"), else the device's zone is used.
    // Nothing when the text does not parse.
    static std::optional<std::string> dateFromString(const platform::Value& text, const std::string& formatFrom,
                                                     const std::string& formatTo, const platform::Value& fromTimeZone,
                                                     const platform::Value& toTimeZone);
    // timestampForDate:timeZoneName:useLongFormat: a feed date
    // ("yyyy-MM-dd HH:mm:ss" in the named zone) as the upper-cased display
    // time: "MMM d, yyyy, h:mm a" in the long form, else "MMM d" once it is
    // 86,400 seconds old and "h:mm a" before (and for future dates).
    // Nothing when the text does not parse.
    static std::optional<std::string> timestampForDate(const platform::Value& text,
                                                       const platform::Value& timeZoneName, bool useLongFormat);
    // timeInSeconds: "mm:ss" as seconds; 0 when it does not parse (an hour or more does not).
    static long timeInSeconds(const platform::Value& text);

    // The zone of a name as dateFromString looks it up; nullptr for the device's zone.
    static std::shared_ptr<platform::TimeZone> lookUpTimeZone(const std::string& abbreviationOrName);
};
