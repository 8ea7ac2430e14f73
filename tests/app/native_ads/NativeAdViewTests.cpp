/*
 * Checks a sponsored card view and the bottom view that sets the card beside a banner. The tests
 * build a view, run a constraint or layout pass, and then read back frames, constraints and flags,
 * so geometry is known only after that pass. The card starts hidden, is shown by filling it and is
 * hidden again when it is given a null item. The bottom view builds its constraints lazily,
 * stacking its two parts on the phone and setting them side by side on the pad. The last test
 * renders the whole bottom view as text and follows a tap through to the recorded ad click.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ads/native/ZTRContentBottomView.h"
#include "ads/native/ZTRNativeAdItem.h"
#include "ads/native/ZTRNativeAdView.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/text/Font.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "tests/support/TestEnvironment.h"

using platform::CGRect;
using platform::CGRectMake;
using platform::NSLayoutAttribute;
using platform::UIColor;

namespace ztr::test {
namespace {

// The constraint of `first`'s attribute among `list`, or nullptr.
platform::NSLayoutConstraintPtr nativeViewConstraint(const std::vector<platform::NSLayoutConstraintPtr>& list,
                                                     const std::shared_ptr<platform::UIView>& first,
                                                     NSLayoutAttribute attribute) {
    // Compares only the first-item side, by pointer, so a constraint in which the view is the
    // second item is not found. With several matches the first in list order wins.
    for (const auto& c : list)
        if (c->firstItem() == first && c->firstAttribute() == attribute) return c;
    return nullptr;
}

// A missing colour on either side counts as different, even when both are missing, so an unset
// background fails the expectation instead of being dereferenced.
bool nativeViewSameColor(const std::shared_ptr<UIColor>& a, const std::shared_ptr<UIColor>& b) {
    return a && b && a->isEqual(*b);
}

// The expectations are non-fatal, so a wrong frame reports all of its differing parts at once.
// Failures point at these lines, and it is the caller's SCOPED_TRACE that tells which case was
// running.
void nativeViewExpectFrame(CGRect actual, CGRect expected) {
    EXPECT_DOUBLE_EQ(actual.origin.x, expected.origin.x);
    EXPECT_DOUBLE_EQ(actual.origin.y, expected.origin.y);
    EXPECT_DOUBLE_EQ(actual.size.width, expected.size.width);
    EXPECT_DOUBLE_EQ(actual.size.height, expected.size.height);
}

using NativeAdViewTest = PlatformTest;

// Runs the three layout types through one sequence: the state right after construction first, then
// the frames once the card is filled and laid out. The order matters, because filling the card
// ends the hidden state checked at the start.
TEST_F(NativeAdViewTest, EachLayoutTypePlacesItsParts) {
    struct Case {
        std::int32_t type;
        CGRect frame;
        CGRect container;
        CGRect thumbnail;          // zero: not placed
        double titleX, titleY, titleWidth;
        double titleFontSize;
        std::size_t innerConstraints;
    };
    // The numbers follow from each other. For type 1 the container is inset by 1, so 300 becomes
    // 298; the title starts 10 below the 150 high thumbnail, at 160, and is 298 - 2 * 10 = 278
    // wide. For type 2 the title starts 17 after the thumbnail, 28 + 110 + 17 = 155, and ends 20
    // before the right edge, 700 - 155 - 20 = 525.
    const std::vector<Case> cases = {
        {0, CGRectMake(0, 0, 300, 250), CGRectMake(0, 0, 300, 250), platform::CGRectZero, 0, 0, 0, 19, 0},
        {1, CGRectMake(0, 0, 300, 250), CGRectMake(1, 1, 298, 248), CGRectMake(0, 0, 298, 150), 10, 160, 278, 22, 13},
        {2, CGRectMake(0, 0, 700, 150), CGRectMake(0, 0, 700, 150), CGRectMake(28, 20, 110, 110), 155, 20, 525, 19, 13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        auto view = ZTRNativeAdView::make(c.type, c.frame);
        EXPECT_EQ(view->layoutType(), c.type);
        EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
        EXPECT_TRUE(nativeViewSameColor(view->backgroundColor(),
                                        UIColor::colorWithRed(229 / 255.0, 229 / 255.0, 228 / 255.0, 1)));
        ASSERT_EQ(view->subviews().size(), 1u);
        EXPECT_EQ(view->subviews()[0], view->containerView());
        // These four constraints tie the container to the card and exist for type 0 as well, which
        // has none inside the container.
        EXPECT_EQ(view->constraints().size(), 4u);
        EXPECT_EQ(view->containerView()->constraints().size(), c.innerConstraints);
        EXPECT_TRUE(view->titleLabel()->isHidden());  // hidden until an ad is filled in
        EXPECT_TRUE(view->starburtIconView()->isHidden());
        ASSERT_TRUE(view->titleLabel()->font());
        EXPECT_EQ(view->titleLabel()->font()->pointSize(), c.titleFontSize);
        EXPECT_EQ(view->titleLabel()->numberOfLines(), 0);
        EXPECT_EQ(view->thumbnailImageView()->contentMode(), platform::UIViewContentMode::ScaleAspectFill);
        // The reported size is 300 by 250 whatever the frame; type 2 gives it too, although its
        // own frame is 700 by 150.
        EXPECT_EQ(view->getViewSize().width, 300);
        EXPECT_EQ(view->getViewSize().height, 250);

        // No image is passed, so the thumbnail frame checked below comes from the constraints and
        // not from a picture's size.
        view->updateAdInfo("Ride the evening ferry", "Sponsored by Harbor Ferries", nullptr);
        view->layoutIfNeeded();
        nativeViewExpectFrame(view->containerView()->frame(), c.container);
        // Type 0 has no constraints inside its container, so there are no part positions to check.
        if (c.type == 0) continue;
        nativeViewExpectFrame(view->thumbnailImageView()->frame(), c.thumbnail);
        EXPECT_DOUBLE_EQ(view->titleLabel()->frame().origin.x, c.titleX);
        EXPECT_DOUBLE_EQ(view->titleLabel()->frame().origin.y, c.titleY);
        EXPECT_DOUBLE_EQ(view->titleLabel()->frame().size.width, c.titleWidth);
        EXPECT_DOUBLE_EQ(view->sponsorLabel()->frame().origin.x, c.titleX);
        // Measured from the title's bottom edge instead of a fixed number, since the title's
        // height depends on how its text wraps: the label has no line limit.
        EXPECT_DOUBLE_EQ(view->sponsorLabel()->frame().origin.y, view->titleLabel()->frame().maxY() + 4);
        EXPECT_DOUBLE_EQ(view->starburtIconView()->frame().origin.x, view->sponsorLabel()->frame().maxX() + 6);
        // The thumbnail's width is tied to the thumbnail itself for type 2, which gives the 110 by
        // 110 square, and to the container for type 1, which gives the full 298.
        auto square = nativeViewConstraint(view->containerView()->constraints(), view->thumbnailImageView(),
                                           NSLayoutAttribute::Width);
        ASSERT_TRUE(square);
        std::shared_ptr<platform::UIView> squareOf = view->thumbnailImageView();
        EXPECT_EQ(square->secondItem(), c.type == 2 ? squareOf : view->containerView());
    }
    // Without a type the factory falls back to type 0, and the coder variant starts from a frame
    // of zero width.
    EXPECT_EQ(ZTRNativeAdView::make(CGRectMake(0, 0, 10, 10))->layoutType(), 0);
    EXPECT_EQ(ZTRNativeAdView::makeFromCoder()->frame().size.width, 0);
}

// Follows one card through filling, unsetting and hiding. The container turns from white to light
// grey on filling, even though the card has not been laid out.
TEST_F(NativeAdViewTest, FillingShowsTheCardAndUnsettingKeepsWhatIsShown) {
    auto view = ZTRNativeAdView::make(1, CGRectMake(0, 0, 300, 250));
    EXPECT_TRUE(nativeViewSameColor(view->containerView()->backgroundColor(), UIColor::whiteColor()));
    EXPECT_FALSE(view->isAdSet());
    auto image = std::make_shared<platform::UIImage>("native-ad", platform::CGSize{300, 150}, 1);
    view->updateAdInfo("Ride the evening ferry", "Sponsored by Harbor Ferries", image);
    EXPECT_TRUE(view->isAdSet());
    EXPECT_FALSE(view->titleLabel()->isHidden());
    EXPECT_FALSE(view->starburtIconView()->isHidden());
    EXPECT_EQ(view->thumbnailImageView()->image(), image);
    EXPECT_TRUE(nativeViewSameColor(view->containerView()->backgroundColor(),
                                    UIColor::colorWithRed(242 / 255.0, 242 / 255.0, 242 / 255.0, 1)));
    // Unsetting clears only the flag among the things checked here: both texts stay in their
    // labels, so isAdSet and not the label text tells whether an ad is current.
    view->unsetAd();
    EXPECT_FALSE(view->isAdSet());
    EXPECT_EQ(view->titleLabel()->text(), "Ride the evening ferry");
    EXPECT_EQ(view->sponsorLabel()->text(), "Sponsored by Harbor Ferries");
    view->setHideSubViews(true);
    EXPECT_TRUE(view->sponsorLabel()->isHidden());
    EXPECT_TRUE(view->thumbnailImageView()->isHidden());
}

TEST_F(NativeAdViewTest, TheBottomViewIs550OnThePhoneAnd250OnThePad) {
    struct Case {
        platform::UIUserInterfaceIdiom idiom;
        double height;
        CGRect nativeFrame;
        CGRect adFrame;
        double nativeCenterX;
    };
    // On the phone a 300 wide part is centred in 375, (375 - 300) / 2 = 37.5, and the banner
    // starts at 250 + 50 = 300, so the height is 300 + 250 = 550. On the pad the pair is 300 + 22
    // + 300 = 622 wide and centred in 768, which starts the card at 73 and the banner at 73 + 300
    // + 22 = 395. The card's centre therefore sits (300 + 22) / 2 = 161 left of the middle.
    const std::vector<Case> cases = {
        {platform::UIUserInterfaceIdiom::Phone, 550, CGRectMake(37.5, 0, 300, 250), CGRectMake(37.5, 300, 300, 250), 0},
        {platform::UIUserInterfaceIdiom::Pad, 250, CGRectMake(73, 0, 300, 250), CGRectMake(395, 0, 300, 250), -161},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        // Set on the shared device before the view is made, because the height and the constraints
        // both depend on the idiom.
        platform::UIDevice::currentDevice()->setUserInterfaceIdiom(c.idiom);
        const double width = c.idiom == platform::UIUserInterfaceIdiom::Pad ? 768 : 375;
        auto view = ZTRContentBottomView::make(CGRectMake(0, 0, width, c.height));
        EXPECT_EQ(view->getBottomViewHeight(), c.height);
        EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
        ASSERT_EQ(view->subviews().size(), 2u);
        EXPECT_EQ(view->subviews()[0], view->nativeAdView());
        EXPECT_EQ(view->subviews()[1], view->adView());
        EXPECT_EQ(view->nativeAdView()->layoutType(), 1);
        EXPECT_TRUE(view->adView()->subviews().empty());

        view->updateConstraintsIfNeeded();
        ASSERT_EQ(view->layoutConstraints().size(), 8u);
        // Marking the view dirty forces another pass through the building code; adding the set
        // again would leave sixteen constraints.
        view->setNeedsUpdateConstraints();
        view->updateConstraintsIfNeeded();  // built once
        EXPECT_EQ(view->constraints().size(), 8u);
        auto centre = nativeViewConstraint(view->constraints(), view->nativeAdView(), NSLayoutAttribute::CenterX);
        ASSERT_TRUE(centre);
        EXPECT_EQ(centre->constant(), c.nativeCenterX);
        if (c.idiom == platform::UIUserInterfaceIdiom::Pad) {
            auto leading = nativeViewConstraint(view->constraints(), view->adView(), NSLayoutAttribute::Leading);
            ASSERT_TRUE(leading);
            EXPECT_EQ(leading->secondAttribute(), NSLayoutAttribute::Trailing);
            EXPECT_EQ(leading->constant(), 22);
        } else {
            auto top = nativeViewConstraint(view->constraints(), view->adView(), NSLayoutAttribute::Top);
            ASSERT_TRUE(top);
            EXPECT_EQ(top->secondItem(), view->nativeAdView());
            EXPECT_EQ(top->constant(), 50);
        }
        view->layoutIfNeeded();
        nativeViewExpectFrame(view->nativeAdView()->frame(), c.nativeFrame);
        nativeViewExpectFrame(view->adView()->frame(), c.adFrame);

        // Invalidating empties both the view's constraints and its own stored list and asks for a
        // new pass. It also lifts the build-once rule, so the next update creates the full set
        // again.
        view->invalidateConstraints();
        EXPECT_TRUE(view->constraints().empty());
        EXPECT_TRUE(view->layoutConstraints().empty());
        EXPECT_TRUE(view->needsUpdateConstraints());
        view->updateConstraintsIfNeeded();
        EXPECT_EQ(view->constraints().size(), 8u);
    }
}

// What a reader sees under a story: the sponsored card, then the banner.
TEST_F(NativeAdViewTest, TheBottomViewReadsAsTextWithTheCardTappable) {
    // The ad is fetched and settled before the item is shown, so that the card is given an ad that
    // has had its answer.
    auto ad = std::make_shared<platform::AdNative>("ztr news_articles_IOS");
    ad->fetchAd();
    settle();
    auto item = std::make_shared<ZTRNativeAdItem>();
    item->setTitle("Ride the evening ferry across the harbor");
    // Only the bare name is stored in the item; the words "Sponsored by" in the rendered text are
    // added on the way to the label.
    item->setSponsorName("Harbor Ferries");
    auto image = std::make_shared<platform::UIImage>("", platform::CGSize{300, 150}, 1);
    // The rendered text names an image by the last part of this address.
    image->setSourceURL("http://127.0.0.1:8765/images/native-ad.png");
    item->setThumbnailImage(image);
    item->setFlurryAdNative(ad);

    auto view = ZTRContentBottomView::make(CGRectMake(0, 0, 375, 550));
    view->nativeAdView()->showAdItem(item);
    auto banner = std::make_shared<platform::AdBannerView>(platform::kAdSizeMediumRectangle);
    banner->setAdUnitID("/7319/appaw-ztrnews/article");
    banner->loadRequest(nullptr);
    settle();
    view->adView()->addSubview(banner);
    view->layoutIfNeeded();

    platform::RenderedScreen screen = platform::TextRenderer().renderView(view);
    EXPECT_EQ(screen.text,
              "[1] [image: native-ad.png]\n"
              "    Ride the evening ferry across the harbor\n"
              "    Sponsored by Harbor Ferries\n"
              "[ad 300x250 /7319/appaw-ztrnews/article]\n");
    // The card is the single tappable target; the banner adds none. Running the target's action
    // must end in exactly one recorded click.
    ASSERT_EQ(screen.targets.size(), 1u);
    EXPECT_TRUE(screen.targets[0].action());
    EXPECT_EQ(platform::KitRecorder::shared()->count("AdServing", "nativeClick"), 1u);

    auto next = std::make_shared<platform::AdNative>("ztr news_articles_IOS");
    auto nextItem = std::make_shared<ZTRNativeAdItem>();
    nextItem->setFlurryAdNative(next);
    view->nativeAdView()->showAdItem(nextItem);  // the card now counts for the new ad only
    // Showing another item replaces the tap recognizer. If they piled up, one tap would be handled
    // more than once. The previous ad also loses its tracking view.
    EXPECT_EQ(view->nativeAdView()->gestureRecognizers().size(), 1u);
    EXPECT_FALSE(ad->trackingView());
    EXPECT_EQ(next->trackingView(), view->nativeAdView());

    view->nativeAdView()->showAdItem(nullptr);  // no ad: the card is hidden
    EXPECT_EQ(platform::TextRenderer().renderView(view).text, "[ad 300x250 /7319/appaw-ztrnews/article]\n");
}

}  // namespace
}  // namespace ztr::test
