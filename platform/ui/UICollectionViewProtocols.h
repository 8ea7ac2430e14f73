#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/IndexPath.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UIScrollView.h"

namespace platform {

class UICollectionView;
class UICollectionViewLayout;

// Optional methods answer std::nullopt (or nullptr) by default: "does not answer".
class UICollectionViewDataSource {
public:
    virtual ~UICollectionViewDataSource() = default;
    virtual long numberOfItemsInSection(UICollectionView& collectionView, long section) = 0;
    virtual std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& collectionView,
                                                                         const IndexPath& indexPath) = 0;
    // Not answered: one section.
    virtual std::optional<long> numberOfSectionsInCollectionView(UICollectionView&) { return std::nullopt; }
    virtual std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView&,
                                                                                      const std::string& kind,
                                                                                      const IndexPath&) {
        return nullptr;
    }
};

class UICollectionViewDelegate : public virtual UIScrollViewDelegate {
public:
    virtual std::optional<bool> shouldSelectItemAtIndexPath(UICollectionView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<bool> shouldHighlightItemAtIndexPath(UICollectionView&, const IndexPath&) { return std::nullopt; }
    virtual void didSelectItemAtIndexPath(UICollectionView&, const IndexPath&) {}
    virtual void didDeselectItemAtIndexPath(UICollectionView&, const IndexPath&) {}
    virtual void willDisplayCell(UICollectionView&, UICollectionViewCell&, const IndexPath&) {}
    virtual void didEndDisplayingCell(UICollectionView&, UICollectionViewCell&, const IndexPath&) {}
};

// What the flow layout asks of the collection view's delegate (the
// "collectionView:layout:" methods); not answered: the layout's own values.
class UICollectionViewDelegateFlowLayout : public UICollectionViewDelegate {
public:
    virtual std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&, const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<UIEdgeInsets> insetForSectionAtIndex(UICollectionView&, UICollectionViewLayout&, long section) {
        return std::nullopt;
    }
    virtual std::optional<double> minimumLineSpacingForSectionAtIndex(UICollectionView&, UICollectionViewLayout&, long) {
        return std::nullopt;
    }
    virtual std::optional<double> minimumInteritemSpacingForSectionAtIndex(UICollectionView&, UICollectionViewLayout&,
                                                                           long) {
        return std::nullopt;
    }
    virtual std::optional<CGSize> referenceSizeForHeaderInSection(UICollectionView&, UICollectionViewLayout&, long) {
        return std::nullopt;
    }
    virtual std::optional<CGSize> referenceSizeForFooterInSection(UICollectionView&, UICollectionViewLayout&, long) {
        return std::nullopt;
    }
};

}  // namespace platform
