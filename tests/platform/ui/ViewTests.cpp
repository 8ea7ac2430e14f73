#include <gtest/gtest.h>

#include "platform/foundation/Exception.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/ImageLoader.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIRefreshControl.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

class ViewTest : public ztr::test::PlatformTest {};

std::shared_ptr<UIView> tagged(long tag, std::vector<std::shared_ptr<UIView>> children = {}) {
    auto v = std::make_shared<UIView>(CGRectMake(0, 0, 10, 10));
    v->setTag(tag);
    for (auto& c : children) v->addSubview(c);
    return v;
}

// An image loader that answers with whatever the test says, later on the main queue.
class ScriptedLoader : public ImageLoader {
public:
    std::vector<std::string> asked;
    std::shared_ptr<ImageLoadTask> loadImage(const std::string& url, Completion completion) override {
        asked.push_back(url);
        struct Task : ImageLoadTask {
            bool cancelled = false;
            void cancel() override { cancelled = true; }
        };
        auto task = std::make_shared<Task>();
        RunLoop::main().post([task, completion, url] {
            if (task->cancelled) return;
            if (url.find("missing") != std::string::npos) completion(nullptr, ImageLoader::missingImageError(url));
            else completion(std::make_shared<UIImage>("", CGSize{640, 480}, 1), nullptr);
        });
        return task;
    }
};

class ScrollTrace : public UIScrollViewDelegate {
public:
    std::vector<std::string> calls;
    std::optional<CGPoint> retarget;
    void scrollViewDidScroll(UIScrollView& s) override { calls.push_back("scroll " + std::to_string(static_cast<int>(s.contentOffset().y))); }
    void scrollViewWillBeginDragging(UIScrollView&) override { calls.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(UIScrollView&, CGPoint, CGPoint& target) override {
        calls.push_back("willEndDragging " + std::to_string(static_cast<int>(target.y)));
        if (retarget) target = *retarget;
    }
    void scrollViewDidEndDragging(UIScrollView&, bool decelerate) override {
        calls.push_back(std::string("didEndDragging ") + (decelerate ? "yes" : "no"));
    }
    void scrollViewDidEndDecelerating(UIScrollView&) override { calls.push_back("didEndDecelerating"); }
};

class Refuser : public UIGestureRecognizerDelegate {
public:
    std::optional<bool> gestureRecognizerShouldBegin(UIGestureRecognizer&) override { return false; }
};

}  // namespace

TEST_F(ViewTest, ViewWithTagSearchesSelfFirstThenDepthFirst) {
    auto deep = tagged(7);
    auto shallowLater = tagged(7);
    auto root = tagged(1, {tagged(2, {tagged(3, {deep})}), shallowLater});
    EXPECT_EQ(root->viewWithTag(1), root);
    EXPECT_EQ(root->viewWithTag(7), deep) << "depth-first in subview order, not breadth-first";
    EXPECT_EQ(root->viewWithTag(99), nullptr);
    // Tag 0 is every untagged view's tag: the receiver itself when untagged.
    auto plain = std::make_shared<UIView>();
    EXPECT_EQ(plain->viewWithTag(0), plain);

    // Moving views keeps one superview and the order asked for.
    auto a = tagged(10), b = tagged(11), c = tagged(12);
    auto parent = tagged(0, {a, b, c});
    parent->bringSubviewToFront(a);
    parent->insertSubview(c, 0);
    EXPECT_EQ(parent->subviews(), (std::vector<std::shared_ptr<UIView>>{c, b, a}));
    root->addSubview(b);
    EXPECT_EQ(b->superview(), root);
    EXPECT_EQ(parent->subviews().size(), 2u);
    EXPECT_THROW(b->addSubview(root), Exception);
    EXPECT_THROW(b->addSubview(b), Exception);

    // Coordinates through the chain, with a scrolled parent.
    auto screen = std::make_shared<UIView>(CGRectMake(0, 0, 320, 480));
    auto scroller = std::make_shared<UIScrollView>(CGRectMake(0, 100, 320, 200));
    screen->addSubview(scroller);
    auto inner = std::make_shared<UIView>(CGRectMake(10, 300, 50, 50));
    scroller->addSubview(inner);
    scroller->setContentOffset({0, 250});
    EXPECT_EQ(inner->convertRect(inner->bounds(), nullptr), CGRectMake(10, 150, 50, 50));
}

