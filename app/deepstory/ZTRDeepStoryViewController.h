/*
 * Declares the phone form of the deep story screen as one controller that is also the table's data
 * source and delegate. Another screen hands over the slug through ZTRLinkDestination, and loading,
 * paging and drawing then work on the state kept in the private members. The table callbacks run
 * between page arrivals, so row counts, cells and taps must all be answered from the same stored
 * collection. The public accessors expose that state for reading, while changes go through the
 * methods.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/ZTRBaseViewController.h"
#include "deepstory/ZTRDeepStoryBackdrop.h"
#include "links/ZTRLinkDestination.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"

namespace platform {
// Forward declarations are enough because these types appear here only behind shared pointers and
// references; code that calls into them must include the full headers.
class UIActivityIndicatorView;
class UITableViewCell;
class UIView;
}  // namespace platform

// The iPhone deep story ("ZTRDeepStory" / "DeepStory"): one in-depth
// collection as a table over its blurred promo picture: the title, a
// 320x50 banner, the stories, a load-more row and a 300x250 ad. The bar
// slides up out of view as the reader scrolls and its buttons fade.
class ZTRDeepStoryViewController : public ZTRBaseViewController,
                                   public ZTRLinkDestination,
                                   public platform::UITableViewDataSource,
                                   public platform::UITableViewDelegate {
public:
    static constexpr const char* kStoryboardName = "ZTRDeepStory";
    static constexpr const char* kIdentifier = "DeepStory";

    // Cell identifiers are matched as plain strings, so the case and the spaces in "Load More
    // Cell" count. A changed spelling must change wherever the cell is registered or dequeued.
    static constexpr const char* kTitleCell = "TitleCell";
    static constexpr const char* kBannerCell = "adBannerCell";
    static constexpr const char* kItemCell = "ItemCell";
    static constexpr const char* kLoadMoreCell = "Load More Cell";
    static constexpr const char* kAdCell = "adCell";

    // Tags are how a view inside a cell is found again after the cell is reused. They must stay
    // distinct within a cell, and must not be 0, which is the tag of a view that never got one.
    static constexpr long kTitleLabelTag = 101;
    static constexpr long kItemTitleTag = 103;
    static constexpr long kItemDateTag = 104;
    static constexpr long kItemBadgeTag = 105;
    static constexpr long kAdContainerTag = 108;
    static constexpr long kBannerContainerTag = 109;
    // The title's underline and the load-more control (the layout's own).
    static constexpr long kTitleUnderlineTag = 110;
    static constexpr long kLoadMoreButtonTag = 111;

    // The tail of the ad unit path: with this leaf, adUnitPath() ends in "in-depth/deep-story".
    static constexpr const char* kAdUnitLeaf = "in-depth/deep-story";
    static constexpr const char* kAdPageType = "Deep Story";
    static constexpr const char* kAdPosition = "1";
    static constexpr const char* kRequestErrorTitle = "Request error";
    static constexpr const char* kShareImageName = "share-white-27x27-";

    ZTRDeepStoryViewController();
    ~ZTRDeepStoryViewController() override;

    // Makes "ZTRDeepStory" / "DeepStory" answer with this screen.
    static void registerInStoryboards();
    // "/7319/appaw-ztrnews/in-depth/deep-story"
    static std::string adUnitPath();

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    // Refusing autorotation means turning the device does not re-lay out this screen.
    bool shouldAutorotate() const override { return false; }

    void loadModel();
    void loadMore();
    void loadMorePressed();
    void setupNavigationBar();
    void setupNavBarItems();
    void updateBarButtonItems(double alpha);
    void createBackgroundView();
    void createBackgroundImageView();
    void createShadowLayers();
    void loadAsset(const std::string& typeName, long location);
    void shareAction();

    // ZTRLinkDestination
    void setSlug(const std::string& slug) override { slug_ = slug; }

    // Table.
    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }
    // With a single section, the row number alone identifies what a row shows, so counts, cells,
    // heights and taps have to agree on one row order.
    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView& tableView,
                                                  const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::UIScrollView& scrollView) override;
    // Both ways a scroll can end, lifting the finger and coming to rest, lead to the same hook, so
    // one change there covers both.
    void scrollViewDidEndDragging(platform::UIScrollView&, bool) override { stoppedScrolling(); }
    void scrollViewDidEndDecelerating(platform::UIScrollView&) override { stoppedScrolling(); }
    // The bar stays where the last scroll event left it.
    void stoppedScrolling() {}

    bool linkAsset() const { return linkAsset_; }
    // The reference points into this controller: it must not outlive the screen, and its text
    // changes when setSlug is called again. The Value accessors below behave the same way.
    const std::string& slug() const { return slug_; }
    const platform::Value& collectionItems() const { return collectionItems_; }
    const platform::Value& permalink() const { return permalink_; }
    const platform::Value& collection() const { return collection_; }
    unsigned long startPage() const { return startPage_; }
    double previousScrollViewYOffset() const { return previousScrollViewYOffset_; }
    // Null until the member has been assigned, so callers must test the pointer before using the
    // table.
    std::shared_ptr<platform::UITableView> deepStoryTableView() const { return deepStoryTableView_; }
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator() const { return activityIndicator_; }
    const std::shared_ptr<ZTRDeepStoryBackdrop>& backdrop() const { return backdrop_; }

    std::string className() const override { return "ZTRDeepStoryViewController"; }

private:
    std::shared_ptr<platform::UITableViewCell> makeCell(const std::string& identifier);
    void fillBanner(const std::shared_ptr<platform::UIView>& container, const char* size);
    void firstPageArrived(const platform::ErrorPtr& error);
    void laterPageArrived(unsigned long previousStart, const platform::ErrorPtr& error);
    void readCollection();
    void showRequestError(const platform::ErrorPtr& error);
    // Signed like the table's row numbers, so the two can be compared without a sign conversion.
    long itemCount() const;

    bool linkAsset_ = false;
    std::string slug_;
    platform::Value collectionItems_;
    platform::Value permalink_;
    std::shared_ptr<platform::UITableView> deepStoryTableView_;
    platform::Value collection_;
    std::shared_ptr<ZTRDeepStoryBackdrop> backdrop_;
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator_;
    // Unsigned, so subtracting more than it holds wraps to a huge number instead of going
    // negative.
    unsigned long startPage_ = 0;
    // Starts at 0, so the first scroll event is measured against an unscrolled table unless
    // something sets it sooner.
    double previousScrollViewYOffset_ = 0;
};
