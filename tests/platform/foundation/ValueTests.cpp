/*
 * Pins down the dynamic Value type, its Dictionary, and the text formatting and URL parsing built
 * around them. Two rules run through the tests: copying a Value shares its container or object,
 * and a kind that cannot answer a request raises, while none answers with nothing or zero. The
 * dictionary tests add a third, that the lookup table built on a first read must agree with the
 * entries through threads, growth, removals and moves. The tests use no fixture; the object test
 * at the end relies on a static instance count that returns to zero.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <latch>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/Value.h"

using platform::Value;

TEST(Value, NoneAndNullAreDistinct) {
    Value none;
    Value null = Value::null();
    EXPECT_TRUE(none.isNone());
    EXPECT_TRUE(null.isNull());
    EXPECT_NE(none, null);
    EXPECT_EQ(none.description(), "(null)");
    EXPECT_EQ(null.description(), "<null>");

    // Messages to none answer nothing; messages null cannot answer raise.
    EXPECT_TRUE(none["key"].isNone());
    EXPECT_EQ(none.integerValue(), 0);
    EXPECT_EQ(none.count(), 0u);
    EXPECT_THROW(null["key"], platform::Exception);
    EXPECT_THROW((void)null.integerValue(), platform::Exception);

    // Storing none under a key leaves the key out.
    Value dict = Value::dictionary({{"a", 1}});
    dict.set("a", Value());
    EXPECT_EQ(dict.count(), 0u);
    dict.set("b", Value::null());
    EXPECT_TRUE(dict["b"].isNull());
}

// Three depths of copying: assignment shares everything, mutableCopy() separates the outer
// container only, and deepCopy() separates the nested ones as well.
TEST(Value, ContainersAreSharedUntilMutableCopy) {
    Value original = Value::dictionary({{"list", Value::array({1, 2})}});
    Value alias = original;
    alias.set("extra", "x");
    EXPECT_EQ(original["extra"], Value("x"));

    Value copy = original.mutableCopy();
    copy.set("other", 1);
    EXPECT_TRUE(original["other"].isNone());
    // Shallow: the nested list is still shared.
    copy["list"].push(3);
    EXPECT_EQ(original["list"].count(), 3u);

    // The deep copy starts with the three items present by now and grows to four, while the
    // original's list stays at three.
    Value deep = original.deepCopy();
    deep["list"].push(4);
    EXPECT_EQ(original["list"].count(), 3u);
}

TEST(Value, DictionaryKeepsInsertionOrderAndReplacesInPlace) {
    Value d = Value::dictionary();
    for (const char* k : {"zeta", "alpha", "mid"}) d.set(k, k);
    // Replacing a value keeps the key's place, so "alpha" stays second and does not move to the
    // end.
    d.set("alpha", "again");
    EXPECT_EQ(d.dictRef().keys(), (std::vector<std::string>{"zeta", "alpha", "mid"}));
    EXPECT_EQ(d["alpha"], Value("again"));

    // Large dictionaries switch to a hashed index; lookups and removals still hold.
    Value big = Value::dictionary();
    for (int i = 0; i < 200; ++i) big.set("k" + std::to_string(i), i);
    // The removal moves every later key up by one, k199 from position 199 to 198, so an index left
    // as it was would find the wrong entries.
    big.remove("k10");
    big.set("k5", 500);
    EXPECT_TRUE(big["k10"].isNone());
    EXPECT_EQ(big["k199"].integerValue(), 199);
    EXPECT_EQ(big["k5"].integerValue(), 500);
    EXPECT_EQ(big.count(), 199u);
    EXPECT_EQ(big.dictRef().keys()[5], "k5");
}

namespace {

// Keys short enough to sit in the key itself and long ones kept apart. The
// first 40 differ in length or ends, which is how the JSON parser tells keys
// apart without a lookup: it appends each, as the row builders do, and the
// table waits for the first read.
std::string largeDictionaryKey(int i) {
    // The row has 40 letters, so the first 40 keys end differently. After that the letters repeat
    // and the number tells them apart: 3 gives "key-D" and 43 gives "key-D43".
    const char end = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn"[i % 40];
    return (i % 2 ? "key-" : "a-key-too-long-to-be-short") + std::string(1, end) + (i < 40 ? "" : std::to_string(i));
}

}  // namespace

// A dictionary past the size of linear lookups builds its table on the
// first read; several threads may make that first read at once, as a
// document's values are shared with a background search.
TEST(Value, LargeDictionariesCanBeReadFirstByManyThreadsAtOnce) {
    constexpr int kKeys = 40;
    struct Case {
        const char* name;
        std::function<Value()> make;
    } cases[] = {
        {"filled as the row builders fill them",
         [] {
             // Nothing here looks a key up, so the table is still unbuilt when the threads start.
             platform::Dictionary dictionary;
             for (int i = 0; i < kKeys; ++i) dictionary.appendNew(largeDictionaryKey(i), i);
             return Value(std::move(dictionary));
         }},
        {"parsed",
         [] {
             std::string text = "{";
             for (int i = 0; i < kKeys; ++i)
                 text += (i ? ",\"" : "\"") + largeDictionaryKey(i) + "\":" + std::to_string(i);
             return platform::json::parse(text + "}");
         }},
    };
    constexpr int kReaders = 6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A table is first built once per dictionary, so each round needs a new dictionary to give
        // the threads another chance to collide.
        for (int round = 0; round < 20; ++round) {
            Value dictionary = c.make();
            ASSERT_EQ(dictionary.count(), static_cast<std::size_t>(kKeys));
            std::atomic<int> wrong{0};
            // Holds every reader until all six have arrived. Without it the first thread could
            // finish building the table before the next one started.
            std::latch start(kReaders);
            std::vector<std::thread> readers;
            for (int r = 0; r < kReaders; ++r) {
                readers.emplace_back([&, r] {
                    start.arrive_and_wait();
                    for (int i = 0; i < kKeys; ++i) {
                        // Readers begin at keys 0, 7, 14, 21, 28 and 35, so their first lookups
                        // differ while the table is being built.
                        int key = (i + r * 7) % kKeys;
                        if (dictionary[largeDictionaryKey(key)].integerValue() != key) ++wrong;
                    }
                    // An absent key takes the path where the search has to end without a match.
                    if (!dictionary["missing"].isNone()) ++wrong;
                });
            }
            for (auto& reader : readers) reader.join();
            EXPECT_EQ(wrong.load(), 0);
        }
    }
}

// Changes after the table was built keep it right: appends past its growth,
// replacements, removals, moves and copies.
TEST(Value, ALargeDictionaryChangedAfterItsFirstReadFindsEveryKey) {
    platform::Dictionary dictionary;
    for (int i = 0; i < 40; ++i) dictionary.appendNew(largeDictionaryKey(i), i);
    // This read builds the table, so the changes that follow must keep it up to date or cause it
    // to be rebuilt.
    EXPECT_EQ(dictionary.get(largeDictionaryKey(3)).integerValue(), 3);
    for (int i = 40; i < 150; ++i) dictionary.appendNew(largeDictionaryKey(i), i);
    dictionary.set(largeDictionaryKey(7), 700);
    dictionary.set(largeDictionaryKey(150), 150);
    EXPECT_TRUE(dictionary.remove(largeDictionaryKey(20)));
    dictionary.appendNew(largeDictionaryKey(151), 151);
    platform::Dictionary moved = std::move(dictionary);
    platform::Dictionary copied = moved;
    platform::Dictionary assigned;
    assigned = std::move(copied);
    for (const platform::Dictionary* d : {&moved, &assigned}) {
        // Keys 0 to 151 make 152 entries, less the removed key 20.
        ASSERT_EQ(d->size(), 151u);
        for (int i = 0; i <= 151; ++i) {
            SCOPED_TRACE(largeDictionaryKey(i));
            const Value& value = d->get(largeDictionaryKey(i));
            if (i == 20)
                EXPECT_TRUE(value.isNone());
            else
                EXPECT_EQ(value.integerValue(), i == 7 ? 700 : i);
        }
        // Key 7 was replaced in place, and the removed key 20 came after it, so its position has
        // not changed.
        EXPECT_EQ(d->keys()[7], largeDictionaryKey(7));
    }
}

// Number readings skip leading blanks, take the longest numeric start and give zero when there is
// none. The boolean reading follows its own rules: "YES" is true though its number is 0, and
// "-0.5" is false though its double is not zero.
TEST(Value, TextReadings) {
    struct Case {
        const char* text;
        long long integer;
        double real;
        bool boolean;
    };
    // "1e3" shows the two number readings parting: the integer stops at the letter and gives 1,
    // the double takes the exponent and gives 1000. The long row of nines stops at LLONG_MAX as an
    // integer but still fits a double.
    const Case cases[] = {
        {"12abc", 12, 12, true},     {"  -7", -7, -7, true},     {"abc", 0, 0, false},
        {"3.75px", 3, 3.75, true},   {"YES", 0, 0, true},        {"yes", 0, 0, true},
        {"true", 0, 0, true},        {"NO", 0, 0, false},        {"false", 0, 0, false},
        {"0", 0, 0, false},          {"007", 7, 7, true},        {"", 0, 0, false},
        {"1e3", 1, 1000, true},      {"+5", 5, 5, true},         {"99999999999999999999", LLONG_MAX, 1e20, true},
        {"-0.5", 0, -0.5, false},
    };
    for (const auto& c : cases) {
        Value v(c.text);
        EXPECT_EQ(v.integerValue(), c.integer) << c.text;
        EXPECT_DOUBLE_EQ(v.doubleValue(), c.real) << c.text;
        EXPECT_EQ(v.boolValue(), c.boolean) << c.text;
    }
    // The narrower reading stops at its own limit and does not keep just the low bits.
    EXPECT_EQ(Value("99999999999").intValue(), INT_MAX);
}

TEST(Value, NumbersCompareAndPrintLikeThePlatform) {
    // Numbers are equal by value whatever their kind, but text never equals a number, even when it
    // spells the same one.
    EXPECT_EQ(Value(1), Value(1.0));
    EXPECT_EQ(Value(true), Value(1));
    EXPECT_NE(Value("1"), Value(1));
    EXPECT_EQ(Value(true).description(), "1");
    EXPECT_EQ(Value(0.5).description(), "0.5");
    EXPECT_EQ(Value(3.0).description(), "3");
    EXPECT_EQ(Value(42).stringValue(), "42");
    EXPECT_EQ(Value(2.5).integerValue(), 2);
}

TEST(Value, WrongKindsRaiseAsOnThePlatform) {
    Value list = Value::array({1});
    EXPECT_THROW(list["key"], platform::Exception);
    EXPECT_THROW(list.at(1), platform::Exception);
    EXPECT_THROW(Value("text")[0], platform::Exception);
    // An array cannot leave an item out, so none is refused here, while a dictionary's set() takes
    // it as a removal.
    EXPECT_THROW(list.push(Value()), platform::Exception);
    Value dict = Value::dictionary({{"a", Value::dictionary({{"b", "c"}})}});
    EXPECT_EQ(dict.valueForKeyPath("a.b"), Value("c"));
    // The path ends quietly at the absent key, since none answers none for "deeper". In the next
    // check "b" holds text, which cannot be asked for a key, so that one raises.
    EXPECT_TRUE(dict.valueForKeyPath("a.missing.deeper").isNone());
    EXPECT_THROW(dict.valueForKeyPath("a.b.c"), platform::Exception);
}

TEST(Format, PlatformFormatDirectives) {
    using platform::format;
    EXPECT_EQ(format("?app=%@&platform=%@&size=%@&device=%@", "ztrnews", "ios", "phone", Value()),
              "?app=ztrnews&platform=ios&size=phone&device=(null)");
    EXPECT_EQ(format("%@&limit=%@&start=%@", "?a=1", 19, 0), "?a=1&limit=19&start=0");
    EXPECT_EQ(format("%ld items, %02d:%02d, %.2f%%", 3, 7, 5, 2.5), "3 items, 07:05, 2.50%");
    EXPECT_EQ(format("%@/%@", "news", "slug"), "news/slug");
    // The argument is converted to what the directive asks for, and text gives its leading number.
    EXPECT_EQ(format("%d", "12px"), "12");
    // A directive without an argument prints as none does.
    EXPECT_EQ(format("missing %@"), "missing (null)");
    EXPECT_EQ(format("%5s|%-4@|", "ab", "c"), "   ab|c   |");
    std::string longText(2000, 'x');
    // A width is a minimum, so the longer text comes through whole, and the result must not be cut
    // at some fixed buffer size.
    EXPECT_EQ(format("%10@", longText).size(), 2000u);
}

TEST(URL, ParsesLikeThePlatform) {
    // The parts are normalised, the full text is not: host() is lower case and path() has its
    // escape decoded, while absoluteString() returns the input unchanged.
    auto url = platform::URL::parse("https://Host.example.com:8443/a/b%20c.json?x=1&y=2#frag");
    ASSERT_TRUE(url);
    EXPECT_EQ(url->scheme(), "https");
    EXPECT_EQ(url->host(), "host.example.com");
    EXPECT_EQ(url->port(), 8443);
    EXPECT_EQ(url->path(), "/a/b c.json");
    EXPECT_EQ(url->query(), "x=1&y=2");
    EXPECT_EQ(url->fragment(), "frag");
    EXPECT_EQ(url->lastPathComponent(), "b c.json");
    EXPECT_EQ(url->pathExtension(), "json");
    EXPECT_EQ(url->absoluteString(), "https://Host.example.com:8443/a/b%20c.json?x=1&y=2#frag");

    // In turn: empty text, a space in the host, a broken escape, raw angle brackets, a port above
    // 65535 and a space in the scheme.
    for (const char* bad : {"", "http://a b", "http://x/%zz", "http://x/<y>", "http://x:99999/", "ht tp://x"})
        EXPECT_FALSE(platform::URL::parse(bad)) << bad;
    for (const char* good : {"ztrnewsapp://ztrn/123", "mailto:a@b.example", "relative/path?q=1", "/abs"})
        EXPECT_TRUE(platform::URL::parse(good)) << good;

    auto base = platform::URL::parse("http://example.com/a/b/c");
    // The base's last part is dropped, leaving /a/b/, then ".." removes b, so "d" lands at /a/d
    // with its own query.
    auto resolved = platform::URL::parse("../d?e=1", *base);
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->absoluteString(), "http://example.com/a/d?e=1");
    // The separators & and = are escaped so that they stay inside the value, and é becomes its two
    // UTF-8 bytes.
    EXPECT_EQ(platform::percentEncodeQueryValue("a b&c=d/é"), "a%20b%26c%3Dd%2F%C3%A9");
}

namespace {
// An object that counts its instances, to see when Values let it go.
struct CountedObject : platform::Object {
    static inline int alive = 0;
    int tag;
    explicit CountedObject(int t) : tag(t) { ++alive; }
    ~CountedObject() override { --alive; }
    std::string className() const override { return "CountedObject"; }
};
}  // namespace

// Values holding an object share it through copies, moves and assignments,
// answer it by identity, and let it go with the last of them.
TEST(Value, ObjectsAreSharedAndFreedWithTheLastValue) {
    {
        auto object = std::make_shared<CountedObject>(7);
        Value held(object);
        // With the test's own pointer gone, the Values are the only owners left.
        object.reset();
        ASSERT_TRUE(held.isObject());
        EXPECT_EQ(held.className(), "CountedObject");
        Value copy = held;
        Value moved = std::move(copy);
        EXPECT_TRUE(copy.isNone());
        EXPECT_EQ(moved.identity(), held.identity());
        EXPECT_EQ(moved, held);
        EXPECT_EQ(moved.objectAs<CountedObject>()->tag, 7);
        // The tag is the same but the object is another one, so the two are unequal.
        EXPECT_NE(Value(std::make_shared<CountedObject>(7)), held);

        Value list = Value::array({held, held});
        Value dictionary = Value::dictionary({{"object", held}});
        held = Value(3);
        EXPECT_EQ(CountedObject::alive, 1);
        list = Value();
        // moved already holds this very object, so the assignment must not free it on the way.
        moved = dictionary["object"];
        dictionary = Value();
        EXPECT_EQ(CountedObject::alive, 1);
        EXPECT_EQ(moved.objectAs<CountedObject>()->tag, 7);
    }
    EXPECT_EQ(CountedObject::alive, 0);
    // An empty pointer turns into none, not into an object Value holding nothing.
    EXPECT_TRUE(Value(platform::ObjectPtr()).isNone());
}
