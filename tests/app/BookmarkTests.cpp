#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>

#include "common/utilities/ZTRFontUtility.h"
#include "main/ZTRBookmarkFiles.h"
#include "main/ZTRUser.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "settings/ZTRSettings.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class BookmarkTest : public ManagerTest {
protected:
    static std::string folder() { return platform::files::join(platform::Sandbox::documents(), "BookmarkFolder"); }
    static std::string itemFile(const std::string& slug) { return platform::files::join(folder(), slug); }
    static std::string indexFile() { return itemFile("BookmarkArray"); }
    static Value bookmarks() { return ZTRUser::sharedUser()->bookmarks(); }
    static std::vector<std::string> slugs() {
        std::vector<std::string> out;
        Value index = bookmarks();
        if (!index.isArray()) return out;
        for (const Value& summary : index.arrayRef()) out.push_back(summary["slug"].stringValue());
        return out;
    }
    // The index as a restart would see it.
    static std::vector<std::string> storedSlugs() {
        ZTRUser::sharedUser()->setBookmarks(Value::array());
        ZTRUser::loadBookmark();
        return slugs();
    }
    static std::vector<std::string> trackedActions() {
        std::vector<std::string> out;
        for (const auto& call : platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackAction"))
            out.push_back(call.arguments[0].stringValue());
        return out;
    }
    // Expects the "Error Message" alert with the message, then dismisses it.
    void expectErrorAlert(const std::string& message) {
        auto shown = alert();
        ASSERT_TRUE(shown) << "no alert for " << message;
        EXPECT_EQ(shown->title(), "Error Message");
        EXPECT_EQ(shown->message(), message);
        ASSERT_EQ(shown->actions().size(), 1u);
        EXPECT_EQ(shown->actions()[0]->title(), "OK");
        EXPECT_EQ(shown->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
        dismissAlert();
    }
    void expectNoAlert() { EXPECT_EQ(alert(), nullptr); }
    // The index's name taken by a folder that is not empty.
    static void blockIndexWrites() {
        std::filesystem::remove(indexFile());
        std::filesystem::create_directory(indexFile());
        ASSERT_TRUE(platform::files::writeAtomically(platform::files::join(indexFile(), "block"), "x"));
    }
    static Value story(const std::string& slug) {
        return Value::dictionary({{"title", "Title of " + slug}, {"typeName", "content_article"}, {"slug", slug}});
    }
    static std::string defaultShare() { return ZTRSettings::shared()->linkByType(ZTRLink::defaultShare); }
    // Three stories saved in that order, a second apart.
    static void saveThreeASecondApart() {
        for (const char* slug : {"harbor-vote", "comet-map", "bakery-ten"})
            ASSERT_TRUE(ZTRUser::saveBookmarkFile(slug, story(slug), Value()));
        auto saved = std::filesystem::last_write_time(itemFile("harbor-vote"));
        std::filesystem::last_write_time(itemFile("comet-map"), saved + std::chrono::seconds(1));
        std::filesystem::last_write_time(itemFile("bakery-ten"), saved + std::chrono::seconds(2));
    }
};

TEST_F(BookmarkTest, SummariesKeepTheAddOrderAcrossARestart) {
    Value context = Value::dictionary({{"articleId", "7"}});
    for (const char* slug : {"harbor-vote", "comet-map", "bakery-ten"})
        EXPECT_TRUE(ZTRUser::saveBookmarkFile(slug, story(slug), context));
    expectNoAlert();
    EXPECT_EQ(slugs(), (std::vector<std::string>{"harbor-vote", "comet-map", "bakery-ten"}));
    EXPECT_TRUE(ZTRUser::checkBookmark("comet-map"));
    EXPECT_FALSE(ZTRUser::checkBookmark("comet"));
    EXPECT_EQ(storedSlugs(), (std::vector<std::string>{"harbor-vote", "comet-map", "bakery-ten"}));

    auto adds = platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackAction");
    ASSERT_EQ(adds.size(), 3u);
    EXPECT_EQ(adds[0].arguments[0], Value("trackBookmarkAdd"));
    EXPECT_EQ(adds[0].arguments[1], context);

    // The item's file holds the display dictionary exactly as it was passed.
    EXPECT_EQ(ZTRUser::readBookmarkFile("comet-map"), story("comet-map"));
}

TEST_F(BookmarkTest, TheSummaryFieldsFollowTheContentWithTheirFallbacks) {
    struct Case {
        const char* name;
        Value content;
        Value expected;  // keys that must be present with these values
        std::vector<const char*> absent;
    };
    std::string share = defaultShare();
    ASSERT_FALSE(share.empty());
    const Case cases[] = {
        {"bare",
         Value::dictionary(),
         Value::dictionary({{"subTitle", ""},
                            {"contentType", ""},
                            {"image", Value::dictionary()},
                            {"slug", "s"},
                            {"mpxPublicId", ""},
                            {"permalink", share}}),
         {"title", "author", "topic", "source", "publishedDate", "is360", "dek", "description"}},
        {"headline and video PID",
         Value::dictionary({{"headline", "H"}, {"videoPID", "P1"}, {"publishedDate", "Jan 15, 2027"}}),
         Value::dictionary({{"title", "H"}, {"mpxPublicId", "P1"}, {"publishedDate", "Jan 15, 2027"}}),
         {}},
        {"everything",
         Value::dictionary({{"title", "T"},
                            {"headline", "H"},
                            {"subTitle", "Sub"},
                            {"typeName", "content_video"},
                            {"image", "http://img/x.png"},
                            {"author", "A"},
                            {"topic", "Tp"},
                            {"source", "So"},
                            {"publishedDate", "long"},
                            {"publishedDateShort", "short"},
                            {"mpxPublicId", "M"},
                            {"videoPID", "P"},
                            {"is360", "1"},
                            {"permalink", "http://site/x"}}),
         Value::dictionary({{"title", "T"},
                            {"subTitle", "Sub"},
                            {"contentType", "content_video"},
                            {"image", "http://img/x.png"},
                            {"author", "A"},
                            {"topic", "Tp"},
                            {"source", "So"},
                            {"publishedDate", "short"},
                            {"mpxPublicId", "M"},
                            {"is360", "1"},
                            {"permalink", "http://site/x"}}),
         {"dek", "description"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Value summary = ZTRUser::bookmarkSummary("s", c.content);
        for (const auto& [key, value] : c.expected.dictRef()) EXPECT_EQ(summary[key], value) << key;
        for (const char* key : c.absent) EXPECT_TRUE(summary[key].isNone()) << key;
    }
    // The summary's keys in the table's order.
    std::vector<std::string> keys;
    Value full = ZTRUser::bookmarkSummary("s", cases[2].content);
    for (const auto& [key, value] : full.dictRef()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"title", "subTitle", "contentType", "image", "slug", "author", "topic",
                                              "source", "publishedDate", "mpxPublicId", "is360", "permalink"}));

    // On a tablet "dek" and "description" are always there.
    usePad();
    Value pad = ZTRUser::bookmarkSummary("s", Value::dictionary({{"dek", "D"}}));
    EXPECT_EQ(pad["dek"], Value("D"));
    EXPECT_EQ(pad["description"], Value(""));
}

class BookmarkDeathTest : public BookmarkTest {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        BookmarkTest::SetUp();
    }
};

