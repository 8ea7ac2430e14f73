/*
 * Runs the news side menu, a table in which each section has a header in row 0 and shows further
 * rows while it is open. A tap or a swipe ends in tapRow, which opens a web page, folds the
 * Tallybook section or passes an item string on to openItem, and openItem creates the screen and
 * pushes it on the front navigation controller. The user's section order is kept in sections_, and
 * reloadModel derives sectionInfoArray_ from it. Both are read with the same index, so a change to
 * sections_ must be followed by reloadModel.
 */
#include "shell/ZTRShowsMenuViewController2.h"

#include <algorithm>

#include "main/ZTRUser.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableViewCell.h"
#include "settings/ZTRLink.h"
#include "settings/ZTRSettings.h"
#include "shell/ZTRShellScreens.h"

using platform::IndexPath;
using platform::UITableViewRowAnimation;

namespace {

// Channels run from 0 to 255 and are divided by 255.0 in viewDidLoad, since UIColor takes
// fractions from 0 to 1.
struct SideMenuColor {
    const char* name;
    int red, green, blue;
};

constexpr SideMenuColor kSideMenuColors[] = {
    {"ZTR Night Desk", 58, 72, 98},  {"ZTR Sun Row", 60, 148, 215},  {"Quorrel Report", 124, 9, 9},
    {"Capitol Table", 192, 4, 4},    {"Verandah Hour", 223, 165, 41}, {"Dossary Files", 34, 45, 82},
};

// Starting content of menuItems_, written as section, dash, entry. rearrangeMenuItems replaces it
// with strings of the same form built from the current sections.
constexpr const char* kSideMenuShowItems[] = {
    "ZTR Night Desk-Latest Clips", "ZTR Night Desk-Full Episodes", "ZTR Night Desk-Interviews",
    "ZTR Night Desk-By Ways",      "ZTR Sun Row-Latest Clips",     "ZTR Sun Row-The Rundown",
    "ZTR Sun Row-Sidestage",       "ZTR Sun Row-Saturday",         "Quorrel Report-This Week",
    "Quorrel Report-Recent",       "Quorrel Report-Quorrel Report Overtime", "Quorrel Report-Archive",
    "Capitol Table-Latest Clips",  "Capitol Table-Full Episodes",  "Capitol Table-Sunday Line-up",
    "Verandah Hour-Latest Clips",  "Verandah Hour-Nature Clips",   "Verandah Hour-Galleries",
    "Dossary Files-This Week",     "Dossary Files-Episode Extras", "Dossary Files-Archive",
};

// One row of the item table. Empty door values leave the door as it is.
struct SideMenuItem {
    const char* item;
    // Storyboard and identifier are phone names. On the pad openItem appends "_iPad" to both, so
    // "ZTRNews" becomes "ZTRNews_iPad".
    const char* storyboard;
    const char* identifier;
    // An empty value here skips all three door setters in openItem, whatever the next two columns
    // hold.
    const char* newsType;
    const char* doorType;
    const char* backString;
    // The two idioms can use different names for the same item, such as "Video" and "Videos" or
    // "In-Depth" and "InDepth".
    const char* menuItemPhone;
    const char* menuItemPad;
};

// openItem compares the first column exactly, including case and dashes. Its loop does not stop at
// a match, so if an item were listed twice the later row would win.
constexpr SideMenuItem kSideMenuItems[] = {
    {"Latest", "ZTRNews", "News", "feature", "latest", "Latest", "Latest", "Latest"},
    {"Popular", "ZTRNews", "Popular", "popular", "popular", "Popular", "Popular", "Popular"},
    {"Video", "ZTRVideos", "NewsVideos", "", "", "", "Video", "Videos"},
    {"Photos", "ZTRPhotos", "NewsPhotos", "", "", "", "Photos", "Photos"},
    {"In-Depth", "ZTRDeepStory", "NewsInDepth", "", "", "", "In-Depth", "InDepth"},
    {"US", "ZTRNews", "News", "topic", "us", "US", "US", "US"},
    {"World", "ZTRNews", "News", "topic", "world", "World", "World", "World"},
    {"Politics", "ZTRNews", "News", "topic", "politics", "Politics", "Politics", "Politics"},
    {"Entertainment", "ZTRNews", "News", "topic", "entertainment", "Entertainment", "Entertainment", "Entertainment"},
    {"Health", "ZTRNews", "News", "topic", "health", "Health", "Health", "Health"},
    {"Tallybook-Latest", "ZTRNews", "News", "topic", "tallybook", "Tallybook", "Tallybook", "Tallybook"},
    {"SciTech", "ZTRNews", "News", "topic", "tech", "SciTech", "SciTech", "SciTech"},
    {"Crime", "ZTRNews", "News", "topic", "crime", "Crime", "Crime", "Crime"},
};

// The Tallybook sub-topics open the sub-topic door named by the item itself.
constexpr const char* kSideMenuTallybookTopics[] = {
    "Tallybook-Markets", "Tallybook-Money", "Tallybook-Work",     "Tallybook-Small Business",
    "Tallybook-Retirement", "Tallybook-Tech", "Tallybook-Trending",
};

std::shared_ptr<platform::UIColor> sideMenuGrey() {
    return platform::UIColor::colorWithRed(31 / 255.0, 31 / 255.0, 31 / 255.0, 1);
}

// Anything but an array gives an empty list, and elements that are not strings are skipped. The
// result can therefore be shorter than the source, and its indexes need not line up with it.
std::vector<std::string> sideMenuStrings(const platform::Value& value) {
    std::vector<std::string> out;
    if (!value.isArray()) return out;
    for (std::size_t i = 0; i < value.count(); ++i) {
        platform::Value item = value[i];
        if (auto s = item.asString()) out.push_back(*s);
    }
    return out;
}

// The text is taken by value, so the caller's string keeps its spaces. "Tallybook-Small Business"
// comes back as "Tallybook-Small-Business".
std::string sideMenuDashed(std::string text) {
    std::replace(text.begin(), text.end(), ' ', '-');
    return text;
}

}  // namespace

