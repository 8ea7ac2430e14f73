/*
 * Checks the rear menu: which list it opens on, how it swaps lists inside its container, and how
 * search and settings leave it. Each test builds the shell with showShell(), taps the rear menu's
 * buttons and lets time pass for animations. Screens from elsewhere exist only after
 * registerOtherScreens(), so leaving that call out is how a test gets missing screens. The start
 * page has to be stored before the shell is shown, as the first menu depends on it.
 */
#include <gtest/gtest.h>

#include "main/ZTRUser.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIView.h"
#include "tests/app/shell/ShellTestSupport.h"

using platform::Value;

namespace {

class RearMenuTest : public ztr::test::ShellTest {
protected:
    // Goes through rear on each call, so it stays right after a test shows the shell again.
    std::shared_ptr<ZTRContainerViewController> container() { return rear->containerVS(); }
    std::string childName() {
        auto fake = std::dynamic_pointer_cast<ztr::test::ShellFakeScreen>(container()->currentChild());
        return fake ? fake->name : container()->currentChild() ? container()->currentChild()->className() : "";
    }
};

}  // namespace

TEST_F(RearMenuTest, OpensOnTheMenuOfTheStartPage) {
    const std::tuple<std::optional<std::string>, std::string, std::string> cases[] = {
        {std::nullopt, "NEWS", "ZTRShowsMenuViewController2"},
        {"Shows", "SHOWS", "MainStoryboard_iPhone/ShowsMenu"},
        {"Live", "LIVE", "MainStoryboard_iPhone/LiveMenu"},
    };
    registerOtherScreens();
    for (const auto& [page, button, child] : cases) {
        ZTRUser::sharedUser()->setStartPage(page ? Value(*page) : Value());
        showShell();
        advance(1);
        EXPECT_EQ(container()->currentMenuButton(), button);
        EXPECT_EQ(rear->currentButton()->titleForState(platform::UIControlStateNormal), button);
        EXPECT_EQ(rear->currentButton()->layer()->borderWidth, 1);
        EXPECT_EQ(childName(), child);
        EXPECT_FALSE(container()->transitionInProgress());
    }
}

// Each menu is made once and kept; the flag holds until the cross-fade ends.
TEST_F(RearMenuTest, SwitchingKeepsEachMenuAlive) {
    registerOtherScreens();
    showShell();
    auto news = container()->newsMenuVC();
    ASSERT_TRUE(news);
    rear->showsMenu()->tap();
    EXPECT_TRUE(container()->transitionInProgress());
    // The border leaves the old button at the tap, before the cross-fade has finished.
    EXPECT_EQ(rear->newsMenu()->layer()->borderWidth, 0);
    advance(ZTRContainerViewController::kSwapDuration);
    EXPECT_FALSE(container()->transitionInProgress());
    auto shows = container()->showsMenuVC();
    EXPECT_EQ(container()->currentChild(), shows);
    // The news menu is detached from the container but still held by it, so the later tap can
    // bring back the same object.
    EXPECT_EQ(news->parentViewController(), nullptr);
    rear->newsMenu()->tap();
    advance(1);
    EXPECT_EQ(container()->currentChild(), news);
    EXPECT_EQ(container()->showsMenuVC(), shows);
    // The selected button again does nothing.
    log->clear();
    rear->newsMenu()->tap();
    EXPECT_FALSE(log->contains("Menu Item"));
    EXPECT_FALSE(container()->transitionInProgress());
}

// Covers a name the container does not know and a known menu whose screen cannot be made. In both
// cases the button, segue and child must stay as they were and the transition flag must be down,
// or later swaps could be blocked.
TEST_F(RearMenuTest, UnknownMenusAndMissingMenusChangeNothing) {
    showShell();
    container()->swapViewControllers("SPORTS");
    EXPECT_TRUE(log->contains("No such menu item - SPORTS"));
    EXPECT_FALSE(container()->transitionInProgress());
    EXPECT_EQ(container()->currentMenuButton(), "NEWS");
    // The shows menu is not part of this build.
    rear->showsMenu()->tap();
    EXPECT_TRUE(log->contains("/ShowsMenu is not available"));
    EXPECT_FALSE(container()->transitionInProgress());
    EXPECT_EQ(container()->currentMenuButton(), "NEWS");
    EXPECT_EQ(container()->currentSegueIndetifier(), "NewsSegue");
    EXPECT_EQ(container()->currentChild(), container()->newsMenuVC());
}