TEST_F(BookmarkDeathTest, TheDefaultShareLinkIsReadOnlyForAnItemWithoutAPermalink) {
    // Without the link in the settings, reading it stops the program.
    Value settings = makeSettings();
    settings["Links"].remove("DefaultShareLink");
    writeSettings(settings);
    platform::resetSingletonsForTesting();
    auto summaryExit = [](const Value& content) {
        Value summary = ZTRUser::bookmarkSummary("s", content);
        std::_Exit(summary["permalink"] == Value("http://site/x") ? 0 : 1);
    };
    EXPECT_EXIT(summaryExit(Value::dictionary({{"permalink", "http://site/x"}})), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(summaryExit(Value::dictionary()), testing::ExitedWithCode(ZTRSettings::kConfigurationErrorExitStatus),
                "no key \"Links\"/\"DefaultShareLink\"");
}

TEST_F(BookmarkTest, SavingAStoredItemAgainStoresTheNewContentInItsPlace) {
    for (const char* slug : {"harbor-vote", "comet-map"})
        ASSERT_TRUE(ZTRUser::saveBookmarkFile(slug, story(slug), Value::dictionary()));
    // Saved again with other content: YES, one summary, where it was, and the content given; still reported.
    Value renamed = story("harbor-vote");
    renamed.set("title", "New title");
    EXPECT_TRUE(ZTRUser::saveBookmarkFile("harbor-vote", renamed, Value::dictionary()));
    EXPECT_EQ(slugs(), (std::vector<std::string>{"harbor-vote", "comet-map"}));
    EXPECT_EQ(bookmarks()[0], ZTRUser::bookmarkSummary("harbor-vote", renamed));
    EXPECT_EQ(ZTRUser::readBookmarkFile("harbor-vote"), renamed);
    EXPECT_EQ(trackedActions(), (std::vector<std::string>{"trackBookmarkAdd", "trackBookmarkAdd", "trackBookmarkAdd"}));
    EXPECT_EQ(storedSlugs(), (std::vector<std::string>{"harbor-vote", "comet-map"}));
    EXPECT_EQ(bookmarks()[0]["title"], Value("New title"));
    // The new copy waited in the store's own folder, which it left.
    EXPECT_EQ(platform::files::contentsOfDirectory(folder()),
              (std::vector<std::string>{"BookmarkArray", "BookmarkArray.saving", "comet-map", "harbor-vote"}));
    EXPECT_EQ(platform::files::contentsOfDirectory(itemFile("BookmarkArray.saving")), std::vector<std::string>{});
    expectNoAlert();
}

TEST_F(BookmarkTest, DeletingRemovesFileAndSummaryAndAGoneFileIsNoError) {
    for (const char* slug : {"a1", "b2", "c3"}) ASSERT_TRUE(ZTRUser::saveBookmarkFile(slug, story(slug), Value()));
    platform::KitRecorder::shared()->clear();
    Value context = Value::dictionary({{"articleId", "9"}});

    EXPECT_TRUE(ZTRUser::deleteAndUpdateBookmarkFile("b2", context));
    EXPECT_FALSE(platform::files::exists(itemFile("b2")));
    EXPECT_EQ(storedSlugs(), (std::vector<std::string>{"a1", "c3"}));
    auto removes = platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackAction");
    ASSERT_EQ(removes.size(), 1u);
    EXPECT_EQ(removes[0].arguments[0], Value("trackBookmarkRemove"));
    EXPECT_EQ(removes[0].arguments[1], context);

    // The item's file is already gone: the summary goes without an alert.
    ASSERT_TRUE(platform::files::remove(itemFile("c3")));
    EXPECT_TRUE(ZTRUser::deleteAndUpdateBookmarkFile("c3", context));
    expectNoAlert();
    EXPECT_EQ(storedSlugs(), std::vector<std::string>{"a1"});

    // A slug the index lacks: NO, nothing changes, no alert, nothing reported.
    platform::KitRecorder::shared()->clear();
    EXPECT_FALSE(ZTRUser::deleteAndUpdateBookmarkFile("zz", context));
    expectNoAlert();
    EXPECT_TRUE(trackedActions().empty());
    EXPECT_EQ(slugs(), std::vector<std::string>{"a1"});

    // The file-only removal leaves the index to the caller.
    EXPECT_TRUE(ZTRUser::deleteBookmarFile("a1", context));
    EXPECT_EQ(slugs(), std::vector<std::string>{"a1"});
    EXPECT_FALSE(platform::files::exists(itemFile("a1")));

    // An empty index: "Remove bookmark failed".
    ZTRUser::sharedUser()->setBookmarks(Value::array());
    EXPECT_FALSE(ZTRUser::deleteAndUpdateBookmarkFile("a1", context));
    expectErrorAlert("Remove bookmark failed");
}

TEST_F(BookmarkTest, ASlugThatIsNotOnePlainPathComponentNamesNoFile) {
    // A file beside the folder that "../x" would reach.
    ASSERT_TRUE(platform::files::writeAtomically(platform::files::join(platform::Sandbox::documents(), "x"), "keep"));
    ASSERT_TRUE(ZTRUser::saveBookmarkFile("kept", story("kept"), Value()));
    for (const char* slug : {"../x", "a/b", "", "."}) {
        SCOPED_TRACE(std::string("slug '") + slug + "'");
        platform::KitRecorder::shared()->clear();
        EXPECT_FALSE(ZTRUser::saveBookmarkFile(slug, story("evil"), Value()));
        expectErrorAlert("writeToFile failed");
        EXPECT_EQ(trackedActions(), std::vector<std::string>{"trackBookmarkAdd"});
        EXPECT_TRUE(ZTRUser::readBookmarkFile(slug).isNone());
        expectErrorAlert("readFile failed");
        EXPECT_FALSE(ZTRUser::deleteBookmarFile(slug, Value()));
        expectErrorAlert("removeItemAtPath failed");
        EXPECT_FALSE(ZTRUser::checkBookmark(slug));
    }
    EXPECT_EQ(platform::files::read(platform::files::join(platform::Sandbox::documents(), "x")), std::string("keep"));
    EXPECT_FALSE(platform::files::exists(platform::files::join(folder(), "a")));
    EXPECT_EQ(storedSlugs(), std::vector<std::string>{"kept"});
}

TEST_F(BookmarkTest, StyledTextsComeBackFromTheItemFile) {
    auto title = ZTRFontUtility::textFont("HelveticaNeue-Thin", 27, Value("Harbor vote"));
    Value content = Value::dictionary({{"title", Value(title)},
                                       {"items", Value::array({Value::dictionary({{"headline", "h"}})})},
                                       {"count", Value(12)}});
    ASSERT_TRUE(ZTRUser::saveBookmarkFile("styled", content, Value()));
    Value read = ZTRUser::readBookmarkFile("styled");
    auto text = read["title"].objectAs<platform::AttributedString>();
    ASSERT_TRUE(text);
    EXPECT_EQ(text->string(), "Harbor vote");
    auto font = text->attributesAtIndex(0).get(platform::NSFontAttributeName).objectAs<platform::Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), "HelveticaNeue-Thin");
    EXPECT_EQ(font->pointSize(), 27);
    EXPECT_EQ(read["items"], content["items"]);
    EXPECT_EQ(read["count"], Value(12));
}

