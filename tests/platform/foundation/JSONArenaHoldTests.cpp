#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/JSON.h"

using platform::Value;
namespace json = platform::json;

// Pieces replaced while the document is still being read (a repeated key)
// give their hold on the document's memory back then; the pieces kept hold
// it after the document is gone, on whichever thread lets go last.
TEST(JSONArenaHoldTest, ReplacedAndKeptPiecesOfADocumentHoldItsMemoryRightly) {
    const std::string text =
        R"({"a":{"gone":["first value, replaced before the reading ends"]},)"
        R"("a":{"kept":["the second value of a, long enough to leave the short form"]},)"
        R"("b":[{"c":"a story title that is longer than a short string"},{"d":[1,2,3]}],"a":null})";
    std::vector<Value> kept;
    {
        Value document = json::parse(text);
        ASSERT_TRUE(document.isDictionary());
        EXPECT_TRUE(document["a"].isNull());
        kept.push_back(document["b"][0]);
        kept.push_back(document["b"][1]["d"]);
        kept.push_back(document["b"][0]["c"]);
    }
    std::thread other([piece = kept[0]] { EXPECT_EQ(piece["c"].string(), "a story title that is longer than a short string"); });
    other.join();
    EXPECT_EQ(kept[1].count(), 3u);
    EXPECT_EQ(kept[2].string(), "a story title that is longer than a short string");
    kept.clear();

    // Many documents read and dropped in turn leave nothing held.
    for (int i = 0; i < 50; ++i) {
        Value document = json::parse(text);
        Value piece = document["b"][1]["d"];
        document = Value();
        EXPECT_EQ(piece[2].integerValue(), 3);
    }
}

// A document's strings read the same as views and as std::strings, equal
// ordinary strings, and give every thread the same std::string, which
// lives as long as the string does.
TEST(JSONArenaHoldTest, DocumentStringsReadAlikeAsViewsAndStandardStrings) {
    Value document = json::parse(R"({"short":"ab","long":"a headline long enough to leave the short form","empty":"",)"
                                  R"("nul":"a\u0000b","number":"12abc"})");
    ASSERT_TRUE(document.isDictionary());
    const Value& headline = document["long"];
    EXPECT_EQ(headline.stringView(), "a headline long enough to leave the short form");
    EXPECT_EQ(headline, Value("a headline long enough to leave the short form"));
    EXPECT_EQ(document["short"].string(), "ab");
    EXPECT_EQ(document["empty"].stringView(), "");
    EXPECT_EQ(document["nul"].string(), std::string("a\0b", 3));
    EXPECT_EQ(document["number"].integerValue(), 12);
    EXPECT_EQ(document.description().find("headline") != std::string::npos, true);

    const std::string* seen[4] = {};
    std::vector<std::thread> readers;
    for (int i = 0; i < 4; ++i) readers.emplace_back([&, i] { seen[i] = headline.asString(); });
    for (auto& reader : readers) reader.join();
    for (const std::string* s : seen) EXPECT_EQ(s, seen[0]);
    Value kept = headline;
    document = Value();
    EXPECT_EQ(*kept.asString(), "a headline long enough to leave the short form");
    EXPECT_THROW(Value(3).stringView(), platform::Exception);
}

// A parsed object too large for a linear search finds every key through its
// table, keeps a repeated key's last value in its first place, and stays
// right as keys are added and removed after the table is made.
TEST(JSONArenaHoldTest, LargeParsedObjectsFindEveryKeyAsTheyChange) {
    std::string text = "{";
    for (int i = 0; i < 60; ++i) text += "\"key" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    text += R"("key7":"seven again","":"empty key"})";
    Value document = json::parse(text);
    ASSERT_TRUE(document.isDictionary());
    EXPECT_EQ(document.count(), 61u);
    EXPECT_EQ(document.dictRef().keys()[7], "key7");
    EXPECT_EQ(document["key7"].string(), "seven again");
    EXPECT_EQ(document[""].string(), "empty key");
    for (int i : {0, 31, 32, 59}) EXPECT_EQ(document["key" + std::to_string(i)].integerValue(), i) << i;

    document.remove("key31");
    EXPECT_TRUE(document["key31"].isNone());
    EXPECT_EQ(document["key32"].integerValue(), 32);
    for (int i = 60; i < 200; ++i) document.set("key" + std::to_string(i), i);
    for (int i : {0, 59, 60, 199}) EXPECT_EQ(document["key" + std::to_string(i)].integerValue(), i) << i;
    Value copy = document.mutableCopy();
    copy.set("key0", "changed");
    EXPECT_EQ(copy["key0"].string(), "changed");
    EXPECT_EQ(document["key0"].integerValue(), 0);
    EXPECT_EQ(copy.count(), 200u);
    copy.dictRef().clear();
    EXPECT_TRUE(copy["key5"].isNone());
    copy.set("key5", 5);
    EXPECT_EQ(copy["key5"].integerValue(), 5);
}