void ZTRShowsMenuViewController2::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    table_ = std::make_shared<platform::UITableView>(bounds);
    // The table stays in editing mode while no section is open, to offer row dragging. A table
    // ignores taps in that mode unless this is set, and the menu would stop responding.
    table_->setAllowsSelectionDuringEditing(true);
    root->addSubview(table_);
    showsMenuTableView_ = table_;
    setView(root);
}

void ZTRShowsMenuViewController2::viewDidLoad() {
    UIViewController::viewDidLoad();
    menuItems_.assign(std::begin(kSideMenuShowItems), std::end(kSideMenuShowItems));
    // A dictionary from section name to the list of that section's entries; reloadModel and
    // rearrangeMenuItems check its type before indexing it.
    showsMenu_ = ZTRSettings::shared()->dictionary()["Menu"]["News"];
    for (const auto& entry : kSideMenuColors)
        sectionColor_[entry.name] =
            platform::UIColor::colorWithRed(entry.red / 255.0, entry.green / 255.0, entry.blue / 255.0, 1);
    // The sections must be loaded before reloadModel runs below, because it builds one info object
    // for each name in this list.
    sections_ = sideMenuStrings(ZTRUser::sharedUser()->newsSection());
    sectionInfoArray_.clear();
    // kNotFound means that no section is open, which matches the closed state reloadModel gives
    // each section.
    openSectionIndex_ = kNotFound;
    auto self = shared<ZTRShowsMenuViewController2>();
    table_->setDataSource(self);
    table_->setDelegate(self);
    table_->setEditing(true, true);
    reloadModel();
    refreshContentNAV();
    // Gives swipes a starting point before the first tap. With no sections the title stays unset,
    // and showControllerWithSwipeMode returns early.
    if (!sections_.empty()) selectSectionTitle_ = sections_.front();
}

