#pragma once

#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <tuple>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

class URL;
class Value;
class Dictionary;
class DictionaryKey;
class DocumentArena;
using Array = std::vector<Value>;

// A point in time: seconds since 1 January 1970 00:00:00 UTC.
struct Date {
    double secondsSince1970 = 0;
    bool operator==(const Date&) const = default;
    auto operator<=>(const Date&) const = default;
};

// The memory of one parsed document: its strings, containers and dictionary
// entries are carved from a few large blocks, which go back to the heap at
// once when the last value of the document is gone. Each container still
// has its own reference count, so parts of a document outlive the rest as
// shared values do; its strings count on the arena itself. Only the parser
// allocates from an open arena; once sealed, containers that grow take their
// memory from the heap, so that values of one document can be changed on
// different threads as any other values can.
class DocumentArena {
public:
    // A new arena, held once by the caller; `expectedBytes` sizes its first block.
    static DocumentArena* create(std::size_t expectedBytes);
    DocumentArena(const DocumentArena&) = delete;
    DocumentArena& operator=(const DocumentArena&) = delete;

    // While the parser builds the document only its thread knows the arena:
    // the holds its pieces take are counted plainly and added at once when
    // it is sealed, which spares an atomic operation per piece.
    void retain() {
        if (!sealed_) {
            ++buildingRefs_;
            return;
        }
        refs_.fetch_add(1, std::memory_order_relaxed);
    }
    void release() {
        if (!sealed_ && buildingRefs_ > 0) {
            --buildingRefs_;
            return;
        }
        if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) destroy();
    }
    // Gives back the hold of a piece being freed: counted with the holds of
    // the piece that contains it when that is being freed on this thread.
    void releasePiece();
    // Gives back `count` holds at once (pieces freed together).
    void release(std::uint32_t count) {
        if (!sealed_) {
            while (count > 0 && buildingRefs_ > 0) {
                --buildingRefs_;
                --count;
            }
            if (count == 0) return;
        }
        if (refs_.fetch_sub(count, std::memory_order_acq_rel) == count) destroy();
    }
    // Memory for the parser; nullptr once sealed.
    void* allocate(std::size_t bytes, std::size_t alignment);
    // A std::string copy of one of the document's strings, made for a reader
    // that asked for one: the strings have no count of their own to free it
    // by, so it stays until the arena goes.
    struct KeptText {
        std::string text;
        KeptText* next = nullptr;
    };
    void keep(KeptText* text) noexcept;
    void seal() {
        if (buildingRefs_) refs_.fetch_add(buildingRefs_, std::memory_order_relaxed);
        buildingRefs_ = 0;
        sealed_ = true;
    }
    bool owns(const void* p) const {
        auto address = reinterpret_cast<std::uintptr_t>(p);
        for (const Block* block = blocks_; block; block = block->next) {
            auto begin = reinterpret_cast<std::uintptr_t>(block);
            if (address - begin < block->size) return true;
        }
        return false;
    }

private:
    struct Block {
        Block* next;
        std::size_t size;
    };
    explicit DocumentArena(std::size_t firstBlock) : nextBlockSize_(firstBlock) {}
    void* allocateSlow(std::size_t bytes, std::size_t alignment);
    void destroy();

    std::atomic<std::uint32_t> refs_{1};
    std::uint32_t buildingRefs_ = 0;
    bool sealed_ = false;
    char* cursor_ = nullptr;
    char* limit_ = nullptr;
    Block* blocks_ = nullptr;
    std::size_t nextBlockSize_;
    std::atomic<KeptText*> kept_{nullptr};
};

