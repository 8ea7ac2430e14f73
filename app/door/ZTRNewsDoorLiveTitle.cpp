/*
 * Picks a promo bar's text from the live list, letting the first live entry decide even when its
 * headline turns out unusable.
 */
#include "door/ZTRNewsDoorLiveTitle.h"

#include "platform/text/UTF16.h"

using platform::Value;

std::optional<std::string> ZTRNewsDoorLiveTitle::headline(const Value& list, const platform::ErrorPtr& error,
                                                          const char* key, const std::string& continuingCoverage) {
    if (error || !list.isArray()) return std::nullopt;
    for (const Value& segment : list.arrayRef()) {
        if (!segment.isDictionary() || segment["type"] != Value("live")) continue;
        Value text = segment[key];
        if (!text.isString() || text.string().empty()) return std::nullopt;
        // rfind with position 0 tests the start alone, so "We'll be right back at 5" matches but
        // "News: we'll be right back" does not.
        if (platform::utf16::uppercase(text.string()).rfind(kOffAirPrefix, 0) == 0) return continuingCoverage;
        return text.string();
    }
    return std::nullopt;
}
