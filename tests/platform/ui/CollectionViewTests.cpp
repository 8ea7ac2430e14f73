#include <gtest/gtest.h>

#include <map>

#include "platform/foundation/Exception.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UICollectionViewFlowLayout.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

class Items : public UICollectionViewDataSource, public UICollectionViewDelegateFlowLayout {
public:
    std::vector<long> counts{5};
    std::map<IndexPath, CGSize> sizes;
    std::vector<std::string> calls;
    bool refuse = false;

    long numberOfItemsInSection(UICollectionView&, long section) override { return counts[static_cast<std::size_t>(section)]; }
    std::optional<long> numberOfSectionsInCollectionView(UICollectionView&) override {
        return static_cast<long>(counts.size());
    }
    std::shared_ptr<UICollectionViewCell> cellForItemAtIndexPath(UICollectionView& view, const IndexPath& ip) override {
        calls.push_back("cell " + std::to_string(ip.section) + "." + std::to_string(ip.row));
        return view.dequeueReusableCellWithReuseIdentifier("Item", ip);
    }
    std::shared_ptr<UICollectionReusableView> viewForSupplementaryElementOfKind(UICollectionView& view, const std::string& kind,
                                                                              const IndexPath& ip) override {
        calls.push_back("header " + std::to_string(ip.section));
        return view.dequeueReusableSupplementaryViewOfKind(kind, "Header", ip);
    }
    std::optional<CGSize> sizeForItemAtIndexPath(UICollectionView&, UICollectionViewLayout&, const IndexPath& ip) override {
        auto it = sizes.find(ip);
        if (it == sizes.end()) return std::nullopt;
        return it->second;
    }
    std::optional<bool> shouldSelectItemAtIndexPath(UICollectionView&, const IndexPath&) override { return !refuse; }
    void didSelectItemAtIndexPath(UICollectionView&, const IndexPath& ip) override {
        calls.push_back("select " + std::to_string(ip.row));
    }
};

// A layout of fixed rows stacked from the top, as the iPad door lays out its
// cells: each row a height by its type, its cells fixed rectangles in it.
class RowsLayout : public UICollectionViewLayout {
public:
    std::vector<int> rowTypes;
    bool ready = true;
    int prepares = 0;
    std::vector<CGRect> rects;
    double total = 0;

    void prepareLayout() override {
        ++prepares;
        rects.clear();
        total = 0;
        for (int type : rowTypes) {
            double h = type == 0 ? 550 : 269;
            if (type == 0) rects.push_back(CGRectMake(0, total, 768, h));
            else {
                rects.push_back(CGRectMake(0, total, 384, h));
                rects.push_back(CGRectMake(384, total, 384, h));
            }
            total += h;
        }
    }
    CGSize collectionViewContentSize() override { return {768, total}; }
    std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> layoutAttributesForElementsInRect(CGRect rect) override {
        std::vector<std::shared_ptr<UICollectionViewLayoutAttributes>> out;
        if (!ready) return out;
        for (std::size_t i = 0; i < rects.size(); ++i)
            if (CGRectIntersectsRect(rects[i], rect)) out.push_back(layoutAttributesForItemAtIndexPath({0, static_cast<long>(i)}));
        return out;
    }
    std::shared_ptr<UICollectionViewLayoutAttributes> layoutAttributesForItemAtIndexPath(const IndexPath& ip) override {
        auto a = UICollectionViewLayoutAttributes::layoutAttributesForCellWithIndexPath(ip);
        if (ip.row < static_cast<long>(rects.size())) a->frame = rects[static_cast<std::size_t>(ip.row)];
        return a;
    }
};

class CollectionViewTest : public ztr::test::PlatformTest {
protected:
    std::shared_ptr<UICollectionView> make(const std::shared_ptr<UICollectionViewLayout>& layout,
                                           const std::shared_ptr<Items>& items, CGRect frame) {
        auto view = std::make_shared<UICollectionView>(frame, layout);
        view->registerClass<UICollectionViewCell>("Item");
        view->registerSupplementaryFactory(UICollectionElementKindSectionHeader, "Header",
                                           [] { return std::make_shared<UICollectionReusableView>(); });
        view->setDataSource(items);
        view->setDelegate(items);
        return view;
    }
};

}  // namespace

