#include <gtest/gtest.h>

#include "platform/ui/RevealViewController.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

// A controller that shows one line of text and counts its appearances.
class RevealTestScreen : public UIViewController {
public:
    explicit RevealTestScreen(std::string text) : text_(std::move(text)) {}
    void viewDidLoad() override {
        auto label = std::make_shared<UILabel>(CGRectMake(10, 80, 200, 30));
        label->setText(text_);
        view()->addSubview(label);
    }
    void viewDidAppear(bool) override { ++appeared; }
    void viewDidDisappear(bool) override { ++disappeared; }
    int appeared = 0;
    int disappeared = 0;

private:
    std::string text_;
};

class RevealViewControllerTest : public ztr::test::PlatformTest {
protected:
    void show(const std::shared_ptr<UIViewController>& root) {
        window = std::make_shared<UIWindow>(UIScreen::mainScreen()->bounds());
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
    }
    std::string screenText() { return TextRenderer().render(window).text; }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<RevealTestScreen> rear = std::make_shared<RevealTestScreen>("REAR MENU");
    std::shared_ptr<RevealTestScreen> story = std::make_shared<RevealTestScreen>("front story");
    std::shared_ptr<UINavigationController> nav = UINavigationController::withRootViewController(story);
    std::shared_ptr<RevealViewController> reveal = RevealViewController::withRearAndFront(rear, nav);
};

}  // namespace

TEST_F(RevealViewControllerTest, FindsTheEnclosingContainerFromChildrenAndPresentedScreens) {
    show(reveal);
    EXPECT_EQ(RevealViewController::revealViewController(story), reveal);
    EXPECT_EQ(RevealViewController::revealViewController(rear), reveal);
    EXPECT_EQ(RevealViewController::revealViewController(reveal), reveal);
    auto presented = std::make_shared<RevealTestScreen>("over");
    nav->presentViewController(presented, false);
    settle();
    EXPECT_EQ(RevealViewController::revealViewController(presented), reveal);
    EXPECT_EQ(RevealViewController::revealViewController(std::make_shared<UIViewController>()), nullptr);
    EXPECT_EQ(reveal->frontViewController(), nav);
    EXPECT_EQ(reveal->rearViewController(), rear);
}

TEST_F(RevealViewControllerTest, ToggleOpensAndClosesTheRearPanel) {
    show(reveal);
    EXPECT_EQ(reveal->frontViewPosition(), 3);
    EXPECT_EQ(rear->appeared, 0);
    reveal->revealToggle();
    EXPECT_EQ(reveal->frontViewPosition(), FrontViewPositionRight);
    EXPECT_EQ(static_cast<int>(reveal->frontViewPosition()), 4);
    advance(RevealViewController::kRevealAnimationDuration);
    EXPECT_EQ(nav->view()->frame().origin.x, RevealViewController::kRearRevealWidth);
    EXPECT_EQ(rear->appeared, 1);
    reveal->revealToggle();
    advance(RevealViewController::kRevealAnimationDuration);
    EXPECT_EQ(reveal->frontViewPosition(), FrontViewPositionLeft);
    EXPECT_EQ(nav->view()->frame().origin.x, 0);
    EXPECT_EQ(rear->disappeared, 1);
}

TEST_F(RevealViewControllerTest, PushingAFrontControllerSwapsItAndClosesTheRear) {
    show(reveal);
    reveal->revealToggle(false);
    auto other = std::make_shared<RevealTestScreen>("other front");
    reveal->pushFrontViewController(other, true);
    advance(1);
    EXPECT_EQ(reveal->frontViewController(), other);
    EXPECT_EQ(reveal->frontViewPosition(), FrontViewPositionLeft);
    EXPECT_EQ(nav->parentViewController(), nullptr);
    EXPECT_EQ(story->disappeared, 1);
    EXPECT_EQ(other->appeared, 1);
    // The same front again only closes the rear panel.
    reveal->revealToggle(false);
    reveal->pushFrontViewController(other, true);
    EXPECT_EQ(reveal->frontViewPosition(), FrontViewPositionLeft);
    EXPECT_EQ(other->appeared, 1);
}

TEST_F(RevealViewControllerTest, TheRearMenuDrawsOnlyWhileItShows) {
    show(reveal);
    std::string closed = screenText();
    EXPECT_NE(closed.find("front story"), std::string::npos) << closed;
    EXPECT_EQ(closed.find("REAR MENU"), std::string::npos) << closed;
    reveal->revealToggle();
    advance(1);
    std::string open = screenText();
    EXPECT_NE(open.find("REAR MENU"), std::string::npos) << open;
    EXPECT_LT(open.find("REAR MENU"), open.find("front story")) << open;
    reveal->revealToggle();
    advance(1);
    EXPECT_EQ(screenText(), closed);
}
