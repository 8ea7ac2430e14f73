#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

// The framework's string operations; the receiver comes first.
struct NSString_QOLM {
    // True when the receiver contains any string of the array (case-sensitive).
    // An empty array, or elements that are not strings or are empty, match nothing.
    static bool QOLM_containsStringInStringArray(std::string_view self, const platform::Value& array);
    // True when nothing is left after trimming white space and line breaks
    // (Unicode ones included) from both ends.
    static bool QOLM_isEmpty(std::string_view self);
    // The MD5 digest of the UTF-8 bytes as 32 lower-case hex digits; none for none.
    static std::optional<std::string> QOLM_md5HashFromString(const std::optional<std::string>& string);
    // "<CFBundleName>_<CFBundleShortVersionString>-QOLM_<version>", or
    // "QOLM_<version>" when the bundle does not give both.
    static std::string mediaApplicationIdentifier();
    // The leading 32-bit integer; a zero reading is 0 only for the text "0",
    // otherwise -1 ("00" and "abc" give -1, "12px" gives 12).
    static std::int64_t QOLM_integerRepresentation(std::string_view self);
};
