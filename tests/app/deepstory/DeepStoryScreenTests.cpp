/*
 * Runs the phone and tablet deep story controllers inside a real navigation stack and checks their
 * layout, paging, alerts, navigation, ads and sharing. A test first calls serve() to script the
 * feed by start index, then open() builds the screen and pushes it, and waitForSpinner() lets the
 * first page arrive before anything is checked. Screens that a story opens are replaced by
 * recording controllers, so a test can compare the inputs they were given. The fixture's server,
 * log, navigation stack and window are shared by the helpers, and the tablet fixture adds its own
 * device setup on top of the phone one.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/components/ZTRButton.h"
#include "common/utilities/ZTRDeviceUtility.h"
#include "common/utilities/ZTRScreenLookup.h"
#include "main/ZTRUser.h"
#include "deepstory/ZTRDeepStoryScreens.h"
#include "deepstory/ZTRDeepStoryViewController.h"
#include "deepstory/ZTRDeepStoryViewController_iPad.h"
#include "links/ZTRScreenInputs.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollectionViewLayoutAttributes.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"
#include "player/ZTRPlayerScreens.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/PlayerInputsTestSupport.h"
#include "tests/app/links/LinkTestSupport.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::IndexPath;
using platform::Value;
using Phone = ZTRDeepStoryViewController;
using Pad = ZTRDeepStoryViewController_iPad;

namespace ztr::test {
namespace {

// The last path segment is the slug that open() sets on the screen. starts() compares this with
// the request path alone, so it must not contain a query.
constexpr const char* kDeepStoryScreenPath = "/api/v1/deepstory/tide-lines/";

// A deep story pushed on a navigation stack in the key window, against the
// loopback feed; the screens a story opens are recording stand-ins.
// Also records the story, gallery and player inputs a deep story gives.
class DeepStoryOpenedScreen : public RecordingLinkScreen,
                              public ZTRStoryScreenInputs,
                              public ZTRGalleryScreenInputs,
                              public VODPlayerViewControllerInputs {
public:
    using RecordingLinkScreen::RecordingLinkScreen;
    // These setters store their argument under a fixed key in the inherited set, which the tests
    // compare as a whole dictionary. A setter that records one more key therefore breaks the
    // expectations of the stories that reach it.
    void setBlackBar(bool on) override { set.set("blackBar", on); }
    void setSlugFromDeepStory(const std::string& value) override { set.set("slugFromDeepStory", value); }
    void setSlugForIndepthAd(const std::string& value) override { set.set("slugForIndepthAd", value); }
    void setOriginNewsType(const std::string& value) override { set.set("originNewsType", value); }
    void setOriginDoorType(const std::string& value) override { set.set("originDoorType", value); }
    // Keeps the number of photos rather than the list, so an expected dictionary can stay short.
    // The cast to long matches the 6L used in the expectations.
    void setPhotosList(const Value& list) override { set.set("photosCount", static_cast<long>(list.count())); }
    void setIndex(long index) override { set.set("index", index); }
    // Stored as the Value it arrives in, with no conversion, so a test can tell a boolean false
    // from a string such as a 360 format name.
    void setIs360(const Value& value) override { set.set("is360", value); }
    void setContentType(const Value& value) override { set.set("contentType", value); }
};

// Owns the screen's surroundings as members, because the controller under test needs its stack and
// window to stay alive after open() returns.
class DeepStoryScreenTest : public ManagerTest {
protected:
    // The base fixture comes first, then the real deep story screens, then the recording ones they
    // open. Lookup by storyboard and identifier in open() depends on these registrations.
    void SetUp() override {
        ManagerTest::SetUp();
        ZTRDeepStoryScreens::registerInStoryboards();
        // Phone and tablet use different storyboards for articles, media posts and galleries,
        // while the one player entry serves both. A story type that opens a new screen needs its
        // pair added here.
        for (auto [storyboard, identifier] : std::vector<std::pair<const char*, const char*>>{
                 {"ZTRNews", "ArticleAsset"}, {"ZTRNews", "Mediapost"}, {"VODPlayer", "VODPlayerVC"}, {"ZTRPhotos", "Gallery"},
                 {"ZTRNews_iPad", "ArticleAsset_iPad"}, {"ZTRNews_iPad", "MediapostAsset_iPad"},
                 {"ZTRPhotos_iPad", "GalleryAsset_iPad"}}) {
            // The joined name, such as "ZTRNews/ArticleAsset", is what the recording screen
            // reports as its class name, and top() is compared with it.
            std::string name = std::string(storyboard) + "/" + identifier;
            // The factory copies the name because it runs long after this loop pass has ended, and
            // it builds a fresh recording screen per call, so recorded inputs do not leak from one
            // tap to the next.
            platform::UIStoryboard::registerController(storyboard, identifier,
                                                       [name] { return std::make_shared<DeepStoryOpenedScreen>(name); });
        }
    }
    // The storyboard registry is static and would outlive the test, so it is emptied before the
    // base fixture is taken down.
    void TearDown() override {
        platform::UIStoryboard::removeAllForTesting();
        ManagerTest::TearDown();
    }

    // Answers each page by its start index; a start without a fixture is a 500.
    void serve(std::vector<std::pair<std::string, std::string>> pages) {
        // The handler holds its own copy of the pages, since requests arrive after serve() has
        // returned. Calling serve() again in the same test changes the answers for later requests.
        server.get(kDeepStoryScreenPath, [pages](const RecordedRequest& request) {
            // Matching the whole "&start=" suffix keeps start 16 from being taken for start 6. It
            // relies on start being the last query parameter.
            for (const auto& [start, fixture] : pages)
                if (request.query.ends_with("&start=" + start)) return Reply::fixture("deepstory/" + fixture, "application/json");
            // Leaving a start out of the list is how a test makes that page fail.
            return Reply::withStatus(500);
        });
    }
    // The start indexes the screen asked for, in order.
    std::vector<std::string> starts() const {
        // Takes what follows the last equals sign, so a query ending in "&limit=6&start=12" yields
        // "12". Like serve(), this needs start to come last. Requests for other paths are skipped.
        std::vector<std::string> found;
        for (const auto& request : server.requests())
            if (request.path == kDeepStoryScreenPath) found.push_back(request.query.substr(request.query.rfind('=') + 1));
        return found;
    }

    // Builds the screen from its storyboard, configures it, then pushes it above an empty opener
    // in a visible window. Returns null when the lookup gives nothing or a different class, so
    // callers assert on the result. A second call in the same test replaces the opener, stack and
    // window with new ones.
    template <class Screen>
    std::shared_ptr<Screen> open(const char* storyboard, const char* identifier, bool hideImage = false) {
        auto screen = std::dynamic_pointer_cast<Screen>(ZTRScreenLookup::screen(storyboard, identifier));
        // A non-fatal check, because GoogleTest's ASSERT macros need a function that returns void.
        // The null return below does the stopping instead.
        EXPECT_TRUE(screen);
        if (!screen) return nullptr;
        // The slug and the back button flag are set before the push, so they are in place when the
        // view loads and the first request is made.
        screen->setSlug("tide-lines");
        if (hideImage) screen->setShouldHideImageInBackButton(true);
        opener = std::make_shared<platform::UIViewController>();
        navigation = platform::UINavigationController::withRootViewController(opener);
        screenWindow = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
        screenWindow->setRootViewController(navigation);
        screenWindow->makeKeyAndVisible();
        // The window and root controller settle first, so the push that follows happens on a stack
        // that is already on screen.
        settle();
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Waits for the first page to finish, whether it succeeded or failed. The ASSERT leaves this
    // helper and not the calling test, so a timeout is reported while the test carries on.
    void waitForSpinner(const std::shared_ptr<platform::UIActivityIndicatorView>& spinner) {
        ASSERT_TRUE(runUntil([&] { return !spinner->isAnimating(); }));
        advance(1);  // alerts and banners in place
    }
    // Returns null both when nothing is presented and when the presented controller is not an
    // alert, such as a player or a share sheet.
    template <class Screen>
    std::shared_ptr<platform::UIAlertController> alertOn(const std::shared_ptr<Screen>& screen) {
        return std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
    }
    template <class Screen>
    void dismissAlert(const std::shared_ptr<Screen>& screen) {
        screen->dismissViewControllerAnimated(false);
        advance(1);
    }
    static std::string labelText(const std::shared_ptr<platform::UIView>& cell, long tag) {
        auto label = std::dynamic_pointer_cast<platform::UILabel>(cell ? cell->viewWithTag(tag) : nullptr);
        if (!label) return "<none>";
        return label->attributedText() ? label->attributedText()->string() : label->text();
    }
    // Real controllers report their class name and recording ones their "storyboard/identifier"
    // name, so one string comparison covers both. An empty stack gives an empty string.
    std::string top() const {
        auto screen = navigation->topViewController();
        return screen ? screen->className() : "";
    }
    // Counts the page views recorded so far. Tests that need a difference take a reading first and
    // compare with it later.
    static long pageViews() {
        return static_cast<long>(platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackState").size());
    }
    // The banner a container holds once the controller placed it.
    static std::shared_ptr<platform::AdBannerView> bannerIn(const std::shared_ptr<platform::UIView>& container) {
        // Looks at the first subview alone. Null means no banner has been placed yet, or that the
        // first subview is something else.
        if (!container || container->subviews().empty()) return nullptr;
        return std::dynamic_pointer_cast<platform::AdBannerView>(container->subviews().front());
    }

    std::shared_ptr<platform::UIViewController> opener;
    std::shared_ptr<platform::UINavigationController> navigation;
    std::shared_ptr<platform::UIWindow> screenWindow;
};

// ---- iPhone ------------------------------------------------------------------------------------

TEST_F(DeepStoryScreenTest, PhoneLoadsBySlugAndLaysOutItsRows) {
    serve({{"0", "tide-lines-phone-first.json"}});
    auto screen = open<Phone>("ZTRDeepStory", "DeepStory");
    ASSERT_TRUE(screen);
    auto table = screen->deepStoryTableView();
    // Before the first page is handled the table stays hidden behind the running spinner; the same
    // table is checked again as visible after the wait.
    EXPECT_TRUE(table->isHidden());
    EXPECT_TRUE(screen->activityIndicator()->isAnimating());
    waitForSpinner(screen->activityIndicator());
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_TRUE(server.requests()[0].query.ends_with("&limit=6&start=0"));
    EXPECT_FALSE(table->isHidden());
    EXPECT_EQ(screen->permalink(), Value("https://www.ztrnews.example/feature/tide-lines"));
    EXPECT_EQ(pageViews(), 1);
    EXPECT_EQ(platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackState")[0].arguments[0],
              Value("Deep Story Door"));

    // 6 stories: title, banner, 6 stories, load more, ad.
    ASSERT_EQ(table->numberOfRowsInSection(0), 10);
    // The title row depends on the screen size: half the root view plus 80, so a view 600 points
    // high gives a row of 380. The other expected heights are fixed.
    double rootHeight = screen->view()->frame().size.height;
    struct Row {
        long row;
        double height;
        const char* badge;  // nullptr: hidden
    } rows[] = {
        {0, rootHeight / 2 + 80, nullptr}, {1, 70, nullptr},
        {2, 127, nullptr},  // a title longer than 3 lines is cut to 3
        {3, 85, " VIDEO"},   {5, 85, " PHOTOS"}, {6, 85, nullptr}, {8, 50, nullptr}, {9, 300, nullptr},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.row);
        EXPECT_EQ(screen->heightForRowAtIndexPath(*table, IndexPath::indexPathForRow(r.row, 0)), r.height);
        // Rows 2 to 7 are the six stories. Title, banner, load more and ad rows have no badge to
        // look at, so their check ends with the height.
        if (r.row < 2 || r.row > 7) continue;
        auto cell = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(r.row, 0));
        auto badge = std::dynamic_pointer_cast<platform::UILabel>(cell->viewWithTag(Phone::kItemBadgeTag));
        ASSERT_TRUE(badge);
        EXPECT_EQ(badge->isHidden(), r.badge == nullptr);
        if (r.badge) {
            // Drops the first three bytes, which the icon takes up, leaving the word with its
            // leading space. A change of icon may need a different offset.
            EXPECT_EQ(badge->attributedText()->string().substr(3), r.badge);  // after the icon
        }
    }
    auto title = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(0, 0));
    EXPECT_EQ(labelText(title, Phone::kTitleLabelTag), "Tide Lines");
    EXPECT_TRUE(title->viewWithTag(Phone::kTitleUnderlineTag));

    // Both banners, once each, with the collection's targeting.
    struct Ad {
        long row;
        long tag;
        platform::AdSize size;
    } ads[] = {{1, Phone::kBannerContainerTag, platform::kAdSizeBanner},
               {9, Phone::kAdContainerTag, platform::kAdSizeMediumRectangle}};
    // The small banner sits in row 1 and the medium rectangle in the last row. They differ in size
    // and container tag but must carry the same ad unit, content address and targeting.
    for (const auto& ad : ads) {
        SCOPED_TRACE(ad.row);
        auto cell = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(ad.row, 0));
        // The banner is placed after the cell has been returned, so time has to pass before the
        // container is inspected.
        advance(1);
        auto banner = bannerIn(cell->viewWithTag(ad.tag));
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->adSize(), ad.size);
        EXPECT_EQ(banner->adUnitID(), "/7319/appaw-ztrnews/in-depth/deep-story");
        EXPECT_EQ(banner->request()->contentURL(), "https://www.ztrnews.example/feature/tide-lines");
        Value targeting = banner->request()->customTargeting();
        EXPECT_EQ(targeting["collection"], Value("tide-lines"));
        EXPECT_EQ(targeting["ptype"], Value("Deep Story"));
        // Asking for the same row again mimics a table reloading it. The container must still hold
        // a single banner afterwards, which shows the repeated request did not stack a second one.
        screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(ad.row, 0));
        advance(1);
        EXPECT_EQ(cell->viewWithTag(ad.tag)->subviews().size(), 1u);
    }

    // The front end reads the title, the stories and the paging control.
    auto text = platform::TextRenderer().render().text;
    for (const char* part : {"Tide Lines", "The Ferry at Dawn", "DEC 11", "VIDEO"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
}

TEST_F(DeepStoryScreenTest, PhonePagesBySixAndAFailedPageIsAskedAgain) {
    // Start 12 is left out on purpose, so the third page request gets the 500 reply.
    serve({{"0", "tide-lines-phone-first.json"}, {"6", "tide-lines-phone-later.json"},
           {"18", "tide-lines-phone-later.json"}});
    auto screen = open<Phone>("ZTRDeepStory", "DeepStory");
    ASSERT_TRUE(screen);
    waitForSpinner(screen->activityIndicator());
    auto table = screen->deepStoryTableView();
    // Baseline after the first page, used at the end to show that the later pages added nothing.
    long views = pageViews();

    // Taps the load more button and waits until the row count changes or something is presented,
    // so one helper covers both a successful and a failed page. Its ASSERTs leave the lambda and
    // not the test.
    auto loadMore = [&] {
        // The load more row is second to last, with the ad below it: of 10 rows it is row 8, and
        // it moves down as stories are added.
        auto cell = screen->cellForRowAtIndexPath(*table, IndexPath::indexPathForRow(table->numberOfRowsInSection(0) - 2, 0));
        auto button = std::dynamic_pointer_cast<platform::UIButton>(cell->viewWithTag(Phone::kLoadMoreButtonTag));
        ASSERT_TRUE(button);
        long rows = table->numberOfRowsInSection(0);
        button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
        ASSERT_TRUE(runUntil([&] { return table->numberOfRowsInSection(0) != rows || screen->presentedViewController(); }));
        advance(1);
    };
    loadMore();
    // The start advances by the page size of six, while the later fixture adds three stories, so
    // the 10 rows become 13.
    EXPECT_EQ(screen->startPage(), 6u);
    EXPECT_EQ(table->numberOfRowsInSection(0), 13);

    // Page 12 fails: the list stays, the error shows, and the next tap asks 12 again.
    loadMore();
    auto alert = alertOn(screen);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request error");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
    // The start is still that of the last page that loaded. That is what makes the next tap
    // compute 6 + 6 and ask for 12 again.
    EXPECT_EQ(screen->startPage(), 6u);
    EXPECT_EQ(table->numberOfRowsInSection(0), 13);
    // The alert must be gone before the next loadMore(), whose wait would otherwise end at once
    // because something is still presented.
    dismissAlert(screen);

    // Page 12 now has an answer. Starts 0 and 6 are dropped, as the list already holds them and
    // must not request them again.
    serve({{"12", "tide-lines-phone-later.json"}, {"18", "tide-lines-phone-later.json"}});
    loadMore();
    loadMore();
    // The two 12s are the failed request and its retry. With two more pages of three stories, the
    // rows go from 13 to 19.
    EXPECT_EQ(starts(), (std::vector<std::string>{"0", "6", "12", "12", "18"}));
    for (const auto& request : server.requests()) EXPECT_NE(request.query.find("&limit=6&"), std::string::npos);
    EXPECT_EQ(screen->startPage(), 18u);
    EXPECT_EQ(table->numberOfRowsInSection(0), 19);
    EXPECT_EQ(pageViews(), views);  // later pages report no page view
}

TEST_F(DeepStoryScreenTest, PhoneFirstPageFailuresStopTheSpinnerAndKeepTheScreenEmpty) {
    // A server error and an empty data list both leave the screen without a collection, but they
    // raise alerts with different titles.
    struct Case {
        const char* name;
        Reply reply;
        const char* alert;  // the one alert up
    } cases[] = {
        {"server error", Reply::withStatus(500), "Request error"},
        {"not found", Reply::json(R"({"response":{"data":[]}})"), "Message"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed before open(), because the push starts the first request. The new reply takes
        // over from the one of the previous case.
        server.get(kDeepStoryScreenPath, c.reply);
        auto screen = open<Phone>("ZTRDeepStory", "DeepStory");
        ASSERT_TRUE(screen);
        waitForSpinner(screen->activityIndicator());
        EXPECT_TRUE(screen->deepStoryTableView()->isHidden());
        EXPECT_TRUE(screen->collection().isNone());
        auto alert = alertOn(screen);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.alert);
        // An alert can itself present another, so this makes sure the failure was not reported
        // twice.
        EXPECT_FALSE(alert->presentedViewController());
        // Share does nothing before a first page.
        dismissAlert(screen);
        screen->shareAction();
        advance(1);
        EXPECT_FALSE(screen->presentedViewController());
    }
}

TEST_F(DeepStoryScreenTest, PhoneOpensEachStoryByItsType) {
    serve({{"0", "tide-lines-phone-first.json"}});
    auto screen = open<Phone>("ZTRDeepStory", "DeepStory");
    ASSERT_TRUE(screen);
    waitForSpinner(screen->activityIndicator());
    auto table = screen->deepStoryTableView();
    // Taps all ten rows, with expectations that follow the row layout: story n is in row n + 1, so
    // story-4 is in row 5 and has index 3 in the gallery list. The title row opens the first
    // story, as row 2 does. An empty set means the inputs are not compared, and an empty log text
    // means the log is not searched.
    struct Case {
        long row;
        const char* pushed;     // top of the stack afterwards
        const char* presented;  // what the screen presents
        Value set;              // what the opened screen was given
        const char* log;
    } cases[] = {
        {0, "ZTRNews/ArticleAsset", "", Value::dictionary({{"slug", "story-1"}, {"doorType", "Indepth"}, {"blackBar", true}, {"slugFromDeepStory", "tide-lines"}}), ""},
        {1, "ZTRDeepStoryViewController", "", {}, ""},
        {2, "ZTRNews/ArticleAsset", "", Value::dictionary({{"slug", "story-1"}, {"doorType", "Indepth"}, {"blackBar", true}, {"slugFromDeepStory", "tide-lines"}}), ""},
        {3, "ZTRDeepStoryViewController", "VODPlayer/VODPlayerVC",
         Value::dictionary({{"PID", "ZtrTide2"},
                            {"permalink", "https://www.ztrnews.example/news/story-2"},
                            {"vTitle", "The Ferry at Dawn"},
                            {"doorType", "indepth"},
                            {"slug", "tide-lines"},
                            {"is360", false},
                            {"contentType", "content_video"}}),
         ""},
        {4, "ZTRDeepStoryViewController", "Error Message", {}, ""},
        // The whole list of the collection goes along, with the story's place in it.
        {5, "ZTRPhotos/Gallery", "",
         Value::dictionary({{"slug", "story-4"}, {"photosCount", 6L}, {"index", 3L}, {"blackBar", true}}), ""},
        {6, "ZTRNews/Mediapost", "", Value::dictionary({{"slug", "story-5"}, {"blackBar", true}}), ""},
        {7, "ZTRDeepStoryViewController", "", {}, "No such asset"},
        {8, "ZTRDeepStoryViewController", "", {}, ""},
        {9, "ZTRDeepStoryViewController", "", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        // Cleared per row, so a message left by an earlier tap cannot satisfy this one.
        log->clear();
        table->select(IndexPath::indexPathForRow(c.row, 0));
        advance(1);
        EXPECT_EQ(top(), c.pushed);
        auto presented = screen->presentedViewController();
        std::string shown;
        // An alert is identified by its title and any other presented controller by its class
        // name. The message check applies to the unavailable video, the one case here that expects
        // an alert.
        if (auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(presented)) {
            shown = alert->title();
            EXPECT_EQ(alert->message(), "This video is not available.");
        } else if (presented) {
            shown = presented->className();
        }
        EXPECT_EQ(shown, c.presented);
        // A player is presented while articles, galleries and media posts are pushed, so the
        // opened screen is looked for in both places. The cast gives null when the deep story
        // itself is still on top.
        auto opened = std::dynamic_pointer_cast<RecordingLinkScreen>(presented ? presented : navigation->topViewController());
        if (!c.set.isNone()) {
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->set, c.set);
        }
        if (*c.log) {
            EXPECT_TRUE(log->contains(c.log));
        }
        // Undoes the presentation or push, so the next row is tapped from the deep story with
        // nothing in front of it.
        if (presented) screen->dismissViewControllerAnimated(false);
        if (navigation->topViewController() != screen) {
            // The push's own disappearance used the flag up.
            EXPECT_FALSE(screen->linkAsset());
            navigation->popViewControllerAnimated(false);
        }
        advance(1);
    }
}

TEST_F(DeepStoryScreenTest, PhoneScrollingMovesTheBackdropAndSlidesTheBarAway) {
    serve({{"0", "tide-lines-phone-first.json"}, {"6", "tide-lines-phone-later.json"}});
    auto screen = open<Phone>("ZTRDeepStory", "DeepStory");
    ASSERT_TRUE(screen);
    waitForSpinner(screen->activityIndicator());
    auto table = screen->deepStoryTableView();
    auto bar = navigation->navigationBar();
    double rootHeight = screen->view()->frame().size.height;
    double barHeight = bar->frame().size.height;
    // A fixed content height makes the bottom offset known: 3000 less the table's height.
    table->setContentSize({table->frame().size.width, 3000});
    auto backdrop = screen->backdrop();
    auto share = navigation->topViewController()->navigationItem()->rightBarButtonItem()->customView();

    // The steps build on one another and must stay in order, because the bar moves by the change
    // in offset and the alpha follows the bar's earlier position. With a bar 44 high, going from
    // 10 to 30 moves it from 10 to -10, while the alpha becomes 1 - 10/43. At the bottom the bar
    // stops at -23. Scrolling above the top brings it back to 20 at once, and the alpha catches up
    // one event later.
    struct Step {
        double offset;
        double barY;
        double shareAlpha;  // from the bar's place before the event
    } steps[] = {
        {0, 20, 1},
        {10, 10, 1},
        {30, -10, 1 - 10 / (barHeight - 1)},
        {3000 - table->frame().size.height, -(barHeight - 21), 1 - 30 / (barHeight - 1)},
        {-5, 20, 0},
        {-6, 20, 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.offset);
        // Setting the offset runs the scroll handling straight away, which is why the checks
        // follow without any wait.
        table->setContentOffset({0, s.offset});
        EXPECT_DOUBLE_EQ(bar->frame().origin.y, s.barY);
        EXPECT_DOUBLE_EQ(share->alpha(), s.shareAlpha);
        double r = ZTRDeepStoryBackdrop::scrollRatio(s.offset, rootHeight);
        // The ratio comes from the backdrop's own function, so this checks how it is applied: x
        // stays at 150 and y is 30 times the ratio, for example 15 at a ratio of 0.5.
        EXPECT_EQ(backdrop->backgroundScrollView()->contentOffset(), (platform::CGPoint{150, 30 * r}));
        // The handler must store the offset after each event, since the next movement of the bar
        // is measured from it.
        EXPECT_EQ(screen->previousScrollViewYOffset(), s.offset);
    }
}

TEST_F(DeepStoryScreenTest, PhoneSharesTheCollection) {
    serve({{"0", "tide-lines-phone-first.json"}});
    auto screen = open<Phone>("ZTRDeepStory", "DeepStory");
    ASSERT_TRUE(screen);
    waitForSpinner(screen->activityIndicator());
    screen->shareAction();
    advance(1);
    auto sheet = std::dynamic_pointer_cast<platform::UIActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->activityItems().size(), 2u);
    EXPECT_EQ(sheet->activityItems()[0], Value("Tide Lines"));
    // Opening the sheet is enough to record one share action; the test picks no activity in it.
    auto shares = platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackAction");
    ASSERT_EQ(shares.size(), 1u);
    EXPECT_EQ(shares[0].arguments[1]["socialShareType"], Value(""));
}

// ---- iPad --------------------------------------------------------------------------------------

TEST(DeepStoryPadLayoutTest, CellCountsAndTheAdPlaceFollowTheOrientation) {
    // In these cases portrait shows all the latest stories, while landscape cuts them to a
    // multiple of four: 11 gives 8, 5 gives 4 and 2 gives 0. The ad takes position 1 in portrait
    // and 2 in landscape, pushing later cards back by one. It is left out when too few cards come
    // before it or follow it, as with one card in portrait or two in landscape.
    struct Case {
        long count;
        bool landscape;
        long latest;
        std::vector<long> cards;  // -1: the ad
    } cases[] = {
        {11, false, 11, {}},
        {11, true, 8, {}},
        {5, false, 5, {0, -1, 1, 2, 3, 4}},
        {5, true, 4, {0, 1, -1, 2, 3, 4}},
        {1, false, 1, {0}},
        {2, true, 0, {0, 1}},
        {2, false, 2, {0, -1, 1}},
        {0, false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.count) + (c.landscape ? " landscape" : " portrait"));
        EXPECT_EQ(Pad::latestCellCount(c.count, c.landscape), c.latest);
        // The rows with 11 stories test the latest count alone. An empty card list for zero
        // stories is a real expectation and is still compared.
        if (c.count > 5 && c.cards.empty()) continue;
        std::vector<long> cards;
        // The cell count includes the ad. Its position has no highlight index, and value_or()
        // turns that into the -1 used in the table.
        for (long p = 0; p < Pad::highlightsCellCount(c.count, c.landscape); ++p)
            cards.push_back(Pad::highlightIndex(p, c.count, c.landscape).value_or(-1));
        EXPECT_EQ(cards, c.cards);
    }
}

class DeepStoryPadScreenTest : public DeepStoryScreenTest {
protected:
    void SetUp() override {
        DeepStoryScreenTest::SetUp();
        // The device is switched before its name is copied to the shared user, so the name is read
        // under the tablet setup. Both have to happen before a test opens a screen.
        usePad();
        ZTRUser::sharedUser()->setDeviceName(ZTRDeviceUtility::deviceName());
    }
    // Serves the given fixture as the first page and a shared one for start 6. A failed lookup is
    // passed on as null for the caller to assert on.
    std::shared_ptr<Pad> openPad(const char* fixture, bool hideImage = false) {
        serve({{"0", fixture}, {"6", "tide-lines-tablet-later.json"}});
        auto screen = open<Pad>("ZTRDeepStory_iPad", "DeepStory_iPad", hideImage);
        if (screen) waitForSpinner(screen->activityIndicator());
        return screen;
    }
    // Lists the item counts in section order: title, latest, load more, then highlights when there
    // are any.
    static std::vector<long> counts(const std::shared_ptr<Pad>& screen) {
        auto view = screen->deepStoryCollectionView();
        std::vector<long> found;
        for (long s = 0; s < view->numberOfSections(); ++s) found.push_back(view->numberOfItemsInSection(s));
        return found;
    }
};

// Follows one screen from portrait to landscape, so the second half depends on the cells and
// banners made in the first.
TEST_F(DeepStoryPadScreenTest, SectionsCardsAndHeadersInBothOrientations) {
    auto screen = openPad("tide-lines-tablet-first.json");
    ASSERT_TRUE(screen);
    auto view = screen->deepStoryCollectionView();
    EXPECT_EQ(pageViews(), 1);
    // The 6 in the last section is five highlights plus the ad.
    EXPECT_EQ(counts(screen), (std::vector<long>{1, 11, 1, 6}));
    EXPECT_EQ(labelText(screen->cellForItemAtIndexPath(*view, IndexPath::indexPathForItem(0, 0)), Pad::kTitleLabelTag),
              "Tide Lines");
    EXPECT_EQ(labelText(screen->cellForItemAtIndexPath(*view, IndexPath::indexPathForItem(1, 1)), Pad::kLatestTitleTag),
              "Latest 2");

    // With the ad at position 1 in portrait, highlight n sits at position n + 1 from there on. The
    // action text depends on the kind of story.
    struct Card {
        long position;
        const char* title;   // "" for the ad
        const char* action;
    } cards[] = {{0, "Highlight 0", "Read Story"}, {1, "", ""},  {2, "Highlight 1", "Play Video"},
                 {3, "Highlight 2", "12 Photos"},   {4, "Highlight 3", "Read Story"}, {5, "Highlight 4", "Read Story"}};
    for (const auto& c : cards) {
        SCOPED_TRACE(c.position);
        auto cell = screen->cellForItemAtIndexPath(*view, IndexPath::indexPathForItem(c.position, 3));
        // An empty title marks the ad's position, where there are no card labels to read and the
        // banner is checked instead.
        if (!*c.title) {
            advance(1);
            auto banner = bannerIn(cell->viewWithTag(Pad::kAdContainerTag));
            ASSERT_TRUE(banner);
            EXPECT_EQ(banner->adSize(), platform::kAdSizeMediumRectangle);
            EXPECT_EQ(banner->request()->customTargeting()["ptype"], Value("Deep Story"));
            continue;
        }
        EXPECT_EQ(labelText(cell, Pad::kCardTitleTag), c.title);
        EXPECT_EQ(labelText(cell, Pad::kCardActionTag), c.action);
    }
    for (long section : {0, 1, 2, 3}) {
        SCOPED_TRACE(section);
        auto size = screen->referenceSizeForHeaderInSection(*view, *view->collectionViewLayout(), section);
        // Title and load more sections get a header of zero size, but a header view is still
        // handed out for them, with empty text.
        bool titled = section == 1 || section == 3;
        platform::CGSize expected = titled ? platform::CGSize{view->frame().size.width, 80} : platform::CGSize{0, 0};
        EXPECT_EQ(*size, expected);
        auto header = std::dynamic_pointer_cast<ZTRDeepStoryCollectionHeaderView>(screen->viewForSupplementaryElementOfKind(
            *view, platform::UICollectionElementKindSectionHeader, IndexPath::indexPathForItem(0, section)));
        ASSERT_TRUE(header);
        EXPECT_EQ(header->sectionTitle()->text(), section == 1 ? "Latest" : section == 3 ? "Highlights" : "");
    }
    auto text = platform::TextRenderer().render().text;
    for (const char* part : {"Tide Lines", "Latest", "Latest 1", "Load More"})
        EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;

    // Rotation: hidden, relaid out, then back over 0.125 s.
    platform::UIView::clearRecordedAnimations();
    ASSERT_TRUE(platform::UIApplication::sharedApplication()->rotateToInterfaceOrientation(
        platform::UIInterfaceOrientation::LandscapeLeft, 0));
    // Rotation cuts the latest stories from 11 to 8, while the highlights still fill six cells
    // with the ad moved to position 2.
    EXPECT_EQ(counts(screen), (std::vector<long>{1, 8, 1, 6}));
    auto animations = platform::UIView::recordedAnimations();
    ASSERT_FALSE(animations.empty());
    // The last recorded animation is the fade back in, which is why the view's alpha is read after
    // time has passed.
    EXPECT_EQ(animations.back().duration, 0.125);
    advance(1);
    EXPECT_EQ(view->alpha(), 1);
    auto ad = screen->cellForItemAtIndexPath(*view, IndexPath::indexPathForItem(2, 3));
    // A fresh container: a reused one that holds the portrait banner asks for none.
    for (const auto& old : ad->viewWithTag(Pad::kAdContainerTag)->subviews()) old->removeFromSuperview();
    ad = screen->cellForItemAtIndexPath(*view, IndexPath::indexPathForItem(2, 3));
    advance(1);
    auto banner = bannerIn(ad->viewWithTag(Pad::kAdContainerTag));
    ASSERT_TRUE(banner);
    // The landscape ad carries the content address alone.
    EXPECT_EQ(banner->request()->contentURL(), "https://www.ztrnews.example/feature/tide-lines");
    EXPECT_TRUE(banner->request()->customTargeting()["ptype"].isNone());
}

TEST_F(DeepStoryPadScreenTest, LoadMoreIsLatchedAndTapsOpenByType) {
    auto screen = openPad("tide-lines-tablet-first.json");
    ASSERT_TRUE(screen);
    auto view = screen->deepStoryCollectionView();

    // Taps on the cell and its button while a page is on its way ask once.
    server.get(std::string(kDeepStoryScreenPath) + "?" + server.requests()[0].query.substr(
                   0, server.requests()[0].query.rfind('=') + 1) + "6",
               Reply::fixture("deepstory/tide-lines-tablet-later.json", "application/json").hold());
    // Item 0 of section 2 is the load more cell. The reply for start 6 is held back, so the screen
    // stays in its loading state during the taps that follow.
    view->select(IndexPath::indexPathForItem(0, 2));
    // Makes sure the first request has reached the server, so the next taps really fall within a
    // page load.
    ASSERT_TRUE(server.waitForHeld(1));
    view->select(IndexPath::indexPathForItem(0, 2));
    auto loadMoreCell = screen->cellForItemAtIndexPath(*view, IndexPath::indexPathForItem(0, 2));
    auto button = std::dynamic_pointer_cast<platform::UIButton>(loadMoreCell->viewWithTag(Pad::kLoadMoreViewTag));
    ASSERT_TRUE(button);
    // The button inside the cell is a second way to ask for a page and must respect the same latch
    // as a tap on the cell.
    button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_TRUE(screen->isLoading());
    server.release();
    ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }));
    // One request for 6 in spite of three taps. The later fixture adds one story, so the 11 become
    // 12.
    EXPECT_EQ(starts(), (std::vector<std::string>{"0", "6"}));
    EXPECT_EQ(counts(screen)[1], 12);

    // Each tap gives the item first and the section second. Item 3 of the highlights is the third
    // highlight, because the ad takes up position 1 before it.
    struct Case {
        IndexPath tap;
        const char* top;
        const char* presented;
    } cases[] = {
        {IndexPath::indexPathForItem(0, 0), "ZTRDeepStoryViewController_iPad", ""},
        {IndexPath::indexPathForItem(1, 3), "ZTRDeepStoryViewController_iPad", ""},  // the ad
        {IndexPath::indexPathForItem(0, 1), "ZTRNews_iPad/ArticleAsset_iPad", ""},
        {IndexPath::indexPathForItem(1, 1), "ZTRDeepStoryViewController_iPad", "VODPlayer/VODPlayerVC"},
        {IndexPath::indexPathForItem(3, 1), "ZTRNews_iPad/MediapostAsset_iPad", ""},
        {IndexPath::indexPathForItem(4, 1), "ZTRNews_iPad/MediapostAsset_iPad", ""},  // "content_mediapost"
        {IndexPath::indexPathForItem(3, 3), "ZTRPhotos_iPad/GalleryAsset_iPad", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.top);
        view->select(c.tap);
        advance(1);
        EXPECT_EQ(top(), c.top);
        auto presented = screen->presentedViewController();
        EXPECT_EQ(presented ? presented->className() : "", c.presented);
        // Returns to the deep story before the next tap, whichever way the last screen was opened.
        if (presented) screen->dismissViewControllerAnimated(false);
        if (navigation->topViewController() != screen) navigation->popViewControllerAnimated(false);
        advance(1);
    }
    // The slug of the last story tapped, the gallery highlight, stays selected after its screen is
    // closed, so this value depends on the order of the cases.
    EXPECT_EQ(screen->selectedSlug(), "story-32");
}

TEST_F(DeepStoryPadScreenTest, ThePlayButtonPlaysItsVideoAs360) {
    // Comes after SetUp(), so the real player takes over the identifier from the recording one.
    // The test needs it to see what the player makes of its inputs.
    ZTRPlayerScreens::registerInStoryboards();
    auto screen = openPad("tide-lines-tablet-first.json");
    ASSERT_TRUE(screen);
    // The button itself carries the video: its placeholder ends up in the log line, and its PID
    // and 360 value go to the player.
    auto button = std::make_shared<ZTRButton>();
    button->setPlaceholder("around-the-harbour");
    button->setVideoPID("ZtrVid360");
    button->setIs360("360-stereo");
    screen->playVideo(button);
    advance(1);
    Value inputs = playerInputs(screen->presentedViewController());
    ASSERT_TRUE(inputs.isDictionary());
    EXPECT_EQ(inputs["PID"], Value("ZtrVid360"));
    EXPECT_EQ(inputs["is360"], Value("360-stereo"));
    // The button gives no such flag; the player reports it after receiving the text "360-stereo",
    // which is passed on unchanged.
    EXPECT_EQ(inputs["plays360"], Value(true));
    EXPECT_TRUE(log->contains("Video: around-the-harbour with PID: ZtrVid360"));
    screen->dismissViewControllerAnimated(false);
    advance(1);
}

TEST_F(DeepStoryPadScreenTest, ALaterPageNotFoundKeepsTheLatchAndOtherFailuresShowRequestError) {
    auto screen = openPad("tide-lines-tablet-first.json");
    ASSERT_TRUE(screen);
    std::string query = server.requests()[0].query;
    // Keeps the first request's path and query up to the start value, so adding a number gives the
    // exact address of one later page.
    std::string prefix = std::string(kDeepStoryScreenPath) + "?" + query.substr(0, query.rfind('=') + 1);

    server.get(prefix + "6", Reply::withStatus(500));
    screen->loadMoreLatest();
    ASSERT_TRUE(runUntil([&] { return !screen->isLoading(); }));
    advance(1);
    auto alert = alertOn(screen);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request error");
    // After a server error the latch is released and the stories already shown are kept.
    EXPECT_EQ(counts(screen)[1], 11);
    dismissAlert(screen);

    // The reply is placed at 12 because the tablet's start has moved past 6 by now, whereas the
    // phone asks for a failed page again.
    server.get(prefix + "12", Reply::json(R"({"response":{"data":[]}})"));
    screen->loadMoreLatest();
    ASSERT_TRUE(runUntil([&] { return screen->presentedViewController() != nullptr; }));
    // Allows time for a second alert to turn up, so that the title check means something.
    advance(2);
    alert = alertOn(screen);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Message");  // the manager's own, no second one
    EXPECT_TRUE(screen->isLoading());
    dismissAlert(screen);
    screen->loadMoreLatest();
    advance(1);
    // With the latch still held, the last call sends nothing. The three requests are those for 0,
    // 6 and 12.
    EXPECT_EQ(server.requests().size(), 3u);
}

TEST_F(DeepStoryPadScreenTest, WithoutHighlightsThreeSectionsAndTheBarTitleImage) {
    // The flag given to openPad() decides whether the bar shows its title image, so the two values
    // are opposites.
    struct Case {
        bool hide;
        bool titleImage;
    } cases[] = {{false, true}, {true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hide);
        auto screen = openPad("tide-lines-tablet-no-highlights.json", c.hide);
        ASSERT_TRUE(screen);
        EXPECT_EQ(counts(screen), (std::vector<long>{1, 2, 1}));
        bool image = false;
        // open() builds a new navigation controller for each case, so an image from the previous
        // bar cannot be counted here.
        for (const auto& sub : navigation->navigationBar()->subviews())
            if (std::dynamic_pointer_cast<platform::UIImageView>(sub)) image = true;
        EXPECT_EQ(image, c.titleImage);
        EXPECT_EQ(screen->shareBarBtnItem(), screen->navigationItem()->rightBarButtonItem());
    }
}

TEST_F(DeepStoryPadScreenTest, TheTitleBannerAndTheShareSheet) {
    auto screen = openPad("tide-lines-tablet-no-highlights.json");
    ASSERT_TRUE(screen);
    auto view = screen->deepStoryCollectionView();
    // On the tablet the small banner sits inside the title cell, while the phone gives it a row of
    // its own.
    auto title = screen->cellForItemAtIndexPath(*view, IndexPath::indexPathForItem(0, 0));
    advance(1);
    auto banner = bannerIn(title->viewWithTag(Pad::kTitleBannerTag));
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->adSize(), platform::kAdSizeBanner);
    EXPECT_EQ(banner->adUnitID(), "/7319/appaw-ztrnews/in-depth/deep-story");
    EXPECT_EQ(banner->request()->customTargeting()["collection"], Value("tide-lines"));
    EXPECT_EQ(banner->request()->customTargeting()["ptype"], Value("Deep Story"));
    EXPECT_EQ(banner->request()->contentURL(), "https://www.ztrnews.example/feature/tide-lines");

    screen->shareAction();
    advance(1);
    // The sheet is looked for on the navigation controller here, while the phone test finds it on
    // the screen itself.
    auto sheet = std::dynamic_pointer_cast<platform::UIActivityViewController>(navigation->presentedViewController());
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->activityItems()[0], Value("Tide Lines"));
    // A popover needs an anchor, and it must be the share button. The check is skipped when the
    // sheet has no popover.
    if (auto popover = sheet->popoverPresentationController()) {
        EXPECT_EQ(popover->barButtonItem(), screen->shareBarBtnItem());
    }
}

}  // namespace
}  // namespace ztr::test
