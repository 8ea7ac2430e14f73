/*
 * Drives the show screens through their public controllers: the shows menu, the page it pushes,
 * the container inside that page, and the format child that lists a section. A test opens a screen
 * by a "Show-Item" key, lets simulated time run until the child is ready, then calls table
 * delegate methods or taps buttons as the interface would. Results are read back from the
 * controllers, the log, user defaults and the kit recorder's call lists. Screen size, device kind
 * and server replies are set before the screen that depends on them is opened.
 */
#include <gtest/gtest.h>

#include <string>

#include "common/components/ZTRButton.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRShowsManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/kits/SocialNetworkKit.h"
#include "platform/kits/StoreReviewKit.h"
#include "platform/ui/UIAlertController.h"
#include "player/VODPlayerViewController.h"
#include "player/ZTRPlayerScreens.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIStoryboardSegue.h"
#include "platform/ui/UITableViewCell.h"
#include "shell/ZTRFrontContentNavigationController.h"
#include "shows/ZTRBaseShowViewController_iPad.h"
#include "shows/ZTRShowArchiveScreens.h"
#include "shows/ZTRShowCardCell.h"
#include "shows/ZTRShowContainerViewController.h"
#include "shows/ZTRShowMainFormatViewController.h"
#include "shows/ZTRShowMainViewController.h"
#include "shows/ZTRShowParameters.h"
#include "shows/ZTRShowRundownFormatViewController.h"
#include "shows/ZTRShowTwitterScreens.h"
#include "shows/ZTRShowViewController_iPad.h"
#include "shows/ZTRShowsMenuViewController.h"
#include "shows/ZTRShowsSubMenuViewController.h"
#include "tests/app/shows/ShowsScreenTestSupport.h"

using platform::IndexPath;
using platform::Value;

namespace ztr::test {
namespace {

// A container that asks for another format while its first child is being added.
class ShowsReentrantContainer : public ZTRShowContainerViewController {
public:
    // The flag is read first and the nested swap sent before the base class handles the outer
    // segue, so the request lands in the middle of a transition. If the container did not drop it,
    // the nested swap would come back into this method and ask again.
    void prepareForSegue(platform::UIStoryboardSegue& segue, const Value& sender) override {
        sawTransitionInProgress = transitionInProgress();
        swapViewControllers(Value("MainFormat"));
        ZTRShowContainerViewController::prepareForSegue(segue, sender);
    }
    // Starts false, so a true value proves both that a segue reached the override and that the
    // transition flag was already up at that moment.
    bool sawTransitionInProgress = false;
};

class ShowsPhoneScreenTest : public ShowsScreenTest {
protected:
    // The show page of a row key and its format child, once the child has its list.
    template <class Child>
    std::shared_ptr<Child> openFormat(const char* key, const std::function<bool(Child&)>& ready = {}) {
        // The page lives in the fixture member, not in a local, so tests can go on to inspect the
        // page around the child they get back.
        page = std::dynamic_pointer_cast<ZTRShowMainViewController>(
            show("ZTRShow", "ZTRShow", ZTRShowParameters::getShowParameter_iPhone(Value(key))));
        // An EXPECT is needed here because GoogleTest's ASSERT macros only work in functions
        // returning void. The null return below lets the caller stop with its own ASSERT.
        EXPECT_TRUE(page);
        if (!page || !page->containerVC()) return nullptr;
        auto child = std::dynamic_pointer_cast<Child>(page->containerVC()->currentChild());
        EXPECT_TRUE(child) << key;
        // Without a condition the child is returned after settling alone. With one, a timeout is
        // reported as a failure but the child is still returned.
        if (child && ready) {
            EXPECT_TRUE(runUntil([&] { return ready(*child); }));
        }
        settle();
        advance(1);
        return child;
    }
    // A visible table is taken as the sign that the section has loaded. A failed load leaves it
    // hidden, so this helper suits only sections that answer.
    std::shared_ptr<ZTRShowMainFormatViewController> openListing(const char* key) {
        return openFormat<ZTRShowMainFormatViewController>(
            key, [](ZTRShowMainFormatViewController& listing) { return !listing.videosTableView()->isHidden(); });
    }
    // Asks the controller for the cell directly, so the row need not be scrolled into view. The
    // result is null when the row's cell is not a show card.
    std::shared_ptr<ZTRShowCardCell> card(ZTRShowMainFormatViewController& listing, long row) {
        auto table = listing.videosTableView();
        return std::dynamic_pointer_cast<ZTRShowCardCell>(
            listing.cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(row, 0)));
    }
    // The size belongs to the shared main screen, so it has to be set before opening a page or
    // asking for a row height that should reflect it.
    static void phoneScreen(double width, double height) {
        platform::UIScreen::mainScreen()->setBounds(platform::CGRectMake(0, 0, width, height));
    }
    // The first argument of the kit's last such call.
    static Value lastArgument(const char* kit, const char* operation) {
        auto calls = platform::KitRecorder::shared()->calls(kit, operation);
        // With no such call, or one without arguments, the result is an empty Value, so a
        // comparison in a test fails cleanly instead of reading past the end.
        if (calls.empty() || calls.back().arguments.empty()) return Value();
        return calls.back().arguments.front();
    }
    // A running total, not a count since the last check: an unchanged number after a reload means
    // that no further banner was requested.
    std::size_t bannerRequests() {
        return platform::KitRecorder::shared()->count("AdServing", "loadBanner");
    }

