#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ZTRAdvertisements.h"
#include "ads/native/ZTRNativeAdView.h"
#include "browser/ZTRExternalLinkViewController.h"
#include "common/utilities/ZTRFontUtility.h"
#include "main/ZTRUser.h"
#include "platform/foundation/Log.h"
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
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWebView.h"
#include "platform/ui/WKWebView.h"
#include "settings/ZTRSettings.h"
#include "story/article_ipad/ZTRMediapostViewController_iPad.h"
#include "tests/app/story/TabletStoryScreenTestSupport.h"

using platform::IndexPath;
using platform::Value;

namespace ztr::test {
namespace tablet_mediapost_tests {

// Used for the request path, the screen's input, the bookmark key and the banner's "cid" value.
constexpr const char* kTabletPostSlug = "tide-tables-m7101";
using Post = ZTRMediapostViewController_iPad;

class TabletMediapostScreenTest : public TabletStoryScreenTest {
protected:
    // The web view setting is static and would leak into later tests. Restoring it here, not at
    // the end of the test that changes it, also covers a test left early by a failed assertion.
    void TearDown() override {
        platform::WKWebView::setAutomaticallyFinishesLoads(true);
        TabletStoryScreenTest::TearDown();
    }
    // Serves the post before pushing the screen that asks for it. The origin bar values describe
    // the opener's navigation bar, which the screen has to give back when it leaves.
    std::shared_ptr<Post> open(const Value& feed) {
        serve(std::string("/api/v1/mediapost/") + kTabletPostSlug, feed);
        return pushTablet<Post>("MediapostAsset_iPad", [](Post& s) {
            s.setSlug(kTabletPostSlug);
            s.setOriginNewsType("feature");
            s.setOriginDoorType("latest");
            s.setOriginBarTranslucent(true);
            s.setOriginBarColor(2);
        });
    }
    // Reads the height the table has laid out, which may lag behind the screen's own web view
    // height until a reload.
    static double rowHeight(const std::shared_ptr<Post>& screen, long row) {
        return screen->mediapostTableView()->rectForRowAtIndexPath(IndexPath::indexPathForRow(row, 0)).size.height;
    }
    // Gives null when the body row has no cell. Fetch it again after a reload, since the row may
    // then have another web view.
    static std::shared_ptr<platform::UIWebView> body(const std::shared_ptr<Post>& screen) {
        auto cell = screen->mediapostTableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(1, 0));
        return cell ? cell->viewWithTagAs<platform::UIWebView>(Post::kBodyWebViewTag) : nullptr;
    }
    // Looks inside the ad row for the container with the given tag, and gives null if the cell or
    // the view is absent.
    static std::shared_ptr<platform::UIView> adBox(const std::shared_ptr<Post>& screen, long tag) {
        auto cell = screen->mediapostTableView()->cellForRowAtIndexPath(IndexPath::indexPathForRow(2, 0));
        return cell ? cell->viewWithTag(tag) : nullptr;
    }
    // Counts log entries of one kind, each comparison adding 0 or 1. Tests clear the log first
    // when they want the reloads of a single step.
    static std::size_t reloads(const std::shared_ptr<Post>& screen, platform::UITableViewUpdate::Kind kind) {
        std::size_t count = 0;
        for (const auto& update : screen->mediapostTableView()->updateLog()) count += update.kind == kind;
        return count;
    }
};

}  // namespace tablet_mediapost_tests

using tablet_mediapost_tests::kTabletPostSlug;
using tablet_mediapost_tests::Post;
using tablet_mediapost_tests::TabletMediapostScreenTest;

// With no lines the margins alone give 60, and a single title line brings it to 136. The results
// are whole numbers, so comparing the doubles exactly is sound.
TEST_F(TabletMediapostScreenTest, TheHeaderRowIsTheWholePartOfItsLinesAndMargins) {
    struct Case {
        unsigned long titleLines, dekLines;
        double height;
    } cases[] = {{2, 3, 272}, {1, 0, 136}, {3, 1, 309}, {0, 0, 60}};
    for (const auto& c : cases)
        EXPECT_EQ(Post::headerHeight(c.titleLines, c.dekLines), c.height) << c.titleLines << " " << c.dekLines;
}