// The allocator of dictionary entries: from the document's arena while it is
// being parsed, from the heap otherwise. It holds the arena it points into.
template <class T>
class DocumentAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    DocumentAllocator() noexcept = default;
    explicit DocumentAllocator(DocumentArena* arena) noexcept : arena_(arena) {
        if (arena_) arena_->retain();
    }
    DocumentAllocator(const DocumentAllocator& other) noexcept : DocumentAllocator(other.arena_) {}
    template <class U>
    DocumentAllocator(const DocumentAllocator<U>& other) noexcept : DocumentAllocator(other.arena()) {}
    DocumentAllocator& operator=(const DocumentAllocator& other) noexcept {
        if (other.arena_) other.arena_->retain();
        if (arena_) arena_->release();
        arena_ = other.arena_;
        return *this;
    }
    ~DocumentAllocator() {
        if (arena_) arena_->releasePiece();
    }

    T* allocate(std::size_t n) {
        if (arena_) {
            if (void* p = arena_->allocate(n * sizeof(T), alignof(T))) return static_cast<T*>(p);
        }
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (!arena_ || !arena_->owns(p)) std::allocator<T>().deallocate(p, n);
    }
    // A copy of a parsed container is an ordinary one.
    DocumentAllocator select_on_container_copy_construction() const noexcept { return DocumentAllocator(); }
    DocumentArena* arena() const noexcept { return arena_; }
    friend bool operator==(const DocumentAllocator& a, const DocumentAllocator& b) noexcept {
        return a.arena_ == b.arena_;
    }

private:
    DocumentArena* arena_ = nullptr;
};

// The dynamic value of feeds, dictionaries and userInfo.
//
// Kinds follow the phone platform's object model: none (nil, a missing key)
// is distinct from null (JSON null); arrays and dictionaries are reference
// types, so copying a Value shares the container and mutableCopy() copies it
// shallowly. Messages a kind cannot answer raise platform::Exception, as they
// do on the platform; messages to none answer none, 0 or false.
//
// Strings, data and URLs are immutable and shared too: copying a Value never
// copies text.
class Value {
public:
    enum class Kind : std::uint8_t {
        None, Null, Bool, Integer, Double, String, Data, Date, URL, Array, Dictionary, Object
    };

    Value() noexcept { payload_.integer = 0; }
    Value(std::nullptr_t) noexcept : Value() {}
    Value(bool b) noexcept : head_(headOf(Kind::Bool)) { payload_.boolean = b; }
    template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                            !std::is_same_v<T, char>,
                                        int> = 0>
    Value(T i) noexcept : head_(headOf(Kind::Integer)) {
        payload_.integer = static_cast<std::int64_t>(i);
    }
    Value(double d) noexcept : head_(headOf(Kind::Double)) { payload_.number = d; }
    Value(float f) noexcept : Value(static_cast<double>(f)) {}
    Value(const char* s);
    // A raw pointer would otherwise silently become a Boolean.
    template <class T>
    Value(T*) = delete;
    Value(std::string s);
    Value(std::string_view s);
    Value(const DictionaryKey& key);
    Value(Date d) noexcept : head_(headOf(Kind::Date)) { payload_.number = d.secondsSince1970; }
    Value(const URL& url);
    Value(Array a);
    Value(Dictionary d);
    Value(ObjectPtr o);
    template <class T, std::enable_if_t<std::is_base_of_v<Object, T> && !std::is_same_v<T, Object>, int> = 0>
    Value(std::shared_ptr<T> o) : Value(std::static_pointer_cast<Object>(std::move(o))) {}

    Value(const Value& other) noexcept;
    Value(Value&& other) noexcept : head_(other.head_) {
        payload_.integer = other.payload_.integer;
        other.head_ = 0;
        other.payload_.integer = 0;
    }
    Value& operator=(const Value& other) noexcept;
    Value& operator=(Value&& other) noexcept {
        if (this != &other) {
            // The old payload may own `other` (a value assigned from inside its
            // own container): take the new one first.
            Value old(std::move(*this));
            head_ = other.head_;
            payload_.integer = other.payload_.integer;
            other.head_ = 0;
            other.payload_.integer = 0;
        }
        return *this;
    }
    ~Value() {
        if (ownsPayload()) releasePayload();
    }

