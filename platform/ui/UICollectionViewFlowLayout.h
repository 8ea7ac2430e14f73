#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UICollectionViewLayout.h"

namespace platform {

enum class UICollectionViewScrollDirection { Vertical = 0, Horizontal = 1 };

// The platform's line-wrapping layout (UICollectionViewFlowLayout). Items
// fill lines across the scroll direction within the section insets, at
// least minimumInteritemSpacing apart; a line that cannot take the next item
// ends. Full lines with several items spread them to both edges; the last
// line of a section and single-item lines keep the minimum spacing from the
// leading edge. Items sit centred across their line; lines are
// minimumLineSpacing apart. Sizes, insets and spacings come from the
// delegate's flow-layout answers when it gives them.
class UICollectionViewFlowLayout : public UICollectionViewLayout {
public:
    CGSize itemSize{50, 50};
    CGSize estimatedItemSize;
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    UIEdgeInsets sectionInset;
    CGSize headerReferenceSize;
    CGSize footerReferenceSize;
    UICollectionViewScrollDirection scrollDirection = UICollectionViewScrollDirection::Vertical;

    void prepareLayout() override;
    CGSize collectionViewContentSize() override { return contentSize_; }
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(CGRect rect) override;
    std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& ip) override;
    std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& ip) override;
    bool shouldInvalidateLayoutForBoundsChange(CGRect newBounds) override;

    std::string className() const override { return "UICollectionViewFlowLayout"; }

private:
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> items_;
    std::map<IndexPath, std::shared_ptr<UICollectionViewLayoutAttributes>> byIndexPath_;
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> supplementary_;
    CGSize contentSize_;
    CGSize preparedFor_;
};

}  // namespace platform
