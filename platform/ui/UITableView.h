#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UITableViewProtocols.h"
#include "platform/ui/UpdateMapper.h"

namespace platform {

enum class UITableViewStyle { Plain = 0, Grouped = 1 };
enum class UITableViewRowAnimation { Fade = 0, Right, Left, Top, Bottom, None, Middle, Automatic = 100 };
enum class UITableViewScrollPosition { None = 0, Top, Middle, Bottom };
enum class UITableViewCellSeparatorStyle { None = 0, SingleLine, SingleLineEtched };

// Row heights that the cell's content decides; here: the estimate, else 44.
inline constexpr double UITableViewAutomaticDimension = -1;

// One change made to a table, kept so that tests can read what was asked.
struct UITableViewUpdate {
    enum class Kind { ReloadData, InsertRows, DeleteRows, ReloadRows, MoveRow, InsertSections, DeleteSections, ReloadSections, MoveSection };
    Kind kind = Kind::ReloadData;
    std::vector<IndexPath> indexPaths;
    std::vector<long> sections;
    UITableViewRowAnimation animation = UITableViewRowAnimation::None;
};

// A table (the platform's UITableView) over a data source and a delegate,
// held weakly. Rows are laid out from the section and row heights; only the
// rows inside the bounds (the content offset and the frame) have cells, asked
// of the data source when they come into view and handed back to a reuse
// queue by identifier when they leave it or the table reloads. Updates are
// checked against the data source's counts as the platform checks them.
class UITableView : public UIScrollView {
public:
    using CellFactory = std::function<std::shared_ptr<UITableViewCell>()>;
    using HeaderFooterFactory = std::function<std::shared_ptr<UITableViewHeaderFooterView>()>;

    explicit UITableView(CGRect frame = CGRectZero, UITableViewStyle style = UITableViewStyle::Plain);
    ~UITableView() override;

    UITableViewStyle style() const { return style_; }
    std::shared_ptr<UITableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(const std::shared_ptr<UITableViewDataSource>& dataSource);
    std::shared_ptr<UITableViewDelegate> delegate() const { return delegate_.lock(); }
    // Also the scroll view's delegate.
    void setDelegate(const std::shared_ptr<UITableViewDelegate>& delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height);
    double estimatedRowHeight() const { return estimatedRowHeight_; }
    void setEstimatedRowHeight(double height) { estimatedRowHeight_ = height; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height);
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height);
    std::shared_ptr<UIView> tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<UIView> view);
    std::shared_ptr<UIView> backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<UIView> view);
    UITableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(UITableViewCellSeparatorStyle style) { separatorStyle_ = style; }
    std::shared_ptr<UIColor> separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::shared_ptr<UIColor> color) { separatorColor_ = std::move(color); }
    UIEdgeInsets separatorInset() const { return separatorInset_; }
    void setSeparatorInset(UIEdgeInsets insets) { separatorInset_ = insets; }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool on) { allowsSelection_ = on; }
    bool allowsMultipleSelection() const { return allowsMultipleSelection_; }
    void setAllowsMultipleSelection(bool on) { allowsMultipleSelection_ = on; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool on) { allowsSelectionDuringEditing_ = on; }

    // --- Cells and reuse ---
    void registerCellFactory(const std::string& identifier, CellFactory factory);
    template <class Cell>
    void registerClass(const std::string& identifier) {
        registerCellFactory(identifier, [identifier] {
            return std::make_shared<Cell>(UITableViewCellStyle::Default, identifier);
        });
    }
    void registerHeaderFooterFactory(const std::string& identifier, HeaderFooterFactory factory);
    // A queued cell (after its prepareForReuse), else a new one from the
    // registered prototype, else nullptr.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // The same, but an identifier without a prototype raises NSInternalInconsistencyException.
    std::shared_ptr<UITableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier,
                                                                       const IndexPath& indexPath);
    std::shared_ptr<UITableViewHeaderFooterView> dequeueReusableHeaderFooterViewWithIdentifier(const std::string& identifier);
    // Cells waiting in the queue of an identifier.
    std::size_t reuseQueueCount(const std::string& identifier) const;

    // --- Data ---
    void reloadData();
    long numberOfSections();
    long numberOfRowsInSection(long section);

    // --- Geometry and visible rows ---
    CGRect rectForRowAtIndexPath(const IndexPath& indexPath);
    CGRect rectForSection(long section);
    CGRect rectForHeaderInSection(long section);
    CGRect rectForFooterInSection(long section);
    std::optional<IndexPath> indexPathForRowAtPoint(CGPoint point);
    std::vector<IndexPath> indexPathsForRowsInRect(CGRect rect);
    // The cell of a visible row, else nullptr.
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::vector<std::shared_ptr<UITableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    std::optional<IndexPath> indexPathForCell(const UITableViewCell& cell);
    std::shared_ptr<UIView> headerViewForSection(long section);
    std::shared_ptr<UIView> footerViewForSection(long section);
    void scrollToRowAtIndexPath(const IndexPath& indexPath, UITableViewScrollPosition position, bool animated);

    // --- Selection ---
    // The reader taps a row: the delegate may redirect or refuse
    // (willSelect), then the row is selected and didSelect runs. False when
    // nothing was selected.
    bool select(const IndexPath& indexPath);
    void selectRowAtIndexPath(const IndexPath& indexPath, bool animated, UITableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    std::optional<IndexPath> indexPathForSelectedRow() const;
    std::vector<IndexPath> indexPathsForSelectedRows() const;
    // The reader taps the accessory button of a row.
    bool tapAccessory(const IndexPath& indexPath);

    // --- Updates ---
    void beginUpdates();
    void endUpdates();
    void performBatchUpdates(const std::function<void()>& updates, std::function<void(bool)> completion = {});
    void insertRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, UITableViewRowAnimation animation);
    void deleteRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, UITableViewRowAnimation animation);
    void reloadRowsAtIndexPaths(const std::vector<IndexPath>& indexPaths, UITableViewRowAnimation animation);
    void moveRowAtIndexPath(const IndexPath& from, const IndexPath& to);
    void insertSections(const std::vector<long>& sections, UITableViewRowAnimation animation);
    void deleteSections(const std::vector<long>& sections, UITableViewRowAnimation animation);
    void reloadSections(const std::vector<long>& sections, UITableViewRowAnimation animation);
    void moveSection(long from, long to);
    const std::vector<UITableViewUpdate>& updateLog() const { return updateLog_; }
    void clearUpdateLog() { updateLog_.clear(); }

    // --- Editing ---
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool editing, bool animated = false);
    // Whether the reader may delete the row: the data source lets it be
    // edited and the delegate gives it the delete style.
    bool canDeleteRowAtIndexPath(const IndexPath& indexPath);
    // The reader deletes a row (swipe and confirm): false when the row cannot be edited.
    bool commitDelete(const IndexPath& indexPath);
    // The reader drags a row to a new place; the delegate may retarget it.
    bool reorderRow(const IndexPath& from, const IndexPath& to);

    void setContentOffset(CGPoint offset, bool animated = false) override;
    void setFrame(CGRect frame) override;
    void layoutSubviews() override;
    std::string className() const override { return "UITableView"; }