void ZTRShowsMenuViewController2::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    auto orientation = platform::UIApplication::sharedApplication()->statusBarOrientation();
    // The preset frame is applied only when the orientation differs from the last one seen here,
    // but fitTable below runs on each appearance because the view's height may have changed in
    // between.
    if (orientation != lastOrientation_) {
        applyOrientation(orientation);
        lastOrientation_ = orientation;
        view()->bringSubviewToFront(table_);
    }
    fitTable();
}

void ZTRShowsMenuViewController2::viewDidLayoutSubviews() {
    UIViewController::viewDidLayoutSubviews();
    if (platform::UIDevice::currentDevice()->isPad())
        applyOrientation(platform::UIApplication::sharedApplication()->statusBarOrientation());
}

void ZTRShowsMenuViewController2::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation,
                                                                   double) {
    // The new orientation is taken from the argument because the rotation is still to come at this
    // point.
    if (platform::UIDevice::currentDevice()->isPad()) applyOrientation(orientation);
}

// The order matters: the preset sets a fixed height and fitTable then cuts it down. Swapped, the
// preset would undo the cut.
void ZTRShowsMenuViewController2::applyOrientation(platform::UIInterfaceOrientation orientation) {
    rotateToInterfaceOrientation(orientation);
    fitTable();
}

void ZTRShowsMenuViewController2::fitTable() {
    // The list's heights suit the pad; on a shorter screen the table keeps to
    // this view so that its last sections scroll into reach.
    auto frame = table_->frame();
    double height = view()->bounds().size.height;
    // A height of zero means the view has no size yet, and fitting to it would collapse the table.
    // The table is only ever shrunk here: at 653 points it becomes 568 in a view 568 high, but
    // stays 653 in one 700 high.
    if (height > 0 && frame.size.height > height) {
        frame.size.height = height;
        table_->setFrame(frame);
    }
}

// Picks a fixed frame, 653 points high in landscape and 909 in portrait, both 320 wide. Any other
// orientation value leaves the current frame alone.
void ZTRShowsMenuViewController2::rotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation) {
    using platform::UIInterfaceOrientation;
    if (orientation == UIInterfaceOrientation::LandscapeLeft || orientation == UIInterfaceOrientation::LandscapeRight) {
        table_->setFrame(platform::CGRectMake(0, 0, 320, 653));
    } else if (orientation == UIInterfaceOrientation::Portrait ||
               orientation == UIInterfaceOrientation::PortraitUpsideDown) {
        table_->setFrame(platform::CGRectMake(0, 0, 320, 909));
    }
}

// Rebuilds the section objects from sections_ and showsMenu_, so pointers to earlier ones go stale
// and each section comes back closed. The index stored in each object is its position in
// sections_.
void ZTRShowsMenuViewController2::reloadModel() {
    sectionInfoArray_.clear();
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        auto info = std::make_shared<ZTRSectionInfo>();
        info->setOpen(false);
        info->setSection(static_cast<long>(i));
        info->setSectionName(sections_[i]);
        // Each section gets its own mutable copy of its entries. If the settings hold no
        // dictionary the value stays empty, and the section then counts as having just its header
        // row.
        info->setMenus(showsMenu_.isDictionary() ? showsMenu_[sections_[i]].mutableCopy() : platform::Value());
        auto color = sectionColor_.find(sections_[i]);
        // A section without an entry in kSideMenuColors gets a null colour, so code that uses the
        // colour must accept null.
        info->setSectionColor(color == sectionColor_.end() ? nullptr : color->second);
        sectionInfoArray_.push_back(info);
    }
    if (table_) table_->reloadData();
}

void ZTRShowsMenuViewController2::refreshContentNAV() {
    if (contentNAV_) contentNAV_->setMenuType("News");
    auto reveal = platform::RevealViewController::revealViewController(this);
    // The result is null when there is no reveal controller or when its front controller is of
    // another type, so users of contentNAV_ test it first.
    contentNAV_ = reveal ? std::dynamic_pointer_cast<ZTRFrontContentNavigationController>(reveal->frontViewController())
                         : nullptr;
    if (contentNAV_) contentNAV_->setMenuArrayDelegate(shared<ZTRShowsMenuViewController2>());
}

