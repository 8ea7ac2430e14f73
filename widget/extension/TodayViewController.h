/*
 * Declares the widget's table cells and the controller that is at once the table's data source and
 * delegate, the system's widget provider and the reporter of update results. The item list and the
 * compact flag decide what the table methods answer, so a change to either has to be followed by a
 * reload. The four constraint sets record which layout is in force. Views are held weakly
 * throughout, because the view tree owns them.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Item.h"
#include "TodayUpdateReporting.h"
#include "platform/ui/NCWidget.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIViewController.h"

// The widget's cells: a reuse identifier each.
class ItemCell : public platform::UITableViewCell {
public:
    // The controller registers the cell factory and dequeues under this same string, so the two
    // uses must agree.
    static const char* indentifier() { return "ItemCell"; }
    // The prototype of the layout: headline, thumbnail and meta line.
    static std::shared_ptr<ItemCell> make();
    ItemCell();

    std::shared_ptr<platform::UILabel> headlineLabel() const { return headlineLabel_.lock(); }
    std::shared_ptr<platform::UIImageView> thumbImage() const { return thumbImage_.lock(); }
    std::shared_ptr<platform::UILabel> metaLabel() const { return metaLabel_.lock(); }

    void awakeFromNib() override;
    void layoutSubviews() override;
    std::string className() const override { return "ItemCell"; }

private:
    // Weak, since the content view owns these. The accessors give null until make() has set them,
    // and again once the views are gone, so callers check.
    std::weak_ptr<platform::UILabel> headlineLabel_;
    std::weak_ptr<platform::UIImageView> thumbImage_;
    std::weak_ptr<platform::UILabel> metaLabel_;
};

// Kept for the layout; the table never uses it.
class MoreCell : public platform::UITableViewCell {
public:
    static const char* indentifier() { return "MoreCell"; }
    static std::shared_ptr<MoreCell> make();
    MoreCell();
    std::shared_ptr<platform::UIButton> moreButton() const { return moreButton_.lock(); }
    void awakeFromNib() override;
    std::string className() const override { return "MoreCell"; }

private:
    std::weak_ptr<platform::UIButton> moreButton_;
};

// The Today widget's one screen: the live item and the latest rundown
// entries, in compact and expanded modes, opening the app by its URL scheme.
class TodayViewController : public platform::UIViewController,
                            public platform::NCWidgetProviding,
                            public TodayUpdateReporting,
                            public platform::UITableViewDataSource,
                            public platform::UITableViewDelegate {
public:
    using UpdateHandler = std::function<void(platform::NCUpdateResult)>;

    TodayViewController();

    double expandedHeight() const { return expandedHeight_; }
    // A reference into the controller: applyFetchedItems replaces the contents, so do not keep
    // elements across an update.
    const std::vector<Item>& itemList() const { return itemList_; }
    bool showOnlyFirstCell() const { return showOnlyFirstCell_; }
    const std::string& userDefaultKey() const { return userDefaultKey_; }
    const std::string& scheme() const { return scheme_; }
    const std::string& livesImagePath() const { return livesImagePath_; }
    std::shared_ptr<platform::UITableView> itemTableView() const { return itemTableView_.lock(); }
    std::shared_ptr<platform::UIButton> moreStoriesButton() const { return moreStoriesButton_.lock(); }
    const std::vector<std::shared_ptr<platform::NSLayoutConstraint>>& tableTopDefaultConstraints() const {
        return tableTopDefaultConstraints_;
    }
    const std::vector<std::shared_ptr<platform::NSLayoutConstraint>>& tableTopConstraints() const {
        return tableTopConstraints_;
    }
    const std::vector<std::shared_ptr<platform::NSLayoutConstraint>>& expandedConstraints() const {
        return expandedConstraints_;
    }
    const std::vector<std::shared_ptr<platform::NSLayoutConstraint>>& compactConstraints() const {
        return compactConstraints_;
    }

    // System calls.
    void loadView() override;
    void viewDidLoad() override;
    // Places the table and the button by the active constraint sets.
    void viewDidLayoutSubviews() override;
    // Forwards to performUpdateWithReport and drops the reason; a null handler is accepted.
    void widgetPerformUpdateWithCompletionHandler(UpdateHandler completionHandler) override;
    void performUpdateWithReport(TodayUpdateReporting::Handler handler) override;
    // Sets the compact flag, the preferred size and the table's insets, then reloads the table.
    void widgetActiveDisplayModeDidChange(platform::NCWidgetDisplayMode mode, platform::CGSize maximumSize) override;
    platform::UIEdgeInsets widgetMarginInsetsForProposedMarginInsets(platform::UIEdgeInsets proposed) override;
    // Chooses among the three button layouts below by height alone, whatever the display mode.
    void viewWillTransitionToSize(platform::CGSize size) override;
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;

    // Table.
    std::optional<long> numberOfSectionsInTableView(platform::UITableView& tableView) override;
    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    std::optional<std::string> titleForHeaderInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UIView> viewForHeaderInSection(platform::UITableView& tableView, long section) override;
    std::optional<double> heightForHeaderInSection(platform::UITableView& tableView, long section) override;
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;

    // Actions of the more-stories button.
    void didClickMoreButton();
    // Does the same as didClickMoreButton; the sender is ignored.
    void moreButtonPressed(const platform::Value& sender);

    // These three leave exactly one top set and one bottom set active after loadView, and each can
    // follow any other or itself.
    void hideShowMoreButton();
    void hideShowMoreButtonWithPadding();
    void displayShowMorebutton();

    // None when nothing usable is stored; an empty list when the stored maps have the right shape
    // but none of them builds.
    std::optional<std::vector<Item>> loadCachedItems();
    // Does nothing for fewer than three items, so the earlier cache survives a short rundown.
    void saveItemsToCache(const std::vector<Item>& items);
    void openItem(const Item& item);
    // To be called on the main thread, since it touches the table.
    void applyFetchedItems(const std::vector<Item>& items);

    // Items behind the LATEST NEWS rows: at most three, never past the list.
    long latestNewsRowCount() const;

    std::string className() const override { return "TodayViewController"; }

private:
    // Height asked for in expanded mode, and the one loadView lays the views out with.
    double expandedHeight_ = 480;
    // Item 0 feeds the LIVE row and items 1 to 3 feed LATEST NEWS. Later ones are kept and cached
    // but have no row.
    std::vector<Item> itemList_;
    // True in compact mode: one section, one row and no header height.
    bool showOnlyFirstCell_ = false;
    // Names the stored archive in the user defaults; with another key, caches saved earlier are no
    // longer found.
    std::string userDefaultKey_ = "ZTRNEWS_TODAYWIDGET_ITEMS_USERDEFAULTS_KEY";
    std::string scheme_ = "ztrnewsapp";
    // Read from the settings once, in the constructor, and used as the picture of the live row.
    std::string livesImagePath_;
    std::weak_ptr<platform::UITableView> itemTableView_;
    std::weak_ptr<platform::UIButton> moreStoriesButton_;
    // Top of the table at 0 here or at 12 in the next set; only one of the two may be active.
    std::vector<std::shared_ptr<platform::NSLayoutConstraint>> tableTopDefaultConstraints_;
    std::vector<std::shared_ptr<platform::NSLayoutConstraint>> tableTopConstraints_;
    // Bottom of the table on the button here or on the root in the next set. viewDidLayoutSubviews
    // reads this set to decide whether to leave room for the button.
    std::vector<std::shared_ptr<platform::NSLayoutConstraint>> expandedConstraints_;
    std::vector<std::shared_ptr<platform::NSLayoutConstraint>> compactConstraints_;
};
