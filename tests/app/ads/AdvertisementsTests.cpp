/*
 * Drives the ads controller under simulated time and reads its effects from the recorder that the
 * ad, viewability and attribution kits write to. controller() builds one with scripted random
 * draws, a test asks it for a banner, launch ad or interstitial, advance() lets the scheduled
 * answers arrive, and calls() or operations() then tell what was sent. The recorder is shared, so
 * tests clear it, take the last entry or remember a count before they compare. The fixture also
 * puts up a window with a root controller, from which interstitials are presented.
 */
#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ads/AdBannerView_MoatTracker.h"
#include "ads/ZTRAdvertisements.h"
#include "ads/ZTRAdvertisementsParam.h"
#include "common/utilities/ZTRAdsUtility.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/AdViewabilityKit.h"
#include "platform/kits/InstallAttributionKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "tests/support/TestEnvironment.h"
#include "trackers/ZTRTrackingUtility.h"

using platform::Value;

namespace ztr::test {
namespace {

// An application delegate that also offers an attribution tracker; the tracker is made with the
// delegate and shared with whoever asks for it.
class AdvertisementsTestAppDelegate : public platform::UIApplicationDelegate, public ZTRKochavaTrackerHolder {
public:
    std::shared_ptr<platform::InstallAttributionTracker> kochavaTracker() const override { return tracker; }
    std::shared_ptr<platform::InstallAttributionTracker> tracker =
        std::make_shared<platform::InstallAttributionTracker>();
};

// A delegate that answers the methods it is told to answer and writes down what it hears.
class AdvertisementsTestDelegate : public ZTRAdvertisementDelegate {
public:
    // The two answers imitate optional delegate methods: the callbacks below are implemented
    // either way, so an entry in heard that was not announced would show that the controller had
    // not asked first.
    AdvertisementsTestDelegate(bool receive, bool fail) : receive_(receive), fail_(fail) {}
    bool respondsToAdViewDidReceiveAd() const override { return receive_; }
    bool respondsToAdViewDidFailToReceiveAd() const override { return fail_; }
    void ZTRAdViewDidReceiveAd(const std::shared_ptr<platform::AdBannerView>& view) override {
        heard.push_back("receive " + view->adSize().name());
    }
    void ZTRAdView(const std::shared_ptr<platform::AdBannerView>& view, const platform::ErrorPtr& error) override {
        heard.push_back("fail " + view->adSize().name() + " " + error->domain());
    }
    bool receive_;
    bool fail_;
    // One line per callback, such as "receive 225x225" or "fail 225x225 AdServingErrorDomain".
    std::vector<std::string> heard;
};

class AdvertisementsTest : public PlatformTest {
protected:
    // The application delegate is set before a test makes its controller, and the window is made
    // key with a root controller because interstitials are presented from the window's root.
    void SetUp() override {
        PlatformTest::SetUp();
        app = std::make_shared<AdvertisementsTestAppDelegate>();
        platform::UIApplication::sharedApplication()->setDelegate(app);
        root = std::make_shared<platform::UIViewController>();
        window = std::make_shared<platform::UIWindow>(platform::CGRectMake(0, 0, 320, 568));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    void TearDown() override {
        // The shared application outlives the fixture, so the delegate is taken off before the
        // base class tears the rest down.
        platform::UIApplication::sharedApplication()->setDelegate(nullptr);
        PlatformTest::TearDown();
    }

    // A controller whose draws come from the list (then 0): the first two
    // pick session "b" and subses "3" unless a test says otherwise.
    std::shared_ptr<ZTRAdvertisements> controller(std::vector<std::uint32_t> draws = {1, 2}) {
        // The queue is shared between the generator and drawsLeft, so a test can see how many
        // draws were used. A later controller() call points drawsLeft at a new queue while the
        // older controller keeps its own. An exhausted list yields 0, which means extra draws
        // leave no trace in drawsLeft.
        auto queue = std::make_shared<std::deque<std::uint32_t>>(draws.begin(), draws.end());
        drawsLeft = queue;
        return std::make_shared<ZTRAdvertisements>([queue] {
            if (queue->empty()) return std::uint32_t{0};
            std::uint32_t draw = queue->front();
            queue->pop_front();
            return draw;
        });
    }
    static std::vector<platform::KitCall> calls(const char* kit, const char* operation) {
        return platform::KitRecorder::shared()->calls(kit, operation);
    }
    // No value and an empty string stay distinct here: without a position no "pos" is sent,
    // whereas an empty one is sent as it is.
    static std::shared_ptr<ZTRAdvertisementsParam> param(std::optional<std::string> position,
                                                        std::optional<std::string> contentUrl = std::nullopt) {
        auto record = std::make_shared<ZTRAdvertisementsParam>();
        record->setPosition(std::move(position));
        record->setContentUrl(std::move(contentUrl));
        return record;
    }
    // Joins one kit's operations in call order, each followed by a semicolon, so a single string
    // comparison checks both the calls and their order.
    static std::string operations(const char* kit) {
        std::string out;
        for (const auto& call : platform::KitRecorder::shared()->calls(kit)) out += call.operation + ";";
        return out;
    }

    std::shared_ptr<AdvertisementsTestAppDelegate> app;
    std::shared_ptr<platform::UIViewController> root;
    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<std::deque<std::uint32_t>> drawsLeft;
};

TEST_F(AdvertisementsTest, TargetingTablesAndTheirIndexes) {
    const char* sessions[] = {"a", "b", "c", "d"};
    const char* subses[] = {"1", "2", "3", "4"};
    for (std::uint64_t i = 0; i < 4; ++i) {
        EXPECT_EQ(ZTRAdvertisements::getSessionValueAtIndex(i), sessions[i]);
        EXPECT_EQ(ZTRAdvertisements::getSubsesValueAtIndex(i), subses[i]);
    }
    EXPECT_FALSE(ZTRAdvertisements::getSessionValueAtIndex(4));

    // init draws new indexes at once, each different from 0; a draw equal to
    // the current index is drawn again, ten times at most.
    struct Case {
        const char* name;
        // Draws are taken modulo 4, first for the session and then for the subses. In {0, 4, 1, 8,
        // 2} the draws 0 and 4 both land on the current 0 and are repeated, 1 gives "b", 8 lands
        // on 0 again and 2 gives "3".
        std::vector<std::uint32_t> draws;
        const char* session;
        const char* subses;
    } cases[] = {
        {"first draws", {2, 7}, "c", "4"},
        {"equal draws redrawn", {0, 4, 1, 8, 2}, "b", "3"},
        {"ten equal draws keep it", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3}, "a", "4"},
        {"ten tries for each", {0, 4, 8, 12, 16, 20, 24, 28, 32, 36, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "a", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ads = controller(c.draws);
        // An empty queue shows that the controller used at least the listed draws; after the ten
        // equal draws the 3 that follows must go to the subses, which fixes the limit at ten.
        EXPECT_TRUE(drawsLeft->empty());
        EXPECT_EQ(ads->createCommonCustomTargetDictionary(),
                  Value::dictionary({{"session", c.session}, {"subses", c.subses}}));
    }
    // Becoming active again draws values different from the current ones.
    auto ads = controller({1, 2, 1, 3, 2});
    EXPECT_EQ(ads->sessionIndex(), 1u);
    // Construction used 1 and 2. In this round 1 repeats the current session, so 3 gives "d"; 2
    // repeats the current subses, and since the list is then empty the redraw yields 0, which is
    // "1".
    ads->generateRandomSessionAndSubsesValue();
    EXPECT_EQ(ads->createCommonCustomTargetDictionary(), Value::dictionary({{"session", "d"}, {"subses", "1"}}));
    EXPECT_EQ(ads->interstitialAdFrequency(), 7);
    EXPECT_EQ(ads->iPadPhotoGalleryInterstitialAdFrequency(), 7);
}

TEST_F(AdvertisementsTest, BannerSizesByName) {
    auto ads = controller();
    struct Case {
        const char* name;
        std::optional<platform::CGSize> size;
    } cases[] = {
        {"320x50", platform::CGSize{320, 50}},
        {"300x250", platform::CGSize{300, 250}},
        {"728x90", std::nullopt},
        {"320X50", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KitRecorder::shared()->clear();
        auto banner = ads->createBannerViewWithSize(c.name, root, "/7319/appaw-ztrnews/latest", Value(), std::nullopt);
        // The name must match exactly, including the small x. An unknown size returns null and
        // sends no request, hence the count of 0 for it.
        EXPECT_EQ(banner != nullptr, c.size.has_value());
        EXPECT_EQ(calls("AdServing", "loadBanner").size(), c.size ? 1u : 0u);
        if (!banner) continue;
        EXPECT_EQ(banner->frame().size, *c.size);
        EXPECT_EQ(banner->adUnitID(), "/7319/appaw-ztrnews/latest");
        EXPECT_EQ(banner->rootViewController(), root);
        EXPECT_EQ(banner->delegate(), ads);
        EXPECT_EQ(banner->tag(), 0);
    }
    // An unknown size puts nothing into the container, ever.
    auto container = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, 320, 50));
    ads->showBannerWithParam(container, root, "/7319/appaw-ztrnews/latest", "728x90", param("1"));
    // One second is well past the tenth of a second after which a banner would be placed. The
    // position "1" would normally raise the ad unit's count, but an unknown size leaves the counts
    // alone.
    advance(1);
    EXPECT_TRUE(container->subviews().empty());
    EXPECT_TRUE(ads->positionDictionary().dictRef().empty());
}

TEST_F(AdvertisementsTest, TheCallersTargetingMergesOverTheSessionValues) {
    auto ads = controller();  // session "b", subses "3"
    auto full = std::make_shared<ZTRAdvertisementsParam>();
    full->setCollectionSlug("harbor-week");
    full->setArticleSlug("harbor-story");
    full->setPtype("article");
    full->setContentUrl("https://www.ztrnews.example/news/harbor-story");
    // The slugs and the ptype become targeting keys, but the content URL stays out of the
    // dictionary and travels as a separate field of the request.
    EXPECT_EQ(full->getParamAsDictionary(),
              Value::dictionary({{"collection", "harbor-week"}, {"cid", "harbor-story"}, {"ptype", "article"}}));

    struct Case {
        const char* name;
        Value callers;
        std::optional<std::string> contentUrl;
        // Starts from the session values and lets the caller's keys win: a caller's session "z"
        // replaces "b" while subses "3" stays. The last case must follow that one, because it
        // shows that the override did not stick to the controller.
        Value sent;
    } cases[] = {
        {"none", Value(), std::nullopt, Value::dictionary({{"session", "b"}, {"subses", "3"}})},
        {"a record", full->getParamAsDictionary(), full->contentUrl(),
         Value::dictionary({{"session", "b"}, {"subses", "3"}, {"collection", "harbor-week"},
                            {"cid", "harbor-story"}, {"ptype", "article"}})},
        {"session overridden", Value::dictionary({{"session", "z"}, {"ptype", "door"}}), std::nullopt,
         Value::dictionary({{"session", "z"}, {"subses", "3"}, {"ptype", "door"}})},
        {"this banner only", Value::dictionary(), std::nullopt, Value::dictionary({{"session", "b"}, {"subses", "3"}})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KitRecorder::shared()->clear();
        auto banner = ads->createBannerViewWithSize("320x50", root, "/u", c.callers, c.contentUrl);
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->request()->customTargeting(), c.sent);
        EXPECT_EQ(banner->request()->contentURL(), c.contentUrl);
        auto sent = calls("AdServing", "loadBanner");
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].arguments[2], c.sent);
        EXPECT_EQ(sent[0].arguments[3], c.contentUrl ? Value(*c.contentUrl) : Value());
    }
    // The record's content URL reaches the request through showBannerWithParam.
    auto container = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, 320, 50));
    ads->showBannerWithParam(container, root, "/u", "320x50", full);
    EXPECT_EQ(calls("AdServing", "loadBanner").back().arguments[3],
              Value("https://www.ztrnews.example/news/harbor-story"));
}

