#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/utilities/ZTRFontUtility.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextMetrics.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "tests/support/TestEnvironment.h"

using platform::AttributedString;
using platform::Value;

namespace {

// A metrics model where the reference text "A" is 10 points high and any
// other text is its own number of reference lines ("3.9" is 39 points), and
// which records the widths it was asked to measure in.
class ReferenceLineMetrics : public platform::TextMetrics {
public:
    platform::TextLayoutResult layout(const AttributedString& text, double maxWidth, int options) const override {
        widths.push_back(maxWidth);
        platform::TextLayoutResult result;
        std::string s = text.string();
        result.size.height = s == "A" ? 10 : std::stod(s) * 10;
        return result;
    }
    mutable std::vector<double> widths;
};

class FontUtilityTest : public ztr::test::PlatformTest {
protected:
    void TearDown() override {
        platform::TextMetrics::setShared(nullptr);
        PlatformTest::TearDown();
    }
    std::shared_ptr<ReferenceLineMetrics> useReferenceLines() {
        auto metrics = std::make_shared<ReferenceLineMetrics>();
        platform::TextMetrics::setShared(metrics);
        return metrics;
    }
    static ZTRFontUtility::AttrString text(const std::string& s) { return AttributedString::make(s); }
};

platform::UIColorPtr colourAt(const AttributedString& text, std::size_t index) {
    return text.attributeAtIndex(platform::NSForegroundColorAttributeName, index).objectAs<platform::UIColor>();
}

}  // namespace

TEST_F(FontUtilityTest, CountersRoundDownToThreeOrUpWithoutCap) {
    useReferenceLines();
    struct Case {
        const char* lines;
        unsigned long textLines, bookmarkLines, ipadArticleTitleLines;
    } cases[] = {
        {"1", 1, 1, 1},     {"2.1", 2, 3, 3},   {"3", 3, 3, 3},
        {"3.9", 3, 3, 4},   {"5", 3, 3, 5},     {"0.5", 0, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZTRFontUtility::textLines(text(c.lines)), c.textLines) << c.lines;
        EXPECT_EQ(ZTRFontUtility::bookmarkLines(text(c.lines)), c.bookmarkLines) << c.lines;
        EXPECT_EQ(ZTRFontUtility::ipadArticleTitleLines(text(c.lines)), c.ipadArticleTitleLines) << c.lines;
        EXPECT_EQ(ZTRFontUtility::ipadAssetDekLines(text(c.lines)), c.ipadArticleTitleLines) << c.lines;
        EXPECT_EQ(ZTRFontUtility::headingLines(text(c.lines)), c.textLines) << c.lines;
        EXPECT_EQ(ZTRFontUtility::lines(text(c.lines), 200, "Georgia", 17), c.textLines) << c.lines;
    }
}

TEST_F(FontUtilityTest, NilAndEmptyTextsCountNoLines) {
    using Counter = unsigned long (*)(const ZTRFontUtility::AttrString&);
    Counter counters[] = {ZTRFontUtility::headingLines,      ZTRFontUtility::textLines,
                          ZTRFontUtility::dpstTitleLines,    ZTRFontUtility::inDepthTitleLines,
                          ZTRFontUtility::bookmarkLines,     ZTRFontUtility::popularLines,
                          ZTRFontUtility::ipadPopularLines,  ZTRFontUtility::searchLines,
                          ZTRFontUtility::deepStoryLines,    ZTRFontUtility::ipadArticleTitleLines,
                          ZTRFontUtility::ipadAssetDekLines};
    for (Counter counter : counters) {
        EXPECT_EQ(counter(nullptr), 0u);
        EXPECT_EQ(counter(text("")), 0u);
    }
    EXPECT_EQ(ZTRFontUtility::rundownLines(nullptr, true), 0u);
    EXPECT_EQ(ZTRFontUtility::viewLines(text("")), 0);
}

TEST_F(FontUtilityTest, PhoneListWidthFollowsTheTruncatedScreenWidth) {
    auto metrics = useReferenceLines();
    struct Case {
        double screenWidth;
        bool pad;
        double listWidth;
    } cases[] = {
        {414, false, 364}, {414.9, false, 364}, {375, false, 325}, {375.5, false, 325},
        {320, false, 270}, {413.9, false, 270}, {768, true, 270},  {414, true, 364},
    };
    for (const auto& c : cases) {
        platform::UIDevice::configure(c.pad ? platform::UIUserInterfaceIdiom::Pad : platform::UIUserInterfaceIdiom::Phone);
        platform::UIScreen::mainScreen()->setSize(c.screenWidth, 700);
        metrics->widths.clear();
        ZTRFontUtility::textLines(text("2"));
        ASSERT_EQ(metrics->widths.size(), 2u);
        EXPECT_EQ(metrics->widths[0], c.listWidth) << c.screenWidth;  // the reference line
        EXPECT_EQ(metrics->widths[1], c.listWidth) << c.screenWidth;  // the text
    }
}

