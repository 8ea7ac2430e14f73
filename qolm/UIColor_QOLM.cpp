#include "UIColor_QOLM.h"

#include <cstdint>
#include <vector>

#include "platform/foundation/Value.h"

namespace {

// The platform scanner's unsigned hexadecimal reading: leading white space
// skipped, an optional "0x", then hex digits; values beyond 32 bits clamp.
// No digits reads 0.
std::uint32_t scanHexInt(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) i += 2;
    std::uint64_t value = 0;
    for (; i < s.size(); ++i) {
        char c = s[i];
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = static_cast<unsigned>(c - '0');
        else if (c >= 'a' && c <= 'f')
            digit = static_cast<unsigned>(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F')
            digit = static_cast<unsigned>(c - 'A' + 10);
        else
            break;
        value = value * 16 + digit;
        if (value > UINT32_MAX) value = UINT32_MAX + std::uint64_t{1};  // keeps the clamp sticky without overflow
    }
    return value > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(value);
}

double floatReading(std::string_view part) {
    // The platform's floatValue: a single-precision reading.
    return static_cast<double>(static_cast<float>(platform::text_reading::doubleValue(part)));
}

}  // namespace

platform::UIColorPtr UIColor_QOLM::colorFromHex(std::string_view hex) {
    std::uint32_t rgb = scanHexInt(hex);
    return platform::UIColor::colorWithRed(((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                                           (rgb & 0xFF) / 255.0, 1.0);
}

platform::UIColorPtr UIColor_QOLM::colorFromRGB(std::string_view rgb) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t comma = rgb.find(',', start);
        parts.push_back(rgb.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    auto component = [&](std::size_t i) { return i < parts.size() ? floatReading(parts[i]) : 0.0; };
    double alpha = parts.size() >= 4 ? component(3) : 1.0;
    return platform::UIColor::colorWithRed(component(0) / 255.0, component(1) / 255.0, component(2) / 255.0, alpha);
}
