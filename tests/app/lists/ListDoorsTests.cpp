#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/components/ZTRButton.h"
#include "common/utilities/ZTRFontUtility.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "links/ZTRScreenInputs.h"
#include "lists/ZTRDeepStoryListViewController.h"
#include "lists/ZTRInDepthViewController_iPad.h"
#include "lists/ZTRListDoors.h"
#include "lists/ZTRPhotosViewController.h"
#include "lists/ZTRPhotosViewController_iPad.h"
#include "lists/ZTRPopularViewController.h"
#include "lists/ZTRPopularViewController_iPad.h"
#include "lists/ZTRVideosViewController.h"
#include "lists/ZTRVideosViewController_iPad.h"
#include "main/ZTRUser.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringUtils.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionViewLayoutAttributes.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"
#include "tests/app/links/LinkTestSupport.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::IndexPath;
using platform::Value;

namespace ztr::test {
namespace {

// The player as the list doors fill it.
class ListDoorsPlayer : public RecordingLinkScreen, public VODPlayerViewControllerInputs {
public:
    // The name has the form storyboard/identifier, the same form SetUp builds for ListDoorsStory,
    // so a test can tell from className() which screen was opened.
    ListDoorsPlayer() : RecordingLinkScreen("VODPlayer/VODPlayerVC") {}
    void setIs360(const Value& value) override { set.set("is360", value); }
    void setContentType(const Value& value) override { set.set("contentType", value); }
    void setTopicSlug(const Value& value) override { set.set("topicSlug", value); }
    void setTopicPathSlug(const Value& value) override { set.set("topicPathSlug", value); }
};

// Galleries and pad stories as the list doors fill them.
class ListDoorsStory : public RecordingLinkScreen, public ZTRGalleryScreenInputs, public ZTRPadOriginScreenInputs {
public:
    explicit ListDoorsStory(std::string name) : RecordingLinkScreen(std::move(name)) {}
    void setPhotosList(const Value& list) override { set.set("photosList", list); }
    // Widened to long long because the tests compare against literals such as Value(0LL) and
    // Value(1LL).
    void setIndex(long index) override { set.set("index", Value(static_cast<long long>(index))); }
    void setOriginNewsType(const std::string& value) override { set.set("originNewsType", value); }
    void setOriginDoorType(const std::string& value) override { set.set("originDoorType", value); }
};

// A list door pushed on a navigation stack in the key window, against the
// sample feeds of the embedded feed server; the screens it opens record what
// they were given.
class ListDoorsTest : public ManagerTest {
protected:
    void SetUp() override {
        // The base fixture is set up first. The registrations and feed replies below are then in
        // place before any test body can look up a door.
        ManagerTest::SetUp();
        ZTRListDoors::registerInStoryboards();
        platform::UIStoryboard::registerController("VODPlayer", "VODPlayerVC",
                                                   [] { return std::make_shared<ListDoorsPlayer>(); });
        // These are the targets the doors' segues and pushes resolve to. One recording class
        // serves galleries and stories on both devices, so a new target needs only another pair
        // here, and tests tell the targets apart by name.
        for (auto [storyboard, identifier] : std::vector<std::pair<const char*, const char*>>{
                 {"ZTRNews", "ArticleAsset"}, {"ZTRNews_iPad", "ArticleAsset_iPad"}, {"ZTRPhotos", "Gallery"},
                 {"ZTRPhotos_iPad", "GalleryAsset_iPad"}, {"ZTRDeepStory", "DeepStory"},
                 {"ZTRDeepStory_iPad", "DeepStory_iPad"}}) {
            std::string name = std::string(storyboard) + "/" + identifier;
            // The name is captured by value because the factory runs long after this loop turn has
            // ended. Each call makes a fresh recorder, so values set on one opened screen don't
            // show up on the next.
            platform::UIStoryboard::registerController(storyboard, identifier,
                                                       [name] { return std::make_shared<ListDoorsStory>(name); });
        }
        serveSampleFeeds();
    }
    void TearDown() override {
        // Clears the registrations made in SetUp before the base fixture goes down, so the next
        // test registers its own set from nothing.
        platform::UIStoryboard::removeAllForTesting();
        ManagerTest::TearDown();
    }

