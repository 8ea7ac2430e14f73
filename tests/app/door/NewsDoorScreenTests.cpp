/*
 * Drives the news door screen end to end: a canned reply is registered with the test server, the
 * door is opened inside a navigation controller and key window, and the test reads rows, taps them
 * and scrolls. NewsDoorRecorder overrides the door's outgoing actions, so a tap ends as a string
 * in `opened` instead of another screen. NewsDoorScreenTest holds the door, navigation and window,
 * and its helpers call the table's data source and delegate methods directly. The usual order is
 * reply, open(), answer(), then assertions, because the list is not filled before answer(). Row 0
 * is the hero, the last row is the ad, and a row r between them shows list entry r - 1.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "common/components/ZTRButton.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "door/ZTRNewsDoorPrototypes.h"
#include "door/ZTRNewsViewController.h"
#include "main/ZTRUser.h"
#include "platform/foundation/JSON.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/net/HTTPImageLoader.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UICollectionViewCell.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIRefreshControl.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIWindow.h"
#include "player/ZTRPlayerScreens.h"
#include "promos/ZTRConditionalPromoCells.h"
#include "tests/app/PlayerInputsTestSupport.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::IndexPath;
using platform::Value;
using Tags = ZTRNewsDoorPrototypes;

namespace ztr::test {
namespace {

// A door that notes what its rows ask the neighbouring actions to do.
class NewsDoorRecorder : public ZTRNewsViewController {
public:
    // None of these overrides calls the base method, so nothing is pushed or presented by them.
    // The exact text matters, since tests compare whole strings: the first article of the "latest"
    // feed gives "story latest-0 content_article".
    void fullStoryPressed(const std::shared_ptr<ZTRButton>& b) override {
        opened.push_back("story " + b->placeholder() + " " + b->contentType());
    }
    void fullVideoPressed(const std::shared_ptr<ZTRButton>& b) override {
        opened.push_back("video " + b->placeholder());
    }
    void fullPhotoPressed(const std::shared_ptr<ZTRButton>& b) override {
        // The index is the item's place in the list, not the table row: the gallery in row 4 is
        // reported as "photos latest-2 3".
        opened.push_back("photos " + b->placeholder() + " " + std::to_string(b->index()));
    }
    void playShowSegment(const Value& item) override { opened.push_back("show " + item["slug"].description()); }
    void navigateToGallary(const std::string& slug, const std::string& file, const Value&, long index) override {
        opened.push_back("gallery " + slug + " " + file + " " + std::to_string(index));
    }
    void openConditionalPromo() override { opened.push_back("promo"); }
    void loadLivestreamVideo() override { opened.push_back("live"); }
    // Counts just the unanimated calls, so an animated move of the live stream bar does not
    // disturb the expected number.
    void updateLiveStreamPromoPosition(bool animated, double duration) override {
        if (!animated) ++barUpdates;
    }
    void checkForFirstTimeAppLaunch() override { ++launchChecks; }

    // Grows over the life of one door. A test that taps several rows in turn clears it between
    // taps, or compares the whole sequence at the end.
    std::vector<std::string> opened;
    int barUpdates = 0;
    int launchChecks = 0;
};

class NewsDoorScreenTest : public ListManagerTest {
protected:
    // The base fixture is set up first because the server, log and other shared helpers come from
    // it. The 375 by 667 screen is the default that open() copies into the window; a test wanting
    // another size sets it before calling open().
    void SetUp() override {
        ListManagerTest::SetUp();
        platform::UIScreen::mainScreen()->setSize(375, 667);
        ZTRNewsViewController::registerInStoryboards();
    }
    // Undoes SetUp in reverse: the storyboard registrations go before the base fixture is taken
    // down, so they do not carry over into the next test.
    void TearDown() override {
        platform::UIStoryboard::removeAllForTesting();
        ListManagerTest::TearDown();
    }

    // `count` stories of rotating kinds; with a promo label the feed carries a conditional promo.
    static std::string feed(std::size_t count, bool promo, const std::string& topic = "latest") {
        Value response = doorResponse(storyItems(topic, count), Value::array(), Value(), topic);
        // The promo fields have to be in place before the response is serialized below. The label
        // and the short headline are separate texts, which lets the section promo test tell which
        // of them reaches the row.
        if (promo) {
            Value info = response["response"]["info"]["topic"];
            info.set("conditionalPromoLabel", "Election Guide");
            info.set("conditionalPromoHeadlineShort", "The café race");
        }
        return *platform::json::serialize(response);
    }

    // The door inside a navigation controller in the key window; its view loads and asks for the feed.
    std::shared_ptr<NewsDoorRecorder> open(const std::string& newsType, const std::string& doorType) {
        // A second call within one test replaces the door, navigation and window of the first,
        // which is how the looped tests get a fresh door for each case. `opened`, `barUpdates` and
        // `launchChecks` then start again from empty and zero.
        door = std::make_shared<NewsDoorRecorder>();
        // Type and feed name are set before the window is shown, because showing it loads the view
        // and the view picks its request from them. For the same reason the server's reply has to
        // be registered before open() is called.
        door->setNewsType(newsType);
        door->setDoorType(doorType);
        door->setBackString("Latest");
        navigation = platform::UINavigationController::withRootViewController(door);
        auto size = platform::UIScreen::mainScreen()->bounds().size;
        window = std::make_shared<platform::UIWindow>(platform::CGRectMake(0, 0, size.width, size.height));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        return door;
    }
    // Waits for either outcome of the first load: a list, or something presented over the door.
    // After a successful load the list is already an array, so this would return at once during a
    // later refresh; those tests wait for a condition of their own.
    void answer() {
        runUntil([&] { return door->latestNewsList().isArray() || door->presentedViewController() != nullptr; });
        settle();
    }
    long rows() { return door->numberOfRowsInSection(*door->latestNewsTableView(), 0); }
    // Goes to the data source rather than to the table's visible cells, so it works for rows below
    // the screen. It also runs the fill again with its side effects, such as scheduling the live
    // stream bar or opening an item, and some tests depend on that.
    std::shared_ptr<platform::UITableViewCell> cell(long row) {
        return door->cellForRowAtIndexPath(*door->latestNewsTableView(), IndexPath{0, row});
    }
    // A tap, then the layout pass that refills the reloaded row.
    void tap(long row) {
        // The delegate call bypasses touch handling, so a row need not be visible to be tapped.
        // Tapping an open row closes it again.
        door->didSelectRowAtIndexPath(*door->latestNewsTableView(), IndexPath{0, row});
        door->latestNewsTableView()->layoutIfNeeded();
    }
    // Puts the list in place without the feed parsing that adds promo entries, so the rows between
    // hero and ad are exactly the given items: entry 0 in row 1, entry 1 in row 2 and so on. The
    // reload is needed for the table to pick up the new count.
    void setList(Value list) {
        door->setLatestNewsListForTesting(std::move(list));
        door->latestNewsTableView()->reloadData();
    }
    // Returns what was recorded since the recorder was last cleared. Tests that count calls clear
    // it after the door has loaded, so the calls made while opening do not add to the count.
    static std::vector<platform::KitCall> calls(const char* kit, const char* operation) {
        return platform::KitRecorder::shared()->calls(kit, operation);
    }
    static std::vector<std::string> bannerSizes() {
        std::vector<std::string> sizes;
        // Argument 1 of a banner request is its size, such as "320x50"; argument 0 is the ad unit
        // path. The sizes keep the order of the requests, so the length of the result is also the
        // number of banners asked for.
        for (const auto& call : calls("AdServing", "loadBanner")) sizes.push_back(call.arguments[1].description());
        return sizes;
    }
    // A tag that is not in the view counts as hidden. Expecting false therefore proves that the
    // view exists and is shown, while expecting true also passes when the cell has no such view.
    static bool hidden(platform::UIView& host, long tag) {
        auto view = host.viewWithTag(tag);
        return !view || view->isHidden();
    }
    std::string screenText() { return platform::TextRenderer().render(window).text; }

    // These are the fixture's strong references to the screen. The test of a vanished door must
    // let go of the window's root, the navigation and this pointer before the door can be
    // destroyed.
    std::shared_ptr<NewsDoorRecorder> door;
    std::shared_ptr<platform::UINavigationController> navigation;
    std::shared_ptr<platform::UIWindow> window;
};

// Works without open(): SetUp's registration alone must be enough for the lookup to build the
// right class, which the cast checks.
TEST_F(NewsDoorScreenTest, TheStoryboardNameGivesTheDoor) {
    EXPECT_TRUE(std::dynamic_pointer_cast<ZTRNewsViewController>(ZTRScreenLookup::screen("ZTRNews", "News")));
}

TEST_F(NewsDoorScreenTest, BeforeTheFirstAnswerNothingShowsAndAFailedRefreshKeepsTheList) {
    // The held reply freezes the door between request and answer, so the empty table and the
    // running spinner can be checked without a race. It is released once the server reports that
    // it is holding it.
    server.get("/api/v1/feature/latest", Reply::json(feed(19, true)).hold());
    open("feature", "latest");
    ASSERT_TRUE(server.waitForRequests(1));
    EXPECT_EQ(rows(), 0);
    EXPECT_TRUE(door->latestNewsTableView()->isHidden());
    EXPECT_TRUE(door->spinner()->isAnimating());
    ASSERT_TRUE(server.waitForHeld(1));
    server.release();
    answer();
    // The 19 stories gain a live stream entry and a conditional promo entry, giving 21. Hero and
    // ad rows bring the table to 23 rows, numbered 0 to 22, which puts the ad at 22.
    ASSERT_EQ(door->latestNewsList().count(), 21u);
    EXPECT_EQ(rows(), 23);
    EXPECT_EQ(door->adPosition(), 22);
    EXPECT_FALSE(door->latestNewsTableView()->isHidden());
    EXPECT_FALSE(door->spinner()->isAnimating());
    EXPECT_EQ(door->launchChecks, 1);

    // Replaces the reply for the same path, so the refresh fails while the first list is still in
    // the door.
    server.get("/api/v1/feature/latest", Reply::withStatus(500));
    // Setting the control to refreshing does not by itself stand for the user's pull here; the
    // value-changed event sent next is what starts the door's reload.
    door->refreshControl()->beginRefreshing();
    door->refreshControl()->sendActionsForControlEvents(platform::UIControlEventValueChanged);
    EXPECT_FALSE(door->refreshControl()->isRefreshing()) << "the pull ends at once";
    // The alert is looked for on the navigation controller, not on the door. The extra second lets
    // its presentation finish before its contents are read.
    runUntil([&] { return navigation->presentedViewController() != nullptr; });
    advance(1);
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(navigation->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request Error");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
    // The old 21 entries are still there after the error, and the first-launch check was not run a
    // second time.
    EXPECT_EQ(rows(), 23);
    EXPECT_EQ(door->launchChecks, 1);
}

TEST_F(NewsDoorScreenTest, EachDoorKindLoadsItsFeedAndReportsItsPage) {
    // An empty `row3Cell` leaves out the check of row 3. `row7Type` is the type of list entry 6,
    // which is looked up just for the long feeds; the short ones expect an empty text.
    struct Case {
        const char* newsType;
        const char* doorType;
        const char* path;
        std::size_t stories;
        long rows;
        const char* row3Cell;
        const char* row7Type;
        const char* page;
    } cases[] = {
        {"feature", "latest", "/api/v1/feature/latest", 19, 23, "LivestreamPromoCell", "conditional_promo",
         "Latest Door"},
        {"topic", "us", "/api/v1/topic/us", 19, 22, "ConditionalPromoCell", "content_video", "Topic Door"},
        {"feature", "latest", "/api/v1/feature/latest", 2, 6, "LivestreamPromoCell", "", "Latest Door"},
        {"feature", "latest", "/api/v1/feature/latest", 1, 5, "", "", "Latest Door"},
        {"feature", "latest", "/api/v1/feature/latest", 0, 4, "", "", "Latest Door"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.newsType) + " " + std::to_string(c.stories));
        // The page report is expected exactly once per opening, so calls recorded by the previous
        // case have to go first.
        platform::KitRecorder::shared()->clear();
        server.get(c.path, Reply::json(feed(c.stories, true, c.doorType)));
        open(c.newsType, c.doorType);
        answer();
        // With a promo in the feed a feature door adds four rows to its stories: hero, live
        // stream, promo and ad, so 19 give 23 and 0 still give 4. The topic door has no live
        // stream entry and adds three, so 19 give 22.
        ASSERT_EQ(rows(), c.rows);
        auto states = calls("MarketingAnalytics", "trackState");
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0].arguments[0], Value(c.page));
        if (*c.row3Cell) {
            auto promo = cell(3);
            EXPECT_EQ(promo->reuseIdentifier(), c.row3Cell);
            // Row 3 is the live stream promo on a feature door and its cell is hidden; on the
            // topic door the same row is the conditional promo and is visible.
            EXPECT_EQ(promo->isHidden(), std::string(c.newsType) == "feature");
        }
        // Entry 6 is row 7. On the feature door the live stream entry is at 2 and the promo at 6.
        // On the topic door the promo is at 2, so entry 6 is story 5, whose rotating kind is video
        // like that of story 1. The length test keeps at(6) within the list.
        std::string row7 = c.rows > 8 ? door->latestNewsList().at(6)["typeName"].description() : "";
        EXPECT_EQ(row7, c.row7Type);
        // Every row gets a cell and a height, and the screen reads.
        for (long row = 0; row < c.rows; ++row) {
            EXPECT_TRUE(cell(row)) << row;
            EXPECT_GT(*door->heightForRowAtIndexPath(*door->latestNewsTableView(), IndexPath{0, row}), 0) << row;
        }
        EXPECT_FALSE(screenText().empty());
    }
}

// No reply is registered because no request is expected. The door stays in its waiting state, with
// the table hidden and the spinner running, and the log line is the one trace of the unknown type.
TEST_F(NewsDoorScreenTest, AnUnknownDoorKindAsksForNothing) {
    open("popular", "popular");
    settle();
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(door->latestNewsTableView()->isHidden());
    EXPECT_TRUE(door->spinner()->isAnimating());
    EXPECT_TRUE(log->contains("No such news type - popular"));
}

TEST_F(NewsDoorScreenTest, TheFeatureDoorsPromoRowSchedulesTheBarOnlyWhileTheDoorLives) {
    server.get("/api/v1/feature/latest", Reply::json(feed(5, false)));
    open("feature", "latest");
    answer();
    // Loading the door may already have filled the promo row and moved the bar, so counting starts
    // again here.
    door->barUpdates = 0;
    auto promo = cell(3);
    EXPECT_EQ(door->livestreamPromoCell(), promo);
    // The update comes after a short delay: it has not happened 0.05 seconds after the fill, and
    // it has by 0.15.
    advance(0.05);
    EXPECT_EQ(door->barUpdates, 0);
    advance(0.1);
    EXPECT_EQ(door->barUpdates, 1);

    // A door that went away before the delay hears nothing.
    cell(3);
    // The weak pointer watches the door without keeping it alive. All three strong references
    // below have to be dropped while the update scheduled by the last fill is still pending; if
    // anything still held the door a second later, lock() would find it.
    std::weak_ptr<NewsDoorRecorder> weak = door;
    window->setRootViewController(nullptr);
    navigation.reset();
    door.reset();
    advance(1);
    EXPECT_FALSE(weak.lock());
}

TEST_F(NewsDoorScreenTest, OpenRowsStayOpenAcrossARefresh) {
    server.get("/api/v1/feature/latest", Reply::json(feed(8, false)));
    open("feature", "latest");
    answer();
    platform::KitRecorder::shared()->clear();
    auto table = door->latestNewsTableView();
    // The closed height is measured before the tap, as the row's open height is checked against it
    // and not against a fixed number.
    double closed = *door->heightForRowAtIndexPath(*table, IndexPath{0, 1});
    tap(1);
    EXPECT_EQ(door->rowIndex(), std::vector<long>{1});
    EXPECT_GT(*door->heightForRowAtIndexPath(*table, IndexPath{0, 1}), closed);
    EXPECT_EQ(bannerSizes(), std::vector<std::string>{"320x50"});
    // The flag is back to "NO" once the opened row has asked for its banner, so a later fill of
    // the same row does not ask again.
    EXPECT_EQ(door->loadAd(), "NO");
    runUntil([&] { return !calls("MarketingAnalytics", "trackAction").empty(); });
    EXPECT_EQ(calls("MarketingAnalytics", "trackAction")[0].arguments[0], Value("trackStoryBriefView"));

    // The new feed has another topic and fewer stories, so old and new rows can be told apart by
    // their text.
    server.get("/api/v1/feature/latest", Reply::json(feed(6, false, "other")));
    door->refresh();
    // Six stories and the live stream entry make 7. The first feed gave 9, so the condition cannot
    // hold before the new list has arrived.
    runUntil([&] { return door->latestNewsList().count() == 7; });
    settle();
    // Open rows are remembered by table row, not by story: row 1 stays open and now shows the
    // teaser of "other-0".
    EXPECT_EQ(door->rowIndex(), std::vector<long>{1});
    auto open = cell(1);
    EXPECT_FALSE(hidden(*open, Tags::kQuickViewTag));
    auto teaser = std::dynamic_pointer_cast<platform::UILabel>(open->viewWithTag(Tags::kQuickViewTag));
    EXPECT_NE(teaser->text().find("other-0"), std::string::npos);
    // A second tap closes only that row and asks for no banner.
    tap(2);
    tap(1);
    EXPECT_EQ(door->rowIndex(), std::vector<long>{2});
    // One banner came from opening row 1 and one from opening row 2. The refresh, the refill of
    // the open row and the closing tap added none.
    EXPECT_EQ(bannerSizes().size(), 2u);
}

TEST_F(NewsDoorScreenTest, WithTheQuickViewOffATapOpensTheItemAtOnceAndStillReports) {
    // With this setting a tap does not expand the row. The item is opened while the tapped row is
    // being filled, which is why the loop may have to ask for the cell itself.
    ZTRUser::sharedUser()->setQuickViewSetting(Value("NO"));
    server.get("/api/v1/feature/latest", Reply::json(feed(8, false)));
    open("feature", "latest");
    answer();
    platform::KitRecorder::shared()->clear();
    // Row 3 is left out because it holds the live stream promo. That entry also shifts what
    // follows: row 4 is story 2 and row 5 is story 3.
    struct Case {
        long row;
        const char* opened;
    } cases[] = {{1, "story latest-0 content_article"}, {2, "video latest-1"}, {4, "photos latest-2 3"},
                 {5, "story latest-3 content_media_post"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        door->opened.clear();
        tap(c.row);
        if (door->opened.empty()) cell(c.row);  // a row below the screen fills when it is asked for
        ASSERT_EQ(door->opened, std::vector<std::string>{c.opened});
        // No row may be left marked as open, and the tap flag has to be reset; otherwise a later
        // fill of the row could open the item again.
        EXPECT_TRUE(door->rowIndex().empty());
        EXPECT_EQ(door->rowTapped(), "NO");
    }
    // The reports may arrive after the taps, so the test waits until all four are in before
    // checking them.
    runUntil([&] { return calls("MarketingAnalytics", "trackAction").size() == 4; });
    for (const auto& call : calls("MarketingAnalytics", "trackAction"))
        EXPECT_EQ(call.arguments[0], Value("trackStoryBriefView"));
    EXPECT_EQ(bannerSizes(), (std::vector<std::string>{"320x50", "320x50", "320x50", "320x50"}));
}

TEST_F(NewsDoorScreenTest, SpecialRowsOpenWhatTheyStandFor) {
    struct Case {
        const char* newsType;
        const char* doorType;
        const char* path;
        long row;
        const char* opened;
    } cases[] = {
        {"feature", "latest", "/api/v1/feature/latest", 3, "live"},
        {"feature", "latest", "/api/v1/feature/latest", 7, "promo"},
        {"topic", "us", "/api/v1/topic/us", 3, "promo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.newsType);
        // A promo is put in the feed for the topic door and for the feature case that taps row 7.
        // The first case runs without one, showing that the live stream row does not depend on it.
        server.get(c.path, Reply::json(feed(10, std::string(c.newsType) == "topic" || c.row == 7, c.doorType)));
        open(c.newsType, c.doorType);
        answer();
        tap(c.row);
        EXPECT_EQ(door->opened, std::vector<std::string>{c.opened});
        EXPECT_TRUE(door->rowIndex().empty());
        door->opened.clear();
        // The hero row and the ad row are not items, so tapping them must open nothing.
        tap(0);
        tap(door->adPosition());
        EXPECT_TRUE(door->opened.empty());
    }
}

TEST_F(NewsDoorScreenTest, AReusedCellIsFullyResetBeforeItIsFilled) {
    // This item has a label, a related video and an in-depth link at once, so opening it shows the
    // optional views that the reset has to hide again.
    Value rich = Value::dictionary({{"typeName", "content_article"}, {"slug", "rich"}, {"hasLabel", "YES"},
                                    {"label", "EXCLUSIVE"}, {"articleVideo", "YES"}, {"articleVideoTitle", "Clip"},
                                    {"articleDepth", "YES"}, {"articleDepthTitle", "Depth"}});
    Value plain = Value::dictionary({{"typeName", "content_article"}, {"slug", "plain"}, {"hasLabel", "YES"},
                                     {"label", "NEW"}});
    server.get("/api/v1/feature/latest", Reply::json(feed(1, false)));
    open("feature", "latest");
    answer();
    // Replaces the loaded list with the two items, rich in row 1 and plain in row 2.
    setList(Value::array({rich, plain}));
    tap(1);
    auto reused = cell(1);
    // Checked before cleaning, so the matching loop below proves that cleanCell hid these views
    // and not that they were absent or hidden all along.
    for (long tag : {200, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212}) EXPECT_FALSE(hidden(*reused, tag)) << tag;
    // Cleans the filled cell as if it were about to serve row 2, without filling it afterwards, so
    // the bare result of the reset can be seen.
    door->cleanCell(*reused, IndexPath{0, 2}, true, "content_article");
    for (long tag : {200, 203, 204, 205, 206, 207, 208, 209, 210, 211, 212}) EXPECT_TRUE(hidden(*reused, tag)) << tag;
    for (long tag : {200, 201, 202, 203})
        EXPECT_EQ(std::dynamic_pointer_cast<platform::UILabel>(reused->viewWithTag(tag))->text(), "") << tag;
    EXPECT_EQ(std::dynamic_pointer_cast<platform::UILabel>(reused->viewWithTag(201))->numberOfLines(), 1);
    // Video and gallery cells keep their related-video button to the fill.
    auto video = ZTRNewsDoorPrototypes::makeItemCell("VideoCell", {});
    video->viewWithTag(211)->setHidden(false);
    // The button was shown by hand just before and must still be visible: for this type the reset
    // leaves tag 211 alone, unlike the article case above.
    door->cleanCell(*video, IndexPath{0, 1}, false, "content_video");
    EXPECT_FALSE(video->viewWithTag(211)->isHidden());
}

TEST_F(NewsDoorScreenTest, ThePhotoStripShowsAdCardsOpensPhotosAndSnapsToItems) {
    server.get("/api/v1/feature/latest", Reply::json(feed(1, false)));
    open("feature", "latest");
    answer();
    Value gallery = Value::dictionary(
        {{"typeName", "content_gallery"}, {"slug", "gal"}, {"hasLabel", "NO"},
         {"photos", Value::array({Value("http://img.example/a/p0.jpg"), Value("Ad Goes Here"),
                                  Value("http://img.example/a/p2.jpg"), Value("http://img.example/a/p3.jpg")})}});
    setList(Value::array({gallery}));
    // Cleared before the row is opened so that the last recorded banner belongs to this gallery.
    platform::KitRecorder::shared()->clear();
    tap(1);
    auto strip = std::dynamic_pointer_cast<ZTRQuickReadCollectionView>(cell(1)->viewWithTag(Tags::kMediaTag));
    ASSERT_TRUE(strip);
    // The strip carries the list entry of its gallery. Row 1 is entry 0, and the strip's own data
    // source calls use that to find the photos.
    EXPECT_EQ(strip->index(), 0);
    // The "Ad Goes Here" entry counts as an item of its own, so three photos and one ad give four.
    EXPECT_EQ(door->numberOfItemsInSection(*strip, 0), 4);
    auto card = door->cellForItemAtIndexPath(*strip, IndexPath{0, 1});
    // The ad card has a single subview in its image area, and the request made last is the photo
    // unit at 300x250, not the 320x50 banner of the opened row.
    EXPECT_EQ(card->viewWithTag(Tags::kStripImageTag)->subviews().size(), 1u);
    auto units = calls("AdServing", "loadBanner");
    ASSERT_FALSE(units.empty());
    EXPECT_EQ(units.back().arguments[0], Value("/7319/appaw-ztrnews/photos"));
    EXPECT_EQ(units.back().arguments[1], Value("300x250"));

    // Selecting the ad card opens nothing, so the one recorded entry belongs to item 2. It holds
    // the file name from the end of the photo's address; the closing 0 is not the photo's position
    // in the strip, which is 2.
    door->didSelectItemAtIndexPath(*strip, IndexPath{0, 1});
    door->didSelectItemAtIndexPath(*strip, IndexPath{0, 2});
    EXPECT_EQ(door->opened, std::vector<std::string>{"gallery gal p2.jpg 0"});

    struct Case {
        double proposed;
        double rest;
    } cases[] = {{0, 0}, {5, 0}, {300, 260}, {275, 275}, {600, 540}, {5000, 1110}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.proposed);
        // Each case starts from rest at 0, so the final offset depends on the proposed target
        // alone and not on the case before.
        strip->setContentOffset({0, 0});
        platform::CGPoint target{c.proposed, 0};
        door->scrollViewWillEndDragging(*strip, {0, 0}, target);
        // The drag's own target is set back to 0 for each proposal, and the strip is moved
        // separately. Its resting place is therefore read from the content offset after a second:
        // 5 falls back to 0, 300 to 260, while 275 stays where it is.
        EXPECT_EQ(target.x, 0);
        advance(1);
        // The expected offset is capped at the width of the strip's content, which matters for far
        // proposals such as 5000.
        EXPECT_EQ(strip->contentOffset().x, std::min(c.rest, strip->contentSize().width));
    }
}

TEST_F(NewsDoorScreenTest, TheBarChangesStyleOncePerCrossingAndOnEveryAppearance) {
    server.get("/api/v1/feature/latest", Reply::json(feed(8, false)));
    open("feature", "latest");
    answer();
    auto bar = navigation->navigationBar();
    auto table = door->latestNewsTableView();
    // The title artwork the bar shows; "none" when it was not restyled since it was cleared.
    auto artwork = [&] {
        for (const auto& view : bar->subviews())
            if (auto image = std::dynamic_pointer_cast<platform::UIImageView>(view); image && image->image())
                return image->image()->displayName();
        return std::string("none");
    };
    // The door opens at the top of the table, where the white artwork is used.
    EXPECT_EQ(artwork(), "header-latest-white-250x35-");
    struct Step {
        double y;
        const char* artwork;
    } steps[] = {{40, "header-latest-black-250x35-"}, {80, "none"}, {0, "header-latest-white-250x35-"},
                 {-10, "none"}, {90, "header-latest-black-250x35-"}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.y);
        // Clearing the artwork before each step is what makes "none" meaningful. Scrolling from 40
        // to 80 stays below the top area and must not restyle the bar, while 80 to 0 crosses back
        // and must.
        ZTRNavigationBarUtility::barImage(nullptr, bar);
        table->setContentOffset({0, s.y});
        door->scrollViewDidScroll(*table);
        EXPECT_EQ(artwork(), s.artwork);
        // Offset 0 belongs to the top area, as do the negative offsets of a pull.
        EXPECT_EQ(door->tableOffsetYIsTopArea(), s.y <= 0);
    }
    ZTRNavigationBarUtility::barImage(nullptr, bar);
    // The table is still at 90, so no crossing takes place. Appearing restyles the bar anyway,
    // with the black artwork that fits the current offset.
    door->viewWillAppear(false);
    EXPECT_EQ(artwork(), "header-latest-black-250x35-");
}

TEST_F(NewsDoorScreenTest, TheHeroBuildsTheParallaxOnceAndScrollingMovesAndBlursIt) {
    // Pictures come from this server: "/a/<crop>.png" on the first load, "/b/<crop>.png" after.
    auto pictured = [&](const std::string& folder) {
        std::string text = feed(4, false);
        std::string from = "http://img.example/";
        // The search resumes at the place just replaced, so the loop ends only because the
        // server's address does not contain the text being looked for.
        for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, from.size(), server.url("/" + folder + "/"));
        for (const char* crop : {"thumb", "small", "medium", "large_portrait", "medium_portrait",
                                 "enterprise_medium_portrait", "large_landscape", "cropped_landscape",
                                 "cropped_portrait"})
            server.get("/" + folder + "/" + crop + ".png", Reply::fixture("app/managers/promo.png", "image/png"));
        return text;
    };
    // The loader is installed before the door opens, as the background is built from a picture
    // that has to be fetched from the server.
    platform::HTTPImageLoader::install();
    server.get("/api/v1/feature/latest", Reply::json(pictured("a")));
    open("feature", "latest");
    answer();
    auto table = door->latestNewsTableView();
    table->layoutIfNeeded();
    // The download ends some time after the list has been shown, so the background has to be
    // waited for separately.
    runUntil([&] { return door->isBackgroundImageSet(); });
    auto background = door->parallaxScrollView();
    ASSERT_TRUE(background);
    const auto& layers = door->view()->subviews();
    auto at = [&](const std::shared_ptr<platform::UIView>& v) { return std::find(layers.begin(), layers.end(), v); };
    // Neighbouring positions in the subview list mean that nothing lies between the background and
    // the table drawn over it.
    EXPECT_EQ(at(background) + 1, at(table)) << "just below the table";
    // The picture in the hero row itself is fully transparent, so it does not cover the background
    // lying behind the table.
    EXPECT_EQ(door->heroImageView()->alpha(), 0);
    EXPECT_NE(door->heroImagePath().find("/a/"), std::string::npos);

    // The hero is 281.25 high, three quarters of the 375 width. At 100 the background moves 30,
    // and the blur is 100 / 281.25, about 0.36. At 400, beyond the hero's height, the background
    // follows the table one to one and the blur is held at 1. At -50 the blur is held at 0.
    struct Step {
        double y;
        double backgroundY;
        double blur;
    } steps[] = {{100, 30, 100 / 281.25}, {400, 400, 1}, {0, 0, 0}, {-50, -50, 0}};
    for (const auto& s : steps) {
        SCOPED_TRACE(s.y);
        table->setContentOffset({0, s.y});
        door->scrollViewDidScroll(*table);
        EXPECT_DOUBLE_EQ(door->heroImageViewHeight(), 281.25);
        EXPECT_DOUBLE_EQ(background->contentOffset().y, s.backgroundY);
        // Subview 1 of the background is the blurred picture and subview 0 the sharp one, so
        // raising the alpha of 1 hides the sharp picture beneath it.
        EXPECT_DOUBLE_EQ(background->subviews()[1]->alpha(), s.blur);
    }
    // Pulled down 50 points: the sharp picture grows from its middle.
    const auto& stretch = background->subviews()[0]->layer()->transform;
    double scale = 1 + 50 / 281.25;
    EXPECT_DOUBLE_EQ(stretch.m[0][0], scale);
    EXPECT_DOUBLE_EQ(stretch.m[1][1], scale);
    // The scale is about 1.178, so the picture grows by 50 points, and the shift is half of that
    // upwards, -25.
    EXPECT_DOUBLE_EQ(stretch.m[3][1], (281.25 * scale - 281.25) * -0.5);

    // A refresh with a new first picture changes the hero, not the background.
    table->setContentOffset({0, 0});
    server.get("/api/v1/feature/latest", Reply::json(pictured("b")));
    door->refresh();
    runUntil([&] {
        // The hero path changes when row 0 is filled again, which takes a layout pass after the
        // new list arrives. That is why the layout is part of the wait.
        table->layoutIfNeeded();
        return door->heroImagePath().find("/b/") != std::string::npos;
    });
    EXPECT_NE(door->heroImageView()->imageURL().find("/b/"), std::string::npos);
    // The same background object as before is expected, which shows that the refresh did not build
    // a second one.
    EXPECT_EQ(door->parallaxScrollView(), background);
}

TEST_F(NewsDoorScreenTest, TheSideMenuButtonsInsetsFollowTheScreenWidth) {
    struct Case {
        double width;
        double left, right;
    } cases[] = {{414, -20, 29}, {375, -16, 26}, {320, -16, 26}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        // Just the width varies between the cases; 320 and 375 share one pair of insets and 414
        // gets a wider one. The size has to be set before open(), which loads the view.
        platform::UIScreen::mainScreen()->setSize(c.width, 736);
        // The unknown door type loads its view without asking the server, so no reply has to be
        // prepared.
        open("popular", "popular");
        EXPECT_EQ(door->sidebarMenuImageInsets().left, c.left);
        EXPECT_EQ(door->sidebarMenuImageInsets().right, c.right);
        EXPECT_EQ(door->sidebarMenuImageInsets().top, 0);
        EXPECT_EQ(door->sidebarMenuImageInsets().bottom, 0);
    }
}

TEST_F(NewsDoorScreenTest, ShowRowsTakeTheirShowsLookAndItemRowsCarryTheirButtonsValues) {
    server.get("/api/v1/feature/latest", Reply::json(feed(1, false)));
    open("feature", "latest");
    answer();
    Value known = Value::dictionary({{"typeName", "content_show"}, {"slug", "qr-1"}, {"title", "Tonight"},
                                     {"topic", "quorrel_report"}});
    Value unknown = Value::dictionary({{"typeName", "content_show"}, {"slug", "x-1"}, {"title", "Later"},
                                       {"topic", "no_such_show"}});
    Value video = Value::dictionary({{"typeName", "content_video"}, {"slug", "v"}, {"videoPID", "pid-v"},
                                     {"is360", "false"}, {"hasLabel", "NO"}, {"titleText", "A clip"},
                                     {"permalink", "https://www.ztrnews.example/v"}, {"imagePath", "http://i/v.png"}});
    setList(Value::array({known, unknown, video}));

    auto show = cell(1);
    EXPECT_EQ(show->reuseIdentifier(), "twoShowCell");
    EXPECT_EQ(std::dynamic_pointer_cast<platform::UILabel>(show->viewWithTag(102))->text(), "QUORREL REPORT");
    EXPECT_EQ(std::dynamic_pointer_cast<platform::UILabel>(show->viewWithTag(103))->text(), "Tonight");
    ASSERT_TRUE(show->backgroundColor());
    auto quorrelRed = platform::UIColor::colorWithRed(124 / 255.0, 9 / 255.0, 9 / 255.0, 1);
    EXPECT_TRUE(show->backgroundColor()->isEqual(*quorrelRed));
    EXPECT_EQ(show->viewWithTag(101)->backgroundColor(), show->backgroundColor());
    // An untouched prototype serves as the baseline: a show without a known topic must keep its
    // background and have an empty show name, yet still show its title.
    auto plain = ZTRNewsDoorPrototypes::makeShowCell();
    auto other = cell(2);
    EXPECT_EQ(std::dynamic_pointer_cast<platform::UILabel>(other->viewWithTag(103))->text(), "Later");
    EXPECT_EQ(std::dynamic_pointer_cast<platform::UILabel>(other->viewWithTag(102))->text(), "");
    EXPECT_EQ(other->backgroundColor(), plain->backgroundColor());
    tap(1);
    EXPECT_EQ(door->opened, std::vector<std::string>{"show qr-1"});

    // The video row's bookmark is keyed by its video id, its share button carries what the sheet needs.
    auto row = cell(3);
    auto bookmark = std::dynamic_pointer_cast<ZTRButton>(row->viewWithTag(Tags::kBookmarkTag));
    ASSERT_TRUE(bookmark);
    // Row 3 is entry 2, and the button carries the entry's index.
    EXPECT_EQ(bookmark->index(), 2);
    EXPECT_EQ(bookmark->contentType(), "content_video");
    EXPECT_EQ(bookmark->slug(), "v");
    EXPECT_EQ(bookmark->videoPID(), "pid-v");
    EXPECT_EQ(bookmark->is360(), "false");
    ASSERT_TRUE(bookmark->imageForState(platform::UIControlStateNormal));
    EXPECT_EQ(bookmark->imageForState(platform::UIControlStateNormal)->displayName(), "bookmarks-red-27x27-");
    // The slug "v" differs from the id "pid-v", so the bookmark shows as on only if the fill looks
    // it up by the video id. The cell has to be asked for again, since the icon is chosen during
    // the fill.
    ZTRUser::saveBookmarkFile("pid-v", video, Value());
    bookmark = std::dynamic_pointer_cast<ZTRButton>(cell(3)->viewWithTag(Tags::kBookmarkTag));
    EXPECT_EQ(bookmark->imageForState(platform::UIControlStateNormal)->displayName(), "bookmarks-red-on-27x27-");
    auto share = std::dynamic_pointer_cast<ZTRButton>(row->viewWithTag(Tags::kShareTag));
    EXPECT_EQ(share->slug(), "v");
    EXPECT_EQ(share->contentType(), "content_video");
    EXPECT_EQ(share->permalink(), "https://www.ztrnews.example/v");
    EXPECT_EQ(share->itemTitle(), "A clip");
    EXPECT_EQ(share->promoImagePath(), "http://i/v.png");
}

TEST_F(NewsDoorScreenTest, OpenRowsFillTheirMediaByType) {
    server.get("/api/v1/feature/latest", Reply::json(feed(1, false)));
    open("feature", "latest");
    answer();
    using Extra = std::initializer_list<std::pair<const char*, const char*>>;
    // The extras are set after the common fields, so they can replace them. The list's backing
    // storage ends with the calling expression, which is why it is read here and not kept.
    auto item = [](const char* type, const char* slug, Extra extra) {
        Value v = Value::dictionary({{"typeName", type}, {"slug", slug}, {"hasLabel", "NO"}, {"videoPID", "pid"},
                                     {"is360", "true"}, {"permalink", "https://p/"}, {"titleText", "T"},
                                     {"imagePath", "notaurl"}});
        for (const auto& [key, value] : extra) v.set(key, value);
        return v;
    };
    setList(Value::array({
        item("content_video", "v", {{"videoDepth", "YES"}, {"videoDepthTitle", "VD"}, {"videoDepthSlug", "vds"}}),
        item("content_gallery", "g", {{"photoDepth", "YES"}, {"photoDepthTitle", "PD"}, {"photoDepthSlug", "pds"}}),
        item("content_article", "both", {{"articleVideo", "YES"}, {"articleVideoTitle", "AV"},
                                         {"articleVideoSlug", "avs"}, {"articleVideoPID", "avp"},
                                         {"articleDepth", "YES"}, {"articleDepthTitle", "AD"},
                                         {"articleDepthSlug", "ads"}}),
        item("content_article", "video", {{"articleVideo", "YES"}, {"articleVideoTitle", "AV"},
                                          {"articleVideoSlug", "avs"}, {"articleVideoPID", "avp"}}),
        item("content_media_post", "depth", {{"articleDepth", "YES"}, {"articleDepthTitle", "AD"},
                                             {"articleDepthSlug", "ads"}}),
    }));
    // "-" stands for a label that is absent, hidden or not a label at all, while an empty result
    // means a visible label without text.
    auto text = [](platform::UIView& host, long tag) {
        auto label = std::dynamic_pointer_cast<platform::UILabel>(host.viewWithTag(tag));
        return label && !label->isHidden() ? label->text() : std::string("-");
    };
    auto button = [](platform::UIView& host, long tag) {
        auto b = std::dynamic_pointer_cast<ZTRButton>(host.viewWithTag(tag));
        if (!b || b->isHidden()) return std::string("-");
        // Gives placeholder, video id, content type, index and 360 flag in one string, so "g|||1|"
        // means placeholder "g", index 1 and the rest empty.
        return b->placeholder() + "|" + b->videoPID() + "|" + b->contentType() + "|" + std::to_string(b->index()) +
               "|" + b->is360();
    };
    // An empty `media` skips that check, because videos and galleries put a preview or a photo
    // strip there instead of a label. With both extras (row 3) the in-depth link takes the media
    // label, and the related video button has an id but no placeholder; with a video alone (row 4)
    // the button also carries the slug "avs".
    struct Case {
        long row;
        std::string mediaTitle, media, inDepth, related, full;
    } cases[] = {
        {1, "VD", "", "vds|||0|", "-", "v|pid||0|true"},
        {2, "PD", "", "pds|||0|", "-", "g|||1|"},
        {3, "AV", "AD", "ads|||0|", "|avp||0|true", "both||content_article|0|"},
        {4, "AV", "-", "-", "avs|avp||0|true", "video||content_article|0|"},
        {5, "-", "AD", "ads|||0|", "-", "depth||content_media_post|0|"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // The rows stay open as the loop moves on, so the checks after it can still read the media
        // of rows 1 and 2.
        tap(c.row);
        auto row = cell(c.row);
        EXPECT_EQ(text(*row, Tags::kMediaTitleTag), c.mediaTitle);
        if (!c.media.empty()) {
            EXPECT_EQ(text(*row, Tags::kMediaTag), c.media);
        }
        EXPECT_EQ(button(*row, Tags::kInDepthTag), c.inDepth);
        EXPECT_EQ(button(*row, Tags::kRelatedVideoTag), c.related);
        EXPECT_EQ(button(*row, Tags::kFullItemTag), c.full);
        EXPECT_FALSE(hidden(*row, Tags::kQuickViewTag));
        for (long tag : {Tags::kBookmarkTag, Tags::kButtonRowTag, Tags::kShareTag, Tags::kBannerContainerTag})
            EXPECT_FALSE(hidden(*row, tag)) << tag;
    }
    // The video's preview: its still (no picture for an address that is not http) and its play button.
    auto video = cell(1)->viewWithTag(Tags::kMediaTag);
    ASSERT_FALSE(video->isHidden());
    auto play = std::dynamic_pointer_cast<ZTRButton>(video->viewWithTag(Tags::kPlayButtonTag));
    EXPECT_EQ(play->placeholder(), "v");
    EXPECT_EQ(play->videoPID(), "pid");
    EXPECT_EQ(play->permalink(), "https://p/");
    EXPECT_EQ(play->itemTitle(), "T");
    EXPECT_EQ(std::dynamic_pointer_cast<platform::UIImageView>(video->viewWithTag(Tags::kPreviewImageTag))->imageURL(),
              "notaurl");
    auto strip = std::dynamic_pointer_cast<ZTRQuickReadCollectionView>(cell(2)->viewWithTag(Tags::kMediaTag));
    ASSERT_TRUE(strip);
    EXPECT_FALSE(strip->isHidden());
    // The gallery is in row 2, entry 1, so a strip index of 0 here would point at the video.
    EXPECT_EQ(strip->index(), 1);
}

TEST_F(NewsDoorScreenTest, TheSectionsPromoRowShowsItsShortHeadlineInCapitals) {
    server.get("/api/v1/topic/us", Reply::json(feed(5, true, "us")));
    open("topic", "us");
    answer();
    auto promo = std::dynamic_pointer_cast<ZTRConditionalPromoTableViewCell>(cell(3));
    ASSERT_TRUE(promo);
    auto view = promo->conditionalPromoView();
    // Letters beyond ASCII are upper-cased too.
    EXPECT_EQ(view->promoHealine()->text(), "THE CAFÉ RACE");
    // The feed does carry a label, "Election Guide", but in this row it stays hidden and empty and
    // only the headline shows.
    EXPECT_TRUE(view->promoLabel()->isHidden());
    EXPECT_EQ(view->promoLabel()->text(), "");
    EXPECT_EQ(promo->contentView()->alpha(), 0.95);
    EXPECT_EQ(*door->heightForRowAtIndexPath(*door->latestNewsTableView(), IndexPath{0, 3}), 64);
}

TEST_F(NewsDoorScreenTest, APushedVideoOpensThePlayerByItsIdWithoutPermalinkOrTitle) {
    // The player's screens have to be registered before the door appears with the push values, or
    // there would be no player to present.
    ZTRPlayerScreens::registerInStoryboards();
    server.get("/api/v1/feature/latest", Reply::json(feed(3, false)));
    open("feature", "latest");
    answer();
    // The push values are set on a door that is already loaded, and the appearance that follows
    // acts on them. Just the video id is known then, so permalink and title reach the player as
    // empty texts.
    door->setFromPush("YES");
    door->setMpxPublicId("ZtrVid7003");
    door->viewWillAppear(false);
    advance(1);
    Value inputs = playerInputs(navigation->presentedViewController());
    ASSERT_TRUE(inputs.isDictionary());
    EXPECT_EQ(inputs["PID"], Value("ZtrVid7003"));
    EXPECT_EQ(inputs["permalink"], Value(""));
    EXPECT_EQ(inputs["vTitle"], Value(""));
    // Takes the player down and lets that finish, so it is not still presented when the fixture is
    // torn down.
    navigation->dismissViewControllerAnimated(false);
    advance(1);
}

TEST_F(NewsDoorScreenTest, ReopeningARowReplacesItsBanner) {
    // Makes banner requests succeed, so that the container really receives a view that could pile
    // up.
    platform::AdServingKit::shared()->setDefaultAnswer(platform::AdAnswer::ad());
    server.get("/api/v1/feature/latest", Reply::json(feed(3, false)));
    open("feature", "latest");
    answer();
    for (int round = 0; round < 2; ++round) {
        tap(1);
        advance(1);
        // Asks the table for the cell it is showing, not the cell() helper, which would fill the
        // row again and might not look at the container that got the banner.
        auto container = door->latestNewsTableView()->cellForRowAtIndexPath(IndexPath{0, 1})->viewWithTag(
            Tags::kBannerContainerTag);
        // In the second round the container still holds one view, although two banners have been
        // requested by then: the new one takes the place of the old.
        EXPECT_EQ(container->subviews().size(), 1u) << round;
        tap(1);
    }
    EXPECT_EQ(bannerSizes(), (std::vector<std::string>{"320x50", "320x50"}));
}

TEST_F(NewsDoorScreenTest, TheDoorReadsAsText) {
    platform::AdServingKit::shared()->setDefaultAnswer(platform::AdAnswer::ad());
    // The tall screen makes room for all rows at once, so the closed stories and the ad row at the
    // end are part of the text too.
    platform::UIScreen::mainScreen()->setSize(375, 3000);
    server.get("/api/v1/feature/latest", Reply::json(feed(6, false)));
    open("feature", "latest");
    answer();
    tap(1);
    tap(2);
    advance(1);
    std::string text = screenText();
    // Closed rows read as title and subtitle; open ones add the teaser, their media and buttons, and the banner.
    for (const char* part : {"Title of latest-0\n    2:30 AM Community\n    Body of latest-0.\n    [3] Read\n",
                             "Bookmark\n", "Share\n", "[ad 320x50 /7319/appaw-ztrnews/latest]",
                             "Play\n", "Watch\n", "Title of latest-3\n", "[ad 300x250 /7319/appaw-ztrnews/latest]"})
        EXPECT_NE(text.find(part), std::string::npos) << part;
    EXPECT_EQ(text.find("Body of latest-3"), std::string::npos) << "closed rows keep their teaser";
    // The numbers reach the buttons: [3] is the first row's "Read", [8] the video's "Watch".
    auto screen = platform::TextRenderer().render(window);
    // Both numbers must exist before their actions are run. If the layout of the rows changes, the
    // numbering shifts and these two have to follow it.
    ASSERT_TRUE(screen.target(3) && screen.target(8));
    EXPECT_TRUE(screen.target(3)->action());
    EXPECT_TRUE(screen.target(8)->action());
    EXPECT_EQ(door->opened, (std::vector<std::string>{"story latest-0 content_article", "video latest-1"}));
}

}  // namespace
}  // namespace ztr::test
