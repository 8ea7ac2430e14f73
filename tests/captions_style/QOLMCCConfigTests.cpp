/*
 * Covers the saved caption style and the constants it falls back on. A style is a dictionary with
 * up to three entries, text colour, background colour and font, which is archived to bytes and
 * kept in the user defaults under one key. Reading goes back through a strict typed decoder: one
 * unsound entry makes the whole style count as absent, and the session-or-default reader then
 * supplies a new copy of the default. The remaining tests pin the font lists, size lists and
 * palette that the pickers index into.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CCConstants.h"
#include "QOLMCCConfig.h"
#include "QOLMCCStyleCoding.h"
#include "UIFont_QOLMCC.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/Font.h"
#include "platform/text/StringCompare.h"
#include "platform/ui/UIColor.h"
#include "tests/support/TestEnvironment.h"

using platform::Font;
using platform::UIColor;
using platform::Value;

namespace qolmcc_config_tests {

class QOLMCCConfigTest : public ztr::test::PlatformTest {
protected:
    static Value style(std::initializer_list<std::pair<std::string_view, Value>> entries) {
        return Value::dictionary(entries);
    }
    // Stores a hand-made archive, as another build or a damaged write would leave it.
    static void storeArchive(const Value& root) {
        // An ASSERT in a void helper leaves only the helper. If archiving failed, the calling test
        // would be marked as failed but would still run on, with whatever was stored before.
        auto bytes = platform::archive::archive(root);
        ASSERT_TRUE(bytes);
        platform::UserDefaults::standard()->setObject(Value::data(*bytes), CCConstants::CCSessionStyleUserDefaultsKey);
    }
    // The parts are Values and not doubles, so that a case can put a string or a number out of
    // range where a component belongs.
    static Value taggedColor(Value r, Value g, Value b, Value a) {
        return Value::dictionary({{"$class", "UIColor"}, {"red", r}, {"green", g}, {"blue", b}, {"alpha", a}});
    }
    // Follows the tagged form of a stored font, so that one wrong name or size can be planted in
    // an otherwise well-formed archive.
    static Value taggedFont(Value name, Value size) {
        return Value::dictionary({{"$class", "UIFont"}, {"name", name}, {"size", size}});
    }
};

TEST_F(QOLMCCConfigTest, SavedStyleReadsBackWithExactAlphaAndFontAndOutlivesTheDefaultsObject) {
    Value saved = style({{platform::NSForegroundColorAttributeName, Value(UIColor::colorWithRed(1, 1, 0, 0.3))},
                         {platform::NSBackgroundColorAttributeName, Value(UIColor::colorWithRed(0, 0, 1, 0.7))},
                         {platform::NSFontAttributeName, Value(Font::fontWithName("Menlo-Regular", 23))}});
    QOLMCCConfig::saveSessionClosedCaptureStyle(saved);

    Value read = QOLMCCConfig::sessionClosedCaptureStyle();
    ASSERT_TRUE(read.isDictionary());
    // The dictionaries are compared by content; the style read back is decoded from bytes and
    // holds its own colour and font objects.
    EXPECT_EQ(read, saved);
    auto text = read[platform::NSForegroundColorAttributeName].objectAs<UIColor>();
    ASSERT_TRUE(text);
    // An exact comparison, so alpha has to be stored as a full double. Kept in eight bits, 0.3
    // would come back as about 0.298 or 0.302.
    EXPECT_EQ(text->alpha(), 0.3);
    auto font = read[platform::NSFontAttributeName].objectAs<Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), "Menlo-Regular");
    EXPECT_EQ(font->pointSize(), 23);

    // Written through to storage at once: a fresh defaults object over the same file sees it.
    platform::UserDefaults again(platform::UserDefaults::standard()->filePath());
    EXPECT_TRUE(again.objectForKey(CCConstants::CCSessionStyleUserDefaultsKey).isData());
}

TEST_F(QOLMCCConfigTest, SavingNothingRemovesTheStyleAndTheDefaultIsACopyOfItsOwn) {
    QOLMCCConfig::saveSessionClosedCaptureStyle(style({{platform::NSFontAttributeName, Value(Font::systemFontOfSize(20))}}));
    // An empty Value is the request to forget the style: the key itself goes, and no empty style
    // is left in its place.
    QOLMCCConfig::saveSessionClosedCaptureStyle(Value());
    EXPECT_TRUE(QOLMCCConfig::sessionClosedCaptureStyle().isNone());
    EXPECT_TRUE(platform::UserDefaults::standard()->objectForKey(CCConstants::CCSessionStyleUserDefaultsKey).isNone());

    Value first = QOLMCCConfig::sessionOrDefaultClosedCaptureStyle();
    Value second = QOLMCCConfig::sessionOrDefaultClosedCaptureStyle();
    EXPECT_EQ(first, CCConstants::CCDefaultStyleAttributes());
    // Equal content but different identity: each call has to build its own dictionary, because a
    // Value shares its contents with whoever else holds it and can be edited in place.
    EXPECT_NE(second.identity(), first.identity());
    EXPECT_EQ(first.dictRef().keys(), (std::vector<std::string>{"NSColor", "NSBackgroundColor", "NSFont"}));
    EXPECT_TRUE(first["NSColor"].objectAs<UIColor>()->isEqual(*UIColor::colorWithRed(1, 1, 1, 1)));
    EXPECT_TRUE(first["NSBackgroundColor"].objectAs<UIColor>()->isEqual(*UIColor::colorWithRed(0, 0, 0, 0.5)));
    EXPECT_TRUE(first["NSFont"].objectAs<Font>()->isEqual(*Font::systemFontOfSize(17)));
}

TEST_F(QOLMCCConfigTest, ChangingTheDefaultOneWasHandedLeavesEveryOtherDefaultAsItWas) {
    // One default is taken from each of the two sources, since both hand out dictionaries that the
    // caller may change.
    Value handed[] = {CCConstants::CCDefaultStyleAttributes(), QOLMCCConfig::sessionOrDefaultClosedCaptureStyle()};
    for (Value& style : handed) {
        style.set(platform::NSFontAttributeName, Value(Font::systemFontOfSize(40)));
        style.remove(platform::NSBackgroundColorAttributeName);
    }
    // If a source handed out a shared dictionary, the edits above would show here as a missing
    // background entry and a 40 point font.
    for (const Value& fresh : {CCConstants::CCDefaultStyleAttributes(), QOLMCCConfig::sessionOrDefaultClosedCaptureStyle()}) {
        EXPECT_EQ(fresh.dictRef().keys(), (std::vector<std::string>{"NSColor", "NSBackgroundColor", "NSFont"}));
        EXPECT_TRUE(fresh["NSFont"].objectAs<Font>()->isEqual(*Font::systemFontOfSize(17)));
    }
}

TEST_F(QOLMCCConfigTest, AStyleWithOnlyTheFontComesBackWithOnlyTheFont) {
    // The default replaces a missing style as a whole and does not fill gaps, so a saved style
    // with one entry stays at one entry.
    QOLMCCConfig::saveSessionClosedCaptureStyle(style({{"NSFont", Value(Font::fontWithName("Courier", 15))}}));
    Value read = QOLMCCConfig::sessionOrDefaultClosedCaptureStyle();
    EXPECT_EQ(read.dictRef().keys(), std::vector<std::string>{"NSFont"});
}

TEST_F(QOLMCCConfigTest, TheTypedReaderTakesOnlyTheThreeAttributesWithSoundValues) {
    // The not-a-number case needs its own check in the decoder: NaN compares false with both 0 and
    // 1, so a test for "below 0 or above 1" would let it through.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* what;
        Value stored;
    };
    // Each dictionary has a single fault in its only entry. The expected result is no style at
    // all, not an empty dictionary with the bad entry dropped, so the fallback below becomes the
    // full default.
    const Case cases[] = {
        {"another key", Value::dictionary({{"NSKern", Value(2)}})},
        {"an unknown class tag", Value::dictionary({{"NSColor", Value::dictionary({{"$class", "NSValue"}})}})},
        {"a colour under the font key", Value::dictionary({{"NSFont", taggedColor(1, 1, 1, 1)}})},
        {"a component above 1", Value::dictionary({{"NSColor", taggedColor(1.5, 0, 0, 1)}})},
        {"a negative alpha", Value::dictionary({{"NSBackgroundColor", taggedColor(0, 0, 0, -0.1)}})},
        {"a component that is no number", Value::dictionary({{"NSColor", taggedColor("1", 0, 0, 1)}})},
        {"a component that is not finite", Value::dictionary({{"NSColor", taggedColor(nan, 0, 0, 1)}})},
        {"a colour with an extra field",
         Value::dictionary({{"NSColor", Value::dictionary({{"$class", "UIColor"}, {"red", 0}, {"green", 0},
                                                           {"blue", 0}, {"alpha", 1}, {"white", 1}})}})},
        {"a zero size", Value::dictionary({{"NSFont", taggedFont("Courier", 0)}})},
        {"an infinite size",
         Value::dictionary({{"NSFont", taggedFont("Courier", std::numeric_limits<double>::infinity())}})},
        {"a face the platform lacks", Value::dictionary({{"NSFont", taggedFont("Papyrus", 20)}})},
        {"a root that is no dictionary", Value::array({Value(1)})},
    };
    for (const auto& c : cases) {
        storeArchive(c.stored);
        EXPECT_TRUE(QOLMCCConfig::sessionClosedCaptureStyle().isNone()) << c.what;
        EXPECT_EQ(QOLMCCConfig::sessionOrDefaultClosedCaptureStyle(), CCConstants::CCDefaultStyleAttributes()) << c.what;
    }

    // Two kinds of damage sit below the archive level: a stored object that is not data, and data
    // that does not decode.
    auto defaults = platform::UserDefaults::standard();
    defaults->setObject(Value("not data"), CCConstants::CCSessionStyleUserDefaultsKey);
    EXPECT_TRUE(QOLMCCConfig::sessionClosedCaptureStyle().isNone());
    defaults->setObject(Value::data("garbage bytes"), CCConstants::CCSessionStyleUserDefaultsKey);
    EXPECT_TRUE(QOLMCCConfig::sessionClosedCaptureStyle().isNone());

    // An empty dictionary is a sound style with no entries and must stay distinct from no style,
    // which reads as none.
    storeArchive(Value::dictionary());
    Value empty = QOLMCCConfig::sessionClosedCaptureStyle();
    ASSERT_TRUE(empty.isDictionary());
    EXPECT_EQ(empty.count(), 0u);
}

TEST_F(QOLMCCConfigTest, AStyleHoldingAnObjectThatCannotBeStoredLeavesTheSavedOneAlone) {
    Value saved = style({{"NSFont", Value(Font::fontWithName("Courier", 18))}});
    QOLMCCConfig::saveSessionClosedCaptureStyle(saved);
    // The object is of a class the archive has no form for, so encoding fails. The save must then
    // leave the key untouched; clearing it or writing a partial style would lose the Courier entry
    // saved just before.
    QOLMCCConfig::saveSessionClosedCaptureStyle(style({{"NSFont", Value(std::make_shared<QOLMCCConfig>())}}));
    EXPECT_EQ(QOLMCCConfig::sessionClosedCaptureStyle(), saved);
}

TEST_F(QOLMCCConfigTest, SizeListsAreLookedUpByExactName) {
    // Both lists have six entries in rising order, so one size index stays valid when the font
    // name changes.
    const std::vector<double> savoye = {25, 28, 30, 35, 40, 45};
    const std::vector<double> standard = {15, 18, 20, 23, 26, 30};
    EXPECT_EQ(UIFont_QOLMCC::fontSizesForFontName("SavoyeLetPlain"), savoye);
    // Names without a list of their own share the standard one. The lower-case Savoye name shows
    // that case counts: it gets sizes from 15 up, not from 25.
    for (const char* name : {"", "savoyeletplain", "HelveticaNeue", "Papyrus"})
        EXPECT_EQ(UIFont_QOLMCC::fontSizesForFontName(name), standard) << name;
    EXPECT_EQ(UIFont_QOLMCC::fontSizesForFontName(UIFont_QOLMCC::systemFontFamily()), standard);
}

TEST_F(QOLMCCConfigTest, SupportedFontsAreTheInstalledAllowedFacesPlusTheSystemFamilyInLocaleOrder) {
    auto fonts = UIFont_QOLMCC::CCSupportedFonts();
    // "Avenir" is a family but no face of that name exists, so it drops out.
    const std::vector<std::string> expected = {".SF UI Text", "Copperplate",    "Courier",    "HelveticaNeue",
                                               "Menlo-Regular", "SavoyeLetPlain", "TrebuchetMS"};
    // The order matters as well as the members: a new font picker starts at the first entry, and
    // its next button walks this list.
    EXPECT_EQ(fonts, expected);
    EXPECT_EQ(UIFont_QOLMCC::systemFontFamily(), ".SF UI Text");
    // Each neighbour must be strictly ascending under the locale's own comparison, which also
    // rules out two entries that compare as equal.
    for (std::size_t i = 1; i < fonts.size(); ++i)
        EXPECT_EQ(platform::localizedCaseInsensitiveCompare(fonts[i - 1], fonts[i]),
                  platform::NSComparisonResult::OrderedAscending);
}

TEST_F(QOLMCCConfigTest, ConstantsHoldThePaletteThePanelFontAndTheTexts) {
    const auto& palette = CCConstants::paletteColors();
    // The row order is fixed, since swatches are addressed by index elsewhere in these tests: 2 is
    // white, 3 black, 5 red and 7 green.
    const double rgb[8][3] = {{1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {0, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    ASSERT_EQ(palette.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_TRUE(palette[i]->isEqual(*UIColor::colorWithRed(rgb[i][0], rgb[i][1], rgb[i][2], 1))) << i;
    ASSERT_TRUE(CCConstants::font());
    EXPECT_EQ(CCConstants::font()->fontName(), "HelveticaNeue-Medium");
    EXPECT_EQ(CCConstants::font()->pointSize(), 12);
    EXPECT_STREQ(CCConstants::Label::LabelTextColorOpacity, "OPACITY");
    EXPECT_STREQ(CCConstants::Label::LabelTextBackgroundColorOpacity, "OPACITY");
    EXPECT_EQ(CCConstants::CCFontsNameList().front(), UIFont_QOLMCC::systemFontFamily());
    // Six sizes per font match the size stepper's range of 0 to 5; a shorter list would leave the
    // top indices without a size.
    for (const auto& [name, sizes] : CCConstants::CCFontsSizesDict()) EXPECT_EQ(sizes.size(), 6u) << name;
}

}  // namespace qolmcc_config_tests