    static Value null();
    static Value data(std::string bytes);
    static Value date(double secondsSince1970) { return Value(Date{secondsSince1970}); }
    static Value array(std::initializer_list<Value> items = {});
    static Value dictionary(std::initializer_list<std::pair<std::string_view, Value>> entries = {});
    // A URL value from text; none when the text is not a URL.
    static Value urlWithString(std::string_view text);
    // Values of a document being parsed, carved from its open arena.
    static Value documentString(DocumentArena& arena, std::string_view text);
    static Value documentArray(DocumentArena& arena, std::size_t capacity);
    static Value documentDictionary(DocumentArena& arena, std::size_t capacity);
    // The shared none that lookups answer for a missing key.
    static const Value& none() noexcept;

    Kind kind() const { return static_cast<Kind>(static_cast<std::uint8_t>(head_)); }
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
    // A string's text as a std::string; a parsed document's strings make that
    // copy on the first request, so readers that can take a view should.
    const std::string* asString() const;
    const std::string& string() const;  // raises unless a string
    std::string_view stringView() const;  // raises unless a string; no copy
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
    // objectForKey: none on none, raises on a non-dictionary. The answer lives
    // as long as the container holds it.
    const Value& operator[](std::string_view key) const;
    const Value& operator[](const char* key) const { return (*this)[std::string_view(key)]; }
    const Value& operator[](const std::string& key) const { return (*this)[std::string_view(key)]; }
    const Value& operator[](const DictionaryKey& key) const;
    // objectAtIndex: none on none, raises on a non-array or an index out of range.
    const Value& at(std::size_t index) const;
    const Value& operator[](std::size_t index) const { return at(index); }
    const Value& operator[](int index) const;
    // Dictionary keys joined by "." (valueForKeyPath: over dictionaries).
    const Value& valueForKeyPath(std::string_view path) const;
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
    struct Box;
    struct StringBox;
    struct InlineStringBox;
    struct URLBox;
    struct ArrayBox;
    struct DictBox;
    struct ObjectBox;
    // Objects sit in a box of their own rather than in the payload, so that
    // a Value takes two words, not three: most values are never objects.
    union Payload {
        bool boolean;
        std::int64_t integer;
        double number;
        Box* box;
        InlineStringBox* documentText;
    };
    static const Value kNone;
    static constexpr std::uint64_t headOf(Kind kind) noexcept { return static_cast<std::uint8_t>(kind); }
    Value(Kind kind, Box* box) noexcept : head_(headOf(kind)) { payload_.box = box; }
    static Box* sharedEmptyString() noexcept;
    bool ownsPayload() const noexcept { return kind() >= Kind::String && kind() != Kind::Date; }
    // The arena of a parsed document's string; nullptr for every other value.
    DocumentArena* documentArena() const noexcept {
        return reinterpret_cast<DocumentArena*>(static_cast<std::uintptr_t>(head_ >> 8));
    }
    void copyPayload(const Value& other) noexcept;
    void releasePayload() noexcept;
    [[noreturn]] void unrecognized(const char* selector) const;

    // The kind in the low byte. A parsed document's string carries its
    // document's arena in the bytes above and holds the arena, not its own
    // box: copying and dropping such strings never touches their text, which
    // a long list's rows would otherwise reach for long after it left the caches.
    std::uint64_t head_ = 0;
    Payload payload_;
};
static_assert(sizeof(Value) == 16, "a Value is two words");

// The key of a dictionary entry, in two words: text of up to 15 bytes sits
// in the key itself, with its length in the last byte, so most keys cost no
// allocation and copy as plain words; longer text is a shared immutable
// record, carved from the document's arena while a document is parsed.
class DictionaryKey {
public:
    DictionaryKey() noexcept : words_{0, 0} {}
    DictionaryKey(std::string_view text) {
        if (!shortWords(text, words_)) assignLong(text, nullptr);
    }
    DictionaryKey(const std::string& text) : DictionaryKey(std::string_view(text)) {}
    DictionaryKey(const char* text) : DictionaryKey(std::string_view(text)) {}
    // A key of a document being parsed: long text goes to its open arena.
    DictionaryKey(DocumentArena& arena, std::string_view text) {
        if (!shortWords(text, words_)) assignLong(text, &arena);
    }
    DictionaryKey(const DictionaryKey& other) noexcept : words_{other.words_[0], other.words_[1]} {
        if (other.isLong()) retainRecord();
    }
    DictionaryKey(DictionaryKey&& other) noexcept : words_{other.words_[0], other.words_[1]} {
        other.words_[0] = other.words_[1] = 0;
    }
    DictionaryKey& operator=(const DictionaryKey& other) noexcept {
        DictionaryKey copy(other);
        return *this = std::move(copy);
    }
    DictionaryKey& operator=(DictionaryKey&& other) noexcept {
        if (this != &other) {
            if (isLong()) releaseRecord();
            words_[0] = other.words_[0];
            words_[1] = other.words_[1];
            other.words_[0] = other.words_[1] = 0;
        }
        return *this;
    }
    ~DictionaryKey() {
        if (isLong()) releaseRecord();
    }