TEST_F(BookmarkTest, DamagedFilesReadAsNothingAndLoseNothingStored) {
    ASSERT_TRUE(ZTRUser::saveBookmarkFile("good", story("good"), Value()));
    auto indexBefore = platform::files::read(indexFile());
    ASSERT_TRUE(indexBefore);

    // A damaged item file: "readFile failed" and nothing.
    ASSERT_TRUE(platform::files::writeAtomically(itemFile("good"), "not an archive"));
    EXPECT_TRUE(ZTRUser::readBookmarkFile("good").isNone());
    expectErrorAlert("readFile failed");
    // A missing one too.
    EXPECT_TRUE(ZTRUser::readBookmarkFile("missing").isNone());
    expectErrorAlert("readFile failed");

    // An index that cannot be written fails the save: the alert, the list as it was.
    blockIndexWrites();
    for (const char* slug : {"next", "good"}) {
        SCOPED_TRACE(slug);
        EXPECT_FALSE(ZTRUser::saveBookmarkFile(slug, story(slug), Value()));
        expectErrorAlert("writeToFile failed");
        EXPECT_EQ(slugs(), std::vector<std::string>{"good"});
    }
    // No copy of either save is left.
    EXPECT_EQ(platform::files::read(itemFile("good")), std::string("not an archive"));
    EXPECT_EQ(platform::files::contentsOfDirectory(folder()),
              (std::vector<std::string>{"BookmarkArray", "BookmarkArray.saving", "good"}));
    EXPECT_EQ(platform::files::contentsOfDirectory(itemFile("BookmarkArray.saving")), std::vector<std::string>{});
    std::filesystem::remove_all(indexFile());
    ASSERT_TRUE(platform::files::writeAtomically(indexFile(), *indexBefore));
    EXPECT_EQ(storedSlugs(), std::vector<std::string>{"good"});
    EXPECT_EQ(platform::files::contentsOfDirectory(folder()),
              (std::vector<std::string>{"BookmarkArray", "BookmarkArray.saving", "good"}));
}

// The next bookmark used to write a one-entry index over a damaged one, and
// every stored copy was lost to the lists.
TEST_F(BookmarkTest, ADamagedIndexIsKeptAsideAndRebuiltFromTheStoredCopies) {
    saveThreeASecondApart();
    // A stored copy that does not read, and an index kept aside by an earlier start.
    ASSERT_TRUE(platform::files::writeAtomically(itemFile("torn"), "not an archive"));
    ASSERT_TRUE(platform::files::writeAtomically(indexFile() + ".unreadable", "earlier"));
    ASSERT_TRUE(platform::files::writeAtomically(indexFile(), "bplist00 damaged"));

    ZTRUser::sharedUser()->setBookmarks(Value::array());
    ZTRUser::loadBookmark();
    expectNoAlert();
    EXPECT_EQ(slugs(), (std::vector<std::string>{"harbor-vote", "comet-map", "bakery-ten"}));
    EXPECT_EQ(bookmarks()[1], ZTRUser::bookmarkSummary("comet-map", story("comet-map")));
    EXPECT_EQ(platform::files::read(indexFile() + ".unreadable"), std::string("earlier"));
    EXPECT_EQ(platform::files::read(indexFile() + ".unreadable-2"), std::string("bplist00 damaged"));
    // A copy that does not read was not written whole by the store: it stays.
    EXPECT_EQ(platform::files::read(itemFile("torn")), std::string("not an archive"));

    // The next bookmark joins the rebuilt index, which a restart reads.
    ASSERT_TRUE(ZTRUser::saveBookmarkFile("tide-table", story("tide-table"), Value()));
    EXPECT_EQ(storedSlugs(), (std::vector<std::string>{"harbor-vote", "comet-map", "bakery-ten", "tide-table"}));
    EXPECT_EQ(platform::files::read(indexFile() + ".unreadable-2"), std::string("bplist00 damaged"));
}

// Such entries could never be removed: their removal failed every time.
TEST_F(BookmarkTest, IndexEntriesWhoseSlugNamesNoFileAreDroppedWhenRead) {
    Value index = Value::array();
    for (Value slug : {Value("kept"), Value("../x"), Value("a/b"), Value(""), Value(".."), Value("BookmarkArray"),
                       Value(7), Value()})
        index.push(Value::dictionary({{"title", "T"}, {"slug", slug}}));
    index.push(Value("not a summary"));
    index.push(Value::dictionary({{"title", "T"}, {"slug", "also-kept"}}));
    ZTRUser::updateBookmark(index);
    EXPECT_EQ(storedSlugs(), (std::vector<std::string>{"kept", "also-kept"}));
}