// Joins each section with its entries in the current order: "Tallybook" and "Markets" give
// "Tallybook-Markets", the form openItem matches. Sections without a list add nothing.
void ZTRShowsMenuViewController2::rearrangeMenuItems() {
    menuItems_.clear();
    for (const auto& section : sections_)
        for (const auto& entry : sideMenuStrings(showsMenu_.isDictionary() ? showsMenu_[section] : platform::Value()))
            menuItems_.push_back(platform::format("%@-%@", section, entry));
}

// The section must already be marked open when this is called, because the table compares its new
// row count with the rows inserted.
void ZTRShowsMenuViewController2::insertRowsAfterDelay(const std::vector<IndexPath>& indexPaths) {
    table_->insertRowsAtIndexPaths(indexPaths, UITableViewRowAnimation::Bottom);
}

// Returns the front view's position as a plain number, or nothing when this controller is not
// inside a reveal controller.
std::optional<long> ZTRShowsMenuViewController2::contentViewPosition() {
    auto reveal = platform::RevealViewController::revealViewController(this);
    if (!reveal) return std::nullopt;
    return static_cast<long>(reveal->frontViewPosition());
}

// --- Table ---

std::optional<long> ZTRShowsMenuViewController2::numberOfSectionsInTableView(platform::UITableView&) {
    return static_cast<long>(sectionInfoArray_.size());
}

long ZTRShowsMenuViewController2::numberOfRowsInSection(platform::UITableView&, long section) {
    if (section < 0 || section >= static_cast<long>(sectionInfoArray_.size())) return 0;
    const auto& info = sectionInfoArray_[static_cast<std::size_t>(section)];
    // The header always counts as one row. A section with eight entries reports 9 rows when open
    // and 1 when closed, and the inserts in tapRow and the deletes in closeSection must add up to
    // the same figures.
    return 1 + (info->open() && info->menus().isArray() ? static_cast<long>(info->menus().count()) : 0);
}

std::shared_ptr<platform::UITableViewCell> ZTRShowsMenuViewController2::cellForRowAtIndexPath(
    platform::UITableView& tableView, const IndexPath& indexPath) {
    // at() throws on a section outside the model, unlike numberOfRowsInSection, which answers 0.
    const auto& info = sectionInfoArray_.at(static_cast<std::size_t>(indexPath.section));
    bool header = indexPath.row == 0;
    // Headers and entries use separate reuse pools because only header cells contain the handle
    // image view.
    const char* identifier = header ? "SectionCell" : "MenuCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
        auto label = std::make_shared<platform::UILabel>(platform::CGRectMake(15, 10, 220, 30));
        // Subviews are added once, when the cell is created, and found again by tag when it is
        // reused.
        label->setTag(kNameLabelTag);
        cell->contentView()->addSubview(label);
        if (header) {
            auto handle = std::make_shared<platform::UIImageView>(platform::CGRectMake(270, 0, 40, 49));
            handle->setTag(kHandleImageTag);
            cell->contentView()->addSubview(handle);
        }
    }
    cell->setSelectionStyle(platform::UITableViewCellSelectionStyle::None);
    auto label = cell->contentView()->viewWithTagAs<platform::UILabel>(kNameLabelTag);
    if (header) {
        // Colour and text are set on each call, since a reused cell still carries those of its
        // previous row.
        cell->setBackgroundColor(info->open() ? info->sectionColor() : sideMenuGrey());
        if (label) label->setText(info->sectionName());
        if (auto handle = cell->contentView()->viewWithTagAs<platform::UIImageView>(kHandleImageTag)) {
            handle->setImage(platform::UIImage::imageNamed(kHandleImageName));
            // The first section shows no handle, in line with the move methods below, which let
            // nothing be dropped into section 0.
            handle->setHidden(indexPath.section == 0);
        }
    } else {
        cell->setBackgroundColor(info->sectionColor());
        // Row 0 is the header, so row 1 shows entry 0 and row 3 shows entry 2.
        if (label) label->setText(info->menus()[static_cast<std::size_t>(indexPath.row - 1)].stringValue());
    }
    return cell;
}

