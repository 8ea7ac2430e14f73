/*
 * Declares a pager for show items and the cell used for its pages. The controller is handed show
 * parameters and an optional starting index, holds the list it pages through in showsList_, and
 * reports itself ready once that list is present. As the collection view's data source it answers
 * for counts and cells, while drags, rotation and button presses arrive through the handlers
 * below. Portrait and landscape differ in cell flavour and page width, so orientation matters to
 * both types.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "common/components/ZTRButton.h"
#include "platform/foundation/Value.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewProtocols.h"
#include "platform/ui/UIViewController.h"
#include "shows/ZTRShowLayouts.h"
#include "shows/ZTRShowScreens.h"

// A page of the pad asset pager (portrait and landscape cells behave alike).
class ZTRShowAssetCollectionViewCell_iPad : public platform::UICollectionViewCell {
public:
    // The orientation is fixed here: there is no setter, so a cell built for portrait cannot be
    // turned into a landscape one and the pager needs a separate cell for each.
    explicit ZTRShowAssetCollectionViewCell_iPad(bool portrait);
    static std::shared_ptr<ZTRShowAssetCollectionViewCell_iPad> make(bool portrait);
    // This getter and the two constraint getters share ownership and return null until the member
    // behind them has been assigned.
    std::shared_ptr<ZTRButton> transcriptButton() const { return transcriptButton_; }
    std::shared_ptr<platform::NSLayoutConstraint> twoButtonsVisible() const { return twoButtonsVisible_; }
    std::shared_ptr<platform::NSLayoutConstraint> threeButtonsVisible() const { return threeButtonsVisible_; }
    // Takes the same three values as ZTRShowCardCell::setTranscriptWithHTML, in the same order:
    // body, section slug, permalink.
    void setTranscriptWithHTML(const platform::Value& html, const platform::Value& showSlug, const platform::Value& permalink);
    std::string className() const override {
        return portrait_ ? "ZTRShowAssetCollectionViewCell_P_iPad" : "ZTRShowAssetCollectionViewCell_L_iPad";
    }

private:
    void build();

    bool portrait_;
    std::shared_ptr<ZTRButton> transcriptButton_;
    std::shared_ptr<platform::NSLayoutConstraint> twoButtonsVisible_;
    std::shared_ptr<platform::NSLayoutConstraint> threeButtonsVisible_;
};

// The pad asset pager: the items of the section the show grid loaded, one
// per page, starting at the tapped one; a page opens its video, article or gallery.
class ZTRShowAssetViewController_iPad : public platform::UIViewController,
                                        public platform::UICollectionViewDataSource,
                                        public ZTRShowLayoutDelegate,
                                        public ZTRShowParametersTarget {
public:
    // The two orientations use different page widths: index 2 starts at 1536 with pages of 768 but
    // at 1362 with pages of 681, so an offset from one orientation does not name the same page in
    // the other.
    static constexpr double kPortraitPage = 768;
    static constexpr double kLandscapePage = 681;
    static constexpr long kBannerHeight = 118;

    // Called through ZTRShowParametersTarget by whoever owns the screen. It only stores the value
    // and starts no load.
    void setShowParameters(const platform::Value& showParameters) override { showParameters_ = showParameters; }
    const platform::Value& showParameters() const { return showParameters_; }
    // An empty optional means no selection, which is different from index 0. The index is not
    // checked against the list here.
    void setSelectedIndex(std::optional<long> index) { selectedIndex_ = index; }
    std::optional<long> selectedIndex() const { return selectedIndex_; }
    std::shared_ptr<platform::UICollectionView> showAssetCollectionView() const { return collection_; }
    std::shared_ptr<platform::UIView> viewTopImageBanner() const { return banner_; }
    const platform::Value& showsList() const { return showsList_; }
    bool cellTapped() const { return cellTapped_; }

    // The page an offset rests on after a drag, clamped to the content width.
    static double pageOffset(double current, double target, bool portrait, double contentWidth);

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void loadData();
    // Tests only whether a list is present, so a loaded list with no items still counts as ready.
    // The optional it returns is never empty.
    std::optional<bool> modelReady() override { return !showsList_.isNone(); }

    long numberOfItemsInSection(platform::UICollectionView&, long) override;
    std::shared_ptr<platform::UICollectionViewCell> cellForItemAtIndexPath(platform::UICollectionView& collectionView,
                                                                           const platform::IndexPath& indexPath) override;
    void configurePlayButton(platform::UIButton& button, const platform::IndexPath& indexPath);
    void didSelectItemAtIndexPath(platform::UICollectionView&, const platform::IndexPath& indexPath) override;
    // targetContentOffset is passed by reference because writing to it changes where the scroll
    // comes to rest; pageOffset computes such a resting place.
    void scrollViewWillEndDragging(platform::UIScrollView& scrollView, platform::CGPoint velocity,
                                   platform::CGPoint& targetContentOffset) override;
    // Runs before the rotation takes place, so the orientation argument, not the current bounds,
    // tells which page width is coming.
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;

    void btnNextTapped(const std::shared_ptr<platform::UIView>& sender);
    void btnPreviousTapped(const std::shared_ptr<platform::UIView>& sender);
    // The sender is a ZTRButton, not a plain view, because that type can carry a slug.
    void transcriptPressed(const std::shared_ptr<ZTRButton>& sender);
    void videoPressed(const std::shared_ptr<ZTRButton>& sender);
    void bookmarkAction(const std::shared_ptr<platform::UIView>& sender);
    void shareAction(const std::shared_ptr<platform::UIView>& sender);

    std::string className() const override { return "ZTRShowAssetViewController_iPad"; }

private:
    // Returns a reference, not a copy, so do not hold on to it across anything that replaces the
    // lists.
    const platform::Value& currentList() const;
    // The result is empty when no item matches the view, so check it before using it as an index.
    std::optional<long> itemUnder(const std::shared_ptr<platform::UIView>& view);
    void wire(const std::shared_ptr<ZTRShowAssetCollectionViewCell_iPad>& cell);

    platform::Value showParameters_;
    std::optional<long> selectedIndex_;
    std::shared_ptr<platform::UICollectionView> collection_;
    std::shared_ptr<ZTRShowAssetLayout> layout_;
    std::shared_ptr<platform::UIView> banner_;
    platform::Value showsList_;
    // Both orientation lists start as empty arrays, whereas showsList_ starts without a value;
    // modelReady looks only at the latter.
    platform::Value shows_P_ = platform::Value::array();
    platform::Value shows_L_ = platform::Value::array();
    bool cellTapped_ = false;
};
