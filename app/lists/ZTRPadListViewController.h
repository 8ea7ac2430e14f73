#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"
#include "platform/ui/UIViewController.h"

namespace platform {
class UIActivityIndicatorView;
class UIBarButtonItem;
class UITableViewCell;
}  // namespace platform

// The pad list doors (photos, videos, in-depth): picture rows on black in one
// table, 341 high in portrait and 558 in landscape, a spinner in the root
// view and the side-menu button.
class ZTRPadListViewController : public platform::UIViewController,
                                 public platform::UITableViewDataSource,
                                 public platform::UITableViewDelegate {
public:
    static constexpr long kSpinnerTag = 10;

    ~ZTRPadListViewController() override;

    void loadView() override;
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;

    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }
    std::optional<double> heightForRowAtIndexPath(platform::UITableView&, const platform::IndexPath&) override;

    std::shared_ptr<platform::UITableView> listTableView() const { return tableView_; }
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator() const { return activityIndicator_; }
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton() const { return sidebarMenuButton_; }

    std::string className() const override { return "ZTRPadListViewController"; }

protected:
    // The one prototype row of the list.
    virtual std::string cellIdentifier() const = 0;
    virtual std::shared_ptr<platform::UITableViewCell> makeCell() = 0;
    // The table gets the screen as data source and delegate and is hidden until the first answer.
    void setupTable();
    // The white menu button on the left of the bar.
    void setupMenuButton();
    std::shared_ptr<platform::UITableViewCell> cellFor(platform::UITableView& tableView);

private:
    std::shared_ptr<platform::UITableView> tableView_;
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator_;
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton_;
};
