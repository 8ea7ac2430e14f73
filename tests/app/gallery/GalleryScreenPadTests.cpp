/*
 * Checks the iPad gallery screen: pager and thumbnail grid, captions and full screen in both
 * orientations, interstitial requests, bookmarks and sharing. Each test serves a made-up gallery,
 * opens the screen on it through the shared fixture, then drives it by taps, drags and rotations.
 * Layout and animation don't finish by themselves: tests call advance to let time pass and layOut
 * to have cells prepared before they read the views.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "gallery/ZTRGalleryViewController_iPad.h"
#include "main/ZTRUser.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UITextView.h"
#include "tests/app/gallery/GalleryScreenTestSupport.h"

using platform::Value;
using GalleryPadScreen = ZTRGalleryViewController_iPad;

namespace ztr::test {
namespace {

class PadGalleryTest : public GalleryScreenTest {
protected:
    void SetUp() override {
        GalleryScreenTest::SetUp();
        // Has to come before a screen is opened, because open takes the window's size from the
        // main screen just once, when it builds the window.
        usePad();
    }
    // The gallery is served first, since open waits for its load to be answered. The result is
    // null if the storyboard gives no such screen, so callers assert it before use.
    std::shared_ptr<GalleryPadScreen> openPad(int n, const std::string& slug = "harbor-lights") {
        serveGallery(slug, photos(n));
        return open<GalleryPadScreen>("ZTRPhotos_iPad", "GalleryAsset_iPad", slug, [](GalleryPadScreen&) {});
    }
    static bool rotate(platform::UIInterfaceOrientation orientation) {
        return platform::UIApplication::sharedApplication()->rotateToInterfaceOrientation(orientation);
    }
    // Asks the screen's own sizing method for the first item and dereferences the answer, so the
    // screen must always give a size.
    static platform::CGSize itemSize(GalleryPadScreen& screen) {
        auto collection = screen.galleryCollectionView();
        return *screen.sizeForItemAtIndexPath(*collection, *collection->collectionViewLayout(),
                                              platform::IndexPath::indexPathForItem(0, 0));
    }
    // Found by tag inside the info panel; null if the tag is missing or belongs to another kind of
    // view.
    static std::shared_ptr<platform::UIButton> bookmarkButton(GalleryPadScreen& screen) {
        return std::dynamic_pointer_cast<platform::UIButton>(
            screen.photoInfoContainerView()->viewWithTag(GalleryPadScreen::kBookmarkButtonTag));
    }
    // The count covers the whole test so far, so callers compare it before and after a step.
    static std::size_t interstitials() { return calls("AdServing", "loadInterstitial").size(); }
};

TEST_F(PadGalleryTest, PagesFillTheScreenAndThumbnailsFitTheGridInBothOrientations) {
    auto screen = openPad(6);
    ASSERT_TRUE(screen);
    // The order matters: each case after the first changes either the orientation or the grid,
    // never both, starting from the portrait pager in which the screen opens.
    struct Case {
        bool landscape;
        bool grid;
        platform::CGSize size;
    } cases[] = {
        {false, false, {768, 1024}},
        {false, true, {237, 177}},
        {true, true, {239, 169}},
        {true, false, {1024, 768}},
    };
    for (const auto& c : cases) {
        if (c.landscape != GalleryPadScreen::isLandscapeOrientation()) {
            ASSERT_TRUE(rotate(c.landscape ? platform::UIInterfaceOrientation::LandscapeLeft
                                           : platform::UIInterfaceOrientation::Portrait));
        }
        // The button toggles between grid and pager, so it is pressed just when the state differs
        // from the wanted one.
        if (c.grid != screen->isThumbView()) screen->thumbviewPressed();
        advance(1);
        layOut(*screen);
        EXPECT_EQ(itemSize(*screen), c.size) << c.landscape << c.grid;
    }
}

TEST_F(PadGalleryTest, AThumbnailWithoutItsOwnPictureShowsTheLargeOne) {
    auto screen = openPad(3);
    ASSERT_TRUE(screen);
    screen->thumbviewPressed();
    advance(1);
    layOut(*screen);
    EXPECT_TRUE(screen->isThumbView());
    EXPECT_TRUE(screen->prefersStatusBarHidden());
    EXPECT_TRUE(screen->photoInfoContainerView()->isHidden());
    std::vector<std::string> urls;
    for (long i = 0; i < 3; ++i) {
        auto cell = screen->galleryCollectionView()->cellForItemAtIndexPath(platform::IndexPath::indexPathForItem(i, 0));
        ASSERT_TRUE(cell);
        auto image = std::dynamic_pointer_cast<platform::UIImageView>(cell->viewWithTag(GalleryPadScreen::kThumbImageTag));
        ASSERT_TRUE(image);
        // Keeps just the file name after the last slash, which leaves out the test server's
        // address.
        urls.push_back(image->imageURL().substr(image->imageURL().rfind('/') + 1));
    }
    // The fixture gives the second photo no small picture, so its cell falls back to p2.png.
    EXPECT_EQ(urls, (std::vector<std::string>{"t1.png", "p2.png", "t3.png"}));
    // A thumbnail opens the pager again.
    screen->galleryCollectionView()->select(platform::IndexPath::indexPathForItem(1, 0));
    advance(1);
    layOut(*screen);
    EXPECT_FALSE(screen->isThumbView());
    EXPECT_FALSE(screen->inAnimation());
    EXPECT_TRUE(screen->galleryCollectionView()->isPagingEnabled());
}

TEST_F(PadGalleryTest, PortraitCaptionsStayAndTapsDoNothingWhileLandscapeTapsGoFullScreen) {
    auto screen = openPad(4);
    ASSERT_TRUE(screen);
    auto panel = screen->photoInfoContainerView();
    auto collection = screen->galleryCollectionView();
    auto page = platform::IndexPath::indexPathForItem(0, 0);
    EXPECT_TRUE(screen->showInfoButton()->isHidden());
    EXPECT_EQ(panel->frame().origin.x, -30);
    auto portraitCell = collection->cellForItemAtIndexPath(page);
    ASSERT_TRUE(portraitCell);
    auto portraitCaption = std::dynamic_pointer_cast<platform::UITextView>(portraitCell->viewWithTag(GalleryPadScreen::kPortraitCaptionTag));
    ASSERT_TRUE(portraitCaption);
    EXPECT_FALSE(portraitCaption->isHidden());
    EXPECT_NE(portraitCaption->text().find("Photo 1"), std::string::npos);
    // The top is remembered, not spelled out, because the test needs to know just that a portrait
    // tap leaves the panel where it was.
    double portraitTop = panel->frame().origin.y;
    collection->select(page);
    advance(1);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(panel->frame().origin.y, portraitTop);

    ASSERT_TRUE(rotate(platform::UIInterfaceOrientation::LandscapeRight));
    advance(1);
    EXPECT_FALSE(screen->showInfoButton()->isHidden());
    EXPECT_EQ(panel->frame().origin.x, 28);
    EXPECT_EQ(panel->frame().origin.y, 698);
    ASSERT_TRUE(screen->captionView_L());
    EXPECT_TRUE(screen->captionView_L()->isHidden());
    EXPECT_EQ(screen->showInfoButton()->currentImage()->name(), "info-off-42x42-");

    // The info button shows the caption over its gradient and hides it again.
    screen->showInfoButton()->tap();
    EXPECT_TRUE(screen->captionShown());
    EXPECT_FALSE(screen->captionView_L()->isHidden());
    EXPECT_FALSE(screen->gradientView()->isHidden());
    // The caption begins as far above the lower screen edge, at 768 in landscape, as the gradient
    // is high.
    EXPECT_EQ(screen->captionView_L()->frame().origin.y, 768 - screen->gradientView()->frame().size.height);
    EXPECT_EQ(screen->showInfoButton()->currentImage()->name(), "info-on-42x42-");
    screen->showInfoButton()->tap();
    EXPECT_FALSE(screen->captionShown());
    EXPECT_TRUE(screen->captionView_L()->isHidden());
    EXPECT_EQ(screen->showInfoButton()->currentImage()->name(), "info-off-42x42-");

    // Full screen: bar and panel go; the next tap brings both back, the panel top at 698.
    collection->select(page);
    advance(1);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // A top of 768 equals the landscape screen height, so the panel lies just below the visible
    // area.
    EXPECT_EQ(panel->frame().origin.y, 768);
    EXPECT_TRUE(screen->fullScreenView());
    collection->select(page);
    advance(1);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(panel->frame().origin.y, 698);
    EXPECT_FALSE(screen->fullScreenView());

    // Portrait again shows the bar, whatever the landscape view left.
    collection->select(page);
    advance(1);
    ASSERT_TRUE(rotate(platform::UIInterfaceOrientation::Portrait));
    advance(1);
    EXPECT_FALSE(navigation->isNavigationBarHidden());
    EXPECT_EQ(panel->frame().origin.x, -30);
    // The turn to portrait shows the bar but leaves this flag set, so in portrait the flag doesn't
    // tell whether the bar is hidden.
    EXPECT_TRUE(screen->fullScreenView());
}

TEST_F(PadGalleryTest, EveryEighthDragAsksForAnInterstitialCountingFromEachGallery) {
    auto first = openPad(20, "harbor-lights");
    ASSERT_TRUE(first);
    std::vector<int> asked;
    for (int drag = 1; drag <= 16; ++drag) {
        std::size_t before = interstitials();
        // Odd drags go one page forward and even ones back, so the screen moves between the first
        // two photos and never reaches the end of the gallery. The request is counted right after
        // the drag, so it must be made within it.
        first->galleryCollectionView()->dragBy(drag % 2 ? 768 : -768, 0);
        if (interstitials() > before) asked.push_back(drag);
    }
    EXPECT_EQ(asked, (std::vector<int>{8, 16}));
    // These three drags leave the count partway to the next request. If it carried over to the
    // second gallery, the request there would come at drag 5, as 3 + 5 = 8, and not at drag 8.
    for (int drag = 1; drag <= 3; ++drag) first->galleryCollectionView()->dragBy(768, 0);
    navigation->popViewControllerAnimated(false);
    settle();

    auto second = openPad(20, "harbor-nights");
    ASSERT_TRUE(second);
    asked.clear();
    for (int drag = 1; drag <= 8; ++drag) {
        std::size_t before = interstitials();
        second->galleryCollectionView()->dragBy(drag % 2 ? 768 : -768, 0);
        if (interstitials() > before) asked.push_back(drag);
    }
    EXPECT_EQ(asked, (std::vector<int>{8}));
}

TEST_F(PadGalleryTest, ARotationWhileTheGridShowsSendsTheThumbnailsButtonBackToTheFirstPhoto) {
    auto screen = openPad(6);
    ASSERT_TRUE(screen);
    // Three pages of 768 bring the pager to offset 2304, which is index 3, the fourth photo.
    // Leaving the grid without a rotation must return to that same offset.
    screen->galleryCollectionView()->drag({768 * 3, 0});
    layOut(*screen);
    screen->thumbviewPressed();
    layOut(*screen);
    EXPECT_EQ(screen->currentIndex(), 3);
    screen->thumbviewPressed();
    layOut(*screen);
    EXPECT_EQ(screen->galleryCollectionView()->contentOffset().x, 768 * 3);
    screen->thumbviewPressed();
    layOut(*screen);
    ASSERT_TRUE(rotate(platform::UIInterfaceOrientation::LandscapeLeft));
    advance(1);
    // The rotation in the grid resets the index. Had index 3 survived, the pager would open at 3 *
    // 1024 = 3072 and not at 0.
    EXPECT_EQ(screen->currentIndex(), 0);
    screen->thumbviewPressed();
    EXPECT_EQ(screen->galleryCollectionView()->contentOffset().x, 0);
}

TEST_F(PadGalleryTest, TheBookmarkKeepsTheBookmarkTitleAndTheFirstPhoto) {
    auto screen = openPad(3);
    ASSERT_TRUE(screen);
    ASSERT_TRUE(rotate(platform::UIInterfaceOrientation::LandscapeLeft));
    advance(1);
    auto button = bookmarkButton(*screen);
    ASSERT_TRUE(button);
    EXPECT_EQ(button->currentImage()->name(), "bookmarkcircle_button-42x42-");
    button->tap();
    ASSERT_TRUE(ZTRUser::checkBookmark("harbor-lights"));
    Value stored = ZTRUser::readBookmarkFile("harbor-lights");
    // The title is stored as an attributed string, so the cast gives null if a plain string was
    // saved.
    auto title = stored["title"].objectAs<platform::AttributedString>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "Harbor Lights");
    // The served gallery also has a lead picture of its own; the bookmark must take the first
    // photo's large one instead.
    EXPECT_EQ(stored["image"], Value(server.url("/images/p1.png")));
    EXPECT_EQ(button->currentImage()->name(), "bookmark-on-42x42");
    // The same button removes the bookmark again, and its image has to follow the stored state
    // both ways.
    button->tap();
    EXPECT_FALSE(ZTRUser::checkBookmark("harbor-lights"));
    EXPECT_EQ(button->currentImage()->name(), "bookmarkcircle_button-42x42-");
}

TEST_F(PadGalleryTest, TheShareSheetPointsDownAtThePressedButton) {
    auto screen = openPad(2);
    ASSERT_TRUE(screen);
    screen->shareButton()->tap();
    advance(1);
    auto sheet = std::dynamic_pointer_cast<platform::UIActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    auto popover = sheet->popoverPresentationController();
    EXPECT_EQ(popover->sourceView(), screen->shareButton());
    // The rectangle has no size, so the popover is anchored to a single point of the button. An
    // arrow pointing down puts the sheet above it.
    EXPECT_EQ(popover->sourceRect(), platform::CGRectMake(20, 0, 0, 0));
    EXPECT_EQ(popover->permittedArrowDirections(), platform::UIPopoverArrowDirectionDown);
}

TEST_F(PadGalleryTest, ShareAndBookmarkDoNothingBeforeTheGalleryCame) {
    serveGallery("harbor-lights", photos(2));
    // Doesn't use open, which would return only after the load was answered. The slug must be set
    // before view() because that call starts the load.
    auto screen = std::dynamic_pointer_cast<GalleryPadScreen>(ZTRScreenLookup::screen("ZTRPhotos_iPad", "GalleryAsset_iPad"));
    ASSERT_TRUE(screen);
    screen->setSlug("harbor-lights");
    screen->view();  // the load is asked, not yet answered
    std::size_t actionsBefore = actions().size();
    screen->shareButton()->tap();
    bookmarkButton(*screen)->tap();
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_FALSE(ZTRUser::checkBookmark("harbor-lights"));
    EXPECT_EQ(actions().size(), actionsBefore);
    // Waiting for the answer shows that a load really was under way during the taps, and ends it
    // before the fixture is torn down.
    ASSERT_TRUE(runUntil([&] { return screen->gallery().isDictionary(); }));
}

}  // namespace
}  // namespace ztr::test
