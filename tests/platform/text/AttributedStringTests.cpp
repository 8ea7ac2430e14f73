#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>

#include "platform/foundation/Exception.h"
#include "platform/text/Font.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/text/TextMetrics.h"
#include "platform/text/UTF16.h"
#include "platform/ui/UIColor.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

class AttributedStringTest : public ztr::test::PlatformTest {};

Value red() { return Value(UIColor::redColor()); }

}  // namespace

// Indexes are UTF-16 units: an emoji outside the basic plane counts two, a
// precomposed accent one, a combining accent one more.
TEST_F(AttributedStringTest, IndexesCountUTF16Units) {
    struct Case {
        const char* text;
        std::size_t length;
    } cases[] = {
        {"abc", 3},
        {"caf\u00e9", 4},         // precomposed é
        {"cafe\u0301", 5},        // e + combining acute
        {"a\U0001F600b", 4},      // 😀 is a surrogate pair
        {"\U0001F1FA\U0001F1F8", 4},  // flag: two regional indicators
        {"", 0},
    };
    for (const auto& c : cases) {
        AttributedString s(c.text);
        EXPECT_EQ(s.length(), c.length) << c.text;
        EXPECT_EQ(utf16::length(c.text), c.length) << c.text;
        EXPECT_EQ(s.string(), c.text);
    }

    // An attribute over the emoji's two units colours exactly the emoji.
    auto s = MutableAttributedString::make("a\U0001F600b");
    s->addAttribute(NSForegroundColorAttributeName, red(), Range{1, 2});
    Range effective;
    EXPECT_TRUE(s->attributeAtIndex(NSForegroundColorAttributeName, 2, &effective) == red());
    EXPECT_EQ(effective, (Range{1, 2}));
    EXPECT_TRUE(s->attributeAtIndex(NSForegroundColorAttributeName, 3).isNone());
    EXPECT_EQ(s->attributedSubstringFromRange(Range{1, 2})->string(), "\U0001F600");
    EXPECT_EQ(utf16::substring("x\u00e9\U0001F600y", Range{1, 3}), "\u00e9\U0001F600");
}

TEST_F(AttributedStringTest, AttributesOverRangesMergeAndSplit) {
    auto font = Font::fontWithName("HelveticaNeue-Thin", 27);
    auto s = MutableAttributedString::make("Hello world", Dictionary{{NSFontAttributeName, Value(font)}});
    s->addAttribute(NSForegroundColorAttributeName, red(), Range{6, 5});
    s->addAttribute(NSUnderlineStyleAttributeName, Value(1), Range{0, 8});

    std::vector<std::pair<Range, std::size_t>> runs;
    s->enumerateAttributesInRange(Range{0, s->length()},
                                  [&](const Dictionary& a, Range r, bool&) { runs.push_back({r, a.size()}); });
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, (Range{0, 6}));  // font + underline
    EXPECT_EQ(runs[0].second, 2u);
    EXPECT_EQ(runs[1].first, (Range{6, 2}));  // font + colour + underline
    EXPECT_EQ(runs[1].second, 3u);
    EXPECT_EQ(runs[2].first, (Range{8, 3}));  // font + colour
    EXPECT_EQ(runs[2].second, 2u);

    // One attribute's stretches span the runs that share its value; absent stretches come as none.
    std::vector<std::pair<Range, bool>> colour;
    s->enumerateAttribute(NSForegroundColorAttributeName, Range{0, s->length()},
                          [&](const Value& v, Range r, bool&) { colour.push_back({r, !v.isNone()}); });
    ASSERT_EQ(colour.size(), 2u);
    EXPECT_EQ(colour[0], std::make_pair(Range{0, 6}, false));
    EXPECT_EQ(colour[1], std::make_pair(Range{6, 5}, true));
    Range fontRange;
    s->attributeAtIndex(NSFontAttributeName, 7, &fontRange);
    EXPECT_EQ(fontRange, (Range{0, 11}));

    // Removing the underline again merges the runs back.
    s->removeAttribute(NSUnderlineStyleAttributeName, Range{0, 8});
    EXPECT_EQ(s->runs().size(), 2u);

    // setAttributes replaces everything over its range.
    s->setAttributes(Dictionary{}, Range{0, 5});
    EXPECT_EQ(s->attributesAtIndex(0).size(), 0u);
    EXPECT_EQ(s->attributesAtIndex(5).size(), 1u);
}

