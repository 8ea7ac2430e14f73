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

// Keys up to fifteen bytes sit in the entry itself, longer ones in shared
// records (in the document's memory when parsed): both read, compare and
// outlive their document alike, whichever thread drops them last.
TEST(JSONArenaHoldTest, ShortAndLongKeysReadAndOutliveTheirDocument) {
    const std::vector<std::string> keys = {"",
                                           "a",
                                           "fifteen bytes!!",
                                           "sixteen bytes!!!",
                                           "a key long enough to need a record of its own",
                                           std::string("nul\0inside", 10)};
    std::string text = "{";
    for (std::size_t i = 0; i < keys.size(); ++i) {
        std::string key = keys[i];
        if (key.find('\0') != std::string::npos) key = "nul\\u0000inside";
        text += "\"" + key + "\":" + std::to_string(i) + ",";
    }
    text += R"("sixteen bytes!!!":"repeated"})";
    Value copy;
    {
        Value document = json::parse(text);
        ASSERT_TRUE(document.isDictionary());
        EXPECT_EQ(document.count(), keys.size());
        for (std::size_t i = 0; i < keys.size(); ++i) {
            const auto& entry = document.dictRef().entries()[i];
            EXPECT_EQ(entry.first, keys[i]) << i;
            EXPECT_EQ(entry.first.size(), keys[i].size()) << i;
            EXPECT_EQ(std::string(entry.first), keys[i]) << i;
            if (keys[i] != "sixteen bytes!!!") {
                EXPECT_EQ(document[keys[i]].integerValue(), static_cast<long long>(i)) << i;
            }
        }
        EXPECT_EQ(document["sixteen bytes!!!"].string(), "repeated");
        EXPECT_TRUE(document["fifteen bytes!"].isNone());
        EXPECT_TRUE(document["sixteen bytes!!?"].isNone());
        copy = document.mutableCopy();
        document.set("another key long enough for a record", 1);
        EXPECT_EQ(document["another key long enough for a record"].integerValue(), 1);
    }
    std::thread other([held = copy] {
        EXPECT_EQ(held["a key long enough to need a record of its own"].integerValue(), 4);
    });
    other.join();
    EXPECT_EQ(copy.dictRef().keys()[4], "a key long enough to need a record of its own");
    EXPECT_EQ(copy, json::parse(text));

    platform::DictionaryKey shortKey("abc"), longKey("a key long enough to need a record of its own");
    platform::DictionaryKey longCopy = longKey;
    EXPECT_EQ(longCopy, longKey);
    EXPECT_NE(shortKey, longKey);
    EXPECT_LT(shortKey, std::string("abd"));
    EXPECT_EQ(shortKey + "!", "abc!");
    longCopy = shortKey;
    EXPECT_EQ(longCopy, "abc");
}

// Large documents parsed in turn, of a like size or not, some kept while the
// next is read and some dropped on other threads, each read back whole: the
// memory a dropped document leaves for the next never mixes two of them.
TEST(JSONArenaHoldTest, LargeDocumentsReadInTurnKeepTheirOwnValues) {
    auto textOf = [](int items, const std::string& tag) {
        std::string text = "[";
        for (int i = 0; i < items; ++i)
            text += std::string(i ? "," : "") + R"({"title":"story )" + std::to_string(i) + " of the " + tag +
                    R"( document, long enough to leave the short form","rank":)" + std::to_string(i) + "}";
        return text + "]";
    };
    auto expectWhole = [](const Value& document, int items, const std::string& tag) {
        ASSERT_TRUE(document.isArray());
        ASSERT_EQ(document.count(), static_cast<std::size_t>(items));
        for (int i : {0, items / 2, items - 1}) {
            EXPECT_EQ(document[i]["title"].string(),
                      "story " + std::to_string(i) + " of the " + tag + " document, long enough to leave the short form");
            EXPECT_EQ(document[i]["rank"].integerValue(), i);
        }
    };
    // Sizes around the reuse of a dropped document's memory: alike, a little
    // larger, far smaller, far larger.
    const int sizes[] = {2000, 2000, 2100, 1900, 100, 6000, 2000, 2000};
    Value kept;
    int keptItems = 0;
    std::string keptTag;
    for (std::size_t round = 0; round < std::size(sizes); ++round) {
        const std::string tag = "round " + std::to_string(round);
        Value document = json::parse(textOf(sizes[round], tag));
        expectWhole(document, sizes[round], tag);
        if (!kept.isNone()) expectWhole(kept, keptItems, keptTag);
        if (round % 2 == 0) {
            // The previous one goes on another thread, after this one is read.
            std::thread dropper([old = std::move(kept)]() mutable { old = Value(); });
            dropper.join();
            kept = document;
            keptItems = sizes[round];
            keptTag = tag;
        }
    }
    expectWhole(kept, keptItems, keptTag);

    std::vector<std::thread> readers;
    for (int t = 0; t < 4; ++t)
        readers.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                const std::string tag = "thread " + std::to_string(t) + " round " + std::to_string(round);
                expectWhole(json::parse(textOf(1500 + 100 * t, tag)), 1500 + 100 * t, tag);
            }
        });
    for (auto& reader : readers) reader.join();
}