    const char* data() const noexcept {
        return isLong() ? reinterpret_cast<const char*>(words_[0]) : reinterpret_cast<const char*>(words_);
    }
    std::size_t size() const noexcept { return isLong() ? static_cast<std::uint32_t>(words_[1]) : tag(); }
    bool empty() const noexcept { return size() == 0; }
    std::string_view view() const noexcept { return {data(), size()}; }
    operator std::string_view() const noexcept { return view(); }
    operator std::string() const { return std::string(view()); }
    std::string str() const { return std::string(view()); }

    friend bool operator==(const DictionaryKey& a, const DictionaryKey& b) noexcept {
        if (!a.isLong() || !b.isLong()) return a.words_[0] == b.words_[0] && a.words_[1] == b.words_[1];
        return a.view() == b.view();
    }
    friend bool operator==(const DictionaryKey& a, std::string_view b) noexcept { return a.view() == b; }
    friend bool operator==(const DictionaryKey& a, const std::string& b) noexcept { return a.view() == b; }
    friend bool operator==(const DictionaryKey& a, const char* b) noexcept { return a.view() == b; }
    friend auto operator<=>(const DictionaryKey& a, const DictionaryKey& b) noexcept { return a.view() <=> b.view(); }
    friend auto operator<=>(const DictionaryKey& a, std::string_view b) noexcept { return a.view() <=> b; }
    friend auto operator<=>(const DictionaryKey& a, const std::string& b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend auto operator<=>(const DictionaryKey& a, const char* b) noexcept {
        return a.view() <=> std::string_view(b);
    }
    friend std::string operator+(const DictionaryKey& a, std::string_view b) {
        std::string out(a.view());
        out += b;
        return out;
    }
    friend std::string operator+(std::string_view a, const DictionaryKey& b) {
        std::string out(a);
        out += b.view();
        return out;
    }

    // The words a short key of this text would hold; false when the text is long.
    [[gnu::always_inline]] static bool shortWords(std::string_view text, std::uint64_t (&words)[2]) noexcept {
        const std::size_t n = text.size();
        if (n > kMaxShort) return false;
        // Loads that overlap rather than a byte count for memcpy: keys are
        // read by the million.
        const char* p = text.data();
        std::uint64_t low = 0, high = 0;
        if (n >= 8) {
            std::memcpy(&low, p, 8);
            if (n > 8) {
                std::memcpy(&high, p + n - 8, 8);
                high >>= (16 - n) * 8;
            }
        } else if (n >= 4) {
            std::uint32_t first, last;
            std::memcpy(&first, p, 4);
            std::memcpy(&last, p + n - 4, 4);
            low = first | (static_cast<std::uint64_t>(last) << ((n - 4) * 8));
        } else if (n > 0) {
            low = static_cast<unsigned char>(p[0]) |
                  (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n / 2])) << (n / 2 * 8)) |
                  (static_cast<std::uint64_t>(static_cast<unsigned char>(p[n - 1])) << ((n - 1) * 8));
        }
        words[0] = low;
        words[1] = high | (static_cast<std::uint64_t>(n) << 56);
        return true;
    }
    bool hasWords(const std::uint64_t (&words)[2]) const noexcept {
        return words_[0] == words[0] && words_[1] == words[1];
    }

