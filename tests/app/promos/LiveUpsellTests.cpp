/*
 * Exercises the ZTRN promo screen in its phone and pad forms, from its look-up by storyboard name
 * to the taps that close it. The fixture registers the storyboards, counts dismissal notifications
 * in posted and presents a promo from a plain door controller in a new window. The tap tests then
 * fire a button or recognizer, advance test time and compare three traces: how the promo
 * disappeared, what was posted and which trackState calls were recorded. Idiom and screen size
 * have to be set before the promo is presented, and the recorder and posted need clearing between
 * cases.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/utilities/ZTRScreenLookup.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/IndexPath.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIOrientation.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"
#include "promos/ZTRZTRNPromoViewController.h"
#include "tests/app/AppTestSupport.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;

namespace ztr::test {
namespace {

// Records how the promo left the screen.
template <class Promo>
class DisappearanceRecordingPromo : public Promo {
public:
    // Doesn't call the base version, so the promo's own viewWillDisappear is skipped here. One
    // entry is added per departure, so comparing the whole vector checks the number of departures
    // as well as the animated flag.
    void viewWillDisappear(bool animated) override { disappearances.push_back(animated); }
    std::vector<bool> disappearances;
};

class LiveUpsellTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        ZTRZTRNPromo::registerInStoryboards();
        // The callback reaches posted through the captured fixture and adds one per notification,
        // so a test can tell a single post from a repeated one.
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            ZTRZTRNPromo::kDismissedNotification, Value(), [this](const platform::Notification&) { ++posted; });
    }
    void TearDown() override {
        // Undoes the registration made in SetUp, so the next test doesn't inherit it.
        platform::UIStoryboard::removeAllForTesting();
        AppTest::TearDown();
    }

    // A door stands in the window and presents the promo, animated.
    template <class Promo>
    std::shared_ptr<Promo> present() {
        // The window takes the screen's size at the moment of the call, so a size set afterwards
        // would not reach it.
        auto size = platform::UIScreen::mainScreen()->bounds().size;
        window = std::make_shared<platform::UIWindow>(platform::CGRectMake(0, 0, size.width, size.height));
        // Window and door are kept in the fixture so they outlive this call. A further call
        // replaces both, which gives the next case of a loop a door that presents nothing yet.
        door = std::make_shared<platform::UIViewController>();
        window->setRootViewController(door);
        window->makeKeyAndVisible();
        settle();
        auto promo = std::make_shared<Promo>();
        door->presentViewController(promo, true);
        // Gives the animated presentation a second of test time before the caller renders the
        // screen or taps.
        advance(1);
        return promo;
    }
    // Returns the calls recorded since the last clear, oldest first. For a promo that was shown
    // and then tapped, index 0 is the screen state and index 1 the click.
    static std::vector<platform::KitCall> states() {
        return platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackState");
    }
    // Builds the expected context with the same helpers that provide the upsell context, so the
    // tests spell out just the click text.
    static Value clickContext(const char* text) {
        return NSDictionary_ZTRAdobeAnalyticsContext::appendClickText(
            NSDictionary_ZTRAdobeAnalyticsContext::upsellScreenContext(), Value(text));
    }
    // Returns the first target whose label contains the given part, or null when none does. The
    // pointer leads into screen.targets, so the caller must keep the rendered screen alive while
    // using it.
    static const platform::TapTarget* targetNamed(const platform::RenderedScreen& screen, const std::string& part) {
        for (const auto& t : screen.targets)
            if (t.label.find(part) != std::string::npos) return &t;
        return nullptr;
    }

    int posted = 0;
    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<platform::UIViewController> door;

private:
    platform::ObserverToken token_;
};

// The height stays at 700 so that width is the one thing that varies. 320.9 gives the same 540 and
// scrolling as 320, so a fraction of a point makes no difference, while 360 and 768 both give 736
// although one is narrower and the other wider than 414.
TEST_F(LiveUpsellTest, RowHeightAndScrollingFollowTheScreenWidth) {
    struct Case {
        double width;
        double rowHeight;
        bool scrolls;
    };
    for (const Case& c : {Case{320, 540, true}, Case{320.9, 540, true}, Case{375, 620, false},
                          Case{414, 650, false}, Case{360, 736, false}, Case{768, 736, false}}) {
        SCOPED_TRACE(c.width);
        // Set before the promo is created, so that loading its view already sees this width.
        platform::UIScreen::mainScreen()->setSize(c.width, 700);
        auto promo = std::make_shared<ZTRZTRNPromoViewController>();
        promo->loadViewIfNeeded();
        auto table = promo->tblZTRN();
        ASSERT_TRUE(table);
        EXPECT_EQ(table->isScrollEnabled(), c.scrolls);
        EXPECT_EQ(promo->heightForRowAtIndexPath(*table, platform::IndexPath{0, 0}), c.rowHeight);
        EXPECT_EQ(promo->numberOfRowsInSection(*table, 0), 1);
        EXPECT_EQ(promo->supportedInterfaceOrientations(), platform::UIInterfaceOrientationMaskPortrait);
    }
}

TEST_F(LiveUpsellTest, BothPromosAreFoundByTheirStoryboardNames) {
    // The cast fails for a null result as well as for a controller of another type, so a missing
    // registration and a wrong one both show up here.
    EXPECT_TRUE(std::dynamic_pointer_cast<ZTRZTRNPromoViewController>(ZTRScreenLookup::screen("ZTRNews", "ZTRNPromo")));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZTRZTRNPromoViewController_iPad>(
        ZTRScreenLookup::screen("ZTRNews_iPad", "ZTRNPromo_iPad")));
}

// Decline recognizers must not pile up as the row is requested again. If the first cell's area has
// one recognizer, the last cell's must have one too; two would mean that a request added to an
// area already served.
TEST_F(LiveUpsellTest, EachProvidedCellGetsANewDeclineTap) {
    auto promo = present<ZTRZTRNPromoViewController>();
    auto table = promo->tblZTRN();
    auto cell = promo->cellForRowAtIndexPath(*table, platform::IndexPath{0, 0});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), "adCell");
    auto decline = cell->viewWithTag(ZTRZTRNPromoViewController::kDeclineAreaTag);
    ASSERT_TRUE(decline);
    // Taken as a number before the further requests, so it keeps the earlier count even if the
    // same view comes back.
    std::size_t before = decline->gestureRecognizers().size();
    promo->cellForRowAtIndexPath(*table, platform::IndexPath{0, 0});
    EXPECT_EQ(promo->cellForRowAtIndexPath(*table, platform::IndexPath{0, 0})
                  ->viewWithTag(ZTRZTRNPromoViewController::kDeclineAreaTag)
                  ->gestureRecognizers()
                  .size(),
              before > 0 ? before : 1);
}

TEST_F(LiveUpsellTest, DecliningLeavesAnimatedAndPostsNothing) {
    struct Case {
        const char* name;
        bool pad;
    };
    // The phone case has to come first: the idiom is switched to pad for the second case and is
    // not switched back inside the loop.
    for (const Case& c : {Case{"phone", false}, Case{"pad", true}}) {
        SCOPED_TRACE(c.name);
        // Both records outlast a loop turn. Without the clear, the pad turn would find four
        // trackState calls where two are expected.
        platform::KitRecorder::shared()->clear();
        posted = 0;
        if (c.pad) platform::UIDevice::currentDevice()->setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Pad);
        // Copied out of the promo inside each branch, because the promo variable ends with its
        // branch and the checks below serve both idioms.
        std::vector<bool> disappearances;
        platform::RenderedScreen screen;
        if (c.pad) {
            auto promo = present<DisappearanceRecordingPromo<ZTRZTRNPromoViewController_iPad>>();
            screen = platform::TextRenderer().render();
            EXPECT_NE(screen.text.find("No thanks, show me the headlines"), std::string::npos) << screen.text;
            // The headline label is the decline link (the text screen shows labels as text only).
            ASSERT_EQ(promo->lblShowHeadlines()->gestureRecognizers().size(), 1u);
            auto tap = std::dynamic_pointer_cast<platform::UITapGestureRecognizer>(
                promo->lblShowHeadlines()->gestureRecognizers()[0]);
            ASSERT_TRUE(tap);
            EXPECT_EQ(tap->numberOfTapsRequired, 1);
            EXPECT_TRUE(tap->simulateTap());
            advance(1);
            disappearances = promo->disappearances;
        } else {
            auto promo = present<DisappearanceRecordingPromo<ZTRZTRNPromoViewController>>();
            screen = platform::TextRenderer().render();
            EXPECT_NE(screen.text.find("ZTRN LIVE"), std::string::npos) << screen.text;
            auto tap = targetNamed(screen, "tap UIView");
            ASSERT_TRUE(tap) << screen.text;
            EXPECT_TRUE(tap->action());
            advance(1);
            disappearances = promo->disappearances;
        }
        EXPECT_FALSE(door->presentedViewController());
        // A single true means the promo left once, with animation; watching live expects a single
        // false instead.
        EXPECT_EQ(disappearances, std::vector<bool>{true});
        EXPECT_EQ(posted, 0);
        auto calls = states();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[0].arguments[0], Value("Upsell"));
        EXPECT_EQ(calls[0].arguments[1], NSDictionary_ZTRAdobeAnalyticsContext::upsellScreenContext());
        EXPECT_EQ(calls[1].arguments[0], Value("trackClick"));
        EXPECT_EQ(calls[1].arguments[1], clickContext("ztrn upsell|no thanks"));
    }
}

TEST_F(LiveUpsellTest, WatchingLiveLeavesAtOnceAndAnnouncesIt) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "phone");
        platform::KitRecorder::shared()->clear();
        posted = 0;
        if (pad) platform::UIDevice::currentDevice()->setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Pad);
        std::vector<bool> disappearances;
        // A generic lambda, since the two promo types differ. A failed ASSERT inside it returns
        // from the lambda alone, so the checks after the call still run.
        auto watch = [&](auto promo) {
            auto screen = platform::TextRenderer().render();
            auto button = targetNamed(screen, "WATCH LIVE NOW");
            ASSERT_TRUE(button) << screen.text;
            EXPECT_TRUE(button->action());
            EXPECT_EQ(posted, 1);  // posted at once, before the dismissal settles
            advance(1);
            disappearances = promo->disappearances;
        };
        if (pad) watch(present<DisappearanceRecordingPromo<ZTRZTRNPromoViewController_iPad>>());
        else watch(present<DisappearanceRecordingPromo<ZTRZTRNPromoViewController>>());
        EXPECT_FALSE(door->presentedViewController());
        EXPECT_EQ(disappearances, std::vector<bool>{false});
        auto calls = states();
        ASSERT_EQ(calls.size(), 2u);
        EXPECT_EQ(calls[1].arguments[0], Value("trackClick"));
        EXPECT_EQ(calls[1].arguments[1], clickContext("ztrn upsell|watch live now"));

        // The door then opens the live channel: not part of the app yet, so
        // the look-up says so and nothing is shown.
        EXPECT_FALSE(ZTRZTRNPromo::liveChannelScreen());
        // The logged storyboard and screen names depend on the idiom, so this also shows that the
        // look-up chose the right pair.
        EXPECT_TRUE(log->contains(pad ? "Screen ZTRLivestream_iPad/Livestream_iPad is not available"
                                      : "Screen ZTRLivestream/LivestreamVC is not available"));
        EXPECT_FALSE(door->presentedViewController());
    }
}

}  // namespace
}  // namespace ztr::test

namespace ztr::test {
namespace {

// Compares the complete text at a width of 60. The first sentence breaks after "newsroom," because
// that line has 55 characters and " streaming" would bring it to 65.
TEST_F(LiveUpsellTest, PromosReadWellAsText) {
    platform::UIScreen::mainScreen()->setSize(375, 667);
    present<ZTRZTRNPromoViewController>();
    EXPECT_EQ(platform::TextRenderer(platform::TextRenderer::Options{60}).render().text,
              "============================================================\n"
              "ZTRN LIVE\n"
              "Breaking news and live coverage from the ZTRN newsroom,\n"
              "streaming all day.\n"
              "[1] WATCH LIVE NOW\n"
              "[2] No thanks\n"
              "============================================================\n");
    // The phone promo is closed without animation and given time to go before the idiom and screen
    // size change under it.
    door->dismissViewControllerAnimated(false);
    advance(1);

    platform::UIDevice::currentDevice()->setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Pad);
    platform::UIScreen::mainScreen()->setSize(768, 1024);
    present<ZTRZTRNPromoViewController_iPad>();
    // The decline link is a label with a tap recogniser: numbered like a button.
    EXPECT_EQ(platform::TextRenderer(platform::TextRenderer::Options{60}).render().text,
              "============================================================\n"
              "ZTRN LIVE\n"
              "Breaking news and live coverage from the ZTRN newsroom,\n"
              "streaming all day.\n"
              "[1] WATCH LIVE NOW\n"
              "[2] No thanks, show me the headlines\n"
              "============================================================\n");
}

}  // namespace
}  // namespace ztr::test