    // Replaced whenever another format is opened, so it refers to the latest page only. Some tests
    // assign it themselves after opening a page through the menu.
    std::shared_ptr<ZTRShowMainViewController> page;
};

// --- The shows menu ---

TEST_F(ShowsPhoneScreenTest, TheMenuOpensOneShowAtATimeAndReordersOnlyWhileAllAreClosed) {
    openShowsMenu();
    auto table = menu->showsMenuTableView();
    // Fatal on mismatch, because the rest of the test addresses sections up to index 5.
    ASSERT_EQ(menu->sections().size(), 6u);
    // Editing mode is what permits reordering: on while all shows are closed, off once section 2
    // opens, and on again after section 4 is closed.
    EXPECT_TRUE(table->isEditing());
    // A closed show still has one row, its own title row at index 0. Opening adds the sub-items
    // below it, so 7 rows in section 2 mean one title and six sub-items.
    for (long s = 0; s < 6; ++s) EXPECT_EQ(table->numberOfRowsInSection(s), 1);
    EXPECT_EQ(menu->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0)), 61);
    table->select(IndexPath::indexPathForRow(0, 2));
    EXPECT_EQ(table->numberOfRowsInSection(2), 7);
    EXPECT_EQ(menu->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(1, 2)), 50);
    EXPECT_FALSE(table->isEditing());
    EXPECT_EQ(menu->openSectionIndex(), 2);
    // Opening section 4 must also close section 2, which drops from 7 rows back to 1.
    table->select(IndexPath::indexPathForRow(0, 4));
    EXPECT_EQ(table->numberOfRowsInSection(2), 1);
    EXPECT_EQ(table->numberOfRowsInSection(4), 5);
    EXPECT_EQ(menu->openSectionIndex(), 4);
    // Tapping the title row of the show that is already open closes it and leaves no open section,
    // which the index reports as kNotFound.
    table->select(IndexPath::indexPathForRow(0, 4));
    EXPECT_EQ(table->numberOfRowsInSection(4), 1);
    EXPECT_EQ(menu->openSectionIndex(), ZTRShowsMenuViewController::kNotFound);
    EXPECT_TRUE(table->isEditing());
    EXPECT_EQ(menu->canMoveRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 3)), true);
    // With style None an editing table offers no delete or insert control, so the rows can only be
    // reordered.
    EXPECT_EQ(menu->editingStyleForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 3)),
              platform::UITableViewCellEditingStyle::None);

    // Each show is its own section, so the section part of the index path carries the order, not
    // the row. Moving section 5 to 0 pushes the former first show to second place.
    menu->moveRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 5), IndexPath::indexPathForRow(0, 0));
    Value stored = platform::UserDefaults::standard()->objectForKey("showsSectionKey");
    ASSERT_TRUE(stored.isArray());
    EXPECT_EQ(stored.at(0), Value("Dossary Files"));
    EXPECT_EQ(stored.at(1), Value("ZTR Night Desk"));
    // The new order has to agree in three places: the stored defaults, the menu's own section list
    // and the shared user. The colour is looked up by show name, so it travels with the show and
    // does not stay at the position.
    EXPECT_EQ(menu->sectionInfoArray()[0]->sectionName(), "Dossary Files");
    EXPECT_TRUE(menu->sectionInfoArray()[0]->sectionColor()->isEqual(*ZTRShowsMenuViewController::sectionColorFor("Dossary Files")));
    EXPECT_EQ(ZTRUser::sharedUser()->showsSection().at(0), Value("Dossary Files"));
}

TEST_F(ShowsPhoneScreenTest, ASubItemPushesTheShowPageOnTheFrontAndShowsIt) {
    openShowsMenu();
    auto table = menu->showsMenuTableView();
    table->select(IndexPath::indexPathForRow(0, 1));
    // Row 0 is the show's title row, so row 3 is its third sub-item. The section has to be opened
    // first, or this row does not exist.
    table->select(IndexPath::indexPathForRow(3, 1));
    advance(1);
    // Menu keys join the show name and the item name with a hyphen. The same key appears in the
    // log, as the front's menu item and as input to the show parameters.
    EXPECT_TRUE(log->contains("shows menu item: ZTR Sun Row-Side Stage"));
    auto shown = std::dynamic_pointer_cast<ZTRShowMainViewController>(front->topViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->showParameters()["showSlug"], Value("ztr-sun-row/the-side-stage/"));
    EXPECT_EQ(front->menuItem(), std::optional<std::string>("ZTR Sun Row-Side Stage"));
    EXPECT_EQ(front->menuType(), std::optional<std::string>("Shows"));
    EXPECT_EQ(reveal->frontViewPosition(), platform::FrontViewPositionLeft);

    // A sub-item only the settings name: logged, nothing pushed, the front panel shown again.
    std::size_t depth = front->viewControllers().size();
    // The front panel is at its left position here, so it is first moved aside. Otherwise the last
    // check would hold even if choosing the item did nothing to the panel.
    reveal->revealToggle(false);
    table->select(IndexPath::indexPathForRow(6, 1));
    advance(1);
    EXPECT_TRUE(log->contains("No such item - ZTR Sun Row-Encore"));
    // An upper bound, not equality: the show page pushed earlier is no longer on top afterwards,
    // so the stack may have become shorter.
    EXPECT_LE(front->viewControllers().size(), depth);
    EXPECT_FALSE(std::dynamic_pointer_cast<ZTRShowMainViewController>(front->topViewController()));
    EXPECT_EQ(reveal->frontViewPosition(), platform::FrontViewPositionLeft);
}

