#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/components/ZTRFollowingView.h"
#include "common/utilities/UIAlertController_ZTRNews.h"
#include "common/utilities/ZTRNavigationBarUtility.h"
#include "common/utilities/ZTRViewUtil.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/text/Font.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UIWindow.h"
#include "tests/app/AppTestSupport.h"

using platform::UIAlertActionStyle;
using platform::UIAlertController;
using platform::UIViewController;
using platform::Value;

namespace {

class AlertTest : public ztr::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        root = std::make_shared<UIViewController>();
        window = std::make_shared<platform::UIWindow>(platform::CGRectMake(0, 0, 375, 667));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
    }
    void TearDown() override {
        window.reset();
        root.reset();
        AppTest::TearDown();
    }
    std::shared_ptr<UIAlertController> alertOn(const std::shared_ptr<UIViewController>& controller) {
        return std::dynamic_pointer_cast<UIAlertController>(controller->presentedViewController());
    }
    static std::shared_ptr<platform::UserDefaults> defaults() { return platform::UserDefaults::standard(); }

    std::shared_ptr<UIViewController> root;
    std::shared_ptr<platform::UIWindow> window;
};

}  // namespace

TEST_F(AlertTest, CategoryPresentsOnTheGivenControllerWithItsButtons) {
    std::vector<std::string> calls;
    auto screen = std::make_shared<UIViewController>();
    root->presentViewController(screen, false);
    settle();

    auto alert = UIAlertController_ZTRNews::showFromController(
        screen, "Update", std::string("A new version"), "OK", std::string("Cancel"),
        [&] { calls.push_back("complete"); }, [&] { calls.push_back("default"); }, [&] { calls.push_back("cancel"); });
    EXPECT_EQ(alertOn(screen), alert);
    EXPECT_TRUE(calls.empty());  // the presentation is animated
    advance(1);
    EXPECT_EQ(calls, std::vector<std::string>{"complete"});
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->title(), "Update");
    EXPECT_EQ(alert->message(), "A new version");
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyle::Default);
    EXPECT_EQ(alert->actions()[1]->style(), UIAlertActionStyle::Cancel);
    EXPECT_TRUE(alert->tapAction("Cancel"));
    advance(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"complete", "cancel"}));
    EXPECT_FALSE(screen->presentedViewController());

    // The short form: no message, no cancel button without a cancel title; a
    // default button without a callback only closes.
    auto plain = UIAlertController_ZTRNews::showFromController(screen, "Title", "OK", std::nullopt, {}, {});
    advance(1);
    ASSERT_EQ(plain->actions().size(), 1u);
    EXPECT_EQ(plain->message(), "");
    EXPECT_TRUE(plain->tapAction("OK"));
    advance(1);
    EXPECT_FALSE(screen->presentedViewController());
}

TEST_F(AlertTest, AlertsWithoutAScreenGoToTheTopScreen) {
    // No controller: the root's presented controller, else its last child.
    auto first = std::make_shared<UIViewController>();
    auto last = std::make_shared<UIViewController>();
    root->addChildViewController(first);
    root->addChildViewController(last);
    EXPECT_EQ(UIAlertController_ZTRNews::topScreen(), last);
    auto alert = UIAlertController_ZTRNews::showFromController(nullptr, "Feed Error", "OK", std::nullopt, {}, {});
    EXPECT_EQ(alertOn(last), alert);
    advance(1);
    EXPECT_TRUE(alert->tapAction("OK"));
    advance(1);

    auto presented = std::make_shared<UIViewController>();
    root->presentViewController(presented, false);
    settle();
    EXPECT_EQ(UIAlertController_ZTRNews::topScreen(), presented);
    auto shown = ZTRViewUtil::showAlertWithTitle("Cast", "Could not connect");
    ASSERT_TRUE(shown);
    EXPECT_EQ(alertOn(presented), shown);
    ASSERT_EQ(shown->actions().size(), 1u);
    EXPECT_EQ(shown->actions()[0]->title(), "OK");
    EXPECT_EQ(shown->actions()[0]->style(), UIAlertActionStyle::Cancel);
    EXPECT_FALSE(shown->actions()[0]->hasHandler());
}

