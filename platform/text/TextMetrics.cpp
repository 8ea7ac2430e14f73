#include "platform/text/TextMetrics.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

#include <array>
#include <cstring>
#include <mutex>
#include <typeinfo>

#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"

namespace platform {
namespace {

std::mutex& metricsMutex() {
    static std::mutex m;
    return m;
}
std::shared_ptr<TextMetrics>& metricsSlot() {
    static std::shared_ptr<TextMetrics> slot = std::make_shared<TextMetrics>();
    return slot;
}

bool metricsNameContains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

double faceFactor(const Font& font) {
    const std::string& name = font.fontName();
    if (metricsNameContains(name, "Georgia")) return 1.08;
    if (metricsNameContains(name, "Times")) return 0.95;
    if (metricsNameContains(name, "Condensed")) return 0.85;
    if (metricsNameContains(name, "UltraLight")) return 0.95;
    if (metricsNameContains(name, "Thin")) return 0.96;
    if (metricsNameContains(name, "Light")) return 0.98;
    if (metricsNameContains(name, "Medium")) return 1.03;
    if (metricsNameContains(name, "Bold") || metricsNameContains(name, "Black") || metricsNameContains(name, "Heavy")) return 1.06;
    return 1.0;
}

bool isMonospaced(const Font& font) {
    return metricsNameContains(font.fontName(), "Courier") || metricsNameContains(font.fontName(), "Menlo");
}

bool isZeroWidth(char32_t c) {
    if (c < 0x80) return false;  // no ASCII character is a mark or a format character
    int8_t type = u_charType(static_cast<UChar32>(c));
    if (type == U_NON_SPACING_MARK || type == U_ENCLOSING_MARK || type == U_FORMAT_CHAR) return true;
    return c >= 0xFE00 && c <= 0xFE0F;
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0 || c == 0x3000; }

bool isParagraphEnd(char32_t c) { return c == '\n' || c == '\r' || c == 0x2029 || c == 0x2028; }

// Width classes of the ASCII characters (spaces aside), looked up rather than searched.
const std::array<double, 0x80>& asciiWidthClasses() {
    static const std::array<double, 0x80> table = [] {
        std::array<double, 0x80> t{};
        for (int c = 0; c < 0x80; ++c) {
            double w = 0.4;
            if (std::strchr("il.,:;'|!`", c)) w = 0.25;
            else if (std::strchr("ftrjI()[]", c)) w = 0.33;
            else if (c == 'm' || c == 'w') w = 0.83;
            else if (c == 'M' || c == 'W') w = 0.9;
            else if (c >= 'A' && c <= 'Z') w = 0.66;
            else if (c >= 'a' && c <= 'z') w = 0.52;
            else if (c >= '0' && c <= '9') w = 0.55;
            t[static_cast<std::size_t>(c)] = w;
        }
        return t;
    }();
    return table;
}

double widthClass(char32_t c) {
    if (isZeroWidth(c)) return 0;
    if (isSpace(c)) return 0.28;
    if (c < 0x80) return asciiWidthClasses()[c];
    int ea = u_getIntPropertyValue(static_cast<UChar32>(c), UCHAR_EAST_ASIAN_WIDTH);
    if (ea == U_EA_WIDE || ea == U_EA_FULLWIDTH || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_EMOJI_PRESENTATION))
        return 1.0;
    if (u_isupper(static_cast<UChar32>(c))) return 0.66;
    if (u_islower(static_cast<UChar32>(c))) return 0.52;
    return 0.55;
}

struct Glyph {
    std::size_t index;
    std::size_t units;
    double advance;
    double height;
    bool space;
};

struct Paragraph {
    std::vector<Glyph> glyphs;
    std::shared_ptr<ParagraphStyle> style;
    double terminatorHeight = 0;  // line height of an empty paragraph
    std::size_t start = 0;
};

double styledHeight(double natural, const ParagraphStyle* style) {
    double h = natural;
    if (!style) return h;
    if (style->lineHeightMultiple > 0) h *= style->lineHeightMultiple;
    if (style->minimumLineHeight > 0) h = std::max(h, style->minimumLineHeight);
    if (style->maximumLineHeight > 0) h = std::min(h, style->maximumLineHeight);
    return h;
}

}  // namespace

std::shared_ptr<TextMetrics> TextMetrics::shared() {
    std::lock_guard lock(metricsMutex());
    return metricsSlot();
}

void TextMetrics::setShared(std::shared_ptr<TextMetrics> metrics) {
    std::lock_guard lock(metricsMutex());
    metricsSlot() = metrics ? std::move(metrics) : std::make_shared<TextMetrics>();
}

// What a face gives every character's advance, worked out once per run
// rather than once per character (same arithmetic, same order).
struct FaceScale {
    bool monospaced;
    double pointSize;
    double factor;

    explicit FaceScale(const Font& font)
        : monospaced(isMonospaced(font)), pointSize(font.pointSize()), factor(monospaced ? 0 : faceFactor(font)) {}
    double advance(char32_t character) const {
        if (monospaced) return isZeroWidth(character) ? 0 : 0.6 * pointSize;
        return widthClass(character) * pointSize * factor;
    }
};

double TextMetrics::advance(char32_t character, const Font& font) const { return FaceScale(font).advance(character); }

double TextMetrics::lineHeight(const Font& font) const { return font.pointSize() * 1.2; }

