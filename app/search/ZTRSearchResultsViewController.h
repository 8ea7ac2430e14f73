/*
 * Declares the phone and pad screens that list search results, and the footer of the pad's grid.
 * Both screens take their term through setSearchParameter before the view loads, because
 * viewDidLoad asks for the first page. Results are kept in Value arrays that grow page by page,
 * next to start indexes that tell the next request where to begin. The phone refuses a second
 * request with loading_, while the pad disables its load-more button until the answer is in. Many
 * views are held by weak pointers because the view tree owns them, so their getters return null
 * before loadView and after the view is gone.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewProtocols.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"
#include "platform/ui/UIViewController.h"

// Pointers to these classes are all this header needs, so their names are enough here and the
// source files include the definitions they use.
class ZTRFollowingView;

namespace platform {
class UIActivityIndicatorView;
class UIButton;
class UILabel;
}  // namespace platform

// The phone's search results: pages of 24 in a table under a floating header
// that names the count and the term, a load-more row at the end, a bar that
// slides away as the reader scrolls down, and a result's screen on a tap.
class ZTRSearchResultsViewController : public platform::UIViewController,
                                       public platform::UITableViewDataSource,
                                       public platform::UITableViewDelegate {
public:
    using LoadCompletion = std::function<void(const platform::ErrorPtr& error)>;

    // Leaves room for the two-line count label, which starts at 14 and is 58 high: it ends at 72,
    // with 15 points below it.
    static constexpr double kHeaderRowHeight = 87;
    static constexpr double kLoadMoreRowHeight = 100;
    // In seconds, counted from the moment the table asks for the header cell.
    static constexpr double kFloatingHeaderDelay = 0.1;
    // openGalleryResult finds the throbber in the view by this tag.
    static constexpr long kThrobberTag = 10;

    const std::string& searchParameter() const { return searchParameter_; }
    // A term set after the first page affects the next request and the header's words, but the
    // results already held stay.
    void setSearchParameter(std::string term) { searchParameter_ = std::move(term); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override;

    // Loads the page after those held. Only one page is on its way at a time:
    // a call while one is returns false and does nothing.
    bool loadModel(LoadCompletion completion);
    // Writes the count and the term into the floating header, and hides that header until a first
    // page has come. Without a floating header it does nothing.
    void updateSearchResult();
    // Creates the floating header if there is none, then lines it up with the header cell and the
    // navigation bar.
    void updateSearchResultViewPosition();
    // Takes 1 for fully visible and 0 for invisible, and applies it to the bar's custom item
    // views, the title view and the tint.
    void updateBarButtonItems(double alpha);
    void stoppedScrolling();

    // Table.
    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }
    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView& tableView,
                                                  const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::UIScrollView& scrollView) override;
    void scrollViewDidEndDragging(platform::UIScrollView& scrollView, bool decelerate) override;
    void scrollViewDidEndDecelerating(platform::UIScrollView& scrollView) override;

    std::shared_ptr<platform::UITableView> rundownTableView() const { return rundownTableView_.lock(); }
    const platform::Value& rundownList() const { return rundownList_; }
    std::shared_ptr<platform::UIActivityIndicatorView> throbberView() const { return throbberView_.lock(); }
    std::size_t searchStartIndex() const { return searchStartIndex_; }
    double previousScrollViewYOffset() const { return previousScrollViewYOffset_; }
    std::shared_ptr<platform::UIView> searchResultCell() const { return searchResultCell_.lock(); }
    // Null until the header cell has been asked for and the delay has passed, and null again for a
    // while when the table changes that cell.
    const std::shared_ptr<ZTRFollowingView>& searchResultView() const { return searchResultView_; }
    bool isLoading() const { return loading_; }
    bool galleryLatch() const { return tap_ != 0; }

    std::string className() const override { return "ZTRSearchResultsViewController"; }

private:
    void openGalleryResult(const platform::Value& result);
    // More to ask for only once a page brought results: not while the first
    // is on its way, nor after it failed or found nothing.
    bool offersLoadMore() const { return rundownList_.count() > 0; }
    void presentError(const platform::ErrorPtr& error);

    // Used for the request, the header's words and the page-view report.
    std::string searchParameter_;
    std::weak_ptr<platform::UITableView> rundownTableView_;
    std::shared_ptr<platform::UITableView> table_;
    // The results in the order they arrived. Entry i is shown in row i + 1, because row 0 is the
    // header.
    platform::Value rundownList_ = platform::Value::array();
    std::weak_ptr<platform::UIActivityIndicatorView> throbberView_;
    // The number of results held, and so the position at which the next page starts.
    std::size_t searchStartIndex_ = 0;
    // The table's offset at the last scroll event, needed to tell how far the bar has to move at
    // the next.
    double previousScrollViewYOffset_ = 0;
    // Weak, because the table owns its cells and may drop this one.
    std::weak_ptr<platform::UIView> searchResultCell_;
    std::shared_ptr<ZTRFollowingView> searchResultView_;
    // Nonzero from the tap on a gallery result until the screen appears again.
    int tap_ = 0;
    // True from the request until its answer, whether that is a page or an error.
    bool loading_ = false;
    // A page has come: until then the count says nothing.
    bool answered_ = false;
};

// The pad's search results: a grid of cards (two to a row in portrait, three
// in landscape) under a results title, four filters and a load-more button.
class ZTRSearchResultsViewController_iPad : public platform::UIViewController,
                                            public platform::UICollectionViewDataSource,
                                            public platform::UICollectionViewDelegateFlowLayout {
public:
    using LoadCompletion = std::function<void(const platform::Value& newItems, const platform::ErrorPtr& error)>;

    // The values double as the positions of the filter buttons in setSelectedRecordsType, so the
    // order here and there has to stay the same.
    enum RecordsType : std::int32_t { All = 0, Articles = 1, Videos = 2, Galleries = 3 };

    // Portrait and landscape cards differ in size, so each has its own identifier and factory and
    // a reused cell already fits.
    static constexpr const char* kPortraitCell = "Cell";
    static constexpr const char* kLandscapeCell = "LandcapeCell";
    static constexpr const char* kFooterView = "FooterView";

    const std::string& searchParameter() const { return searchParameter_; }
    void setSearchParameter(std::string term) { searchParameter_ = std::move(term); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;

    // Loads a page and shows its new cards. Callers disable the load-more button first, since
    // nothing in here stops a second load.
    void loadModelAndUpdateUI();
    void loadModel(LoadCompletion completion);
    // The returned reference is to one of the four member lists, so it sees later additions and is
    // valid only as long as the screen.
    const platform::Value& getSelectedRecords() const;
    std::int32_t selectedRecordsType() const { return selectedRecordsType_; }
    // Changes the selection and the button colours only. The caller has to reload the grid.
    void setSelectedRecordsType(std::int32_t type);
    // The word that narrows a request to one kind. All, like any unknown value, gives no word.
    static std::optional<std::string> searchParameterByContentType(std::int32_t type);
    std::size_t searchStartIndexByContentType(std::int32_t type) const;
    void showActivityIndicator(bool show);
    void buttonAllPressed();
    void buttonArticlesPressed();
    void buttonVideosPressed();
    void buttonGalleriesPressed();
    void buttonLoadMorePressed();

    // Grid.
    long numberOfItemsInSection(platform::UICollectionView& collectionView, long section) override;
    std::shared_ptr<platform::UICollectionViewCell> cellForItemAtIndexPath(
        platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::UICollectionReusableView> viewForSupplementaryElementOfKind(
        platform::UICollectionView& collectionView, const std::string& kind,
        const platform::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(platform::UICollectionView& collectionView,
                                  const platform::IndexPath& indexPath) override;
    std::optional<platform::CGSize> sizeForItemAtIndexPath(platform::UICollectionView&,
                                                           platform::UICollectionViewLayout&,
                                                           const platform::IndexPath&) override;
    std::optional<platform::UIEdgeInsets> insetForSectionAtIndex(platform::UICollectionView&,
                                                                 platform::UICollectionViewLayout&, long) override;
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(platform::UICollectionView&,
                                                                   platform::UICollectionViewLayout&, long) override;
    std::optional<double> minimumLineSpacingForSectionAtIndex(platform::UICollectionView&,
                                                              platform::UICollectionViewLayout&, long) override;

    std::shared_ptr<platform::UICollectionView> searchResultsCollectionView() const {
        return searchResultsCollectionView_.lock();
    }
    const platform::Value& searchResults() const { return searchResults_; }
    const platform::Value& searchResultsArticles() const { return searchResultsArticles_; }
    const platform::Value& searchResultsVideos() const { return searchResultsVideos_; }
    const platform::Value& searchResultsGalleries() const { return searchResultsGalleries_; }
    std::shared_ptr<platform::UILabel> resultsTitle() const { return resultsTitle_.lock(); }
    std::shared_ptr<platform::UIButton> btlAll() const { return btlAll_.lock(); }
    std::shared_ptr<platform::UIButton> btnArticles() const { return btnArticles_.lock(); }
    std::shared_ptr<platform::UIButton> btnVideos() const { return btnVideos_.lock(); }
    std::shared_ptr<platform::UIButton> btnGalleries() const { return btnGalleries_.lock(); }
    std::shared_ptr<platform::UIButton> btnLoadMore() const { return btnLoadMore_.lock(); }
    const std::shared_ptr<platform::UIActivityIndicatorView>& activityIndicatorView() const {
        return activityIndicatorView_;
    }
    std::size_t searchStartIndex() const { return searchStartIndex_; }
    std::size_t searchStartIndexArticle() const { return searchStartIndexArticle_; }
    std::size_t searchStartIndexVideo() const { return searchStartIndexVideo_; }
    std::size_t searchStartIndexGallery() const { return searchStartIndexGallery_; }

    std::string className() const override { return "ZTRSearchResultsViewController_iPad"; }

private:
    static bool isPortrait();

    std::string searchParameter_;
    // The root view owns the grid, the title and the buttons, which is why these pointers are
    // weak.
    std::weak_ptr<platform::UICollectionView> searchResultsCollectionView_;
    // Decides which list the grid shows, which index the next request starts from and whether that
    // request names a kind.
    std::int32_t selectedRecordsType_ = All;
    // Every entry received, whatever its kind. The three lists below repeat the entries of their
    // own kind, and a type that is none of the three appears here alone.
    platform::Value searchResults_ = platform::Value::array();
    platform::Value searchResultsArticles_ = platform::Value::array();
    platform::Value searchResultsVideos_ = platform::Value::array();
    platform::Value searchResultsGalleries_ = platform::Value::array();
    std::weak_ptr<platform::UILabel> resultsTitle_;
    std::weak_ptr<platform::UIButton> btlAll_, btnArticles_, btnVideos_, btnGalleries_, btnLoadMore_;
    // Made on the first call of showActivityIndicator and kept for later loads.
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicatorView_;
    std::size_t searchStartIndex_ = 0;
    // The three indexes by kind are copied from the lengths of their lists after a successful
    // load. loadModel itself reads them but does not change them.
    std::size_t searchStartIndexArticle_ = 0;
    std::size_t searchStartIndexVideo_ = 0;
    std::size_t searchStartIndexGallery_ = 0;
};

// The grid's footer on the pad: the place of its banner.
class ZTRSearchFooterCollectionReusableView : public platform::UICollectionReusableView {
public:
    ZTRSearchFooterCollectionReusableView();
    // The footer with its banner place.
    static std::shared_ptr<ZTRSearchFooterCollectionReusableView> make();
    std::shared_ptr<platform::UIView> AdView() const { return AdView_.lock(); }
    std::string className() const override { return "ZTRSearchFooterCollectionReusableView"; }

private:
    // The footer owns this view as its subview, so a strong pointer is not needed.
    std::weak_ptr<platform::UIView> AdView_;
};
