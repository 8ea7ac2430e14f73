/*
 * Turns property list bytes into Value trees and Value trees back into bytes, as XML or binary.
 * read() picks a reader from the first six bytes; a reader serves one document, gives up at the
 * first problem and signals failure with a none Value. XMLReader builds containers on a stack from
 * expat events, while BinaryReader starts at the top object and follows references, tracking
 * depth, cycles and decoded size as it goes. write() runs writable() over the whole tree before
 * toNode() hands it to libplist, so toNode() relies on the limits checked there.
 */
#include "platform/foundation/PropertyList.h"

#include <expat.h>
#include <openssl/evp.h>
#include <plist/plist.h>
#include <simdjson.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>
#include <vector>

#include "platform/foundation/FileManager.h"

namespace platform::plist {

// Reading is done by our own code over the bytes (expat for XML, a checked
// walk of the object table for binary) rather than by libplist 2.2, whose
// readers accept malformed XML, turn bad numbers, dates and base64 into 0,
// 1970 or empty data without a word, lose the sign of binary dates just
// before 2001, and overflow the stack on deep nesting. Writing uses libplist,
// with the values it cannot hold refused beforehand.

namespace {

// Lead sentence of the read errors; readError() appends the specific problem in brackets, and also
// stores it alone under NSDebugDescription.
constexpr const char* kCorruptText = "The data couldn't be read because it isn't in the correct format.";
constexpr const char* kOutOfMemoryProblem = "not enough memory to read the property list";
// Nesting deeper than this is refused, in both directions.
constexpr std::size_t kMaxDepth = 512;
// What a binary list may grow to once decoded, in bytes of values and text:
// generous for real documents (a reference is one byte that becomes a Value),
// small enough that a few kilobytes of references to one large string are
// refused rather than copied into gigabytes.
constexpr std::size_t kBudgetFloor = std::size_t{32} << 20;
// Added to the floor for each byte of input: a 1,000-byte document may decode to 33,554,432 +
// 256,000 = 33,810,432 bytes.
constexpr std::size_t kBudgetPerByte = 256;
// Seconds between 1970-01-01 and 2001-01-01, the epoch of plist dates.
constexpr double kEpoch2001 = 978307200.0;
// Dates further than this from 1970 (about 3 million years) are refused.
constexpr double kMaxDateMagnitude = 1e14;

ErrorPtr readError(const std::string& problem) {
    Value info = Value::dictionary({{"NSDebugDescription", Value(problem)}});
    return makeError(kPropertyListErrorDomain, kPropertyListReadCorruptError,
                     std::string(kCorruptText) + " (" + problem + ")", info);
}

// Unlike readError(), the problem is the whole message here, so the texts passed in must read as
// complete sentences or phrases of their own.
ErrorPtr writeError(const std::string& problem) {
    Value info = Value::dictionary({{"NSDebugDescription", Value(problem)}});
    return makeError(kPropertyListErrorDomain, kPropertyListWriteInvalidError, problem, info);
}

// The decoding's memory is free again here; should the error itself not fit,
// the caller still gets none, only without the reason.
void reportOutOfMemory(ErrorPtr* error) noexcept {
    // Callers may pass no error pointer when the none result is enough for them.
    if (!error) return;
    try {
        *error = readError(kOutOfMemoryProblem);
    } catch (...) {
        *error = nullptr;
    }
}

// Exactly the four characters XML counts as white space. std::isspace would also accept form feed
// and vertical tab and depends on the locale.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The result is a view into the caller's text, so it lives no longer than that text does. Text of
// white space alone gives an empty view.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

bool isValidUTF8(std::string_view s) { return simdjson::validate_utf8(s.data(), s.size()); }

// The finite test keeps NaN and infinities out of Value::date(); the bound applies equally before
// and after 1970.
bool dateInRange(double secondsSince1970) {
    return std::isfinite(secondsSince1970) && std::fabs(secondsSince1970) <= kMaxDateMagnitude;
}

// Integers beyond 64-bit signed but within 64-bit unsigned are kept
// approximately, as doubles (our values have no unsigned integers).
Value unsignedValue(std::uint64_t u) {
    // The largest signed value, 9223372036854775807, stays an integer; one more,
    // 9223372036854775808, becomes the double 2^63.
    if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
        return Value(static_cast<std::int64_t>(u));
    return Value(static_cast<double>(u));
}

// ---------------------------------------------------------------------------
// XML scalars

std::optional<Value> parseInteger(std::string_view text) {
    // Accepts an optional sign, then decimal digits or 0x and hexadecimal digits, so "-0x10" gives
    // -16. The magnitude is parsed unsigned and the sign applied afterwards, which lets both ends
    // of the 64-bit range through without signed overflow.
    text = trimmed(text);
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" has size 2 and stays in base 10, where parsing stops at the x and the text is
    // refused.
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), magnitude, base);
    // Both tests are needed: from_chars reports overflow through ec, but stops quietly at the
    // first foreign character, so "12abc" is caught by the end pointer. A second sign, as in
    // "--5", fails here too because an unsigned parse takes no minus.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    if (!negative) return unsignedValue(magnitude);
    // This is 2^63, the magnitude of the smallest signed value. It has no positive int64
    // counterpart, so it gets its own case below instead of being cast and negated.
    constexpr auto limit = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + 1;
    if (magnitude > limit) return std::nullopt;
    if (magnitude == limit) return Value(std::numeric_limits<std::int64_t>::min());
    return Value(-static_cast<std::int64_t>(magnitude));
}

// Lowers the case of `a` alone, so `b` must already be in lower case. The cast to unsigned char is
// required because tolower is undefined for negative char values.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != b[i]) return false;
    return true;
}

