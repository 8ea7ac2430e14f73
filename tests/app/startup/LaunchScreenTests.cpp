#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ads/ZTRAdvertisements.h"
#include "common/utilities/ZTRViewUtil.h"
#include "common/utilities/ZTRWindowPresentations.h"
#include "links/ZTRLinkTypes.h"
#include "main/ZTRUser.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/CastKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "tests/app/startup/StartupTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class LaunchScreenTest : public StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        // Past the rate prompt's launches: a prompt asked for by one launch
        // would come over the next one's screen.
        platform::UserDefaults::standard()->setInteger(ZTRViewUtil::kRateThisAppDone, ZTRViewUtil::kAppLaunchCountsKey);
    }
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

// A launch with the launch interstitial (the news door was seen before) at
// the third launch, so the rate prompt comes 3 seconds after becoming active
// too. The sponsorship feed's answer is held until the case's moment, and the
// reader closes the interstitial and answers the prompt 1.5 seconds after each
// appears.
class LaunchPresentationsTest : public LaunchScreenTest {
protected:
    static constexpr double kReaderPause = 1.5;

    void SetUp() override {
        LaunchScreenTest::SetUp();
        ZTRUser::sharedUser()->setFirstLaunch(Value("NO"));
        // The app's start page has a title, so that its screen reads as something.
        auto titled = [this] {
            ++revealsMade;
            auto start = std::make_shared<platform::UIViewController>();
            start->setTitle("Start page");
            reveal = platform::RevealViewController::withRearAndFront(
                std::make_shared<platform::UIViewController>(),
                platform::UINavigationController::withRootViewController(start));
            return std::static_pointer_cast<platform::UIViewController>(reveal);
        };
        platform::UIStoryboard::registerController(LaunchViewController::kStoryboardPhone,
                                                   LaunchViewController::kRevealIdentifierPhone, titled);
        platform::UIStoryboard::registerController(LaunchViewController::kStoryboardPad,
                                                   LaunchViewController::kRevealIdentifierPad, titled);
    }

    // Launches with the feed held and the interstitial coming after `interstitialAt`.
    void launchHeld(double interstitialAt, bool sponsor) {
        server.get("/api/v1/sponsorship/",
                   Reply::json(std::string(R"({"response":{"info":{"sponsored":)") + (sponsor ? "true" : "false") +
                               "}}}")
                       .hold());
        platform::AdServingKit::shared()->script(platform::AdAnswer::ad(interstitialAt),
                                                 platform::AdFormat::Interstitial);
        launch();
        ASSERT_TRUE(server.waitForHeld(1, 20));
    }
    // Lets the launch screen have the feed's answer, at this moment of the virtual clock.
    void answerFeed() {
        log->clear();
        server.release();
        ASSERT_TRUE(runUntil([&] {
            for (const auto& line : log->lines())
                if (line.find("[AdModalManager.cpp") != std::string::npos) return true;
            return false;
        }));
    }
    // The window's root and what is presented over it, in turn.
    std::vector<std::shared_ptr<platform::UIViewController>> onScreen() const {
        std::vector<std::shared_ptr<platform::UIViewController>> chain;
        for (auto c = root(); c && chain.size() < 8; c = c->presentedViewController()) chain.push_back(c);
        return chain;
    }
    template <class T>
    std::shared_ptr<T> shown() const {
        for (const auto& c : onScreen())
            if (auto found = std::dynamic_pointer_cast<T>(c)) return found;
        return nullptr;
    }
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& line : log->lines())
            if (line.find("Warning: ") != std::string::npos) out.push_back(line);
        return out;
    }
};

