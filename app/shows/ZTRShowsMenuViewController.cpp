/*
 * Shows the shows menu as an accordion and turns a chosen row into a page in the front panel.
 * Section titles come from the user's stored order and their items from the "Menu"/"Shows"
 * settings; reloadModel() joins the two into one ZTRSectionInfo per title, which the table
 * callbacks read. Taps and swipes both end in tapRow(): a header opens or closes its section,
 * while an item becomes a "title-item" key that passes through selectContentItem() to openKey().
 * Table editing is on while all sections are closed, so they can be dragged, and off while one is
 * open.
 */
#include "shows/ZTRShowsMenuViewController.h"

#include <algorithm>

#include "main/ZTRUser.h"
#include "platform/foundation/Format.h"
#include "platform/foundation/Log.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableViewCell.h"
#include "settings/ZTRSettings.h"
#include "shell/ZTRShellScreens.h"
#include "shows/ZTRShowParameters.h"
#include "shows/ZTRShowScreens.h"

using platform::IndexPath;
using platform::UITableViewRowAnimation;

namespace {

struct ShowsMenuColor {
    const char* title;
    int red, green, blue;
};

// Titles are compared exactly with the section titles, so a renamed show needs the same change
// here to keep its colour.
constexpr ShowsMenuColor kShowsMenuColors[] = {
    {"ZTR Night Desk", 58, 72, 98},  {"ZTR Sun Row", 60, 148, 215},  {"Quorrel Report", 124, 9, 9},
    {"Capitol Table", 192, 4, 4},    {"Verandah Hour", 223, 165, 41}, {"Dossary Files", 34, 45, 82},
};

// Names the storyboard and screen identifier that replace the pad defaults for one "title-item"
// key.
struct ShowsPadScreen {
    const char* key;
    const char* storyboard;
    const char* identifier;
};

// A key without a row here opens the "ZTRShow_iPad" screen. Storyboard and identifier may differ:
// "Dossary Files-Archive" takes "ZTRShowArchive" out of "ZTRShowArchive_iPad".
constexpr ShowsPadScreen kShowsPadScreens[] = {
    {"ZTR Sun Row-The Rundown", "ZTRShowRundown_iPad", "ZTRShowRundown_iPad"},
    {"Capitol Table-Sunday Line-up", "ZTRShowRundown_iPad", "ZTRShowRundown_iPad"},
    {"Quorrel Report-Archive", "ZTRShowArchive_iPad", "ZTRShowArchive"},
    {"Dossary Files-Archive", "ZTRShowArchive_iPad", "ZTRShowArchive"},
    {"ZTR Night Desk-On Twitter", "ZTRShowTwitterViewController_iPad", "ZTRShowMainTwitter_iPad"},
    {"ZTR Sun Row-The News Room", "ZTRShowTwitterViewController_iPad", "ZTRShowMainTwitter_iPad"},
    {"Quorrel Report-On Twitter", "ZTRShowTwitterViewController_iPad", "ZTRShowMainTwitter_iPad"},
    {"Capitol Table-On Twitter", "ZTRShowTwitterViewController_iPad", "ZTRShowMainTwitter_iPad"},
    {"Verandah Hour-On Twitter", "ZTRShowTwitterViewController_iPad", "ZTRShowMainTwitter_iPad"},
    {"Dossary Files-On Twitter", "ZTRShowTwitterViewController_iPad", "ZTRShowMainTwitter_iPad"},
};

// The divisor is a double on purpose: 31 / 255.0 is about 0.12, whereas integer division would
// give 0 and paint black.
std::shared_ptr<platform::UIColor> showsMenuGrey() {
    return platform::UIColor::colorWithRed(31 / 255.0, 31 / 255.0, 31 / 255.0, 1);
}

// Anything but an array gives an empty list. Entries that yield no string are dropped, so the
// result can be shorter than the input.
std::vector<std::string> showsMenuStrings(const platform::Value& value) {
    std::vector<std::string> out;
    if (!value.isArray()) return out;
    for (std::size_t i = 0; i < value.count(); ++i)
        if (auto s = value[i].asString()) out.push_back(*s);
    return out;
}

// A section whose menu is not an array counts as having no items and consists of its header alone.
long showsMenuCount(const std::shared_ptr<ZTRSectionInfo>& info) {
    return info->menus().isArray() ? static_cast<long>(info->menus().count()) : 0;
}

}  // namespace

