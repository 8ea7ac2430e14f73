/*
 * Implements a value of changing kind whose payload sits in the value itself (numbers, dates) or
 * in a counted box its copies share, together with the insertion-ordered dictionary it uses and
 * the arena that parsed documents are laid out in. A document's containers and long keys keep a
 * count of their own and hold the arena once each, while its strings have no count, so that each
 * value of one holds the arena directly. Freeing a piece of a document runs its destructor, but
 * its bytes stay until the arena is destroyed. Conversions raise an exception for kinds that
 * cannot answer them.
 */
#include "platform/foundation/Value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <new>
#include <ostream>
#include <stdexcept>
#include <algorithm>

#include <sys/mman.h>

#include "platform/foundation/Exception.h"
#include "platform/foundation/URL.h"

namespace platform {

// The address tells apart two objects of one class; className() supplies the part that depends on
// the object.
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

// Reads the leading number and ignores what follows, so "  -12abc" gives -12 and "abc" gives 0.
// The digits are gathered without their sign in an unsigned variable, and a result outside the
// range is clamped to the nearest limit.
long long integerValue(std::string_view s) {
    std::size_t i = skipBlanks(s);
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    unsigned long long magnitude = 0;
    bool overflow = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        unsigned digit = static_cast<unsigned>(s[i] - '0');
        // Tests before multiplying, since an unsigned overflow would wrap unnoticed. At a
        // magnitude of 1844674407370955161 the digit 5 still fits and gives ULLONG_MAX, while the
        // digit 6 lowers the bound to 1844674407370955160 and counts as overflow.
        if (magnitude > (ULLONG_MAX - digit) / 10) {
            overflow = true;
            break;
        }
        magnitude = magnitude * 10 + digit;
    }
    if (negative) {
        if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX) + 1) return LLONG_MIN;
        // The magnitude of LLONG_MIN is one more than LLONG_MAX, so it cannot be made by negating
        // a long long and is returned by name.
        return magnitude == static_cast<unsigned long long>(LLONG_MAX) + 1 ? LLONG_MIN
                                                                             : -static_cast<long long>(magnitude);
    }
    if (overflow || magnitude > static_cast<unsigned long long>(LLONG_MAX)) return LLONG_MAX;
    return static_cast<long long>(magnitude);
}

