#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UITableView.h"
#include "platform/ui/UIViewController.h"

namespace platform {

class UIRefreshControl;

// A section of static cells, as a storyboard lays out a settings table.
struct UITableViewStaticSection {
    std::string headerTitle;
    std::string footerTitle;
    std::vector<std::shared_ptr<UITableViewCell>> cells;
    std::vector<double> rowHeights;  // empty or 0: the table's row height
};

// A controller whose view is a table it feeds and answers for (the
// platform's UITableViewController). With static sections the base data
// source answers with the static cells, so subclasses call the base's
// cellForRowAtIndexPath to get a storyboard cell, as on the platform.
class UITableViewController : public UIViewController, public UITableViewDataSource, public UITableViewDelegate {
public:
    explicit UITableViewController(UITableViewStyle style = UITableViewStyle::Plain) : style_(style) {}

    std::shared_ptr<UITableView> tableView();
    void setTableView(std::shared_ptr<UITableView> tableView);
    bool clearsSelectionOnViewWillAppear() const { return clearsSelection_; }
    void setClearsSelectionOnViewWillAppear(bool on) { clearsSelection_ = on; }
    std::shared_ptr<UIRefreshControl> refreshControl() const { return refreshControl_; }
    void setRefreshControl(std::shared_ptr<UIRefreshControl> control);

    void setStaticSections(std::vector<UITableViewStaticSection> sections) { static_ = std::move(sections); }
    const std::vector<UITableViewStaticSection>& staticSections() const { return static_; }

    void loadView() override;
    // The first appearance loads the table; the selection clears when asked.
    void viewWillAppear(bool animated) override;
    void setEditing(bool editing, bool animated = false);
    bool isEditing() const { return editing_; }

    // Data source and delegate answers for static sections.
    long numberOfRowsInSection(UITableView& tableView, long section) override;
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const IndexPath& indexPath) override;
    std::optional<long> numberOfSectionsInTableView(UITableView& tableView) override;
    std::optional<std::string> titleForHeaderInSection(UITableView& tableView, long section) override;
    std::optional<std::string> titleForFooterInSection(UITableView& tableView, long section) override;
    std::optional<double> heightForRowAtIndexPath(UITableView& tableView, const IndexPath& indexPath) override;

    std::string className() const override { return "UITableViewController"; }

private:
    UITableViewStyle style_;
    std::shared_ptr<UITableView> tableView_;
    bool clearsSelection_ = true;
    bool loadedOnce_ = false;
    bool editing_ = false;
    std::shared_ptr<UIRefreshControl> refreshControl_;
    std::vector<UITableViewStaticSection> static_;
};

}  // namespace platform