// The index goes once, before the files: a summary never outlives its copy.
TEST_F(BookmarkTest, RemovalWritesTheIndexOnceBeforeTheItemFilesGo) {
    for (const char* slug : {"a1", "b2", "c3"}) ASSERT_TRUE(ZTRUser::saveBookmarkFile(slug, story(slug), Value()));
    // A summary whose slug names no file stays.
    bookmarks().insert(1, Value::dictionary({{"slug", "../odd"}}));
    EXPECT_EQ(ZTRUser::removeBookmarks(bookmarks(), {0, 1, 3}), (std::vector<bool>{true, false, true}));
    expectErrorAlert("removeItemAtPath failed");
    EXPECT_EQ(slugs(), (std::vector<std::string>{"../odd", "b2"}));
    for (const char* slug : {"a1", "c3"}) EXPECT_FALSE(platform::files::exists(itemFile(slug))) << slug;
    EXPECT_EQ(storedSlugs(), std::vector<std::string>{"b2"});
}

// A recovery used to move the damaged index aside before the rebuilt one
// was written: a start killed in between found no index and listed nothing,
// and the next bookmark wrote a one-entry index over the rest.
TEST_F(BookmarkTest, AFolderWithStoredCopiesAndNoIndexIsRebuiltFromThem) {
    saveThreeASecondApart();
    std::filesystem::rename(indexFile(), indexFile() + ".unreadable");

    EXPECT_EQ(storedSlugs(), (std::vector<std::string>{"harbor-vote", "comet-map", "bakery-ten"}));
    expectNoAlert();
    ASSERT_TRUE(ZTRUser::saveBookmarkFile("tide-table", story("tide-table"), Value()));
    EXPECT_EQ(storedSlugs(), (std::vector<std::string>{"harbor-vote", "comet-map", "bakery-ten", "tide-table"}));
}

// A removal cut short between the index and the file left a copy that no
// entry names: bookmarking the item again kept that old copy behind the new
// summary, and a later rebuild brought the removed bookmark back.
TEST_F(BookmarkTest, ACopyNoEntryNamesGoesAtLoadAndASaveStoresTheContentGiven) {
    for (const char* slug : {"harbor-vote", "comet-map"})
        ASSERT_TRUE(ZTRUser::saveBookmarkFile(slug, story(slug), Value()));
    Value kept = Value::array({bookmarks()[0]});
    ZTRUser::updateBookmark(kept);
    ZTRUser::sharedUser()->setBookmarks(kept.mutableCopy());

    // Saved again before a restart: the new content, under the new summary.
    Value renamed = story("comet-map");
    renamed.set("title", "New title");
    ASSERT_TRUE(ZTRUser::saveBookmarkFile("comet-map", renamed, Value()));
    EXPECT_EQ(bookmarks()[1]["title"], Value("New title"));
    EXPECT_EQ(ZTRUser::readBookmarkFile("comet-map"), renamed);
    expectNoAlert();

    // Cut short again; a restart takes the copy away for good.
    ZTRUser::updateBookmark(kept);
    EXPECT_EQ(storedSlugs(), std::vector<std::string>{"harbor-vote"});
    EXPECT_FALSE(platform::files::exists(itemFile("comet-map")));
    ASSERT_TRUE(platform::files::writeAtomically(indexFile(), "bplist00 damaged"));
    EXPECT_EQ(storedSlugs(), std::vector<std::string>{"harbor-vote"});
}

// The rows used to leave and the files stayed, so after a restart the
// bookmarks were back.
TEST_F(BookmarkTest, AFailedIndexWriteFailsTheRemoval) {
    for (const char* slug : {"a1", "b2", "c3"}) ASSERT_TRUE(ZTRUser::saveBookmarkFile(slug, story(slug), Value()));
    blockIndexWrites();
    EXPECT_FALSE(ZTRUser::deleteAndUpdateBookmarkFile("b2", Value()));
    expectErrorAlert("writeToFile failed");
    EXPECT_EQ(slugs(), (std::vector<std::string>{"a1", "b2", "c3"}));
    EXPECT_EQ(ZTRUser::removeBookmarks(bookmarks(), {0, 2}), (std::vector<bool>{false, false}));
    expectErrorAlert("writeToFile failed");
    EXPECT_EQ(slugs(), (std::vector<std::string>{"a1", "b2", "c3"}));
    for (const char* slug : {"a1", "b2", "c3"}) EXPECT_TRUE(platform::files::exists(itemFile(slug))) << slug;
}

std::string bookmarkTestJoin(const std::vector<std::string>& parts) {
    std::string out;
    for (const auto& part : parts) out += (out.empty() ? "" : ", ") + part;
    return out.empty() ? "nothing" : out;
}

// The store stopped after its k-th step, as a kill would stop it: nothing
// after that step reaches the disk.
class StoppedBookmarkFiles : public ZTRBookmarkFiles {
public:
    explicit StoppedBookmarkFiles(long stopAfter) : stopAfter_(stopAfter) {}
    bool createFolder(const std::string& path) override { return step() && ZTRBookmarkFiles::createFolder(path); }
    bool write(const std::string& path, std::string_view bytes) override {
        return step() && ZTRBookmarkFiles::write(path, bytes);
    }
    bool remove(const std::string& path) override { return step() && ZTRBookmarkFiles::remove(path); }
    bool rename(const std::string& from, const std::string& to) override {
        return step() && ZTRBookmarkFiles::rename(from, to);
    }
    long steps = 0;

private:
    bool step() {
        if (steps >= stopAfter_) return false;
        ++steps;
        return true;
    }
    long stopAfter_;
};

