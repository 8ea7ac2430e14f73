#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Item.h"
#include "TodayServerManager.h"
#include "TodayViewController.h"
#include "UIImageView_ZTRToday.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/KeyedArchive.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Dispatch.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPError.h"
#include "platform/net/NetworkEngine.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIWindow.h"
#include "tests/widget/TodayWidgetTestSupport.h"

using platform::Value;

namespace ztr::test::today {
namespace controller_tests {

constexpr const char* kRundownPath = "/1.3/rundown/?device=phone&platform=ios";

// A one-pixel PNG.
const std::string& tinyPNG() {
    static const std::string bytes = [] {
        const unsigned char data[] = {0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49,
                                      0x48, 0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06,
                                      0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x44,
                                      0x41, 0x54, 0x78, 0x9c, 0x63, 0xf8, 0xcf, 0xc0, 0xf0, 0x1f, 0x00, 0x05, 0x00,
                                      0x01, 0xff, 0x89, 0x99, 0x3d, 0x1d, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e,
                                      0x44, 0xae, 0x42, 0x60, 0x82};
        return std::string(reinterpret_cast<const char*>(data), sizeof data);
    }();
    return bytes;
}

class TodayControllerTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        server.get("/live.png", Reply::text(tinyPNG(), 200, "image/png"));
        bundle = std::make_unique<TodayBundle>(server);
    }
    void TearDown() override {
        window.reset();
        controller.reset();
        bundle.reset();
        server.stop();
        PlatformTest::TearDown();
    }

    static std::vector<Value> feed(int count) {
        std::vector<Value> out;
        for (int i = 0; i < count; ++i)
            out.push_back(rundownEntry(i == count - 3 ? "live" : "dvr", "Headline " + std::to_string(i), std::to_string(i)));
        return out;
    }
    void serve(const Value& document) { server.get(kRundownPath, Reply::json(*platform::json::serialize(document))); }

    std::shared_ptr<TodayViewController> load() {
        controller = std::make_shared<TodayViewController>();
        context = std::make_shared<platform::NSExtensionContext>();
        controller->setExtensionContext(context);
        window = std::make_shared<platform::UIWindow>(platform::CGRectMake(0, 0, 320, 480));
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        return controller;
    }
    std::optional<platform::NCUpdateResult> update() {
        auto result = std::make_shared<std::atomic<int>>(-1);
        controller->widgetPerformUpdateWithCompletionHandler(
            [result](platform::NCUpdateResult r) { result->store(static_cast<int>(r)); });
        EXPECT_TRUE(runUntil([result] { return result->load() >= 0; }));
        if (result->load() < 0) return std::nullopt;
        return static_cast<platform::NCUpdateResult>(result->load());
    }
    std::vector<long> rows() {
        auto table = controller->itemTableView();
        std::vector<long> out;
        for (long s = 0; s < table->numberOfSections(); ++s) out.push_back(table->numberOfRowsInSection(s));
        return out;
    }
    void storeCache(const Value& root) {
        platform::UserDefaults::standard()->setObject(Value::data(*platform::archive::archive(root)),
                                                      "ZTRNEWS_TODAYWIDGET_ITEMS_USERDEFAULTS_KEY");
    }

    LoopbackServer server;
    std::unique_ptr<TodayBundle> bundle;
    std::shared_ptr<TodayViewController> controller;
    std::shared_ptr<platform::NSExtensionContext> context;
    std::shared_ptr<platform::UIWindow> window;
};

