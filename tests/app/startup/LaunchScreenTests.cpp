#include <gtest/gtest.h>

#include "platform/foundation/RunLoop.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/CastKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "tests/app/startup/StartupTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class LaunchScreenTest : public StartupTest {
protected:
    bool handedOver() const { return reveal && root() == reveal; }
    std::size_t adRequests() const { return platform::KitRecorder::shared()->count("AdServing", "loadBanner"); }
};

TEST_F(LaunchScreenTest, TheRevealControllerTakesOverAtTheTimeEachAnswerCalls) {
    struct Case {
        const char* name;
        std::optional<Reply> sponsorship;  // none: the feed's own "sponsored" false
        std::optional<platform::AdAnswer> ad;
        double handOverAt;  // virtual seconds after launch
        std::size_t adsAsked;
    };
    const Case cases[] = {
        {"not sponsored", std::nullopt, std::nullopt, 0, 0},
        {"sponsored missing", Reply::json(R"({"response":{"info":{}}})"), std::nullopt, 0, 0},
        {"feed fails", Reply::withStatus(500), std::nullopt, 0, 0},
        {"ad fails", Reply::json(R"({"response":{"info":{"sponsored":true}}})"), platform::AdAnswer::noFill(), 0, 1},
        {"ad never comes", Reply::json(R"({"response":{"info":{"sponsored":true}}})"), platform::AdAnswer::ad(1000), 5,
         1},
        {"ad after 3 s", Reply::json(R"({"response":{"info":{"sponsored":true}}})"), platform::AdAnswer::ad(3), 8, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KitRecorder::shared()->clear();
        // The start-up settles on this case's own sponsorship log line, not an earlier case's.
        log->clear();
        revealsMade = 0;
        if (c.sponsorship) server.get("/api/v1/sponsorship/", *c.sponsorship);
        else sponsored(false);
        if (c.ad) platform::AdServingKit::shared()->script(*c.ad);
        double start = now();
        launch();
        auto screen = launchScreen();
        ASSERT_TRUE(screen);
        ASSERT_TRUE(screen->timer());
        EXPECT_TRUE(screen->timer()->isValid());
        EXPECT_TRUE(screen->timer()->repeats());
        EXPECT_EQ(screen->timer()->timeInterval(), 5.0);
        EXPECT_EQ(screen->timer()->tolerance(), 0.5);
        settleStartup();
        EXPECT_EQ(adRequests(), c.adsAsked);
        if (c.handOverAt > 0) {
            advance(c.handOverAt - 0.1);
            EXPECT_FALSE(screen->hasHandedOver()) << now() - start;
            EXPECT_TRUE(std::dynamic_pointer_cast<platform::CastContainerViewController>(root()));
        }
        advance(0.2);
        EXPECT_TRUE(screen->hasHandedOver()) << now() - start;
        advance(1);
        // The reveal controller itself is the root: the cast container went with the launch screen.
        EXPECT_TRUE(handedOver());
        EXPECT_EQ(revealsMade, 1);
        EXPECT_FALSE(screen->timer()->isValid());
        EXPECT_FALSE(delegate->castControlBarsEnabled());
        delegate->setCastControlBarsEnabled(true);
        EXPECT_FALSE(delegate->castControlBarsEnabled());
    }
}

TEST_F(LaunchScreenTest, TheAdBoxIs300By100AtTheBottomCentreAndTheAdUnitIsTheLaunchScreens) {
    sponsored(true);
    launch();
    settleStartup();
    auto screen = launchScreen();
    auto box = screen->adContainerView();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->superview(), screen->view());
    EXPECT_FALSE(box->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(screen->view()->constraints().size(), 4u);
    auto calls = platform::KitRecorder::shared()->calls("AdServing", "loadBanner");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_NE(calls[0].arguments[0].stringValue().find("loading-screen-logo"), std::string::npos);
}

TEST_F(LaunchScreenTest, AnythingThatArrivesAfterTheHandOverChangesNothing) {
    // The feed answers late: the timer has handed over already.
    server.get("/api/v1/sponsorship/", Reply::json(R"({"response":{"info":{"sponsored":true}}})").hold());
    launch();
    auto screen = launchScreen();
    ASSERT_TRUE(server.waitForHeld(1, 20));
    advance(5.1);
    EXPECT_TRUE(screen->hasHandedOver());
    advance(1);
    ASSERT_TRUE(handedOver());
    server.release();
    // The late answer reached the launch screen's block once the manager logged it.
    runUntil([&] {
        for (const auto& line : log->lines())
            if (line.find("AdModalManager") != std::string::npos) return true;
        return false;
    });
    advance(1);
    EXPECT_EQ(adRequests(), 0u);
    screen->ZTRAdViewDidReceiveAd(nullptr);
    screen->ZTRAdView(nullptr, nullptr);
    screen->loadStoryboard();
    advance(20);
    EXPECT_EQ(revealsMade, 1);
    EXPECT_FALSE(screen->timer()->isValid());
    EXPECT_TRUE(handedOver());
}

}  // namespace
}  // namespace ztr::test

namespace ztr::test {
namespace {

TEST_F(LaunchScreenTest, OnAPadTheHandOverTakesThePadStoryboardsRevealController) {
    usePad();
    launch();
    settleStartup();
    advance(1);
    EXPECT_TRUE(handedOver());
    EXPECT_TRUE(reveal->storyboard());
    EXPECT_EQ(reveal->storyboard()->name(), LaunchViewController::kStoryboardPad);
    EXPECT_EQ(reveal->storyboardIdentifier(), LaunchViewController::kRevealIdentifierPad);
}

TEST_F(LaunchScreenTest, AnAlertOverTheLaunchScreenHoldsTheHandOverUntilItIsGone) {
    sponsored(true);
    platform::AdServingKit::shared()->setDefaultAnswer(platform::AdAnswer::ad(1000));
    launch();
    settleStartup();
    auto alert = platform::UIAlertController::alertControllerWithTitle("", "Hold on", platform::UIAlertControllerStyle::Alert);
    alert->addAction(platform::UIAlertAction::actionWithTitle("OK", platform::UIAlertActionStyle::Cancel));
    root()->presentViewController(alert, true);
    advance(6);
    auto screen = launchScreen();
    EXPECT_FALSE(screen->hasHandedOver());
    EXPECT_FALSE(handedOver());
    EXPECT_TRUE(screen->timer()->isValid());
    EXPECT_TRUE(alert->tapAction("OK"));
    advance(5);
    EXPECT_TRUE(handedOver());
    EXPECT_EQ(revealsMade, 1);
}

}  // namespace
}  // namespace ztr::test
