#include "platform/foundation/Value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>

#include "platform/foundation/Exception.h"
#include "platform/foundation/URL.h"

namespace platform {

std::string Object::description() const {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%p", static_cast<const void*>(this));
    return "<" + className() + ": " + buf + ">";
}

// ---------------------------------------------------------------------------
// Text readings

namespace text_reading {
namespace {
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
std::size_t skipBlanks(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && isBlank(s[i])) ++i;
    return i;
}
}  // namespace

long long integerValue(std::string_view s) {
    std::size_t i = skipBlanks(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        unsigned digit = static_cast<unsigned>(s[i] - '0');
        if (magnitude > (ULLONG_MAX - digit) / 10) {
            overflow = true;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX) + 1) return LLONG_MIN;
        return magnitude == static_cast<unsigned long long>(LLONG_MAX) + 1 ? LLONG_MIN
                                                                             : -static_cast<long long>(magnitude);
    }
    if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX)) return LLONG_MAX;
    return static_cast<long long>(magnitude);
}

int intValue(std::string_view s) {
    long long v = integerValue(s);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double doubleValue(std::string_view s) {
    std::size_t i = skipBlanks(s);
    std::size_t start = i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    }
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        if (e < s.size() && s[e] >= '0' && s[e] <= '9') {
            i = e;
            while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
        }
    }
    std::string_view number = s.substr(start, i - start);
    if (!number.empty() && number[0] == '+') number.remove_prefix(1);
    double value = 0;
    auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        bool negative = number[0] == '-';
        // Underflow reads as 0, overflow as infinity, as strtod does.
        auto e = number.find_first_of("eE");
        bool hugeExponent = e != std::string_view::npos && number.substr(e + 1).find('-') == std::string_view::npos;
        return hugeExponent ? (negative ? -HUGE_VAL : HUGE_VAL) : (negative ? -0.0 : 0.0);
    }
    return value;
}

bool boolValue(std::string_view s) {
    std::size_t i = skipBlanks(s);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

std::string numberText(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    if (d == std::floor(d) && std::fabs(d) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.0f", d);
        return buf;
    }
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    // Prefer the shortest text that reads back to the same double.
    for (int precision = 1; precision <= 17; ++precision) {
        char candidate[40];
        std::snprintf(candidate, sizeof candidate, "%.*g", precision, d);
        if (std::strtod(candidate, nullptr) == d) return candidate;
    }
    return buf;
}

}  // namespace text_reading

// ---------------------------------------------------------------------------
// Value

Value::Value(const char* s) {
    if (s) storage_ = std::string(s);
}
Value::Value(const URL& url) : storage_(std::make_shared<const URL>(url)) {}
Value::Value(Array a) : storage_(std::make_shared<Array>(std::move(a))) {}
Value::Value(Dictionary d) : storage_(std::make_shared<Dictionary>(std::move(d))) {}
Value::Value(ObjectPtr o) {
    if (o) storage_ = std::move(o);
}

Value Value::null() {
    Value v;
    v.storage_ = NullTag{};
    return v;
}

Value Value::data(std::string bytes) {
    Value v;
    v.storage_ = std::make_shared<const std::string>(std::move(bytes));
    return v;
}

Value Value::array(std::initializer_list<Value> items) { return Value(Array(items)); }

Value Value::dictionary(std::initializer_list<std::pair<std::string_view, Value>> entries) {
    return Value(Dictionary(entries));
}

Value Value::urlWithString(std::string_view text) {
    auto url = URL::parse(text);
    return url ? Value(*url) : Value();
}

std::string Value::className() const {
    switch (kind()) {
        case Kind::None: return "nil";
        case Kind::Null: return "NSNull";
        case Kind::Bool: return "__NSCFBoolean";
        case Kind::Integer:
        case Kind::Double: return "__NSCFNumber";
        case Kind::String: return "NSString";
        case Kind::Data: return "NSData";
        case Kind::Date: return "NSDate";
        case Kind::URL: return "NSURL";
        case Kind::Array: return "NSMutableArray";
        case Kind::Dictionary: return "NSMutableDictionary";
        case Kind::Object: return std::get<ObjectPtr>(storage_)->className();
    }
    return "";
}

void Value::unrecognized(const char* selector) const {
    throw Exception::invalidArgument("-[" + className() + " " + selector +
                                     "]: unrecognized selector sent to instance");
}

