#include "platform/text/Font.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <unordered_map>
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

bool fontNameContains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

bool faceIsBold(const std::string& face) {
    return fontNameContains(face, "Bold") || fontNameContains(face, "Black") || fontNameContains(face, "Heavy");
}

bool faceIsItalic(const std::string& face) { return fontNameContains(face, "Italic") || fontNameContains(face, "Oblique"); }

// The bold face of a family for a face: itself when bold already, else the
// family's first bold, not condensed face of the same slant, else itself.
std::string boldFaceOf(const std::string& face, const std::vector<std::string>& faces) {
    if (faceIsBold(face)) return face;
    for (const auto& candidate : faces) {
        bool bold = fontNameContains(candidate, "Bold");
        if (bold && faceIsItalic(candidate) == faceIsItalic(face) && !fontNameContains(candidate, "Condensed"))
            return candidate;
    }
    return face;
}

// The italic face of a family for a face, likewise.
std::string italicFaceOf(const std::string& face, const std::vector<std::string>& faces) {
    if (faceIsItalic(face)) return face;
    for (const auto& candidate : faces) {
        bool bold = fontNameContains(candidate, "Bold");
        if (faceIsItalic(candidate) && bold == faceIsBold(face)) return candidate;
    }
    return face;
}

// A face of the font table, with its bold and italic faces worked out once.
struct FontTableFace {
    std::string face;
    std::string family;
    const FontTableFace* bold = nullptr;
    const FontTableFace* italic = nullptr;
};

// Every face and family name of the table, to its face, found without a scan.
// A name that is both a family and a face answers what the first match of a
// scan in table order gave.
struct FontIndex {
    std::vector<std::unique_ptr<FontTableFace>> faces;
    std::unordered_map<std::string, const FontTableFace*> byName;
    std::unordered_map<std::string, std::vector<std::string>> familyFaces;

    FontIndex() {
        std::unordered_map<std::string, const FontTableFace*> byFace;
        for (const auto& family : fontTable()) {
            std::vector<std::string> names(family.faces.begin(), family.faces.end());
            familyFaces.emplace(family.name, names);
            for (const auto& name : names) {
                faces.push_back(std::make_unique<FontTableFace>(FontTableFace{name, family.name}));
                byFace.emplace(name, faces.back().get());
            }
        }
        for (const auto& family : fontTable()) {
            byName.emplace(family.name, byFace.at(family.faces.front()));
            for (const char* face : family.faces) byName.emplace(face, byFace.at(face));
        }
        for (auto& face : faces) {
            const auto& siblings = familyFaces.at(face->family);
            face->bold = byFace.at(boldFaceOf(face->face, siblings));
            face->italic = byFace.at(italicFaceOf(face->face, siblings));
        }
    }

    static const FontIndex& shared() {
        static const FontIndex index;
        return index;
    }

    const FontTableFace* find(const std::string& name) const {
        auto found = byName.find(name);
        return found == byName.end() ? nullptr : found->second;
    }

    // The table face a font was made from; nullptr for one made by name and family directly.
    const FontTableFace* faceOf(const std::string& name, const std::string& family) const {
        const FontTableFace* face = find(name);
        return face && face->face == name && face->family == family ? face : nullptr;
    }
};

// Fonts are immutable, and a build asks for the same few faces and sizes
// over and over: each thread keeps one font per face and size. Bounded, so
// that arbitrary sizes cannot grow it.
struct FontCacheKey {
    const FontTableFace* face;
    std::uint64_t sizeBits;
    bool operator==(const FontCacheKey&) const = default;
};

struct FontCacheKeyHash {
    std::size_t operator()(const FontCacheKey& key) const {
        return std::hash<const void*>()(key.face) ^ (std::hash<std::uint64_t>()(key.sizeBits) * 31);
    }
};

std::shared_ptr<Font> sharedFont(const FontTableFace& face, double pointSize) {
    constexpr std::size_t kFontCacheLimit = 512;
    thread_local std::unordered_map<FontCacheKey, std::shared_ptr<Font>, FontCacheKeyHash> fonts;
    FontCacheKey key{&face, std::bit_cast<std::uint64_t>(pointSize)};
    if (auto found = fonts.find(key); found != fonts.end()) return found->second;
    auto font = std::make_shared<Font>(face.face, face.family, pointSize);
    if (fonts.size() >= kFontCacheLimit) fonts.clear();
    fonts.emplace(key, font);
    return font;
}

}  // namespace

Font::Font(std::string name, std::string family, double pointSize)
    : name_(std::move(name)), family_(std::move(family)), size_(pointSize) {}

std::shared_ptr<Font> Font::fontWithName(const std::string& name, double pointSize) {
    const FontTableFace* face = FontIndex::shared().find(name);
    return face ? sharedFont(*face, pointSize) : nullptr;
}

std::shared_ptr<Font> Font::systemFontOfSize(double pointSize) { return fontWithName(".SFUIText", pointSize); }

std::shared_ptr<Font> Font::boldSystemFontOfSize(double pointSize) { return fontWithName(".SFUIText-Bold", pointSize); }

std::shared_ptr<Font> Font::italicSystemFontOfSize(double pointSize) {
    return fontWithName(".SFUIText-Italic", pointSize);
}

std::shared_ptr<Font> Font::defaultFont() { return fontWithName("Helvetica", 12); }

std::vector<std::string> Font::familyNames() {
    std::vector<std::string> names;
    for (const auto& family : fontTable())
        if (family.name[0] != '.') names.emplace_back(family.name);  // hidden system family, as on the platform
    return names;
}

std::vector<std::string> Font::fontNamesForFamilyName(const std::string& familyName) {
    const auto& families = FontIndex::shared().familyFaces;
    auto found = families.find(familyName);
    return found == families.end() ? std::vector<std::string>() : found->second;
}

double Font::lineHeight() const { return TextMetrics::shared()->lineHeight(*this); }

bool Font::isBold() const { return faceIsBold(name_); }

bool Font::isItalic() const { return faceIsItalic(name_); }

std::shared_ptr<Font> Font::fontWithSize(double pointSize) const {
    if (const FontTableFace* face = FontIndex::shared().faceOf(name_, family_)) return sharedFont(*face, pointSize);
    return std::make_shared<Font>(name_, family_, pointSize);
}

std::shared_ptr<Font> Font::boldVariant() const {
    if (const FontTableFace* face = FontIndex::shared().faceOf(name_, family_)) return sharedFont(*face->bold, size_);
    std::string face = boldFaceOf(name_, fontNamesForFamilyName(family_));
    return face == name_ ? fontWithSize(size_) : std::make_shared<Font>(face, family_, size_);
}

std::shared_ptr<Font> Font::italicVariant() const {
    if (const FontTableFace* face = FontIndex::shared().faceOf(name_, family_))
        return sharedFont(*face->italic, size_);
    std::string face = italicFaceOf(name_, fontNamesForFamilyName(family_));
    return face == name_ ? fontWithSize(size_) : std::make_shared<Font>(face, family_, size_);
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
