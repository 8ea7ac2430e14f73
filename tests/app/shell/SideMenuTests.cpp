/*
 * Drives the side menu inside a running shell and checks which screen comes up, which parameters
 * it receives and where the reveal controller stands afterwards. Tests call showShell first, then
 * act through newsMenu or its table, and read the results from the fake on top of the front stack,
 * the log or the stored section order. Whether fakes are registered is part of the setup: one test
 * leaves them out to see an unavailable screen. Sections are found by name at the moment of use,
 * because the menu can be reordered.
 */
#include <gtest/gtest.h>

#include "main/ZTRUser.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableViewCell.h"
#include "tests/app/shell/ShellTestSupport.h"

using platform::IndexPath;
using platform::UITableViewUpdate;
using platform::Value;

namespace {

class SideMenuTest : public ztr::test::ShellTest {
protected:
    std::shared_ptr<platform::UITableView> table() { return newsMenu->showsMenuTableView(); }
    // A name that is not in the menu gives the section count, one past the last valid index,
    // rather than -1. The index holds only until the next reorder, so look it up again after a
    // move.
    long sectionOf(const std::string& name) {
        const auto& s = newsMenu->sections();
        return static_cast<long>(std::find(s.begin(), s.end(), name) - s.begin());
    }
    // Reads the order from the shared user instead of the menu, so comparing it with the expected
    // order shows that a move was stored and not just displayed.
    std::vector<std::string> storedOrder() {
        std::vector<std::string> out;
        auto stored = ZTRUser::sharedUser()->newsSection();
        for (std::size_t i = 0; i < stored.count(); ++i) out.push_back(stored[i].stringValue());
        return out;
    }
};

// One menu choice and its expected outcome. The screen is written as "storyboard/identifier", the
// name registerScreen gives its fakes; menuItem is compared with the front controller's value, the
// other strings with the fake's fields.
struct SideMenuItemCase {
    std::string item;
    bool pad;
    std::string screen, newsType, doorType, backString, menuItem;
};

}  // namespace

// Each item opens its screen with the door's parameters and closes the rear menu.
TEST_F(SideMenuTest, ItemsOpenTheirScreens) {
    // The Tallybook rows show the naming rules. "Tallybook-Latest" opens the whole topic, while
    // "Tallybook-Small Business" opens a sub-topic whose door type has a hyphen for the space and
    // whose back string keeps the space. On the pad the news type gains "_iPad", and the item
    // "Video" is reported as "Videos".
    const SideMenuItemCase cases[] = {
        {"Latest", false, "ZTRNews/News", "feature", "latest", "Latest", "Latest"},
        {"Popular", false, "ZTRNews/Popular", "popular", "popular", "Popular", "Popular"},
        {"Video", false, "ZTRVideos/NewsVideos", "", "", "", "Video"},
        {"Video", true, "ZTRVideos_iPad/NewsVideos_iPad", "", "", "", "Videos"},
        {"Tallybook-Latest", false, "ZTRNews/News", "topic", "tallybook", "Tallybook", "Tallybook"},
        {"Tallybook-Small Business", false, "ZTRNews/News", "TallybookSubTopic", "Tallybook-Small-Business",
         "Tallybook-Small Business", "Tallybook"},
        {"Tallybook-Markets", true, "ZTRNews_iPad/News_iPad", "TallybookSubTopic_iPad", "Tallybook-Markets",
         "Tallybook-Markets", "Tallybook"},
    };
    registerOtherScreens();
    showShell();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item + (c.pad ? " (pad)" : ""));
        // The idiom changes after the shell was built, so a pad row passes only if the menu looks
        // at the device when the item is selected.
        platform::UIDevice::configure(c.pad ? platform::UIUserInterfaceIdiom::Pad : platform::UIUserInterfaceIdiom::Phone);
        // The extra screen proves that a selection replaces what lies above the root. On the first
        // pass the stack goes from 1 to 2, on later ones from 2 to 3, and it must be exactly 2
        // after each selection.
        front->pushViewController(std::make_shared<ztr::test::ShellFakeScreen>("story"), false);
        // Opens the rear menu first; otherwise the final check for the left position would pass
        // without the selection having moved anything.
        reveal->revealToggle(false);
        newsMenu->selectContentItem(c.item);
        advance(1);
        ASSERT_EQ(front->viewControllers().size(), 2u);
        ASSERT_TRUE(top());
        EXPECT_EQ(top()->name, c.screen);
        EXPECT_EQ(top()->newsType, c.newsType);
        EXPECT_EQ(top()->doorType, c.doorType);
        EXPECT_EQ(top()->backString, c.backString);
        EXPECT_EQ(front->menuItem(), c.menuItem);
        EXPECT_EQ(reveal->frontViewPosition(), platform::FrontViewPositionLeft);
    }
}