    // Also called in the middle of a test to put the sample replies back after one of them was
    // replaced, as the in-depth test does before its third open().
    void serveSampleFeeds() {
        const std::string feeds = std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/";
        auto serve = [&](const std::string& path, const std::string& file) {
            // ASSERT_TRUE leaves only this lambda when a fixture can't be read. The remaining
            // feeds are still served, and the message names the file at fault.
            auto body = platform::files::read(feeds + file);
            ASSERT_TRUE(body) << file;
            // The fixtures carry a fixed local server address. It is swapped for the running test
            // server's base URL, so that links inside the feeds lead back to this server.
            server.get(path, Reply::json(platform::strings::replaceAll(*body, "http://127.0.0.1:8765", server.baseURL())));
        };
        serve("/api/v1/popular/", "popular/popular.json");
        serve("/api/v1/photos/", "photos/photos.json");
        serve("/api/v1/videos/", "videos/videos.json");
        serve("/api/v1/deepstory/", "deepstory/in-depth.json");
    }
    // Replaces the phone's popular reply on the same path, so call it after SetUp and before
    // opening the pad door.
    void servePadPopular() {
        auto body = platform::files::read(std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/popular/popular-tablet.json");
        ASSERT_TRUE(body);
        server.get("/api/v1/popular/", Reply::json(*body));
    }

    // Looks the door up, gives it its link values, puts it at the root of a new navigation stack
    // in a new key window, then waits for its load to end. Returns null if the lookup yields
    // another type, so callers assert on the result. A second call in one test replaces navigation
    // and screenWindow, and pushed() then reads the new stack.
    template <class Screen>
    std::shared_ptr<Screen> open(const char* storyboard, const char* identifier) {
        auto screen = std::dynamic_pointer_cast<Screen>(ZTRScreenLookup::screen(storyboard, identifier));
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        // Done before the window becomes visible, so the door has its types when it appears. The
        // pad popular test later finds these same values as the origin types of the story it
        // opens.
        if (auto door = std::dynamic_pointer_cast<ZTRLinkDestination>(screen)) {
            door->setNewsType("popular");
            door->setDoorType("popular");
            door->setBackString("Popular");
        }
        navigation = platform::UINavigationController::withRootViewController(screen);
        screenWindow = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
        screenWindow->setRootViewController(navigation);
        screenWindow->makeKeyAndVisible();
        settle();
        // A failed load never fills the list, so the wait also ends on a presented alert. EXPECT
        // is used, not ASSERT, because a fatal assertion can't return from a function that has a
        // return value; the screen is handed back even after a timeout.
        EXPECT_TRUE(runUntil([&] { return screen->presentedViewController() != nullptr || answered(screen); }));
        settle();
        advance(1);
        return screen;
    }
    // The screen's list has come.
    static bool answered(const std::shared_ptr<platform::UIViewController>& screen) {
        // The doors share no single accessor for their list, so each type is asked in turn. A list
        // counts as come once it is no longer none, which means an empty array also ends the wait.
        if (auto door = std::dynamic_pointer_cast<ZTRPopularViewController>(screen)) return !door->popularList().isNone();
        if (auto door = std::dynamic_pointer_cast<ZTRPopularViewController_iPad>(screen))
            return !door->popularList().isNone();
        if (auto door = std::dynamic_pointer_cast<ZTRPhotosViewController>(screen)) return !door->photosList().isNone();
        if (auto door = std::dynamic_pointer_cast<ZTRVideosViewController>(screen)) return !door->videosList().isNone();
        if (auto door = std::dynamic_pointer_cast<ZTRDeepStoryListViewController>(screen))
            return !door->deepStoryList().isNone();
        // For the other pad doors the table is the signal: it becomes visible when the list is in.
        // The pad popular door shows a collection instead and is handled by its list further up.
        if (auto door = std::dynamic_pointer_cast<ZTRPadListViewController>(screen))
            return !door->listTableView()->isHidden();
        // A screen of any other type never counts as answered, so open() would wait for an alert
        // or time out. A new door type needs its own branch here.
        return false;
    }
    // Null both when nothing is presented and when the presented screen is something else, such as
    // an alert. Asserting on it therefore proves that a recording screen came up.
    std::shared_ptr<RecordingLinkScreen> presented(const std::shared_ptr<platform::UIViewController>& screen) {
        return std::dynamic_pointer_cast<RecordingLinkScreen>(screen->presentedViewController());
    }
    // Null while the door itself is still on top, since a door is not a recording screen. Tests
    // assert on it to prove that a push took place.
    std::shared_ptr<RecordingLinkScreen> pushed() {
        return std::dynamic_pointer_cast<RecordingLinkScreen>(navigation->topViewController());
    }
    static std::string labelText(const std::shared_ptr<platform::UIView>& cell, long tag) {
        auto label = std::dynamic_pointer_cast<platform::UILabel>(cell ? cell->viewWithTag(tag) : nullptr);
        if (!label) return "<none>";
        return label->attributedText() ? label->attributedText()->string() : label->text();
    }
    // Looks only at the first subview, so the banner must be the container's first child. Null
    // covers a missing container, an empty one and a first child of another type, which lets the
    // test without a list prove that no banner was made.
    static std::shared_ptr<platform::AdBannerView> bannerIn(const std::shared_ptr<platform::UIView>& container) {
        if (!container || container->subviews().empty()) return nullptr;
        return std::dynamic_pointer_cast<platform::AdBannerView>(container->subviews().front());
    }
    // Collects the first argument of each recorded trackState call, in order. Comparing the whole
    // vector checks the number of page views as well as their names, so a door that reports twice
    // fails.
    static std::vector<Value> pageViews() {
        std::vector<Value> names;
        for (const auto& call : platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackState"))
            names.push_back(call.arguments[0]);
        return names;
    }
    // A player left up would be read again by the next presented() call and could hide a tap that
    // did nothing. The clock moves on both sides of the dismissal, so that work waiting on it is
    // done before the next step.
    void closePresented(const std::shared_ptr<platform::UIViewController>& screen) {
        advance(1);
        screen->dismissViewControllerAnimated(false);
        advance(1);
    }
    // Changes only the main screen's bounds. open() sizes its window from them, and row heights
    // and item sizes follow a later change too, which the tests use to try several widths on one
    // open door.
    void setWidth(double width, double height) {
        platform::UIScreen::mainScreen()->setBounds(platform::CGRectMake(0, 0, width, height));
    }

    // Both are kept as members so that the stack and the window outlive open() and stay alive
    // while the test taps on the door.
    std::shared_ptr<platform::UINavigationController> navigation;
    std::shared_ptr<platform::UIWindow> screenWindow;
};

// ---- Popular -------------------------------------------------------------------------------------

TEST_F(ListDoorsTest, PhonePopularRowsHeightsAndBanner) {
    auto screen = open<ZTRPopularViewController>("ZTRNews", "Popular");
    ASSERT_TRUE(screen);
    auto table = screen->listTableView();
    // Three headers and five stories each, then the ad row.
    ASSERT_EQ(table->numberOfRowsInSection(0), 19);
    EXPECT_EQ(screen->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0)), 76);
    // The list holds the headers too, so a row number is also a list index: row 0 is the first
    // header and entry 1 is the first story.
    Value first = screen->popularList()[1];
    double lines = static_cast<double>(ZTRFontUtility::popularLines(first["title"].objectAs<platform::AttributedString>()));
    // A story row takes 23 for each title line plus a fixed 55, so a two-line title gives 23 * 2 +
    // 55 = 101. The line count comes from the same font utility, which keeps the check valid if
    // the sample title changes.
    EXPECT_EQ(screen->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(1, 0)), 23 * lines + 55);
    // Row 18 is the last of the 19 rows, the ad, whose height doesn't depend on any title.
    EXPECT_EQ(screen->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(18, 0)), 300);
    auto item = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(1, 0));
    EXPECT_EQ(labelText(item, ZTRPopularViewController::kPlaceTag), "1");
    EXPECT_EQ(labelText(item, ZTRPopularViewController::kTitleTag), "Harbor Town Council Approves New Footbridge");
    auto ad = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(18, 0));
    // The banner is looked for only after the clock has moved on from building the cell.
    advance(1);
    auto banner = bannerIn(ad->viewWithTag(ZTRPopularViewController::kAdContainerTag));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->adUnitID(), "/7319/appaw-ztrnews/popular");
    EXPECT_EQ(banner->request()->customTargeting()["ptype"], Value("Popular"));
    // Exactly one page view for a load that worked; the test of failed loads expects none.
    EXPECT_EQ(pageViews(), std::vector<Value>{Value("Popular")});
    EXPECT_EQ(screen->sidebarMenuImageInsets().left, -16);
}