// Mode 1 goes to the next show and mode 0 to the previous one, opening that show's first sub-item.
// From section 3, one step forward gives Verandah Hour, two steps back give Quorrel Report, and
// two forward return to Verandah Hour. One more would reach Dossary Files, so the selected title
// stays as it was.
TEST_F(ShowsPhoneScreenTest, SwipingOpensTheFirstSectionOfTheNeighbouringShow) {
    openShowsMenu();
    auto table = menu->showsMenuTableView();
    table->select(IndexPath::indexPathForRow(0, 3));
    table->select(IndexPath::indexPathForRow(2, 3));
    menu->showControllerWithSwipeMode(1);
    auto shown = std::dynamic_pointer_cast<ZTRShowMainViewController>(front->topViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->showParameters()["showSlug"], Value("verandah-hour/latest-clips/"));
    menu->showControllerWithSwipeMode(0);
    menu->showControllerWithSwipeMode(0);
    EXPECT_EQ(std::dynamic_pointer_cast<ZTRShowMainViewController>(front->topViewController())->showParameters()["showSlug"],
              Value("quorrel-report/main/"));
    // Dossary Files has no sub-items in these settings: swiping onto it does nothing.
    menu->showControllerWithSwipeMode(1);
    menu->showControllerWithSwipeMode(1);
    EXPECT_EQ(menu->selectSectionTitle(), std::optional<std::string>("Verandah Hour"));
    menu->showControllerWithSwipeMode(1);
    EXPECT_EQ(menu->selectSectionTitle(), std::optional<std::string>("Verandah Hour"));
}

TEST_F(ShowsPhoneScreenTest, OnThePadTheMenuKeyPicksTheScreen) {
    // The device kind is switched before the menu is opened, so everything built afterwards sees a
    // pad.
    usePad();
    openShowsMenu();
    struct Case {
        const char* key;
        const char* screen;
    } cases[] = {
        {"Quorrel Report-Archive", "ZTRShowArchiveFormatViewController_iPad"},
        {"Capitol Table-Sunday Line-up", "ZTRShowRundownViewController_iPad"},
        {"Verandah Hour-On Twitter", "ZTRShowTwitterMainViewController_iPad"},
        {"ZTR Sun Row-Side Stage", "ZTRShowViewController_iPad"},
    };
    // All cases share one menu and one front controller, so the top screen after each pass must be
    // the one just chosen.
    for (const auto& c : cases) {
        menu->selectContentItem(c.key);
        auto top = front->topViewController();
        ASSERT_TRUE(top) << c.key;
        EXPECT_EQ(top->className(), c.screen);
        EXPECT_EQ(front->menuType(), std::optional<std::string>("ZTRShow_iPad"));
        // Only screens derived from the common pad base class expose show parameters; for any
        // other class this check is skipped.
        if (auto target = std::dynamic_pointer_cast<ZTRBaseShowViewController_iPad>(top)) {
            EXPECT_FALSE(target->showParameters()["showName"].isNone()) << c.key;
        }
    }
    // Relies on Side Stage being the last entry in the table above: the loop leaves its screen on
    // top. Reordering the cases would break this line.
    EXPECT_EQ(std::dynamic_pointer_cast<ZTRBaseShowViewController_iPad>(front->topViewController())->showParameters()["showSlug"],
              Value("ztr-sun-row/the-side-stage/"));
    menu->selectContentItem("Capitol Table-Encore");
    EXPECT_TRUE(log->contains("No such item - Capitol Table-Encore"));
}

TEST_F(ShowsPhoneScreenTest, TheShowsStartPageOpensTheReadersFirstShow) {
    // The start page follows the stored order of shows, so Dossary Files must open although the
    // default menu order puts it last.
    ZTRUser::sharedUser()->setShowsSection(Value::array({"Dossary Files", "ZTR Night Desk"}));
    auto start = ZTRFrontContentNavigationController::make();
    start->loadStartPage(std::string("Shows"));
    // This local hides the fixture's member of the same name for the rest of the test.
    auto page = std::dynamic_pointer_cast<ZTRShowMainViewController>(start->topViewController());
    ASSERT_TRUE(page);
    EXPECT_EQ(page->showParameters()["showSlug"], Value("dossary-files/main/"));
    // The stored order is kept while the device changes, and a new navigation controller is made
    // so that the start page is chosen again, this time for the pad.
    usePad();
    auto padStart = ZTRFrontContentNavigationController::make();
    padStart->loadStartPage(std::string("Shows"));
    auto grid = std::dynamic_pointer_cast<ZTRShowViewController_iPad>(padStart->topViewController());
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->showParameters()["showName"], Value("dossary-files"));
}

// --- The page, its sub-menu and container ---