long long Value::integerValue() const {
    switch (kind()) {
        case Kind::None: return 0;
        case Kind::Bool: return std::get<bool>(storage_) ? 1 : 0;
        case Kind::Integer: return std::get<std::int64_t>(storage_);
        case Kind::Double: {
            double d = std::get<double>(storage_);
            if (std::isnan(d)) return 0;
            if (d >= 9.2233720368547758e18) return LLONG_MAX;
            if (d <= -9.2233720368547758e18) return LLONG_MIN;
            return static_cast<long long>(d);
        }
        case Kind::String: return text_reading::integerValue(std::get<std::string>(storage_));
        default: unrecognized("integerValue");
    }
}

int Value::intValue() const {
    if (isString()) return text_reading::intValue(std::get<std::string>(storage_));
    if (isDouble()) {
        double d = std::get<double>(storage_);
        if (std::isnan(d)) return 0;
        if (d >= 2147483647.0) return INT_MAX;
        if (d <= -2147483648.0) return INT_MIN;
        return static_cast<int>(d);
    }
    if (kind() != Kind::None && !isNumber()) unrecognized("intValue");
    // Numbers are truncated to 32 bits by the platform, strings clamped.
    return static_cast<int>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(integerValue())));
}

double Value::doubleValue() const {
    switch (kind()) {
        case Kind::None: return 0;
        case Kind::Bool: return std::get<bool>(storage_) ? 1 : 0;
        case Kind::Integer: return static_cast<double>(std::get<std::int64_t>(storage_));
        case Kind::Double: return std::get<double>(storage_);
        case Kind::String: return text_reading::doubleValue(std::get<std::string>(storage_));
        default: unrecognized("doubleValue");
    }
}

bool Value::boolValue() const {
    switch (kind()) {
        case Kind::None: return false;
        case Kind::Bool: return std::get<bool>(storage_);
        case Kind::Integer: return std::get<std::int64_t>(storage_) != 0;
        case Kind::Double: return std::get<double>(storage_) != 0;
        case Kind::String: return text_reading::boolValue(std::get<std::string>(storage_));
        default: unrecognized("boolValue");
    }
}

std::string Value::stringValue() const {
    switch (kind()) {
        case Kind::None: return "";
        case Kind::String: return std::get<std::string>(storage_);
        case Kind::Bool:
        case Kind::Integer:
        case Kind::Double: return description();
        default: unrecognized("stringValue");
    }
}

namespace {

bool bareInDescription(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '_' || c == '.' || c == '/' || c == '$' || c == ':' || u >= 0x80))
            return false;
    }
    return true;
}

std::string quoted(const std::string& s) {
    if (bareInDescription(s)) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

void describe(const Value& v, int indent, std::string& out, bool nested) {
    std::string pad(static_cast<std::size_t>(indent) * 4, ' ');
    std::string inner(static_cast<std::size_t>(indent + 1) * 4, ' ');
    if (v.isArray()) {
        out += "(\n";
        const Array& a = v.arrayRef();
        for (std::size_t i = 0; i < a.size(); ++i) {
            out += inner;
            describe(a[i], indent + 1, out, true);
            if (i + 1 < a.size()) out += ",";
            out += "\n";
        }
        out += pad + ")";
    } else if (v.isDictionary()) {
        out += "{\n";
        for (const auto& [key, value] : v.dictRef()) {
            out += inner + quoted(key) + " = ";
            describe(value, indent + 1, out, true);
            out += ";\n";
        }
        out += pad + "}";
    } else if (nested && v.isString()) {
        out += quoted(v.string());
    } else {
        out += v.description();
    }
}

}  // namespace

std::string Value::description() const {
    switch (kind()) {
        case Kind::None: return "(null)";
        case Kind::Null: return "<null>";
        case Kind::Bool: return std::get<bool>(storage_) ? "1" : "0";
        case Kind::Integer: return std::to_string(std::get<std::int64_t>(storage_));
        case Kind::Double: return text_reading::numberText(std::get<double>(storage_));
        case Kind::String: return std::get<std::string>(storage_);
        case Kind::Data: {
            const std::string& bytes = *std::get<DataPtr>(storage_);
            std::string out = "{length = " + std::to_string(bytes.size()) + ", bytes = 0x";
            static const char* hex = "0123456789abcdef";
            for (std::size_t i = 0; i < bytes.size() && i < 32; ++i) {
                auto u = static_cast<unsigned char>(bytes[i]);
                out += hex[u >> 4];
                out += hex[u & 0xf];
            }
            if (bytes.size() > 32) out += "...";
            return out + "}";
        }
        case Kind::Date: {
            double t = std::get<Date>(storage_).secondsSince1970;
            std::time_t secs = static_cast<std::time_t>(std::floor(t));
            std::tm tm{};
            gmtime_r(&secs, &tm);
            char buf[64];
            std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S +0000", &tm);
            return buf;
        }
        case Kind::URL: return std::get<URLPtr>(storage_)->absoluteString();
        case Kind::Array:
        case Kind::Dictionary: {
            std::string out;
            describe(*this, 0, out, false);
            return out;
        }
        case Kind::Object: return std::get<ObjectPtr>(storage_)->description();
    }
    return "";
}