TEST_F(ListDoorsTest, PhonePopularWithoutAListHasOnlyAnEmptyAdRow) {
    // Must come before open(), because the door loads as soon as it is shown. The 500 replaces the
    // sample reply that SetUp installed.
    server.get("/api/v1/popular/", Reply::withStatus(500));
    auto screen = open<ZTRPopularViewController>("ZTRNews", "Popular");
    ASSERT_TRUE(screen);
    ASSERT_TRUE(runUntil([&] { return screen->presentedViewController() != nullptr; }));
    screen->dismissViewControllerAnimated(false);
    advance(1);
    auto table = screen->listTableView();
    // The ad row stays even with no list, so it moves up from row 18 to row 0. It keeps its height
    // of 300 but gets no banner.
    ASSERT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(screen->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0)), 300);
    auto ad = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0));
    advance(1);
    EXPECT_FALSE(bannerIn(ad->viewWithTag(ZTRPopularViewController::kAdContainerTag)));
}

TEST_F(ListDoorsTest, PhonePopularOpensByTypeAndLatchesGalleries) {
    auto screen = open<ZTRPopularViewController>("ZTRNews", "Popular");
    ASSERT_TRUE(screen);
    auto table = screen->listTableView();
    // Header and the media post do nothing.
    screen->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0));
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_FALSE(screen->presentedViewController());

    // An article goes through its segue with the slug.
    screen->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(1, 0));
    settle();
    ASSERT_TRUE(pushed());
    EXPECT_EQ(pushed()->className(), "ZTRNews/ArticleAsset");
    EXPECT_EQ(pushed()->set["slug"], Value("harbor-town-council-approves-footbridge-n1001"));
    // Back to the door alone, so that later counts start from a stack of one and pushed() can't
    // return this article again.
    navigation->popViewControllerAnimated(false);
    settle();

    // A video presents the player with the item's media id.
    screen->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(2, 0));
    settle();
    ASSERT_TRUE(presented(screen));
    EXPECT_EQ(presented(screen)->set["PID"], Value("ZtrVid2001aBc"));
    closePresented(screen);

    // Two taps on a gallery push one gallery, with the photos feed's entry.
    std::size_t before = server.requests().size();
    // The two taps follow each other with no settle between them, so the second arrives while the
    // photos request of the first is still open. The latch must swallow it.
    screen->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(4, 0));
    screen->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(4, 0));
    ASSERT_TRUE(runUntil([&] { return navigation->viewControllers().size() == 2; }));
    // Once the stack has reached two screens, this gives a second push time to appear. Without it
    // the next count could pass too early.
    settle();
    advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 2u);
    // One request for both taps: the gallery's photos come from the photos feed, which is fetched
    // once.
    EXPECT_EQ(server.requests().size(), before + 1);
    ASSERT_TRUE(pushed());
    EXPECT_EQ(pushed()->set["slug"], Value("lantern-festival-orsett-square-g3001"));
    EXPECT_EQ(pushed()->set["index"], Value(0LL));
    // Only the matching entry is handed over, not the whole feed, which is why the index is 0
    // here. The photos door passes its full list and the tapped row instead.
    EXPECT_EQ(pushed()->set["photosList"].count(), 1u);
}

