#include "platform/foundation/URL.h"

#include "platform/foundation/StringUtils.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

namespace platform {
namespace {

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }

// Characters RFC 3986 allows anywhere in a URL reference ('%' checked apart).
bool allowedInURL(char c) {
    auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u >= 0x7f) return false;
    switch (c) {
        case '"': case '<': case '>': case '\\': case '^': case '`': case '{': case '|': case '}':
            return false;
        default:
            return true;
    }
}

bool wellFormed(std::string_view text) {
    bool seenFragment = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '%') {
            if (i + 2 >= text.size() || !isHex(text[i + 1]) || !isHex(text[i + 2])) return false;
            i += 2;
            continue;
        }
        if (c == '#') {
            if (seenFragment) return false;
            seenFragment = true;
            continue;
        }
        if (!allowedInURL(c)) return false;
    }
    return true;
}

bool validScheme(std::string_view s) {
    if (s.empty() || !std::isalpha(static_cast<unsigned char>(s[0]))) return false;
    for (char c : s)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return false;
    return true;
}


struct CurlURLDeleter {
    void operator()(CURLU* h) const { curl_url_cleanup(h); }
};

}  // namespace

std::optional<URL> URL::parse(std::string_view text) {
    if (text.empty() || !wellFormed(text)) return std::nullopt;
    URL url;
    url.text_ = std::string(text);
    std::string_view rest = text;

    // RFC 3986 appendix B decomposition.
    auto colon = rest.find(':');
    auto firstDelim = rest.find_first_of("/?#");
    if (colon != std::string_view::npos && (firstDelim == std::string_view::npos || colon < firstDelim)) {
        auto scheme = rest.substr(0, colon);
        if (!validScheme(scheme)) return std::nullopt;
        url.scheme_ = strings::asciiLowercase(scheme);
        rest.remove_prefix(colon + 1);
    }
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        auto end = rest.find_first_of("/?#");
        std::string_view authority = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
        auto at = authority.rfind('@');
        if (at != std::string_view::npos) {
            auto userinfo = authority.substr(0, at);
            authority.remove_prefix(at + 1);
            auto c = userinfo.find(':');
            url.user_ = percentDecode(userinfo.substr(0, c));
            if (c != std::string_view::npos) url.password_ = percentDecode(userinfo.substr(c + 1));
        }
        std::string_view hostPart = authority;
        if (authority.starts_with('[')) {
            auto close = authority.find(']');
            if (close == std::string_view::npos) return std::nullopt;
            hostPart = authority.substr(0, close + 1);
            authority.remove_prefix(close + 1);
        } else {
            auto c = authority.rfind(':');
            hostPart = authority.substr(0, c);
            authority = c == std::string_view::npos ? std::string_view{} : authority.substr(c);
        }
        if (!authority.empty()) {
            if (authority[0] != ':') return std::nullopt;
            auto digits = authority.substr(1);
            if (!digits.empty()) {
                long port = 0;
                for (char d : digits) {
                    if (!std::isdigit(static_cast<unsigned char>(d))) return std::nullopt;
                    port = port * 10 + (d - '0');
                    if (port > 65535) return std::nullopt;
                }
                url.port_ = static_cast<int>(port);
            }
        }
        for (char h : hostPart)
            if (h == '/' || h == '?' || h == '#' || h == '@') return std::nullopt;
        url.host_ = strings::asciiLowercase(hostPart);
    }
    auto hash = rest.find('#');
    if (hash != std::string_view::npos) {
        url.fragment_ = std::string(rest.substr(hash + 1));
        rest = rest.substr(0, hash);
    }
    auto q = rest.find('?');
    if (q != std::string_view::npos) {
        url.hasQuery_ = true;
        url.query_ = std::string(rest.substr(q + 1));
        rest = rest.substr(0, q);
    }
    url.path_ = std::string(rest);
    return url;
}

std::optional<URL> URL::parse(std::string_view text, const URL& base) {
    if (!wellFormed(text)) return std::nullopt;
    if (auto direct = parse(text); direct && !direct->scheme_.empty()) return direct;
    std::unique_ptr<CURLU, CurlURLDeleter> handle(curl_url());
    if (!handle) return std::nullopt;
    const unsigned flags = CURLU_NON_SUPPORT_SCHEME;
    if (curl_url_set(handle.get(), CURLUPART_URL, base.text_.c_str(), flags) != CURLUE_OK)
        return std::nullopt;
    std::string relative(text);
    if (relative.empty()) relative = base.text_;
    if (curl_url_set(handle.get(), CURLUPART_URL, relative.c_str(), flags) != CURLUE_OK)
        return std::nullopt;
    char* out = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_URL, &out, 0) != CURLUE_OK || out == nullptr)
        return std::nullopt;
    std::string resolved(out);
    curl_free(out);
    return parse(resolved);
}

URL URL::fileURL(std::string_view path) {
    std::string text = "file://" + percentEncode(path, "/!$&'()*+,;=:@");
    auto url = parse(text);
    return url ? *url : URL{};
}

std::string URL::path() const { return percentDecode(path_); }

std::string URL::resourceSpecifier() const {
    if (scheme_.empty()) return text_;
    return text_.substr(scheme_.size() + 1);
}

std::string URL::lastPathComponent() const {
    std::string p = path();
    while (p.size() > 1 && p.back() == '/') p.pop_back();
    if (p == "/") return p;
    auto slash = p.rfind('/');
    return slash == std::string::npos ? p : p.substr(slash + 1);
}

std::string URL::pathExtension() const {
    std::string last = lastPathComponent();
    auto dot = last.rfind('.');
    if (dot == std::string::npos || dot == 0) return "";
    return last.substr(dot + 1);
}

URL URL::appendingPathComponent(std::string_view component) const {
    std::string head = text_;
    std::string tail;
    auto cut = head.find_first_of("?#", scheme_.size() + 1);
    if (cut != std::string::npos) {
        tail = head.substr(cut);
        head.resize(cut);
    }
    if (head.empty() || head.back() != '/') head += '/';
    head += percentEncodePathSegment(component);
    auto url = parse(head + tail);
    return url ? *url : *this;
}

std::optional<std::string> percentEscapeCharacters(std::string_view text, std::string_view escaped) {
    if (!strings::isValidUTF8(text)) return std::nullopt;
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        if (escaped.find(c) == std::string_view::npos) {
            out.push_back(c);
        } else {
            auto byte = static_cast<unsigned char>(c);
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    return out;
}

std::string percentEncode(std::string_view text, std::string_view alsoAllowed) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) || c == '-' || c == '.' || c == '_' || c == '~' ||
            alsoAllowed.find(c) != std::string_view::npos) {
            out += c;
        } else {
            out += '%';
            out += hex[u >> 4];
            out += hex[u & 0xf];
        }
    }
    return out;
}

std::string percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && isHex(text[i + 1]) && isHex(text[i + 2])) {
            out += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace platform
