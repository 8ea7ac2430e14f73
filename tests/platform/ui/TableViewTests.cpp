#include <gtest/gtest.h>

#include <map>

#include "platform/foundation/Exception.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UITableView.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

// A story row: a title and a "BREAKING" badge that only some rows turn on.
class StoryCell : public UITableViewCell {
public:
    using UITableViewCell::UITableViewCell;
    std::shared_ptr<UILabel> badge = std::make_shared<UILabel>(CGRectMake(250, 0, 70, 20));
    int reuses = 0;
    virtual bool resetsBadge() const { return true; }
    void prepareForReuse() override {
        UITableViewCell::prepareForReuse();
        ++reuses;
        if (resetsBadge()) badge->setHidden(true);
    }
};

// The same cell with the reset forgotten: the badge of an earlier row stays.
class ForgetfulCell : public StoryCell {
public:
    using StoryCell::StoryCell;
    bool resetsBadge() const override { return false; }
};

// Rows of fixed or given heights; row 0 is breaking news. Records the calls the table makes.
class Stories : public UITableViewDataSource, public UITableViewDelegate {
public:
    explicit Stories(std::vector<long> rowsPerSection) : rows(std::move(rowsPerSection)) {}
    std::vector<long> rows;
    std::map<IndexPath, double> heights;
    std::vector<std::string> calls;
    std::optional<IndexPath> redirect;
    bool refuse = false;

    long numberOfRowsInSection(UITableView&, long section) override { return rows[static_cast<std::size_t>(section)]; }
    std::optional<long> numberOfSectionsInTableView(UITableView&) override { return static_cast<long>(rows.size()); }
    std::shared_ptr<UITableViewCell> cellForRowAtIndexPath(UITableView& table, const IndexPath& ip) override {
        calls.push_back("cell " + std::to_string(ip.section) + "." + std::to_string(ip.row));
        auto cell = std::static_pointer_cast<StoryCell>(table.dequeueReusableCellWithIdentifier("Story", ip));
        cell->textLabel()->setText("Story " + std::to_string(ip.row));
        if (ip.row == 0) {
            // Only the breaking row touches the badge: the cell must forget it on reuse.
            cell->badge->setHidden(false);
            cell->badge->setText("BREAKING");
        }
        return cell;
    }
    std::optional<double> heightForRowAtIndexPath(UITableView&, const IndexPath& ip) override {
        auto it = heights.find(ip);
        if (it == heights.end()) return std::nullopt;
        return it->second;
    }
    void didEndDisplayingCell(UITableView&, UITableViewCell&, const IndexPath& ip) override {
        calls.push_back("end " + std::to_string(ip.section) + "." + std::to_string(ip.row));
    }
    std::optional<IndexPath> willSelectRowAtIndexPath(UITableView&, const IndexPath& ip) override {
        calls.push_back("willSelect " + std::to_string(ip.row));
        if (refuse) return std::nullopt;
        return redirect ? *redirect : ip;
    }
    void didSelectRowAtIndexPath(UITableView&, const IndexPath& ip) override {
        calls.push_back("didSelect " + std::to_string(ip.row));
    }
    void didDeselectRowAtIndexPath(UITableView&, const IndexPath& ip) override {
        calls.push_back("didDeselect " + std::to_string(ip.row));
    }
    void commitEditingStyle(UITableView&, UITableViewCellEditingStyle, const IndexPath& ip) override {
        calls.push_back("delete " + std::to_string(ip.row));
    }
};

class TableViewTest : public ztr::test::PlatformTest {
protected:
    template <class Cell = StoryCell>
    std::shared_ptr<UITableView> makeTable(const std::shared_ptr<Stories>& stories, double height = 200) {
        auto table = std::make_shared<UITableView>(CGRectMake(0, 0, 320, height));
        table->registerCellFactory("Story", [] {
            auto cell = std::make_shared<Cell>(UITableViewCellStyle::Default, "Story");
            cell->contentView()->addSubview(cell->badge);
            cell->badge->setHidden(true);
            return cell;
        });
        table->setDataSource(stories);
        table->setDelegate(stories);
        table->reloadData();
        return table;
    }
};

std::vector<IndexPath> rows(std::initializer_list<std::pair<long, long>> list) {
    std::vector<IndexPath> out;
    for (auto [s, r] : list) out.push_back({s, r});
    return out;
}

}  // namespace