TEST_F(ShowsPhoneScreenTest, ThePageBrandsTheBarByScreenWidth) {
    // The 360-point case covers a width without values of its own: it shares the insets and plain
    // background of 375 but the logo position of 320.
    struct Case {
        double width, height;
        platform::UIEdgeInsets insets;
        double logoX;
        const char* background;
    } cases[] = {
        {414, 736, {0, -20, 0, 29}, 97, "capitoltable-headerBackground6Plus"},
        {375, 667, {0, -16, 0, 26}, 77, "capitoltable-headerBackground"},
        {320, 568, {0, -18, 0, 26}, 50, "capitoltable-headerBackground5"},
        {360, 640, {0, -16, 0, 26}, 50, "capitoltable-headerBackground"},
    };
    for (const auto& c : cases) {
        // Has to come before the listing opens, because the bar is laid out for the screen size in
        // force at that time.
        phoneScreen(c.width, c.height);
        openListing("Capitol Table-Latest Clips");
        ASSERT_TRUE(page);
        // Only the left and right insets are compared; the top and bottom values in the table are
        // not checked.
        EXPECT_EQ(page->sidebarMenuImageInsets().left, c.insets.left) << c.width;
        EXPECT_EQ(page->sidebarMenuImageInsets().right, c.insets.right) << c.width;
        EXPECT_EQ(page->logoHeaderView()->frame().origin.x, c.logoX) << c.width;
        EXPECT_EQ(page->logoHeaderView()->tag(), 107);
        // The background is set on the navigation controller's bar, not on the page, whereas the
        // logo is the page's own title view.
        auto bar = navigation->navigationBar();
        EXPECT_EQ(bar->backgroundImageForBarMetrics(platform::UIBarMetrics::Default)->name(), c.background);
        EXPECT_FALSE(bar->isTranslucent());
        EXPECT_EQ(page->navigationItem()->titleView(), page->logoHeaderView());
    }
}

TEST_F(ShowsPhoneScreenTest, TheSubMenuOpensOverAFadeAndAChoicePushesANewPage) {
    openShowsMenu();
    menu->selectContentItem("Quorrel Report-This Week");
    advance(1);
    page = std::dynamic_pointer_cast<ZTRShowMainViewController>(front->topViewController());
    ASSERT_TRUE(page);
    settle();
    auto button = page->showHideButton();
    // The button's tag doubles as the sub-menu state: 300 while closed, 400 while open.
    EXPECT_EQ(button->tag(), 300);
    EXPECT_TRUE(page->ZTRShowsSubMenuContainer()->isHidden());
    button->tap();
    advance(1);
    EXPECT_EQ(button->tag(), 400);
    EXPECT_FALSE(page->ZTRShowsSubMenuContainer()->isHidden());
    // Six sub-items at 41 points each give 246. The row count and row height are checked
    // separately below, so a change to either one must be matched here.
    EXPECT_EQ(page->ZTRShowsSubMenuContainer()->frame().size.height, 41 * 6);
    EXPECT_EQ(button->image()->name(), "caret-up-30x30-");
    auto container = page->containerVC();
    // The fade is found by its tag in the container's view. Later its absence under the same tag
    // shows that closing the sub-menu removed it.
    auto overlay = container->view()->viewWithTag(1000);
    ASSERT_TRUE(overlay);
    double red = 0, green = 0, blue = 0, alpha = 0;
    overlay->backgroundColor()->getRed(&red, &green, &blue, &alpha);
    EXPECT_DOUBLE_EQ(alpha, 0.75);

    auto subMenu = page->showsSubMenuViewController();
    auto subTable = subMenu->showsSubMenuTableView();
    EXPECT_EQ(subTable->numberOfRowsInSection(0), 6);
    EXPECT_EQ(subMenu->heightForRowAtIndexPath(*subTable, IndexPath::indexPathForRow(0, 0)), 41);
    // Unlike the main menu, this table has no title row, so row 2 is the third sub-item.
    subTable->select(IndexPath::indexPathForRow(2, 0));
    advance(1);
    auto next = std::dynamic_pointer_cast<ZTRShowMainViewController>(front->topViewController());
    ASSERT_TRUE(next);
    // A choice builds a new page and does not reload the current one.
    EXPECT_NE(next, page);
    EXPECT_EQ(next->showParameters()["showSlug"], Value("quorrel-report/overtime/"));
    EXPECT_EQ(front->viewControllers().size(), 3u);  // the page is pushed above the current one
    // The page left underneath must have closed its sub-menu, so that going back does not reveal
    // it still open.
    EXPECT_TRUE(page->ZTRShowsSubMenuContainer()->isHidden());

    // The side-menu button closes the sub-menu and opens the side menu.
    next->showHideButton()->tap();
    advance(1);
    next->sidebarMenuButton()->tap();
    advance(1);
    EXPECT_EQ(next->showHideButton()->tag(), 300);
    EXPECT_FALSE(next->containerVC()->view()->viewWithTag(1000));
    EXPECT_EQ(reveal->frontViewPosition(), platform::FrontViewPositionRight);
}