TEST_F(ListDoorsTest, PhonePopularGalleryMissingFromPhotosOpensEmptyAndAFailedLoadClearsTheLatch) {
    // A feed with one group and one gallery. The group's header takes row 0, so the gallery is
    // tapped at row 1.
    std::string body = R"({"response": {"info": {}, "data": {"popular_views": [
        {"typeName": "content_gallery", "slug": "not-in-photos-g9", "title": "Elsewhere", "metrics": {"views": 1}}]}}})";
    server.get("/api/v1/popular/", Reply::json(body));
    server.get("/api/v1/photos/", Reply::withStatus(500));
    auto screen = open<ZTRPopularViewController>("ZTRNews", "Popular");
    ASSERT_TRUE(screen);
    auto table = screen->listTableView();
    screen->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(1, 0));
    // The latch is read straight after the tap, before the photos request can answer: 1 means a
    // gallery is being fetched.
    EXPECT_EQ(screen->tap(), 1);
    // The failed load has to reset the latch to 0. If it stayed at 1, the second tap further down
    // would be ignored and the gallery could never be opened.
    ASSERT_TRUE(runUntil([&] { return screen->tap() == 0; }));
    advance(1);
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request Error");
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    screen->dismissViewControllerAnimated(false);
    advance(1);

    // Now the request works but holds no entry for the slug. The gallery still opens, with an
    // empty list and index 0, so a missing entry is not treated as a failed load.
    server.get("/api/v1/photos/", Reply::json(R"({"response": {"info": {}, "data": []}})"));
    screen->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(1, 0));
    ASSERT_TRUE(runUntil([&] { return navigation->viewControllers().size() == 2; }));
    EXPECT_EQ(pushed()->set["photosList"].count(), 0u);
    EXPECT_EQ(pushed()->set["index"], Value(0LL));
}

// The grid has two columns but each group reads downwards, so the left column takes the first half
// of the stories, rounded up. Position k shows (k + 1) / 2 when odd and half + k / 2 when even.
// With 7 stories half is 4: position 1 shows 1, position 2 shows 4 + 1 = 5 and position 7 shows 4.
TEST_F(ListDoorsTest, PadPopularMapsFullAndShortGroups) {
    // Builds a header followed by stories that carry their own place as a string, so the test can
    // read from the mapped entry which story it got.
    auto group = [](long items) {
        Value list = Value::array();
        list.push(Value::dictionary({{"typeName", "header"}, {"title", "G"}}));
        for (long i = 1; i <= items; ++i)
            list.push(Value::dictionary({{"typeName", "content_article"}, {"index", std::to_string(i)}}));
        return list;
    };
    struct Case {
        long items;
        std::vector<long> places;  // what positions 1…k of the group show
    } cases[] = {
        {10, {1, 6, 2, 7, 3, 8, 4, 9, 5, 10}},
        {7, {1, 5, 2, 6, 3, 7, 4}},
        {4, {1, 3, 2, 4}},
        {1, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.items);
        // The group sits second, after a full one, and a last group follows it.
        Value list = group(10);
        // The full group takes 11 entries, 0 to 10, so the tested group's header is always at 11.
        // Starting away from 0 catches a mapping that forgets to add the group's offset.
        std::size_t start = list.count();
        Value tested = group(c.items);
        for (const Value& entry : tested.arrayRef()) list.push(entry);
        std::size_t next = list.count();
        Value last = group(3);
        for (const Value& entry : last.arrayRef()) list.push(entry);
        // A header stays where it is; only the stories of a group are reordered.
        EXPECT_EQ(ZTRPopularViewController_iPad::itemIndexForPosition(list, static_cast<long>(start)),
                  static_cast<long>(start));
        for (std::size_t j = 0; j < c.places.size(); ++j) {
            // For 7 stories and j = 1 the position is 11 + 1 + 1 = 13, which must map to entry 16,
            // the story with place 5.
            long index = ZTRPopularViewController_iPad::itemIndexForPosition(list, static_cast<long>(start + 1 + j));
            // The index has to stay between this header and the next. A short group padded out as
            // if it had ten stories would run into the group that follows.
            EXPECT_GT(index, static_cast<long>(start));
            EXPECT_LT(index, static_cast<long>(next));
            EXPECT_EQ(list[static_cast<std::size_t>(index)]["index"], Value(std::to_string(c.places[j])));
        }
    }
}

