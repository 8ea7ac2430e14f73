/*
 * Builds the small app that the story tests run in and offers helpers to serve feeds, wait for
 * loads and read back what the screens did. SetUp() registers the storyboard scenes, stubs outside
 * pages and pictures, and puts a navigation controller with a plain root screen into a visible
 * window. TearDown() undoes the process-wide registrations, so they do not leak into the next
 * test. The waiting helpers run the main loop until work is idle, and the reading helpers query
 * the kit recorder, the web view's load records or the rendered window.
 */
#include "tests/app/story/StoryScreenTestSupport.h"

#include "ads/ZTRAdvertisements.h"
#include "ads/native/ZTRNativeAdPool.h"
#include "browser/ZTRExternalLinkViewController.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StringUtils.h"
#include "platform/kits/AdServingKit.h"
#include "platform/net/NetworkEngine.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/WKWebView.h"
#include "story/article/ZTRArticleViewController.h"
#include "story/article/ZTRMediapostViewController.h"

using platform::Value;

namespace ztr::test {

void StoryScreenTest::SetUp() {
    // The base fixture goes first, since the steps below build on it, and is torn down last.
    ManagerTest::SetUp();
    platform::UIApplication::sharedApplication()->setDelegate(appDelegate);
    ZTRArticleViewController::registerInStoryboards();
    ZTRMediapostViewController::registerInStoryboards();
    // Outside pages come from here, never from the network.
    platform::WKWebView::setPageLoader([](const platform::HTTPRequest& request, auto completion) {
        // The page repeats the requested URL, so a test can tell which address was opened.
        std::string page = "<html><head><title>Outside</title></head><body><p>" + request.url + "</p></body></html>";
        // The completion runs in a later turn of the main queue, as a real load would; both values
        // are copied because this callback has returned by then.
        platform::DispatchQueue::main()->async([completion, page] { completion(page, nullptr); });
    });
    ZTRExternalLinkViewController::registerInStoryboard();

    auto png = platform::files::read(std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/images/native-ad.png");
    // A failed assertion here leaves SetUp() early with no window built. GoogleTest then skips the
    // test body but still calls TearDown().
    ASSERT_TRUE(png);
    image = *png;
    for (const char* path : {"/images/photo.png", "/images/still.png", "/images/tide.png", "/images/ad.png"})
        server.get(path, Reply::text(image, 200, "image/png"));
    platform::AdServingKit::shared()->setDefaultNativeContent(platform::AdServingKit::makeNativeContent(
        "Ride the evening ferry", "Harbor Ferries", server.url("/images/ad.png"), 3600));

    // The plain root screen is what tests return to with popToRootViewControllerAnimated.
    door = std::make_shared<platform::UIViewController>();
    navigation = platform::UINavigationController::withRootViewController(door);
    window = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    settle();
}

void StoryScreenTest::TearDown() {
    platform::UIStoryboard::removeAllForTesting();
    platform::WKWebView::setPageLoader(nullptr);
    platform::UIApplication::sharedApplication()->setDelegate(nullptr);
    ManagerTest::TearDown();
}

std::string StoryScreenTest::storyFixture(const std::string& name) const {
    auto text = platform::files::read(std::string(ZTR_TEST_FIXTURES_DIR) + "/app/story/" + name);
    // A missing fixture marks the test as failed but does not stop it; the caller goes on with an
    // empty string.
    EXPECT_TRUE(text) << "missing fixture " << name;
    std::string out = text.value_or("");
    std::string base = server.url("");
    // Replaces each SERVER mark with the test server's address, so "SERVER/images/tide.png"
    // becomes a URL on that server. The search resumes behind the inserted text, so an address
    // that itself contained the mark could not cause an endless loop.
    for (auto at = out.find("SERVER"); at != std::string::npos; at = out.find("SERVER", at + base.size()))
        out.replace(at, 6, base);
    return out;
}

Value StoryScreenTest::storyFeed(const std::string& name) const { return json(storyFixture(name)); }

void StoryScreenTest::serve(const std::string& path, const Value& feed) {
    server.get(path, Reply::json(platform::json::serialize(feed).value_or("")));
}

std::shared_ptr<platform::UIViewController> StoryScreenTest::instantiate(const std::string& identifier) {
    return platform::UIStoryboard::storyboardWithName("ZTRNews")->instantiateViewControllerWithIdentifier(identifier);
}

// A screen whose spinner does not exist yet counts as still waiting. The assertion leaves just
// this helper, so a timeout is recorded while the calling test runs on.
void StoryScreenTest::waitForFirstAnswer(ZTRFeedDetailBaseViewController& screen) {
    ASSERT_TRUE(runUntil([&] {
        auto spinner = screen.activityIndicatorView();
        return spinner && !spinner->isAnimating();
    }));
}

void StoryScreenTest::settleLoads() {
    auto& network = platform::detail::NetworkEngine::shared();
    auto pool = ZTRAdvertisements::sharedAd()->nativeAdPool();
    const char* space = ZTRFeedDetailBaseViewController::kNativeAdSpace;
    // Idle needs all three counts at zero, because a fetched ad can still be waiting for its
    // picture after the other counts have dropped.
    auto idle = [&] {
        return network.activeTransfers() == 0 && pool->fetchingCount(space) == 0 && pool->pendingImageDownloads() == 0;
    };
    // Idle over a few turns of the loop: a finished step may start the next one just after it.
    for (int turn = 0; turn < 3; ++turn) {
        settle();
        ASSERT_TRUE(runUntil(idle));
        // The condition is never true, so the loop runs for the full 0.002 seconds and gives
        // follow-up work a chance to start before the next idle check.
        platform::RunLoop::main().runUntil([] { return false; }, 0.002);
    }
    settle();
}

std::vector<platform::KitCall> StoryScreenTest::calls(const char* kit, const char* operation) {
    return platform::KitRecorder::shared()->calls(kit, operation);
}

std::vector<std::string> StoryScreenTest::pageViews() {
    std::vector<std::string> names;
    for (const auto& call : calls("MarketingAnalytics", "trackState")) names.push_back(call.arguments[0].stringValue());
    return names;
}

std::size_t StoryScreenTest::readEvents() {
    std::size_t count = 0;
    // The comparison adds one for each matching event and zero for the others.
    for (const auto& call : calls("InstallAttribution", "trackEvent")) count += call.arguments[0] == Value("ReadArticle");
    return count;
}

std::shared_ptr<platform::UIAlertController> StoryScreenTest::presentedAlert(
    const std::shared_ptr<platform::UIViewController>& by) {
    // Presentation needs time to pass before the alert can be seen. The result is null both when
    // nothing is presented and when it is something other than an alert.
    advance(1);
    return std::dynamic_pointer_cast<platform::UIAlertController>(by->presentedViewController());
}

std::string StoryScreenTest::loadedPage(ZTRWebContentView& body) {
    const auto& loads = body.contentWebView()->loads();
    // Walks back from the newest load and skips records of other kinds, so a link tapped after the
    // page was loaded does not hide the page's HTML.
    for (auto it = loads.rbegin(); it != loads.rend(); ++it)
        if (it->kind == platform::WebLoadRecord::Kind::HTMLString) return it->html;
    return "";
}

std::string StoryScreenTest::renderedScreen() { return platform::TextRenderer().render(window).text; }

}  // namespace ztr::test