// Scales the 0-255 components to the 0-1 range: 124, 9, 9 for "Quorrel Report" becomes about
// 0.486, 0.035, 0.035.
std::shared_ptr<platform::UIColor> ZTRShowsMenuViewController::sectionColorFor(const std::string& title) {
    for (const auto& entry : kShowsMenuColors)
        if (title == entry.title)
            return platform::UIColor::colorWithRed(entry.red / 255.0, entry.green / 255.0, entry.blue / 255.0, 1);
    return nullptr;
}

void ZTRShowsMenuViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    table_ = std::make_shared<platform::UITableView>(bounds);
    // The table is in editing mode whenever all sections are closed, and an editing table ignores
    // taps by default. Without this a closed header could not be opened.
    table_->setAllowsSelectionDuringEditing(true);
    root->addSubview(table_);
    setView(root);
}

void ZTRShowsMenuViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    platform::Value menu = ZTRSettings::shared()->dictionary()["Menu"];
    // If "Menu" is not a dictionary this stays null, and reloadModel() then gives each section an
    // empty menu, so the headers still appear.
    showsMenu_ = menu.isDictionary() ? menu["Shows"] : platform::Value();
    sections_ = showsMenuStrings(ZTRUser::sharedUser()->showsSection());
    sectionInfoArray_.clear();
    openSectionIndex_ = kNotFound;
    auto self = shared<ZTRShowsMenuViewController>();
    table_->setDataSource(self);
    table_->setDelegate(self);
    // No section is open yet, so the list starts in the draggable state.
    table_->setEditing(true, true);
    // Needs sections_ and showsMenu_ filled above, since it builds the rows from both.
    reloadModel();
    // Gives swipes a starting point before any item is tapped: the first forward swipe goes to the
    // second section.
    if (!sections_.empty()) selectSectionTitle_ = sections_.front();
}

void ZTRShowsMenuViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    view()->bringSubviewToFront(table_);
    // The front panel reaches this menu for its swipes once it is showing.
    refreshContentNAV();
}

void ZTRShowsMenuViewController::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    if (platform::UIDevice::currentDevice()->isPad())
        rotateToInterfaceOrientation(platform::UIApplication::sharedApplication()->statusBarOrientation());
}

void ZTRShowsMenuViewController::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double) {
    if (platform::UIDevice::currentDevice()->isPad()) rotateToInterfaceOrientation(orientation);
}

void ZTRShowsMenuViewController::rotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) {
    if (!platform::UIDevice::currentDevice()->isPad()) return;
    // The width stays 320 in both cases; only the height changes, to 909 in portrait and 653
    // otherwise.
    table_->setFrame(platform::UIInterfaceOrientationIsPortrait(orientation) ? platform::CGRectMake(0, 0, 320, 909)
                                                                              : platform::CGRectMake(0, 0, 320, 653));
}

// Rebuilds every section as closed but leaves openSectionIndex_ alone, so it belongs at moments
// when no section is open, as in viewDidLoad() and after a drag.
void ZTRShowsMenuViewController::reloadModel() {
    sectionInfoArray_.clear();
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        auto info = std::make_shared<ZTRSectionInfo>();
        info->setOpen(false);
        info->setSection(static_cast<long>(i));
        info->setSectionName(sections_[i]);
        info->setMenus(showsMenu_.isDictionary() ? showsMenu_[sections_[i]] : platform::Value());
        info->setSectionColor(sectionColorFor(sections_[i]));
        sectionInfoArray_.push_back(info);
    }
    // The table does not exist until loadView() has run; before that only the model is rebuilt.
    if (table_) table_->reloadData();
}