// Walks through the screen's states in order: before the data, with the post but no page height,
// after the first report, after the reveal, and after a second report.
TEST_F(TabletMediapostScreenTest, TheBodyRowWaitsForThePagesHeightAndTheTableShowsASecondLater) {
    // Page loads stay unfinished, so the test itself decides when the height is reported and can
    // look at the waiting state.
    platform::WKWebView::setAutomaticallyFinishesLoads(false);
    int interstitials = ZTRAdvertisements::sharedAd()->interstitialAdCounter();
    serve(std::string("/api/v1/mediapost/") + kTabletPostSlug, storyFeed("mediapost_story.json"));
    // Built and pushed by hand, because the first checks fall between the push and the answer, a
    // moment the open helper runs past.
    auto screen = std::dynamic_pointer_cast<Post>(instantiateTablet("MediapostAsset_iPad"));
    ASSERT_TRUE(screen);
    screen->setSlug(kTabletPostSlug);
    navigation->pushViewController(screen, false);
    auto table = screen->mediapostTableView();
    // Before the data: no section, the table hidden under a turning spinner.
    EXPECT_EQ(table->numberOfSections(), 0);
    EXPECT_TRUE(table->isHidden());
    EXPECT_TRUE(screen->activityIndicator()->isAnimating());
    settleLoads();

    ASSERT_EQ(table->numberOfSections(), 1);
    EXPECT_EQ(table->numberOfRowsInSection(0), 3);
    // The arrival of the post fills the table but does not show it: the body's height is still
    // unknown.
    EXPECT_TRUE(table->isHidden());
    EXPECT_TRUE(screen->activityIndicator()->isAnimating());
    EXPECT_EQ(pageViews(), std::vector<std::string>{"Media Post"});
    EXPECT_TRUE(screen->readTrackingTimer());
    // One step comes from the screen change and one from the post's arrival; a screen that gets no
    // post adds just one.
    EXPECT_EQ(ZTRAdvertisements::sharedAd()->interstitialAdCounter(), interstitials + 2);
    const Value& post = screen->mediaPost();
    auto title = post[Post::kTitleKey].objectAs<platform::AttributedString>();
    auto dek = post[Post::kDekKey].objectAs<platform::AttributedString>();
    ASSERT_TRUE(title && dek && post[Post::kDateAndSourceKey].objectAs<platform::AttributedString>());
    // The expected height is built from the line counts measured for the prepared title and dek.
    EXPECT_EQ(rowHeight(screen, 0),
              Post::headerHeight(ZTRFontUtility::ipadArticleTitleLines(title), ZTRFontUtility::ipadAssetDekLines(dek)));
    // Without a page height, the body row is just its fixed 50 points.
    EXPECT_EQ(rowHeight(screen, 1), 50);
    EXPECT_EQ(rowHeight(screen, 2), 380);

    auto page = body(screen);
    ASSERT_TRUE(page);
    EXPECT_NE(page->content().html.find("High water at dawn."), std::string::npos);
    EXPECT_EQ(page->content().baseURL, ZTRSettings::shared()->scheme() + "://");
    // The page is given its full height and the table does the scrolling, so the web view must not
    // scroll or bounce by itself.
    EXPECT_FALSE(page->scrollView()->isScrollEnabled());
    EXPECT_FALSE(page->scrollView()->bounces());

    // The page reports its height: the frame follows; the table shows a second later.
    table->clearUpdateLog();
    EXPECT_FALSE(page->simulateNavigation("ready://1200"));
    EXPECT_EQ(screen->webViewHeight(), 1200);
    EXPECT_TRUE(screen->htmlRendered());
    EXPECT_EQ(page->frame().size.height, 1200);
    EXPECT_EQ(rowHeight(screen, 1), 50);
    // Stops just short of the second and then completes it, which pins the delay from both sides.
    advance(0.9);
    EXPECT_TRUE(table->isHidden());
    advance(0.1);
    EXPECT_FALSE(table->isHidden());
    EXPECT_FALSE(screen->activityIndicator()->isAnimating());
    // The reload asks for the row height again: 1200 for the page plus the fixed 50.
    EXPECT_EQ(rowHeight(screen, 1), 1250);
    EXPECT_EQ(reloads(screen, platform::UITableViewUpdate::Kind::ReloadData), 1u);

    // The reload loaded the page again; its report only resizes.
    page = body(screen);
    ASSERT_TRUE(page);
    EXPECT_FALSE(page->simulateNavigation("ready://900"));
    // Twice the reveal delay, so another scheduled reload would have shown up in the log. The page
    // shrinks to 900 while the row keeps its 1250, as the table was not asked again.
    advance(2);
    EXPECT_EQ(screen->webViewHeight(), 900);
    EXPECT_EQ(page->frame().size.height, 900);
    EXPECT_EQ(reloads(screen, platform::UITableViewUpdate::Kind::ReloadData), 1u);
    EXPECT_EQ(rowHeight(screen, 1), 1250);
}