// The store's files with one call failing once, as a disk fails one: the
// k-th call (a listing, a read or a step), or the first of a kind, answers
// a failure and does nothing; every other call works on the real files.
class FailingBookmarkFiles : public ZTRBookmarkFiles {
public:
    explicit FailingBookmarkFiles(long failing) : failing_(failing) {}
    static std::shared_ptr<FailingBookmarkFiles> firstOf(std::string kind) {
        auto files = std::make_shared<FailingBookmarkFiles>(-1);
        files->kind_ = std::move(kind);
        return files;
    }
    std::optional<std::vector<std::string>> list(const std::string& folder) override {
        if (fails("list", folder)) return std::nullopt;
        return ZTRBookmarkFiles::list(folder);
    }
    Contents read(const std::string& path) override {
        if (fails("read", path)) return {};
        return ZTRBookmarkFiles::read(path);
    }
    bool createFolder(const std::string& path) override {
        return !fails("create", path) && ZTRBookmarkFiles::createFolder(path);
    }
    bool write(const std::string& path, std::string_view bytes) override {
        return !fails("write", path) && ZTRBookmarkFiles::write(path, bytes);
    }
    bool remove(const std::string& path) override { return !fails("remove", path) && ZTRBookmarkFiles::remove(path); }
    bool rename(const std::string& from, const std::string& to) override {
        return !fails("rename", from + " to " + shortName(to)) && ZTRBookmarkFiles::rename(from, to);
    }
    // Each call as "<kind> <path within Documents/BookmarkFolder>".
    std::vector<std::string> calls;
    std::string failed;

private:
    static std::string shortName(const std::string& path) {
        std::string folder = platform::files::join(platform::Sandbox::documents(), "BookmarkFolder");
        if (path == folder) return "BookmarkFolder";
        return path.rfind(folder + "/", 0) == 0 ? path.substr(folder.size() + 1) : path;
    }
    bool fails(const char* kind, const std::string& path) {
        calls.push_back(std::string(kind) + " " + shortName(path));
        bool fail = failed.empty() && (kind_.empty() ? static_cast<long>(calls.size()) - 1 == failing_ : kind_ == kind);
        if (fail) failed = calls.back();
        return fail;
    }
    long failing_;
    std::string kind_;
};

class BookmarkKillTest : public BookmarkTest {
protected:
    // What a start finds: the bookmarks it lists, each with the title of the
    // copy it opens, and the files left in the folder.
    struct Found {
        std::vector<std::string> listed;
        std::vector<std::string> files;
        bool operator==(const Found&) const = default;
        friend void PrintTo(const Found& found, std::ostream* out) {
            *out << "lists " << bookmarkTestJoin(found.listed) << "; files " << bookmarkTestJoin(found.files);
        }
    };
    // The folder as it is: item files with the title of their copy, the
    // index with its entries, and the files in folders within it.
    static std::vector<std::string> filesNow(const std::string& within = "") {
        std::vector<std::string> out;
        std::string here = within.empty() ? folder() : platform::files::join(folder(), within);
        for (const std::string& name : platform::files::contentsOfDirectory(here)) {
            std::string shown = within.empty() ? name : within + "/" + name;
            if (platform::files::isDirectory(platform::files::join(here, name))) {
                for (const std::string& inside : filesNow(shown)) out.push_back(inside);
                continue;
            }
            Value stored =
                platform::archive::unarchive(platform::files::read(platform::files::join(here, name)).value_or(""));
            if (stored.isDictionary()) shown += " (" + stored["title"].stringValue() + ")";
            if (stored.isArray()) {
                std::vector<std::string> listed;
                for (const Value& summary : stored.arrayRef())
                    listed.push_back(summary["slug"].stringValue() + ": " + summary["title"].stringValue());
                shown += " [" + bookmarkTestJoin(listed) + "]";
            }
            out.push_back(shown);
        }
        return out;
    }
    static bool indexReads() {
        return platform::archive::unarchive(platform::files::read(indexFile()).value_or("")).isArray();
    }
    // The list in memory against the copies on disk: each title opens a copy with that title.
    void expectTheListOpensItsCopies() {
        for (const Value& summary : bookmarks().arrayRef()) {
            std::string slug = summary["slug"].stringValue();
            EXPECT_EQ(ZTRUser::readBookmarkFile(slug)["title"], summary["title"])
                << slug << ": the list and the copy it opens differ";
            while (alert()) dismissAlert();
        }
    }
    Found restart() {
        std::vector<std::string> listed;
        for (const std::string& slug : storedSlugs()) {
            Value summary = bookmarks()[listed.size()];
            Value copy = ZTRUser::readBookmarkFile(slug);
            EXPECT_EQ(copy["title"], summary["title"]) << slug << ": the list and the copy it opens differ";
            listed.push_back(slug + ": " + summary["title"].stringValue());
        }
        expectNoAlert();
        // An index that lists nothing and none at all are the same store.
        std::vector<std::string> files = filesNow();
        std::erase(files, "BookmarkArray [nothing]");
        return {listed, files};
    }
    void fresh() {
        std::filesystem::remove_all(folder());
        ZTRUser::sharedUser()->setBookmarks(Value::array());
    }
    void threeStories() {
        fresh();
        for (const char* slug : {"a1", "b2", "c3"}) ASSERT_TRUE(ZTRUser::saveBookmarkFile(slug, story(slug), Value()));
    }
    static Value titled(const std::string& slug, const std::string& title) {
        Value content = story(slug);
        content.set("title", title);
        return content;
    }
    static void reload() {
        ZTRUser::sharedUser()->setBookmarks(Value::array());
        ZTRUser::loadBookmark();
    }
    // Runs `edit` on the given files; the real ones again after it, its alerts dismissed.
    void runOn(const std::shared_ptr<ZTRBookmarkFiles>& files, const std::function<void()>& edit) {
        ZTRBookmarkFiles::setShared(files);
        edit();
        ZTRBookmarkFiles::setShared(nullptr);
        while (alert()) dismissAlert();
    }
    // Runs `edit` on the store stopped after `stopAfter` steps; the steps it took.
    long runStopped(const std::function<void()>& edit, long stopAfter) {
        auto files = std::make_shared<StoppedBookmarkFiles>(stopAfter);
        runOn(files, edit);
        return files->steps;
    }

