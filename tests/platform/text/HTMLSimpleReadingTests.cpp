#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text/Font.h"
#include "platform/text/HTMLImporter.h"
#include "platform/text/MutableAttributedString.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace html_simple_reading {

// Every run with its range and its attributes in order, so that a difference
// in key order or in how runs split shows as well as one in a value.
std::string runsText(const AttributedString& s) {
    std::string out = s.string() + "\n";
    for (const auto& run : s.runs()) {
        out += std::to_string(run.range.location) + "+" + std::to_string(run.range.length) + ":";
        for (const auto& key : run.attributes.keys()) out += " " + key + "=" + run.attributes.get(key).description();
        out += "\n";
    }
    return out;
}

// The import of `html` with and without the parser-free reading must agree in
// everything: text, runs, attributes and the work counted.
void expectSameImport(const std::string& html) {
    SCOPED_TRACE(html);
    HTMLImporter::Options withParser;
    withParser.simpleReading = false;
    HTMLImporter::Options simple;
    HTMLImporter::Statistics parserStatistics, simpleStatistics;
    auto expected = HTMLImporter::attributedStringFromHTML(html, withParser, &parserStatistics);
    auto actual = HTMLImporter::attributedStringFromHTML(html, simple, &simpleStatistics);
    ASSERT_EQ(expected == nullptr, actual == nullptr);
    if (!expected) return;
    EXPECT_TRUE(actual->isEqualToAttributedString(*expected));
    EXPECT_EQ(runsText(*actual), runsText(*expected));
    EXPECT_EQ(simpleStatistics.work, parserStatistics.work);
    EXPECT_EQ(simpleStatistics.fellBackToText, parserStatistics.fellBackToText);
}

const char* const kStylePrefix = "<style> body { font-family: 'Georgia'; font-size: 17px; line-height: 21px}</style>";

}  // namespace html_simple_reading

class HTMLSimpleReadingTest : public ztr::test::PlatformTest {};

TEST_F(HTMLSimpleReadingTest, HandPickedDocumentsImportAsThroughTheParser) {
    const std::vector<std::string> documents = {
        // The simple shape.
        "<p>Harbor Town's council voted <b>six to one</b> on Tuesday &amp; the ferry.</p>",
        "<p>one</p><p>two</p><p></p><p>three <i>it</i></p>",
        "<p>  lead and trail   blanks\tand\nnewlines  </p>",
        "<p><b>bold</b> <i>italic</i> <em>em</em> <strong>strong</strong> <u>under</u></p>",
        "<p><b>nested <i>both <u>all</u></i> back</b>tail</p>",
        "<p>x<b> y </b>z</p>",
        "<p>&lt;tag&gt; &quot;q&quot; &nbsp;a&nbsp;b &mdash; &ndash; &hellip; &lsquo;&rsquo; &ldquo;&rdquo;</p>",
        "<p>&copy; &reg; &trade; caf&eacute; &#39;n&#039; &#x2019; &#X201C; &#8212; &#233; &#60;</p>",
        "<p>caf\u00e9 \u201cquoted\u201d \u00a0 \U0001F600 emoji</p>",
        "<p>&amp;amp; &#38;</p>",
        "<p>a > b = c</p>",
        // Shapes left to the parser, which must come out the same.
        "<p>x <b>y</b> </p>",
        "<p> <b>y</b></p>",
        "<p><b>y</b> <i>z</i></p>",
        "<p>unknown &bogus; entity</p>",
        "<p>bare & ampersand</p>",
        "<p>no semicolon &amp here</p>",
        "<p>&#0; &#x110000; &#128; &#xD800; &#32;x</p>",
        "<p>carriage\r\nreturn</p>",
        "<p>unclosed <b>bold</p>",
        "<p>misnested <b><i>x</b></i></p>",
        "<P>upper</P>",
        "<p class=\"c\">attributes</p>",
        "<p>line<br>break</p>",
        "<p>a <a href=\"https://www.example.com/x\">link</a></p>",
        "<div>block</div>",
        "plain text",
        "<p>open",
        "<p>x</p>trailing",
        "<p>x</p> <p>y</p>",
        "<p>x</p>\n",
        "\n<p>x</p>",
        "<p>bad \xff utf8</p>",
        "<p>non-character \xef\xbf\xbe</p>",
        "<style>p{color:red}</style>",
        "<style>p { color: red } b { font-size: 30px }</style><p>red <b>big</b></p>",
        "<style>.c{color:red}</style><p>class rule</p>",
        "<style>b{display:none}</style><p>hidden <b>gone</b> shown</p>",
        "<style>body{font-family:'Georgia'}</style><style>p{font-size:9px}</style><p>two sheets</p>",
        "<style>p{color:red}<!-- --></style><p>odd sheet</p>",
    };
    for (const auto& html : documents) {
        html_simple_reading::expectSameImport(html);
        html_simple_reading::expectSameImport(html_simple_reading::kStylePrefix + html);
    }
}

// Every combination of a few pieces (words, blanks, references, inline
// elements and paragraph breaks), with and without the dek style prefix.
TEST_F(HTMLSimpleReadingTest, CombinedPiecesImportAsThroughTheParser) {
    const std::vector<std::string> pieces = {"word", " ",    "  \n\t",  "&amp;",    "&nbsp;", "&#8217;", "<b>",
                                             "</b>", "<i>",  "</i>",    "<em>x</em>", "</p><p>", "\u00e9", ">"};
    for (std::size_t a = 0; a < pieces.size(); ++a) {
        for (std::size_t b = 0; b < pieces.size(); ++b) {
            for (std::size_t c = 0; c < pieces.size(); ++c) {
                std::string body = "<p>" + pieces[a] + "x" + pieces[b] + pieces[c] + "y</p>";
                html_simple_reading::expectSameImport(body);
                html_simple_reading::expectSameImport(html_simple_reading::kStylePrefix + body);
            }
        }
    }
}

TEST_F(HTMLSimpleReadingTest, AnUnstyledFallbackPastTheWorkLimitIsTheParsersToo) {
    HTMLImporter::Options tight;
    tight.workLimit = 3;
    HTMLImporter::Options tightWithParser = tight;
    tightWithParser.simpleReading = false;
    std::string html = std::string(html_simple_reading::kStylePrefix) + "<p>a <b>b</b> <i>c</i> d</p>";
    HTMLImporter::Statistics simpleStatistics, parserStatistics;
    auto simple = HTMLImporter::attributedStringFromHTML(html, tight, &simpleStatistics);
    auto parser = HTMLImporter::attributedStringFromHTML(html, tightWithParser, &parserStatistics);
    ASSERT_TRUE(simple && parser);
    EXPECT_TRUE(parserStatistics.fellBackToText);
    EXPECT_TRUE(simpleStatistics.fellBackToText);
    EXPECT_EQ(html_simple_reading::runsText(*simple), html_simple_reading::runsText(*parser));
}
