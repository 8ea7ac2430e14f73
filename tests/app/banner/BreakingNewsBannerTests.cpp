/*
 * Exercises the breaking news banner from the shared manager's list to the screens it opens.
 * setItems() fills the list, show() builds a window with the front navigation controller and the
 * strip at its bottom, and simulated time drives the item cycle and the slide out. The close
 * button stores the list's tag in a file and hides the strip; a tap on the strip or the headline
 * opens the item on show. Video and live items first need an answer from the test server. The list
 * must be set before show(), which puts up the first item.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "banner/ZTRBreakingNewsViewController.h"
#include "links/ZTRLinkDestination.h"
#include "common/utilities/ZTRDeviceUtility.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRBreakingNews.h"
#include "model_managers/ZTRBreakingNewsManager.h"
#include "model_managers/ZTRSlugToPIdManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Sandbox.h"
#include "platform/text/Font.h"
#include "platform/text/UTF16.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "tests/app/AppTestSupport.h"

using platform::CGRectMake;
using platform::NSLayoutAttribute;
using platform::Value;

namespace ztr::test {
namespace {

// A screen the banner opens, keeping what it was given.
class BannerTestScreen : public platform::UIViewController, public ZTRLinkDestination, public ZTRLiveLinkDestination {
public:
    // Implements both link interfaces, so one type can take the place of any screen in the opening
    // table; the three methods with empty bodies receive what no test looks at. The name tells
    // which storyboard entry the screen was made for.
    explicit BannerTestScreen(std::string name) : name(std::move(name)) {}
    void setSlug(const std::string& value) override { slug = value; }
    void setInternalLink(bool value) override { internalLink = value; }
    void setPID(const std::string& value) override { pid = value; }
    void setPermalink(const std::string& value) override { permalink = value; }
    void setVTitle(const std::string& value) override { vTitle = value; }
    void setLivestreams(const Value& value) override { livestreams = value; }
    void setStream(const Value&) override {}
    void setCurStreamType(int) override {}
    void clearVideo() override {}

    std::string name;
    std::string slug;
    bool internalLink = false;
    std::string pid, permalink, vTitle;
    Value livestreams;
};

class BreakingNewsBannerTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The request parameters the lookups append.
        ZTRUser::sharedUser()->setDeviceName(ZTRDeviceUtility::deviceName());
    }
    void TearDown() override {
        banner.reset();
        window.reset();
        // The storyboard registrations hold a pointer to this fixture and add to made, so they
        // must be gone before the fixture is.
        platform::UIStoryboard::removeAllForTesting();
        AppTest::TearDown();
    }

    static Value item(const std::string& prefix, const std::string& headline, const std::string& typeName = "news",
                      const std::string& slug = "a-slug") {
        auto news = std::make_shared<ZTRBreakingNews>();
        news->prefix = prefix;
        news->headline = headline;
        news->typeName = typeName;
        news->slug = slug;
        return Value(news);
    }
    // Replaces the shared manager's list; a banner already on show notices at its next tick.
    static void setItems(std::vector<Value> items) {
        ZTRBreakingNewsManager::sharedManager()->setBreakingNews(Value(platform::Array(std::move(items))));
    }
    static std::shared_ptr<ZTRBreakingNewsManager> manager() { return ZTRBreakingNewsManager::sharedManager(); }
    // The file in which closing the banner keeps the list's last-modified tag; several tests use
    // its absence or content to tell whether a tag was stored.
    static std::string tagFile() {
        return platform::files::join(platform::Sandbox::documents(), ZTRBreakingNews::kLastModifiedFileName);
    }

    // The front navigation controller as the window's root, and the banner
    // in a strip 85 points high at the window's bottom edge.
    void show() {
        // Can be called again within a test: window, navigation controller and banner are all
        // replaced.
        auto size = platform::UIScreen::mainScreen()->bounds().size;
        window = std::make_shared<platform::UIWindow>(CGRectMake(0, 0, size.width, size.height));
        front =
            platform::UINavigationController::withRootViewController(std::make_shared<platform::UIViewController>());
        window->setRootViewController(front);
        window->makeKeyAndVisible();
        settle();
        container = std::make_shared<platform::UIView>(CGRectMake(0, size.height - 85, size.width, 85));
        front->view()->addSubview(container);
        banner = std::make_shared<ZTRBreakingNewsViewController>();
        banner->loadViewIfNeeded();
        banner->view()->setFrame(CGRectMake(0, 0, size.width, 85));
        container->addSubview(banner->view());
        settle();
    }
    std::string prefixText() const { return banner->breakingNewsPrefix()->text(); }
    std::string headlineText() const { return banner->breakingNewsHeadline()->currentTitle(); }
    // A finished slide out takes the view from its superview, so being attached is the measure of
    // being on screen.
    bool onScreen() const { return banner->view()->superview() != nullptr; }

    // Registers a test screen under every storyboard name and identifier of the opening table.
    std::vector<std::shared_ptr<BannerTestScreen>>& registerScreens() {
        // Six types in two forms make twelve registrations. The name "storyboard/identifier" is
        // captured in the factory, and made grows when a screen is really requested, so an empty
        // made proves that nothing was opened. The videos route is the same in both forms and gets
        // an equal factory twice.
        for (bool pad : {false, true}) {
            for (const char* type : {"news", "media", "pictures", "feature", "videos", "ztrn"}) {
                auto route = ZTRBreakingNewsViewController::routeForTypeName(type, pad);
                std::string name = route->storyboard + "/" + route->identifier;
                platform::UIStoryboard::registerController(route->storyboard, route->identifier, [this, name] {
                    made.push_back(std::make_shared<BannerTestScreen>(name));
                    return made.back();
                });
            }
        }
        return made;
    }

    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<platform::UINavigationController> front;
    std::shared_ptr<platform::UIView> container;
    std::shared_ptr<ZTRBreakingNewsViewController> banner;
    std::vector<std::shared_ptr<BannerTestScreen>> made;
};

// Finds the constraint with exactly this pair of items in this order. Order matters for the sign:
// a trailing margin is stored with the strip first, strip.trailing = prefix.trailing + 30, so the
// constant is positive. Without a match the test fails and -1 is returned.
double bannerConstraintConstant(const std::shared_ptr<platform::UIView>& holder,
                                const std::shared_ptr<platform::UIView>& first, NSLayoutAttribute attribute,
                                const std::shared_ptr<platform::UIView>& second, NSLayoutAttribute secondAttribute) {
    for (const auto& c : holder->constraints())
        if (c->firstItem() == first && c->firstAttribute() == attribute && c->secondItem() == second &&
            c->secondAttribute() == secondAttribute) {
            EXPECT_EQ(c->multiplier(), 1);
            return c->constant();
        }
    ADD_FAILURE() << "no such constraint";
    return -1;
}

TEST_F(BreakingNewsBannerTest, LayoutMetricsOfBothForms) {
    const std::string sixty(60, 'h');
    struct Case {
        bool pad;
        double prefixTop, headlineGap;
        const char* headlineFont;
        double headlineSize;
        long headlineLines;
    } cases[] = {{false, 15, 2, "HelveticaNeue-Light", 15, 2}, {true, 20, 0, "HelveticaNeue-Light", 18, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pad ? "pad" : "phone");
        // Nothing in the loop switches back to the phone, so the phone case has to come first.
        if (c.pad) usePad();
        setItems({item("breaking", sixty)});
        show();
        auto strip = banner->view();
        auto prefix = banner->breakingNewsPrefix();
        auto headline = banner->breakingNewsHeadline();
        double width = strip->frame().size.width;

        auto colour = strip->backgroundColor();
        ASSERT_TRUE(colour);
        EXPECT_TRUE(colour->isEqual(*platform::UIColor::colorWithRed(124 / 255.0, 9 / 255.0, 9 / 255.0, 0.95)));
        // The prefix is shown in capitals while the headline keeps its case and all 60 characters;
        // the 45 character cut checked after the loop is a separate function that the strip does
        // not apply.
        EXPECT_EQ(prefixText(), "BREAKING");
        EXPECT_EQ(headlineText(), sixty);  // shown whole
        EXPECT_EQ(bannerConstraintConstant(strip, prefix, NSLayoutAttribute::Top, strip, NSLayoutAttribute::Top),
                  c.prefixTop);
        EXPECT_EQ(
            bannerConstraintConstant(strip, prefix, NSLayoutAttribute::Leading, strip, NSLayoutAttribute::Leading), 20);
        EXPECT_EQ(
            bannerConstraintConstant(strip, strip, NSLayoutAttribute::Trailing, prefix, NSLayoutAttribute::Trailing),
            30);
        EXPECT_EQ(bannerConstraintConstant(strip, headline, NSLayoutAttribute::Top, prefix, NSLayoutAttribute::Bottom),
                  c.headlineGap);
        EXPECT_EQ(
            bannerConstraintConstant(strip, headline, NSLayoutAttribute::Leading, strip, NSLayoutAttribute::Leading),
            20);
        EXPECT_EQ(
            bannerConstraintConstant(strip, strip, NSLayoutAttribute::Trailing, headline, NSLayoutAttribute::Trailing),
            40);
        EXPECT_EQ(prefix->frame().origin.y, c.prefixTop);
        auto font = headline->titleLabel()->font();
        ASSERT_TRUE(font);
        EXPECT_EQ(font->fontName(), c.headlineFont);
        EXPECT_EQ(font->pointSize(), c.headlineSize);
        EXPECT_EQ(headline->titleLabel()->numberOfLines(), c.headlineLines);
        EXPECT_EQ(headline->contentHorizontalAlignment(), platform::UIControlContentHorizontalAlignment::Left);

        // The close button is placed from the width at load and stays there.
        auto close = banner->closeButton();
        // At x = width - 33 and 27 points wide, the button ends 6 points before the strip's right
        // edge.
        EXPECT_EQ(close->frame(), CGRectMake(width - 33, 12, 27, 27));
        strip->setFrame(CGRectMake(0, 0, width + 100, 85));
        EXPECT_EQ(close->frame().origin.x, width - 33);
        EXPECT_EQ(banner->singleTapRecognizer()->view(), strip);

        // The terminal shows the strip's text and its three tap targets.
        auto screen = platform::TextRenderer().render();
        EXPECT_NE(screen.text.find("BREAKING"), std::string::npos) << screen.text;
        EXPECT_NE(screen.text.find("X"), std::string::npos) << screen.text;
        banner.reset();
    }
    EXPECT_EQ(ZTRBreakingNewsViewController::truncateBreakingNewsHeadline(sixty), std::string(45, 'h'));
    EXPECT_EQ(ZTRBreakingNewsViewController::truncateBreakingNewsHeadline(std::string(45, 'x')), std::string(45, 'x'));
    // Characters, not bytes.
    std::string accented;
    // The character takes two bytes in UTF-8, so 50 of them are 100 bytes. A cut at 45 bytes would
    // split the 23rd character; the length of 45 shows that UTF-16 units are counted.
    for (int i = 0; i < 50; ++i) accented += "\xC3\xA9";
    EXPECT_EQ(platform::utf16::length(ZTRBreakingNewsViewController::truncateBreakingNewsHeadline(accented)), 45u);
}

TEST_F(BreakingNewsBannerTest, CyclesEveryEightSecondsAndWrapsAShrunkList) {
    setItems({item("one", "First"), item("two", "Second"), item("three", "Third")});
    show();
    auto timer = banner->breakingNewsSecondaryTimer();
    ASSERT_TRUE(timer);
    EXPECT_EQ(timer->timeInterval(), 8.0);
    EXPECT_TRUE(timer->repeats());

    std::vector<std::string> shown{prefixText() + "/" + headlineText()};
    // At 7.9 seconds the first item still stands, and at 8.0 the counter moves to 1. Two more
    // ticks reach 2 and then wrap to 0.
    advance(7.9);
    EXPECT_EQ(banner->breakingNewsItemCounter(), 0);
    advance(0.1);
    shown.push_back(prefixText() + "/" + headlineText());
    for (int tick = 0; tick < 2; ++tick) {
        advance(8);
        shown.push_back(prefixText() + "/" + headlineText());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"ONE/First", "TWO/Second", "THREE/Third", "ONE/First"}));

    // The list shrinks under the counter: the next tick shows the first item.
    advance(16);
    // Two ticks from 0 put the counter on the third item, so that it points past the end once the
    // list has one entry.
    EXPECT_EQ(banner->breakingNewsItemCounter(), 2);
    setItems({item("four", "Fourth")});
    advance(8);
    EXPECT_EQ(banner->breakingNewsItemCounter(), 0);
    EXPECT_EQ(headlineText(), "Fourth");
    advance(8);  // one item: the same again
    EXPECT_EQ(headlineText(), "Fourth");
    EXPECT_TRUE(onScreen());

    // Then it empties: nothing shows, the strip slides away and the cycling stops.
    setItems({});
    // An emptied list is noticed at the next tick. The texts are cleared and the timer stopped at
    // once, whereas the view stays attached for the two seconds of the slide.
    advance(8);
    EXPECT_EQ(prefixText(), "");
    EXPECT_EQ(headlineText(), "");
    EXPECT_FALSE(timer->isValid());
    advance(2);
    EXPECT_FALSE(onScreen());
    EXPECT_FALSE(platform::files::exists(tagFile()));
}

TEST_F(BreakingNewsBannerTest, AnEmptyOrMissingListShowsNothingAndHides) {
    // No list and an empty list behave alike: no timer is created and the strip slides out
    // unasked.
    for (bool missing : {true, false}) {
        SCOPED_TRACE(missing ? "no list" : "empty list");
        if (missing) {
            manager()->setBreakingNews(Value());
        } else {
            setItems({});
        }
        show();
        EXPECT_EQ(prefixText(), "");
        EXPECT_EQ(headlineText(), "");
        EXPECT_FALSE(banner->breakingNewsSecondaryTimer());
        advance(2);
        EXPECT_FALSE(onScreen());
        // A tap on what is left does nothing.
        banner->handleSingleTap();
        EXPECT_FALSE(platform::files::exists(tagFile()));
    }
}

TEST_F(BreakingNewsBannerTest, DismissStoresTheTagAndSlidesOutOverTwoSeconds) {
    setItems({item("breaking", "Headline")});
    manager()->setBreakingNewsLastModified("W/\"tag-1\"");
    show();
    auto timer = banner->breakingNewsSecondaryTimer();
    auto windowSize = window->frame().size;
    // Removes what show() may have recorded, so the one animation counted below is the
    // dismissal's.
    platform::UIView::clearRecordedAnimations();

    ASSERT_TRUE(banner->closeButton()->tap());
    // The tag is written as soon as the button is tapped, before the slide has begun to run in
    // simulated time.
    EXPECT_EQ(platform::files::read(tagFile()), "W/\"tag-1\"");
    EXPECT_FALSE(timer->isValid());
    auto animations = platform::UIView::recordedAnimations();
    ASSERT_EQ(animations.size(), 1u);
    EXPECT_EQ(animations[0].duration, 2.0);
    EXPECT_EQ(animations[0].delay, 0);
    EXPECT_EQ(animations[0].options, platform::UIViewAnimationOptionCurveEaseOut);
    // The frame holds the end value at once, 85 down and thus just below the container, while the
    // removal from the superview waits until the animation's two seconds are over.
    EXPECT_EQ(banner->view()->frame(), CGRectMake(0, 85, windowSize.width, 85));
    advance(1.9);
    EXPECT_TRUE(onScreen());
    advance(0.1);
    EXPECT_FALSE(onScreen());
    // The container moves down too, from height - 85 to height, which puts it just outside the
    // window.
    EXPECT_EQ(container->frame(), CGRectMake(0, windowSize.height, windowSize.width, 85));

    // Without a tag nothing is written and the file keeps its content.
    manager()->setBreakingNewsLastModified(std::nullopt);
    show();
    ASSERT_TRUE(banner->closeButton()->tap());
    EXPECT_EQ(platform::files::read(tagFile()), "W/\"tag-1\"");

    // Turning the device hides the banner without storing the tag.
    manager()->setBreakingNewsLastModified("W/\"tag-2\"");
    show();
    timer = banner->breakingNewsSecondaryTimer();
    platform::UIDevice::currentDevice()->setOrientation(platform::UIDeviceOrientation::LandscapeLeft);
    EXPECT_FALSE(timer->isValid());
    advance(2);
    EXPECT_FALSE(onScreen());
    // A new tag was available, so the file still holding tag-1 proves that this way of hiding does
    // not write.
    EXPECT_EQ(platform::files::read(tagFile()), "W/\"tag-1\"");
}

TEST_F(BreakingNewsBannerTest, TheTimerEndsWithTheBanner) {
    setItems({item("breaking", "Headline")});
    show();
    auto timer = banner->breakingNewsSecondaryTimer();
    // A repeating timer that owned its target would keep the banner alive. Once the view and the
    // last reference are gone the banner must be destroyed and must stop its timer.
    std::weak_ptr<ZTRBreakingNewsViewController> gone = banner;
    banner->view()->removeFromSuperview();
    banner.reset();
    EXPECT_TRUE(gone.expired());
    EXPECT_FALSE(timer->isValid());
    // Two more periods pass to show that no tick reaches the destroyed banner.
    advance(16);
}

TEST_F(BreakingNewsBannerTest, ATapPastTheEndDoesNothing) {
    setItems({item("one", "First"), item("two", "Second")});
    manager()->setBreakingNewsLastModified("W/\"tag\"");
    registerScreens();
    show();
    // Two items give indexes 0 and 1, so 5 has no item. Both ways in, the headline button and the
    // recognizer's handler, must leave the banner running; with a tag set, a file would betray a
    // dismissal.
    banner->setBreakingNewsItemCounter(5);
    ASSERT_TRUE(banner->breakingNewsHeadline()->tap());
    ASSERT_TRUE(banner->singleTapRecognizer());
    banner->handleSingleTap();
    settle();
    EXPECT_TRUE(onScreen());
    EXPECT_TRUE(banner->breakingNewsSecondaryTimer()->isValid());
    EXPECT_FALSE(platform::files::exists(tagFile()));
    EXPECT_TRUE(made.empty());
}

TEST_F(BreakingNewsBannerTest, TheOpeningTableOfBothForms) {
    struct Row {
        const char* typeName;
        const char* phone;
        const char* pad;
        // Push goes onto the front navigation stack and Present covers it modally; videos and ztrn
        // are the two that are presented.
        ZTRBreakingNewsViewController::Presentation presentation;
    };
    using P = ZTRBreakingNewsViewController::Presentation;
    const Row rows[] = {
        {"news", "ZTRNews/ArticleAsset", "ZTRNews_iPad/ArticleAsset_iPad", P::Push},
        {"media", "ZTRNews/Mediapost", "ZTRNews_iPad/MediapostAsset_iPad", P::Push},
        {"pictures", "ZTRPhotos/Gallery", "ZTRPhotos_iPad/GalleryAsset_iPad", P::Push},
        {"feature", "ZTRDeepStory/DeepStory", "ZTRDeepStory_iPad/DeepStory_iPad", P::Push},
        {"videos", "VODPlayer/VODPlayerVC", "VODPlayer/VODPlayerVC", P::Present},
        {"ztrn", "ZTRLivestream/LivestreamVC", "ZTRLivestream_iPad/Livestream_iPad", P::Present},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typeName);
        for (bool pad : {false, true}) {
            auto route = ZTRBreakingNewsViewController::routeForTypeName(row.typeName, pad);
            ASSERT_TRUE(route);
            EXPECT_EQ(route->storyboard + "/" + route->identifier, pad ? row.pad : row.phone);
            EXPECT_EQ(route->presentation, row.presentation);
        }
    }
    // Type names are compared exactly, so "NEWS" has no route although "news" does.
    for (const char* other : {"NEWS", "show", "_debug", ""})
        EXPECT_FALSE(ZTRBreakingNewsViewController::routeForTypeName(other, false)) << other;
}

TEST_F(BreakingNewsBannerTest, TapsOpenTheSixKindsOnTheFrontNavigation) {
    // These two kinds ask the server before they open: videos turns the slug into a media id, and
    // ztrn fetches the live list, whose address does not contain the slug.
    server.get("/api/v1/video/snow-v1", Reply::fixture("app/managers/slug_to_pid.json", "application/json"));
    server.get("/live/?device=phone&platform=ios", Reply::json(R"({"navigation":{"data":[{"story_id":"R"}]}})"));
    registerScreens();
    manager()->setBreakingNewsLastModified("W/\"t\"");
    struct Case {
        const char* typeName;
        const char* screen;
        bool pushed;
    } cases[] = {
        {"news", "ZTRNews/ArticleAsset", true},
        {"media", "ZTRNews/Mediapost", true},
        {"pictures", "ZTRPhotos/Gallery", true},
        {"feature", "ZTRDeepStory/DeepStory", true},
        {"videos", "VODPlayer/VODPlayerVC", false},
        {"ztrn", "ZTRLivestream/LivestreamVC", false},
        {"Unknown", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeName);
        made.clear();
        // The file is removed so that the tag read after the tap must come from this case; made is
        // emptied for the same reason.
        platform::files::remove(tagFile());
        // The first item has a type without a route, so in the six opening cases a tap that used
        // it instead of the second would open nothing and fail.
        setItems({item("first", "First", "other", "x"), item("second", "Second", c.typeName, "snow-v1")});
        show();
        advance(8);  // the second item is on show
        banner->handleSingleTap();
        // The tag is stored right after the tap, even for a type that opens nothing and without
        // waiting for a lookup.
        EXPECT_EQ(platform::files::read(tagFile()), "W/\"t\"");
        if (c.screen) runUntil([&] { return !made.empty() && (c.pushed || front->presentedViewController()); }, 5);
        advance(1);
        if (!c.screen) {
            EXPECT_TRUE(made.empty());
            EXPECT_EQ(front->viewControllers().size(), 1u);
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        auto screen = made.front();
        EXPECT_EQ(screen->name, c.screen);
        if (c.pushed) {
            EXPECT_EQ(front->topViewController(), screen);
            EXPECT_EQ(screen->slug, "snow-v1");
            // Among the four pushed types, internalLink is set for news alone.
            EXPECT_EQ(screen->internalLink, std::string(c.typeName) == "news");
            front->popViewControllerAnimated(false);
        } else {
            EXPECT_EQ(front->presentedViewController(), screen);
            front->dismissViewControllerAnimated(false);
            settle();
        }
        if (std::string(c.typeName) == "videos") {
            EXPECT_EQ(screen->pid, "ZtrVid2001");
            EXPECT_EQ(screen->permalink, "https://www.ztrnews.example/videos/snow-vellan-v2001");
            EXPECT_EQ(screen->vTitle, "Early Snow");
        }
        if (std::string(c.typeName) == "ztrn") {
            EXPECT_EQ(screen->livestreams.count(), 1u);
        }
    }
}

TEST_F(BreakingNewsBannerTest, AnIdiomOtherThanThePhoneOpensThePadsScreens) {
    registerScreens();
    // The phone's screens are tied to the phone idiom, so an unspecified one gets the iPad route.
    platform::UIDevice::currentDevice()->setUserInterfaceIdiom(platform::UIUserInterfaceIdiom::Unspecified);
    setItems({item("first", "First", "news", "story-1")});
    show();
    banner->handleSingleTap();
    advance(1);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(made.front()->name, "ZTRNews_iPad/ArticleAsset_iPad");
    EXPECT_EQ(front->topViewController(), made.front());
}

TEST_F(BreakingNewsBannerTest, OpeningsThatFindNothingChangeNothing) {
    server.get("/api/v1/video/no-id", Reply::json(R"({"response":{"data":{"slug":"no-id","headline":"H"}}})"));
    server.get("/api/v1/video/broken", Reply::withStatus(500));
    server.get("/live/?device=phone&platform=ios", Reply::withStatus(500));
    manager()->setBreakingNewsLastModified("W/\"t\"");

    // Screens nobody provides yet: logged, nothing pushed.
    setItems({item("breaking", "Story", "news", "a-story")});
    show();
    // Screens are registered further down on purpose: here the storyboard has nothing under the
    // route, and the tap still stores the tag.
    banner->handleSingleTap();
    EXPECT_TRUE(log->contains("Screen ZTRNews/ArticleAsset is not available"));
    EXPECT_EQ(front->viewControllers().size(), 1u);
    EXPECT_EQ(platform::files::read(tagFile()), "W/\"t\"");

    // Videos without a media id or with a failed lookup open nothing.
    registerScreens();
    for (const char* slug : {"no-id", "broken"}) {
        SCOPED_TRACE(slug);
        setItems({item("video", "Clip", "videos", slug)});
        show();
        banner->handleSingleTap();
        // Until the lookup's answer has reached the main thread.
        runUntil([&] {
            // The two failures leave different signs. The 500 shows up as an error in the log; the
            // answer without an id is a valid one and is recognised by its slug in the shared
            // manager's article.
            return std::string(slug) == "broken"
                       ? log->contains("Error: ")
                       : ZTRSlugToPIdManager::sharedManager()->article()["slug"] == Value(slug);
        });
        settle();
        advance(1);
        EXPECT_TRUE(made.empty());
        EXPECT_FALSE(front->presentedViewController());
    }

    // A ticker slug reaches the look-up as one encoded path segment.
    setItems({item("video", "Clip", "videos", "../a b?c")});
    show();
    // The server's count runs on through the test, so the wait is for one request more than there
    // were.
    std::size_t before = server.requestCount();
    banner->handleSingleTap();
    ASSERT_TRUE(server.waitForRequests(before + 1));
    bool encoded = false;
    // In "../a b?c" the slash becomes %2F, the space %20 and the question mark %3F. Left alone,
    // the slash would start a new path segment and the question mark a query.
    for (const auto& request : server.requests()) encoded |= request.path == "/api/v1/video/..%2Fa%20b%3Fc";
    EXPECT_TRUE(encoded);
    settle();

    // A failed live list: "Request Error" from the banner, nothing opened.
    setItems({item("live", "Live now", "ztrn", "")});
    show();
    banner->handleSingleTap();
    runUntil([&] { return banner->presentedViewController() != nullptr; }, 5);
    // The alert is presented by the banner itself, not by the front navigation controller, so the
    // banner has to be still alive when the failed answer arrives.
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(banner->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request Error");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
    EXPECT_TRUE(made.empty());
}

}  // namespace
}  // namespace ztr::test
