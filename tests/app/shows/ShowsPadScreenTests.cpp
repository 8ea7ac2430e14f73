/*
 * Runs the pad's show screens against canned server answers: the grid with its ad placeholders,
 * the pager that opens from it, the line-up, the archive and the social page. A test serves a
 * feed, opens a screen and waits for its model, then asks data source, layout and delegate methods
 * directly. Orientation is shared state that each test sets through rotate, and it decides cell
 * kinds, frames and page widths. Calls to outside kits end up in a shared recorder, where the
 * tests count ad requests, tracking and store sheets.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "model_managers/ZTRShowsManager_iPad.h"
#include "platform/kits/KitRecorder.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewLayoutAttributes.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "shows/ZTRShowArchiveScreens.h"
#include "shows/ZTRShowAssetViewController_iPad.h"
#include "shows/ZTRShowParameters.h"
#include "shows/ZTRShowRundownViewController_iPad.h"
#include "shows/ZTRShowTwitterScreens.h"
#include "shows/ZTRShowViewController_iPad.h"
#include "tests/app/shows/ShowsScreenTestSupport.h"

using platform::IndexPath;
using platform::UIInterfaceOrientation;
using platform::Value;

namespace ztr::test {
namespace {

// The feed behind the slug "ztr-night-desk/latest-clips/", which is the row openGrid uses unless
// told otherwise.
constexpr const char* kPadGridPath = "/api/v1/shows/ztr-night-desk/latest-clips/";

class ShowsPadScreenTest : public ShowsScreenTest {
protected:
    void SetUp() override {
        ShowsScreenTest::SetUp();
        // The base class sets up first, then the device, the screen size and the orientation are
        // switched, all before a test opens a screen.
        usePad();
        platform::UIScreen::mainScreen()->setBounds(platform::CGRectMake(0, 0, 768, 1024));
        rotate(UIInterfaceOrientation::Portrait);
    }
    // Changes only the status bar orientation; the screen bounds stay 768 by 1024. A layout that
    // is 1024 wide in landscape has therefore taken its width from the orientation. Nothing is
    // laid out again here, so tests call reloadData or prepareLayout themselves.
    void rotate(UIInterfaceOrientation orientation) {
        platform::UIApplication::sharedApplication()->setStatusBarOrientation(orientation);
    }
    // A listing section of n items; its info names the show when `withSlug`.
    void serveGrid(long n, bool withSlug = true) {
        // Item i is titled "Item i" with the slug "item-i" and the media id "mi", so a test can
        // tell from any one of them which record it got. With n = 0 the data list is empty but
        // still valid JSON.
        std::string items;
        for (long i = 0; i < n; ++i) {
            if (i) items += ",";
            items += R"({"title": "Item )" + std::to_string(i) + R"(", "slug": "item-)" + std::to_string(i) +
                     R"(", "typeName": "content_video", "permalink": "https://www.ztrnews.example/videos/item-)" +
                     std::to_string(i) + R"(/", "quickView": {"truncatedBody": "<p>Dek</p>", "files": {"data": {"mpxPublicId": "m)" +
                     std::to_string(i) + R"(", "is360": false}}}})";
        }
        std::string info = withSlug ? R"({"numReturned": )" + std::to_string(n) + R"(, "topic": {"slug": "ztr-night-desk"}})"
                                    : R"({"numReturned": )" + std::to_string(n) + "}";
        server.get(kPadGridPath, Reply::json(R"({"response": {"info": )" + info + R"(, "data": [)" + items + "]}}"));
    }
    std::shared_ptr<ZTRShowViewController_iPad> openGrid(const char* key = "ZTR Night Desk-Latest Clips") {
        std::shared_ptr<ZTRShowViewController_iPad> grid;
        // The wait ends when the model is ready or when something is presented, because a failed
        // load shows an alert instead of becoming ready. An unset modelReady counts as not ready.
        auto screen = show("ZTRShow_iPad", "ZTRShow_iPad", ZTRShowParameters::getShowParameter_iPad(Value(key)), [&] {
            auto g = std::dynamic_pointer_cast<ZTRShowViewController_iPad>(navigation->topViewController());
            return g && (g->modelReady().value_or(false) || g->presentedViewController());
        });
        grid = std::dynamic_pointer_cast<ZTRShowViewController_iPad>(screen);
        return grid;
    }
    // "identifier" or "identifier/slot" per row of the orientation now.
    std::vector<std::string> rows(ZTRShowViewController_iPad& grid) {
        // Asking for the cells is not a passive read: building an ad cell can send a banner
        // request, and the ad tests call this helper for that effect.
        std::vector<std::string> out;
        auto view = grid.showsCollectionView();
        long count = grid.numberOfItemsInSection(*view, 0);
        for (long r = 0; r < count; ++r) {
            auto cell = grid.cellForItemAtIndexPath(*view, IndexPath::indexPathForItem(r, 0));
            out.push_back(cell->reuseIdentifier());
        }
        return out;
    }
    std::size_t bannerRequests() { return platform::KitRecorder::shared()->count("AdServing", "loadBanner"); }
    // The ad position of each banner request, in the order they were made. A request without a
    // targeting dictionary gives an empty string, so the list still has one entry per request.
    std::vector<std::string> bannerPositions() {
        std::vector<std::string> out;
        for (const auto& call : platform::KitRecorder::shared()->calls("AdServing", "loadBanner")) {
            Value targeting = call.arguments.size() > 2 ? call.arguments[2] : Value();
            out.push_back(targeting.isDictionary() ? targeting["pos"].stringValue() : "");
        }
        return out;
    }
};

TEST_F(ShowsPadScreenTest, PlaceholdersStandAtTheirRowsForEveryListSize) {
    // Portrait has the hero in row 0 and ads at rows 4 and 14; landscape puts a top cell first and
    // has its ads at rows 6 and 15. A list too short to reach the first ad row gets its ad at the
    // end. With 13 items, portrait has 13 + 2 = 15 rows and landscape 13 + 2 + 1 = 16. With none,
    // portrait keeps a single hero row.
    struct Case {
        long n;
        std::vector<long> portraitAds;
        std::vector<long> landscapeAds;
        long portraitRows, landscapeRows;
    } cases[] = {
        {0, {}, {1}, 1, 2},       {1, {1}, {2}, 2, 3},          {3, {3}, {4}, 4, 5},
        {12, {4}, {6}, 13, 14},   {13, {4, 14}, {6, 15}, 15, 16}, {19, {4, 14}, {6, 15}, 21, 22},
    };
    for (const auto& c : cases) {
        serveGrid(c.n);
        rotate(UIInterfaceOrientation::Portrait);
        auto grid = openGrid();
        ASSERT_TRUE(grid) << c.n;
        auto portrait = rows(*grid);
        ASSERT_EQ(static_cast<long>(portrait.size()), c.portraitRows) << c.n;
        EXPECT_EQ(portrait[0], "heroCell_P") << c.n;
        if (c.n == 0) {
            // The placeholder's hero is "Ads", not an address: nothing is fetched.
            auto hero = grid->cellForItemAtIndexPath(*grid->showsCollectionView(), IndexPath::indexPathForItem(0, 0));
            auto image = hero->viewWithTagAs<platform::UIImageView>(101);
            ASSERT_TRUE(image);
            EXPECT_EQ(image->imageURL(), "");
            EXPECT_EQ(image->image()->name(), "placeholder-640x480-");
        }
        for (long r = 1; r < c.portraitRows; ++r) {
            bool ad = std::find(c.portraitAds.begin(), c.portraitAds.end(), r) != c.portraitAds.end();
            EXPECT_EQ(portrait[static_cast<std::size_t>(r)], ad ? "adCell_L" : "mediumCell_P") << c.n << " row " << r;
        }
        // The layout counts its items for itself, so it is prepared again and compared with the
        // data source. If the two counts differed, some cells would have no frame or some frames
        // no cell.
        grid->showLayout()->prepareLayout();
        EXPECT_EQ(grid->showLayout()->itemNumbers(), c.portraitRows) << c.n;
        rotate(UIInterfaceOrientation::LandscapeLeft);
        // The rows were built for portrait; after the turn the view must ask its data source
        // again.
        grid->showsCollectionView()->reloadData();
        auto landscape = rows(*grid);
        ASSERT_EQ(static_cast<long>(landscape.size()), c.landscapeRows) << c.n;
        EXPECT_EQ(landscape[0], "topCell_L");
        for (long r = 1; r < c.landscapeRows; ++r) {
            bool ad = std::find(c.landscapeAds.begin(), c.landscapeAds.end(), r) != c.landscapeAds.end();
            // Row 1 is the hero card, rows 2 and 3 are medium and the rest small. An ad takes
            // precedence over the card: with an empty list, row 1 is the ad and there is no hero
            // card.
            std::string card = r == 1 ? "heroCell_L" : r <= 3 ? "mediumCell_L" : "smallCell_L";
            EXPECT_EQ(landscape[static_cast<std::size_t>(r)], ad ? "adCell_L" : card) << c.n << " row " << r;
        }
        grid->showLayout()->prepareLayout();
        EXPECT_EQ(grid->showLayout()->itemNumbers(), c.landscapeRows) << c.n;
    }
}

TEST_F(ShowsPadScreenTest, EachAdSlotIsRequestedAtMostOncePerLoad) {
    // Thirteen is the smallest list in the table above that has both ad slots in either
    // orientation.
    serveGrid(13);
    auto grid = openGrid();
    ASSERT_TRUE(grid);
    for (int pass = 0; pass < 3; ++pass) rows(*grid);
    // Three passes over the same cells leave two requests, one for each slot.
    EXPECT_EQ(bannerPositions(), (std::vector<std::string>{"1", "2"}));
    rotate(UIInterfaceOrientation::LandscapeRight);
    for (int pass = 0; pass < 2; ++pass) rows(*grid);
    // Landscape keeps its own pair of slots, so turning adds two requests to the two from
    // portrait, and the second landscape pass adds none.
    EXPECT_EQ(bannerRequests(), 4u);
    // The flags are strings: "YES" means the slot may still be requested, "NO" that it has been
    // used for this load.
    EXPECT_EQ(grid->loadAd1L(), "NO");
    // A new load asks again.
    grid->loadModel();
    EXPECT_TRUE(runUntil([&] { return grid->loadAd1P() == "YES" && grid->showsList().isDictionary(); }));
    EXPECT_EQ(grid->loadAd2L(), "YES");
}

TEST_F(ShowsPadScreenTest, WithoutAnInfoSlugOnlyTheLandscapeSlotsAreRequestedAgainstTheHost) {
    serveGrid(13, false);
    auto grid = openGrid();
    ASSERT_TRUE(grid);
    // Drops whatever was recorded while the grid opened, so the counts below cover only the
    // explicit passes.
    platform::KitRecorder::shared()->clear();
    rows(*grid);
    EXPECT_EQ(bannerRequests(), 0u);
    rotate(UIInterfaceOrientation::LandscapeLeft);
    rows(*grid);
    auto calls = platform::KitRecorder::shared()->calls("AdServing", "loadBanner");
    ASSERT_EQ(calls.size(), 2u);
    // With no show slug in the feed, the request carries the server's root address in its place.
    EXPECT_EQ(calls[0].arguments[3], Value(server.baseURL() + "/"));
}

TEST_F(ShowsPadScreenTest, TapsMapGridRowsToListItems) {
    // In portrait the item index is the row less the ads before it: row 5 is item 4, and row 15 is
    // item 13. In landscape the top cell counts as well, so row 7 is item 5 and row 16, behind the
    // top cell and two ads, is item 13. Ad rows and the landscape top cell have no item.
    struct Case {
        bool portrait;
        long row;
        std::optional<long> item;
    } cases[] = {{true, 0, 0},   {true, 3, 3},     {true, 4, std::nullopt}, {true, 5, 4},   {true, 13, 12},
                 {true, 14, std::nullopt}, {true, 15, 13}, {false, 0, std::nullopt}, {false, 1, 0}, {false, 5, 4},
                 {false, 6, std::nullopt}, {false, 7, 5}, {false, 14, 12}, {false, 15, std::nullopt}, {false, 16, 13}};
    for (const auto& c : cases)
        EXPECT_EQ(ZTRShowViewController_iPad::itemIndexForRow(c.row, c.portrait), c.item) << c.portrait << " " << c.row;

    serveGrid(13);
    auto grid = openGrid();
    ASSERT_TRUE(grid);
    grid->didSelectItemAtIndexPath(*grid->showsCollectionView(), IndexPath::indexPathForItem(5, 0));
    advance(1);
    auto asset = std::dynamic_pointer_cast<ZTRShowAssetViewController_iPad>(navigation->topViewController());
    ASSERT_TRUE(asset);
    // Row 5 lies behind the ad at row 4, so the pager must open at item 4.
    EXPECT_EQ(asset->selectedIndex(), std::optional<long>(4));
    EXPECT_EQ(asset->showParameters()["showSlug"], Value("ztr-night-desk/latest-clips/"));
    navigation->popViewControllerAnimated(false);
    grid->didSelectItemAtIndexPath(*grid->showsCollectionView(), IndexPath::indexPathForItem(4, 0));
    advance(1);
    // Row 4 is the ad itself; the grid stays on top.
    EXPECT_EQ(navigation->topViewController(), grid);

    // A short list's placeholder stands elsewhere: tapping it does nothing either.
    serveGrid(3);
    auto shortGrid = openGrid();
    // The static mapping gives item 3 for row 3, but a list of three ends at item 2 and has its ad
    // in that row. The tap handler must therefore take the list size into account.
    shortGrid->didSelectItemAtIndexPath(*shortGrid->showsCollectionView(), IndexPath::indexPathForItem(3, 0));
    advance(1);
    EXPECT_EQ(navigation->topViewController(), shortGrid);
}

TEST_F(ShowsPadScreenTest, ContentHeightsFollowTheRecordCount) {
    // Portrait is a hero of 712 and bands of 315 with two cells each: 13 items leave 12 cards and
    // 2 ads, so 7 bands. In landscape the part above the small cells is 768 and each band of 324
    // holds three: 16 rows less the first 4 leave 12 cells, so 4 bands. The landscape height does
    // not drop below one band, which gives 1092 even for an empty list.
    struct Case {
        long n;
        double portrait, landscape;
    } cases[] = {{0, 712, 1092}, {3, 712 + 315 * 2, 1092}, {4, 712 + 315 * 2, 768 + 324 * 1},
                 {13, 712 + 315 * 7, 768 + 324 * 4}, {19, 712 + 315 * 10, 768 + 324 * 6}};
    for (const auto& c : cases) {
        serveGrid(c.n);
        rotate(UIInterfaceOrientation::Portrait);
        auto grid = openGrid();
        ASSERT_TRUE(grid);
        auto layout = grid->showLayout();
        layout->prepareLayout();
        EXPECT_EQ(layout->collectionViewContentSize().height, c.portrait) << c.n;
        EXPECT_EQ(layout->collectionViewContentSize().width, 768);
        rotate(UIInterfaceOrientation::LandscapeLeft);
        // Preparing the layout is enough to pick up the new orientation; the data is not reloaded
        // here.
        layout->prepareLayout();
        EXPECT_EQ(layout->collectionViewContentSize().height, c.landscape) << c.n;
        EXPECT_EQ(layout->collectionViewContentSize().width, 1024);
    }
}

TEST_F(ShowsPadScreenTest, TheLayoutAnswersOnlyForItemsItHasFramesAndCellsFor) {
    serveGrid(3);
    auto grid = openGrid();
    ASSERT_TRUE(grid);
    auto layout = grid->showLayout();
    layout->prepareLayout();
    auto second = layout->layoutAttributesForItemAtIndexPath(IndexPath::indexPathForItem(2, 0));
    ASSERT_TRUE(second);
    // Item 2 is the right-hand cell of the first band: half of 768 across and just below the
    // hero's 712.
    EXPECT_EQ(second->frame.origin.x, 384);
    EXPECT_EQ(second->frame.origin.y, 712);
    // Three items and one ad occupy rows 0 to 3, so index 4 is the first without a cell, and 40
    // lies far beyond. Both must give null rather than attributes for a cell that cannot be built.
    EXPECT_FALSE(layout->layoutAttributesForItemAtIndexPath(IndexPath::indexPathForItem(4, 0)));
    EXPECT_FALSE(layout->layoutAttributesForItemAtIndexPath(IndexPath::indexPathForItem(40, 0)));
    // The rectangle is taller than the whole content of 712 + 2 * 315 = 1342, so all four rows
    // must be returned.
    EXPECT_EQ(layout->layoutAttributesForElementsInRect(platform::CGRectMake(0, 0, 768, 5000)).size(), 4u);
    // Before the screen has its list the grid draws nothing.
    auto fresh = std::make_shared<ZTRShowLayout>();
    // The data source is a different kind of screen, so the layout finds no grid list behind it
    // and must prepare without one.
    fresh->setDataSource(std::make_shared<ZTRShowAssetViewController_iPad>());
    fresh->prepareLayout();
    EXPECT_TRUE(fresh->layoutAttributesForElementsInRect(platform::CGRectMake(0, 0, 768, 5000)).empty());
}

TEST_F(ShowsPadScreenTest, TheBarTurnsBrandedPastTheBranding) {
    serveGrid(13);
    auto grid = openGrid("Quorrel Report-This Week");
    ASSERT_TRUE(grid);
    auto bar = navigation->navigationBar();
    auto view = grid->showsCollectionView();
    EXPECT_FALSE(grid->barSet());
    // The order of the steps matters, because 118 keeps whatever state came before. The bar turns
    // branded above 118 and plain below it, so it does not flicker when scrolling rests on the
    // threshold. The last step leaves it branded for the image checks that follow.
    struct Step {
        double offset;
        bool branded;
    } steps[] = {{118, false}, {119, true}, {118, true}, {117, false}, {119, true}};
    for (const auto& step : steps) {
        view->setContentOffset({0, step.offset});
        grid->scrollViewDidScroll(*view);
        EXPECT_EQ(grid->barSet(), step.branded) << step.offset;
    }
    auto background = bar->backgroundImageForBarMetrics(platform::UIBarMetrics::Default);
    ASSERT_TRUE(background);
    EXPECT_EQ(background->name(), "quorrelreport-NavBanner-p");
    auto title = std::dynamic_pointer_cast<platform::UIImageView>(bar->topItem()->titleView());
    ASSERT_TRUE(title);
    EXPECT_EQ(title->image()->name(), "qr_navbar-400x44-");
    view->setContentOffset({0, 117});
    grid->scrollViewDidScroll(*view);
    EXPECT_TRUE(bar->topItem()->titleView());  // scrolling back keeps the title view
    grid->handleNavigationBar();
    EXPECT_FALSE(bar->topItem()->titleView());  // appearing near the top removes it
}

TEST_F(ShowsPadScreenTest, AFailedLoadShowsRequestErrorAndTracksNothing) {
    // The error answer means the model never becomes ready; openGrid returns because the alert is
    // presented.
    server.get(kPadGridPath, Reply::withStatus(503));
    auto grid = openGrid();
    ASSERT_TRUE(grid);
    advance(1);
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(grid->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request error");
    // A page that did not load is not counted as a view, and it asks for no banners.
    EXPECT_EQ(platform::KitRecorder::shared()->count("MarketingAnalytics", "trackState"), 0u);
    EXPECT_EQ(bannerRequests(), 0u);
}

// --- The asset pager ---

class ShowsPadAssetTest : public ShowsPadScreenTest {
protected:
    std::shared_ptr<ZTRShowAssetViewController_iPad> openAsset(long n, std::optional<long> selected,
                                                              const char* key = "Quorrel Report-This Week") {
        serveGrid(n);
        auto loaded = std::make_shared<bool>(false);
        // The pager is given only parameters and an index, and takes its records from the shared
        // manager. The list must therefore be loaded before the screen exists, and it comes from
        // the Night Desk feed whichever show's parameters are used.
        ZTRShowsManager_iPad::loadModel(std::string("ztr-night-desk/latest-clips/"),
                                        [loaded](const Value&, const platform::ErrorPtr&) { *loaded = true; });
        // EXPECT is used because a fatal assertion cannot stand in a function that returns a
        // value. The flag lives in a shared pointer, so a callback arriving late would still write
        // to valid memory.
        EXPECT_TRUE(runUntil([loaded] { return *loaded; }));
        auto asset = std::make_shared<ZTRShowAssetViewController_iPad>();
        asset->setShowParameters(ZTRShowParameters::getShowParameter_iPad(Value(key)));
        // The index has to be set before the window shows the pager, since the opening offset is
        // worked out from it. Each call builds a new window and pager, so one test can open
        // several.
        asset->setSelectedIndex(selected);
        navigation = platform::UINavigationController::withRootViewController(asset);
        screenWindow = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
        screenWindow->setRootViewController(navigation);
        screenWindow->makeKeyAndVisible();
        settle();
        advance(1);
        return asset;
    }
    std::shared_ptr<platform::UICollectionViewCell> page(ZTRShowAssetViewController_iPad& asset, long row) {
        // Goes to the data source directly, so pages outside the visible area can be examined too.
        return asset.cellForItemAtIndexPath(*asset.showAssetCollectionView(), IndexPath::indexPathForItem(row, 0));
    }
    static std::string label(const std::shared_ptr<platform::UIView>& cell, long tag) {
        auto view = cell->viewWithTagAs<platform::UILabel>(tag);
        // "(none)" means there is no such label, which keeps a missing view apart from a label
        // that is there but blank.
        return view ? view->text() : "(none)";
    }
};

TEST_F(ShowsPadAssetTest, ThePagerOpensAtTheSelectedItem) {
    auto portrait = openAsset(6, 3);
    // One page is 768 wide in portrait and 681 in landscape: item 3 starts at 3 * 768 = 2304 or 3
    // * 681 = 2043. Without a selected index the pager starts at 0.
    EXPECT_EQ(portrait->showAssetCollectionView()->contentOffset().x, 2304);
    rotate(UIInterfaceOrientation::LandscapeLeft);
    auto landscape = openAsset(6, 3);
    EXPECT_EQ(landscape->showAssetCollectionView()->contentOffset().x, 2043);
    auto none = openAsset(6, std::nullopt);
    EXPECT_EQ(none->showAssetCollectionView()->contentOffset().x, 0);
}

TEST_F(ShowsPadAssetTest, ADragSnapsToAPage) {
    // The drag's direction decides which way to round. From 1000 towards 1400 the next portrait
    // page starts at 2 * 768 = 1536; from 1000 back towards 900 the page starts at 768. With the
    // landscape width the results are 1362 and 681. The result stays between 0 and the limit
    // passed in, here 14592.
    struct Case {
        bool portrait;
        double current, target, rest;
    } cases[] = {{true, 1000, 1400, 1536}, {true, 1000, 900, 768}, {false, 1000, 1400, 1362}, {false, 1000, 900, 681},
                 {true, 0, -50, 0},        {true, 100000, 100500, 14592}};
    for (const auto& c : cases)
        EXPECT_EQ(ZTRShowAssetViewController_iPad::pageOffset(c.current, c.target, c.portrait, 14592), c.rest)
            << c.current << " -> " << c.target;

    auto asset = openAsset(6, 0);
    auto view = asset->showAssetCollectionView();
    view->setContentOffset({1000, 0});
    platform::CGPoint target{1400, 0};
    // The target is passed by reference and rewritten by the call.
    asset->scrollViewWillEndDragging(*view, {1, 0}, target);
    EXPECT_EQ(target.x, 1000);  // the deceleration stops where the finger left
    advance(1);
    // Once time has moved on, the pager has come to rest on the page that pageOffset gives for
    // this drag.
    EXPECT_EQ(view->contentOffset().x, 1536);
}

TEST_F(ShowsPadAssetTest, RotationKeepsTheCentredPage) {
    auto asset = openAsset(6, 2);
    // Called before the status bar turns, as a real rotation would do: the current page is still
    // measured with the old width and the new offset with the new one. Page 2 moves from 2 * 768 =
    // 1536 to 2 * 681 = 1362.
    asset->willRotateToInterfaceOrientation(UIInterfaceOrientation::LandscapeLeft, 0.3);
    EXPECT_EQ(asset->showAssetCollectionView()->contentOffset().x, 1362);
    rotate(UIInterfaceOrientation::LandscapeLeft);
    asset->showAssetCollectionView()->layoutIfNeeded();
    asset->willRotateToInterfaceOrientation(UIInterfaceOrientation::Portrait, 0.3);
    // The way back must return to the same page; an error in either direction would show up as a
    // different multiple of 768.
    EXPECT_EQ(asset->showAssetCollectionView()->contentOffset().x, 1536);
}

TEST_F(ShowsPadAssetTest, FootersNameTheNeighboursAlsoInReusedCells) {
    auto asset = openAsset(3, 0);
    auto middle = page(*asset, 1);
    // Tags 112 and 110 are the title and caption for the previous item, 111 and 109 those for the
    // next one.
    EXPECT_EQ(label(middle, 112), "Item 0");
    EXPECT_EQ(label(middle, 110), "Previous");
    EXPECT_EQ(label(middle, 111), "Item 2");
    EXPECT_EQ(label(middle, 109), "Next");
    auto last = page(*asset, 2);
    EXPECT_EQ(label(last, 111), "");
    // View 107 belongs to the next side and 108 to the previous side. The last page hides the
    // first and keeps the second.
    EXPECT_TRUE(last->viewWithTag(107)->isHidden());
    EXPECT_FALSE(last->viewWithTag(108)->isHidden());
    // The first page in a cell that showed another page before.
    asset->showAssetCollectionView()->reloadData();
    auto first = page(*asset, 0);
    // Blank texts are expected, not merely hidden views: a reused cell would otherwise keep the
    // neighbour's name from the page it showed before.
    EXPECT_EQ(label(first, 112), "");
    EXPECT_EQ(label(first, 110), "");
    EXPECT_EQ(label(first, 111), "Item 1");
    EXPECT_TRUE(first->viewWithTag(108)->isHidden());
    // This view was hidden on the last page, so building a page must also show views again and not
    // only hide them.
    EXPECT_FALSE(first->viewWithTag(107)->isHidden());

    auto only = openAsset(1, 0);
    auto single = page(*only, 0);
    // A single record has no neighbour on either side, so all four labels are blank and both views
    // hidden.
    for (long tag : {112L, 110L, 111L, 109L}) EXPECT_EQ(label(single, tag), "") << tag;
    EXPECT_TRUE(single->viewWithTag(107)->isHidden());
    EXPECT_TRUE(single->viewWithTag(108)->isHidden());
}

TEST_F(ShowsPadAssetTest, ContentWidthsAndFrames) {
    auto asset = openAsset(19, 0);
    auto layout = std::dynamic_pointer_cast<ZTRShowAssetLayout>(asset->showAssetCollectionView()->collectionViewLayout());
    ASSERT_TRUE(layout);
    layout->prepareLayout();
    // Nineteen portrait pages of 768 make 14592. The landscape width of 13247 is more than 19 *
    // 681 = 12939, because landscape pages do not start at the edge.
    EXPECT_EQ(layout->collectionViewContentSize().width, 14592);
    rotate(UIInterfaceOrientation::LandscapeLeft);
    layout->prepareLayout();
    EXPECT_EQ(layout->collectionViewContentSize().width, 13247);
    auto third = layout->layoutAttributesForItemAtIndexPath(IndexPath::indexPathForItem(2, 0));
    ASSERT_TRUE(third);
    // Index 2 lies two page widths behind the first page: 187 + 1362 + 0.5 = 1549.5.
    EXPECT_EQ(third->frame.origin.x, 187 + 681 * 2 + 0.5);
    EXPECT_EQ(third->frame.size.height, 621.5);
}

TEST_F(ShowsPadAssetTest, TranscriptButtonsByBodyAndSection) {
    auto recent = openAsset(2, 0, "Quorrel Report-Recent");
    // Records of the grid feed carry no body: no transcript anywhere.
    auto cell = std::dynamic_pointer_cast<ZTRShowAssetCollectionViewCell_iPad>(page(*recent, 0));
    ASSERT_TRUE(cell);
    EXPECT_TRUE(cell->transcriptButton()->isHidden());
    // The button needs both a body text and a section that offers transcripts. Its slug is the
    // last path component of the link, without the closing slash.
    cell->setTranscriptWithHTML(Value("<p>t</p>"), Value("quorrel-report/recent/"),
                                Value("https://www.ztrnews.example/videos/quorrel-report-december-16-v5401/"));
    EXPECT_FALSE(cell->transcriptButton()->isHidden());
    EXPECT_EQ(cell->transcriptButton()->slug(), "quorrel-report-december-16-v5401");
    EXPECT_TRUE(cell->threeButtonsVisible()->isActive());
    // The body is present again but the section is a different one, so the button goes away and
    // the layout falls back to two buttons. The same cell is used for both calls, so the earlier
    // state must be undone.
    cell->setTranscriptWithHTML(Value("<p>t</p>"), Value("dossary-files/main/"), Value("https://x.example/a/"));
    EXPECT_TRUE(cell->transcriptButton()->isHidden());
    EXPECT_TRUE(cell->twoButtonsVisible()->isActive());
}

TEST_F(ShowsPadAssetTest, APageOpensItsVideoWithTheShowsName) {
    auto asset = openAsset(3, 1, "Quorrel Report-This Week");
    asset->didSelectItemAtIndexPath(*asset->showAssetCollectionView(), IndexPath::indexPathForItem(1, 0));
    auto player = opened();
    ASSERT_TRUE(player);
    // Index 1 is the second record of the feed, whose media id is "m1".
    EXPECT_EQ(player->set["PID"], Value("m1"));
    EXPECT_EQ(player->set["topicPathSlug"], Value("quorrel-report"));  // no topic path: the show's name
    EXPECT_EQ(player->set["showAsset"], Value(true));
    // The flag is down again once the player is open, so it does not block a later tap.
    EXPECT_FALSE(asset->cellTapped());
    // A video button without a media id plays nothing.
    navigation->topViewController()->dismissViewControllerAnimated(false);
    // The player was dismissed first; left in place, it would be mistaken for one opened by this
    // button.
    asset->videoPressed(std::make_shared<ZTRButton>());
    advance(1);
    EXPECT_FALSE(asset->presentedViewController());
}

TEST_F(ShowsPadAssetTest, BookmarkingAddsOnceWithThePadKeys) {
    auto asset = openAsset(3, 0);
    auto cell = page(*asset, 0);
    auto button = cell->viewWithTagAs<platform::UIButton>(301);
    ASSERT_TRUE(button);
    cell->setFrame(asset->showAssetCollectionView()->layoutAttributesForItemAtIndexPath(IndexPath::indexPathForItem(0, 0))->frame);
    asset->showAssetCollectionView()->layoutIfNeeded();
    // The button has to come from a cell the collection view itself holds. The one returned by
    // page was built by a direct call to the data source, so after a layout pass the visible cell
    // is fetched instead.
    auto visible = asset->showAssetCollectionView()->cellForItemAtIndexPath(IndexPath::indexPathForItem(0, 0));
    ASSERT_TRUE(visible);
    auto visibleButton = std::static_pointer_cast<platform::UIView>(visible->viewWithTag(301));
    asset->bookmarkAction(visibleButton);
    // The bookmark is filed under the record's slug, and it must have every key listed below
    // filled in.
    Value stored = ZTRUser::readBookmarkFile("item-0");
    ASSERT_TRUE(stored.isDictionary());
    for (const char* key : {"title", "subTitle", "typeName", "slug", "mpxPublicId", "dek", "description"})
        EXPECT_FALSE(stored[key].isNone()) << key;
    EXPECT_EQ(std::dynamic_pointer_cast<platform::UIButton>(visibleButton)->currentImage()->name(), "bookmark-on-42x42");
    asset->bookmarkAction(visibleButton);
    // The second tap on the same button adds nothing, so only one action is tracked.
    EXPECT_EQ(platform::KitRecorder::shared()->count("MarketingAnalytics", "trackAction"), 1u);
}

// --- Line-up, archive and timeline on the pad ---

TEST_F(ShowsPadScreenTest, TheLineUpSplitsItsSegmentsIntoTwoColumns) {
    // The left column takes the extra segment when the number is odd: 5 segments split into 3 and
    // 2, and 7 into 4 and 3.
    struct Case {
        long n, left, right;
    } cases[] = {{1, 1, 0}, {2, 1, 1}, {5, 3, 2}, {7, 4, 3}};
    for (const auto& c : cases) {
        std::string items;
        for (long i = 0; i < c.n; ++i)
            items += std::string(i ? "," : "") + R"({"title": "Segment )" + std::to_string(i) +
                     R"(", "slug": "s)" + std::to_string(i) + R"(", "typeName": "content_video", "quickView": {"files": {"data": {"mpxPublicId": "v", "is360": true}}}})";
        server.get("/api/v1/shows/ztr-sun-row/rundown/", Reply::json(R"({"response": {"info": {}, "data": [)" + items + "]}}"));
        auto screen = std::dynamic_pointer_cast<ZTRShowRundownViewController_iPad>(
            show("ZTRShowRundown_iPad", "ZTRShowRundown_iPad",
                 ZTRShowParameters::getShowParameter_iPad(Value("ZTR Sun Row-The Rundown")), [&] {
                     auto s = std::dynamic_pointer_cast<ZTRShowRundownViewController_iPad>(navigation->topViewController());
                     return s && s->modelReady().value_or(false);
                 }));
        ASSERT_TRUE(screen);
        EXPECT_EQ(screen->rundown_Left_P().count(), static_cast<std::size_t>(c.left)) << c.n;
        EXPECT_EQ(screen->rundown_Right_P().count(), static_cast<std::size_t>(c.right)) << c.n;
        EXPECT_EQ(screen->titleString(), "The Rundown");
    }
    // Goes on with the screen from the last pass, the one with seven segments.
    auto screen = std::dynamic_pointer_cast<ZTRShowRundownViewController_iPad>(navigation->topViewController());
    auto view = screen->rundownCollectionView();
    EXPECT_EQ(screen->numberOfItemsInSection(*view, 0), 4);
    auto layout = std::dynamic_pointer_cast<ZTRShowRundownLayout>(view->collectionViewLayout());
    auto left = layout->layoutAttributesForItemAtIndexPath(IndexPath::indexPathForItem(2, 0))->frame;
    // The left column is half of 768 less half a point, and starts that half point in from the
    // edge.
    EXPECT_EQ(left.origin.x, 0.5);
    EXPECT_EQ(left.origin.y, 222);
    EXPECT_EQ(left.size.width, 383.5);
    EXPECT_EQ(left.size.height, 1023.5);
    rotate(UIInterfaceOrientation::LandscapeLeft);
    // Frames are kept from the last preparation, so the layout has to be prepared again before
    // landscape values can be read.
    layout->prepareLayout();
    auto title = layout->layoutAttributesForItemAtIndexPath(IndexPath::indexPathForItem(1, 0))->frame;
    EXPECT_EQ(title.origin.x, 0.5);
    EXPECT_EQ(title.origin.y, 118);
    EXPECT_EQ(title.size.width, 1023.5);
    EXPECT_EQ(title.size.height, 221.5);
    EXPECT_EQ(layout->collectionViewContentSize().height, 1200);

    // A video segment opens the player without a 360 flag.
    view->layoutIfNeeded();
    auto table = screen->rundownTableView();
    ASSERT_TRUE(table);
    screen->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0));
    auto player = opened();
    ASSERT_TRUE(player);
    // All segments share the media id "v", so this shows that a row hands its id to the player,
    // not which row was chosen.
    EXPECT_EQ(player->set["PID"], Value("v"));
    EXPECT_TRUE(player->set["is360"].isNone());
}

TEST_F(ShowsPadScreenTest, AnyTapOnTheArchiveOpensThePadProductSheet) {
    struct Case {
        const char* key;
        double height;
        const char* storeId;
        const char* cell;
    } cases[] = {{"Dossary Files-Archive", 1962, "731402601", "celldf_P"},
                 {"Quorrel Report-Archive", 1900, "731402586", "cellqr_P"}};
    for (const auto& c : cases) {
        // The previous pass ended in landscape, so each archive has to start in portrait again.
        rotate(UIInterfaceOrientation::Portrait);
        auto archive = std::dynamic_pointer_cast<ZTRShowArchiveFormatViewController_iPad>(
            show("ZTRShowArchive_iPad", "ZTRShowArchive", ZTRShowParameters::getShowParameter_iPad(Value(c.key))));
        ASSERT_TRUE(archive);
        auto table = archive->tblArchive();
        EXPECT_EQ(archive->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0)), c.height);
        EXPECT_EQ(archive->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0))->reuseIdentifier(), c.cell);
        rotate(UIInterfaceOrientation::LandscapeRight);
        archive->willRotateToInterfaceOrientation(UIInterfaceOrientation::LandscapeRight, 0.3);
        std::string landscape = c.cell;
        // The cell names differ only in the last letter, so "celldf_P" becomes "celldf_L".
        landscape.back() = 'L';
        EXPECT_EQ(archive->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0))->reuseIdentifier(), landscape);
        ASSERT_FALSE(table->gestureRecognizers().empty());
        std::dynamic_pointer_cast<platform::UITapGestureRecognizer>(table->gestureRecognizers().back())->simulateTap();
        advance(1);
        auto calls = platform::KitRecorder::shared()->calls("StoreReview", "loadProduct");
        ASSERT_FALSE(calls.empty());
        // The recorder keeps the calls of earlier passes, so only the last one belongs to this
        // archive.
        EXPECT_EQ(calls.back().arguments.front(), Value(c.storeId));
        EXPECT_TRUE(std::dynamic_pointer_cast<platform::StoreProductViewController>(archive->presentedViewController()));
    }
}

TEST_F(ShowsPadScreenTest, ThePadSocialPageBrandsItsBarAndShowsTheStoredAccount) {
    rotate(UIInterfaceOrientation::LandscapeLeft);
    auto page = show("ZTRShowTwitterViewController_iPad", "ZTRShowMainTwitter_iPad",
                     ZTRShowParameters::getShowParameter_iPad(Value("Dossary Files-On Twitter")));
    ASSERT_TRUE(page);
    auto bar = navigation->navigationBar();
    // The image name ends in "-l" for landscape; the grid's bar in portrait used "-p".
    EXPECT_EQ(bar->backgroundImageForBarMetrics(platform::UIBarMetrics::Default)->name(), "dossaryfiles-NavBanner-l");
    EXPECT_TRUE(bar->isTranslucent());
    ASSERT_FALSE(page->childViewControllers().empty());
    auto timeline = std::dynamic_pointer_cast<ZTRShowTwitterViewController_iPad>(page->childViewControllers().front());
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->timelineDataSource()->screenName(), "DossaryFiles");
}

TEST_F(ShowsPadScreenTest, PadSubTitlesLeaveMissingPartsEmpty) {
    serveGrid(1);
    ZTRShowsManager_iPad::loadModel(std::string("ztr-night-desk/latest-clips/"), {});
    // No callback is passed, so the test watches the manager's list to learn that the load has
    // finished.
    ASSERT_TRUE(runUntil([] { return ZTRShowsManager_iPad::sharedManager()->showList().isDictionary(); }));
    Value record = ZTRShowsManager_iPad::sharedManager()->showList()["portrait"].at(0);
    auto subTitle = record["subTitle"].objectAs<platform::AttributedString>();
    ASSERT_TRUE(subTitle);
    EXPECT_EQ(subTitle->string().find("(null)"), std::string::npos) << subTitle->string();
    auto bookmark = record["subTitleBookmark"].objectAs<platform::AttributedString>();
    ASSERT_TRUE(bookmark);
    // The served record lacks the parts this text is made of, so just ten spaces remain and no
    // "(null)" is printed for what is missing.
    EXPECT_EQ(bookmark->string(), "          ");
}

}  // namespace
}  // namespace ztr::test
