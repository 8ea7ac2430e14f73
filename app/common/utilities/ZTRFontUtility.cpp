#include "common/utilities/ZTRFontUtility.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/HTMLImporter.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/UTF16.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIScreen.h"

using platform::AttributedString;
using platform::Font;
using platform::MutableAttributedString;
using platform::NSLineBreakMode;
using platform::NSTextAlignment;
using platform::ParagraphStyle;
using platform::Value;

namespace {

constexpr const char* kThin = "HelveticaNeue-Thin";
constexpr const char* kLight = "HelveticaNeue-Light";
constexpr const char* kUltraLight = "HelveticaNeue-UltraLight";
constexpr const char* kRegular = "HelveticaNeue";
constexpr const char* kGeorgia = "Georgia";
constexpr unsigned long kMaxLines = 3;
// Heights are sums of line heights; a quotient a hair under a whole number
// is that whole number, not one line less.
constexpr double kQuotientTolerance = 1e-9;

std::string fontTextOf(const Value& value) {
    if (value.isString()) return std::string(value.stringView());
    if (value.isNone() || value.isNull()) return {};
    if (value.isNumber()) return value.stringValue();
    return value.description();
}

// A missing author: nil, null, an empty text or an empty collection.
bool isMissing(const Value& value) {
    if (value.isNone() || value.isNull()) return true;
    if (value.isString()) return value.stringView().empty();
    if (value.isArray() || value.isDictionary()) return value.count() == 0;
    return false;
}

platform::Range whole(const AttributedString& text) { return {0, text.length()}; }

double measure(const AttributedString& text, double width, int options) {
    if (text.length() == 0) return 0;
    return text.boundingRectWithSize({width, platform::CGFLOAT_MAX_SINGLE}, options).size.height;
}

// The height of the text in reference lines "A" of the font.
double referenceQuotient(const ZTRFontUtility::AttrString& text, double width, const char* fontName, double size,
                         int options = platform::NSStringDrawingUsesLineFragmentOrigin) {
    if (!text) return 0;
    auto reference = ZTRFontUtility::textFont(fontName, size, Value("A"));
    double referenceHeight = measure(*reference, width, options);
    if (referenceHeight <= 0) return 0;
    return measure(*text, width, options) / referenceHeight;
}

unsigned long floorCapped(double quotient) {
    double lines = std::floor(quotient + kQuotientTolerance);
    return std::min(kMaxLines, static_cast<unsigned long>(std::max(0.0, lines)));
}

unsigned long ceilUncapped(double quotient) {
    return static_cast<unsigned long>(std::max(0.0, std::ceil(quotient - kQuotientTolerance)));
}

struct Style {
    const char* font;
    double size;
    double lineHeightMultiple;
    bool truncateTail;    // else word wrap
    bool setLineBreak;    // the hero dek leaves the break mode as it is
    bool centreInverse;   // centred when inverse
};

ZTRFontUtility::MutableAttrString styled(const Value& text, bool inverse, const Style& s) {
    auto result = ZTRFontUtility::attrString(text, inverse);
    auto range = whole(*result);
    result->addAttribute(platform::NSFontAttributeName, Value(Font::fontWithName(s.font, s.size)), range);
    auto paragraph = std::make_shared<ParagraphStyle>();
    paragraph->lineHeightMultiple = s.lineHeightMultiple;
    if (s.setLineBreak)
        paragraph->lineBreakMode = s.truncateTail ? NSLineBreakMode::ByTruncatingTail : NSLineBreakMode::ByWordWrapping;
    if (s.centreInverse && inverse) paragraph->alignment = NSTextAlignment::Center;
    result->addAttribute(platform::NSParagraphStyleAttributeName, Value(paragraph), range);
    return result;
}

ZTRFontUtility::MutableAttrString fontCopy(const char* font, double size, const Value& text) {
    return ZTRFontUtility::textFont(font, size, text)->mutableCopy();
}

ZTRFontUtility::MutableAttrString redOver(ZTRFontUtility::MutableAttrString text) {
    text->addAttribute(platform::NSForegroundColorAttributeName, Value(ZTRFontUtility::redColor()), whole(*text));
    return text;
}

ZTRFontUtility::MutableAttrString byline(const Value& author, const Value& other) {
    std::string source = fontTextOf(other);
    std::string line = isMissing(author) ? source : fontTextOf(author) + ZTRFontUtility::kSeparator + source;
    return fontCopy(kRegular, 12, Value(platform::utf16::uppercase(line)));
}

}  // namespace

