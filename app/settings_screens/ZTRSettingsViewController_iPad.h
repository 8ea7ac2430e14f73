#pragma once

#include "settings_screens/ZTRSettingsViewController.h"

// The pad's settings screen: the phone screen without Quick Read, dark
// cells and bar, its own feedback address, and the segue "ReturnToMenu"
// (back to the rear menu that presented it) as its close button.
// Storyboard "ZTRSettings_iPad", identifier "Settings_iPad".
class ZTRSettingsViewController_iPad : public ZTRSettingsViewController {
public:
    static constexpr const char* kStoryboardName = "ZTRSettings_iPad";
    static constexpr const char* kIdentifier = "Settings_iPad";
    static constexpr const char* kReturnSegue = "ReturnToMenu";
    static constexpr const char* kFeedbackAddress = "ipad.feedback@ztrnews.example";

    void viewDidLoad() override;
    void willDisplayCell(platform::UITableView& tableView, platform::UITableViewCell& cell,
                         const platform::IndexPath& indexPath) override;
    void closePressed() override;

    std::string className() const override { return "ZTRSettingsViewController_iPad"; }

protected:
    SectionKind kindOfSection(long section) const override;
    bool hasQuickRead() const override { return false; }
    std::string feedbackAddress() const override { return kFeedbackAddress; }
};
