/*
 * Drives the in-app browser for outside links against a local test server, from the link object to
 * the rendered window. Most tests go through open(), which turns an address into a browser,
 * presents it over the root controller and waits until its web view has stopped loading. The
 * checks then read the web view's load records, the toolbar buttons, the log and the alerts. Tests
 * that need a load still in progress, or a browser that was never presented, build it themselves.
 */
#include <gtest/gtest.h>

#include <string>

#include "browser/ZTRExternalLinkViewController.h"
#include "links/ZTRExternalLink.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "tests/app/AppTestSupport.h"

using ztr::test::Reply;

namespace {

// One link asks for a new window and the other uses a mail scheme. The first must open inside the
// browser and the second must be refused, so this page serves both checks.
constexpr const char* kOutsidePage =
    "<html><head><title>Outside Page</title></head><body><h1>Elsewhere</h1>"
    "<p>Read <a href=\"/second\" target=\"_blank\">the second page</a> or "
    "<a href=\"mailto:desk@elsewhere.example\">write</a>.</p></body></html>";

// Fixture with a small site of two pages and one missing page, and a real window, so the browser
// can be presented and rendered as text.
class ExternalLinkBrowserTest : public ztr::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ZTRExternalLinkViewController::registerInStoryboard();
        server.get("/page", Reply::text(kOutsidePage, 200, "text/html"));
        server.get("/second", Reply::text("<html><head><title>Second</title></head><body><p>Two</p></body></html>", 200,
                                          "text/html"));
        server.get("/gone", Reply::withStatus(404));
        // Presenting needs a controller that is already in a visible window, so root is put into a
        // navigation controller and the window is shown before a test starts.
        root = std::make_shared<platform::UIViewController>();
        window = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
        window->setRootViewController(platform::UINavigationController::withRootViewController(root));
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        platform::UIStoryboard::removeAllForTesting();
        AppTest::TearDown();
    }

    // The browser as a link opens it, presented and loaded.
    std::shared_ptr<ZTRExternalLinkViewController> open(const std::string& url) {
        // Null when the address gives no link, or when the link leads to something other than this
        // browser; callers assert the result.
        auto link = ZTRExternalLink::linkWithURL(url);
        auto browser = std::dynamic_pointer_cast<ZTRExternalLinkViewController>(link ? link->navigateToVC() : nullptr);
        if (!browser) return nullptr;
        root->presentViewController(browser, true);
        advance(1);  // the presentation's animation
        // Ends on failure as well as on success, so a browser whose page answered 404 is returned
        // too, with its alert already up after settle().
        runUntil([&] { return !browser->externalWebView()->isLoading(); });
        settle();
        return browser;
    }
    std::string screen() { return platform::TextRenderer().render(window).text; }

    std::shared_ptr<platform::UIViewController> root;
    std::shared_ptr<platform::UIWindow> window;
};

}  // namespace

TEST_F(ExternalLinkBrowserTest, ALinkOpensTheBrowserWhichShowsThePageTitleAndAddress) {
    auto browser = open(server.url("/page"));
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->externalURL());
    EXPECT_EQ(browser->externalURL()->absoluteString(), server.url("/page"));
    // The first load record belongs to the address the link carried, and it must be a plain
    // request.
    const auto& load = browser->externalWebView()->loads().front();
    EXPECT_EQ(load.kind, platform::WebLoadRecord::Kind::Request);
    EXPECT_TRUE(log->contains("External link: " + server.url("/page")));
    std::string text = screen();
    // Title, address and page body are looked up in the rendered window, so this covers what a
    // reader sees and not just the web view's state.
    EXPECT_NE(text.find("Outside Page"), std::string::npos) << text;
    EXPECT_NE(text.find(server.url("/page")), std::string::npos);
    EXPECT_NE(text.find("Elsewhere"), std::string::npos);
    EXPECT_FALSE(browser->activityIndicator()->isAnimating());
    EXPECT_FALSE(platform::UIApplication::sharedApplication()->isNetworkActivityIndicatorVisible());
    EXPECT_TRUE(browser->refreshBtn()->isEnabled());
    // Right after the first page there is no history in either direction, so both buttons are off.
    EXPECT_FALSE(browser->backBtn()->isEnabled());
    EXPECT_FALSE(browser->forwardBtn()->isEnabled());
    // Links meant for a new window open here instead.
    ASSERT_FALSE(browser->externalWebView()->evaluatedScripts().empty());
    EXPECT_EQ(browser->externalWebView()->evaluatedScripts().back(), ZTRExternalLinkViewController::kBlankTargetScript);
    EXPECT_EQ(browser->viewIfLoaded()->viewWithTag(ZTRExternalLinkViewController::kActivityIndicatorTag),
              browser->activityIndicator());
}

