#include "platform/text/DateFormatter.h"

#include "platform/text/ICUText.h"

#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "platform/text/Locale.h"
#include "platform/text/TimeZone.h"

namespace platform {
namespace {

icu::DateFormat::EStyle icuStyle(DateFormatterStyle style) {
    switch (style) {
        case DateFormatterStyle::Short: return icu::DateFormat::kShort;
        case DateFormatterStyle::Medium: return icu::DateFormat::kMedium;
        case DateFormatterStyle::Long: return icu::DateFormat::kLong;
        case DateFormatterStyle::Full: return icu::DateFormat::kFull;
        case DateFormatterStyle::None: break;
    }
    return icu::DateFormat::kNone;
}


}  // namespace

struct DateFormatter::Engine {
    std::unique_ptr<icu::DateFormat> format;
};

DateFormatter::DateFormatter() : locale_(Locale::currentIdentifier()), zone_(TimeZone::defaultTimeZone()) {}

DateFormatter::~DateFormatter() = default;

void DateFormatter::invalidate() { engine_.reset(); }

void DateFormatter::setDateFormat(std::string pattern) {
    pattern_ = std::move(pattern);
    invalidate();
}

void DateFormatter::setLocaleIdentifier(std::string identifier) {
    locale_ = std::move(identifier);
    invalidate();
}

void DateFormatter::setTimeZone(std::shared_ptr<TimeZone> zone) {
    zone_ = zone ? std::move(zone) : TimeZone::defaultTimeZone();
    invalidate();
}

void DateFormatter::setAMSymbol(std::string symbol) {
    am_ = std::move(symbol);
    invalidate();
}

void DateFormatter::setPMSymbol(std::string symbol) {
    pm_ = std::move(symbol);
    invalidate();
}

void DateFormatter::setDateStyle(DateFormatterStyle style) {
    dateStyle_ = style;
    invalidate();
}

void DateFormatter::setTimeStyle(DateFormatterStyle style) {
    timeStyle_ = style;
    invalidate();
}

void DateFormatter::setLenient(bool lenient) {
    lenient_ = lenient;
    invalidate();
}

DateFormatter::Engine& DateFormatter::engine() const {
    if (engine_) return *engine_;
    auto engine = std::make_unique<Engine>();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale locale(locale_.c_str());
    if (!pattern_.empty()) {
        engine->format = std::make_unique<icu::SimpleDateFormat>(icu::UnicodeString::fromUTF8(pattern_), locale, status);
    } else if (dateStyle_ != DateFormatterStyle::None || timeStyle_ != DateFormatterStyle::None) {
        engine->format.reset(icu::DateFormat::createDateTimeInstance(icuStyle(dateStyle_), icuStyle(timeStyle_), locale));
    }
    if (U_FAILURE(status)) engine->format.reset();
    if (engine->format) {
        engine->format->adoptTimeZone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zone_->icuIdentifier())));
        engine->format->setLenient(lenient_);
        if (am_ || pm_) {
            if (auto* simple = dynamic_cast<icu::SimpleDateFormat*>(engine->format.get())) {
                auto symbols = std::make_unique<icu::DateFormatSymbols>(*simple->getDateFormatSymbols());
                int32_t count = 0;
                const icu::UnicodeString* current = symbols->getAmPmStrings(count);
                icu::UnicodeString pair[2] = {count > 0 ? current[0] : icu::UnicodeString("AM"),
                                              count > 1 ? current[1] : icu::UnicodeString("PM")};
                if (am_) pair[0] = icu::UnicodeString::fromUTF8(*am_);
                if (pm_) pair[1] = icu::UnicodeString::fromUTF8(*pm_);
                symbols->setAmPmStrings(pair, 2);
                simple->adoptDateFormatSymbols(symbols.release());
            }
        }
    }
    engine_ = std::move(engine);
    return *engine_;
}

std::string DateFormatter::AMSymbol() const {
    if (am_) return *am_;
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(icu::Locale(locale_.c_str()), status);
    int32_t count = 0;
    const icu::UnicodeString* strings = symbols.getAmPmStrings(count);
    return U_SUCCESS(status) && count > 0 ? icutext::toUTF8(strings[0]) : "AM";
}

std::string DateFormatter::PMSymbol() const {
    if (pm_) return *pm_;
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(icu::Locale(locale_.c_str()), status);
    int32_t count = 0;
    const icu::UnicodeString* strings = symbols.getAmPmStrings(count);
    return U_SUCCESS(status) && count > 1 ? icutext::toUTF8(strings[1]) : "PM";
}

std::string DateFormatter::stringFromDate(Date date) const {
    auto& e = engine();
    if (!e.format) return {};
    icu::UnicodeString out;
    e.format->format(date.secondsSince1970 * 1000.0, out);
    return icutext::toUTF8(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    auto& e = engine();
    if (!e.format) return std::nullopt;
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    std::unique_ptr<icu::Calendar> calendar(e.format->getCalendar()->clone());
    calendar->clear();
    calendar->set(2000, UCAL_JANUARY, 1, 0, 0, 0);
    icu::ParsePosition position(0);
    e.format->parse(input, *calendar, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date{ms / 1000.0};
}

}  // namespace platform
