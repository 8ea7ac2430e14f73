#include "platform/ui/UICollectionView.h"

#include <algorithm>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"

namespace platform {
namespace {

constexpr double kCollectionBatchAnimationDuration = 0.3;

[[noreturn]] void collectionInconsistency(const std::string& reason) {
    throw Exception("NSInternalInconsistencyException", reason);
}

}  // namespace

UICollectionView::UICollectionView(CGRect frame, std::shared_ptr<UICollectionViewLayout> layout)
    : UIScrollView(frame), layout_(std::move(layout)) {
    if (!layout_) throw Exception::invalidArgument("UICollectionView must be initialized with a non-nil layout parameter");
}

UICollectionView::~UICollectionView() = default;

void UICollectionView::setCollectionViewLayout(std::shared_ptr<UICollectionViewLayout> layout, bool) {
    if (!layout) throw Exception::invalidArgument("UICollectionView must be initialized with a non-nil layout parameter");
    layout_ = std::move(layout);
    layout_->setCollectionView(shared<UICollectionView>());
    setNeedsLayout();
}

void UICollectionView::setDataSource(const std::shared_ptr<UICollectionViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    countsValid_ = false;
    layout_->invalidateLayout();
    setNeedsLayout();
}

void UICollectionView::setDelegate(const std::shared_ptr<UICollectionViewDelegate>& delegate) {
    delegate_ = delegate;
    UIScrollView::setDelegate(delegate);
    layout_->invalidateLayout();
    setNeedsLayout();
}

void UICollectionView::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) insertSubview(backgroundView_, 0);
}

// ---------------------------------------------------------------------------
// Reuse

void UICollectionView::registerCellFactory(const std::string& identifier, CellFactory factory) {
    cellFactories_[identifier] = std::move(factory);
}

void UICollectionView::registerSupplementaryFactory(const std::string& kind, const std::string& identifier,
                                                    SupplementaryFactory factory) {
    supplementaryFactories_[{kind, identifier}] = std::move(factory);
}

