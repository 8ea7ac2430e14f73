#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/URL.h"

using platform::Value;
namespace json = platform::json;

namespace {

std::string fixture(const std::string& name) {
    auto bytes = platform::files::read(std::string(ZTR_TEST_FIXTURES_DIR) + "/json/" + name);
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or("");
}

struct ReadCase {
    const char* label;
    std::string text;
    bool fragments;
    bool accepted;
};

}  // namespace

TEST(JSONTest, AcceptsAndRejects) {
    const ReadCase cases[] = {
        {"object", R"({"a":1})", false, true},
        {"array", "[1, 2.5, \"x\", null, true]", false, true},
        {"whitespace around", " \n\t[]\r\n ", false, true},
        {"byte order mark", fixture("i_structure_UTF-8_BOM_empty_object.json"), false, true},
        {"top-level string refused", R"("text")", false, false},
        {"top-level number refused", "42", false, false},
        {"top-level string as fragment", R"("text")", true, true},
        {"top-level null as fragment", "null", true, true},
        {"empty", "", true, false},
        {"trailing comma", R"({"a":1,})", false, false},
        {"text after the value", "[1] x", false, false},
        {"second value", "[1][2]", false, false},
        {"single quotes", "{'a':1}", false, false},
        {"unquoted key", "{a:1}", false, false},
        {"unclosed", R"({"a":[1,2})", false, false},
        {"NaN", "[NaN]", false, false},
        {"leading zero", "[01]", false, false},
        {"raw control character in a string", std::string("[\"a\x01\"]"), false, false},
        {"lone surrogate escape", R"(["\uD800"])", false, false},
        {"invalid UTF-8", std::string("[\"\xff\xfe\"]"), false, false},
        {"overlong UTF-8", std::string("[\"\xc0\xaf\"]"), false, false},
        {"NUL after a number", fixture("n_multidigit_number_then_00.json"), true, false},
        {"NUL after a big number", std::string("[100000000000000000000]\0", 24), false, false},
        {"1000 levels", std::string(1000, '[') + std::string(1000, ']'), false, true},
        {"100000 levels", std::string(100000, '['), false, false},
        {"100000 closed levels", std::string(100000, '[') + std::string(100000, ']'), false, false},
    };
    for (const auto& c : cases) {
        json::ReadOptions options;
        options.allowFragments = c.fragments;
        platform::ErrorPtr error;
        Value value = json::parse(c.text, &error, options);
        EXPECT_EQ(!value.isNone(), c.accepted) << c.label;
        if (c.accepted) {
            EXPECT_FALSE(error) << c.label << ": " << error->localizedDescription();
        } else {
            ASSERT_TRUE(error) << c.label;
            EXPECT_EQ(error->domain(), "NSCocoaErrorDomain") << c.label;
            EXPECT_EQ(error->code(), 3840) << c.label;
            EXPECT_NE(error->localizedDescription().find('('), std::string::npos)
                << c.label << ": the description names the problem";
        }
    }
}

