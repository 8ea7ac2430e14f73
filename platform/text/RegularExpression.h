#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/text/Range.h"

namespace platform {

enum NSRegularExpressionOptions : int {
    NSRegularExpressionCaseInsensitive = 1 << 0,
    NSRegularExpressionAllowCommentsAndWhitespace = 1 << 1,
    NSRegularExpressionIgnoreMetacharacters = 1 << 2,
    NSRegularExpressionDotMatchesLineSeparators = 1 << 3,
    NSRegularExpressionAnchorsMatchLines = 1 << 4,
};

// One match: the whole range and one range per capture group (location
// NSNotFound for a group that took no part), in UTF-16 units.
struct TextCheckingResult {
    std::vector<Range> ranges;
    Range range() const { return ranges.empty() ? Range{NSNotFound, 0} : ranges[0]; }
    Range rangeAtIndex(std::size_t index) const {
        return index < ranges.size() ? ranges[index] : Range{NSNotFound, 0};
    }
    std::size_t numberOfRanges() const { return ranges.size(); }
};

// ICU regular expressions with the platform's NSRegularExpression API. Texts
// go in and out as UTF-8; ranges count UTF-16 units, as on the platform.
// Outside text never goes to std::regex. A search that runs away on a
// backtracking pattern stops after a fraction of a second: the matches found so far
// count, and a replacement gives the text back unchanged.
class RegularExpression : public Object {
public:
    // nullptr and an error (NSCocoaErrorDomain 2048) when the pattern does not compile.
    static std::shared_ptr<RegularExpression> regularExpressionWithPattern(std::string_view pattern, int options = 0,
                                                                           ErrorPtr* error = nullptr);
    // The text with every pattern metacharacter escaped, so that it matches itself.
    static std::string escapedPatternForString(std::string_view text);
    static std::string escapedPattern(std::string_view text) { return escapedPatternForString(text); }
    // The text with "\" and "$" escaped, so that a template inserts it literally.
    static std::string escapedTemplateForString(std::string_view text);

    ~RegularExpression() override;
    const std::string& pattern() const { return pattern_; }
    int options() const { return options_; }
    std::size_t numberOfCaptureGroups() const;

    // `range` limits the search (default: the whole text).
    std::vector<TextCheckingResult> matchesInString(std::string_view text, std::optional<Range> range = {}) const;
    std::optional<TextCheckingResult> firstMatchInString(std::string_view text, std::optional<Range> range = {}) const;
    std::size_t numberOfMatchesInString(std::string_view text, std::optional<Range> range = {}) const;
    // {NSNotFound, 0} without a match.
    Range rangeOfFirstMatchInString(std::string_view text, std::optional<Range> range = {}) const;
    // Every match replaced by the template ("$1" inserts a group, "\" escapes).
    std::string stringByReplacingMatchesInString(std::string_view text, std::string_view templ,
                                                 std::optional<Range> range = {}) const;
    // Only the first match replaced.
    std::string stringByReplacingFirstMatchInString(std::string_view text, std::string_view templ) const;
    // The text of a match's range (UTF-16 range of the same text).
    static std::string substring(std::string_view text, Range range);

    std::string className() const override { return "NSRegularExpression"; }

    struct Compiled;
    RegularExpression(std::string pattern, int options, std::unique_ptr<Compiled> compiled);

private:
    std::string pattern_;
    int options_;
    std::unique_ptr<Compiled> compiled_;
};

using NSRegularExpression = RegularExpression;

}  // namespace platform