TEST_F(AdvertisementsTest, NumberedPositionsCountPerAdUnit) {
    auto ads = controller();
    struct Case {
        const char* unit;
        // A position that begins with a number, after spaces and a sign, is replaced by the ad
        // unit's next count, whatever the number says: "5" is sent as "3" when it is the third on
        // /u/a, and " -2x" as "4". Text without a leading number goes out unchanged, and so does a
        // lone "+".
        std::optional<std::string> position;
        std::optional<std::string> sent;  // nothing: no "pos" at all
    } cases[] = {
        {"/u/a", "1", "1"},       {"/u/a", "1", "2"},      {"/u/a", "5", "3"},  {"/u/b", "1", "1"},
        {"/u/a", "top", "top"},   {"/u/a", std::nullopt, std::nullopt},          {"/u/a", " -2x", "4"},
        {"/u/b", "2nd", "2"},     {"/u/a", "", ""},        {"/u/a", "+", "+"},
    };
    auto container = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, 320, 50));
    int i = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(++i);
        ads->showBannerWithParam(container, root, c.unit, "320x50", param(c.position));
        Value sent = calls("AdServing", "loadBanner").back().arguments[2]["pos"];
        EXPECT_EQ(sent, c.sent ? Value(*c.sent) : Value());
    }
    EXPECT_EQ(ads->positionDictionary(), Value::dictionary({{"/u/a", 4}, {"/u/b", 2}}));
}