TEST(JSONTest, NumbersKeepTheirKinds) {
    Value v = json::parse(R"({"max":9223372036854775807,"min":-9223372036854775808,"u64":18446744073709551615,
        "half":0.5,"one":1.0,"exp":1e3,"negzero":-0.0,"zero":0,"t":true,"f":false,"n":null})");
    ASSERT_TRUE(v.isDictionary());
    EXPECT_TRUE(v["max"].isInteger());
    EXPECT_EQ(v["max"].integerValue(), INT64_MAX);
    EXPECT_TRUE(v["min"].isInteger());
    EXPECT_EQ(v["min"].integerValue(), INT64_MIN);
    // Beyond 64-bit signed integers, fractions and exponents: doubles.
    EXPECT_TRUE(v["u64"].isDouble());
    EXPECT_DOUBLE_EQ(v["u64"].doubleValue(), 18446744073709551615.0);
    EXPECT_TRUE(v["half"].isDouble());
    EXPECT_TRUE(v["one"].isDouble());
    EXPECT_TRUE(v["exp"].isDouble());
    EXPECT_EQ(v["exp"].doubleValue(), 1000.0);
    EXPECT_TRUE(std::signbit(v["negzero"].doubleValue()));
    EXPECT_TRUE(v["zero"].isInteger());
    EXPECT_TRUE(v["t"].isBool());
    EXPECT_TRUE(v["t"].boolValue());
    EXPECT_TRUE(v["f"].isBool());
    // null is a value of its own, not a missing key.
    EXPECT_TRUE(v["n"].isNull());
    EXPECT_TRUE(v["missing"].isNone());

    // Integers beyond 64 bits are read too, approximately.
    Value big = json::parse(fixture("i_number_too_big_pos_int.json"));
    ASSERT_TRUE(big.isArray());
    EXPECT_TRUE(big[0].isDouble());
    EXPECT_DOUBLE_EQ(big[0].doubleValue(), 1e20);
    Value bigInObject = json::parse(R"({"b":-100000000000000000000,"after":[1,"x"]})");
    EXPECT_DOUBLE_EQ(bigInObject["b"].doubleValue(), -1e20);
    EXPECT_EQ(bigInObject["after"][1].string(), "x");
}

TEST(JSONTest, RoundTripKeepsValuesKindsAndKeyOrder) {
    const std::string text =
        R"({"zeta":1,"alpha":[9223372036854775807,-1,0.25,1.5e-300,true,false,null],)"
        R"("text":"caf\u00e9 \ud83d\ude00 \"quoted\" back\\slash / tab\t line\n","empty":{},"list":[],)"
        R"("nested":{"b":{"c":"d"},"a":"é"}})";
    platform::ErrorPtr error;
    Value first = json::parse(text, &error);
    ASSERT_TRUE(first.isDictionary()) << (error ? error->localizedDescription() : "");
    EXPECT_EQ(first["text"].string(), "café 😀 \"quoted\" back\\slash / tab\t line\n");
    EXPECT_EQ(first.dictRef().keys(), (std::vector<std::string>{"zeta", "alpha", "text", "empty", "list", "nested"}));
    EXPECT_EQ(first["nested"].dictRef().keys(), (std::vector<std::string>{"b", "a"}));

    for (bool pretty : {false, true}) {
        auto written = json::serialize(first, pretty, &error);
        ASSERT_TRUE(written) << error->localizedDescription();
        Value second = json::parse(*written, &error);
        ASSERT_TRUE(second.isDictionary()) << *written;
        EXPECT_EQ(second, first) << *written;
        EXPECT_EQ(second.dictRef().keys(), first.dictRef().keys());
        EXPECT_TRUE(second["alpha"][0].isInteger());
        EXPECT_TRUE(second["alpha"][2].isDouble());
        EXPECT_EQ(second["alpha"][3].doubleValue(), 1.5e-300);
        EXPECT_TRUE(second["alpha"][6].isNull());
    }
    // Keys are written in the dictionary's order, not sorted.
    EXPECT_EQ(json::serialize(json::parse(R"({"z":1,"a":2,"m":{"y":null,"b":"x"}})")),
              R"({"z":1,"a":2,"m":{"y":null,"b":"x"}})");
}

