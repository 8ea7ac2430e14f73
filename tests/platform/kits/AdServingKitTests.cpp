/*
 * Drives a local ad kit through banner, interstitial and native ads and checks what its delegates
 * hear. A request is recorded, picks up an answer scripted for its format and unit or else the
 * default, and reports back on a later turn of the test clock. Tests therefore script first, load
 * second, and move the clock before they read events. Presented ads go through view controllers
 * and windows, so the rendered text and the presented controller can be checked as well. The kit
 * and the recorder are reached through shared instances, while each test has its own listener.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/FrontEnd.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace ztr::test {
namespace {

// Writes down every callback the kit makes, in order.
class AdServingTestListener : public AdBannerViewDelegate, public AdInterstitialDelegate, public AdAppEventDelegate {
public:
    // Banners and interstitials write to the same list in the same form, "receive" or "fail" and
    // the unit, so one comparison covers both the calls and their order.
    void adViewDidReceiveAd(const std::shared_ptr<AdBannerView>& v) override { events.push_back("receive " + v->adUnitID()); }
    void adViewDidFailToReceiveAd(const std::shared_ptr<AdBannerView>& v, const ErrorPtr& e) override {
        events.push_back("fail " + v->adUnitID() + " " + e->domain());
    }
    void adViewWillLeaveApplication(const std::shared_ptr<AdBannerView>&) override { events.push_back("leave"); }
    void interstitialDidReceiveAd(const std::shared_ptr<AdInterstitial>& i) override {
        events.push_back("receive " + i->adUnitID());
    }
    void interstitialDidFailToReceiveAd(const std::shared_ptr<AdInterstitial>& i, const ErrorPtr&) override {
        events.push_back("fail " + i->adUnitID());
    }
    void interstitialWillPresentScreen(const std::shared_ptr<AdInterstitial>&) override { events.push_back("present"); }
    void interstitialDidDismissScreen(const std::shared_ptr<AdInterstitial>&) override { events.push_back("dismissed"); }
    void interstitialWillLeaveApplication(const std::shared_ptr<AdInterstitial>&) override {
        events.push_back("leave");
    }
    // The event's name is kept and its value is dropped, so the tests do not check the value.
    void interstitialDidReceiveAppEvent(const std::shared_ptr<AdInterstitial>&, const std::string& name,
                                        const Value&) override {
        events.push_back("event " + name);
    }
    std::vector<std::string> events;
};

// Writes down what native ads tell their delegate.
class AdServingNativeListener : public AdNativeDelegate {
public:
    void adNativeDidFetchAd(const std::shared_ptr<AdNative>& ad) override { events.push_back("fetched " + ad->space()); }
    // The error code is written down so that a test can tell no fill, code 1, from an invalid
    // request, code 2.
    void adNativeDidFailWithError(const std::shared_ptr<AdNative>& ad, const ErrorPtr& e) override {
        events.push_back("failed " + ad->space() + " " + std::to_string(e->code()));
    }
    void adNativeDidReceiveClick(const std::shared_ptr<AdNative>& ad) override { events.push_back("click " + ad->space()); }
    std::vector<std::string> events;
};

class AdServingKitTest : public PlatformTest {
protected:
    // The fixture keeps no pointer to the view, so the banner lives only as long as the caller
    // holds it.
    std::shared_ptr<AdBannerView> banner(const std::string& unit, AdSize size = kAdSizeBanner) {
        auto view = std::make_shared<AdBannerView>(size);
        view->setAdUnitID(unit);
        view->setDelegate(listener);
        return view;
    }
    // Owned by the fixture for the length of the test, and made afresh for each one, so the events
    // start out empty.
    std::shared_ptr<AdServingTestListener> listener = std::make_shared<AdServingTestListener>();
};

TEST_F(AdServingKitTest, ABannerRequestIsRecordedAndItsCreativeDrawsAsText) {
    auto view = banner("/7319/appaw-ztrnews/latest", kAdSizeMediumRectangle);
    auto request = std::make_shared<AdRequest>();
    Value targeting = Value::dictionary({{"session", "b"}, {"pos", "1"}});
    request->setCustomTargeting(targeting);
    request->setContentURL("https://www.ztrnews.example/news/a");
    targeting.set("pos", "9");  // the request kept its own copy
    view->loadRequest(request);

    auto calls = KitRecorder::shared()->calls("AdServing", "loadBanner");
    ASSERT_EQ(calls.size(), 1u);
    // The recorded arguments are the unit, the size, the targeting, the content URL and a last
    // array that is empty here. The targeting still has pos 1, which shows that the later change
    // to 9 did not reach the request.
    EXPECT_EQ(calls[0].arguments,
              (Array{Value("/7319/appaw-ztrnews/latest"), Value("300x250"),
                     Value::dictionary({{"session", "b"}, {"pos", "1"}}),
                     Value("https://www.ztrnews.example/news/a"), Value::array()}));
    EXPECT_FALSE(view->hasAd());  // answers come on a later turn, as from a network
    settle();
    EXPECT_TRUE(view->hasAd());
    EXPECT_EQ(view->adNetworkClassName(), AdServingKit::kCreativeNetworkClassName);
    EXPECT_EQ(listener->events, std::vector<std::string>{"receive /7319/appaw-ztrnews/latest"});
    // Renders the view by itself, without a window or a controller.
    EXPECT_NE(TextRenderer().renderView(view).text.find("[ad 300x250 /7319/appaw-ztrnews/latest]"), std::string::npos);
    // The name is built from the width and height given.
    EXPECT_EQ(AdSizeFromCGSize(CGSizeMake(225, 225)).name(), "225x225");
}

TEST_F(AdServingKitTest, ScriptedAnswersMatchFormatAndUnitAndWaitOnTheClock) {
    auto kit = AdServingKit::shared();
    // An answer scripted for a unit waits for that unit: the banner for /u/one loads first but
    // passes this one over and takes the next.
    kit->script(AdAnswer::noFill(2), AdFormat::Banner, "/u/two");
    kit->script(AdAnswer::ad(3), AdFormat::Banner);
    kit->script(AdAnswer::noFill(), AdFormat::Interstitial);
    kit->setDefaultAnswer(AdAnswer::noFill(1));

    auto first = banner("/u/one");    // takes the any-unit banner answer: an ad after 3 s
    auto second = banner("/u/two");   // its own: no fill after 2 s
    auto third = banner("/u/three");  // the default: no fill after 1 s
    // Answers are handed out in load order. The first banner uses up the any-unit script, the
    // second its own, and the third finds no banner script left and gets the default.
    for (const auto& v : {first, second, third}) v->loadRequest(std::make_shared<AdRequest>());
    // Counted before the clock moves, so the scripts are claimed when the request is made, not
    // when the answer arrives.
    EXPECT_EQ(kit->pendingScriptCount(), 1u);  // the interstitial's is left

    // Each step lists all events so far, so an answer that comes early or twice fails as well as
    // one that is late. The step at 0.99 checks that nothing comes just before the first answer is
    // due.
    struct Step {
        double at;
        std::vector<std::string> events;
    } steps[] = {
        {0.99, {}},
        {1.0, {"fail /u/three AdServingErrorDomain"}},
        {2.0, {"fail /u/three AdServingErrorDomain", "fail /u/two AdServingErrorDomain"}},
        {3.0, {"fail /u/three AdServingErrorDomain", "fail /u/two AdServingErrorDomain", "receive /u/one"}},
    };
    double start = now();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        // Moves to a time measured from the start, whatever the earlier steps added up to: from
        // 0.99 to 1.0 this advances by 0.01.
        advance(start + step.at - now());
        EXPECT_EQ(listener->events, step.events);
    }
    EXPECT_TRUE(first->hasAd());
    EXPECT_FALSE(second->hasAd());
}

TEST_F(AdServingKitTest, ABannerGoneBeforeItsAnswerHearsNothing) {
    AdServingKit::shared()->setDefaultAnswer(AdAnswer::ad(1));
    // The only pointer to this banner dies at the end of the statement, one second before its
    // answer is due. The waiting answer must neither keep the view alive nor call its delegate. A
    // null request is accepted and counted like any other.
    banner("/u/gone")->loadRequest(nullptr);
    advance(2);
    EXPECT_TRUE(listener->events.empty());
    EXPECT_EQ(KitRecorder::shared()->count("AdServing", "loadBanner"), 1u);
}

TEST_F(AdServingKitTest, AnInterstitialLoadsOncePresentsOnceAndCloses) {
    auto root = std::make_shared<UIViewController>();
    // The controller sits in a visible window so that render(), which is given no view, finds the
    // presented ad on screen.
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->setRootViewController(root);
    window->makeKeyAndVisible();

    auto ad = std::make_shared<AdInterstitial>("/7319/appaw-ztrnews/interstitial/launch");
    ad->setDelegate(listener);
    ad->setAppEventDelegate(listener);
    // Presenting too early has no effect on screen and tells the delegate nothing, yet the
    // recorder notes the attempt.
    ad->presentFromRootViewController(root);  // not ready: nothing
    ad->loadRequest(std::make_shared<AdRequest>());
    ad->loadRequest(std::make_shared<AdRequest>());  // a second request is not sent
    settle();
    EXPECT_TRUE(ad->isReady());
    ad->presentFromRootViewController(root);
    ad->presentFromRootViewController(root);  // used up
    ad->simulateAppEvent("sponsor", Value::dictionary({{"k", "v"}}));
    ad->simulateClick();
    advance(1);
    // Stops the test here if there is no screen, since the lines below use it without asking
    // again.
    ASSERT_TRUE(ad->screen());
    EXPECT_EQ(root->presentedViewController(), ad->screen());
    std::string text = TextRenderer().render().text;
    EXPECT_NE(text.find("[ad interstitial /7319/appaw-ztrnews/interstitial/launch]"), std::string::npos) << text;

    // The close button dismisses it.
    auto close = std::dynamic_pointer_cast<UIButton>(ad->screen()->view()->subviews().back());
    ASSERT_TRUE(close);
    close->sendActionsForControlEvents(UIControlEventTouchUpInside);
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
    // Three attempts to present give a single "present" event, because the first came too early
    // and the last found the ad used up.
    EXPECT_EQ(listener->events, (std::vector<std::string>{"receive /7319/appaw-ztrnews/interstitial/launch", "present",
                                                          "event sponsor", "leave", "dismissed"}));
    std::vector<std::string> operations;
    for (const auto& call : KitRecorder::shared()->calls("AdServing")) operations.push_back(call.operation);
    // All three attempts to present are recorded, but the second load is not, as the ad drops it
    // before it counts as a request.
    EXPECT_EQ(operations, (std::vector<std::string>{"presentInterstitial", "loadInterstitial", "presentInterstitial",
                                                    "presentInterstitial", "interstitialClick",
                                                    "dismissInterstitial"}));
}

// However its screen goes, the interstitial closes as its close button
// closes it: the delegate hears it once, the kit records it once.
TEST_F(AdServingKitTest, AnInterstitialClosesTheSameWhicheverWayItsScreenGoes) {
    struct Case {
        const char* way;
        // Each way to close gets both the front end and the ad, and uses the one it needs.
        std::function<void(FrontEnd&, AdInterstitial&)> close;
    } cases[] = {
        {"its close button", [](FrontEnd& reader, AdInterstitial&) { reader.execute("tap 1"); }},
        {"its close button twice", [](FrontEnd&, AdInterstitial& ad) {
             // Holds on to the screen, because the ad lets go of it on closing and the second
             // onClose() needs it still there. That second call must not report or record another
             // dismissal.
             auto screen = ad.screen();
             screen->onClose();
             screen->onClose();
         }},
        {"the ad's dismiss", [](FrontEnd&, AdInterstitial& ad) { ad.dismiss(); }},
        {"the terminal's back", [](FrontEnd& reader, AdInterstitial&) { reader.execute("back"); }},
        {"its presenter", [](FrontEnd&, AdInterstitial& ad) {
             // This dismissal goes around the ad and is asked of the presenting controller, so the
             // ad has to learn of it from its own screen going away.
             ad.screen()->presentingViewController()->dismissViewControllerAnimated(false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.way);
        // The recorder, the events and the log last from one case to the next, so they are emptied
        // for the exact counts below to hold.
        KitRecorder::shared()->clear();
        listener->events.clear();
        log->clear();
        auto root = std::make_shared<UIViewController>();
        auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        // An interstitial can be presented just once, so each case needs a new one.
        auto ad = std::make_shared<AdInterstitial>("/7319/appaw-ztrnews/interstitial/launch");
        ad->setDelegate(listener);
        ad->loadRequest(std::make_shared<AdRequest>());
        settle();
        ad->presentFromRootViewController(root);
        advance(1);
        ASSERT_EQ(root->presentedViewController(), ad->screen());

        std::ostringstream out;
        FrontEnd reader(out);
        // Shows the presented ad first, so that "tap 1" and "back" act on that screen.
        reader.showScreen();
        c.close(reader, *ad);
        advance(1);
        EXPECT_FALSE(root->presentedViewController());
        // The ad gives up its screen however it was closed.
        EXPECT_FALSE(ad->screen());
        EXPECT_EQ(listener->events, (std::vector<std::string>{"receive /7319/appaw-ztrnews/interstitial/launch",
                                                              "present", "dismissed"}));
        EXPECT_EQ(KitRecorder::shared()->count("AdServing", "dismissInterstitial"), 1u);
        // A repeated dismissal that was ignored but logged as a warning would fail here.
        EXPECT_EQ(log->count("Warning"), 0u);
    }
}

TEST_F(AdServingKitTest, TheDefaultNativeAdsImageIsTheOneTheBundlesSettingsName) {
    TempDir bundle;
    // Points the main bundle at an empty temporary directory, where each case can put its own
    // Settings.plist or none. The setting holds for the whole process, which is why the path is
    // set back at the end.
    Bundle::setMainPath(bundle.path());
    const std::string image = "http://127.0.0.1:41234/images/native-ad.png";
    struct Case {
        const char* name;
        Value settings;  // none: no Settings.plist
        std::string image;
    } cases[] = {
        {"named", Value::dictionary({{AdServingKit::kSettingsKey,
                                      Value::dictionary({{AdServingKit::kNativeAdImageKey, image}})}}), image},
        {"not named", Value::dictionary({{"Environment", Value::dictionary()}}), ""},
        {"no settings", Value(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears away the file of the case before, or the last case would still find settings.
        // Removing a file that does not exist is not an error.
        std::filesystem::remove(bundle.file("Settings.plist"));
        if (!c.settings.isNone()) {
            ASSERT_TRUE(plist::writeFileAtomically(bundle.file("Settings.plist"), c.settings, plist::Format::XML));
        }
        // A new ad for each case, since an ad fetches once and has to pick up the settings now in
        // place.
        auto ad = std::make_shared<AdNative>("space");
        ad->fetchAd();
        settle();
        ASSERT_TRUE(ad->isReady());
        // A missing entry and a missing file both give an empty image address, and the ad is ready
        // all the same.
        EXPECT_EQ(ad->assetValue("secHqImage"), c.image);
    }
    Bundle::setMainPath(".");
}

TEST_F(AdServingKitTest, NativeAdsAnswerAsScriptedAndExpireOnTheClock) {
    auto kit = AdServingKit::shared();
    auto native = std::make_shared<AdServingNativeListener>();
    kit->script(AdAnswer::noFill(), AdFormat::Native, "space-a");
    // This space has two scripts, taken in the order given: b1 gets the failure due after 3 s and
    // b2 the ad due after 2 s, so the later fetch is answered first.
    kit->script(AdAnswer::failure(AdErrorInvalidRequest, 3), AdFormat::Native, "space-b");
    kit->script(AdAnswer::nativeAd(AdServingKit::makeNativeContent("Ferry", "Harbor Ferries", "http://h/i.png", 60), 2),
                AdFormat::Native, "space-b");
    // Returns an ad that has already asked for its content. A second fetch that went through would
    // also use up the next script for the space, so b1 would take both of its answers.
    auto make = [&](const std::string& space) {
        auto ad = std::make_shared<AdNative>(space);
        ad->setAdDelegate(native);
        ad->fetchAd();
        ad->fetchAd();  // one fetch per ad
        return ad;
    };
    auto a = make("space-a");
    auto b1 = make("space-b");
    auto b2 = make("space-b");
    // The one script for this space went to a, so the same space now gets the default answer, an
    // ad.
    auto a2 = make("space-a");  // the default made-up ad
    // Four ads with two fetch calls each leave four records.
    EXPECT_EQ(KitRecorder::shared()->count("AdServing", "fetchNativeAd"), 4u);
    EXPECT_EQ(KitRecorder::shared()->calls("AdServing", "fetchNativeAd")[0].arguments,
              (Array{Value("space-a"), Value()}));
    settle();
    // Both answers had no delay, so they arrive in the order of the fetches, while the two for
    // space-b still wait.
    EXPECT_EQ(native->events, (std::vector<std::string>{"failed space-a 1", "fetched space-a"}));
    EXPECT_EQ(a2->assetValue("secHqImage"), AdServingKit::defaultNativeAdImageURL());
    advance(2);
    EXPECT_EQ(native->events.back(), "fetched space-b");
    EXPECT_TRUE(b2->isReady());
    // The assets come back in a fixed order, with a summary that makeNativeContent() was not
    // given.
    EXPECT_EQ(b2->assets(), (std::vector<AdNativeAsset>{{"headline", "Ferry"},
                                                        {"source", "Harbor Ferries"},
                                                        {"summary", "Sponsored content, made up for the stand-in."},
                                                        {"secHqImage", "http://h/i.png"}}));
    advance(1);
    EXPECT_EQ(native->events.back(), "failed space-b 2");
    EXPECT_FALSE(a->isReady());
    EXPECT_FALSE(b1->isReady());
    // Brings b2 to an age of 58 s, still inside its 60 s.
    advance(57);  // fetched at 2 s, valid for 60 s
    EXPECT_TRUE(b2->isReady());
    // The ad now reaches its 60 s. No event announces this; isReady() turns false because of the
    // clock alone.
    advance(2);
    EXPECT_TRUE(b2->isExpired());
    EXPECT_FALSE(b2->isReady());
    EXPECT_EQ(kit->pendingScriptCount(), 0u);
}

TEST_F(AdServingKitTest, ATapOnANativeAdsTrackingViewIsAClickThatOpensItsLandingPage) {
    auto root = std::make_shared<UIViewController>();
    auto window = std::make_shared<UIWindow>(CGRectMake(0, 0, 320, 568));
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    auto native = std::make_shared<AdServingNativeListener>();
    auto ad = std::make_shared<AdNative>("space-a");
    ad->setAdDelegate(native);
    ad->fetchAd();
    settle();
    // The landing page is presented from this controller.
    ad->setViewControllerForPresentation(root);
    auto card = std::make_shared<UIView>(CGRectMake(0, 0, 300, 250));
    auto headline = std::make_shared<UILabel>(CGRectMake(0, 0, 300, 20));
    headline->setText("Ferry card");
    card->addSubview(headline);
    root->view()->addSubview(card);
    // The card is tracked, not the label in it, so a tap anywhere on the card counts as a click.
    ad->setTrackingView(card);

    RenderedScreen screen = TextRenderer().render();
    // The card holds nothing else that reacts to a tap, so the one target must come from the
    // tracking view.
    ASSERT_EQ(screen.targets.size(), 1u) << screen.text;
    // Performs the tap and reports whether something took it.
    EXPECT_TRUE(screen.targets[0].action());
    advance(1);
    EXPECT_EQ(native->events, (std::vector<std::string>{"fetched space-a", "click space-a"}));
    ASSERT_TRUE(root->presentedViewController());
    EXPECT_NE(TextRenderer().render().text.find("[ad native space-a]"), std::string::npos);

    // Takes the tap recognizer off again, so a card that goes on to show other content no longer
    // counts clicks for this ad.
    ad->removeTrackingView();
    EXPECT_TRUE(card->gestureRecognizers().empty());
    std::vector<std::string> operations;
    for (const auto& call : KitRecorder::shared()->calls("AdServing")) operations.push_back(call.operation);
    // The click is recorded before the landing page it opens.
    EXPECT_EQ(operations, (std::vector<std::string>{"fetchNativeAd", "setNativeTrackingView", "nativeClick",
                                                    "presentNativeLandingPage", "removeNativeTrackingView"}));
}

TEST_F(AdServingKitTest, AttachedValuesGoWithTheirOwner) {
    // Reports its own destruction through the caller's flag. It holds a reference, so the flag
    // must outlive the probe, which is why it is declared outside the block.
    struct Probe : Object {
        explicit Probe(bool& gone) : gone_(gone) {}
        ~Probe() override { gone_ = true; }
        bool& gone_;
    };
    bool gone = false;
    {
        auto view = banner("/u/a");
        // The view gets the only pointer to the probe, so the probe can go only when the view lets
        // go of it.
        view->setAttachedValue("probe", std::make_shared<Probe>(gone));
        EXPECT_TRUE(view->attachedValue("probe"));
        // A key that was never set gives an empty pointer.
        EXPECT_FALSE(view->attachedValue("other"));
    }
    EXPECT_TRUE(gone);
}

}  // namespace
}  // namespace ztr::test