// The same navigation callback has to let the post's own page load and refuse a tapped link, which
// opens in the browser screen instead.
TEST_F(TabletMediapostScreenTest, ThePagesOwnLoadIsAllowedAndItsLinksAreFollowedNotLoaded) {
    auto screen = open(storyFeed("mediapost_story.json"));
    ASSERT_TRUE(screen);
    advance(1);
    auto page = body(screen);
    ASSERT_TRUE(page);
    ASSERT_TRUE(page->tapLink("https://elsewhere.example/tides"));
    ASSERT_FALSE(page->requests().empty());
    // Each recorded request pairs an address with whether it was allowed to load, so false here
    // means that the tap was refused.
    EXPECT_EQ(page->requests().back(), std::make_pair(std::string("https://elsewhere.example/tides"), false));
    advance(1);
    auto browser = std::dynamic_pointer_cast<ZTRExternalLinkViewController>(screen->presentedViewController());
    ASSERT_TRUE(browser);
    ASSERT_TRUE(browser->externalURL());
    EXPECT_EQ(browser->externalURL()->absoluteString(), "https://elsewhere.example/tides");
    EXPECT_FALSE(screen->internalLink());
    // The page itself, on the bare base address, was let through.
    std::string base = ZTRSettings::shared()->scheme() + "://";
    bool allowedOwnLoad = false;
    // The page's own load may sit anywhere among the recorded requests, so the whole list is
    // searched for an allowed one on the base address.
    for (const auto& [url, went] : page->requests()) allowedOwnLoad = allowedOwnLoad || (url == base && went);
    EXPECT_TRUE(allowedOwnLoad);
}

// The permalink is the banner's content URL, and without it no banner is requested.
TEST_F(TabletMediapostScreenTest, TheAdRowAsksOneBannerWithThePermalinkAndNoneWithout) {
    for (bool permalink : {true, false}) {
        SCOPED_TRACE(permalink ? "with a permalink" : "without a permalink");
        platform::KitRecorder::shared()->clear();
        Value feed = storyFeed("mediapost_story.json");
        if (!permalink) feed["response"]["data"].remove("permalink");
        auto screen = open(feed);
        ASSERT_TRUE(screen);
        // Lets the reveal's reload go by first, so the count of one already covers an ad row that
        // was asked for twice.
        advance(1);
        auto banners = calls("AdServing", "loadBanner");
        ASSERT_EQ(banners.size(), permalink ? 1u : 0u);
        if (permalink) {
            EXPECT_EQ(banners[0].arguments[0], Value("/7319/appaw-ztrnews/mediapost"));
            EXPECT_EQ(banners[0].arguments[1], Value("300x250"));
            EXPECT_EQ(banners[0].arguments[2]["ptype"], Value("Media Post"));
            EXPECT_EQ(banners[0].arguments[2]["cid"], Value(kTabletPostSlug));
            EXPECT_EQ(banners[0].arguments[3], Value("https://www.ztrnews.example/media/tide-tables-m7101"));
        }
        // The ad row made again (and the reveal's reload): no second request for a filled container.
        screen->mediapostTableView()->reloadRowsAtIndexPaths({IndexPath::indexPathForRow(2, 0)},
                                                             platform::UITableViewRowAnimation::None);
        advance(1);
        EXPECT_EQ(calls("AdServing", "loadBanner").size(), permalink ? 1u : 0u);
        popToDoor();
    }
}

// The callback is tried in three situations: with an ad showing, with no post loaded, and with a
// post loaded but its ad released. The last alone may reload the row.
TEST_F(TabletMediapostScreenTest, ANativeAdThatBecomesReadyReloadsTheAdRowOnlyWhileNoneShows) {
    auto screen = open(storyFeed("mediapost_story.json"));
    ASSERT_TRUE(screen);
    advance(1);
    auto box = adBox(screen, Post::kNativeAdContainerTag);
    ASSERT_TRUE(box);
    ASSERT_EQ(box->subviews().size(), 1u);
    auto card = std::dynamic_pointer_cast<ZTRNativeAdView>(box->subviews()[0]);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->layoutType(), 1);
    // The card fills its container exactly.
    EXPECT_EQ(card->frame(), box->bounds());
    EXPECT_EQ(card->titleLabel()->text(), "Ride the evening ferry");
    EXPECT_EQ(card->sponsorLabel()->text(), "Sponsored by Harbor Ferries");
    EXPECT_TRUE(screen->nativeAd());

    // Earlier reloads are cleared away, so the count belongs to this one call.
    screen->mediapostTableView()->clearUpdateLog();
    screen->nativeAdIsAvailable(nullptr);
    EXPECT_EQ(reloads(screen, platform::UITableViewUpdate::Kind::ReloadRows), 0u);

    // A screen without a shown ad reloads its ad row, only once the post is in.
    auto waiting = std::dynamic_pointer_cast<Post>(instantiateTablet("MediapostAsset_iPad"));
    ASSERT_TRUE(waiting);
    waiting->setSlug("unanswered");
    // The failing reply leaves this screen without a post. Its table then has no sections, so
    // there is no ad row to reload.
    server.get("/api/v1/mediapost/unanswered", Reply::withStatus(500));
    navigation->pushViewController(waiting, false);
    waiting->nativeAdIsAvailable(nullptr);
    EXPECT_EQ(reloads(waiting, platform::UITableViewUpdate::Kind::ReloadRows), 0u);
    navigation->popViewControllerAnimated(false);
    settle();

    navigation->popViewControllerAnimated(false);  // the post's nativeAd goes as it leaves
    settle();
    // The test still holds the popped screen, which keeps its post but has let go of its ad. That
    // is the state in which a newly available ad must reload the row.
    EXPECT_FALSE(screen->nativeAd());
    screen->mediapostTableView()->clearUpdateLog();
    screen->nativeAdIsAvailable(nullptr);
    ASSERT_EQ(reloads(screen, platform::UITableViewUpdate::Kind::ReloadRows), 1u);
    const auto& update = screen->mediapostTableView()->updateLog().back();
    EXPECT_EQ(update.indexPaths, std::vector<IndexPath>{IndexPath::indexPathForRow(2, 0)});
    EXPECT_EQ(update.animation, platform::UITableViewRowAnimation::None);
}

