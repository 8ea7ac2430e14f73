#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/IndexPath.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITableViewCell.h"

namespace platform {

class UITableView;

// The table's data source. Optional methods answer std::nullopt (or do
// nothing) by default, which the table reads as "does not answer".
class UITableViewDataSource {
public:
    virtual ~UITableViewDataSource() = default;
    virtual long numberOfRowsInSection(UITableView& tableView, long section) = 0;
    virtual std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& tableView, const IndexPath& indexPath) = 0;
    // Not answered: one section.
    virtual std::optional<long> numberOfSectionsInTableView(UITableView&) { return std::nullopt; }
    virtual std::optional<std::string> titleForHeaderInSection(UITableView&, long section) { return std::nullopt; }
    virtual std::optional<std::string> titleForFooterInSection(UITableView&, long section) { return std::nullopt; }
    // Not answered: every row can be edited.
    virtual std::optional<bool> canEditRowAtIndexPath(UITableView&, const IndexPath&) { return std::nullopt; }
    // Not answered: every row can be moved.
    virtual std::optional<bool> canMoveRowAtIndexPath(UITableView&, const IndexPath&) { return std::nullopt; }
    virtual void commitEditingStyle(UITableView&, UITableViewCellEditingStyle, const IndexPath&) {}
    virtual void moveRowAtIndexPath(UITableView&, const IndexPath& from, const IndexPath& to) {}
};

// The table's delegate, which is also its scroll view's delegate.
class UITableViewDelegate : public virtual UIScrollViewDelegate {
public:
    // Not answered: the table's rowHeight.
    virtual std::optional<double> heightForRowAtIndexPath(UITableView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<double> estimatedHeightForRowAtIndexPath(UITableView&, const IndexPath&) { return std::nullopt; }
    virtual std::optional<double> heightForHeaderInSection(UITableView&, long section) { return std::nullopt; }
    virtual std::optional<double> heightForFooterInSection(UITableView&, long section) { return std::nullopt; }
    virtual std::shared_ptr<UIView> viewForHeaderInSection(UITableView&, long section) { return nullptr; }
    virtual std::shared_ptr<UIView> viewForFooterInSection(UITableView&, long section) { return nullptr; }
    virtual void willDisplayCell(UITableView&, UITableViewCell&, const IndexPath&) {}
    virtual void didEndDisplayingCell(UITableView&, UITableViewCell&, const IndexPath&) {}
    virtual void willDisplayHeaderView(UITableView&, UIView&, long section) {}
    // The row to select instead, or nothing to refuse; by default the row itself.
    virtual std::optional<IndexPath> willSelectRowAtIndexPath(UITableView&, const IndexPath& indexPath) { return indexPath; }
    virtual void didSelectRowAtIndexPath(UITableView&, const IndexPath&) {}
    virtual void didDeselectRowAtIndexPath(UITableView&, const IndexPath&) {}
    virtual std::optional<bool> shouldHighlightRowAtIndexPath(UITableView&, const IndexPath&) { return std::nullopt; }
    // Not answered: delete.
    virtual std::optional<UITableViewCellEditingStyle> editingStyleForRowAtIndexPath(UITableView&, const IndexPath&) {
        return std::nullopt;
    }
    virtual std::optional<bool> shouldIndentWhileEditingRowAtIndexPath(UITableView&, const IndexPath&) {
        return std::nullopt;
    }
    // Not answered: the proposed row.
    virtual std::optional<IndexPath> targetIndexPathForMoveFromRowAtIndexPath(UITableView&, const IndexPath& source,
                                                                              const IndexPath& proposed) {
        return std::nullopt;
    }
    virtual void accessoryButtonTappedForRowWithIndexPath(UITableView&, const IndexPath&) {}
};

}  // namespace platform
