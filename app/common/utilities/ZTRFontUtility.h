#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/text/MutableAttributedString.h"

namespace platform {
class Font;
class UIColor;
}

// The app's type styles: attributed-text builders for every place that shows
// a title, dek, date or byline, the line counters the lists size their rows
// with, the two converters of short HTML deks, and the labels of the
// reader's text size step. Class methods only; it keeps no state.
//
// Text arguments are feed values: none (nil) and null stand for no text.
class ZTRFontUtility {
public:
    using AttrString = std::shared_ptr<platform::AttributedString>;
    using MutableAttrString = std::shared_ptr<platform::MutableAttributedString>;

    // Text size steps and their labels.
    static constexpr unsigned long kFontSizeSmall = 1;
    static constexpr unsigned long kFontSizeNormal = 2;
    static constexpr unsigned long kFontSizeLarge = 3;
    static constexpr const char* kSmallLabel = "Aa (Small)";
    static constexpr const char* kNormalLabel = "Aa (Normal)";
    static constexpr const char* kLargeLabel = "Aa (Large)";

    // Colours of the type styles.
    static std::shared_ptr<platform::UIColor> redColor();       // 177, 33, 36
    static std::shared_ptr<platform::UIColor> darkGreyColor();  // 32, 32, 34

    // --- Base builders ---
    // The text (empty for none) with only the named font; a font name the
    // system does not know leaves the font out.
    static AttrString textFont(const std::string& fontName, double size, const platform::Value& text);
    // The same with a font already looked up (nullptr: none).
    static AttrString textFont(const std::shared_ptr<platform::Font>& font, const platform::Value& text);
    // The text with only a foreground colour: white when inverse, else dark grey.
    static MutableAttrString attrString(const platform::Value& text, bool inverse);

    // --- Widths ---
    // The main screen's width cut to a whole number.
    static long screenWidth();
    // 364 on a 414-point screen, 325 on a 375-point one, else 270.
    static long phoneListWidth();

    // --- Line counters (0 for none or an empty text) ---
    static unsigned long headingLines(const AttrString& text);
    static unsigned long textLines(const AttrString& text);
    static unsigned long dpstTitleLines(const AttrString& text);
    static unsigned long inDepthTitleLines(const AttrString& text);
    static unsigned long bookmarkLines(const AttrString& text);
    // lines:sWidth:fontType:fontSize:
    static unsigned long lines(const AttrString& text, long sWidth, const std::string& fontType, double fontSize);
    static unsigned long popularLines(const AttrString& text);
    static unsigned long ipadPopularLines(const AttrString& text);
    static unsigned long searchLines(const AttrString& text);
    static unsigned long deepStoryLines(const AttrString& text);
    static unsigned long rundownLines(const AttrString& text, bool hasTimeLabel);
    static unsigned long ipadArticleTitleLines(const AttrString& text);
    static unsigned long ipadAssetDekLines(const AttrString& text);
    // Measured heights, cut to a whole number.
    static double viewLines(const AttrString& text);
    static double iPadArticleTitleHeight(const AttrString& text);

    // --- Attributed styles (colour by the inverse flag, font, paragraph style) ---
    static MutableAttrString ipadListingHeroHeadline(const platform::Value& text, bool inverse = false);
    static MutableAttrString ipadListingStandardHeadline(const platform::Value& text, bool inverse = false);
    static MutableAttrString ipadListingHeroDek(const platform::Value& text, bool inverse = false);
    static MutableAttrString ipadListingStandardDek(const platform::Value& text, bool inverse = false);
    static MutableAttrString ipadListingAltHeadline(const platform::Value& text, bool inverse);
    static MutableAttrString ipadListingVideoHeadline(const platform::Value& text, bool inverse);
    static MutableAttrString ipadShowHeadline(const platform::Value& text, bool inverse = false);
    static MutableAttrString ipadShowStandardDek(const platform::Value& text, bool inverse = false);
    static MutableAttrString ipadShowAssetHeadline(const platform::Value& text, bool inverse = false);
    static MutableAttrString ipadShowAssetHeadlineLandscape(const platform::Value& text, bool inverse = false);
    static MutableAttrString ipadShowAssetDekPortrait(const platform::Value& text, bool inverse = false);
    static MutableAttrString ipadArticleTitle(const platform::Value& text);
    static MutableAttrString ipadAssetDek(const platform::Value& text);

    // --- Builders over textFont ---
    static MutableAttrString iphoneArticleTitle(const platform::Value& title);
    static MutableAttrString iphoneMediapostTitle(const platform::Value& title);
    static MutableAttrString iphoneArticleDate(const platform::Value& date);
    static MutableAttrString iphoneMediapostDate(const platform::Value& date);
    static MutableAttrString iphoneArticleAuthor(const platform::Value& author, const platform::Value& source);
    static MutableAttrString iphoneMediapostAuthor(const platform::Value& author, const platform::Value& topic);
    static MutableAttrString iphoneBookmarkTitle(const platform::Value& title);
    static MutableAttrString iphoneBookmarkSubTitle(const platform::Value& date, const platform::Value& topic);
    static MutableAttrString ipadBookmarkTitle(const platform::Value& title);
    static MutableAttrString ipadBookmarkSubTitle(const platform::Value& date, const platform::Value& topic);
    // ipadArticleSubTitle:wordsCountToColor: the parts (an array of texts)
    // joined by five blanks, empty parts skipped, red up to the n-th part.
    static MutableAttrString ipadArticleSubTitle(const platform::Value& parts, long wordsCountToColor);
    static AttrString ipadAssetMeta(const platform::Value& text);

    // --- HTML converters ---
    // The Georgia 17/21 style element directly in front of the fragment.
    static std::string styledHTMLwithHTML(const std::string& html);
    // The HTML imported as attributed text with one paragraph style over it
    // (line-height multiple 1.1, word wrap, paragraph spacing 17); nullptr
    // when the import fails.
    static MutableAttrString attributedStringWithHTML(const std::string& html);
    // The number of "</p>" in the text.
    static unsigned long numberOfParagrapsInText(const platform::Value& text);

    // --- Text size labels ---
    static std::string fontSizeToString(unsigned long step);
    static unsigned long fontSizeFromString(const std::string& label);

    // The five blanks between the parts of bylines and subtitles.
    static constexpr const char* kSeparator = "     ";
};
