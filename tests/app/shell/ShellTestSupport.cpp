/*
 * Builds the phone shell from its main storyboard and fills the scenes it can open with fakes that
 * remember what they were handed. SetUp writes the menu settings and registers the shell's own
 * scenes; a test then registers the fakes it wants and calls showShell, which fills window,
 * reveal, front, rear and newsMenu. The top and presented helpers read front, so they need a
 * showShell that succeeded. TearDown empties the storyboard registry, so no registration reaches
 * the next test.
 */
#include "tests/app/shell/ShellTestSupport.h"

#include "platform/ui/TextRenderer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIView.h"

using platform::Value;

namespace ztr::test {

void ShellFakeScreen::viewDidLoad() {
    auto label = std::make_shared<platform::UILabel>(platform::CGRectMake(10, 100, 300, 30));
    label->setText("screen " + name);
    view()->addSubview(label);
}

void ShellTest::SetUp() {
    AppTest::SetUp();
    auto settings = makeSettings();
    // The order counts: the open Tallybook section has its own row 0 and these eight below it, so
    // "Small Business" is row 5 of nine.
    settings.set("Menu", Value::dictionary({{"News", Value::dictionary({{"Tallybook",
        Value::array({"Latest", "Markets", "Money", "Work", "Small Business", "Retirement", "Tech", "Trending"})}})}}));
    writeSettings(settings);
    ZTRShellScreens::registerInStoryboards();
}

void ShellTest::TearDown() {
    window.reset();
    platform::UIStoryboard::removeAllForTesting();
    AppTest::TearDown();
}

void ShellTest::registerScreen(const std::string& storyboard, const std::string& identifier) {
    // The factory runs later, when the scene is instantiated, so it captures both strings by copy;
    // references would dangle by then. The fake for scene "News" of "ZTRNews" is named
    // "ZTRNews/News".
    platform::UIStoryboard::registerController(storyboard, identifier, [storyboard, identifier] {
        return std::make_shared<ShellFakeScreen>(storyboard + "/" + identifier);
    });
}

void ShellTest::registerOtherScreens() {
    const std::pair<const char*, const char*> scenes[] = {
        {"ZTRNews", "News"},           {"ZTRNews_iPad", "News_iPad"},         {"ZTRNews", "Popular"},
        {"ZTRVideos", "NewsVideos"},   {"ZTRVideos_iPad", "NewsVideos_iPad"}, {"ZTRNews", "ExternalLink"},
        {"ZTRLivestream", "LivestreamVC"}, {"ZTRShow", "ZTRShow"},            {"ZTRSearch", "Search"},
        {"ZTRSettings", "Settings"},
        {ZTRShellScreens::kMainStoryboardPhone, ZTRShellScreens::kShowsMenuIdentifier},
        {ZTRShellScreens::kMainStoryboardPhone, ZTRShellScreens::kLiveMenuIdentifier},
    };
    for (const auto& [storyboard, identifier] : scenes) registerScreen(storyboard, identifier);
}

void ShellTest::showShell() {
    auto board = platform::UIStoryboard::storyboardWithName(ZTRShellScreens::kMainStoryboardPhone);
    reveal = std::dynamic_pointer_cast<platform::RevealViewController>(
        board->instantiateViewControllerWithIdentifier(ZTRShellScreens::kRevealIdentifierPhone));
    // A fatal assertion leaves only this function, not the calling test, and needs a void return
    // type.
    ASSERT_TRUE(reveal);
    window = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
    window->setRootViewController(reveal);
    window->makeKeyAndVisible();
    front = std::dynamic_pointer_cast<ZTRFrontContentNavigationController>(reveal->frontViewController());
    rear = std::dynamic_pointer_cast<ZTRRearMenuViewController>(reveal->rearViewController());
    ASSERT_TRUE(front && rear);
    rear->loadViewIfNeeded();
    ASSERT_TRUE(rear->containerVS());
    newsMenu = std::dynamic_pointer_cast<ZTRShowsMenuViewController2>(rear->containerVS()->newsMenuVC());
    settle();
}

std::string ShellTest::screenText() { return platform::TextRenderer().render(window).text; }

std::shared_ptr<ShellFakeScreen> ShellTest::top() const {
    // Null when the top controller is not a fake, so tests assert the result before reading its
    // fields.
    return std::dynamic_pointer_cast<ShellFakeScreen>(front->topViewController());
}

std::shared_ptr<ShellFakeScreen> ShellTest::presented() const {
    return std::dynamic_pointer_cast<ShellFakeScreen>(front->presentedViewController());
}

}  // namespace ztr::test