TEST_F(AttributedStringTest, EditingKeepsAttributesWhereThePlatformDoes) {
    auto s = MutableAttributedString::make("AB", Dictionary{{NSForegroundColorAttributeName, red()}});
    s->appendAttributedString(AttributedString("CD"));
    EXPECT_EQ(s->string(), "ABCD");
    EXPECT_TRUE(s->attributeAtIndex(NSForegroundColorAttributeName, 1) == red());
    EXPECT_TRUE(s->attributeAtIndex(NSForegroundColorAttributeName, 2).isNone());

    // Plain text inserted takes the attributes of the character before it.
    s->replaceCharactersInRange(Range{2, 0}, "x");
    EXPECT_EQ(s->string(), "ABxCD");
    EXPECT_TRUE(s->attributeAtIndex(NSForegroundColorAttributeName, 2) == red());
    s->deleteCharactersInRange(Range{0, 3});
    EXPECT_EQ(s->string(), "CD");
    // Appending a string to itself works on a copy.
    s->appendAttributedString(*s);
    EXPECT_EQ(s->string(), "CDCD");

    // Out of range is the platform's range exception, never a silent clamp.
    EXPECT_THROW(s->addAttribute(NSKernAttributeName, Value(1.0), Range{3, 5}), Exception);
    EXPECT_THROW(s->attributesAtIndex(4), Exception);
    EXPECT_THROW(s->attributedSubstringFromRange(Range{5, 0}), Exception);

    auto copy = s->copy();
    EXPECT_TRUE(copy->isEqualToAttributedString(*s));
    EXPECT_EQ(copy->className(), "NSAttributedString");
    EXPECT_EQ(s->className(), "NSMutableAttributedString");
}

TEST_F(AttributedStringTest, UppercasingUsesTheLocale) {
    EXPECT_EQ(utf16::uppercase("dec 5, 9:05 am"), "DEC 5, 9:05 AM");
    EXPECT_EQ(utf16::uppercase("stra\u00dfe \u00e9t\u00e9"), "STRASSE \u00c9T\u00c9");  // ß becomes SS
    EXPECT_EQ(utf16::uppercase("i", "tr_TR"), "\u0130");
}

// The word-wrap model: a fixed table of widths, so line counts are stable.
TEST_F(AttributedStringTest, WordWrapLineCounts) {
    auto font = Font::fontWithName("Helvetica", 10);  // factor 1.0: "a" is 5.2 points, a space 2.8
    ASSERT_TRUE(font);
    auto metrics = TextMetrics::shared();
    EXPECT_DOUBLE_EQ(metrics->advance('a', *font), 5.2);
    EXPECT_DOUBLE_EQ(metrics->lineHeight(*font), 12);

    struct Case {
        const char* text;
        double width;
        std::size_t lines;
    } cases[] = {
        {"aaaa aaaa", 100, 1},       // 2 x 20.8 + 2.8 = 44.4
        {"aaaa aaaa", 44.4, 1},      // exactly fits
        {"aaaa aaaa", 44.3, 2},      // the second word wraps
        {"aaaa aaaa ", 41.6, 2},     // trailing spaces take no width, but "aaaa aaaa" does not fit
        {"aaaaaaaaaa", 26, 2},       // one long word breaks between characters (5 + 5)
        {"aa\naa", 100, 2},          // paragraphs
        {"aa\n", 100, 1},            // a final line break adds no line
        {"aa\n\naa", 100, 3},        // an empty paragraph is a line
        {"", 100, 0},
    };
    for (const auto& c : cases) {
        auto layout = metrics->layout(c.text, *font, c.width);
        EXPECT_EQ(layout.lineCount(), c.lines) << '"' << c.text << "\" in " << c.width;
        EXPECT_DOUBLE_EQ(layout.size.height, 12.0 * static_cast<double>(c.lines)) << c.text;
    }

    // The bounding box of attributed text: line heights scaled by the paragraph style.
    auto style = std::make_shared<ParagraphStyle>();
    style->lineHeightMultiple = 1.5;
    style->paragraphSpacing = 4;
    AttributedString styled("aaaa aaaa\nb",
                            Dictionary{{NSFontAttributeName, Value(font)}, {NSParagraphStyleAttributeName, Value(style)}});
    CGRect box = styled.boundingRectWithSize({30, CGFLOAT_MAX_SINGLE}, NSStringDrawingUsesLineFragmentOrigin);
    EXPECT_DOUBLE_EQ(box.size.height, 3 * 18 + 4);  // two lines, a paragraph gap, one line
    // Without line-fragment origin the text is not wrapped.
    CGRect single = styled.boundingRectWithSize({30, CGFLOAT_MAX_SINGLE}, 0);
    EXPECT_DOUBLE_EQ(single.size.height, 2 * 18 + 4);
}

