#include <gtest/gtest.h>

#include "tests/e2e/ProgramSession.h"

using namespace ztr::e2e;

// The phone's gallery against the feed server: a link of the app's scheme
// opens the 56-photo gallery, the reader pages past its first ad page,
// expands the caption and bookmarks the gallery.
TEST(GallerySessionTest, APhoneReaderPagesAGalleryPastItsAdPageAndBookmarksIt) {
    expectGoldenSession("gallery.txt");
}

// The tablet's gallery: the pager, the thumbnail grid and back to a photo.
TEST(GallerySessionTest, ATabletReaderPagesAGalleryAndOpensAPhotoFromTheThumbnailGrid) {
    expectGoldenSession("gallery_pad.txt", {}, {"--idiom", "pad"});
}

// The phone's photos door: back from a gallery whose bars were hidden shows
// the door with its bar, a door is not left backwards, and the side menu
// scrolls to its last rows.
TEST(GallerySessionTest, APhoneReaderComesBackFromAGalleryWithHiddenBarsAndScrollsTheMenu) {
    expectGoldenSession("photos_way_back.txt");
}
