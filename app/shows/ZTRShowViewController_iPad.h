/*
 * Declares the pad show grid, which is its own collection data source, layout delegate and scroll
 * listener. loadModel starts a request, answerLoad stores the result and calls insertAd, and from
 * then on the cell methods read shows_P_ or shows_L_ according to the orientation. A tap leaves
 * its item in selectedIndex_ for prepareForSegue to hand over.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewProtocols.h"
#include "shell/ZTRShellScreens.h"
#include "shows/ZTRBaseShowViewController_iPad.h"
#include "shows/ZTRShowLayouts.h"

class ZTRShowAssetViewController_iPad;

// The pad show grid: the section as a magazine grid with banner cells at set
// places; the bar turns branded once the list scrolls past the branding, and
// a card opens the asset pager at its item.
class ZTRShowViewController_iPad : public ZTRBaseShowViewController_iPad,
                                   public platform::UICollectionViewDataSource,
                                   public ZTRShowLayoutDelegate,
                                   public ZTRShowStartPage {
public:
    // The start page: the pad parameters of the reader's first show.
    void setShowMenuItem(const std::optional<std::string>& menuItem) override;
    // The cells' picture views carry 101 too; they are looked up through their cell, the spinner
    // through the screen's view.
    static constexpr long kSpinnerTag = 101;
    static constexpr long kAdContainerTag = 700;
    // Scroll offset in points. Above it the bar is branded, below it plain, and an equal offset
    // changes nothing.
    static constexpr double kBarThreshold = 118;
    // Stored as heroImage in a placeholder record and compared by isAdPlaceholder, so a real
    // record must not hold this text there.
    static constexpr const char* kAdMarker = "Ads";

    const platform::Value& showsList() const { return showsList_; }
    const platform::Value& showsListInfo() const { return showsListInfo_; }
    // This list and the landscape one include the ad records, so their indexes are not item
    // indexes.
    const platform::Value& shows_P() const { return shows_P_; }
    const platform::Value& shows_L() const { return shows_L_; }
    std::shared_ptr<platform::UICollectionView> showsCollectionView() const { return collection_; }
    std::shared_ptr<ZTRShowLayout> showLayout() const { return layout_; }
    bool barSet() const { return barSet_; }
    const std::string& loadAd1P() const { return loadAd1P_; }
    const std::string& loadAd2P() const { return loadAd2P_; }
    const std::string& loadAd1L() const { return loadAd1L_; }
    const std::string& loadAd2L() const { return loadAd2L_; }
    std::optional<long> selectedIndex() const { return selectedIndex_; }
    std::shared_ptr<ZTRShowAssetViewController_iPad> showAssetVC() const { return showAssetVC_; }

    // The ad-free item index of a grid row; none for the branding strip and ad rows.
    static std::optional<long> itemIndexForRow(long row, bool portrait);
    static bool isAdPlaceholder(const platform::Value& record);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void loadModel();
    // Meant for fresh lists, once per answer: each further call would add more ad rows.
    void insertAd();
    // True once an answer without error has stored a list.
    std::optional<bool> modelReady() override { return !showsList_.isNone(); }
    void handleNavigationBar();
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;
    void prepareForSegue(platform::UIStoryboardSegue& segue, const platform::Value& sender) override;

    long numberOfItemsInSection(platform::UICollectionView&, long section) override;
    std::shared_ptr<platform::UICollectionViewCell> cellForItemAtIndexPath(platform::UICollectionView& collectionView,
                                                                           const platform::IndexPath& indexPath) override;
    void didSelectItemAtIndexPath(platform::UICollectionView& collectionView, const platform::IndexPath& indexPath) override;
    void scrollViewDidScroll(platform::UIScrollView& scrollView) override;

    std::string className() const override { return "ZTRShowViewController_iPad"; }

private:
    void answerLoad(const platform::Value& list, const platform::ErrorPtr& error);
    void brandedBar();
    void plainBar();
    // The slot is 1 or 2; any value other than 1 is treated as 2.
    void requestAdSlot(const std::shared_ptr<platform::UIView>& container, int slot);
    void fillImage(const std::shared_ptr<platform::UICollectionViewCell>& cell, const platform::Value& record,
                   const char* key, bool withCompletion);

    std::shared_ptr<platform::UICollectionView> collection_;
    std::shared_ptr<ZTRShowLayout> layout_;
    // The answer as it came, without ad rows; none until the first load succeeds.
    platform::Value showsList_;
    platform::Value showsListInfo_;
    // Empty arrays from the start, so the grid can be asked for rows before the answer is there.
    platform::Value shows_P_ = platform::Value::array();
    platform::Value shows_L_ = platform::Value::array();
    // True from brandedBar until plainBar; both leave it alone when there is no bar.
    bool barSet_ = false;
    // Keeps the last opened asset screen alive until another segue replaces it.
    std::shared_ptr<ZTRShowAssetViewController_iPad> showAssetVC_;
    // "YES" means the slot may still request its banner and "NO" that it has done so; P is
    // portrait and L landscape.
    std::string loadAd1P_ = "YES", loadAd2P_ = "YES", loadAd1L_ = "YES", loadAd2L_ = "YES";
    // Counts items without ads and strip; none before the first accepted tap.
    std::optional<long> selectedIndex_;
};
