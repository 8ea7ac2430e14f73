#include "platform/text/UTF16.h"

#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

namespace platform::utf16 {

std::u16string fromUTF8(std::string_view utf8) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    return std::u16string(reinterpret_cast<const char16_t*>(s.getBuffer()), static_cast<std::size_t>(s.length()));
}

std::string toUTF8(std::u16string_view text) {
    icu::UnicodeString s(reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()));
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::size_t length(std::string_view utf8) {
    std::size_t units = 0;
    int32_t i = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    auto n = static_cast<int32_t>(utf8.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(bytes, i, n, c);
        units += (c > 0xFFFF) ? 2 : 1;
    }
    return units;
}

std::string substring(std::string_view utf8, Range range) {
    std::u16string units = fromUTF8(utf8);
    if (range.location >= units.size()) return {};
    std::size_t len = std::min(range.length, units.size() - range.location);
    return toUTF8(std::u16string_view(units).substr(range.location, len));
}

namespace {

// Whether upper-casing the text in the locale is plain ASCII mapping: ASCII
// text, in a locale whose language has no special rule for ASCII letters
// (Turkish and Azerbaijani map i to a dotted capital).
bool uppercasesAsASCII(std::string_view utf8, const char* locale) {
    for (char c : utf8)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    std::string_view name = locale ? locale : "";
    std::string_view language = name.substr(0, name.find_first_of("_-@"));
    auto is = [&](const char* code) {
        return language.size() == 2 && (language[0] | 0x20) == code[0] && (language[1] | 0x20) == code[1];
    };
    return !is("tr") && !is("az");
}

}  // namespace

std::string uppercase(std::string_view utf8, const char* locale) {
    if (uppercasesAsASCII(utf8, locale)) {
        std::string out(utf8);
        for (char& c : out)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return out;
    }
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    s.toUpper(icu::Locale(locale));
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::string lowercase(std::string_view utf8, const char* locale) {
    icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    s.toLower(icu::Locale(locale));
    std::string out;
    s.toUTF8String(out);
    return out;
}

std::size_t displayWidth(std::string_view utf8) {
    std::size_t columns = 0;
    int32_t i = 0;
    const auto* bytes = reinterpret_cast<const uint8_t*>(utf8.data());
    auto n = static_cast<int32_t>(utf8.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(bytes, i, n, c);
        if (c < 0) {
            ++columns;
            continue;
        }
        int8_t type = u_charType(c);
        if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR) continue;
        if (c >= 0xFE00 && c <= 0xFE0F) continue;  // variation selectors
        int width = u_getIntPropertyValue(c, UCHAR_EAST_ASIAN_WIDTH);
        if (width == U_EA_WIDE || width == U_EA_FULLWIDTH || u_hasBinaryProperty(c, UCHAR_EMOJI_PRESENTATION)) {
            columns += 2;
        } else {
            columns += 1;
        }
    }
    return columns;
}

}  // namespace platform::utf16
