#include "platform/ui/UITableView.h"

#include <algorithm>

#include "platform/foundation/Exception.h"
#include "platform/foundation/Format.h"
#include "platform/ui/UILabel.h"

namespace platform {
namespace {

constexpr double kTableBatchAnimationDuration = 0.3;

[[noreturn]] void inconsistency(const std::string& reason) {
    throw Exception("NSInternalInconsistencyException", reason);
}

}  // namespace

UITableView::UITableView(CGRect frame, UITableViewStyle style) : UIScrollView(frame), style_(style) {
    if (style == UITableViewStyle::Grouped) sectionHeaderHeight_ = sectionFooterHeight_ = 28;
}

UITableView::~UITableView() = default;

void UITableView::setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource) {
    dataSource_ = dataSource;
    geometryValid_ = false;
    setNeedsLayout();
}

void UITableView::setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate) {
    delegate_ = delegate;
    UIScrollView::setDelegate(delegate);
    geometryValid_ = false;
    setNeedsLayout();
}

void UITableView::setRowHeight(double height) {
    rowHeight_ = height;
    geometryValid_ = false;
    setNeedsLayout();
}

void UITableView::setSectionHeaderHeight(double height) {
    sectionHeaderHeight_ = height;
    geometryValid_ = false;
}

void UITableView::setSectionFooterHeight(double height) {
    sectionFooterHeight_ = height;
    geometryValid_ = false;
}

void UITableView::setTableHeaderView(std::shared_ptr<UIView> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) {
        CGRect f = tableHeaderView_->frame();
        tableHeaderView_->setFrame(CGRectMake(0, 0, bounds().size.width, f.size.height));
        addSubview(tableHeaderView_);
    }
    geometryValid_ = false;
    setNeedsLayout();
}

void UITableView::setTableFooterView(std::shared_ptr<UIView> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    geometryValid_ = false;
    setNeedsLayout();
}

void UITableView::setBackgroundView(std::shared_ptr<UIView> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    if (backgroundView_) insertSubview(backgroundView_, 0);
}

// ---------------------------------------------------------------------------
// Reuse

void UITableView::registerCellFactory(const std::string& identifier, CellFactory factory) {
    cellFactories_[identifier] = std::move(factory);
}

void UITableView::registerHeaderFooterFactory(const std::string& identifier, HeaderFooterFactory factory) {
    headerFooterFactories_[identifier] = std::move(factory);
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto& queue = reuseQueue_[identifier];
    if (!queue.empty()) {
        auto cell = queue.back();
        queue.pop_back();
        cell->prepareForReuse();
        return cell;
    }
    auto factory = cellFactories_.find(identifier);
    if (factory == cellFactories_.end() || !factory->second) return nullptr;
    auto cell = factory->second();
    if (cell) cell->setReuseIdentifier(identifier);
    return cell;
}

std::shared_ptr<UITableViewCell> UITableView::dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                                const IndexPath&) {
    auto cell = dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        inconsistency("unable to dequeue a cell with identifier " + identifier +
                      " - must register a nib or a class for the identifier or connect a prototype cell in a storyboard");
    return cell;
}

std::shared_ptr<UITableViewHeaderFooterView> UITableView::dequeueReusableHeaderFooterViewWithIdentifier(
    const std::string& identifier) {
    auto& queue = headerFooterQueue_[identifier];
    if (!queue.empty()) {
        auto view = queue.back();
        queue.pop_back();
        view->prepareForReuse();
        return view;
    }
    auto factory = headerFooterFactories_.find(identifier);
    if (factory == headerFooterFactories_.end() || !factory->second) return nullptr;
    auto view = factory->second();
    if (view) view->setReuseIdentifier(identifier);
    return view;
}

std::size_t UITableView::reuseQueueCount(const std::string& identifier) const {
    auto it = reuseQueue_.find(identifier);
    return it == reuseQueue_.end() ? 0 : it->second.size();
}