// Looks the front controller up anew each time, because the panel can hold another one by now. A
// front controller of a different type leaves contentNAV_ null, and the callers then skip their
// navigation steps.
void ZTRShowsMenuViewController::refreshContentNAV() {
    auto reveal = platform::RevealViewController::revealViewController(this);
    contentNAV_ = reveal ? std::dynamic_pointer_cast<ZTRFrontContentNavigationController>(reveal->frontViewController())
                         : nullptr;
}

std::optional<long> ZTRShowsMenuViewController::contentViewPosition() {
    auto reveal = platform::RevealViewController::revealViewController(this);
    if (!reveal) return std::nullopt;
    return static_cast<long>(reveal->frontViewPosition());
}

// --- Table ---

std::optional<long> ZTRShowsMenuViewController::numberOfSectionsInTableView(platform::UITableView&) {
    return static_cast<long>(sectionInfoArray_.size());
}

// Row 0 is the header, so an open section with 4 items reports 5 rows and a closed one reports 1.
// The table compares this answer with the rows inserted or deleted, which is why the open flag
// changes before those calls.
long ZTRShowsMenuViewController::numberOfRowsInSection(platform::UITableView&, long section) {
    if (section < 0 || section >= static_cast<long>(sectionInfoArray_.size())) return 0;
    const auto& info = sectionInfoArray_[static_cast<std::size_t>(section)];
    return info->open() ? 1 + showsMenuCount(info) : 1;
}

std::shared_ptr<platform::UITableViewCell> ZTRShowsMenuViewController::cellForRowAtIndexPath(
    platform::UITableView& tableView, const IndexPath& indexPath) {
    const auto& info = sectionInfoArray_.at(static_cast<std::size_t>(indexPath.section));
    bool header = indexPath.row == 0;
    // Headers carry an image and items a label, so they need separate reuse pools; a shared one
    // could hand a header a cell without an image view.
    const char* identifier = header ? "SectionCell" : "MenuCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
        std::shared_ptr<platform::UIView> content;
        if (header) content = std::make_shared<platform::UIImageView>(platform::CGRectMake(15, 13, 250, 35));
        else content = std::make_shared<platform::UILabel>(platform::CGRectMake(30, 10, 220, 30));
        // The tag is how a reused cell finds its content again below. The subview is added at
        // creation only, so reuse does not stack copies.
        content->setTag(kCellContentTag);
        cell->contentView()->addSubview(content);
    }
    cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    if (header) {
        cell->setBackgroundColor(info->open() ? info->sectionColor() : showsMenuGrey());
        // The header shows a picture, looked up by the section title itself.
        if (auto image = cell->contentView()->viewWithTagAs<platform::UIImageView>(kCellContentTag))
            image->setImage(platform::UIImage::imageNamed(info->sectionName()));
    } else {
        cell->setBackgroundColor(info->sectionColor());
        if (auto label = cell->contentView()->viewWithTagAs<platform::UILabel>(kCellContentTag)) {
            // Item rows start at 1 and the menu at 0, so row 3 shows entry 2.
            label->setText(info->menus()[static_cast<std::size_t>(indexPath.row - 1)].stringValue());
            label->setTextColor(platform::UIColor::whiteColor());
        }
    }
    return cell;
}

// No delete or insert control appears, which leaves editing mode to serve for reordering alone.
std::optional<platform::UITableViewCellEditingStyle> ZTRShowsMenuViewController::editingStyleForRowAtIndexPath(
    platform::UITableView&, const IndexPath&) {
    return platform::UITableViewCellEditingStyle::None;
}

// A drag moves a whole section, so only the section numbers count and the rows are ignored.
void ZTRShowsMenuViewController::moveRowAtIndexPath(platform::UITableView&, const IndexPath& from, const IndexPath& to) {
    auto f = static_cast<std::size_t>(from.section);
    auto t = static_cast<std::size_t>(to.section);
    if (from.section < 0 || to.section < 0 || f >= sections_.size() || t >= sections_.size()) return;
    std::string title = sections_[f];
    sections_.erase(sections_.begin() + static_cast<long>(f));
    // The target index applies to the list after removal. With A, B, C, moving 0 to 2 leaves B, C
    // and inserts at 2, giving B, C, A. Since t is below the old size, it is at most the end of
    // the shortened list.
    sections_.insert(sections_.begin() + static_cast<long>(t), title);
    auto stored = platform::Value::array();
    for (const auto& section : sections_) stored.push(section);
    // Goes to the same user object from which viewDidLoad() takes the order.
    ZTRUser::sharedUser()->setShowsSection(stored);
    // Section numbers and infos still follow the old order, so they are rebuilt and the table
    // redrawn from them.
    reloadModel();
}

