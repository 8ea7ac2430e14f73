/*
 * Works out which caption fonts the device can offer and which sizes belong to each. Installed
 * faces are filtered through the allow-list in CCConstants, and sizes come from its table. Names
 * are matched exactly, case included, so an entry there must be spelled as the platform spells the
 * face.
 */
#include "UIFont_QOLMCC.h"

#include <algorithm>

#include "CCConstants.h"
#include "platform/text/Font.h"
#include "platform/text/StringCompare.h"

std::string UIFont_QOLMCC::systemFontFamily() { return platform::Font::systemFontOfSize(12)->familyName(); }

std::vector<std::string> UIFont_QOLMCC::CCSupportedFonts() {
    const auto& allowed = CCConstants::CCFontsNameList();
    std::vector<std::string> fonts;
    for (const auto& family : platform::Font::familyNames())
        for (const auto& name : platform::Font::fontNamesForFamilyName(family))
            if (std::find(allowed.begin(), allowed.end(), name) != allowed.end()) fonts.push_back(name);
    // The system family is hidden from the installed list, so it joins by name.
    std::string system = systemFontFamily();
    // The system family joins only if the allow-list names it.
    for (const auto& name : allowed)
        if (name == system) fonts.push_back(name);
    std::stable_sort(fonts.begin(), fonts.end(), [](const std::string& a, const std::string& b) {
        return platform::localizedCaseInsensitiveCompare(a, b) == platform::NSComparisonResult::OrderedAscending;
    });
    return fonts;
}

std::vector<double> UIFont_QOLMCC::fontSizesForFontName(const std::string& fontName) {
    const auto& sizes = CCConstants::CCFontsSizesDict();
    auto it = sizes.find(fontName);
    // A listed font with an empty size list gets that empty list; the default serves only names
    // that are absent.
    if (it != sizes.end()) return it->second;
    it = sizes.find(CCConstants::CCFontDefaultSizesKey);
    return it != sizes.end() ? it->second : std::vector<double>{};
}
