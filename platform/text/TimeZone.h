#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// A time zone of the ICU database (the platform's NSTimeZone). The device's
// zone ("default") is settable so that tests can pin it.
class TimeZone : public Object {
public:
    // By IANA name ("America/New_York", "UTC", "GMT"); nullptr when unknown.
    static std::shared_ptr<TimeZone> timeZoneWithName(const std::string& name);
    // By the platform's abbreviation table ("EST" -> America/New_York with
    // daylight saving, "UTC", "GMT", "PST", "JST", ...); nullptr when unknown.
    static std::shared_ptr<TimeZone> timeZoneWithAbbreviation(const std::string& abbreviation);
    static std::shared_ptr<TimeZone> timeZoneForSecondsFromGMT(long seconds);
    // The machine's zone.
    static std::shared_ptr<TimeZone> systemTimeZone();
    // The device's zone: the one set with setDefault, else the system zone.
    static std::shared_ptr<TimeZone> defaultTimeZone();
    static std::shared_ptr<TimeZone> localTimeZone() { return defaultTimeZone(); }
    // nullptr goes back to the system zone (tests reset it with the singletons).
    static void setDefault(std::shared_ptr<TimeZone> zone);
    // The platform's abbreviation table, sorted by abbreviation.
    static const std::vector<std::pair<std::string, std::string>>& abbreviationDictionary();

    const std::string& name() const { return name_; }
    long secondsFromGMTForDate(Date date) const;
    long secondsFromGMT() const;
    // The short name in use at a date ("EST", "EDT", "GMT+9").
    std::string abbreviationForDate(Date date) const;
    bool isDaylightSavingTimeForDate(Date date) const;
    // The ICU identifier behind the zone (for formatters).
    const std::string& icuIdentifier() const { return icuId_; }

    std::string className() const override { return "NSTimeZone"; }
    std::string description() const override;
    bool isEqual(const Object& other) const override;

    TimeZone(std::string name, std::string icuId);

private:
    std::string name_;
    std::string icuId_;
};

using TimeZonePtr = std::shared_ptr<TimeZone>;

}  // namespace platform
