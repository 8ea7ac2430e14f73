#include "settings/InternalSettingsTableViewController.h"

#include <algorithm>
#include <vector>

#include "platform/ui/UILabel.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "settings/ZTRSettings.h"
#include "settings/ZTRSettingsDebug.h"

using platform::CGRectMake;
using platform::UIPickerView;
using platform::UISwitch;
using platform::Value;

namespace {

constexpr double kSwitchRowHeight = 132;
constexpr double kPickerRowHeight = 170;
constexpr double kLineHeight = 44;
constexpr double kPickerHeight = 150;

std::vector<std::string> keysOf(const Value& table) {
    if (!table.isDictionary()) return {};
    return table.dictRef().keys();
}

std::shared_ptr<platform::UILabel> label(const std::string& text, double y, double width) {
    auto view = std::make_shared<platform::UILabel>(CGRectMake(15, y, width, 20));
    view->setText(text);
    return view;
}

}  // namespace

void InternalSettingsTableViewController::registerInStoryboard() {
    platform::UIStoryboard::registerController(kStoryboardName, kIdentifier, [] {
        return std::make_shared<InternalSettingsTableViewController>();
    });
}

std::shared_ptr<ZTRSettingsDebug> InternalSettingsTableViewController::debug() { return ZTRSettings::shared()->debug(); }

void InternalSettingsTableViewController::loadView() {
    platform::UITableViewController::loadView();
    double width = tableView()->frame().size.width;

    // Row 0: the three switches, each on a line with its label.
    auto switches = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, "Switches");
    switches->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    const std::pair<const char*, std::weak_ptr<UISwitch>*> lines[] = {
        {"Override Settings.plist", &overrideSwitch_},
        {"SSL Enabled", &sslSwitch_},
        {"Ad Debug Configuration", &adConfigSwitch_},
    };
    double y = 0;
    for (const auto& [text, outlet] : lines) {
        switches->contentView()->addSubview(label(text, y + 6, width - 96));
        auto control = std::make_shared<UISwitch>(CGRectMake(width - 66, y + 6, 51, 31));
        switches->contentView()->addSubview(control);
        *outlet = control;
        y += kLineHeight;
    }

    // Rows 1 to 3: one picker per host family.
    std::vector<std::shared_ptr<platform::UITableViewCell>> cells{switches};
    const std::pair<const char*, std::weak_ptr<UIPickerView>*> pickers[] = {
        {"Main Environment", &mainPicker_},
        {"Live Stream Environment", &videoStreamPicker_},
        {"Breaking News Environment", &breakingNewsPicker_},
    };
    for (const auto& [text, outlet] : pickers) {
        auto cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, "Picker");
        cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
        cell->contentView()->addSubview(label(text, 0, width - 30));
        auto picker = std::make_shared<UIPickerView>(CGRectMake(0, 20, width, kPickerHeight));
        cell->contentView()->addSubview(picker);
        *outlet = picker;
        cells.push_back(cell);
    }
    platform::UITableViewStaticSection section;
    section.cells = std::move(cells);
    section.rowHeights = {kSwitchRowHeight, kPickerRowHeight, kPickerRowHeight, kPickerRowHeight};
    setStaticSections({std::move(section)});
}