void UITableView::enqueue(const std::shared_ptr<UITableViewCell>& cell, const IndexPath& indexPath, bool tellDelegate) {
    cell->removeFromSuperview();
    if (tellDelegate)
        if (auto d = delegate_.lock()) d->didEndDisplayingCell(*this, *cell, indexPath);
    if (!cell->reuseIdentifier().empty()) reuseQueue_[cell->reuseIdentifier()].push_back(cell);
}

void UITableView::clearVisible(bool tellDelegate) {
    auto cells = std::move(visible_);
    visible_.clear();
    for (auto& [ip, cell] : cells) enqueue(cell, ip, tellDelegate);
    for (auto& [s, view] : visibleHeaders_) {
        view->removeFromSuperview();
        if (auto hf = std::dynamic_pointer_cast<UITableViewHeaderFooterView>(view); hf && !hf->reuseIdentifier().empty())
            headerFooterQueue_[hf->reuseIdentifier()].push_back(hf);
    }
    for (auto& [s, view] : visibleFooters_) view->removeFromSuperview();
    visibleHeaders_.clear();
    visibleFooters_.clear();
}

// ---------------------------------------------------------------------------
// Geometry

double UITableView::tableHeaderHeight() const { return tableHeaderView_ ? tableHeaderView_->frame().size.height : 0; }

void UITableView::ensureGeometry() {
    if (!geometryValid_) computeGeometry();
}

void UITableView::computeGeometry() {
    auto keep = shared();
    auto source = dataSource_.lock();
    auto delegate = delegate_.lock();
    geometryValid_ = true;
    sections_.clear();
    rowCounts_.clear();
    long count = source ? std::max(0L, source->numberOfSectionsInTableView(*this).value_or(1)) : 0;
    double y = tableHeaderHeight();
    for (long s = 0; s < count; ++s) {
        SectionGeometry g;
        g.top = y;
        long rows = std::max(0L, source->numberOfRowsInSection(*this, s));
        g.headerTitle = source->titleForHeaderInSection(*this, s);
        g.footerTitle = source->titleForFooterInSection(*this, s);
        std::optional<double> header = delegate ? delegate->heightForHeaderInSection(*this, s) : std::nullopt;
        g.headerHeight = header ? *header : (g.headerTitle ? sectionHeaderHeight_ : 0);
        std::optional<double> footer = delegate ? delegate->heightForFooterInSection(*this, s) : std::nullopt;
        g.footerHeight = footer ? *footer : (g.footerTitle ? sectionFooterHeight_ : 0);
        g.rowHeights.reserve(static_cast<std::size_t>(rows));
        for (long r = 0; r < rows; ++r) {
            IndexPath ip{s, r};
            std::optional<double> h = delegate ? delegate->heightForRowAtIndexPath(*this, ip) : std::nullopt;
            double height = h ? *h : rowHeight_;
            if (height == UITableViewAutomaticDimension || height < 0) {
                std::optional<double> e = delegate ? delegate->estimatedHeightForRowAtIndexPath(*this, ip) : std::nullopt;
                height = e ? *e : (estimatedRowHeight_ > 0 ? estimatedRowHeight_ : 44);
            }
            g.rowHeights.push_back(height);
        }
        double rowsHeight = 0;
        for (double h : g.rowHeights) rowsHeight += h;
        y += g.headerHeight + rowsHeight + g.footerHeight;
        rowCounts_.push_back(rows);
        sections_.push_back(std::move(g));
    }
    if (tableFooterView_) {
        CGRect f = tableFooterView_->frame();
        tableFooterView_->setFrame(CGRectMake(0, y, bounds().size.width, f.size.height));
        y += f.size.height;
    }
    setContentSize({bounds().size.width, y});
}

long UITableView::numberOfSections() {
    ensureGeometry();
    return static_cast<long>(rowCounts_.size());
}

long UITableView::numberOfRowsInSection(long section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<long>(rowCounts_.size())) return 0;
    return rowCounts_[static_cast<std::size_t>(section)];
}

bool UITableView::validIndexPath(const IndexPath& ip) {
    ensureGeometry();
    return ip.section >= 0 && ip.section < static_cast<long>(sections_.size()) && ip.row >= 0 &&
           ip.row < static_cast<long>(sections_[static_cast<std::size_t>(ip.section)].rowHeights.size());
}