TEST_F(ShowsPhoneScreenTest, TheContainerShowsOneFormatAndIgnoresSwapsWhileOneRuns) {
    page = std::dynamic_pointer_cast<ZTRShowMainViewController>(
        show("ZTRShow", "ZTRShow", ZTRShowParameters::getShowParameter_iPhone(Value("Capitol Table-Sunday Line-up"))));
    ASSERT_TRUE(page);
    auto container = page->containerVC();
    // The first format is picked from the show parameters. Segue identifiers are the format name
    // plus "Segue", while swapViewControllers takes the bare name.
    EXPECT_EQ(container->currentSegueIdentifier(), std::optional<std::string>("RundownFormatSegue"));
    auto rundown = container->ZTRShowRundownFormatVC();
    ASSERT_TRUE(rundown);
    EXPECT_FALSE(container->transitionInProgress());
    container->swapViewControllers(Value("ArchiveFormat"));
    // Time must pass for the swap to finish; a second swap sent during the transition would be
    // dropped.
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<ZTRShowArchiveFormatViewController>(container->currentChild()));
    container->swapViewControllers(Value("RundownFormat"));
    advance(1);
    EXPECT_EQ(container->currentChild(), rundown);  // made once, kept
    container->swapViewControllers(Value("SlideFormat"));
    EXPECT_TRUE(log->contains("No such menu item - SlideFormat"));
    // An unknown format name is logged and leaves the present child in place, so the container is
    // never emptied by a bad name.
    EXPECT_EQ(container->currentChild(), rundown);

    // A swap asked for while a child is being added does nothing.
    auto guarded = std::make_shared<ShowsReentrantContainer>();
    // Set before the view loads, since the container chooses its format from these parameters.
    guarded->setShowParameters(ZTRShowParameters::getShowParameter_iPhone(Value("Capitol Table-Latest Clips")));
    // The factory hands out this one instance, so the test can read its flag after the storyboard
    // has instantiated it. The lambda holds a shared reference for as long as it stays registered.
    platform::UIStoryboard::registerController("ZTRShow", "ReentrantContainer", [guarded] { return guarded; });
    // Segues are registered per scene, so this extra scene needs its own. MainFormat is registered
    // too although it must not run: without it, the nested swap could fail for lack of a segue and
    // the test would prove nothing about the guard.
    for (auto [segue, destination] : {std::pair{"ArchiveFormatSegue", "ArchiveFormat"}, {"MainFormatSegue", "MainFormat"}}) {
        platform::UIStoryboard::SegueDefinition definition;
        definition.destination = destination;
        definition.kind = platform::UIStoryboardSegueKind::Custom;
        definition.factory = [](const std::string& identifier, const std::shared_ptr<platform::UIViewController>& source,
                                const std::shared_ptr<platform::UIViewController>& target) {
            return std::static_pointer_cast<platform::UIStoryboardSegue>(
                std::make_shared<ZTRShowEmptySegue>(identifier, source, target));
        };
        platform::UIStoryboard::registerSegue("ZTRShow", "ReentrantContainer", segue, definition);
    }
    auto made = platform::UIStoryboard::storyboardWithName("ZTRShow")->instantiateViewControllerWithIdentifier("ReentrantContainer");
    // Confirms that the storyboard gave back the prepared object and not another container.
    ASSERT_EQ(made, guarded);
    guarded->loadViewIfNeeded();
    // The outer swap reaches the override, which sees the flag raised and asks for MainFormat.
    // That request is dropped, the base class goes on with the archive, and the flag is down again
    // at the end.
    guarded->swapViewControllers(Value("ArchiveFormat"));
    EXPECT_TRUE(guarded->sawTransitionInProgress);
    EXPECT_EQ(guarded->currentSegueIdentifier(), std::optional<std::string>("ArchiveFormatSegue"));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZTRShowArchiveFormatViewController>(guarded->currentChild()));
    // The ignored swap must not even have created its child, not merely failed to show it.
    EXPECT_FALSE(guarded->ZTRShowMainFormatVC());
    EXPECT_FALSE(guarded->transitionInProgress());
}

// --- The listing ---

TEST_F(ShowsPhoneScreenTest, TheListingLoadsItsSectionWithAnAdRowAndTracksShowDoor) {
    auto listing = openListing("Quorrel Report-This Week");
    ASSERT_TRUE(listing);
    // Four items plus the ad row, which comes last at index 4.
    EXPECT_EQ(listing->numberOfRowsInSection(*listing->videosTableView(), 0), 5);
    EXPECT_EQ(platform::KitRecorder::shared()->count("MarketingAnalytics", "trackState"), 1u);
    EXPECT_TRUE(lastArgument("MarketingAnalytics", "trackState") ==
                Value("Show Door"));
    auto text = screenText();
    EXPECT_NE(text.find("Quorrel Report: December 16"), std::string::npos) << text;
    EXPECT_NE(text.find("[image: quorrelreport-bookmarks]"), std::string::npos) << text;
    // Finding the text at position 0 makes this a prefix check: the path is fixed, while the query
    // after the question mark may vary.
    EXPECT_EQ(showTargets().front().find("/api/v1/shows/quorrel-report/main/?"), 0u);
}

