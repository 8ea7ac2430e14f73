#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/UICollectionViewLayoutAttributes.h"

namespace platform {

class UICollectionView;

// The layout protocol of collection views (the platform's
// UICollectionViewLayout). The collection view calls prepareLayout before
// it asks for the content size or attributes after an invalidation, and
// asks only for the elements in its bounds.
class UICollectionViewLayout : public Object {
public:
    std::shared_ptr<UICollectionView> collectionView() const { return collectionView_.lock(); }

    virtual void prepareLayout() {}
    virtual CGSize collectionViewContentSize() { return {}; }
    virtual std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(CGRect rect) {
        return {};
    }
    virtual std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath&) {
        return nullptr;
    }
    virtual std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath&) {
        return nullptr;
    }
    virtual bool shouldInvalidateLayoutForBoundsChange(CGRect newBounds) { return false; }
    virtual CGPoint targetContentOffsetForProposedContentOffset(CGPoint proposed, CGPoint velocity) { return proposed; }

    // The next query runs prepareLayout again.
    virtual void invalidateLayout();
    bool needsPrepare() const { return needsPrepare_; }
    // Runs prepareLayout when invalidated (the collection view calls it).
    void prepareIfNeeded();
    // Set by the collection view that uses the layout.
    void setCollectionView(const std::shared_ptr<UICollectionView>& view) {
        collectionView_ = view;
        needsPrepare_ = true;
    }

    std::string className() const override { return "UICollectionViewLayout"; }

private:
    std::weak_ptr<UICollectionView> collectionView_;
    bool needsPrepare_ = true;
};

using UICollectionViewLayoutPtr = std::shared_ptr<UICollectionViewLayout>;

}  // namespace platform
