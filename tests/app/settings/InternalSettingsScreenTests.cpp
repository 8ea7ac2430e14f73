#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/utilities/ZTRAdsUtility.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "settings/InternalSettingsTableViewController.h"
#include "settings/ZTRSettings.h"
#include "settings/ZTRSettingsDebug.h"
#include "tests/app/AppTestSupport.h"

using platform::UIPickerView;

namespace {

class InternalSettingsScreenTest : public ztr::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        InternalSettingsTableViewController::registerInStoryboard();
    }
    void TearDown() override {
        window.reset();
        platform::UIStoryboard::removeAllForTesting();
        AppTest::TearDown();
    }
    // Opens the screen from its storyboard in a phone-sized key window.
    std::shared_ptr<InternalSettingsTableViewController> open() {
        auto screen = std::dynamic_pointer_cast<InternalSettingsTableViewController>(
            platform::UIStoryboard::storyboardWithName("InternalSettings")
                ->instantiateViewControllerWithIdentifier("InternalSettingsVC"));
        window = std::make_shared<platform::UIWindow>(platform::CGRectMake(0, 0, 375, 667));
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        settle();
        return screen;
    }
    static std::vector<std::string> titles(UIPickerView& picker) {
        std::vector<std::string> out;
        for (long row = 0; row < picker.numberOfRowsInComponent(0); ++row) out.push_back(picker.titleForRow(row, 0));
        return out;
    }
    static std::shared_ptr<platform::UserDefaults> defaults() { return platform::UserDefaults::standard(); }
    // What the defaults file holds now, as a fresh process would read it.
    static platform::UserDefaults onDisk() { return platform::UserDefaults(defaults()->filePath()); }

    std::shared_ptr<platform::UIWindow> window;
};

}  // namespace

TEST_F(InternalSettingsScreenTest, OpensOnTheCurrentChoice) {
    auto screen = open();
    ASSERT_TRUE(screen);
    auto table = screen->tableView();
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_EQ(table->contentInset().top, 20);
    EXPECT_FALSE(screen->clearsSelectionOnViewWillAppear());
    EXPECT_EQ(table->visibleCells().size(), 4u);

    // With the override off the screen shows the settings file's choice.
    for (const auto& picker : {screen->mainPicker(), screen->videoStreamPicker(), screen->breakingNewsPicker()}) {
        ASSERT_TRUE(picker);
        EXPECT_EQ(picker->numberOfComponents(), 1);
        EXPECT_EQ(titles(*picker), (std::vector<std::string>{"local", "stage"}));
        EXPECT_EQ(picker->selectedRowInComponent(0), 0);
    }
    EXPECT_FALSE(screen->overrideSettingsPlistSwitch()->isOn());
    EXPECT_FALSE(screen->enabledSslSwitch()->isOn());
    EXPECT_FALSE(screen->adConfigSwitch()->isOn());

    // A picker of no family has no rows and empty titles.
    UIPickerView stranger;
    EXPECT_EQ(screen->numberOfRowsInComponent(stranger, 0), 0);
    EXPECT_EQ(screen->titleForRow(stranger, 0, 0), "");
}

TEST_F(InternalSettingsScreenTest, SwitchesEditTheOverrides) {
    auto screen = open();
    auto debug = ZTRSettings::shared()->debug();

    // Ad debugging takes effect with the next ad unit path.
    EXPECT_EQ(ZTRAdsUtility::AdUnitByTopic("latest"), "/7319/appaw-ztrnews/latest");
    ASSERT_TRUE(screen->adConfigSwitch()->toggle());
    EXPECT_TRUE(defaults()->boolForKey("Ad Debug Configuration"));
    EXPECT_EQ(ZTRAdsUtility::AdUnitByTopic("latest"), "/5521/appaw-ztrnews/latest");

    // The SSL choice is stored and synchronised.
    ASSERT_TRUE(screen->enabledSslSwitch()->toggle());
    EXPECT_TRUE(debug->sslEnabled());
    EXPECT_TRUE(onDisk().boolForKey(ZTRSettingsDebug::DefaultsKeySSLEnabled));

    // The override waits for the next launch, also when the screen opens again.
    ASSERT_TRUE(screen->overrideSettingsPlistSwitch()->toggle());
    EXPECT_TRUE(defaults()->boolForKey(ZTRSettingsDebug::DefaultsKeyOverrideSettings));
    EXPECT_FALSE(debug->overrideEnabled());
    auto again = open();
    EXPECT_FALSE(again->overrideSettingsPlistSwitch()->isOn());
    EXPECT_TRUE(again->adConfigSwitch()->isOn());
    EXPECT_TRUE(again->enabledSslSwitch()->isOn());

    ASSERT_TRUE(again->adConfigSwitch()->toggle());
    EXPECT_FALSE(defaults()->boolForKey("Ad Debug Configuration"));
}

TEST_F(InternalSettingsScreenTest, PickersStoreEnvironments) {
    auto screen = open();
    ASSERT_TRUE(screen->mainPicker()->pick(1, 0));
    ASSERT_TRUE(screen->videoStreamPicker()->pick(1, 0));
    ASSERT_TRUE(screen->breakingNewsPicker()->pick(1, 0));
    auto stored = onDisk();
    EXPECT_EQ(stored.stringForKey(ZTRSettingsDebug::DefaultsKeyMainEnvironment), platform::Value("stage"));
    EXPECT_EQ(stored.stringForKey(ZTRSettingsDebug::DefaultsKeyVideoEnvironment), platform::Value("stage"));
    EXPECT_EQ(stored.stringForKey(ZTRSettingsDebug::DefaultsKeyBreakingEnvironment), platform::Value("stage"));
    // With the override off the file still decides the host.
    EXPECT_EQ(ZTRSettings::shared()->host(), "http://" + serverHost());
    // The screen opens on what was picked.
    EXPECT_EQ(open()->mainPicker()->selectedRowInComponent(0), 1);
}

TEST_F(InternalSettingsScreenTest, WithTheOverrideOnSinceLaunchAPickChangesTheNextHost) {
    defaults()->setBool(true, ZTRSettingsDebug::DefaultsKeyOverrideSettings);
    defaults()->setBool(false, ZTRSettingsDebug::DefaultsKeySSLEnabled);
    defaults()->setObject(platform::Value("local"), ZTRSettingsDebug::DefaultsKeyMainEnvironment);
    defaults()->setObject(platform::Value("local"), ZTRSettingsDebug::DefaultsKeyVideoEnvironment);
    defaults()->setObject(platform::Value("local"), ZTRSettingsDebug::DefaultsKeyBreakingEnvironment);
    auto screen = open();
    EXPECT_TRUE(screen->overrideSettingsPlistSwitch()->isOn());
    EXPECT_EQ(ZTRSettings::shared()->host(), "http://" + serverHost());

    ASSERT_TRUE(screen->mainPicker()->pick(1, 0));
    EXPECT_EQ(ZTRSettings::shared()->host(), "http://stage.ztrnews.example/");
    ASSERT_TRUE(screen->enabledSslSwitch()->toggle());
    EXPECT_EQ(ZTRSettings::shared()->host(), "https://stage.ztrnews.example/");

    // Switching the override off waits for the next launch.
    ASSERT_TRUE(screen->overrideSettingsPlistSwitch()->toggle());
    EXPECT_EQ(ZTRSettings::shared()->host(), "https://stage.ztrnews.example/");
}
