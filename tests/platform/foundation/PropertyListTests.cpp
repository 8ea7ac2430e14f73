#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;
namespace plist = platform::plist;

namespace {

// Builds a binary property list object by object, so that a test can damage
// one field of an otherwise valid list.
struct BinaryList {
    std::vector<std::string> objects;
    unsigned offsetSize = 1;
    unsigned refSize = 1;
    std::uint64_t top = 0;
    std::optional<std::uint64_t> count;
    std::optional<std::uint64_t> tableOffset;
    std::map<std::size_t, std::uint64_t> offsets;  // replaced offsets

    static void bigEndian(std::string& out, std::uint64_t value, unsigned size) {
        for (unsigned i = size; i-- > 0;) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    std::string ref(std::uint64_t index) const {
        std::string out;
        bigEndian(out, index, refSize);
        return out;
    }
    std::string array(std::initializer_list<std::uint64_t> items) const {
        std::string out(1, static_cast<char>(0xA0 | items.size()));
        for (auto item : items) out += ref(item);
        return out;
    }
    std::string dictionary(std::initializer_list<std::uint64_t> keys, std::initializer_list<std::uint64_t> values) const {
        std::string out(1, static_cast<char>(0xD0 | keys.size()));
        for (auto key : keys) out += ref(key);
        for (auto value : values) out += ref(value);
        return out;
    }
    static std::string ascii(const std::string& text) { return static_cast<char>(0x50 | text.size()) + text; }
    static std::string integer(std::uint8_t value) { return std::string{'\x10', static_cast<char>(value)}; }

    std::string bytes() const {
        std::string out = "bplist00";
        std::vector<std::uint64_t> starts;
        for (const auto& object : objects) {
            starts.push_back(out.size());
            out += object;
        }
        std::uint64_t table = out.size();
        for (std::size_t i = 0; i < starts.size(); ++i)
            bigEndian(out, offsets.count(i) ? offsets.at(i) : starts[i], offsetSize);
        out += std::string(6, '\0');
        out += static_cast<char>(offsetSize);
        out += static_cast<char>(refSize);
        bigEndian(out, count.value_or(objects.size()), 8);
        bigEndian(out, top, 8);
        bigEndian(out, tableOffset.value_or(table), 8);
        return out;
    }
};

// A list whose top array refers `references` times to its one other object.
std::string sharingList(std::size_t references, const std::string& shared) {
    BinaryList list;
    list.offsetSize = list.refSize = 2;
    std::string array = "\xAF\x11";
    BinaryList::bigEndian(array, references, 2);
    for (std::size_t i = 0; i < references; ++i) array += list.ref(1);
    list.objects = {array, shared};
    return list.bytes();
}

// An ASCII string object of `length` bytes.
std::string longString(std::size_t length) {
    std::string object = "\x5F\x11";
    BinaryList::bigEndian(object, length, 2);
    return object + std::string(length, 's');
}

// {"key": [7, 7]}, the array's two items one shared object.
BinaryList validList() {
    BinaryList list;
    list.objects = {list.dictionary({1}, {2}), BinaryList::ascii("key"), list.array({3, 3}), BinaryList::integer(7)};
    return list;
}

void expectReadError(const std::string& bytes, const std::string& label, const std::string& fragment = "") {
    platform::ErrorPtr error;
    Value value = plist::read(bytes, &error);
    EXPECT_TRUE(value.isNone()) << label;
    ASSERT_TRUE(error) << label;
    EXPECT_EQ(error->domain(), "NSCocoaErrorDomain") << label;
    EXPECT_EQ(error->code(), 3840) << label;
    EXPECT_NE(error->localizedDescription().find(fragment), std::string::npos)
        << label << ": " << error->localizedDescription();
}

const std::string kHeader =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n";

std::string xmlList(const std::string& body) { return kHeader + "<plist version=\"1.0\">" + body + "</plist>"; }

// A value with every kind a property list holds, keys out of sorted order.
Value everyKind() {
    return Value::dictionary({
        {"zulu", Value("last key first")},
        {"text", Value("<tag> & \"quotes\" 'apostrophes' caf\xC3\xA9 \xF0\x9F\x98\x80 tab\tnew\nline")},
        {"empty", Value("")},
        {"integers", Value::array({Value(INT64_MIN), Value(-1), Value(0), Value(255), Value(65536), Value(INT64_MAX)})},
        {"reals", Value::array({Value(0.1), Value(-2.5), Value(1e300), Value(3.0)})},
        {"flags", Value::array({Value(true), Value(false)})},
        {"data", Value::data(std::string("\x00\x01\xFF binary", 10))},
        {"no data", Value::data("")},
        {"when", Value::date(1700000000)},
        {"before 2001", Value::date(900000000)},
        {"nested", Value::dictionary({{"b", Value::array({Value::dictionary()})}, {"a", Value::array()}})},
    });
}

}  // namespace

TEST(PropertyListTest, BothFormatsRoundTripEveryKindInOrder) {
    for (auto format : {plist::Format::XML, plist::Format::Binary}) {
        const char* label = format == plist::Format::XML ? "XML" : "binary";
        Value original = everyKind();
        platform::ErrorPtr error;
        auto bytes = plist::write(original, format, &error);
        ASSERT_TRUE(bytes) << label << ": " << error->localizedDescription();
        EXPECT_EQ(bytes->rfind(format == plist::Format::XML ? "<?xml" : "bplist00", 0), 0u) << label;
        Value back = plist::read(*bytes, &error);
        ASSERT_TRUE(back.isDictionary()) << label << ": " << (error ? error->localizedDescription() : "");
        EXPECT_EQ(back, original) << label;
        EXPECT_EQ(back.dictRef().keys(), original.dictRef().keys()) << label;
        EXPECT_EQ(back["nested"].dictRef().keys(), (std::vector<std::string>{"b", "a"})) << label;
        // Kinds, not only numeric equality.
        EXPECT_TRUE(back["integers"][0].isInteger()) << label;
        EXPECT_TRUE(back["reals"][3].isDouble()) << label;
        EXPECT_TRUE(back["flags"][0].isBool()) << label;
        EXPECT_TRUE(back["when"].isDate()) << label;
    }
}

TEST(PropertyListTest, DatesAcrossFormats) {
    // Binary lists keep fractions of a second (to the microsecond), also
    // just before 2001, where the list's own epoch makes the time negative.
    for (double t : {978307199.75, 978307200.5, 1700000000.25, 0.0}) {
        auto bytes = plist::write(Value::date(t), plist::Format::Binary);
        ASSERT_TRUE(bytes) << t;
        EXPECT_EQ(plist::read(*bytes), Value::date(t)) << std::fixed << t;
    }
    // XML holds whole seconds: the fraction is dropped.
    auto xml = plist::write(Value::date(978307199.75), plist::Format::XML);
    ASSERT_TRUE(xml);
    EXPECT_NE(xml->find("<date>2000-12-31T23:59:59Z</date>"), std::string::npos) << *xml;

    EXPECT_EQ(plist::read(xmlList("<date>2001-01-01T00:00:00Z</date>")), Value::date(978307200));
    EXPECT_EQ(plist::read(xmlList("<date>1869-01-03T08:16:32Z</date>")), Value::date(-3187007008.0));
    // Writing is limited to what libplist holds (32-bit seconds around 2001).
    platform::ErrorPtr error;
    EXPECT_FALSE(plist::write(Value::date(4102444800.0), plist::Format::Binary, &error));  // 2100
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), 3851);
}