std::optional<Value> parseReal(std::string_view text) {
    text = trimmed(text);
    if (equalsIgnoringCase(text, "nan")) return Value(std::numeric_limits<double>::quiet_NaN());
    bool negative = !text.empty() && text[0] == '-';
    std::string_view unsignedText = text;
    // from_chars takes no leading plus, so the sign is stripped here and applied at the end.
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) unsignedText.remove_prefix(1);
    if (equalsIgnoringCase(unsignedText, "inf") || equalsIgnoringCase(unsignedText, "infinity"))
        return Value(negative ? -HUGE_VAL : HUGE_VAL);
    // Since from_chars would itself accept a minus, a second sign has to be refused by hand;
    // otherwise "+-5" would be read as -5.
    if (unsignedText.empty() || unsignedText[0] == '+' || unsignedText[0] == '-') return std::nullopt;
    double magnitude = 0;
    auto [end, ec] = std::from_chars(unsignedText.data(), unsignedText.data() + unsignedText.size(), magnitude);
    if (end != unsignedText.data() + unsignedText.size()) return std::nullopt;
    // from_chars leaves its output untouched when out of range and does not say which way it went.
    // strtod tells the two apart, and needs a NUL-terminated copy since the view may not end in
    // one.
    if (ec == std::errc::result_out_of_range) {
        // As strtod: overflow is infinite, underflow zero.
        magnitude = std::strtod(std::string(unsignedText).c_str(), nullptr);
    } else if (ec != std::errc()) {
        return std::nullopt;
    }
    return Value(negative ? -magnitude : magnitude);
}

// "2024-05-01T10:00:00Z", optionally with a fraction of a second.
std::optional<Value> parseDate(std::string_view text) {
    text = trimmed(text);
    // Reads exactly `digits` decimal digits at a fixed position. It checks the bounds itself and
    // takes no sign or space, so "+5" cannot pass as a month.
    auto number = [&](std::size_t at, std::size_t digits, int& out) {
        if (at + digits > text.size()) return false;
        out = 0;
        for (std::size_t i = at; i < at + digits; ++i) {
            if (text[i] < '0' || text[i] > '9') return false;
            out = out * 10 + (text[i] - '0');
        }
        return true;
    };
    int year, month, day, hour, minute, second;
    // The length test must come first: it makes the fixed positions up to 19 readable in this
    // condition and in the fraction test after it. 20 is the length of the form without a
    // fraction.
    if (text.size() < 20 || !number(0, 4, year) || text[4] != '-' || !number(5, 2, month) || text[7] != '-' ||
        !number(8, 2, day) || text[10] != 'T' || !number(11, 2, hour) || text[13] != ':' ||
        !number(14, 2, minute) || text[16] != ':' || !number(17, 2, second))
        return std::nullopt;
    double fraction = 0;
    std::size_t at = 19;
    if (text[at] == '.') {
        // `start` points at the dot, so from_chars sees ".25" and gives 0.25. A dot with no digit
        // after it is refused.
        std::size_t start = at;
        ++at;
        while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
        if (at == start + 1) return std::nullopt;
        std::from_chars(text.data() + start, text.data() + at, fraction);
    }
    // The Z must be the last character, which shuts out other zone offsets and trailing text.
    if (at + 1 != text.size() || text[at] != 'Z') return std::nullopt;
    std::chrono::year_month_day ymd{std::chrono::year(year), std::chrono::month(static_cast<unsigned>(month)),
                                    std::chrono::day(static_cast<unsigned>(day))};
    // ok() rejects dates that are not in the calendar, such as February 30. Second 60 is let
    // through for leap seconds and simply counts on, so 23:59:60 equals 00:00:00 of the next day.
    if (!ymd.ok() || hour > 23 || minute > 59 || second > 60) return std::nullopt;
    // Days are counted from 1970-01-01. For 2001-01-01 that is 11323, and 11323 * 86400 =
    // 978307200, the value of kEpoch2001.
    double days = static_cast<double>(std::chrono::sys_days(ymd).time_since_epoch().count());
    return Value::date(days * 86400.0 + hour * 3600.0 + minute * 60.0 + second + fraction);
}

// Decodes base64 through one EVP context, which carries an incomplete group of characters from one
// piece to the next. White space is left in the text because the decoder skips it, so wrapped and
// indented data reads as it stands.
std::optional<Value> parseData(std::string_view text) {
    std::unique_ptr<EVP_ENCODE_CTX, decltype(&EVP_ENCODE_CTX_free)> context(EVP_ENCODE_CTX_new(),
                                                                            EVP_ENCODE_CTX_free);
    if (!context) return std::nullopt;
    EVP_DecodeInit(context.get());
    // Four characters give at most three bytes; the extra 80 leave room for what the division
    // rounds away and for text the context is still holding.
    std::string bytes(text.size() / 4 * 3 + 80, '\0');
    int written = 0, tail = 0;
    auto* out = reinterpret_cast<unsigned char*>(bytes.data());
    // EVP takes int lengths: feed large texts in pieces.
    std::size_t offset = 0;
    while (offset < text.size()) {
        int piece = static_cast<int>(std::min<std::size_t>(text.size() - offset, 1 << 20));
        int produced = 0;
        // Only a negative result is an error. Zero means the decoder has met the end of the data,
        // such as padding, and is not a failure.
        if (EVP_DecodeUpdate(context.get(), out + written, &produced,
                             reinterpret_cast<const unsigned char*>(text.data() + offset), piece) < 0)
            return std::nullopt;
        written += produced;
        offset += static_cast<std::size_t>(piece);
    }
    // The final call flushes what the context still holds and fails on an incomplete group, so
    // text cut off in the middle is refused rather than shortened.
    if (EVP_DecodeFinal(context.get(), out + written, &tail) < 0) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(written + tail));
    return Value::data(std::move(bytes));
}

// ---------------------------------------------------------------------------
// XML reader: expat events to Values, refusing anything that is not a
// well-formed plist.

