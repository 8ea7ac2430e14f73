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