TEST_F(LaunchPresentationsTest, TheHandOverTheInterstitialAndTheRatePromptTakeTurnsInTheOrderTheyCame) {
    struct Case {
        const char* name;
        double interstitialAt;  // the kit's answer, seconds after becoming active
        double feedAt;          // the sponsorship feed's answer
        bool sponsor;           // a sponsor's ad holds the hand-over 5 s after it came
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"the interstitial before the feed", 0, 0.5, false, {"interstitial", "app", "prompt"}},
        {"the interstitial as the hand-over runs", 0.1, 0, false, {"app", "interstitial", "prompt"}},
        {"the interstitial after the hand-over", 1, 0, false, {"app", "interstitial", "prompt"}},
        {"the interstitial and the feed while the prompt comes", 2, 2.5, false, {"interstitial", "app", "prompt"}},
        {"the interstitial after the prompt", 3.5, 0, false, {"app", "prompt", "interstitial"}},
        {"a sponsor's ad under the interstitial", 0, 0, true, {"interstitial", "prompt", "app"}},
        {"a sponsor's ad and the interstitial just before its hand-over", 4.8, 0, true,
         {"prompt", "interstitial", "app"}},
    };
    for (bool pad : {false, true}) {
        if (pad) usePad();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pad ? " on a pad" : " on a phone"));
            AppDelegate::resetInterstitialAdCallForTesting();
            platform::UserDefaults::standard()->setInteger(2, ZTRViewUtil::kAppLaunchCountsKey);
            revealsMade = 0;
            reveal.reset();
            launchHeld(c.interstitialAt, c.sponsor);
            double start = now();
            bool fed = false;
            std::vector<std::string> order;
            std::map<std::string, double> shownAt;
            auto saw = [&](const std::string& what) {
                if (shownAt.count(what)) return;
                shownAt[what] = now();
                order.push_back(what);
            };
            while (now() - start < 12) {
                if (!fed && now() - start >= c.feedAt - 1e-9) {
                    answerFeed();
                    fed = true;
                }
                advance(0.05);
                // What waited for the hand-over comes as it ends, in the same moment.
                if (handedOver()) saw("app");
                if (auto ad = shown<platform::AdInterstitialScreen>()) {
                    saw("interstitial");
                    if (now() - shownAt["interstitial"] >= kReaderPause && ad->onClose) ad->onClose();
                }
                if (auto alert = shown<platform::UIAlertController>()) {
                    saw("prompt");
                    if (now() - shownAt["prompt"] >= kReaderPause) alert->tapAction("No, Thanks");
                }
            }
            EXPECT_EQ(order, c.order);
            EXPECT_EQ(warnings(), std::vector<std::string>{});
            EXPECT_EQ(revealsMade, 1);
            // All of them gone: the app is on its own.
            EXPECT_EQ(onScreen().size(), 1u);
            EXPECT_EQ(ZTRWindowPresentations::waiting(), 0u);
            launchScreen()->timer()->invalidate();
        }
    }
}

// Closing the interstitial that came over the launch screen, with its Close
// button or with back, leads straight to the app: no screen without anything
// on it in between, and the ad's delegate hears it went.
TEST_F(LaunchPresentationsTest, ClosingTheInterstitialShowsTheAppAtOnce) {
    for (bool pad : {false, true}) {
      for (const char* command : {"tap 1", "back"}) {
        SCOPED_TRACE(std::string(command) + (pad ? " on a pad" : " on a phone"));
        if (pad) usePad();
        AppDelegate::resetInterstitialAdCallForTesting();
        platform::UserDefaults::standard()->setInteger(5, ZTRViewUtil::kAppLaunchCountsKey);
        launchHeld(0, false);
        std::ostringstream out;
        platform::FrontEnd::Options options;
        options.refreshSeconds = 0.3;
        platform::FrontEnd reader(out, options);
        reader.startRefreshing();
        advance(0.2);
        answerFeed();
        advance(1);
        EXPECT_NE(out.str().find("[1] Close"), std::string::npos) << out.str();
        out.str("");
        reader.execute(command);
        // As soon as the screens have changed, not at the hand-over's next try.
        advance(platform::kUITransitionDuration * 2 + 0.05);
        EXPECT_TRUE(handedOver());
        advance(6);
        std::string frame(80, '=');
        EXPECT_EQ(out.str().find(frame + "\n" + frame + "\n"), std::string::npos) << out.str();
        EXPECT_NE(out.str().find("Start page"), std::string::npos) << out.str();
        EXPECT_EQ(out.str().find("No element"), std::string::npos) << out.str();
        EXPECT_EQ(warnings(), std::vector<std::string>{});
        EXPECT_EQ(ZTRAdvertisements::sharedAd()->interstitial(), nullptr);
        EXPECT_EQ(ZTRWindowPresentations::waiting(), 0u);
        launchScreen()->timer()->invalidate();
      }
    }
}