TEST_F(AdvertisementsTest, BannersAreCentredInTheirContainerAfterATenthOfASecond) {
    auto ads = controller();
    struct Case {
        const char* size;
        platform::CGRect container;
        // The origin is half the difference in each direction, in the container's own coordinates:
        // (414 - 320) / 2 = 47 and (60 - 50) / 2 = 5. A container smaller than the ad gives a
        // negative origin, as (300 - 320) / 2 = -10.
        platform::CGRect placed;
    } cases[] = {
        {"320x50", platform::CGRectMake(10, 500, 414, 60), platform::CGRectMake(47, 5, 320, 50)},
        {"300x250", platform::CGRectMake(0, 0, 300, 250), platform::CGRectMake(0, 0, 300, 250)},
        {"320x50", platform::CGRectMake(0, 0, 300, 40), platform::CGRectMake(-10, -5, 320, 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        auto container = std::make_shared<platform::UIView>(c.container);
        ads->showBannerWithParam(container, root, "/7319/appaw-ztrnews/us", c.size, param(std::nullopt));
        // Placement is delayed, so the container is still empty just before a tenth of a second
        // and holds the banner at exactly that moment.
        advance(0.099);
        EXPECT_TRUE(container->subviews().empty());
        advance(0.001);
        ASSERT_EQ(container->subviews().size(), 1u);
        auto banner = std::dynamic_pointer_cast<platform::AdBannerView>(container->subviews()[0]);
        ASSERT_TRUE(banner);
        EXPECT_EQ(banner->frame(), c.placed);
        EXPECT_NE(platform::TextRenderer().renderView(container).text.find(std::string("[ad ") + c.size +
                                                                             " /7319/appaw-ztrnews/us]"),
                  std::string::npos);
    }
    // A container that went away in the meantime takes nothing, and nothing fails.
    {
        auto container = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, 320, 50));
        ads->showBannerWithParam(container, root, "/u", "320x50", param(std::nullopt));
    }
    // The container's last owner in the test is gone, so the delayed placement runs with nothing
    // to put the banner into.
    advance(1);
}

