#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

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
