/*
 * Builds the surroundings a show screen test runs in and gives it ways to open screens and look at
 * the result. SetUp writes the settings, has the singletons start over, registers the screens and
 * serves the sample feeds. A test then calls openShowsMenu or show, which put a container in the
 * key window and point navigation at the stack to watch. opened searches that stack for a
 * recording screen, so it gives null until one of the two has run, while showTargets reads the
 * server's request log.
 */
#include "tests/app/shows/ShowsScreenTestSupport.h"

#include "common/utilities/ZTRDeviceUtility.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRShowsManager.h"
#include "platform/foundation/Singleton.h"
#include "shell/ZTRFrontContentNavigationController.h"
#include "shows/ZTRShowsMenuViewController.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "shell/ZTRShellScreens.h"

using platform::Value;

namespace ztr::test {

void ShowsScreenTest::SetUp() {
    ManagerTest::SetUp();
    Value settings = makeSettings();
    // Each show title maps to its list of sub-items. Dossary Files has an empty list, which covers
    // a show with none.
    settings["Menu"].set("Shows", json(R"({
        "ZTR Night Desk": ["Latest Clips", "Full Episodes", "Interviews", "By Ways", "On Twitter"],
        "ZTR Sun Row": ["Latest Clips", "The Rundown", "Side Stage", "Saturday", "The News Room", "Encore"],
        "Quorrel Report": ["This Week", "Recent", "Quorrel Report Overtime", "Extras", "Archive", "On Twitter"],
        "Capitol Table": ["Latest Clips", "Full Episodes", "Sunday Line-up", "On Twitter"],
        "Verandah Hour": ["Latest Clips", "Nature Clips", "Galleries", "On Twitter"],
        "Dossary Files": []})"));
    writeSettings(settings);
    auto kitSettings = platform::files::read(std::string(ZTR_SOURCE_DIR) + "/app/resources/KitSettings.plist");
    // A failed ASSERT returns from SetUp here, so the next line never dereferences an empty read
    // result.
    ASSERT_TRUE(kitSettings);
    ASSERT_TRUE(platform::files::writeAtomically(bundle->file("KitSettings.plist"), *kitSettings));
    // The settings are read again with the shows menu in them.
    platform::resetSingletonsForTesting();
    // The user is fetched after the reset, so the device name lands on the instance the test goes
    // on to use.
    ZTRUser::sharedUser()->setDeviceName(ZTRDeviceUtility::deviceName());
    ZTRShellScreens::registerInStoryboards();
    ZTRShowScreens::registerInStoryboards();
    platform::UIStoryboard::registerController("VODPlayer", "VODPlayerVC",
                                               [] { return std::make_shared<ShowsRecordingPlayer>(); });
    for (auto [storyboard, identifier] : std::vector<std::pair<const char*, const char*>>{
             {"ZTRNews", "ArticleAsset"}, {"ZTRNews_iPad", "ArticleAsset_iPad"}, {"ZTRPhotos", "Gallery"},
             {"ZTRPhotos_iPad", "GalleryAsset_iPad"}}) {
        // The name has the form "ZTRNews/ArticleAsset" and tells a test which scene was opened.
        // The factory captures it by value because this variable is gone by the time a screen is
        // made.
        std::string name = std::string(storyboard) + "/" + identifier;
        platform::UIStoryboard::registerController(storyboard, identifier,
                                                   [name] { return std::make_shared<ShowsRecordingStory>(name); });
    }
    serveShowFeeds();
}

void ShowsScreenTest::openShowsMenu() {
    menu = std::make_shared<ZTRShowsMenuViewController>();
    front = ZTRFrontContentNavigationController::make();
    reveal = platform::RevealViewController::withRearAndFront(menu, front);
    // navigation and front share one controller, so opened() looks at the front side of the reveal
    // container and not at the menu.
    navigation = front;
    screenWindow = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
    screenWindow->setRootViewController(reveal);
    screenWindow->makeKeyAndVisible();
    menu->loadViewIfNeeded();
    reveal->revealToggle(false);
    settle();
    advance(1);
}

void ShowsScreenTest::TearDown() {
    // The window is null in a test that opened no screen.
    if (screenWindow) screenWindow->setHidden(true);
    screenWindow.reset();
    navigation.reset();
    // Registrations are made through static calls and belong to no fixture, so they are removed
    // here before another test registers its own.
    platform::UIStoryboard::removeAllForTesting();
    ManagerTest::TearDown();
}

void ShowsScreenTest::serveShowFeeds() {
    const std::string feeds = std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/";
    auto manifest = platform::files::read(feeds + "manifest.json");
    ASSERT_TRUE(manifest);
    Value entries = json(*manifest);
    for (std::size_t i = 0; i < entries.count(); ++i) {
        Value entry = entries.at(i);
        std::string path = entry["path"].stringValue();
        // rfind with position 0 matches only at the start, so this keeps paths that begin with the
        // prefix. Entries with a query are passed over because replies are registered below by
        // path alone.
        if (path.rfind("/api/v1/shows/", 0) != 0 || !entry["query"].isNone()) continue;
        auto body = platform::files::read(feeds + entry["file"].stringValue());
        ASSERT_TRUE(body) << path;
        // Links inside the feeds carry a fixed local address. Pointing them at the running server
        // lets a screen follow them to the replies registered here.
        std::string text = platform::strings::replaceAll(*body, "http://127.0.0.1:8765", server.baseURL());
        // The size test comes first because size() - 4 is unsigned and would wrap for a shorter
        // path.
        bool xml = path.size() > 4 && path.substr(path.size() - 4) == ".xml";
        server.get(path, xml ? Reply::xml(text) : Reply::json(text));
    }
}

std::shared_ptr<platform::UIViewController> ShowsScreenTest::show(const std::string& storyboard,
                                                                  const std::string& identifier,
                                                                  const Value& parameters,
                                                                  const std::function<bool()>& ready) {
    auto screen = ZTRShellScreens::instantiate(storyboard, identifier);
    EXPECT_TRUE(screen) << storyboard << "/" << identifier;
    // EXPECT records the failure but does not stop the test, so an unknown scene comes back as
    // null and the caller has to allow for it.
    if (!screen) return nullptr;
    // Parameters go in before the screen joins a window, so they are in place when it first
    // appears. A screen that does not take show parameters is opened without them.
    if (auto target = std::dynamic_pointer_cast<ZTRShowParametersTarget>(screen)) target->setShowParameters(parameters);
    navigation = platform::UINavigationController::withRootViewController(screen);
    screenWindow = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
    screenWindow->setRootViewController(navigation);
    screenWindow->makeKeyAndVisible();
    settle();
    if (ready) {
        // If the condition never holds, a failure is recorded and the screen is still returned.
        EXPECT_TRUE(runUntil(ready));
    }
    settle();
    advance(1);
    return screen;
}

std::string ShowsScreenTest::screenText() {
    settle();
    return platform::TextRenderer(platform::TextRenderer::Options{100, 20}).render().text;
}

std::shared_ptr<RecordingLinkScreen> ShowsScreenTest::opened() {
    advance(1);
    if (!navigation) return nullptr;
    // A recording screen on top of the stack wins, even if it presents another one.
    if (auto top = std::dynamic_pointer_cast<RecordingLinkScreen>(navigation->topViewController())) return top;
    // Walks the chain of presented controllers. If the top screen presents A and A presents a
    // recorder, the first pass rejects A and the second returns the recorder.
    for (auto screen = navigation->topViewController(); screen; screen = screen->presentedViewController()) {
        if (auto presented = std::dynamic_pointer_cast<RecordingLinkScreen>(screen->presentedViewController()))
            return presented;
    }
    // Covers a screen presented by the navigation controller itself, which the walk from its top
    // screen may not reach.
    if (auto presented = std::dynamic_pointer_cast<RecordingLinkScreen>(navigation->presentedViewController())) return presented;
    return nullptr;
}

std::vector<std::string> ShowsScreenTest::showTargets() const {
    std::vector<std::string> out;
    // The filter looks at the path but the full target is kept, in log order and with repeats, so
    // a test can also check how often something was requested.
    for (const auto& request : server.requests())
        if (request.path.rfind("/api/v1/shows/", 0) == 0) out.push_back(request.target);
    return out;
}

}  // namespace ztr::test
