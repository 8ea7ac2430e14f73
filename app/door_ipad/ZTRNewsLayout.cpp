/*
 * Turns the door's list of row types into one frame per cell. prepareLayout() rebuilds a flat list
 * of rectangles and the total height, and the later queries read only that stored result, so it
 * has to run before them. An item's number is its index in the flat list, so the door's cells must
 * come in the same order as the rows' rectangles. Rectangles are stored whole and shrunk for the
 * hairlines each time a frame is asked for. Two weakly held objects take part: one supplies the
 * row types, the other decides whether anything is shown yet.
 */
#include "door_ipad/ZTRNewsLayout.h"

#include "door_ipad/ZTRNewsDoorDataSource.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UICollectionViewLayoutAttributes.h"
#include "platform/ui/UIOrientation.h"

using platform::CGRect;
using platform::CGRectMake;
using platform::CGSize;
using platform::IndexPath;
using platform::UICollectionViewLayoutAttributes;
using platform::UIEdgeInsets;

namespace {

// Asked on every pass: the rows follow the orientation of that moment.
bool newsLayoutIsPortrait() {
    // With no application object the answer is false, so the landscape rows and width are used.
    auto application = platform::UIApplication::sharedApplication();
    return application && platform::UIInterfaceOrientationIsPortrait(application->statusBarOrientation());
}

// The landscape-only rows use fixed numbers that fill 1024 points.
void newsLayoutAppendRow(std::vector<CGRect>& rects, int rowType, double y, double width, double height) {
    using DS = ZTRNewsDoorDataSource;
    // Rectangles must be added left to right and top to bottom within the row, because their
    // position in the list becomes the item number. The fixed heights here have to agree with
    // getHeightByRowType(), which decides where the next row starts.
    switch (rowType) {
        case DS::kRowHero:
        case DS::kRowLivePromo:
        case DS::kRowConditionalPromo:
            rects.push_back(CGRectMake(0, y, width, height));
            break;
        case DS::kRowTwoMedium:
        case DS::kRowTwoSmall:
        case DS::kRowAdThenSmall:
        case DS::kRowSmallThenAd:
        case DS::kRowTwoEditorial:
        case DS::kRowTwoNativeAds:
            rects.push_back(CGRectMake(0, y, width / 2, height));
            rects.push_back(CGRectMake(width / 2, y, width / 2, height));
            break;
        case DS::kRowLandscapeHeroGroup:
            // One large cell beside a column of two: 682 + 342 = 1024 across, and 406 + 272 = 678
            // down, the same as the large cell's height.
            rects.push_back(CGRectMake(0, y, 682, 678));
            rects.push_back(CGRectMake(682, y, 342, 406));
            rects.push_back(CGRectMake(682, y + 406, 342, 272));
            break;
        case DS::kRowTwoSmallThenAd:
        case DS::kRowThreeSmall:
        case DS::kRowRestInThrees:
            // 1024 does not divide evenly by three, so the last cell takes the extra point: 341 +
            // 341 + 342.
            rects.push_back(CGRectMake(0, y, 341, 272));
            rects.push_back(CGRectMake(341, y, 341, 272));
            rects.push_back(CGRectMake(682, y, 342, 272));
            break;
        case DS::kRowThreeEditorial:
            // The middle cell overlaps its neighbours by half a point; the last ends at 1024.5.
            rects.push_back(CGRectMake(0, y, 341.5, 346));
            rects.push_back(CGRectMake(341, y, 342, 346));
            rects.push_back(CGRectMake(682.5, y, 342, 346));
            break;
        default:
            break;
    }
}

}  // namespace

void ZTRNewsLayout::prepareLayout() { configAttributes(); }

void ZTRNewsLayout::configAttributes() {
    // Cleared before the source is checked, so a door whose source has gone ends with no cells and
    // height 0 rather than the previous rows.
    itemAttributes_.clear();
    viewTotalHeight_ = 0;
    const bool portrait = newsLayoutIsPortrait();
    const double width = portrait ? kPortraitWidth : kLandscapeWidth;
    auto source = newsDoorDataSource();
    if (!source) return;
    for (int rowType : portrait ? source->portraitLayout() : source->landscapeLayout()) {
        const double height = getHeightByRowType(rowType);
        // The height so far is this row's top, so it may grow only after the row is placed. In
        // portrait, a hero row followed by two medium cells gives (0, 0, 768, 550), then (0, 550,
        // 384, 475) and (384, 550, 384, 475), for a total of 1025.
        newsLayoutAppendRow(itemAttributes_, rowType, viewTotalHeight_, width, height);
        viewTotalHeight_ += height;
    }
}