TEST(PropertyListTest, XMLReadingAcceptsWhatPlistsHold) {
    struct Case {
        const char* label;
        std::string text;
        Value expected;
    } cases[] = {
        {"standard DOCTYPE", xmlList("<dict><key>a</key><integer>1</integer></dict>"),
         Value::dictionary({{"a", Value(1)}})},
        {"no prolog", "<plist><true/></plist>", Value(true)},
        {"hexadecimal and signed integers", xmlList("<array><integer>0x10</integer><integer> -42 </integer></array>"),
         Value::array({Value(16), Value(-42)})},
        {"integer beyond 64-bit signed", xmlList("<integer>18446744073709551615</integer>"),
         Value(18446744073709551615.0)},
        {"reals", xmlList("<array><real>1e3</real><real>-infinity</real><real>+infinity</real></array>"),
         Value::array({Value(1000.0), Value(-HUGE_VAL), Value(HUGE_VAL)})},
        {"character references and CDATA",
         xmlList("<dict><key><![CDATA[a&b]]></key><string>&#169;&#x1F600;&amp;&lt;<![CDATA[<x>]]></string></dict>"),
         Value::dictionary({{"a&b", Value("\xC2\xA9\xF0\x9F\x98\x80&<<x>")}})},
        {"base64 across lines", xmlList("<data>\n\tAAEC\n\t/w==\n</data>"), Value::data(std::string("\x00\x01\x02\xFF", 4))},
        {"repeated key: last value, first place",
         xmlList("<dict><key>a</key><integer>1</integer><key>b</key><integer>2</integer>"
                 "<key>a</key><integer>3</integer></dict>"),
         Value::dictionary({{"a", Value(3)}, {"b", Value(2)}})},
        {"date with a fraction of a second", xmlList("<date>2001-01-01T00:00:00.25Z</date>"), Value::date(978307200.25)},
        {"comments and processing instructions", xmlList("<!-- note --><array><?pi x?><false/></array>"),
         Value::array({Value(false)})},
    };
    for (auto& c : cases) {
        platform::ErrorPtr error;
        Value value = plist::read(c.text, &error);
        EXPECT_EQ(value, c.expected) << c.label << ": " << (error ? error->localizedDescription() : value.description());
        if (value.isDictionary()) {
            EXPECT_EQ(value.dictRef().keys(), c.expected.dictRef().keys()) << c.label;
        }
    }
    Value nan = plist::read(xmlList("<real>nan</real>"));
    EXPECT_TRUE(nan.isDouble() && std::isnan(nan.doubleValue()));
}

