#pragma once

#include <memory>
#include <optional>
#include <string>

#include "base/ZTRDoorBaseViewController.h"
#include "door_ipad/ZTRNewsLayout.h"
#include "door_ipad/ZTRNewsSmallCell.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewProtocols.h"
#include "platform/ui/UIOrientation.h"

class ZTRConditionalPromo;
class ZTRConditionalPromoCollectionViewCell;
class ZTRNativeAdItem;
class ZTRNewsDoorDataSource;
class ZTRNPromoView;

namespace platform {
class UIActivityIndicatorView;
class UIBarButtonItem;
class UIColor;
class UIRefreshControl;
class UIScrollView;
}  // namespace platform

// The iPad section front ("ZTRNews_iPad" / "News_iPad"): the feed of its
// news type laid out in rows of fixed shapes, one cell list per orientation
// (ZTRNewsDoorDataSource, ZTRNewsLayout), with banners and native ads in
// their rows, the live channel's promo bar over the promo row and the
// in-depth panels of the small cells.
//
// Life, loading, bar, rotation and routing live in ZTRNewsViewController_iPad.cpp;
// the cells, ads and hero effect in ZTRNewsViewController_iPad_Cells.cpp; the
// live promo bar, its poll, the live screen and the upsell in
// ZTRNewsViewController_iPad_LivePromo.cpp.
class ZTRNewsViewController_iPad : public ZTRDoorBaseViewController,
                                   public platform::UICollectionViewDataSource,
                                   public ZTRNewsLayoutDelegate,
                                   public ZTRNewsSmallCellDelegate {
public:
    static constexpr const char* kStoryboardName = "ZTRNews_iPad";
    static constexpr const char* kIdentifier = "News_iPad";
    static constexpr long kSpinnerTag = 1001;
    // Portrait offsets up to here keep the hero under a translucent bar.
    static constexpr double kTopAreaLimit = 486;
    static constexpr double kRotationReloadDelay = 0.5;
    static constexpr const char* kLatestNativeAdSpace = "appaw-ztrnews-latest";
    static constexpr const char* kTopicNativeAdSpace = "ztr news_topic door_IOS";
    static constexpr const char* kRequestErrorTitle = "Request Error";
    static constexpr const char* kPlaceholderImage = "placeholder-640x480-";

    ZTRNewsViewController_iPad();
    ~ZTRNewsViewController_iPad() override;

    // "ZTRNews_iPad" / "News_iPad" and the door's two segues.
    static void registerInStoryboards();

    // ---- Screen ------------------------------------------------------------------------------
    void loadView() override;
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotate() const override { return true; }
    unsigned supportedInterfaceOrientations() const override;
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;

    void setupView();
    void setupAd();
    void setupNavigationBar(platform::UIInterfaceOrientation orientation);
    void setupLivestreamPromo();
    void pullToRefresh();
    void loadModel();
    void refresh();
    // Picks the formats for a manager's result and rebuilds both cell lists;
    // a result whose "main" is missing or empty changes nothing.
    void setNewsDoorLayoutFormat(const platform::Value& result);
    void updateNavigationBar(bool force) override;
    void rotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation);
    bool isLandscapeOrientation() const;

    // ---- Routing -----------------------------------------------------------------------------
    void didSelectItemAtIndexPath(platform::UICollectionView& collectionView,
                                  const platform::IndexPath& indexPath) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;
    virtual void openConditionalPromo();
    // The small cells' side (also the door's own story routing).
    bool showAssetView(const platform::Value& story) override;
    bool showCollectionView(const std::string& slug) override;
    bool changeSatusDPSTView(bool open, ZTRNewsSmallCell& cell) override;

    // ---- Live screen and promo bar (ZTRNewsViewController_iPad_LivePromo.cpp) ------------------
    void loadLivestreamModel();
    virtual void loadLivestreamVideo();
    void checkForFirstTimeAppLaunch();
    void didDismissZTRNPromoViewController();
    void updateLiveStreamPromoPosition();
    void loadLiveStreamModel();
    // The bar leaves the root view and its poll chain ends.
    void removeLiveStreamPromo();

    // ---- Cells and ads (ZTRNewsViewController_iPad_Cells.cpp) ---------------------------------
    long numberOfItemsInSection(platform::UICollectionView& collectionView, long section) override;
    std::shared_ptr<platform::UICollectionViewCell> cellForItemAtIndexPath(
        platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) override;
    std::optional<long> numberOfSectionsInCollectionView(platform::UICollectionView&) override { return 1; }
    std::optional<bool> modelReady() override;
    void scrollViewDidScroll(platform::UIScrollView& scrollView) override;

    void setupHeroCell(platform::UICollectionViewCell& cell, const platform::Value& item);
    void setSmallCell(ZTRNewsSmallCell& cell, const platform::Value& item, const platform::IndexPath& indexPath);
    void setEnterpriseCell(platform::UICollectionViewCell& cell, const platform::Value& item);
    void setAdCell(platform::UICollectionViewCell& cell, const platform::Value& record);
    void setNativeAdCell(platform::UICollectionViewCell& cell, const platform::Value& record,
                         const platform::IndexPath& indexPath);
    void setConditionalPromoCell(ZTRConditionalPromoCollectionViewCell& cell);
    void setLivestreamPromoCell(const std::shared_ptr<platform::UICollectionViewCell>& cell);
    void getNativeAdsIfNeeded();
    void nativeAdIsAvailable(const std::shared_ptr<ZTRNativeAdItem>& item);

    // Editorial labels by the story's topic slug.
    static std::string getEnterpriseLabelText(const std::string& label, const std::string& topicSlug);
    static std::shared_ptr<platform::UIColor> getEnterpriseLabelColor(const std::string& topicSlug);

    // ---- State -------------------------------------------------------------------------------
    const std::shared_ptr<ZTRNewsDoorDataSource>& doorDataSource() const { return doorDataSource_; }
    const std::shared_ptr<ZTRNewsLayout>& layout() const { return layout_; }
    std::shared_ptr<platform::UICollectionView> latestNewsCollectionView() const { return latestNewsCollectionView_; }
    std::shared_ptr<platform::UIRefreshControl> refreshControl() const { return refreshControl_; }
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton() const { return sidebarMenuButton_; }
    std::shared_ptr<platform::UIActivityIndicatorView> spinner() const;
    bool scrollOffsetYIsTopArea() const { return scrollOffsetYIsTopArea_; }
    const std::string& heroImagePath() const { return heroImagePath_; }
    const std::string& nativeAdSpaceName() const { return nativeAdSpaceName_; }
    const std::string& selectedSlug() const { return selectedSlug_; }
    const std::string& selectedLabel() const { return selectedLabel_; }
    const std::string& adUnit() const { return adUnit_; }
    const platform::Value& livestreams() const { return livestreams_; }
    std::shared_ptr<platform::UIView> livestreamPromoCell() const { return livestreamPromoCell_.lock(); }
    const std::shared_ptr<ZTRNPromoView>& livestreamPromoView() const { return livestreamPromoView_; }
    const std::shared_ptr<ZTRConditionalPromo>& conditionalPromo() const { return conditionalPromo_; }
    platform::UIInterfaceOrientation lastOrientation() const { return lastOrientation_; }
    // The cell list of the orientation the status bar shows now.
    const platform::Value& currentCellList() const;

    std::string className() const override { return "ZTRNewsViewController_iPad"; }