class XMLReader {
public:
    // Runs the whole parse. The handlers cannot return errors through expat, so they leave them in
    // problem_ or outOfMemory_ and stop the parser; this method reads those fields once XML_Parse
    // reports failure.
    Value read(std::string_view bytes, ErrorPtr* error) {
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
            XML_ParserCreate(nullptr), XML_ParserFree);
        if (!parser) return fail(error, "out of memory");
        parser_ = parser.get();
        XML_SetUserData(parser_, this);
        XML_SetElementHandler(parser_, &XMLReader::onStart, &XMLReader::onEnd);
        XML_SetCharacterDataHandler(parser_, &XMLReader::onText);
        // Refusing entity declarations means that text cannot grow through entity expansion. The
        // skipped-entity handler is the other half: when a DOCTYPE names an external DTD that is
        // not read, expat may report an unknown entity as skipped instead of failing, and the text
        // would lose it silently.
        XML_SetEntityDeclHandler(parser_, &XMLReader::onEntityDecl);
        XML_SetSkippedEntityHandler(parser_, &XMLReader::onSkippedEntity);
        XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_NEVER);

        // Expat takes int lengths: feed large documents in pieces.
        std::size_t offset = 0;
        // The loop runs at least once, so an empty document still reaches expat with `last` set
        // and gets its proper error.
        do {
            std::size_t piece = std::min<std::size_t>(bytes.size() - offset, 1 << 30);
            bool last = offset + piece == bytes.size();
            if (XML_Parse(parser_, bytes.data() + offset, static_cast<int>(piece), last) != XML_STATUS_OK) {
                // Checked before problem_, because read() outside the class turns bad_alloc into
                // the out-of-memory error. Throwing is fine at this point: expat's frames have
                // already returned.
                if (outOfMemory_) throw std::bad_alloc();
                // An empty problem_ means that expat itself found the XML malformed; otherwise the
                // handler's own message is more exact than expat's "aborted".
                if (problem_.empty()) problem_ = XML_ErrorString(XML_GetErrorCode(parser_));
                return fail(error, problem_ + " at line " + std::to_string(XML_GetCurrentLineNumber(parser_)) +
                                       ", column " + std::to_string(XML_GetCurrentColumnNumber(parser_)));
            }
            offset += piece;
        } while (offset < bytes.size());
        if (root_.isNone()) return fail(error, "no value in the property list");
        return root_;
    }