TEST_F(SideMenuTest, UnknownAndMissingItems) {
    // No fakes are registered here, which is why choosing "US" below finds no screen.
    showShell();
    reveal->revealToggle(false);
    // An item outside the table is logged; the front panel still comes forward.
    newsMenu->selectContentItem("Weather");
    EXPECT_TRUE(log->contains("No such item - Weather"));
    EXPECT_EQ(reveal->frontViewPosition(), platform::FrontViewPositionLeft);
    // A screen not in the build changes nothing.
    reveal->revealToggle(false);
    newsMenu->selectContentItem("US");
    EXPECT_TRUE(log->contains("Screen ZTRNews/News is not available"));
    EXPECT_EQ(reveal->frontViewPosition(), platform::FrontViewPositionRight);
    EXPECT_EQ(front->viewControllers().size(), 1u);
}

TEST_F(SideMenuTest, SportsOpensOutsideAndNewslettersPresentsTheBrowser) {
    registerOtherScreens();
    showShell();
    // Sports leaves the app, so the menu must go on marking the section that was selected before.
    auto title = newsMenu->selectSectionTitle();
    ASSERT_TRUE(table()->select(IndexPath::indexPathForRow(0, sectionOf("Sports"))));
    EXPECT_EQ(platform::UIApplication::sharedApplication()->openedURLs().back(), "https://www.ztrnews.example/MWebZTRSports");
    EXPECT_EQ(newsMenu->selectSectionTitle(), title);
    ASSERT_TRUE(table()->select(IndexPath::indexPathForRow(0, sectionOf("Newsletters"))));
    advance(1);
    // The browser is presented by the menu controller itself, so the fixture's presented(), which
    // asks the front controller, would not find it.
    auto browser = std::dynamic_pointer_cast<ztr::test::ShellFakeScreen>(newsMenu->presentedViewController());
    ASSERT_TRUE(browser);
    EXPECT_EQ(browser->externalURL, "https://www.ztrnews.example/NewsLettersLink");
}

TEST_F(SideMenuTest, TallybookExpandsAndCollapses) {
    registerOtherScreens();
    showShell();
    long tallybook = sectionOf("Tallybook");
    // The table is in editing mode while Tallybook is closed and leaves it while the section is
    // open; both changes are checked below.
    EXPECT_TRUE(table()->isEditing());
    // Emptying the log makes entry 0 the first update caused by the tap that follows.
    table()->clearUpdateLog();
    ASSERT_TRUE(table()->select(IndexPath::indexPathForRow(0, tallybook)));
    // Nine rows are the section's own row and the eight sub-topics from SetUp; the insert
    // therefore lists eight index paths.
    EXPECT_EQ(table()->numberOfRowsInSection(tallybook), 9);
    EXPECT_FALSE(table()->isEditing());
    EXPECT_EQ(newsMenu->openSectionIndex(), tallybook);
    ASSERT_FALSE(table()->updateLog().empty());
    EXPECT_EQ(table()->updateLog()[0].kind, UITableViewUpdate::Kind::InsertRows);
    EXPECT_EQ(table()->updateLog()[0].animation, platform::UITableViewRowAnimation::Fade);
    EXPECT_EQ(table()->updateLog()[0].indexPaths.size(), 8u);

    // A sub-row opens its sub-topic door.
    ASSERT_TRUE(table()->select(IndexPath::indexPathForRow(5, tallybook)));
    // Row 0 is the section itself, so row 5 is the fifth sub-topic: Latest, Markets, Money, Work,
    // Small Business.
    advance(1);
    EXPECT_EQ(top()->doorType, "Tallybook-Small-Business");
    EXPECT_EQ(newsMenu->selectSectionTitle(), "Tallybook");
    EXPECT_TRUE(log->contains("shows menu item: Tallybook-Small Business"));

    table()->clearUpdateLog();
    ASSERT_TRUE(table()->select(IndexPath::indexPathForRow(0, tallybook)));
    EXPECT_EQ(table()->numberOfRowsInSection(tallybook), 1);
    EXPECT_TRUE(table()->isEditing());
    EXPECT_EQ(newsMenu->openSectionIndex(), ZTRShowsMenuViewController2::kNotFound);
    ASSERT_FALSE(table()->updateLog().empty());
    EXPECT_EQ(table()->updateLog()[0].kind, UITableViewUpdate::Kind::DeleteRows);
    EXPECT_EQ(table()->updateLog()[0].animation, platform::UITableViewRowAnimation::Bottom);
}

