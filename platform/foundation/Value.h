#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

class URL;
class Value;
class Dictionary;
using Array = std::vector<Value>;

// A point in time: seconds since 1 January 1970 00:00:00 UTC.
struct Date {
    double secondsSince1970 = 0;
    bool operator==(const Date&) const = default;
    auto operator<=>(const Date&) const = default;
};

// The dynamic value of feeds, dictionaries and userInfo.
//
// Kinds follow the phone platform's object model: none (nil, a missing key)
// is distinct from null (JSON null); arrays and dictionaries are reference
// types, so copying a Value shares the container and mutableCopy() copies it
// shallowly. Messages a kind cannot answer raise platform::Exception, as they
// do on the platform; messages to none answer none, 0 or false.
class Value {
public:
    enum class Kind : std::uint8_t {
        None, Null, Bool, Integer, Double, String, Data, Date, URL, Array, Dictionary, Object
    };

    Value() = default;
    Value(std::nullptr_t) {}
    Value(bool b) : storage_(b) {}
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                            !std::is_same_v<T, char>,
                                        int> = 0>
    Value(T i) : storage_(static_cast<std::int64_t>(i)) {}
    Value(double d) : storage_(d) {}
    Value(float f) : storage_(static_cast<double>(f)) {}
    Value(const char* s);
    // A raw pointer would otherwise silently become a Boolean.
    template <class T>
    Value(T*) = delete;
    Value(std::string s) : storage_(std::move(s)) {}
    Value(std::string_view s) : storage_(std::string(s)) {}
    Value(Date d) : storage_(d) {}
    Value(const URL& url);
    Value(Array a);
    Value(Dictionary d);
    Value(ObjectPtr o);
    template <class T, std::enable_if_t<std::is_base_of_v<Object, T> && !std::is_same_v<T, Object>, int> = 0>
    Value(std::shared_ptr<T> o) : Value(std::static_pointer_cast<Object>(std::move(o))) {}

    static Value null();
    static Value data(std::string bytes);
    static Value date(double secondsSince1970) { return Value(Date{secondsSince1970}); }
    static Value array(std::initializer_list<Value> items = {});
    static Value dictionary(std::initializer_list<std::pair<std::string_view, Value>> entries = {});
    // A URL value from text; none when the text is not a URL.
    static Value urlWithString(std::string_view text);

