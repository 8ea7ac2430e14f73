#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/URL.h"

using platform::Value;
namespace archive = platform::archive;
namespace plist = platform::plist;

namespace {

class Thing : public platform::Object {
public:
    std::string className() const override { return "ZTRThing"; }
};

void expectUnarchiveError(std::string_view bytes, const std::string& label, const std::string& fragment = "") {
    platform::ErrorPtr error;
    Value value = archive::unarchive(bytes, &error);
    EXPECT_TRUE(value.isNone()) << label;
    ASSERT_TRUE(error) << label;
    EXPECT_EQ(error->domain(), "NSCocoaErrorDomain") << label;
    EXPECT_EQ(error->code(), 4864) << label;
    EXPECT_NE(error->localizedDescription().find(fragment), std::string::npos)
        << label << ": " << error->localizedDescription();
}

std::string binaryList(const Value& value) {
    auto bytes = plist::write(value, plist::Format::Binary);
    EXPECT_TRUE(bytes);
    return bytes.value_or("");
}

}  // namespace

TEST(KeyedArchiveTest, EveryKindRoundTrips) {
    const Value roots[] = {
        Value::null(),
        Value(true),
        Value(-9223372036854775807LL - 1),
        Value(0.1),
        Value("caf\xC3\xA9"),
        Value(std::string("NUL\0and invalid \xFF text", 22)),
        Value::data(std::string("\0\1\2", 3)),
        // Exact, and far outside what a property list date holds.
        Value::date(64092211200.123456789),
        Value::urlWithString("https://www.ztrnews.example/news/a-story?x=1#top"),
        Value::array(),
        Value::dictionary(),
        Value::array({Value::null(), Value::urlWithString("http://127.0.0.1:8765/feed"), Value(1),
                      Value::array({Value::date(-1.5)})}),
        Value::dictionary({{"zeta", Value(1)},
                           {"alpha", Value::dictionary({{"null", Value::null()}, {"list", Value::array({Value(false)})}})}}),
        // Dictionaries of ours that look like the archive's own tags.
        Value::dictionary({{"$kind", Value("null")}}),
        Value::dictionary({{"$kind", Value("url")}, {"$value", Value("not a url")}}),
        Value::dictionary({{"$kind", Value::dictionary({{"$kind", Value("dict")}})}, {"other", Value(2)}}),
    };
    for (const Value& root : roots) {
        platform::ErrorPtr error;
        auto bytes = archive::archive(root, &error);
        ASSERT_TRUE(bytes) << root.description() << ": " << error->localizedDescription();
        EXPECT_EQ(bytes->rfind("bplist00", 0), 0u);
        Value back = archive::unarchive(*bytes, &error);
        EXPECT_FALSE(error) << root.description();
        EXPECT_EQ(back.kind(), root.kind()) << root.description();
        EXPECT_EQ(back, root) << root.description() << " came back as " << back.description();
        if (root.isDictionary()) {
            EXPECT_EQ(back.dictRef().keys(), root.dictRef().keys());
        }
    }
    // None as the root comes back as none, without an error.
    platform::ErrorPtr error;
    auto none = archive::archive(Value(), &error);
    ASSERT_TRUE(none);
    EXPECT_TRUE(archive::unarchive(*none, &error).isNone());
    EXPECT_FALSE(error);
}

TEST(KeyedArchiveTest, ObjectsAndNoneInsideContainersAreRefused) {
    Value noneInArray = Value::array();
    noneInArray.arrayRef().push_back(Value());
    const std::pair<const char*, Value> cases[] = {
        {"object at the root", Value(std::make_shared<Thing>())},
        {"object in a dictionary", Value::dictionary({{"thing", Value(std::make_shared<Thing>())}})},
        {"none in an array", noneInArray},
    };
    for (const auto& [label, value] : cases) {
        platform::ErrorPtr error;
        EXPECT_FALSE(archive::archive(value, &error)) << label;
        ASSERT_TRUE(error) << label;
        EXPECT_EQ(error->domain(), "NSCocoaErrorDomain");
        EXPECT_EQ(error->code(), 4866) << label;
    }
}

