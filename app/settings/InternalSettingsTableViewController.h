#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIPickerView.h"
#include "platform/ui/UISwitch.h"
#include "platform/ui/UITableViewController.h"

class ZTRSettingsDebug;

// The hidden screen where testers edit the environment override (the flag,
// the SSL choice and the three host families' environments) and switch the
// ad debug configuration. Storyboard "InternalSettings", identifier
// "InternalSettingsVC"; its layout (one section of four rows: the three
// switches, then one picker per host family) is made when the view loads,
// as the storyboard would make it.
class InternalSettingsTableViewController : public platform::UITableViewController,
                                            public platform::UIPickerViewDataSource,
                                            public platform::UIPickerViewDelegate {
public:
    static constexpr const char* kStoryboardName = "InternalSettings";
    static constexpr const char* kIdentifier = "InternalSettingsVC";
    // The user default this screen switches for the ad unit paths.
    static constexpr const char* kAdDebugConfigurationKey = "Ad Debug Configuration";

    // Adds the screen to the storyboard registry.
    static void registerInStoryboard();

    InternalSettingsTableViewController() : platform::UITableViewController(platform::UITableViewStyle::Plain) {}

    void loadView() override;
    void viewDidLoad() override;
    // switchAction: what a switch's change stores.
    void switchAction(platform::UISwitch& sender);

    // Pickers (one component each): the keys of the family's host table, in the table's order.
    long numberOfComponentsInPickerView(platform::UIPickerView& picker) override;
    long numberOfRowsInComponent(platform::UIPickerView& picker, long component) override;
    std::optional<std::string> titleForRow(platform::UIPickerView& picker, long row, long component) override;
    void didSelectRow(platform::UIPickerView& picker, long row, long component) override;

    // The table: one section of four rows.
    std::optional<long> numberOfSectionsInTableView(platform::UITableView& tableView) override;
    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;

    const std::shared_ptr<platform::UserDefaults>& userDefaults() const { return userDefaults_; }
    // Outlets, held weakly; the cells of the layout own the views.
    std::shared_ptr<platform::UISwitch> adConfigSwitch() const { return adConfigSwitch_.lock(); }
    std::shared_ptr<platform::UISwitch> overrideSettingsPlistSwitch() const { return overrideSwitch_.lock(); }
    std::shared_ptr<platform::UISwitch> enabledSslSwitch() const { return sslSwitch_.lock(); }
    std::shared_ptr<platform::UIPickerView> mainPicker() const { return mainPicker_.lock(); }
    std::shared_ptr<platform::UIPickerView> videoStreamPicker() const { return videoStreamPicker_.lock(); }
    std::shared_ptr<platform::UIPickerView> breakingNewsPicker() const { return breakingNewsPicker_.lock(); }

    std::string className() const override { return "InternalSettingsTableViewController"; }

private:
    enum class Family { None, Main, VideoStream, BreakingNews };
    Family familyOf(const platform::UIPickerView& picker) const;
    // The host table of a family, none for a picker of no family.
    platform::Value tableOf(Family family) const;
    static std::shared_ptr<ZTRSettingsDebug> debug();

    std::shared_ptr<platform::UserDefaults> userDefaults_;
    std::weak_ptr<platform::UISwitch> adConfigSwitch_;
    std::weak_ptr<platform::UISwitch> overrideSwitch_;
    std::weak_ptr<platform::UISwitch> sslSwitch_;
    std::weak_ptr<platform::UIPickerView> mainPicker_;
    std::weak_ptr<platform::UIPickerView> videoStreamPicker_;
    std::weak_ptr<platform::UIPickerView> breakingNewsPicker_;
};
