#include <gtest/gtest.h>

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
