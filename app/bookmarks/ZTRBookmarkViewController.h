#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "base/ZTRBaseViewController.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"

namespace platform {
class UIBarButtonItem;
class UILabel;
}  // namespace platform

// The phone's bookmarks: a table of the shared user's bookmark summaries,
// the root of ZTRBookmarkNavigationController. "Edit" switches the table to
// editing; a row's delete action removes the bookmark at once, and reports
// the removal with the item's analytics context when that has come.
class ZTRBookmarkViewController : public ZTRBaseViewController,
                                  public platform::UITableViewDataSource,
                                  public platform::UITableViewDelegate {
public:
    static constexpr const char* kCellIdentifier = "Cell";
    static constexpr long kTitleLabelTag = 101;
    static constexpr long kSubTitleLabelTag = 102;
    // Room the title and sub-title leave around them in a row.
    static constexpr double kRowPadding = 30;
    static constexpr double kTextInset = 50;

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override;

    void closePressed();
    void toggleEdit();
    // The empty-list label shows only while there are no bookmarks.
    void checkEmptiness();

    // Table.
    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }
    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<double> heightForRowAtIndexPath(platform::UITableView& tableView,
                                                  const platform::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;
    void commitEditingStyle(platform::UITableView& tableView, platform::UITableViewCellEditingStyle style,
                            const platform::IndexPath& indexPath) override;

    const platform::Value& bookmarkItems() const { return bookmarkItems_; }
    std::shared_ptr<platform::UITableView> bookmarkTableView() const { return bookmarkTableView_.lock(); }
    bool editing() const { return editing_; }
    std::shared_ptr<platform::UILabel> emptyListLabel() const { return emptyListLabel_.lock(); }
    const std::shared_ptr<platform::UIBarButtonItem>& editButtonItem() const { return editItem_; }

    std::string className() const override { return "ZTRBookmarkViewController"; }

private:
    // A row's text heights, measured when the row is first asked for and
    // kept: the table asks every row's height at each change of the list.
    // The styled texts themselves are made for the rows on screen only.
    struct Row {
        platform::Value summary;  // held, so that no other summary takes its identity
        double titleHeight = 0;
        double subTitleHeight = 0;
    };

    platform::Value summaryAt(long row) const;
    const Row& rowAt(long row);
    double subTitleHeight(const platform::Value& summary);

    platform::Value bookmarkItems_ = platform::Value::array();
    std::weak_ptr<platform::UITableView> bookmarkTableView_;
    std::shared_ptr<platform::UITableView> table_;
    bool editing_ = false;
    std::weak_ptr<platform::UILabel> emptyListLabel_;
    std::shared_ptr<platform::UIBarButtonItem> editItem_;
    // By the summary's identity.
    std::unordered_map<const void*, Row> rows_;
    // Sub-titles made of a date and a topic, by those two: many bookmarks share them.
    std::unordered_map<std::string, double> subTitleHeights_;
    bool appeared_ = false;
};