TEST_F(ListDoorsTest, PadPopularSizesPlacesAndOpening) {
    // The device kind, the tablet feed and the screen size all have to be set before the door is
    // built and loads.
    usePad();
    servePadPopular();
    setWidth(1024, 768);
    auto screen = open<ZTRPopularViewController_iPad>("ZTRNews_iPad", "Popular_iPad");
    ASSERT_TRUE(screen);
    auto grid = screen->popularCollection();
    // Three groups with their headers: 11 + 11 + 8 = 30. The last one is short, with 7 stories
    // after its header at position 22. The ad is not counted, since it sits in the section footer.
    ASSERT_EQ(grid->numberOfItemsInSection(0), 30);
    auto layout = grid->collectionViewLayout();
    // A header spans the full width at height 70, and a story takes half the width at height 124.
    // Positions 0 and 11 are headers, 1 and 12 are stories.
    struct Size {
        double width;
        long position;
        platform::CGSize size;
    } sizes[] = {{1024, 0, {1024, 70}}, {1024, 1, {512, 124}}, {768, 11, {768, 70}}, {768, 12, {384, 124}}};
    for (const auto& s : sizes) {
        // Turns the screen between landscape and portrait under an open door, so the sizes must be
        // worked out from the current width at each call and not kept from the load.
        setWidth(s.width, s.width == 1024 ? 768 : 1024);
        auto size = screen->sizeForItemAtIndexPath(*grid, *layout, IndexPath::indexPathForItem(s.position, 0));
        ASSERT_TRUE(size);
        EXPECT_EQ(size->width, s.size.width);
        EXPECT_EQ(size->height, s.size.height);
    }
    // The place as a whole number; position 2 shows the group's sixth story.
    auto cell = screen->cellForItemAtIndexPath(*grid, IndexPath::indexPathForItem(2, 0));
    EXPECT_EQ(labelText(cell, ZTRPopularViewController_iPad::kPlaceTag), "6");
    // The short group: positions 23 and 24 show its first and fifth stories.
    EXPECT_EQ(labelText(screen->cellForItemAtIndexPath(*grid, IndexPath::indexPathForItem(24, 0)),
                        ZTRPopularViewController_iPad::kPlaceTag),
              "5");

    // The footer asks for its banner once, without a targeting record.
    auto footer = std::dynamic_pointer_cast<ZTRPopularFooterCollectionReusableView>(
        screen->viewForSupplementaryElementOfKind(*grid, platform::UICollectionElementKindSectionFooter,
                                                  IndexPath::indexPathForItem(0, 0)));
    ASSERT_TRUE(footer);
    advance(1);
    auto banner = bannerIn(footer->AdView());
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->adUnitID(), "/7319/appaw-ztrnews/popular");

    // Position 1 is the first article: its segue sets the origin types.
    screen->didSelectItemAtIndexPath(*grid, IndexPath::indexPathForItem(1, 0));
    settle();
    ASSERT_TRUE(pushed());
    EXPECT_EQ(pushed()->className(), "ZTRNews_iPad/ArticleAsset_iPad");
    EXPECT_EQ(pushed()->set["slug"], Value("harbor-town-council-approves-footbridge-n1001"));
    // These are the types open() gave to the door, passed on unchanged to the story.
    EXPECT_EQ(pushed()->set["originNewsType"], Value("popular"));
    EXPECT_EQ(pushed()->set["originDoorType"], Value("popular"));
    navigation->popViewControllerAnimated(false);
    settle();
    // Headers open nothing.
    screen->didSelectItemAtIndexPath(*grid, IndexPath::indexPathForItem(0, 0));
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
}

// ---- Photos and videos ---------------------------------------------------------------------------

TEST_F(ListDoorsTest, PhonePhotosCardsTitlesAdAndSegue) {
    setWidth(375, 667);
    auto screen = open<ZTRPhotosViewController>("ZTRPhotos", "NewsPhotos");
    ASSERT_TRUE(screen);
    auto table = screen->listTableView();
    EXPECT_FALSE(table->isHidden());
    // Five galleries and the ad row at the end.
    ASSERT_EQ(table->numberOfRowsInSection(0), 6);
    // The ad row's height follows the screen width, as the cards' does: at 375 it is 537, the same
    // card height that the snapping test relies on.
    for (auto [width, height] : std::vector<std::pair<double, double>>{{414, 593}, {375, 537}, {320, 438}}) {
        setWidth(width, 667);
        EXPECT_EQ(screen->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(5, 0)), height);
    }
    setWidth(375, 667);
    auto card = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(labelText(card, ZTRPhotosViewController::kCountTag), "3 Photos");
    auto ad = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(5, 0));
    advance(1);
    auto banner = bannerIn(ad->viewWithTag(ZTRPhotosViewController::kAdContainerTag));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->adUnitID(), "/7319/appaw-ztrnews/photos");
    EXPECT_EQ(banner->request()->customTargeting()["ptype"], Value("Gallery"));
    EXPECT_EQ(banner->request()->contentURL(), "http://" + serverHost() + "pictures");

    screen->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(1, 0));
    settle();
    ASSERT_TRUE(pushed());
    EXPECT_EQ(pushed()->set["slug"], Value("first-frost-on-the-prairie-g3101"));
    // The index is the tapped row and the list is the whole feed of five, so the gallery knows its
    // place among the others.
    EXPECT_EQ(pushed()->set["index"], Value(1LL));
    EXPECT_EQ(pushed()->set["photosList"].count(), 5u);
}

TEST_F(ListDoorsTest, CardsSnapToTheTopOfARow) {
    // The inputs are the row under the target offset, the offset where scrolling would end, and
    // the current offset. No row at all, as when the target lies above the first card, counts as
    // row 0.
    struct Case {
        std::optional<long> row;
        double target;
        double current;
        long expected;
    } cases[] = {
        {2, 1200, 900, 3},     // moving on downwards: the card after the one under the target
        {2, 1200, 1300, 2},    // moving back up: the card under the target
        {0, 0, 300, 0},        // at the very top
        {std::nullopt, -20, 0, 0},
    };
    // Only the direction differs between the first two cases. With row 2 under the target, 1200 >
    // 900 moves on to card 3, while 1200 < 1300 stays on card 2.
    for (const auto& c : cases)
        EXPECT_EQ(ZTRListDoors::snapRow(c.row, c.target, c.current), c.expected);

    setWidth(375, 667);
    auto screen = open<ZTRPhotosViewController>("ZTRPhotos", "NewsPhotos");
    ASSERT_TRUE(screen);
    // At width 375 a card is 537 high, so card 3 starts at 3 * 537 = 1611.
    EXPECT_EQ(screen->offsetForTopOfRow(3).y, 3 * 537);
}

