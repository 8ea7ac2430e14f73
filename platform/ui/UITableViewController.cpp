#include "platform/ui/UITableViewController.h"

#include "platform/ui/UIRefreshControl.h"
#include "platform/ui/UIScreen.h"

namespace platform {

std::shared_ptr<UITableView> UITableViewController::tableView() {
    view();
    return tableView_;
}

void UITableViewController::setTableView(std::shared_ptr<UITableView> tableView) {
    tableView_ = std::move(tableView);
    if (!tableView_) return;
    tableView_->setDataSource(std::dynamic_pointer_cast<UITableViewDataSource>(shared()));
    tableView_->setDelegate(std::dynamic_pointer_cast<UITableViewDelegate>(shared()));
    setView(tableView_);
}

void UITableViewController::loadView() {
    if (!tableView_) setTableView(std::make_shared<UITableView>(UIScreen::mainScreen()->bounds(), style_));
    else setView(tableView_);
}

void UITableViewController::setRefreshControl(std::shared_ptr<UIRefreshControl> control) {
    refreshControl_ = std::move(control);
    if (auto table = tableView()) table->setRefreshControl(refreshControl_);
}

void UITableViewController::viewWillAppear(bool animated) {
    UIViewController::viewWillAppear(animated);
    auto table = tableView();
    if (!loadedOnce_) {
        loadedOnce_ = true;
        table->reloadData();
    }
    if (clearsSelection_)
        for (const auto& ip : table->indexPathsForSelectedRows()) table->deselectRowAtIndexPath(ip, animated);
}

void UITableViewController::setEditing(bool editing, bool animated) {
    editing_ = editing;
    if (auto table = tableView()) table->setEditing(editing, animated);
}

long UITableViewController::numberOfRowsInSection(UITableView&, long section) {
    if (section < 0 || section >= static_cast<long>(static_.size())) return 0;
    return static_cast<long>(static_[static_cast<std::size_t>(section)].cells.size());
}

std::shared_ptr<UITableViewCell> UITableViewController::cellForRowAtIndexPath(UITableView&, const IndexPath& ip) {
    if (ip.section < 0 || ip.section >= static_cast<long>(static_.size())) return nullptr;
    const auto& cells = static_[static_cast<std::size_t>(ip.section)].cells;
    if (ip.row < 0 || ip.row >= static_cast<long>(cells.size())) return nullptr;
    return cells[static_cast<std::size_t>(ip.row)];
}

std::optional<long> UITableViewController::numberOfSectionsInTableView(UITableView&) {
    if (static_.empty()) return std::nullopt;
    return static_cast<long>(static_.size());
}

std::optional<std::string> UITableViewController::titleForHeaderInSection(UITableView&, long section) {
    if (section < 0 || section >= static_cast<long>(static_.size())) return std::nullopt;
    const auto& title = static_[static_cast<std::size_t>(section)].headerTitle;
    if (title.empty()) return std::nullopt;
    return title;
}

std::optional<std::string> UITableViewController::titleForFooterInSection(UITableView&, long section) {
    if (section < 0 || section >= static_cast<long>(static_.size())) return std::nullopt;
    const auto& title = static_[static_cast<std::size_t>(section)].footerTitle;
    if (title.empty()) return std::nullopt;
    return title;
}

std::optional<double> UITableViewController::heightForRowAtIndexPath(UITableView&, const IndexPath& ip) {
    if (ip.section < 0 || ip.section >= static_cast<long>(static_.size())) return std::nullopt;
    const auto& heights = static_[static_cast<std::size_t>(ip.section)].rowHeights;
    if (ip.row < 0 || ip.row >= static_cast<long>(heights.size()) || heights[static_cast<std::size_t>(ip.row)] <= 0)
        return std::nullopt;
    return heights[static_cast<std::size_t>(ip.row)];
}

}  // namespace platform