TEST(JSONTest, RepeatedKeysKeepTheLastValueInTheFirstPlace) {
    Value small = json::parse(R"({"a":1,"b":2,"a":3})");
    EXPECT_EQ(small.dictRef().keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(small["a"].integerValue(), 3);

    // Many keys, so that lookups go through the dictionary's hashed index.
    std::string text = "{";
    for (int i = 0; i < 40; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += R"("k5":"again","k39":"last"})";
    Value large = json::parse(text);
    ASSERT_EQ(large.count(), 40u);
    EXPECT_EQ(large.dictRef().entries()[5].first, "k5");
    EXPECT_EQ(large["k5"].string(), "again");
    EXPECT_EQ(large.dictRef().entries()[39].second.string(), "last");
}

TEST(JSONTest, WritingRefusesWhatJSONCannotHold) {
    Value selfContaining = Value::array({1});
    selfContaining.push(selfContaining);
    Value noneInArray = Value::array();
    noneInArray.arrayRef().push_back(Value());
    struct Case {
        const char* label;
        Value value;
    } cases[] = {
        {"none", Value()},
        {"none in an array", noneInArray},
        {"data", Value::dictionary({{"d", Value::data("x")}})},
        {"date", Value::array({Value::date(0)})},
        {"URL", Value::array({Value::urlWithString("https://example.com/")})},
        {"NaN", Value::array({Value(std::nan(""))})},
        {"infinity", Value::array({Value(HUGE_VAL)})},
        {"invalid UTF-8", Value::array({Value(std::string("\xff"))})},
        {"a container holding itself", selfContaining},
    };
    for (auto& c : cases) {
        platform::ErrorPtr error;
        EXPECT_FALSE(json::serialize(c.value, false, &error)) << c.label;
        ASSERT_TRUE(error) << c.label;
        EXPECT_EQ(error->domain(), "NSCocoaErrorDomain") << c.label;
        EXPECT_EQ(error->code(), json::kJSONWriteInvalidError) << c.label;
    }
    selfContaining.arrayRef().clear();  // break the cycle so the array is freed
    // Scalars are written as fragments.
    EXPECT_EQ(json::serialize(Value("x")), "\"x\"");
    EXPECT_EQ(json::serialize(Value::null()), "null");
}

// A parsed document lives in one arena; its parts must still behave as
// independent shared values once the rest of the document is gone.
TEST(JSONTest, PartsOfADocumentOutliveItAndStayMutable) {
    Value story;
    Value tags;
    Value title;
    {
        Value document = json::parse(
            R"({"stories":[{"title":"A footbridge over the Marrow River","tags":["harbor","council"],"n":1}]})");
        story = document["stories"][0];
        tags = story["tags"];
        title = story["title"];
        EXPECT_EQ(&document["stories"][0]["title"], &story["title"]);  // lookups answer the stored value
        EXPECT_TRUE(document["missing"]["deeper"].isNone());
    }
    // Growing past the parsed capacity, on the thread of the caller.
    for (int i = 0; i < 40; ++i) story.set("extra" + std::to_string(i), Value(i));
    tags.push(Value("ferry"));
    EXPECT_EQ(story["title"], Value("A footbridge over the Marrow River"));
    EXPECT_EQ(story["extra39"].integerValue(), 39);
    EXPECT_EQ(story["tags"].count(), 3u);
    EXPECT_EQ(title.string(), "A footbridge over the Marrow River");
    // A copy is a new, independent container; the original keeps its entries.
    Value copy = story.mutableCopy();
    copy.remove("title");
    copy.set("n", Value(2));
    EXPECT_EQ(story["n"].integerValue(), 1);
    EXPECT_TRUE(copy["title"].isNone());
    EXPECT_EQ(story.count(), copy.count() + 1);
}

// Different containers of one document may be changed on different threads.
TEST(JSONTest, ContainersOfOneDocumentGrowOnSeparateThreads) {
    Value document = json::parse(R"({"a":{"k":0},"b":{"k":0},"c":[1],"d":[2]})");
    std::vector<std::thread> threads;
    for (const char* key : {"a", "b"}) {
        Value dictionary = document[key];
        threads.emplace_back([dictionary] {
            for (int i = 0; i < 200; ++i) dictionary.set("key" + std::to_string(i), Value(std::string(40, 'x')));
        });
    }
    for (const char* key : {"c", "d"}) {
        Value array = document[key];
        threads.emplace_back([array] {
            for (int i = 0; i < 200; ++i) array.push(Value(i));
        });
    }
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(document["a"].count(), 201u);
    EXPECT_EQ(document["b"]["key199"].string(), std::string(40, 'x'));
    EXPECT_EQ(document["d"].count(), 201u);
    document = Value();
}