std::optional<platform::UITableViewCellEditingStyle> ZTRShowsMenuViewController2::editingStyleForRowAtIndexPath(
    platform::UITableView&, const IndexPath&) {
    // No delete or insert control is shown, which leaves editing mode to serve for dragging alone.
    return platform::UITableViewCellEditingStyle::None;
}

std::optional<IndexPath> ZTRShowsMenuViewController2::targetIndexPathForMoveFromRowAtIndexPath(
    platform::UITableView&, const IndexPath& source, const IndexPath& proposed) {
    // A drop proposed in section 0 is sent back to where the drag began, so the first place cannot
    // be taken.
    return proposed.section == 0 ? source : proposed;
}

void ZTRShowsMenuViewController2::moveRowAtIndexPath(platform::UITableView&, const IndexPath& from,
                                                     const IndexPath& to) {
    // What moves is a whole section, so a drop within the same section changes nothing, and a drop
    // into section 0 is refused here too.
    if (to.section <= 0 || from.section == to.section) return;
    auto f = static_cast<std::size_t>(from.section);
    auto t = static_cast<std::size_t>(to.section);
    if (f >= sections_.size() || t >= sections_.size()) return;
    // The name is copied first because erase destroys the element. Moving 1 to 3 in A, B, C, D
    // leaves A, C, D after the erase and A, C, D, B after the insert. Index 3 is then the end of
    // the shortened list, which insert accepts.
    std::string name = sections_[f];
    sections_.erase(sections_.begin() + static_cast<long>(f));
    sections_.insert(sections_.begin() + static_cast<long>(t), name);
    auto stored = platform::Value::array();
    for (const auto& section : sections_) stored.push(section);
    // The new order is stored with the user, where viewDidLoad reads it, and then the model is
    // rebuilt so that its indexes match sections_ again.
    ZTRUser::sharedUser()->setNewsSection(stored);
    reloadModel();
}

void ZTRShowsMenuViewController2::willDisplayCell(platform::UITableView&, platform::UITableViewCell& cell,
                                                  const IndexPath&) {
    // The system grip is emptied so that the drag handle image is the visible handle.
    if (!cell.isEditing()) return;
    for (const auto& sub : cell.subviews()) {
        // The grip is recognised by "Reorder" in its view's class name. If the platform named it
        // otherwise, nothing would match and the system image would stay visible.
        if (sub->className().find("Reorder") == std::string::npos) continue;
        for (const auto& inner : sub->subviews())
            if (auto image = std::dynamic_pointer_cast<platform::UIImageView>(inner)) image->setImage(nullptr);
    }
}

void ZTRShowsMenuViewController2::didSelectRowAtIndexPath(platform::UITableView&, const IndexPath& indexPath) {
    tapRow(indexPath.section, indexPath.row);
}

void ZTRShowsMenuViewController2::paintHeader(long section) {
    // The table returns no cell for a header that is off screen. That is fine, as
    // cellForRowAtIndexPath applies the same colour rule when the header scrolls in.
    if (auto cell = table_->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, section))) {
        const auto& info = sectionInfoArray_[static_cast<std::size_t>(section)];
        cell->setBackgroundColor(info->open() ? info->sectionColor() : sideMenuGrey());
    }
}

