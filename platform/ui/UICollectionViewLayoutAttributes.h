#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"

namespace platform {

enum class UICollectionElementCategory { Cell = 0, SupplementaryView = 1, DecorationView = 2 };

// Kinds of the flow layout's section headers and footers (the platform's texts).
inline constexpr const char* UICollectionElementKindSectionHeader = "UICollectionElementKindSectionHeader";
inline constexpr const char* UICollectionElementKindSectionFooter = "UICollectionElementKindSectionFooter";

// Where a layout puts one element (the platform's UICollectionViewLayoutAttributes).
class UICollectionViewLayoutAttributes : public Object {
public:
    static std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForCellWithIndexPath(const IndexPath& ip);
    static std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForSupplementaryViewOfKind(
        const std::string& kind, const IndexPath& ip);

    IndexPath indexPath;
    CGRect frame;
    double alpha = 1;
    bool hidden = false;
    long zIndex = 0;
    CGAffineTransform transform;
    UICollectionElementCategory representedElementCategory = UICollectionElementCategory::Cell;
    std::string representedElementKind;  // empty for cells

    CGPoint center() const { return {frame.midX(), frame.midY()}; }
    CGSize size() const { return frame.size; }

    std::string className() const override { return "UICollectionViewLayoutAttributes"; }
    std::string description() const override;
};

using UICollectionViewLayoutAttributesPtr = std::shared_ptr<UICollectionViewLayoutAttributes>;

}  // namespace platform
