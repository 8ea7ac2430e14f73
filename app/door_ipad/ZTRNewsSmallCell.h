#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UITableViewProtocols.h"

namespace platform {
class UIButton;
class UIImageView;
class UILabel;
class UITableView;
}  // namespace platform

class ZTRNewsSmallCell;

// What a small cell asks of the door. Every method is optional: a delegate
// that does not answer one returns false, and the cell then does nothing.
class ZTRNewsSmallCellDelegate {
public:
    virtual ~ZTRNewsSmallCellDelegate() = default;
    // showAssetView: one story of the in-depth collection.
    virtual bool showAssetView(const platform::Value& story) { return false; }
    // showCollectionView: the whole collection, by its slug.
    virtual bool showCollectionView(const std::string& slug) { return false; }
    // changeSatusDPSTView:andCell: the reader opened or closed the panel.
    virtual bool changeSatusDPSTView(bool open, ZTRNewsSmallCell& cell) { return false; }
};

// The iPad door's medium and small story cell: picture, headline, subtitle
// and description, and for a story of an in-depth collection a corner with
// the collection's size and an arrow that slides a panel of up to ten of its
// stories over the cell. The cell keeps no state across reuse: the door
// stores the panel's state with the story and sets it back on filling.
class ZTRNewsSmallCell : public platform::UICollectionViewCell,
                         public platform::UITableViewDataSource,
                         public platform::UITableViewDelegate {
public:
    static constexpr std::size_t kMaxPanelRows = 10;
    static constexpr const char* kPanelCellIdentifier = "cell";
    static constexpr long kPanelTitleTag = 5;
    static constexpr double kPanelRowHeight = 44;
    static constexpr double kOpenShading = 0.7;
    static constexpr double kSlideDuration = 0.3;
    static constexpr double kArrowDelay = 0.1;
    static constexpr double kArrowDuration = 0.2;
    // Opening turns the arrow a hair short of half a turn, then the hair: an
    // open arrow stands at exactly minus pi and turns back clockwise.
    static constexpr double kArrowOpeningTurn = -3.1405926535897932;
    static constexpr double kArrowFinishTurn = -0.001;

    // The prototype with its outlets in place.
    static std::shared_ptr<ZTRNewsSmallCell> make();

    // --- Outlets ---
    std::shared_ptr<platform::UIImageView> image() const { return image_.lock(); }
    std::shared_ptr<platform::UILabel> title() const { return title_.lock(); }
    std::shared_ptr<platform::UILabel> subTitle() const { return subTitle_.lock(); }
    std::shared_ptr<platform::UILabel> bodyTitle() const { return bodyTitle_.lock(); }
    std::shared_ptr<platform::UILabel> numberArticles() const { return numberArticles_.lock(); }
    std::shared_ptr<platform::UILabel> titleDPSTView() const { return titleDPSTView_.lock(); }
    std::shared_ptr<platform::UIButton> arrowButton() const { return arrowButton_.lock(); }
    std::shared_ptr<platform::UIButton> seeAllButton() const { return seeAllButton_.lock(); }
    std::shared_ptr<platform::UIView> bodyRightBottomView() const { return bodyRightBottomView_.lock(); }
    std::shared_ptr<platform::UIView> shadingView() const { return shadingView_.lock(); }
    std::shared_ptr<platform::UIView> dpstView() const { return dpstView_.lock(); }
    std::shared_ptr<platform::UITableView> tableView() const { return tableView_.lock(); }
    const platform::NSLayoutConstraintPtr& upArrowButtonConstraint() const { return upArrowButtonConstraint_; }
    const platform::NSLayoutConstraintPtr& showDPSTViewConstraint() const { return showDPSTViewConstraint_; }
    const platform::NSLayoutConstraintPtr& bottomArrowButtonConstraint() const { return bottomArrowButtonConstraint_; }
    const platform::NSLayoutConstraintPtr& hiddenDPSTViewConstraint() const { return hiddenDPSTViewConstraint_; }

    // --- Properties ---
    std::shared_ptr<ZTRNewsSmallCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(const std::shared_ptr<ZTRNewsSmallCellDelegate>& delegate) { delegate_ = delegate; }
    bool hiddenBodyRightBottomView() const { return hiddenBodyRightBottomView_; }
    // Hides or shows the corner and the arrow together.
    void setHiddenBodyRightBottomView(bool hidden);
    bool isShowDPSTView() const { return isShowDPSTView_; }
    // The door's way: the state at once, without animation or a delegate call.
    void setIsShowDPSTView(bool open);
    const platform::Value& collection() const { return collection_; }
    void setCollection(platform::Value collection) { collection_ = std::move(collection); }
    const std::string& slugDPSTView() const { return slugDPSTView_; }
    void setSlugDPSTView(std::string slug) { slugDPSTView_ = std::move(slug); }

    // The open pair, or the closed pair, active.
    void changeConstraints();
    // The arrow's action: the reader's open or close, animated.
    void onAnimation();
    // The see-all action.
    void onSeeAllStories();

    // --- Panel list ---
    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;

    void layoutSubviews() override;
    std::string className() const override { return "ZTRNewsSmallCell"; }

    explicit ZTRNewsSmallCell(platform::CGRect frame = platform::CGRectZero);

private:
    void build();
    void applyPanelState();

    std::weak_ptr<platform::UIImageView> image_;
    std::weak_ptr<platform::UILabel> title_;
    std::weak_ptr<platform::UILabel> subTitle_;
    std::weak_ptr<platform::UILabel> bodyTitle_;
    std::weak_ptr<platform::UILabel> numberArticles_;
    std::weak_ptr<platform::UILabel> titleDPSTView_;
    std::weak_ptr<platform::UIButton> arrowButton_;
    std::weak_ptr<platform::UIButton> seeAllButton_;
    std::weak_ptr<platform::UIView> bodyRightBottomView_;
    std::weak_ptr<platform::UIView> shadingView_;
    std::weak_ptr<platform::UIView> dpstView_;
    std::weak_ptr<platform::UITableView> tableView_;
    platform::NSLayoutConstraintPtr upArrowButtonConstraint_;
    platform::NSLayoutConstraintPtr showDPSTViewConstraint_;
    platform::NSLayoutConstraintPtr bottomArrowButtonConstraint_;
    platform::NSLayoutConstraintPtr hiddenDPSTViewConstraint_;

    std::weak_ptr<ZTRNewsSmallCellDelegate> delegate_;
    bool hiddenBodyRightBottomView_ = false;
    bool isShowDPSTView_ = false;
    platform::Value collection_;
    std::string slugDPSTView_;
};
