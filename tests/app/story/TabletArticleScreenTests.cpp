/*
 * Drives the tablet article screen through served JSON feeds and checks what it shows, sends and
 * leaves behind. A test shapes a feed, the fixture serves it and pushes the screen, and the
 * assertions read the header, the body page, the navigation bar and the recorded ad and page-view
 * calls. The navigation controller, the kit recorder and the interstitial counter outlive a single
 * screen, so tests that loop over cases clear the recorder or compare against a starting value,
 * and pop back to the door before the next pass. Timed effects such as presentations are reached
 * by advancing the clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ZTRAdvertisements.h"
#include "ads/native/ZTRContentBottomView.h"
#include "ads/native/ZTRNativeAdView.h"
#include "browser/ZTRExternalLinkViewController.h"
#include "common/components/ZTRContentTitleView.h"
#include "common/utilities/ZTRFontUtility.h"
#include "links/ZTRLinkTypes.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRArticleManager_iPad.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPopoverPresentationController.h"
#include "platform/ui/WKWebView.h"
#include "story/article_ipad/ZTRArticleViewController_iPad.h"
#include "story/headers/ZTRArticleHeaderView.h"
#include "story/headers/ZTRArticleVideoView.h"
#include "tests/app/story/TabletStoryScreenTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace tablet_article_tests {

// One slug serves as the request path, the screen's input, the bookmark key and the ad's "cid"
// value, so these checks hold together if it changes.
constexpr const char* kTabletArticleSlug = "lighthouse-keepers-return-n7201";

// Adds the article feed, its inputs and a way to open the screen to the tablet story fixture.
class TabletArticleScreenTest : public TabletStoryScreenTest {
protected:
    // Tests fill this by position, as in {"Indepth", "", false}, so the order of the fields is
    // part of its use. The defaults describe an ordinary article opened from the "latest" door.
    struct Inputs {
        std::string doorType = "latest";
        std::string slugForIndepthAd;
        bool transcript = false;
    };
    Value articleFeed() const { return storyFeed("article_tablet_story.json"); }
    // The feed has to be served before the push, because the pushed screen asks for it. The inputs
    // go in through the callback, and the label set here is the text the video header later shows
    // above its title.
    std::shared_ptr<ZTRArticleViewController_iPad> open(const Value& feed, const Inputs& inputs) {
        serve(std::string("/api/v1/article/") + kTabletArticleSlug, feed);
        return pushTablet<ZTRArticleViewController_iPad>("ArticleAsset_iPad", [&](ZTRArticleViewController_iPad& s) {
            s.setSlug(kTabletArticleSlug);
            s.setDoorType(inputs.doorType);
            s.setSlugForIndepthAd(inputs.slugForIndepthAd);
            s.setIsTranscript(inputs.transcript);
            s.setOriginNewsType("feature");
            s.setOriginDoorType("latest");
            s.setLabel("SPECIAL REPORT");
        });
    }
    std::shared_ptr<ZTRArticleViewController_iPad> open(const Value& feed) { return open(feed, Inputs{}); }
    // A button without an image yields "(none)", so a comparison fails with a readable value
    // instead of dereferencing null.
    static std::string imageName(const std::shared_ptr<platform::UIButton>& button) {
        auto image = button->imageForState(platform::UIControlStateNormal);
        return image ? image->name() : "(none)";
    }
};

// Links of each kind whose screen is a plain controller.
template <class Link>
class TabletArticleTestLink : public Link {
public:
    using Link::Link;
    // Hands back the same controller on each call, so a test can compare it by identity with
    // whatever was pushed or presented.
    std::shared_ptr<platform::UIViewController> navigateToVC() override { return screen; }
    std::shared_ptr<platform::UIViewController> screen = std::make_shared<platform::UIViewController>();
};

}  // namespace tablet_article_tests

using tablet_article_tests::kTabletArticleSlug;
using tablet_article_tests::TabletArticleScreenTest;

// Removing "video" or "images" from one fixture yields the header variants. With both present the
// video wins: its still becomes the header picture and the photo stays in the body. Without the
// video the photo moves up and the still stays. With neither, the bare title block is the header
// and no banner is requested.
TEST_F(TabletArticleScreenTest, TheHeaderIsVideoElsePhotoElseTitleBlockWithItsHeightAndBanner) {
    struct Case {
        const char* name;
        bool video, image;
        const char* doorType;
        // When filled, this slug replaces the feed's own collection in the ad targeting and brings
        // position "1" along: "river-crossings" is sent instead of "harbor-crossings". When empty,
        // the feed's collection is sent and no position.
        const char* slugForIndepthAd;
        const char* header;
        // Both pictured headers add 554 to the measured title height and the bare title block adds
        // 83, so a title measuring 100 would give 654 or 183.
        double extra;              // added to the title's height H
        const char* dropped;       // the header picture, taken out of the body ("" none)
        const char* kept;          // a body picture that stays
        bool banner;
        const char* position;      // nullptr: none sent
        const char* collection;
        // The unit follows the door type: "Indepth" leads to the in-depth article unit and "us" to
        // the "us" one, although both feeds name the same collection.
        const char* adUnit;
    } cases[] = {
        {"video over photo", true, true, "Indepth", "", "ZTRArticleVideoView", 554, "/images/still.png",
         "/images/photo.png", true, nullptr, "harbor-crossings", "/7319/appaw-ztrnews/in-depth/deep-story/article"},
        {"photo from the in-depth screen", false, true, "Indepth", "river-crossings", "ZTRArticlePhotoView", 554,
         "/images/photo.png", "/images/still.png", true, "1", "river-crossings",
         "/7319/appaw-ztrnews/in-depth/deep-story/article"},
        {"photo from a topic door", false, true, "us", "", "ZTRArticlePhotoView", 554, "/images/photo.png",
         "/images/still.png", true, nullptr, "harbor-crossings", "/7319/appaw-ztrnews/us"},
        {"title block", false, false, "Indepth", "", "ZTRContentTitleView", 83, "", "/images/photo.png", false,
         nullptr, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Recorded calls pile up across passes; without clearing, the banner count below would
        // include those of earlier cases.
        platform::KitRecorder::shared()->clear();
        // A fresh feed for each case, since the removals below change it.
        Value feed = articleFeed();
        if (!c.video) feed["response"]["data"].remove("video");
        if (!c.image) feed["response"]["data"].remove("images");
        auto screen = open(feed, {c.doorType, c.slugForIndepthAd, false});
        ASSERT_TRUE(screen);
        const Value& article = screen->article();
        // The screen stores its prepared title and its date-and-source line in the article under
        // its own keys, as attributed strings. The header is compared with these, not with the raw
        // feed.
        auto title = article[ZTRArticleViewController_iPad::kTitleKey].objectAs<platform::AttributedString>();
        auto subtitle = article[ZTRArticleViewController_iPad::kDateAndSourceKey].objectAs<platform::AttributedString>();
        ASSERT_TRUE(title && subtitle);
        EXPECT_EQ(title->string(), "Lighthouse Keepers Return to Gull Rock");

        auto body = screen->webContentView();
        auto header = body->headerView();
        ASSERT_TRUE(header);
        EXPECT_EQ(header->className(), c.header);
        // A bare header is itself the title block, while a pictured one holds the block inside.
        // After these two steps the same label checks serve both shapes.
        auto block = std::dynamic_pointer_cast<ZTRContentTitleView>(header);
        if (auto pictured = std::dynamic_pointer_cast<ZTRArticleHeaderView>(header)) block = pictured->titleView();
        ASSERT_TRUE(block);
        EXPECT_EQ(block->titleLabel()->text(), title->string());
        EXPECT_EQ(block->subTitleLabel()->text(), subtitle->string());
        // The zero side insets are checked for the bare block; a pictured header's block is left
        // out.
        if (!std::dynamic_pointer_cast<ZTRArticleHeaderView>(header)) {
            EXPECT_EQ(block->contentInset().left, 0);
            EXPECT_EQ(block->contentInset().right, 0);
        }
        if (auto video = std::dynamic_pointer_cast<ZTRArticleVideoView>(header)) {
            EXPECT_EQ(video->titleView()->enterpriseLabel()->text(), "SPECIAL REPORT");
            EXPECT_EQ(video->playButton()->videoPID(), "ZtrVid7202");
        }
        // The expected sum is a double, so it is narrowed to float to be compared at float
        // precision.
        EXPECT_FLOAT_EQ(body->headerViewHeight(),
                        static_cast<float>(ZTRFontUtility::iPadArticleTitleHeight(title) + c.extra));

        std::string page = loadedPage(*body);
        // An empty string in the table means no header picture, and the screen must then report an
        // empty address.
        EXPECT_EQ(screen->headerImageURL(), *c.dropped ? server.url(c.dropped) : "");
        if (*c.dropped) {
            // The search text has no closing quote, so the picture is also found when its address
            // carries a query. The header picture must be gone from the page, or readers would see
            // it twice.
            EXPECT_EQ(page.find("src=\"" + server.url(c.dropped)), std::string::npos) << page;
        }
        EXPECT_NE(page.find("src=\"" + server.url(c.kept)), std::string::npos) << page;

        // The kit's recorded arguments are, in order, the ad unit, the size, the targeting values
        // and the content URL. The table's null strings belong to the case without a banner and
        // are not read there.
        auto banners = calls("AdServing", "loadBanner");
        ASSERT_EQ(banners.size(), c.banner ? 1u : 0u);
        if (c.banner) {
            EXPECT_EQ(banners[0].arguments[0], Value(c.adUnit));
            EXPECT_EQ(banners[0].arguments[1], Value("300x250"));
            Value targeting = banners[0].arguments[2];
            EXPECT_EQ(targeting["ptype"], Value("Article"));
            // A null position is compared with an empty Value, which is what looking up an absent
            // key gives.
            EXPECT_EQ(targeting["pos"], c.position ? Value(c.position) : Value());
            EXPECT_EQ(targeting["cid"], Value(kTabletArticleSlug));
            EXPECT_EQ(targeting["collection"], Value(c.collection));
            // Nothing fills a content URL for the article banner.
            EXPECT_TRUE(banners[0].arguments[3].isNone() || banners[0].arguments[3].isNull());
        }
        // The native ad is asked for whatever the header.
        EXPECT_TRUE(screen->contentBottomView()->nativeAdView()->isAdSet());
        // By now the article is in: its read timer exists and the spinner has stopped.
        EXPECT_TRUE(screen->readTrackingTimer());
        EXPECT_FALSE(screen->activityIndicatorView()->isAnimating());
        popToDoor();
    }
}

// Belonging to a collection has two visible effects, a second page view and the promotional strip.
// The page views are compared as an ordered list, so "Deep Story" before "Article" would fail too.
TEST_F(TabletArticleScreenTest, AnArticleInACollectionCountsArticleThenDeepStoryAndShowsItsStrip) {
    struct Case {
        const char* name;
        bool collection;
        std::vector<std::string> pageViews;
    } cases[] = {
        {"in a collection", true, {"Article", "Deep Story"}},
        {"outside any collection", false, {"Article"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KitRecorder::shared()->clear();
        Value feed = articleFeed();
        // The primary collection is the part of the feed that decides both effects; the article
        // itself stays the same.
        if (!c.collection) feed["response"]["data"].remove("primaryCollection");
        auto screen = open(feed);
        ASSERT_TRUE(screen);
        EXPECT_EQ(pageViews(), c.pageViews);
        EXPECT_EQ(screen->deepStoryPromoView()->isHidden(), !c.collection);
        // The strip's texts are read just in the case where it is shown.
        if (c.collection) {
            EXPECT_EQ(screen->deepStoryTitleLabel()->text(), "Harbor Crossings");
            EXPECT_EQ(screen->deepStoryCountBtn()->titleForState(platform::UIControlStateNormal), "5");
        }
        popToDoor();
    }
}

// Both passes visit the collection and come back. The second also opens an outside link before
// leaving, and that alone changes what is left on the bar afterwards.
TEST_F(TabletArticleScreenTest, TheStripPushesTheCollectionAndTheBarKeepsItsImagesUntilAnOutsideLink) {
    for (bool outsideLink : {false, true}) {
        SCOPED_TRACE(outsideLink ? "an outside link presented in between" : "back and away");
        auto screen = open(articleFeed());
        ASSERT_TRUE(screen);
        EXPECT_EQ(barImages(), std::vector<std::string>{"header-latest-black-250x35-"});
        EXPECT_TRUE(navigation->navigationBar()->isTranslucent());

        // Tapping the strip marks the move as an internal link and empties the back button's
        // title. The collection is told to hide the image in its back button.
        screen->deepStoryTapped();
        settle();
        auto collection = recording(navigation->topViewController());
        ASSERT_TRUE(collection);
        EXPECT_EQ(collection->className(), "DeepStory_iPad");
        EXPECT_EQ(collection->set["slug"], Value("harbor-crossings"));
        EXPECT_EQ(collection->set["shouldHideImageInBackButton"], Value(true));
        EXPECT_TRUE(screen->internalLink());
        EXPECT_EQ(screen->navigationItem()->backBarButtonItem()->title(), "");
        // Leaving for the collection keeps the white image it set.
        EXPECT_EQ(barImages(), std::vector<std::string>{"header-in-depth-white-250x35-"});

        navigation->popViewControllerAnimated(false);
        settle();
        // Uncovered again: the article's own image.
        EXPECT_EQ(barImages(), std::vector<std::string>{"header-latest-black-250x35-"});
        if (outsideLink) {
            // The tap goes through the web view, so the screen's own link handling decides. An
            // outside address is presented over the article, not pushed, and turns the
            // internal-link flag off.
            ASSERT_TRUE(screen->webContentView()->contentWebView()->tapLink("https://elsewhere.example/gull-rock"));
            advance(1);
            auto browser = std::dynamic_pointer_cast<ZTRExternalLinkViewController>(screen->presentedViewController());
            ASSERT_TRUE(browser);
            EXPECT_FALSE(screen->internalLink());
            screen->dismissViewControllerAnimated(false);
            settle();
        }
        popToDoor();
        // Back at the door, the images are still on the bar in the first pass and gone in the
        // second. The automatic scroll insets differ in the same way: on after the outside link,
        // off otherwise.
        EXPECT_EQ(barImages().empty(), outsideLink);
        EXPECT_EQ(screen->automaticallyAdjustsScrollViewInsets(), outsideLink);
        // The bar is shared by both passes. Making it opaque here lets the translucency check at
        // the start of the next pass prove that the screen set it.
        navigation->navigationBar()->setTranslucent(false);
    }
}

// A transcript gets no right-hand buttons at all, while an ordinary article gets share and
// bookmark.
TEST_F(TabletArticleScreenTest, BarButtonsBookmarkAndShareOnTheirFacesExceptInTranscripts) {
    auto transcript = open(articleFeed(), {"latest", "", true});
    ASSERT_TRUE(transcript);
    EXPECT_TRUE(transcript->navigationItem()->rightBarButtonItems().empty());
    popToDoor();

    auto screen = open(articleFeed());
    ASSERT_TRUE(screen);
    // The order matters: UIKit puts the first right-hand item at the outer edge, so share sits
    // outside bookmark.
    const auto& items = screen->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], screen->shareBarBtnItem());
    EXPECT_EQ(items[1]->customView(), screen->bookmarkButton());
    EXPECT_EQ(imageName(screen->shareButton()), "share_button-44x44-");
    EXPECT_EQ(imageName(screen->bookmarkButton()), "bookmark_button-44x44-");

    auto bookmark = screen->bookmarkButton();
    // The touch event is sent to the button, which also tests that it is wired to its action. Two
    // touches bring the stored bookmark and the button's face back to where they began.
    bookmark->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_TRUE(ZTRUser::checkBookmark(kTabletArticleSlug));
    EXPECT_EQ(imageName(bookmark), "bookmark_on_button-44x44-");
    bookmark->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_FALSE(ZTRUser::checkBookmark(kTabletArticleSlug));
    EXPECT_EQ(imageName(bookmark), "bookmark_button-44x44-");

    screen->shareButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    advance(1);
    auto sheet = std::dynamic_pointer_cast<platform::UIActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    // On iPad, UIKit needs an anchor for an activity sheet's popover. Here it is the share bar
    // item.
    ASSERT_TRUE(sheet->popoverPresentationController());
    EXPECT_EQ(sheet->popoverPresentationController()->barButtonItem(), screen->shareBarBtnItem());
    ASSERT_FALSE(sheet->activityItems().empty());
    EXPECT_EQ(sheet->activityItems()[0], Value("Lighthouse Keepers Return to Gull Rock"));
}

// Covers an answer that carries an error and another slug's data, and a plain 500 reply. They
// differ in the alert's title; everything an article would have started must stay off in both.
TEST_F(TabletArticleScreenTest, NoArticleMeansNoHeaderBannerPageViewOrReadTimer) {
    struct Case {
        const char* name;
        bool feedError;  // else the server fails
        const char* alertTitle;
    } cases[] = {
        {"an answer of neither article nor error", true, "Feed Error"},
        {"a request failure", false, "Request Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KitRecorder::shared()->clear();
        // The counter belongs to the shared ad object and keeps its value between passes, so the
        // check is on its growth, not on a fixed number.
        int interstitials = ZTRAdvertisements::sharedAd()->interstitialAdCounter();
        if (c.feedError) {
            serve(std::string("/api/v1/article/") + kTabletArticleSlug,
                  json(R"({"response": {"error": {"messages": ["gone"]}, "data": {"slug": "other"}}})"));
        } else {
            server.get(std::string("/api/v1/article/") + kTabletArticleSlug, Reply::withStatus(500));
        }
        // Pushed without the open helper, which would serve an article at this path and replace
        // the failing reply.
        auto screen = pushTablet<ZTRArticleViewController_iPad>(
            "ArticleAsset_iPad", [](ZTRArticleViewController_iPad& s) { s.setSlug(kTabletArticleSlug); });
        ASSERT_TRUE(screen);
        advance(1);
        // The alert may be presented by the top screen or by the navigation controller, so both
        // are searched, the screen first.
        auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(
            navigation->topViewController()->presentedViewController()
                ? navigation->topViewController()->presentedViewController()
                : navigation->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.alertTitle);
        EXPECT_FALSE(screen->activityIndicatorView()->isAnimating());
        EXPECT_FALSE(screen->webContentView()->headerView());
        EXPECT_TRUE(screen->webContentView()->contentWebView()->loads().empty());
        EXPECT_TRUE(calls("AdServing", "loadBanner").empty());
        EXPECT_TRUE(pageViews().empty());
        EXPECT_FALSE(screen->readTrackingTimer());
        EXPECT_TRUE(screen->deepStoryPromoView()->isHidden());
        // The screen change of the set-up only.
        EXPECT_EQ(ZTRAdvertisements::sharedAd()->interstitialAdCounter(), interstitials + 1);
        // Both actions are called directly with no article loaded. They must cope with that, and
        // no bookmark may be stored for the requested slug.
        screen->bookmarkAction();
        screen->shareAction();
        EXPECT_FALSE(ZTRUser::checkBookmark(kTabletArticleSlug));
        // Dismissed through whichever controller presented it, so the next pass does not find the
        // old alert.
        alert->presentingViewController()->dismissViewControllerAnimated(false);
        popToDoor();
    }
}

// Three links take three routes: a search link ends in an alert, a news link is pushed, and a
// front-door link is presented while the window keeps its root.
TEST_F(TabletArticleScreenTest, BodyLinksArePushedWhenInternalElsePresentedAndTheFrontDoorIsNoNewRoot) {
    using tablet_article_tests::TabletArticleTestLink;
    auto screen = open(articleFeed());
    ASSERT_TRUE(screen);
    auto root = window->rootViewController();

    screen->navigateToDeepLink(std::make_shared<ZTRSearchLink>("storm"));
    advance(1);
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error Message");
    EXPECT_EQ(alert->message(), "Not implemented yet");
    screen->dismissViewControllerAnimated(false);
    settle();

    // The link type supplies its own controller, so finding that very object on top of the stack
    // proves the push.
    auto internal = std::make_shared<TabletArticleTestLink<ZTRNewsLink>>("other-story-n1");
    screen->navigateToDeepLink(internal);
    advance(1);
    EXPECT_EQ(navigation->topViewController(), internal->screen);
    navigation->popViewControllerAnimated(false);
    settle();

    // Turned on beforehand, so that finding it off at the end shows that following the front-door
    // link cleared it.
    screen->setInternalLink(true);
    auto frontDoor = std::make_shared<TabletArticleTestLink<ZTRFrontDoorLink>>();
    screen->navigateToDeepLink(frontDoor);
    advance(1);
    EXPECT_EQ(screen->presentedViewController(), frontDoor->screen);
    EXPECT_EQ(window->rootViewController(), root);
    EXPECT_FALSE(screen->internalLink());
}

// Follows the video from the feed through the header to the player. The identifier, permalink and
// title belong to the video, while the door type and slug are those the article screen was opened
// with.
TEST_F(TabletArticleScreenTest, ThePlayButtonPresentsThePlayerWithTheHeadersVideo) {
    auto screen = open(articleFeed(), {"Indepth", "", false});
    ASSERT_TRUE(screen);
    auto header = std::dynamic_pointer_cast<ZTRArticleVideoView>(screen->webContentView()->headerView());
    ASSERT_TRUE(header);
    // Calls the header's handler with its own play button, the object that carries the video's
    // identifier.
    header->videoPressed(header->playButton());
    advance(1);
    auto player = recording(screen->presentedViewController());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->className(), "VODPlayerVC");
    EXPECT_EQ(player->set["PID"], Value("ZtrVid7202"));
    EXPECT_EQ(player->set["permalink"], Value("https://www.ztrnews.example/videos/gull-rock-v7202"));
    EXPECT_EQ(player->set["vTitle"], Value("Up the Gull Rock Stairs"));
    EXPECT_EQ(player->set["doorType"], Value("Indepth"));
    EXPECT_EQ(player->set["slug"], Value(kTabletArticleSlug));
}

}  // namespace ztr::test