CGRect UITableView::rectForRowAtIndexPath(const IndexPath& ip) {
    if (!validIndexPath(ip)) return CGRectZero;
    const auto& g = sections_[static_cast<std::size_t>(ip.section)];
    double y = g.top + g.headerHeight;
    for (long r = 0; r < ip.row; ++r) y += g.rowHeights[static_cast<std::size_t>(r)];
    return CGRectMake(0, y, bounds().size.width, g.rowHeights[static_cast<std::size_t>(ip.row)]);
}

CGRect UITableView::rectForSection(long section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<long>(sections_.size())) return CGRectZero;
    const auto& g = sections_[static_cast<std::size_t>(section)];
    double h = g.headerHeight + g.footerHeight;
    for (double r : g.rowHeights) h += r;
    return CGRectMake(0, g.top, bounds().size.width, h);
}

CGRect UITableView::rectForHeaderInSection(long section) {
    ensureGeometry();
    if (section < 0 || section >= static_cast<long>(sections_.size())) return CGRectZero;
    const auto& g = sections_[static_cast<std::size_t>(section)];
    return CGRectMake(0, g.top, bounds().size.width, g.headerHeight);
}

CGRect UITableView::rectForFooterInSection(long section) {
    CGRect all = rectForSection(section);
    if (all.size.height == 0) return CGRectZero;
    const auto& g = sections_[static_cast<std::size_t>(section)];
    return CGRectMake(0, all.maxY() - g.footerHeight, all.size.width, g.footerHeight);
}

std::vector<IndexPath> UITableView::indexPathsForRowsInRect(CGRect rect) {
    ensureGeometry();
    std::vector<IndexPath> out;
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const auto& g = sections_[s];
        double y = g.top + g.headerHeight;
        for (std::size_t r = 0; r < g.rowHeights.size(); ++r) {
            double h = g.rowHeights[r];
            if (h > 0 && CGRectIntersectsRect(rect, CGRectMake(0, y, bounds().size.width, h)))
                out.push_back({static_cast<long>(s), static_cast<long>(r)});
            y += h;
        }
    }
    return out;
}