private:
    enum class Frame : std::uint8_t { Plist, Dictionary, Array };
    // None means that no scalar element is open. Key is listed with the scalars because its text
    // is gathered the same way, although it ends up in the Level and not in a Value.
    enum class Scalar : std::uint8_t { None, String, Key, Integer, Real, Date, Data, True, False };

    // One open element that holds others. `container` stays none for the plist frame, and `key`
    // and `hasKey` matter for dictionaries, where hasKey is true between a key's end and the end
    // of its value.
    struct Level {
        Frame frame;
        Value container;
        std::string key;
        bool hasKey = false;
        bool hasValue = false;  // plist: its one value was seen
    };

    static Value fail(ErrorPtr* error, const std::string& problem) {
        if (error) *error = readError(problem);
        return {};
    }

    // Keeps the first problem, since later ones are often consequences of it. A non-empty problem_
    // is also what stopped() tests, so the text passed in must not be empty. XML_FALSE makes the
    // stop final, and XML_Parse then returns an error.
    void stop(std::string problem) {
        if (problem_.empty()) problem_ = std::move(problem);
        XML_StopParser(parser_, XML_FALSE);
    }

    // No exception may cross expat's C frames: running out of memory in a
    // handler stops the parse with the usual error instead.
    template <class Handler>
    static void guarded(void* self, Handler handler) {
        auto* reader = static_cast<XMLReader*>(self);
        // Events that still arrive after memory ran out are dropped, as the state may be half
        // updated.
        if (reader->outOfMemory_) return;
        try {
            handler(*reader);
        } catch (const std::bad_alloc&) {
            reader->outOfMemory_ = true;
        } catch (const std::length_error&) {
            // Strings and vectors throw length_error when asked to grow past their maximum size,
            // which is treated as the same condition.
            reader->outOfMemory_ = true;
        }
        if (reader->outOfMemory_) XML_StopParser(reader->parser_, XML_FALSE);
    }
    static void XMLCALL onStart(void* self, const XML_Char* name, const XML_Char**) {
        guarded(self, [name](XMLReader& reader) { reader.start(name); });
    }
    static void XMLCALL onEnd(void* self, const XML_Char* name) {
        guarded(self, [name](XMLReader& reader) { reader.end(name); });
    }
    static void XMLCALL onText(void* self, const XML_Char* text, int length) {
        guarded(self, [text, length](XMLReader& reader) {
            reader.characters(std::string_view(text, static_cast<std::size_t>(length)));
        });
    }
    static void XMLCALL onEntityDecl(void* self, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                     const XML_Char*, const XML_Char*, const XML_Char*) {
        static_cast<XMLReader*>(self)->stop("entity declarations are not allowed");
    }
    static void XMLCALL onSkippedEntity(void* self, const XML_Char* name, int) {
        static_cast<XMLReader*>(self)->stop(std::string("undefined entity &") + name + ";");
    }

    // Dict, array and plist are not scalars and also give None, so start() must deal with them
    // before it asks here.
    static Scalar scalarNamed(std::string_view name) {
        if (name == "string") return Scalar::String;
        if (name == "key") return Scalar::Key;
        if (name == "integer") return Scalar::Integer;
        if (name == "real") return Scalar::Real;
        if (name == "date") return Scalar::Date;
        if (name == "data") return Scalar::Data;
        if (name == "true") return Scalar::True;
        if (name == "false") return Scalar::False;
        return Scalar::None;
    }

    // Expat may still deliver an event or two after a stop: they are ignored.
    bool stopped() const { return !problem_.empty(); }

    void start(std::string_view name) {
        if (stopped()) return;
        // A scalar holds text alone, so a tag inside <string> is an error rather than being
        // dropped.
        if (scalar_ != Scalar::None) return stop("unexpected <" + std::string(name) + "> inside a value");
        if (stack_.empty()) {
            if (name != "plist") return stop("the root element is <" + std::string(name) + ">, not <plist>");
            stack_.push_back({Frame::Plist, {}, {}, false, false});
            return;
        }
        // This reference points into stack_ and is invalid after the push_back below, so it must
        // not be used past that point.
        Level& parent = stack_.back();
        bool isKey = name == "key";
        // A dictionary alternates between key and value. With no key pending just <key> may open;
        // with one pending anything but <key> may. Two keys in a row are therefore caught by the
        // second test.
        if (parent.frame == Frame::Dictionary && !parent.hasKey && !isKey)
            return stop("<" + std::string(name) + "> where a <key> was expected");
        if (isKey && (parent.frame != Frame::Dictionary || parent.hasKey))
            return stop("unexpected <key>");
        if (parent.frame == Frame::Plist && parent.hasValue) return stop("more than one value in <plist>");
        if (name == "dict" || name == "array") {
            // The plist frame takes one place on the stack, so the first container opens at size 1
            // and the 512th at size 512; the 513th is refused.
            if (stack_.size() > kMaxDepth) return stop("property list nested too deeply");
            bool dictionary = name == "dict";
            stack_.push_back({dictionary ? Frame::Dictionary : Frame::Array,
                              dictionary ? Value(Dictionary()) : Value(Array()), {}, false, false});
            return;
        }
        scalar_ = scalarNamed(name);
        if (scalar_ == Scalar::None) return stop("unknown element <" + std::string(name) + ">");
        // Must be cleared for each scalar, because its last contents may have been moved away or
        // left over from a number or date.
        text_.clear();
    }

    // Expat may deliver one run of text in several calls, for instance around a character
    // reference or a line break. The text is therefore appended, and interpreted in end() when it
    // is complete.
    void characters(std::string_view text) {
        if (stopped()) return;
        if (scalar_ != Scalar::None) {
            text_.append(text);
            return;
        }
        for (char c : text)
            if (!isSpace(c)) return stop("unexpected text outside a value");
    }

    // Names need no matching against the start tag, since expat reports mismatched tags itself.
    // `name` serves the error message.
    void end(std::string_view name) {
        if (stopped()) return;
        if (scalar_ != Scalar::None) {
            Scalar scalar = scalar_;
            // Reset before anything else, so that the next start tag is judged against the
            // enclosing container.
            scalar_ = Scalar::None;
            if (scalar == Scalar::Key) {
                stack_.back().key = std::move(text_);
                stack_.back().hasKey = true;
                return;
            }
            std::optional<Value> value = scalarValue(scalar);
            if (!value) return stop("invalid <" + std::string(name) + "> value");
            return add(std::move(*value));
        }
        // The level has to be popped before add(), which stores into whatever is then on top: the
        // parent of the container that just closed.
        Level level = std::move(stack_.back());
        stack_.pop_back();
        if (level.frame == Frame::Plist) {
            if (!level.hasValue) stop("empty <plist>");
            return;
        }
        // Reached when </dict> follows a key directly.
        if (level.hasKey) return stop("a <key> without a value");
        add(std::move(level.container));
    }

    std::optional<Value> scalarValue(Scalar scalar) {
        switch (scalar) {
            // Strings keep their white space; the numbers and dates are trimmed by their own
            // parsers.
            case Scalar::String: return Value(std::move(text_));
            case Scalar::Integer: return parseInteger(text_);
            case Scalar::Real: return parseReal(text_);
            case Scalar::Date: {
                auto date = parseDate(text_);
                if (date && !dateInRange(date->date().secondsSince1970)) return std::nullopt;
                return date;
            }
            case Scalar::Data: return parseData(text_);
            case Scalar::True:
            case Scalar::False:
                // <true> and <false> carry their value in the name, so white space is tolerated
                // between the tags but any other text is an error.
                if (!trimmed(text_).empty()) return std::nullopt;
                return Value(scalar == Scalar::True);
            default: return std::nullopt;
        }
    }

    // Stores a finished value in the innermost open level. start() has already made sure that a
    // dictionary has its key and that the plist has no value yet, so nothing is checked again
    // here.
    void add(Value value) {
        Level& parent = stack_.back();
        switch (parent.frame) {
            case Frame::Plist:
                root_ = std::move(value);
                parent.hasValue = true;
                break;
            case Frame::Dictionary:
                // A repeated key: the last value wins, in the first one's place.
                parent.container.dictRef().set(std::move(parent.key), std::move(value));
                // A moved-from string has unspecified contents, so it is emptied explicitly;
                // clearing hasKey makes the dictionary expect a <key> next.
                parent.key.clear();
                parent.hasKey = false;
                break;
            case Frame::Array: parent.container.arrayRef().push_back(std::move(value)); break;
        }
    }

    // Owned by read() and valid just while it runs; the handlers need it to stop the parse.
    XML_Parser parser_ = nullptr;
    std::vector<Level> stack_;
    Scalar scalar_ = Scalar::None;
    std::string text_;
    std::string problem_;
    bool outOfMemory_ = false;
    Value root_;
};

// ---------------------------------------------------------------------------
// Binary reader: checks the trailer, the offset table and every object's
// bounds, types and references before trusting any of them.

class BinaryReader {
public:
    // The bytes are not copied, so they must outlive the reader. Decoded values hold copies of
    // their own.
    explicit BinaryReader(std::string_view bytes) : bytes_(bytes) {}

    Value read(ErrorPtr* error) {
        std::string problem;
        Value value;
        if (readTrailer(problem)) value = object(topObject_, 0, problem);
        if (value.isNone()) {
            if (error) *error = readError(problem.empty() ? "damaged binary property list" : problem);
            return {};
        }
        return value;
    }

private:
    // Does no bounds check: the caller must know that `size` bytes at `at` exist. Sizes above 8
    // would push the leading bytes out of the result. The bytes 01 02 give 258.
    std::uint64_t bigEndian(std::size_t at, std::size_t size) const {
        std::uint64_t v = 0;
        for (std::size_t i = 0; i < size; ++i) v = (v << 8) | static_cast<unsigned char>(bytes_[at + i]);
        return v;
    }