const std::string& Value::string() const {
    if (auto s = asString()) return *s;
    unrecognized("UTF8String");
}

const std::string& Value::dataBytes() const {
    if (auto d = std::get_if<DataPtr>(&storage_)) return **d;
    unrecognized("bytes");
}

Date Value::date() const {
    if (auto d = std::get_if<Date>(&storage_)) return *d;
    unrecognized("timeIntervalSince1970");
}

const URL& Value::url() const {
    if (auto u = std::get_if<URLPtr>(&storage_)) return **u;
    unrecognized("absoluteString");
}

ObjectPtr Value::object() const {
    if (auto o = std::get_if<ObjectPtr>(&storage_)) return *o;
    return nullptr;
}

Array& Value::arrayRef() const {
    if (auto a = std::get_if<ArrayPtr>(&storage_)) return **a;
    unrecognized("objectAtIndex:");
}

Dictionary& Value::dictRef() const {
    if (auto d = std::get_if<DictPtr>(&storage_)) return **d;
    unrecognized("objectForKey:");
}

Value Value::operator[](std::string_view key) const {
    if (isNone()) return {};
    return dictRef().get(key);
}

Value Value::operator[](int index) const {
    if (isNone()) return {};
    if (index < 0) {
        (void)arrayRef();
        throw Exception::range("index " + std::to_string(index) + " beyond bounds");
    }
    return at(static_cast<std::size_t>(index));
}

Value Value::at(std::size_t index) const {
    if (isNone()) return {};
    const Array& a = arrayRef();
    if (index >= a.size())
        throw Exception::range("-[__NSArrayM objectAtIndex:]: index " + std::to_string(index) +
                               " beyond bounds [0 .. " + std::to_string(a.size()) + "]");
    return a[index];
}

Value Value::valueForKeyPath(std::string_view path) const {
    Value current = *this;
    while (true) {
        auto dot = path.find('.');
        std::string_view key = path.substr(0, dot);
        if (current.isNone()) return {};
        if (!current.isDictionary()) current.unrecognized("valueForKey:");
        current = current.dictRef().get(key);
        if (dot == std::string_view::npos) return current;
        path.remove_prefix(dot + 1);
    }
}

std::size_t Value::count() const {
    switch (kind()) {
        case Kind::None: return 0;
        case Kind::Array: return std::get<ArrayPtr>(storage_)->size();
        case Kind::Dictionary: return std::get<DictPtr>(storage_)->size();
        default: unrecognized("count");
    }
}

void Value::set(std::string_view key, Value value) const {
    if (isNone()) return;
    dictRef().set(std::string(key), std::move(value));
}

void Value::remove(std::string_view key) const {
    if (isNone()) return;
    dictRef().remove(key);
}

void Value::push(Value value) const {
    if (isNone()) return;
    Array& a = arrayRef();
    if (value.isNone()) throw Exception::invalidArgument("*** -[__NSArrayM insertObject:atIndex:]: object cannot be nil");
    a.push_back(std::move(value));
}

