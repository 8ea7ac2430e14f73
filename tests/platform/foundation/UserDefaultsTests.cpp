/*
 * Exercises a preferences store that lays stored values over registered fallbacks and saves only
 * the stored ones to a property list. The tests change an instance, then look at its answers, at
 * the file itself, or at what a second instance over the same file reads back. A change reaches
 * the disk through synchronize(), through a delayed write that needs the test clock to move, or
 * through flushAll(), so one of these comes before a look at the file. The log is checked too, to
 * show that ordinary paths stay silent and a bad file is reported once.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/URL.h"
#include "platform/foundation/UserDefaults.h"
#include "tests/support/TestEnvironment.h"

using platform::UserDefaults;
using platform::Value;
namespace files = platform::files;
namespace plist = platform::plist;

namespace {

// An object with no property list form, used as a value that setObject() has to refuse.
class DefaultsThing : public platform::Object {
public:
    std::string className() const override { return "ZTRThing"; }
};

}  // namespace

class UserDefaultsTest : public ztr::test::PlatformTest {
protected:
    // Instances from fresh() have just this file in common, so whatever a second one knows about
    // stored values has been on disk.
    std::string path() const { return files::join(platform::Sandbox::preferences(), "test.suite.plist"); }
    // Builds a new instance instead of asking suite(), which answers the same object again and
    // could reply from memory.
    std::shared_ptr<UserDefaults> fresh() const { return std::make_shared<UserDefaults>(path()); }
};

// A lookup tries the stored values first and the registered ones second: fontSize reads 2, then 4
// once stored, then 2 again after the removal.
TEST_F(UserDefaultsTest, RegisteredValuesAnswerAbsentKeysAndAreNeverWritten) {
    auto defaults = fresh();
    defaults->registerDefaults(Value::dictionary({{"fontSize", Value(2)}, {"firstLaunch", Value(true)}}));
    EXPECT_EQ(defaults->objectForKey("fontSize"), Value(2));
    EXPECT_TRUE(defaults->boolForKey("firstLaunch"));
    EXPECT_TRUE(defaults->objectForKey("unknown").isNone());

    defaults->setInteger(4, "fontSize");
    EXPECT_EQ(defaults->integerForKey("fontSize"), 4);
    // The merged view takes fontSize from the stored layer, where 4 hides the registered 2, and
    // firstLaunch from the registered one.
    EXPECT_EQ(defaults->dictionaryRepresentation(),
              Value::dictionary({{"fontSize", Value(4)}, {"firstLaunch", Value(true)}}));
    ASSERT_TRUE(defaults->synchronize());
    // Only the stored key is in the file.
    EXPECT_EQ(plist::readFile(path()), Value::dictionary({{"fontSize", Value(4)}}));

    // Removing the stored value uncovers the registered one again.
    defaults->removeObject("fontSize");
    EXPECT_EQ(defaults->integerForKey("fontSize"), 2);
    ASSERT_TRUE(defaults->synchronize());
    // Removing the last stored key leaves a file with an empty dictionary; the file is not
    // deleted.
    EXPECT_EQ(plist::readFile(path()), Value::dictionary());
}

TEST_F(UserDefaultsTest, ValuesSurviveAReload) {
    // One value of each storable kind, including nested and empty containers. The blob starts with
    // a zero byte, so its length is given, and code that treated it as a C string would save
    // nothing of it.
    Value stored = Value::dictionary({
        {"text", Value("caf\xC3\xA9")},
        {"count", Value(42)},
        {"ratio", Value(0.75)},
        {"on", Value(true)},
        {"blob", Value::data(std::string("\0\xFF", 2))},
        {"updateDate", Value::date(1765890000)},
        {"list", Value::array({Value("a"), Value::dictionary({{"n", Value(1)}})})},
        {"settings", Value::dictionary({{"b", Value(false)}, {"a", Value::array()}})},
    });
    {
        // The writing instance is gone before the reload, so nothing but the file can carry the
        // values over.
        auto defaults = fresh();
        defaults->registerDefaults(Value::dictionary({{"registered", Value("only in memory")}}));
        for (const auto& [key, value] : stored.dictRef()) defaults->setObject(value, key);
        ASSERT_TRUE(defaults->synchronize());
    }
    auto reloaded = fresh();
    for (const auto& [key, value] : stored.dictRef()) EXPECT_EQ(reloaded->objectForKey(key), value) << key;
    // keys() is an ordered list, so this compares the order of the keys after the reload as well
    // as their names.
    EXPECT_EQ(reloaded->dictionaryRepresentation().dictRef().keys(), stored.dictRef().keys());
    EXPECT_TRUE(reloaded->objectForKey("registered").isNone());
    EXPECT_TRUE(log->lines().empty());
}

// Conversion happens on reading, not on storing: "12abc" comes back whole as text, as 12 for an
// integer and as 12.0 for a double. A kind with no sensible reading gives none, false or zero and
// does not raise.
TEST_F(UserDefaultsTest, TypedReadingsFollowThePlatform) {
    auto defaults = fresh();
    defaults->setObject(Value("12abc"), "numericText");
    defaults->setObject(Value("YES"), "yes");
    defaults->setObject(Value("no"), "no");
    defaults->setObject(Value(42), "int");
    defaults->setObject(Value(3.9), "double");
    defaults->setObject(Value(true), "bool");
    defaults->setObject(Value::array({Value(1)}), "array");
    defaults->setObject(Value::data("xy"), "data");

    EXPECT_EQ(defaults->stringForKey("numericText"), Value("12abc"));
    EXPECT_EQ(defaults->stringForKey("int"), Value("42"));
    EXPECT_EQ(defaults->stringForKey("bool"), Value("1"));
    // Numbers and booleans turn into text, containers do not.
    EXPECT_TRUE(defaults->stringForKey("array").isNone());
    EXPECT_TRUE(defaults->stringForKey("missing").isNone());

    EXPECT_TRUE(defaults->boolForKey("yes"));
    EXPECT_FALSE(defaults->boolForKey("no"));
    EXPECT_TRUE(defaults->boolForKey("int"));
    EXPECT_FALSE(defaults->boolForKey("data"));
    EXPECT_FALSE(defaults->boolForKey("missing"));

    EXPECT_EQ(defaults->integerForKey("numericText"), 12);
    // The fraction is cut off: 3.9 gives 3, where rounding would give 4.
    EXPECT_EQ(defaults->integerForKey("double"), 3);
    EXPECT_EQ(defaults->integerForKey("bool"), 1);
    EXPECT_EQ(defaults->integerForKey("array"), 0);
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("numericText"), 12.0);
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("double"), 3.9);
    EXPECT_DOUBLE_EQ(defaults->doubleForKey("data"), 0.0);

    EXPECT_EQ(defaults->arrayForKey("array"), Value::array({Value(1)}));
    // Array, dictionary and data readings never convert; a value of another kind reads as none.
    EXPECT_TRUE(defaults->arrayForKey("numericText").isNone());
    EXPECT_TRUE(defaults->dictionaryForKey("array").isNone());
    EXPECT_EQ(defaults->dataForKey("data"), Value::data("xy"));
    EXPECT_TRUE(defaults->dataForKey("numericText").isNone());
}

TEST_F(UserDefaultsTest, StoredValuesAreCopiesAndOnlyPropertyListsAreTaken) {
    auto defaults = fresh();
    Value list = Value::array({Value("first")});
    defaults->setObject(list, "list");
    // Containers inside a Value are shared between copies, so without a copy in setObject() this
    // push would alter the stored setting behind the store's back.
    list.push(Value("added later"));
    EXPECT_EQ(defaults->objectForKey("list").count(), 1u);
    // Nor does changing what a reading handed out.
    defaults->arrayForKey("list").push(Value("changed"));
    EXPECT_EQ(defaults->objectForKey("list"), Value::array({Value("first")}));

    // The last two entries need more than a look at the outer kind: the check must go into the
    // array to find the null, and through all three bytes of the text to find the NUL.
    const std::pair<const char*, Value> refused[] = {
        {"null", Value::null()},
        {"URL", Value::urlWithString("https://example.com/")},
        {"object", Value(std::make_shared<DefaultsThing>())},
        {"null inside an array", Value::array({Value(1), Value::null()})},
        {"text with NUL", Value(std::string("a\0b", 3))},
    };
    for (const auto& [label, value] : refused) {
        try {
            defaults->setObject(value, "bad");
            ADD_FAILURE() << label << " was taken";
        } catch (const platform::Exception& e) {
            EXPECT_EQ(e.name(), "NSInvalidArgumentException") << label;
        }
    }
    // A refused value leaves no trace under its key.
    EXPECT_TRUE(defaults->objectForKey("bad").isNone());
    // Setting none removes.
    defaults->setObject(Value(), "list");
    EXPECT_TRUE(defaults->objectForKey("list").isNone());
}

TEST_F(UserDefaultsTest, DamagedFileReadsAsEmptyAndIsKeptUntilAWrite) {
    // The text opens with the signature of a binary property list, so a check of those eight bytes
    // alone would accept it.
    const std::string damaged = "bplist00 this is not a property list";
    ASSERT_TRUE(files::writeAtomically(path(), damaged));
    auto defaults = fresh();
    EXPECT_TRUE(defaults->objectForKey("anything").isNone());
    EXPECT_TRUE(defaults->dictionaryRepresentation().count() == 0);
    ASSERT_EQ(log->count("[ERROR]"), 1u);
    EXPECT_TRUE(log->contains("test.suite.plist"));

    // Nothing set: the damaged file stays as it is.
    EXPECT_TRUE(defaults->synchronize());
    EXPECT_EQ(files::read(path()), damaged);
    // Reading again does not log again.
    defaults->objectForKey("other");
    EXPECT_EQ(log->count("[ERROR]"), 1u);

    defaults->setBool(true, "fixed");
    ASSERT_TRUE(defaults->synchronize());
    EXPECT_EQ(plist::readFile(path()), Value::dictionary({{"fixed", Value(true)}}));
    EXPECT_EQ(fresh()->boolForKey("fixed"), true);
    EXPECT_EQ(log->count("[ERROR]"), 1u);
}

// A file that could not be read used to read as empty, like a damaged one,
// and the next change wrote that empty dictionary over every stored value
// (the widget's cache and the app's preferences alike).
TEST_F(UserDefaultsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
    {
        auto first = fresh();
        first->setObject(Value("kept"), "sectionOrder");
        ASSERT_TRUE(first->synchronize());
    }
    const auto stored = files::read(path());
    ASSERT_TRUE(stored);

    // The file is read at the first lookup, not on construction, so that read falls inside the
    // block below where opening files fails.
    auto defaults = fresh();
    defaults->registerDefaults(Value::dictionary({{"sectionOrder", Value("registered")}}));
    {
        ztr::test::NoFileOpens noFiles;
        EXPECT_EQ(defaults->objectForKey("sectionOrder"), Value("registered"));
    }
    EXPECT_EQ(log->count("[ERROR]"), 1u);
    // Changes live in memory; the file is left as it is.
    defaults->setObject(Value("new"), "startPage");
    EXPECT_EQ(defaults->objectForKey("startPage"), Value("new"));
    // The failed read is remembered even though files open again by now. Memory holds startPage
    // alone, and saving that would wipe out sectionOrder.
    EXPECT_FALSE(defaults->synchronize());
    EXPECT_EQ(files::read(path()), stored);

    // The next start reads what was stored.
    EXPECT_EQ(fresh()->objectForKey("sectionOrder"), Value("kept"));
}

TEST_F(UserDefaultsTest, FileIsWrittenAtomically) {
    auto defaults = fresh();
    defaults->setObject(Value("value"), "key");
    ASSERT_TRUE(defaults->synchronize());
    defaults->setObject(Value("second"), "key");
    ASSERT_TRUE(defaults->synchronize());
    // The second save replaces an existing file, and the listing shows that no temporary file
    // stays beside it.
    EXPECT_EQ(files::contentsOfDirectory(platform::Sandbox::preferences()),
              (std::vector<std::string>{"test.suite.plist"}));
    // Searching backwards from position 0 can match only at the start, so this is a prefix test
    // for the binary format.
    EXPECT_EQ(files::read(path())->rfind("bplist00", 0), 0u);
    EXPECT_EQ(plist::readFile(path()), Value::dictionary({{"key", Value("second")}}));
}

TEST_F(UserDefaultsTest, SharedInstancesAndSuiteNames) {
    auto standard = UserDefaults::standard();
    EXPECT_EQ(standard, UserDefaults::standard());
    EXPECT_EQ(standard->filePath(), files::join(platform::Sandbox::preferences(),
                                                platform::Bundle::main().bundleIdentifier() + ".plist"));

    auto widget = UserDefaults::suite("group.com.ztrnews.widget");
    EXPECT_EQ(widget, UserDefaults::suite("group.com.ztrnews.widget"));
    EXPECT_NE(widget, UserDefaults::suite("other"));
    EXPECT_EQ(widget->filePath(), files::join(platform::Sandbox::preferences(), "group.com.ztrnews.widget.plist"));
    // The suite name becomes a file name, so empty names, dot names and names with a slash raise.
    // "../escape", for one, would land outside the preferences directory.
    for (const char* bad : {"", ".", "..", "../escape", "a/b", "/etc/passwd"}) {
        EXPECT_THROW(UserDefaults::suite(bad), platform::Exception) << bad;
    }
}

TEST_F(UserDefaultsTest, ConcurrentUseIsSafe) {
    auto defaults = fresh();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Both captures are copies: each thread shares ownership of the store and keeps its own
        // number while t moves on.
        threads.emplace_back([defaults, t] {
            for (int i = 0; i < 200; ++i) {
                std::string key = "k" + std::to_string(t);
                defaults->setInteger(i, key);
                (void)defaults->integerForKey(key);
                // Saves at i = 0, 50, 100 and 150 overlap with changes from the other threads.
                if (i % 50 == 0) defaults->synchronize();
            }
        });
    }
    for (auto& thread : threads) thread.join();
    // The loops last save at 150, so this call makes sure the final 199 of each key is on disk.
    ASSERT_TRUE(defaults->synchronize());
    auto reloaded = fresh();
    for (int t = 0; t < 4; ++t) EXPECT_EQ(reloaded->integerForKey("k" + std::to_string(t)), 199);
}

TEST_F(UserDefaultsTest, ChangesReachTheDiskInOneWriteShortlyAfter) {
    auto defaults = fresh();
    // An atomic write puts a new file in place of the old one, so a changed inode number reveals a
    // second write even when the contents are equal. A missing file gives 0.
    auto inode = [&] {
        struct stat st {};
        return ::stat(path().c_str(), &st) == 0 ? st.st_ino : 0;
    };
    defaults->setBool(true, "ZTROverrideSettings");
    // The delay runs from the first unsaved change. If each change restarted it, the write would
    // come at one and a half delays and the read below would find no file.
    advance(UserDefaults::kWriteDelay / 2);
    defaults->setInteger(3, "count");
    defaults->setObject(Value("x"), "text");
    EXPECT_FALSE(files::exists(path()));
    // The later changes ride along with the first one's write.
    advance(UserDefaults::kWriteDelay / 2);
    EXPECT_EQ(plist::readFile(path()), Value::dictionary({{"ZTROverrideSettings", Value(true)},
                                                          {"count", Value(3)},
                                                          {"text", Value("x")}}));
    auto written = inode();
    advance(10 * UserDefaults::kWriteDelay);
    EXPECT_EQ(inode(), written);
    EXPECT_EQ(fresh()->objectForKey("count"), Value(3));

    // A removal is written too, and flushAll() writes what is pending at once.
    defaults->removeObject("text");
    advance(UserDefaults::kWriteDelay);
    EXPECT_TRUE(fresh()->objectForKey("text").isNone());
    // The clock does not move between this change and the read, so flushAll() alone can have saved
    // the 4.
    defaults->setInteger(4, "count");
    UserDefaults::flushAll();
    EXPECT_EQ(fresh()->integerForKey("count"), 4);
    EXPECT_TRUE(log->lines().empty());
}