// Removes a section's entry rows and repaints its header. The caller must pass a valid index and
// update openSectionIndex_ itself.
void ZTRShowsMenuViewController2::closeSection(long section, UITableViewRowAnimation animation) {
    const auto& info = sectionInfoArray_[static_cast<std::size_t>(section)];
    long rows = info->menus().isArray() ? static_cast<long>(info->menus().count()) : 0;
    // The section is marked closed before the rows are deleted, because the table asks for the row
    // count again during the delete and must get 1.
    info->setOpen(false);
    std::vector<IndexPath> paths;
    for (long r = 1; r <= rows; ++r) paths.push_back(IndexPath::indexPathForRow(r, section));
    if (!paths.empty()) table_->deleteRowsAtIndexPaths(paths, animation);
    paintHeader(section);
}

void ZTRShowsMenuViewController2::tapRow(long section, long row) {
    if (section < 0 || section >= static_cast<long>(sectionInfoArray_.size())) return;
    // The shared pointer is copied, not referenced, so the object and the name taken from it below
    // stay valid even if the model is rebuilt during the call.
    auto info = sectionInfoArray_[static_cast<std::size_t>(section)];
    const std::string& name = info->sectionName();
    if (name == "Sports") {
        auto url = ZTRSettings::shared()->linkAsUrlByType(ZTRLink::nwebZtrSports);
        platform::UIApplication::sharedApplication()->openURL(url.absoluteString());
        // Returns without touching selectSectionTitle_, so the next swipe continues from the
        // section chosen before this one.
        return;
    }
    // This is the one section that folds. Its header opens or closes it, and its entries are items
    // of their own, while the other sections open directly from their header.
    if (name == "Tallybook") {
        long rows = info->menus().isArray() ? static_cast<long>(info->menus().count()) : 0;
        if (row > 0) {
            if (row > rows) return;
            std::string entry = info->menus()[static_cast<std::size_t>(row - 1)].stringValue();
            selectSectionTitle_ = "Tallybook";
            ZTR_LOG(TRACE, "shows menu item: %@-%@", name, entry);
            selectContentItem(platform::format("%@-%@", name, entry));
            return;
        }
        if (info->open()) {
            openSectionIndex_ = kNotFound;
            closeSection(section, UITableViewRowAnimation::Bottom);
            // Editing mode was switched off when the section opened, so it is restored here to
            // allow dragging again.
            table_->setEditing(true, true);
            table_->reloadData();
            return;
        }
        // At most one section is open at a time, so the previous one is closed first. The bound
        // check guards closeSection, which indexes the model unchecked.
        if (openSectionIndex_ != kNotFound && openSectionIndex_ < static_cast<long>(sectionInfoArray_.size()))
            closeSection(openSectionIndex_, UITableViewRowAnimation::Fade);
        // Must precede the insert, so that the row count the table asks for already includes the
        // new rows.
        info->setOpen(true);
        std::vector<IndexPath> paths;
        for (long r = 1; r <= rows; ++r) paths.push_back(IndexPath::indexPathForRow(r, section));
        if (!paths.empty()) table_->insertRowsAtIndexPaths(paths, UITableViewRowAnimation::Fade);
        paintHeader(section);
        // With editing off, sections cannot be dragged while entry rows are showing, so the open
        // section keeps its index.
        table_->setEditing(false, false);
        openSectionIndex_ = section;
        return;
    }
    selectSectionTitle_ = name;
    selectContentItem(name);
}

bool ZTRShowsMenuViewController2::showControllerWithSwipeMode(unsigned long mode) {
    if (sections_.empty() || !selectSectionTitle_) return true;
    auto it = std::find(sections_.begin(), sections_.end(), *selectSectionTitle_);
    // The value is -1 when the remembered title is no longer among the sections, and upDownItem
    // receives it as it is.
    long index = it == sections_.end() ? -1 : static_cast<long>(it - sections_.begin());
    long count = static_cast<long>(sections_.size());
    long i = upDownItem(index, mode);
    if (i < 0 || i >= count) return true;
    // Opening Sports would send the reader to a web page, so a swipe takes one more step with the
    // same mode. If that step runs past either end, nothing opens.
    if (sections_[static_cast<std::size_t>(i)] == "Sports") {
        i = upDownItem(i, mode);
        if (i < 0 || i >= count) return true;
    }
    const auto& info = sectionInfoArray_[static_cast<std::size_t>(i)];
    // Row 0 of Tallybook would just fold or unfold it, so a swipe goes to its first entry in row 1
    // when there is one.
    long row = info->sectionName() == "Tallybook" && info->menus().isArray() && info->menus().count() > 0 ? 1 : 0;
    tapRow(i, row);
    return true;
}