    bool readTrailer(std::string& problem) {
        constexpr std::size_t kHeader = 8, kTrailer = 32;
        // The smallest document has the header, one byte of object and the trailer, 41 bytes in
        // all. This test also keeps the subtraction below from wrapping.
        if (bytes_.size() < kHeader + 1 + kTrailer || bytes_.substr(0, 8) != "bplist00") {
            problem = "not a binary property list";
            return false;
        }
        std::size_t trailer = bytes_.size() - kTrailer;
        offsetSize_ = static_cast<unsigned char>(bytes_[trailer + 6]);
        refSize_ = static_cast<unsigned char>(bytes_[trailer + 7]);
        std::uint64_t count = bigEndian(trailer + 8, 8);
        topObject_ = bigEndian(trailer + 16, 8);
        std::uint64_t tableOffset = bigEndian(trailer + 24, 8);
        if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) {
            problem = "bad offset or reference size in the trailer";
            return false;
        }
        if (tableOffset < kHeader + 1 || tableOffset > trailer) {
            problem = "offset table out of range";
            return false;
        }
        // Dividing avoids the overflow that count * offsetSize_ could have. With the trailer at
        // 68, the table at 60 and offsets of 2 bytes, at most 4 objects are allowed. It also
        // bounds the per-object vectors allocated below by the size of the document.
        if (count == 0 || count > (trailer - tableOffset) / offsetSize_) {
            problem = "object count out of range";
            return false;
        }
        if (topObject_ >= count) {
            problem = "top object out of range";
            return false;
        }
        objectCount_ = count;
        tableOffset_ = tableOffset;
        budget_ = kBudgetFloor + kBudgetPerByte * bytes_.size();
        onPath_.assign(count, false);
        slots_.assign(count, 0);
        return true;
    }

    // Where object `index` starts, unchecked (for an object already decoded).
    std::size_t offsetAt(std::uint64_t index) const {
        return static_cast<std::size_t>(bigEndian(tableOffset_ + index * offsetSize_, offsetSize_));
    }

    // Where object `index` starts, checked to lie in the object area.
    bool offsetOf(std::uint64_t index, std::size_t& at, std::string& problem) const {
        // `index` must be below objectCount_; readTrailer() checks it for the top object and
        // container() for each reference. Offsets below 8 would point into the header.
        std::uint64_t offset = bigEndian(tableOffset_ + index * offsetSize_, offsetSize_);
        if (offset < 8 || offset >= tableOffset_) {
            problem = "object offset out of range";
            return false;
        }
        at = static_cast<std::size_t>(offset);
        return true;
    }

    // The element count after a marker: its low nibble, or an integer object
    // that follows when the nibble is 0xF. `at` moves past it.
    bool length(unsigned info, std::size_t& at, std::uint64_t& count, std::string& problem) const {
        // A nibble of 0 to 14 is the count itself. For 0xF an integer object follows: the bytes 10
        // 14 mean one byte holding 20, and `at` moves on by 2.
        if (info != 0xF) {
            count = info;
            return true;
        }
        if (at >= tableOffset_) {
            problem = "truncated object";
            return false;
        }
        auto marker = static_cast<unsigned char>(bytes_[at]);
        std::size_t size = std::size_t{1} << (marker & 0xF);
        // The subtraction cannot wrap because `at` was just found to be below tableOffset_. Counts
        // wider than 8 bytes are refused, as bigEndian() could not hold them.
        if ((marker & 0xF0) != 0x10 || size > 8 || tableOffset_ - at - 1 < size) {
            problem = "bad object length";
            return false;
        }
        count = bigEndian(at + 1, size);
        at += 1 + size;
        return true;
    }

    // True when `count` items of `size` bytes from `at` stay in the object area.
    bool fits(std::size_t at, std::uint64_t count, std::size_t size) const {
        // Written as a division so that a huge count cannot overflow a product; the first test
        // keeps the subtraction from wrapping. `size` must not be zero.
        return at <= tableOffset_ && count <= (tableOffset_ - at) / size;
    }

    // Takes `cost` bytes from the budget; false (and the problem) when the
    // document would grow past it.
    bool charge(std::size_t cost, std::string& problem) {
        if (cost > budget_) {
            problem = "property list too large once decoded";
            return false;
        }
        budget_ -= cost;
        return true;
    }

    // Each reference is charged what it would cost as a copy of its own, so
    // that the budget bounds the tree however it is walked or copied later;
    // the object itself is decoded once and shared.
    Value object(std::uint64_t index, std::size_t depth, std::string& problem) {
        // Scalars leave this at 0, and container() sets it when it finishes, so it describes the
        // object just returned until the next call.
        height_ = 0;
        if (std::uint32_t slot = slots_[index]) {
            const Decoded& done = decoded_[slot - 1];
            // The object was first decoded at another depth, so its levels are added to the
            // present one. An array holding an empty array has height 2: at depth 511 that makes
            // 513 and is refused, as a fresh decode there would be.
            if (depth + done.height > kMaxDepth) {
                problem = "property list nested too deeply";
                return {};
            }
            if (!charge(done.cost, problem)) return {};
            height_ = done.height;
            return done.value;
        }
        // The drop from here to the end of decode() is the cost of the object with everything
        // below it, its own Value included. Two references to a 1,000-byte data object are charged
        // sizeof(Value) + 1,000 each, though the second one finds it already decoded.
        std::size_t before = budget_;
        if (!charge(sizeof(Value), problem)) return {};
        Value value = decode(index, depth, problem);
        // Scalars and UTF-8 text are as cheap to decode again as to copy;
        // kept are what is shared (data, containers) or costly to convert.
        if (value.isData() || value.isArray() || value.isDictionary() ||
            (value.isString() && static_cast<unsigned char>(bytes_[offsetAt(index)]) >> 4 == 0x6)) {
            // Failed decodes are none and do not get here. The slot is the size after the push,
            // hence one more than the position, which leaves 0 free to mean "not kept".
            decoded_.push_back({value, before - budget_, height_});
            slots_[index] = static_cast<std::uint32_t>(decoded_.size());
        }
        return value;
    }

    // Decodes one object from its marker byte: the high nibble is the type, the low one a size or
    // count. A `break` leads to the general error at the end, which does not replace a more
    // specific problem already set.
    Value decode(std::uint64_t index, std::size_t depth, std::string& problem) {
        std::size_t at;
        if (!offsetOf(index, at, problem)) return {};
        auto marker = static_cast<unsigned char>(bytes_[at++]);
        unsigned type = marker >> 4, info = marker & 0xF;
        switch (type) {
            case 0x0:
                // Low nibbles other than these, null among them, are refused; a none Value could
                // not be told from a failure.
                if (info == 0x8 || info == 0x9) return Value(info == 0x9);
                break;
            case 0x1: {
                if (info > 4 || !fits(at, 1, std::size_t{1} << info)) break;
                std::size_t size = std::size_t{1} << info;
                // Integers of 1, 2 and 4 bytes are unsigned, so a single FF is 255. Negative
                // numbers come in 8 bytes, where the cast keeps the two's complement pattern.
                if (size < 8) return Value(static_cast<std::int64_t>(bigEndian(at, size)));
                if (size == 8) return Value(static_cast<std::int64_t>(bigEndian(at, 8)));
                // 128-bit: only values that fit 64 bits are taken.
                std::uint64_t high = bigEndian(at, 8), low = bigEndian(at + 8, 8);
                // A high half of zero means a non-negative number that fits 64 bits. A high half
                // of all ones with the top bit of the low half set is a sign-extended negative,
                // whose low half is the complete value.
                if (high == 0) return unsignedValue(low);
                if (high == ~std::uint64_t{0} && (low >> 63)) return Value(static_cast<std::int64_t>(low));
                problem = "integer out of range";
                return {};
            }
            case 0x2: {
                if (info == 2 && fits(at, 1, 4)) {
                    auto bits = static_cast<std::uint32_t>(bigEndian(at, 4));
                    float f;
                    // Copies the bit pattern, as a numeric cast would convert the value: 3FC00000
                    // must become 1.5, not about 1.07 billion.
                    std::memcpy(&f, &bits, 4);
                    return Value(static_cast<double>(f));
                }
                if (info == 3 && fits(at, 1, 8)) return Value(real(at));
                break;
            }
            case 0x3: {
                if (info != 3 || !fits(at, 1, 8)) break;
                // Binary dates count from 2001, Value::date() from 1970. NaN and infinity in the
                // stored double survive the addition and are refused by dateInRange().
                double seconds = real(at) + kEpoch2001;
                if (!dateInRange(seconds)) {
                    problem = "date out of range";
                    return {};
                }
                return Value::date(seconds);
            }
            case 0x4: {
                std::uint64_t count;
                if (!length(info, at, count, problem)) return {};
                // The order matters here and in the two string cases: fits() bounds the count by
                // the document before it is narrowed and charged, and the copy is made once both
                // agree.
                if (!fits(at, count, 1) || !charge(static_cast<std::size_t>(count), problem)) break;
                return Value::data(std::string(bytes_.substr(at, static_cast<std::size_t>(count))));
            }
            case 0x5: {
                std::uint64_t count;
                if (!length(info, at, count, problem)) return {};
                if (!fits(at, count, 1) || !charge(static_cast<std::size_t>(count), problem)) break;
                std::string_view text = bytes_.substr(at, static_cast<std::size_t>(count));
                // The type is meant for ASCII, but valid UTF-8 is taken as well. Checking keeps
                // invalid text out of Value strings.
                if (!isValidUTF8(text)) {
                    problem = "invalid text in a string object";
                    return {};
                }
                return Value(std::string(text));
            }
            case 0x6: {
                std::uint64_t count;
                if (!length(info, at, count, problem)) return {};
                // Three bytes per unit is the most UTF-8 needs: a single unit takes up to 3 bytes,
                // and a surrogate pair, two units, takes 4. The charge is thus an upper bound
                // known before converting.
                if (!fits(at, count, 2) || !charge(3 * static_cast<std::size_t>(count), problem)) break;
                auto text = utf16(at, static_cast<std::size_t>(count));
                if (!text) break;
                return Value(std::move(*text));
            }
            case 0x8: {
                // A keyed-archive reference, shown as the platform shows it in XML.
                if (info > 7 || !fits(at, 1, info + 1)) break;
                return Value::dictionary(
                    {{"CF$UID", Value(static_cast<std::int64_t>(bigEndian(at, info + 1)))}});
            }
            case 0xA:
            case 0xD: return container(index, type == 0xD, info, at, depth, problem);
            default: break;
        }
        if (problem.empty()) problem = "bad or truncated object";
        return {};
    }

    // Decodes an array or dictionary by calling object() for each reference, one level deeper. An
    // array stores `count` references, a dictionary `count` keys followed by `count` values.
    Value container(std::uint64_t index, bool dictionary, unsigned info, std::size_t at, std::size_t depth,
                    std::string& problem) {
        std::uint64_t count;
        if (!length(info, at, count, problem)) return {};
        // The first test bounds count by the size of the document, so that 2 * count in the second
        // cannot overflow.
        if (!fits(at, count, refSize_) || (dictionary && !fits(at, 2 * count, refSize_))) {
            problem = "bad or truncated object";
            return {};
        }
        if (depth >= kMaxDepth) {
            problem = "property list nested too deeply";
            return {};
        }
        // The flag is set while a container's contents are being decoded, so meeting it again
        // means that it contains itself. A container that is merely shared has been finished by
        // then and comes from decoded_ without reaching this point.
        if (onPath_[index]) {
            problem = "object reference cycle";
            return {};
        }
        onPath_[index] = true;
        std::size_t height = 0;
        Value result = dictionary ? Value(Dictionary()) : Value(Array());
        auto ref = [&](std::uint64_t i, std::uint64_t& out) {
            out = bigEndian(at + static_cast<std::size_t>(i) * refSize_, refSize_);
            if (out >= objectCount_) {
                problem = "object reference out of range";
                return false;
            }
            return true;
        };
        bool ok = true;
        if (dictionary) {
            Dictionary& entries = result.dictRef();
            entries.reserve(static_cast<std::size_t>(count));
            for (std::uint64_t i = 0; ok && i < count; ++i) {
                std::uint64_t keyRef, valueRef;
                // Keys and values lie in two runs: with 3 entries, entry 1 takes its key from
                // reference 1 and its value from reference 4.
                ok = ref(i, keyRef) && ref(count + i, valueRef);
                if (!ok) break;
                Value key = object(keyRef, depth + 1, problem);
                // This also catches a key that failed to decode, since none is not a string; its
                // own problem text is then kept.
                if (!key.isString()) {
                    if (problem.empty()) problem = "dictionary key is not a string";
                    ok = false;
                    break;
                }
                Value value = object(valueRef, depth + 1, problem);
                ok = !value.isNone();
                // Must be read right after object(), before the next call resets height_. Keys are
                // strings of height 0 and need no such step.
                height = std::max(height, height_);
                if (ok) entries.set(key.string(), std::move(value));
            }
        } else {
            Array& items = result.arrayRef();
            items.reserve(static_cast<std::size_t>(count));
            for (std::uint64_t i = 0; ok && i < count; ++i) {
                std::uint64_t itemRef;
                ok = ref(i, itemRef);
                if (!ok) break;
                Value item = object(itemRef, depth + 1, problem);
                ok = !item.isNone();
                height = std::max(height, height_);
                if (ok) items.push_back(std::move(item));
            }
        }
        onPath_[index] = false;
        // One more than the deepest child, so an empty container has height 1. Set last, because
        // decoding the children overwrote it.
        height_ = height + 1;
        return ok ? result : Value();
    }

    double real(std::size_t at) const {
        std::uint64_t bits = bigEndian(at, 8);
        double d;
        std::memcpy(&d, &bits, 8);
        return d;
    }

    // UTF-16BE to UTF-8; an unpaired surrogate becomes U+FFFD.
    std::optional<std::string> utf16(std::size_t at, std::size_t units) const {
        // ICU takes 32-bit lengths. The bound ensures that the output size of 3 bytes per unit
        // still fits: 715,827,882 units at most.
        if (units > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() / 3)) return std::nullopt;
        std::vector<UChar> text(units);
        // Putting each unit together from its two bytes gives the machine's own byte order, and
        // works at odd offsets where a direct cast would be misaligned.
        for (std::size_t i = 0; i < units; ++i) text[i] = static_cast<UChar>(bigEndian(at + 2 * i, 2));
        std::string out(units * 3, '\0');
        std::int32_t length = 0;
        UErrorCode status = U_ZERO_ERROR;
        u_strToUTF8WithSub(out.data(), static_cast<std::int32_t>(out.size()), &length, text.data(),
                           static_cast<std::int32_t>(units), 0xFFFD, nullptr, &status);
        if (U_FAILURE(status)) return std::nullopt;
        out.resize(static_cast<std::size_t>(length));
        return out;
    }

    std::string_view bytes_;
    unsigned offsetSize_ = 0, refSize_ = 0;
    std::uint64_t objectCount_ = 0, topObject_ = 0;
    std::size_t tableOffset_ = 0;
    // What a decoded string, data or container costs again, and how many
    // container levels it holds.
    struct Decoded {
        Value value;
        std::size_t cost;
        std::size_t height;
    };

    // Bytes still allowed, lowered by charge() and not given back.
    std::size_t budget_ = 0;
    // Containers now being decoded, from the top object down to the current one.
    std::vector<bool> onPath_;
    // Per object: 0, or 1 + its place in decoded_.
    std::vector<std::uint32_t> slots_;
    std::vector<Decoded> decoded_;
    // Container levels under the object object() returned last.
    std::size_t height_ = 0;
};