// A cell configured for row 0 that scrolls away comes back through the
// queue, reset by prepareForReuse, for a row that never set the badge.
TEST_F(TableViewTest, CellsLeavingTheScreenAreReusedAfterPrepareForReuse) {
    auto stories = std::make_shared<Stories>(std::vector<long>{20});
    auto table = makeTable(stories);  // 200 points: rows 0-4 of 44 points
    auto first = std::static_pointer_cast<StoryCell>(table->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->badge->isHidden());
    EXPECT_EQ(table->visibleCells().size(), 5u);

    table->setContentOffset({0, 50});  // row 0 leaves, row 5 comes in
    auto reused = std::static_pointer_cast<StoryCell>(table->cellForRowAtIndexPath({0, 5}));
    ASSERT_TRUE(reused);
    EXPECT_EQ(reused, first) << "the cell of row 0 is handed out again";
    EXPECT_EQ(reused->reuses, 1);
    EXPECT_TRUE(reused->badge->isHidden()) << "row 5 shows no badge";
    EXPECT_EQ(reused->textLabel()->text(), "Story 5");
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);  // not visible: no cell
    EXPECT_EQ(table->reuseQueueCount("Story"), 0u);
    // Only rows coming into view were asked for.
    EXPECT_EQ(stories->calls, (std::vector<std::string>{"cell 0.0", "cell 0.1", "cell 0.2", "cell 0.3", "cell 0.4",
                                                         "end 0.0", "cell 0.5"}));
}

TEST_F(TableViewTest, AForgottenResetShowsUpOnTheReusedRow) {
    auto stories = std::make_shared<Stories>(std::vector<long>{20});
    auto table = makeTable<ForgetfulCell>(stories);
    table->visibleCells();
    table->setContentOffset({0, 50});
    auto reused = std::static_pointer_cast<StoryCell>(table->cellForRowAtIndexPath({0, 5}));
    ASSERT_TRUE(reused);
    // The stale badge of row 0 is still there: a real queue makes this bug visible.
    EXPECT_FALSE(reused->badge->isHidden());
    EXPECT_EQ(reused->badge->text(), "BREAKING");
}

TEST_F(TableViewTest, ReloadHandsEveryCellBackToTheQueue) {
    auto stories = std::make_shared<Stories>(std::vector<long>{3});
    auto table = makeTable(stories);
    auto before = table->visibleCells();
    table->selectRowAtIndexPath({0, 1}, false, UITableViewScrollPosition::None);
    table->reloadData();
    auto after = table->visibleCells();
    ASSERT_EQ(after.size(), 3u);
    for (const auto& cell : after) {
        EXPECT_NE(std::find(before.begin(), before.end(), cell), before.end());
        EXPECT_EQ(std::static_pointer_cast<StoryCell>(cell)->reuses, 1);
    }
    EXPECT_FALSE(table->indexPathForSelectedRow());  // a reload clears the selection
}

// Visible rows follow the content offset and the frame.
TEST_F(TableViewTest, VisibleRowsFollowTheContentOffset) {
    auto stories = std::make_shared<Stories>(std::vector<long>{10});
    auto table = makeTable(stories);  // rows of 44 points, 440 in all, 200 high
    struct Case {
        double offset;
        long first;
        long last;
    } cases[] = {
        {0, 0, 4},     // [0, 200): rows 0..4 (row 4 from 176)
        {44, 1, 5},    // [44, 244)
        {100, 2, 6},   // [100, 300)
        {240, 5, 9},   // the bottom
        {-50, 0, 3},   // pulled down past the top
        {400, 9, 9},   // beyond the bottom: only the last row
        {440, -1, -1}, // nothing left in view
    };
    for (const auto& c : cases) {
        table->setContentOffset({0, c.offset});
        std::vector<IndexPath> expected;
        for (long r = c.first; r >= 0 && r <= c.last; ++r) expected.push_back({0, r});
        EXPECT_EQ(table->indexPathsForVisibleRows(), expected) << "offset " << c.offset;
    }
    EXPECT_EQ(table->contentSize().height, 440);

    // Heights from the delegate and a taller frame move the boundaries.
    stories->heights = {{{0, 0}, 300}, {{0, 1}, 10}};
    table->reloadData();
    table->setContentOffset({0, 0});
    table->setFrame(CGRectMake(0, 0, 320, 320));
    EXPECT_EQ(table->indexPathsForVisibleRows(), rows({{0, 0}, {0, 1}, {0, 2}}));
    EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}), CGRectMake(0, 310, 320, 44));
    EXPECT_EQ(table->contentSize().height, 300 + 10 + 8 * 44);
}

