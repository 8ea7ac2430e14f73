/*
 * Puts each row of one table through both trim functions, so every text shows what counts as white
 * space and what counts as a line end. Characters outside ASCII are written as UTF-8 bytes, which
 * keeps the invisible ones readable.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/foundation/StringUtils.h"

namespace {

constexpr const char* kNoBreakSpace = "\xC2\xA0";
// Counts as a line end, like the line and paragraph separators, so both functions remove it.
constexpr const char* kNextLine = "\xC2\x85";
constexpr const char* kLineSeparator = "\xE2\x80\xA8";
constexpr const char* kParagraphSeparator = "\xE2\x80\xA9";
constexpr const char* kIdeographicSpace = "\xE3\x80\x80";
constexpr const char* kNarrowNoBreakSpace = "\xE2\x80\xAF";
constexpr const char* kZeroWidthSpace = "\xE2\x80\x8B";  // not white space in the Unicode sense

TEST(StringUtilsTrim, UnicodeWhiteSpaceAndLineEnds) {
    using platform::strings::trimNewlines;
    using platform::strings::trimWhitespaceAndNewlines;
    struct Case {
        std::string text;
        std::string trimmed;        // white space and line ends
        std::string linesTrimmed;   // line ends only
    };
    // A std::string, because two character pointers can't be joined with +.
    const std::string nbsp = kNoBreakSpace;
    // Inner white space stays, and both ends are trimmed. In the row ending in "x\v\f",
    // trimNewlines removes the vertical tab and form feed but keeps the leading spaces, which are
    // not line ends.
    const Case cases[] = {
        {"", "", ""},
        {" \t\r\n", "", " \t"},
        {"\nHello\nworld\n", "Hello\nworld", "Hello\nworld"},
        {" a b ", "a b", " a b "},
        {nbsp + "https://ads.example/x" + nbsp, "https://ads.example/x", nbsp + "https://ads.example/x" + nbsp},
        {std::string(kIdeographicSpace) + kNarrowNoBreakSpace + "x\v\f", "x", std::string(kIdeographicSpace) +
                                                                             kNarrowNoBreakSpace + "x"},
        {std::string(kNextLine) + kLineSeparator + "x" + kParagraphSeparator, "x", "x"},
        {std::string(kZeroWidthSpace) + "x", std::string(kZeroWidthSpace) + "x", std::string(kZeroWidthSpace) + "x"},
        {"\xC3\xA9t\xC3\xA9 ", "\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9 "},
        // A malformed byte is no white space: the trim stops there.
        {"\n\xC2\n", "\xC2", "\xC2"},
        {" \xE2\x80 ", "\xE2\x80", " \xE2\x80 "},
        {nbsp + nbsp, "", nbsp + nbsp},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output, since all rows share the same two checks.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(trimWhitespaceAndNewlines(c.text), c.trimmed);
        EXPECT_EQ(trimNewlines(c.text), c.linesTrimmed);
    }
}

}  // namespace
