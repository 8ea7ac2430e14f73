#include <gtest/gtest.h>

#include <sstream>

#include "platform/ui/FrontEnd.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

// Records where each drag of the pager came to rest.
struct FrontEndPagingDelegate : UIScrollViewDelegate {
    std::vector<double> rests;
    void scrollViewDidEndDecelerating(UIScrollView& scrollView) override { rests.push_back(scrollView.contentOffset().x); }
};

class FrontEndPagingTest : public ztr::test::PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        window = std::make_shared<UIWindow>(CGRect{0, 0, 320, 480});
        root = std::make_shared<UIViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        pager = std::make_shared<UIScrollView>(CGRect{0, 0, 320, 480});
        pager->setContentSize({960, 480});
        pager->setPagingEnabled(true);
        pager->setDelegate(delegate);
        root->view()->addSubview(pager);
    }
    std::string run(const std::string& line) {
        out.str("");
        frontEnd.execute(line);
        return out.str();
    }

    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> root;
    std::shared_ptr<UIScrollView> pager;
    std::shared_ptr<FrontEndPagingDelegate> delegate = std::make_shared<FrontEndPagingDelegate>();
    std::ostringstream out;
    FrontEnd frontEnd{out};
};

TEST_F(FrontEndPagingTest, SwipesTurnThePagesOfAPagerUpToItsEnds) {
    struct Step {
        const char* line;
        double offset;
        const char* message;
    } steps[] = {
        {"swipe right", 0, "Already at the first page.\n"},
        {"swipe left", 320, ""},
        {"swipe left", 640, ""},
        {"swipe left", 640, "Already at the last page.\n"},
        {"swipe right", 320, ""},
    };
    for (const auto& step : steps) {
        std::string printed = run(step.line);
        EXPECT_EQ(pager->contentOffset().x, step.offset) << step.line;
        if (*step.message) {
            EXPECT_EQ(printed.substr(0, std::string(step.message).size()), step.message) << step.line;
        }
    }
    // Each turn is a reader's drag: the pager's delegate hears it come to rest.
    EXPECT_EQ(delegate->rests, (std::vector<double>{320, 640, 320}));
}

TEST_F(FrontEndPagingTest, ASwipeRecogniserGoesBeforeThePagerAndAScrollerThatDoesNotPageTakesNothing) {
    int fired = 0;
    auto swipe = std::make_shared<UISwipeGestureRecognizer>([&](UIGestureRecognizer&) { ++fired; });
    swipe->setDirection(UISwipeGestureRecognizerDirectionLeft);
    root->view()->addGestureRecognizer(swipe);
    run("swipe left");
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(pager->contentOffset().x, 0);

    root->view()->removeGestureRecognizer(swipe);
    pager->setPagingEnabled(false);
    EXPECT_EQ(run("swipe left").substr(0, 33), "Nothing here takes a swipe left.\n");
    EXPECT_EQ(pager->contentOffset().x, 0);
}

}  // namespace
