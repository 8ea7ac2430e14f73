#include "settings_screens/ZTRSettingsViewController_iPad.h"

#include "platform/ui/UIColor.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITableViewCell.h"

void ZTRSettingsViewController_iPad::viewDidLoad() {
    if (auto navigation = navigationController())
        navigation->navigationBar()->setBarTintColor(
            platform::UIColor::colorWithRed(30 / 255.0, 30 / 255.0, 30 / 255.0, 1));
    ZTRSettingsViewController::viewDidLoad();
}

void ZTRSettingsViewController_iPad::willDisplayCell(platform::UITableView&, platform::UITableViewCell& cell,
                                                     const platform::IndexPath&) {
    cell.setBackgroundColor(platform::UIColor::colorWithRed(49 / 255.0, 49 / 255.0, 49 / 255.0, 1));
}

void ZTRSettingsViewController_iPad::closePressed() { performSegueWithIdentifier(kReturnSegue); }

ZTRSettingsViewController::SectionKind ZTRSettingsViewController_iPad::kindOfSection(long section) const {
    switch (section) {
    case 0:
        return SectionKind::StartPage;
    case 1:
        return SectionKind::Push;
    case 2:
        return SectionKind::TextSize;
    case 3:
        return SectionKind::Links;
    case 4:
        return SectionKind::Feedback;
    default:
        return SectionKind::None;
    }
}
