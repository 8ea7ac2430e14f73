#include "tools/feed-server/FeedManifest.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Value.h"

namespace fs = std::filesystem;
using platform::Value;

namespace ztr::feedserver {

namespace {

bool fail(std::string* error, std::string message) {
    if (error) *error = std::move(message);
    return false;
}

std::string lowercase(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool endsWith(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.substr(text.size() - suffix.size()) == suffix;
}

// Printable ASCII without blanks: what a request line can carry unescaped.
bool isURLText(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

bool hasLineBreakOrNul(std::string_view text) {
    return text.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

// RFC 9110 token characters, for header names.
bool isToken(std::string_view text) {
    static constexpr std::string_view extra = "!#$%&'*+-.^_`|~";
    return !text.empty() && std::all_of(text.begin(), text.end(), [](unsigned char c) {
        return std::isalnum(c) || extra.find(static_cast<char>(c)) != std::string_view::npos;
    });
}

// True when `inner` is `outer` or lies below it (both canonical).
bool isWithin(const fs::path& inner, const fs::path& outer) {
    auto [o, i] = std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end());
    return o == outer.end();
}

// The file of an entry, resolved and checked: relative, no "..", inside the
// root after symbolic links are followed, and a regular file.
bool resolveFile(const std::string& file, const fs::path& root, std::string* resolved, std::string* why) {
    if (file.empty()) return fail(why, "\"file\" is empty");
    if (file.find('\0') != std::string::npos) return fail(why, "\"file\" contains a NUL character");
    fs::path relative(file);
    if (relative.is_absolute()) return fail(why, "\"file\" must be relative to the feed folder, not absolute");
    for (const auto& part : relative) {
        if (part == "..") return fail(why, "\"file\" must not contain \"..\"");
    }
    std::error_code ec;
    fs::path full = fs::canonical(root / relative, ec);
    if (ec) return fail(why, "\"file\" " + file + " does not exist in the feed folder");
    if (!isWithin(full, root)) return fail(why, "\"file\" " + file + " resolves outside the feed folder");
    if (!fs::is_regular_file(full, ec)) return fail(why, "\"file\" " + file + " is not a regular file");
    *resolved = full.string();
    return true;
}

bool readEntry(const Value& item, const fs::path& root, FeedEntry* entry, std::string* why) {
    static constexpr std::array<std::string_view, 7> known = {"path",   "query",   "file",   "contentType",
                                                              "status", "headers", "method"};
    if (!item.isDictionary()) return fail(why, "is not an object");
    for (const auto& [key, value] : item.dictRef()) {
        if (std::find(known.begin(), known.end(), key) == known.end())
            return fail(why, "has an unknown key \"" + key + "\"");
    }

    Value path = item["path"];
    if (!path.isString()) return fail(why, "needs a \"path\" text");
    entry->path = path.string();
    if (entry->path.empty() || entry->path[0] != '/') return fail(why, "\"path\" must start with \"/\"");
    if (!isURLText(entry->path) || entry->path.find_first_of("?#") != std::string::npos)
        return fail(why, "\"path\" must be printable URL text without blanks, \"?\" or \"#\"");

    Value query = item["query"];
    if (!query.isNone()) {
        if (!query.isString()) return fail(why, "\"query\" must be a text");
        const std::string& q = query.string();
        if (!q.empty() && q[0] == '?') return fail(why, "\"query\" is written without the leading \"?\"");
        if (!q.empty() && (!isURLText(q) || q.find('#') != std::string::npos))
            return fail(why, "\"query\" must be printable URL text without blanks or \"#\"");
        entry->query = q;
    }

    Value method = item["method"];
    if (!method.isNone()) {
        if (!method.isString() || (method.string() != "GET" && method.string() != "POST"))
            return fail(why, "\"method\" must be \"GET\" or \"POST\"");
        entry->method = method.string();
    }

    Value status = item["status"];
    if (!status.isNone()) {
        if (!status.isInteger() || status.integerValue() < 200 || status.integerValue() > 599)
            return fail(why, "\"status\" must be a whole number from 200 to 599");
        entry->status = static_cast<int>(status.integerValue());
    }

    Value file = item["file"];
    if (file.isNone()) {
        // Only a body-less answer may leave the file out; a missing "file" is
        // otherwise a typo that would serve an empty feed.
        if (entry->status != 204 && entry->status != 304 && entry->status < 400)
            return fail(why, "needs a \"file\" (only status 204, 304 or an error status may have none)");
    } else {
        if (!file.isString()) return fail(why, "\"file\" must be a text");
        entry->file = file.string();
        if (!resolveFile(entry->file, root, &entry->filePath, why)) return false;
    }

    Value contentType = item["contentType"];
    if (!contentType.isNone()) {
        if (!contentType.isString() || contentType.string().empty() || hasLineBreakOrNul(contentType.string()))
            return fail(why, "\"contentType\" must be a text on one line");
        entry->contentType = contentType.string();
    } else {
        entry->contentType = FeedManifest::contentTypeForFile(entry->file);
    }

    Value headers = item["headers"];
    if (!headers.isNone()) {
        if (!headers.isDictionary()) return fail(why, "\"headers\" must be an object of texts");
        for (const auto& [name, value] : headers.dictRef()) {
            if (!isToken(name)) return fail(why, "header name \"" + name + "\" is not a valid name");
            const std::string lower = lowercase(name);
            if (lower == "content-type") return fail(why, "sets Content-Type in \"headers\"; use \"contentType\"");
            if (lower == "content-length" || lower == "transfer-encoding" || lower == "connection")
                return fail(why, "header " + name + " is set by the server itself");
            if (!value.isString() || hasLineBreakOrNul(value.string()))
                return fail(why, "header " + name + " must have a text value on one line");
            entry->headers.emplace_back(name, value.string());
        }
    }
    return true;
}

}  // namespace

std::optional<FeedManifest> FeedManifest::load(const std::string& root, std::string* error) {
    const std::string file = platform::files::join(root, kFileName);
    platform::ErrorPtr readError;
    auto bytes = platform::files::read(file, &readError);
    if (!bytes) {
        fail(error, "cannot read the manifest " + file + (readError ? ": " + readError->localizedDescription() : ""));
        return std::nullopt;
    }
    std::string why;
    auto manifest = parse(*bytes, root, &why);
    if (!manifest) fail(error, "manifest " + file + ": " + why);
    return manifest;
}

std::optional<FeedManifest> FeedManifest::parse(std::string_view json, const std::string& root,
                                                std::string* error) {
    std::error_code ec;
    fs::path canonicalRoot = fs::canonical(root, ec);
    if (ec || !fs::is_directory(canonicalRoot, ec)) {
        fail(error, "the feed folder " + root + " does not exist");
        return std::nullopt;
    }

    platform::ErrorPtr parseError;
    Value document = platform::json::parse(json, &parseError);
    if (document.isNone()) {
        fail(error, "not valid JSON" + (parseError ? " (" + parseError->localizedDescription() + ")" : std::string()));
        return std::nullopt;
    }
    if (!document.isArray()) {
        fail(error, "the top level must be a list of entries");
        return std::nullopt;
    }

    FeedManifest manifest;
    manifest.root_ = canonicalRoot.string();
    for (std::size_t i = 0; i < document.count(); ++i) {
        FeedEntry entry;
        std::string why;
        if (!readEntry(document.at(i), canonicalRoot, &entry, &why)) {
            std::string name = "entry " + std::to_string(i + 1);
            const Value item = document.at(i);
            if (item.isDictionary() && item["path"].isString()) name += " (" + item["path"].string() + ")";
            fail(error, name + " " + why);
            return std::nullopt;
        }
        manifest.entries_.push_back(std::move(entry));
    }
    return manifest;
}

const FeedEntry* FeedManifest::match(std::string_view method, std::string_view path, std::string_view query) const {
    // HEAD is answered like GET, without the body.
    const std::string_view wanted = method == "HEAD" ? std::string_view("GET") : method;
    for (bool exact : {true, false}) {
        for (const auto& entry : entries_) {
            if (entry.query.has_value() != exact || entry.method != wanted || entry.path != path) continue;
            if (!exact || *entry.query == query) return &entry;
        }
    }
    return nullptr;
}

std::string FeedManifest::contentTypeForFile(std::string_view file) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 15> types = {{
        {".json", "application/json"},
        {".xml", "application/xml"},
        {".m3u8", "application/vnd.apple.mpegurl"},
        {".plist", "application/x-plist"},
        {".css", "text/css"},
        {".html", "text/html"},
        {".htm", "text/html"},
        {".txt", "text/plain"},
        {".js", "application/javascript"},
        {".vtt", "text/vtt"},
        {".smil", "application/smil+xml"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".gif", "image/gif"},
    }};
    const std::string lower = lowercase(file);
    for (const auto& [extension, type] : types) {
        if (endsWith(lower, extension)) return std::string(type);
    }
    return "application/octet-stream";
}

}  // namespace ztr::feedserver