TEST_F(ListDoorsTest, PhonePhotosBookmarkTurnsOnAndOff) {
    auto screen = open<ZTRPhotosViewController>("ZTRPhotos", "NewsPhotos");
    ASSERT_TRUE(screen);
    auto table = screen->listTableView();
    auto card = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0));
    auto button = card->viewWithTagAs<ZTRButton>(ZTRPhotosViewController::kBookmarkTag);
    ASSERT_TRUE(button);
    // The screen receives nothing but the button and has to find the gallery from it. Each press
    // is checked twice, in the saved bookmarks and on the button's image, because the two could
    // drift apart.
    screen->bookmarkPressed(button);
    EXPECT_TRUE(ZTRUser::checkBookmark("lantern-festival-orsett-square-g3001"));
    EXPECT_EQ(button->imageForState(platform::UIControlStateNormal)->name(), "bookmarks-gray-on-27x27-");
    screen->bookmarkPressed(button);
    EXPECT_FALSE(ZTRUser::checkBookmark("lantern-festival-orsett-square-g3001"));
    EXPECT_EQ(button->imageForState(platform::UIControlStateNormal)->name(), "bookmarks-gray-27x27-");
}

TEST_F(ListDoorsTest, PhoneVideosOpenThePlayerFromRowAndButton) {
    setWidth(414, 736);
    auto screen = open<ZTRVideosViewController>("ZTRVideos", "NewsVideos");
    ASSERT_TRUE(screen);
    auto table = screen->listTableView();
    // Seven videos and the ad row, which makes row 6 the last video and row 7 the ad.
    ASSERT_EQ(table->numberOfRowsInSection(0), 8);
    EXPECT_EQ(screen->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0)), 593);
    for (long row = 0; row < 7; ++row) EXPECT_LE(screen->lines(IndexPath::indexPathForRow(row, 0)), 3);
    auto ad = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(7, 0));
    advance(1);
    auto banner = bannerIn(ad->viewWithTag(ZTRVideosViewController::kAdContainerTag));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->adUnitID(), "/7319/appaw-ztrnews/video");
    EXPECT_EQ(banner->request()->customTargeting()["ptype"], Value("Video"));

    // The 360 video (row 3): the row and its play button reach the same player.
    screen->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(3, 0));
    settle();
    // Kept after the screen is closed, so that its recorded values can be compared with those from
    // the play button further down.
    auto fromRow = presented(screen);
    ASSERT_TRUE(fromRow);
    EXPECT_EQ(fromRow->set["PID"], Value("ZtrVid2102xYz"));
    EXPECT_EQ(fromRow->set["doorType"], Value("video_door"));
    EXPECT_EQ(fromRow->set["contentType"], Value("content_video"));
    EXPECT_EQ(fromRow->set["is360"].stringValue(), "360-mono");
    closePresented(screen);
    auto card = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(3, 0));
    // The row tap passes an index path, the play button only itself. Both ways must lead to the
    // same entry, so media id and 360 value are compared with the first opening.
    screen->videoPressed(card->viewWithTagAs<ZTRButton>(ZTRVideosViewController::kPlayTag));
    settle();
    auto fromButton = presented(screen);
    ASSERT_TRUE(fromButton);
    EXPECT_EQ(fromButton->set["PID"], fromRow->set["PID"]);
    EXPECT_EQ(fromButton->set["is360"].stringValue(), fromRow->set["is360"].stringValue());
    EXPECT_EQ(fromButton->set["contentType"], Value("content_video"));
    closePresented(screen);

    // A video without a media id still opens the player, with an empty one.
    screen->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(6, 0));
    settle();
    ASSERT_TRUE(presented(screen));
    EXPECT_EQ(presented(screen)->set["PID"], Value(""));
    closePresented(screen);

    // A bookmark writes the media id into the entry it saves.
    screen->bookmarkPressed(card->viewWithTagAs<ZTRButton>(ZTRVideosViewController::kBookmarkTag));
    // Row 3 again, since the card above was built for it. The list is read after the press because
    // saving changes the entry: its mpxPublicId must now equal its mpxId.
    Value entry = screen->videosList()[3];
    EXPECT_EQ(entry["mpxPublicId"], entry["mpxId"]);
    EXPECT_TRUE(ZTRUser::checkBookmark(entry["slug"].stringValue()));
}

