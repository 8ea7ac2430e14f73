/*
 * Drives the live menu and the stream menu as a user would: it opens them from their storyboards,
 * taps buttons and rows, and reads back what the controllers hold afterwards. The first fixture
 * puts stub screens where the live screens would open, and the stream menu fixture builds on it
 * with a fixed list of six streams. The radio player, the application and the reachability status
 * are shared, so a step leaves state behind for the next one. Presentations and dismissals need
 * advance or settle to run before their result is checked.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "live/ZTRLiveMenuViewController.h"
#include "live/ZTRLiveScreens.h"
#include "live/ZTRRadioPlayer.h"
#include "live/ZTRStreamMenuViewController.h"
#include "platform/media/AVAudioSession.h"
#include "platform/ui/Reachability.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableViewCell.h"
#include "startup/AppDelegate.h"
#include "tests/app/live/LiveTestSupport.h"

using platform::IndexPath;
using platform::Reachability;
using platform::UIApplication;
using platform::UIEventSubtype;
using platform::Value;

namespace ztr::test {
namespace {

// Stands in for the live screens, which these tests do not need.
class MenuTestLiveScreen : public platform::UIViewController {
public:
    explicit MenuTestLiveScreen(std::string kind) : kind(std::move(kind)) {}
    std::string kind;
};

// Registers the storyboards and shows a window before each test, because the menus are presented
// from the root. The helpers ask the menu for its cells directly, so a row can be read without
// scrolling the table to it.
class LiveMenusTest : public LiveTest {
protected:
    void SetUp() override {
        LiveTest::SetUp();
        ZTRLiveScreens::registerInStoryboards();
        // The stubs go in after registerInStoryboards, so that a pick made through these two
        // identifiers finds them. Their kind tells a test which of the two storyboards was used.
        platform::UIStoryboard::registerController("ZTRLivestream", "LivestreamVC", [] {
            // The cast to the base pointer sets the lambda's deduced return type, which would
            // otherwise be a pointer to the stub class.
            return std::static_pointer_cast<platform::UIViewController>(std::make_shared<MenuTestLiveScreen>("phone"));
        });
        platform::UIStoryboard::registerController("ZTRLivestream_iPad", "Livestream_iPad", [] {
            return std::static_pointer_cast<platform::UIViewController>(std::make_shared<MenuTestLiveScreen>("pad"));
        });
        showWindow();
    }
    std::shared_ptr<ZTRLiveMenuViewController> openMenu() {
        // The phone storyboard serves both idioms here: a test that has called usePad() still gets
        // its menu from it.
        auto menu = std::dynamic_pointer_cast<ZTRLiveMenuViewController>(
            platform::UIStoryboard::storyboardWithName("MainStoryboard_iPhone")
                ->instantiateViewControllerWithIdentifier("LiveMenu"));
        presentFromRoot(menu);
        return menu;
    }
    static std::shared_ptr<platform::UITableViewCell> row(ZTRLiveMenuViewController& menu, long r) {
        return menu.cellForRowAtIndexPath(*menu.liveMenuTableView(), IndexPath::indexPathForRow(r, 0));
    }
    static std::string labelText(const std::shared_ptr<platform::UITableViewCell>& cell, long tag) {
        // A missing label gives "?" instead of a null access, so the comparison in the test fails
        // with a readable text. The cell itself must not be null.
        auto label = cell->contentView()->viewWithTagAs<platform::UILabel>(tag);
        return label ? label->text() : "?";
    }
};

TEST_F(LiveMenusTest, TheMenuHasWatchAndRadioRowsWhoseButtonsFollowTheRadio) {
    auto menu = openMenu();
    auto& table = *menu->liveMenuTableView();
    ASSERT_EQ(menu->numberOfRowsInSection(table, 0), 2);
    EXPECT_EQ(labelText(row(*menu, 0), ZTRLiveMenuViewController::kItemLabelTag), "Watch ZTRN");
    auto radioRow = row(*menu, 1);
    EXPECT_EQ(labelText(radioRow, ZTRLiveMenuViewController::kRadioLabelTag), "ZTR Radio");
    EXPECT_EQ(menu->heightForRowAtIndexPath(table, IndexPath::indexPathForRow(1, 0)), 50);
    ASSERT_TRUE(menu->onButton());
    ASSERT_TRUE(menu->offButton());
    // The radio is silent at first, so Off is the selected button. The two buttons exclude each
    // other, which is why both are checked after each change.
    EXPECT_FALSE(menu->onButton()->isSelected());
    EXPECT_TRUE(menu->offButton()->isSelected());
    EXPECT_TRUE(table.isEditing());

    // On plays once the provisioning host was reported; a pulled headphone flips the buttons back.
    Reachability::reportStatus();
    menu->onButton()->tap();
    EXPECT_TRUE(ZTRRadioPlayer::sharedPlayer()->isPlaying());
    EXPECT_TRUE(menu->onButton()->isSelected());
    EXPECT_FALSE(menu->offButton()->isSelected());
    // No button is tapped here. The speaker is the output left after the old device went away, so
    // the flip below has to come from the radio's reaction to the route change.
    platform::AVAudioSession::sharedInstance()->simulateRouteChange(
        platform::AVAudioSessionRouteChangeReason::OldDeviceUnavailable, {platform::AVAudioSessionPortBuiltInSpeaker});
    settle();
    EXPECT_FALSE(menu->onButton()->isSelected());
    EXPECT_TRUE(menu->offButton()->isSelected());
    // On and then Off by hand, which also leaves the shared player stopped at the end of the test.
    menu->onButton()->tap();
    menu->offButton()->tap();
    EXPECT_FALSE(ZTRRadioPlayer::sharedPlayer()->isPlaying());
    // A tap on the radio row itself does nothing.
    menu->didSelectRowAtIndexPath(table, IndexPath::indexPathForRow(1, 0));
    // The menu must still be the topmost presented controller, so the tap has neither opened a
    // screen nor closed the menu.
    EXPECT_FALSE(topPresented() != menu);
}

TEST_F(LiveMenusTest, RemoteControlEventsReachTheRadioOnlyWhileTheMenuIsOnScreen) {
    auto application = UIApplication::sharedApplication();
    // The local pointer keeps the delegate alive for the whole test, while the application it is
    // given to is shared and goes on existing afterwards.
    auto appDelegate = std::make_shared<AppDelegate>();
    application->setDelegate(appDelegate);
    Reachability::reportStatus();
    auto menu = openMenu();
    EXPECT_TRUE(application->isReceivingRemoteControlEvents());
    EXPECT_TRUE(menu->isFirstResponder());
    auto radio = ZTRRadioPlayer::sharedPlayer();
    Reachability::reportStatus();
    // The cases form one sequence, each starting from the state the last one left: play starts the
    // radio, stop leaves it playing, pause silences it, and the two toggles switch it on and off
    // again. Reordering them changes the expected values.
    struct Case {
        UIEventSubtype event;
        bool playingAfter;
    } cases[] = {{UIEventSubtype::RemoteControlPlay, true},
                 {UIEventSubtype::RemoteControlStop, true},
                 {UIEventSubtype::RemoteControlPause, false},
                 {UIEventSubtype::RemoteControlTogglePlayPause, true},
                 {UIEventSubtype::RemoteControlTogglePlayPause, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.event));
        // The result says whether the event was taken, which is separate from its effect: stop is
        // taken too, although the radio plays on.
        EXPECT_TRUE(application->sendRemoteControlEvent(c.event));
        EXPECT_EQ(radio->isPlaying(), c.playingAfter);
    }
    menu->dismissViewControllerAnimated(false);
    settle();
    EXPECT_FALSE(application->isReceivingRemoteControlEvents());
    EXPECT_FALSE(menu->isFirstResponder());
    // The last toggle left the radio silent, so a Play event that still got through would show up
    // as a playing radio in the next check.
    EXPECT_FALSE(application->sendRemoteControlEvent(UIEventSubtype::RemoteControlPlay));
    EXPECT_FALSE(radio->isPlaying());
    // The shared application must not keep this test's delegate for the tests that run after it.
    application->setDelegate(nullptr);
}

TEST_F(LiveMenusTest, WatchOpensTheLiveScreenOfTheIdiomAndOtherItemsOnlyLog) {
    struct Case {
        bool pad;
        const char* kind;
    } cases[] = {{false, "phone"}, {true, "pad"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        // The idiom stays switched once usePad() was called, so the phone case has to come first.
        if (c.pad) usePad();
        auto menu = openMenu();
        menu->didSelectRowAtIndexPath(*menu->liveMenuTableView(), IndexPath::indexPathForRow(0, 0));
        advance(1);
        auto live = std::dynamic_pointer_cast<MenuTestLiveScreen>(menu->presentedViewController());
        ASSERT_TRUE(live);
        EXPECT_EQ(live->kind, c.kind);
        // The live screen is closed before the next item is tried. Otherwise it would still be the
        // presented controller, and the check that nothing opened would fail.
        live->dismissViewControllerAnimated(false);
        advance(1);
        menu->selectContentItem("Radio");
        EXPECT_FALSE(menu->presentedViewController());
        EXPECT_TRUE(log->contains("No such item - Radio"));
        menu->dismissViewControllerAnimated(false);
        advance(1);
    }
}

TEST_F(LiveMenusTest, ThePadTableFollowsTheOrientation) {
    auto phoneMenu = openMenu();
    // This is a copy of the frame, so the comparison after the rotation is against the old values.
    auto before = phoneMenu->liveMenuTableView()->frame();
    phoneMenu->rotateToInterfaceOrientation(platform::UIInterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(phoneMenu->liveMenuTableView()->frame(), before);
    phoneMenu->dismissViewControllerAnimated(false);
    usePad();
    auto menu = openMenu();
    struct Case {
        platform::UIInterfaceOrientation orientation;
        double height;
    } cases[] = {{platform::UIInterfaceOrientation::LandscapeRight, 653},
                 {platform::UIInterfaceOrientation::Portrait, 909},
                 {platform::UIInterfaceOrientation::LandscapeLeft, 653},
                 {platform::UIInterfaceOrientation::PortraitUpsideDown, 909}};
    // The orientations alternate, so the height has to change at each step: 653, 909, 653, 909. A
    // table that kept its last frame would fail at the second case.
    for (const auto& c : cases) {
        menu->willRotateToInterfaceOrientation(c.orientation, 0.3);
        EXPECT_EQ(menu->liveMenuTableView()->frame(), platform::CGRectMake(0, 0, 420, c.height));
    }
    // An unknown orientation leaves the table at 909, the portrait height it already had after the
    // last case.
    menu->rotateToInterfaceOrientation(platform::UIInterfaceOrientation::Unknown);
    EXPECT_EQ(menu->liveMenuTableView()->frame(), platform::CGRectMake(0, 0, 420, 909));
}

class StreamMenuTest : public LiveMenusTest {
protected:
    // Opens the menu with the given row as the current stream. The index goes in both as a number
    // and as sequence text, and row and sequence agree in this list: index 1 stands for the stream
    // with sequence "1".
    std::shared_ptr<ZTRStreamMenuViewController> openStreamMenu(long index) {
        auto menu = std::dynamic_pointer_cast<ZTRStreamMenuViewController>(
            platform::UIStoryboard::storyboardWithName("ZTRLivestream")->instantiateViewControllerWithIdentifier(
                ZTRLiveScreens::kStreamMenuIdentifier));
        Value streams = Value::array();
        // Three recorded streams, the live one at row 3, then two still to come. Row 5 is the
        // last, which matters for the button that the picks below enable or disable.
        const char* types[] = {"dvr", "dvr", "dvr", "live", "comingup", "comingup"};
        for (int i = 0; i < 6; ++i)
            streams.push(Value::dictionary({{"type", types[i]},
                                            {"headlineshort", "Stream " + std::to_string(i)},
                                            {"sequence", std::to_string(i)},
                                            {"url", "http://media.example/" + std::to_string(i)}}));
        menu->setLivestreams(streams);
        menu->setIndex(index);
        menu->setSequence(std::to_string(index));
        menu->setMenuButton(std::make_shared<platform::UIButton>());
        presentFromRoot(menu);
        return menu;
    }
    // Calls the selection handler itself, then gives the closing of the menu a second to finish.
    void pick(ZTRStreamMenuViewController& menu, long r) {
        menu.didSelectRowAtIndexPath(*menu.menuTableView(), IndexPath::indexPathForRow(r, 0));
        advance(1);
    }
};

TEST_F(StreamMenuTest, CellsFollowTheStreamTypeAndTheCurrentStreamIsHighlighted) {
    auto menu = openStreamMenu(1);
    auto& table = *menu->menuTableView();
    const char* identifiers[] = {"DVRCell", "DVRCell", "DVRCell", "LiveCell", "ComingupCell", "ComingupCell"};
    for (long r = 0; r < 6; ++r) {
        auto cell = menu->cellForRowAtIndexPath(table, IndexPath::indexPathForRow(r, 0));
        EXPECT_EQ(cell->reuseIdentifier(), identifiers[r]);
        EXPECT_EQ(cell->contentView()->viewWithTagAs<platform::UILabel>(101)->text(), "Stream " + std::to_string(r));
        // Row 1 is the current stream and takes the dark grey. The others are checked for black,
        // so a highlight on a wrong row fails as well.
        auto expected = r == 1 ? platform::UIColor::colorWithRed(44 / 255.0, 44 / 255.0, 44 / 255.0, 1)
                               : platform::UIColor::blackColor();
        EXPECT_TRUE(cell->backgroundColor()->isEqual(*expected)) << r;
    }
    EXPECT_EQ(menu->heightForRowAtIndexPath(table, IndexPath::indexPathForRow(0, 0)), 54);
    EXPECT_EQ(menu->supportedInterfaceOrientations(), platform::UIInterfaceOrientationMaskLandscape);
}

TEST_F(StreamMenuTest, PicksSetTheOutputsAndPaceThePreRoll) {
    // The order matters, because the count runs through the cases. The live row leaves it at 0,
    // then the recorded and coming-up rows take it to 1, 2 and 3, and the fourth of them brings it
    // back to 0. Coming-up rows count as DVR. The button is disabled after row 5, which has no
    // stream behind it.
    struct Case {
        long row;
        bool isDVR;
        int count;
        bool buttonEnabled;
    } cases[] = {
        {3, false, 0, true},  // the live stream, third from the end
        {0, true, 1, true}, {2, true, 2, true}, {4, true, 3, true}, {5, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Each case gets a new menu whose current row is 1, a row none of the cases picks, so each
        // pick is a real change of stream.
        auto menu = openStreamMenu(1);
        auto button = menu->menuButton();
        // The count carries over from one presentation to the next, as a presenter would pass it on.
        static int carried = 0;
        menu->setAdPlayedCount(carried);
        pick(*menu, c.row);
        // Read back for the next case. The last case ends on 0, the value the static started with.
        carried = menu->adPlayedCount();
        EXPECT_EQ(menu->vidSeg()["sequence"], Value(std::to_string(c.row)));
        EXPECT_EQ(menu->nextVidIndex(), c.row);
        EXPECT_EQ(menu->url(), Value("http://media.example/" + std::to_string(c.row)));
        EXPECT_EQ(menu->isDVR(), c.isDVR);
        EXPECT_EQ(menu->adPlayedCount(), c.count);
        EXPECT_EQ(button->isEnabled(), c.buttonEnabled);
        // The return segue took the menu away.
        EXPECT_FALSE(topPresented());
    }
    // The row already playing changes only the pick and its row.
    auto menu = openStreamMenu(2);
    // A count other than 0 shows that picking the current row leaves it alone. The URL and the DVR
    // flag keep the values they had before the pick.
    menu->setAdPlayedCount(2);
    pick(*menu, 2);
    EXPECT_EQ(menu->nextVidIndex(), 2);
    EXPECT_TRUE(menu->url().isNone());
    EXPECT_FALSE(menu->isDVR());
    EXPECT_EQ(menu->adPlayedCount(), 2);
}

}  // namespace
}  // namespace ztr::test
