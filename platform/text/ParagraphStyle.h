#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

enum class NSTextAlignment { Left = 0, Center = 1, Right = 2, Justified = 3, Natural = 4 };

enum class NSLineBreakMode {
    ByWordWrapping = 0,
    ByCharWrapping = 1,
    ByClipping = 2,
    ByTruncatingHead = 3,
    ByTruncatingTail = 4,
    ByTruncatingMiddle = 5,
};

// Paragraph attributes of attributed text (the platform's NSParagraphStyle;
// the mutable form is the same class with its setters).
class ParagraphStyle : public Object {
public:
    static std::shared_ptr<ParagraphStyle> defaultParagraphStyle() { return std::make_shared<ParagraphStyle>(); }

    NSTextAlignment alignment = NSTextAlignment::Natural;
    NSLineBreakMode lineBreakMode = NSLineBreakMode::ByWordWrapping;
    double lineSpacing = 0;          // extra space between lines of a paragraph
    double paragraphSpacing = 0;     // space after a paragraph
    double paragraphSpacingBefore = 0;
    double lineHeightMultiple = 0;   // 0: the font's natural line height
    double minimumLineHeight = 0;    // 0: no minimum
    double maximumLineHeight = 0;    // 0: no maximum
    double firstLineHeadIndent = 0;
    double headIndent = 0;
    double tailIndent = 0;

    std::shared_ptr<ParagraphStyle> mutableCopy() const { return std::make_shared<ParagraphStyle>(*this); }

    std::string className() const override { return "NSParagraphStyle"; }
    std::string description() const override;
    bool isEqual(const Object& other) const override;
};

using NSParagraphStyle = ParagraphStyle;
using NSMutableParagraphStyle = ParagraphStyle;

}  // namespace platform
