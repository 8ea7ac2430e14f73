#include "platform/ui/UICollectionViewFlowLayout.h"

#include <algorithm>

#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewProtocols.h"

namespace platform {
namespace {

// Geometry along the scroll direction ("main") and across it ("cross").
struct Axis {
    bool vertical;
    double cross(CGSize s) const { return vertical ? s.width : s.height; }
    double main(CGSize s) const { return vertical ? s.height : s.width; }
    CGRect rect(double crossPos, double mainPos, double crossLen, double mainLen) const {
        return vertical ? CGRectMake(crossPos, mainPos, crossLen, mainLen) : CGRectMake(mainPos, crossPos, mainLen, crossLen);
    }
    double crossStart(const UIEdgeInsets& i) const { return vertical ? i.left : i.top; }
    double crossEnd(const UIEdgeInsets& i) const { return vertical ? i.right : i.bottom; }
    double mainStart(const UIEdgeInsets& i) const { return vertical ? i.top : i.left; }
    double mainEnd(const UIEdgeInsets& i) const { return vertical ? i.bottom : i.right; }
};

}  // namespace

void UICollectionViewFlowLayout::prepareLayout() {
    items_.clear();
    byIndexPath_.clear();
    supplementary_.clear();
    contentSize_ = {};
    auto view = collectionView();
    if (!view) return;
    auto flow = std::dynamic_pointer_cast<UICollectionViewDelegateFlowLayout>(view->delegate());
    Axis axis{scrollDirection == UICollectionViewScrollDirection::Vertical};
    CGSize bounds = view->bounds().size;
    preparedFor_ = bounds;
    double extent = axis.cross(bounds);
    double position = 0;  // along the scroll direction
    long sections = view->numberOfSections();
    for (long s = 0; s < sections; ++s) {
        UIEdgeInsets inset = flow ? flow->insetForSectionAtIndex(*view, *this, s).value_or(sectionInset) : sectionInset;
        double lineSpacing = flow ? flow->minimumLineSpacingForSectionAtIndex(*view, *this, s).value_or(minimumLineSpacing)
                                  : minimumLineSpacing;
        double itemSpacing = flow ? flow->minimumInteritemSpacingForSectionAtIndex(*view, *this, s).value_or(minimumInteritemSpacing)
                                  : minimumInteritemSpacing;
        CGSize header = flow ? flow->referenceSizeForHeaderInSection(*view, *this, s).value_or(headerReferenceSize)
                             : headerReferenceSize;
        CGSize footer = flow ? flow->referenceSizeForFooterInSection(*view, *this, s).value_or(footerReferenceSize)
                             : footerReferenceSize;
        if (axis.main(header) > 0) {
            auto a = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
                UICollectionElementKindSectionHeader, {s, 0});
            a->frame = axis.rect(0, position, extent, axis.main(header));
            supplementary_.push_back(a);
            position += axis.main(header);
        }
        position += axis.mainStart(inset);
        long count = view->numberOfItemsInSection(s);
        double available = extent - axis.crossStart(inset) - axis.crossEnd(inset);
        // Lines of items.
        std::vector<std::vector<std::pair<long, CGSize>>> lines;
        std::vector<std::pair<long, CGSize>> line;
        double used = 0;
        for (long i = 0; i < count; ++i) {
            CGSize size = flow ? flow->sizeForItemAtIndexPath(*view, *this, {s, i}).value_or(itemSize) : itemSize;
            double need = axis.cross(size) + (line.empty() ? 0 : itemSpacing);
            if (!line.empty() && used + need > available + 1e-9) {
                lines.push_back(std::move(line));
                line.clear();
                used = 0;
                need = axis.cross(size);
            }
            line.push_back({i, size});
            used += need;
        }
        if (!line.empty()) lines.push_back(std::move(line));
        for (std::size_t l = 0; l < lines.size(); ++l) {
            const auto& items = lines[l];
            double lineMain = 0;
            double crossTotal = 0;
            for (const auto& [i, size] : items) {
                lineMain = std::max(lineMain, axis.main(size));
                crossTotal += axis.cross(size);
            }
            bool spread = items.size() > 1 && l + 1 < lines.size();
            double gap = spread ? (available - crossTotal) / static_cast<double>(items.size() - 1) : itemSpacing;
            double crossPos = axis.crossStart(inset);
            for (const auto& [i, size] : items) {
                auto a = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath({s, i});
                double offset = (lineMain - axis.main(size)) / 2;
                a->frame = axis.rect(crossPos, position + offset, axis.cross(size), axis.main(size));
                items_.push_back(a);
                byIndexPath_[{s, i}] = a;
                crossPos += axis.cross(size) + gap;
            }
            position += lineMain;
            if (l + 1 < lines.size()) position += lineSpacing;
        }
        position += axis.mainEnd(inset);
        if (axis.main(footer) > 0) {
            auto a = UICollectionViewLayoutAttributes::layoutAttributesForSupplementaryViewOfKind(
                UICollectionElementKindSectionFooter, {s, 0});
            a->frame = axis.rect(0, position, extent, axis.main(footer));
            supplementary_.push_back(a);
            position += axis.main(footer);
        }
    }
    contentSize_ = axis.vertical ? CGSize{extent, position} : CGSize{position, extent};
}

std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> UICollectionViewFlowLayout::layoutAttributesForElementsInRect(
    CGRect rect) {
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> out;
    for (const auto& a : supplementary_)
        if (CGRectIntersectsRect(a->frame, rect)) out.push_back(a);
    for (const auto& a : items_)
        if (CGRectIntersectsRect(a->frame, rect)) out.push_back(a);
    return out;
}

std::shared_ptr<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& ip) {
    auto it = byIndexPath_.find(ip);
    return it == byIndexPath_.end() ? nullptr : it->second;
}

std::shared_ptr<UICollectionViewLayoutAttributes> UICollectionViewFlowLayout::layoutAttributesForSupplementaryViewOfKind(
    const std::string& kind, const IndexPath& ip) {
    for (const auto& a : supplementary_)
        if (a->representedElementKind == kind && a->indexPath.section == ip.section) return a;
    return nullptr;
}

bool UICollectionViewFlowLayout::shouldInvalidateLayoutForBoundsChange(CGRect newBounds) {
    Axis axis{scrollDirection == UICollectionViewScrollDirection::Vertical};
    return axis.cross(newBounds.size) != axis.cross(preparedFor_);
}

}  // namespace platform
