#include <gtest/gtest.h>

#include "tests/e2e/ProgramSession.h"

namespace ztr::e2e {

// The tablet's start page against the feed server, in portrait and then in
// landscape, with its banners, native ads and live promo bar as text.
TEST(IPadDoorSessionTest, TheStartPageReadsInPortraitAndInLandscape) {
    expectGoldenSession("ipad_door.txt", {}, {"--idiom", "pad"});
}

// The section doors of the side menu: crime, a Tallybook sub-section and a
// topic door whose conditional promo is followed as a link.
TEST(IPadDoorSessionTest, TheSectionDoorsReadFromTheSideMenu) {
    expectGoldenSession("ipad_sections.txt", {}, {"--idiom", "pad"});
}

}  // namespace ztr::e2e