double ZTRNewsLayout::getHeightByRowType(int rowType) const {
    using DS = ZTRNewsDoorDataSource;
    switch (rowType) {
        case DS::kRowHero: return 550;
        case DS::kRowTwoMedium: return 475;
        case DS::kRowTwoSmall:
        case DS::kRowRestInTwos:
        case DS::kRowAdThenSmall:
        case DS::kRowSmallThenAd: return 269;
        case DS::kRowTwoEditorial: return 352;
        case DS::kRowTwoNativeAds: return 115;
        case DS::kRowLandscapeHeroGroup: return 678;
        case DS::kRowTwoSmallThenAd:
        case DS::kRowThreeSmall:
        case DS::kRowRestInThrees: return 272;
        case DS::kRowThreeEditorial: return 346;
        case DS::kRowLivePromo:
        case DS::kRowConditionalPromo: return 60;
        default: return 0;
    }
}

CGSize ZTRNewsLayout::collectionViewContentSize() {
    // The width follows the orientation at the moment of the call, while the height is the sum
    // from the last configAttributes().
    return {newsLayoutIsPortrait() ? kPortraitWidth : kLandscapeWidth, viewTotalHeight_};
}

// Editorial cells are recognised by their exact heights, 352 in portrait and 346 in landscape.
// Whole numbers compare exactly as doubles, but a change to those row heights must be repeated
// here or the cells gain a left gap.
UIEdgeInsets ZTRNewsLayout::insetsForItemAtIndexPath(const IndexPath& indexPath) const {
    if (indexPath.item() < 0 || indexPath.item() >= static_cast<long>(itemAttributes_.size())) return {};
    const CGRect& rect = itemAttributes_[static_cast<std::size_t>(indexPath.item())];
    // Editorial cells and cells at the left edge need no left gap.
    const bool noLeftGap = rect.size.height == 352 || rect.size.height == 346 || rect.origin.x < 10;
    // A small cell stored as (384, 550, 384, 269) gets half a point at the left and bottom and is
    // shown as (384.5, 550, 383.5, 268.5). Its neighbour at x = 0 loses only the bottom half
    // point.
    return platform::UIEdgeInsetsMake(0, noLeftGap ? 0 : 0.5, 0.5, 0);
}

std::shared_ptr<UICollectionViewLayoutAttributes> ZTRNewsLayout::layoutAttributesForItemAtIndexPath(
    const IndexPath& indexPath) {
    auto attributes = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(indexPath);
    if (indexPath.item() >= 0 && indexPath.item() < static_cast<long>(itemAttributes_.size()))
        attributes->frame = platform::UIEdgeInsetsInsetRect(itemAttributes_[static_cast<std::size_t>(indexPath.item())],
                                                            insetsForItemAtIndexPath(indexPath));
    else
        attributes->frame = platform::CGRectZero;
    return attributes;
}

std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> ZTRNewsLayout::layoutAttributesForElementsInRect(
    CGRect rect) {
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> visible;
    auto delegate = dataSource();
    // An unanswered modelReady() is an empty optional, which differs from true just as false does,
    // so both give an empty list.
    if (!delegate || delegate->modelReady() != std::optional<bool>(true)) return visible;
    for (std::size_t i = 0; i < itemAttributes_.size(); ++i) {
        auto attributes = layoutAttributesForItemAtIndexPath(IndexPath::indexPathForItem(static_cast<long>(i), 0));
        // Tests the shrunk frame, the one actually shown, not the stored rectangle. Every cell is
        // checked on each call, and the result keeps item order.
        if (platform::CGRectIntersectsRect(attributes->frame, rect)) visible.push_back(std::move(attributes));
    }
    return visible;
}
