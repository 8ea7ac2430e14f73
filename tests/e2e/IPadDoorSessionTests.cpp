#include <gtest/gtest.h>

#include "tests/e2e/ProgramSession.h"

namespace ztr::e2e {

// The tablet's start page against the feed server, in portrait and then in
// landscape, with its banners, native ads and live promo bar as text.
TEST(IPadDoorSessionTest, TheStartPageReadsInPortraitAndInLandscape) {
    expectGoldenSession("ipad_door.txt", {}, {"--idiom", "pad"});
}

}  // namespace ztr::e2e