std::optional<IndexPath> UITableView::indexPathForRowAtPoint(CGPoint point) {
    auto rows = indexPathsForRowsInRect(CGRectMake(point.x, point.y, 1, 1));
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

// ---------------------------------------------------------------------------
// Visible rows

void UITableView::layoutVisibleRows() {
    if (laying_) return;
    laying_ = true;
    auto keep = shared();
    try {
        ensureGeometry();
        auto source = dataSource_.lock();
        auto delegate = delegate_.lock();
        CGRect area = bounds();
        std::vector<IndexPath> wantedRows = source ? indexPathsForRowsInRect(area) : std::vector<IndexPath>{};
        std::set<IndexPath> wanted(wantedRows.begin(), wantedRows.end());

        // Rows that left the bounds give their cells back first, so that the
        // rows coming in can take them.
        for (auto it = visible_.begin(); it != visible_.end();) {
            if (!wanted.count(it->first)) {
                auto cell = it->second;
                IndexPath ip = it->first;
                it = visible_.erase(it);
                enqueue(cell, ip, true);
            } else {
                ++it;
            }
        }
        for (const auto& ip : wantedRows) {
            CGRect rect = rectForRowAtIndexPath(ip);
            auto found = visible_.find(ip);
            if (found != visible_.end()) {
                found->second->setFrame(rect);
                continue;
            }
            auto cell = source->cellForRowAtIndexPath(*this, ip);
            if (!cell)
                inconsistency(format("UITableView (%@) failed to obtain a cell from its dataSource for row %ld of section %ld",
                                     description(), ip.row, ip.section));
            visible_[ip] = cell;
            cell->setFrame(rect);
            cell->setSelected(selected_.count(ip) > 0);
            cell->setEditing(editing_);
            if (delegate) delegate->willDisplayCell(*this, *cell, ip);
            if (cell->superview().get() != this) addSubview(cell);
        }

        // Section headers and footers in view.
        for (long s = 0; s < static_cast<long>(sections_.size()); ++s) {
            const auto& g = sections_[static_cast<std::size_t>(s)];
            CGRect headerRect = CGRectMake(0, g.top, area.size.width, g.headerHeight);
            bool headerWanted = g.headerHeight > 0 && CGRectIntersectsRect(area, headerRect);
            auto header = visibleHeaders_.find(s);
            if (headerWanted && header == visibleHeaders_.end()) {
                std::shared_ptr<UIView> view = delegate ? delegate->viewForHeaderInSection(*this, s) : nullptr;
                if (!view && g.headerTitle) {
                    auto made = std::make_shared<UITableViewHeaderFooterView>();
                    made->textLabel()->setText(*g.headerTitle);
                    view = made;
                }
                if (view) {
                    view->setFrame(headerRect);
                    visibleHeaders_[s] = view;
                    if (delegate) delegate->willDisplayHeaderView(*this, *view, s);
                    addSubview(view);
                }
            } else if (!headerWanted && header != visibleHeaders_.end()) {
                header->second->removeFromSuperview();
                visibleHeaders_.erase(header);
            } else if (header != visibleHeaders_.end()) {
                header->second->setFrame(headerRect);
            }
            double rowsHeight = 0;
            for (double h : g.rowHeights) rowsHeight += h;
            CGRect footerRect = CGRectMake(0, g.top + g.headerHeight + rowsHeight, area.size.width, g.footerHeight);
            bool footerWanted = g.footerHeight > 0 && CGRectIntersectsRect(area, footerRect);
            auto footer = visibleFooters_.find(s);
            if (footerWanted && footer == visibleFooters_.end()) {
                std::shared_ptr<UIView> view = delegate ? delegate->viewForFooterInSection(*this, s) : nullptr;
                if (!view && g.footerTitle) {
                    auto made = std::make_shared<UITableViewHeaderFooterView>();
                    made->textLabel()->setText(*g.footerTitle);
                    view = made;
                }
                if (view) {
                    view->setFrame(footerRect);
                    visibleFooters_[s] = view;
                    addSubview(view);
                }
            } else if (!footerWanted && footer != visibleFooters_.end()) {
                footer->second->removeFromSuperview();
                visibleFooters_.erase(footer);
            }
        }
    } catch (...) {
        laying_ = false;
        throw;
    }
    laying_ = false;
}

void UITableView::layoutSubviews() { layoutVisibleRows(); }

void UITableView::setContentOffset(CGPoint offset, bool animated) {
    UIScrollView::setContentOffset(offset, animated);
    setNeedsLayout();
}

void UITableView::setFrame(CGRect frame) {
    bool widthChanged = frame.size.width != this->frame().size.width;
    UIScrollView::setFrame(frame);
    if (widthChanged) geometryValid_ = false;
}

std::shared_ptr<UITableViewCell> UITableView::cellForRowAtIndexPath(const IndexPath& indexPath) {
    layoutVisibleRows();
    auto it = visible_.find(indexPath);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<UITableViewCell>> UITableView::visibleCells() {
    layoutVisibleRows();
    std::vector<std::shared_ptr<UITableViewCell>> out;
    for (const auto& [ip, cell] : visible_) out.push_back(cell);
    return out;
}

std::vector<IndexPath> UITableView::indexPathsForVisibleRows() {
    layoutVisibleRows();
    std::vector<IndexPath> out;
    for (const auto& [ip, cell] : visible_) out.push_back(ip);
    return out;
}

std::optional<IndexPath> UITableView::indexPathForCell(const UITableViewCell& cell) {
    for (const auto& [ip, c] : visible_)
        if (c.get() == &cell) return ip;
    return std::nullopt;
}

std::shared_ptr<UIView> UITableView::headerViewForSection(long section) {
    layoutVisibleRows();
    auto it = visibleHeaders_.find(section);
    return it == visibleHeaders_.end() ? nullptr : it->second;
}

std::shared_ptr<UIView> UITableView::footerViewForSection(long section) {
    layoutVisibleRows();
    auto it = visibleFooters_.find(section);
    return it == visibleFooters_.end() ? nullptr : it->second;
}

void UITableView::scrollToRowAtIndexPath(const IndexPath& ip, UITableViewScrollPosition position, bool animated) {
    ensureGeometry();
    if (ip.section < 0 || ip.section >= static_cast<long>(sections_.size()) || ip.row < 0 ||
        ip.row >= numberOfRowsInSection(ip.section)) {
        throw Exception::range(format("-[UITableView scrollToRowAtIndexPath:atScrollPosition:animated:]: row (%ld) "
                                      "beyond bounds (%ld) for section (%ld).",
                                      ip.row, numberOfRowsInSection(ip.section), ip.section));
    }
    CGRect rect = rectForRowAtIndexPath(ip);
    double height = bounds().size.height;
    CGPoint offset = contentOffset();
    switch (position) {
        case UITableViewScrollPosition::Top: offset.y = rect.minY(); break;
        case UITableViewScrollPosition::Middle: offset.y = rect.midY() - height / 2; break;
        case UITableViewScrollPosition::Bottom: offset.y = rect.maxY() - height; break;
        case UITableViewScrollPosition::None:
            if (rect.minY() < offset.y) offset.y = rect.minY();
            else if (rect.maxY() > offset.y + height) offset.y = rect.maxY() - height;
            break;
    }
    setContentOffset(clampedContentOffset(offset), animated);
}

// ---------------------------------------------------------------------------
// Selection

bool UITableView::select(const IndexPath& indexPath) {
    if (editing_ ? !allowsSelectionDuringEditing_ : !allowsSelection_) return false;
    if (!validIndexPath(indexPath) || !isVisibleInHierarchy() || !isUserInteractionEnabled()) return false;
    auto keep = shared();
    auto delegate = delegate_.lock();
    if (delegate) {
        if (auto highlight = delegate->shouldHighlightRowAtIndexPath(*this, indexPath); highlight && !*highlight)
            return false;
    }
    std::optional<IndexPath> target = delegate ? delegate->willSelectRowAtIndexPath(*this, indexPath) : indexPath;
    if (!target || !validIndexPath(*target)) return false;
    if (!allowsMultipleSelection_) {
        auto previous = selected_;
        for (const auto& old : previous) {
            if (old == *target) continue;
            selected_.erase(old);
            if (auto cell = visible_.find(old); cell != visible_.end()) cell->second->setSelected(false);
            if (delegate) delegate->didDeselectRowAtIndexPath(*this, old);
        }
    }
    selected_.insert(*target);
    if (auto cell = visible_.find(*target); cell != visible_.end()) cell->second->setSelected(true);
    if (delegate) delegate->didSelectRowAtIndexPath(*this, *target);
    return true;
}

void UITableView::selectRowAtIndexPath(const IndexPath& indexPath, bool animated, UITableViewScrollPosition position) {
    if (!validIndexPath(indexPath)) return;
    if (!allowsMultipleSelection_) {
        for (const auto& old : selected_)
            if (auto cell = visible_.find(old); cell != visible_.end()) cell->second->setSelected(false);
        selected_.clear();
    }
    selected_.insert(indexPath);
    if (auto cell = visible_.find(indexPath); cell != visible_.end()) cell->second->setSelected(true);
    if (position != UITableViewScrollPosition::None) scrollToRowAtIndexPath(indexPath, position, animated);
}

void UITableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool) {
    selected_.erase(indexPath);
    if (auto cell = visible_.find(indexPath); cell != visible_.end()) cell->second->setSelected(false);
}

std::optional<IndexPath> UITableView::indexPathForSelectedRow() const {
    if (selected_.empty()) return std::nullopt;
    return *selected_.begin();
}

std::vector<IndexPath> UITableView::indexPathsForSelectedRows() const { return {selected_.begin(), selected_.end()}; }

bool UITableView::tapAccessory(const IndexPath& indexPath) {
    if (!validIndexPath(indexPath)) return false;
    if (auto delegate = delegate_.lock()) delegate->accessoryButtonTappedForRowWithIndexPath(*this, indexPath);
    return true;
}

// ---------------------------------------------------------------------------
// Updates

void UITableView::reloadData() {
    auto keep = shared();
    ++reloadGeneration_;
    clearVisible(true);
    selected_.clear();
    pending_ = {};
    computeGeometry();
    record(UITableViewUpdate::Kind::ReloadData, {}, {}, UITableViewRowAnimation::None);
    setNeedsLayout();
}

void UITableView::record(UITableViewUpdate::Kind kind, std::vector<IndexPath> indexPaths, std::vector<long> sections,
                         UITableViewRowAnimation animation) {
    updateLog_.push_back({kind, std::move(indexPaths), std::move(sections), animation});
}

void UITableView::applyBatch(const UpdateBatch& batch) {
    auto keep = shared();
    if (!geometryValid_ && rowCounts_.empty()) {
        // Nothing was loaded yet: the table simply loads.
        computeGeometry();
        setNeedsLayout();
        return;
    }
    std::vector<long> oldCounts = rowCounts_;
    computeGeometry();
    UpdateMapper mapper(oldCounts, rowCounts_, batch, "row");
    std::map<IndexPath, std::shared_ptr<UITableViewCell>> moved;
    for (auto& [ip, cell] : visible_) {
        if (auto to = mapper.map(ip)) moved[*to] = cell;
        else enqueue(cell, ip, true);
    }
    visible_ = std::move(moved);
    std::set<IndexPath> selected;
    for (const auto& ip : selected_)
        if (auto to = mapper.map(ip)) selected.insert(*to);
    selected_ = std::move(selected);
    for (auto& [s, view] : visibleHeaders_) view->removeFromSuperview();
    for (auto& [s, view] : visibleFooters_) view->removeFromSuperview();
    visibleHeaders_.clear();
    visibleFooters_.clear();
    setNeedsLayout();
}

void UITableView::beginUpdates() { ++batchDepth_; }

void UITableView::endUpdates() {
    if (batchDepth_ == 0) return;
    if (--batchDepth_ > 0) return;
    UpdateBatch batch = std::move(pending_);
    pending_ = {};
    applyBatch(batch);
}

void UITableView::performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion) {
    beginUpdates();
    try {
        if (updates) updates();
    } catch (...) {
        batchDepth_ = 0;
        pending_ = {};
        throw;
    }
    endUpdates();
    afterAnimation(kTableBatchAnimationDuration, [completion = std::move(completion)] {
        if (completion) completion(true);
    });
}