std::shared_ptr<platform::UIColor> ZTRFontUtility::redColor() {
    return platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1);
}

std::shared_ptr<platform::UIColor> ZTRFontUtility::darkGreyColor() {
    return platform::UIColor::colorWithRed(32 / 255.0, 32 / 255.0, 34 / 255.0, 1);
}

// --- Base builders ---

ZTRFontUtility::AttrString ZTRFontUtility::textFont(const std::string& fontName, double size, const Value& text) {
    return textFont(Font::fontWithName(fontName, size), text);
}

ZTRFontUtility::AttrString ZTRFontUtility::textFont(const std::shared_ptr<Font>& font, const Value& text) {
    platform::Dictionary attributes;
    if (font) attributes.set(platform::NSFontAttributeName, Value(font));
    return AttributedString::make(fontTextOf(text), std::move(attributes));
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::attrString(const Value& text, bool inverse) {
    auto colour = inverse ? platform::UIColor::whiteColor() : darkGreyColor();
    platform::Dictionary attributes;
    attributes.set(platform::NSForegroundColorAttributeName, Value(colour));
    return MutableAttributedString::make(fontTextOf(text), std::move(attributes));
}

// --- Widths ---

long ZTRFontUtility::screenWidth() {
    return static_cast<long>(platform::UIScreen::mainScreen()->bounds().size.width);
}

long ZTRFontUtility::phoneListWidth() {
    static constexpr long kWidths[] = {270, 325};
    long width = screenWidth();
    if (width == 414) return 364;
    return kWidths[width == 375 ? 1 : 0];
}

// --- Line counters ---

unsigned long ZTRFontUtility::headingLines(const AttrString& text) {
    return floorCapped(referenceQuotient(text, 270, kThin, 33));
}

unsigned long ZTRFontUtility::textLines(const AttrString& text) {
    return floorCapped(referenceQuotient(text, static_cast<double>(phoneListWidth()), kThin, 27));
}

unsigned long ZTRFontUtility::dpstTitleLines(const AttrString& text) {
    return floorCapped(referenceQuotient(text, static_cast<double>(screenWidth() - 50), kThin, 21));
}

unsigned long ZTRFontUtility::inDepthTitleLines(const AttrString& text) {
    return floorCapped(referenceQuotient(text, static_cast<double>(screenWidth() - 50), kThin, 27));
}

unsigned long ZTRFontUtility::bookmarkLines(const AttrString& text) {
    int options = platform::NSStringDrawingUsesLineFragmentOrigin | platform::NSStringDrawingUsesFontLeading;
    double quotient = referenceQuotient(text, static_cast<double>(screenWidth() - 100), kThin, 21, options);
    return std::min(kMaxLines, ceilUncapped(quotient));
}

unsigned long ZTRFontUtility::lines(const AttrString& text, long sWidth, const std::string& fontType,
                                    double fontSize) {
    return floorCapped(referenceQuotient(text, static_cast<double>(sWidth), fontType.c_str(), fontSize));
}

unsigned long ZTRFontUtility::popularLines(const AttrString& text) {
    return lines(text, screenWidth() - 105, kThin, 21);
}

unsigned long ZTRFontUtility::ipadPopularLines(const AttrString& text) {
    long half = static_cast<long>(static_cast<double>(screenWidth()) / 2);
    return lines(text, half - 127, kThin, 22);
}

unsigned long ZTRFontUtility::searchLines(const AttrString& text) { return lines(text, screenWidth() - 40, kThin, 21); }

unsigned long ZTRFontUtility::deepStoryLines(const AttrString& text) {
    return lines(text, screenWidth() - 50, kLight, 17);
}

unsigned long ZTRFontUtility::rundownLines(const AttrString& text, bool hasTimeLabel) {
    return lines(text, screenWidth() - (hasTimeLabel ? 115 : 40), kThin, 21);
}

unsigned long ZTRFontUtility::ipadArticleTitleLines(const AttrString& text) {
    return ceilUncapped(referenceQuotient(text, 544, kUltraLight, 64));
}

unsigned long ZTRFontUtility::ipadAssetDekLines(const AttrString& text) {
    return ceilUncapped(referenceQuotient(text, 544, kGeorgia, 17));
}

double ZTRFontUtility::viewLines(const AttrString& text) {
    if (!text) return 0;
    return std::floor(
        measure(*text, static_cast<double>(phoneListWidth()), platform::NSStringDrawingUsesLineFragmentOrigin));
}

double ZTRFontUtility::iPadArticleTitleHeight(const AttrString& text) {
    if (!text) return 0;
    return std::floor(measure(*text, 544, platform::NSStringDrawingUsesLineFragmentOrigin));
}

// --- Attributed styles ---

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadListingHeroHeadline(const Value& text, bool inverse) {
    return styled(text, inverse, {kThin, 46, 0.9, true, true, true});
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadListingStandardHeadline(const Value& text, bool inverse) {
    return styled(text, inverse, {kThin, 29, 0.95, true, true, false});
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadListingHeroDek(const Value& text, bool inverse) {
    return styled(text, inverse, {kGeorgia, 21, 1.0, false, false, true});
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadListingStandardDek(const Value& text, bool inverse) {
    return styled(text, inverse, {kGeorgia, 17, 1.1, true, true, false});
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadListingAltHeadline(const Value& text, bool inverse) {
    return styled(text, inverse, {kThin, 46, 0.8, false, true, false});
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadListingVideoHeadline(const Value& text, bool inverse) {
    return styled(text, inverse, {kThin, 36, 0.8, false, true, false});
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadShowHeadline(const Value& text, bool inverse) {
    return styled(text, inverse, {kThin, 40, 0.95, true, true, false});
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadShowStandardDek(const Value& text, bool inverse) {
    return styled(text, inverse, {kGeorgia, 17, 1.15, true, true, false});
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadShowAssetHeadline(const Value& text, bool inverse) {
    return styled(text, inverse, {kThin, 46, 0.9, true, true, false});
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadShowAssetHeadlineLandscape(const Value& text, bool inverse) {
    return styled(text, inverse, {kThin, 40, 0.85, true, true, false});
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadShowAssetDekPortrait(const Value& text, bool inverse) {
    return styled(text, inverse, {kGeorgia, 20, 1.15, true, true, false});
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadArticleTitle(const Value& text) {
    return styled(text, false, {kUltraLight, 64, 0.9, false, true, false});
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadAssetDek(const Value& text) {
    return styled(text, false, {kGeorgia, 17, 1.15, true, true, false});
}

// --- Builders over textFont ---

ZTRFontUtility::MutableAttrString ZTRFontUtility::iphoneArticleTitle(const Value& title) {
    return fontCopy(kThin, 33, title);
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::iphoneMediapostTitle(const Value& title) {
    return fontCopy(kThin, 33, title);
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::iphoneArticleDate(const Value& date) {
    return redOver(fontCopy(kRegular, 12, date));
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::iphoneMediapostDate(const Value& date) {
    return redOver(fontCopy(kRegular, 12, date));
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::iphoneArticleAuthor(const Value& author, const Value& source) {
    return byline(author, source);
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::iphoneMediapostAuthor(const Value& author, const Value& topic) {
    return byline(author, topic);
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::iphoneBookmarkTitle(const Value& title) {
    auto result = fontCopy(kThin, 21, title);
    auto paragraph = std::make_shared<ParagraphStyle>();
    paragraph->minimumLineHeight = 23;
    paragraph->maximumLineHeight = 23;
    result->addAttribute(platform::NSParagraphStyleAttributeName, Value(paragraph), whole(*result));
    return result;
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::iphoneBookmarkSubTitle(const Value& date, const Value& topic) {
    std::string text = fontTextOf(date) + kSeparator + fontTextOf(topic) + kSeparator;
    return redOver(fontCopy(kRegular, 12, Value(text)));
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadBookmarkTitle(const Value& title) {
    return fontCopy(kThin, 25, title);
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadBookmarkSubTitle(const Value& date, const Value& topic) {
    std::string text = fontTextOf(date) + kSeparator + fontTextOf(topic);
    return redOver(fontCopy(kRegular, 14, Value(text)));
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::ipadArticleSubTitle(const Value& parts, long wordsCountToColor) {
    std::size_t count = parts.isArray() ? parts.count() : 0;
    if (count == 0) return fontCopy(kRegular, 12, Value(""));
    // The joined text and where each part ends in it (a skipped part ends
    // where the text stood when it was skipped).
    std::string text = fontTextOf(parts.at(0));
    std::vector<std::size_t> ends{platform::utf16::length(text)};
    for (std::size_t i = 1; i < count; ++i) {
        std::string part = fontTextOf(parts.at(i));
        if (!part.empty()) text += kSeparator + part;
        ends.push_back(platform::utf16::length(text));
    }
    auto result = fontCopy(kRegular, 12, Value(text));
    std::size_t n = wordsCountToColor >= 1 && static_cast<std::size_t>(wordsCountToColor) <= count
                        ? static_cast<std::size_t>(wordsCountToColor)
                        : 1;
    result->addAttribute(platform::NSForegroundColorAttributeName, Value(redColor()), {0, ends[n - 1]});
    return result;
}

ZTRFontUtility::AttrString ZTRFontUtility::ipadAssetMeta(const Value& text) {
    platform::Dictionary attributes;
    attributes.set(platform::NSForegroundColorAttributeName, Value(redColor()));
    attributes.set(platform::NSFontAttributeName, Value(Font::fontWithName(kRegular, 15)));
    return AttributedString::make(platform::utf16::uppercase(fontTextOf(text)), std::move(attributes));
}

// --- HTML converters ---

std::string ZTRFontUtility::styledHTMLwithHTML(const std::string& html) {
    return "<style> body { font-family: 'Georgia'; font-size: 17px; line-height: 21px}</style>" + html;
}

ZTRFontUtility::MutableAttrString ZTRFontUtility::attributedStringWithHTML(const std::string& html) {
    auto result = platform::HTMLImporter::attributedStringFromHTML(html);
    if (!result) return nullptr;
    auto paragraph = std::make_shared<ParagraphStyle>();
    paragraph->lineHeightMultiple = 1.1;
    paragraph->lineBreakMode = NSLineBreakMode::ByWordWrapping;
    paragraph->paragraphSpacing = 17;
    result->addAttribute(platform::NSParagraphStyleAttributeName, Value(paragraph), whole(*result));
    return result;
}

unsigned long ZTRFontUtility::numberOfParagrapsInText(const Value& text) {
    std::string s = fontTextOf(text);
    static const std::string kEnd = "</p>";
    unsigned long count = 0;
    for (auto at = s.find(kEnd); at != std::string::npos; at = s.find(kEnd, at + kEnd.size())) ++count;
    return count;
}

// --- Text size labels ---

std::string ZTRFontUtility::fontSizeToString(unsigned long step) {
    if (step == kFontSizeSmall) return kSmallLabel;
    if (step == kFontSizeLarge) return kLargeLabel;
    return kNormalLabel;
}

unsigned long ZTRFontUtility::fontSizeFromString(const std::string& label) {
    if (label == kSmallLabel) return kFontSizeSmall;
    if (label == kLargeLabel) return kFontSizeLarge;
    return kFontSizeNormal;
}
