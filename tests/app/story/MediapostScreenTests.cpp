/*
 * Drives a pushed mediapost screen against a stubbed server and checks what the reader sees and
 * what the recorded kits receive. Most tests go through open(), which registers the answer for the
 * slug's path and then pushes the screen, so the request finds its answer waiting. The
 * advertisement counter, the kit recorder and the navigation stack are shared state, so the tests
 * compare counter differences, clear the recorder or pop back to the root where earlier work would
 * spoil an exact count. The last test needs no screen: it fills the shared asset manager from a
 * bundle file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "ads/ZTRAdvertisements.h"
#include "ads/native/ZTRContentBottomView.h"
#include "browser/ZTRExternalLinkViewController.h"
#include "common/components/ZTRContentTitleView.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRMediapostAssetManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationBar.h"
#include "story/article/FakeArticleLoader.h"
#include "story/article/ZTRMediapostViewController.h"
#include "tests/app/story/StoryScreenTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

constexpr const char* kPostSlug = "tide-tables-m7101";

class MediapostScreenTest : public StoryScreenTest {
protected:
    // The feed has to be served before the push. Slug and door type are set inside the push
    // callback, because the request path and the screen's behaviour depend on them.
    std::shared_ptr<ZTRMediapostViewController> open(const Value& feed, const std::string& doorType = "latest") {
        serve(std::string("/api/v1/mediapost/") + kPostSlug, feed);
        return push<ZTRMediapostViewController>("Mediapost", [&](ZTRMediapostViewController& screen) {
            screen.setSlug(kPostSlug);
            screen.setDoorType(doorType);
        });
    }
    // Pops without animation and settles, so the next open() in the same test starts again from
    // the root screen.
    void close() {
        navigation->popToRootViewControllerAnimated(false);
        settle();
    }
    // A button without an image yields "(none)", so a failed comparison prints a readable value
    // instead of dereferencing null.
    static std::string imageName(const std::shared_ptr<platform::UIButton>& button) {
        auto image = button->imageForState(platform::UIControlStateNormal);
        return image ? image->name() : "(none)";
    }
};

}  // namespace

// The same feed is opened through three door types and has to give the same title block, banner
// request and page view each time.
TEST_F(MediapostScreenTest, APostShowsItsTitleBlockAboveTheWholeBodyWithTheFixedBanner) {
    for (const char* doorType : {"latest", "Indepth", "us"}) {
        SCOPED_TRACE(doorType);
        // The recorder keeps calls across passes. Without this clear, the second pass would see
        // two banners and two page views where exactly one is expected.
        platform::KitRecorder::shared()->clear();
        // The counter lives in the shared ad controller and grows with every pass, so the check
        // below compares against this starting value.
        int interstitials = ZTRAdvertisements::sharedAd()->interstitialAdCounter();
        auto screen = open(storyFeed("mediapost_story.json"), doorType);
        ASSERT_TRUE(screen);
        // The screen change counts once.
        EXPECT_EQ(ZTRAdvertisements::sharedAd()->interstitialAdCounter(), interstitials + 1);

        const Value& post = screen->mediaPost();
        auto title = post[ZTRMediapostViewController::kTitleKey].objectAs<platform::AttributedString>();
        ASSERT_TRUE(title);
        EXPECT_EQ(title->string(), "Tide Tables, Season by Season");
        auto body = screen->webContentView();
        auto block = std::dynamic_pointer_cast<ZTRContentTitleView>(body->headerView());
        ASSERT_TRUE(block);
        EXPECT_EQ(block->titleLabel()->text(), title->string());
        EXPECT_EQ(block->subTitleLabel()->text(),
                  post[ZTRMediapostViewController::kDateKey].objectAs<platform::AttributedString>()->string());
        EXPECT_EQ(block->authorLabel()->text(),
                  post[ZTRMediapostViewController::kAuthorKey].objectAs<platform::AttributedString>()->string());
        // The expected height comes from the same static calculation the base screen offers, so
        // the check pins that the body view received that height and not a particular number of
        // points.
        float headerHeight = static_cast<float>(ZTRFeedDetailBaseViewController::calculateTitleViewHeight(block, title));
        EXPECT_FLOAT_EQ(body->headerViewHeight(), headerHeight);

        // The top spacer is the title block (inset 0); the bottom one 20 + 550 + 100.
        std::string page = loadedPage(*body);
        // The page holds whole numbers, so the height is truncated: 96.8 would be looked up as
        // height: 96. The closing quote ends the number, which keeps 96 from matching 960.
        EXPECT_NE(page.find("height: " + std::to_string(static_cast<int>(headerHeight)) + "\""), std::string::npos)
            << page;
        EXPECT_NE(page.find("height: 670\""), std::string::npos) << page;
        // No picture is taken out of a post's body.
        EXPECT_NE(page.find("src=\"" + server.url("/images/tide.png")), std::string::npos);

        auto banners = calls("AdServing", "loadBanner");
        ASSERT_EQ(banners.size(), 1u);
        EXPECT_EQ(banners[0].arguments[0], Value("/7319/appaw-ztrnews/mediapost"));
        EXPECT_EQ(banners[0].arguments[1], Value("300x250"));
        EXPECT_EQ(banners[0].arguments[2]["ptype"], Value("Media Post"));
        EXPECT_EQ(banners[0].arguments[2]["cid"], Value(kPostSlug));
        EXPECT_EQ(banners[0].arguments[3], Value("https://www.ztrnews.example/media/tide-tables-m7101"));
        EXPECT_EQ(pageViews(), std::vector<std::string>{"Media Post"});
        // The timer exists once a post has been shown; the test for an answer without a post
        // checks the opposite.
        EXPECT_TRUE(screen->readTrackingTimer());
        close();
    }
}

// The permalink is removed from an otherwise complete feed, so the post still loads and only the
// parts that depend on the link change.
TEST_F(MediapostScreenTest, WithoutAPermalinkTheBannerHasNoContentURLAndTheShareUsesTheDefaultLink) {
    Value feed = storyFeed("mediapost_story.json");
    feed["response"]["data"].remove("permalink");
    auto screen = open(feed);
    ASSERT_TRUE(screen);
    auto banners = calls("AdServing", "loadBanner");
    ASSERT_EQ(banners.size(), 1u);
    // Either form of an absent value is accepted as "no content URL"; the description is printed
    // if a real value turns up.
    EXPECT_TRUE(banners[0].arguments[3].isNone() || banners[0].arguments[3].isNull())
        << banners[0].arguments[3].description();
    screen->shareButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    advance(1);
    auto sheet = std::dynamic_pointer_cast<platform::UIActivityViewController>(screen->presentedViewController());
    ASSERT_TRUE(sheet);
    // Two items show that something is still shared beside the title although the feed carries no
    // link.
    ASSERT_EQ(sheet->activityItems().size(), 2u);
    EXPECT_EQ(sheet->activityItems()[0], Value("Tide Tables, Season by Season"));
}

TEST_F(MediapostScreenTest, BookmarkDoesNothingBeforeThePostAndTogglesAfter) {
    // The request fails first. The later open() registers a good feed under the same path, and
    // that newer answer has to be the one served.
    server.get(std::string("/api/v1/mediapost/") + kPostSlug, Reply::withStatus(500));
    auto failed = push<ZTRMediapostViewController>("Mediapost", [](ZTRMediapostViewController& s) { s.setSlug(kPostSlug); });
    ASSERT_TRUE(failed);
    auto alert = presentedAlert(failed);
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request Error");
    // This is an absolute count, so the shared counter has to stand at zero when the test begins.
    EXPECT_EQ(ZTRAdvertisements::sharedAd()->interstitialAdCounter(), 1);  // a failure still counts the screen change
    failed->dismissViewControllerAnimated(false);
    // With no post loaded, the tap must neither store the slug nor switch the image.
    failed->bookmarkButton()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_FALSE(ZTRUser::checkBookmark(kPostSlug));
    EXPECT_EQ(imageName(failed->bookmarkButton()), "bookmarks-black-27x27-");
    close();

    auto screen = open(storyFeed("mediapost_story.json"));
    ASSERT_TRUE(screen);
    // The same button is kept for both taps: the first stores the bookmark and shows the "on"
    // image, the second undoes both.
    auto button = screen->bookmarkButton();
    button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_TRUE(ZTRUser::checkBookmark(kPostSlug));
    EXPECT_EQ(imageName(button), "bookmarks-black-on-27x27-");
    button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_FALSE(ZTRUser::checkBookmark(kPostSlug));
    EXPECT_EQ(imageName(button), "bookmarks-black-27x27-");
}

TEST_F(MediapostScreenTest, AnOutsideLinkOpensTheBrowserThroughItsOwnSegue) {
    auto screen = open(storyFeed("mediapost_story.json"));
    ASSERT_TRUE(screen);
    // Rendering the window yields its text and its tap targets, so the link is found and followed
    // as the reader would meet it.
    auto rendered = platform::TextRenderer().render(window);
    // This points into rendered.targets, so rendered has to stay alive until the action has run.
    const platform::TapTarget* link = nullptr;
    for (const auto& target : rendered.targets)
        if (target.label == "link https://elsewhere.example/tides") link = &target;
    ASSERT_TRUE(link) << rendered.text;
    EXPECT_NE(rendered.text.find("Autumn"), std::string::npos) << rendered.text;  // the second page's heading
    EXPECT_TRUE(link->action());
    advance(1);
    auto browser = std::dynamic_pointer_cast<ZTRExternalLinkViewController>(screen->presentedViewController());
    ASSERT_TRUE(browser);
    ASSERT_TRUE(browser->externalURL());
    EXPECT_EQ(browser->externalURL()->absoluteString(), "https://elsewhere.example/tides");
}

// The answer is valid JSON, but its response is a number instead of an object. It is not a failed
// request, so no alert appears; the spinner still stops, and no banner, page view, timer or screen
// change is recorded.
TEST_F(MediapostScreenTest, AnAnswerWithoutAPostShowsAndCountsNothing) {
    int interstitials = ZTRAdvertisements::sharedAd()->interstitialAdCounter();
    auto screen = open(json(R"({"response": 5})"), "Indepth");
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->presentedViewController());
    EXPECT_FALSE(screen->activityIndicatorView()->isAnimating());
    EXPECT_FALSE(screen->webContentView()->headerView());
    EXPECT_TRUE(screen->webContentView()->contentWebView()->loads().empty());
    EXPECT_TRUE(calls("AdServing", "loadBanner").empty());
    EXPECT_TRUE(pageViews().empty());
    EXPECT_FALSE(screen->readTrackingTimer());
    // Unlike the failed request in the bookmark test, which raises the counter, this answer leaves
    // it unchanged.
    EXPECT_EQ(ZTRAdvertisements::sharedAd()->interstitialAdCounter(), interstitials);
}

TEST_F(MediapostScreenTest, LeavingRestoresTheOpenersBar) {
    auto bar = navigation->navigationBar();
    serve(std::string("/api/v1/mediapost/") + kPostSlug, storyFeed("mediapost_story.json"));
    // Pushes directly instead of using open(), because the opener's bar settings have to be handed
    // over before the screen changes the bar.
    auto screen = push<ZTRMediapostViewController>("Mediapost", [](ZTRMediapostViewController& s) {
        s.setSlug(kPostSlug);
        s.setBarTranslucent(true);
        s.setBlackBar(true);
    });
    ASSERT_TRUE(screen);
    EXPECT_FALSE(bar->isTranslucent());  // the post's bar is opaque
    close();
    // The values restored are the ones given to the screen: translucent and black.
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_EQ(bar->barStyle(), platform::UIBarStyle::Black);
}

TEST_F(MediapostScreenTest, TheFakeLoaderFillsTheSharedManagerFromABundleFile) {
    TempDir demo;
    // The loader is given the bare name, so "tides" has to resolve to tides.json in the bundle
    // folder.
    ASSERT_TRUE(platform::files::writeAtomically(demo.file("tides.json"), storyFixture("mediapost_story.json")));
    ASSERT_TRUE(platform::files::writeAtomically(demo.file("list.json"), "[1, 2]"));
    platform::Bundle bundle(demo.path());
    auto manager = FakeArticleLoader::loadFakeArticleByFileName("tides", bundle);
    // The loader returns the shared manager itself, so a successful load changes what other users
    // of that manager see.
    ASSERT_EQ(manager, ZTRMediapostAssetManager::sharedManager());
    EXPECT_EQ(manager->mediaPost()["title"], Value("Tide Tables, Season by Season"));
    EXPECT_EQ(server.requestCount(), 0u);
    // A null result covers both a file that does not exist and one that parses but holds an array
    // at the top level instead of an object.
    for (const char* name : {"missing", "list"}) EXPECT_FALSE(FakeArticleLoader::loadFakeArticleByFileName(name, bundle)) << name;
}

}  // namespace ztr::test