// --- Opening items ---

void ZTRShowsMenuViewController2::selectContentItem(const std::string& item) {
    // Earlier screens are dropped without animation, so the new one will sit directly on the root.
    if (contentNAV_) contentNAV_->popToRootViewControllerAnimated(false);
    if (platform::UIDevice::currentDevice()->isPhone()) {
        selectItem_iPhone(item);
    } else {
        selectItem_iPad(item);
    }
}

void ZTRShowsMenuViewController2::selectItem_iPhone(const std::string& item) { openItem(item, true); }
void ZTRShowsMenuViewController2::selectItem_iPad(const std::string& item) { openItem(item, false); }

// Finds the item in the tables, makes its screen, passes on the door values and pushes it. On the
// pad "US" gives the screen "News_iPad" from "ZTRNews_iPad", with news type "topic", door type
// "us" and menu item "US".
void ZTRShowsMenuViewController2::openItem(const std::string& item, bool phone) {
    refreshContentNAV();
    auto suffix = [phone](const char* name) { return phone ? std::string(name) : std::string(name) + "_iPad"; };
    const SideMenuItem* row = nullptr;
    for (const auto& candidate : kSideMenuItems)
        if (item == candidate.item) row = &candidate;
    bool topic = std::find(std::begin(kSideMenuTallybookTopics), std::end(kSideMenuTallybookTopics), item) !=
                 std::end(kSideMenuTallybookTopics);
    if (row || topic) {
        auto screen = row ? ZTRShellScreens::instantiate(suffix(row->storyboard), suffix(row->identifier))
                          : ZTRShellScreens::instantiate(suffix("ZTRNews"), suffix("News"));
        // A screen whose subsystem is not part of the build leaves everything as it was.
        if (!screen) return;
        // The cast is null for screens that do not take link values; they are pushed all the same,
        // just without door settings.
        auto door = std::dynamic_pointer_cast<ZTRLinkDestination>(screen);
        if (row && door && *row->newsType) {
            door->setNewsType(row->newsType);
            door->setDoorType(row->doorType);
            door->setBackString(row->backString);
        } else if (topic && door) {
            // Sub-topics have no table row, so their door values come from the item:
            // "Tallybook-Small Business" is the back string, and its dashed form is the door type.
            door->setNewsType(phone ? "TallybookSubTopic" : "TallybookSubTopic_iPad");
            door->setDoorType(sideMenuDashed(item));
            door->setBackString(item);
        }
        if (contentNAV_) {
            contentNAV_->setMenuItem(row ? (phone ? row->menuItemPhone : row->menuItemPad) : "Tallybook");
            contentNAV_->pushViewController(screen, false);
        }
    } else if (item == "Newsletters") {
        openNewsletters();
    } else {
        ZTR_LOG(TRACE, "No such item - %@", item);
    }
    // Reached for newsletters and unknown items too, so the front panel is brought forward even
    // when no new screen was pushed.
    if (contentNAV_)
        if (auto reveal = platform::RevealViewController::revealViewController(this))
            reveal->pushFrontViewController(contentNAV_, true);
}

void ZTRShowsMenuViewController2::openNewsletters() {
    // Both idioms use the same names here, without the "_iPad" suffix that openItem adds.
    auto browser = ZTRShellScreens::instantiate("ZTRNews", "ExternalLink");
    if (!browser) return;
    if (auto target = std::dynamic_pointer_cast<ZTRLinkDestination>(browser))
        target->setExternalURL(ZTRSettings::shared()->linkAsUrlByType(ZTRLink::newsLetters));
    presentViewController(browser, true);
}
