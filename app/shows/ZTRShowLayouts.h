#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Geometry.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/UICollectionViewLayout.h"
#include "platform/ui/UICollectionViewProtocols.h"

// What the pad show layouts ask of their screen.
class ZTRShowLayoutDelegate : public virtual platform::UICollectionViewDelegate {
public:
    // YES once the screen has its list; not answered counts as NO.
    virtual std::optional<bool> modelReady() { return std::nullopt; }
};

// The fixed-frame layouts of the pad show screens share their frame tables
// and their answers: an item gets attributes only when it has a frame and
// the screen's own data source counts it.
class ZTRShowFrameLayout : public platform::UICollectionViewLayout {
public:
    const std::vector<platform::CGRect>& itemPAttributes() const { return itemPAttributes_; }
    const std::vector<platform::CGRect>& itemLAttributes() const { return itemLAttributes_; }
    long itemNumbers() const { return itemNumbers_; }
    std::shared_ptr<ZTRShowLayoutDelegate> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<ZTRShowLayoutDelegate>& dataSource) { dataSource_ = dataSource; }

    void prepareLayout() override { configAttributes(); }
    virtual void configAttributes() = 0;
    virtual platform::UIEdgeInsets insetsForItemAtIndexPath(const platform::IndexPath& indexPath) const = 0;
    std::vector<std::shared_ptr<platform::UICollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(
        platform::CGRect rect) override;
    std::shared_ptr<platform::UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(
        const platform::IndexPath& indexPath) override;

protected:
    // The layout of the grid only draws once its screen has a list.
    virtual bool waitsForModel() const { return false; }
    // The item count of the screen's data source; unlimited without a collection view.
    long dataSourceCount() const;

    std::vector<platform::CGRect> itemPAttributes_;
    std::vector<platform::CGRect> itemLAttributes_;
    long itemNumbers_ = 0;
    std::weak_ptr<ZTRShowLayoutDelegate> dataSource_;
};

// The pad rundown screen: header, title band and two columns, always four cells.
class ZTRShowRundownLayout : public ZTRShowFrameLayout {
public:
    void configAttributes() override;
    platform::CGSize collectionViewContentSize() override;
    platform::UIEdgeInsets insetsForItemAtIndexPath(const platform::IndexPath& indexPath) const override;
    std::string className() const override { return "ZTRShowRundownLayout"; }
};

// The pad show grid: a branded hero and two columns in portrait; a branding
// strip, a hero with two cards beside it and three columns in landscape.
class ZTRShowLayout : public ZTRShowFrameLayout {
public:
    static constexpr long kMaxItems = 27;
    void configAttributes() override;
    platform::CGSize collectionViewContentSize() override;
    platform::UIEdgeInsets insetsForItemAtIndexPath(const platform::IndexPath&) const override { return {}; }
    std::string className() const override { return "ZTRShowLayout"; }

protected:
    bool waitsForModel() const override { return true; }
};

// The pad asset pager: one page per item, landscape pages with their neighbours showing.
class ZTRShowAssetLayout : public ZTRShowFrameLayout {
public:
    static constexpr long kMaxItems = 27;
    void configAttributes() override;
    platform::CGSize collectionViewContentSize() override;
    platform::UIEdgeInsets insetsForItemAtIndexPath(const platform::IndexPath& indexPath) const override;
    std::string className() const override { return "ZTRShowAssetLayout"; }
};
