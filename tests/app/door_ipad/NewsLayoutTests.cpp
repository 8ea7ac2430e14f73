/*
 * Checks the frames, content height and visible items that ZTRNewsLayout computes for the iPad
 * news door. The fixture joins a screen that says whether its model is ready, a data source with
 * one list of row types per orientation, and the layout that reads both. A test fills the data
 * source, calls prepareLayout and then asks for sizes or attributes; after a rotation
 * prepareLayout has to run again first. In the expected frames a row's cells end half a point
 * above the next row.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "door_ipad/ZTRNewsDoorDataSource.h"
#include "door_ipad/ZTRNewsLayout.h"
#include "door_ipad/ZTRNewsViewController_iPad_Formats.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UICollectionViewLayoutAttributes.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "tests/support/TestEnvironment.h"

using platform::CGRect;
using platform::CGRectMake;
using platform::CGSize;
using platform::IndexPath;
using platform::UIInterfaceOrientation;
using platform::Value;

namespace {

// The answer has three states, true, false and empty, and is empty until a test sets it. The
// layout must treat empty like false.
class IpadLayoutScreen : public ZTRNewsLayoutDelegate {
public:
    std::optional<bool> ready;
    std::optional<bool> modelReady() override { return ready; }
};

// Stories carry just a slug, numbered from 1: counts of 2 and 1 give m1, m2 and e1. A count of
// zero gives an empty array, not a missing key.
Value ipadLayoutFeed(int mainCount, int editorialCount) {
    Value main = Value::array();
    Value editorial = Value::array();
    for (int i = 1; i <= mainCount; ++i) main.push(Value::dictionary({{"slug", Value("m" + std::to_string(i))}}));
    for (int i = 1; i <= editorialCount; ++i)
        editorial.push(Value::dictionary({{"slug", Value("e" + std::to_string(i))}}));
    return Value::dictionary({{"main", main}, {"editorial", editorial}});
}

class IpadNewsLayoutTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        platform::UIDevice::configure(platform::UIUserInterfaceIdiom::Pad);
        rotate(UIInterfaceOrientation::Portrait);
        screen->ready = true;
        layout->setDataSource(screen);
        layout->setNewsDoorDataSource(source);
    }

    void rotate(UIInterfaceOrientation orientation) {
        platform::UIApplication::sharedApplication()->setStatusBarOrientation(orientation);
    }

    // Dereferences the result unchecked, so the layout has to return attributes for an index past
    // the last cell too, with a zero frame.
    CGRect frameOf(long item) {
        return layout->layoutAttributesForItemAtIndexPath(IndexPath::indexPathForItem(item, 0))->frame;
    }

    std::vector<long> itemsIn(CGRect rect) {
        std::vector<long> items;
        for (const auto& attributes : layout->layoutAttributesForElementsInRect(rect))
            items.push_back(attributes->indexPath.item());
        return items;
    }

    std::shared_ptr<IpadLayoutScreen> screen = std::make_shared<IpadLayoutScreen>();
    std::shared_ptr<ZTRNewsDoorDataSource> source = std::make_shared<ZTRNewsDoorDataSource>();
    std::shared_ptr<ZTRNewsLayout> layout = std::make_shared<ZTRNewsLayout>();
};

}  // namespace

TEST_F(IpadNewsLayoutTest, BeforeTheFirstLoadNothingIsLaidOut) {
    screen->ready = false;
    layout->prepareLayout();
    EXPECT_EQ(layout->collectionViewContentSize(),
              (CGSize{platform::UIScreen::mainScreen()->bounds().size.width, 0}));
    EXPECT_TRUE(itemsIn(CGRectMake(0, 0, 768, 1024)).empty());
}

TEST_F(IpadNewsLayoutTest, NoAttributesUntilTheScreenSaysItsModelIsReady) {
    source->setPortraitLayout({0, 1});
    layout->prepareLayout();
    const CGRect all = CGRectMake(0, 0, 768, 2000);
    for (std::optional<bool> answer : {std::optional<bool>(false), std::optional<bool>()}) {
        screen->ready = answer;
        EXPECT_TRUE(itemsIn(all).empty());
    }
    screen->ready = true;
    // Row type 0 makes one cell and type 1 makes two, hence items 0 to 2. They appear without
    // another prepareLayout, so readiness is asked at each query and not stored.
    EXPECT_EQ(itemsIn(all), (std::vector<long>{0, 1, 2}));
    screen.reset();
    EXPECT_TRUE(itemsIn(all).empty());  // the layout holds its screen weakly
}

TEST_F(IpadNewsLayoutTest, PortraitRowsStackFromTheTopWithHairlineGaps) {
    // Row heights are 550, 475, 60, 269 and 269, so the rows start at 0, 550, 1025, 1085 and 1354
    // and the content ends at 1623. In a two-cell row 384, a gap of 0.5 and 383.5 add up to 768.
    source->setPortraitLayout({0, 1, 13, 5, 2});
    layout->prepareLayout();
    EXPECT_EQ(layout->collectionViewContentSize(), (CGSize{768, 1623}));
    struct Case {
        long item;
        CGRect frame;
    } cases[] = {
        {0, CGRectMake(0, 0, 768, 549.5)},          // the hero keeps the left edge and full width
        {1, CGRectMake(0, 550, 384, 474.5)},
        {2, CGRectMake(384.5, 550, 383.5, 474.5)},
        {3, CGRectMake(0, 1025, 768, 59.5)},
        {4, CGRectMake(0, 1085, 384, 268.5)},
        {5, CGRectMake(384.5, 1085, 383.5, 268.5)},  // a small cell at x 384
        {6, CGRectMake(0, 1354, 384, 268.5)},
        {7, CGRectMake(384.5, 1354, 383.5, 268.5)},
        {8, platform::CGRectZero},                    // past the last cell
    };
    for (const auto& c : cases) EXPECT_EQ(frameOf(c.item), c.frame) << c.item;
    // The band from 1000 to 1100 cuts three rows: items 1 and 2 end at 1024.5, item 3 fills 1025
    // to 1084.5, and items 4 and 5 start at 1085.
    EXPECT_EQ(itemsIn(CGRectMake(0, 1000, 768, 100)), (std::vector<long>{1, 2, 3, 4, 5}));
}

TEST_F(IpadNewsLayoutTest, RotationSwitchesRowsAndWidthWithoutANewLoad) {
    // One formatting call fills the rows for both orientations, so the rotations below need
    // nothing but prepareLayout.
    ASSERT_TRUE(ZTRNewsViewController_iPad_Formats::setNewsDoorLayoutFormat(*source, ipadLayoutFeed(20, 6), "feature",
                                                                           "latest", true));
    layout->prepareLayout();
    EXPECT_EQ(layout->collectionViewContentSize(), (CGSize{768, 4737}));
    EXPECT_EQ(layout->itemAttributes().size(), source->portraitCellList().count());
    // Editorial cells get no left gap, even away from the left edge.
    EXPECT_EQ(frameOf(10), CGRectMake(0, 1738, 384, 351.5));
    EXPECT_EQ(frameOf(11), CGRectMake(384, 1738, 384, 351.5));

    rotate(UIInterfaceOrientation::LandscapeLeft);
    layout->prepareLayout();
    EXPECT_EQ(layout->collectionViewContentSize(), (CGSize{1024, 3237}));
    EXPECT_EQ(layout->itemAttributes().size(), source->landscapeCellList().count());
    // In the hero group 405.5, a gap of 0.5 and 271.5 reach 677.5, level with the hero's lower
    // edge. Item 13 starts at 341 while item 12 ends at 341.5, and item 14 ends at 1024.5, half a
    // point past the screen width.
    struct Case {
        long item;
        CGRect frame;
    } cases[] = {
        {0, CGRectMake(0, 0, 682, 677.5)},           // hero group: the hero
        {1, CGRectMake(682.5, 0, 341.5, 405.5)},     // beside it the medium story
        {2, CGRectMake(682.5, 406, 341.5, 271.5)},   // and under that the small one
        {3, CGRectMake(0, 678, 1024, 59.5)},
        {5, CGRectMake(341.5, 738, 340.5, 271.5)},
        {6, CGRectMake(682.5, 738, 341.5, 271.5)},
        {11, CGRectMake(512.5, 1282, 511.5, 114.5)},
        {12, CGRectMake(0, 1397, 341.5, 345.5)},     // three editorial cells, overlapping by half a point
        {13, CGRectMake(341, 1397, 342, 345.5)},
        {14, CGRectMake(682.5, 1397, 342, 345.5)},
        {15, CGRectMake(0, 1743, 1024, 59.5)},
    };
    for (const auto& c : cases) EXPECT_EQ(frameOf(c.item), c.frame) << c.item;

    rotate(UIInterfaceOrientation::Portrait);
    layout->prepareLayout();
    EXPECT_EQ(layout->collectionViewContentSize(), (CGSize{768, 4737}));
}

TEST_F(IpadNewsLayoutTest, OnlyThePortraitOrientationsArePortrait) {
    // One row per orientation, 550 or 678 high, shows which list was read. Unknown counts as
    // landscape.
    source->setPortraitLayout({0});
    source->setLandscapeLayout({8});
    struct Case {
        UIInterfaceOrientation orientation;
        CGSize size;
    } cases[] = {
        {UIInterfaceOrientation::Portrait, {768, 550}},
        {UIInterfaceOrientation::PortraitUpsideDown, {768, 550}},
        {UIInterfaceOrientation::LandscapeLeft, {1024, 678}},
        {UIInterfaceOrientation::LandscapeRight, {1024, 678}},
        {UIInterfaceOrientation::Unknown, {1024, 678}},
    };
    for (const auto& c : cases) {
        rotate(c.orientation);
        layout->prepareLayout();
        EXPECT_EQ(layout->collectionViewContentSize(), c.size) << static_cast<int>(c.orientation);
    }
}

TEST_F(IpadNewsLayoutTest, RowTypesWithoutCellsOnlyAddTheirHeight) {
    // Type 3 is never recorded by the data source; unknown types add nothing.
    source->setPortraitLayout({3, 99, 0});
    layout->prepareLayout();
    EXPECT_EQ(layout->collectionViewContentSize(), (CGSize{768, 819}));
    ASSERT_EQ(layout->itemAttributes().size(), 1u);
    EXPECT_EQ(frameOf(0), CGRectMake(0, 269, 768, 549.5));
}
