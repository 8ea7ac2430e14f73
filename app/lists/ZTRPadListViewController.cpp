/*
 * Builds the root view, table and spinner that pad list screens share, and answers row height and
 * rotation for them. The subclass supplies the row identifier and the prototype cell, which reach
 * the table through a registered factory. loadView has to run before setupTable, because the data
 * source and delegate can be attached only once the table exists. The table then stays hidden
 * until the subclass shows it after a successful load.
 */
#include "lists/ZTRPadListViewController.h"

#include "lists/ZTRListDoors.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableViewCell.h"

ZTRPadListViewController::~ZTRPadListViewController() = default;

void ZTRPadListViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    root->setBackgroundColor(platform::UIColor::blackColor());
    auto table = std::make_shared<platform::UITableView>(platform::CGRectMake(0, 0, bounds.size.width, bounds.size.height));
    // Flexible width and height: the list follows the screen through rotations.
    table->setAutoresizingMask((1u << 1) | (1u << 4));
    table->setBackgroundColor(platform::UIColor::blackColor());
    // The screen owns the table and the table holds this factory, so a strong capture would form a
    // cycle and keep both alive.
    std::weak_ptr<ZTRPadListViewController> weak = shared<ZTRPadListViewController>();
    table->registerCellFactory(cellIdentifier(), [weak]() -> std::shared_ptr<platform::UITableViewCell> {
        auto self = weak.lock();
        return self ? self->makeCell() : nullptr;
    });
    root->addSubview(table);
    tableView_ = table;
    auto spinner = std::make_shared<platform::UIActivityIndicatorView>();
    // The tag lets a subclass find the spinner by searching the root view as well as through the
    // accessor.
    spinner->setTag(kSpinnerTag);
    spinner->setHidesWhenStopped(true);
    spinner->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    root->addSubview(spinner);
    activityIndicator_ = spinner;
    setView(root);
}

void ZTRPadListViewController::setupTable() {
    if (!tableView_) return;
    auto self = shared<ZTRPadListViewController>();
    tableView_->setDataSource(self);
    tableView_->setDelegate(self);
    tableView_->setHidden(true);
}

void ZTRPadListViewController::setupMenuButton() {
    sidebarMenuButton_ = ZTRListDoors::menuButton(*this, "hamburger-white-60x80-");
    navigationItem()->setLeftBarButtonItem(sidebarMenuButton_);
}

std::optional<double> ZTRPadListViewController::heightForRowAtIndexPath(platform::UITableView&,
                                                                        const platform::IndexPath&) {
    return ZTRListDoors::padRowHeight();
}

void ZTRPadListViewController::willRotateToInterfaceOrientation(platform::UIInterfaceOrientation, double) {
    // Row height depends on the orientation, so the reload makes the table ask for the heights
    // again.
    if (tableView_) tableView_->reloadData();
}

std::shared_ptr<platform::UITableViewCell> ZTRPadListViewController::cellFor(platform::UITableView& tableView) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(cellIdentifier());
    // A cell made here has none of the tagged subviews from makeCell, so code that fills a row
    // must check each tag lookup for null.
    if (!cell)
        cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, cellIdentifier());
    cell->setBackgroundColor(platform::UIColor::blackColor());
    return cell;
}
