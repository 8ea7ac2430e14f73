#pragma once

#include <string>
#include <vector>

// What the caption framework adds to fonts: the system family's name, the
// caption fonts the device has, and each font's six caption sizes.
struct UIFont_QOLMCC {
    static std::string systemFontFamily();
    // The installed faces named by the allow-list plus the system family,
    // in the locale's case-insensitive order; computed afresh on each call.
    static std::vector<std::string> CCSupportedFonts();
    // The font's own size list (exact name), else the default list.
    static std::vector<double> fontSizesForFontName(const std::string& fontName);
};
