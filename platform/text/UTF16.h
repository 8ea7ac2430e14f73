#pragma once

#include <string>
#include <string_view>

#include "platform/text/Range.h"

namespace platform::utf16 {

// Conversions between UTF-8 and UTF-16 (malformed UTF-8 becomes U+FFFD).
std::u16string fromUTF8(std::string_view utf8);
std::string toUTF8(std::u16string_view utf16);

// The platform's string length: UTF-16 code units.
std::size_t length(std::string_view utf8);

// substringWithRange: in UTF-16 units, clamped to the string; a range that
// splits a surrogate pair keeps the half as U+FFFD, as the platform would.
std::string substring(std::string_view utf8, Range range);

// Case mapping with ICU in a locale (default en_US, the device's language here).
std::string uppercase(std::string_view utf8, const char* locale = "en_US");
std::string lowercase(std::string_view utf8, const char* locale = "en_US");

// Columns a text takes in a terminal: wide East Asian characters and
// emoji count two, combining marks and format characters none.
std::size_t displayWidth(std::string_view utf8);

}  // namespace platform::utf16
