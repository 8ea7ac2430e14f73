/*
 * Builds the empty cells that the iPad door's collection view reuses. registerWith() stores one
 * factory per cell id, and each factory passes its id to make(), which picks a builder by the id's
 * prefix. The hero, editorial and banner builders create the views and tag them, leaving pictures
 * and text to whoever fills the cell. Their frames come from layoutSubviews(), which works from
 * the current bounds, so the sizes given at construction are only starting values. Tags repeat
 * between kinds (101 is the picture of both hero and editorial cells), so a tag has meaning only
 * once the kind of cell is known.
 */
#include "door_ipad/ZTRNewsDoorPrototypes_iPad.h"

#include <algorithm>
#include <vector>

#include "door_ipad/ZTRNewsDoorDataSource.h"
#include "door_ipad/ZTRNewsSmallCell.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "promos/ZTRConditionalPromoCells.h"

using platform::CGRectMake;
using Prototypes = ZTRNewsDoorPrototypes_iPad;
using Records = ZTRNewsDoorDataSource;

namespace {

// A cell whose tagged views fill its width, stacked from the top; a view
// given a height of 0 takes the room left under the stack (a banner's box).
class IpadDoorStackCell : public platform::UICollectionViewCell {
public:
    using platform::UICollectionViewCell::UICollectionViewCell;

    // The order of calls is both the order down the cell and the drawing order, since each view is
    // appended to the content view and to the row list together.
    void add(const std::shared_ptr<platform::UIView>& view, double height) {
        contentView()->addSubview(view);
        rows_.push_back({view, height});
    }
    void layoutSubviews() override {
        platform::UICollectionViewCell::layoutSubviews();
        platform::CGSize size = bounds().size;
        double y = 0;
        for (const auto& [weak, height] : rows_) {
            auto view = weak.lock();
            if (!view) continue;
            // A banner's single view of height 0 in a 269-point cell gets 269 - 0 = 269. If the
            // rows above already fill the cell, the clamp gives 0 rather than a negative height.
            double h = height > 0 ? height : std::max(0.0, size.height - y);
            // Overlays (gradient, shading) lie over the picture, not under it.
            if (height < 0) {
                // y is left alone here, so a view with a negative height covers the whole cell and
                // takes no room from the rows after it.
                view->setFrame(CGRectMake(0, 0, size.width, size.height));
                continue;
            }
            view->setFrame(CGRectMake(0, y, size.width, h));
            y += h;
        }
    }
    // Reports the base class's name, so code that asks for the name sees an ordinary collection
    // cell. The hero cell does the same.
    std::string className() const override { return "UICollectionViewCell"; }

private:
    // Weak, because the content view keeps the views alive; one that has gone is skipped in layout
    // and the rows below it move up.
    std::vector<std::pair<std::weak_ptr<platform::UIView>, double>> rows_;
};

template <class View>
std::shared_ptr<View> ipadPrototypeView(long tag) {
    auto view = std::make_shared<View>();
    view->setTag(tag);
    return view;
}

// The hero: the picture fills the cell, the gradient and the overlay lie
// over it, and the headline and dek sit at its foot.
class IpadDoorHeroCell : public platform::UICollectionViewCell {
public:
    using platform::UICollectionViewCell::UICollectionViewCell;
    // Finds its views by tag on each pass and skips a missing one, so the cell needs no pointers
    // of its own.
    void layoutSubviews() override {
        platform::UICollectionViewCell::layoutSubviews();
        platform::CGSize size = bounds().size;
        for (long tag : {Prototypes::kHeroImageTag, Prototypes::kHeroGradientTag, Prototypes::kHeroOverlayTag})
            if (auto view = viewWithTag(tag)) view->setFrame(CGRectMake(0, 0, size.width, size.height));
        // 30 points of margin on both sides: a 768-point cell leaves 708 for text, and a cell
        // narrower than 60 gets 0.
        double textWidth = std::max(0.0, size.width - 60);
        if (auto headline = viewWithTag(Prototypes::kHeroHeadlineTag))
            headline->setFrame(CGRectMake(30, std::max(0.0, size.height - 140), textWidth, 70));
        // Both texts are measured from the bottom edge. In a 550-point cell the headline runs from
        // 410 to 480 and the dek from 485 to 535, which leaves 5 points between them and 15 below.
        if (auto dek = viewWithTag(Prototypes::kHeroDekTag))
            dek->setFrame(CGRectMake(30, std::max(0.0, size.height - 65), textWidth, 50));
    }
    std::string className() const override { return "UICollectionViewCell"; }
};

// Subviews added later are drawn on top, so the order here must stay picture, gradient, overlay,
// then the two labels; otherwise the gradient or the overlay would cover the text.
std::shared_ptr<platform::UICollectionViewCell> ipadPrototypeHero() {
    auto cell = std::make_shared<IpadDoorHeroCell>(CGRectMake(0, 0, 768, 550));
    auto content = cell->contentView();
    auto picture = ipadPrototypeView<platform::UIImageView>(Prototypes::kHeroImageTag);
    picture->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    // Aspect fill scales the picture until it covers the frame, so one side can run past it;
    // clipping cuts off that excess.
    picture->setClipsToBounds(true);
    content->addSubview(picture);
    content->addSubview(ipadPrototypeView<platform::UIImageView>(Prototypes::kHeroGradientTag));
    auto overlay = ipadPrototypeView<platform::UIView>(Prototypes::kHeroOverlayTag);
    overlay->setBackgroundColor(platform::UIColor::whiteColor());
    // Fully transparent at first: the white overlay shows only after its alpha is raised.
    overlay->setAlpha(0);
    content->addSubview(overlay);
    content->addSubview(ipadPrototypeView<platform::UILabel>(Prototypes::kHeroHeadlineTag));
    content->addSubview(ipadPrototypeView<platform::UILabel>(Prototypes::kHeroDekTag));
    cell->setNeedsLayout();
    return cell;
}

// The rows start at 0, 220, 250 and 274 and end at 334, which leaves 18 of the 352 points free at
// the foot. A taller row has to fit into that rest, because the stack does not shrink fixed
// heights.
std::shared_ptr<platform::UICollectionViewCell> ipadPrototypeEditorial() {
    auto cell = std::make_shared<IpadDoorStackCell>(CGRectMake(0, 0, 384, 352));
    auto picture = ipadPrototypeView<platform::UIImageView>(Prototypes::kEditorialImageTag);
    picture->setContentMode(platform::UIViewContentMode::ScaleAspectFill);
    picture->setClipsToBounds(true);
    cell->add(picture, 220);
    cell->add(ipadPrototypeView<platform::UIButton>(Prototypes::kEditorialIconTag), 30);
    cell->add(ipadPrototypeView<platform::UILabel>(Prototypes::kEditorialLabelTag), 24);
    auto title = ipadPrototypeView<platform::UILabel>(Prototypes::kEditorialTitleTag);
    title->setNumberOfLines(3);
    cell->add(title, 60);
    return cell;
}

std::shared_ptr<platform::UICollectionViewCell> ipadPrototypeBanner() {
    auto cell = std::make_shared<IpadDoorStackCell>(CGRectMake(0, 0, 384, 269));
    cell->add(ipadPrototypeView<platform::UIView>(Prototypes::kAdContainerTag), 0);
    return cell;
}

// Searching backwards from position 0 can match only at the very start, so this tests the prefix
// without scanning the rest of the id.
bool ipadPrototypeHasPrefix(const std::string& cellId, const char* prefix) { return cellId.rfind(prefix, 0) == 0; }

}  // namespace

