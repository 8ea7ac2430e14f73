/*
 * Opens the article screen on a fixture article and checks what the reader gets: header, text,
 * ads, sliding bar, links, video, bookmarks and counted views. The open helper serves the feed and
 * pushes the screen with its inputs set; close pops it and lets pending work finish. Evidence
 * comes from the screen's own views, from the rendered text and from the recorded kit calls. The
 * recorder outlives a screen, so tests that open several in a loop clear it and close the screen
 * in each round.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ZTRAdvertisements.h"
#include "ads/native/ZTRContentBottomView.h"
#include "browser/ZTRExternalLinkViewController.h"
#include "common/components/ZTRContentTitleView.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRArticleAssetManager.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationItem.h"
#include "player/ZTRPlayerScreens.h"
#include "story/article/ZTRArticleViewController.h"
#include "story/headers/ZTRArticleHeaderView.h"
#include "tests/app/PlayerInputsTestSupport.h"
#include "tests/app/story/StoryScreenTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

constexpr const char* kArticleSlug = "ferry-timetable-n7001";

class ArticleScreenTest : public StoryScreenTest {
protected:
    // The fixture article, with entries of response.data replaced (none removes one).
    Value articleFeed(std::initializer_list<std::pair<const char*, Value>> changes = {}) const {
        Value feed = storyFeed("article_story.json");
        for (const auto& [key, value] : changes) feed["response"]["data"].set(key, value);
        return feed;
    }
    std::shared_ptr<ZTRArticleViewController> open(const Value& feed, const std::string& doorType = "latest",
                                                   const std::string& slugFromDeepStory = "") {
        // The served path and the slug given to the screen come from the same constant, so the
        // screen's request meets this feed.
        serve(std::string("/api/v1/article/") + kArticleSlug, feed);
        return push<ZTRArticleViewController>("ArticleAsset", [&](ZTRArticleViewController& screen) {
            screen.setSlug(kArticleSlug);
            screen.setDoorType(doorType);
            screen.setSlugFromDeepStory(slugFromDeepStory);
        });
    }
    void close() {
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
    // Styled text wins over plain text, and a missing label gives an empty string, so callers need
    // no null check.
    static std::string labelText(const std::shared_ptr<platform::UILabel>& label) {
        auto styled = label ? label->attributedText() : nullptr;
        return styled ? styled->string() : (label ? label->text() : "");
    }
    // Taps the numbered element whose label holds the text; false when none does.
    bool tapElement(const std::string& text) {
        // Renders the window anew on each call, so the targets belong to what is on screen now.
        // The first element that matches is tapped, and the result is that of its own action. A
        // text that is not found also records a failure with the whole screen in the message.
        auto screen = platform::TextRenderer().render(window);
        for (const auto& target : screen.targets)
            if (target.label.find(text) != std::string::npos) return target.action();
        ADD_FAILURE() << "no element \"" << text << "\" in\n" << screen.text;
        return false;
    }
};

}  // namespace

TEST_F(ArticleScreenTest, TheHeaderIsTheVideoElseThePhotoElseTheTitleBlockAndOnlyPictureHeadersAskForABanner) {
    // The rows walk down the order of preference. With both video and photo the video is the
    // header and the photo stays in the text; without the video the photo moves up; without
    // either, the title block stands alone and no banner is requested. The position "1" is
    // expected just for the photo header opened from in-depth, and the ad unit follows the door
    // the article was opened from.
    struct Case {
        const char* name;
        bool video, image;
        const char* doorType;
        const char* header;
        // Height of the header's picture per unit of width: 0.5625 is 9 to 16 and 0.75 is 3 to 4.
        // On a width of 375 that makes 210.9375 and 281.25 points. The title block has no picture
        // and adds 0.
        double aspect;
        const char* picture;       // the header's picture, "" for none
        const char* otherPicture;  // a body picture that stays
        bool banner;
        const char* position;  // nullptr: none sent
        const char* adUnit;
    } cases[] = {
        {"video over photo", true, true, "Indepth", "ZTRArticleVideoView", 0.5625, "/images/still.png",
         "/images/photo.png", true, nullptr, "/7319/appaw-ztrnews/in-depth/deep-story/article"},
        {"photo from in-depth", false, true, "Indepth", "ZTRArticlePhotoView", 0.75, "/images/photo.png",
         "/images/still.png", true, "1", "/7319/appaw-ztrnews/in-depth/deep-story/article"},
        {"photo from a topic door", false, true, "us", "ZTRArticlePhotoView", 0.75, "/images/photo.png",
         "/images/still.png", true, nullptr, "/7319/appaw-ztrnews/us"},
        {"title block", false, false, "us", "ZTRContentTitleView", 0, "", "/images/photo.png", false, nullptr, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KitRecorder::shared()->clear();
        Value feed = articleFeed();
        if (!c.video) feed["response"]["data"].remove("video");
        if (!c.image) feed["response"]["data"].remove("images");
        auto screen = open(feed, c.doorType);
        ASSERT_TRUE(screen);
        const Value& article = screen->article();
        auto title = article[ZTRArticleViewController::kTitleKey].objectAs<platform::AttributedString>();
        ASSERT_TRUE(title);
        EXPECT_EQ(title->string(), "Ferry Timetable Grows by Two Crossings");
        for (const char* key : {ZTRArticleViewController::kDateKey, ZTRArticleViewController::kAuthorKey})
            EXPECT_TRUE(article[key].objectAs<platform::AttributedString>()) << key;

        auto body = screen->webContentView();
        auto header = body->headerView();
        ASSERT_TRUE(header);
        EXPECT_EQ(header->className(), c.header);
        auto block = std::dynamic_pointer_cast<ZTRContentTitleView>(header);
        // A picture header carries the title block inside it, while the plain header is the block
        // itself. For a picture header the first cast gives null and this line fills the gap, so
        // the checks below work on the block in both cases.
        if (auto pictured = std::dynamic_pointer_cast<ZTRArticleHeaderView>(header)) block = pictured->titleView();
        ASSERT_TRUE(block);
        EXPECT_EQ(labelText(block->titleLabel()), "Ferry Timetable Grows by Two Crossings");
        EXPECT_EQ(labelText(block->authorLabel()),
                  article[ZTRArticleViewController::kAuthorKey].objectAs<platform::AttributedString>()->string());
        double width = screen->view()->bounds().size.width;
        // The expected height is that of the title block for this title plus the picture's share
        // of the width. The sum is worked out in double and narrowed to float, the type in which
        // the values are compared.
        EXPECT_FLOAT_EQ(body->headerViewHeight(),
                        static_cast<float>(ZTRFeedDetailBaseViewController::calculateTitleViewHeight(block, title) +
                                           width * c.aspect));

        // The header's picture is not shown again in the text.
        EXPECT_EQ(screen->headerImageURL(), *c.picture ? server.url(c.picture) : "");
        std::string page = loadedPage(*body);
        if (*c.picture) {
            // The search text leaves out the closing quote, so an address with something appended,
            // such as a query, would be found as well.
            EXPECT_EQ(page.find("src=\"" + server.url(c.picture)), std::string::npos);
        }
        EXPECT_NE(page.find("src=\"" + server.url(c.otherPicture)), std::string::npos) << page;

        auto banners = calls("AdServing", "loadBanner");
        // An ASSERT, because the checks below index the first banner.
        ASSERT_EQ(banners.size(), c.banner ? 1u : 0u);
        if (c.banner) {
            EXPECT_EQ(banners[0].arguments[0], Value(c.adUnit));
            EXPECT_EQ(banners[0].arguments[1], Value("300x250"));
            Value targeting = banners[0].arguments[2];
            EXPECT_EQ(targeting["ptype"], Value("Article"));
            EXPECT_EQ(targeting["pos"], c.position ? Value(c.position) : Value());
            EXPECT_EQ(targeting["cid"], Value(kArticleSlug));
            EXPECT_EQ(targeting["collection"], Value("harbor-crossings"));
        }
        // The native ad is asked for whatever the header.
        EXPECT_TRUE(!calls("AdServing", "fetchNativeAd").empty() ||
                    screen->contentBottomView()->nativeAdView()->isAdSet());
        EXPECT_TRUE(screen->readTrackingTimer());
        close();
    }
}

TEST_F(ArticleScreenTest, ACollectionShowsTheStripAndCountsADeepStoryViewElseAnArticleView) {
    // The page view depends on whether the article belongs to a collection, not on how it was
    // opened. The banner's collection does depend on it: a slug handed over by a collection screen
    // wins over the article's own, so "river-crossings" replaces "harbor-crossings" in the second
    // row.
    struct Case {
        const char* name;
        bool collection;
        const char* slugFromDeepStory;
        const char* pageView;
        const char* bannerCollection;  // nullptr: none sent
    } cases[] = {
        {"in a collection", true, "", "Deep Story", "harbor-crossings"},
        {"opened from a collection screen", true, "river-crossings", "Deep Story", "river-crossings"},
        {"outside any collection", false, "", "Article", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KitRecorder::shared()->clear();
        Value feed = articleFeed();
        if (!c.collection) feed["response"]["data"].remove("primaryCollection");
        auto screen = open(feed, "latest", c.slugFromDeepStory);
        ASSERT_TRUE(screen);
        EXPECT_EQ(pageViews(), std::vector<std::string>{c.pageView});
        auto strip = screen->deepStoryView();
        ASSERT_TRUE(strip);
        EXPECT_EQ(strip->isHidden(), !c.collection);
        if (c.collection) {
            EXPECT_EQ(labelText(strip->viewWithTagAs<platform::UILabel>(101)), "Harbor Crossings");
            EXPECT_EQ(labelText(strip->viewWithTagAs<platform::UILabel>(102)), "+5 more");
            // The last subview is drawn on top, so the strip has to stay at the end of the list to
            // lie over the article.
            EXPECT_EQ(screen->view()->subviews().back(), strip);
        }
        auto banners = calls("AdServing", "loadBanner");
        ASSERT_EQ(banners.size(), 1u);
        // Without a collection the banner must carry no entry at all; reading the missing key
        // gives the none value.
        EXPECT_EQ(banners[0].arguments[2]["collection"], c.bannerCollection ? Value(c.bannerCollection) : Value());
        close();
    }
}

TEST_F(ArticleScreenTest, NoArticleMeansNothingShownAndNothingCounted) {
    struct Case {
        const char* name;
        bool feedError;  // else the server fails
        const char* alertTitle;
    } cases[] = {
        {"feed error", true, "Feed Error"},
        {"request failure", false, "Request Error"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KitRecorder::shared()->clear();
        // The interstitial counter belongs to a shared object and may hold a value from earlier
        // screens, so the test compares with this reading rather than with zero.
        int interstitials = ZTRAdvertisements::sharedAd()->interstitialAdCounter();
        if (c.feedError) {
            // The answer has both an error and some data. The error must win: the article stays
            // unset although a slug came with it.
            serve(std::string("/api/v1/article/") + kArticleSlug,
                  json(R"({"response": {"error": {"messages": ["gone"]}, "data": {"slug": "other"}}})"));
        } else {
            server.get(std::string("/api/v1/article/") + kArticleSlug, Reply::withStatus(500));
        }
        auto screen = push<ZTRArticleViewController>("ArticleAsset", [](ZTRArticleViewController& s) {
            s.setSlug(kArticleSlug);
            s.setDoorType("Indepth");
        });
        ASSERT_TRUE(screen);
        auto alert = presentedAlert(screen);
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), c.alertTitle);
        EXPECT_FALSE(screen->activityIndicatorView()->isAnimating());
        EXPECT_FALSE(screen->webContentView()->headerView());
        EXPECT_TRUE(screen->webContentView()->contentWebView()->loads().empty());
        EXPECT_FALSE(screen->article().isDictionary());
        EXPECT_TRUE(calls("AdServing", "loadBanner").empty());
        EXPECT_TRUE(pageViews().empty());
        EXPECT_FALSE(screen->readTrackingTimer());
        EXPECT_EQ(ZTRAdvertisements::sharedAd()->interstitialAdCounter(), interstitials);
        // Bookmarking and sharing have nothing to act on.
        screen->bookmarkAction();
        screen->shareAction();
        EXPECT_FALSE(ZTRUser::checkBookmark(kArticleSlug));
        // The alert is presented over the screen and is taken down before the screen is popped, so
        // that the next row starts from the bare navigation root.
        screen->dismissViewControllerAnimated(false);
        close();
    }
}

TEST_F(ArticleScreenTest, TheSlugIsOnePercentEncodedPathSegment) {
    // The space becomes %20 and the slash %2F. A slash left as it is would split the slug into two
    // path segments and address something else. The reply can be a failure, since the test is
    // about the requested address alone.
    server.get("/api/v1/article/ferry%20timetable%2Fn7001", Reply::withStatus(500));
    auto screen = push<ZTRArticleViewController>("ArticleAsset", [](ZTRArticleViewController& s) {
        s.setSlug("ferry timetable/n7001");
    });
    ASSERT_TRUE(screen);
    bool asked = false;
    // The question mark in the prefix shows that the slug ends the path and that the query starts
    // right after it.
    for (const auto& target : targets()) asked = asked || target.starts_with("/api/v1/article/ferry%20timetable%2Fn7001?");
    EXPECT_TRUE(asked);
}

TEST_F(ArticleScreenTest, TheBarAndTheStripSlideWithTheScrolling) {
    auto screen = open(articleFeed());
    ASSERT_TRUE(screen);
    auto bar = navigation->navigationBar();
    auto scroll = screen->webContentView()->contentWebView()->scrollView();
    // The size and the content height are set by hand so that the offsets in the table are exact:
    // the end of the page lies at 3000 - 667 = 2333.
    scroll->setFrame(platform::CGRectMake(0, 0, 375, 667));
    scroll->setContentSize({375, 3000});
    // The strip's resting place is read from the screen, and the table states its positions
    // relative to it.
    double rest = screen->deepStoryPosition();
    auto share = screen->navigationItem()->rightBarButtonItems().front()->customView();
    // The rows build on each other, since each starts from the offset and the bar position the
    // previous one left; they cannot be reordered. The bar moves by the change in offset between
    // 20 and -23: going from 30 to 60 takes it from 20 to -10, and 90 would give -40 but stops at
    // -23. The strip moves down by the same change, up to 82 points, so 200 gives 82 and going
    // back to 180 gives 62. At either end of the page it returns to rest.
    struct Step {
        const char* name;
        double offset;
        bool drag;  // the reader starts a drag first
        // While scrolling, the opacity follows from where the bar stood before the move, measured
        // over its range of 43 points. At offset 90 the bar came from -10, so it is (-10 + 23) /
        // 43 = 13/43; at the end of the page it came from -3, which gives 20/43. At the top it is
        // simply 1, although the bar was hidden before.
        double barY, stripY, buttonsAlpha;
    } steps[] = {
        {"opened by a link: the bar stays", 30, false, 20, rest, 1},
        {"the first drag lets it slide", 60, true, -10, rest + 30, 1},
        {"further down: hidden but for a point", 90, false, -23, rest + 60, 13.0 / 43},
        {"the strip slides no further than 82", 200, false, -23, rest + 82, 0},
        {"back up a little", 180, false, -3, rest + 62, 0},
        {"the end of the page", 3000 - 667, false, -23, rest, 20.0 / 43},
        {"pulled down at the top", -10, false, 20, rest, 1},
    };
    // Marks the screen as opened by a link. Until the reader drags, scrolling then leaves the bar
    // where it is, as the first row expects.
    screen->setInternalLink(true);
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        // Setting the offset in code does not count as a drag, so the start of one is reported to
        // the screen by hand.
        if (step.drag) screen->scrollViewWillBeginDragging(*scroll);
        scroll->setContentOffset({0, step.offset});
        EXPECT_DOUBLE_EQ(bar->frame().origin.y, step.barY);
        EXPECT_DOUBLE_EQ(screen->deepStoryView()->frame().origin.y, step.stripY);
        EXPECT_NEAR(share->alpha(), step.buttonsAlpha, 1e-9);
        // The screen remembers the offset it handled last; the next row's movement is measured
        // from it.
        EXPECT_DOUBLE_EQ(screen->previousScrollViewYOffset(), step.offset);
    }
}

TEST_F(ArticleScreenTest, LeavingPutsTheOpenersBarBack) {
    serve(std::string("/api/v1/article/") + kArticleSlug, articleFeed());
    auto bar = navigation->navigationBar();
    bar->setTranslucent(false);
    // Read before the push, as this is the position the bar must have again after the pop.
    platform::CGRect before = bar->frame();
    auto screen = push<ZTRArticleViewController>("ArticleAsset", [](ZTRArticleViewController& s) {
        s.setSlug(kArticleSlug);
        s.setBarTranslucent(true);
        s.setBlackBar(true);
    });
    ASSERT_TRUE(screen);
    EXPECT_TRUE(bar->isTranslucent());
    auto scroll = screen->webContentView()->contentWebView()->scrollView();
    scroll->setFrame(platform::CGRectMake(0, 0, 375, 667));
    scroll->setContentSize({375, 3000});
    screen->scrollViewWillBeginDragging(*scroll);
    // Two steps after the start of a drag take the bar away from its place. The ASSERT that
    // follows makes sure it really moved; otherwise the later check of its position would prove
    // nothing.
    scroll->setContentOffset({0, 30});
    scroll->setContentOffset({0, 60});
    ASSERT_NE(bar->frame().origin.y, before.origin.y);
    close();
    EXPECT_EQ(bar->frame().origin.y, before.origin.y);
    // The position is the one from before the push, while translucency and style are those given
    // to the screen through its two inputs. The bar had been set to not translucent before the
    // push, so this value comes from the input.
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_EQ(bar->barStyle(), platform::UIBarStyle::Black);
    // Sliding the bar can fade the buttons, so leaving has to bring them back to full opacity too.
    EXPECT_EQ(screen->bookmarkButton()->alpha(), 1);
}

TEST_F(ArticleScreenTest, AReaderSeesTheStoryAndFollowsItsLinks) {
    Value feed = articleFeed();
    // With the video gone, the photo becomes the header.
    feed["response"]["data"].remove("video");
    auto screen = open(feed);
    ASSERT_TRUE(screen);
    advance(1);  // the banner takes its place
    std::string text = renderedScreen();
    auto title = text.find("Ferry Timetable Grows by Two Crossings");
    auto body = text.find("The evening ferry gains two crossings.");
    ASSERT_NE(title, std::string::npos) << text;
    EXPECT_LT(title, body) << text;
    EXPECT_NE(text.find("Harbor Crossings"), std::string::npos) << text;
    // At the end of the page: the native ad, then the banner.
    auto scroll = screen->webContentView()->contentWebView()->scrollView();
    // Content height less visible height is the largest regular offset; it brings the last
    // screenful into view, which is where the ads are.
    scroll->setContentOffset({0, scroll->contentSize().height - scroll->frame().size.height});
    text = renderedScreen();
    auto ad = text.find("Ride the evening ferry");
    EXPECT_NE(ad, std::string::npos) << text;
    EXPECT_LT(ad, text.find("[ad 300x250 /7319/appaw-ztrnews/latest]")) << text;
    scroll->setContentOffset({0, 0});

    // An outside link opens the browser through the screen's segue.
    EXPECT_TRUE(tapElement("https://elsewhere.example/timetable"));
    advance(1);
    auto browser = std::dynamic_pointer_cast<ZTRExternalLinkViewController>(screen->presentedViewController());
    ASSERT_TRUE(browser);
    ASSERT_TRUE(browser->externalURL());
    EXPECT_EQ(browser->externalURL()->absoluteString(), "https://elsewhere.example/timetable");
    // Following an outside link must not mark the screen as opened by an internal one, since that
    // mark changes how the bar reacts to scrolling.
    EXPECT_FALSE(screen->internalLink());
    // The browser has to be gone before the next tap, because the elements are looked up in a
    // fresh rendering of the whole window.
    screen->dismissViewControllerAnimated(false);
    settle();

    // A story of the site is pushed.
    EXPECT_TRUE(tapElement("https://www.ztrnews.example/news/harbor-footbridge-n1001"));
    advance(1);
    auto next = std::dynamic_pointer_cast<ZTRArticleViewController>(navigation->topViewController());
    ASSERT_TRUE(next);
    // The pushed story is of the same class as the one below it, so the cast alone would not show
    // that a new screen was opened. Its slug is the last path segment of the tapped address.
    EXPECT_NE(next, screen);
    EXPECT_EQ(next->slug(), "harbor-footbridge-n1001");
}

TEST_F(ArticleScreenTest, TheHeaderVideoPlaysAs360WithEveryInputTheArticleGives) {
    // Makes the player available to the storyboards. Where a screen is not available, pressing
    // play just logs that, as the next test shows.
    ZTRPlayerScreens::registerInStoryboards();
    Value feed = articleFeed();
    // The feed's 360 marker reaches the player twice: unchanged as is360, and as the boolean
    // plays360.
    feed["response"]["data"]["video"]["files"]["data"].set("is360", "360-mono");
    auto screen = open(feed, "politics");
    ASSERT_TRUE(screen);
    screen->didPressVideoPlay(nullptr);
    advance(1);
    Value inputs = playerInputs(screen->presentedViewController());
    ASSERT_TRUE(inputs.isDictionary());
    EXPECT_EQ(inputs["PID"], Value("ZtrVid7002"));
    EXPECT_EQ(inputs["permalink"], screen->article()["videoPermalink"]);
    // The line above compares two values that could both be missing and still be equal. This one
    // makes sure there is a real permalink.
    EXPECT_TRUE(inputs["permalink"].isString() && !inputs["permalink"].string().empty());
    EXPECT_EQ(inputs["vTitle"], Value("On the Ferry's Deck"));
    // The feed's large picture: the phone's article keeps it as its promo image path.
    EXPECT_TRUE(inputs["promoImagePath"].isString() &&
                inputs["promoImagePath"].string().ends_with("/images/photo-large.png"));
    EXPECT_EQ(inputs["is360"], Value("360-mono"));
    EXPECT_EQ(inputs["doorType"], Value("politics"));
    EXPECT_EQ(inputs["slug"], Value(kArticleSlug));
    EXPECT_EQ(inputs["contentType"], Value("content_article"));
    EXPECT_EQ(inputs["topic"], Value("Community"));
    EXPECT_EQ(inputs["plays360"], Value(true));
    screen->dismissViewControllerAnimated(false);
    advance(1);
}

TEST_F(ArticleScreenTest, ScreensNotYetBuiltAreLoggedAndChangeNothing) {
    auto screen = open(articleFeed());
    ASSERT_TRUE(screen);
    // No player is registered in this test and the collection screen cannot be made either, so
    // both actions end in a log line. Nothing is presented or pushed, and the internal-link mark
    // stays down.
    screen->didPressVideoPlay(nullptr);
    screen->deepStoryTapped();
    advance(1);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_EQ(navigation->topViewController(), screen);
    EXPECT_FALSE(screen->internalLink());
    EXPECT_TRUE(log->contains("Screen VODPlayer/VODPlayerVC is not available"));
    EXPECT_TRUE(log->contains("Screen ZTRDeepStory/DeepStory is not available"));
}

TEST_F(ArticleScreenTest, BookmarkTogglesAndShareBuildsTheSheet) {
    auto screen = open(articleFeed());
    ASSERT_TRUE(screen);
    auto button = screen->bookmarkButton();
    EXPECT_EQ(button->imageForState(platform::UIControlStateNormal)->name(), "bookmarks-black-27x27-");
    // The tap is sent through the control's events rather than by calling the action, so the
    // button's wiring is tested along with it. The first tap stores the bookmark and switches to
    // the "on" picture; the second undoes both.
    button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_TRUE(ZTRUser::checkBookmark(kArticleSlug));
    EXPECT_EQ(button->imageForState(platform::UIControlStateNormal)->name(), "bookmarks-black-on-27x27-");
    button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_FALSE(ZTRUser::checkBookmark(kArticleSlug));
    EXPECT_EQ(button->imageForState(platform::UIControlStateNormal)->name(), "bookmarks-black-27x27-");

    screen->shareButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    advance(1);
    EXPECT_TRUE(std::dynamic_pointer_cast<platform::UIActivityViewController>(screen->presentedViewController()));
    auto shares = calls("MarketingAnalytics", "trackAction");
    ASSERT_FALSE(shares.empty());
    // Other actions may have been tracked before this one, so the last entry is the one to check.
    // The ASSERT above keeps back() from being called on an empty list.
    EXPECT_EQ(shares.back().arguments[0], Value("trackSocialShareClick"));
}

TEST_F(ArticleScreenTest, TranscriptsHaveNoBarButtons) {
    serve(std::string("/api/v1/article/") + kArticleSlug, articleFeed());
    auto screen = push<ZTRArticleViewController>("ArticleAsset", [](ZTRArticleViewController& s) {
        s.setSlug(kArticleSlug);
        // Has to be given while the screen is being set up, which the open helper has no parameter
        // for, so this test pushes the screen itself.
        s.setIsTranscript(true);
    });
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty());
    // The bookmark button is not merely left out of the bar; it does not exist, so code that uses
    // it has to expect null for a transcript.
    EXPECT_FALSE(screen->bookmarkButton());
}

TEST_F(ArticleScreenTest, OnlyAReaderWhoStaysFiveSecondsReads) {
    // Tries both sides of the limit: leaving after 4 seconds counts nothing, and exactly 5 seconds
    // already counts as one read.
    for (double stay : {4.0, 5.0}) {
        platform::KitRecorder::shared()->clear();
        auto screen = open(articleFeed());
        ASSERT_TRUE(screen);
        advance(stay);
        close();
        // The extra ten seconds pass after the screen was closed. They show that a reader who left
        // early is not counted later and that one who stayed is not counted twice.
        advance(10);
        EXPECT_EQ(readEvents(), stay >= 5 ? 1u : 0u) << stay;
    }
}

TEST_F(ArticleScreenTest, AStoredArticleShowsAtOnceWithoutARequest) {
    auto first = open(articleFeed());
    ASSERT_TRUE(first);
    // The first visit leaves the article in the shared manager. It is kept here so that it can be
    // handed back for the second visit.
    Value stored = ZTRArticleAssetManager::sharedManager()->article();
    close();
    // From now on a request for the article would fail, so a screen that shows it can only have
    // used the stored copy.
    server.get(std::string("/api/v1/article/") + kArticleSlug, Reply::withStatus(500));
    auto articleRequests = [&] {
        std::size_t count = 0;
        for (const auto& target : targets()) count += target.starts_with("/api/v1/article/");
        return count;
    };
    // The list of requested addresses still holds the first visit, so the second is measured
    // against this count.
    std::size_t requests = articleRequests();
    platform::KitRecorder::shared()->clear();
    // The stored article and the service type are put into the shared manager before the push, so
    // the new screen finds them as it opens.
    ZTRArticleAssetManager::sharedManager()->setAsset(stored);
    ZTRArticleAssetManager::sharedManager()->setServiceType(1);
    auto screen = push<ZTRArticleViewController>("ArticleAsset", [](ZTRArticleViewController& s) { s.setSlug(kArticleSlug); });
    ASSERT_TRUE(screen);
    EXPECT_EQ(articleRequests(), requests);
    // A failed request would have put an alert over the screen, so nothing may be presented here.
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_TRUE(screen->webContentView()->headerView());
    EXPECT_FALSE(screen->deepStoryView()->isHidden());
    // An article shown from storage is still counted as a view, and as "Deep Story" because the
    // fixture belongs to a collection.
    EXPECT_EQ(pageViews(), std::vector<std::string>{"Deep Story"});
}

}  // namespace ztr::test