protected:
    std::weak_ptr<ZTRNewsViewController_iPad> weakDoor();
    void answerLoad(const platform::Value& result, const platform::ErrorPtr& error);
    void presentRequestError(const platform::ErrorPtr& error);
    bool barIsTranslucent() const;
    // The record of an item of the current list; none outside it.
    platform::Value recordAt(long item) const;
    // Pushes a screen found by the look-up; false (with its log line) when it is not available.
    bool pushScreen(const std::shared_ptr<platform::UIViewController>& screen);

private:
    class NativeAdRelay;

    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButton_;
    std::shared_ptr<ZTRNewsDoorDataSource> doorDataSource_;
    bool scrollOffsetYIsTopArea_ = false;
    std::string heroImagePath_;
    std::string nativeAdSpaceName_;
    std::string selectedSlug_;
    std::string selectedLabel_;
    std::shared_ptr<platform::UICollectionView> latestNewsCollectionView_;
    std::shared_ptr<ZTRNewsLayout> layout_;
    std::shared_ptr<platform::UIRefreshControl> refreshControl_;
    platform::Value livestreams_;
    std::weak_ptr<platform::UIView> livestreamPromoCell_;
    std::shared_ptr<ZTRNPromoView> livestreamPromoView_;
    std::shared_ptr<ZTRConditionalPromo> conditionalPromo_;
    platform::UIInterfaceOrientation lastOrientation_ = platform::UIInterfaceOrientation::Portrait;
    std::string adUnit_;
    std::shared_ptr<NativeAdRelay> nativeAdRelay_;
    std::shared_ptr<void> promoDismissedObservation_;
};
