/*
 * Declares a view controller that serves as its own table's data source and delegate and also
 * answers the front panel's swipes. Its state hangs together by position: entry i of
 * sectionInfoArray_ describes title i of sections_, and openSectionIndex_ points into both. Row 0
 * of a section is its header throughout, with items from row 1. Code that changes the titles has
 * to call reloadModel() to bring the infos back in step.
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

// The SHOWS list of the rear panel: the six shows as collapsible sections in
// the reader's order (reordered by dragging while all are closed), at most
// one open; a sub-item opens its show section in the front panel.
class ZTRShowsMenuViewController : public platform::UIViewController,
                                   public platform::UITableViewDataSource,
                                   public platform::UITableViewDelegate,
                                   public ZTRMenuArrayDelegate {
public:
    // Zero is a valid section, so "none open" is the largest long, which no real index reaches.
    static constexpr long kNotFound = std::numeric_limits<long>::max();
    // The header image spans 13 to 48, leaving 13 points on either side of it.
    static constexpr double kHeaderRowHeight = 61;
    // The item label spans 10 to 40, leaving 10 points on either side of it.
    static constexpr double kItemRowHeight = 50;
    // Shared by the header image and the item label, which never sit in the same cell. It is not
    // 0, since that is the default tag of a view.
    static constexpr long kCellContentTag = 101;

    // Null until loadView() has run.
    std::shared_ptr<platform::UITableView> showsMenuTableView() const { return table_; }
    const platform::Value& showsMenu() const { return showsMenu_; }
    const std::vector<std::string>& sections() const { return sections_; }
    const std::vector<std::shared_ptr<ZTRSectionInfo>>& sectionInfoArray() const { return sectionInfoArray_; }
    long openSectionIndex() const { return openSectionIndex_; }
    // The result of the latest lookup; null if the front panel held no such controller then.
    const std::shared_ptr<ZTRFrontContentNavigationController>& contentNAV() const { return contentNAV_; }
    const std::optional<std::string>& selectSectionTitle() const { return selectSectionTitle_; }
    // The colour of a show title's section; nullptr for an unknown title.
    static std::shared_ptr<platform::UIColor> sectionColorFor(const std::string& title);

    void reloadModel();
    // Returns to the front panel's root page first; the two selectItem calls below push onto
    // whatever is there.
    void selectContentItem(const std::string& key);
    void selectItem_iPhone(const std::string& key);
    void selectItem_iPad(const std::string& key);
    void rotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation);

    std::optional<long> contentViewPosition() override;
    bool showControllerWithSwipeMode(unsigned long next) override;

    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override;
    long numberOfRowsInSection(platform::UITableView&, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    // Depends on the row alone, so it holds for every section, open or closed.
    std::optional<double> heightForRowAtIndexPath(platform::UITableView&, const platform::IndexPath& indexPath) override {
        return indexPath.row == 0 ? kHeaderRowHeight : kItemRowHeight;
    }
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    // Only headers can be dragged, and they stand for their whole section.
    std::optional<bool> canMoveRowAtIndexPath(platform::UITableView&, const platform::IndexPath& indexPath) override {
        return indexPath.row == 0;
    }
    std::optional<platform::UITableViewCellEditingStyle> editingStyleForRowAtIndexPath(
        platform::UITableView&, const platform::IndexPath&) override;
    std::optional<bool> shouldIndentWhileEditingRowAtIndexPath(platform::UITableView&,
                                                               const platform::IndexPath&) override {
        // Keeps rows at the left edge although editing mode is on; indenting would shift the
        // content each time the mode changes.
        return false;
    }
    void moveRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& from,
                            const platform::IndexPath& to) override;
    void willDisplayCell(platform::UITableView&, platform::UITableViewCell& cell, const platform::IndexPath&) override;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidLayoutSubviews() override;
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;
    std::string className() const override { return "ZTRShowsMenuViewController"; }

private:
    // Takes row 0 as the header and row n as menu entry n - 1; numbers out of range are ignored.
    void tapRow(long section, long row);
    // The flag picks the menu type, the default storyboard and the parameter set.
    void openKey(const std::string& key, bool phone);
    void closeSection(long section);
    void paintHeader(long section);
    void refreshContentNAV();

    std::shared_ptr<platform::UITableView> table_;
    // The items by show title; null if the settings hold no usable menu.
    platform::Value showsMenu_;
    std::vector<std::string> sections_;
    std::vector<std::shared_ptr<ZTRSectionInfo>> sectionInfoArray_;
    // Kept in step with the open flag of the section infos by tapRow().
    long openSectionIndex_ = kNotFound;
    std::shared_ptr<ZTRFrontContentNavigationController> contentNAV_;
    // A title instead of an index, so that reordering does not make it point at another show.
    // Empty until a first section or a tapped item sets it.
    std::optional<std::string> selectSectionTitle_;
};