TEST_F(RearMenuTest, MenuContainerWidthByScreen) {
    for (double width : {375.0, 400.0}) {
        platform::UIScreen::mainScreen()->setSize(width, 667);
        showShell();
        // A one-point frame serves as a marker. At width 375 the tap changes it to 325, which is
        // 50 less than the screen; at 400 it stays 1.
        container()->view()->setFrame(platform::CGRectMake(0, 0, 1, 1));
        rear->showsMenu()->tap();  // not available: the frame is set all the same
        double expected = width == 375 ? 325 : 1;
        EXPECT_EQ(container()->view()->frame().size.width, expected) << width;
    }
}

TEST_F(RearMenuTest, SearchGoesOnTopOfTheFrontStackAndClosesTheRear) {
    registerOtherScreens();
    showShell();
    front->pushViewController(std::make_shared<ztr::test::ShellFakeScreen>("story"), false);
    reveal->revealToggle(false);
    rear->searchButton()->tap();
    advance(1);
    EXPECT_EQ(top()->name, "ZTRSearch/Search");
    // The frame and its start page make two, the story is the third and search the fourth, so
    // nothing was popped to make room.
    EXPECT_EQ(front->viewControllers().size(), 4u);
    EXPECT_EQ(reveal->frontViewPosition(), platform::FrontViewPositionLeft);
}

TEST_F(RearMenuTest, SettingsPanelSlidesInAndOut) {
    showShell();
    rear->settingsButton()->tap();
    EXPECT_TRUE(log->contains("Screen ZTRSettings/Settings is not available"));
    EXPECT_TRUE(rear->settingView()->isHidden());
    // The same button works once the screen is registered, so the earlier failure leaves nothing
    // behind.
    registerOtherScreens();
    rear->settingsButton()->tap();
    // The panel is visible as soon as the slide starts, whereas the menu under it is checked as
    // hidden after the slide's full duration.
    EXPECT_FALSE(rear->settingView()->isHidden());
    advance(ZTRRearMenuViewController::kSettingsSlideDuration);
    EXPECT_EQ(rear->settingView()->frame().origin.x, 0);
    EXPECT_TRUE(rear->menuView()->isHidden());
    rear->returnFromSetting();
    advance(ZTRRearMenuViewController::kSettingsSlideDuration);
    EXPECT_TRUE(rear->settingView()->isHidden());
    EXPECT_FALSE(rear->menuView()->isHidden());
}

// The terminal shows the rear menu only while the front panel is moved off it.
TEST_F(RearMenuTest, RendersTheRearMenuOnlyWhileOpen) {
    showShell();
    std::string closed = screenText();
    EXPECT_NE(closed.find("ZTR News"), std::string::npos) << closed;
    // The search is case-sensitive: "ZTR News" in the front bar does not match the "NEWS" button.
    EXPECT_EQ(closed.find("NEWS"), std::string::npos) << closed;
    reveal->revealToggle();
    advance(1);
    std::string open = screenText();
    for (const char* shown : {"NEWS *", "SHOWS", "LIVE", "Search", "Settings", "Latest", "Tallybook"})
        EXPECT_NE(open.find(shown), std::string::npos) << shown << "\n" << open;
    // The button comes earlier in the text than the front title, so the rear menu is drawn ahead
    // of the shifted front panel.
    EXPECT_LT(open.find("NEWS"), open.find("ZTR News")) << open;
    // The end of the list scrolls into view.
    auto table = newsMenu->showsMenuTableView();
    table->scrollToRowAtIndexPath(platform::IndexPath::indexPathForRow(0, table->numberOfSections() - 1),
                                  platform::UITableViewScrollPosition::Bottom, false);
    std::string scrolled = screenText();
    EXPECT_NE(scrolled.find("Newsletters"), std::string::npos) << scrolled;
    table->setContentOffset({0, 0});
    reveal->revealToggle();
    advance(1);
    // Opening, scrolling and closing must leave the rendered text exactly as it was at the start.
    EXPECT_EQ(screenText(), closed);
}