void UITableView::insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, UITableViewRowAnimation animation) {
    record(UITableViewUpdate::Kind::InsertRows, indexPaths, {}, animation);
    beginUpdates();
    pending_.insertedRows.insert(pending_.insertedRows.end(), indexPaths.begin(), indexPaths.end());
    endUpdates();
}

void UITableView::deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, UITableViewRowAnimation animation) {
    record(UITableViewUpdate::Kind::DeleteRows, indexPaths, {}, animation);
    beginUpdates();
    pending_.deletedRows.insert(pending_.deletedRows.end(), indexPaths.begin(), indexPaths.end());
    endUpdates();
}

void UITableView::reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, UITableViewRowAnimation animation) {
    record(UITableViewUpdate::Kind::ReloadRows, indexPaths, {}, animation);
    beginUpdates();
    pending_.reloadedRows.insert(pending_.reloadedRows.end(), indexPaths.begin(), indexPaths.end());
    endUpdates();
}

void UITableView::moveRowAtIndexPath(const IndexPath& from, const IndexPath& to) {
    record(UITableViewUpdate::Kind::MoveRow, {from, to}, {}, UITableViewRowAnimation::Automatic);
    beginUpdates();
    pending_.movedRows.push_back({from, to});
    endUpdates();
}

void UITableView::insertSections(const std::vector<long>& sections, UITableViewRowAnimation animation) {
    record(UITableViewUpdate::Kind::InsertSections, {}, sections, animation);
    beginUpdates();
    pending_.insertedSections.insert(pending_.insertedSections.end(), sections.begin(), sections.end());
    endUpdates();
}

