#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

// A font face at a point size (the platform's UIFont). Only the faces of the
// platform's font table exist: fontWithName answers nothing for any other
// name, as the platform does.
class Font : public Object {
public:
    // The face named, or a family's regular face by the family's name; nullptr when unknown.
    static std::shared_ptr<Font> fontWithName(const std::string& name, double pointSize);
    static std::shared_ptr<Font> systemFontOfSize(double pointSize);
    static std::shared_ptr<Font> boldSystemFontOfSize(double pointSize);
    static std::shared_ptr<Font> italicSystemFontOfSize(double pointSize);
    // The font of text that names none (labels, attributed strings without a font).
    static std::shared_ptr<Font> defaultFont();
    static double systemFontSize() { return 14; }
    static double labelFontSize() { return 17; }

    // Installed families, in the platform's (alphabetical) order, and their faces.
    static std::vector<std::string> familyNames();
    static std::vector<std::string> fontNamesForFamilyName(const std::string& family);

    const std::string& fontName() const { return name_; }
    const std::string& familyName() const { return family_; }
    double pointSize() const { return size_; }
    // The line height of the text-metrics model.
    double lineHeight() const;
    double ascender() const { return size_ * 0.95; }
    double descender() const { return -size_ * 0.25; }
    double leading() const { return 0; }
    bool isBold() const;
    bool isItalic() const;
    std::shared_ptr<Font> fontWithSize(double pointSize) const;
    // The bold or italic face of the same family, or this font when the family has none.
    std::shared_ptr<Font> boldVariant() const;
    std::shared_ptr<Font> italicVariant() const;

    std::string className() const override { return "UIFont"; }
    std::string description() const override;
    bool isEqual(const Object& other) const override;

    Font(std::string name, std::string family, double pointSize);

private:
    std::string name_;
    std::string family_;
    double size_;
};

using UIFont = Font;
using FontPtr = std::shared_ptr<Font>;

}  // namespace platform