    // An edit of the store from a state its set-up makes.
    struct Edit {
        const char* name;
        std::function<void()> setUp;
        // What it answered, one answer per bookmark it edits; nothing for a load.
        std::function<std::vector<bool>()> run;
        bool load = false;
        // The edit of only the bookmarks whose answer was YES, for one that answered both.
        std::function<void(const std::vector<bool>&)> part = {};
    };
    std::vector<Edit> edits() {
        auto save = [](const char* slug, Value content) {
            return [slug, content] { return std::vector<bool>{ZTRUser::saveBookmarkFile(slug, content, Value())}; };
        };
        auto load = [] {
            reload();
            return std::vector<bool>{};
        };
        // A re-save of b2 stopped after `steps` of its steps, as a kill leaves it.
        auto resaveCut = [this](long steps) {
            return [this, steps] {
                threeStories();
                runStopped([] { ZTRUser::saveBookmarkFile("b2", titled("b2", "New title"), Value()); }, steps);
            };
        };
        return {
            {"first add", [this] { fresh(); }, save("a1", story("a1"))},
            {"add", [this] { threeStories(); }, save("d4", story("d4"))},
            {"add again, new title", [this] { threeStories(); }, save("b2", titled("b2", "New title"))},
            {"delete one", [this] { threeStories(); },
             [] { return std::vector<bool>{ZTRUser::deleteAndUpdateBookmarkFile("b2", Value())}; }},
            {"delete several", [this] { threeStories(); }, [] { return ZTRUser::removeBookmarks(bookmarks(), {0, 2}); },
             false,
             [](const std::vector<bool>& answers) {
                 std::vector<std::size_t> positions;
                 for (std::size_t i : {0u, 2u})
                     if (answers[i / 2]) positions.push_back(i);
                 ZTRUser::removeBookmarks(bookmarks(), positions);
             }},
            {"recovery of a damaged index",
             [this] {
                 threeStories();
                 ASSERT_TRUE(platform::files::writeAtomically(indexFile(), "bplist00 damaged"));
             },
             load, true},
            {"recovery of a missing index",
             [this] {
                 threeStories();
                 ASSERT_TRUE(platform::files::remove(indexFile()));
             },
             load, true},
            // Its new copy written, the index not yet.
            {"load finishing an add again", resaveCut(4), load, true},
            // The index written, the new copy not yet in its place.
            {"load finishing an add again, index written", resaveCut(5), load, true},
            {"load finishing an earlier version's add again",
             [this] {
                 threeStories();
                 auto old = platform::files::read(itemFile("b2"));
                 ASSERT_TRUE(ZTRUser::saveBookmarkFile("b2", titled("b2", "New title"), Value()));
                 std::filesystem::rename(itemFile("b2"), indexFile() + ".saving-b2");
                 ASSERT_TRUE(old && platform::files::writeAtomically(itemFile("b2"), *old));
             },
             load, true},
            {"load after a delete cut short",
             [this] {
                 threeStories();
                 runStopped([] { ZTRUser::deleteAndUpdateBookmarkFile("b2", Value()); }, 1);
             },
             load, true},
            {"load of waiting copies without an index",
             [this] {
                 threeStories();
                 std::filesystem::rename(itemFile("b2"), indexFile() + ".saving/b2");
                 std::filesystem::rename(itemFile("c3"), indexFile() + ".saving-c3");
                 std::filesystem::remove(itemFile("a1"));
                 std::filesystem::remove(indexFile());
             },
             load, true},
        };
    }
};

// Every edit, stopped after each of its steps: a restart finds the store as
// it was before the edit or as it is after it, and a second restart finds
// the same. Where there was a readable index, there is one at every step.
TEST_F(BookmarkKillTest, AnEditStoppedAfterAnyStepLeavesTheStateBeforeOrAfter) {
    for (const auto& edit : edits()) {
        edit.setUp();
        const Found before = restart();
        edit.setUp();
        const long steps = runStopped([&edit] { edit.run(); }, std::numeric_limits<long>::max());
        const Found after = restart();
        for (long k = 0; k <= steps; ++k) {
            std::string row = std::string(edit.name) + ", k=" + std::to_string(k);
            SCOPED_TRACE(row);
            edit.setUp();
            bool hadIndex = platform::files::exists(indexFile()), indexRead = indexReads();
            runStopped([&edit] { edit.run(); }, k);
            std::vector<std::string> left = filesNow();
            EXPECT_TRUE(!hadIndex || platform::files::exists(indexFile())) << "no index";
            EXPECT_TRUE(!indexRead || indexReads()) << "no readable index";
            Found found = restart();
            EXPECT_EQ(restart(), found);
            EXPECT_TRUE(found == before || found == after);
            if (k == 0) {
                EXPECT_EQ(found, before);
            }
            if (k == steps) {
                EXPECT_EQ(found, after);
            }
            std::string state = found == before && found == after ? "before = after"
                                : found == before                  ? "before"
                                : found == after                   ? "after"
                                                                   : "neither";
            RecordProperty(row, "stopped with: " + bookmarkTestJoin(left) +
                                    " | a restart lists: " + bookmarkTestJoin(found.listed) +
                                    " | files then: " + bookmarkTestJoin(found.files) + " | " + state);
        }
    }
}

// Every edit with each of its calls failing once (a listing, a read, a
// folder made, a write, a rename, a removal): a restart finds the store as
// it was before the edit or as it is after it, the one the edit answered
// (for a removal of several, each as answered), and a second restart finds
// the same. Right after the edit, each title in the list opens a copy with
// that title, unless a load could not read the store.
TEST_F(BookmarkKillTest, AnEditWhoseCallFailsOnceLeavesTheStateBeforeOrAfter) {
    for (const auto& edit : edits()) {
        edit.setUp();
        const Found before = restart();
        edit.setUp();
        auto counted = std::make_shared<FailingBookmarkFiles>(-1);
        runOn(counted, [&edit] { edit.run(); });
        const Found after = restart();
        for (std::size_t k = 0; k < counted->calls.size(); ++k) {
            std::string row = std::string(edit.name) + ", " + counted->calls[k] + " fails";
            SCOPED_TRACE(row);
            edit.setUp();
            auto files = std::make_shared<FailingBookmarkFiles>(static_cast<long>(k));
            std::vector<bool> answers;
            runOn(files, [&] { answers = edit.run(); });
            EXPECT_EQ(files->failed, counted->calls[k]) << "the edit made other calls";
            std::string itself;
            if (edit.load) {
                std::vector<std::string> listed;
                for (const Value& summary : bookmarks().arrayRef())
                    listed.push_back(summary["slug"].stringValue() + ": " + summary["title"].stringValue());
                itself = " | the load lists: " + bookmarkTestJoin(listed) + ", leaves: " + bookmarkTestJoin(filesNow());
            }
            // A load that could not read the store shows the index as it
            // is, and refuses edits until the next start.
            if (ZTRUser::sharedUser()->bookmarksWritable()) expectTheListOpensItsCopies();
            Found found = restart();
            EXPECT_EQ(restart(), found);
            bool yes = std::find(answers.begin(), answers.end(), true) != answers.end();
            bool no = std::find(answers.begin(), answers.end(), false) != answers.end();
            std::string answered = answers.empty() ? "-" : yes && no ? "YES and NO" : yes ? "YES" : "NO";
            std::string state = found == before && found == after ? "before = after"
                                : found == before                  ? "before"
                                : found == after                   ? "after"
                                                                   : "neither";
            if (yes && no) {
                ASSERT_TRUE(edit.part) << edit.name << " answered YES and NO";
                edit.setUp();
                edit.part(answers);
                EXPECT_EQ(found, restart()) << "not as answered";
                state = "after for the bookmarks answered YES, before for the others";
            } else if (yes || no) {
                EXPECT_EQ(found, yes ? after : before) << "answered " << answered;
            } else {
                EXPECT_TRUE(found == before || found == after);
            }
            RecordProperty(row, answered + itself + " | a restart lists: " + bookmarkTestJoin(found.listed) +
                                    " | files then: " + bookmarkTestJoin(found.files) + " | " + state);
        }
    }
}

