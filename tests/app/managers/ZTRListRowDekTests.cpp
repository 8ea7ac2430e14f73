#include <gtest/gtest.h>

#include <string>

#include "common/utilities/ZTRFontUtility.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/text/MutableAttributedString.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace {

class ZTRListRowDekTest : public ztr::test::PlatformTest {};

// The dek as the full HTML import makes it: the reference every short cut must match.
std::shared_ptr<platform::MutableAttributedString> listRowDekReferenceImport(const std::string& html) {
    return ZTRFontUtility::attributedStringWithHTML(ZTRFontUtility::styledHTMLwithHTML(html));
}

}  // namespace

// Plain deks skip the HTML import; whatever path a text takes, the dek must
// be the one the import gives: same characters, same runs, same attributes.
TEST_F(ZTRListRowDekTest, EveryDekEqualsTheFullImport) {
    const std::string cases[] = {
        // Plain text: whitespace collapses and the ends are trimmed as in a browser.
        "The span opens next autumn.",
        "",
        "   ",
        "\n\t \n",
        "  leading and trailing  ",
        "runs   of\t\tspaces\nand\n\nnew lines",
        "caf\u00e9 owners say \u201cyes\u201d \u2014 \U0001F309 bridge",
        "no\u00a0break\u00a0spaces stay",
        "a > b and quotes \" ' stay",
        "x",
        // Entities and markup take the import.
        "Tom &amp; Jerry &mdash; &lt;tag&gt;",
        "&",
        "AT&T",
        "<p>Harbor Town's council voted <b>six to one</b> on Tuesday &amp; the ferry.</p>",
        "<i>one</i> two",
        "first<br>second",
        "a < b",
        "text with a carriage\r\nreturn",
        "form\ffeed",
        // Odd input still makes a text, never nothing.
        "<", "</p>", "<p>", "bad \xff\xfe bytes", "<p>unclosed <b>bold",
    };
    for (const std::string& text : cases) {
        SCOPED_TRACE("dek: \"" + text + "\"");
        auto expected = listRowDekReferenceImport(text);
        Value dek = ZTRListRowBuilder::dek(Value(text));
        ASSERT_TRUE(expected);
        auto actual = dek.objectAs<platform::AttributedString>();
        ASSERT_TRUE(actual);
        EXPECT_EQ(actual->string(), expected->string());
        EXPECT_EQ(actual->description(), expected->description());
        EXPECT_TRUE(actual->isEqualToAttributedString(*expected));
    }
}

TEST_F(ZTRListRowDekTest, NoneGivesTheDekOfTheEmptyTextAndOtherKindsRaise) {
    auto empty = listRowDekReferenceImport("");
    auto dek = ZTRListRowBuilder::dek(Value()).objectAs<platform::AttributedString>();
    ASSERT_TRUE(dek);
    EXPECT_TRUE(dek->isEqualToAttributedString(*empty));
    EXPECT_ANY_THROW(ZTRListRowBuilder::dek(Value(3)));
}

// A plain dek is a mutable text of its own: changing one never changes another.
TEST_F(ZTRListRowDekTest, PlainDeksAreIndependentMutableTexts) {
    auto first = ZTRListRowBuilder::dek(Value("same words")).objectAs<platform::MutableAttributedString>();
    auto second = ZTRListRowBuilder::dek(Value("same words")).objectAs<platform::MutableAttributedString>();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    first->appendAttributedString(platform::AttributedString(" more"));
    EXPECT_EQ(second->string(), "same words\n");
}

// Rows' styled titles are made when first read: they read as the eager
// styling would, and a text held in a container is taken when the row is
// made, as a later change to the container must not reach the row.
TEST_F(ZTRListRowDekTest, StyledTitlesReadAsWhenTheRowWasMade) {
    Value title("Harbor Town Council Approves New Footbridge");
    auto styled = ZTRListRowBuilder::styled("HelveticaNeue-Thin", 29, title).objectAs<platform::AttributedString>();
    auto eager = ZTRFontUtility::textFont("HelveticaNeue-Thin", 29, title);
    ASSERT_TRUE(styled && eager);
    EXPECT_EQ(styled->className(), "NSAttributedString");
    EXPECT_TRUE(styled->isEqualToAttributedString(*eager));

    Value container = Value::dictionary({{"words", Value("first")}});
    auto held = ZTRListRowBuilder::styled("Georgia", 17, container).objectAs<platform::AttributedString>();
    std::string before = container.description();
    container.set("words", Value("changed"));
    ASSERT_TRUE(held);
    EXPECT_EQ(held->string(), before);
}
