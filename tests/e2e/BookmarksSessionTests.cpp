#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/ProgramSession.h"

using namespace ztr::e2e;

// The phone's bookmarks against the feed server: a story bookmarked from its
// article screen, the list presented from the rear menu, the bookmark opened
// and left, then removed through the table's delete control in editing mode.
TEST(BookmarksSessionTest, APhoneReaderKeepsOpensAndDeletesABookmark) {
    auto run = expectGoldenSession("bookmarks.txt");
    EXPECT_NE(run.output.find("[image: bookmarks-black-on-27x27-]"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("(delete)"), std::string::npos) << run.output;
}

// The pad's grid over bookmarks a phone session kept
// (the pad has no story screen to keep one from yet): a card opens, then
// Select marks one and the trash removes it.
TEST(BookmarksSessionTest, APadReaderSelectsAndTrashesBookmarks) {
    FeedServerProcess feeds;
    ASSERT_GT(feeds.port(), 0);
    ztr::test::TempDir phoneHome, home, bundle, logs;
    copyBundleFor(feeds.port(), bundle);
    auto session = [&](const ztr::test::TempDir& home, const std::vector<std::string>& idiom, const std::string& name) {
        std::vector<std::string> all = {"--bundle", bundle.path(), "--home", home.path(), "--clock", "2026-12-16T23:00:00Z"};
        all.insert(all.end(), idiom.begin(), idiom.end());
        all.push_back("--script");
        all.push_back(script(name));
        auto run = runProgram(all, logs.file("stderr.txt"));
        EXPECT_FALSE(run.timedOut);
        EXPECT_EQ(run.status, 0) << run.output;
        return run;
    };
    session(phoneHome, {}, "bookmarks_keep.txt");
    // Only the bookmarks move over: the pad starts as a first launch, without the launch interstitial.
    std::filesystem::create_directories(home.path() + "/Documents");
    std::filesystem::copy(phoneHome.path() + "/Documents/BookmarkFolder", home.path() + "/Documents/BookmarkFolder");
    auto pad = session(home, {"--idiom", "pad"}, "bookmarks_pad.txt");
    expectGolden(pad, "bookmarks_pad.txt", home.path(), bundle.path(), feeds.port());
}
