#include <gtest/gtest.h>

#include "tests/e2e/ProgramSession.h"

namespace ztr::e2e {
namespace {

// The side menu's list doors on the phone, against the feed server: Popular
// and one of its articles, Photos, Videos with a card's player (not part of
// this build, so nothing opens), and In-Depth with a collection's deep story.
TEST(ListDoorsSessionTest, APhoneReaderOpensEachListDoorFromTheSideMenu) { expectGoldenSession("list_doors.txt"); }

// The same on a pad: the popular grid with its columns and the short group,
// the picture rows of photos, videos and in-depth.
TEST(ListDoorsSessionTest, APadReaderOpensEachListDoorFromTheSideMenu) {
    expectGoldenSession("list_doors_pad.txt", {}, {"--idiom", "pad"});
}

}  // namespace
}  // namespace ztr::e2e
