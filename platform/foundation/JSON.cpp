#include "platform/foundation/JSON.h"

#include <simdjson.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <utility>

namespace platform::json {

namespace {

constexpr const char* kCorruptText = "The data couldn't be read because it isn't in the correct format.";
// Documents larger than this get a parser of their own, so that one huge
// document does not pin its buffers to the thread for the life of the program.
constexpr std::size_t kReusedParserLimit = 4u << 20;
// Deeper values are refused when writing: it also stops a container that
// holds itself.
constexpr int kMaxWriteDepth = 1024;

ErrorPtr readError(const std::string& problem) {
    Value info = Value::dictionary({{"NSDebugDescription", Value(problem)}});
    return makeError(kJSONErrorDomain, kJSONReadCorruptError, std::string(kCorruptText) + " (" + problem + ")",
                     info);
}

ErrorPtr writeError(const std::string& problem) {
    Value info = Value::dictionary({{"NSDebugDescription", Value(problem)}});
    return makeError(kJSONErrorDomain, kJSONWriteInvalidError, problem, info);
}

unsigned keySignature(std::string_view key) {
    if (key.empty()) return 0;
    return (static_cast<unsigned>(key.size()) * 7u + static_cast<unsigned char>(key.front()) * 3u +
            static_cast<unsigned char>(key.back())) & 63u;
}

// Builds Values straight from the parser's tape, which spares the element
// wrappers' per-value dispatch. The tape is the parser's own: a word per
// value, the top byte its type; containers hold the index past their end and
// their element count, numbers sit in the word after theirs, and strings
// point into the string buffer at a 32-bit length followed by the text.
class TapeConverter {
public:
    TapeConverter(const simdjson::dom::document& document, DocumentArena& arena)
        : tape_(document.tape.get()), strings_(document.string_buf.get()), arena_(arena) {}

    // The value at `index`, which is moved past it.
    Value convert(std::size_t& index) {
        const std::uint64_t word = tape_[index];
        switch (static_cast<simdjson::internal::tape_type>(word >> 56)) {
            case simdjson::internal::tape_type::START_OBJECT: return object(index);
            case simdjson::internal::tape_type::START_ARRAY: return array(index);
            case simdjson::internal::tape_type::STRING:
                ++index;
                return Value::documentString(arena_, text(word));
            case simdjson::internal::tape_type::INT64: index += 2; return Value(number<std::int64_t>(index - 1));
            // Beyond 64-bit signed integers the value is kept approximately.
            case simdjson::internal::tape_type::UINT64:
                index += 2;
                return Value(static_cast<double>(number<std::uint64_t>(index - 1)));
            case simdjson::internal::tape_type::DOUBLE: index += 2; return Value(number<double>(index - 1));
            case simdjson::internal::tape_type::TRUE_VALUE: ++index; return Value(true);
            case simdjson::internal::tape_type::FALSE_VALUE: ++index; return Value(false);
            case simdjson::internal::tape_type::NULL_VALUE: ++index; return Value::null();
            default: ++index; return {};
        }
    }

private:
    std::string_view text(std::uint64_t word) const {
        const std::uint8_t* at = strings_ + (word & simdjson::internal::JSON_VALUE_MASK);
        std::uint32_t size;
        std::memcpy(&size, at, sizeof size);
        return {reinterpret_cast<const char*>(at + sizeof size), size};
    }
    template <class T>
    T number(std::size_t index) const {
        T out;
        std::memcpy(&out, &tape_[index], sizeof out);
        return out;
    }
    // The element count of the container at `index`, as the tape keeps it:
    // it stops at 2^24 - 1, and a larger container grows as it is filled.
    std::size_t count(std::size_t index) const {
        return static_cast<std::uint32_t>(tape_[index] >> 32) & simdjson::internal::JSON_COUNT_MASK;
    }

    Value object(std::size_t& index) {
        const std::size_t end = static_cast<std::uint32_t>(tape_[index]) - 1;
        Value value = Value::documentDictionary(arena_, count(index));
        Dictionary& dictionary = value.dictRef();
        // One bit per key length and ends: a key whose bit is clear is
        // certainly new and is appended without a lookup; the rare others
        // go through set(), where a repeated key's last value wins.
        std::uint64_t seen = 0;
        ++index;
        while (index < end) {
            std::string_view key = text(tape_[index++]);
            std::uint64_t bit = std::uint64_t{1} << keySignature(key);
            if (!(seen & bit)) {
                seen |= bit;
                dictionary.appendNew(arena_, key, convert(index));
            } else {
                dictionary.set(DictionaryKey(arena_, key), convert(index));
            }
        }
        index = end + 1;
        return value;
    }

