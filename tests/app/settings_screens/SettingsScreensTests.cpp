/*
 * Drives the settings screen as a user would and checks what it shows, stores and reports. A
 * shared fixture builds a window with a root screen, presents the settings from it and hands tests
 * small helpers for taps, check marks, alerts and recorded analytics calls. Each test puts its
 * stored values, idiom or mail ability in place first, then calls open(), because the screen takes
 * its state while opening. Actions go through table rows, bar buttons and the push switch, and
 * results are read back from the screen, the shared user, the kit recorder and the log. Calling
 * open() again stands for a later visit with the stored values kept.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "main/ZTRUser.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/MFMailComposeViewController.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"
#include "links/ZTRLinkDestination.h"
#include "platform/kits/PushBackEndKit.h"
#include "settings_screens/ZTRSettingsViewController.h"
#include "settings_screens/ZTRSettingsViewController_iPad.h"
#include "tests/app/AppTestSupport.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::IndexPath;
using platform::UITableViewCellAccessoryType;
using platform::Value;

namespace ztr::test {
namespace {

constexpr auto kSettingsCheck = UITableViewCellAccessoryType::Checkmark;
constexpr auto kSettingsNone = UITableViewCellAccessoryType::None;
constexpr auto kSettingsMore = UITableViewCellAccessoryType::DisclosureIndicator;

// The in-app browser as a test screen.
class SettingsTestBrowser : public platform::UIViewController, public ZTRLinkDestination {
public:
    void setExternalURL(const platform::URL& url) override { externalURL = url.absoluteString(); }
    // Stays empty until the settings screen hands over an address, so a test can tell which page
    // was requested.
    std::string externalURL;
};

// Holds the screen under test along with the window and root screen it is presented from. The
// settings must be registered in the storyboard before open(), which is why SetUp does that after
// the base set-up.
class SettingsScreensTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ZTRSettingsViewController::registerInStoryboard();
    }
    void TearDown() override {
        // The screen and window are released before the base class tears down. The mail ability
        // and the storyboard registrations are static state that would otherwise leak into the
        // next test; one registration also holds a reference to a test's local variable.
        screen.reset();
        window.reset();
        platform::MFMailComposeViewController::setCanSendMail(false);
        platform::UIStoryboard::removeAllForTesting();
        AppTest::TearDown();
    }

    // The menu's way in: a root screen presents the settings in their own navigation controller.
    std::shared_ptr<ZTRSettingsViewController> open() {
        // May be called several times in one test. Each call replaces window, menu and screen, so
        // a control taken from the earlier screen is not the one now showing and has to be fetched
        // again.
        auto size = platform::UIScreen::mainScreen()->bounds().size;
        window = std::make_shared<platform::UIWindow>(platform::CGRectMake(0, 0, size.width, size.height));
        menu = std::make_shared<platform::UIViewController>();
        window->setRootViewController(menu);
        window->makeKeyAndVisible();
        // The root is shown and settled before it presents anything, and a further second passes
        // after presenting, so callers receive a screen whose opening has run its course.
        settle();
        screen = ZTRSettingsViewController::presentFrom(menu);
        advance(1);
        return screen;
    }
    std::shared_ptr<platform::UITableView> table() const { return screen->tableView(); }
    // Asks the screen for the cell instead of asking the table for a visible one, so rows scrolled
    // out of view can be checked too. A missing cell reads as None, the same as a cell without an
    // accessory.
    UITableViewCellAccessoryType accessory(long section, long row) const {
        auto cell = screen->cellForRowAtIndexPath(*table(), IndexPath{section, row});
        return cell ? cell->accessoryType() : kSettingsNone;
    }
    // The result has one entry for each row, so comparing it with a literal vector checks the row
    // count as well as the marks.
    std::vector<UITableViewCellAccessoryType> accessories(long section) const {
        std::vector<UITableViewCellAccessoryType> out;
        for (long row = 0; row < table()->numberOfRowsInSection(section); ++row) out.push_back(accessory(section, row));
        return out;
    }
    bool tap(long section, long row) { return table()->select(IndexPath{section, row}); }
    // Null both when nothing is presented and when something else is, such as the mail composer.
    // Tests therefore assert on it before reading its title or actions.
    std::shared_ptr<platform::UIAlertController> alert() const {
        return std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
    }
    static std::shared_ptr<ZTRUser> user() { return ZTRUser::sharedUser(); }
    // Returns calls of all operations together, which lets a test check the order of page views
    // and actions.
    static std::vector<platform::KitCall> analytics() {
        return platform::KitRecorder::shared()->calls("MarketingAnalytics");
    }
    // Expected contexts come from the same helper family the app has for them. The tests thus
    // check which sub-screen is reported, not the keys inside the context.
    static Value settingsContext(const char* subScreen) {
        return NSDictionary_ZTRAdobeAnalyticsContext::settingsScreenContextWithSubScreen(Value(subScreen));
    }

    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<platform::UIViewController> menu;
    std::shared_ptr<ZTRSettingsViewController> screen;
};

// Compares with a golden file; ZTR_UPDATE_GOLDEN=1 writes it instead.
void expectSettingsGolden(const std::string& name, const std::string& actual) {
    std::string path = std::string(ZTR_TEST_FIXTURES_DIR) + "/app/settings_screens/" + name;
    // Only the exact value "1" switches to writing. Nothing is compared in that mode, so the new
    // file has to be read by a person before it is kept.
    if (const char* update = std::getenv("ZTR_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        // Binary mode keeps line endings as rendered, so the later comparison is exact on
        // platforms that translate newlines.
        std::ofstream(path, std::ios::binary) << actual;
        return;
    }
    auto expected = platform::files::read(path);
    // A fatal assertion leaves just this helper; the calling test carries on with its remaining
    // checks.
    ASSERT_TRUE(expected) << "missing golden file " << path;
    EXPECT_EQ(actual, *expected) << "golden file " << name << " differs";
}

TEST_F(SettingsScreensTest, PhoneScreenReadsWellInTheTerminal) {
    // Both choices are stored before opening so that the rendered text shows a start page and a
    // text size other than the defaults.
    user()->setStartPage(Value("Shows"));
    user()->setAppFontSize(3);
    open();
    auto top = platform::TextRenderer().render();
    // Section 5 is the last one on the phone. The scroll is not animated, so the render on the
    // next line already shows the end of the table.
    table()->scrollToRowAtIndexPath(IndexPath{5, 0}, platform::UITableViewScrollPosition::Bottom, false);
    auto bottom = platform::TextRenderer().render();
    expectSettingsGolden("settings_phone.txt", top.text + "\n--- scrolled to the end ---\n\n" + bottom.text);
    // The text must hold no escape sequences and no spaces before a line break, which keeps the
    // golden file readable and stable in editors.
    EXPECT_EQ(top.text.find('\x1b'), std::string::npos);
    EXPECT_EQ(top.text.find(" \n"), std::string::npos);
    ASSERT_FALSE(top.targets.empty());
    EXPECT_EQ(top.targets[0].label, "bar button Close");
}

// Opening with no stored start page writes "News" to the user, but the screen has read its own
// choice before that and shows no check mark. The second opening reads "News" and checks row 0.
TEST_F(SettingsScreensTest, StartPageIsStoredAndCheckedOnTheNextOpening) {
    EXPECT_TRUE(user()->startPage().isNone());
    open();
    EXPECT_EQ(user()->startPage(), Value("News"));
    EXPECT_EQ(accessories(0),
              (std::vector{kSettingsNone, kSettingsNone, kSettingsNone}));  // this opening's own choice is still empty
    open();
    EXPECT_EQ(accessories(0), (std::vector{kSettingsCheck, kSettingsNone, kSettingsNone}));
    ASSERT_TRUE(tap(0, 2));
    EXPECT_EQ(screen->startPage(), "Live");
    // A separate UserDefaults object built on the same file path shows that the tap reached the
    // file and not just the user object in memory.
    EXPECT_EQ(platform::UserDefaults(user()->settings()->filePath()).objectForKey(ZTRUser::kStartPageKey),
              Value("Live"));
    EXPECT_EQ(accessories(0), (std::vector{kSettingsNone, kSettingsNone, kSettingsCheck}));
}

// Sizes are stored as the row plus one: row 2 gives 3 and row 0 gives 1. Zero means that no size
// was chosen, and the screen then checks row 1.
TEST_F(SettingsScreensTest, TextSizeFollowsTheTappedRow) {
    open();
    EXPECT_EQ(screen->appFontSize(), 0u);
    EXPECT_EQ(accessories(3), (std::vector{kSettingsNone, kSettingsCheck, kSettingsNone}));  // never chosen: Normal
    ASSERT_TRUE(tap(3, 2));
    EXPECT_EQ(user()->appFontSize(), 3u);
    EXPECT_EQ(screen->fontSizeString(), "Aa (Large)");
    EXPECT_EQ(accessories(3), (std::vector{kSettingsNone, kSettingsNone, kSettingsCheck}));
    // Rows act as a choice, not as a toggle, so a second tap must neither clear the size nor move
    // the mark.
    ASSERT_TRUE(tap(3, 2));  // the checked row again
    EXPECT_EQ(user()->appFontSize(), 3u);
    EXPECT_EQ(accessories(3), (std::vector{kSettingsNone, kSettingsNone, kSettingsCheck}));
    ASSERT_TRUE(tap(3, 0));
    EXPECT_EQ(user()->appFontSize(), 1u);
}

// A missing setting counts as "YES". A value that is neither "YES" nor "NO" is kept as it is,
// shows no check mark and survives a tap, although the tap itself is still accepted.
TEST_F(SettingsScreensTest, QuickReadTogglesOnlyYesAndNo) {
    struct Case {
        Value stored;
        const char* shown;
        const char* afterTap;
    } cases[] = {{Value(), "YES", "NO"},
                 {Value("YES"), "YES", "NO"},
                 {Value("NO"), "NO", "YES"},
                 {Value("maybe"), "maybe", "maybe"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown);
        // An empty Value stands for an absent key, so the key is removed instead of being given an
        // empty value.
        if (c.stored.isNone()) {
            user()->settings()->removeObject(ZTRUser::kQuickViewSettingKey);
        } else {
            user()->setQuickViewSetting(c.stored);
        }
        open();
        EXPECT_EQ(screen->quickViewChecked(), c.shown);
        EXPECT_EQ(accessory(1, 0), std::string(c.shown) == "YES" ? kSettingsCheck : kSettingsNone);
        ASSERT_TRUE(tap(1, 0));
        EXPECT_EQ(screen->quickViewChecked(), c.afterTap);
        EXPECT_EQ(accessory(1, 0), std::string(c.afterTap) == "YES" ? kSettingsCheck : kSettingsNone);
        EXPECT_EQ(user()->quickViewSetting(), Value(c.afterTap));
    }
}

// Follows the switch through on, off, on, off, on and off. Turning it off clears the whole channel
// list, and turning it on puts back "global" alone, so "sports" does not return.
TEST_F(SettingsScreensTest, PushSwitchEditsTheChannels) {
    auto installation = platform::PushBackEndKit::shared()->currentInstallation();
    installation->setChannels({"sports", "global"});
    open();
    auto control = screen->notificationSwitch();
    ASSERT_TRUE(control);
    EXPECT_TRUE(control->isOn());  // on unless the setting is "NO"
    EXPECT_TRUE(log->contains("Channels: "));

    ASSERT_TRUE(control->toggle());
    EXPECT_EQ(user()->pushNotificationSetting(), Value("NO"));
    EXPECT_TRUE(installation->channels().empty());  // the others go too

    ASSERT_TRUE(control->toggle());
    // The second toggle runs only if the first one succeeded. After the pair the switch is on
    // again, as it was before this line.
    ASSERT_TRUE(control->toggle() && control->toggle());  // off and on again: "global" only once
    EXPECT_EQ(user()->pushNotificationSetting(), Value("YES"));
    EXPECT_EQ(installation->channels(), std::vector<std::string>{"global"});
    // Four toggles have happened so far and each saved the installation once. Opening the screen
    // added no save of its own.
    EXPECT_EQ(platform::KitRecorder::shared()->count("PushBackEnd", "saveInBackground"), 4u);

    // The next opening shows the stored choice.
    ASSERT_TRUE(control->toggle());
    open();
    // The switch must be fetched from the new screen; control still points at the one from the
    // first opening.
    EXPECT_FALSE(screen->notificationSwitch()->isOn());
}

TEST_F(SettingsScreensTest, LinkRowsOpenTheirPagesAndReport) {
    open();
    EXPECT_EQ(accessories(4), (std::vector{kSettingsMore, kSettingsMore, kSettingsMore, kSettingsMore}));
    EXPECT_EQ(accessories(5), (std::vector{kSettingsNone}));
    auto app = platform::UIApplication::sharedApplication();
    // Remembers how many addresses were opened before, so that the later comparison covers just
    // those opened by this test's taps.
    std::size_t opened = app->openedURLs().size();

    // No in-app browser yet: logged, nothing presented, the page view still reported.
    ASSERT_TRUE(tap(4, 0));
    EXPECT_TRUE(log->contains("Screen ZTRNews/ExternalLink is not available"));
    EXPECT_FALSE(screen->presentedViewController());

    std::shared_ptr<SettingsTestBrowser> browser;
    // The factory stores the browser it makes in a local variable, which gives the test access to
    // the very object the screen presents. The capture is by reference, so the factory must not
    // run after this test's body ends.
    platform::UIStoryboard::registerController("ZTRNews", "ExternalLink", [&browser] {
        browser = std::make_shared<SettingsTestBrowser>();
        return browser;
    });
    ASSERT_TRUE(tap(4, 1));
    advance(1);
    ASSERT_TRUE(browser);
    EXPECT_EQ(screen->presentedViewController(), browser);
    EXPECT_EQ(browser->externalURL, "https://www.ztrnews.example/LegalPrivacy");
    // Closing the browser brings the settings back into view, which adds another plain page view
    // to the recorded calls.
    screen->dismissViewControllerAnimated(false);
    settle();

    ASSERT_TRUE(tap(4, 2));
    // Starting from 3 makes the change visible: tapping the last link row has to leave 15 in the
    // counter.
    platform::UserDefaults::standard()->setInteger(3, "AppLaunchCounts");
    ASSERT_TRUE(tap(4, 3));
    EXPECT_EQ(platform::UserDefaults::standard()->integerForKey("AppLaunchCounts"), 15);
    EXPECT_EQ(std::vector<std::string>(app->openedURLs().begin() + static_cast<long>(opened), app->openedURLs().end()),
              (std::vector<std::string>{"https://www.ztrnews.example/ItunesArtistOrvanta",
                                        "https://www.ztrnews.example/ItunesAppZTRNews"}));

    auto calls = analytics();
    // This must be fatal, since the loop below uses the number of calls to index the five expected
    // entries. The five also show that row 2 opens its address without an analytics call.
    ASSERT_EQ(calls.size(), 5u);
    const std::pair<const char*, Value> expected[] = {
        {"trackState", settingsContext("")},
        {"trackState", settingsContext("/terms-of-use")},
        {"trackState", settingsContext("/privacy")},
        {"trackState", settingsContext("")},  // back from the browser
        {"trackAction",
         NSDictionary_ZTRAdobeAnalyticsContext::appendClickText(settingsContext(""), Value("settings|rate this app"))},
    };
    for (std::size_t i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].operation, expected[i].first);
        EXPECT_EQ(calls[i].arguments[0], Value("Settings"));
        EXPECT_EQ(calls[i].arguments[1], expected[i].second);
    }
}

// Goes through the feedback row first without and then with mail ability. Each presented screen
// has to be gone before the next tap, because the composer and the alerts are all presented from
// the same settings screen.
TEST_F(SettingsScreensTest, FeedbackMailAndItsResultAlerts) {
    open();
    // Without a mail account.
    ASSERT_TRUE(tap(5, 0));
    advance(1);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Cannot Open Email");
    EXPECT_EQ(alert()->message(), "You do not have an email account set for this device");
    ASSERT_EQ(alert()->actions().size(), 1u);
    EXPECT_EQ(alert()->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
    ASSERT_TRUE(alert()->tapAction("OK"));
    advance(1);

    platform::MFMailComposeViewController::setCanSendMail(true);
    // Results 0 to 3 each have their own texts. The 9 is none of the known results and checks the
    // fallback, which is why the table holds plain integers that are cast later.
    struct Case {
        int result;
        const char* title;
        const char* message;
    } cases[] = {{0, "Mail Cancelled", "Feedback Cancelled"},
                 {1, "Mail Saved", "Feedback Saved in Mail Drafts Folder"},
                 {2, "Mail Sent!", "Thank You for Your Feedback!"},
                 {3, "Mail Failed!", "Mail Failed!"},
                 {9, "Mail Not Sent", "Feedback Not Delivered Due to Poor Connection"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(tap(5, 0));
        advance(1);
        auto composer =
            std::dynamic_pointer_cast<platform::MFMailComposeViewController>(screen->presentedViewController());
        ASSERT_TRUE(composer);
        EXPECT_EQ(composer->subject(), "ZTR News Feedback v 5.2.0");
        EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"iphone.feedback@ztrnews.example"});
        composer->finish(static_cast<platform::MFMailComposeResult>(c.result));
        // Time passes for the composer to go and the alert to take its place. Until then alert()
        // would be null, as the presented screen would still be the composer.
        advance(2);
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->title(), c.title);
        EXPECT_EQ(alert()->message(), c.message);
        ASSERT_EQ(alert()->actions().size(), 1u);
        EXPECT_EQ(alert()->actions()[0]->title(), "OK");
        ASSERT_TRUE(alert()->tapAction("OK"));
        advance(1);
    }
    // One action per composer; the screen's page view again each time the composer goes.
    auto actions = platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackAction");
    // Five composers give five actions, so the first tap, which ended in the missing account
    // alert, is not reported.
    ASSERT_EQ(actions.size(), 5u);
    for (const auto& call : actions)
        EXPECT_EQ(call.arguments[1], NSDictionary_ZTRAdobeAnalyticsContext::appendClickText(
                                         settingsContext(""), Value("settings|user feedback")));
    // One page view comes from opening and five from the composers going away, six in all. Closing
    // an alert adds none.
    EXPECT_EQ(platform::KitRecorder::shared()->count("MarketingAnalytics", "trackState"), 6u);

    // Close: the phone screen dismisses itself.
    screen->navigationItem()->rightBarButtonItem()->tap();
    advance(1);
    // Checked on the root screen, since it is the settings' whole navigation controller that has
    // to disappear.
    EXPECT_FALSE(menu->presentedViewController());
}

// Without the quick read section the later sections move up by one: text size goes from 3 to 2,
// the links from 4 to 3 and feedback from 5 to 4. The start page stays at 0.
TEST_F(SettingsScreensTest, PadScreenHasNoQuickReadAndDarkCells) {
    // The idiom must be set before open(), because presenting picks the pad class at that moment.
    usePad();
    open();
    ASSERT_TRUE(std::dynamic_pointer_cast<ZTRSettingsViewController_iPad>(screen));
    EXPECT_EQ(table()->numberOfSections(), 5);
    auto bar = screen->navigationController()->navigationBar()->barTintColor();
    ASSERT_TRUE(bar);
    EXPECT_TRUE(bar->isEqual(*platform::UIColor::colorWithRed(30 / 255.0, 30 / 255.0, 30 / 255.0, 1)));
    // Covers the cells currently visible, so rows further down are not checked for their colour.
    for (const auto& cell : table()->visibleCells()) {
        ASSERT_TRUE(cell->backgroundColor());
        EXPECT_TRUE(
            cell->backgroundColor()->isEqual(*platform::UIColor::colorWithRed(49 / 255.0, 49 / 255.0, 49 / 255.0, 1)));
    }

    auto text = platform::TextRenderer().render().text;
    EXPECT_NE(text.find("START PAGE"), std::string::npos) << text;
    EXPECT_EQ(text.find("Quick Read"), std::string::npos) << text;

    // The same rows by the pad's section numbers.
    EXPECT_EQ(accessories(0), (std::vector{kSettingsNone, kSettingsNone, kSettingsNone}));
    ASSERT_TRUE(tap(0, 1));
    EXPECT_EQ(user()->startPage(), Value("Shows"));
    // With no size chosen the middle row is checked, the same default as on the phone.
    EXPECT_EQ(accessories(2), (std::vector{kSettingsNone, kSettingsCheck, kSettingsNone}));
    ASSERT_TRUE(tap(2, 0));
    EXPECT_EQ(user()->appFontSize(), 1u);
    EXPECT_EQ(accessories(3), (std::vector{kSettingsMore, kSettingsMore, kSettingsMore, kSettingsMore}));
    ASSERT_TRUE(screen->notificationSwitch()->toggle());
    EXPECT_EQ(user()->pushNotificationSetting(), Value("NO"));

    platform::MFMailComposeViewController::setCanSendMail(true);
    ASSERT_TRUE(tap(4, 0));
    advance(1);
    auto composer = std::dynamic_pointer_cast<platform::MFMailComposeViewController>(screen->presentedViewController());
    ASSERT_TRUE(composer);
    // The pad sends feedback to its own address; the alert texts that follow are shared with the
    // phone.
    EXPECT_EQ(composer->toRecipients(), std::vector<std::string>{"ipad.feedback@ztrnews.example"});
    composer->finish(platform::MFMailComposeResult::Sent);
    advance(2);
    ASSERT_TRUE(alert());
    EXPECT_EQ(alert()->title(), "Mail Sent!");
    ASSERT_TRUE(alert()->tapAction("OK"));
    advance(1);

    // Close: the segue back to the menu.
    screen->closePressed();
    advance(1);
    EXPECT_FALSE(menu->presentedViewController());
}

}  // namespace
}  // namespace ztr::test