void ZTRShowsMenuViewController::willDisplayCell(platform::UITableView&, platform::UITableViewCell& cell,
                                                 const IndexPath&) {
    // The whole header row is the drag handle: the system grip is not drawn.
    if (!cell.isEditing()) return;
    for (const auto& sub : cell.subviews()) {
        // Finds the system's reorder control by class name. Only its images are cleared; the
        // control stays in place and can still be dragged.
        if (sub->className().find("Reorder") == std::string::npos) continue;
        for (const auto& inner : sub->subviews())
            if (auto image = std::dynamic_pointer_cast<platform::UIImageView>(inner)) image->setImage(nullptr);
    }
}

void ZTRShowsMenuViewController::didSelectRowAtIndexPath(platform::UITableView&, const IndexPath& indexPath) {
    tapRow(indexPath.section, indexPath.row);
}

void ZTRShowsMenuViewController::paintHeader(long section) {
    // There is no cell for a header scrolled out of sight. Nothing is lost, as
    // cellForRowAtIndexPath() picks the colour from the same flag when the header returns.
    if (auto cell = table_->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, section))) {
        const auto& info = sectionInfoArray_[static_cast<std::size_t>(section)];
        cell->setBackgroundColor(info->open() ? info->sectionColor() : showsMenuGrey());
    }
}

// Leaves openSectionIndex_ to the caller; tapRow() resets or replaces it.
void ZTRShowsMenuViewController::closeSection(long section) {
    const auto& info = sectionInfoArray_[static_cast<std::size_t>(section)];
    // Must come before the deletion: with 3 items the row count has to drop from 4 to 1 to match
    // the three deleted rows.
    info->setOpen(false);
    std::vector<IndexPath> paths;
    for (long r = 1; r <= showsMenuCount(info); ++r) paths.push_back(IndexPath::indexPathForRow(r, section));
    if (!paths.empty()) table_->deleteRowsAtIndexPaths(paths, UITableViewRowAnimation::Bottom);
    paintHeader(section);
}

// Row 0 toggles the section and higher rows open an item. An item does not need its section to be
// open, which lets showControllerWithSwipeMode() call this for a closed one.
void ZTRShowsMenuViewController::tapRow(long section, long row) {
    if (section < 0 || section >= static_cast<long>(sectionInfoArray_.size())) return;
    auto info = sectionInfoArray_[static_cast<std::size_t>(section)];
    long rows = showsMenuCount(info);
    if (row > 0) {
        if (row > rows) return;
        std::string item = info->menus()[static_cast<std::size_t>(row - 1)].stringValue();
        // Later swipes count from this section.
        selectSectionTitle_ = info->sectionName();
        ZTR_LOG(TRACE, "shows menu item: %@-%@", info->sectionName(), item);
        // Produces keys such as "ZTR Sun Row-The News Room", the form used in kShowsPadScreens.
        selectContentItem(platform::format("%@-%@", info->sectionName(), item));
        return;
    }
    if (info->open()) {
        openSectionIndex_ = kNotFound;
        closeSection(section);
        // With this section shut none is open any more, so dragging is allowed again.
        table_->setEditing(true, true);
        table_->reloadData();
        return;
    }
    // Closing the other section first keeps at most one open and finishes its row deletion before
    // the new rows go in. The upper bound guards against an index left from a longer list.
    if (openSectionIndex_ != kNotFound && openSectionIndex_ < static_cast<long>(sectionInfoArray_.size()))
        closeSection(openSectionIndex_);
    // Set before the insertion so that the row count already includes the new rows.
    info->setOpen(true);
    std::vector<IndexPath> paths;
    for (long r = 1; r <= rows; ++r) paths.push_back(IndexPath::indexPathForRow(r, section));
    if (!paths.empty()) table_->insertRowsAtIndexPaths(paths, UITableViewRowAnimation::Bottom);
    paintHeader(section);
    // Dragging is off while item rows are showing.
    table_->setEditing(false, false);
    openSectionIndex_ = section;
}