    Kind kind() const { return static_cast<Kind>(storage_.index()); }
    bool isNone() const { return kind() == Kind::None; }
    bool isNull() const { return kind() == Kind::Null; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isInteger() const { return kind() == Kind::Integer; }
    bool isDouble() const { return kind() == Kind::Double; }
    bool isNumber() const { return isBool() || isInteger() || isDouble(); }
    bool isString() const { return kind() == Kind::String; }
    bool isData() const { return kind() == Kind::Data; }
    bool isDate() const { return kind() == Kind::Date; }
    bool isURL() const { return kind() == Kind::URL; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isDictionary() const { return kind() == Kind::Dictionary; }
    bool isObject() const { return kind() == Kind::Object; }
    // The platform class the value would be an instance of ("NSString", "NSNull", ...).
    std::string className() const;

    // --- Readings with the platform's rules ---
    // Numbers read as themselves, strings as their leading number ("12abc" -> 12),
    // none as 0; other kinds raise.
    long long integerValue() const;
    int intValue() const;  // clamped to 32 bits, as the platform's intValue
    double doubleValue() const;
    // Strings: "YES"/"true"/"1"... (first non-blank character Y, y, T, t or a
    // digit 1-9 after optional sign and zeros); numbers: non-zero.
    bool boolValue() const;
    // Text of a string or number; "" for none. Other kinds raise.
    std::string stringValue() const;
    // What "%@" prints: "(null)" for none, "<null>" for null.
    std::string description() const;

    // --- Typed access (no conversion) ---
    const std::string* asString() const { return std::get_if<std::string>(&storage_); }
    const std::string& string() const;  // raises unless a string
    const std::string& dataBytes() const;  // raises unless data
    Date date() const;  // raises unless a date
    const URL& url() const;  // raises unless a URL
    ObjectPtr object() const;  // nullptr unless an object
    template <class T>
    std::shared_ptr<T> objectAs() const { return std::dynamic_pointer_cast<T>(object()); }

    // --- Containers ---
    // The shared container; raise unless the value is one.
    Array& arrayRef() const;
    Dictionary& dictRef() const;
    // objectForKey: none on none, raises on a non-dictionary.
    Value operator[](std::string_view key) const;
    Value operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    Value operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
    // objectAtIndex: none on none, raises on a non-array or an index out of range.
    Value at(std::size_t index) const;
    Value operator[](std::size_t index) const { return at(index); }
    Value operator[](int index) const;
    // Dictionary keys joined by "." (valueForKeyPath: over dictionaries).
    Value valueForKeyPath(std::string_view path) const;
    // Element count of an array or dictionary; 0 for none; raises otherwise.
    std::size_t count() const;
    // setValue:forKey: a none value removes the key.
    void set(std::string_view key, Value value) const;
    void remove(std::string_view key) const;
    // addObject:; none raises.
    void push(Value value) const;
    void insert(std::size_t index, Value value) const;
    void removeAt(std::size_t index) const;
    // A new container with the same elements; other kinds are returned as is.
    Value mutableCopy() const;
    // Containers copied all the way down.
    Value deepCopy() const;
    // Identity of the shared container or object; nullptr for scalars.
    const void* identity() const;

    // isEqual: content equality; numbers compare numerically across kinds.
    bool operator==(const Value& other) const;
    bool operator!=(const Value& other) const { return !(*this == other); }

private:
    struct NullTag {
        bool operator==(const NullTag&) const { return true; }
    };
    using DataPtr = std::shared_ptr<const std::string>;
    using URLPtr = std::shared_ptr<const URL>;
    using ArrayPtr = std::shared_ptr<Array>;
    using DictPtr = std::shared_ptr<Dictionary>;
    using Storage = std::variant<std::monostate, NullTag, bool, std::int64_t, double, std::string, DataPtr,
                                 Date, URLPtr, ArrayPtr, DictPtr, ObjectPtr>;
    [[noreturn]] void unrecognized(const char* selector) const;
    Storage storage_;
};

// An insertion-ordered dictionary with string keys. Replacing a key keeps its
// position; lookups are linear for small dictionaries and hashed for large ones.
class Dictionary {
public:
    using Entry = std::pair<std::string, Value>;

    Dictionary() = default;
    Dictionary(std::initializer_list<std::pair<std::string_view, Value>> entries);
    Dictionary(const Dictionary& other) : entries_(other.entries_) {}
    Dictionary& operator=(const Dictionary& other);
    Dictionary(Dictionary&&) noexcept = default;
    Dictionary& operator=(Dictionary&&) noexcept = default;

    const Value* find(std::string_view key) const;
    Value get(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    void set(std::string key, Value value);  // none removes
    // Adds an entry for a key the caller knows is not present yet (a parser
    // that tracks its keys): set() without the lookup. None is not added.
    void appendNew(std::string_view key, Value value);
    bool remove(std::string_view key);
    void clear();
    void reserve(std::size_t n) { entries_.reserve(n); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<std::string> keys() const;
    std::vector<Value> values() const;
    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const Dictionary& other) const;

private:
    static constexpr std::size_t kIndexThreshold = 12;
    std::ptrdiff_t indexOf(std::string_view key) const;
    void rebuildIndex() const;
    void indexInsert(std::size_t position) const;

    std::vector<Entry> entries_;
    // Open-addressed table of positions + 1 (0 = empty), built on demand.
    mutable std::vector<std::uint32_t> index_;
    mutable bool indexValid_ = false;
};

// Readings of text with the platform's rules, shared by Value and by callers
// that hold plain strings.
namespace text_reading {
long long integerValue(std::string_view s);  // leading integer, clamped to 64 bits
int intValue(std::string_view s);            // leading integer, clamped to 32 bits
double doubleValue(std::string_view s);      // leading decimal number, 0 when none
bool boolValue(std::string_view s);
std::string numberText(double d);  // "%0.16g"-like text of a double ("0.5", "3")
}  // namespace text_reading

}  // namespace platform