void UITableView::deleteSections(const std::vector<long>& sections, UITableViewRowAnimation animation) {
    record(UITableViewUpdate::Kind::DeleteSections, {}, sections, animation);
    beginUpdates();
    pending_.deletedSections.insert(pending_.deletedSections.end(), sections.begin(), sections.end());
    endUpdates();
}

void UITableView::reloadSections(const std::vector<long>& sections, UITableViewRowAnimation animation) {
    record(UITableViewUpdate::Kind::ReloadSections, {}, sections, animation);
    beginUpdates();
    pending_.reloadedSections.insert(pending_.reloadedSections.end(), sections.begin(), sections.end());
    endUpdates();
}

void UITableView::moveSection(long from, long to) {
    record(UITableViewUpdate::Kind::MoveSection, {}, {from, to}, UITableViewRowAnimation::Automatic);
    beginUpdates();
    pending_.movedSections.push_back({from, to});
    endUpdates();
}

// ---------------------------------------------------------------------------
// Editing

void UITableView::setEditing(bool editing, bool animated) {
    editing_ = editing;
    for (auto& [ip, cell] : visible_) cell->setEditing(editing, animated);
}

bool UITableView::canDeleteRowAtIndexPath(const IndexPath& indexPath) {
    if (!validIndexPath(indexPath)) return false;
    auto source = dataSource_.lock();
    if (!source || !source->canEditRowAtIndexPath(*this, indexPath).value_or(true)) return false;
    auto delegate = delegate_.lock();
    auto style = delegate ? delegate->editingStyleForRowAtIndexPath(*this, indexPath) : std::nullopt;
    return style.value_or(UITableViewCellEditingStyle::Delete) == UITableViewCellEditingStyle::Delete;
}

