#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/ZTRDoorBaseViewController.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewProtocols.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"

class ZTRButton;
class ZTRConditionalPromo;
class ZTRNPromoView;

namespace platform {
class UIActivityIndicatorView;
class UIBarButtonItem;
class UIImage;
class UIImageView;
class UIRefreshControl;
class UIScrollView;
class UITableViewCell;
class UIView;
}  // namespace platform

// The photo strip inside a gallery row's quick view: which list entry it
// shows and a scratch dictionary, both read by the door that feeds it.
class ZTRQuickReadCollectionView : public platform::UICollectionView {
public:
    using platform::UICollectionView::UICollectionView;

    long index() const { return index_; }
    void setIndex(long index) { index_ = index; }
    platform::Value& dataItems() { return dataItems_; }

    std::string className() const override { return "ZTRQuickReadCollectionView"; }

private:
    long index_ = 0;
    platform::Value dataItems_ = platform::Value::dictionary();
};

// The iPhone section front ("ZTRNews" / "News"): one feed as a table with a
// hero window, quick views that open inline, the live channel's promo row
// and bar, conditional promos and banners.
//
// The screen, its list and its cells live in ZTRNewsViewController.cpp;
// what a tap opens, bookmarks and sharing in ZTRNewsViewController_Actions.cpp;
// the live promo bar, its poll and the first-launch upsell in
// ZTRNewsViewController_LivePromo.cpp. What a row opens is virtual, so that a
// test's door can note it.
class ZTRNewsViewController : public ZTRDoorBaseViewController,
                              public platform::UITableViewDataSource,
                              public platform::UITableViewDelegate,
                              public platform::UICollectionViewDataSource,
                              public platform::UICollectionViewDelegateFlowLayout {
public:
    static constexpr const char* kStoryboardName = "ZTRNews";
    static constexpr const char* kIdentifier = "News";

    ZTRNewsViewController();
    ~ZTRNewsViewController() override;

    // Makes "ZTRNews" / "News" answer with this screen.
    static void registerInStoryboards();

    // ---- Screen, list and rows --------------------------------------------------------------
    static constexpr long kSpinnerTag = 10;
    static constexpr const char* kRequestErrorTitle = "Request Error";
    static constexpr const char* kPlaceholderImage = "placeholder-640x480-";

    void loadView() override;
    void viewDidLoad() override;
    void viewDidLayoutSubviews() override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void updateNavigationBar(bool force) override;

    void loadModel();
    void pullToRefresh();
    void refresh();
    void setupViews();
    void setupNavbar();
    void setupAdUnit();
    long adPosition() const;

    std::shared_ptr<platform::UITableView> latestNewsTableView() const { return latestNewsTableView_; }
    const platform::Value& latestNewsList() const { return latestNewsList_; }
    const platform::Value& trackingContext() const { return trackingContext_; }
    const std::shared_ptr<ZTRConditionalPromo>& conditionalPromo() const { return conditionalPromo_; }
    const std::vector<long>& rowIndex() const { return rowIndex_; }
    const std::string& rowTapped() const { return rowTapped_; }
    const std::string& loadAd() const { return loadAd_; }
    std::shared_ptr<platform::UIRefreshControl> refreshControl() const { return refreshControl_; }
    const std::string& heroImagePath() const { return heroImagePath_; }
    std::shared_ptr<platform::UIImageView> heroImageView() const { return heroImageView_.lock(); }
    double heroImageViewHeight() const { return heroImageViewHeight_; }
    std::shared_ptr<platform::UIScrollView> parallaxScrollView() const { return parallaxScrollView_; }
    bool isBackgroundImageSet() const { return backgroundImageSet_; }
    bool tableOffsetYIsTopArea() const { return tableOffsetYIsTopArea_; }
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton() const { return sidebarMenuButton_; }
    // The side-menu button's image insets (the bar item draws its image inside them).
    platform::UIEdgeInsets sidebarMenuImageInsets() const { return sidebarMenuImageInsets_; }
    // The spinner (the view's subview with tag 10).
    std::shared_ptr<platform::UIActivityIndicatorView> spinner() const;
    const std::string& adUnitPath() const { return adUnitPath_; }
    const std::string& fromPush() const { return fromPush_; }
    void setFromPush(std::string value) { fromPush_ = std::move(value); }
    const std::string& mpxPublicId() const { return mpxPublicId_; }
    void setMpxPublicId(std::string value) { mpxPublicId_ = std::move(value); }

    // ---- Table ------------------------------------------------------------------------------
    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView& tableView,
                                                  const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    void willDisplayCell(platform::UITableView& tableView, platform::UITableViewCell& cell,
                         const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::UIScrollView& scrollView) override;

    std::shared_ptr<platform::UITableViewCell> conditionalPromoCellForRowAtIndexPath(
        platform::UITableView& tableView, const platform::IndexPath& indexPath);
    void cleanCell(platform::UITableViewCell& cell, const platform::IndexPath& indexPath, bool labelled,
                   const std::string& typeName);
    void quickView(bool open, bool labelled, platform::UITableViewCell& cell, const platform::IndexPath& indexPath,
                   const std::string& assetType);

    // ---- Photo strip ------------------------------------------------------------------------
    std::optional<long> numberOfSectionsInCollectionView(platform::UICollectionView&) override { return 1; }
    long numberOfItemsInSection(platform::UICollectionView& collectionView, long section) override;
    std::shared_ptr<platform::UICollectionViewCell> cellForItemAtIndexPath(
        platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) override;
    std::optional<platform::CGSize> sizeForItemAtIndexPath(platform::UICollectionView&,
                                                           platform::UICollectionViewLayout&,
                                                           const platform::IndexPath&) override;
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(platform::UICollectionView&,
                                                                   platform::UICollectionViewLayout&, long) override;
    void didSelectItemAtIndexPath(platform::UICollectionView& collectionView,
                                  const platform::IndexPath& indexPath) override;
    void scrollViewWillEndDragging(platform::UIScrollView& scrollView, platform::CGPoint velocity,
                                   platform::CGPoint& targetContentOffset) override;

    // ---- Opening, bookmarking and sharing (ZTRNewsViewController_Actions.cpp) ------------------
    virtual void fullStoryPressed(const std::shared_ptr<ZTRButton>& sender);
    void videoPressed(const std::shared_ptr<ZTRButton>& sender);
    void inVideoPressed(const std::shared_ptr<ZTRButton>& sender);
    virtual void fullVideoPressed(const std::shared_ptr<ZTRButton>& sender);
    virtual void fullPhotoPressed(const std::shared_ptr<ZTRButton>& sender);
    void playVideo(const std::shared_ptr<ZTRButton>& sender);
    virtual void playShowSegment(const platform::Value& item);
    void indepthPressed(const std::shared_ptr<ZTRButton>& sender);
    virtual void navigateToGallary(const std::string& slug, const std::string& photoFileName,
                                   const platform::Value& photosList, long index);
    virtual void openConditionalPromo();
    virtual void loadLivestreamVideo();
    void bookmarkPressed(const std::shared_ptr<ZTRButton>& sender);
    void photoBookmarkPressed(const std::shared_ptr<ZTRButton>& sender);
    void videoBookmarkPressed(const std::shared_ptr<ZTRButton>& sender);
    void sharePressed(const std::shared_ptr<ZTRButton>& sender);
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;
    // "ArticleSegue" and "MediapostSegue" from "ZTRNews" / "News" (pushes), registered once at start-up.
    static void registerActionSegues();

    // ---- Live promo bar and upsell (ZTRNewsViewController_LivePromo.cpp) -----------------------
    virtual void updateLiveStreamPromoPosition(bool animated, double duration);
    void loadLiveStreamModel();
    virtual void checkForFirstTimeAppLaunch();
    void didDismissZTRNPromoViewController();
    // Row 3 of the feature door: the cell stays hidden under the bar, which is
    // made 0.1 s later (once the cell has its place). Other doors get no bar.
    void configureLivestreamPromoCell(const std::shared_ptr<platform::UIView>& cell);
    // The door going off screen: the bar leaves its superview and its poll ends.
    void removeLiveStreamPromo();
    std::shared_ptr<platform::UIView> livestreamPromoCell() const { return livestreamPromoCell_.lock(); }
    const std::shared_ptr<ZTRNPromoView>& livestreamPromoView() const { return livestreamPromoView_; }
    // The experiment kit's variable for the bar's title, registered once at start-up.
    static void registerLivePromoTitleVariable();

    std::string className() const override { return "ZTRNewsViewController"; }

    // Tests set a list as a load would leave it.
    void setLatestNewsListForTesting(platform::Value list) { latestNewsList_ = std::move(list); }

protected:
    std::weak_ptr<ZTRNewsViewController> weakDoor();
    // The quick view is off when the reader's setting is "NO".
    static bool quickViewOn();
    bool isRowOpen(long row) const;
    void showHeroImage(platform::UITableViewCell& cell);
    void heroImageArrived(const std::shared_ptr<platform::UITableViewCell>& cell,
                          const std::shared_ptr<platform::UIImage>& image);
    void setCommonButtons(platform::UITableViewCell& cell, const platform::IndexPath& indexPath);
    void fillShowCell(platform::UITableViewCell& cell, const platform::Value& item);
    void fillAdCell(platform::UITableViewCell& cell);
    void presentRequestError(const platform::ErrorPtr& error);
    void answerLoad(const platform::Value& list, const platform::ErrorPtr& error);
    void toggleQuickView(const platform::IndexPath& indexPath, const platform::Value& item);
    void fillStripCell(platform::UICollectionViewCell& cell, const std::string& entry);

    std::shared_ptr<platform::UITableView> latestNewsTableView_;
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton_;
    platform::Value latestNewsList_;
    platform::Value trackingContext_;
    std::shared_ptr<ZTRConditionalPromo> conditionalPromo_;
    std::vector<long> rowIndex_;
    std::string rowTapped_ = "NO";
    std::string loadAd_ = "NO";
    std::shared_ptr<platform::UIRefreshControl> refreshControl_;
    std::string heroImagePath_;
    std::weak_ptr<platform::UIImageView> heroImageView_;
    double heroImageViewHeight_ = 0;
    std::shared_ptr<platform::UIScrollView> parallaxScrollView_;
    bool backgroundImageSet_ = false;
    bool tableOffsetYIsTopArea_ = false;
    std::string adUnitPath_;
    platform::UIEdgeInsets sidebarMenuImageInsets_;
    std::string fromPush_;
    std::string mpxPublicId_;

    // Live promo bar.
    std::weak_ptr<platform::UIView> livestreamPromoCell_;
    std::shared_ptr<ZTRNPromoView> livestreamPromoView_;
    // The "ztrnPromoDismissed" registration of the upsell, kept for the door's life.
    std::shared_ptr<void> promoDismissedObservation_;
};