// ---------------------------------------------------------------------------
// Writing through libplist

struct NodeFree {
    // Freeing a node frees its children too, so one Node at the root owns the whole libplist tree.
    void operator()(void* node) const { plist_free(node); }
};
using Node = std::unique_ptr<void, NodeFree>;

// Text libplist can carry: valid UTF-8 without NUL (it keeps C strings) and,
// in XML, only the characters XML 1.0 allows.
bool writableText(std::string_view s, Format format, std::string& problem) {
    // A C string ends at its first NUL, so the rest of the text would be lost without an error.
    if (s.find('\0') != std::string_view::npos) {
        problem = "Property list invalid for format: text with a NUL character";
        return false;
    }
    // Comes before the XML checks, which search for byte sequences and rely on well-formed UTF-8.
    if (!isValidUTF8(s)) {
        problem = "Property list invalid for format: text that is not UTF-8";
        return false;
    }
    if (format == Format::XML) {
        // libplist writes text as it is: control characters (a carriage
        // return included, which readers turn into a line feed) and U+FFFE,
        // U+FFFF would not read back.
        for (char c : s) {
            auto u = static_cast<unsigned char>(c);
            // Tab and line feed are the control characters below 0x20 that survive a round trip.
            // Bytes of 0x80 and above belong to longer characters and pass.
            if (u < 0x20 && c != '\t' && c != '\n') {
                problem = "Property list invalid for format: a control character XML cannot hold";
                return false;
            }
        }
        if (s.find("\xEF\xBF\xBE") != std::string_view::npos || s.find("\xEF\xBF\xBF") != std::string_view::npos) {
            problem = "Property list invalid for format: a noncharacter XML cannot hold";
            return false;
        }
    }
    return true;
}