TEST_F(ShowsPhoneScreenTest, AnEmptySectionShowsTheAdRowAloneAndBannersNeedAnInfoSlug) {
    // Replaces the section's usual reply, so it must be in place before the listing asks for it.
    // Its info block has no slug, which is why no banner is requested below.
    server.get("/api/v1/shows/dossary-files/main/", Reply::json(R"({"response": {"info": {"numReturned": 0}, "data": []}})"));
    auto listing = openListing("Dossary Files-This Week");
    ASSERT_TRUE(listing);
    auto table = listing->videosTableView();
    EXPECT_EQ(listing->numberOfRowsInSection(*table, 0), 1);
    auto cell = listing->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(cell->reuseIdentifier(), "AdCell");
    EXPECT_EQ(bannerRequests(), 0u);

    // With an info slug the ad row asks once for its banner, also when its cell is shown again.
    auto withSlug = openListing("Quorrel Report-This Week");
    auto adTable = withSlug->videosTableView();
    // The ad row lies below the visible cards, so its cell is only built, and its banner only
    // requested, once it is scrolled into view.
    adTable->scrollToRowAtIndexPath(IndexPath::indexPathForRow(4, 0), platform::UITableViewScrollPosition::Top, false);
    adTable->layoutIfNeeded();
    advance(2);
    EXPECT_EQ(bannerRequests(), 1u);
    Value unit = lastArgument("AdServing", "loadBanner");
    // The unit path ends in the show's slug.
    EXPECT_EQ(unit, Value("/7319/appaw-ztrnews/quorrel-report"));
    // Reloading builds the ad cell again, yet the total must stay at 1, so the listing has to
    // remember that it already asked.
    adTable->reloadData();
    adTable->layoutIfNeeded();
    advance(2);
    EXPECT_EQ(bannerRequests(), 1u);
}

TEST_F(ShowsPhoneScreenTest, RowHeightsFollowTheScreen) {
    // Width alone does not decide the height: at 320 points wide, a 480-point screen gives 416 and
    // a 568-point one gives 440. The 360 by 640 screen also gets 440.
    struct Case {
        double width, height, row;
    } cases[] = {{320, 480, 416}, {320, 568, 440}, {375, 667, 537}, {414, 736, 600}, {360, 640, 440}};
    for (const auto& c : cases) {
        phoneScreen(c.width, c.height);
        EXPECT_EQ(ZTRShowMainFormatViewController::rowHeight(), c.row) << c.width << "x" << c.height;
    }
}

TEST_F(ShowsPhoneScreenTest, CentreButtonsAndTranscriptsBySection) {
    auto listing = openListing("Quorrel Report-This Week");
    ASSERT_TRUE(listing);
    auto video = card(*listing, 0);
    // The centre button carries what its action needs. For a video that is the media id; for a
    // gallery, further down, the same field holds the gallery's slug.
    EXPECT_EQ(video->centerButton()->videoPID(), "ZtrVid5401qRm");
    EXPECT_EQ(video->centerButton()->backgroundImageForState(platform::UIControlStateNormal)->name(), "quorrelreport-video");
    EXPECT_FALSE(video->transcriptButton()->isHidden());
    EXPECT_EQ(video->transcriptButton()->slug(), "quorrel-report-december-16-v5401");
    // Two alternative layouts, of which one is active: three buttons when there is a transcript,
    // two when it is hidden.
    EXPECT_TRUE(video->threeButtonsVisible()->isActive());
    EXPECT_FALSE(video->twoButtonsVisible()->isActive());
    // This item has no transcript text, so the button disappears and the layout falls back to two
    // buttons.
    auto withoutBody = card(*listing, 2);
    EXPECT_TRUE(withoutBody->transcriptButton()->isHidden());
    EXPECT_TRUE(withoutBody->twoButtonsVisible()->isActive());

    // A transcript opens in the ordinary article screen with the video's slug; the isTranscript
    // value is what tells the two uses apart.
    listing->transcriptPressed(video->transcriptButton());
    auto transcript = opened();
    ASSERT_TRUE(transcript);
    EXPECT_EQ(transcript->className(), "ZTRNews/ArticleAsset");
    EXPECT_EQ(transcript->set["slug"], Value("quorrel-report-december-16-v5401"));
    EXPECT_EQ(transcript->set["isTranscript"], Value(true));

    // The key is still show name, hyphen, item name; here the item's own name happens to repeat
    // the show's.
    auto overtime = openListing("Quorrel Report-Quorrel Report Overtime");
    auto article = card(*overtime, 1);
    EXPECT_EQ(article->centerButton()->contentType(), "content_article");
    EXPECT_EQ(article->centerButton()->backgroundImageForState(platform::UIControlStateNormal)->name(), "quorrelreport-article");
    EXPECT_TRUE(article->transcriptButton()->isHidden());
    overtime->inVideoPressed(article->centerButton());
    EXPECT_EQ(opened()->className(), "ZTRNews/ArticleAsset");

    auto galleries = openListing("Verandah Hour-Galleries");
    auto gallery = card(*galleries, 1);
    EXPECT_EQ(gallery->centerButton()->videoPID(), "verandah-hour-birds-of-winter-g5302");
    // The button remembers its row, and the opened gallery receives that same number as its index.
    EXPECT_EQ(gallery->centerButton()->index(), 1);
    galleries->didSelectRowAtIndexPath(*galleries->videosTableView(), IndexPath::indexPathForRow(1, 0));
    auto pushed = opened();
    ASSERT_TRUE(pushed);
    EXPECT_EQ(pushed->className(), "ZTRPhotos/Gallery");
    EXPECT_EQ(pushed->set["index"], Value(1));
    EXPECT_EQ(pushed->set["photosList"].count(), 4u);
}

