#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "platform/text/Range.h"
#include "platform/ui/Geometry.h"

namespace platform {

class AttributedString;
class Font;

// One laid-out line: its characters (UTF-16 range) and its box.
struct TextLine {
    Range range;
    double width = 0;
    double height = 0;
};

struct TextLayoutResult {
    CGSize size;
    std::vector<TextLine> lines;
    std::size_t lineCount() const { return lines.size(); }
};

// The deterministic text-metrics model that stands in for the platform's
// type engine, so that line counts and heights are the same on every machine.
//
// Model:
// - Advance of a character = its width class (in ems) x point size x the
//   face's factor, plus any kerning attribute. Width classes: space 0.28;
//   "il.,:;'|!`" 0.25; "ftrjI()[]" 0.33; "mw" 0.83; "MW" 0.9; other
//   upper-case letters 0.66; other lower-case letters 0.52; digits 0.55; other
//   ASCII symbols 0.4; other characters 0.55; wide East Asian characters and
//   emoji 1.0; combining marks, format characters and variation selectors 0.
//   Face factors: Georgia 1.08, Times 0.95, Condensed 0.85, Thin 0.96,
//   UltraLight 0.95, Light 0.98, Medium 1.03, Bold/Black/Heavy 1.06, others
//   1.0; Courier and Menlo are monospaced at 0.6 em for every character.
// - Line height of a font = point size x 1.2. A line is as high as its
//   highest font; a paragraph style's lineHeightMultiple scales it, then its
//   minimum and maximum line heights clamp it; lineSpacing goes between the
//   lines of a paragraph, paragraphSpacingBefore/paragraphSpacing between
//   paragraphs. Text without a font attribute is Helvetica 12.
// - Wrapping (with NSStringDrawingUsesLineFragmentOrigin): greedy by words;
//   spaces at a line end take no width; a word wider than the line breaks
//   between characters (always so for ByCharWrapping). Paragraphs end at
//   "\n", "\r", "\r\n" and U+2029; a final line break adds no line. Without
//   the option every paragraph is one line. Indents narrow the lines.
//
// Tests replace the model with setShared(); subclasses may override the
// character advance, the line height or the whole layout.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;

    static std::shared_ptr<TextMetrics> shared();
    // nullptr restores the default model.
    static void setShared(std::shared_ptr<TextMetrics> metrics);

    virtual double advance(char32_t character, const Font& font) const;
    virtual double lineHeight(const Font& font) const;
    virtual TextLayoutResult layout(const AttributedString& text, double maxWidth, int options) const;

    // Plain text in one font, wrapped in maxWidth.
    TextLayoutResult layout(std::string_view text, const Font& font, double maxWidth) const;
};

}  // namespace platform
