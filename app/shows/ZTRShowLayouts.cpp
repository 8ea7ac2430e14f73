/*
 * Computes the frames of three pad collection-view screens from fixed tables, one for portrait and
 * one for landscape. prepareLayout runs configAttributes, which fills both tables and
 * itemNumbers_; the shared base then answers item and rectangle queries by picking a table,
 * applying the subclass's insets and dropping items that have no frame. The orientation is read
 * again at query time, while itemNumbers_ dates from the last configAttributes, so the layout has
 * to be prepared again when the orientation or the list changes. The two record-driven layouts
 * take their count from the shared shows manager.
 */
#include "shows/ZTRShowLayouts.h"

#include <cmath>

#include "model_managers/ZTRShowsManager_iPad.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewLayoutAttributes.h"
#include "shows/ZTRShowScreens.h"

using platform::CGRect;
using platform::CGRectMake;
using platform::CGSize;
using platform::IndexPath;
using platform::UIEdgeInsets;

namespace {

// The records of the section loaded last, for the orientation of this moment.
long showLayoutRecords() {
    // The manager keeps separate portrait and landscape lists, so the count can differ between
    // orientations. Before a dictionary is there the count is 0.
    platform::Value list = ZTRShowsManager_iPad::sharedManager()->showList();
    if (!list.isDictionary()) return 0;
    return ZTRShowScreens::count(list[ZTRShowScreens::isPortrait() ? "portrait" : "landscape"]);
}


}  // namespace

// Asks the collection view's own data source, not the dataSource_ delegate. Without a view or
// source it falls back to itemNumbers_, so the layout's own count becomes the limit.
long ZTRShowFrameLayout::dataSourceCount() const {
    auto view = collectionView();
    auto source = view ? view->dataSource() : nullptr;
    if (!view || !source) return itemNumbers_;
    return source->numberOfItemsInSection(*view, 0);
}

std::shared_ptr<platform::UICollectionViewLayoutAttributes> ZTRShowFrameLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) {
    const auto& frames = ZTRShowScreens::isPortrait() ? itemPAttributes_ : itemLAttributes_;
    long row = indexPath.row;
    // Three limits apply: the row must be non-negative, have a frame and be counted by the data
    // source. Layouts that stop at kMaxItems therefore answer null from row 27 on.
    if (row < 0 || row >= static_cast<long>(frames.size()) || row >= dataSourceCount()) return nullptr;
    CGRect frame = frames[static_cast<std::size_t>(row)];
    UIEdgeInsets insets = insetsForItemAtIndexPath(indexPath);
    auto attributes = platform::UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(indexPath);
    // Insets move the origin and shrink the size. Row 1 of the landscape asset pager goes from x
    // 868, 653 by 622, to x 868.5, 652.5 by 621.5.
    attributes->frame = (CGRectMake(frame.origin.x + insets.left, frame.origin.y + insets.top,
                                    frame.size.width - insets.left - insets.right,
                                    frame.size.height - insets.top - insets.bottom));
    return attributes;
}

std::vector<std::shared_ptr<platform::UICollectionViewLayoutAttributes>> ZTRShowFrameLayout::layoutAttributesForElementsInRect(
    CGRect rect) {
    std::vector<std::shared_ptr<platform::UICollectionViewLayoutAttributes>> out;
    if (waitsForModel()) {
        auto source = dataSource();
        // A missing delegate or an unanswered modelReady counts as not ready, so nothing is laid
        // out yet.
        if (!source || !source->modelReady().value_or(false)) return out;
    }
    for (long i = 0; i < itemNumbers_; ++i) {
        auto attributes = layoutAttributesForItemAtIndexPath(IndexPath::indexPathForItem(i, 0));
        if (attributes && platform::CGRectIntersectsRect(attributes->frame, rect)) out.push_back(attributes);
    }
    return out;
}

// --- Rundown ---

void ZTRShowRundownLayout::configAttributes() {
    itemNumbers_ = 4;
    itemPAttributes_ = {CGRectMake(0, 0, 768, 118), CGRectMake(0, 118, 768, 222), CGRectMake(0, 222, 384, 1024),
                        CGRectMake(384, 222, 384, 1024)};
    itemLAttributes_ = {CGRectMake(0, 0, 1024, 118), CGRectMake(0, 118, 1024, 222), CGRectMake(0, 222, 512, 768),
                        CGRectMake(512, 222, 512, 768)};
}

CGSize ZTRShowRundownLayout::collectionViewContentSize() {
    return {ZTRShowScreens::isPortrait() ? 768.0 : 1024.0, 1200};
}