TEST_F(AdvertisementsTest, InterstitialPacing) {
    auto ads = controller();
    // The debug setting is on to show that the screen change unit is requested unchanged all the
    // same.
    platform::UserDefaults::standard()->setObject(Value(true), ZTRAdsUtility::kAdDebugConfigurationKey);
    auto loads = [] { return calls("AdServing", "loadInterstitial").size(); };
    const std::string screenChange = "/7319/appaw-ztrnews/interstitial/screenchange";

    std::set<int> requested;
    for (int call = 1; call <= 25; ++call) {
        std::size_t before = loads();
        ads->showInterstitialAds();
        if (loads() > before) requested.insert(call);
    }
    // The frequency is 7, and the first request comes with the ninth call. A request leaves the
    // counter at 1, not 0, so the following ones come after eight more calls: 17 and 25.
    EXPECT_EQ(requested, (std::set<int>{9, 17, 25}));
    auto screenChangeCall = calls("AdServing", "loadInterstitial")[0];
    EXPECT_EQ(screenChangeCall.arguments[0], Value(screenChange));  // never the debug network
    EXPECT_TRUE(screenChangeCall.arguments[1].isNone());            // a plain request

    // The gallery counts its own swipes; after a reset the 8th swipe asks.
    for (int swipe = 0; swipe < 3; ++swipe) ads->loadInterstitialIPadPhotoGallery();
    // Three swipes are already counted; without the reset the first request would come at the
    // fifth of the swipes below.
    ads->resetPhotoGalleryInterstitialAdCounter();
    requested.clear();
    std::size_t base = loads();
    for (int swipe = 1; swipe <= 16; ++swipe) {
        std::size_t before = loads();
        ads->loadInterstitialIPadPhotoGallery();
        if (loads() > before) requested.insert(swipe);
    }
    // The gallery counter goes back to 0 after a request, so the distance stays eight from the
    // start: 8 and then 16.
    EXPECT_EQ(requested, (std::set<int>{8, 16}));
    auto galleryCall = calls("AdServing", "loadInterstitial")[base];
    EXPECT_EQ(galleryCall.arguments[0], Value(screenChange));
    EXPECT_EQ(galleryCall.arguments[1], Value::dictionary({{"session", "b"}, {"subses", "3"}, {"ptype", "Gallery"}}));
    EXPECT_EQ(ads->interstitialAdCounter(), 1);

    // The launch interstitial has no counter.
    ads->showInitialInterstitialAds();
    auto launchCall = calls("AdServing", "loadInterstitial").back();
    EXPECT_EQ(launchCall.arguments[0], Value("/7319/appaw-ztrnews/interstitial/launch"));
    EXPECT_EQ(launchCall.arguments[1], Value::dictionary({{"session", "b"}, {"subses", "3"}}));
    // The launch request moves neither counter: 1 is left from the 25th screen change call and 0
    // from the 16th swipe.
    EXPECT_EQ(ads->interstitialAdCounter(), 1);
    EXPECT_EQ(ads->iPadPhotoGalleryInterstitialAdCounter(), 0);
    EXPECT_EQ(ads->interstitial()->adUnitID(), "/7319/appaw-ztrnews/interstitial/launch");
}