TEST(KeyedArchiveTest, DamagedForeignAndNewerArchivesAreRefused) {
    std::string good = *archive::archive(Value::dictionary({{"a", Value::array({Value(1), Value("x")})}}));
    auto layout = [](Value version, Value top) {
        Value document = Value::dictionary({{"$archiver", Value("ZTRKeyedArchive")}, {"$version", version}});
        if (!top.isNone()) document.set("$top", top);
        return binaryList(document);
    };
    expectUnarchiveError("", "empty");
    expectUnarchiveError("not an archive at all", "text");
    expectUnarchiveError(good.substr(0, good.size() - 5), "cut short");
    std::string flipped = good;
    flipped[flipped.size() - 1] = static_cast<char>(0x7F);  // offset table moved
    expectUnarchiveError(flipped, "damaged trailer");
    expectUnarchiveError(binaryList(Value::array({Value(1)})), "a plain list", "not a ZTRKeyedArchive");
    expectUnarchiveError(binaryList(Value::dictionary({{"$archiver", Value("NSKeyedArchiver")},
                                                       {"$version", Value(100000)},
                                                       {"$top", Value::dictionary()}})),
                         "another archiver", "not a ZTRKeyedArchive");
    expectUnarchiveError(layout(Value(2), Value(1)), "newer version", "version 2 is newer");
    expectUnarchiveError(layout(Value("1"), Value(1)), "version that is not a number", "version");
    expectUnarchiveError(layout(Value(1), Value()), "no root", "root");
    expectUnarchiveError(layout(Value(1), Value::dictionary({{"$kind", Value("blob")}})), "unknown tag", "blob");
    expectUnarchiveError(layout(Value(1), Value::dictionary({{"$kind", Value("url")}, {"$value", Value(3)}})),
                         "tag with the wrong payload");
    expectUnarchiveError(layout(Value(1), Value::array({Value::dictionary({{"$kind", Value("none")}})})),
                         "none inside an array", "nil");
    // The same layout at version 1 reads.
    EXPECT_EQ(archive::unarchive(layout(Value(1), Value(1))), Value(1));
}

TEST(KeyedArchiveTest, WhatIsReadCanBeWrittenBack) {
    // Archives made by hand: a property list holds what our writer would
    // refuse or tag, in places where it never puts it.
    auto withTop = [](const Value& top, std::string_view placeholder = {}, std::string_view actual = {}) {
        Value document = Value::dictionary(
            {{"$archiver", Value("ZTRKeyedArchive")}, {"$version", Value(1)}, {"$top", top}});
        std::string bytes = binaryList(document);
        if (!placeholder.empty()) {
            auto at = bytes.find(placeholder);
            EXPECT_NE(at, std::string::npos);
            if (at != std::string::npos) bytes.replace(at, placeholder.size(), actual);
        }
        return bytes;
    };
    const std::string nulKey("k\0y", 3), nulText("t\0t", 3);
    struct Case {
        const char* label;
        std::string bytes;
        bool readable;
    };
    const Case cases[] = {
        {"key with NUL", withTop(Value::dictionary({{"k\x01y", Value(1)}}), "k\x01y", nulKey), false},
        {"untagged text with NUL", withTop(Value::array({Value("t\x01t")}), "t\x01t", nulText), false},
        {"untagged date", withTop(Value::array({Value::date(1700000000)})), false},
        {"tagged text with NUL", withTop(Value::dictionary({{"$kind", Value("string")}, {"$value", Value::data(nulText)}})), true},
        {"tagged dictionary without a tag key",
         withTop(Value::dictionary({{"$kind", Value("dict")}, {"$value", Value::dictionary({{"a", Value(1)}})}})), true},
        {"tagged date that is not a number", withTop(Value::dictionary({{"$kind", Value("date")}, {"$value", Value(NAN)}})), true},
    };
    for (const auto& c : cases) {
        platform::ErrorPtr error;
        Value value = archive::unarchive(c.bytes, &error);
        EXPECT_EQ(!value.isNone(), c.readable) << c.label;
        if (value.isNone()) {
            ASSERT_TRUE(error) << c.label;
            EXPECT_EQ(error->code(), 4864) << c.label;
            continue;
        }
        auto again = archive::archive(value, &error);
        ASSERT_TRUE(again) << c.label << ": " << error->localizedDescription();
        EXPECT_EQ(archive::unarchive(*again).description(), value.description()) << c.label;
    }
}
