#include <gtest/gtest.h>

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

std::shared_ptr<Font> fontAt(const AttributedString& s, std::size_t index) {
    return s.attributeAtIndex(NSFontAttributeName, index).objectAs<Font>();
}

std::size_t find(const AttributedString& s, const std::u16string& part) { return s.utf16().find(part); }

}  // namespace

TEST_F(HTMLImporterTest, EntitiesBoldItalicAndParagraphs) {
    auto s = HTMLImporter::attributedStringFromHTML(
        "<p>Tom &amp; Jerry&nbsp;&mdash; <b>bold</b> <i>it</i> &lt;tag&gt;</p>\n<p>second   \n  line</p>");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->string(), "Tom & Jerry\u00a0\u2014 bold it <tag>\nsecond line\n");
    EXPECT_EQ(fontAt(*s, 0)->fontName(), "TimesNewRomanPSMT");  // the platform's HTML default, 12 points
    EXPECT_DOUBLE_EQ(fontAt(*s, 0)->pointSize(), 12);
    EXPECT_EQ(fontAt(*s, find(*s, u"bold"))->fontName(), "TimesNewRomanPS-BoldMT");
    EXPECT_EQ(fontAt(*s, find(*s, u"it "))->fontName(), "TimesNewRomanPS-ItalicMT");
    EXPECT_EQ(HTMLImporter::plainTextFromHTML("<p>one</p><p>two<br>three</p>"), "one\n\ntwo\nthree");
}

TEST_F(HTMLImporterTest, ScriptsAndStylesAreNeverShownOrRun) {
    auto s = HTMLImporter::attributedStringFromHTML(
        "<html><head><title>T</title><script>document.write('evil')</script></head>"
        "<body><p>visible<script type=\"text/javascript\">alert('x')</script></p>"
        "<noscript>no</noscript><style>p{color:red}</style></body></html>");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->string(), "visible\n");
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
    EXPECT_DOUBLE_EQ(paragraph->minimumLineHeight, 21);

    std::size_t link = find(*s, u"the story");
    Range linkRange;
    Value href = s->attributeAtIndex(NSLinkAttributeName, link, &linkRange);
    ASSERT_TRUE(href.isURL());
    EXPECT_EQ(href.url().absoluteString(), "https://www.example.com/news/a-story");
    EXPECT_EQ(linkRange, (Range{link, 9}));
    EXPECT_TRUE(s->attributeAtIndex(NSUnderlineStyleAttributeName, link).isNumber());

    std::size_t span = find(*s, u"this");
    EXPECT_EQ(fontAt(*s, span)->fontName(), "HelveticaNeue-Light");
    EXPECT_DOUBLE_EQ(fontAt(*s, span)->pointSize(), 12);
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
    EXPECT_TRUE(fontAt(*s, 0)->isBold());
    EXPECT_DOUBLE_EQ(fontAt(*s, find(*s, u"Other"))->pointSize(), 30);
    EXPECT_TRUE(fontAt(*s, find(*s, u"(c)"))->isItalic());
}

TEST_F(HTMLImporterTest, BrokenMarkupIsRecovered) {
    auto s = HTMLImporter::attributedStringFromHTML("<p>open <b>bold <i>both</p> after");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->string(), "open bold both\nafter");
    EXPECT_FALSE(HTMLImporter::attributedStringFromHTML(""));
    auto img = HTMLImporter::attributedStringFromHTML("<p>a <img src=\"http://example.com/x.png\"> b</p>");
    ASSERT_TRUE(img);
    EXPECT_EQ(img->length(), 6u);  // "a ", the attachment character, " b", "\n"
    EXPECT_TRUE(img->attributeAtIndex(NSAttachmentAttributeName, 2).isObject());
}