TEST_F(ViewTest, AnimationsApplyAtOnceAndCompleteOnTheClock) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    std::vector<double> completedAt;
    UIView::animate(0.3, 0.2, UIViewAnimationOptionCurveEaseOut, [&] { view->setAlpha(0); },
                    [&](bool finished) {
                        EXPECT_TRUE(finished);
                        completedAt.push_back(now());
                    });
    EXPECT_EQ(view->alpha(), 0);  // the change is there at once
    EXPECT_EQ(UIView::pendingAnimationCount(), 1u);
    double start = now();
    advance(0.49);
    EXPECT_TRUE(completedAt.empty());
    advance(0.01);
    ASSERT_EQ(completedAt.size(), 1u);
    EXPECT_DOUBLE_EQ(completedAt[0] - start, 0.5);
    EXPECT_EQ(UIView::pendingAnimationCount(), 0u);
    auto records = UIView::recordedAnimations();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].options, UIViewAnimationOptionCurveEaseOut);

    // Without animations the completion still comes later, never inside the call.
    bool done = false;
    UIView::performWithoutAnimation([&] { UIView::animate(5, [] {}, [&](bool) { done = true; }); });
    EXPECT_FALSE(done);
    settle();
    EXPECT_TRUE(done);
}

TEST_F(ViewTest, ButtonsSendTheirActionsOnlyWhenTouchable) {
    auto button = UIButton::buttonWithType(UIButtonType::Custom);
    std::vector<std::string> events;
    button->addTarget([&](UIControl&) { events.push_back("down"); }, UIControlEventTouchDown);
    auto up = button->addTarget([&](UIControl& sender) { events.push_back("up"); EXPECT_EQ(&sender, button.get()); },
                                UIControlEventTouchUpInside, "sharePressed:");
    button->setTitle("Share");
    button->setTitle("Shared", UIControlStateSelected);
    EXPECT_EQ(button->actionsForControlEvent(UIControlEventTouchUpInside), (std::vector<std::string>{"sharePressed:"}));
    EXPECT_TRUE(button->tap());
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(button->currentTitle(), "Share");
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Shared");
    EXPECT_EQ(button->titleForState(UIControlStateHighlighted), "Share");  // falls back to normal

    events.clear();
    button->setEnabled(false);
    EXPECT_FALSE(button->tap());
    button->setEnabled(true);
    button->setHidden(true);
    EXPECT_FALSE(button->tap());
    button->setHidden(false);
    auto parent = std::make_shared<UIView>();
    parent->addSubview(button);
    parent->setUserInteractionEnabled(false);
    EXPECT_FALSE(button->tap());
    parent->setUserInteractionEnabled(true);
    button->removeTarget(up);
    EXPECT_TRUE(button->tap());
    EXPECT_EQ(events, (std::vector<std::string>{"down"}));
}

TEST_F(ViewTest, RemoteImagesComeThroughTheLoaderWithPlaceholders) {
    auto loader = std::make_shared<ScriptedLoader>();
    ImageLoader::setShared(loader);
    auto placeholder = std::make_shared<UIImage>("placeholder-640x480-", CGSize{320, 240}, 2);
    auto view = std::make_shared<UIImageView>(CGRectMake(0, 0, 320, 240));
    view->setImageWithURL("https://images.example.com/a/hero.jpg?w=640", placeholder);
    EXPECT_EQ(view->image(), placeholder);
    settle();
    ASSERT_TRUE(view->image());
    EXPECT_EQ(view->image()->displayName(), "hero.jpg");

    // A failure keeps the placeholder; other schemes never reach the loader.
    std::vector<long long> failures;
    view->setImageWithURL("https://images.example.com/missing.jpg", placeholder, {},
                          [&](ErrorPtr e) { failures.push_back(e->code()); });
    view->setImageWithURL("file:///etc/passwd", placeholder, {}, [&](ErrorPtr e) { failures.push_back(e->code()); });
    settle();
    EXPECT_EQ(failures, (std::vector<long long>{-1002}));  // the first load was replaced by the second
    EXPECT_EQ(loader->asked, (std::vector<std::string>{"https://images.example.com/a/hero.jpg?w=640",
                                                       "https://images.example.com/missing.jpg"}));
    EXPECT_EQ(view->image(), placeholder);

    // A view that is gone receives nothing; the default loader fails like a missing image.
    ImageLoader::setShared(nullptr);
    auto gone = std::make_shared<UIImageView>();
    bool called = false;
    gone->setImageWithURL("https://images.example.com/x.png", nullptr, [&](auto) { called = true; },
                          [&](auto) { called = true; });
    gone.reset();
    settle();
    EXPECT_FALSE(called);
    auto view2 = std::make_shared<UIImageView>();
    long long code = 0;
    view2->setImageWithURL("https://images.example.com/x.png", nullptr, {}, [&](ErrorPtr e) { code = e->code(); });
    settle();
    EXPECT_EQ(code, -1100);
}

