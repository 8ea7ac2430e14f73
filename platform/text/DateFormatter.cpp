#include "platform/text/DateFormatter.h"

#include "platform/text/ICUText.h"

#include <unicode/basictz.h>
#include <unicode/calendar.h>
#include <unicode/datefmt.h>
#include <unicode/decimfmt.h>
#include <unicode/dcfmtsym.h>
#include <unicode/dtfmtsym.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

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


// Whether the formatter writes (and so reads) plain ASCII digits.
bool dateFormatterUsesASCIIDigits(const icu::DateFormat& format) {
    auto* decimal = dynamic_cast<const icu::DecimalFormat*>(format.getNumberFormat());
    if (!decimal) return false;
    const icu::DecimalFormatSymbols* symbols = decimal->getDecimalFormatSymbols();
    return symbols && symbols->getConstSymbol(icu::DecimalFormatSymbols::kZeroDigitSymbol) == icu::UnicodeString(u'0');
}

}  // namespace

// The ICU formatter of one configuration and the calendar parses fill.
// Creating a SimpleDateFormat (pattern compile, locale data, zone) costs far
// more than a format or parse, and list builds convert hundreds of dates
// with the same few configurations, so each thread keeps the ones it made.
// ICU formatters are not thread-safe: the cache is per thread, never shared.
// One field of a pattern the hand writer knows: a letter repeated `count`
// times, or literal text.
struct DateFormatterHandField {
    char letter = 0;  // 0: literal
    int count = 0;
    std::string literal;
};

// A stretch of UTC time, in milliseconds [from, to), over which a zone's
// offset stays the same: between two of the zone's transitions.
struct DateFormatterOffsetSpan {
    double from = 0;
    double to = 0;  // from >= to: none yet
    std::int32_t offset = 0;
    bool contains(double ms) const { return ms >= from && ms < to; }
};

struct DateFormatter::Engine {
    std::unique_ptr<icu::DateFormat> format;
    // The last spans the writer and the numeric reader met: feeds' dates
    // crowd into a few days, so most conversions skip the zone's rules.
    DateFormatterOffsetSpan writeSpan;
    DateFormatterOffsetSpan readSpan;
    std::unique_ptr<icu::Calendar> parseCalendar;
    // Strict "yyyy-MM-dd HH:mm:ss" on the Gregorian calendar with ASCII
    // digits: texts of exactly that form are read by hand (see below).
    bool numericDateTime = false;
    // Patterns of numeric fields, abbreviated months, the AM/PM marker and
    // literal punctuation, on the Gregorian calendar with ASCII digits: dates
    // from 1600 to 9999 are written by hand from the zone's offset at the
    // instant, which is what ICU's calendar computes the fields from.
    std::vector<DateFormatterHandField> fields;
    bool handWritten = false;
    std::string shortMonths[12];
    std::string amPm[2];

    // A thread's engines, and a number no other cache or earlier state of
    // this one had, which lets a formatter keep its engine between calls.
    struct Cache {
        std::unordered_map<std::string, std::unique_ptr<Engine>> engines;
        std::uint64_t epoch = nextEpoch();
    };
    static Cache& threadCache() {
        thread_local Cache cache;
        return cache;
    }
    static std::uint64_t nextEpoch() {
        static std::atomic<std::uint64_t> epochs{0};
        return ++epochs;
    }
};