// True when `value` can be written in `format`; else says why in `problem`.
bool writable(const Value& value, Format format, std::size_t depth, std::string& problem) {
    // toNode() recurses with no limit of its own, so this one protects both walks.
    if (depth > kMaxDepth) {
        problem = "Property list invalid for format: nested too deeply (or containing itself)";
        return false;
    }
    switch (value.kind()) {
        case Value::Kind::Bool:
        case Value::Kind::Integer:
        case Value::Kind::Double:
        case Value::Kind::Data: return true;
        case Value::Kind::String: return writableText(value.string(), format, problem);
        case Value::Kind::Date: {
            // libplist holds whole seconds since 2001 in 32 bits.
            double since2001 = std::floor(value.date().secondsSince1970 - kEpoch2001);
            if (std::isfinite(since2001) && since2001 >= std::numeric_limits<std::int32_t>::min() &&
                since2001 < std::numeric_limits<std::int32_t>::max())
                return true;
            problem = "Property list invalid for format: date out of range (1933-2069)";
            return false;
        }
        case Value::Kind::Array:
            for (const Value& item : value.arrayRef())
                if (!writable(item, format, depth + 1, problem)) return false;
            return true;
        case Value::Kind::Dictionary:
            for (const auto& [key, item] : value.dictRef())
                if (!writableText(key, format, problem) || !writable(item, format, depth + 1, problem)) return false;
            return true;
        default:
            problem = "Property list invalid for format (" + value.className() + ")";
            return false;
    }
}