TEST(PropertyListTest, XMLReadingRefusesEntitiesAndMalformedLists) {
    const std::pair<const char*, std::string> cases[] = {
        {"entity declared and used",
         "<!DOCTYPE plist [<!ENTITY x \"boom\">]><plist><string>&x;</string></plist>"},
        {"entity declared, not used", "<!DOCTYPE plist [<!ENTITY x \"boom\">]><plist><true/></plist>"},
        {"nested entities",
         "<!DOCTYPE plist [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">"
         "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;\">]><plist><string>&c;</string></plist>"},
        {"external entity", "<!DOCTYPE plist [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><plist><string>&x;</string></plist>"},
        {"parameter entity", "<!DOCTYPE plist [<!ENTITY % p SYSTEM \"http://example.com/x.dtd\"> %p;]><plist><true/></plist>"},
        {"undefined entity", xmlList("<string>&nbsp;</string>")},
        {"bare ampersand", xmlList("<dict><key>test&amp</key><string>value</string></dict>")},
        {"markup inside a key", xmlList("<dict><key>test<!test></key><string>value</string></dict>")},
        {"element inside a string", xmlList("<string>a<b/>c</string>")},
        {"unknown element", xmlList("<set/>")},
        {"integer with trailing text", xmlList("<integer>12abc</integer>")},
        {"empty integer", xmlList("<integer></integer>")},
        {"integer beyond 64 bits", xmlList("<integer>99999999999999999999999</integer>")},
        {"negative integer beyond 64 bits", xmlList("<integer>-9223372036854775809</integer>")},
        {"real that is not a number", xmlList("<real>abc</real>")},
        {"date that is not a date", xmlList("<date>hello</date>")},
        {"date that does not exist", xmlList("<date>2023-02-29T00:00:00Z</date>")},
        {"data that is not base64", xmlList("<data>!!!!</data>")},
        {"text inside true", xmlList("<true>no</true>")},
        {"two values in plist", xmlList("<true/><false/>")},
        {"key without value", xmlList("<dict><key>a</key></dict>")},
        {"value without key", xmlList("<dict><string>a</string></dict>")},
        {"key outside a dictionary", xmlList("<array><key>a</key></array>")},
        {"text between values", xmlList("<array>x<true/></array>")},
        {"empty plist", xmlList("")},
        {"root that is not plist", "<dict/>"},
        {"unclosed", kHeader + "<plist><dict><key>a</key><string>b</string>"},
        {"empty document", ""},
        {"not XML", "{\"json\": true}"},
        {"1000 levels", xmlList(std::string() + [] {
             std::string s;
             for (int i = 0; i < 1000; ++i) s += "<array>";
             for (int i = 0; i < 1000; ++i) s += "</array>";
             return s;
         }())},
    };
    for (const auto& [label, text] : cases) expectReadError(text, label);
}