TEST_F(FontUtilityTest, CountersMeasureInTheirWidths) {
    auto metrics = useReferenceLines();
    platform::UIScreen::mainScreen()->setSize(375.7, 667);  // cut to 375 first
    struct Case {
        const char* name;
        std::function<void()> count;
        double width;
    } cases[] = {
        {"heading", [] { ZTRFontUtility::headingLines(text("1")); }, 270},
        {"dpst", [] { ZTRFontUtility::dpstTitleLines(text("1")); }, 325},
        {"bookmark", [] { ZTRFontUtility::bookmarkLines(text("1")); }, 275},
        {"popular", [] { ZTRFontUtility::popularLines(text("1")); }, 270},
        {"ipadPopular", [] { ZTRFontUtility::ipadPopularLines(text("1")); }, 60},  // 375 / 2 = 187, - 127
        {"search", [] { ZTRFontUtility::searchLines(text("1")); }, 335},
        {"rundown with time", [] { ZTRFontUtility::rundownLines(text("1"), true); }, 260},
        {"rundown without", [] { ZTRFontUtility::rundownLines(text("1"), false); }, 335},
        {"ipad title", [] { ZTRFontUtility::ipadArticleTitleLines(text("1")); }, 544},
    };
    for (const auto& c : cases) {
        metrics->widths.clear();
        c.count();
        ASSERT_FALSE(metrics->widths.empty()) << c.name;
        EXPECT_EQ(metrics->widths.back(), c.width) << c.name;
    }
}

TEST_F(FontUtilityTest, RealTextCountsItsWrappedLines) {
    // With the default metrics model each line of a title is 32.4 points
    // high; three of them must count three, not two and a bit.
    platform::UIScreen::mainScreen()->setSize(375, 667);
    auto font = platform::Font::fontWithName("HelveticaNeue-Thin", 27);
    platform::Dictionary attributes;
    attributes.set(platform::NSFontAttributeName, Value(font));
    auto oneLine = AttributedString::make("Storm", attributes);
    auto threeLines = AttributedString::make("Storm\nfloods\ncoast", attributes);
    auto sixLines = AttributedString::make("a\nb\nc\nd\ne\nf", attributes);
    EXPECT_EQ(ZTRFontUtility::textLines(oneLine), 1u);
    EXPECT_EQ(ZTRFontUtility::textLines(threeLines), 3u);
    EXPECT_EQ(ZTRFontUtility::textLines(sixLines), 3u);
    EXPECT_EQ(ZTRFontUtility::viewLines(threeLines), 97);  // 3 x 32.4, cut
}

TEST_F(FontUtilityTest, BylinesAndSubtitles) {
    struct Case {
        Value author;
        Value source;
        const char* byline;
    } cases[] = {
        {Value("Jo Smith"), Value("Wire"), "JO SMITH     WIRE"},
        {Value(""), Value("Wire"), "WIRE"},
        {Value(), Value("Wire"), "WIRE"},
        {Value::null(), Value("wire"), "WIRE"},
        {Value::array(), Value("Wire"), "WIRE"},
        {Value("Jo"), Value(), "JO     "},
    };
    for (const auto& c : cases) {
        auto byline = ZTRFontUtility::iphoneArticleAuthor(c.author, c.source);
        EXPECT_EQ(byline->string(), c.byline);
        EXPECT_EQ(ZTRFontUtility::iphoneMediapostAuthor(c.author, c.source)->string(), c.byline);
    }

    struct SubTitle {
        Value parts;
        long n;
        const char* text;
        std::size_t redLength;
    } subtitles[] = {
        {Value::array({"DEC 5", "", "POLITICS"}), 2, "DEC 5     POLITICS", 5},
        {Value::array({"DEC 5", "JO", "POLITICS"}), 2, "DEC 5     JO     POLITICS", 12},
        {Value::array({"DEC 5", "JO", "POLITICS"}), 1, "DEC 5     JO     POLITICS", 5},
        {Value::array({"DEC 5", "JO", "POLITICS"}), 0, "DEC 5     JO     POLITICS", 5},
        {Value::array({"DEC 5", "JO", "POLITICS"}), 4, "DEC 5     JO     POLITICS", 5},
        {Value::array({"DEC 5", "JO", "POLITICS"}), 3, "DEC 5     JO     POLITICS", 25},
        {Value::array(), 1, "", 0},
    };
    for (const auto& c : subtitles) {
        auto subtitle = ZTRFontUtility::ipadArticleSubTitle(c.parts, c.n);
        ASSERT_EQ(subtitle->string(), c.text);
        if (subtitle->length() == 0) continue;
        EXPECT_TRUE(colourAt(*subtitle, 0)->isEqual(*ZTRFontUtility::redColor()));
        EXPECT_TRUE(colourAt(*subtitle, c.redLength - 1)) << c.text;
        if (c.redLength < subtitle->length()) {
            EXPECT_FALSE(colourAt(*subtitle, c.redLength)) << c.text << " " << c.n;
        }
    }
}

