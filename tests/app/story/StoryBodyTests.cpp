/*
 * Checks the body view that ZTRFeedDetailBaseViewController builds: its layout on phone and pad,
 * its delegates, its link and error handling, and its native ad card. The tests push a small
 * subclass that adds a sibling view and counts ad notices before passing them on. Delegates follow
 * the screen on top, so tests that push or pop settle before looking at them. Ads arrive through
 * the shared pool, which settleLoads() brings to rest.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ZTRAdvertisements.h"
#include "ads/native/ZTRContentBottomView.h"
#include "ads/native/ZTRNativeAdItem.h"
#include "ads/native/ZTRNativeAdPool.h"
#include "base/ZTRFeedDetailBaseViewController.h"
#include "platform/kits/AdServingKit.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIScrollView.h"
#include "tests/app/story/StoryScreenTestSupport.h"

namespace ztr::test {
namespace {

class StoryBodyTestScreen : public ZTRFeedDetailBaseViewController {
public:
    // A view of the screen's own, as a storyboard scene would hold.
    void loadView() override {
        ZTRFeedDetailBaseViewController::loadView();
        // This sibling guarantees that the body is not the only subview. With a single subview,
        // front and back would be the same and the order check would prove nothing.
        view()->addSubview(std::make_shared<platform::UIView>());
    }
    void nativeAdIsAvailable(const std::shared_ptr<ZTRNativeAdItem>& item) override {
        // Counts first and then forwards, so the base class still reacts as it would without the
        // counter.
        ++nativeAdNotices;
        ZTRFeedDetailBaseViewController::nativeAdIsAvailable(item);
    }
    int nativeAdNotices = 0;
};

class StoryBodyTest : public StoryScreenTest {
protected:
    // The returned pointer is one of the screen's owners, so a caller that tests its release has
    // to reset it after the pop.
    std::shared_ptr<StoryBodyTestScreen> pushScreen() {
        auto screen = std::make_shared<StoryBodyTestScreen>();
        navigation->pushViewController(screen, false);
        settle();
        return screen;
    }
    // Whether a notice of the shared ad controller's native-ad delegate reaches the screen.
    static bool nativeAdsReach(const std::shared_ptr<StoryBodyTestScreen>& screen) {
        auto delegate = ZTRAdvertisements::sharedAd()->nativeAdDelegate();
        if (!delegate || !screen) return false;
        int before = screen->nativeAdNotices;
        // The notice carries no ad; it is a probe. A step of exactly one shows that this screen,
        // and not another one, is the delegate.
        delegate->nativeAdIsAvailable(nullptr);
        return screen->nativeAdNotices == before + 1;
    }
};

}  // namespace

TEST_F(StoryBodyTest, TheBodyCoversThePhoneAndSitsUnderThePadsBarBehindTheRest) {
    struct Case {
        platform::UIUserInterfaceIdiom idiom;
        double bottomHeight;
        bool atBack;
    } cases[] = {
        {platform::UIUserInterfaceIdiom::Phone, 550, false},
        {platform::UIUserInterfaceIdiom::Pad, 250, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.idiom));
        // The idiom is set before the screen is created, so view loading already sees the right
        // device.
        platform::UIDevice::configure(c.idiom);
        auto screen = std::make_shared<StoryBodyTestScreen>();
        navigation->pushViewController(screen, false);
        settle();
        auto body = screen->webContentView();
        ASSERT_TRUE(body);
        // The expected offset is the bar's height plus 21, so a bar 44 points high gives 65.
        double navbar = navigation->navigationBar()->frame().size.height + 21;
        EXPECT_EQ(screen->navbarHeight(), navbar);
        EXPECT_FALSE(screen->automaticallyAdjustsScrollViewInsets());
        // The inset above the title block is the same on both devices, although only the pad also
        // moves the whole body down.
        EXPECT_FLOAT_EQ(body->insetHeightBetweenSuperViewAndHeaderView(), static_cast<float>(navbar));
        EXPECT_FLOAT_EQ(body->insetHeightBetweenHeaderViewAndWebView(), 0);
        EXPECT_FLOAT_EQ(body->insetHeightBetweenWebViewAndFooterView(), 20);
        EXPECT_FLOAT_EQ(body->insetHeightBetweenFooterViewAndSuperView(), 40);
        ASSERT_TRUE(screen->contentBottomView());
        EXPECT_EQ(body->bottomView(), screen->contentBottomView());
        EXPECT_FLOAT_EQ(body->bottomViewHeight(), static_cast<float>(c.bottomHeight));

        const auto& subviews = screen->view()->subviews();
        // The first subview is drawn at the back and the last on top, so the pad's body lies
        // behind its siblings and the phone's covers them.
        EXPECT_EQ(c.atBack ? subviews.front() : subviews.back(), body);
        platform::CGRect bounds = screen->view()->bounds();
        // On a pad with a view 1024 high and an offset of 65, the body starts at 65 and is 959
        // high. On the phone it starts at 0 and fills the view.
        double top = c.atBack ? navbar : 0;
        EXPECT_EQ(body->frame().origin.y, top);
        EXPECT_EQ(body->frame().size.width, bounds.size.width);
        EXPECT_EQ(body->frame().size.height, bounds.size.height - top);
        std::vector<platform::NSLayoutAttribute> attributes;
        // Keeps the constraints that start from the body, in the order they were added; the vector
        // comparison therefore pins the order as well as the set.
        for (const auto& constraint : screen->view()->constraints())
            if (constraint->firstItem() == body) attributes.push_back(constraint->firstAttribute());
        using A = platform::NSLayoutAttribute;
        std::vector<A> expected = {A::CenterX, A::Width, A::CenterY, A::Height};
        // The phone centres the body and matches the view's size, while the pad pins its top and
        // bottom edges instead of centring it vertically.
        if (c.atBack) expected = {A::CenterX, A::Width, A::Top, A::Bottom};
        EXPECT_EQ(attributes, expected);
        // Each pass leaves the stack at the root, so the next device starts without the previous
        // screen on it.
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
}

// Follows the delegates through two pushes and two pops. The covered screen has to lose its web
// and scroll delegates, and the screen uncovered by a pop has to get its web delegate and the
// native ad notices back.
TEST_F(StoryBodyTest, TheScreenOnTopHearsLinksScrollingAndNativeAds) {
    auto first = pushScreen();
    auto firstScroll = first->webContentView()->contentWebView()->scrollView();
    EXPECT_EQ(first->webContentView()->delegate(), first);
    EXPECT_EQ(firstScroll->delegate(), first);
    EXPECT_TRUE(nativeAdsReach(first));

    auto second = pushScreen();
    EXPECT_FALSE(first->webContentView()->delegate());
    EXPECT_FALSE(firstScroll->delegate());
    EXPECT_EQ(second->webContentView()->delegate(), second);
    EXPECT_TRUE(nativeAdsReach(second));

    navigation->popViewControllerAnimated(false);
    settle();
    // The weak pointer is taken before the test drops its own reference; if it has expired
    // afterwards, nothing else owned the popped screen.
    std::weak_ptr<StoryBodyTestScreen> gone = second;
    second.reset();
    // The popped screen is not kept by the ad controller, and going it leaves the screen on top its ads.
    EXPECT_TRUE(gone.expired());
    EXPECT_EQ(first->webContentView()->delegate(), first);
    EXPECT_TRUE(nativeAdsReach(first));

    navigation->popViewControllerAnimated(false);
    settle();
    first.reset();
    // Once the last screen is released, the shared controller has to report no delegate at all.
    EXPECT_FALSE(ZTRAdvertisements::sharedAd()->nativeAdDelegate());
}

TEST_F(StoryBodyTest, TheBodyViewTellsTheScreenOfLinksAndFailures) {
    auto screen = pushScreen();
    auto web = screen->webContentView()->contentWebView();
    screen->webContentView()->loadContentInWebView(std::string(
        "<html><body><p>See <a href=\"https://www.ztrnews.example/search/storm\">the search</a>.</p></body></html>"));
    settle();

    // The page's own height signal is no link: refused by the view, nothing follows.
    web->simulateNavigation("ready://1380");
    // The newest load record tells whether the view let the navigation through.
    EXPECT_FALSE(web->loads().back().allowed);
    advance(1);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(navigation->topViewController(), screen);

    // A tapped link goes to the screen's routing (here: one that only says why it cannot be followed).
    web->tapLink("https://www.ztrnews.example/search/storm");
    // The web view refuses the tapped link as well, because the screen handles it in place of an
    // in-page load.
    EXPECT_FALSE(web->loads().back().allowed);
    auto alert = presentedAlert(screen);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error Message");
    EXPECT_EQ(alert->message(), "Not implemented yet");
    // The alert has to be gone before the failure cases, or the silent one below would find this
    // alert and fail.
    screen->dismissViewControllerAnimated(false);
    settle();

    struct Case {
        long long code;
        bool alert;
    } cases[] = {{-999, false}, {-1009, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Each case starts a fresh load, so there is a navigation for the next line to fail.
        screen->webContentView()->loadContentInWebView(std::string("<p>again</p>"));
        web->failNavigation(platform::makeError("NSURLErrorDomain", c.code, "The Internet connection appears to be offline."));
        auto shown = presentedAlert(screen);
        EXPECT_EQ(shown != nullptr, c.alert);
        if (shown) {
            EXPECT_EQ(shown->title(), "Web Error");
            EXPECT_EQ(shown->message(), "The Internet connection appears to be offline.");
            screen->dismissViewControllerAnimated(false);
            settle();
        }
    }
}

TEST_F(StoryBodyTest, AnEmptyCardFillsWhenAnAdArrivesAndKeepsIt) {
    auto screen = pushScreen();
    auto card = screen->contentBottomView()->nativeAdView();
    // Asks for an ad while none is ready: the screen holds no item and the card stays hidden until
    // the pool delivers.
    screen->getNativeAdsIfNeeded();
    EXPECT_FALSE(screen->nativeAdItem());
    EXPECT_TRUE(card->isHidden());
    EXPECT_FALSE(card->isAdSet());

    settleLoads();  // the pool's ads and their pictures arrive while the screen is on top
    auto shown = screen->nativeAdItem();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(card->isAdSet());
    EXPECT_FALSE(card->isHidden());
    EXPECT_EQ(card->titleLabel()->text(), "Ride the evening ferry");
    // The ad content names just "Harbor Ferries"; the words before it are added for display.
    EXPECT_EQ(card->sponsorLabel()->text(), "Sponsored by Harbor Ferries");

    // Later ads becoming ready while the screen is on top do not replace the one shown: the
    // ready ads are all taken, and the two fetched in their place stay in the pool.
    platform::AdServingKit::shared()->setDefaultNativeContent(platform::AdServingKit::makeNativeContent(
        "Late arrival", "Someone Else", server.url("/images/ad.png"), 3600));
    auto ads = ZTRAdvertisements::sharedAd();
    const char* space = ZTRFeedDetailBaseViewController::kNativeAdSpace;
    // Takes ads until none is ready. The loop ends because replacements arrive during
    // settleLoads() below and not while it runs.
    while (ads->getAdItemIfAvailable(space, nullptr)) {
    }
    // Read after the pool is drained and before loads settle, so the difference counts just the
    // replacement ads.
    int notices = screen->nativeAdNotices;
    settleLoads();
    EXPECT_EQ(screen->nativeAdNotices, notices + 2);
    EXPECT_EQ(ads->nativeAdPool()->readyCount(space), 2u);
    // Compares the item itself and then the title, which would read "Late arrival" if a new ad had
    // taken the card.
    EXPECT_EQ(screen->nativeAdItem(), shown);
    EXPECT_EQ(card->titleLabel()->text(), "Ride the evening ferry");
}

}  // namespace ztr::test
