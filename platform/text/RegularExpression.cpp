#include "platform/text/RegularExpression.h"

#include "platform/text/ICUText.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

#include "platform/text/UTF16.h"

namespace platform {
namespace {



uint32_t icuFlags(int options) {
    uint32_t flags = 0;
    if (options & NSRegularExpressionCaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
    if (options & NSRegularExpressionAllowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
    if (options & NSRegularExpressionIgnoreMetacharacters) flags |= UREGEX_LITERAL;
    if (options & NSRegularExpressionDotMatchesLineSeparators) flags |= UREGEX_DOTALL;
    if (options & NSRegularExpressionAnchorsMatchLines) flags |= UREGEX_MULTILINE;
    return flags;
}

// Steps of ICU's match engine a search may take (a fraction of a second): a pattern
// that backtracks without end on hostile text gives up instead of hanging.
constexpr int32_t kTimeLimit = 1000;

std::unique_ptr<icu::RegexMatcher> makeMatcher(const icu::RegexPattern& pattern, const icu::UnicodeString& input,
                                               UErrorCode& status) {
    std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
    if (U_SUCCESS(status)) matcher->setTimeLimit(kTimeLimit, status);
    return matcher;
}

// The search region inside a text of `length` units; clamped, as a range past the end is a caller's slip.
std::pair<int32_t, int32_t> region(std::optional<Range> range, int32_t length) {
    if (!range) return {0, length};
    auto start = static_cast<int32_t>(std::min<std::size_t>(range->location, static_cast<std::size_t>(length)));
    auto end = static_cast<int32_t>(std::min<std::size_t>(range->end(), static_cast<std::size_t>(length)));
    return {start, end};
}

}  // namespace

struct RegularExpression::Compiled {
    std::unique_ptr<icu::RegexPattern> pattern;
};

RegularExpression::RegularExpression(std::string pattern, int options, std::unique_ptr<Compiled> compiled)
    : pattern_(std::move(pattern)), options_(options), compiled_(std::move(compiled)) {}

RegularExpression::~RegularExpression() = default;

std::shared_ptr<RegularExpression> RegularExpression::regularExpressionWithPattern(std::string_view pattern, int options,
                                                                                   ErrorPtr* error) {
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError;
    auto compiled = std::make_unique<Compiled>();
    compiled->pattern.reset(icu::RegexPattern::compile(icutext::fromUTF8(pattern), icuFlags(options), parseError, status));
    if (U_FAILURE(status) || !compiled->pattern) {
        if (error) {
            *error = makeError("NSCocoaErrorDomain", 2048,
                               "The value \u201c" + std::string(pattern) + "\u201d is invalid.",
                               Value::dictionary({{"NSInvalidValue", Value(std::string(pattern))}}));
        }
        return nullptr;
    }
    return std::make_shared<RegularExpression>(std::string(pattern), options, std::move(compiled));
}

std::string RegularExpression::escapedPatternForString(std::string_view text) {
    static const std::string_view special = "\\*?+[](){}^$|./";
    std::string out;
    out.reserve(text.size() * 2);
    for (char c : text) {
        if (special.find(c) != std::string_view::npos) out += '\\';
        out += c;
    }
    return out;
}

std::string RegularExpression::escapedTemplateForString(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '\\' || c == '$') out += '\\';
        out += c;
    }
    return out;
}

std::size_t RegularExpression::numberOfCaptureGroups() const {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(compiled_->pattern->matcher(status));
    return U_SUCCESS(status) ? static_cast<std::size_t>(matcher->groupCount()) : 0;
}

std::vector<TextCheckingResult> RegularExpression::matchesInString(std::string_view text,
                                                                   std::optional<Range> range) const {
    std::vector<TextCheckingResult> results;
    icu::UnicodeString input = icutext::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    auto matcher = makeMatcher(*compiled_->pattern, input, status);
    if (U_FAILURE(status)) return results;
    auto [start, end] = region(range, input.length());
    matcher->region(start, end, status);
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        TextCheckingResult result;
        for (int32_t g = 0; g <= matcher->groupCount(); ++g) {
            int32_t s = matcher->start(g, status);
            int32_t e = matcher->end(g, status);
            if (s < 0) {
                result.ranges.push_back({NSNotFound, 0});
            } else {
                result.ranges.push_back({static_cast<std::size_t>(s), static_cast<std::size_t>(e - s)});
            }
        }
        results.push_back(std::move(result));
    }
    return results;
}

std::optional<TextCheckingResult> RegularExpression::firstMatchInString(std::string_view text,
                                                                        std::optional<Range> range) const {
    auto all = matchesInString(text, range);
    if (all.empty()) return std::nullopt;
    return all.front();
}

std::size_t RegularExpression::numberOfMatchesInString(std::string_view text, std::optional<Range> range) const {
    return matchesInString(text, range).size();
}

Range RegularExpression::rangeOfFirstMatchInString(std::string_view text, std::optional<Range> range) const {
    auto first = firstMatchInString(text, range);
    return first ? first->range() : Range{NSNotFound, 0};
}

std::string RegularExpression::stringByReplacingMatchesInString(std::string_view text, std::string_view templ,
                                                                 std::optional<Range> range) const {
    icu::UnicodeString input = icutext::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    auto matcher = makeMatcher(*compiled_->pattern, input, status);
    if (U_FAILURE(status)) return std::string(text);
    auto [start, end] = region(range, input.length());
    matcher->region(start, end, status);
    icu::UnicodeString replacement = icutext::fromUTF8(templ);
    icu::UnicodeString out;
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) matcher->appendReplacement(out, replacement, status);
    matcher->appendTail(out);
    if (U_FAILURE(status)) return std::string(text);
    return icutext::toUTF8(out);
}

std::string RegularExpression::stringByReplacingFirstMatchInString(std::string_view text, std::string_view templ) const {
    icu::UnicodeString input = icutext::fromUTF8(text);
    UErrorCode status = U_ZERO_ERROR;
    auto matcher = makeMatcher(*compiled_->pattern, input, status);
    if (U_FAILURE(status)) return std::string(text);
    icu::UnicodeString out;
    if (matcher->find(status) && U_SUCCESS(status)) matcher->appendReplacement(out, icutext::fromUTF8(templ), status);
    matcher->appendTail(out);
    if (U_FAILURE(status)) return std::string(text);
    return icutext::toUTF8(out);
}

std::string RegularExpression::substring(std::string_view text, Range range) {
    if (range.location == NSNotFound) return {};
    return utf16::substring(text, range);
}

}  // namespace platform