TEST_F(FontUtilityTest, StylesFollowTheInverseFlag) {
    auto hero = ZTRFontUtility::ipadListingHeroHeadline(Value("Title"), true);
    auto plain = ZTRFontUtility::ipadListingHeroHeadline(Value("Title"));
    EXPECT_TRUE(colourAt(*hero, 0)->isEqual(*platform::UIColor::whiteColor()));
    EXPECT_TRUE(colourAt(*plain, 0)->isEqual(*ZTRFontUtility::darkGreyColor()));
    auto heroStyle = hero->attributeAtIndex(platform::NSParagraphStyleAttributeName, 0).objectAs<platform::ParagraphStyle>();
    auto plainStyle =
        plain->attributeAtIndex(platform::NSParagraphStyleAttributeName, 0).objectAs<platform::ParagraphStyle>();
    EXPECT_EQ(heroStyle->alignment, platform::NSTextAlignment::Center);
    EXPECT_EQ(plainStyle->alignment, platform::NSTextAlignment::Natural);
    EXPECT_DOUBLE_EQ(heroStyle->lineHeightMultiple, 0.9);
    EXPECT_EQ(heroStyle->lineBreakMode, platform::NSLineBreakMode::ByTruncatingTail);
    auto font = hero->attributeAtIndex(platform::NSFontAttributeName, 0).objectAs<platform::Font>();
    EXPECT_EQ(font->fontName(), "HelveticaNeue-Thin");
    EXPECT_EQ(font->pointSize(), 46);

    // A null object gives an empty text in the chosen colour.
    EXPECT_EQ(ZTRFontUtility::attrString(Value::null(), true)->length(), 0u);
    // An unknown font leaves the font out and keeps the text.
    auto unknown = ZTRFontUtility::textFont("NoSuchFont", 12, Value("x"));
    EXPECT_EQ(unknown->string(), "x");
    EXPECT_TRUE(unknown->attributeAtIndex(platform::NSFontAttributeName, 0).isNone());
    EXPECT_EQ(ZTRFontUtility::ipadAssetMeta(Value("caf\xC3\xA9"))->string(), "CAF\xC3\x89");
    EXPECT_EQ(ZTRFontUtility::iphoneBookmarkSubTitle(Value("DEC 5"), Value("US"))->string(), "DEC 5     US     ");
}

TEST_F(FontUtilityTest, TextSizeLabels) {
    struct Case {
        unsigned long step;
        const char* label;
    } cases[] = {{0, "Aa (Normal)"}, {1, "Aa (Small)"}, {2, "Aa (Normal)"}, {3, "Aa (Large)"}, {7, "Aa (Normal)"}};
    for (const auto& c : cases) EXPECT_EQ(ZTRFontUtility::fontSizeToString(c.step), c.label);
    EXPECT_EQ(ZTRFontUtility::fontSizeFromString("Aa (Small)"), 1u);
    EXPECT_EQ(ZTRFontUtility::fontSizeFromString("Aa (Large)"), 3u);
    EXPECT_EQ(ZTRFontUtility::fontSizeFromString("Aa (Normal)"), 2u);
    EXPECT_EQ(ZTRFontUtility::fontSizeFromString("aa (large)"), 2u);
}

TEST_F(FontUtilityTest, HTMLDeksBecomeStyledText) {
    std::string dek = "<p>Rain &amp; wind</p><p>More</p>";
    std::string styled = ZTRFontUtility::styledHTMLwithHTML(dek);
    EXPECT_EQ(styled, "<style> body { font-family: 'Georgia'; font-size: 17px; line-height: 21px}</style>" + dek);
    auto text = ZTRFontUtility::attributedStringWithHTML(styled);
    ASSERT_TRUE(text);
    EXPECT_NE(text->string().find("Rain & wind"), std::string::npos);
    auto font = text->attributeAtIndex(platform::NSFontAttributeName, 0).objectAs<platform::Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->familyName(), "Georgia");
    // One paragraph style over the whole text.
    text->enumerateAttribute(platform::NSParagraphStyleAttributeName, {0, text->length()},
                             [](const Value& value, platform::Range, bool&) {
                                 auto style = value.objectAs<platform::ParagraphStyle>();
                                 ASSERT_TRUE(style);
                                 EXPECT_DOUBLE_EQ(style->lineHeightMultiple, 1.1);
                                 EXPECT_EQ(style->paragraphSpacing, 17);
                             });
    EXPECT_EQ(ZTRFontUtility::numberOfParagrapsInText(Value(dek)), 2u);
    EXPECT_EQ(ZTRFontUtility::numberOfParagrapsInText(Value("no paragraphs")), 0u);
}