UIEdgeInsets ZTRShowRundownLayout::insetsForItemAtIndexPath(const IndexPath& indexPath) const {
    long item = indexPath.row;
    bool left = ZTRShowScreens::isPortrait() ? (item != 0 && item % 2 == 0) : (item % 3 != 0);
    // Each cell gives up half a point at the bottom, so cell 0 comes out 117.5 high from its table
    // height of 118.
    return {0, left ? 0.5 : 0, 0.5, 0};
}

// --- Show grid ---

void ZTRShowLayout::configAttributes() {
    // The frames are appended below, so without clearing, every prepareLayout would lengthen the
    // tables.
    itemPAttributes_.clear();
    itemLAttributes_.clear();
    bool portrait = ZTRShowScreens::isPortrait();
    long n = showLayoutRecords();
    // The grid has more cells than records, with one further cell from 13 records on. In portrait
    // 12 records give 13 cells and 13 give 15; in landscape they give 14 and 16.
    if (portrait) itemNumbers_ = n < 13 ? n + 1 : n + 2;
    else itemNumbers_ = n < 13 ? n + 2 : n + 3;
    for (long i = 0; i < itemNumbers_ && i < kMaxItems; ++i) {
        if (i == 0) {
            itemPAttributes_.push_back(CGRectMake(0, 0, 768, 712));
        } else {
            // Cells after the hero fill two columns row by row: i = 4 gives c = 1 and k = 1, so x
            // 384 and y 712 + 315 = 1027.
            long c = (i - 1) % 2;
            long k = (i - 1) / 2;
            itemPAttributes_.push_back(CGRectMake(384.0 * static_cast<double>(c), 712 + 315.0 * static_cast<double>(k), 384, 315));
        }
        if (i == 0) itemLAttributes_.push_back(CGRectMake(0, 0, 1024, 118));
        else if (i == 1) itemLAttributes_.push_back(CGRectMake(0, 118, 682, 650));
        else if (i == 2) itemLAttributes_.push_back(CGRectMake(682, 118, 342, 324));
        else if (i == 3) itemLAttributes_.push_back(CGRectMake(682, 442, 342, 324));
        else {
            // The first four cells are placed by hand down to y 768, then rows of three follow: i
            // = 8 gives c = 1 and k = 1, so x 341 and y 1092. The last column is 342 wide because
            // three times 341 falls one point short of 1024.
            long c = (i - 4) % 3;
            long k = (i - 4) / 3;
            static constexpr double kX[] = {0, 341, 682};
            static constexpr double kWidth[] = {341, 341, 342};
            itemLAttributes_.push_back(CGRectMake(kX[c], 768 + 324.0 * static_cast<double>(k), kWidth[c], 324));
        }
    }
}

CGSize ZTRShowLayout::collectionViewContentSize() {
    if (ZTRShowScreens::isPortrait())
        return {768, 712 + 315 * std::ceil(static_cast<double>(itemNumbers_ - 1) / 2)};
    // Short lists still get one full row under the hero: 768 + 324 = 1092.
    if (showLayoutRecords() < 5) return {1024, 1092};
    return {1024, 768 + 324 * std::ceil(static_cast<double>(itemNumbers_ - 4) / 3)};
}

// --- Asset pager ---

void ZTRShowAssetLayout::configAttributes() {
    itemPAttributes_.clear();
    itemLAttributes_.clear();
    itemNumbers_ = showLayoutRecords();
    for (long i = 0; i < itemNumbers_ && i < kMaxItems; ++i) {
        double x = static_cast<double>(i);
        itemPAttributes_.push_back(CGRectMake(768 * x, 0, 768, 906));
        // Pages step by 681 but are 653 wide, which leaves a gap of 28: page 0 ends at 840 and
        // page 1 starts at 868.
        itemLAttributes_.push_back(CGRectMake(187 + 681 * x, 0, 653, 622));
    }
}

CGSize ZTRShowAssetLayout::collectionViewContentSize() {
    double n = static_cast<double>(itemNumbers_);
    if (ZTRShowScreens::isPortrait()) return {768 * n, 906};
    return {653 * n + 840, 650};
}

UIEdgeInsets ZTRShowAssetLayout::insetsForItemAtIndexPath(const IndexPath& indexPath) const {
    long row = indexPath.row;
    bool left = ZTRShowScreens::isPortrait() ? (row >= 2 && row % 2 == 0) : (row % 3 != 0);
    return {0, left ? 0.5 : 0, 0.5, 0};
}