TEST_F(ViewTest, DragsReachTheDelegateInThePlatformsOrder) {
    auto scroll = std::make_shared<UIScrollView>(CGRectMake(0, 0, 320, 400));
    scroll->setContentSize({320, 2000});
    auto trace = std::make_shared<ScrollTrace>();
    scroll->setDelegate(trace);
    scroll->drag({0, 200});
    EXPECT_EQ(trace->calls, (std::vector<std::string>{"willBeginDragging", "scroll 50", "scroll 100", "scroll 150",
                                                      "scroll 200", "willEndDragging 200", "didEndDragging no"}));

    // The delegate moves the resting point; the content decelerates there.
    trace->calls.clear();
    trace->retarget = CGPoint{0, 500};
    scroll->drag({0, 400}, {0, 0.5}, true);
    EXPECT_EQ(trace->calls.back(), "didEndDecelerating");
    EXPECT_EQ(scroll->contentOffset().y, 500);

    // Paging rests on a page; a drag past the top bounds back and a long pull refreshes.
    trace->retarget.reset();
    scroll->setPagingEnabled(true);
    scroll->setContentOffset({0, 0});
    scroll->drag({0, 250});
    EXPECT_EQ(scroll->contentOffset().y, 400);
    scroll->setPagingEnabled(false);
    auto refresh = std::make_shared<UIRefreshControl>();
    int refreshes = 0;
    refresh->addTarget([&](UIControl&) { ++refreshes; }, UIControlEventValueChanged);
    scroll->setRefreshControl(refresh);
    scroll->setContentOffset({0, 0});
    scroll->drag({0, -40});
    EXPECT_EQ(refreshes, 0);
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_TRUE(scroll->pullToRefresh());
    EXPECT_EQ(refreshes, 1);
    EXPECT_TRUE(refresh->isRefreshing());
}

TEST_F(ViewTest, GestureDriversAskTheDelegateAndFireTargets) {
    auto window = std::make_shared<UIWindow>();
    window->makeKeyAndVisible();  // a hidden window takes no touches
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 100, 100));
    window->addSubview(view);
    std::vector<std::string> fired;
    auto swipe = std::make_shared<UISwipeGestureRecognizer>([&](UIGestureRecognizer&) { fired.push_back("swipe"); });
    swipe->setDirection(UISwipeGestureRecognizerDirectionLeft);
    auto pan = std::make_shared<UIPanGestureRecognizer>([&](UIGestureRecognizer& g) {
        auto& p = static_cast<UIPanGestureRecognizer&>(g);
        fired.push_back("pan " + std::to_string(static_cast<int>(g.state())) + " " +
                        std::to_string(static_cast<int>(p.translationInView(nullptr).x)));
    });
    view->addGestureRecognizer(swipe);
    view->addGestureRecognizer(pan);
    EXPECT_FALSE(swipe->simulateSwipe(UISwipeGestureRecognizerDirectionRight));
    EXPECT_TRUE(swipe->simulateSwipe(UISwipeGestureRecognizerDirectionLeft));
    EXPECT_TRUE(pan->simulatePan({{10, 0}, {40, 0}}));
    EXPECT_EQ(fired, (std::vector<std::string>{"swipe", "pan 1 10", "pan 2 40", "pan 3 40"}));

    auto refuser = std::make_shared<Refuser>();
    swipe->setDelegate(refuser);
    EXPECT_FALSE(swipe->simulateSwipe(UISwipeGestureRecognizerDirectionLeft));
    swipe->setDelegate(nullptr);
    view->setHidden(true);
    EXPECT_FALSE(swipe->simulateSwipe(UISwipeGestureRecognizerDirectionLeft));
    EXPECT_EQ(swipe->view(), view);
}

TEST_F(ViewTest, LayersAndColoursKeepTheirData) {
    auto view = std::make_shared<UIView>(CGRectMake(0, 0, 50, 50));
    view->layer()->borderWidth = 1;
    view->layer()->borderColor = UIColor::whiteColor()->colorWithAlphaComponent(0.5);
    auto gradient = CAGradientLayer::layer();
    gradient->colors = {UIColor::whiteColor(), UIColor::blackColor()};
    gradient->locations = {0, 1};
    view->layer()->addSublayer(gradient);
    view->layer()->insertSublayer(std::make_shared<CALayer>(), 0);
    ASSERT_EQ(view->layer()->sublayers().size(), 2u);
    EXPECT_EQ(view->layer()->sublayers()[1], gradient);
    gradient->removeFromSuperlayer();
    EXPECT_EQ(view->layer()->sublayers().size(), 1u);

    EXPECT_TRUE(Value(UIColor::colorWithRed(1, 0, 0, 1)) == Value(UIColor::redColor()));
    EXPECT_FALSE(Value(UIColor::colorWithWhite(0.5, 1)) == Value(UIColor::grayColor()->colorWithAlphaComponent(0.4)));
    EXPECT_EQ(UIColor::redColor()->description(), "UIExtendedSRGBColorSpace 1 0 0 1");
    // The tint is inherited until a view sets its own.
    auto child = std::make_shared<UIView>();
    view->addSubview(child);
    view->setTintColor(UIColor::redColor());
    EXPECT_TRUE(child->tintColor()->isEqual(*UIColor::redColor()));
}
