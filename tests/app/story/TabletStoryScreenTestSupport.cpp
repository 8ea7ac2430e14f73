#include "tests/app/story/TabletStoryScreenTestSupport.h"

#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "story/article_ipad/ZTRArticleViewController_iPad.h"
#include "story/article_ipad/ZTRMediapostViewController_iPad.h"

namespace ztr::test {

void TabletStoryScreenTest::SetUp() {
    StoryScreenTest::SetUp();
    usePad();
    ZTRArticleViewController_iPad::registerInStoryboards();
    ZTRMediapostViewController_iPad::registerInStoryboards();
    for (auto [storyboard, identifier] : {std::pair<const char*, const char*>{"ZTRDeepStory_iPad", "DeepStory_iPad"},
                                          std::pair<const char*, const char*>{"VODPlayer", "VODPlayerVC"}}) {
        std::string name = identifier;
        platform::UIStoryboard::registerController(storyboard, identifier,
                                                   [name] { return std::make_shared<RecordingLinkScreen>(name); });
    }
    // The tablet's window in place of the phone's.
    door = std::make_shared<platform::UIViewController>();
    navigation = platform::UINavigationController::withRootViewController(door);
    window = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    settle();
}

std::shared_ptr<platform::UIViewController> TabletStoryScreenTest::instantiateTablet(const std::string& identifier) {
    return platform::UIStoryboard::storyboardWithName("ZTRNews_iPad")->instantiateViewControllerWithIdentifier(identifier);
}

void TabletStoryScreenTest::popToDoor() {
    navigation->popToRootViewControllerAnimated(false);
    settle();
}

std::vector<std::string> TabletStoryScreenTest::barImages() const {
    std::vector<std::string> names;
    for (const auto& view : navigation->navigationBar()->subviews()) {
        if (view->className() != "UIImageView") continue;
        auto image = std::static_pointer_cast<platform::UIImageView>(view)->image();
        names.push_back(image ? image->name() : "(none)");
    }
    return names;
}

std::shared_ptr<RecordingLinkScreen> TabletStoryScreenTest::recording(
    const std::shared_ptr<platform::UIViewController>& screen) {
    return std::dynamic_pointer_cast<RecordingLinkScreen>(screen);
}

}  // namespace ztr::test
