#pragma once

#include <memory>
#include <string>

namespace platform {
class UICollectionView;
class UICollectionViewCell;
}  // namespace platform

// The iPad news door's cell prototypes, one per cell id and orientation
// (the id is the reuse identifier), with the views the door fills found by
// tag. Their inner layout is a plain stack in reading order.
struct ZTRNewsDoorPrototypes_iPad {
    // Hero cells.
    static constexpr long kHeroImageTag = 101;
    static constexpr long kHeroHeadlineTag = 102;
    static constexpr long kHeroDekTag = 103;
    static constexpr long kHeroOverlayTag = 104;
    static constexpr long kHeroGradientTag = 1000;
    // Editorial cells.
    static constexpr long kEditorialImageTag = 101;
    static constexpr long kEditorialLabelTag = 102;
    static constexpr long kEditorialTitleTag = 103;
    static constexpr long kEditorialIconTag = 104;
    // Banner cells.
    static constexpr long kAdContainerTag = 700;

    // Registers every prototype of both orientations with the door's collection view.
    static void registerWith(platform::UICollectionView& collectionView);
    // The prototype of a cell id; a plain cell for an id the door does not know.
    static std::shared_ptr<platform::UICollectionViewCell> make(const std::string& cellId);
};
