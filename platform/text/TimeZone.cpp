#include "platform/text/TimeZone.h"

#include "platform/text/ICUText.h"

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <mutex>

#include "platform/foundation/Clock.h"
#include "platform/foundation/Singleton.h"

namespace platform {
namespace {

std::unique_ptr<icu::TimeZone> icuZone(const std::string& id) {
    return std::unique_ptr<icu::TimeZone>(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(id)));
}

bool isKnown(const icu::TimeZone& zone) { return zone != icu::TimeZone::getUnknown(); }


struct DefaultZone {
    std::mutex mutex;
    std::shared_ptr<TimeZone> zone;
};

DefaultZone& defaultZone() {
    static DefaultZone* d = [] {
        auto* created = new DefaultZone;
        registerSingletonReset([created] {
            std::lock_guard lock(created->mutex);
            created->zone.reset();
        });
        return created;
    }();
    return *d;
}

}  // namespace

TimeZone::TimeZone(std::string name, std::string icuId) : name_(std::move(name)), icuId_(std::move(icuId)) {}

const std::vector<std::pair<std::string, std::string>>& TimeZone::abbreviationDictionary() {
    static const std::vector<std::pair<std::string, std::string>> table = {
        {"ADT", "America/Halifax"},     {"AKDT", "America/Juneau"},    {"AKST", "America/Juneau"},
        {"ART", "America/Argentina/Buenos_Aires"},                     {"AST", "America/Halifax"},
        {"BDT", "Asia/Dhaka"},          {"BRST", "America/Sao_Paulo"}, {"BRT", "America/Sao_Paulo"},
        {"BST", "Europe/London"},       {"CAT", "Africa/Harare"},      {"CDT", "America/Chicago"},
        {"CEST", "Europe/Paris"},       {"CET", "Europe/Paris"},       {"CLST", "America/Santiago"},
        {"CLT", "America/Santiago"},    {"COT", "America/Bogota"},     {"CST", "America/Chicago"},
        {"EAT", "Africa/Addis_Ababa"},  {"EDT", "America/New_York"},   {"EEST", "Europe/Athens"},
        {"EET", "Europe/Athens"},       {"EST", "America/New_York"},   {"GMT", "GMT"},
        {"GST", "Asia/Dubai"},          {"HKT", "Asia/Hong_Kong"},     {"HST", "Pacific/Honolulu"},
        {"ICT", "Asia/Bangkok"},        {"IRST", "Asia/Tehran"},       {"IST", "Asia/Calcutta"},
        {"JST", "Asia/Tokyo"},          {"KST", "Asia/Seoul"},         {"MDT", "America/Denver"},
        {"MSD", "Europe/Moscow"},       {"MSK", "Europe/Moscow"},      {"MST", "America/Phoenix"},
        {"NZDT", "Pacific/Auckland"},   {"NZST", "Pacific/Auckland"},  {"PDT", "America/Los_Angeles"},
        {"PET", "America/Lima"},        {"PHT", "Asia/Manila"},        {"PKT", "Asia/Karachi"},
        {"PST", "America/Los_Angeles"}, {"SGT", "Asia/Singapore"},     {"UTC", "UTC"},
        {"WAT", "Africa/Lagos"},        {"WEST", "Europe/Lisbon"},     {"WET", "Europe/Lisbon"},
        {"WIT", "Asia/Jakarta"},
    };
    return table;
}

std::shared_ptr<TimeZone> TimeZone::timeZoneWithName(const std::string& name) {
    if (name.empty()) return nullptr;
    auto zone = icuZone(name);
    if (!zone || !isKnown(*zone)) return nullptr;
    return std::make_shared<TimeZone>(name, name);
}

std::shared_ptr<TimeZone> TimeZone::timeZoneWithAbbreviation(const std::string& abbreviation) {
    for (const auto& [abbr, name] : abbreviationDictionary())
        if (abbr == abbreviation) return timeZoneWithName(name);
    return nullptr;
}

std::shared_ptr<TimeZone> TimeZone::timeZoneForSecondsFromGMT(long seconds) {
    long magnitude = seconds < 0 ? -seconds : seconds;
    if (magnitude > 18 * 3600) return nullptr;
    char name[32];
    char icuId[32];
    long hours = magnitude / 3600;
    long minutes = (magnitude % 3600) / 60;
    char sign = seconds < 0 ? '-' : '+';
    if (seconds == 0) return std::make_shared<TimeZone>("GMT", "GMT");
    std::snprintf(name, sizeof name, "GMT%c%02ld%02ld", sign, hours, minutes);
    std::snprintf(icuId, sizeof icuId, "GMT%c%02ld:%02ld", sign, hours, minutes);
    return std::make_shared<TimeZone>(name, icuId);
}

std::shared_ptr<TimeZone> TimeZone::systemTimeZone() {
    std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
    if (!host || !isKnown(*host)) return std::make_shared<TimeZone>("GMT", "GMT");
    icu::UnicodeString id;
    host->getID(id);
    std::string name = icutext::toUTF8(id);
    return std::make_shared<TimeZone>(name, name);
}

std::shared_ptr<TimeZone> TimeZone::defaultTimeZone() {
    {
        std::lock_guard lock(defaultZone().mutex);
        if (defaultZone().zone) return defaultZone().zone;
    }
    return systemTimeZone();
}

void TimeZone::setDefault(std::shared_ptr<TimeZone> zone) {
    std::lock_guard lock(defaultZone().mutex);
    defaultZone().zone = std::move(zone);
}

long TimeZone::secondsFromGMTForDate(Date date) const {
    auto zone = icuZone(icuId_);
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(date.secondsSince1970 * 1000.0, false, raw, dst, status);
    if (U_FAILURE(status)) return 0;
    return (raw + dst) / 1000;
}

long TimeZone::secondsFromGMT() const { return secondsFromGMTForDate(Date{clock().now()}); }

std::string TimeZone::abbreviationForDate(Date date) const {
    auto zone = icuZone(icuId_);
    bool daylight = isDaylightSavingTimeForDate(date);
    icu::UnicodeString out;
    zone->getDisplayName(daylight, icu::TimeZone::SHORT, icu::Locale("en_US"), out);
    return icutext::toUTF8(out);
}

bool TimeZone::isDaylightSavingTimeForDate(Date date) const {
    auto zone = icuZone(icuId_);
    int32_t raw = 0;
    int32_t dst = 0;
    UErrorCode status = U_ZERO_ERROR;
    zone->getOffset(date.secondsSince1970 * 1000.0, false, raw, dst, status);
    return U_SUCCESS(status) && dst != 0;
}

std::string TimeZone::description() const { return name_; }

bool TimeZone::isEqual(const Object& other) const {
    auto* z = dynamic_cast<const TimeZone*>(&other);
    return z && z->name_ == name_;
}

}  // namespace platform