TEST_F(TableViewTest, UpdatesMustMatchTheDataSource) {
    auto stories = std::make_shared<Stories>(std::vector<long>{3, 2});
    auto table = makeTable(stories, 600);
    auto row1 = table->cellForRowAtIndexPath({0, 1});

    // The model did not change: the platform's inconsistency exception.
    try {
        table->insertRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimation::Fade);
        FAIL() << "an insert the data source does not show must raise";
    } catch (const Exception& e) {
        EXPECT_EQ(e.name(), "NSInternalInconsistencyException");
        EXPECT_NE(e.reason().find("Invalid update: invalid number of rows in section 0"), std::string::npos) << e.reason();
    }

    // A consistent batch: the visible cells move with their rows, reloaded rows are asked again.
    stories->rows = {4, 1};
    stories->calls.clear();
    table->beginUpdates();
    table->insertRowsAtIndexPaths({{0, 0}}, UITableViewRowAnimation::Top);
    table->deleteRowsAtIndexPaths({{1, 1}}, UITableViewRowAnimation::Left);
    table->reloadRowsAtIndexPaths({{0, 2}}, UITableViewRowAnimation::Fade);
    table->endUpdates();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), row1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 4);
    EXPECT_NE(std::find(stories->calls.begin(), stories->calls.end(), "cell 0.0"), stories->calls.end());
    EXPECT_NE(std::find(stories->calls.begin(), stories->calls.end(), "cell 0.3"), stories->calls.end());  // old row 2, reloaded
    EXPECT_EQ(std::find(stories->calls.begin(), stories->calls.end(), "cell 0.2"), stories->calls.end());  // moved, kept

    const auto& log = table->updateLog();
    ASSERT_GE(log.size(), 4u);
    auto last = log.end() - 3;
    EXPECT_EQ(last[0].kind, UITableViewUpdate::Kind::InsertRows);
    EXPECT_EQ(last[0].animation, UITableViewRowAnimation::Top);
    EXPECT_EQ(last[1].kind, UITableViewUpdate::Kind::DeleteRows);
    EXPECT_EQ(last[1].animation, UITableViewRowAnimation::Left);
    EXPECT_EQ(last[2].kind, UITableViewUpdate::Kind::ReloadRows);
    EXPECT_EQ(last[2].indexPaths, rows({{0, 2}}));

    // Sections too, and a deletion past the end.
    stories->rows = {4};
    table->deleteSections({1}, UITableViewRowAnimation::Fade);
    EXPECT_EQ(table->numberOfSections(), 1);
    EXPECT_THROW(table->deleteRowsAtIndexPaths({{0, 7}}, UITableViewRowAnimation::Fade), Exception);
}

TEST_F(TableViewTest, SelectionAsksTheDelegate) {
    auto stories = std::make_shared<Stories>(std::vector<long>{5});
    auto table = makeTable(stories);
    stories->calls.clear();
    EXPECT_TRUE(table->select({0, 1}));
    EXPECT_TRUE(table->select({0, 3}));
    EXPECT_EQ(stories->calls,
              (std::vector<std::string>{"willSelect 1", "didSelect 1", "willSelect 3", "didDeselect 1", "didSelect 3"}));
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());

    stories->calls.clear();
    stories->redirect = IndexPath{0, 4};
    EXPECT_TRUE(table->select({0, 2}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4}));
    stories->refuse = true;
    EXPECT_FALSE(table->select({0, 0}));
    EXPECT_FALSE(table->select({0, 9}));  // no such row
    table->setAllowsSelection(false);
    stories->refuse = false;
    EXPECT_FALSE(table->select({0, 0}));

    // Deleting and scrolling to rows.
    EXPECT_TRUE(table->commitDelete({0, 2}));
    EXPECT_EQ(stories->calls.back(), "delete 2");
    table->scrollToRowAtIndexPath({0, 4}, UITableViewScrollPosition::Top, false);
    EXPECT_EQ(table->contentOffset().y, 20);  // clamped: 5 x 44 - 200
    EXPECT_THROW(table->scrollToRowAtIndexPath({0, 5}, UITableViewScrollPosition::Top, false), Exception);
}
