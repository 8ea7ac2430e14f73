/*
 * Turns a payload dictionary or a URL into a parser object holding an alert text, a slug and, for
 * pushes, a label and a type name. The factory reads a type code from the dictionary, makes the
 * matching parser, runs its parse once and hands the object back, and callers then read its fields
 * directly.
 */
#include "links/ztriParsers.h"

#include "platform/foundation/StringUtils.h"
#include "platform/foundation/URL.h"

using platform::Value;

namespace {

// The last path component as the platform's strings and URLs answer it:
// trailing slashes do not count, and "/" alone is its own component.
std::string parsersLastPathComponent(const std::string& path) {
    std::size_t end = path.find_last_not_of('/');
    if (end == std::string::npos) return path.empty() ? std::string() : std::string("/");
    std::size_t start = path.find_last_of('/', end);
    // For "/a/bc/" end is 4 and start is 2, so two characters from index 3 give "bc"; without any
    // slash the whole text is taken.
    return path.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1) + 1);
}

// A value that can answer "objectForKey:" without raising.
Value parsersEntry(const Value& dictionary, const char* key) {
    return dictionary.isDictionary() ? dictionary[key] : Value();
}

}  // namespace

bool ztriStringParserBase::parseWithDictionary(const Value& payload) {
    if (payload.isNone() || payload.isNull()) return false;
    Value aps = parsersEntry(payload, "aps");
    if (aps.isDictionary()) alert = aps["alert"];
    slug = parsersEntry(payload, "slug");
    return true;
}

bool ztriStringParserBase::parseWithURL(const Value&) { return false; }

bool ztriPushNotiParser::parseWithDictionary(const Value& payload) {
    if (payload.isNone() || payload.isNull() || !ztriStringParserBase::parseWithDictionary(payload)) return false;
    label = parsersEntry(payload, "label");
    typeName = parsersEntry(payload, "typeName");
    return true;
}

bool ztriDeepLinkParser::parseWithURL(const Value& url) {
    // A value that is neither a URL nor a text leaves the path empty, which gives an empty slug
    // and still answers true.
    std::string path;
    if (url.isURL()) {
        path = url.url().path();
    } else if (const std::string* text = url.asString()) {
        path = *text;
    }
    slug = Value(parsersLastPathComponent(path));
    return true;
}

std::shared_ptr<ztriStringParserBase> ztriParserFactory::parserByDictionary(const Value& dictionary) {
    if (!dictionary.isDictionary()) return nullptr;
    Value type = dictionary[kDataTypeKey];
    // The code may come as a number or as text, so 2 and "2" both select the push parser; other
    // types count as 0, which matches neither.
    long long code = type.isNumber() || type.isString() ? type.integerValue() : 0;
    if (code == kDataTypePush) {
        auto parser = std::make_shared<ztriPushNotiParser>();
        parser->parseWithDictionary(dictionary);
        return parser;
    }
    if (code == kDataTypeDeepLink) {
        auto parser = std::make_shared<ztriDeepLinkParser>();
        parser->parseWithURL(dictionary[kUrlValueKey]);
        return parser;
    }
    return nullptr;
}
