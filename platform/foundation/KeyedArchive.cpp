#include "platform/foundation/KeyedArchive.h"

#include <cstdint>
#include <new>
#include <stdexcept>

#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"

namespace platform::archive {

// Layout (a binary property list):
//   {"$archiver": "ZTRKeyedArchive", "$version": 1, "$top": <encoded root>}
// Values a property list holds natively are stored as themselves. The rest
// are small tagged dictionaries {"$kind": kind, "$value": payload}:
//   "none" (the root only), "null", "url" (its text), "date" (seconds since
//   1970 as a real, exact and without the property list's date range),
//   "string" (text a property list cannot carry, as data), and "dict" (a
//   dictionary of ours that has a "$kind" key itself, so that it is not
//   taken for a tag).

namespace {

constexpr const char* kArchiverKey = "$archiver";
constexpr const char* kArchiverName = "ZTRKeyedArchive";
constexpr const char* kVersionKey = "$version";
constexpr const char* kTopKey = "$top";
constexpr const char* kKindKey = "$kind";
constexpr const char* kValueKey = "$value";
constexpr std::size_t kMaxDepth = 500;  // below the property list's own limit, tags included

constexpr const char* kCorruptText = "The data couldn't be read because it isn't in the correct format.";

ErrorPtr readError(const std::string& problem, ErrorPtr underlying = nullptr) {
    Value info = Value::dictionary({{"NSDebugDescription", Value(problem)}});
    if (underlying) info.set(kUnderlyingErrorKey, Value(underlying));
    return makeError(kArchiveErrorDomain, kArchiveReadCorruptError, std::string(kCorruptText) + " (" + problem + ")",
                     info);
}

ErrorPtr writeError(const std::string& problem, ErrorPtr underlying = nullptr) {
    Value info = Value::dictionary({{"NSDebugDescription", Value(problem)}});
    if (underlying) info.set(kUnderlyingErrorKey, Value(underlying));
    return makeError(kArchiveErrorDomain, kArchiveWriteInvalidError, problem, info);
}

Value tagged(const char* kind, Value payload = {}) {
    Value tag = Value::dictionary({{kKindKey, Value(kind)}});
    if (!payload.isNone()) tag.set(kValueKey, std::move(payload));
    return tag;
}

// ---------------------------------------------------------------------------

bool encode(const Value& value, std::size_t depth, Value& out, std::string& problem) {
    if (depth > kMaxDepth) {
        problem = "value nested too deeply (or containing itself) to archive";
        return false;
    }
    switch (value.kind()) {
        case Value::Kind::None:
            if (depth != 0) {
                problem = "nil inside a container";
                return false;
            }
            out = tagged("none");
            return true;
        case Value::Kind::Null: out = tagged("null"); return true;
        case Value::Kind::URL: out = tagged("url", Value(value.url().absoluteString())); return true;
        case Value::Kind::Date: out = tagged("date", Value(value.date().secondsSince1970)); return true;
        case Value::Kind::String:
            out = plist::isWritable(value, plist::Format::Binary) ? value : tagged("string", Value::data(value.string()));
            return true;
        case Value::Kind::Bool:
        case Value::Kind::Integer:
        case Value::Kind::Double:
        case Value::Kind::Data: out = value; return true;
        case Value::Kind::Array: {
            Array items;
            items.reserve(value.count());
            for (const Value& item : value.arrayRef()) {
                Value encoded;
                if (!encode(item, depth + 1, encoded, problem)) return false;
                items.push_back(std::move(encoded));
            }
            out = Value(std::move(items));
            return true;
        }
        case Value::Kind::Dictionary: {
            Dictionary entries;
            entries.reserve(value.count());
            for (const auto& [key, item] : value.dictRef()) {
                if (!plist::isWritable(Value(key), plist::Format::Binary)) {
                    problem = "a dictionary key that cannot be archived";
                    return false;
                }
                Value encoded;
                if (!encode(item, depth + 1, encoded, problem)) return false;
                entries.set(key, std::move(encoded));
            }
            bool looksLikeTag = entries.contains(kKindKey);
            out = Value(std::move(entries));
            if (looksLikeTag) out = tagged("dict", out);
            return true;
        }
        case Value::Kind::Object:
            problem = "objects (" + value.className() + ") cannot be archived";
            return false;
    }
    return false;
}

// ---------------------------------------------------------------------------

bool decode(const Value& value, std::size_t depth, Value& out, std::string& problem);

// Reading takes only the forms encode() writes, so that whatever is read can
// be written again: a key or text the writer would refuse or tag, or a date
// stored untagged, is not of its making.
bool writtenAsIs(const Value& value) { return plist::isWritable(value, plist::Format::Binary); }

bool decodeEntries(const Value& dictionary, std::size_t depth, Value& out, std::string& problem) {
    Dictionary entries;
    entries.reserve(dictionary.count());
    for (const auto& [key, item] : dictionary.dictRef()) {
        if (!writtenAsIs(Value(key))) {
            problem = "a dictionary key that cannot be archived";
            return false;
        }
        Value decoded;
        if (!decode(item, depth + 1, decoded, problem)) return false;
        if (decoded.isNone()) {
            problem = "nil inside a dictionary";
            return false;
        }
        entries.set(key, std::move(decoded));
    }
    out = Value(std::move(entries));
    return true;
}

bool decodeTag(const Value& tag, std::size_t depth, Value& out, std::string& problem) {
    Value kindValue = tag[kKindKey];
    Value payload = tag[kValueKey];
    const std::string* kind = kindValue.asString();
    std::size_t expectedCount = payload.isNone() ? 1 : 2;
    if (!kind || tag.count() != expectedCount) {
        problem = "malformed tag";
        return false;
    }
    if (*kind == "none" && payload.isNone()) {
        if (depth != 0) {
            problem = "nil inside a container";
            return false;
        }
        out = Value();
        return true;
    }
    if (*kind == "null" && payload.isNone()) {
        out = Value::null();
        return true;
    }
    if (*kind == "url" && payload.isString()) {
        out = Value::urlWithString(payload.string());
        if (out.isNone()) problem = "a URL that does not parse";
        return !out.isNone();
    }
    if (*kind == "date" && (payload.isDouble() || payload.isInteger())) {
        out = Value::date(payload.doubleValue());
        return true;
    }
    if (*kind == "string" && payload.isData()) {
        out = Value(payload.dataBytes());
        return true;
    }
    if (*kind == "dict" && payload.isDictionary()) return decodeEntries(payload, depth, out, problem);
    problem = "unknown tag \"" + *kind + "\"";
    return false;
}

bool decode(const Value& value, std::size_t depth, Value& out, std::string& problem) {
    if (depth > kMaxDepth) {
        problem = "archive nested too deeply";
        return false;
    }
    switch (value.kind()) {
        case Value::Kind::Dictionary:
            if (value.dictRef().contains(kKindKey)) return decodeTag(value, depth, out, problem);
            return decodeEntries(value, depth, out, problem);
        case Value::Kind::Array: {
            Array items;
            items.reserve(value.count());
            for (const Value& item : value.arrayRef()) {
                Value decoded;
                if (!decode(item, depth + 1, decoded, problem)) return false;
                if (decoded.isNone()) {
                    problem = "nil inside an array";
                    return false;
                }
                items.push_back(std::move(decoded));
            }
            out = Value(std::move(items));
            return true;
        }
        case Value::Kind::String:
            if (!writtenAsIs(value)) {
                problem = "untagged text that the archive would have tagged";
                return false;
            }
            out = value;
            return true;
        case Value::Kind::Bool:
        case Value::Kind::Integer:
        case Value::Kind::Double:
        case Value::Kind::Data: out = value; return true;
        case Value::Kind::Date: problem = "a date stored untagged"; return false;
        default: problem = "unexpected " + value.className(); return false;
    }
}

}  // namespace

std::optional<std::string> archive(const Value& root, ErrorPtr* error) {
    if (error) *error = nullptr;
    Value top;
    std::string problem;
    if (!encode(root, 0, top, problem)) {
        if (error) *error = writeError(problem);
        return std::nullopt;
    }
    Value document = Value::dictionary(
        {{kArchiverKey, Value(kArchiverName)}, {kVersionKey, Value(kArchiveVersion)}, {kTopKey, top}});
    ErrorPtr plistError;
    auto bytes = plist::write(document, plist::Format::Binary, &plistError);
    if (!bytes && error) *error = writeError(plistError ? plistError->localizedDescription() : "write failed", plistError);
    return bytes;
}

Value unarchive(std::string_view bytes, ErrorPtr* error) {
    if (error) *error = nullptr;
    ErrorPtr plistError;
    Value document = plist::read(bytes, &plistError);
    auto fail = [&](const std::string& problem, ErrorPtr underlying = nullptr) {
        if (error) *error = readError(problem, std::move(underlying));
        return Value();
    };
    if (document.isNone()) return fail("not a property list", plistError);
    if (!document.isDictionary() || document[kArchiverKey] != Value(kArchiverName))
        return fail(std::string("not a ") + kArchiverName + " archive");
    Value version = document[kVersionKey];
    if (!version.isInteger() || version.integerValue() < 1)
        return fail("missing or bad archive version");
    if (version.integerValue() > kArchiveVersion)
        return fail("archive version " + std::to_string(version.integerValue()) + " is newer than version " +
                    std::to_string(kArchiveVersion) + " that this build reads");
    Value top = document[kTopKey];
    if (top.isNone()) return fail("archive without a root");
    Value root;
    std::string problem;
    try {
        if (!decode(top, 0, root, problem)) return fail(problem);
    } catch (const std::bad_alloc&) {
        return fail("not enough memory to read the archive");
    } catch (const std::length_error&) {
        return fail("not enough memory to read the archive");
    }
    return root;
}

}  // namespace platform::archive