TEST_F(AdvertisementsTest, AnInterstitialIsShownFromTheWindowsRootAndReleasedWhenClosed) {
    auto ads = controller();
    ads->showInitialInterstitialAds();
    auto ad = ads->interstitial();
    ASSERT_TRUE(ad);
    EXPECT_EQ(ad->delegate(), ads);
    EXPECT_EQ(ad->appEventDelegate(), ads);
    advance(1);
    EXPECT_EQ(root->presentedViewController(), ad->screen());
    EXPECT_TRUE(log->contains("Interstitial adapter class name: AdServingStandInNetwork"));
    EXPECT_TRUE(log->contains("interstitialWillPresentScreen. Interstitial adapter class name: AdServingStandInNetwork"));
    auto events = calls("InstallAttribution", "trackEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].arguments[0], Value("InterstitialAdDisplayed"));
    EXPECT_TRUE(platform::AdViewabilityKit::shared()->isTrackingInterstitial());

    ad->simulateAppEvent("sponsor", Value("gold"));
    EXPECT_TRUE(log->contains("Received interstitial app event: sponsor (gold)"));
    ad->simulateClick();
    EXPECT_TRUE(log->contains("Interstitial Ad selected by user. Interstitial adapter class name: AdServingStandInNetwork"));
    ad->dismiss();
    // Once the dismissal is through, tracking has ended and the controller has let go of the ad,
    // while the test's own pointer still holds it.
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(platform::AdViewabilityKit::shared()->isTrackingInterstitial());
    EXPECT_FALSE(ads->interstitial());

    // No fill: logged and dropped, the counter untouched.
    platform::AdServingKit::shared()->script(platform::AdAnswer::noFill(), platform::AdFormat::Interstitial);
    // The counter is still 0 because the launch ad did not touch it, so the ninth call makes the
    // request that gets no fill. The counter stands at 1 afterwards, just as with a filled
    // request.
    for (int call = 0; call < 9; ++call) ads->showInterstitialAds();
    advance(1);
    EXPECT_TRUE(log->contains("Failed to receive ad with error: No ad to show."));
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_EQ(ads->interstitialAdCounter(), 1);
    EXPECT_EQ(calls("InstallAttribution", "trackEvent").size(), 1u);
}

TEST_F(AdvertisementsTest, TheLaunchAdIsAlways225SquareAtTheContainersOrigin) {
    auto ads = controller();
    auto container = std::make_shared<platform::UIView>(platform::CGRectMake(10, 400, 300, 100));
    std::string path = ZTRAdsUtility::AdUnitByTopic("LaunchScreen");
    auto record = param("1", "https://www.ztrnews.example/");
    // The size passed in, 300 by 100, has no influence: the banner is 225 by 225 and overhangs the
    // container's height. It is added during the call itself, without the delay of the ordinary
    // banners.
    ads->showLauncherAdWithParam(container, root, path, platform::CGSizeMake(300, 100), record);

    ASSERT_EQ(container->subviews().size(), 1u);  // at once
    auto banner = std::dynamic_pointer_cast<platform::AdBannerView>(container->subviews()[0]);
    ASSERT_TRUE(banner);
    EXPECT_EQ(banner->frame(), platform::CGRectMake(0, 0, 225, 225));
    EXPECT_EQ(banner->rootViewController(), root);
    EXPECT_TRUE(log->contains("AdId is: /7319/appaw-ztrnews/loading-screen-logo"));
    auto sent = calls("AdServing", "loadBanner");
    ASSERT_EQ(sent.size(), 1u);
    // Neither targeting nor content URL is sent, although the record has a position and a URL, and
    // the numbered position is not counted for the ad unit.
    EXPECT_EQ(sent[0].arguments, (platform::Array{Value(path), Value("225x225"), Value(), Value(),
                                                  Value::array({"Simulator"})}));
    EXPECT_TRUE(ads->positionDictionary().dictRef().empty());
    // Viewability starts with the request, and again when the ad arrives.
    EXPECT_EQ(operations("AdViewability"), "webTrackerWithAdView;startTracking;");
    advance(1);
    // The arriving ad stops the first tracker and starts a new one, which is why the full list
    // holds two starts and one stop.
    EXPECT_EQ(operations("AdViewability"), "webTrackerWithAdView;startTracking;stopTracking;webTrackerWithAdView;startTracking;");
    EXPECT_NE(platform::TextRenderer().renderView(container).text.find("[ad 225x225 " + path + "]"), std::string::npos);
}

TEST_F(AdvertisementsTest, BannerOutcomesReachTheDelegateByWhatItAnswers) {
    struct Case {
        const char* name;
        bool receive, fail, fill;
        std::vector<std::string> heard;
    } cases[] = {
        {"ad, answers both", true, true, true, {"receive 225x225"}},
        {"no fill, answers both", true, true, false, {"fail 225x225 AdServingErrorDomain"}},
        {"ad, answers failures only", false, true, true, {}},
        {"no fill, answers ads only", true, false, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto ads = controller();
        auto delegate = std::make_shared<AdvertisementsTestDelegate>(c.receive, c.fail);
        ads->setDelegate(delegate);
        // The answer is scripted to come after 3 seconds, so nothing is heard at 2.9 and the
        // outcome is complete at 3.
        platform::AdServingKit::shared()->script(c.fill ? platform::AdAnswer::ad(3) : platform::AdAnswer::noFill(3));
        auto container = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, 300, 100));
        ads->showLauncherAdWithParam(container, root, "/u/launch", platform::CGSizeMake(300, 100), nullptr);
        advance(2.9);
        EXPECT_TRUE(delegate->heard.empty());
        advance(0.1);
        EXPECT_EQ(delegate->heard, c.heard);
    }
    EXPECT_TRUE(log->contains("- adViewDidReceiveAd - AdServingStandInNetwork"));
    EXPECT_TRUE(log->contains("- didFailToReceiveAdWithError - networkClassName:, error:AdServingErrorDomain"));

    // The flags are read when a new delegate is set; a delegate gone hears nothing.
    auto ads = controller();
    auto delegate = std::make_shared<AdvertisementsTestDelegate>(false, false);
    ads->setDelegate(delegate);
    // The answer changes from no to yes while the same delegate stays set. Setting it a second
    // time is ignored, so the flag read at first still holds and the arriving ad is not passed on.
    delegate->receive_ = true;
    ads->setDelegate(delegate);  // the same one: nothing re-read
    auto container = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, 300, 100));
    ads->showLauncherAdWithParam(container, root, "/u/launch", platform::CGSizeMake(300, 100), nullptr);
    advance(1);
    EXPECT_TRUE(delegate->heard.empty());
    auto gone = std::make_shared<AdvertisementsTestDelegate>(true, true);
    ads->setDelegate(gone);
    gone.reset();
    ads->showLauncherAdWithParam(container, root, "/u/launch", platform::CGSizeMake(300, 100), nullptr);
    advance(1);
    // The controller does not own its delegate: after gone.reset() its delegate() is empty, and
    // the answer that arrives is dropped.
    EXPECT_FALSE(ads->delegate());
}