TEST_F(AttributedStringTest, MetricsCanBeReplacedByTests) {
    struct Wide : TextMetrics {
        double advance(char32_t, const Font& font) const override { return font.pointSize(); }
    };
    TextMetrics::setShared(std::make_shared<Wide>());
    auto font = Font::systemFontOfSize(10);
    EXPECT_EQ(TextMetrics::shared()->layout("aaa aaa", *font, 35).lineCount(), 2u);
    TextMetrics::setShared(nullptr);
    EXPECT_EQ(TextMetrics::shared()->layout("aaa aaa", *font, 35).lineCount(), 1u);
}

TEST_F(AttributedStringTest, FontsExistOnlyByTheirNames) {
    EXPECT_TRUE(Font::fontWithName("HelveticaNeue-UltraLight", 64));
    EXPECT_TRUE(Font::fontWithName("Georgia", 17));
    EXPECT_EQ(Font::fontWithName("Helvetica Neue", 31)->fontName(), "HelveticaNeue");  // a family name gives its regular face
    EXPECT_FALSE(Font::fontWithName("HelveticaNeue-Regular", 19));
    // A family whose faces have other names: found by family, but not one of its face names.
    EXPECT_EQ(Font::fontWithName("Avenir", 12)->fontName(), "Avenir-Book");
    auto faces = Font::fontNamesForFamilyName("Avenir");
    EXPECT_EQ(std::count(faces.begin(), faces.end(), "Avenir"), 0);
    EXPECT_EQ(Font::fontWithName("Georgia", 17)->boldVariant()->fontName(), "Georgia-Bold");
    EXPECT_EQ(Font::systemFontOfSize(12)->familyName(), ".SF UI Text");
    EXPECT_TRUE(Value(Font::fontWithName("Georgia", 17)) == Value(Font::fontWithName("Georgia", 17)));
}

// A deferred text is made once, by its first reader, and then reads, copies,
// compares and changes like any other.
TEST_F(AttributedStringTest, DeferredTextIsMadeOnceWhenFirstReadOrChanged) {
    int builds = 0;
    auto make = [&builds] {
        return MutableAttributedString::deferred([&builds]() -> std::shared_ptr<AttributedString> {
            ++builds;
            auto text = MutableAttributedString::make("deferred words", Dictionary{{"k", Value(1)}});
            text->addAttribute(NSForegroundColorAttributeName, red(), {0, 8});
            return text;
        });
    };
    auto reference = MutableAttributedString::make("deferred words", Dictionary{{"k", Value(1)}});
    reference->addAttribute(NSForegroundColorAttributeName, red(), {0, 8});

    auto read = make();
    EXPECT_EQ(builds, 0);
    EXPECT_EQ(read->length(), 14u);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(read->string(), "deferred words");
    EXPECT_EQ(read->runs().size(), 2u);
    EXPECT_TRUE(read->isEqualToAttributedString(*reference));
    EXPECT_EQ(builds, 1);

    // Compared, copied or assigned before any read: the other side is made first.
    builds = 0;
    EXPECT_TRUE(reference->isEqualToAttributedString(*make()));
    EXPECT_EQ(make()->copy()->description(), reference->description());
    AttributedString assigned("old");
    assigned = *make();
    EXPECT_TRUE(assigned.isEqualToAttributedString(*reference));
    EXPECT_EQ(builds, 3);

    // A change to a text never read changes the made text.
    auto changed = make();
    changed->appendAttributedString(AttributedString("!"));
    EXPECT_EQ(changed->string(), "deferred words!");
    EXPECT_EQ(changed->attributeAtIndex(NSForegroundColorAttributeName, 0), red());
    auto replaced = make();
    replaced->setAttributedString(AttributedString("new"));
    EXPECT_EQ(replaced->string(), "new");

    // Nothing made reads as the empty text.
    auto nothing = MutableAttributedString::deferred([] { return std::shared_ptr<AttributedString>(); });
    EXPECT_EQ(nothing->length(), 0u);
    EXPECT_TRUE(nothing->runs().empty());
}

// Readers on two threads at once: one of them makes it, both read the same.
TEST_F(AttributedStringTest, DeferredTextIsMadeOnceAcrossThreads) {
    std::atomic<int> builds{0};
    for (int round = 0; round < 50; ++round) {
        builds = 0;
        auto text = MutableAttributedString::deferred([&builds]() -> std::shared_ptr<AttributedString> {
            ++builds;
            return AttributedString::make("shared");
        });
        std::atomic<int> ready{0};
        std::string seen[2];
        auto reader = [&](int i) {
            ++ready;
            while (ready.load() < 2) {
            }
            seen[i] = text->string();
        };
        std::thread a(reader, 0), b(reader, 1);
        a.join();
        b.join();
        EXPECT_EQ(builds.load(), 1);
        EXPECT_EQ(seen[0], "shared");
        EXPECT_EQ(seen[1], "shared");
    }
}