bool UITableView::commitDelete(const IndexPath& indexPath) {
    if (!canDeleteRowAtIndexPath(indexPath)) return false;
    auto source = dataSource_.lock();
    auto keep = shared();
    source->commitEditingStyle(*this, UITableViewCellEditingStyle::Delete, indexPath);
    return true;
}

bool UITableView::reorderRow(const IndexPath& from, const IndexPath& to) {
    if (!validIndexPath(from)) return false;
    auto source = dataSource_.lock();
    if (!source || !source->canMoveRowAtIndexPath(*this, from).value_or(true)) return false;
    auto keep = shared();
    auto delegate = delegate_.lock();
    IndexPath target = to;
    if (delegate) target = delegate->targetIndexPathForMoveFromRowAtIndexPath(*this, from, to).value_or(to);
    std::uint64_t generation = reloadGeneration_;
    source->moveRowAtIndexPath(*this, from, target);
    record(UITableViewUpdate::Kind::MoveRow, {from, target}, {}, UITableViewRowAnimation::None);
    if (generation != reloadGeneration_ || from == target) return true;  // the data source reloaded the table itself
    // The table moves the row in its own records, as the platform does after a reader's move.
    std::vector<long> oldCounts = rowCounts_;
    std::vector<long> newCounts = rowCounts_;
    if (from.section < static_cast<long>(newCounts.size()) && target.section < static_cast<long>(newCounts.size())) {
        --newCounts[static_cast<std::size_t>(from.section)];
        ++newCounts[static_cast<std::size_t>(target.section)];
    }
    UpdateBatch batch;
    batch.movedRows.push_back({from, target});
    UpdateMapper mapper(oldCounts, newCounts, batch, "row", false);
    std::map<IndexPath, std::shared_ptr<UITableViewCell>> moved;
    for (auto& [ip, cell] : visible_) {
        if (auto m = mapper.map(ip)) moved[*m] = cell;
        else enqueue(cell, ip, true);
    }
    visible_ = std::move(moved);
    geometryValid_ = false;
    setNeedsLayout();
    return true;
}

}  // namespace platform
