/*
 * Declares a controller that is data source and delegate for a collection view and for the two
 * tables nested in it, so the table methods must check which table is asking. A load stores the
 * full reply, derives the two column arrays from it, and the row counts and cells are then read
 * from those arrays. The collection has four items whether or not data has arrived; only the
 * tables inside it grow. The tables are held weakly, so they last only as long as something else,
 * such as their cell, owns them.
 */
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewProtocols.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewProtocols.h"
#include "shows/ZTRBaseShowViewController_iPad.h"
#include "shows/ZTRShowLayouts.h"

// The pad line-up: branding, the heading, and the segments split into a left
// and a right column, each a table inside a fixed cell.
class ZTRShowRundownViewController_iPad : public ZTRBaseShowViewController_iPad,
                                          public platform::UICollectionViewDataSource,
                                          public ZTRShowLayoutDelegate,
                                          public platform::UITableViewDataSource,
                                          public platform::UITableViewDelegate {
public:
    // Tag lookups search nested views too, so these five values must differ from one another and
    // from 105 to 107, which the collection cells use for their images and heading.
    static constexpr long kSpinnerTag = 101;
    static constexpr long kLeftTableTag = 100;
    static constexpr long kRightTableTag = 102;
    static constexpr long kTimeLabelTag = 200;
    static constexpr long kTitleLabelTag = 201;

    std::shared_ptr<platform::UICollectionView> rundownCollectionView() const { return collection_; }
    const platform::Value& showsList() const { return showsList_; }
    const platform::Value& rundown_Left_P() const { return left_; }
    const platform::Value& rundown_Right_P() const { return right_; }
    // Null until the left cell has been built, and again once its table is destroyed; callers must
    // check.
    std::shared_ptr<platform::UITableView> rundownTableView() const { return leftTable_.lock(); }
    std::shared_ptr<platform::UITableView> rundownTableViewRight() const { return rightTable_.lock(); }
    const std::string& titleString() const { return titleString_; }

    void loadView() override;
    void viewDidLoad() override;
    void loadModel();
    // Becomes true once a successful load has stored a reply that is not none. A failed first load
    // leaves it false.
    std::optional<bool> modelReady() override { return !showsList_.isNone(); }
    void willRotateToInterfaceOrientation(platform::UIInterfaceOrientation orientation, double duration) override;

    long numberOfItemsInSection(platform::UICollectionView&, long) override { return 4; }
    std::shared_ptr<platform::UICollectionViewCell> cellForItemAtIndexPath(platform::UICollectionView& collectionView,
                                                                           const platform::IndexPath& indexPath) override;

    std::optional<long> numberOfSectionsInTableView(platform::UITableView&) override { return 1; }
    long numberOfRowsInSection(platform::UITableView& tableView, long section) override;
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView& tableView,
                                                                     const platform::IndexPath& indexPath) override;
    // A height of 100 leaves room for the title label, which ends at 10 + 80 = 90.
    std::optional<double> heightForRowAtIndexPath(platform::UITableView&, const platform::IndexPath&) override {
        return 100;
    }
    std::optional<double> heightForFooterInSection(platform::UITableView&, long) override { return 0; }
    void didSelectRowAtIndexPath(platform::UITableView& tableView, const platform::IndexPath& indexPath) override;

    std::string className() const override { return "ZTRShowRundownViewController_iPad"; }

private:
    void answerLoad(const platform::Value& list, const platform::ErrorPtr& error);
    // The reference points into left_ or right_, so it must not be kept across a load, which
    // replaces the contents of both.
    const platform::Value& listOf(const platform::UITableView& tableView) const;

    std::shared_ptr<platform::UICollectionView> collection_;
    std::shared_ptr<ZTRShowRundownLayout> layout_;
    platform::Value showsList_;
    platform::Value shows_P_;
    platform::Value shows_L_;
    // Together these hold the "portrait" entries in their original order, the first half here and
    // the rest in right_. They start as arrays so that entries can be pushed and counted from the
    // outset.
    platform::Value left_ = platform::Value::array();
    platform::Value right_ = platform::Value::array();
    std::weak_ptr<platform::UITableView> leftTable_;
    std::weak_ptr<platform::UITableView> rightTable_;
    std::string titleString_;
};