// The first section keeps its place; a move is stored and read back by the next start.
TEST_F(SideMenuTest, ReorderingIsStoredAndSurvivesARestart) {
    showShell();
    // The first section cannot be picked up at all, and its cell hides the drag handle to match.
    EXPECT_FALSE(table()->reorderRow(IndexPath::indexPathForRow(0, 0), IndexPath::indexPathForRow(0, 3)));
    auto firstCell = table()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
    ASSERT_TRUE(firstCell);
    EXPECT_TRUE(firstCell->contentView()->viewWithTag(ZTRShowsMenuViewController2::kHandleImageTag)->isHidden());
    auto defaults = newsMenu->sections();
    // A drop above the first section goes back where it started.
    ASSERT_TRUE(table()->reorderRow(IndexPath::indexPathForRow(0, 4), IndexPath::indexPathForRow(0, 0)));
    // The table accepts this drop, unlike the move refused above, but the order must come out
    // unchanged.
    EXPECT_EQ(newsMenu->sections(), defaults);

    // Both indexes are taken before the move, because the expected order is built from the old
    // positions.
    long crime = sectionOf("Crime");
    long us = sectionOf("US");
    ASSERT_TRUE(table()->reorderRow(IndexPath::indexPathForRow(0, crime), IndexPath::indexPathForRow(0, us)));
    auto expected = defaults;
    // Erasing before inserting makes "us" the final index of Crime. For example, A, US, B, Crime
    // with crime 3 and us 1 becomes A, US, B and then A, Crime, US, B.
    expected.erase(expected.begin() + crime);
    expected.insert(expected.begin() + us, "Crime");
    EXPECT_EQ(newsMenu->sections(), expected);
    EXPECT_EQ(storedOrder(), expected);
    auto label = table()->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, us))
                     ->contentView()->viewWithTagAs<platform::UILabel>(ZTRShowsMenuViewController2::kNameLabelTag);
    EXPECT_EQ(label->text(), "Crime");

    // The order of these steps imitates a restart. The defaults are flushed while the old objects
    // still exist, then the window and the singletons go, so the second shell can know the new
    // order only from what was stored.
    platform::UserDefaults::flushAll();
    window.reset();
    platform::resetSingletonsForTesting();
    showShell();
    EXPECT_EQ(newsMenu->sections(), expected);
}

TEST_F(SideMenuTest, SwipePagingSkipsSportsAndStopsAtTheEnds) {
    registerOtherScreens();
    showShell();
    auto order = newsMenu->sections();
    // The swipe checks depend on Sports standing directly after Crime, so this is asserted before
    // they run.
    ASSERT_EQ(order[static_cast<std::size_t>(sectionOf("Sports")) - 1], "Crime");
    table()->select(IndexPath::indexPathForRow(0, sectionOf("Crime")));
    advance(1);
    // Mode 1 moves to the next section and mode 0 to the previous one. From Crime the next would
    // be Sports, which opens outside the app, so paging goes on to Newsletters.
    newsMenu->showControllerWithSwipeMode(1);
    advance(1);
    EXPECT_EQ(newsMenu->selectSectionTitle(), "Newsletters");
    ASSERT_TRUE(newsMenu->presentedViewController());
    // Past the last section nothing happens.
    newsMenu->showControllerWithSwipeMode(1);
    EXPECT_EQ(newsMenu->selectSectionTitle(), "Newsletters");
    // Back over Sports to Crime.
    newsMenu->dismissViewControllerAnimated(false);
    advance(1);
    newsMenu->showControllerWithSwipeMode(0);
    EXPECT_EQ(newsMenu->selectSectionTitle(), "Crime");
    // Onto Tallybook from the section after it: its first sub-topic opens.
    table()->select(IndexPath::indexPathForRow(0, sectionOf("SciTech")));
    newsMenu->showControllerWithSwipeMode(0);
    advance(1);
    // The door type "tallybook" is the whole-topic door, the same one the item "Tallybook-Latest"
    // opens.
    EXPECT_EQ(top()->doorType, "tallybook");
    // Before the first section nothing happens.
    table()->select(IndexPath::indexPathForRow(0, 0));
    newsMenu->showControllerWithSwipeMode(0);
    EXPECT_EQ(newsMenu->selectSectionTitle(), order.front());
}