TEST(PropertyListTest, BinaryReadingChecksEveryOffsetCountAndReference) {
    // The unharmed list reads, an object referenced twice in both places.
    Value good = plist::read(validList().bytes());
    ASSERT_EQ(good, Value::dictionary({{"key", Value::array({Value(7), Value(7)})}}));
    // UTF-16 text, an unpaired surrogate replaced rather than refused.
    BinaryList text;
    text.objects = {std::string("\x64\x00\x41\xD8\x3D\xDE\x00\xD8\x00", 9)};
    EXPECT_EQ(plist::read(text.bytes()), Value("A\xF0\x9F\x98\x80\xEF\xBF\xBD"));

    struct Case {
        const char* label;
        BinaryList list;
        const char* fragment;  // of the error's description
    };
    std::vector<Case> cases;
    auto damaged = [&](const char* label, const char* fragment, auto change) {
        BinaryList list = validList();
        change(list);
        cases.push_back({label, list, fragment});
    };
    damaged("offset table beyond the end", "offset table", [](BinaryList& l) { l.tableOffset = 10000; });
    damaged("offset table inside the header", "offset table", [](BinaryList& l) { l.tableOffset = 4; });
    damaged("offset table huge", "offset table", [](BinaryList& l) { l.tableOffset = UINT64_MAX - 3; });
    damaged("object offset beyond the objects", "object offset", [](BinaryList& l) { l.offsets[2] = 200; });
    damaged("object offset inside the header", "object offset", [](BinaryList& l) { l.offsets[0] = 3; });
    damaged("object count too large", "count", [](BinaryList& l) { l.count = std::uint64_t{1} << 60; });
    damaged("object count past the table", "count", [](BinaryList& l) { l.count = 40; });
    damaged("no objects", "count", [](BinaryList& l) { l.count = 0; });
    damaged("top object out of range", "top object", [](BinaryList& l) { l.top = 4; });
    damaged("reference out of range", "reference out of range", [](BinaryList& l) { l.objects[2] = l.array({3, 9}); });
    damaged("offset size 0", "size", [](BinaryList& l) { l.offsetSize = 0; });
    damaged("reference size 9", "size", [](BinaryList& l) { l.refSize = 9; });
    damaged("array holding itself", "cycle", [](BinaryList& l) { l.objects[2] = l.array({3, 2}); });
    damaged("dictionary and array holding each other", "cycle", [](BinaryList& l) { l.objects[2] = l.array({0}); });
    damaged("dictionary key that is not a string", "key", [](BinaryList& l) { l.objects[0] = l.dictionary({3}, {2}); });
    damaged("string longer than the list", "", [](BinaryList& l) { l.objects[1] = std::string("\x5F\x11\xFF\xFF", 4); });
    damaged("count longer than the list", "",
            [](BinaryList& l) { l.objects[2] = std::string("\xAF\x13\x7F\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 10); });
    damaged("unknown object type", "", [](BinaryList& l) { l.objects[3] = "\x70"; });
    damaged("integer cut short", "", [](BinaryList& l) {
        l.objects[3] = "\x13";  // eight bytes announced, the offset table follows at once
    });

    // Each array referring to the next one twice: 2^40 values once expanded.
    BinaryList expanding;
    for (std::uint64_t i = 0; i < 40; ++i) expanding.objects.push_back(expanding.array({i + 1, i + 1}));
    expanding.objects.push_back(BinaryList::integer(1));
    cases.push_back({"exponential expansion of shared arrays", expanding, "too large"});

    BinaryList deep;
    deep.offsetSize = deep.refSize = 2;
    for (std::uint64_t i = 0; i < 1000; ++i) deep.objects.push_back(deep.array({i + 1}));
    deep.objects.push_back(deep.array({}));
    cases.push_back({"1000 levels", deep, "deeply"});

    for (const auto& c : cases) expectReadError(c.list.bytes(), c.label, c.fragment);
    for (std::size_t cut : {std::size_t{8}, std::size_t{20}, std::size_t{39}})
        expectReadError(validList().bytes().substr(0, cut), "cut to " + std::to_string(cut) + " bytes");
}

TEST(PropertyListTest, SharedObjectsAreDecodedOnceAndBoundedByTheirSize) {
    // A container referenced from many places is one container.
    BinaryList shared;
    shared.offsetSize = shared.refSize = 2;
    {
        std::string array = "\xAF\x11";
        BinaryList::bigEndian(array, 1000, 2);
        for (int i = 0; i < 1000; ++i) array += shared.ref(1);
        shared.objects = {array, shared.dictionary({2}, {3}), BinaryList::ascii("k"), BinaryList::ascii("v")};
    }
    Value items = plist::read(shared.bytes());
    ASSERT_TRUE(items.isArray());
    ASSERT_EQ(items.count(), 1000u);
    EXPECT_EQ(items[0], Value::dictionary({{"k", Value("v")}}));
    EXPECT_EQ(items[999].identity(), items[0].identity());

    // Text shared a modest number of times reads in full.
    Value texts = plist::read(sharingList(1000, longString(1000)));
    ASSERT_TRUE(texts.isArray());
    EXPECT_EQ(texts[999], Value(std::string(1000, 's')));

    // 32 and 64 KB whose references to one large string would make hundreds
    // of megabytes are refused with the usual error, without throwing.
    for (auto [length, references] : {std::pair{16000, 8000}, std::pair{32000, 16000}}) {
        std::string bytes = sharingList(references, longString(length));
        std::string label = std::to_string(bytes.size()) + " bytes";
        EXPECT_NO_THROW(expectReadError(bytes, label, "too large")) << label;
    }
}

TEST(PropertyListTest, WritingRefusesWhatAListCannotHold) {
    Value noneInArray = Value::array();
    noneInArray.arrayRef().push_back(Value());
    Value selfContaining = Value::array();
    selfContaining.push(selfContaining);
    struct Case {
        const char* label;
        Value value;
        bool binaryOK;
    } cases[] = {
        {"none", Value(), false},
        {"null", Value::dictionary({{"n", Value::null()}}), false},
        {"URL", Value::array({Value::urlWithString("https://example.com/")}), false},
        {"none in an array", noneInArray, false},
        {"a container holding itself", selfContaining, false},
        {"text with NUL", Value(std::string("a\0b", 3)), false},
        {"text that is not UTF-8", Value(std::string("\xC3\x28")), false},
        {"key that is not UTF-8", Value::dictionary({{std::string_view("\xFF"), Value(1)}}), false},
        {"control character", Value(std::string("bell\x07")), true},
        {"carriage return", Value::dictionary({{"line\r", Value("a\r\nb")}}), true},
        {"noncharacter U+FFFE", Value(std::string("\xEF\xBF\xBE")), true},
    };
    for (auto& c : cases) {
        for (auto format : {plist::Format::XML, plist::Format::Binary}) {
            bool expectOK = c.binaryOK && format == plist::Format::Binary;
            platform::ErrorPtr error;
            auto bytes = plist::write(c.value, format, &error);
            EXPECT_EQ(bytes.has_value(), expectOK) << c.label << (format == plist::Format::XML ? " (XML)" : " (binary)");
            EXPECT_EQ(plist::isWritable(c.value, format), expectOK) << c.label;
            if (expectOK) {
                EXPECT_EQ(plist::read(*bytes), c.value) << c.label;
            } else {
                ASSERT_TRUE(error) << c.label;
                EXPECT_EQ(error->domain(), "NSCocoaErrorDomain");
                EXPECT_EQ(error->code(), 3851) << c.label;
            }
        }
    }
    selfContaining.arrayRef().clear();  // break the cycle so the array is freed
}

TEST(PropertyListTest, FilesAreWrittenAtomicallyAndReadBack) {
    ztr::test::TempDir dir;
    std::string path = dir.file("settings.plist");
    Value value = everyKind();
    platform::ErrorPtr error;
    ASSERT_TRUE(plist::writeFileAtomically(path, value, plist::Format::XML, &error));
    ASSERT_TRUE(plist::writeFileAtomically(path, value, plist::Format::Binary, &error));
    EXPECT_EQ(plist::readFile(path, &error), value);
    EXPECT_EQ(platform::files::contentsOfDirectory(dir.path()), (std::vector<std::string>{"settings.plist"}));

    // A value that cannot be written leaves the file as it was.
    EXPECT_FALSE(plist::writeFileAtomically(path, Value::null(), plist::Format::Binary, &error));
    EXPECT_EQ(plist::readFile(path), value);

    EXPECT_TRUE(plist::readFile(dir.file("missing.plist"), &error).isNone());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), platform::files::kFileErrorDomain);
}