TEST_F(AlertTest, NoTopScreenPresentsNothing) {
    // The root presents nothing and has no children.
    EXPECT_FALSE(UIAlertController_ZTRNews::topScreen());
    EXPECT_FALSE(UIAlertController_ZTRNews::showOnTopScreen("Error Message", "x", "OK"));
    EXPECT_FALSE(root->presentedViewController());
}

TEST_F(AlertTest, RatePromptAtLaunchCountsThreeAndFourteenOnly) {
    std::vector<long long> prompted;
    for (int launch = 1; launch <= 17; ++launch) {
        ZTRViewUtil::countLaunchForRateThisApp();
        long long count = defaults()->integerForKey("AppLaunchCounts");
        // Becoming active twice in this run: the second only prompts while unanswered.
        for (int active = 0; active < 2; ++active) {
            ZTRViewUtil::showRateThisAppIfDue();
            advance(2.9);
            ASSERT_FALSE(alertOn(root)) << "launch " << launch;
            advance(0.2);
            auto prompt = alertOn(root);
            advance(1);  // the presentation is animated
            if (!prompt) continue;
            prompted.push_back(count);
            EXPECT_EQ(prompt->title(), "");
            EXPECT_EQ(prompt->message(), ZTRViewUtil::kRateThisAppMessage);
            ASSERT_EQ(prompt->actions().size(), 2u);
            EXPECT_EQ(prompt->actions()[0]->style(), UIAlertActionStyle::Default);
            EXPECT_EQ(prompt->actions()[1]->style(), UIAlertActionStyle::Cancel);
            // "No, Thanks" at the third launch, "Yes" at the fourteenth.
            EXPECT_TRUE(prompt->tapAction(count == 3 ? "No, Thanks" : "Yes"));
            advance(1);
        }
    }
    EXPECT_EQ(prompted, (std::vector<long long>{3, 14}));
    EXPECT_EQ(defaults()->integerForKey("AppLaunchCounts"), 15);
    EXPECT_EQ(platform::UIApplication::sharedApplication()->openedURLs(),
              std::vector<std::string>{"https://www.ztrnews.example/ItunesAppZTRNews"});
}

TEST_F(AlertTest, NoThanksSilencesOnlyUntilTheNextLaunch) {
    defaults()->setInteger(2, "AppLaunchCounts");
    ZTRViewUtil::countLaunchForRateThisApp();  // the third launch
    EXPECT_TRUE(ZTRViewUtil::showRateThisAppIfDue());
    advance(4);
    ASSERT_TRUE(alertOn(root));
    EXPECT_TRUE(alertOn(root)->tapAction("No, Thanks"));
    advance(1);
    EXPECT_TRUE(defaults()->boolForKey("RateThisAppDisplayed"));
    EXPECT_FALSE(ZTRViewUtil::showRateThisAppIfDue());

    // Counts that were pushed back (the settings screen's rating row) stay at 15.
    defaults()->setInteger(15, "AppLaunchCounts");
    ZTRViewUtil::countLaunchForRateThisApp();
    EXPECT_EQ(defaults()->integerForKey("AppLaunchCounts"), 15);
    EXPECT_TRUE(defaults()->boolForKey("RateThisAppDisplayed"));  // kept once the count is done
}

TEST_F(AlertTest, CaptionSettingsPointer) {
    auto alert = ZTRViewUtil::showAccessiblitySettings(root);
    EXPECT_EQ(alertOn(root), alert);
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(),
              "Please go to Settings > General > Accessibility > Media > Subtitles & Captioning to enable/disable "
              "closed captions.");
    ASSERT_EQ(alert->actions().size(), 2u);
    for (const auto& action : alert->actions()) EXPECT_EQ(action->style(), UIAlertActionStyle::Default);
    advance(1);
    EXPECT_TRUE(alert->tapAction("Cancel"));
    advance(1);
    EXPECT_FALSE(root->presentedViewController());
}