TEST_F(ListDoorsTest, PhoneTitlesAndMenuInsetsFollowTheWidth) {
    // The two doors switch title keys at different widths: at 375 photos already use title6Plus
    // while videos use title6. The menu insets change only at 414.
    struct Case {
        double width;
        const char* photoKey;
        const char* videoKey;
        double left, right;
    } cases[] = {
        {414, "title6Plus", "title6Plus", -20, 29},
        {375, "title6Plus", "title6", -16, 26},
        {320, "title", "title", -16, 26},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // Set before both doors are opened in each turn, so that they are built and loaded at the
        // width under test.
        setWidth(c.width, 667);
        auto photos = open<ZTRPhotosViewController>("ZTRPhotos", "NewsPhotos");
        ASSERT_TRUE(photos);
        EXPECT_EQ(photos->sidebarMenuImageInsets().left, c.left);
        EXPECT_EQ(photos->sidebarMenuImageInsets().right, c.right);
        auto card = photos->cellForRowAtIndexPath(*photos->listTableView(), IndexPath::indexPathForRow(0, 0));
        auto title = card->viewWithTagAs<platform::UILabel>(ZTRPhotosViewController::kTitleTag);
        auto photoTitle = photos->photosList()[0][c.photoKey].objectAs<platform::AttributedString>();
        ASSERT_TRUE(title->attributedText() && photoTitle);
        // Compares whole attributed strings, not plain text as labelText() does, because the keys
        // stand for variants of the same title.
        EXPECT_TRUE(title->attributedText()->isEqualToAttributedString(*photoTitle));

        auto videos = open<ZTRVideosViewController>("ZTRVideos", "NewsVideos");
        ASSERT_TRUE(videos);
        auto videoCard = videos->cellForRowAtIndexPath(*videos->listTableView(), IndexPath::indexPathForRow(0, 0));
        auto videoTitle = videoCard->viewWithTagAs<platform::UILabel>(ZTRVideosViewController::kTitleTag);
        auto expected = videos->videosList()[0][c.videoKey].objectAs<platform::AttributedString>();
        ASSERT_TRUE(videoTitle->attributedText() && expected);
        EXPECT_TRUE(videoTitle->attributedText()->isEqualToAttributedString(*expected));
        // The line count always measures "title", whatever the width shows.
        EXPECT_EQ(videoTitle->numberOfLines(), videos->lines(IndexPath::indexPathForRow(0, 0)));
    }
}

TEST_F(ListDoorsTest, AFailedBookmarkSaveLeavesTheFace) {
    auto screen = open<ZTRVideosViewController>("ZTRVideos", "NewsVideos");
    ASSERT_TRUE(screen);
    // The video without a media id has no slug to save under.
    auto card = screen->cellForRowAtIndexPath(*screen->listTableView(), IndexPath::indexPathForRow(6, 0));
    auto button = card->viewWithTagAs<ZTRButton>(ZTRVideosViewController::kBookmarkTag);
    ASSERT_TRUE(button);
    screen->bookmarkPressed(button);
    EXPECT_EQ(button->imageForState(platform::UIControlStateNormal)->name(), "bookmarks-gray-27x27-");
    EXPECT_FALSE(ZTRUser::checkBookmark(""));
}

TEST_F(ListDoorsTest, PadPhotosAndVideosRows) {
    usePad();
    // Set explicitly because the pad's row height depends on the status bar orientation: 341 in
    // portrait and 558 in landscape, for the same row.
    platform::UIApplication::sharedApplication()->setStatusBarOrientation(platform::UIInterfaceOrientation::Portrait);
    auto photos = open<ZTRPhotosViewController_iPad>("ZTRPhotos_iPad", "NewsPhotos_iPad");
    ASSERT_TRUE(photos);
    auto table = photos->listTableView();
    EXPECT_EQ(photos->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0)), 341);
    platform::UIApplication::sharedApplication()->setStatusBarOrientation(platform::UIInterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(photos->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0)), 558);
    platform::UIApplication::sharedApplication()->setStatusBarOrientation(platform::UIInterfaceOrientation::Portrait);
    photos->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0));
    settle();
    ASSERT_TRUE(pushed());
    EXPECT_EQ(pushed()->className(), "ZTRPhotos_iPad/GalleryAsset_iPad");
    // Not the "popular" that open() offers to doors that take link values: a gallery opened from
    // the pad photos door must carry these two origin types.
    EXPECT_EQ(pushed()->set["originDoorType"], Value("photos"));
    EXPECT_EQ(pushed()->set["originNewsType"], Value("feature"));

    // Opens a second door in the same test. From here on navigation belongs to the videos door,
    // and the gallery pushed above is gone from pushed().
    auto videos = open<ZTRVideosViewController_iPad>("ZTRVideos_iPad", "NewsVideos_iPad");
    ASSERT_TRUE(videos);
    auto videoTable = videos->listTableView();
    ASSERT_TRUE(runUntil([&] { return !videoTable->isHidden(); }));
    videos->didSelectRowAtIndexPath(*videoTable, IndexPath::indexPathForRow(3, 0));
    settle();
    auto player = presented(videos);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->set["PID"], Value("ZtrVid2102xYz"));
    EXPECT_EQ(player->set["doorType"], Value("video_door"));
    EXPECT_EQ(player->set["permalink"], Value("https://www.ztrnews.example/videos/lighthouse-keeper-retires-v2102"));
    EXPECT_EQ(player->set["is360"].stringValue(), "360-mono");
}

// ---- In depth ------------------------------------------------------------------------------------