// A libplist tree of a value that passed writable().
Node toNode(const Value& value, Format format) {
    // Expects writable() to have passed the value in the same format: date ranges, NUL characters
    // and depth are not checked again here.
    switch (value.kind()) {
        case Value::Kind::Bool: return Node(plist_new_bool(value.boolValue() ? 1 : 0));
        // Negative values keep their 64-bit pattern, which libplist writes signed.
        case Value::Kind::Integer: return Node(plist_new_uint(static_cast<std::uint64_t>(value.integerValue())));
        case Value::Kind::Double: return Node(plist_new_real(value.doubleValue()));
        case Value::Kind::String: return Node(plist_new_string(value.string().c_str()));
        case Value::Kind::Data: {
            const std::string& bytes = value.dataBytes();
            return Node(plist_new_data(bytes.data(), bytes.size()));
        }
        case Value::Kind::Date: {
            double since2001 = value.date().secondsSince1970 - kEpoch2001;
            double whole = std::floor(since2001);
            // Measured from the floor, the fraction is not negative even before 2001: -0.25
            // seconds becomes the whole second -1 plus 750000 microseconds.
            auto micro = static_cast<std::int32_t>(std::lround((since2001 - whole) * 1e6));
            // Rounding can reach a full second, as 0.9999996 gives 1000000 microseconds, so it is
            // carried over to keep the part below one million.
            if (micro >= 1000000) {
                whole += 1;
                micro = 0;
            }
            // XML holds whole seconds, and libplist rounds negative times there wrongly.
            if (format == Format::XML) micro = 0;
            return Node(plist_new_date(static_cast<std::int32_t>(whole), micro));
        }
        case Value::Kind::Array: {
            Node array(plist_new_array());
            // release() hands each child over to the array, which frees it from then on; keeping
            // it in a Node as well would free it twice. Dictionaries work the same way.
            for (const Value& item : value.arrayRef())
                plist_array_append_item(array.get(), toNode(item, format).release());
            return array;
        }
        case Value::Kind::Dictionary: {
            Node dictionary(plist_new_dict());
            for (const auto& [key, item] : value.dictRef())
                plist_dict_set_item(dictionary.get(), key.str().c_str(), toNode(item, format).release());
            return dictionary;
        }
        default: return nullptr;
    }
}

}  // namespace

Value read(std::string_view bytes, ErrorPtr* error) {
    if (error) *error = nullptr;
    // Running out of memory is the document's fault as far as callers
    // (defaults, the URL cache, bookmarks) can tell: it must not end the program.
    try {
        // Only the first six bytes decide, so a binary list of an unknown version is reported by
        // BinaryReader as such and not as malformed XML. Anything else is tried as XML.
        if (bytes.substr(0, 6) == "bplist") return BinaryReader(bytes).read(error);
        return XMLReader().read(bytes, error);
    } catch (const std::bad_alloc&) {
    } catch (const std::length_error&) {
    }
    reportOutOfMemory(error);
    return {};
}

// A failure to read the file is reported with the file manager's own error, a failure to parse
// with the errors of this reader; both return none.
Value readFile(const std::string& path, ErrorPtr* error) {
    if (error) *error = nullptr;
    auto bytes = files::read(path, error);
    if (!bytes) return {};
    return read(*bytes, error);
}

std::optional<std::string> write(const Value& value, Format format, ErrorPtr* error) {
    if (error) *error = nullptr;
    std::string problem;
    if (!writable(value, format, 0, problem)) {
        if (error) *error = writeError(problem);
        return std::nullopt;
    }
    // The tree is a second, complete copy of the value, freed when `root` goes out of scope.
    Node root = toNode(value, format);
    char* out = nullptr;
    std::uint32_t length = 0;
    if (format == Format::XML) plist_to_xml(root.get(), &out, &length);
    else plist_to_bin(root.get(), &out, &length);
    // libplist's failure is recognised by the buffer it left unset, which is why `out` starts as
    // null.
    if (!out) {
        if (error) *error = writeError("Property list could not be written");
        return std::nullopt;
    }
    // Copied by length, since binary output contains zero bytes, and then given back to the
    // library with the call that matches its format.
    std::string bytes(out, length);
    if (format == Format::XML) plist_to_xml_free(out);
    else plist_to_bin_free(out);
    return bytes;
}

// Runs the same check as write() without building anything. `problem` is overwritten in either
// case and is empty when the value can be written.
bool isWritable(const Value& value, Format format, std::string* problem) {
    std::string why;
    bool ok = writable(value, format, 0, why);
    if (problem) *problem = why;
    return ok;
}

bool writeFileAtomically(const std::string& path, const Value& value, Format format, ErrorPtr* error) {
    // The value is converted completely before the file is touched, so one that cannot be written
    // leaves an existing file as it was.
    auto bytes = write(value, format, error);
    return bytes && files::writeAtomically(path, *bytes, error);
}

}  // namespace platform::plist
