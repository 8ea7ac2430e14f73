#include "platform/ui/UICollectionViewLayoutAttributes.h"

#include "platform/foundation/Format.h"

namespace platform {

std::shared_ptr<UICollectionViewLayoutAttributes> UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(
    const IndexPath& ip) {
    auto a = std::make_shared<UICollectionViewLayoutAttributes>();
    a->indexPath = ip;
    return a;
}

std::shared_ptr<UICollectionViewLayoutAttributes>
UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(const std::string& kind, const IndexPath& ip) {
    auto a = std::make_shared<UICollectionViewLayoutAttributes>();
    a->indexPath = ip;
    a->representedElementCategory = UICollectionElementCategory::SupplementaryView;
    a->representedElementKind = kind;
    return a;
}

std::string UICollectionViewLayoutAttributes::description() const {
    return format("<UICollectionViewLayoutAttributes> index path: (%ld-%ld); frame = (%g %g; %g %g)", indexPath.section,
                  indexPath.row, frame.origin.x, frame.origin.y, frame.size.width, frame.size.height);
}

}  // namespace platform