// A document's strings hold the document itself: copies taken and dropped on
// several threads while the tree goes, put back into the tree or into other
// containers, keep what they read, and the last one lets the document go
// (the leak and address checkers of the sanitizer build watch both).
TEST(JSONArenaHoldTest, DocumentStringsHeldOnManyThreadsKeepTheirDocument) {
    std::string text = "[";
    for (int i = 0; i < 200; ++i)
        text += std::string(i ? "," : "") + R"({"title":"story )" + std::to_string(i) +
                R"(, a title long enough to leave the short form","tags":["a","bb"]})";
    text += "]";
    Value document = json::parse(text);
    ASSERT_TRUE(document.isArray());
    const std::string first = "story 0, a title long enough to leave the short form";

    // Into its own tree and into an ordinary dictionary, then the tree goes.
    Value elsewhere = Value::dictionary();
    elsewhere.set("title", document[0]["title"]);
    document[1].set("borrowed", document[0]["title"]);
    Value standard = document[0]["title"];
    const std::string* made = standard.asString();

    std::vector<std::thread> holders;
    std::vector<Value> lastCopies(4);
    for (int t = 0; t < 4; ++t) {
        holders.emplace_back([&, t, items = document] {
            for (int round = 0; round < 50; ++round) {
                std::vector<Value> copies;
                for (const Value& item : items.arrayRef()) copies.push_back(item["title"]);
                for (const Value& copy : copies) EXPECT_EQ(copy.stringView().substr(0, 6), "story ");
                lastCopies[t] = copies[static_cast<std::size_t>(t)];
            }
        });
    }
    document = Value();
    for (auto& holder : holders) holder.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(lastCopies[t].string(), "story " + std::to_string(t) + ", a title long enough to leave the short form");
    EXPECT_EQ(elsewhere["title"].stringView(), first);
    EXPECT_EQ(standard.asString(), made);
    EXPECT_EQ(*made, first);
    lastCopies.clear();
    elsewhere = Value();
    EXPECT_EQ(standard, Value(first));
}

// Asking ahead for a list's items reads nothing and changes nothing, on any
// list: parsed or built, mixed kinds, and indexes at or past the end.
TEST(JSONArenaHoldTest, AskingAheadForItemsIsHarmlessOnAnyList) {
    Value parsed = json::parse(R"([{"a":"one story"},[1,2],"text",3,{"b":{}}])");
    ASSERT_TRUE(parsed.isArray());
    const platform::Array built = {Value::dictionary({{"a", 1}}), Value(), Value::array({Value(2)}), Value("x")};
    const platform::Array empty;
    for (const platform::Array* list : std::initializer_list<const platform::Array*>{&parsed.arrayRef(), &built, &empty})
        for (std::size_t index = 0; index < list->size() + 3; ++index) platform::prefetchListItem(*list, index);
    EXPECT_EQ(parsed, json::parse(R"([{"a":"one story"},[1,2],"text",3,{"b":{}}])"));
    EXPECT_EQ(built[0]["a"].integerValue(), 1);
}