TEST_F(ShowsPhoneScreenTest, ARowOpensThePlayerWithTheShowsInputs) {
    auto listing = openListing("Capitol Table-Latest Clips");
    ASSERT_TRUE(listing);
    listing->didSelectRowAtIndexPath(*listing->videosTableView(), IndexPath::indexPathForRow(1, 0));
    auto player = opened();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->className(), "VODPlayer/VODPlayerVC");
    EXPECT_EQ(player->set["PID"], Value("ZtrVid6901"));
    EXPECT_EQ(player->set["showAsset"], Value(true));
    EXPECT_EQ(player->set["topicSlug"], Value("Capitol Table"));  // the topic's name, as the row sends it
    EXPECT_EQ(player->set["topicPathSlug"], Value("capitol-table/latest-clips/"));  // no topic path: the section
    EXPECT_EQ(player->set["showParameters"]["showSlug"], Value("capitol-table/latest-clips/"));
    // A centre button without a media id logs and presents nothing.
    navigation->topViewController()->dismissViewControllerAnimated(false);
    // A new button has neither title nor media id, so both parts of the log line are empty. That
    // explains the two spaces after "Video:" in the expected text.
    auto button = std::make_shared<ZTRButton>();
    listing->playVideo(button);
    advance(1);
    EXPECT_FALSE(navigation->topViewController()->presentedViewController());
    EXPECT_TRUE(log->contains("Video:  with PID: "));
}

TEST_F(ShowsPhoneScreenTest, TheAppsOwnPlayerTakesTheShowsInputs) {
    // Must run before the row is tapped: from then on the storyboard supplies the real player
    // class, so the test casts the presented controller and does not use opened().
    ZTRPlayerScreens::registerInStoryboards();
    auto listing = openListing("Quorrel Report-This Week");
    ASSERT_TRUE(listing);
    listing->didSelectRowAtIndexPath(*listing->videosTableView(), IndexPath::indexPathForRow(0, 0));
    advance(1);
    auto player = std::dynamic_pointer_cast<VODPlayerViewController>(navigation->topViewController()->presentedViewController());
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isShowAsset());
    EXPECT_EQ(player->showParameters()["showSlug"], Value("quorrel-report/main/"));
    // Closes the player and lets time pass, so it is no longer presented when the test ends.
    player->dismissViewControllerAnimated(false);
    advance(1);
}

TEST_F(ShowsPhoneScreenTest, BookmarkingStoresOnceWithoutGalleryPermalinks) {
    auto galleries = openListing("Verandah Hour-Galleries");
    ASSERT_TRUE(galleries);
    auto cell = card(*galleries, 0);
    galleries->bookmarkPressed(cell->bookmarkButton());
    // The second press must not act as a toggle: the bookmark file remains, the icon stays on and
    // only one action is tracked.
    galleries->bookmarkPressed(cell->bookmarkButton());
    // Bookmark files are looked up by the item's slug.
    Value stored = ZTRUser::readBookmarkFile("verandah-hour-garden-tour-g5301");
    ASSERT_TRUE(stored.isDictionary());
    EXPECT_TRUE(stored["permalink"].isNone());
    EXPECT_TRUE(stored["mpxPublicId"].isNone());
    EXPECT_EQ(stored["typeName"], Value("content_gallery"));
    EXPECT_EQ(cell->bookmarkButton()->currentImage()->name(), "verandahhour-bookmarksOn");
    EXPECT_EQ(platform::KitRecorder::shared()->count("MarketingAnalytics", "trackAction"), 1u);
}

TEST_F(ShowsPhoneScreenTest, ADragComesToRestAtTheTopOfACard) {
    auto listing = openListing("ZTR Night Desk-Latest Clips");
    ASSERT_TRUE(listing);
    auto table = listing->videosTableView();
    // Cards are 537 points high on this screen, so valid rests are 0, 537, 1074 and so on. Moving
    // down, a target of 600 goes on to the next top, 1074; moving up from 700, the same target
    // settles on 537, the top of the card it lies in. Moving up from 1200 to 1100 likewise gives
    // 1074.
    struct Case {
        double current, target, rest;
    } cases[] = {{0, 600, 1074}, {700, 600, 537}, {0, 0, 0}, {1200, 1100, 1074}};
    for (const auto& c : cases) {
        // The velocity passed below is zero throughout, so the direction can only come from
        // comparing this offset with the target.
        table->setContentOffset({0, c.current});
        platform::CGPoint target{0, c.target};
        // The target is passed by reference and rewritten by the call; the check reads the changed
        // value.
        listing->scrollViewWillEndDragging(*table, {0, 0}, target);
        EXPECT_EQ(target.y, c.rest) << c.current << " -> " << c.target;
    }
}

// --- Line-up, archive and timeline formats ---

