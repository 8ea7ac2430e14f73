/*
 * Builds a phone list screen's view tree in code and keeps the parts that its subclasses share.
 * loadView creates the table, registers a factory for each name the subclass lists and lays a
 * spinner over it. pullToRefresh attaches its control to that table, so it has to run after
 * loadView. A pull then goes through refresh to the subclass's loadModel.
 */
#include "lists/ZTRListDoorViewController.h"

#include "lists/ZTRListDoors.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIRefreshControl.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UITableViewCell.h"

ZTRListDoorViewController::~ZTRListDoorViewController() = default;

unsigned ZTRListDoorViewController::supportedInterfaceOrientations() const {
    return platform::UIInterfaceOrientationMaskPortrait;
}

void ZTRListDoorViewController::loadView() {
    auto bounds = platform::UIScreen::mainScreen()->bounds();
    auto root = std::make_shared<platform::UIView>(bounds);
    root->setBackgroundColor(platform::UIColor::whiteColor());
    auto table = std::make_shared<platform::UITableView>(platform::CGRectMake(0, 0, bounds.size.width, bounds.size.height));
    root->addSubview(table);
    // Weak because the controller owns the table and the table keeps the factories; a strong
    // capture would form a cycle that frees neither. Once the controller is gone, a factory
    // returns null.
    std::weak_ptr<ZTRListDoorViewController> weak = shared<ZTRListDoorViewController>();
    for (const std::string& identifier : cellIdentifiers()) {
        table->registerCellFactory(identifier, [weak, identifier]() -> std::shared_ptr<platform::UITableViewCell> {
            auto self = weak.lock();
            return self ? self->makeCell(identifier) : nullptr;
        });
    }
    tableView_ = table;
    auto spinner = std::make_shared<platform::UIActivityIndicatorView>();
    spinner->setTag(spinnerTag());
    spinner->setHidesWhenStopped(true);
    spinner->setCenter({bounds.size.width / 2, bounds.size.height / 2});
    // Added after the table so that it is drawn above the rows.
    root->addSubview(spinner);
    activityIndicator_ = spinner;
    setView(root);
}

void ZTRListDoorViewController::setupMenuButton(const char* imageName) {
    sidebarMenuButton_ = ZTRListDoors::menuButton(*this, imageName);
    sidebarMenuImageInsets_ = ZTRListDoors::menuImageInsets();
    navigationItem()->setLeftBarButtonItem(sidebarMenuButton_);
}

void ZTRListDoorViewController::pullToRefresh() {
    refreshControl_ = std::make_shared<platform::UIRefreshControl>();
    std::weak_ptr<ZTRListDoorViewController> weak = shared<ZTRListDoorViewController>();
    refreshControl_->addTarget(
        [weak](platform::UIControl&) {
            if (auto self = weak.lock()) self->refresh();
        },
        platform::UIControlEventValueChanged, "refresh");
    // Without a table the control is created but attached to nothing, so no pull can reach it.
    if (tableView_) tableView_->addSubview(refreshControl_);
}

void ZTRListDoorViewController::refresh() {
    loadModel();
    if (refreshControl_) refreshControl_->endRefreshing();
}

std::shared_ptr<platform::UITableViewCell> ZTRListDoorViewController::cellWithIdentifier(
    platform::UITableView& tableView, const std::string& identifier) {
    auto cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    // The fallback is a bare cell without the subviews that makeCell adds, so callers must expect
    // lookups by tag to find nothing in it.
    if (!cell) cell = std::make_shared<platform::UITableViewCell>(platform::UITableViewCellStyle::Default, identifier);
    return cell;
}
