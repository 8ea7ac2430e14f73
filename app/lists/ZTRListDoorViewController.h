#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/ZTRDoorBaseViewController.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"

namespace platform {
class UIActivityIndicatorView;
class UIBarButtonItem;
class UIRefreshControl;
class UITableViewCell;
}  // namespace platform

// The phone list doors (popular, photos, videos, in-depth): a portrait-only
// door over one table with its prototype cells, a spinner in the root view,
// the side-menu button and pull-to-refresh.
class ZTRListDoorViewController : public ZTRDoorBaseViewController,
                                  public platform::UITableViewDataSource,
                                  public platform::UITableViewDelegate {
public:
    ~ZTRListDoorViewController() override;

    void loadView() override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override;

    // Installs the refresh control, whose pull calls refresh.
    void pullToRefresh();
    // Loads again and ends the refreshing at once, without waiting for the answer.
    void refresh();
    virtual void loadModel() = 0;

    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }

    std::shared_ptr<platform::UITableView> listTableView() const { return tableView_; }
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator() const { return activityIndicator_; }
    std::shared_ptr<platform::UIRefreshControl> refreshControl() const { return refreshControl_; }
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton() const { return sidebarMenuButton_; }
    platform::UIEdgeInsets sidebarMenuImageInsets() const { return sidebarMenuImageInsets_; }

    std::string className() const override { return "ZTRListDoorViewController"; }

protected:
    // The prototype cells by identifier.
    virtual std::vector<std::string> cellIdentifiers() const = 0;
    virtual std::shared_ptr<platform::UITableViewCell> makeCell(const std::string& identifier) = 0;
    virtual long spinnerTag() const { return 10; }
    // The menu button on the left of the bar, with the width's insets.
    void setupMenuButton(const char* imageName);
    // A dequeued cell, or a new default-style one.
    static std::shared_ptr<platform::UITableViewCell> cellWithIdentifier(platform::UITableView& tableView,
                                                                         const std::string& identifier);

private:
    std::shared_ptr<platform::UITableView> tableView_;
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator_;
    std::shared_ptr<platform::UIRefreshControl> refreshControl_;
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton_;
    platform::UIEdgeInsets sidebarMenuImageInsets_;
};
