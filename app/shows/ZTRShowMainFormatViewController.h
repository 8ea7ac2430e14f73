/*
 * Declares a table controller that acts as its own data source and delegate, with a single section
 * and one row height shared by its rows. A caller hands it the show's parameters, and the path of
 * the section to list is read from them through showSlug(). The loaded list and its info are kept
 * beside the table, so the row callbacks have state to read between loads.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"
#include "platform/ui/UIViewController.h"
#include "shows/ZTRShowScreens.h"

class ZTRButton;
namespace platform {
// A forward declaration is enough because the header holds these types only through shared_ptr. A
// source file that calls their methods has to include their headers itself.
class UIActivityIndicatorView;
class UIRefreshControl;
}  // namespace platform

// The phone listing format: one large card per video, article or gallery of
// the section, snapped to a card's top when a drag ends, then one banner row.
class ZTRShowMainFormatViewController : public platform::UIViewController,
                                        public platform::UITableViewDataSource,
                                        public platform::UITableViewDelegate,
                                        public ZTRShowParametersTarget {
public:
    static constexpr long kSpinnerTag = 201;
    static constexpr long kAdContainerTag = 108;
    static constexpr const char* kAdCell = "AdCell";
    // Both paths equal the slug column of kShowRows in ZTRShowParameters.cpp, trailing slash
    // included. If a feed path changes there, the constant must change too, or showSlug() will no
    // longer equal it.
    static constexpr const char* kGalleriesSlug = "verandah-hour/galleries/";
    static constexpr const char* kOvertimeSlug = "quorrel-report/overtime/";

    // Stores the value and nothing more: no reload starts here, so a list already on screen stays
    // as it is.
    void setShowParameters(const platform::Value& showParameters) override { showParameters_ = showParameters; }
    const platform::Value& showParameters() const { return showParameters_; }
    std::shared_ptr<platform::UITableView> videosTableView() const { return table_; }
    const platform::Value& videosList() const { return videosList_; }
    const platform::Value& videosListInfo() const { return videosListInfo_; }
    std::shared_ptr<platform::UIRefreshControl> refreshControl() const { return refreshControl_; }

    void loadView() override;
    void viewDidLoad() override;
    void loadModel();
    void insertAd();
    void pullToRefresh();
    void refresh();
    // The title's line count at 270 points, at most 3.
    long lines(const platform::IndexPath& indexPath) const;
    platform::CGPoint offsetForTopOfRow(long row);
    // The row height of the screen the app runs on.
    static double rowHeight();

    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }
    long numberOfRowsInSection(platform::UITableView&, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    // The index path is ignored, so the banner row gets the same height as a card.
    std::optional<double> heightForRowAtIndexPath(platform::UITableView&, const platform::IndexPath&) override {
        return rowHeight();
    }
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    // targetContentOffset is passed by reference, so the resting point of the drag can be changed
    // by writing to it.
    void scrollViewWillEndDragging(platform::UIScrollView& scrollView, platform::CGPoint velocity,
                                   platform::CGPoint& targetContentOffset) override;

    void inVideoPressed(const std::shared_ptr<ZTRButton>& sender);
    void playVideo(const std::shared_ptr<ZTRButton>& sender);
    void showGallery(const std::shared_ptr<ZTRButton>& sender);
    void transcriptPressed(const std::shared_ptr<ZTRButton>& sender);
    void sharePressed(const std::shared_ptr<ZTRButton>& sender);
    void bookmarkPressed(const std::shared_ptr<ZTRButton>& sender);

    std::string className() const override { return "ZTRShowMainFormatViewController"; }

private:
    void answerLoad(const platform::ErrorPtr& error);
    std::string showSlug() const { return ZTRShowScreens::text(showParameters_, "showSlug"); }
    void wireCard(const std::shared_ptr<platform::UITableViewCell>& cell);

    platform::Value showParameters_;
    std::shared_ptr<platform::UITableView> table_;
    std::shared_ptr<platform::UIActivityIndicatorView> spinner_;
    std::shared_ptr<platform::UIRefreshControl> refreshControl_;
    // Starts as an empty array, while the info below starts as an empty Value, so a reader can
    // tell that no info has been stored yet.
    platform::Value videosList_ = platform::Value::array();
    platform::Value videosListInfo_;
};
