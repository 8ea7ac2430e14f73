/*
 * Checks the small news cell: its story list, the panel that its arrow opens and closes, and its
 * see-all button. The fixture gives a fresh cell 14 stories and a recording delegate, so a test
 * acts on the cell and then reads both the views and the recorded calls. The panel can change in
 * two ways, by onAnimation, which animates and tells the delegate, or by the setter, which does
 * neither.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "door_ipad/ZTRNewsSmallCell.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UITableView.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace {

// All callbacks write to one list, so a comparison also checks their order and that no other call
// came in between.
class SmallCellRecorder : public ZTRNewsSmallCellDelegate {
public:
    bool showAssetView(const Value& story) override {
        calls.push_back("story " + story["title"].stringValue());
        return true;
    }
    bool showCollectionView(const std::string& slug) override {
        calls.push_back("collection " + slug);
        return true;
    }
    bool changeSatusDPSTView(bool open, ZTRNewsSmallCell&) override {
        calls.push_back(open ? "opened" : "closed");
        return true;
    }
    std::vector<std::string> calls;
};

Value smallCellStories(int count) {
    Value stories = Value::array();
    for (int i = 1; i <= count; ++i) stories.push(Value::dictionary({{"title", Value("s" + std::to_string(i))}}));
    return stories;
}

// For a rotation a is the cosine and b the sine, so atan2 gives back the angle between -pi and pi.
// Near half a turn the sign hangs on rounding in b.
double smallCellArrowAngle(const ZTRNewsSmallCell& cell) {
    auto t = cell.arrowButton()->transform();
    return std::atan2(t.b, t.a);
}

class IpadSmallCellTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        cell = ZTRNewsSmallCell::make();
        cell->setDelegate(recorder);
        cell->setCollection(smallCellStories(14));
    }
    std::shared_ptr<ZTRNewsSmallCell> cell;
    std::shared_ptr<SmallCellRecorder> recorder = std::make_shared<SmallCellRecorder>();
};

}  // namespace

TEST_F(IpadSmallCellTest, ListsAtMostTenStoriesAndOpensTheTappedOne) {
    auto& list = *cell->tableView();
    EXPECT_EQ(cell->numberOfRowsInSection(list, 0), 10);
    cell->setCollection(smallCellStories(3));
    EXPECT_EQ(cell->numberOfRowsInSection(list, 0), 3);
    // Rows count from 0, so row 2 is the third story, s3.
    cell->didSelectRowAtIndexPath(list, platform::IndexPath(0, 2));
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"story s3"});
}

TEST_F(IpadSmallCellTest, OpeningEndsTheArrowAtMinusPiAndClosingTurnsItBack) {
    // Flag, shading and constraints take their new values at once; just the arrow's last bit of
    // turn waits for the animation. The two pairs of constraints must swap together, one active
    // and the other not.
    cell->onAnimation();
    EXPECT_TRUE(cell->isShowDPSTView());
    EXPECT_DOUBLE_EQ(cell->shadingView()->alpha(), 0.7);
    EXPECT_TRUE(cell->showDPSTViewConstraint()->isActive());
    EXPECT_TRUE(cell->upArrowButtonConstraint()->isActive());
    EXPECT_FALSE(cell->hiddenDPSTViewConstraint()->isActive());
    EXPECT_FALSE(cell->bottomArrowButtonConstraint()->isActive());
    // Short of half a turn until the animation ends, then the hair more.
    EXPECT_NEAR(smallCellArrowAngle(*cell), -(M_PI - 0.001), 1e-9);
    advance(0.31);
    // Compares the matrix and not the angle: cos(-pi) is -1 and the sine is 0, whichever sign
    // rounding gives b.
    auto open = cell->arrowButton()->transform();
    EXPECT_NEAR(open.a, -1, 1e-12);
    EXPECT_NEAR(open.b, 0, 1e-12);

    cell->onAnimation();
    advance(0.31);
    EXPECT_FALSE(cell->isShowDPSTView());
    EXPECT_DOUBLE_EQ(cell->shadingView()->alpha(), 0);
    EXPECT_TRUE(cell->hiddenDPSTViewConstraint()->isActive());
    EXPECT_TRUE(cell->bottomArrowButtonConstraint()->isActive());
    EXPECT_FALSE(cell->showDPSTViewConstraint()->isActive());
    auto closed = cell->arrowButton()->transform();
    EXPECT_NEAR(closed.a, 1, 1e-12);
    EXPECT_NEAR(closed.b, 0, 1e-12);
    EXPECT_EQ(recorder->calls, (std::vector<std::string>{"opened", "closed"}));
}

TEST_F(IpadSmallCellTest, TheDoorSetsTheStateWithoutAnimationOrDelegateCall) {
    cell->setIsShowDPSTView(true);
    EXPECT_DOUBLE_EQ(cell->shadingView()->alpha(), 0.7);
    // Half a turn may read as pi or -pi here, hence the absolute value.
    EXPECT_NEAR(std::fabs(smallCellArrowAngle(*cell)), M_PI, 1e-12);
    EXPECT_TRUE(cell->showDPSTViewConstraint()->isActive());
    EXPECT_EQ(platform::UIView::pendingAnimationCount(), 0u);
    cell->setIsShowDPSTView(false);
    EXPECT_DOUBLE_EQ(cell->shadingView()->alpha(), 0);
    EXPECT_EQ(cell->arrowButton()->transform(), platform::CGAffineTransformIdentity);
    EXPECT_TRUE(recorder->calls.empty());
}

TEST_F(IpadSmallCellTest, SeeAllNeedsASlugAndTheCornerHidesWithTheArrow) {
    // No slug is set yet, so the call must not reach the delegate.
    cell->onSeeAllStories();
    EXPECT_TRUE(recorder->calls.empty());
    cell->setSlugDPSTView("harbor-town-grows");
    cell->seeAllButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(recorder->calls, std::vector<std::string>{"collection harbor-town-grows"});
    cell->setHiddenBodyRightBottomView(true);
    EXPECT_TRUE(cell->bodyRightBottomView()->isHidden());
    EXPECT_TRUE(cell->arrowButton()->isHidden());
}