// While the post is on top the bar is opaque with the black image. After leaving it is translucent
// with the white one, as the origin values passed by the open helper ask.
TEST_F(TabletMediapostScreenTest, TheBarCarriesTheDoorsImageAndLeavingGivesTheOpenerItsBar) {
    auto bar = navigation->navigationBar();
    auto screen = open(storyFeed("mediapost_story.json"));
    ASSERT_TRUE(screen);
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(barImages(), std::vector<std::string>{"header-latest-black-250x35-"});
    const auto& items = screen->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0], screen->shareBarBtnItem());
    EXPECT_EQ(items[1]->customView(), screen->bookmarkButton());

    screen->bookmarkButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_TRUE(ZTRUser::checkBookmark(kTabletPostSlug));
    auto image = screen->bookmarkButton()->imageForState(platform::UIControlStateNormal);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->name(), "bookmark_on_button-44x44-");
    screen->shareButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    advance(1);
    auto sheet = std::dynamic_pointer_cast<platform::UIActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet && sheet->popoverPresentationController());
    EXPECT_EQ(sheet->popoverPresentationController()->barButtonItem(), screen->shareBarBtnItem());
    // The share sheet is closed first, so that the pop is an ordinary departure from the screen.
    screen->dismissViewControllerAnimated(false);
    settle();

    popToDoor();
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_EQ(barImages(), std::vector<std::string>{"header-latest-white-250x35-"});
}

// A number where an object belongs is passed over without an alert, while a 500 reply raises
// "Request Error". In both cases the spinner stops and the table stays empty.
TEST_F(TabletMediapostScreenTest, NoPostMeansAnEmptyHiddenTableAndOnlyTheFirstScreenChange) {
    struct Case {
        const char* name;
        bool failure;
    } cases[] = {{"an answer of neither post nor error", false}, {"a request failure", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KitRecorder::shared()->clear();
        int interstitials = ZTRAdvertisements::sharedAd()->interstitialAdCounter();
        if (c.failure) {
            server.get(std::string("/api/v1/mediapost/") + kTabletPostSlug, Reply::withStatus(500));
        } else {
            serve(std::string("/api/v1/mediapost/") + kTabletPostSlug, json(R"({"response": 5})"));
        }
        auto screen = pushTablet<Post>("MediapostAsset_iPad", [](Post& s) { s.setSlug(kTabletPostSlug); });
        ASSERT_TRUE(screen);
        // Longer than the one-second reveal delay, so a table still hidden afterwards is not
        // merely waiting to be shown.
        advance(2);
        auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
        EXPECT_EQ(bool(alert), c.failure);
        if (alert) {
            EXPECT_EQ(alert->title(), "Request Error");
        }
        EXPECT_FALSE(screen->activityIndicator()->isAnimating());
        EXPECT_EQ(screen->mediapostTableView()->numberOfSections(), 0);
        EXPECT_TRUE(screen->mediapostTableView()->isHidden());
        EXPECT_TRUE(pageViews().empty());
        EXPECT_FALSE(screen->readTrackingTimer());
        EXPECT_TRUE(calls("AdServing", "loadBanner").empty());
        // Compared with the value at the start of the pass, because the shared counter keeps
        // growing from case to case.
        EXPECT_EQ(ZTRAdvertisements::sharedAd()->interstitialAdCounter(), interstitials + 1);
        // With no post loaded, the action must leave the stored bookmarks without this slug.
        screen->bookmarkAction();
        EXPECT_FALSE(ZTRUser::checkBookmark(kTabletPostSlug));
        if (alert) screen->dismissViewControllerAnimated(false);
        popToDoor();
    }
}

}  // namespace ztr::test
