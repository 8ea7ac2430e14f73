#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/UICollectionViewLayout.h"
#include "platform/ui/UICollectionViewProtocols.h"

class ZTRNewsDoorDataSource;

// What the iPad door's layout asks of its screen.
class ZTRNewsLayoutDelegate : public virtual platform::UICollectionViewDelegate {
public:
    // YES once the door has cells to show; not answered counts as NO.
    virtual std::optional<bool> modelReady() { return std::nullopt; }
};

// The iPad news door's collection layout: stacks the filled rows of the
// current orientation from the top, each row a fixed height by its type and
// each cell a fixed rectangle in it, 768 points wide in portrait and 1024 in
// landscape whatever the collection view's width. Cells are shrunk by half a
// point at the bottom and left to draw hairline gaps.
class ZTRNewsLayout : public platform::UICollectionViewLayout {
public:
    static constexpr double kPortraitWidth = 768;
    static constexpr double kLandscapeWidth = 1024;

    ZTRNewsLayout() = default;

    // --- Properties ---
    // One rectangle per cell of the current orientation's list, unshrunk.
    const std::vector<platform::CGRect>& itemAttributes() const { return itemAttributes_; }
    void setItemAttributes(std::vector<platform::CGRect> rects) { itemAttributes_ = std::move(rects); }
    double viewTotalHeight() const { return viewTotalHeight_; }
    void setViewTotalHeight(double height) { viewTotalHeight_ = height; }
    std::shared_ptr<ZTRNewsLayoutDelegate> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<ZTRNewsLayoutDelegate>& dataSource) { dataSource_ = dataSource; }
    std::shared_ptr<ZTRNewsDoorDataSource> newsDoorDataSource() const { return newsDoorDataSource_.lock(); }
    void setNewsDoorDataSource(const std::shared_ptr<ZTRNewsDoorDataSource>& source) { newsDoorDataSource_ = source; }

    void prepareLayout() override;
    // Rebuilds the rectangles and the height from the orientation current now.
    void configAttributes();
    double getHeightByRowType(int rowType) const;

    platform::CGSize collectionViewContentSize() override;
    // Nothing until the delegate answers modelReady YES.
    std::vector<std::shared_ptr<platform::UICollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(
        platform::CGRect rect) override;
    // An item past the stored rectangles gets an empty frame.
    std::shared_ptr<platform::UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const platform::IndexPath& indexPath) override;
    platform::UIEdgeInsets insetsForItemAtIndexPath(const platform::IndexPath& indexPath) const;

    std::string className() const override { return "ZTRNewsLayout"; }

private:
    std::vector<platform::CGRect> itemAttributes_;
    double viewTotalHeight_ = 0;
    std::weak_ptr<ZTRNewsLayoutDelegate> dataSource_;
    std::weak_ptr<ZTRNewsDoorDataSource> newsDoorDataSource_;
};