std::shared_ptr<UICollectionViewCell> UICollectionView::dequeueReusableCellWithReuseIdentifier(const std::string& identifier,
                                                                                              const IndexPath&) {
    auto& queue = cellQueue_[identifier];
    if (!queue.empty()) {
        auto cell = queue.back();
        queue.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = cellFactories_.find(identifier);
    if (factory == cellFactories_.end() || !factory->second)
        collectionInconsistency("could not dequeue a view of kind: UICollectionElementKindCell with identifier " + identifier +
                      " - must register a nib or a class for the identifier or connect a prototype cell in a storyboard");
    auto cell = factory->second();
    if (!cell) collectionInconsistency("the cell prototype " + identifier + " made no cell");
    cell->setReuseIdentifier(identifier);
    return cell;
}

std::shared_ptr<UICollectionReusableView> UICollectionView::dequeueReusableSupplementaryViewOfKind(
    const std::string& kind, const std::string& identifier, const IndexPath&) {
    auto& queue = supplementaryQueue_[kind + "\n" + identifier];
    if (!queue.empty()) {
        auto view = queue.back();
        queue.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto factory = supplementaryFactories_.find({kind, identifier});
    if (factory == supplementaryFactories_.end() || !factory->second)
        collectionInconsistency("could not dequeue a view of kind: " + kind + " with identifier " + identifier +
                      " - must register a nib or a class for the identifier or connect a prototype cell in a storyboard");
    auto view = factory->second();
    if (!view) collectionInconsistency("the prototype " + identifier + " made no view");
    view->setReuseIdentifier(identifier);
    return view;
}

std::size_t UICollectionView::reuseQueueCount(const std::string& identifier) const {
    auto it = cellQueue_.find(identifier);
    return it == cellQueue_.end() ? 0 : it->second.size();
}

void UICollectionView::enqueueCell(const std::shared_ptr<UICollectionViewCell>& cell, const IndexPath& ip,
                                   bool tellDelegate) {
    cell->removeFromSuperview();
    if (tellDelegate)
        if (auto d = delegate_.lock()) d->didEndDisplayingCell(*this, *cell, ip);
    if (!cell->reuseIdentifier().empty()) cellQueue_[cell->reuseIdentifier()].push_back(cell);
}

void UICollectionView::enqueueSupplementary(const std::string& kind, const std::shared_ptr<UICollectionReusableView>& view) {
    view->removeFromSuperview();
    if (!view->reuseIdentifier().empty()) supplementaryQueue_[kind + "\n" + view->reuseIdentifier()].push_back(view);
}

void UICollectionView::clearVisible(bool tellDelegate) {
    auto cells = std::move(visible_);
    visible_.clear();
    for (auto& [ip, cell] : cells) enqueueCell(cell, ip, tellDelegate);
    auto views = std::move(visibleSupplementary_);
    visibleSupplementary_.clear();
    for (auto& [key, view] : views) enqueueSupplementary(key.first, view);
}

// ---------------------------------------------------------------------------
// Data and layout

void UICollectionView::ensureCounts() {
    if (!countsValid_) computeCounts();
}

void UICollectionView::computeCounts() {
    auto keep = shared();
    countsValid_ = true;
    itemCounts_.clear();
    auto source = dataSource_.lock();
    if (!source) return;
    long sections = std::max(0L, source->numberOfSectionsInCollectionView(*this).value_or(1));
    for (long s = 0; s < sections; ++s) itemCounts_.push_back(std::max(0L, source->numberOfItemsInSection(*this, s)));
}

long UICollectionView::numberOfSections() {
    ensureCounts();
    return static_cast<long>(itemCounts_.size());
}

long UICollectionView::numberOfItemsInSection(long section) {
    ensureCounts();
    if (section < 0 || section >= static_cast<long>(itemCounts_.size())) return 0;
    return itemCounts_[static_cast<std::size_t>(section)];
}

bool UICollectionView::validIndexPath(const IndexPath& ip) {
    return ip.section >= 0 && ip.section < numberOfSections() && ip.row >= 0 && ip.row < numberOfItemsInSection(ip.section);
}

void UICollectionView::prepareLayoutIfNeeded() {
    if (layout_->collectionView().get() != this) layout_->setCollectionView(shared<UICollectionView>());
    ensureCounts();
    if (!layout_->needsPrepare()) return;
    layout_->prepareIfNeeded();
    setContentSize(layout_->collectionViewContentSize());
}

void UICollectionView::reloadData() {
    auto keep = shared();
    clearVisible(true);
    selected_.clear();
    pending_ = {};
    computeCounts();
    layout_->invalidateLayout();
    updateLog_.push_back({UICollectionViewUpdate::Kind::ReloadData, {}, {}});
    setNeedsLayout();
}

void UICollectionView::layoutVisibleItems() {
    if (laying_) return;
    laying_ = true;
    auto keep = shared();
    try {
        prepareLayoutIfNeeded();
        auto source = dataSource_.lock();
        auto delegate = delegate_.lock();
        std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> attributes;
        if (source) attributes = layout_->layoutAttributesForElementsInRect(bounds());
        std::map<IndexPath, std::shared_ptr<UICollectionViewLayoutAttributes>> cells;
        std::map<SupplementaryKey, std::shared_ptr<UICollectionViewLayoutAttributes>> supplementary;
        for (const auto& a : attributes) {
            if (!a || a->hidden) continue;
            if (a->representedElementCategory == UICollectionElementCategory::Cell) {
                if (validIndexPath(a->indexPath)) cells[a->indexPath] = a;
            } else if (a->representedElementCategory == UICollectionElementCategory::SupplementaryView) {
                supplementary[{a->representedElementKind, a->indexPath}] = a;
            }
        }
        for (auto it = visible_.begin(); it != visible_.end();) {
            if (!cells.count(it->first)) {
                auto cell = it->second;
                IndexPath ip = it->first;
                it = visible_.erase(it);
                enqueueCell(cell, ip, true);
            } else {
                ++it;
            }
        }
        for (auto it = visibleSupplementary_.begin(); it != visibleSupplementary_.end();) {
            if (!supplementary.count(it->first)) {
                auto view = it->second;
                std::string kind = it->first.first;
                it = visibleSupplementary_.erase(it);
                enqueueSupplementary(kind, view);
            } else {
                ++it;
            }
        }
        for (const auto& [ip, a] : cells) {
            auto found = visible_.find(ip);
            if (found != visible_.end()) {
                found->second->applyLayoutAttributes(*a);
                continue;
            }
            auto cell = source->cellForItemAtIndexPath(*this, ip);
            if (!cell)
                collectionInconsistency(format("the collection view's data source did not return a valid cell from "
                                     "-collectionView:cellForItemAtIndexPath: for index path (%ld-%ld)",
                                     ip.section, ip.row));
            visible_[ip] = cell;
            cell->applyLayoutAttributes(*a);
            cell->setSelected(selected_.count(ip) > 0);
            if (delegate) delegate->willDisplayCell(*this, *cell, ip);
            if (cell->superview().get() != this) addSubview(cell);
        }
        for (const auto& [key, a] : supplementary) {
            auto found = visibleSupplementary_.find(key);
            if (found != visibleSupplementary_.end()) {
                found->second->applyLayoutAttributes(*a);
                continue;
            }
            auto view = source->viewForSupplementaryElementOfKind(*this, key.first, key.second);
            if (!view) continue;
            visibleSupplementary_[key] = view;
            view->applyLayoutAttributes(*a);
            if (view->superview().get() != this) addSubview(view);
        }
    } catch (...) {
        laying_ = false;
        throw;
    }
    laying_ = false;
}

void UICollectionView::layoutSubviews() { layoutVisibleItems(); }

void UICollectionView::setContentOffset(CGPoint offset, bool animated) {
    UIScrollView::setContentOffset(offset, animated);
    setNeedsLayout();
}

void UICollectionView::setBounds(CGRect bounds) {
    if (bounds.size != this->bounds().size && layout_->shouldInvalidateLayoutForBoundsChange(bounds))
        layout_->invalidateLayout();
    UIScrollView::setBounds(bounds);
}

void UICollectionView::setFrame(CGRect frame) {
    CGRect next{bounds().origin, frame.size};
    if (frame.size != this->frame().size && layout_->shouldInvalidateLayoutForBoundsChange(next)) layout_->invalidateLayout();
    UIScrollView::setFrame(frame);
}

std::vector<std::shared_ptr<UICollectionViewCell>> UICollectionView::visibleCells() {
    layoutVisibleItems();
    std::vector<std::shared_ptr<UICollectionViewCell>> out;
    for (const auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> UICollectionView::indexPathsForVisibleItems() {
    layoutVisibleItems();
    std::vector<IndexPath> out;
    for (const auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

std::shared_ptr<UICollectionViewCell> UICollectionView::cellForItemAtIndexPath(const IndexPath& indexPath) {
    layoutVisibleItems();
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::optional<IndexPath> UICollectionView::indexPathForCell(const UICollectionViewCell& cell) {
    for (const auto& [ip, c] : visible_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

std::optional<IndexPath> UICollectionView::indexPathForItemAtPoint(CGPoint point) {
    prepareLayoutIfNeeded();
    for (const auto& a : layout_->layoutAttributesForElementsInRect(CGRectMake(point.x, point.y, 1, 1)))
        if (a && a->representedElementCategory == UICollectionElementCategory::Cell && CGRectContainsPoint(a->frame, point))
            return a->indexPath;
    return std::nullopt;
}

std::vector<std::shared_ptr<UICollectionReusableView>> UICollectionView::visibleSupplementaryViewsOfKind(
    const std::string& kind) {
    layoutVisibleItems();
    std::vector<std::shared_ptr<UICollectionReusableView>> out;
    for (const auto& [key, view] : visibleSupplementary_)
        if (key.first == kind) out.push_back(view);
    return out;
}

std::shared_ptr<UICollectionViewLayoutAttributes> UICollectionView::layoutAttributesForItemAtIndexPath(const IndexPath& ip) {
    prepareLayoutIfNeeded();
    return layout_->layoutAttributesForItemAtIndexPath(ip);
}

void UICollectionView::scrollToItemAtIndexPath(const IndexPath& ip, unsigned position, bool animated) {
    if (!validIndexPath(ip))
        throw Exception::invalidArgument(format("attempt to scroll to invalid index path: (%ld-%ld)", ip.section, ip.row));
    auto a = layoutAttributesForItemAtIndexPath(ip);
    if (!a) return;
    CGRect f = a->frame;
    CGSize size = bounds().size;
    CGPoint offset = contentOffset();
    if (position & UICollectionViewScrollPositionTop) offset.y = f.minY();
    if (position & UICollectionViewScrollPositionCenteredVertically) offset.y = f.midY() - size.height / 2;
    if (position & UICollectionViewScrollPositionBottom) offset.y = f.maxY() - size.height;
    if (position & UICollectionViewScrollPositionLeft) offset.x = f.minX();
    if (position & UICollectionViewScrollPositionCenteredHorizontally) offset.x = f.midX() - size.width / 2;
    if (position & UICollectionViewScrollPositionRight) offset.x = f.maxX() - size.width;
    if (position == UICollectionViewScrollPositionNone) {
        scrollRectToVisible(f, animated);
        return;
    }
    setContentOffset(clampedContentOffset(offset), animated);
}

// ---------------------------------------------------------------------------
// Selection

bool UICollectionView::select(const IndexPath& indexPath) {
    if (!allowsSelection_ || !validIndexPath(indexPath) || !isVisibleInHierarchy() || !isUserInteractionEnabled())
        return false;
    auto keep = shared();
    auto delegate = delegate_.lock();
    if (delegate) {
        if (auto highlight = delegate->shouldHighlightItemAtIndexPath(*this, indexPath); highlight && !*highlight)
            return false;
        if (auto should = delegate->shouldSelectItemAtIndexPath(*this, indexPath); should && !*should) return false;
    }
    if (!allowsMultipleSelection_) {
        auto previous = selected_;
        for (const auto& old : previous) {
            if (old == indexPath) continue;
            selected_.erase(old);
            if (auto cell = visible_.find(old); cell != visible_.end()) cell->second->setSelected(false);
            if (delegate) delegate->didDeselectItemAtIndexPath(*this, old);
        }
    }
    selected_.insert(indexPath);
    if (auto cell = visible_.find(indexPath); cell != visible_.end()) cell->second->setSelected(true);
    if (delegate) delegate->didSelectItemAtIndexPath(*this, indexPath);
    return true;
}

void UICollectionView::selectItemAtIndexPath(const IndexPath& indexPath, bool animated, unsigned position) {
    if (!validIndexPath(indexPath)) return;
    if (!allowsMultipleSelection_) selected_.clear();
    selected_.insert(indexPath);
    for (auto& [ip, cell] : visible_) cell->setSelected(selected_.count(ip) > 0);
    if (position != UICollectionViewScrollPositionNone) scrollToItemAtIndexPath(indexPath, position, animated);
}

void UICollectionView::deselectItemAtIndexPath(const IndexPath& indexPath, bool) {
    selected_.erase(indexPath);
    if (auto cell = visible_.find(indexPath); cell != visible_.end()) cell->second->setSelected(false);
}

// ---------------------------------------------------------------------------
// Updates

void UICollectionView::applyBatch(const UpdateBatch& batch) {
    auto keep = shared();
    if (!countsValid_) {
        computeCounts();
        layout_->invalidateLayout();
        return;
    }
    std::vector<long> oldCounts = itemCounts_;
    computeCounts();
    UpdateMapper mapper(oldCounts, itemCounts_, batch, "item");
    std::map<IndexPath, std::shared_ptr<UICollectionViewCell>> moved;
    for (auto& [ip, cell] : visible_) {
        if (auto to = mapper.map(ip)) moved[*to] = cell;
        else enqueueCell(cell, ip, true);
    }
    visible_ = std::move(moved);
    std::set<IndexPath> selected;
    for (const auto& ip : selected_)
        if (auto to = mapper.map(ip)) selected.insert(*to);
    selected_ = std::move(selected);
    auto views = std::move(visibleSupplementary_);
    visibleSupplementary_.clear();
    for (auto& [key, view] : views) enqueueSupplementary(key.first, view);
    layout_->invalidateLayout();
    setNeedsLayout();
}

void UICollectionView::queueUpdate(UICollectionViewUpdate::Kind kind, const std::function<void(UpdateBatch&)>& add,
                                   std::vector<IndexPath> indexPaths, std::vector<long> sections) {
    updateLog_.push_back({kind, std::move(indexPaths), std::move(sections)});
    add(pending_);
    if (batchDepth_ == 0) {
        UpdateBatch batch = std::move(pending_);
        pending_ = {};
        applyBatch(batch);
    }
}

void UICollectionView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    ++batchDepth_;
    try {
        if (updates) updates();
    } catch (...) {
        batchDepth_ = 0;
        pending_ = {};
        throw;
    }
    if (--batchDepth_ == 0) {
        UpdateBatch batch = std::move(pending_);
        pending_ = {};
        applyBatch(batch);
    }
    afterAnimation(kCollectionBatchAnimationDuration, [completion = std::move(completion)] {
        if (completion) completion(true);
    });
}

void UICollectionView::insertItemsAtIndexPaths(const std::vector<IndexPath>& ips) {
    queueUpdate(UICollectionViewUpdate::Kind::InsertItems,
                [&](UpdateBatch& b) { b.insertedRows.insert(b.insertedRows.end(), ips.begin(), ips.end()); }, ips, {});
}

void UICollectionView::deleteItemsAtIndexPaths(const std::vector<IndexPath>& ips) {
    queueUpdate(UICollectionViewUpdate::Kind::DeleteItems,
                [&](UpdateBatch& b) { b.deletedRows.insert(b.deletedRows.end(), ips.begin(), ips.end()); }, ips, {});
}

void UICollectionView::reloadItemsAtIndexPaths(const std::vector<IndexPath>& ips) {
    queueUpdate(UICollectionViewUpdate::Kind::ReloadItems,
                [&](UpdateBatch& b) { b.reloadedRows.insert(b.reloadedRows.end(), ips.begin(), ips.end()); }, ips, {});
}

void UICollectionView::moveItemAtIndexPath(const IndexPath& from, const IndexPath& to) {
    queueUpdate(UICollectionViewUpdate::Kind::MoveItem, [&](UpdateBatch& b) { b.movedRows.push_back({from, to}); },
                {from, to}, {});
}

void UICollectionView::insertSections(const std::vector<long>& sections) {
    queueUpdate(UICollectionViewUpdate::Kind::InsertSections,
                [&](UpdateBatch& b) { b.insertedSections.insert(b.insertedSections.end(), sections.begin(), sections.end()); },
                {}, sections);
}

void UICollectionView::deleteSections(const std::vector<long>& sections) {
    queueUpdate(UICollectionViewUpdate::Kind::DeleteSections,
                [&](UpdateBatch& b) { b.deletedSections.insert(b.deletedSections.end(), sections.begin(), sections.end()); },
                {}, sections);
}

void UICollectionView::reloadSections(const std::vector<long>& sections) {
    queueUpdate(UICollectionViewUpdate::Kind::ReloadSections,
                [&](UpdateBatch& b) { b.reloadedSections.insert(b.reloadedSections.end(), sections.begin(), sections.end()); },
                {}, sections);
}

void UICollectionView::moveSection(long from, long to) {
    queueUpdate(UICollectionViewUpdate::Kind::MoveSection, [&](UpdateBatch& b) { b.movedSections.push_back({from, to}); },
                {}, {from, to});
}

}  // namespace platform
