#include <gtest/gtest.h>

#include "tests/e2e/ProgramSession.h"

// A story link and the live link followed from outside, each closed again:
// the news door the reader started on is what comes back.
TEST(LinkSessionTest, APhoneReaderComesBackFromLinkedScreensToTheNewsDoor) {
    ztr::e2e::expectGoldenSession("links_keep_door.txt");
}

TEST(LinkSessionTest, ATabletReaderComesBackFromLinkedScreensToTheNewsDoor) {
    ztr::e2e::expectGoldenSession("links_keep_door_pad.txt", {}, {"--idiom", "pad"});
}