private:
    static_assert(std::endian::native == std::endian::little, "short keys keep their length in the last byte");
    static constexpr std::size_t kMaxShort = 15;
    static constexpr std::uint8_t kLongTag = 0x80;
    std::uint8_t tag() const noexcept { return static_cast<std::uint8_t>(words_[1] >> 56); }
    bool isLong() const noexcept { return tag() == kLongTag; }
    void assignLong(std::string_view text, DocumentArena* arena);
    void retainRecord() const noexcept;
    void releaseRecord() noexcept;

    // Short: the text, zero bytes, then the length in the top byte of the
    // second word. Long: the record's text, then its length in the low half
    // of the second word and kLongTag in its top byte.
    std::uint64_t words_[2];
};

std::ostream& operator<<(std::ostream& out, const DictionaryKey& key);

// An insertion-ordered dictionary with string keys. Replacing a key keeps its
// position; lookups are linear for small dictionaries and hashed for large ones.
// Any number of threads may read one at once, as a parsed document's values
// are read; a change needs the dictionary to itself.
class Dictionary {
public:
    using Entry = std::pair<DictionaryKey, Value>;
    using Entries = std::vector<Entry, DocumentAllocator<Entry>>;

    Dictionary() = default;
    explicit Dictionary(DocumentArena* arena) : entries_(DocumentAllocator<Entry>(arena)) {}
    Dictionary(std::initializer_list<std::pair<std::string_view, Value>> entries);
    Dictionary(const Dictionary& other) : entries_(other.entries_) {}
    Dictionary& operator=(const Dictionary& other);
    Dictionary(Dictionary&& other) noexcept
        : entries_(std::move(other.entries_)), index_(other.index_.load(std::memory_order_relaxed)) {
        other.index_.store(nullptr, std::memory_order_relaxed);
    }
    Dictionary& operator=(Dictionary&& other) noexcept;
    ~Dictionary() { delete index_.load(std::memory_order_relaxed); }

    const Value* find(std::string_view key) const;
    // The value for the key; the shared none when missing.
    const Value& get(std::string_view key) const;
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    void set(DictionaryKey key, Value value);  // none removes
    // Adds an entry for a key the caller knows is not present yet (a parser
    // that tracks its keys): set() without the lookup. None is not added.
    void appendNew(DictionaryKey key, Value value) {
        if (value.isNone()) return;
        entries_.emplace_back(std::move(key), std::move(value));
        if (index_.load(std::memory_order_relaxed)) indexAppended();
    }
    // The same for a parser: a long key goes to the document's open arena. The
    // key is made in its entry, not copied there.
    void appendNew(DocumentArena& arena, std::string_view key, Value value) {
        if (value.isNone()) return;
        entries_.emplace_back(std::piecewise_construct, std::forward_as_tuple(arena, key),
                              std::forward_as_tuple(std::move(value)));
        if (index_.load(std::memory_order_relaxed)) indexAppended();
    }
    bool remove(std::string_view key);
    void clear();
    void reserve(std::size_t n) { entries_.reserve(n); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    std::vector<std::string> keys() const;
    std::vector<Value> values() const;
    const Entries& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool operator==(const Dictionary& other) const;

private:
    using Index = std::vector<std::uint32_t>;
    static constexpr std::size_t kIndexThreshold = 32;
    std::ptrdiff_t indexOf(std::string_view key) const;
    const Index& publishedIndex() const;
    Index* newIndex() const;
    void indexInsert(Index& index, std::size_t position) const;
    void indexAppended();
    void dropIndex() noexcept;

    Entries entries_;
    // Open-addressed table of positions + 1 (0 = empty), built on the first
    // lookup of a large dictionary. A pointer, as most dictionaries of a
    // parsed document are small and would otherwise each carry an empty table;
    // atomic, as that first lookup may come from several readers at once.
    mutable std::atomic<Index*> index_{nullptr};
};

// Asks the caches for the item at `index` of a list ahead of reading it.
// A parsed document's containers lie one after another in its memory, each
// list item over a few kilobytes; once a long list outgrows the caches, a row
// built from an item not asked for ahead waits on its lines one by one.
// Harmless on any list: what is not a container asks for nothing.
void prefetchListItem(const Array& items, std::size_t index) noexcept;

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