TEST_F(TodayControllerTest, FetchGivesTheTopLevelObjectOnlyForA200JSONObjectAndElseWhy) {
    struct Case {
        Reply reply;
        std::string reason;  // "" for the object
    };
    // One byte past the feeds' limit, though a rundown in every other way.
    std::string tooLong = *platform::json::serialize(rundownDocument(feed(6)));
    tooLong.insert(1, "\"padding\": \"" + std::string(platform::HTTPBodyLimits::kFeed + 1 - tooLong.size() - 15, 'x') + "\", ");
    ASSERT_EQ(tooLong.size(), platform::HTTPBodyLimits::kFeed + 1);
    std::vector<Case> cases = {
        {Reply::json("{\"navigation\": {}}"), ""},
        {Reply::json("[1, 2]"), "The rundown is not a JSON object."},
        {Reply::json("\"text\""), "The data couldn't be read because it isn't in the correct format."},
        {Reply::text("<html>not json</html>"), "The data couldn't be read because it isn't in the correct format."},
        {Reply::withStatus(204), "Request failed: no content (204)"},
        {Reply::withStatus(304), "Request failed: not modified (304)"},
        {Reply::json("{\"navigation\": {}}", 500), "Request failed: internal server error (500)"},
        {Reply::json("{\"navigation\": {}}", 201), "Request failed: created (201)"},
        {Reply::dropped(), "The network connection was lost."},
        {Reply::json(tooLong), "resource exceeds maximum size"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        server.get(kRundownPath, cases[i].reply);
        auto done = std::make_shared<std::atomic<int>>(0);
        auto got = std::make_shared<Value>();
        auto reason = std::make_shared<platform::ErrorPtr>();
        auto onMain = std::make_shared<std::atomic<bool>>(false);
        TodayServerManager::fetchRundown([done, got, reason, onMain](const Value& json, const platform::ErrorPtr& error) {
            *got = json;
            *reason = error;
            onMain->store(platform::RunLoop::main().isMainThread());
            done->fetch_add(1);
        });
        ASSERT_TRUE(runUntil([done] { return done->load() > 0; })) << i;
        EXPECT_EQ(got->isDictionary(), cases[i].reason.empty()) << i;
        if (cases[i].reason.empty()) {
            EXPECT_FALSE(*reason) << i;
        } else {
            ASSERT_TRUE(*reason) << i;
            EXPECT_NE((*reason)->localizedDescription().find(cases[i].reason), std::string::npos)
                << i << ": " << (*reason)->localizedDescription();
        }
        EXPECT_FALSE(onMain->load()) << i;
    }
}

TEST_F(TodayControllerTest, RowsFollowTheListSize) {
    struct Case {
        int entries;  // the feed's; the list holds entries - 2
        std::vector<long> expanded;
    };
    const std::vector<Case> cases = {{4, {0, 0}}, {5, {1, 2}}, {6, {1, 3}}, {9, {1, 3}}};
    for (const auto& c : cases) {
        serve(rundownDocument(feed(c.entries)));
        load();
        controller->widgetActiveDisplayModeDidChange(platform::NCWidgetDisplayMode::Expanded, {320, 480});
        ASSERT_EQ(update(), platform::NCUpdateResult::NewData);
        EXPECT_FALSE(controller->itemTableView()->isHidden());
        EXPECT_EQ(rows(), c.expanded) << c.entries;
        controller->widgetActiveDisplayModeDidChange(platform::NCWidgetDisplayMode::Compact, {320, 110});
        EXPECT_EQ(rows(), (std::vector<long>{c.expanded[0]})) << c.entries;
        platform::UserDefaults::standard()->removeObject(controller->userDefaultKey());
    }
}

TEST_F(TodayControllerTest, HeadersShowInExpandedModeEvenWithoutRows) {
    serve(rundownDocument(feed(3)));
    load();
    controller->widgetActiveDisplayModeDidChange(platform::NCWidgetDisplayMode::Expanded, {320, 480});
    ASSERT_EQ(update(), platform::NCUpdateResult::NewData);
    auto& table = *controller->itemTableView();
    EXPECT_EQ(controller->heightForHeaderInSection(table, 1), 28);
    EXPECT_EQ(controller->titleForHeaderInSection(table, 0), "LIVE");
    EXPECT_EQ(controller->titleForHeaderInSection(table, 1), "LATEST NEWS");
    EXPECT_EQ(table.separatorStyle(), platform::UITableViewCellSeparatorStyle::SingleLine);
    EXPECT_EQ(table.contentInset().top, 5);
    EXPECT_EQ(controller->preferredContentSize().height, 480);
    controller->widgetActiveDisplayModeDidChange(platform::NCWidgetDisplayMode::Compact, {320, 110});
    EXPECT_EQ(controller->heightForHeaderInSection(table, 0), 0);
    EXPECT_EQ(table.separatorStyle(), platform::UITableViewCellSeparatorStyle::None);
    EXPECT_EQ(table.contentInset().top, 18);
    EXPECT_TRUE(controller->moreStoriesButton()->isHidden());
}

TEST_F(TodayControllerTest, TapsOpenTheAppForDvrAndLiveRowsOnly) {
    std::vector<Value> entries = {
        rundownEntry("news", "Other", "n-1"),   rundownEntry("Live", "Capital", "cap"),
        rundownEntry("dvr", "Segment", "7"),    rundownEntry("live", "Live", "L"),
        rundownEntry("dvr", "Unread", "x"),     rundownEntry("dvr", "Unread", "y"),
    };
    serve(rundownDocument(entries));
    load();
    controller->widgetActiveDisplayModeDidChange(platform::NCWidgetDisplayMode::Expanded, {320, 480});
    ASSERT_EQ(update(), platform::NCUpdateResult::NewData);
    // The list: L, 7, cap, n-1.
    auto& table = *controller->itemTableView();
    table.layoutIfNeeded();
    struct Case {
        platform::IndexPath path;
        std::vector<std::string> opened;
    };
    const std::vector<Case> cases = {
        {{0, 0}, {"ztrnewsapp://ztrn"}},
        {{1, 0}, {"ztrnewsapp://ztrn/7"}},
        {{1, 1}, {}},
        {{1, 2}, {}},
    };
    for (const auto& c : cases) {
        std::size_t before = context->openedURLs().size();
        ASSERT_TRUE(table.select(c.path)) << c.path.section << "," << c.path.row;
        std::vector<std::string> opened(context->openedURLs().begin() + static_cast<long>(before),
                                        context->openedURLs().end());
        EXPECT_EQ(opened, c.opened) << c.path.section << "," << c.path.row;
        EXPECT_FALSE(table.indexPathForSelectedRow()) << "row stays selected";
    }
    controller->didClickMoreButton();
    EXPECT_EQ(context->openedURLs().back(), "ztrnewsapp://news");
}

TEST_F(TodayControllerTest, StoryIdsArePercentEncodedAsOnePathSegment) {
    Value entry = rundownEntry("dvr", "Seg", "a/b ?c");
    controller = std::make_shared<TodayViewController>();
    context = std::make_shared<platform::NSExtensionContext>();
    controller->setExtensionContext(context);
    controller->openItem(Item(entry));
    ASSERT_EQ(context->openedURLs().size(), 1u);
    EXPECT_EQ(context->openedURLs()[0], "ztrnewsapp://ztrn/a%2Fb%20%3Fc");
}

TEST_F(TodayControllerTest, CacheShowsAtLoadAndIsKeptByAShortUpdate) {
    serve(rundownDocument(feed(6)));
    load();
    ASSERT_EQ(update(), platform::NCUpdateResult::NewData);
    Value stored = platform::UserDefaults::standard()->objectForKey(controller->userDefaultKey());
    ASSERT_TRUE(stored.isData());

    serve(rundownDocument(feed(4)));
    ASSERT_EQ(update(), platform::NCUpdateResult::NewData);
    EXPECT_EQ(controller->itemList().size(), 2u);
    EXPECT_EQ(platform::UserDefaults::standard()->objectForKey(controller->userDefaultKey()).dataBytes(),
              stored.dataBytes());

    // A new showing reads it back, its texts measured anew.
    advance(2 * 3600);
    load();
    EXPECT_FALSE(controller->itemTableView()->isHidden());
    ASSERT_EQ(controller->itemList().size(), 4u);
    EXPECT_EQ(controller->itemList()[1].timeAgo, "2 hours ago");
}

TEST_F(TodayControllerTest, AnythingButDictionariesOfTextIsNoCache) {
    const std::vector<Value> roots = {
        Value("text"),
        Value::array({Value("x")}),
        Value::array({Value::dictionary({{"headline", Value(3)}})}),
        Value::dictionary({{"headline", Value("x")}}),
    };
    for (const auto& root : roots) {
        storeCache(root);
        load();
        EXPECT_FALSE(controller->loadCachedItems());
        EXPECT_TRUE(controller->itemTableView()->isHidden());
    }
    platform::UserDefaults::standard()->setObject(Value::data("not an archive"), "ZTRNEWS_TODAYWIDGET_ITEMS_USERDEFAULTS_KEY");
    load();
    EXPECT_FALSE(controller->loadCachedItems());
}

TEST_F(TodayControllerTest, AFailedUpdateReportsNoDataAndLeavesTheTableHidden) {
    server.get(kRundownPath, Reply::withStatus(500));
    load();
    EXPECT_EQ(update(), platform::NCUpdateResult::NoData);
    EXPECT_TRUE(controller->itemTableView()->isHidden());
}

// A rundown past the feeds' limit is not read whole: the update fails, says
// why, and the rows and the kept list stay those of the last good rundown.
TEST_F(TodayControllerTest, ARundownPastTheFeedsLimitFailsAndTheRowsStay) {
    serve(rundownDocument(feed(6)));
    load();
    controller->widgetActiveDisplayModeDidChange(platform::NCWidgetDisplayMode::Expanded, {320, 480});
    ASSERT_EQ(update(), platform::NCUpdateResult::NewData);
    const std::vector<long> shown = rows();
    const std::string firstHeadline = controller->itemList().at(0).headline;
    Value stored = platform::UserDefaults::standard()->objectForKey(controller->userDefaultKey());

    std::vector<Value> other;
    for (int i = 0; i < 9; ++i) other.push_back(rundownEntry("dvr", "Other " + std::to_string(i), "o" + std::to_string(i)));
    std::string tooLong = *platform::json::serialize(rundownDocument(other));
    tooLong.insert(1, "\"padding\": \"" + std::string(platform::HTTPBodyLimits::kFeed, 'x') + "\", ");
    server.get(kRundownPath, Reply::json(tooLong));
    auto outcome = std::make_shared<std::atomic<int>>(-1);
    auto reason = std::make_shared<platform::ErrorPtr>();
    controller->performUpdateWithReport([outcome, reason](platform::NCUpdateResult r, const platform::ErrorPtr& why) {
        *reason = why;
        outcome->store(static_cast<int>(r));
    });
    ASSERT_TRUE(runUntil([outcome] { return outcome->load() >= 0; }));
    EXPECT_EQ(outcome->load(), static_cast<int>(platform::NCUpdateResult::NoData));
    ASSERT_TRUE(*reason);
    EXPECT_EQ((*reason)->code(), platform::kURLErrorDataLengthExceedsMaximum);
    EXPECT_EQ(rows(), shown);
    EXPECT_EQ(controller->itemList().at(0).headline, firstHeadline);
    EXPECT_FALSE(controller->itemTableView()->isHidden());
    EXPECT_EQ(platform::UserDefaults::standard()->objectForKey(controller->userDefaultKey()).dataBytes(),
              stored.dataBytes());
}

TEST_F(TodayControllerTest, SizeThresholdsChooseTheLayout) {
    load();
    struct Case {
        double height;
        bool buttonShown;
        bool paddedTop;
    };
    const std::vector<Case> cases = {{353, true, false}, {352, false, true}, {111, false, true}, {110, false, false}};
    for (const auto& c : cases) {
        controller->viewWillTransitionToSize({320, c.height});
        EXPECT_EQ(!controller->moreStoriesButton()->isHidden(), c.buttonShown) << c.height;
        EXPECT_EQ(controller->expandedConstraints().front()->isActive(), c.buttonShown) << c.height;
        EXPECT_EQ(controller->compactConstraints().front()->isActive(), !c.buttonShown) << c.height;
        EXPECT_EQ(controller->tableTopConstraints().front()->isActive(), c.paddedTop) << c.height;
        EXPECT_EQ(controller->tableTopDefaultConstraints().front()->isActive(), !c.paddedTop) << c.height;
    }
    // Layout news, rotation too, is a debug line of the log, never printed past it.
    testing::internal::CaptureStderr();
    controller->willRotateToInterfaceOrientation(platform::UIInterfaceOrientation::LandscapeLeft, 0.3);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(log->contains("Orientation "));
}

TEST_F(TodayControllerTest, ImageLoadsSetPicturesOnTheMainQueueAndFailuresKeepThem) {
    server.get("/pic.png", Reply::text(tinyPNG(), 200, "image/png"));
    server.get("/drop.png", Reply::dropped());
    // Past the app's image limit: not read whole, it fails as a lost connection does.
    server.get("/huge.png", Reply::text(std::string(platform::ImageLoader::kMaximumImageBytes + 1, 'x'), 200, "image/png"));
    auto view = std::make_shared<platform::UIImageView>();
    UIImageView_ZTRToday::imageFromServerURL(view, server.url("/pic.png"));
    ASSERT_TRUE(runUntil([view] { return view->image() != nullptr; }));
    std::size_t asked = 1;
    for (const char* failing : {"/drop.png", "/huge.png"}) {
        UIImageView_ZTRToday::imageFromServerURL(view, server.url(failing));
        ASSERT_TRUE(server.waitForRequests(++asked)) << failing;
        // Done once no transfer is left and nothing waits on the pool or the main queue.
        EXPECT_TRUE(runUntil([] {
            return platform::detail::NetworkEngine::shared().activeTransfers() == 0 &&
                   platform::poolTasksInFlight() == 0 && platform::RunLoop::main().drain() == 0;
        }));
        EXPECT_TRUE(view->image()) << failing;
    }
    UIImageView_ZTRToday::imageFromServerURL(view, "not a url");
    EXPECT_TRUE(view->image());
}

TEST_F(TodayControllerTest, ABodyThatIsNoPictureClearsTheImage) {
    server.get("/pic.png", Reply::text(tinyPNG(), 200, "image/png"));
    server.get("/error.html", Reply::text("<html>gone</html>", 404, "text/html"));
    auto view = std::make_shared<platform::UIImageView>();
    UIImageView_ZTRToday::imageFromServerURL(view, server.url("/pic.png"));
    ASSERT_TRUE(runUntil([view] { return view->image() != nullptr; }));
    UIImageView_ZTRToday::imageFromServerURL(view, server.url("/error.html"));
    EXPECT_TRUE(runUntil([view] { return view->image() == nullptr; }));
}

}  // namespace controller_tests
}  // namespace ztr::test::today
