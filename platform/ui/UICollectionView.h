#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UICollectionViewLayout.h"
#include "platform/ui/UICollectionViewProtocols.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UpdateMapper.h"

namespace platform {

enum UICollectionViewScrollPosition : unsigned {
    UICollectionViewScrollPositionNone = 0,
    UICollectionViewScrollPositionTop = 1u << 0,
    UICollectionViewScrollPositionCenteredVertically = 1u << 1,
    UICollectionViewScrollPositionBottom = 1u << 2,
    UICollectionViewScrollPositionLeft = 1u << 3,
    UICollectionViewScrollPositionCenteredHorizontally = 1u << 4,
    UICollectionViewScrollPositionRight = 1u << 5,
};

// One change made to a collection, kept so that tests can read what was asked.
struct UICollectionViewUpdate {
    enum class Kind { ReloadData, InsertItems, DeleteItems, ReloadItems, MoveItem, InsertSections, DeleteSections, ReloadSections, MoveSection };
    Kind kind = Kind::ReloadData;
    std::vector<IndexPath> indexPaths;
    std::vector<long> sections;
};

// A collection (the platform's UICollectionView): its layout places the
// items; only the elements the layout reports inside the bounds get views,
// asked of the data source as they come into view and reused by identifier.
class UICollectionView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UICollectionViewCell>()>;
    using SupplementaryFactory = std::function<std::shared_ptr<UICollectionReusableView>()>;

    UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout);
    ~UICollectionView() override;

    std::shared_ptr<UICollectionViewLayout> collectionViewLayout() const { return layout_; }
    void setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout, bool animated = false);
    std::shared_ptr<UICollectionViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource);
    std::shared_ptr<UICollectionViewDelegate> delegate() const { return delegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate);
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);

    // --- Reuse ---
    void registerCellFactory(const std::string& identifier, CellFactory factory);
    template <class Cell>
    void registerClass(const std::string& identifier) {
        registerCellFactory(identifier, [] { return std::make_shared<Cell>(); });
    }
    void registerSupplementaryFactory(const std::string& kind, const std::string& identifier, SupplementaryFactory factory);
    // A queued cell (after prepareForReuse) or a new one; an identifier
    // without a prototype raises NSInternalInconsistencyException.
    std::shared_ptr<UICollectionViewCell> dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                                 const IndexPath& indexPath);
    std::shared_ptr<UICollectionReusableView> dequeueReusableSupplementaryViewOfKind(const std::string& kind,
                                                                                    const std::string& identifier,
                                                                                    const IndexPath& indexPath);
    std::size_t reuseQueueCount(const std::string& identifier) const;

    // --- Data ---
    void reloadData();
    long numberOfSections();
    long numberOfItemsInSection(long section);

    // --- Visible items ---
    std::vector<std::shared_ptr<UICollectionViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleItems();
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const UICollectionViewCell& cell);
    std::optional<IndexPath> indexPathForItemAtPoint(CGPoint point);
    std::vector<std::shared_ptr<UICollectionReusableView>> visibleSupplementaryViewsOfKind(const std::string& kind);
    std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& indexPath);
    void scrollToItemAtIndexPath(const IndexPath& indexPath, unsigned position, bool animated);

    // --- Selection ---
    // The reader taps an item: the delegate may refuse (shouldSelect), then didSelect runs.
    bool select(const IndexPath& indexPath);
    void selectItemAtIndexPath(const IndexPath& indexPath, bool animated, unsigned position);
    void deselectItemAtIndexPath(const IndexPath& indexPath, bool animated);
    std::vector<IndexPath> indexPathsForSelectedItems() const { return {selected_.begin(), selected_.end()}; }

    // --- Updates ---
    // The updates run at once and are checked against the data source's
    // counts; the completion runs on the clock after the animation.
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});
    void insertItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void deleteItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void reloadItemsAtIndexPaths(const std::vector<IndexPath>& indexPaths);
    void moveItemAtIndexPath(const IndexPath& from, const IndexPath& to);
    void insertSections(const std::vector<long>& sections);
    void deleteSections(const std::vector<long>& sections);
    void reloadSections(const std::vector<long>& sections);
    void moveSection(long from, long to);
    const std::vector<UICollectionViewUpdate>& updateLog() const { return updateLog_; }
    void clearUpdateLog() { updateLog_.clear(); }

    void setContentOffset(CGPoint offset, bool animated = false) override;
    void setBounds(CGRect bounds) override;
    void setFrame(CGRect frame) override;
    void layoutSubviews() override;
    std::string className() const override { return "UICollectionView"; }

private:
    using SupplementaryKey = std::pair<std::string, IndexPath>;
    void ensureCounts();
    void computeCounts();
    void prepareLayoutIfNeeded();
    void layoutVisibleItems();
    void enqueueCell(const std::shared_ptr<UICollectionViewCell>& cell, const IndexPath& ip, bool tellDelegate);
    void enqueueSupplementary(const std::string& kind, const std::shared_ptr<UICollectionReusableView>& view);
    void clearVisible(bool tellDelegate);
    void applyBatch(const UpdateBatch& batch);
    void queueUpdate(UICollectionViewUpdate::Kind kind, const std::function<void(UpdateBatch&)>& add,
                     std::vector<IndexPath> indexPaths, std::vector<long> sections);
    bool validIndexPath(const IndexPath& ip);

    std::shared_ptr<UICollectionViewLayout> layout_;
    std::weak_ptr<UICollectionViewDataSource> dataSource_;
    std::weak_ptr<UICollectionViewDelegate> delegate_;
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    std::shared_ptr<UIView> backgroundView_;

    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::pair<std::string, std::string>, SupplementaryFactory> supplementaryFactories_;
    std::map<std::string, std::vector<std::shared_ptr<UICollectionViewCell>>> cellQueue_;
    std::map<std::string, std::vector<std::shared_ptr<UICollectionReusableView>>> supplementaryQueue_;

    bool countsValid_ = false;
    std::vector<long> itemCounts_;
    std::map<IndexPath, std::shared_ptr<UICollectionViewCell>> visible_;
    std::map<SupplementaryKey, std::shared_ptr<UICollectionReusableView>> visibleSupplementary_;
    std::set<IndexPath> selected_;
    bool laying_ = false;
    int batchDepth_ = 0;
    UpdateBatch pending_;
    std::vector<UICollectionViewUpdate> updateLog_;
};

using UICollectionViewPtr = std::shared_ptr<UICollectionView>;

}  // namespace platform
