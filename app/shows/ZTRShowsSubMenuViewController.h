/*
 * Declares the list controller, which holds the show parameters and acts as data source and
 * delegate of a table it does not own. Set the parameters first, since both the rows and the
 * colours are drawn from them.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"
#include "platform/ui/UIViewController.h"
#include "shows/ZTRShowParameters.h"
#include "shows/ZTRShowScreens.h"

class ZTRFrontContentNavigationController;

// The drop-down list of the current show's sections on the phone show page;
// a choice slides it away and pushes that section's page above the current one.
class ZTRShowsSubMenuViewController : public platform::UIViewController,
                                      public platform::UITableViewDataSource,
                                      public platform::UITableViewDelegate,
                                      public ZTRShowParametersTarget {
public:
    // Links loadView(), which sets it, with viewDidLoad(), which searches for it.
    static constexpr long kTableTag = 100;
    static constexpr double kRowHeight = 41;
    static constexpr const char* kCellIdentifier = "CardCell";

    // Does not refresh a table already on screen; it only replaces what later callbacks read.
    void setShowParameters(const platform::Value& showParameters) override { showParameters_ = showParameters; }
    const platform::Value& showParameters() const { return showParameters_; }
    // Null before viewDidLoad() and again once the view has released the table.
    std::shared_ptr<platform::UITableView> showsSubMenuTableView() const { return table_.lock(); }

    // Expects a "showMenuItems" key and does nothing if the front panel has no matching navigation
    // controller.
    void loadSelectedStoryBoard(const std::string& key);

    void loadView() override;
    void viewDidLoad() override;
    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }
    long numberOfRowsInSection(platform::UITableView&, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView&, const platform::IndexPath&) override {
        return kRowHeight;
    }
    std::optional<double> heightForFooterInSection(platform::UITableView&, long) override { return 0; }
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    std::string className() const override { return "ZTRShowsSubMenuViewController"; }

private:
    // Read anew for each row count, cell and tap.
    platform::Value showParameters_;
    std::weak_ptr<platform::UITableView> table_;
};