namespace {

// Configurations a thread keeps; past this the cache starts over, so
// arbitrary patterns cannot grow it without bound.
constexpr std::size_t kDateFormatterCacheLimit = 64;

// The feeds' date form, common enough to read without ICU's parser.
constexpr std::string_view kNumericDateTimePattern = "yyyy-MM-dd HH:mm:ss";

int dateFormatterDigits(std::string_view text, std::size_t at, std::size_t count) {
    int value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

bool dateFormatterIsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The fields of "dddd-dd-dd dd:dd:dd" when every one is in range (years
// 1000 to 9999); nothing for any other text, which then goes to ICU. ICU's
// strict parse sets exactly these fields for such a text, so setting them
// directly gives the same date.
struct DateFormatterNumericFields {
    int year, month, day, hour, minute, second;
};

std::optional<DateFormatterNumericFields> dateFormatterNumericFields(std::string_view text) {
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    DateFormatterNumericFields f{dateFormatterDigits(text, 0, 4),  dateFormatterDigits(text, 5, 2),
                                 dateFormatterDigits(text, 8, 2),  dateFormatterDigits(text, 11, 2),
                                 dateFormatterDigits(text, 14, 2), dateFormatterDigits(text, 17, 2)};
    static constexpr int kDaysInMonth[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (f.year < 1000 || f.month < 1 || f.month > 12 || f.day < 1 || f.hour < 0 || f.hour > 23 || f.minute < 0 ||
        f.minute > 59 || f.second < 0 || f.second > 59)
        return std::nullopt;
    int days = kDaysInMonth[f.month - 1] + (f.month == 2 && dateFormatterIsLeapYear(f.year) ? 1 : 0);
    if (f.day > days) return std::nullopt;
    return f;
}

// The fields of a pattern the hand writer knows, or nothing.
std::optional<std::vector<DateFormatterHandField>> dateFormatterHandFields(std::string_view pattern) {
    std::vector<DateFormatterHandField> fields;
    for (std::size_t i = 0; i < pattern.size();) {
        char c = pattern[i];
        bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (!letter) {
            if (c == '\'' || static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
            if (fields.empty() || fields.back().letter != 0) fields.push_back({});
            fields.back().literal += c;
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < pattern.size() && pattern[j] == c) ++j;
        int count = static_cast<int>(j - i);
        bool known = (c == 'y' && count == 4) || (c == 'M' && count <= 3) || (c == 'd' && count <= 2) ||
                     (c == 'h' && count <= 2) || (c == 'H' && count <= 2) || (c == 'm' && count <= 2) ||
                     (c == 's' && count <= 2) || (c == 'a' && count == 1);
        if (!known) return std::nullopt;
        fields.push_back({c, count, {}});
        i = j;
    }
    return fields;
}

constexpr double kDateFormatterDayMs = 86400000.0;
constexpr double kDateFormatterReadMarginMs = 2 * kDateFormatterDayMs;

// The span around `ms` from the zone's transitions; none when the zone
// cannot tell its transitions.
DateFormatterOffsetSpan dateFormatterOffsetSpan(const icu::TimeZone& zone, double ms) {
    auto* rules = dynamic_cast<const icu::BasicTimeZone*>(&zone);
    if (!rules) return {};
    std::int32_t raw = 0, dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone.getOffset(ms, false, raw, dst, status);
    if (U_FAILURE(status)) return {};
    DateFormatterOffsetSpan span{-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity(),
                                 raw + dst};
    icu::TimeZoneTransition transition;
    if (rules->getPreviousTransition(ms, true, transition)) span.from = transition.getTime();
    if (rules->getNextTransition(ms, false, transition)) span.to = transition.getTime();
    return span;
}

// Days since 1970-01-01 of a Gregorian date.
long long dateFormatterDaysFromCivil(int year, int month, int day) {
    long long y = year - (month <= 2 ? 1 : 0);
    long long era = (y >= 0 ? y : y - 399) / 400;
    long long yearOfEra = y - era * 400;
    long long dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// Days since 1970-01-01 to the Gregorian year, month (1-12) and day.
void dateFormatterCivilFromDays(long long days, int& year, int& month, int& day) {
    days += 719468;
    long long era = (days >= 0 ? days : days - 146096) / 146097;
    long long dayOfEra = days - era * 146097;
    long long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    long long mp = (5 * dayOfYear + 2) / 153;
    day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
    month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

void appendDateFormatterNumber(std::string& out, int value, int minimumDigits) {
    char digits[16];
    auto [end, error] = std::to_chars(digits, digits + sizeof digits, value);
    auto length = static_cast<int>(end - digits);
    if (length < minimumDigits) out.append(static_cast<std::size_t>(minimumDigits - length), '0');
    out.append(digits, end);
}

void appendDateFormatterKeyPart(std::string& key, std::string_view part) {
    key += std::to_string(part.size());
    key += ':';
    key += part;
}

void appendDateFormatterOptionalKeyPart(std::string& key, const std::optional<std::string>& part) {
    if (!part) {
        key += '-';
        return;
    }
    appendDateFormatterKeyPart(key, *part);
}

}  // namespace

DateFormatter::DateFormatter() : locale_(Locale::currentIdentifier()), zone_(TimeZone::defaultTimeZone()) {}

DateFormatter::DateFormatter(std::shared_ptr<TimeZone> zone)
    : locale_(Locale::currentIdentifier()), zone_(zone ? std::move(zone) : TimeZone::defaultTimeZone()) {}

DateFormatter::~DateFormatter() = default;

void DateFormatter::invalidate() {
    key_.clear();
    engine_ = nullptr;
}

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

const std::string& DateFormatter::cacheKey() const {
    if (!key_.empty()) return key_;
    // Every setting the ICU formatter is made from, each length-prefixed.
    appendDateFormatterKeyPart(key_, pattern_);
    appendDateFormatterKeyPart(key_, locale_);
    appendDateFormatterKeyPart(key_, zone_->icuIdentifier());
    appendDateFormatterOptionalKeyPart(key_, am_);
    appendDateFormatterOptionalKeyPart(key_, pm_);
    key_ += std::to_string(static_cast<int>(dateStyle_));
    key_ += std::to_string(static_cast<int>(timeStyle_));
    key_ += lenient_ ? 'L' : 'S';
    return key_;
}

DateFormatter::Engine& DateFormatter::engine() const {
    auto& threadCache = Engine::threadCache();
    if (engine_ && engineEpoch_ == threadCache.epoch) return *engine_;
    auto& cache = threadCache.engines;
    const std::string& key = cacheKey();
    engineEpoch_ = threadCache.epoch;
    if (auto found = cache.find(key); found != cache.end()) return *(engine_ = found->second.get());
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
    if (engine->format && !pattern_.empty() && !lenient_ &&
        std::string_view(engine->format->getCalendar()->getType()) == "gregorian" &&
        dateFormatterUsesASCIIDigits(*engine->format)) {
        auto* simple = dynamic_cast<icu::SimpleDateFormat*>(engine->format.get());
        auto fields = dateFormatterHandFields(pattern_);
        if (simple && fields) {
            const icu::DateFormatSymbols* symbols = simple->getDateFormatSymbols();
            int32_t monthCount = 0, amPmCount = 0;
            const icu::UnicodeString* months = symbols->getMonths(
                monthCount, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::ABBREVIATED);
            const icu::UnicodeString* amPm = symbols->getAmPmStrings(amPmCount);
            if (months && monthCount >= 12 && amPm && amPmCount >= 2) {
                for (int m = 0; m < 12; ++m) engine->shortMonths[m] = icutext::toUTF8(months[m]);
                engine->amPm[0] = icutext::toUTF8(amPm[0]);
                engine->amPm[1] = icutext::toUTF8(amPm[1]);
                engine->fields = std::move(*fields);
                engine->handWritten = true;
            }
        }
    }
    if (engine->format) {
        engine->parseCalendar.reset(engine->format->getCalendar()->clone());
        engine->numericDateTime = pattern_ == kNumericDateTimePattern && !lenient_ &&
                                  std::string_view(engine->parseCalendar->getType()) == "gregorian" &&
                                  dateFormatterUsesASCIIDigits(*engine->format);
    }
    if (cache.size() >= kDateFormatterCacheLimit) {
        cache.clear();
        threadCache.epoch = engineEpoch_ = Engine::nextEpoch();
    }
    return *(engine_ = cache.emplace(key, std::move(engine)).first->second.get());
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
    // Whole milliseconds from 1600 to 9999 are written by hand.
    double ms = date.secondsSince1970 * 1000.0;
    constexpr double kHandWrittenFrom = -11676096000000.0;  // 1600-01-01 UTC
    constexpr double kHandWrittenTo = 253402214400000.0;    // 9999-12-31 UTC
    if (e.handWritten && ms >= kHandWrittenFrom && ms < kHandWrittenTo && ms == std::floor(ms)) {
        if (!e.writeSpan.contains(ms)) e.writeSpan = dateFormatterOffsetSpan(e.format->getTimeZone(), ms);
        int32_t raw = 0, dst = 0;
        UErrorCode status = U_ZERO_ERROR;
        if (e.writeSpan.contains(ms)) raw = e.writeSpan.offset;
        else e.format->getTimeZone().getOffset(ms, false, raw, dst, status);
        if (U_SUCCESS(status)) {
            long long local = static_cast<long long>(ms) + raw + dst;
            long long days = local >= 0 ? local / 86400000 : (local - 86399999) / 86400000;
            long long msOfDay = local - days * 86400000;
            int year = 0, month = 0, day = 0;
            dateFormatterCivilFromDays(days, year, month, day);
            int hour = static_cast<int>(msOfDay / 3600000);
            int minute = static_cast<int>(msOfDay / 60000 % 60);
            int second = static_cast<int>(msOfDay / 1000 % 60);
            std::string out;
            for (const auto& f : e.fields) {
                switch (f.letter) {
                    case 0: out += f.literal; break;
                    case 'y': appendDateFormatterNumber(out, year, 4); break;
                    case 'M':
                        if (f.count == 3) out += e.shortMonths[month - 1];
                        else appendDateFormatterNumber(out, month, f.count);
                        break;
                    case 'd': appendDateFormatterNumber(out, day, f.count); break;
                    case 'h': appendDateFormatterNumber(out, hour % 12 == 0 ? 12 : hour % 12, f.count); break;
                    case 'H': appendDateFormatterNumber(out, hour, f.count); break;
                    case 'm': appendDateFormatterNumber(out, minute, f.count); break;
                    case 's': appendDateFormatterNumber(out, second, f.count); break;
                    case 'a': out += e.amPm[hour < 12 ? 0 : 1]; break;
                }
            }
            return out;
        }
    }
    icu::UnicodeString out;
    e.format->format(date.secondsSince1970 * 1000.0, out);
    return icutext::toUTF8(out);
}

std::optional<Date> DateFormatter::dateFromString(std::string_view text) const {
    auto& e = engine();
    if (!e.format) return std::nullopt;
    if (!e.parseCalendar) return std::nullopt;
    icu::Calendar* calendar = e.parseCalendar.get();
    if (e.numericDateTime) {
        if (auto f = dateFormatterNumericFields(text)) {
            // A wall time whose reading with the span's offset lies well inside
            // the span names exactly one instant, the calendar's answer: any
            // other reading would differ by an offset change, always under two
            // days, and so lie in the span too. Before 1600 the calendar is
            // Julian in part; those go to it.
            if (f->year >= 1600 && e.readSpan.from < e.readSpan.to) {
                double local = static_cast<double>(dateFormatterDaysFromCivil(f->year, f->month, f->day)) *
                                   kDateFormatterDayMs +
                               ((f->hour * 60.0 + f->minute) * 60.0 + f->second) * 1000.0;
                double ms = local - e.readSpan.offset;
                if (ms >= e.readSpan.from + kDateFormatterReadMarginMs && ms < e.readSpan.to - kDateFormatterReadMarginMs)
                    return Date{ms / 1000.0};
            }
            calendar->clear();
            calendar->set(f->year, f->month - 1, f->day, f->hour, f->minute, f->second);
            UErrorCode status = U_ZERO_ERROR;
            UDate ms = calendar->getTime(status);
            if (U_FAILURE(status)) return std::nullopt;
            e.readSpan = dateFormatterOffsetSpan(calendar->getTimeZone(), ms);
            return Date{ms / 1000.0};
        }
    }
    calendar->clear();
    calendar->set(2000, UCAL_JANUARY, 1, 0, 0, 0);
    // Converted only here: the feeds' numeric form above never needs it.
    icu::UnicodeString input = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    icu::ParsePosition position(0);
    e.format->parse(input, *calendar, position);
    if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    UDate ms = calendar->getTime(status);
    if (U_FAILURE(status)) return std::nullopt;
    return Date{ms / 1000.0};
}

}  // namespace platform
