/*
 * Checks that a cast container passes rotation questions to the screen inside it, and that it
 * answers for itself when it is empty. The rotation extension is installed before a container is
 * made; the answers are then read directly and, for a filled container, also by trying to turn the
 * app.
 */
#include <gtest/gtest.h>

#include <memory>

#include "platform/kits/CastKit.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "shell/CastContainerViewController_ZTRRotation.h"
#include "tests/app/AppTestSupport.h"

namespace ztr::test {
namespace {

// A screen with fixed rotation answers.
class CastRotationScreen : public platform::UIViewController {
public:
    // Both answers are fixed at construction, so a difference in the container's reply can only
    // come from the container.
    CastRotationScreen(bool autorotate, unsigned orientations) : autorotate_(autorotate), orientations_(orientations) {}
    bool shouldAutorotate() const override { return autorotate_; }
    unsigned supportedInterfaceOrientations() const override { return orientations_; }

private:
    bool autorotate_;
    unsigned orientations_;
};

class CastContainerRotationTest : public AppTest {};

TEST_F(CastContainerRotationTest, TheScreenInsideTheContainerDecidesRotation) {
    CastContainerViewController_ZTRRotation::install();
    struct Case {
        bool autorotate;
        unsigned orientations;
        bool turnsToLandscape;
    } cases[] = {
        {false, platform::UIInterfaceOrientationMaskPortrait, false},
        {true, platform::UIInterfaceOrientationMaskPortrait, false},
        {true, platform::UIInterfaceOrientationMaskAllButUpsideDown, true},
        {false, platform::UIInterfaceOrientationMaskAllButUpsideDown, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.autorotate) + " " + std::to_string(c.orientations));
        auto app = platform::UIApplication::sharedApplication();
        // Each case has to start upright. The third one leaves the app in landscape, and the
        // fourth would otherwise begin there.
        app->setStatusBarOrientation(platform::UIInterfaceOrientation::Portrait);
        auto container = platform::CastContext::sharedInstance()->createCastContainerController(
            std::make_shared<CastRotationScreen>(c.autorotate, c.orientations));
        auto window = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
        // The container must be the root of the key window before the app is asked to turn, so
        // that its answers count.
        window->setRootViewController(container);
        window->makeKeyAndVisible();
        settle();
        EXPECT_EQ(container->shouldAutorotate(), c.autorotate);
        EXPECT_EQ(container->supportedInterfaceOrientations(), c.orientations);
        EXPECT_EQ(app->rotateToInterfaceOrientation(platform::UIInterfaceOrientation::LandscapeLeft, 0),
                  c.turnsToLandscape);
    }
}

TEST_F(CastContainerRotationTest, AnEmptyContainerKeepsTheKitsAnswers) {
    CastContainerViewController_ZTRRotation::install();
    auto container = platform::CastContext::sharedInstance()->createCastContainerController(nullptr);
    // Asking for the view loads it, so the missing inner screen is also exercised during loading
    // and not just in the two questions below.
    container->view();
    EXPECT_TRUE(container->shouldAutorotate());
    EXPECT_EQ(container->supportedInterfaceOrientations(), platform::UIInterfaceOrientationMaskAllButUpsideDown);
}

}  // namespace
}  // namespace ztr::test
