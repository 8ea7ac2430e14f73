#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform::strings {

// Small text helpers shared by the whole code base (ASCII rules; UTF-8 bytes
// above 0x7F are left as they are).
std::string trim(std::string_view s);  // blanks and line breaks at both ends
// The Unicode trims of the platform's strings, over UTF-8: white space and
// line ends in the Unicode sense (the White_Space property: the space
// separators, the line and paragraph separators, tab, CR, LF, VT, FF and
// NEL) at both ends...
std::string trimWhitespaceAndNewlines(std::string_view s);
// ...or line ends only (LF, VT, FF, CR, NEL, LINE SEPARATOR, PARAGRAPH
// SEPARATOR), so that spaces stay. A byte that is not well-formed UTF-8 is no
// white space and stops the trim.
std::string trimNewlines(std::string_view s);
std::string asciiLowercase(std::string_view s);
std::string asciiUppercase(std::string_view s);
bool equalsIgnoringASCIICase(std::string_view a, std::string_view b);
bool containsIgnoringASCIICase(std::string_view haystack, std::string_view needle);
// Pieces between separators; empty pieces are kept ("a,,b" → "a", "", "b").
std::vector<std::string> split(std::string_view s, std::string_view separator);
std::string join(const std::vector<std::string>& pieces, std::string_view separator);
// Every occurrence, literally and case-sensitively.
std::string replaceAll(std::string_view s, std::string_view from, std::string_view to);
bool isValidUTF8(std::string_view s);

}  // namespace platform::strings