TEST_F(ListDoorsTest, PhoneInDepthRowsAdAndSegue) {
    auto screen = open<ZTRDeepStoryListViewController>("ZTRDeepStory", "NewsInDepth");
    ASSERT_TRUE(screen);
    auto table = screen->listTableView();
    // Four stories and the ad row at the end.
    ASSERT_EQ(table->numberOfRowsInSection(0), 5);
    Value first = screen->deepStoryList()[0];
    double lines = static_cast<double>(
        ZTRFontUtility::inDepthTitleLines(first["title"].objectAs<platform::AttributedString>()));
    // 27 for each title line plus a fixed 47, so a two-line title gives 2 * 27 + 47 = 101. The ad
    // row below has a fixed height of 290.
    EXPECT_EQ(screen->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0)), lines * 27 + 47);
    EXPECT_EQ(screen->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(4, 0)), 290);
    auto capped = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(2, 0));
    // The phone caps the number of stories at 999 without a plus sign, while the pad shows "999+".
    // The first 27 characters end right after the month, which leaves the rest of the date out of
    // the comparison.
    EXPECT_EQ(labelText(capped, ZTRDeepStoryListViewController::kCountTag).substr(0, 27), "999 STORIES     UPDATED DEC");
    auto ad = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(4, 0));
    advance(1);
    auto banner = bannerIn(ad->viewWithTag(ZTRDeepStoryListViewController::kAdContainerTag));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->adUnitID(), "/7319/appaw-ztrnews/in-depth");
    EXPECT_EQ(banner->request()->customTargeting()["ptype"], Value("In Depth"));
    EXPECT_EQ(banner->request()->contentURL(), "http://" + serverHost() + "in-depth");
    EXPECT_EQ(pageViews(), std::vector<Value>{Value("In-Depth Door")});

    // Here the cell is asked of the table itself, not of the screen's data source method, so the
    // table has row 0 before it is tapped. The pad part of the next test does the same.
    table->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
    screen->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0));
    settle();
    ASSERT_TRUE(pushed());
    EXPECT_EQ(pushed()->className(), "ZTRDeepStory/DeepStory");
    EXPECT_EQ(pushed()->set["slug"], Value("harbor-town-grows"));
}

TEST_F(ListDoorsTest, InDepthEmptyListsAndThePadCount) {
    // A reply that works but lists nothing is not a failure. The phone then keeps its ad row as
    // row 0, while the pad, which has no ad row in its table, shows no rows.
    server.get("/api/v1/deepstory/", Reply::json(R"({"response": {"info": {}, "data": []}})"));
    auto phone = open<ZTRDeepStoryListViewController>("ZTRDeepStory", "NewsInDepth");
    ASSERT_TRUE(phone);
    EXPECT_EQ(phone->listTableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(phone->heightForRowAtIndexPath(*phone->listTableView(), IndexPath::indexPathForRow(0, 0)), 290);

    // The device changes to the pad in the middle of the test, after the phone door has been
    // checked; both pad doors below depend on it.
    usePad();
    auto pad = open<ZTRInDepthViewController_iPad>("ZTRDeepStory_iPad", "NewsInDepth_iPad");
    ASSERT_TRUE(pad);
    EXPECT_EQ(pad->listTableView()->numberOfRowsInSection(0), 0);

    // Puts the full in-depth feed back in place of the empty one before the third door loads.
    serveSampleFeeds();
    auto full = open<ZTRInDepthViewController_iPad>("ZTRDeepStory_iPad", "NewsInDepth_iPad");
    ASSERT_TRUE(full);
    auto table = full->listTableView();
    ASSERT_TRUE(runUntil([&] { return !table->isHidden(); }));
    auto cell = full->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(2, 0));
    auto count = cell->viewWithTagAs<platform::UIButton>(ZTRInDepthViewController_iPad::kCountTag);
    ASSERT_TRUE(count);
    EXPECT_EQ(count->titleForState(platform::UIControlStateNormal), "999+");
    table->cellForRowAtIndexPath(IndexPath::indexPathForRow(0, 0));
    full->didSelectRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0));
    settle();
    ASSERT_TRUE(pushed());
    EXPECT_EQ(pushed()->className(), "ZTRDeepStory_iPad/DeepStory_iPad");
    EXPECT_EQ(pushed()->set["slug"], Value("harbor-town-grows"));
}

TEST_F(ListDoorsTest, FailedLoadsAlertAndKeepTheTableHidden) {
    // The alert titles are compared exactly, and the popular door writes "Error" with a capital
    // while the other three don't.
    struct Case {
        const char* storyboard;
        const char* identifier;
        const char* path;
        const char* title;
    } cases[] = {
        {"ZTRNews", "Popular", "/api/v1/popular/", "Request Error"},
        {"ZTRPhotos", "NewsPhotos", "/api/v1/photos/", "Request error"},
        {"ZTRVideos", "NewsVideos", "/api/v1/videos/", "Request error"},
        {"ZTRDeepStory", "NewsInDepth", "/api/v1/deepstory/", "Request error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.identifier);
        server.get(c.path, Reply::withStatus(500));
        // Opened through the base type because the four doors have different classes; answered()
        // finds the real type itself.
        auto screen = open<platform::UIViewController>(c.storyboard, c.identifier);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(runUntil([&] { return screen->presentedViewController() != nullptr; }));
        advance(1);
        auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.title);
        if (auto door = std::dynamic_pointer_cast<ZTRListDoorViewController>(screen)) {
            // The popular door is left out because it still has its ad row to show when there is
            // no list. The other doors must keep their table hidden.
            if (std::string(c.identifier) != "Popular") {
                EXPECT_TRUE(door->listTableView()->isHidden());
            }
            // A door may have no indicator. Where there is one, it must have stopped although the
            // load failed.
            if (door->activityIndicator()) {
                EXPECT_FALSE(door->activityIndicator()->isAnimating());
            }
        }
        // The recorder is not cleared between turns, so this also covers the doors opened earlier
        // in the loop: no failed load may count as a page view.
        EXPECT_TRUE(pageViews().empty());
        screen->dismissViewControllerAnimated(false);
        advance(1);
    }
}

}  // namespace
}  // namespace ztr::test
