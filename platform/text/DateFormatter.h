#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

class TimeZone;

enum class DateFormatterStyle { None = 0, Short = 1, Medium = 2, Long = 3, Full = 4 };

// Dates to text and back with ICU patterns (the platform's NSDateFormatter).
// A new formatter takes the device's locale and zone at creation; the AM and
// PM symbols are the locale's unless set. Parsing is strict: the whole text
// must match the pattern, and fields the pattern lacks come from 1 January
// 2000, 00:00:00 in the formatter's zone, as on the platform.
class DateFormatter : public Object {
public:
    DateFormatter();
    // In the given zone from the start (nullptr: the device's zone), which
    // spares looking up the device's zone when the caller sets its own.
    explicit DateFormatter(std::shared_ptr<TimeZone> zone);
    ~DateFormatter() override;
    DateFormatter(const DateFormatter&) = delete;
    DateFormatter& operator=(const DateFormatter&) = delete;

    const std::string& dateFormat() const { return pattern_; }
    void setDateFormat(std::string pattern);
    const std::string& localeIdentifier() const { return locale_; }
    void setLocaleIdentifier(std::string identifier);
    std::shared_ptr<TimeZone> timeZone() const { return zone_; }
    // nullptr: the device's zone.
    void setTimeZone(std::shared_ptr<TimeZone> zone);
    std::string AMSymbol() const;
    std::string PMSymbol() const;
    void setAMSymbol(std::string symbol);
    void setPMSymbol(std::string symbol);
    // Used when no pattern is set.
    void setDateStyle(DateFormatterStyle style);
    void setTimeStyle(DateFormatterStyle style);
    void setLenient(bool lenient);

    std::string stringFromDate(Date date) const;
    std::optional<Date> dateFromString(std::string_view text) const;

    std::string className() const override { return "NSDateFormatter"; }

private:
    // The ICU formatter of this configuration, from the calling thread's cache.
    struct Engine;
    Engine& engine() const;
    const std::string& cacheKey() const;
    void invalidate();

    std::string pattern_;
    std::string locale_;
    std::shared_ptr<TimeZone> zone_;
    std::optional<std::string> am_;
    std::optional<std::string> pm_;
    DateFormatterStyle dateStyle_ = DateFormatterStyle::None;
    DateFormatterStyle timeStyle_ = DateFormatterStyle::None;
    bool lenient_ = false;
    // The cache key of the current settings; empty until first needed.
    mutable std::string key_;
    // The engine last used, valid while its thread's cache has that epoch.
    mutable Engine* engine_ = nullptr;
    mutable std::uint64_t engineEpoch_ = 0;
};

using NSDateFormatter = DateFormatter;

}  // namespace platform