    Value array(std::size_t& index) {
        const std::size_t end = static_cast<std::uint32_t>(tape_[index]) - 1;
        Value value = Value::documentArray(arena_, count(index));
        Array& items = value.arrayRef();
        ++index;
        while (index < end) items.push_back(convert(index));
        index = end + 1;
        return value;
    }

    const std::uint64_t* tape_;
    const std::uint8_t* strings_;
    DocumentArena& arena_;
};

// The tree of a parsed document in one arena; the arena is sealed before the
// tree is handed out, and goes when its last value does.
Value convertDocument(const simdjson::dom::document& document, std::size_t documentBytes) {
    // A parsed feed takes about two and a half times its text; the arena adds
    // small blocks for what overflows the first.
    DocumentArena* arena = DocumentArena::create(documentBytes * 11 / 4);
    struct Hold {
        DocumentArena* arena;
        ~Hold() {
            arena->seal();
            arena->release();
        }
    } hold{arena};
    // The first word is the root's; the document's value follows it.
    std::size_t index = 1;
    return TapeConverter(document, *arena).convert(index);
}

bool isScalar(const Value& value) { return !value.isArray() && !value.isDictionary(); }

constexpr const char* kFragmentProblem =
    "JSON text did not start with array or object and option to allow fragments not set";

// The slow path for documents with numbers simdjson does not take: nlohmann
// reads integers beyond 64 bits as doubles. Out-of-range doubles stay errors.
bool convertWide(const nlohmann::ordered_json& node, Value& out, int depth, std::string& problem) {
    if (depth > static_cast<int>(simdjson::DEFAULT_MAX_DEPTH)) {
        problem = "The JSON document was too deep (too many nested objects and arrays)";
        return false;
    }
    switch (node.type()) {
        case nlohmann::ordered_json::value_t::object: {
            Dictionary dictionary;
            dictionary.reserve(node.size());
            for (const auto& [key, item] : node.items()) {
                Value value;
                if (!convertWide(item, value, depth + 1, problem)) return false;
                dictionary.set(key, std::move(value));
            }
            out = Value(std::move(dictionary));
            return true;
        }
        case nlohmann::ordered_json::value_t::array: {
            Array items;
            items.reserve(node.size());
            for (const auto& item : node) {
                if (!convertWide(item, items.emplace_back(), depth + 1, problem)) return false;
            }
            out = Value(std::move(items));
            return true;
        }
        case nlohmann::ordered_json::value_t::string: out = Value(node.get_ref<const std::string&>()); return true;
        case nlohmann::ordered_json::value_t::boolean: out = Value(node.get<bool>()); return true;
        case nlohmann::ordered_json::value_t::number_integer: out = Value(node.get<std::int64_t>()); return true;
        case nlohmann::ordered_json::value_t::number_unsigned:
            out = Value(static_cast<double>(node.get<std::uint64_t>()));
            return true;
        case nlohmann::ordered_json::value_t::number_float: {
            double d = node.get<double>();
            if (!std::isfinite(d)) {
                problem = "Number out of range";
                return false;
            }
            out = Value(d);
            return true;
        }
        case nlohmann::ordered_json::value_t::null: out = Value::null(); return true;
        default: problem = "Problem while parsing a number"; return false;
    }
}

Value parseWithWideNumbers(std::string_view bytes, ErrorPtr* error, ReadOptions options) {
    // nlohmann would stop at a NUL byte as if the text ended there; JSON text
    // holds none (in strings it must be escaped).
    if (bytes.find('\0') != std::string_view::npos) {
        if (error) *error = readError("Unexpected NUL byte");
        return {};
    }
    // Objects keep their document order in an ordered_json; a repeated key
    // keeps the first position there, and the last value, as set() does.
    nlohmann::ordered_json document = nlohmann::ordered_json::parse(bytes, nullptr, false);
    if (document.is_discarded()) {
        if (error) *error = readError("Problem while parsing a number");
        return {};
    }
    Value value;
    std::string problem;
    if (!convertWide(document, value, 0, problem)) {
        if (error) *error = readError(problem);
        return {};
    }
    if (!options.allowFragments && isScalar(value)) {
        if (error) *error = readError(kFragmentProblem);
        return {};
    }
    return value;
}

// A parser with its own padded input buffer, so that a document costs one
// copy into memory that is already mapped rather than a fresh allocation.
struct Reader {
    simdjson::dom::parser parser;
    std::unique_ptr<char[]> buffer;
    std::size_t capacity = 0;

