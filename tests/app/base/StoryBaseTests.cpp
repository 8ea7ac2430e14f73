/*
 * Drives a story screen through its reading timer, link routing, web view decisions, load errors,
 * spinner and title height. The fixture places the screen in a navigation controller at the
 * window's root, and the tests move time forward with advance() instead of waiting. Link stubs
 * hand out controllers the test already holds, so a destination is checked by comparing pointers,
 * while outside links are recorded by the screen subclass. Read events are counted from what the
 * kit recorder has noted.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ZTRAssetBaseViewController.h"
#include "base/ZTRFeedDetailBaseViewController.h"
#include "common/components/ZTRContentTitleView.h"
#include "links/ZTRExternalLink.h"
#include "links/ZTRLinkTypes.h"
#include "platform/kits/InstallAttributionKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/net/HTTPRequest.h"
#include "platform/text/AttributedString.h"
#include "platform/text/TextMetrics.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UINavigationController.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"
#include "trackers/ZTRTrackingUtility.h"

using platform::Value;

namespace ztr::test {
namespace {

// Acts as application delegate and tracker holder in one object, so a tracker can be reached
// through the delegate.
class StoryBaseTestAppDelegate : public platform::UIApplicationDelegate, public ZTRKochavaTrackerHolder {
public:
    std::shared_ptr<platform::InstallAttributionTracker> kochavaTracker() const override { return tracker; }
    std::shared_ptr<platform::InstallAttributionTracker> tracker = std::make_shared<platform::InstallAttributionTracker>();
};

class StoryBaseTestScreen : public ZTRFeedDetailBaseViewController {
public:
    // Records the link and opens nothing, which keeps the navigation stack and presented
    // controller unchanged for outside links.
    void navigateToExternalLink(const ZTRDeepLinkPtr& link) override { externalLinks.push_back(link); }
    std::vector<ZTRDeepLinkPtr> externalLinks;
};

// Links whose screens are plain controllers, so that where they go shows.
class StoryBaseTestInternalLink : public ZTRDeepLink, public ZTRInternalLink {
public:
    // Returns a reference, so the text has to live in a member rather than a temporary.
    const std::string& slug() const override { return slug_; }
    // Hands out the same controller on every call, which lets the test recognise it on the
    // navigation stack.
    std::shared_ptr<platform::UIViewController> navigateToVC() override { return screen; }
    std::shared_ptr<platform::UIViewController> screen = std::make_shared<platform::UIViewController>();

private:
    std::string slug_ = "harbor-footbridge-n1001";
};

class StoryBaseTestStreamLink : public ZTRDeepLink, public ZTRStreamLink {
public:
    std::shared_ptr<platform::UIViewController> navigateToVC() override { return screen; }
    std::shared_ptr<platform::UIViewController> screen = std::make_shared<platform::UIViewController>();
};

// Derives from the real front door link, so it is still recognised by type; only the destination
// is replaced.
class StoryBaseTestFrontDoorLink : public ZTRFrontDoorLink {
public:
    std::shared_ptr<platform::UIViewController> navigateToVC() override { return screen; }
    std::shared_ptr<platform::UIViewController> screen = std::make_shared<platform::UIViewController>();
};

// Any text is as many points high as its number says, in whatever width;
// the widths asked for are kept.
class StoryBaseTestMetrics : public platform::TextMetrics {
public:
    platform::TextLayoutResult layout(const platform::AttributedString& text, double maxWidth, int) const override {
        widths.push_back(maxWidth);
        platform::TextLayoutResult result;
        // The text must begin with a number, since std::stod throws otherwise. "64.7" gives a
        // height of 64.7, and the width of the result is left at its default.
        result.size.height = std::stod(text.string());
        return result;
    }
    // Mutable because layout() is const yet has to record its calls.
    mutable std::vector<double> widths;
};

class StoryBaseTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        platform::UIApplication::sharedApplication()->setDelegate(appDelegate);
        screen = std::make_shared<StoryBaseTestScreen>();
        // Starts as true so that a test can see which links clear it.
        screen->setInternalLink(true);
        navigation = std::make_shared<platform::UINavigationController>();
        navigation->pushViewController(screen, false);
        window->setRootViewController(navigation);
        screen->loadViewIfNeeded();
        // Lets work started by loading the view finish before a test begins to measure time.
        settle();
    }
    // The delegate and the text metrics are process-wide, so both are cleared even after tests
    // that set no metrics; otherwise they would leak into the next test.
    void TearDown() override {
        platform::UIApplication::sharedApplication()->setDelegate(nullptr);
        platform::TextMetrics::setShared(nullptr);
        ManagerTest::TearDown();
    }
    static std::size_t readEvents() {
        std::size_t count = 0;
        // Other tracked events are skipped; only those whose first argument is "ReadArticle" add
        // to the count.
        for (const auto& call : platform::KitRecorder::shared()->calls("InstallAttribution", "trackEvent"))
            count += call.arguments[0] == Value("ReadArticle");
        return count;
    }
    // Gives null both when nothing is presented and when the presented controller is not an alert.
    std::shared_ptr<platform::UIAlertController> presentedAlert() const {
        return std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
    }

    std::shared_ptr<StoryBaseTestAppDelegate> appDelegate = std::make_shared<StoryBaseTestAppDelegate>();
    std::shared_ptr<StoryBaseTestScreen> screen;
    std::shared_ptr<platform::UINavigationController> navigation;
};

}  // namespace

TEST_F(StoryBaseTest, AReaderWhoLeavesWithinFiveSecondsRecordsNoRead) {
    screen->dataLoaded();
    advance(4);
    screen->viewWillDisappear(false);
    EXPECT_FALSE(screen->readTrackingTimer());
    // Takes the total to 14 seconds, well past the limit, so a timer that had survived the
    // departure would have fired.
    advance(10);
    EXPECT_EQ(readEvents(), 0u);
}

TEST_F(StoryBaseTest, AReaderWhoStaysFiveSecondsRecordsExactlyOneRead) {
    screen->dataLoaded();
    advance(4.9);
    EXPECT_EQ(readEvents(), 0u);
    // 4.9 + 0.1 reaches the five seconds exactly, so the event must fire at the limit and not
    // after it.
    advance(0.1);
    EXPECT_EQ(readEvents(), 1u);
    EXPECT_FALSE(screen->readTrackingTimer());
    // Neither a longer stay nor leaving the screen may add a second event.
    advance(30);
    screen->viewWillDisappear(false);
    EXPECT_EQ(readEvents(), 1u);
}

TEST_F(StoryBaseTest, AScreenThatIsGoneRecordsNothing) {
    std::weak_ptr<StoryBaseTestScreen> weak;
    {
        auto gone = std::make_shared<StoryBaseTestScreen>();
        gone->dataLoaded();
        weak = gone;
    }
    // The scope held the only strong pointer the test had, so expiry shows that the pending read
    // timer does not keep the screen alive.
    ASSERT_TRUE(weak.expired());
    advance(10);
    EXPECT_EQ(readEvents(), 0u);
}

TEST_F(StoryBaseTest, LinksGoWhereTheirKindSays) {
    // A link that cannot be followed only says why.
    screen->navigateToDeepLink(std::make_shared<ZTRSearchLink>("storm"));
    advance(1);
    auto alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error Message");
    EXPECT_EQ(alert->message(), "Not implemented yet");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
    // Still only the root screen, so the refused link pushed nothing.
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    // The alert has to go before the stream step, which expects its own controller to be the
    // presented one.
    alert->tapAction("OK");
    advance(1);

    auto internal = std::make_shared<StoryBaseTestInternalLink>();
    screen->navigateToDeepLink(internal);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), internal->screen);
    // Returns to the story screen, so the next link again starts from the top of the stack.
    navigation->popViewControllerAnimated(false);
    advance(1);

    auto stream = std::make_shared<StoryBaseTestStreamLink>();
    screen->navigateToDeepLink(stream);
    advance(1);
    EXPECT_EQ(screen->presentedViewController(), stream->screen);
    screen->dismissViewControllerAnimated(false);
    advance(1);
    // Neither the refused, the internal nor the stream link has cleared the flag set in SetUp; the
    // outside link below does.
    EXPECT_TRUE(screen->internalLink());

    auto outside = ZTRExternalLink::linkWithURL("https://other.example/page");
    screen->navigateToDeepLink(outside);
    // Checked without advancing time, so the link must be handed over within the call.
    ASSERT_EQ(screen->externalLinks.size(), 1u);
    EXPECT_EQ(screen->externalLinks[0], outside);
    EXPECT_FALSE(screen->internalLink());

    auto frontDoor = std::make_shared<StoryBaseTestFrontDoorLink>();
    screen->navigateToDeepLink(frontDoor);
    EXPECT_EQ(window->rootViewController(), frontDoor->screen);
    // The front door replaces the window's root and is not also passed on as an outside link, so
    // the count stays at 1.
    EXPECT_EQ(screen->externalLinks.size(), 1u);
}

TEST_F(StoryBaseTest, TheWebViewIsToldBeforeTheLinkIsFollowed) {
    // All cases share one screen, so externalLinks is a running total (0, 1, 1, 1) and depends on
    // their order.
    struct Case {
        const char* url;
        long navigationType;
        bool allowed;
        std::size_t externalLinks;
    } cases[] = {
        {"http://127.0.0.1/article-base", 5, true, 0},     // the body page itself
        {"https://other.example/page", 0, false, 1},       // a tapped outside link
        {"https://other.example/frame", 5, true, 1},       // not a tap: no link
        {"https://www.ztrnews.example/search/storm", 0, false, 1},  // refused with an alert
    };
    for (const auto& c : cases) {
        int decisions = 0;
        bool allowed = false;
        // Taken before the call so the handler can compare. In the second case the count is still
        // 0 while deciding and 1 once the call returns.
        std::size_t linksBefore = screen->externalLinks.size();
        screen->contentViewShouldStartLoad(platform::HTTPRequest(c.url), c.navigationType, [&](bool allow) {
            ++decisions;
            allowed = allow;
            // The decision comes first: nothing has been followed yet.
            EXPECT_EQ(screen->externalLinks.size(), linksBefore) << c.url;
        });
        // The handler must have run exactly once by the time the call returns, for refused loads
        // as well.
        EXPECT_EQ(decisions, 1) << c.url;
        EXPECT_EQ(allowed, c.allowed) << c.url;
        EXPECT_EQ(screen->externalLinks.size(), c.externalLinks) << c.url;
    }
}

TEST_F(StoryBaseTest, ABodyThatFailsShowsWebErrorUnlessCancelled) {
    // Switched on first, so that the failure handler's turning it off can be seen.
    platform::UIApplication::sharedApplication()->setNetworkActivityIndicatorVisible(true);
    // Code -999 is the URL loading system's cancelled error. It still ends the network indicator
    // but must not raise an alert.
    screen->contentViewDidFailLoad(platform::makeError("NSURLErrorDomain", -999, "cancelled"));
    advance(1);
    EXPECT_FALSE(platform::UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible());
    EXPECT_FALSE(screen->presentedViewController());

    screen->contentViewDidFailLoad(platform::makeError("NSURLErrorDomain", -1009, "The Internet connection appears to be offline."));
    advance(1);
    auto alert = presentedAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Web Error");
    EXPECT_EQ(alert->message(), "The Internet connection appears to be offline.");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
}

TEST_F(StoryBaseTest, TheSpinnerIsMadeOnceAndFollowsTheFlag) {
    // The spinner does not exist until it is first asked for.
    EXPECT_FALSE(screen->activityIndicatorView());
    screen->showActivityIndicator(true);
    auto spinner = screen->activityIndicatorView();
    ASSERT_TRUE(spinner);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_EQ(spinner->superview(), screen->view());
    screen->showActivityIndicator(false);
    // Hiding keeps the same object for later use instead of discarding it.
    EXPECT_EQ(screen->activityIndicatorView(), spinner);
    EXPECT_FALSE(spinner->isAnimating());
    EXPECT_TRUE(spinner->isHidden());
    // Expected value is built from the bar's current frame, so it holds for whatever height the
    // bar has.
    EXPECT_EQ(screen->navbarHeight(), navigation->navigationBar()->frame().size.height + 21);
}

TEST_F(StoryBaseTest, TitleBlockHeightAddsInsetsGapAndTheDateLines) {
    auto metrics = std::make_shared<StoryBaseTestMetrics>();
    platform::TextMetrics::setShared(metrics);
    platform::UIScreen::mainScreen()->setSize(375, 667);
    auto block = ZTRContentTitleView::make(platform::CGRectMake(0, 0, 375, 10), {20, 15, 10, 15}, 12);
    // The fraction is chosen to tell cutting from rounding: rounding up to 65 would make the total
    // 138 instead of 137.
    auto title = platform::AttributedString::make("64.7");
    for (bool pad : {false, true}) {
        platform::UIDevice::configure(pad ? platform::UIUserInterfaceIdiom::Pad : platform::UIUserInterfaceIdiom::Phone);
        // Otherwise widths from the phone pass would still be there when the pad pass checks that
        // some were asked for.
        metrics->widths.clear();
        // The title's height is cut to whole points: 20 + 64 + 12 + 31 + 10.
        EXPECT_DOUBLE_EQ(ZTRFeedDetailBaseViewController::calculateTitleViewHeight(block, title), 137) << pad;
        ASSERT_FALSE(metrics->widths.empty());
        // The screen is 375 points wide in both passes, so the different width comes from the
        // idiom alone. Only the last layout request is checked.
        EXPECT_EQ(metrics->widths.back(), pad ? 544 : 325) << pad;
    }
}

}  // namespace ztr::test
