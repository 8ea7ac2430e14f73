#include "platform/text/Font.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

#include "platform/text/TextMetrics.h"

namespace platform {
namespace {

struct Family {
    const char* name;
    std::vector<const char*> faces;  // regular face first
};

// The platform's installed faces this app can name, by family.
const std::vector<Family>& fontTable() {
    static const std::vector<Family> table = {
        {".SF UI Text", {".SFUIText", ".SFUIText-Bold", ".SFUIText-Italic", ".SFUIText-BoldItalic"}},
        {"Arial", {"ArialMT", "Arial-BoldMT", "Arial-ItalicMT", "Arial-BoldItalicMT"}},
        {"Avenir",
         {"Avenir-Book", "Avenir-Roman", "Avenir-Light", "Avenir-Medium", "Avenir-Heavy", "Avenir-Black",
          "Avenir-BookOblique"}},
        {"Copperplate", {"Copperplate", "Copperplate-Bold", "Copperplate-Light"}},
        {"Courier", {"Courier", "Courier-Bold", "Courier-Oblique", "Courier-BoldOblique"}},
        {"Georgia", {"Georgia", "Georgia-Bold", "Georgia-Italic", "Georgia-BoldItalic"}},
        {"Helvetica", {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique", "Helvetica-Light"}},
        {"Helvetica Neue",
         {"HelveticaNeue", "HelveticaNeue-Italic", "HelveticaNeue-Bold", "HelveticaNeue-BoldItalic",
          "HelveticaNeue-Light", "HelveticaNeue-LightItalic", "HelveticaNeue-Medium", "HelveticaNeue-MediumItalic",
          "HelveticaNeue-Thin", "HelveticaNeue-ThinItalic", "HelveticaNeue-UltraLight",
          "HelveticaNeue-UltraLightItalic", "HelveticaNeue-CondensedBold", "HelveticaNeue-CondensedBlack"}},
        {"Menlo", {"Menlo-Regular", "Menlo-Bold", "Menlo-Italic", "Menlo-BoldItalic"}},
        {"Savoye LET", {"SavoyeLetPlain"}},
        {"Times New Roman",
         {"TimesNewRomanPSMT", "TimesNewRomanPS-BoldMT", "TimesNewRomanPS-ItalicMT", "TimesNewRomanPS-BoldItalicMT"}},
        {"Trebuchet MS", {"TrebuchetMS", "TrebuchetMS-Bold", "TrebuchetMS-Italic", "Trebuchet-BoldItalic"}},
    };
    return table;
}

// Family and face of a face name or a family name.
std::optional<std::pair<std::string, std::string>> lookup(const std::string& name) {
    for (const auto& family : fontTable()) {
        if (name == family.name) return std::make_pair(std::string(family.name), std::string(family.faces.front()));
        for (const char* face : family.faces)
            if (name == face) return std::make_pair(std::string(family.name), std::string(face));
    }
    return std::nullopt;
}

bool fontNameContains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

Font::Font(std::string name, std::string family, double pointSize)
    : name_(std::move(name)), family_(std::move(family)), size_(pointSize) {}

std::shared_ptr<Font> Font::fontWithName(const std::string& name, double pointSize) {
    auto found = lookup(name);
    if (!found) return nullptr;
    return std::make_shared<Font>(found->second, found->first, pointSize);
}

std::shared_ptr<Font> Font::systemFontOfSize(double pointSize) {
    return std::make_shared<Font>(".SFUIText", ".SF UI Text", pointSize);
}

std::shared_ptr<Font> Font::boldSystemFontOfSize(double pointSize) {
    return std::make_shared<Font>(".SFUIText-Bold", ".SF UI Text", pointSize);
}

std::shared_ptr<Font> Font::italicSystemFontOfSize(double pointSize) {
    return std::make_shared<Font>(".SFUIText-Italic", ".SF UI Text", pointSize);
}

std::shared_ptr<Font> Font::defaultFont() { return fontWithName("Helvetica", 12); }

std::vector<std::string> Font::familyNames() {
    std::vector<std::string> names;
    for (const auto& family : fontTable())
        if (family.name[0] != '.') names.emplace_back(family.name);  // hidden system family, as on the platform
    return names;
}

std::vector<std::string> Font::fontNamesForFamilyName(const std::string& familyName) {
    for (const auto& family : fontTable())
        if (familyName == family.name) return {family.faces.begin(), family.faces.end()};
    return {};
}

double Font::lineHeight() const { return TextMetrics::shared()->lineHeight(*this); }

bool Font::isBold() const {
    return fontNameContains(name_, "Bold") || fontNameContains(name_, "Black") || fontNameContains(name_, "Heavy");
}

bool Font::isItalic() const { return fontNameContains(name_, "Italic") || fontNameContains(name_, "Oblique"); }

std::shared_ptr<Font> Font::fontWithSize(double pointSize) const {
    return std::make_shared<Font>(name_, family_, pointSize);
}

std::shared_ptr<Font> Font::boldVariant() const {
    if (isBold()) return fontWithSize(size_);
    auto faces = fontNamesForFamilyName(family_);
    for (const auto& face : faces) {
        bool bold = fontNameContains(face, "Bold");
        bool italic = fontNameContains(face, "Italic") || fontNameContains(face, "Oblique");
        if (bold && italic == isItalic() && !fontNameContains(face, "Condensed")) return std::make_shared<Font>(face, family_, size_);
    }
    return fontWithSize(size_);
}

std::shared_ptr<Font> Font::italicVariant() const {
    if (isItalic()) return fontWithSize(size_);
    for (const auto& face : fontNamesForFamilyName(family_)) {
        bool bold = fontNameContains(face, "Bold");
        bool italic = fontNameContains(face, "Italic") || fontNameContains(face, "Oblique");
        if (italic && bold == isBold()) return std::make_shared<Font>(face, family_, size_);
    }
    return fontWithSize(size_);
}

std::string Font::description() const {
    char size[32];
    std::snprintf(size, sizeof size, "%gpt", size_);
    return "<UIFont: font-family: \"" + family_ + "\"; font-name: \"" + name_ + "\"; font-size: " + size + ">";
}

bool Font::isEqual(const Object& other) const {
    auto* f = dynamic_cast<const Font*>(&other);
    return f && f->name_ == name_ && f->size_ == size_;
}

}  // namespace platform