private:
    struct SectionGeometry {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowHeights;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
    };

    void ensureGeometry();
    void computeGeometry();
    double tableHeaderHeight() const;
    void enqueue(const std::shared_ptr<UITableViewCell>& cell, const IndexPath& indexPath, bool tellDelegate);
    void clearVisible(bool tellDelegate);
    void layoutVisibleRows();
    void applyBatch(const UpdateBatch& batch);
    void record(UITableViewUpdate::Kind kind, std::vector<IndexPath> indexPaths, std::vector<long> sections,
                UITableViewRowAnimation animation);
    bool validIndexPath(const IndexPath& indexPath);

    UITableViewStyle style_;
    std::weak_ptr<UITableViewDataSource> dataSource_;
    std::weak_ptr<UITableViewDelegate> delegate_;
    double rowHeight_ = 44;
    double estimatedRowHeight_ = 0;
    double sectionHeaderHeight_ = 28;
    double sectionFooterHeight_ = 28;
    std::shared_ptr<UIView> tableHeaderView_;
    std::shared_ptr<UIView> tableFooterView_;
    std::shared_ptr<UIView> backgroundView_;
    UITableViewCellSeparatorStyle separatorStyle_ = UITableViewCellSeparatorStyle::SingleLine;
    std::shared_ptr<UIColor> separatorColor_;
    UIEdgeInsets separatorInset_{0, 15, 0, 0};
    bool allowsSelection_ = true;
    bool allowsMultipleSelection_ = false;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;

    std::map<std::string, CellFactory> cellFactories_;
    std::map<std::string, HeaderFooterFactory> headerFooterFactories_;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewCell>>> reuseQueue_;
    std::map<std::string, std::vector<std::shared_ptr<UITableViewHeaderFooterView>>> headerFooterQueue_;

    bool geometryValid_ = false;
    std::vector<SectionGeometry> sections_;
    std::vector<long> rowCounts_;  // the counts the table last knew
    std::map<IndexPath, std::shared_ptr<UITableViewCell>> visible_;
    std::map<long, std::shared_ptr<UIView>> visibleHeaders_;
    std::map<long, std::shared_ptr<UIView>> visibleFooters_;
    std::set<IndexPath> selected_;

    bool laying_ = false;
    int batchDepth_ = 0;
    UpdateBatch pending_;
    std::uint64_t reloadGeneration_ = 0;
    std::vector<UITableViewUpdate> updateLog_;
};

using UITableViewPtr = std::shared_ptr<UITableView>;

}  // namespace platform