// A launch that a link to the live player starts, with the launch
// interstitial: when the link's player takes the window before the ad shows,
// the ad belongs to a launch that is over and goes, in whichever order the
// ad and the link arrived; an ad that showed first stays a turn of its own.
// The reader closes the ad 1.5 seconds after it appears; in the end the
// reader leaves the player, and no ad comes then.
TEST_F(LaunchPresentationsTest, ALinksPlayerThatTookTheWindowFirstEndsTheLaunchInterstitial) {
    struct Case {
        const char* name;
        double interstitialAt;  // the kit's answer, seconds after becoming active
        double feedAt;          // the sponsorship feed's answer: the hand-over follows
        double linkAt;          // the link arrives (kept until the hand-over, when before it)
        std::vector<std::string> order;
    };
    const Case cases[] = {
        {"the link at launch, the interstitial after its player", 2, 0, 0, {"app", "player"}},
        {"the link at launch, the interstitial waiting for the hand-over", 0.1, 0, 0, {"app", "player"}},
        {"the link during the hand-over, the interstitial after it", 0.3, 0, 0.2, {"app", "player"}},
        {"the interstitial over the launch screen, then the link", 0, 0.5, 0.2, {"interstitial", "app", "player"}},
        {"the interstitial over the app, then the link", 1, 0, 2, {"app", "interstitial", "player"}},
    };
    std::shared_ptr<platform::UIViewController> player;
    auto makePlayer = [&player] {
        player = std::make_shared<platform::UIViewController>();
        player->setTitle("Live player");
        return player;
    };
    platform::UIStoryboard::registerController("ZTRLivestream", "LivestreamVC", makePlayer);
    platform::UIStoryboard::registerController("ZTRLivestream_iPad", "Livestream_iPad", makePlayer);
    for (bool pad : {false, true}) {
        if (pad) usePad();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pad ? " on a pad" : " on a phone"));
            AppDelegate::resetInterstitialAdCallForTesting();
            platform::UserDefaults::standard()->setInteger(5, ZTRViewUtil::kAppLaunchCountsKey);
            revealsMade = 0;
            reveal.reset();
            player.reset();
            launchHeld(c.interstitialAt, false);
            double start = now();
            bool fed = false;
            std::shared_ptr<ZTRDeepLink> link;
            std::vector<std::string> order;
            std::map<std::string, double> shownAt;
            auto saw = [&](const std::string& what) {
                if (shownAt.count(what)) return;
                shownAt[what] = now();
                order.push_back(what);
            };
            while (now() - start < 8) {
                if (!fed && now() - start >= c.feedAt - 1e-9) {
                    answerFeed();
                    fed = true;
                }
                if (!link && now() - start >= c.linkAt - 1e-9) {
                    link = std::make_shared<ZTRLiveLink>();
                    link->follow();
                }
                advance(0.05);
                if (handedOver()) saw("app");
                if (auto ad = shown<platform::AdInterstitialScreen>()) {
                    saw("interstitial");
                    if (now() - shownAt["interstitial"] >= kReaderPause && ad->onClose) ad->onClose();
                }
                if (player && !onScreen().empty() && onScreen().back() == player) saw("player");
            }
            EXPECT_EQ(order, c.order);
            bool dropped = !shownAt.count("interstitial");
            EXPECT_EQ(log->contains("Launch interstitial dropped: a link's screen took the window first"), dropped);
            EXPECT_EQ(ZTRAdvertisements::sharedAd()->interstitial(), nullptr);
            EXPECT_EQ(ZTRWindowPresentations::waiting(), 0u);
            // The reader leaves the player: the app alone, no ad after all.
            ASSERT_TRUE(player);
            player->dismissViewControllerAnimated(true);
            advance(5);
            EXPECT_EQ(onScreen().size(), 1u);
            EXPECT_FALSE(shown<platform::AdInterstitialScreen>());
            EXPECT_EQ(warnings(), std::vector<std::string>{});
            EXPECT_EQ(revealsMade, 1);
            launchScreen()->timer()->invalidate();
        }
    }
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
