#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// An immutable URL as the platform's URL class gives it: made from text that
// must be a valid URL reference (no blanks, no characters outside RFC 3986,
// well-formed percent escapes), keeping that text as its absolute string.
class URL {
public:
    // URLWithString: the URL, or nothing when the text is not a valid URL.
    static std::optional<URL> parse(std::string_view text);
    // URLWithString:relativeToURL:, resolved to an absolute URL.
    static std::optional<URL> parse(std::string_view text, const URL& base);
    // fileURLWithPath:
    static URL fileURL(std::string_view path);

    const std::string& absoluteString() const { return text_; }
    const std::string& scheme() const { return scheme_; }  // lower-case as written; "" when relative
    const std::string& host() const { return host_; }
    std::optional<int> port() const { return port_; }
    const std::string& user() const { return user_; }
    const std::string& password() const { return password_; }
    // Path with percent escapes decoded; percentEncodedPath keeps them.
    std::string path() const;
    const std::string& percentEncodedPath() const { return path_; }
    const std::string& query() const { return query_; }  // without "?"; "" when none
    bool hasQuery() const { return hasQuery_; }
    const std::string& fragment() const { return fragment_; }
    // Everything after "scheme:".
    std::string resourceSpecifier() const;
    std::string lastPathComponent() const;
    std::string pathExtension() const;
    bool isFileURL() const { return scheme_ == "file"; }
    bool isHTTP() const { return scheme_ == "http" || scheme_ == "https"; }
    // A copy with a path component appended ("/" inserted when needed).
    URL appendingPathComponent(std::string_view component) const;

    bool operator==(const URL& other) const { return text_ == other.text_; }

private:
    URL() = default;
    std::string text_;
    std::string scheme_;
    std::string user_;
    std::string password_;
    std::string host_;
    std::optional<int> port_;
    std::string path_;
    std::string query_;
    bool hasQuery_ = false;
    std::string fragment_;
};

// Percent-encoding helpers (RFC 3986 unreserved characters stay as they are).
std::string percentEncode(std::string_view text, std::string_view alsoAllowed = "");
std::string percentDecode(std::string_view text);
// Escapes exactly the listed characters (and nothing else); no value for text
// that is not UTF-8. For formats that define their own set of escapes.
std::optional<std::string> percentEscapeCharacters(std::string_view text, std::string_view escaped);
// A query value: everything but unreserved characters is escaped.
inline std::string percentEncodeQueryValue(std::string_view text) { return percentEncode(text); }
// One path segment: unreserved characters and sub-delimiters stay.
inline std::string percentEncodePathSegment(std::string_view text) {
    return percentEncode(text, "!$&'()*+,;=:@");
}

}  // namespace platform
