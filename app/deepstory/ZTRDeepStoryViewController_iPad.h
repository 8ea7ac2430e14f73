/*
 * Declares a collection-view screen that serves as its own data source and flow-layout delegate,
 * together with the reusable view its section headers use. A caller names the story through the
 * link-destination setters. The loaded content is then kept as loosely typed Values beside the
 * paging state and the views. The cell-count and highlight-position helpers are static and depend
 * on nothing but their arguments, so layout and data lookups can share one answer for a given
 * count and orientation. The public accessors expose the state for reading and leave changes to
 * the methods.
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
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewProtocols.h"

// Forward declarations are enough here because this header uses these types only through smart
// pointers and references. Code that calls their members has to include their own headers.
class ZTRButton;

namespace platform {
class UIActivityIndicatorView;
class UIBarButtonItem;
class UILabel;
class UIView;
}  // namespace platform

// The header of the "Latest" and "Highlights" sections.
class ZTRDeepStoryCollectionHeaderView : public platform::UICollectionReusableView {
public:
    // Marked explicit so that a plain CGRect does not turn silently into a header view. Without an
    // argument the header is 768 wide and 80 high.
    explicit ZTRDeepStoryCollectionHeaderView(platform::CGRect frame = platform::CGRectMake(0, 0, 768, 80));
    // The header with its title label in place.
    static std::shared_ptr<ZTRDeepStoryCollectionHeaderView> make();
    // Yields null once the label is gone, so callers test the result before they use it.
    std::shared_ptr<platform::UILabel> sectionTitle() const { return sectionTitle_.lock(); }
    std::string className() const override { return "ZTRDeepStoryCollectionHeaderView"; }

private:
    // Does not keep the label alive. Something else, normally the view it was added to, has to own
    // it.
    std::weak_ptr<platform::UILabel> sectionTitle_;
};

// The iPad deep story ("ZTRDeepStory_iPad" / "DeepStory_iPad"): one
// in-depth collection as a collection view over its blurred promo picture:
// the title with a 320x50 banner, a grid of the latest stories that pages
// by 6, and the highlights as picture cards with a 300x250 ad among them.
class ZTRDeepStoryViewController_iPad : public ZTRBaseViewController,
                                        public ZTRLinkDestination,
                                        public platform::UICollectionViewDataSource,
                                        public platform::UICollectionViewDelegateFlowLayout {
public:
    static constexpr const char* kStoryboardName = "ZTRDeepStory_iPad";
    static constexpr const char* kIdentifier = "DeepStory_iPad";

    // These texts are reuse identifiers: a dequeue finds a cell only under exactly the text it was
    // registered with, so registration and lookup should both go through these constants.
    static constexpr const char* kTitleCell = "TitleCell";
    static constexpr const char* kLatestCell = "LatestCell";
    static constexpr const char* kLoadMoreCell = "LatestLoadMoreCell";
    static constexpr const char* kHighlightsCell = "HighlightsCell";
    static constexpr const char* kAdCell = "AdCell";
    static constexpr const char* kHeaderView = "HeaderView";
    static constexpr const char* kLoadMoreEntry = "loadMore";

    // Tags are looked up with viewWithTag, which gives the first match in a view's subtree, so two
    // views inside one cell must not share a number. Cells of different kinds may overlap without
    // harm.
    static constexpr long kTitleLabelTag = 11;
    static constexpr long kTitleBannerTag = 12;
    static constexpr long kAdContainerTag = 100;
    static constexpr long kLatestTitleTag = 102;
    static constexpr long kLatestDateTag = 103;
    static constexpr long kCardImageTag = 201;
    static constexpr long kCardTitleTag = 202;
    static constexpr long kCardActionTag = 203;
    static constexpr long kCardIconTag = 204;
    static constexpr long kLoadMoreViewTag = 301;

    static constexpr const char* kRequestErrorTitle = "Request error";
    static constexpr const char* kShareImageName = "share_button_white-44x44-";
    static constexpr const char* kCardPlaceholderImage = "placeholder-640x480-";
    // In seconds, as UIKit durations are: an eighth of a second.
    static constexpr double kRotationFadeDuration = 0.125;

    ZTRDeepStoryViewController_iPad();
    ~ZTRDeepStoryViewController_iPad() override;

    // Makes "ZTRDeepStory_iPad" / "DeepStory_iPad" answer with this screen.
    static void registerInStoryboards();

    // The cells a section of `count` stories shows (the latest grid keeps
    // full rows of 4 in landscape; the highlights gain the ad once the list
    // reaches it).
    static long latestCellCount(long count, bool landscape);
    // Takes the number of stories, not of cells. As the ad adds a cell, a position on screen can
    // be one ahead of the story it shows, so it has to pass through highlightIndex before it
    // indexes the highlights.
    static long highlightsCellCount(long count, bool landscape);
    // The highlight a card position shows, or nullopt at the ad's place.
    static std::optional<long> highlightIndex(long position, long count, bool landscape);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // UIKit calls this before the turn with the orientation to come, and
    // didRotateFromInterfaceOrientation after it with the one left behind.
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(platform::UIInterfaceOrientation from) override;
    bool isLandscapeOrientation() const;

    void setupView();
    void setupCollectionView();
    void setupNavigationBar();
    void setupNavBarItems();
    void loadModel();
    void loadMore();
    void loadMoreLatest();
    // Forwards to loadMoreLatest(), not to the similarly named loadMore().
    void loadMorePressed() { loadMoreLatest(); }
    void createBackgroundView();
    void createBackgroundImageView();
    void createShadowLayers();
    void showAssetView(const platform::Value& story);
    void playVideo(const std::shared_ptr<ZTRButton>& sender);
    void shareAction();

    // ZTRLinkDestination
    void setSlug(const std::string& slug) override { slug_ = slug; }
    // Just stores the flag. A navigation bar that is already built does not change through this
    // call.
    void setShouldHideImageInBackButton(bool hide) override { shouldHideImageInBackButton_ = hide; }

    // Collection view.
    std::optional<long> numberOfSectionsInCollectionView(platform::UICollectionView& collectionView) override;
    // The counts given here must match what cellForItemAtIndexPath can serve at that moment. When
    // the data changes, the collection view has to be told, or it will ask for cells by an
    // outdated count.
    long numberOfItemsInSection(platform::UICollectionView& collectionView, long section) override;
    std::shared_ptr<platform::UICollectionViewCell> cellForItemAtIndexPath(
        platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::UICollectionReusableView> viewForSupplementaryElementOfKind(
        platform::UICollectionView& collectionView, const std::string& kind,
        const platform::IndexPath& indexPath) override;
    std::optional<platform::CGSize> sizeForItemAtIndexPath(platform::UICollectionView&, platform::UICollectionViewLayout&,
                                                           const platform::IndexPath& indexPath) override;
    std::optional<platform::UIEdgeInsets> insetForSectionAtIndex(platform::UICollectionView&,
                                                                 platform::UICollectionViewLayout&,
                                                                 long section) override;
    std::optional<platform::CGSize> referenceSizeForHeaderInSection(platform::UICollectionView& collectionView,
                                                                    platform::UICollectionViewLayout&,
                                                                    long section) override;
    void didSelectItemAtIndexPath(platform::UICollectionView& collectionView,
                                  const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::UIScrollView& scrollView) override;

    bool shouldHideImageInBackButton() const { return shouldHideImageInBackButton_; }
    bool isLoading() const { return loading_; }
    const std::string& slug() const { return slug_; }
    // This and the next accessors return references into the controller. They show later
    // assignments and end with the controller, so copy the Value to keep a snapshot.
    const platform::Value& collectionInfo() const { return collectionInfo_; }
    const platform::Value& collectionLatest() const { return collectionLatest_; }
    const platform::Value& collectionHighlights() const { return collectionHighlights_; }
    const platform::Value& collectionArray() const { return collectionArray_; }
    const platform::Value& collection() const { return collection_; }
    const std::string& selectedSlug() const { return selectedSlug_; }
    // Reads through backdrop_ without a test, so the backdrop must exist before this is called.
    const platform::Value& promoImagePath() const { return backdrop_->promoImagePath(); }
    unsigned long startPage() const { return startPage_; }
    std::shared_ptr<platform::UIBarButtonItem> shareBarBtnItem() const { return shareBarBtnItem_; }
    std::shared_ptr<platform::UICollectionView> deepStoryCollectionView() const { return deepStoryCollectionView_; }
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator() const { return activityIndicator_; }
    const std::shared_ptr<ZTRDeepStoryBackdrop>& backdrop() const { return backdrop_; }

    std::string className() const override { return "ZTRDeepStoryViewController_iPad"; }

private:
    std::shared_ptr<platform::UICollectionViewCell> makeCell(const std::string& identifier);
    void readCollection();
    // Both arrival handlers receive just the error. The page's content is not an argument and has
    // to be picked up from where the load left it.
    void firstPageArrived(const platform::ErrorPtr& error);
    void laterPageArrived(const platform::ErrorPtr& error);
    void fillBanner(const std::shared_ptr<platform::UIView>& container, const char* size, bool fullTargeting);
    // Returns a reference, so it must refer to a Value that outlives the call, such as a member,
    // and not to a local one.
    const platform::Value& info() const;
    std::string sectionList(long section) const;

    bool shouldHideImageInBackButton_ = false;
    bool loading_ = false;
    std::string slug_;
    std::shared_ptr<platform::UICollectionView> deepStoryCollectionView_;
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator_;
    platform::Value collectionInfo_;
    platform::Value collectionLatest_;
    platform::Value collectionHighlights_;
    // Starts as an empty array, unlike the Values above, so it can be counted and walked before a
    // load has filled it.
    platform::Value collectionArray_ = platform::Value::array();
    platform::Value collection_;
    std::string selectedSlug_;
    std::shared_ptr<ZTRDeepStoryBackdrop> backdrop_;
    // Unsigned: taking 1 from 0 would wrap to a huge page number instead of going negative.
    unsigned long startPage_ = 0;
    std::shared_ptr<platform::UIBarButtonItem> shareBarBtnItem_;
};
