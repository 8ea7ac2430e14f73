/*
 * Declares the grid screen and the footer view that holds its banner. The screen is its own data
 * source and layout delegate, and it takes door strings through ZTRLinkDestination. Its views are
 * created in loadView, so the view accessors return null before that. Grid positions and list
 * indexes are different numbers here, and itemIndexFromIndexPath is the bridge between them.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "links/ZTRLinkDestination.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewProtocols.h"
#include "platform/ui/UIViewController.h"

namespace platform {
// Forward declarations are enough, as these types are used here just through shared_ptr; the
// source file includes the full definitions.
class UIActivityIndicatorView;
class UIBarButtonItem;
class UICollectionViewFlowLayout;
}  // namespace platform

// The popular grid's section footer: the banner's place.
class ZTRPopularFooterCollectionReusableView : public platform::UICollectionReusableView {
public:
    ZTRPopularFooterCollectionReusableView();
    // Use this to get a footer with an ad view in it; a footer made with the constructor has none.
    static std::shared_ptr<ZTRPopularFooterCollectionReusableView> make();
    // Returns null when no ad view was set or when it is gone, so callers have to check.
    std::shared_ptr<platform::UIView> AdView() const { return AdView_.lock(); }
    std::string className() const override { return "ZTRPopularFooterCollectionReusableView"; }

private:
    // Weak because the ad view belongs to the footer's subviews.
    std::weak_ptr<platform::UIView> AdView_;
};

// The pad popular door ("ZTRNews_iPad" / "Popular_iPad"): each group's header
// across the width, then its stories two to a line, places running down the
// left column and on down the right.
class ZTRPopularViewController_iPad : public platform::UIViewController,
                                      public ZTRLinkDestination,
                                      public platform::UICollectionViewDataSource,
                                      public platform::UICollectionViewDelegateFlowLayout {
public:
    static constexpr const char* kHeaderCell = "HeaderCell";
    static constexpr const char* kAssetCell = "AssetCell";
    static constexpr const char* kFooterView = "FooterView";
    static constexpr long kSpinnerTag = 10;
    // The label tags are set in makeCell and looked up when a cell is filled, so they must stay
    // different within a cell.
    static constexpr long kHeaderTitleTag = 101;
    static constexpr long kPlaceTag = 201;
    static constexpr long kTitleTag = 203;
    static constexpr long kSubTitleTag = 204;
    static constexpr const char* kArticleSegue = "PopularArticleSegue_iPad";
    static constexpr const char* kRequestErrorTitle = "Request Error";

    // The list index a grid position shows: headers stay where they are; in a
    // group of k stories the positions after the header run 1, ⌈k/2⌉+1, 2, …
    static long itemIndexForPosition(const platform::Value& list, long position);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    // Runs from viewDidLoad and again when the screen reappears, so it has to give the same result
    // when repeated.
    void setupNavigationBar();
    void loadModel();
    long itemIndexFromIndexPath(const platform::IndexPath& indexPath) const;
    // Fixed at three to agree with the cell height of 23 * 3 + 55; changing one calls for changing
    // the other and the title frame.
    long numberOfLinesForTitleAtIndexPath(const platform::IndexPath&) const { return 3; }

    // ZTRLinkDestination: the side menu's door strings.
    void setNewsType(const std::string& newsType) override { newsType_ = newsType; }
    void setDoorType(const std::string& doorType) override { doorType_ = doorType; }
    void setBackString(const std::string& backString) override { backString_ = backString; }

    // Counts headers and stories together; the banner is not an item.
    long numberOfItemsInSection(platform::UICollectionView&, long) override;
    std::shared_ptr<platform::UICollectionViewCell> cellForItemAtIndexPath(platform::UICollectionView& collectionView,
                                                                           const platform::IndexPath& indexPath) override;
    std::shared_ptr<platform::UICollectionReusableView> viewForSupplementaryElementOfKind(
        platform::UICollectionView& collectionView, const std::string& kind, const platform::IndexPath& indexPath) override;
    std::optional<platform::CGSize> sizeForItemAtIndexPath(platform::UICollectionView&, platform::UICollectionViewLayout&,
                                                          const platform::IndexPath& indexPath) override;
    // Two half-width cells fill the line exactly on an even width. Any side inset would leave too
    // little room and push the second cell to the next line.
    std::optional<platform::UIEdgeInsets> insetForSectionAtIndex(platform::UICollectionView&,
                                                                 platform::UICollectionViewLayout&, long) override {
        return platform::UIEdgeInsets{0, 0, 0, 0};
    }
    // Zero for the same reason: a gap between the cells would not fit beside two halves of 384 on
    // a 768-point screen.
    std::optional<double> minimumInteritemSpacingForSectionAtIndex(platform::UICollectionView&,
                                                                   platform::UICollectionViewLayout&, long) override {
        return 0;
    }
    void didSelectItemAtIndexPath(platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) override;
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;

    const std::string& newsType() const { return newsType_; }
    const std::string& doorType() const { return doorType_; }
    const std::string& backString() const { return backString_; }
    const platform::Value& popularList() const { return popularList_; }
    std::shared_ptr<platform::UICollectionView> popularCollection() const { return popularCollection_; }
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator() const { return activityIndicator_; }
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButtoon() const { return sidebarMenuButtoon_; }

    std::string className() const override { return "ZTRPopularViewController_iPad"; }

private:
    // Called by the grid's factories, which reach it through a weak pointer and return null once
    // the screen is gone.
    std::shared_ptr<platform::UICollectionViewCell> makeCell(const std::string& identifier);
    void answerLoad(const platform::Value& list, const platform::ErrorPtr& error);

    // The three door strings are stored for the accessors; the bar colour and the article origin
    // use the fixed "popular".
    std::string newsType_;
    std::string doorType_;
    std::string backString_;
    std::shared_ptr<platform::UIBarButtonItem> sidebarMenuButtoon_;
    std::shared_ptr<platform::UICollectionView> popularCollection_;
    // Kept so that a rotation can invalidate the layout directly.
    std::shared_ptr<platform::UICollectionViewFlowLayout> flowLayout_;
    std::shared_ptr<platform::UIActivityIndicatorView> activityIndicator_;
    // In loaded order, not in grid order. A failed load leaves it unchanged.
    platform::Value popularList_;
};