TextLayoutResult TextMetrics::layout(std::string_view text, const Font& font, double maxWidth) const {
    Dictionary attributes;
    attributes.set(NSFontAttributeName, Value(std::make_shared<Font>(font)));
    AttributedString attributed(text, attributes);
    return layout(attributed, maxWidth, NSStringDrawingUsesLineFragmentOrigin);
}

TextLayoutResult TextMetrics::layout(const AttributedString& text, double maxWidth, int options) const {
    TextLayoutResult result;
    const std::u16string& s = text.utf16();
    if (s.empty()) return result;
    const bool wrap = (options & NSStringDrawingUsesLineFragmentOrigin) != 0;
    auto fallbackFont = Font::defaultFont();

    // Split into paragraphs of measured characters.
    std::vector<Paragraph> paragraphs(1);
    paragraphs.back().glyphs.reserve(s.size());  // most texts are one paragraph
    bool styleTaken = false;
    for (const auto& run : text.runs()) {
        auto font = run.attributes.get(NSFontAttributeName).objectAs<Font>();
        if (!font) font = fallbackFont;
        auto style = run.attributes.get(NSParagraphStyleAttributeName).objectAs<ParagraphStyle>();
        double kern = run.attributes.get(NSKernAttributeName).isNumber()
                          ? run.attributes.get(NSKernAttributeName).doubleValue()
                          : 0;
        double height = lineHeight(*font);
        const FaceScale scale(*font);
        // Metrics a test put in place measure through their own advance.
        const bool own = typeid(*this) == typeid(TextMetrics);
        auto i = static_cast<int32_t>(run.range.location);
        auto end = static_cast<int32_t>(run.range.end());
        const auto* units = reinterpret_cast<const UChar*>(s.data());
        while (i < end) {
            auto at = static_cast<std::size_t>(i);
            UChar32 c;
            U16_NEXT(units, i, end, c);
            if (!styleTaken) {
                paragraphs.back().style = style;
                styleTaken = true;
            }
            if (isParagraphEnd(static_cast<char32_t>(c))) {
                if (paragraphs.back().glyphs.empty()) paragraphs.back().terminatorHeight = height;
                // "\r\n" ends one paragraph.
                if (c == '\r' && static_cast<std::size_t>(i) < s.size() && s[static_cast<std::size_t>(i)] == u'\n') continue;
                paragraphs.emplace_back();
                paragraphs.back().start = static_cast<std::size_t>(i);
                styleTaken = false;
                continue;
            }
            auto cp = static_cast<char32_t>(c);
            double w = (own ? scale.advance(cp) : advance(cp, *font)) + (isZeroWidth(cp) ? 0 : kern);
            paragraphs.back().glyphs.push_back({at, static_cast<std::size_t>(i) - at, w, height, isSpace(cp)});
        }
    }
    // A final line break adds no line.
    if (paragraphs.size() > 1 && paragraphs.back().glyphs.empty()) paragraphs.pop_back();

    double totalHeight = 0;
    double widest = 0;
    for (std::size_t p = 0; p < paragraphs.size(); ++p) {
        const Paragraph& para = paragraphs[p];
        const ParagraphStyle* style = para.style.get();
        bool charWrap = style && style->lineBreakMode == NSLineBreakMode::ByCharWrapping;
        if (p > 0 && style) totalHeight += style->paragraphSpacingBefore;
        const auto& g = para.glyphs;
        std::size_t lineNumber = 0;
        auto emitLine = [&](std::size_t from, std::size_t to, double indent) {
            double width = 0;
            double height = 0;
            std::size_t contentEnd = to;
            while (contentEnd > from && g[contentEnd - 1].space) --contentEnd;
            for (std::size_t k = from; k < to; ++k) {
                if (k < contentEnd) width += g[k].advance;
                height = std::max(height, g[k].height);
            }
            if (from == to) height = para.terminatorHeight;
            height = styledHeight(height, style);
            if (lineNumber > 0 && style) totalHeight += style->lineSpacing;
            totalHeight += height;
            widest = std::max(widest, width + indent);
            std::size_t startIndex = from < g.size() ? g[from].index : para.start;
            std::size_t endIndex = to > from ? g[to - 1].index + g[to - 1].units : startIndex;
            result.lines.push_back({{startIndex, endIndex - startIndex}, width + indent, height});
            ++lineNumber;
        };
        if (g.empty()) {
            emitLine(0, 0, 0);
        } else {
            std::size_t i = 0;
            while (i < g.size()) {
                double indent = style ? (lineNumber == 0 ? style->firstLineHeadIndent : style->headIndent) : 0;
                double available = maxWidth - indent;
                if (style && style->tailIndent > 0) available = style->tailIndent - indent;
                if (style && style->tailIndent < 0) available += style->tailIndent;
                std::size_t start = i;
                std::size_t lastBreak = 0;
                double width = 0;
                std::size_t j = i;
                while (j < g.size()) {
                    if (g[j].space) {
                        width += g[j].advance;
                        ++j;
                        lastBreak = j;
                        continue;
                    }
                    if (wrap && j > start && width + g[j].advance > available + 1e-9) {
                        if (!charWrap && lastBreak > start) j = lastBreak;
                        break;
                    }
                    width += g[j].advance;
                    ++j;
                }
                emitLine(start, j, indent);
                i = j;
            }
        }
        if (p + 1 < paragraphs.size() && style) totalHeight += style->paragraphSpacing;
    }
    result.size = {widest, totalHeight};
    return result;
}

}  // namespace platform