// Nonzero moves one section forward and zero one back, in the reader's order: from index 2 to 3 or
// to 1. There is no wrap at the ends, and the result is true even when nothing opens.
bool ZTRShowsMenuViewController::showControllerWithSwipeMode(unsigned long next) {
    if (sections_.empty() || !selectSectionTitle_) return true;
    // The search is by title, so the position is right even after the sections were reordered.
    auto it = std::find(sections_.begin(), sections_.end(), *selectSectionTitle_);
    if (it == sections_.end()) return true;
    long i = static_cast<long>(it - sections_.begin()) + (next ? 1 : -1);
    if (i < 0 || i >= static_cast<long>(sections_.size()) || i >= static_cast<long>(sectionInfoArray_.size()))
        return true;
    // Opens the neighbour's first item. A neighbour without items ends the swipe; it is not
    // skipped.
    if (showsMenuCount(sectionInfoArray_[static_cast<std::size_t>(i)]) > 0) tapRow(i, 1);
    return true;
}

// --- Opening a key ---

void ZTRShowsMenuViewController::selectContentItem(const std::string& key) {
    refreshContentNAV();
    // Drops the pages of the previous choice, so the new page lands directly above the root.
    if (contentNAV_) contentNAV_->popToRootViewControllerAnimated(false);
    if (platform::UIDevice::currentDevice()->isPad()) selectItem_iPad(key);
    else selectItem_iPhone(key);
}

void ZTRShowsMenuViewController::selectItem_iPhone(const std::string& key) { openKey(key, true); }
void ZTRShowsMenuViewController::selectItem_iPad(const std::string& key) { openKey(key, false); }

void ZTRShowsMenuViewController::openKey(const std::string& key, bool phone) {
    // Repeated here because selectItem_iPhone() and selectItem_iPad() are public and can be called
    // without selectContentItem().
    refreshContentNAV();
    if (contentNAV_) {
        // Makes this menu the one that answers the front panel's swipes.
        contentNAV_->setMenuArrayDelegate(shared<ZTRShowsMenuViewController>());
        contentNAV_->setMenuType(phone ? "Shows" : "ZTRShow_iPad");
    }
    std::string lookup = ZTRShowParameters::lookupKey(key);
    if (!ZTRShowScreens::isKnownKey(key)) {
        ZTR_LOG(TRACE, "No such item - %@", key);
    } else {
        std::string storyboard = phone ? "ZTRShow" : "ZTRShow_iPad";
        std::string identifier = storyboard;
        // Phones keep the default screen for every key. On the pad "Quorrel Report-Archive", for
        // instance, replaces both names.
        if (!phone)
            for (const auto& entry : kShowsPadScreens)
                if (key == entry.key) {
                    storyboard = entry.storyboard;
                    identifier = entry.identifier;
                }
        auto screen = ZTRShellScreens::instantiate(storyboard, identifier);
        if (screen) {
            platform::Value parameters = phone ? ZTRShowParameters::getShowParameter_iPhone(platform::Value(lookup))
                                               : ZTRShowParameters::getShowParameter_iPad(platform::Value(lookup));
            // Parameters are handed over before the push so that they are in place when the screen
            // loads its view. A screen that takes none is pushed without them.
            if (auto target = std::dynamic_pointer_cast<ZTRShowParametersTarget>(screen))
                target->setShowParameters(parameters);
            if (contentNAV_) {
                contentNAV_->setMenuItem(key);
                contentNAV_->pushViewController(screen, false);
            }
        }
    }
    // Runs for unknown keys and failed screens too: the front panel still comes forward, showing
    // what it already holds.
    if (contentNAV_)
        if (auto reveal = platform::RevealViewController::revealViewController(this))
            reveal->pushFrontViewController(contentNAV_, true);
}