// One listing of the folder that failed at a start read as an empty folder:
// the start listed nothing although the index was there, the next save
// wrote an index naming its item alone, and the start after that removed
// every other copy. An index that cannot be read is no empty one either.
TEST_F(BookmarkKillTest, AStartThatCannotReadTheStoreChangesNothingStored) {
    const std::vector<std::string> four = {"a1", "b2", "c3", "d4"};
    struct Case {
        const char* failing;
        std::vector<std::string> listed;  // by the start that failed
    };
    const Case cases[] = {{"list", four}, {"read", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.failing) + " fails");
        fresh();
        for (const auto& slug : four) ASSERT_TRUE(ZTRUser::saveBookmarkFile(slug, story(slug), Value()));
        const std::vector<std::string> stored = filesNow();
        auto files = FailingBookmarkFiles::firstOf(c.failing);
        runOn(files, reload);
        EXPECT_EQ(files->failed.substr(0, 5), std::string(c.failing) + " ");
        EXPECT_EQ(slugs(), c.listed);

        // Edits fail with the screens' alerts and leave every file as it was.
        EXPECT_FALSE(ZTRUser::saveBookmarkFile("e5", story("e5"), Value()));
        expectErrorAlert("writeToFile failed");
        EXPECT_FALSE(ZTRUser::saveBookmarkFile("a1", titled("a1", "New title"), Value()));
        expectErrorAlert("writeToFile failed");
        ZTRUser::sharedUser()->setBookmarks(Value::array({Value::dictionary({{"slug", "a1"}, {"title", "T"}})}));
        EXPECT_FALSE(ZTRUser::deleteAndUpdateBookmarkFile("a1", Value()));
        expectErrorAlert("removeItemAtPath failed");
        ZTRUser::updateBookmark(Value::array());
        expectErrorAlert("writeToFile failed");
        EXPECT_FALSE(ZTRUser::deleteBookmarFile("b2", Value()));
        expectErrorAlert("removeItemAtPath failed");
        EXPECT_EQ(filesNow(), stored);

        // The next start has them all, and takes edits again.
        EXPECT_EQ(storedSlugs(), four);
        EXPECT_TRUE(ZTRUser::saveBookmarkFile("e5", story("e5"), Value()));
        EXPECT_EQ(storedSlugs(), (std::vector<std::string>{"a1", "b2", "c3", "d4", "e5"}));
    }
}