namespace {

class NavigationBarTest : public ztr::test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // The app's own image catalog.
        auto catalog = platform::files::read(std::string(ZTR_SOURCE_DIR) + "/app/resources/Images/Catalog.plist");
        ASSERT_TRUE(catalog);
        platform::files::createDirectories(bundle->file("Images"));
        ASSERT_TRUE(platform::files::writeAtomically(bundle->file("Images/Catalog.plist"), *catalog));
        platform::UIImage::clearNamedImageCache();
        bar = std::make_shared<platform::UINavigationBar>(platform::CGRectMake(0, 20, 375, 44));
    }
    void TearDown() override {
        platform::UIImage::clearNamedImageCache();
        AppTest::TearDown();
    }
    std::vector<std::shared_ptr<platform::UIImageView>> titleViews() const {
        std::vector<std::shared_ptr<platform::UIImageView>> views;
        for (const auto& view : bar->subviews())
            if (auto image = std::dynamic_pointer_cast<platform::UIImageView>(view)) views.push_back(image);
        return views;
    }
    std::string titleImage() const {
        auto views = titleViews();
        return views.size() == 1 ? views[0]->image()->name() : "<" + std::to_string(views.size()) + " views>";
    }

    std::shared_ptr<platform::UINavigationBar> bar;
};

// A view of the bar's own that is not a plain image view.
class BarBackground : public platform::UIImageView {
public:
    std::string className() const override { return "_UIBarBackground"; }
};

}  // namespace

TEST_F(NavigationBarTest, TitleImageByNewsTypeDoorAndColour) {
    struct Case {
        long colour;
        const char* newsType;
        const char* door;
        const char* image;
    } cases[] = {
        {2, "feature", "indepth", "header-in-depth-white-250x35-"},
        {1, "feature", "indepth", "header-in-depth-black-250x35-"},
        {0, "feature", "indepth", "header-in-depth-white-250x35-"},
        {1, "topic", "tech", "header-scitech-black-250x35-"},
        {2, "Search", "Search", "header-search-black-250x35-"},
        {1, "Search", "Search", "header-search-black-250x35-"},
        {2, "TallybookSubTopic", "anything", "header-tallybook-white-250x35-"},
        {1, "TallybookSubTopic_iPad", "Tallybook-Small-Business", "header-tb-smallbusiness-black"},
        {2, "Shows_iPad", "quorrel-report", "qr_navbar-400x44-"},
        {1, "popular", "popular", "header-popular-black-250x35-"},
    };
    for (const auto& c : cases) {
        ZTRNavigationBarUtility::barColor(c.colour, c.newsType, c.door, bar);
        EXPECT_EQ(titleImage(), c.image) << c.newsType << "/" << c.door << " colour " << c.colour;
    }
    // Placed at x 26, 5 points above the bar's bottom, in its own size.
    ZTRNavigationBarUtility::barColor(2, "feature", "latest", bar);
    auto view = titleViews().at(0);
    EXPECT_EQ(view->frame(), platform::CGRectMake(26, 44 - 35 - 5, 250, 35));
}

TEST_F(NavigationBarTest, UnknownKeysLeaveTheBarAndMissingImagesClearIt) {
    ZTRNavigationBarUtility::barColor(2, "feature", "latest", bar);
    ZTRNavigationBarUtility::barColor(2, "TallybookSubTopic_iPad", "Tallybook-Sports", bar);
    EXPECT_TRUE(log->contains("No such door - Tallybook-Sports"));
    ZTRNavigationBarUtility::barColor(2, "weather", "latest", bar);
    EXPECT_TRUE(log->contains("No such news type - weather"));
    EXPECT_TRUE(log->contains("[TRACE]"));
    EXPECT_EQ(titleImage(), "header-latest-white-250x35-");

    // Only plain image views are title images.
    auto background = std::make_shared<BarBackground>();
    bar->addSubview(background);
    ZTRNavigationBarUtility::barImage(platform::UIImage::imageNamed("header-us-white-250x35-"), bar);
    ZTRNavigationBarUtility::barImage(platform::UIImage::imageNamed("header-world-white-250x35-"), bar);
    EXPECT_EQ(bar->subviews().size(), 2u);
    EXPECT_EQ(bar->subviews()[0], background);
    ZTRNavigationBarUtility::barImage(nullptr, bar);
    EXPECT_EQ(bar->subviews().size(), 1u);

    // Every name of the title table is in the image catalog.
    for (const char* newsType : {"feature", "topic", "popular", "Search", "Shows_iPad", "TallybookSubTopic_iPad"}) {
        for (const char* door : {"latest", "video", "photos", "indepth", "popular", "us", "world", "politics",
                                 "entertainment", "health", "tallybook", "tech", "crime", "Search", "ztr-night-desk",
                                 "ztr-sun-row", "quorrel-report", "capitol-table", "verandah-hour", "dossary-files",
                                 "Tallybook-Markets", "Tallybook-Money", "Tallybook-Work", "Tallybook-Small-Business",
                                 "Tallybook-Retirement", "Tallybook-Tech", "Tallybook-Trending"}) {
            for (long colour : {1, 2}) {
                std::string name = ZTRNavigationBarUtility::titleImageName(colour, newsType, door);
                if (!name.empty()) {
                    EXPECT_TRUE(platform::UIImage::imageNamed(name)) << name;
                }
            }
        }
    }
}