TEST_F(CollectionViewTest, FlowLayoutWrapsItemsIntoLines) {
    struct Case {
        double width;
        std::vector<CGRect> frames;
        CGSize content;
    } cases[] = {
        // 300 points inside the insets: two 100-point items a line, spread to the edges; the last line keeps the minimum spacing.
        {320,
         {CGRectMake(10, 10, 100, 50), CGRectMake(210, 10, 100, 50), CGRectMake(10, 70, 100, 50),
          CGRectMake(210, 70, 100, 50), CGRectMake(10, 130, 100, 50)},
         {320, 190}},
        // Room for three a line.
        {340,
         {CGRectMake(10, 10, 100, 50), CGRectMake(120, 10, 100, 50), CGRectMake(230, 10, 100, 50),
          CGRectMake(10, 70, 100, 50), CGRectMake(120, 70, 100, 50)},
         {340, 130}},
        // One a line when two do not fit.
        {200, {CGRectMake(10, 10, 100, 50), CGRectMake(10, 70, 100, 50), CGRectMake(10, 130, 100, 50),
               CGRectMake(10, 190, 100, 50), CGRectMake(10, 250, 100, 50)}, {200, 310}},
    };
    for (const auto& c : cases) {
        auto layout = std::make_shared<UICollectionViewFlowLayout>();
        layout->itemSize = {100, 50};
        layout->sectionInset = {10, 10, 10, 10};
        auto items = std::make_shared<Items>();
        auto view = make(layout, items, CGRectMake(0, 0, c.width, 1000));
        view->visibleCells();
        for (std::size_t i = 0; i < c.frames.size(); ++i)
            EXPECT_EQ(view->layoutAttributesForItemAtIndexPath({0, static_cast<long>(i)})->frame, c.frames[i])
                << "width " << c.width << " item " << i;
        EXPECT_EQ(view->contentSize(), c.content) << "width " << c.width;
    }

    // Sizes from the delegate: a taller item makes its line taller and the others sit centred in it.
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->itemSize = {100, 50};
    auto items = std::make_shared<Items>();
    items->counts = {3};
    items->sizes[{0, 1}] = {100, 90};
    auto view = make(layout, items, CGRectMake(0, 0, 320, 500));
    view->visibleCells();
    EXPECT_EQ(view->layoutAttributesForItemAtIndexPath({0, 0})->frame, CGRectMake(0, 20, 100, 50));
    EXPECT_EQ(view->layoutAttributesForItemAtIndexPath({0, 1})->frame, CGRectMake(110, 0, 100, 90));

    // A horizontal strip: one item a column, columns the line spacing apart.
    auto strip = std::make_shared<UICollectionViewFlowLayout>();
    strip->scrollDirection = UICollectionViewScrollDirection::Horizontal;
    strip->itemSize = {270, 240};
    auto photos = std::make_shared<Items>();
    photos->counts = {4};
    auto stripView = make(strip, photos, CGRectMake(0, 0, 375, 240));
    EXPECT_EQ(stripView->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 0}, {0, 1}}));
    EXPECT_EQ(stripView->contentSize(), (CGSize{4 * 270 + 3 * 10, 240}));
    stripView->setContentOffset({560, 0});
    EXPECT_EQ(stripView->indexPathsForVisibleItems(), (std::vector<IndexPath>{{0, 2}, {0, 3}}));
}

TEST_F(CollectionViewTest, ACustomLayoutDecidesTheVisibleItems) {
    auto layout = std::make_shared<RowsLayout>();
    layout->rowTypes = {0, 1, 1, 1};  // 550, then three rows of two at 269
    auto items = std::make_shared<Items>();
    items->counts = {7};
    auto view = make(layout, items, CGRectMake(0, 0, 768, 1024));
    EXPECT_EQ(view->indexPathsForVisibleItems(),
              (std::vector<IndexPath>{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}));  // rows at 0, 550, 819
    EXPECT_EQ(view->contentSize(), (CGSize{768, 550 + 3 * 269}));
    EXPECT_EQ(layout->prepares, 1);

    items->calls.clear();
    view->setContentOffset({0, 600});  // [600, 1624): the hero leaves, the last row comes
    EXPECT_EQ(view->indexPathsForVisibleItems(),
              (std::vector<IndexPath>{{0, 1}, {0, 2}, {0, 3}, {0, 4}, {0, 5}, {0, 6}}));
    EXPECT_EQ(items->calls, (std::vector<std::string>{"cell 0.5", "cell 0.6"}));
    EXPECT_EQ(view->reuseQueueCount("Item"), 0u);  // the hero's cell went to the queue and came back for a new item
    EXPECT_EQ(layout->prepares, 1);  // scrolling does not prepare the layout again

    // Before the model is ready the layout shows nothing; a reload prepares it again.
    layout->ready = false;
    view->reloadData();
    EXPECT_TRUE(view->visibleCells().empty());
    EXPECT_EQ(layout->prepares, 2);
    EXPECT_EQ(view->reuseQueueCount("Item"), 6u);

    layout->ready = true;
    view->reloadData();
    items->calls.clear();
    EXPECT_TRUE(view->select({0, 3}));
    items->refuse = true;
    EXPECT_FALSE(view->select({0, 4}));
    EXPECT_EQ(items->calls, (std::vector<std::string>{"select 3"}));
}

TEST_F(CollectionViewTest, BatchUpdatesAreCheckedAndCompleteOnTheClock) {
    auto layout = std::make_shared<UICollectionViewFlowLayout>();
    layout->headerReferenceSize = {0, 30};
    auto items = std::make_shared<Items>();
    items->counts = {2, 2};
    auto view = make(layout, items, CGRectMake(0, 0, 320, 500));
    auto first = view->cellForItemAtIndexPath({0, 0});
    EXPECT_EQ(view->visibleSupplementaryViewsOfKind(UICollectionElementKindSectionHeader).size(), 2u);

    items->counts = {3, 1};
    bool done = false;
    view->performBatchUpdates(
        [&] {
            view->insertItemsAtIndexPaths({{0, 0}});
            view->deleteItemsAtIndexPaths({{1, 0}});
        },
        [&](bool finished) { done = finished; });
    EXPECT_EQ(view->cellForItemAtIndexPath({0, 1}), first);  // the old first item moved down one place
    EXPECT_FALSE(done);
    advance(0.3);
    EXPECT_TRUE(done);
    ASSERT_EQ(view->updateLog().size(), 2u);
    EXPECT_EQ(view->updateLog()[0].kind, UICollectionViewUpdate::Kind::InsertItems);
    EXPECT_EQ(view->updateLog()[1].kind, UICollectionViewUpdate::Kind::DeleteItems);

    // A deletion the data source does not show raises the platform's exception.
    EXPECT_THROW(view->deleteItemsAtIndexPaths({{0, 0}}), Exception);
    // An identifier without a prototype cannot be dequeued.
    EXPECT_THROW(view->dequeueReusableCellWithReuseIdentifier("Nope", {0, 0}), Exception);
}