TEST_F(ShowsPhoneScreenTest, TheLineUpListsItsSegmentsBetweenTitleAndAdRows) {
    auto rundown = openFormat<ZTRShowRundownFormatViewController>(
        "ZTR Sun Row-The Rundown", [](ZTRShowRundownFormatViewController& r) { return !r.rundownTableView()->isHidden(); });
    ASSERT_TRUE(rundown);
    auto table = rundown->rundownTableView();
    long count = static_cast<long>(rundown->rundownList().count());
    EXPECT_EQ(rundown->titleString(), "The Rundown");
    // Row 0 is the title, rows 1 to count are the segments, and row count + 1 is the ad.
    EXPECT_EQ(rundown->numberOfRowsInSection(*table, 0), count + 2);
    EXPECT_EQ(rundown->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0)), 57);
    EXPECT_EQ(rundown->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(count + 1, 0)), 290);
    for (long row = 1; row <= count; ++row) {
        double height = *rundown->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(row, 0));
        // Segment rows grow in steps of 21 points with a minimum of two steps, so 42 and 63 are
        // possible heights but 21 is not.
        EXPECT_EQ(static_cast<long>(height) % 21, 0) << row;
        EXPECT_GE(height, 42) << row;
    }
    // Row 1 is the first segment because the title takes row 0. It is a video and opens the
    // player, while the second segment is an article.
    rundown->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(1, 0));
    auto player = opened();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->set["PID"], Value("ZtrVid5001sRw"));
    EXPECT_EQ(player->set["is360"], Value(false));
    navigation->topViewController()->dismissViewControllerAnimated(false);
    rundown->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(2, 0));
    EXPECT_EQ(opened()->className(), "ZTRNews/ArticleAsset");

    server.get("/api/v1/shows/capitol-table/line-up/", Reply::json(R"({"response": {"info": {}, "data": []}})"));
    auto empty = openFormat<ZTRShowRundownFormatViewController>(
        "Capitol Table-Sunday Line-up", [](ZTRShowRundownFormatViewController& r) { return !r.rundownTableView()->isHidden(); });
    // The title is available even though the reply holds no segments, and the title and ad rows
    // remain, giving 0 + 2 rows.
    EXPECT_EQ(empty->titleString(), "Sunday Line-up");
    EXPECT_EQ(empty->numberOfRowsInSection(*empty->rundownTableView(), 0), 2);
}

TEST_F(ShowsPhoneScreenTest, AFailedLoadShowsRequestError) {
    // The page is opened with show() and not openListing(), whose condition is a visible table and
    // would never be met after this reply.
    server.get("/api/v1/shows/ztr-night-desk/interviews/", Reply::withStatus(500));
    page = std::dynamic_pointer_cast<ZTRShowMainViewController>(
        show("ZTRShow", "ZTRShow", ZTRShowParameters::getShowParameter_iPhone(Value("ZTR Night Desk-Interviews")),
             [&] { return navigation->topViewController()->presentedViewController() != nullptr || false; }));
    advance(1);
    auto listing = std::dynamic_pointer_cast<ZTRShowMainFormatViewController>(page->containerVC()->currentChild());
    ASSERT_TRUE(listing);
    // The alert is presented by the format child, not by the page or the navigation controller, so
    // the wait looks there.
    EXPECT_TRUE(runUntil([&] { return listing->presentedViewController() != nullptr; }));
    advance(1);
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(listing->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request error");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_TRUE(listing->videosTableView()->isHidden());
}

TEST_F(ShowsPhoneScreenTest, TheArchiveOpensTheCompanionAppsProductSheet) {
    struct Case {
        const char* key;
        double height;
        const char* storeId;
    } cases[] = {{"Quorrel Report-Archive", 1940, "731402586"}, {"Dossary Files-Archive", 1850, "731402594"}};
    for (const auto& c : cases) {
        // No readiness condition is given, so the helper just settles before returning.
        auto archive = openFormat<ZTRShowArchiveFormatViewController>(c.key);
        ASSERT_TRUE(archive);
        auto table = archive->tblArchiveFormat();
        EXPECT_EQ(archive->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0)), c.height);
        // Each show's button has its own handler. Any key without "Dossary" takes the other one,
        // so a further show in the table would need its own branch.
        if (std::string(c.key).find("Dossary") != std::string::npos) archive->GetTheAppPressedDF();
        else archive->GetTheAppPressedQR();
        advance(1);
        EXPECT_EQ(lastArgument("StoreReview", "loadProduct"), Value(c.storeId));
        auto sheet = std::dynamic_pointer_cast<platform::StoreProductViewController>(archive->presentedViewController());
        ASSERT_TRUE(sheet) << c.key;
        // Ends the sheet through its own done action; the archive must then have nothing
        // presented, which leaves the next pass a clean start.
        sheet->done();
        advance(1);
        EXPECT_FALSE(archive->presentedViewController());
    }
}

TEST_F(ShowsPhoneScreenTest, TheTimelineIsTheStoredHandlesAccount) {
    // The answer is scripted before the page opens, because opening it is what starts the timeline
    // request.
    platform::KitScript::shared()->script("SocialNetwork", "userTimeline",
                                          platform::KitAnswer::success(json(R"([{"author": "ZTRSunRow", "text": "Morning!", "date": "Dec 16"}])")));
    auto timeline = openFormat<ZTRShowTwitterFormatUIViewController2>("ZTR Sun Row-The News Room");
    ASSERT_TRUE(timeline);
    EXPECT_EQ(timeline->timelineDataSource()->screenName(), "ZTRSunRow");
    // The posts arrive after the child has been returned, so the test waits for them before
    // reading the screen text.
    EXPECT_TRUE(runUntil([&] { return timeline->posts().count() == 1; }));
    EXPECT_NE(screenText().find("Morning!"), std::string::npos);
    // A second show must bring its own account name, which rules out a fixed or left-over handle.
    auto second = openFormat<ZTRShowTwitterFormatUIViewController2>("Capitol Table-On Twitter");
    EXPECT_EQ(second->timelineDataSource()->screenName(), "CapitolTable");
}

}  // namespace
}  // namespace ztr::test