void Value::insert(std::size_t index, Value value) const {
    if (isNone()) return;
    Array& a = arrayRef();
    if (value.isNone()) throw Exception::invalidArgument("*** -[__NSArrayM insertObject:atIndex:]: object cannot be nil");
    if (index > a.size()) throw Exception::range("index " + std::to_string(index) + " beyond bounds");
    a.insert(a.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
}

void Value::removeAt(std::size_t index) const {
    if (isNone()) return;
    Array& a = arrayRef();
    if (index >= a.size()) throw Exception::range("index " + std::to_string(index) + " beyond bounds");
    a.erase(a.begin() + static_cast<std::ptrdiff_t>(index));
}

Value Value::mutableCopy() const {
    if (isArray()) return Value(Array(arrayRef()));
    if (isDictionary()) return Value(Dictionary(dictRef()));
    return *this;
}

Value Value::deepCopy() const {
    if (isArray()) {
        Array copy;
        copy.reserve(count());
        for (const auto& v : arrayRef()) copy.push_back(v.deepCopy());
        return Value(std::move(copy));
    }
    if (isDictionary()) {
        Dictionary copy;
        copy.reserve(count());
        for (const auto& [k, v] : dictRef()) copy.set(k, v.deepCopy());
        return Value(std::move(copy));
    }
    return *this;
}

const void* Value::identity() const {
    if (auto a = std::get_if<ArrayPtr>(&storage_)) return a->get();
    if (auto d = std::get_if<DictPtr>(&storage_)) return d->get();
    if (auto o = std::get_if<ObjectPtr>(&storage_)) return o->get();
    return nullptr;
}

bool Value::operator==(const Value& other) const {
    if (isNumber() && other.isNumber()) {
        if (isDouble() || other.isDouble()) return doubleValue() == other.doubleValue();
        return integerValue() == other.integerValue();
    }
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::None:
        case Kind::Null: return true;
        case Kind::String: return string() == other.string();
        case Kind::Data: return dataBytes() == other.dataBytes();
        case Kind::Date: return date() == other.date();
        case Kind::URL: return url() == other.url();
        case Kind::Array: return identity() == other.identity() || arrayRef() == other.arrayRef();
        case Kind::Dictionary: return identity() == other.identity() || dictRef() == other.dictRef();
        case Kind::Object: {
            auto a = object(), b = other.object();
            return a == b || a->isEqual(*b);
        }
        default: return false;
    }
}

// ---------------------------------------------------------------------------
// Dictionary

Dictionary::Dictionary(std::initializer_list<std::pair<std::string_view, Value>> entries) {
    entries_.reserve(entries.size());
    for (const auto& [k, v] : entries) set(std::string(k), v);
}

Dictionary& Dictionary::operator=(const Dictionary& other) {
    if (this != &other) {
        entries_ = other.entries_;
        index_.clear();
        indexValid_ = false;
    }
    return *this;
}

namespace {
std::size_t hashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }
}  // namespace

void Dictionary::rebuildIndex() const {
    std::size_t capacity = 16;
    while (capacity < entries_.size() * 2) capacity *= 2;
    index_.assign(capacity, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) indexInsert(i);
    indexValid_ = true;
}

void Dictionary::indexInsert(std::size_t position) const {
    std::size_t mask = index_.size() - 1;
    std::size_t slot = hashKey(entries_[position].first) & mask;
    while (index_[slot] != 0) slot = (slot + 1) & mask;
    index_[slot] = static_cast<std::uint32_t>(position + 1);
}

std::ptrdiff_t Dictionary::indexOf(std::string_view key) const {
    if (entries_.size() <= kIndexThreshold) {
        for (std::size_t i = 0; i < entries_.size(); ++i)
            if (entries_[i].first == key) return static_cast<std::ptrdiff_t>(i);
        return -1;
    }
    if (!indexValid_) rebuildIndex();
    std::size_t mask = index_.size() - 1;
    for (std::size_t slot = hashKey(key) & mask; index_[slot] != 0; slot = (slot + 1) & mask) {
        std::size_t position = index_[slot] - 1;
        if (entries_[position].first == key) return static_cast<std::ptrdiff_t>(position);
    }
    return -1;
}

const Value* Dictionary::find(std::string_view key) const {
    auto i = indexOf(key);
    return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
}

Value Dictionary::get(std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value();
}

void Dictionary::set(std::string key, Value value) {
    if (value.isNone()) {
        remove(key);
        return;
    }
    auto i = indexOf(key);
    if (i >= 0) {
        entries_[static_cast<std::size_t>(i)].second = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    if (indexValid_) {
        if (entries_.size() * 2 > index_.size())
            rebuildIndex();
        else
            indexInsert(entries_.size() - 1);
    }
}

void Dictionary::appendNew(std::string_view key, Value value) {
    if (value.isNone()) return;
    entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple(std::move(value)));
    if (indexValid_) {
        if (entries_.size() * 2 > index_.size())
            rebuildIndex();
        else
            indexInsert(entries_.size() - 1);
    }
}

bool Dictionary::remove(std::string_view key) {
    auto i = indexOf(key);
    if (i < 0) return false;
    entries_.erase(entries_.begin() + i);
    indexValid_ = false;
    return true;
}

void Dictionary::clear() {
    entries_.clear();
    indexValid_ = false;
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

std::vector<Value> Dictionary::values() const {
    std::vector<Value> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.second);
    return out;
}

bool Dictionary::operator==(const Dictionary& other) const {
    if (size() != other.size()) return false;
    for (const auto& [k, v] : entries_) {
        const Value* o = other.find(k);
        if (!o || !(*o == v)) return false;
    }
    return true;
}

}  // namespace platform
