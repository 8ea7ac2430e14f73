#include <gtest/gtest.h>

#include "tests/e2e/ProgramSession.h"

using namespace ztr::e2e;

// The phone's shows section against the feed server: the side menu's shows,
// Quorrel Report's cards (a bookmark, the transcript, the share sheet), its
// sub-menu onto the archive's product sheet and the social timeline, ZTR Sun
// Row's line-up and Verandah Hour's galleries opening a gallery.
TEST(ShowsSessionTest, APhoneReaderBrowsesTheShowsThroughTheirFormats) {
    expectGoldenSession("shows.txt");
}

// The pad's shows: the branded grid with its banner, the asset pager turned
// page by page and to landscape, the archive's product sheet, the line-up in
// two columns and a show's social page.
TEST(ShowsSessionTest, APadReaderBrowsesTheShowGridAndItsPager) {
    expectGoldenSession("shows_pad.txt", {}, {"--idiom", "pad"});
}