TEST_F(NavigationBarTest, TranslucentBar) {
    bar->setBarStyle(platform::UIBarStyle::Black);
    ZTRNavigationBarUtility::barTranslucent(false, bar);
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->barStyle(), platform::UIBarStyle::Default);
    ASSERT_TRUE(bar->backgroundImageForBarMetrics(platform::UIBarMetrics::Default));
    EXPECT_EQ(bar->backgroundImageForBarMetrics(platform::UIBarMetrics::Default)->size(), platform::CGSizeZero);
    ASSERT_TRUE(bar->shadowImage());
    ZTRNavigationBarUtility::barTranslucent(true, bar);
    EXPECT_TRUE(bar->isTranslucent());
}

namespace {
class FollowingViewTest : public ztr::test::PlatformTest {};
class TitleViewTest : public ztr::test::PlatformTest {};
}  // namespace

TEST_F(FollowingViewTest, KeepsBelowTheTopViewOrAtTheFollower) {
    struct Case {
        double followerY;
        double expectedY;
    } cases[] = {{150, 150}, {40, 100}, {100, 100}};
    for (const auto& c : cases) {
        auto container = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, 375, 667));
        auto top = std::make_shared<platform::UIView>(platform::CGRectMake(0, 60, 375, 40));  // bottom edge 100
        auto follower = std::make_shared<platform::UIView>(platform::CGRectMake(10, c.followerY, 300, 30));
        container->addSubview(top);
        container->addSubview(follower);
        auto following = ZTRFollowingView::make(follower, top);
        ASSERT_TRUE(following);
        EXPECT_EQ(following->frame(), platform::CGRectZero);
        container->addSubview(following);
        following->updatePosition(false, 0.3f);
        EXPECT_EQ(following->frame(), platform::CGRectMake(10, c.expectedY, 300, 30)) << c.followerY;
    }
    auto view = std::make_shared<platform::UIView>();
    EXPECT_FALSE(ZTRFollowingView::make(view, nullptr));
    EXPECT_FALSE(ZTRFollowingView::make(nullptr, view));

    // A view that is gone (held weakly) stops the following.
    auto following = ZTRFollowingView::make(view, std::make_shared<platform::UIView>());
    following->setFrame(platform::CGRectMake(1, 2, 3, 4));
    following->updatePosition(false, 0);
    EXPECT_EQ(following->frame(), platform::CGRectMake(1, 2, 3, 4));
}

TEST_F(TitleViewTest, TitleBlocksForTheTwoSizeClasses) {
    struct Case {
        int sizeClass;
        platform::UIEdgeInsets insets;
        float gap;
        double titleSize, subTitleSize;
    };
    for (const Case& c : {Case{2, {50, 112, 30, 112}, 11, 64, 13}, Case{1, {35, 25, 25, 25}, 20, 31, 12},
                          Case{0, {35, 25, 25, 25}, 20, 31, 12}}) {
        SCOPED_TRACE(c.sizeClass);
        auto view = ZTRViewUtil::createTitleViewForSize(c.sizeClass);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->frame(), platform::CGRectZero);
        EXPECT_EQ(view->contentInset(), c.insets);
        EXPECT_EQ(view->insetBetweenTitleAndSubTitleLabel(), c.gap);
        EXPECT_FALSE(view->translatesAutoresizingMaskIntoConstraints());
        EXPECT_TRUE(view->backgroundColor()->isEqual(*platform::UIColor::whiteColor()));
        EXPECT_EQ(view->subviews().size(), 4u);
        EXPECT_EQ(view->titleLabel()->font()->fontName(), "HelveticaNeue");
        EXPECT_EQ(view->titleLabel()->font()->pointSize(), c.titleSize);
        EXPECT_EQ(view->subTitleLabel()->font()->pointSize(), c.subTitleSize);
        EXPECT_EQ(view->authorLabel()->font()->pointSize(), 12);  // on every size class
    }
}
