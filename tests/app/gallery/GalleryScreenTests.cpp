/*
 * Drives the phone gallery screen through a served gallery and checks what a reader sees: pages,
 * counter, ad pages, caption panel, bar, bookmarks and analytics. A test first registers the
 * server's answer, then opens the screen with openPhone or openGallery, moves it with goToPage or
 * a tap, and lets time pass before reading the views. Page numbers are zero-based positions in the
 * item list and include ad pages, so from the first ad on they differ from the photo numbers in
 * the counter. Tests that open several galleries in a loop pop the screen and settle between
 * rounds, because the navigation stack, the analytics records and the bookmarks outlive a single
 * screen.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gallery/ZTRGalleryViewController.h"
#include "main/ZTRUser.h"
#include "platform/kits/AdServingKit.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITextView.h"
#include "tests/app/gallery/GalleryScreenTestSupport.h"

using platform::Value;
using GalleryPhoneScreen = ZTRGalleryViewController;

namespace ztr::test {
namespace {

class PhoneGalleryTest : public GalleryScreenTest {
protected:
    // Hands the screen to prepare inside the callback given to open, which is where a test plays
    // the opener and sets properties such as the file name or the index. The default is an empty
    // std::function, and calling one throws, so it is tested first.
    std::shared_ptr<GalleryPhoneScreen> openPhone(const std::string& slug, const std::function<void(GalleryPhoneScreen&)>& prepare = {}) {
        return open<GalleryPhoneScreen>("ZTRPhotos", "Gallery", slug, [&](GalleryPhoneScreen& screen) {
            if (prepare) prepare(screen);
        });
    }
    // Serves n photos and opens them. The count is part of the slug, so galleries of different
    // sizes get their own answers and their own bookmark keys: 56 photos live under
    // harbor-lights-56. The answer has to be registered before the screen opens and asks for it.
    std::shared_ptr<GalleryPhoneScreen> openGallery(int n, const std::vector<std::string>& captions = {}) {
        std::string slug = "harbor-lights-" + std::to_string(n);
        serveGallery(slug, photos(n, captions));
        return openPhone(slug);
    }
    // A reader's drag that rests on the page.
    static void goToPage(GalleryPhoneScreen& screen, long page) {
        // The drag target is page times the pager's current width, so page 3 on a 375-point screen
        // is offset 1125. The layout pass afterwards lets the cells and the counter be read for
        // the new page.
        auto pager = screen.galleryCollectionView();
        pager->drag({pager->frame().size.width * static_cast<double>(page), 0});
        layOut(screen);
    }
    static long shownPage(GalleryPhoneScreen& screen) {
        auto pager = screen.galleryCollectionView();
        // The cast drops any fraction, so an offset between two pages counts as the left one.
        return static_cast<long>(pager->contentOffset().x / pager->frame().size.width);
    }
    // Asks the screen's own isAdPage about each item, so it finds whatever the screen treats as an
    // ad, whether or not numberOfAds counts it.
    static std::vector<long> adPages(GalleryPhoneScreen& screen) {
        std::vector<long> pages;
        for (std::size_t i = 0; i < screen.galleryItems().count(); ++i)
            if (GalleryPhoneScreen::isAdPage(screen.galleryItems()[i])) pages.push_back(static_cast<long>(i));
        return pages;
    }
};

// An ad follows a full group of eight, so 15 photos get one ad and 16 get two. The pages are the
// photos plus the ads, as in 56 + 6 = 62, and the ads stand nine pages apart: 8, 17, 26 and on to
// 53. With exactly 8 photos the ad is the last page.
TEST_F(PhoneGalleryTest, AnAdPageFollowsEveryEighthPhotoUpToSix) {
    struct Case {
        int photos;
        std::size_t pages;
        std::vector<long> adPages;
    } cases[] = {
        {0, 0, {}},
        {7, 7, {}},
        {8, 9, {8}},
        {15, 16, {8}},
        {16, 18, {8, 17}},
        {56, 62, {8, 17, 26, 35, 44, 53}},
    };
    for (const auto& c : cases) {
        auto screen = openGallery(c.photos);
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->galleryItems().count(), c.pages) << c.photos;
        EXPECT_EQ(adPages(*screen), c.adPages) << c.photos;
        // numberOfAds is kept apart from the item list, so it is compared with the ad pages found
        // by walking the list.
        EXPECT_EQ(screen->numberOfAds(), static_cast<long>(c.adPages.size())) << c.photos;
        // The total is written as pages are shown; an empty gallery shows none.
        EXPECT_EQ(screen->photoCount()->text(), c.photos ? "/" + std::to_string(c.photos) : "") << c.photos;
        EXPECT_EQ(screen->galleryCollectionView()->numberOfItemsInSection(0), static_cast<long>(c.pages));
        // Ad pages carry the number of the photo before them.
        for (long page : c.adPages)
            EXPECT_EQ(screen->slideDisplayCounter()[static_cast<std::size_t>(page)],
                      screen->slideDisplayCounter()[static_cast<std::size_t>(page - 1)]);
        // The screen is popped and its work allowed to finish before the next size opens, so that
        // no round reads the state of the one before.
        navigation->popViewControllerAnimated(false);
        settle();
    }
    // The ad position counts the ad pages: 1 for the first, 6 for the sixth.
    std::vector<long> ordinals;
    // The ordinal depends on the page number alone, so no open gallery is needed. Page 8 gives 1,
    // and each further nine pages add one, up to 6 at page 53.
    for (long page : {8, 17, 26, 35, 44, 53}) ordinals.push_back(GalleryPhoneScreen::adOrdinalOfPage(page));
    EXPECT_EQ(ordinals, (std::vector<long>{1, 2, 3, 4, 5, 6}));
}

// Walks one long gallery across the first ad and to its end. On an ad page the counter keeps the
// number of the photo before it, the panel hides and the image view holds a banner in place of a
// picture.
TEST_F(PhoneGalleryTest, TheCounterShowsPhotoNumbersAndAdPagesHoldABannerWithoutThePanel) {
    auto screen = openGallery(56);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->photoCount()->text(), "/56");
    EXPECT_FALSE(screen->photoInfoContainerView()->isHidden());

    goToPage(*screen, 8);
    advance(1);
    EXPECT_EQ(screen->photoIndex()->text(), "8");
    EXPECT_TRUE(screen->photoInfoContainerView()->isHidden());
    // The index path takes the page, not the photo number: item 8 is the ad after photo 8.
    auto cell = screen->galleryCollectionView()->cellForItemAtIndexPath(platform::IndexPath::indexPathForItem(8, 0));
    ASSERT_TRUE(cell);
    auto image = std::dynamic_pointer_cast<platform::UIImageView>(cell->viewWithTag(GalleryPhoneScreen::kPhotoImageTag));
    ASSERT_TRUE(image);
    // The image view must hold no picture here, or a photo left from earlier use of the cell would
    // show around the banner.
    EXPECT_FALSE(image->image());
    // This has to stop the test on failure, because front() on an empty vector is undefined.
    ASSERT_EQ(image->subviews().size(), 1u);
    auto holder = image->subviews().front();
    EXPECT_EQ(holder->frame().size, (platform::CGSize{300, 250}));
    // The holder is centred on the 375 by 667 screen: (375 - 300) / 2 = 37.5 and (667 - 250) / 2 =
    // 208.5.
    EXPECT_EQ(holder->frame().origin, (platform::CGPoint{37.5, 208.5}));
    ASSERT_EQ(holder->subviews().size(), 1u);
    auto banner = std::dynamic_pointer_cast<platform::AdBannerView>(holder->subviews().front());
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->adUnitID(), "/7319/appaw-ztrnews/photos");
    EXPECT_EQ(banner->request()->customTargeting()["ptype"], Value("Gallery"));
    // The request carries the web address of this gallery, which ends in the slug made by
    // openGallery.
    EXPECT_EQ(banner->request()->contentURL(),
              std::optional<std::string>("https://www.ztrnews.example/pictures/harbor-lights-56"));

    // The page after the first ad shows photo 9, and its panel again.
    goToPage(*screen, 9);
    EXPECT_EQ(screen->photoIndex()->text(), "9");
    EXPECT_FALSE(screen->photoInfoContainerView()->isHidden());
    EXPECT_NE(screen->captionTextView()->text().find("Photo 9"), std::string::npos);
    // A reused cell loses the banner of the page it showed before.
    goToPage(*screen, 10);
    goToPage(*screen, 11);
    for (const auto& shown : screen->galleryCollectionView()->visibleCells()) {
        auto view = shown->viewWithTag(GalleryPhoneScreen::kPhotoImageTag);
        ASSERT_TRUE(view);
        EXPECT_TRUE(view->subviews().empty());
    }

    // The last page is 61. Six ads come before it, so it is the photo at zero-based place 55,
    // number 56.
    goToPage(*screen, 61);
    EXPECT_EQ(screen->photoIndex()->text(), "56");
    EXPECT_EQ(screen->photoCount()->text(), "/56");
}

// The whole caption has to equal the word: the first photo's caption only starts with it and stays
// a photo. The second counts as an ad page for display, yet numberOfAds stays 0 and the total
// stays 3, since no page was inserted.
TEST_F(PhoneGalleryTest, APhotoCaptionedExactlyAdsShowsAsAnAdPage) {
    auto screen = openGallery(3, {"Ads at the quay.", "Ads"});
    ASSERT_TRUE(screen);
    EXPECT_EQ(adPages(*screen), (std::vector<long>{1}));
    EXPECT_EQ(screen->numberOfAds(), 0);
    EXPECT_EQ(screen->photoCount()->text(), "/3");
    goToPage(*screen, 1);
    EXPECT_TRUE(screen->photoInfoContainerView()->isHidden());
    goToPage(*screen, 0);
    EXPECT_FALSE(screen->photoInfoContainerView()->isHidden());
}

// The file name is set before the screen loads and picks the starting page. With 12 photos there
// is one ad, at page 8, so photo 5 is at page 4 but photo 9 is at page 9. A name that matches no
// photo, or a null value, starts at page 0.
TEST_F(PhoneGalleryTest, TheOpenerChoosesTheFirstPhotoByItsFileName) {
    struct Case {
        Value fileName;
        long page;
        const char* number;  // the counter's, before any scroll
    } cases[] = {
        {Value("p5.png"), 4, "5"},
        {Value("p9.png"), 9, "9"},  // after the ad page
        {Value("nowhere.png"), 0, "1"},
        {Value(""), 0, "1"},
        {Value(), 0, "1"},
    };
    // One answer serves all the cases, since they differ only in what the opener sets.
    serveGallery("harbor-lights", photos(12));
    for (const auto& c : cases) {
        // The name must be in place before the load, because the counter is checked without any
        // scroll.
        auto screen = openPhone("harbor-lights", [&](GalleryPhoneScreen& s) { s.setPhotoFileName(c.fileName); });
        ASSERT_TRUE(screen);
        EXPECT_EQ(shownPage(*screen), c.page) << c.fileName.description();
        EXPECT_EQ(screen->photoIndex()->text(), c.number) << c.fileName.description();
        EXPECT_EQ(screen->photoCount()->text(), "/12") << c.fileName.description();
        navigation->popViewControllerAnimated(false);
        settle();
    }
}

// The event depends on how many photos have been prepared since a load, not on which page is
// shown. Opening prepares the first and two page turns prepare the next two, so the event goes out
// on page 2 and further pages add nothing.
TEST_F(PhoneGalleryTest, TheThirdPhotoPreparedAfterALoadSendsViewGalleryOnce) {
    auto first = openGallery(10);
    ASSERT_TRUE(first);
    EXPECT_EQ(events("ViewGallery"), 0u);
    goToPage(*first, 1);
    EXPECT_EQ(events("ViewGallery"), 0u);
    goToPage(*first, 2);
    EXPECT_EQ(events("ViewGallery"), 1u);
    goToPage(*first, 3);
    goToPage(*first, 4);
    EXPECT_EQ(events("ViewGallery"), 1u);
    // The count belongs to the process: the next gallery's load starts it again at 3.
    auto second = openGallery(7);
    ASSERT_TRUE(second);
    // The load sets the countdown to 3 and preparing the first photo takes it to 2. Without that
    // restart the second gallery would go on from the spent count and send no event of its own.
    EXPECT_EQ(GalleryPhoneScreen::galleryViewCountdown(), 2);
    goToPage(*second, 1);
    goToPage(*second, 2);
    EXPECT_EQ(events("ViewGallery"), 2u);
    // The page view is tied to opening a gallery, so two galleries give two entries however many
    // pages were turned.
    EXPECT_EQ(pageViews(), (std::vector<std::string>{"Photo Gallery", "Photo Gallery"}));
}

// Follows one caption through its three steps: the photo's fields put into the format, the style
// block put in front, and the result parsed into attributed text.
TEST_F(PhoneGalleryTest, TheCaptionIsTheStyledHTMLWithItsCreditLeftOpen) {
    Value photo = Value::dictionary({{"headline", "Lanterns"}, {"caption", "<p>At dusk.</p>"}, {"photoCredit", "M. Okafor"}});
    std::string html = ZTRGalleryScreens::captionHTML(GalleryPhoneScreen::kCaptionFormat, photo);
    EXPECT_EQ(html, "<h2>Lanterns</h2><p>At dusk.</p><p><em><span>Credit: </span>M. Okafor<em></p>");
    // The comparison is exact, so a change to a font, a size or even a space in the style block
    // fails here. The caption's own HTML has to follow it unaltered.
    EXPECT_EQ(GalleryPhoneScreen::styledHTMLwithHTML(html),
              "<meta charset=\"UTF-8\"><style> body, p{font: normal 15px/19px Georgia, serif;}h2{font-family: "
              "\"Helvetica Neue\",Helvetica,Arial,sans-serif; font-size: 16px;}em{font-family: Georgia,\"Times New "
              "Roman\",Times,serif; font-style: italic; font-size: 14px;}</style>" + html);
    auto text = GalleryPhoneScreen::attributedStringWithHTML(GalleryPhoneScreen::styledHTMLwithHTML(html));
    ASSERT_TRUE(text);
    EXPECT_NE(text->string().find("Lanterns"), std::string::npos);
    // The label and the name stand in different elements, but must read as one run once the tags
    // are gone.
    EXPECT_NE(text->string().find("Credit: M. Okafor"), std::string::npos);
    // The font name occurs only in the style block, so finding it in the text would mean that the
    // CSS was shown to the reader.
    EXPECT_EQ(text->string().find("Georgia"), std::string::npos);
}

TEST_F(PhoneGalleryTest, TheInfoButtonSlidesThePanelUpAndBackAndReportsOnlyTheExpansion) {
    auto screen = openGallery(4);
    ASSERT_TRUE(screen);
    auto panel = screen->photoInfoContainerView();
    // The resting place is read before the first tap, because the second tap has to bring the
    // panel back to exactly this value.
    double rest = panel->frame().origin.y;
    EXPECT_EQ(screen->viewOriginY(), rest);
    screen->showCaptionButton()->tap();
    // The panel slides, so its frame is read only after enough time has passed for the movement to
    // end.
    advance(2);
    EXPECT_TRUE(screen->captionShown());
    EXPECT_EQ(panel->frame().origin.y, 64);  // under the bar, below the status bar
    EXPECT_EQ(actions(), (std::vector<std::string>{"trackMoreInfoClick"}));
    // The second argument of the call is its context, and the screen name in it is the path built
    // from the slug.
    auto context = calls("MarketingAnalytics", "trackAction").back().arguments[1];
    EXPECT_EQ(context["screenName"], Value("/pictures/harbor-lights-4"));

    screen->showCaptionButton()->tap();
    advance(2);
    EXPECT_FALSE(screen->captionShown());
    EXPECT_EQ(panel->frame().origin.y, rest);
    EXPECT_EQ(screen->showCaptionButton()->currentImage()->name(), "info-27x27-");
    // The count is still 1 after the collapse, so closing the panel sends no action.
    EXPECT_EQ(actions().size(), 1u);
}

// The same page has a different offset at each width, so the screen has to set it again after a
// turn: page 3 is at 2001 when the page is 667 wide and at 1125 when it is 375 wide. An open
// caption closes with the turn.
TEST_F(PhoneGalleryTest, ARotationKeepsThePageAndCollapsesTheCaption) {
    auto screen = openGallery(10);
    ASSERT_TRUE(screen);
    goToPage(*screen, 3);
    screen->showCaptionButton()->tap();
    advance(2);
    auto app = platform::UIApplication::sharedApplication();
    ASSERT_TRUE(app->rotateToInterfaceOrientation(platform::UIInterfaceOrientation::LandscapeLeft));
    advance(1);
    EXPECT_EQ(screen->currentIndex(), 3);
    EXPECT_EQ(screen->galleryCollectionView()->contentOffset().x, 3 * 667);
    // The pager must be fully visible again once the rotation is over, so both its alpha and its
    // hidden flag are checked.
    EXPECT_EQ(screen->galleryCollectionView()->alpha(), 1);
    EXPECT_FALSE(screen->galleryCollectionView()->isHidden());
    EXPECT_FALSE(screen->captionShown());
    EXPECT_EQ(navigation->navigationBar()->alpha(), 0.7);
    ASSERT_TRUE(app->rotateToInterfaceOrientation(platform::UIInterfaceOrientation::Portrait));
    advance(1);
    EXPECT_EQ(screen->galleryCollectionView()->contentOffset().x, 3 * 375);
    // With the caption closed, the panel rests with its lower edge on the bottom of the 667-point
    // screen.
    EXPECT_EQ(screen->photoInfoContainerView()->frame().origin.y, 667 - GalleryPhoneScreen::kPanelHeight);
}

// Runs once for each kind of opener. One with a black bar gets back a black style at alpha 0.7,
// the other a default style at alpha 1.
TEST_F(PhoneGalleryTest, TheBarIsSeeThroughHereAndGivenBackAsTheOpenerHadIt) {
    for (bool blackBar : {false, true}) {
        serveGallery("harbor-lights", photos(2));
        auto screen = openPhone("harbor-lights", [&](GalleryPhoneScreen& s) { s.setBlackBar(blackBar); });
        ASSERT_TRUE(screen);
        auto bar = navigation->navigationBar();
        EXPECT_EQ(bar->alpha(), 0.7);
        EXPECT_FALSE(bar->isTranslucent());
        // A tap on the photo hides the bar and lets the panel down; the next brings it back.
        screen->galleryCollectionView()->select(platform::IndexPath::indexPathForItem(0, 0));
        advance(1);
        EXPECT_TRUE(navigation->isNavigationBarHidden());
        EXPECT_EQ(screen->captionPosition()->constant(), 0);
        screen->galleryCollectionView()->select(platform::IndexPath::indexPathForItem(0, 0));
        advance(1);
        EXPECT_FALSE(navigation->isNavigationBarHidden());
        EXPECT_EQ(bar->alpha(), 0.7);

        // The style is set to default just before leaving, so a black bar afterwards can only come
        // from the screen's own departure.
        bar->setBarStyle(platform::UIBarStyle::Default);
        navigation->popViewControllerAnimated(false);
        settle();
        EXPECT_EQ(bar->barStyle(), blackBar ? platform::UIBarStyle::Black : platform::UIBarStyle::Default) << blackBar;
        EXPECT_EQ(bar->alpha(), blackBar ? 0.7 : 1) << blackBar;
    }
}

TEST_F(PhoneGalleryTest, BarButtonsBookmarkAndShareTheLoadedGallery) {
    auto screen = openGallery(3);
    ASSERT_TRUE(screen);
    auto items = screen->navigationItem()->rightBarButtonItems();
    // The items are indexed below, so a wrong count has to end the test here. The middle one is a
    // gap of 13 points between the two buttons.
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->customView(), screen->shareButton());
    EXPECT_EQ(items[1]->width(), 13);
    EXPECT_EQ(items[2]->customView(), screen->bookmarkButton());
    EXPECT_EQ(screen->bookmarkButton()->currentImage()->name(), "bookmarks-black-27x27-");

    // The button is a toggle: the first tap stores the gallery under its slug and switches the
    // icon, the second removes it and restores the icon.
    screen->bookmarkButton()->tap();
    EXPECT_TRUE(ZTRUser::checkBookmark("harbor-lights-3"));
    EXPECT_EQ(screen->bookmarkButton()->currentImage()->name(), "bookmarks-black-on-27x27-");
    EXPECT_EQ(ZTRUser::readBookmarkFile("harbor-lights-3")["titleForShare"], Value("Harbor Lights"));
    screen->bookmarkButton()->tap();
    EXPECT_FALSE(ZTRUser::checkBookmark("harbor-lights-3"));
    EXPECT_EQ(screen->bookmarkButton()->currentImage()->name(), "bookmarks-black-27x27-");

    screen->shareButton()->tap();
    advance(1);
    // The latest tracked action is taken, so anything tracked earlier does not matter.
    auto share = calls("MarketingAnalytics", "trackAction").back();
    EXPECT_EQ(share.arguments[0], Value("trackSocialShareClick"));
    EXPECT_TRUE(screen->presentedViewController());
}

// A feed answer with an error: the manager's alert, then a screen without
// pages that still has its buttons and its page view; a bookmark keeps the
// opener's entry, or nothing when the opener has none at the index.
TEST_F(PhoneGalleryTest, ALoadWithoutAGalleryBookmarksTheOpenersEntry) {
    server.get("/api/v1/gallery/gone-g1", Reply::json(R"({"response":{"error":{"message":"Not found"}}})"));
    // The entry for this gallery is at index 1 of two. Index 5 is past the end and -1 before the
    // start, and both must lead to no bookmark and an unchanged icon, not to a read outside the
    // list.
    Value list = json(R"([{"slug":"other","title":"Other"},{"slug":"gone-g1","title":"Gone","typeName":"content_gallery"}])");
    struct Case {
        long index;
        bool saved;
    } cases[] = {{1, true}, {5, false}, {-1, false}};
    for (const auto& c : cases) {
        auto screen = openPhone("gone-g1", [&](GalleryPhoneScreen& s) {
            s.setPhotosList(list);
            s.setIndex(c.index);
        });
        ASSERT_TRUE(screen);
        // The alert is dismissed where there is one, so that it does not stay over the screen for
        // the rest of the round.
        if (auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(screenWindow->rootViewController()->presentedViewController()))
            alert->dismissViewControllerAnimated(false);
        settle();
        EXPECT_EQ(screen->galleryItems().count(), 0u);
        EXPECT_EQ(screen->photoCount()->text(), "");
        ASSERT_TRUE(screen->bookmarkButton());
        EXPECT_EQ(pageViews().back(), "Photo Gallery");
        screen->bookmarkButton()->tap();
        EXPECT_EQ(ZTRUser::checkBookmark("gone-g1"), c.saved) << c.index;
        EXPECT_EQ(screen->bookmarkButton()->currentImage()->name(),
                  c.saved ? "bookmarks-black-on-27x27-" : "bookmarks-black-27x27-");
        if (c.saved) {
            EXPECT_EQ(ZTRUser::readBookmarkFile("gone-g1")["title"], Value("Gone"));
            // Bookmarks outlast the screen. If this one stayed, the next case would find the slug
            // already saved although its index has no entry.
            ZTRUser::deleteAndUpdateBookmarkFile("gone-g1", Value());
        }
        navigation->popViewControllerAnimated(false);
        settle();
    }
    // Nothing to share but the defaults.
    EXPECT_EQ(ZTRGalleryScreens::shareOptions(Value()), Value::dictionary());
    EXPECT_FALSE(ZTRGalleryScreens::shareLink(Value()));
}

// A failed request ends differently from an answer that carries an error: the screen itself
// presents the alert, and there are no bar buttons and no page view.
TEST_F(PhoneGalleryTest, AFailedLoadShowsTheRequestErrorAndLeavesAnEmptyPager) {
    server.get("/api/v1/gallery/broken", Reply::withStatus(500));
    auto screen = openPhone("broken");
    ASSERT_TRUE(screen);
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request Error");
    EXPECT_EQ(screen->galleryItems().count(), 0u);
    EXPECT_FALSE(screen->bookmarkButton());
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty());
    EXPECT_TRUE(pageViews().empty());
}

}  // namespace
}  // namespace ztr::test