// The order of the tests matters where one prefix may begin with another. An id that matches the
// small prefix but also the ad prefix, or that equals the native ad id, is kept out of the story
// cell and goes on to the later tests. Live promo ids have no test of their own here.
std::shared_ptr<platform::UICollectionViewCell> ZTRNewsDoorPrototypes_iPad::make(const std::string& cellId) {
    if (ipadPrototypeHasPrefix(cellId, Records::kHeroCellPrefix)) return ipadPrototypeHero();
    if (ipadPrototypeHasPrefix(cellId, Records::kMediumCellPrefix) ||
        (ipadPrototypeHasPrefix(cellId, Records::kSmallCellPrefix) &&
         !ipadPrototypeHasPrefix(cellId, Records::kAdCellPrefix) && cellId != Records::kNativeAdCellId))
        return ZTRNewsSmallCell::make();
    if (ipadPrototypeHasPrefix(cellId, Records::kEditorialCellPrefix)) return ipadPrototypeEditorial();
    if (ipadPrototypeHasPrefix(cellId, Records::kAdCellPrefix)) return ipadPrototypeBanner();
    if (ipadPrototypeHasPrefix(cellId, Records::kConditionalPromoCellPrefix))
        return ZTRConditionalPromoCollectionViewCell::make(CGRectMake(0, 0, 768, 60));
    return std::make_shared<platform::UICollectionViewCell>();
}

// Seven prefixes in two orientations give 14 ids, and the native ad id, which has no orientation
// suffix, makes 15. A new kind of cell needs its prefix here as well as a branch in make().
void ZTRNewsDoorPrototypes_iPad::registerWith(platform::UICollectionView& collectionView) {
    for (const char* prefix : {Records::kHeroCellPrefix, Records::kMediumCellPrefix, Records::kSmallCellPrefix,
                               Records::kEditorialCellPrefix, Records::kAdCellPrefix, Records::kLivePromoCellPrefix,
                               Records::kConditionalPromoCellPrefix})
        for (const char* orientation : {"P", "L"}) {
            std::string cellId = std::string(prefix) + orientation;
            // The id is captured by value because the string ends with this turn of the loop,
            // while the factory is kept for later.
            collectionView.registerCellFactory(cellId, [cellId] { return make(cellId); });
        }
    collectionView.registerCellFactory(Records::kNativeAdCellId, [] { return make(Records::kNativeAdCellId); });
}
