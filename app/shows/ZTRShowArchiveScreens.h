/*
 * Declares the rules shared by the archive screens and the two screens themselves, one for phone
 * and one for pad. ZTRShowArchive holds no state: it turns show parameters into a show and
 * presents the store sheet over whichever screen calls it. Each screen is data source and delegate
 * of its own table and delegate of the sheet, and needs its parameters set before its view loads.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/kits/StoreReviewKit.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"
#include "platform/ui/UIViewController.h"
#include "shows/ZTRBaseShowViewController_iPad.h"
#include "shows/ZTRShowScreens.h"

// The archive format: one tall promotional row that opens the store's
// product sheet of the show's companion app. The show is told by the first
// menu key of its parameters.
struct ZTRShowArchive {
    // None covers parameters that name neither show, so code that picks a row or an identifier has
    // to allow for it.
    enum class Show { None, QuorrelReport, DossaryFiles };
    // These three are keys to be looked up through ZTRKitSettings, not store identifiers; passing
    // one straight to openProductSheet would ask the store for the wrong thing.
    static constexpr const char* kQuorrelReportStoreIdKey = "QuorrelReportAppStoreId";
    static constexpr const char* kDossaryFilesStoreIdKey = "DossaryFilesAppStoreId";
    static constexpr const char* kDossaryFilesPadStoreIdKey = "DossaryFilesPadAppStoreId";
    // Links the spinner made with the view to the lookup in openProductSheet. Views inside the row
    // must not use 201, since a tag search returns the first match; the phone row uses 100 and
    // 300.
    static constexpr long kSpinnerTag = 201;

    static Show showOf(const platform::Value& showParameters);
    // Starts the indicator, loads the product and presents the sheet over the screen once loaded.
    static void openProductSheet(platform::UIViewController& screen, const std::string& storeIdentifier,
                                 const std::shared_ptr<platform::StoreProductViewControllerDelegate>& delegate);
};

// Stands alone on the plain view controller, so it stores its own parameters and has no side menu
// button, unlike the pad screen.
class ZTRShowArchiveFormatViewController : public platform::UIViewController,
                                           public platform::UITableViewDataSource,
                                           public platform::UITableViewDelegate,
                                           public platform::StoreProductViewControllerDelegate,
                                           public ZTRShowParametersTarget {
public:
    // Only stores the value and refreshes nothing. Set it before the view loads, or the table
    // keeps the background colour of the earlier parameters.
    void setShowParameters(const platform::Value& showParameters) override { showParameters_ = showParameters; }
    const platform::Value& showParameters() const { return showParameters_; }
    // Null until loadView has run.
    std::shared_ptr<platform::UITableView> tblArchiveFormat() const { return table_; }

    void loadView() override;
    void viewDidLoad() override;
    void GetTheAppPressedQR();
    void GetTheAppPressedDF();
    void productViewControllerDidFinish(platform::StoreProductViewController& controller) override;

    // One section with one row, which is why the cell and height methods can ignore their index
    // path.
    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }
    long numberOfRowsInSection(platform::UITableView&, long) override { return 1; }
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView&, const platform::IndexPath&) override;
    std::string className() const override { return "ZTRShowArchiveFormatViewController"; }

private:
    platform::Value showParameters_;
    std::shared_ptr<platform::UITableView> table_;
};

// Takes its parameters, their setter and the menu button from the pad base, so it adds only the
// table. Its taps carry no show: launchAppStoreView works that out again from the parameters.
class ZTRShowArchiveFormatViewController_iPad : public ZTRBaseShowViewController_iPad,
                                                public platform::UITableViewDataSource,
                                                public platform::UITableViewDelegate,
                                                public platform::StoreProductViewControllerDelegate {
public:
    // Null until loadView has run, as on the phone.
    std::shared_ptr<platform::UITableView> tblArchive() const { return table_; }

    void loadView() override;
    void viewDidLoad() override;
    void launchAppStoreView();
    // Reloads the table, because the cells are kept apart by orientation.
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;
    void productViewControllerDidFinish(platform::StoreProductViewController& controller) override;

    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }
    long numberOfRowsInSection(platform::UITableView&, long) override { return 1; }
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView&, const platform::IndexPath&) override;
    // A tap on the row is a tap on the table.
    void didSelectRowAtIndexPath(platform::UITableView&, const platform::IndexPath&) override { launchAppStoreView(); }
    std::string className() const override { return "ZTRShowArchiveFormatViewController_iPad"; }

private:
    std::shared_ptr<platform::UITableView> table_;
};