void InternalSettingsTableViewController::viewDidLoad() {
    platform::UITableViewController::viewDidLoad();
    setClearsSelectionOnViewWillAppear(false);
    userDefaults_ = platform::UserDefaults::standard();

    if (auto control = adConfigSwitch()) control->setOn(userDefaults_->boolForKey(kAdDebugConfigurationKey));

    std::weak_ptr<InternalSettingsTableViewController> weakSelf = shared<InternalSettingsTableViewController>();
    for (const auto& control : {adConfigSwitch(), overrideSettingsPlistSwitch(), enabledSslSwitch()}) {
        if (!control) continue;
        control->addTarget(
            [weakSelf](platform::UIControl& sender) {
                auto self = weakSelf.lock();
                auto* changed = dynamic_cast<UISwitch*>(&sender);
                if (self && changed) self->switchAction(*changed);
            },
            platform::UIControlEventValueChanged, "switchAction:");
    }

    tableView()->setContentInset({20, 0, 0, 0});

    auto self = shared<InternalSettingsTableViewController>();
    auto settings = debug();
    const std::pair<std::shared_ptr<UIPickerView>, std::optional<std::string>> pickers[] = {
        {mainPicker(), settings->mainEnvironment()},
        {videoStreamPicker(), settings->videoStreamEnv()},
        {breakingNewsPicker(), settings->breakingNewsEnv()},
    };
    for (const auto& [picker, current] : pickers) {
        if (!picker) continue;
        picker->setDelegate(self);
        picker->setDataSource(self);
        picker->reloadAllComponents();
        auto keys = keysOf(tableOf(familyOf(*picker)));
        auto found = current ? std::find(keys.begin(), keys.end(), *current) : keys.end();
        if (found != keys.end()) picker->selectRow(static_cast<long>(found - keys.begin()), 0, false);
    }

    if (auto control = overrideSettingsPlistSwitch()) control->setOn(settings->overrideEnabled());
    if (auto control = enabledSslSwitch()) control->setOn(settings->sslEnabled());
}

void InternalSettingsTableViewController::switchAction(UISwitch& sender) {
    if (&sender == adConfigSwitch().get()) {
        // Read again at the next ad unit path; not synchronised.
        platform::UserDefaults::standard()->setBool(sender.isOn(), kAdDebugConfigurationKey);
    } else if (&sender == overrideSettingsPlistSwitch().get()) {
        debug()->changeOverrideWithEnabled(sender.isOn());
    } else if (&sender == enabledSslSwitch().get()) {
        debug()->setSslEnabled(sender.isOn());
    }
}

InternalSettingsTableViewController::Family InternalSettingsTableViewController::familyOf(
    const UIPickerView& picker) const {
    if (&picker == mainPicker().get()) return Family::Main;
    if (&picker == videoStreamPicker().get()) return Family::VideoStream;
    if (&picker == breakingNewsPicker().get()) return Family::BreakingNews;
    return Family::None;
}

Value InternalSettingsTableViewController::tableOf(Family family) const {
    switch (family) {
    case Family::Main:
        return debug()->allMainEnvs();
    case Family::VideoStream:
        return debug()->allVideoStreamEnvs();
    case Family::BreakingNews:
        return debug()->allBreakingNewsEnvs();
    case Family::None:
        break;
    }
    return {};
}

long InternalSettingsTableViewController::numberOfComponentsInPickerView(UIPickerView&) { return 1; }

long InternalSettingsTableViewController::numberOfRowsInComponent(UIPickerView& picker, long) {
    return static_cast<long>(keysOf(tableOf(familyOf(picker))).size());
}

std::optional<std::string> InternalSettingsTableViewController::titleForRow(UIPickerView& picker, long row, long) {
    auto keys = keysOf(tableOf(familyOf(picker)));
    if (row < 0 || row >= static_cast<long>(keys.size())) return std::string();
    return keys[static_cast<std::size_t>(row)];
}

void InternalSettingsTableViewController::didSelectRow(UIPickerView& picker, long row, long) {
    Family family = familyOf(picker);
    auto keys = keysOf(tableOf(family));
    if (row < 0 || row >= static_cast<long>(keys.size())) return;
    const std::string& name = keys[static_cast<std::size_t>(row)];
    switch (family) {
    case Family::Main:
        debug()->setMainEnvironment(name);
        break;
    case Family::VideoStream:
        debug()->setVideoStreamEnv(name);
        break;
    case Family::BreakingNews:
        debug()->setBreakingNewsEnv(name);
        break;
    case Family::None:
        break;
    }
}

std::optional<long> InternalSettingsTableViewController::numberOfSectionsInTableView(platform::UITableView&) {
    return 1;
}

long InternalSettingsTableViewController::numberOfRowsInSection(platform::UITableView&, long section) {
    return section == 0 ? 4 : 0;
}