// A new copy that waited for its entry came back over a newer save of the
// story: the first start left waiting copies alone when there was no index
// (nor an item it counted: hidden names were not), and a save of a slug
// the index lacked wrote its file straight and left the waiting copy, which
// the next start then finished. So did a re-save whose move failed, which
// answered YES while the list showed the new summary over the old copy.
TEST_F(BookmarkKillTest, AWaitingCopyNeverComesBackOverANewerSave) {
    // The state an earlier version's save cut short leaves: a copy waiting beside the index.
    auto leaveWaiting = [this](std::vector<const char*> others) {
        fresh();
        for (const char* slug : others) ASSERT_TRUE(ZTRUser::saveBookmarkFile(slug, story(slug), Value()));
        ASSERT_TRUE(ZTRUser::saveBookmarkFile("harbor-vote", titled("harbor-vote", "Second title"), Value()));
        std::filesystem::rename(itemFile("harbor-vote"), indexFile() + ".saving-harbor-vote");
        std::filesystem::remove(indexFile());
        reload();
    };
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::vector<std::string> others;  // listed at the end besides the story
    };
    const Case cases[] = {
        {"a re-save whose move failed",
         [this] {
             fresh();
             ASSERT_TRUE(ZTRUser::saveBookmarkFile("harbor-vote", titled("harbor-vote", "First title"), Value()));
             bool saved = true;
             runOn(FailingBookmarkFiles::firstOf("rename"), [&saved] {
                 saved = ZTRUser::saveBookmarkFile("harbor-vote", titled("harbor-vote", "Second title"), Value());
             });
             EXPECT_FALSE(saved);
             // The list shows the copy it opens.
             EXPECT_EQ(bookmarks()[0]["title"], Value("First title"));
             EXPECT_EQ(ZTRUser::readBookmarkFile("harbor-vote")["title"], Value("First title"));
             EXPECT_TRUE(ZTRUser::deleteAndUpdateBookmarkFile("harbor-vote", Value()));
         },
         {}},
        {"a folder with a waiting copy and no index", [&leaveWaiting] { leaveWaiting({}); }, {}},
        {"the same beside an item with a hidden name", [&leaveWaiting] { leaveWaiting({".hidden-gem"}); },
         {".hidden-gem: Title of .hidden-gem"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.setUp();
        expectNoAlert();
        EXPECT_EQ(slugs().size(), c.others.size());
        ASSERT_TRUE(ZTRUser::saveBookmarkFile("harbor-vote", titled("harbor-vote", "Third title"), Value()));
        EXPECT_EQ(ZTRUser::readBookmarkFile("harbor-vote")["title"], Value("Third title"));
        std::vector<std::string> listed = c.others;
        listed.push_back("harbor-vote: Third title");
        Found found = restart();
        EXPECT_EQ(found.listed, listed);
        for (const std::string& file : found.files) EXPECT_EQ(file.find("saving"), std::string::npos) << file;
    }
}

// Hidden names were never taken for items: such a copy was left out of a
// rebuilt index, and one that no entry named stayed for ever. The atomic
// writes' temporaries are still no items, and no slug may take their names.
TEST_F(BookmarkKillTest, ASlugThatBeginsWithADotIsAnItemLikeAnyOther) {
    fresh();
    for (const char* slug : {".hidden-gem", "plain"})
        ASSERT_TRUE(ZTRUser::saveBookmarkFile(slug, story(slug), Value()));
    auto saved = std::filesystem::last_write_time(itemFile(".hidden-gem"));
    std::filesystem::last_write_time(itemFile("plain"), saved + std::chrono::seconds(1));
    auto copy = platform::files::read(itemFile("plain"));
    ASSERT_TRUE(copy);
    // A write's temporary that holds a whole copy, and a hidden copy no entry names.
    ASSERT_TRUE(platform::files::writeAtomically(itemFile(".plain.tmp123456"), *copy));
    ASSERT_TRUE(platform::files::writeAtomically(itemFile(".orphan"), *copy));

    const std::vector<std::string> both = {".hidden-gem: Title of .hidden-gem", "plain: Title of plain"};
    const std::vector<std::string> files = {
        ".hidden-gem (Title of .hidden-gem)", ".plain.tmp123456 (Title of plain)",
        "BookmarkArray [.hidden-gem: Title of .hidden-gem, plain: Title of plain]", "plain (Title of plain)"};
    EXPECT_EQ(restart(), (Found{both, files}));
    // Rebuilt from the copies, damaged or missing: both, in the order they were saved.
    ASSERT_TRUE(platform::files::writeAtomically(indexFile(), "bplist00 damaged"));
    EXPECT_EQ(restart().listed, both);
    ASSERT_TRUE(platform::files::remove(indexFile()));
    EXPECT_EQ(restart().listed, both);
    EXPECT_TRUE(platform::files::exists(itemFile(".plain.tmp123456")));

    EXPECT_FALSE(ZTRUser::saveBookmarkFile(".x.tmp12", story(".x.tmp12"), Value()));
    expectErrorAlert("writeToFile failed");
    EXPECT_FALSE(platform::files::exists(itemFile(".x.tmp12")));

    EXPECT_TRUE(ZTRUser::deleteAndUpdateBookmarkFile(".hidden-gem", Value()));
    EXPECT_EQ(restart().listed, std::vector<std::string>{"plain: Title of plain"});
}

// A waiting copy's name was 21 characters longer than its slug, and the
// atomic write's temporary longer still: slugs of about 211 to 230
// characters saved once, and every re-save answered "writeToFile failed".
TEST_F(BookmarkTest, AnySlugThatSavesOnceSavesAgain) {
    for (std::size_t length : {1u, 200u, 211u, 221u, 230u}) {
        std::string slug = std::to_string(length);
        slug.resize(length, 'x');
        SCOPED_TRACE(length);
        for (const char* title : {"First title", "Second title"}) {
            Value content = story(slug);
            content.set("title", title);
            EXPECT_TRUE(ZTRUser::saveBookmarkFile(slug, content, Value()));
            expectNoAlert();
            EXPECT_EQ(ZTRUser::readBookmarkFile(slug)["title"], Value(title));
        }
    }
    EXPECT_EQ(storedSlugs().size(), 5u);
    for (const Value& summary : bookmarks().arrayRef()) EXPECT_EQ(summary["title"], Value("Second title"));

    // A longer one does not always fit the temporary: it is refused at once, not now and then.
    std::string longer(platform::files::kAtomicWriteNameMax + 1, 'y');
    EXPECT_FALSE(ZTRUser::saveBookmarkFile(longer, story(longer), Value()));
    expectErrorAlert("writeToFile failed");
    EXPECT_FALSE(ZTRUser::checkBookmark(longer));
    EXPECT_FALSE(platform::files::exists(itemFile(longer)));
}

TEST_F(BookmarkTest, TheButtonImageFollowsTheFaceColourAndTheIndex) {
    struct Face {
        const char* face;
        const char* off;
        const char* on;
    };
    const Face faces[] = {
        {"iPad", "bookmark_button-44x44-", "bookmark_on_button-44x44-"},
        {"red", "bookmarks-red-27x27-", "bookmarks-red-on-27x27-"},
        {"gray", "bookmarks-gray-27x27-", "bookmarks-gray-on-27x27-"},
        {"iPadShow", "bookmarkcircle_button-42x42-", "bookmark-on-42x42"},
        {"iPhoneBookmark-dossaryfiles", "dossaryfiles-bookmarks", "dossaryfiles-bookmarksOn"},
        {"iPhoneBookmark-quorrelreport", "quorrelreport-bookmarks", "quorrelreport-bookmarksOn"},
        {"iPhoneBookmark-ztrsunrow", "ztrsunrow-bookmarks", "ztrsunrow-bookmarksOn"},
        {"iPhoneBookmark-nightdesk", "nightdesk-bookmarks_new", "nightdesk-bookmarksOn"},
        {"iPhoneBookmark-capitoltable", "capitoltable-bookmarks", "capitoltable-bookmarksOn"},
        {"iPhoneBookmark-verandahhour", "verandahhour-bookmarks", "verandahhour-bookmarksOn"},
        {"black", "bookmarks-black-27x27-", "bookmarks-black-on-27x27-"},
        {"purple", "bookmarks-black-27x27-", "bookmarks-black-on-27x27-"},
    };
    ASSERT_TRUE(ZTRUser::saveBookmarkFile("saved", story("saved"), Value()));
    for (const auto& f : faces) {
        SCOPED_TRACE(f.face);
        auto button = std::make_shared<platform::UIButton>();
        ZTRUser::bookmarkBtn(button, "unsaved", f.face);
        auto off = button->imageForState(platform::UIControlStateNormal);
        ASSERT_TRUE(off);
        EXPECT_EQ(off->name(), f.off);
        ZTRUser::bookmarkBtn(button, "saved", f.face);
        auto on = button->imageForState(platform::UIControlStateNormal);
        ASSERT_TRUE(on);
        EXPECT_EQ(on->name(), f.on);
    }
}

}  // namespace
}  // namespace ztr::test
