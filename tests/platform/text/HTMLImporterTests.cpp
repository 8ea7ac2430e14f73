/*
 * Feeds HTML strings to HTMLImporter and checks the attributed string that comes back: its text,
 * then the font, colour, link or paragraph style at chosen characters. Most tests first check that
 * there is a result, then find a word's index in the text and read the attributes there. The later
 * tests generate large documents and pass in a Statistics object, which reports how many steps the
 * import took and whether it gave up styling for bare text. Those step counts stand in for timing,
 * so the cost checks do not depend on the machine.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/URL.h"
#include "platform/text/Font.h"
#include "platform/text/HTMLImporter.h"
#include "platform/text/MutableAttributedString.h"
#include "platform/text/ParagraphStyle.h"
#include "platform/ui/UIColor.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

class HTMLImporterTest : public ztr::test::PlatformTest {};

// The tests dereference the result at once, so the index must lie inside the text and a font must
// be set there.
std::shared_ptr<Font> fontAt(const AttributedString& s, std::size_t index) {
    return s.attributeAtIndex(NSFontAttributeName, index).objectAs<Font>();
}

// Counts UTF-16 units, as attribute indexes do, and gives the first match. In the first test
// "bold" is at 14; counted in UTF-8 bytes it would be 17, because the no-break space and the dash
// take five bytes between them.
std::size_t find(const AttributedString& s, const std::u16string& part) { return s.utf16().find(part); }

}  // namespace

TEST_F(HTMLImporterTest, EntitiesBoldItalicAndParagraphs) {
    auto s = HTMLImporter::attributedStringFromHTML(
        "<p>Tom &amp; Jerry&nbsp;&mdash; <b>bold</b> <i>it</i> &lt;tag&gt;</p>\n<p>second   \n  line</p>");
    ASSERT_TRUE(s);
    // The line break between the two paragraphs adds nothing, and the spaces and newline inside
    // the second shrink to one space. Each closed paragraph ends in one newline, the last one too.
    EXPECT_EQ(s->string(), "Tom & Jerry\u00a0\u2014 bold it <tag>\nsecond line\n");
    EXPECT_EQ(fontAt(*s, 0)->fontName(), "TimesNewRomanPSMT");  // the platform's HTML default, 12 points
    EXPECT_DOUBLE_EQ(fontAt(*s, 0)->pointSize(), 12);
    EXPECT_EQ(fontAt(*s, find(*s, u"bold"))->fontName(), "TimesNewRomanPS-BoldMT");
    EXPECT_EQ(fontAt(*s, find(*s, u"it "))->fontName(), "TimesNewRomanPS-ItalicMT");
    // Plain text is laid out differently: a blank line between paragraphs, a single newline for a
    // br, and none at the end.
    EXPECT_EQ(HTMLImporter::plainTextFromHTML("<p>one</p><p>two<br>three</p>"), "one\n\ntwo\nthree");
}

TEST_F(HTMLImporterTest, ScriptsAndStylesAreNeverShownOrRun) {
    auto s = HTMLImporter::attributedStringFromHTML(
        "<html><head><title>T</title><script>document.write('evil')</script></head>"
        "<body><p>visible<script type=\"text/javascript\">alert('x')</script></p>"
        "<noscript>no</noscript><style>p{color:red}</style></body></html>");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->string(), "visible\n");
    // The tags inside the quoted string belong to the script, so they must not open a paragraph or
    // let the x through.
    EXPECT_EQ(HTMLImporter::plainTextFromHTML("<script>var a = '<p>x</p>';</script>body"), "body");
}

TEST_F(HTMLImporterTest, LinksStylesAndTheStylePrefix) {
    // The feeds' deks are imported with a style element put in front of them.
    auto s = HTMLImporter::attributedStringFromHTML(
        "<style> body { font-family: 'Georgia'; font-size: 17px; line-height: 21px}</style>"
        "<p>Read <a href=\"https://www.example.com/news/a-story\">the story</a> and "
        "<span style=\"color:#B12124;font-family:HelveticaNeue-Light;font-size:12px\">this</span>"
        "<u>now</u>.</p>");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->string(), "Read the story and thisnow.\n");
    EXPECT_EQ(fontAt(*s, 0)->fontName(), "Georgia");
    EXPECT_DOUBLE_EQ(fontAt(*s, 0)->pointSize(), 17);
    auto paragraph = s->attributeAtIndex(NSParagraphStyleAttributeName, 0).objectAs<ParagraphStyle>();
    ASSERT_TRUE(paragraph);
    // The line height is set on body, so this also shows that the paragraph inherits it.
    EXPECT_DOUBLE_EQ(paragraph->minimumLineHeight, 21);

    std::size_t link = find(*s, u"the story");
    Range linkRange;
    Value href = s->attributeAtIndex(NSLinkAttributeName, link, &linkRange);
    ASSERT_TRUE(href.isURL());
    EXPECT_EQ(href.url().absoluteString(), "https://www.example.com/news/a-story");
    // "the story" is 9 units long, so the range must stop exactly where the link's text does.
    EXPECT_EQ(linkRange, (Range{link, 9}));
    // The link has no u element or style of its own; the underline comes with being a link.
    EXPECT_TRUE(s->attributeAtIndex(NSUnderlineStyleAttributeName, link).isNumber());

    std::size_t span = find(*s, u"this");
    EXPECT_EQ(fontAt(*s, span)->fontName(), "HelveticaNeue-Light");
    EXPECT_DOUBLE_EQ(fontAt(*s, span)->pointSize(), 12);
    // The hex pairs B1, 21 and 24 are 177, 33 and 36.
    EXPECT_TRUE(s->attributeAtIndex(NSForegroundColorAttributeName, span) ==
                Value(UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1)));
    EXPECT_TRUE(s->attributeAtIndex(NSUnderlineStyleAttributeName, find(*s, u"now")).isNumber());
}

TEST_F(HTMLImporterTest, ClassAndDescendantRules) {
    auto s = HTMLImporter::attributedStringFromHTML(
        "<style>.entry h3{font-size:24px;} h3{font-size:30px} .copyright{font-style: italic;}"
        "@media only screen and (min-device-width: 481px) {.entry h3{font-size:99px}}</style>"
        "<div class=\"entry\"><h3>Head</h3></div><h3>Other</h3><p class=\"copyright\">(c)</p>");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->string(), "Head\nOther\n(c)\n");
    EXPECT_DOUBLE_EQ(fontAt(*s, 0)->pointSize(), 24);  // the more specific rule wins, the media query never applies
    // Neither h3 rule sets a weight, so bold is the heading's own default and must survive a
    // change of size.
    EXPECT_TRUE(fontAt(*s, 0)->isBold());
    EXPECT_DOUBLE_EQ(fontAt(*s, find(*s, u"Other"))->pointSize(), 30);
    EXPECT_TRUE(fontAt(*s, find(*s, u"(c)"))->isItalic());
}

TEST_F(HTMLImporterTest, BrokenMarkupIsRecovered) {
    auto s = HTMLImporter::attributedStringFromHTML("<p>open <b>bold <i>both</p> after");
    ASSERT_TRUE(s);
    // The closing p ends the paragraph although b and i are still open. The text after it stands
    // outside any closed paragraph, so no newline follows it.
    EXPECT_EQ(s->string(), "open bold both\nafter");
    EXPECT_FALSE(HTMLImporter::attributedStringFromHTML(""));
    auto img = HTMLImporter::attributedStringFromHTML("<p>a <img src=\"http://example.com/x.png\"> b</p>");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->length(), 6u);  // "a ", the attachment character, " b", "\n"
    EXPECT_TRUE(img->attributeAtIndex(NSAttachmentAttributeName, 2).isObject());
}

namespace {

// A style sheet of `count` rules built by `rule(i)`, then `body`.
std::string withRules(int count, const std::function<std::string(int)>& rule, const std::string& body) {
    // The rules are joined with nothing between them, so each call must return complete rules.
    std::string html = "<style>";
    for (int i = 0; i < count; ++i) html += rule(i);
    return html + "</style>" + body;
}

}  // namespace

TEST_F(HTMLImporterTest, RulesAreLookedUpByTheirLastSelector) {
    // Thousands of rules, each for a class, id or tag the dek does not use: only the ones that can apply are tried.
    auto sheet = [](int i) {
        const std::string n = std::to_string(i);
        return ".k" + n + "{font-size:" + std::to_string(10 + i % 7) + "px} #n" + n + "{color:red} q" + n +
               " {font-style:italic} ";
    };
    const std::string dek = "<p class=\"k2\">Read <b class=\"other k5\">this</b> <span id=\"n3\">now</span></p>";
    HTMLImporter::Statistics sheetOnly;
    // Measures the cost of the sheet alone, with a body that uses none of its classes or ids.
    // Subtracting it below leaves the cost of the dek's own elements.
    HTMLImporter::attributedStringFromHTML(withRules(3000, sheet, "<br>"), {}, &sheetOnly);
    HTMLImporter::Statistics statistics;
    auto s = HTMLImporter::attributedStringFromHTML(withRules(3000, sheet, dek), {}, &statistics);
    ASSERT_TRUE(s);
    EXPECT_FALSE(statistics.fellBackToText);
    // The sheet holds 9000 rules, so trying each of them on even one element would go far past
    // this bound.
    EXPECT_LT(statistics.work - sheetOnly.work, 100u);  // a few steps an element, whatever the number of rules
    EXPECT_EQ(s->string(), "Read this now\n");
    EXPECT_DOUBLE_EQ(fontAt(*s, 0)->pointSize(), 12);
    // Rule k5 gives 10 + 5 % 7 = 15, and rule k2 above gives 10 + 2 % 7 = 12. The class "other"
    // has no rule and must not get in the way.
    EXPECT_DOUBLE_EQ(fontAt(*s, find(*s, u"this"))->pointSize(), 15);
    EXPECT_TRUE(s->attributeAtIndex(NSForegroundColorAttributeName, find(*s, u"now")) == Value(UIColor::redColor()));
}

TEST_F(HTMLImporterTest, ManyDistinctStylesCostStepsInProportionToTheirRuns) {
    // Every run in a style of its own: four times the runs take about four times the steps, and stay styled.
    struct Case {
        const char* name;
        std::function<std::string(int)> run;
    };
    // The colours stay distinct because i / 256 carries what i % 256 drops, and the sizes grow by
    // 0.01 from 8 to 87.99. The last case repeats one style, but a NaN never equals itself, so a
    // search for an equal earlier style would fail every time if the value were kept as a number.
    const std::vector<Case> cases = {
        {"links", [](int i) { return "<a href=\"https://example.com/" + std::to_string(i) + "\">x</a> "; }},
        {"colours",
         [](int i) {
             return "<span style=\"color:rgb(" + std::to_string(i % 256) + "," + std::to_string(i / 256) +
                    ",0)\">x</span> ";
         }},
        {"sizes", [](int i) { return "<span style=\"font-size:" + std::to_string(8 + i / 100.0) + "px\">x</span> "; }},
        {"unreadable sizes", [](int) { return "<span style=\"font-size:nan;line-height:nan\">x</span> "; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::size_t work[2] = {};
        const int counts[2] = {2000, 8000};
        for (int k = 0; k < 2; ++k) {
            std::string html = "<p>";
            for (int i = 0; i < counts[k]; ++i) html += c.run(i);
            HTMLImporter::Statistics statistics;
            auto s = HTMLImporter::attributedStringFromHTML(html, {}, &statistics);
            ASSERT_TRUE(s);
            EXPECT_FALSE(statistics.fellBackToText);
            work[k] = statistics.work;
            // Exactly one character may follow the last "x": were the run's trailing space kept as
            // well, this index would miss the link.
            const std::size_t lastRun = s->length() - 2;  // the last "x", before the paragraph's end
            if (std::string(c.name) == "links") {
                EXPECT_EQ(s->attributeAtIndex(NSLinkAttributeName, lastRun).url().absoluteString(),
                          "https://example.com/" + std::to_string(counts[k] - 1));
            }
        }
        // Allows a factor of 4.5 for four times the runs; quadratic work would come to about 16.
        // Multiplying before dividing matters, since 9 / 2 alone is 4 in integers.
        EXPECT_LT(work[1], work[0] * 9 / 2);
    }
}

TEST_F(HTMLImporterTest, HostileDocumentsEndAsTheirTextPastTheWorkLimit) {
    std::string deep;  // as deep as the parser nests, a word on every level
    std::string words;
    for (int i = 0; i < 250; ++i) {
        // The divs are never closed, so each one nests in the one before.
        deep += "<div class=\"d\">w" + std::to_string(i) + " ";
        words += (i ? " w" : "w") + std::to_string(i);
    }
    std::string wide;  // thousands of styled paragraphs
    std::string paragraphs;
    for (int i = 0; i < 4000; ++i) {
        wide += "<p class=\"a b c\"><i>p" + std::to_string(i) + "</i></p>";
        paragraphs += (i ? " p" : "p") + std::to_string(i);
    }
    // The prefix decides the use: a space builds a class attribute, a dot builds one compound
    // selector. Both name the same hundred classes, so every such rule matches every such
    // paragraph.
    auto manyClasses = [](const std::string& prefix) {
        std::string list;
        for (int i = 0; i < 100; ++i) list += prefix + "c" + std::to_string(i);
        return list;
    };
    std::string classy;
    std::string classyText;
    for (int i = 0; i < 20; ++i) {
        classy += "<p class=\"" + manyClasses(" ") + "\">c" + std::to_string(i) + "</p>";
        classyText += (i ? " c" : "c") + std::to_string(i);
    }
    struct Case {
        const char* name;
        std::string html;
        std::string text;
    };
    // Each case multiplies two or more sizes. In "deep", 2000 rules each looking up through all
    // the ancestors of 250 nested divs would take about 62 million steps. In "classes", comparing
    // 100 names with 100 for 50 rules and 20 paragraphs comes to 10 million.
    const std::vector<Case> cases = {
        // Descendant rules whose element matches everywhere and whose ancestor is never found.
        {"deep", withRules(2000, [](int i) { return ".absent" + std::to_string(i) + " div.d{color:red}"; }, deep),
         words},
        // Universal rules with long declaration lists, applied to every element.
        {"wide", withRules(300, [](int) { return "* {color:blue;font-weight:bold;font-size:14px;line-height:2}"; }, wide),
         paragraphs},
        // Compound selectors of many classes against elements of many classes.
        {"classes", withRules(50, [&](int) { return manyClasses(".") + "{color:red}"; }, classy), classyText},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HTMLImporter::Statistics statistics;
        auto s = HTMLImporter::attributedStringFromHTML(c.html, {}, &statistics);
        ASSERT_TRUE(s);
        EXPECT_TRUE(statistics.fellBackToText);
        EXPECT_LT(statistics.work, HTMLImporter::kDefaultWorkLimit + 20'000);  // within one step of the limit
        // The fallback separates blocks with single spaces, not the newlines of a styled import.
        EXPECT_EQ(s->string(), c.text);
        EXPECT_EQ(fontAt(*s, 0)->fontName(), "TimesNewRomanPSMT");
        // Every sheet here sets red or blue, so black shows that no rule was left half applied.
        EXPECT_TRUE(s->attributeAtIndex(NSForegroundColorAttributeName, 0) == Value(UIColor::blackColor()));
        EXPECT_EQ(HTMLImporter::plainTextFromHTML(c.html), c.text);
    }

    // The same documents are styled when the caller allows the work.
    HTMLImporter::Options generous;
    generous.workLimit = 1'000'000'000;
    HTMLImporter::Statistics statistics;
    // Index 2 is the "classes" case, so the order of the list above matters.
    auto styled = HTMLImporter::attributedStringFromHTML(cases[2].html, generous, &statistics);
    ASSERT_TRUE(styled);
    EXPECT_FALSE(statistics.fellBackToText);
    // Shows that the document really needs more than the default limit, so it was the limit that
    // ended its styling before.
    EXPECT_GT(statistics.work, HTMLImporter::kDefaultWorkLimit);
    EXPECT_TRUE(styled->attributeAtIndex(NSForegroundColorAttributeName, 0) == Value(UIColor::redColor()));
}