    Value parse(std::string_view bytes, ErrorPtr* error, ReadOptions options) {
        std::size_t needed = bytes.size() + simdjson::SIMDJSON_PADDING;
        if (needed > capacity) {
            buffer.reset(new char[needed]);
            capacity = needed;
        }
        std::memcpy(buffer.get(), bytes.data(), bytes.size());
        std::memset(buffer.get() + bytes.size(), 0, simdjson::SIMDJSON_PADDING);
        simdjson::dom::element root;
        simdjson::error_code code = parser.parse(buffer.get(), bytes.size(), false).get(root);
        // simdjson refuses integers beyond 64 bits; they are read as doubles.
        if (code == simdjson::NUMBER_ERROR) return parseWithWideNumbers(bytes, error, options);
        if (code != simdjson::SUCCESS) {
            if (error) *error = readError(simdjson::error_message(code));
            return {};
        }
        if (!options.allowFragments && !root.is_object() && !root.is_array()) {
            if (error) *error = readError(kFragmentProblem);
            return {};
        }
        return convertDocument(parser.doc, bytes.size());
    }
};

// --- Writing ---------------------------------------------------------------

using OrderedJSON = nlohmann::ordered_json;

bool toJSON(const Value& value, OrderedJSON& out, int depth, std::string& problem) {
    if (depth > kMaxWriteDepth) {
        problem = "Value nested too deeply (or containing itself) for JSON write";
        return false;
    }
    switch (value.kind()) {
        case Value::Kind::Null: out = nullptr; return true;
        case Value::Kind::Bool: out = value.boolValue(); return true;
        case Value::Kind::Integer: out = static_cast<std::int64_t>(value.integerValue()); return true;
        case Value::Kind::Double: {
            double d = value.doubleValue();
            if (!std::isfinite(d)) {
                problem = "Invalid number value (" + text_reading::numberText(d) + ") in JSON write";
                return false;
            }
            out = d;
            return true;
        }
        case Value::Kind::String: out = value.string(); return true;
        case Value::Kind::Array: {
            out = OrderedJSON::array();
            auto& items = out.get_ref<OrderedJSON::array_t&>();
            items.reserve(value.count());
            for (const Value& item : value.arrayRef()) {
                items.emplace_back();
                if (!toJSON(item, items.back(), depth + 1, problem)) return false;
            }
            return true;
        }
        case Value::Kind::Dictionary: {
            out = OrderedJSON::object();
            // Our keys are unique already: append to the ordered map's vector
            // directly rather than through its linear-time lookup per key.
            auto& map = out.get_ref<OrderedJSON::object_t&>();
            using Base = std::vector<std::pair<const std::string, OrderedJSON>>;
            Base& entries = map;
            entries.reserve(value.count());
            for (const auto& [key, item] : value.dictRef()) {
                entries.emplace_back(key, OrderedJSON());
                if (!toJSON(item, entries.back().second, depth + 1, problem)) return false;
            }
            return true;
        }
        default:
            problem = "Invalid type in JSON write (" + value.className() + ")";
            return false;
    }
}

}  // namespace

Value parse(std::string_view bytes, ErrorPtr* error, ReadOptions options) {
    if (error) *error = nullptr;
    // A UTF-8 byte order mark some servers send is not part of the text.
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
    // A document too large for memory is refused like any other bad one
    // rather than ending the program.
    try {
        if (bytes.size() > kReusedParserLimit) return Reader().parse(bytes, error, options);
        thread_local Reader reader;
        return reader.parse(bytes, error, options);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    if (error) {
        try {
            *error = readError("Not enough memory to read the document");
        } catch (...) {
            *error = nullptr;
        }
    }
    return {};
}

std::optional<std::string> serialize(const Value& value, bool pretty, ErrorPtr* error) {
    if (error) *error = nullptr;
    OrderedJSON document;
    std::string problem;
    if (!toJSON(value, document, 0, problem)) {
        if (error) *error = writeError(problem);
        return std::nullopt;
    }
    try {
        return document.dump(pretty ? 2 : -1, ' ', false, OrderedJSON::error_handler_t::strict);
    } catch (const nlohmann::json::exception&) {
        if (error) *error = writeError("Invalid UTF-8 text in JSON write");
        return std::nullopt;
    }
}

}  // namespace platform::json