TEST_F(ExternalLinkBrowserTest, OnlyHttpAndHttpsPagesOpenFirstOrInsideTheBrowser) {
    // Each address parses as a valid URL, so the refusal comes from the browser's own check of the
    // scheme. The URL is set before the view is loaded, because loading the view starts the first
    // request.
    for (const char* refused : {"ftp://files.example/a", "javascript:alert(1)", "file:///etc/passwd", "mailto:x@y.example"}) {
        auto browser = std::make_shared<ZTRExternalLinkViewController>();
        auto url = platform::URL::parse(refused);
        ASSERT_TRUE(url) << refused;
        browser->setExternalURL(*url);
        browser->loadViewIfNeeded();
        EXPECT_TRUE(browser->externalWebView()->loads().empty()) << refused;
        EXPECT_TRUE(log->contains(std::string("External link refused: ") + refused)) << refused;
    }
    auto browser = open(server.url("/page"));
    ASSERT_NE(browser, nullptr);
    auto page = platform::TextRenderer().render(window);
    // The page's own links are numbered after the browser's buttons; find them by their labels.
    const platform::TapTarget* mail = nullptr;
    const platform::TapTarget* second = nullptr;
    // The pointers found here lead into page.targets, so page has to stay alive and unchanged
    // until both actions have run.
    for (const auto& t : page.targets) {
        if (t.label == "link mailto:desk@elsewhere.example") mail = &t;
        if (t.label == "link " + server.url("/second")) second = &t;
    }
    ASSERT_NE(mail, nullptr) << page.text;
    ASSERT_NE(second, nullptr) << page.text;
    // Cleared so that the refusal found next was logged by this tap.
    log->clear();
    mail->action();
    // A refused tap still leaves a load record, marked as not allowed; the page on show stays, and
    // its second link can be tapped afterwards.
    EXPECT_FALSE(browser->externalWebView()->loads().back().allowed);
    EXPECT_TRUE(log->contains("External link refused: mailto:desk@elsewhere.example"));
    second->action();
    ASSERT_TRUE(runUntil([&] { return !browser->externalWebView()->isLoading(); }));
    settle();
    EXPECT_EQ(browser->externalWebView()->title(), "Second");
    EXPECT_TRUE(browser->backBtn()->isEnabled());
    // Going back from "Second" returns to the first page of the history: back is then off and
    // forward is on.
    browser->backBtn()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    settle();
    EXPECT_EQ(browser->externalWebView()->title(), "Outside Page");
    EXPECT_TRUE(browser->forwardBtn()->isEnabled());
    EXPECT_FALSE(browser->backBtn()->isEnabled());
}

TEST_F(ExternalLinkBrowserTest, AFailedLoadShowsWebErrorUnlessItWasCancelled) {
    // The server answers this address with 404. The load counts as failed, and the alert is
    // already presented when open() returns.
    auto browser = open(server.url("/gone"));
    ASSERT_NE(browser, nullptr);
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(browser->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "Web Error");
    EXPECT_EQ(alert->message(), "bad server response");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
    EXPECT_FALSE(browser->activityIndicator()->isAnimating());
    EXPECT_FALSE(browser->refreshBtn()->isEnabled());  // stays off until a load finishes
    // Time passes before and after the tap so that the alert's animations end; the check for a
    // silent cancel below needs the first alert to be gone.
    advance(1);
    alert->tapActionAtIndex(0);
    advance(1);

    // A load cancelled by the reader's next tap stays silent.
    platform::WKWebView::setAutomaticallyFinishesLoads(false);
    browser->refreshPressed();
    browser->externalWebView()->failNavigation(platform::makeError("NSURLErrorDomain", -999, "cancelled"));
    advance(1);
    EXPECT_EQ(browser->presentedViewController(), nullptr);
    EXPECT_FALSE(browser->activityIndicator()->isAnimating());
}

TEST_F(ExternalLinkBrowserTest, ALinkTappedBeforeThePageArrivedCancelsItWithoutAnAlert) {
    // The reply is held, so the browser stays in its loading state for as long as the test needs.
    // open() would not do here, since it waits for loading to end.
    Reply slow = Reply::text(kOutsidePage, 200, "text/html");
    slow.held = true;
    server.get("/slow", slow);
    auto link = ZTRExternalLink::linkWithURL(server.url("/slow"));
    auto browser = std::dynamic_pointer_cast<ZTRExternalLinkViewController>(link->navigateToVC());
    ASSERT_NE(browser, nullptr);
    root->presentViewController(browser, true);
    advance(1);
    // Makes sure the first request is really under way before the tap; otherwise there would be
    // nothing to cancel.
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_TRUE(browser->activityIndicator()->isAnimating());
    EXPECT_FALSE(browser->refreshBtn()->isEnabled());
    ASSERT_TRUE(browser->externalWebView()->tapLink(server.url("/second")));
    ASSERT_TRUE(runUntil([&] { return !browser->externalWebView()->isLoading(); }));
    // The held reply is let go after the second page has loaded. The late answer must neither
    // bring up an alert nor replace the title "Second".
    server.release();
    advance(1);
    EXPECT_EQ(browser->presentedViewController(), nullptr);
    EXPECT_EQ(browser->externalWebView()->title(), "Second");
    EXPECT_TRUE(browser->refreshBtn()->isEnabled());
}

TEST_F(ExternalLinkBrowserTest, CloseDismissesTheBrowserAndItRotatesOnlyOnThePad) {
    auto browser = open(server.url("/page"));
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(browser->shouldAutorotate());
    browser->closeBtn()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    settle();
    // The dismissal is animated, so time has to pass before root has no presented controller.
    advance(1);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The answer depends on the device and not on the page, so a new browser that was never
    // presented is enough to check the pad.
    usePad();
    EXPECT_TRUE(std::make_shared<ZTRExternalLinkViewController>()->shouldAutorotate());
}
