/*
 * Declares a menu screen that is its own table's data source and delegate, and that also answers
 * paging questions through ZTRMenuArrayDelegate. The paging side gets a copy of menuItems_, while
 * the other accessors hand out references into the controller that last no longer than it does.
 * Table state hangs on one open section index with a sentinel for none, and section 0 is treated
 * apart from the rest when rows are dragged.
 */
#pragma once

#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "main/ZTRSectionInfo.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"
#include "platform/ui/UIViewController.h"
#include "shell/ZTRFrontContentNavigationController.h"

// The news menu of the rear panel: the reader's sections in the reader's
// order, draggable below the first, with the Tallybook section opening onto
// its sub-topics; a tap opens the section's screen in the front panel.
class ZTRShowsMenuViewController2 : public platform::UIViewController,
                                    public platform::UITableViewDataSource,
                                    public platform::UITableViewDelegate,
                                    public ZTRMenuArrayDelegate {
public:
    // The largest long stands for no section, because no table section can have that index and 0
    // is a real one. Compare an index with this before using it to reach into a vector.
    static constexpr long kNotFound = std::numeric_limits<long>::max();
    // One height for all rows: heightForRowAtIndexPath returns it whatever the index path is.
    static constexpr double kRowHeight = 50;
    // The two tags must differ from each other, since a lookup by tag returns the first view that
    // matches.
    static constexpr long kNameLabelTag = 101;
    static constexpr long kHandleImageTag = 102;
    static constexpr const char* kHandleImageName = "traction_news_40x49-";

    // Locks a weak reference, so the result is null once the table is gone or before it is set;
    // callers have to test it.
    std::shared_ptr<platform::UITableView> showsMenuTableView() const { return showsMenuTableView_.lock(); }
    const platform::Value& showsMenu() const { return showsMenu_; }
    const std::vector<std::string>& sections() const { return sections_; }
    const std::vector<std::shared_ptr<ZTRSectionInfo>>& sectionInfoArray() const { return sectionInfoArray_; }
    const std::vector<std::string>& menuItems() const { return menuItems_; }
    long openSectionIndex() const { return openSectionIndex_; }
    const std::shared_ptr<ZTRFrontContentNavigationController>& contentNAV() const { return contentNAV_; }
    const std::optional<std::string>& selectSectionTitle() const { return selectSectionTitle_; }

    void reloadModel();
    void refreshContentNAV();
    void selectContentItem(const std::string& item);
    void selectItem_iPhone(const std::string& item);
    void selectItem_iPad(const std::string& item);
    void openNewsletters();
    // Mode 1 steps forward and every other mode steps back: from index 3, mode 1 gives 4 and mode
    // 2 gives 2. There is no range check, so index 0 stepped back gives -1 and the caller must
    // test the result against its list.
    static long upDownItem(long index, unsigned long mode) { return mode == 1 ? index + 1 : index - 1; }
    void rearrangeMenuItems();
    void insertRowsAfterDelay(const std::vector<platform::IndexPath>& indexPaths);
    void rotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation);

    // Swipe paging and the front panel's questions.
    std::optional<std::vector<std::string>> showsMenuArray() override { return menuItems_; }
    // An empty optional says there is no position, which keeps that answer apart from position 0.
    std::optional<long> contentViewPosition() override;
    bool showControllerWithSwipeMode(unsigned long mode) override;

    // Table.
    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override;
    long numberOfRowsInSection(platform::UITableView&, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    // This only decides which rows can be picked up: section 0 gives false, section 1 and beyond
    // give true. Where a dragged row may land is settled separately by
    // targetIndexPathForMoveFromRowAtIndexPath.
    std::optional<bool> canMoveRowAtIndexPath(platform::UITableView&, const platform::IndexPath& indexPath) override {
        return indexPath.section != 0;
    }
    std::optional<platform::UITableViewCellEditingStyle> editingStyleForRowAtIndexPath(
        platform::UITableView&, const platform::IndexPath&) override;
    // Returning false keeps the row's content at its usual left edge while the table is in editing
    // mode.
    std::optional<bool> shouldIndentWhileEditingRowAtIndexPath(platform::UITableView&,
                                                               const platform::IndexPath&) override {
        return false;
    }
    // Asked while the drag is under way; the path returned replaces the proposed one as the
    // landing place.
    std::optional<platform::IndexPath> targetIndexPathForMoveFromRowAtIndexPath(
        platform::UITableView&, const platform::IndexPath& source, const platform::IndexPath& proposed) override;
    // The table has already moved the row on screen when it calls this, so the model must be
    // brought into the same order here.
    void moveRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& from,
                            const platform::IndexPath& to) override;
    void willDisplayCell(platform::UITableView&, platform::UITableViewCell& cell, const platform::IndexPath&) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;
    std::string className() const override { return "ZTRShowsMenuViewController2"; }

private:
    void tapRow(long section, long row);
    void openItem(const std::string& item, bool phone);
    void closeSection(long section, platform::UITableViewRowAnimation animation);
    void paintHeader(long section);
    void applyOrientation(platform::UIInterfaceOrientation orientation);
    void fitTable();

    // The weak pointer serves the public accessor and does not keep the table alive; table_ is the
    // owning one.
    std::weak_ptr<platform::UITableView> showsMenuTableView_;
    std::shared_ptr<platform::UITableView> table_;
    platform::Value showsMenu_;
    std::map<std::string, std::shared_ptr<platform::UIColor>> sectionColor_;
    std::vector<std::string> sections_;
    std::vector<std::shared_ptr<ZTRSectionInfo>> sectionInfoArray_;
    std::vector<std::string> menuItems_;
    // Starts at the sentinel rather than 0, which would mean that the first section is open.
    long openSectionIndex_ = kNotFound;
    std::shared_ptr<ZTRFrontContentNavigationController> contentNAV_;
    // Unset is distinct from an empty title.
    std::optional<std::string> selectSectionTitle_;
    // Unknown matches no real orientation, so a comparison with an actual one cannot succeed
    // before a value is stored.
    platform::UIInterfaceOrientation lastOrientation_ = platform::UIInterfaceOrientation::Unknown;
};
