#include "platform/foundation/StringUtils.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

#include <unicode/uchar.h>
#include <unicode/utf8.h>

namespace platform::strings {
namespace {
bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
char lowerASCII(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }
char upperASCII(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool isUnicodeNewline(UChar32 c) { return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029; }

// ICU walks UTF-8 with 32-bit offsets: each end is trimmed within a window of
// that size, which no run of white space outgrows.
template <typename Removes>
std::string trimCodePoints(std::string_view s, Removes removes) {
    constexpr std::size_t kWindow = 0x7FFFFFFF;
    std::size_t begin = 0;
    {
        std::string_view head = s.substr(0, std::min(s.size(), kWindow));
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
        auto length = static_cast<std::int32_t>(head.size());
        std::int32_t at = 0;
        while (at < length) {
            std::int32_t next = at;
            UChar32 c;
            U8_NEXT(bytes, next, length, c);
            if (c < 0 || !removes(c)) break;
            at = next;
        }
        begin = static_cast<std::size_t>(at);
    }
    std::size_t end = s.size();
    {
        std::size_t offset = std::max(begin, s.size() > kWindow ? s.size() - kWindow : 0);
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(s.data() + offset);
        auto at = static_cast<std::int32_t>(s.size() - offset);
        while (at > 0) {
            std::int32_t previous = at;
            UChar32 c;
            U8_PREV(bytes, 0, previous, c);
            if (c < 0 || !removes(c)) break;
            at = previous;
        }
        end = offset + static_cast<std::size_t>(at);
    }
    return std::string(s.substr(begin, end - begin));
}
}  // namespace

std::string trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return std::string(s);
}

std::string trimWhitespaceAndNewlines(std::string_view s) {
    return trimCodePoints(s, [](UChar32 c) { return u_isUWhiteSpace(c) != 0; });
}

std::string trimNewlines(std::string_view s) { return trimCodePoints(s, isUnicodeNewline); }

std::string asciiLowercase(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), lowerASCII);
    return out;
}

std::string asciiUppercase(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), upperASCII);
    return out;
}

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return lowerASCII(x) == lowerASCII(y); });
}

bool containsIgnoringASCIICase(std::string_view haystack, std::string_view needle) {
    return std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                       [](char x, char y) { return lowerASCII(x) == lowerASCII(y); }) != haystack.end() ||
           needle.empty();
}

std::vector<std::string> split(std::string_view s, std::string_view separator) {
    std::vector<std::string> pieces;
    if (separator.empty()) {
        pieces.emplace_back(s);
        return pieces;
    }
    while (true) {
        auto at = s.find(separator);
        pieces.emplace_back(s.substr(0, at));
        if (at == std::string_view::npos) return pieces;
        s.remove_prefix(at + separator.size());
    }
}

std::string join(const std::vector<std::string>& pieces, std::string_view separator) {
    std::string out;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        if (i) out += separator;
        out += pieces[i];
    }
    return out;
}

std::string replaceAll(std::string_view s, std::string_view from, std::string_view to) {
    if (from.empty()) return std::string(s);
    std::string out;
    while (true) {
        auto at = s.find(from);
        if (at == std::string_view::npos) {
            out += s;
            return out;
        }
        out += s.substr(0, at);
        out += to;
        s.remove_prefix(at + from.size());
    }
}

bool isValidUTF8(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size()) {
        auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra;
        unsigned long cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            extra = 1;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            extra = 2;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            extra = 3;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + extra >= s.size()) return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (d & 0x3F);
        }
        // Overlong forms, surrogates and values beyond Unicode are not UTF-8.
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) ||
            (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF)
            return false;
        i += extra + 1;
    }
    return true;
}

}  // namespace platform::strings