TEST_F(AdvertisementsTest, ABannerTapThatLeavesTheAppIsAnAttributionEvent) {
    auto ads = controller();
    auto banner = ads->createBannerViewWithSize("320x50", root, "/u", Value(), std::nullopt);
    settle();
    banner->simulateClick();
    EXPECT_TRUE(log->contains("- adViewWillLeaveApplication - AdServingStandInNetwork"));
    auto events = calls("InstallAttribution", "trackEvent");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].arguments[0], Value("DisplayAdClicked"));
}

TEST_F(AdvertisementsTest, ABannersViewabilityTrackerLivesAsLongAsTheView) {
    std::shared_ptr<platform::AdViewabilityTracker> first, second;
    {
        auto view = std::make_shared<platform::AdBannerView>(platform::kAdSizeBanner);
        EXPECT_FALSE(AdBannerView_MoatTracker::moatTracker(*view));
        AdBannerView_MoatTracker::startMoatTracker(view);
        first = AdBannerView_MoatTracker::moatTracker(*view);
        // A second start on the same view replaces the tracker: the old one is stopped before the
        // new one is made and started, as the order of the recorded operations shows.
        AdBannerView_MoatTracker::startMoatTrackerWithAdvertiserId(view, "adv", "order", "line", "creative", "site",
                                                                   "/u");
        second = AdBannerView_MoatTracker::moatTracker(*view);
        ASSERT_TRUE(first && second);
        EXPECT_NE(first, second);
        EXPECT_FALSE(first->isTracking());
        EXPECT_TRUE(second->isTracking());
        EXPECT_EQ(second->adView(), view);
        EXPECT_EQ(operations("AdViewability"), "webTrackerWithAdView;startTracking;stopTracking;webTrackerWithAdView;startTracking;");
        // The viewability stand-in's log holds the views it was given.
        platform::KitRecorder::shared()->clear();
    }
    // With the recorder emptied, the view goes at the end of the block, and its going stops the
    // tracker. The test holds second itself, so the tracker can still be asked.
    EXPECT_FALSE(second->isTracking());
    EXPECT_EQ(operations("AdViewability"), "stopTracking;");

    // Clearing the value leaves the tracker to its caller.
    auto view = std::make_shared<platform::AdBannerView>(platform::kAdSizeBanner);
    AdBannerView_MoatTracker::startMoatTracker(view);
    auto kept = AdBannerView_MoatTracker::moatTracker(*view);
    // Clearing the value merely detaches the tracker from the view and does not stop it.
    AdBannerView_MoatTracker::setMoatTracker(*view, nullptr);
    view.reset();
    EXPECT_TRUE(kept->isTracking());
}

TEST_F(AdvertisementsTest, TheSharedControllerIsOnePerProcess) {
    auto shared = ZTRAdvertisements::sharedAd();
    EXPECT_EQ(shared, ZTRAdvertisements::sharedAd());
    // The shared controller draws for itself, and 0 would remain only after ten draws in a row
    // that land on it, about one in a million if the four entries are equally likely.
    EXPECT_NE(shared->sessionIndex(), 0u);
    EXPECT_NE(shared->subsesIndex(), 0u);
}

}  // namespace
}  // namespace ztr::test