// Clamps a second time for the narrower type: "3000000000" fits a long long but gives INT_MAX
// here.
int intValue(std::string_view s) {
    long long v = integerValue(s);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

// Finds the extent of the number by hand before converting it, because std::from_chars takes
// neither leading blanks nor a plus sign and would accept words such as "inf". "+.5e3x" is cut to
// ".5e3" and gives 500.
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
    // A sign or a point alone is no number. This also turns away "inf" and "nan", which have no
    // leading digits.
    if (digits == 0) return 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        std::size_t e = i + 1;
        if (e < s.size() && (s[e] == '+' || s[e] == '-')) ++e;
        // The exponent is taken in only when a digit follows, so "1e" and "1e+" read as 1 and the
        // letter counts as trailing text.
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

// Looks at one character after the blanks, one sign and the leading zeros: "-007" is true because
// of the 7 and "Yes" because of the Y, while "000", "no" and "0x1" are false.
bool boolValue(std::string_view s) {
    std::size_t i = skipBlanks(s);
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    while (i < s.size() && s[i] == '0') ++i;
    if (i >= s.size()) return false;
    char c = s[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

// Writes whole numbers below 1e15 without an exponent, so 100000 gives "100000" where %g at its
// shortest would give "1e+05". Other finite numbers get the fewest digits that read back to the
// same double: 0.1 gives "0.1", not "0.10000000000000001".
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
// DocumentArena

namespace {

// The first block of the last large document freed, kept for the next one:
// a feed is parsed again and again at about the same size, and a block
// still mapped and warm spares the next parse its page faults and the
// heap's sorting of the small blocks freed meanwhile. One block at most.
std::atomic<void*> documentArenaSpareBlock{nullptr};
// Smaller blocks come cheaply from the heap's free lists.
constexpr std::size_t kDocumentArenaSpareMin = std::size_t{128} << 10;
// Equal to the largest size that create() and the growth in allocateSlow() ask for by themselves.
// A first block made larger than this for one big request is freed rather than kept.
constexpr std::size_t kDocumentArenaSpareMax = std::size_t{64} << 20;

// Large blocks sit on huge pages where the system offers them on request:
// a long feed's tree otherwise spans more pages than the address cache holds.
constexpr std::size_t kDocumentArenaHugePage = std::size_t{2} << 20;
constexpr std::size_t kDocumentArenaHugeMin = 2 * kDocumentArenaHugePage;

// Blocks from 4 MiB up start on a 2 MiB boundary, and the advice covers their whole huge pages:
// the first 4 MiB of a 5 MiB block. Its result is ignored, as the memory can be used whether or
// not the system follows the advice.
void* documentArenaNewBlock(std::size_t size) {
    if (size < kDocumentArenaHugeMin) return ::operator new(size);
    void* block = ::operator new(size, std::align_val_t{kDocumentArenaHugePage});
    ::madvise(block, size & ~(kDocumentArenaHugePage - 1), MADV_HUGEPAGE);
    return block;
}

// The size must be the one the block was made with, because it decides between the plain and the
// aligned form of delete, which has to match the form of new. Block::size keeps it for this
// purpose.
void documentArenaDeleteBlock(void* block, std::size_t size) {
    if (size < kDocumentArenaHugeMin) ::operator delete(block);
    else ::operator delete(block, std::align_val_t{kDocumentArenaHugePage});
}

}  // namespace

// The estimate sizes the first block, which is made at the first allocation and not here. The
// clamp keeps it between 1 KiB and 64 MiB, whatever the caller expects.
DocumentArena* DocumentArena::create(std::size_t expectedBytes) {
    return new DocumentArena(std::clamp<std::size_t>(expectedBytes, 1024, std::size_t{64} << 20));
}

// Moves the cursor up to the alignment, which must be a power of two, then past the bytes: with an
// alignment of 8, a cursor ending in 0x03 yields an address ending in 0x08. A sealed arena answers
// null, and the callers in this file then use the heap instead.
void* DocumentArena::allocate(std::size_t bytes, std::size_t alignment) {
    if (sealed_) return nullptr;
    auto at = (reinterpret_cast<std::uintptr_t>(cursor_) + alignment - 1) & ~(alignment - 1);
    if (cursor_ && at + bytes <= reinterpret_cast<std::uintptr_t>(limit_)) {
        cursor_ = reinterpret_cast<char*>(at + bytes);
        return reinterpret_cast<void*>(at);
    }
    return allocateSlow(bytes, alignment);
}

void* DocumentArena::allocateSlow(std::size_t bytes, std::size_t alignment) {
    // Leaves room for the block's header and the worst alignment gap besides the bytes, so the
    // allocate() call at the end fits in the new block and does not come back here.
    std::size_t size = std::max(nextBlockSize_, bytes + alignment + sizeof(Block));
    Block* block = nullptr;
    // The spare block serves a first block it fits without wasting half.
    if (!blocks_ && size >= kDocumentArenaSpareMin) {
        // Taking the spare by exchange gives it to one thread only. Its header is still filled in
        // from its last use, so its size can be read straight away.
        if (auto* spare = static_cast<Block*>(documentArenaSpareBlock.exchange(nullptr, std::memory_order_acquire))) {
            // For a need of 1 MiB a spare of 1.5 MiB is taken, but one of 3 MiB is not, as its
            // half is already more than the need.
            if (spare->size >= size && spare->size / 2 <= size) {
                block = spare;
                // The real size must replace the wanted one: it sets the limit below, and it later
                // picks the matching form of delete.
                size = spare->size;
            } else if (auto* other = static_cast<Block*>(documentArenaSpareBlock.exchange(spare, std::memory_order_acq_rel))) {
                // A spare that does not fit goes back in its place. If another thread has put its
                // own block there meanwhile, that one comes out of the exchange and is freed, so
                // neither is lost.
                documentArenaDeleteBlock(other, other->size);
            }
        }
    }
    if (!block) block = static_cast<Block*>(documentArenaNewBlock(size));
    block->next = blocks_;
    block->size = size;
    blocks_ = block;
    // What was left of the previous block is given up here, since the cursor serves one block at a
    // time. The block itself stays on the list for destroy().
    cursor_ = reinterpret_cast<char*>(block + 1);
    limit_ = reinterpret_cast<char*>(block) + size;
    // The first block is the caller's estimate of the whole document; what
    // overflows it comes in smaller blocks that grow by half each time, so
    // that a near miss leaves little unused and a bad one takes few blocks.
    std::size_t next = block->next ? nextBlockSize_ + nextBlockSize_ / 2 : nextBlockSize_ / 16;
    // After a first block of 1 MiB the next ones are 64 KiB, 96 KiB and 144 KiB. The lower bound
    // matters for small documents, where a sixteenth of 1 KiB would be only 64 bytes.
    nextBlockSize_ = std::clamp<std::size_t>(next, 1024, std::size_t{64} << 20);
    return allocate(bytes, alignment);
}

// Pushes onto a list that several readers may be adding to at once. A failed exchange reloads the
// head, so the link has to be set again on each round; the release order lets destroy() see the
// finished text.
void DocumentArena::keep(KeptText* text) noexcept {
    KeptText* head = kept_.load(std::memory_order_relaxed);
    do text->next = head;
    while (!kept_.compare_exchange_weak(head, text, std::memory_order_release, std::memory_order_relaxed));
}

// Runs no destructors for the pieces in the blocks, only for the kept texts, which are separate
// heap objects. Nothing may use the arena or a piece of it afterwards.
void DocumentArena::destroy() {
    for (KeptText* text = kept_.load(std::memory_order_acquire); text;) {
        KeptText* next = text->next;
        delete text;
        text = next;
    }
    for (Block* block = blocks_; block;) {
        Block* next = block->next;
        // Blocks are added at the front of the list, so the one without a successor is the first,
        // sized by the document's estimate. It becomes the spare if its size is in bounds, and the
        // spare it displaces is freed.
        if (!next && block->size >= kDocumentArenaSpareMin && block->size <= kDocumentArenaSpareMax) {
            if (auto* other = static_cast<Block*>(documentArenaSpareBlock.exchange(block, std::memory_order_acq_rel)))
                documentArenaDeleteBlock(other, other->size);
        } else {
            documentArenaDeleteBlock(block, block->size);
        }
        block = next;
    }
    delete this;
}

// ---------------------------------------------------------------------------
// Value

// Shared payloads carry their own count; those of a parsed document live in
// its arena and hold it.
struct Value::Box {
    // Starts at one for the value that makes the box. Copies of a value raise this count and not
    // the arena's, because the box as a whole holds the arena once.
    std::atomic<std::uint32_t> refs{1};
    DocumentArena* arena = nullptr;
};
// Serves both strings and data; the kind in the value's head tells which of them the text is.
struct Value::StringBox : Box {
    std::string text;
};
// The strings of a parsed document: the characters sit right after the box,
// in the arena, so a string costs no block of its own, and its values count
// on the arena (Value::documentArena). A reader that needs a std::string gets
// a copy made on its first request, kept by the arena.
struct Value::InlineStringBox {
    std::uint32_t size = 0;
    mutable std::atomic<DocumentArena::KeptText*> standard{nullptr};

    const char* chars() const { return reinterpret_cast<const char*>(this + 1); }
    std::string_view view() const { return {chars(), size}; }
    const std::string& standardString(DocumentArena& arena) const {
        if (auto* made = standard.load(std::memory_order_acquire)) return made->text;
        auto* made = new DocumentArena::KeptText{std::string(chars(), size)};
        DocumentArena::KeptText* expected = nullptr;
        // Two readers may both have made a copy. One publishes its own, and the other deletes its
        // copy and returns the published one, so that all readers get the same address.
        if (!standard.compare_exchange_strong(expected, made, std::memory_order_acq_rel)) {
            delete made;
            return expected->text;
        }
        // Only the reader that published the copy hands it over, so the arena's list has it once
        // and destroy() deletes it once.
        arena.keep(made);
        return made->text;
    }
};


struct Value::URLBox : Box {
    URL url;
};
struct Value::ArrayBox : Box {
    Array items;
};
struct Value::DictBox : Box {
    Dictionary dictionary;
};
struct Value::ObjectBox : Box {
    ObjectPtr object;
};

namespace {

// While a piece of a document frees the pieces inside it, their holds on
// the document's memory are counted here and given back with its own in one
// step: the piece being freed keeps the memory alive until then.
struct ArenaReleaseBatch {
    DocumentArena* arena = nullptr;
    std::uint32_t pending = 0;
};
// The library is linked, never loaded later, so its thread data can sit in
// the threads' initial block and be reached without a call.
__attribute__((tls_model("initial-exec"))) thread_local ArenaReleaseBatch arenaReleaseBatch;

// Ends a box whose last holder is gone. A heap box is simply deleted; for an arena box only the
// destructor runs, and the hold on the arena is given back. The arena must be read first, as the
// box cannot be used after its destructor.
template <class B>
void destroyBox(B* box) noexcept {
    DocumentArena* arena = box->arena;
    if (!arena) {
        delete box;
        return;
    }
    ArenaReleaseBatch& batch = arenaReleaseBatch;
    if (batch.arena == arena) {
        // Nested in a piece of the same document: the outermost destroyBox() call gives this hold
        // back with its own.
        box->~B();
        ++batch.pending;
        return;
    }
    // A piece inside another document's piece being freed.
    if (batch.arena) {
        // The batch belongs to the outer document and must stay as it is, so this piece gives back
        // its own hold at once.
        box->~B();
        arena->release();
        return;
    }
    batch.arena = arena;
    box->~B();
    // An array of three strings of its document counts three holds while its destructor runs and
    // adds its own, so release() is called once with 4. The batch is cleared before that call,
    // which may be the arena's last, so that it does not go on naming an arena that is gone.
    std::uint32_t holds = batch.pending + 1;
    batch = {};
    arena->release(holds);
}

// Counts the hold of a piece of `arena` with those of the piece of the same
// document being freed on this thread, if there is one.
inline bool countWithPieceBeingFreed(const DocumentArena* arena) noexcept {
    // A false answer means nothing was counted, and the caller must release the arena itself. A
    // true one leaves the release to the destroyBox() call that opened the batch.
    ArenaReleaseBatch& batch = arenaReleaseBatch;
    if (batch.arena != arena) return false;
    ++batch.pending;
    return true;
}

}  // namespace

// For pieces that are not boxes, such as the records of long keys, so that they share the batch of
// the dictionary being freed.
void DocumentArena::releasePiece() {
    if (!countWithPieceBeingFreed(this)) release();
}

// ---------------------------------------------------------------------------
// DictionaryKey

namespace {

// The text of a long key, with its count; a parsed document's sit in its
// arena and hold it.
struct KeyRecord {
    std::atomic<std::uint32_t> refs{1};
    DocumentArena* arena = nullptr;
    char* chars() { return reinterpret_cast<char*>(this + 1); }
    // A key stores the address of its characters, which start right after the record, so stepping
    // back one record from them finds the count. It is valid for long keys only.
    static KeyRecord* of(std::uint64_t charsWord) {
        return reinterpret_cast<KeyRecord*>(charsWord) - 1;
    }
};

}  // namespace

// Puts the text after a record in the arena, or on the heap when there is no arena or it is
// sealed. The record's arena field stays null on the heap, and releaseRecord() relies on that to
// know who frees the memory.
void DictionaryKey::assignLong(std::string_view text, DocumentArena* arena) {
    if (text.size() > UINT32_MAX) throw std::length_error("dictionary key too long");
    void* memory = arena ? arena->allocate(sizeof(KeyRecord) + text.size(), alignof(KeyRecord)) : nullptr;
    KeyRecord* record;
    if (memory) {
        record = new (memory) KeyRecord;
        record->arena = arena;
        // One hold for the record, however many keys come to share it. releaseRecord() gives it
        // back when the last of them goes.
        arena->retain();
    } else {
        record = new (::operator new(sizeof(KeyRecord) + text.size())) KeyRecord;
    }
    std::memcpy(record->chars(), text.data(), text.size());
    words_[0] = reinterpret_cast<std::uint64_t>(record->chars());
    // The length takes the low 32 bits, which is why longer texts are refused above, and the tag
    // takes the top byte. A text of 20 bytes gives a low half of 20.
    words_[1] = static_cast<std::uint64_t>(text.size()) | (static_cast<std::uint64_t>(kLongTag) << 56);
}

std::ostream& operator<<(std::ostream& out, const DictionaryKey& key) { return out << key.view(); }

void DictionaryKey::retainRecord() const noexcept {
    // Relaxed order is enough, because the key being copied already holds the record and keeps it
    // alive.
    KeyRecord::of(words_[0])->refs.fetch_add(1, std::memory_order_relaxed);
}

void DictionaryKey::releaseRecord() noexcept {
    KeyRecord* record = KeyRecord::of(words_[0]);
    // The only holder needs no atomic decrement: nobody else can add one.
    if (record->refs.load(std::memory_order_acquire) != 1 &&
        record->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    if (DocumentArena* arena = record->arena) {
        // Its memory goes with the arena's.
        arena->releasePiece();
        return;
    }
    ::operator delete(record);
}

// The one none value that lookups return by reference for a missing key or a none receiver. It is
// static so that such a reference outlives the call.
const Value Value::kNone;

const Value& Value::none() noexcept { return kNone; }

// The head must be copied first, since copyPayload() reads the kind and the arena from it.
Value::Value(const Value& other) noexcept : head_(other.head_) { copyPayload(other); }

Value& Value::operator=(const Value& other) noexcept {
    if (this != &other) {
        // Takes the new hold before the old one is dropped. In v = v[0] the source lives inside
        // the payload that is being replaced and would otherwise be freed before it was read.
        Value copy(other);
        *this = std::move(copy);
    }
    return *this;
}

// Copies the payload's bits whatever the kind, then counts the new holder in the one place that
// applies: on the arena for a document's string, on the box for other boxed kinds, and nowhere for
// kinds kept in the value itself.
void Value::copyPayload(const Value& other) noexcept {
    payload_.integer = other.payload_.integer;
    if (DocumentArena* arena = documentArena()) arena->retain();
    else if (ownsPayload()) payload_.box->refs.fetch_add(1, std::memory_order_relaxed);
}

// Expects a value that owns a payload. A document's string has no box count, so it gives back an
// arena hold; everything else lowers its box's count, and the last holder destroys the box.
void Value::releasePayload() noexcept {
    if (DocumentArena* arena = documentArena()) {
        // Its memory goes with the arena's.
        if (countWithPieceBeingFreed(arena)) {
            // A piece of its own document being freed: the walk goes through
            // the document in the order of its memory, and reading the text
            // on the way keeps it a stream the processor reads ahead of, where
            // skipping it would leave each container that follows a miss.
            const std::uint32_t size = payload_.documentText->size;
            asm volatile("" : : "r"(size));
            return;
        }
        arena->release();
        return;
    }
    Box* box = payload_.box;
    // The only holder needs no atomic decrement: nobody else can add one.
    if (box->refs.load(std::memory_order_acquire) != 1 && box->refs.fetch_sub(1, std::memory_order_acq_rel) != 1)
        return;
    // Box has no virtual destructor, so the kind must pick the real type. A kind missing here
    // would leak its box.
    switch (kind()) {
        case Kind::String:
        case Kind::Data: destroyBox(static_cast<StringBox*>(box)); break;
        case Kind::URL: destroyBox(static_cast<URLBox*>(box)); break;
        case Kind::Array: destroyBox(static_cast<ArrayBox*>(box)); break;
        case Kind::Dictionary: destroyBox(static_cast<DictBox*>(box)); break;
        case Kind::Object: destroyBox(static_cast<ObjectBox*>(box)); break;
        default: break;
    }
}

// A null pointer leaves the value none, which is not the same as the empty string.
Value::Value(const char* s) {
    if (s) *this = Value(std::string_view(s));
}
// Every empty text shares one box: rows and defaults make many, and a text
// never changes.
Value::Value(std::string s) : head_(headOf(Kind::String)) {
    if (s.empty()) {
        payload_.box = sharedEmptyString();
        return;
    }
    auto* box = new StringBox;
    box->text = std::move(s);
    payload_.box = box;
}
Value::Value(std::string_view s) : head_(headOf(Kind::String)) {
    if (s.empty()) {
        payload_.box = sharedEmptyString();
        return;
    }
    auto* box = new StringBox;
    box->text.assign(s.data(), s.size());
    payload_.box = box;
}

Value::Value(const DictionaryKey& key) : Value(key.view()) {}

Value::Box* Value::sharedEmptyString() noexcept {
    // Never freed: its count starts far above what holders can give back.
    static StringBox* const box = [] {
        auto* made = new StringBox;
        made->refs.store(1u << 30, std::memory_order_relaxed);
        return made;
    }();
    // Each value takes a count of its own, so that copying and releasing need no special case for
    // this box.
    box->refs.fetch_add(1, std::memory_order_relaxed);
    return box;
}
Value::Value(const URL& url) : head_(headOf(Kind::URL)) {
    auto* box = new URLBox{{}, url};
    payload_.box = box;
}
Value::Value(Array a) : head_(headOf(Kind::Array)) {
    auto* box = new ArrayBox;
    box->items = std::move(a);
    payload_.box = box;
}
Value::Value(Dictionary d) : head_(headOf(Kind::Dictionary)) {
    auto* box = new DictBox;
    box->dictionary = std::move(d);
    payload_.box = box;
}
// A null pointer becomes a none value, so a value of kind Object has an object behind it, and
// className(), description() and the comparison use it without a check.
Value::Value(ObjectPtr o) {
    if (o) {
        head_ = headOf(Kind::Object);
        auto* box = new ObjectBox;
        box->object = std::move(o);
        payload_.box = box;
    } else {
        payload_.integer = 0;
    }
}

// Makes a string in the arena whose value carries the arena's address in its head, above the
// kind's eight bits: 0x7f0000001000 is stored as 0x7f000000100000 plus the kind. The string has no
// count of its own, so the address is how copies and releases find the arena.
Value Value::documentString(DocumentArena& arena, std::string_view text) {
    // Empty texts share one box; texts too long for the count stay on the
    // heap, as does any text of an arena whose address would not fit above
    // the kind.
    const auto address = reinterpret_cast<std::uintptr_t>(&arena);
    if (text.empty() || text.size() >= UINT32_MAX || (address >> 56) != 0) return Value(text);
    void* memory = arena.allocate(sizeof(InlineStringBox) + text.size(), alignof(InlineStringBox));
    if (!memory) return Value(text);
    auto* box = new (memory) InlineStringBox;
    box->size = static_cast<std::uint32_t>(text.size());
    std::memcpy(const_cast<char*>(box->chars()), text.data(), text.size());
    // The hold of the value made below; its copies take their own in copyPayload().
    arena.retain();
    Value value;
    value.head_ = headOf(Kind::String) | (static_cast<std::uint64_t>(address) << 8);
    value.payload_.documentText = box;
    return value;
}

// Places the array's box in the arena, or on the heap when the arena is sealed. The caller gets a
// usable array with its capacity reserved in both cases.
Value Value::documentArray(DocumentArena& arena, std::size_t capacity) {
    void* memory = arena.allocate(sizeof(ArrayBox), alignof(ArrayBox));
    Value value = memory ? Value(Kind::Array, new (memory) ArrayBox) : Value(Array());
    if (memory) {
        value.payload_.box->arena = &arena;
        // This hold belongs to the box, not to the value, and destroyBox() gives it back. It goes
        // with the arena field set just above, and one without the other would upset the arena's
        // count.
        arena.retain();
    }
    value.arrayRef().reserve(capacity);
    return value;
}

Value Value::documentDictionary(DocumentArena& arena, std::size_t capacity) {
    void* memory = arena.allocate(sizeof(DictBox), alignof(DictBox));
    // A sealed arena gives no memory, so the dictionary becomes an ordinary one on the heap with
    // the same room reserved.
    if (!memory) {
        Dictionary dictionary;
        dictionary.reserve(capacity);
        return Value(std::move(dictionary));
    }
    auto* box = new (memory) DictBox{{}, Dictionary(&arena)};
    box->arena = &arena;
    arena.retain();
    box->dictionary.reserve(capacity);
    return Value(Kind::Dictionary, box);
}

Value Value::null() {
    Value v;
    v.head_ = headOf(Kind::Null);
    return v;
}

// Builds a string and changes only its kind, which works because both kinds use a StringBox. Empty
// data therefore shares the box of the empty string, and the other values on that box keep their
// own kind.
Value Value::data(std::string bytes) {
    Value v(std::move(bytes));
    v.head_ = headOf(Kind::Data);
    return v;
}

Value Value::array(std::initializer_list<Value> items) { return Value(Array(items)); }

Value Value::dictionary(std::initializer_list<std::pair<std::string_view, Value>> entries) {
    return Value(Dictionary(entries));
}

// A text that is not a valid URL gives none and raises nothing.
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
        case Kind::Object: return static_cast<const ObjectBox*>(payload_.box)->object->className();
    }
    return "";
}

// Ends in an exception in every case, so the readers below can call it in place of a return.
void Value::unrecognized(const char* selector) const {
    throw Exception::invalidArgument("-[" + className() + " " + selector +
                                     "]: unrecognized selector sent to instance");
}

long long Value::integerValue() const {
    switch (kind()) {
        case Kind::None: return 0;
        case Kind::Bool: return payload_.boolean ? 1 : 0;
        case Kind::Integer: return payload_.integer;
        case Kind::Double: {
            double d = payload_.number;
            if (std::isnan(d)) return 0;
            // The bound is 2^63, the first double too large for a long long. Converting a double
            // out of range is undefined in C++, so such values are clamped and NaN reads as 0,
            // while -3.7 is cut to -3.
            if (d >= 9.2233720368547758e18) return LLONG_MAX;
            if (d <= -9.2233720368547758e18) return LLONG_MIN;
            return static_cast<long long>(d);
        }
        case Kind::String: return text_reading::integerValue(stringView());
        default: unrecognized("integerValue");
    }
}

int Value::intValue() const {
    if (isString()) return text_reading::intValue(stringView());
    // Doubles are clamped like strings, unlike integers: 3e9 gives 2147483647, while the integer
    // 3000000000 loses its upper bits on the last line and gives -1294967296.
    if (isDouble()) {
        double d = payload_.number;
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
        case Kind::Bool: return payload_.boolean ? 1 : 0;
        case Kind::Integer: return static_cast<double>(payload_.integer);
        case Kind::Double: return payload_.number;
        case Kind::String: return text_reading::doubleValue(stringView());
        default: unrecognized("doubleValue");
    }
}

bool Value::boolValue() const {
    switch (kind()) {
        case Kind::None: return false;
        case Kind::Bool: return payload_.boolean;
        case Kind::Integer: return payload_.integer != 0;
        // Compares before any rounding, so 0.5 is true although integerValue() gives 0 for it. NaN
        // is true as well, being unequal to 0.
        case Kind::Double: return payload_.number != 0;
        case Kind::String: return text_reading::boolValue(stringView());
        default: unrecognized("boolValue");
    }
}

// None gives an empty text, where description() gives "(null)". Kinds other than strings, booleans
// and numbers raise an exception.
std::string Value::stringValue() const {
    switch (kind()) {
        case Kind::None: return "";
        case Kind::String: return std::string(stringView());
        case Kind::Bool:
        case Kind::Integer:
        case Kind::Double: return description();
        default: unrecognized("stringValue");
    }
}

namespace {

// Tells whether a text can stand without quotes: "a.b" and bytes from 0x80 up, as in UTF-8 text,
// can, while "a-b", "a b" and the empty text cannot. The cast is needed because std::isalnum is
// undefined for negative characters.
bool bareInDescription(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        auto u = static_cast<unsigned char>(c);
        if (!(std::isalnum(u) || c == '_' || c == '.' || c == '/' || c == '$' || c == ':' || u >= 0x80))
            return false;
    }
    return true;
}

std::string describedText(std::string_view s) {
    if (bareInDescription(s)) return std::string(s);
    std::string out = "\"";
    for (char c : s) {
        // A quote or a backslash gets a backslash before it, so that it cannot be taken for the
        // end of the text. A line break is written as two characters, which keeps the entry on one
        // line.
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

// Appends to one string while going down the tree, indenting four spaces a level. The opening
// bracket gets no indent because the caller has already written it or the "key = " before it; the
// closing one gets the container's own.
void describe(const Value& v, int indent, std::string& out, bool nested) {
    std::string pad(static_cast<std::size_t>(indent) * 4, ' ');
    std::string inner(static_cast<std::size_t>(indent + 1) * 4, ' ');
    if (v.isArray()) {
        out += "(\n";
        const Array& a = v.arrayRef();
        for (std::size_t i = 0; i < a.size(); ++i) {
            out += inner;
            describe(a[i], indent + 1, out, true);
            // Array items are separated by commas, with none after the last, while each dictionary
            // entry ends in a semicolon.
            if (i + 1 < a.size()) out += ",";
            out += "\n";
        }
        out += pad + ")";
    } else if (v.isDictionary()) {
        out += "{\n";
        for (const auto& [key, value] : v.dictRef()) {
            out += inner + describedText(key) + " = ";
            describe(value, indent + 1, out, true);
            out += ";\n";
        }
        out += pad + "}";
    } else if (nested && v.isString()) {
        out += describedText(v.stringView());
    } else {
        out += v.description();
    }
}

}  // namespace

std::string Value::description() const {
    switch (kind()) {
        case Kind::None: return "(null)";
        case Kind::Null: return "<null>";
        case Kind::Bool: return payload_.boolean ? "1" : "0";
        case Kind::Integer: return std::to_string(payload_.integer);
        case Kind::Double: return text_reading::numberText(payload_.number);
        case Kind::String: return std::string(stringView());
        case Kind::Data: {
            const std::string& bytes = static_cast<const StringBox*>(payload_.box)->text;
            std::string out = "{length = " + std::to_string(bytes.size()) + ", bytes = 0x";
            static const char* hex = "0123456789abcdef";
            // Shows at most the first 32 bytes, so large data does not fill a log. The single byte
            // "A" gives {length = 1, bytes = 0x41}.
            for (std::size_t i = 0; i < bytes.size() && i < 32; ++i) {
                auto u = static_cast<unsigned char>(bytes[i]);
                out += hex[u >> 4];
                out += hex[u & 0xf];
            }
            if (bytes.size() > 32) out += "...";
            return out + "}";
        }
        case Kind::Date: {
            double t = payload_.number;
            // Rounds down and not toward zero, so that times before 1970 fall in the right second:
            // -0.5 becomes -1 and reads 1969-12-31 23:59:59.
            std::time_t secs = static_cast<std::time_t>(std::floor(t));
            std::tm tm{};
            gmtime_r(&secs, &tm);
            char buf[64];
            std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S +0000", &tm);
            return buf;
        }
        case Kind::URL: return static_cast<const URLBox*>(payload_.box)->url.absoluteString();
        case Kind::Array:
        case Kind::Dictionary: {
            std::string out;
            describe(*this, 0, out, false);
            return out;
        }
        case Kind::Object: return static_cast<const ObjectBox*>(payload_.box)->object->description();
    }
    return "";
}

// Answers null for other kinds instead of raising. For a document's string the first call makes a
// std::string copy that lasts as long as the arena, so callers that only need to look at the text
// do better with stringView().
const std::string* Value::asString() const {
    if (kind() != Kind::String) return nullptr;
    if (DocumentArena* arena = documentArena()) return &payload_.documentText->standardString(*arena);
    return &static_cast<const StringBox*>(payload_.box)->text;
}

// Makes no copy for either form of string. The view is good only while some value holds the text.
std::string_view Value::stringView() const {
    if (kind() != Kind::String) unrecognized("UTF8String");
    if (documentArena()) return payload_.documentText->view();
    return static_cast<const StringBox*>(payload_.box)->text;
}

const std::string& Value::string() const {
    if (auto s = asString()) return *s;
    unrecognized("UTF8String");
}

const std::string& Value::dataBytes() const {
    if (kind() == Kind::Data) return static_cast<const StringBox*>(payload_.box)->text;
    unrecognized("bytes");
}

Date Value::date() const {
    if (kind() == Kind::Date) return Date{payload_.number};
    unrecognized("timeIntervalSince1970");
}

const URL& Value::url() const {
    if (kind() == Kind::URL) return static_cast<const URLBox*>(payload_.box)->url;
    unrecognized("absoluteString");
}

// Unlike the readers above, this answers null for another kind and does not raise, so it can also
// serve as a test.
ObjectPtr Value::object() const {
    if (kind() == Kind::Object) return static_cast<const ObjectBox*>(payload_.box)->object;
    return nullptr;
}

// Gives a changeable array from a const value because values are handles on a shared box: a change
// made through one shows in all its copies. A none value raises here, so the callers that allow
// none test for it first.
Array& Value::arrayRef() const {
    if (kind() == Kind::Array) return static_cast<ArrayBox*>(payload_.box)->items;
    unrecognized("objectAtIndex:");
}

Dictionary& Value::dictRef() const {
    if (kind() == Kind::Dictionary) return static_cast<DictBox*>(payload_.box)->dictionary;
    unrecognized("objectForKey:");
}

// A none value and a missing key both give none, so v["a"]["b"] needs no test in between. Any
// other kind than a dictionary raises.
const Value& Value::operator[](std::string_view key) const {
    if (isNone()) return kNone;
    return dictRef().get(key);
}

const Value& Value::operator[](const DictionaryKey& key) const { return (*this)[key.view()]; }

const Value& Value::operator[](int index) const {
    if (isNone()) return kNone;
    // Caught before the conversion to an unsigned index, which would turn -1 into a huge number.
    // The arrayRef() call is there for its exception: a value that is not an array reports that
    // and not the range.
    if (index < 0) {
        (void)arrayRef();
        throw Exception::range("index " + std::to_string(index) + " beyond bounds");
    }
    return at(static_cast<std::size_t>(index));
}

const Value& Value::at(std::size_t index) const {
    if (isNone()) return kNone;
    const Array& a = arrayRef();
    if (index >= a.size())
        throw Exception::range("-[__NSArrayM objectAtIndex:]: index " + std::to_string(index) +
                               " beyond bounds [0 .. " + std::to_string(a.size()) + "]");
    return a[index];
}

// Follows one key for each part of the path: "a.b" looks up "a", then "b" in what that gave. A
// missing part ends the walk with none, while a value that is neither none nor a dictionary
// raises, arrays included.
const Value& Value::valueForKeyPath(std::string_view path) const {
    const Value* current = this;
    while (true) {
        auto dot = path.find('.');
        std::string_view key = path.substr(0, dot);
        if (current->isNone()) return kNone;
        if (!current->isDictionary()) current->unrecognized("valueForKey:");
        current = &current->dictRef().get(key);
        if (dot == std::string_view::npos) return *current;
        path.remove_prefix(dot + 1);
    }
}

std::size_t Value::count() const {
    switch (kind()) {
        case Kind::None: return 0;
        case Kind::Array: return static_cast<const ArrayBox*>(payload_.box)->items.size();
        case Kind::Dictionary: return static_cast<const DictBox*>(payload_.box)->dictionary.size();
        default: unrecognized("count");
    }
}

// Does nothing on a none value. A none given as the new value removes the key, as
// Dictionary::set() does.
void Value::set(std::string_view key, Value value) const {
    if (isNone()) return;
    dictRef().set(key, std::move(value));
}

void Value::remove(std::string_view key) const {
    if (isNone()) return;
    dictRef().remove(key);
}

// A none receiver ignores the call, but a none item raises, because an array must not hold none.
// The receiver's kind is checked before the item.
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
    // An index equal to the size is allowed and appends; removeAt() refuses it, having nothing
    // there to remove.
    if (index > a.size()) throw Exception::range("index " + std::to_string(index) + " beyond bounds");
    a.insert(a.begin() + static_cast<std::ptrdiff_t>(index), std::move(value));
}

void Value::removeAt(std::size_t index) const {
    if (isNone()) return;
    Array& a = arrayRef();
    if (index >= a.size()) throw Exception::range("index " + std::to_string(index) + " beyond bounds");
    a.erase(a.begin() + static_cast<std::ptrdiff_t>(index));
}

// Copies one level only: the new container has its own list of entries, but the containers inside
// it are still shared with the original.
Value Value::mutableCopy() const {
    if (isArray()) return Value(Array(arrayRef()));
    if (isDictionary()) return Value(Dictionary(dictRef()));
    return *this;
}

// Copies containers at every level, so no later change to one side shows in the other. Strings,
// data and objects are shared, not copied, and the strings of a parsed document keep its whole
// arena alive.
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

// An address that tells whether two values share one container or object. Other kinds have none
// and give null, so two null answers do not mean the same thing twice.
const void* Value::identity() const {
    if (kind() == Kind::Array || kind() == Kind::Dictionary) return payload_.box;
    if (kind() == Kind::Object) return static_cast<const ObjectBox*>(payload_.box)->object.get();
    return nullptr;
}

void prefetchListItem(const Array& items, std::size_t index) noexcept {
    // An item's span runs to the next item's container; a span past this
    // bound is not one item of one document, and the last item has no end.
    constexpr std::ptrdiff_t kMostBytes = 16 << 10;
    if (index + 1 >= items.size()) return;
    const Value& item = items[index];
    const Value& next = items[index + 1];
    if (!(item.isDictionary() || item.isArray()) || !(next.isDictionary() || next.isArray())) return;
    const char* begin = static_cast<const char*>(item.identity());
    // Counts on a parsed list having its items one after the other in the arena. Items 1000 bytes
    // apart get 16 prefetches, one for each 64 bytes; items in the wrong order or far apart are
    // left alone.
    const std::ptrdiff_t bytes = static_cast<const char*>(next.identity()) - begin;
    if (bytes <= 0 || bytes > kMostBytes) return;
    for (std::ptrdiff_t at = 0; at < bytes; at += 64) __builtin_prefetch(begin + at);
}

bool Value::operator==(const Value& other) const {
    if (isNumber() && other.isNumber()) {
        // Two integers are compared exactly, so 9007199254740993 and 9007199254740992 differ. If
        // either side is a double both are read as doubles, and 1 equals 1.0.
        if (isDouble() || other.isDouble()) return doubleValue() == other.doubleValue();
        return integerValue() == other.integerValue();
    }
    if (kind() != other.kind()) return false;
    switch (kind()) {
        case Kind::None:
        case Kind::Null: return true;
        case Kind::String: return stringView() == other.stringView();
        case Kind::Data: return dataBytes() == other.dataBytes();
        case Kind::Date: return date() == other.date();
        case Kind::URL: return url() == other.url();
        // Values on the same box are equal without a walk through their items, which saves the
        // whole comparison for copies.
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
    // Goes through set(), so a repeated key keeps its first place with its last value, and entries
    // whose value is none are left out.
    for (const auto& [k, v] : entries) set(k, v);
}

Dictionary& Dictionary::operator=(const Dictionary& other) {
    if (this != &other) {
        entries_ = other.entries_;
        // The old table describes the old entries. A new one is made by the first lookup that
        // needs it.
        dropIndex();
    }
    return *this;
}

Dictionary& Dictionary::operator=(Dictionary&& other) noexcept {
    if (this != &other) {
        entries_ = std::move(other.entries_);
        dropIndex();
        // The positions stay right when the entries move as a whole, so the table moves with them.
        // The other side must then forget it, or both would delete it.
        index_.store(other.index_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        other.index_.store(nullptr, std::memory_order_relaxed);
    }
    return *this;
}

// Writers have the dictionary to themselves: plain loads and stores suffice,
// where an exchange would cost a locked instruction per dictionary freed.
void Dictionary::dropIndex() noexcept {
    delete index_.load(std::memory_order_relaxed);
    index_.store(nullptr, std::memory_order_relaxed);
}

namespace {
std::size_t hashKey(std::string_view key) { return std::hash<std::string_view>{}(key); }
}  // namespace

// The size is a power of two, at least 16 and at least twice the number of entries: 20 entries get
// 64 slots. A slot holds a position plus one, which leaves 0 to mean empty.
Dictionary::Index* Dictionary::newIndex() const {
    std::size_t capacity = 16;
    while (capacity < entries_.size() * 2) capacity *= 2;
    auto* index = new Index(capacity, 0);
    for (std::size_t i = 0; i < entries_.size(); ++i) indexInsert(*index, i);
    return index;
}

// The table is made whole before it is published, and a reader that lost
// the race to publish drops its own: a published table is never changed by
// a reader, so the others can probe it meanwhile.
const Dictionary::Index& Dictionary::publishedIndex() const {
    if (Index* index = index_.load(std::memory_order_acquire)) return *index;
    Index* made = newIndex();
    Index* published = nullptr;
    if (index_.compare_exchange_strong(published, made, std::memory_order_acq_rel, std::memory_order_acquire))
        return *made;
    delete made;
    return *published;
}

void Dictionary::indexInsert(Index& index, std::size_t position) const {
    // The mask stands in for a remainder and works only because the size is a power of two. A
    // taken slot sends the search to the next, wrapping at the end, and indexOf() must follow the
    // same path.
    std::size_t mask = index.size() - 1;
    std::size_t slot = hashKey(entries_[position].first) & mask;
    while (index[slot] != 0) slot = (slot + 1) & mask;
    index[slot] = static_cast<std::uint32_t>(position + 1);
}

// Scans small dictionaries in order and needs no table for them; larger ones use the hash table,
// made at the first lookup. Gives -1 for a missing key.
std::ptrdiff_t Dictionary::indexOf(std::string_view key) const {
    if (entries_.size() <= kIndexThreshold) {
        // A short key compares as two words.
        std::uint64_t words[2];
        if (DictionaryKey::shortWords(key, words)) {
            for (std::size_t i = 0; i < entries_.size(); ++i) {
                if (entries_[i].first.hasWords(words)) return static_cast<std::ptrdiff_t>(i);
            }
            return -1;
        }
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i].first == key) return static_cast<std::ptrdiff_t>(i);
        }
        return -1;
    }
    const Index& index = publishedIndex();
    std::size_t mask = index.size() - 1;
    // Stops at the first empty slot. One always exists, since the table is kept at most half full.
    for (std::size_t slot = hashKey(key) & mask; index[slot] != 0; slot = (slot + 1) & mask) {
        std::size_t position = index[slot] - 1;
        // Keys with different hashes can sit next to each other in the table, so a taken slot is
        // only a candidate until the keys themselves match.
        if (entries_[position].first == key) return static_cast<std::ptrdiff_t>(position);
    }
    return -1;
}

// The pointer goes into the list of entries and is good only until the dictionary is next changed.
const Value* Dictionary::find(std::string_view key) const {
    auto i = indexOf(key);
    return i < 0 ? nullptr : &entries_[static_cast<std::size_t>(i)].second;
}

const Value& Dictionary::get(std::string_view key) const {
    const Value* v = find(key);
    return v ? *v : Value::none();
}

void Dictionary::set(DictionaryKey key, Value value) {
    if (value.isNone()) {
        remove(key);
        return;
    }
    auto i = indexOf(key);
    if (i >= 0) {
        // Replacing a value leaves the entry in its place, so the table stays right.
        entries_[static_cast<std::size_t>(i)].second = std::move(value);
        return;
    }
    entries_.emplace_back(std::move(key), std::move(value));
    // Without a table there is nothing to update; a later lookup makes one from all the entries.
    if (index_.load(std::memory_order_relaxed)) indexAppended();
}

// Only a writer, which has the dictionary to itself, changes a table in place.
void Dictionary::indexAppended() {
    Index* index = index_.load(std::memory_order_relaxed);
    // The new entry is already in the list. With 64 slots, the 33rd entry calls for 66, so a table
    // of 128 is built with the new entry in it; until then only the last position has to be added.
    if (entries_.size() * 2 > index->size()) {
        index_.store(newIndex(), std::memory_order_relaxed);
        delete index;
    } else {
        indexInsert(*index, entries_.size() - 1);
    }
}

bool Dictionary::remove(std::string_view key) {
    auto i = indexOf(key);
    if (i < 0) return false;
    entries_.erase(entries_.begin() + i);
    // Erasing moves every later entry down by one, which makes the table's positions wrong.
    // Dropping it is what keeps indexOf() right, and the order of the other entries is kept.
    dropIndex();
    return true;
}

void Dictionary::clear() {
    entries_.clear();
    dropIndex();
}

std::vector<std::string> Dictionary::keys() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first.str());
    return out;
}

std::vector<Value> Dictionary::values() const {
    std::vector<Value> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.second);
    return out;
}

bool Dictionary::operator==(const Dictionary& other) const {
    // Keys are unique, so with equal sizes it is enough to find each entry of one side in the
    // other. The order of the entries does not matter.
    if (size() != other.size()) return false;
    for (const auto& [k, v] : entries_) {
        const Value* o = other.find(k);
        if (!o || !(*o == v)) return false;
    }
    return true;
}

}  // namespace platform
