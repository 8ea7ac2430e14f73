/*
 * Runs the whole iPad news door against a loopback server and recorded ad and analytics kits. The
 * fixture serves two feeds, and open() puts a door in a window and waits for its model; the tests
 * then scroll, rotate, tap or move time on and look at cells, recorded calls and rendered text.
 * Much of the behaviour hangs on timers, so the order of advance(), settle() and layoutIfNeeded()
 * is part of what each test states.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "door_ipad/ZTRNewsDoorDataSource.h"
#include "door_ipad/ZTRNewsDoorPrototypes_iPad.h"
#include "door_ipad/ZTRNewsSmallCell.h"
#include "door_ipad/ZTRNewsViewController_iPad.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/kits/AdServingKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "main/ZTRUser.h"
#include "promos/ZTRNPromoView.h"
#include "promos/ZTRZTRNPromoViewController.h"
#include "tests/app/links/LinkTestSupport.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::IndexPath;
using platform::UIInterfaceOrientation;
using platform::Value;
using IpadTags = ZTRNewsDoorPrototypes_iPad;

namespace ztr::test {
namespace {

class IpadDoorScreenTest : public ListManagerTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the lines below use its server. Screen size,
        // storyboard entries and replies must all be in place before open(), which loads the door
        // at once.
        ListManagerTest::SetUp();
        usePad();
        platform::UIScreen::mainScreen()->setSize(768, 1024);
        ZTRNewsViewController_iPad::registerInStoryboards();
        server.get("/api/v1/feature/latest", Reply::json(feed(20, 6)));
        server.get("/api/v1/topic/us", Reply::json(feed(12, 4, "us")));
    }
    void TearDown() override {
        // Storyboard registrations outlive a single test, so they are removed here; otherwise a
        // controller registered by one test could be created in the next.
        platform::UIStoryboard::removeAllForTesting();
        ListManagerTest::TearDown();
    }

    // Stories are named after the topic, which is why the tests look for titles such as "Title of
    // latest-0".
    static std::string feed(std::size_t main, std::size_t editorial, const std::string& topic = "latest") {
        return *platform::json::serialize(doorResponse(storyItems(topic, main), storyItems("ed", editorial), Value(), topic));
    }

    std::shared_ptr<ZTRNewsViewController_iPad> open(const std::string& newsType, const std::string& doorType) {
        door = std::make_shared<ZTRNewsViewController_iPad>();
        // Both types are set before the door goes into a window, because showing the window loads
        // the view and starts the request that depends on them.
        door->setNewsType(newsType);
        door->setDoorType(doorType);
        navigation = platform::UINavigationController::withRootViewController(door);
        window = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        settle();
        // modelReady is optional, and no value yet counts as not ready. The second settle lets
        // work triggered by the model finish, and the layout pass then creates the visible cells
        // the tests ask for.
        runUntil([&] { return door->modelReady().value_or(false); });
        settle();
        door->latestNewsCollectionView()->layoutIfNeeded();
        return door;
    }
    static std::vector<platform::KitCall> calls(const char* kit, const char* operation) {
        return platform::KitRecorder::shared()->calls(kit, operation);
    }
    static std::string described(const platform::KitCall& call) {
        std::string text;
        for (const auto& argument : call.arguments) text += argument.description() + " ";
        return text;
    }
    std::string screenText() { return platform::TextRenderer().render(window).text; }

    // The fixture holds the door and its window for the length of the test. A second open()
    // replaces all three.
    std::shared_ptr<ZTRNewsViewController_iPad> door;
    std::shared_ptr<platform::UINavigationController> navigation;
    std::shared_ptr<platform::UIWindow> window;
};

}  // namespace

TEST_F(IpadDoorScreenTest, TheStartPageLoadsItsFeedAndShowsBothOrientationsLists) {
    open("feature", "latest");
    EXPECT_FALSE(door->latestNewsCollectionView()->isHidden());
    EXPECT_EQ(door->nativeAdSpaceName(), "appaw-ztrnews-latest");
    EXPECT_TRUE(door->navigationItem()->rightBarButtonItems().empty());
    // Opening may report more than one state, so the last one is compared.
    auto states = calls("MarketingAnalytics", "trackState");
    ASSERT_FALSE(states.empty());
    EXPECT_EQ(states.back().arguments[0].description(), "Latest Door");
    EXPECT_GT(door->doorDataSource()->portraitCellList().count(), 0u);
    EXPECT_GT(door->doorDataSource()->landscapeCellList().count(), 0u);
    EXPECT_NE(screenText().find("Title of latest-0"), std::string::npos) << screenText();
}

TEST_F(IpadDoorScreenTest, ATopicDoorHasTheLiveButtonAndReportsTopicDoor) {
    open("topic", "us");
    EXPECT_EQ(door->navigationItem()->rightBarButtonItems().size(), 1u);
    EXPECT_EQ(door->nativeAdSpaceName(), "ztr news_topic door_IOS");
    EXPECT_EQ(calls("MarketingAnalytics", "trackState").back().arguments[0].description(), "Topic Door");
}

TEST_F(IpadDoorScreenTest, TheBarSwitchesOnceWhenPortraitScrollingCrosses486) {
    open("feature", "latest");
    auto& list = *door->latestNewsCollectionView();
    list.setContentOffset({0, 0});
    EXPECT_TRUE(door->scrollOffsetYIsTopArea());
    EXPECT_TRUE(navigation->navigationBar()->isTranslucent());
    // The limit itself still belongs to the top area: at 486 nothing changes, at 487 the flag and
    // the bar's translucency flip together.
    list.setContentOffset({0, 486});
    EXPECT_TRUE(door->scrollOffsetYIsTopArea());
    list.setContentOffset({0, 487});
    EXPECT_FALSE(door->scrollOffsetYIsTopArea());
    EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
}

TEST_F(IpadDoorScreenTest, RotationDropsThePromoBarAndReloadsTheOtherListHalfASecondLater) {
    open("feature", "latest");
    // Gives the delayed work of the start page time to run, so that there is a hero image path for
    // the rotation to clear.
    advance(0.2);
    EXPECT_FALSE(door->heroImagePath().empty());
    platform::UIApplication::sharedApplication()->rotateToInterfaceOrientation(UIInterfaceOrientation::LandscapeLeft);
    EXPECT_TRUE(door->heroImagePath().empty());
    EXPECT_EQ(door->livestreamPromoView(), nullptr);
    // Promo bar and image path go at once, but the list is reloaded only after half a second, so
    // the item count is not asked for before that.
    advance(0.5);
    door->latestNewsCollectionView()->layoutIfNeeded();
    EXPECT_EQ(door->numberOfItemsInSection(*door->latestNewsCollectionView(), 0),
              static_cast<long>(door->doorDataSource()->landscapeCellList().count()));
    EXPECT_FALSE(navigation->navigationBar()->isTranslucent());
}

TEST_F(IpadDoorScreenTest, EditorialLabelsFollowTheTopicSlug) {
    struct Case {
        const char* label;
        const char* slug;
        const char* shown;
        // Components are given from 0 to 255 and divided by 255 below, as UIColor takes 0 to 1.
        // The slug decides both text and colour; an empty one keeps the given label and uses grey.
        int red, green, blue;
    } cases[] = {
        {"Tonight", "the-quorrel-report-clips", "Quorrel Report", 179, 31, 36},
        {"Tonight", "ztr-sun-row", "ZTR Sun Row", 67, 132, 191},
        {"Health", "", "Health", 102, 102, 102},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ZTRNewsViewController_iPad::getEnterpriseLabelText(c.label, c.slug), c.shown);
        auto colour = ZTRNewsViewController_iPad::getEnterpriseLabelColor(c.slug);
        EXPECT_TRUE(colour->isEqual(*platform::UIColor::colorWithRed(c.red / 255.0, c.green / 255.0, c.blue / 255.0, 1)))
            << c.slug;
    }
}

TEST_F(IpadDoorScreenTest, BannerRowsAskOncePerBuildWithPositionsTwoAndThree) {
    open("feature", "latest");
    auto& list = *door->latestNewsCollectionView();
    // Steps of 500 are smaller than the 1024-point screen, so every row comes into view. Going
    // back to the top afterwards shows rows again, and this must not ask for their banners a
    // second time.
    for (double y = 0; y < list.contentSize().height; y += 500) {
        list.setContentOffset({0, y});
        list.layoutIfNeeded();
    }
    list.setContentOffset({0, 0});
    list.layoutIfNeeded();
    auto banners = calls("AdServing", "loadBanner");
    // The two ad rows are numbered 1 and 2 by the data source, while the requests carry 2 and 3.
    ASSERT_EQ(banners.size(), 2u);
    EXPECT_NE(described(banners[0]).find("Listing"), std::string::npos) << described(banners[0]);
    EXPECT_NE(described(banners[0]).find("2"), std::string::npos) << described(banners[0]);
    EXPECT_NE(described(banners[1]).find("3"), std::string::npos) << described(banners[1]);
}

TEST_F(IpadDoorScreenTest, TheHeroImageFollowsPortraitScrollingOnly) {
    open("feature", "latest");
    auto& list = *door->latestNewsCollectionView();
    auto hero = list.cellForItemAtIndexPath(IndexPath::indexPathForItem(0, 0));
    ASSERT_TRUE(hero);
    auto picture = hero->viewWithTag(IpadTags::kHeroImageTag);
    auto overlay = hero->viewWithTag(IpadTags::kHeroOverlayTag);
    // The height of 550 is fixed by hand because it is the divisor in the scale and alpha values
    // below.
    picture->setFrame(platform::CGRectMake(0, 0, 768, 550));
    list.setContentOffset({0, -50});
    // m[3][1] is the vertical shift and m[0][0] the horizontal scale. Pulled down by 50, the
    // picture grows from 550 to 600 around its centre, 25 on each side, and moves up by 25; its
    // lower edge stays at 550 while its top reaches -50 and covers the gap.
    EXPECT_DOUBLE_EQ(picture->layer()->transform.m[3][1], -25);
    EXPECT_DOUBLE_EQ(picture->layer()->transform.m[0][0], 1 + 50.0 / 550);
    EXPECT_EQ(overlay->layer()->transform, picture->layer()->transform);
    list.setContentOffset({0, 100});
    // Scrolled the other way, the picture keeps its size and shifts by half the distance, 100 to
    // 50, while the overlay darkens in proportion to the picture's height.
    EXPECT_DOUBLE_EQ(picture->layer()->transform.m[3][1], 50);
    EXPECT_DOUBLE_EQ(picture->layer()->transform.m[0][0], 1);
    EXPECT_DOUBLE_EQ(overlay->alpha(), 100.0 / 550);
}

TEST_F(IpadDoorScreenTest, TheLivePromoBarComesAfterATenthOfASecondOnTheStartPage) {
    open("feature", "latest");
    // The promo row (y 1025) comes into view.
    door->latestNewsCollectionView()->setContentOffset({0, 300});
    door->latestNewsCollectionView()->layoutIfNeeded();
    advance(0.05);
    EXPECT_EQ(door->livestreamPromoView(), nullptr);
    advance(0.05);
    auto bar = door->livestreamPromoView();
    ASSERT_TRUE(bar);
    EXPECT_EQ(bar->titleLabel()->text(), "WATCH LIVE:");
    // No live title has been served in this test, so the bar shows its fallback text.
    EXPECT_EQ(bar->liveTitleLabel()->text(), "Continuing Coverage");
}

TEST_F(IpadDoorScreenTest, AVideoWithoutAUsablePidOpensNothingAndUnknownTypesOnlyLog) {
    open("feature", "latest");
    // The recording screen takes the player's place under the same storyboard name and identifier,
    // and keeps the values it is given so they can be read below.
    platform::UIStoryboard::registerController("VODPlayer", "VODPlayerVC", [] {
        return std::static_pointer_cast<platform::UIViewController>(std::make_shared<RecordingLinkScreen>());
    });
    door->showAssetView(Value::dictionary({{"typeName", "content_video"}, {"videoPID", ""}, {"mpxPublicId", ""}}));
    EXPECT_EQ(door->presentedViewController(), nullptr);
    // The type may come under "typeName" or "content_type". With an empty videoPID the mpxPublicId
    // is used as the PID; when both are empty, as above, no player opens.
    door->showAssetView(Value::dictionary({{"content_type", "content_video"}, {"videoPID", ""}, {"mpxPublicId", "Mpx1"}}));
    auto player = std::dynamic_pointer_cast<RecordingLinkScreen>(door->presentedViewController());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->set["PID"], Value("Mpx1"));
    EXPECT_EQ(player->set["doorType"], Value("latest_door"));
}

TEST_F(IpadDoorScreenTest, AnOpenPanelIsKeptWithTheStoryBothListsShare) {
    open("feature", "latest");
    auto& list = *door->latestNewsCollectionView();
    auto medium = std::dynamic_pointer_cast<ZTRNewsSmallCell>(list.cellForItemAtIndexPath(IndexPath::indexPathForItem(1, 0)));
    ASSERT_TRUE(medium);
    // Opening the panel writes isOpenDPSTView into the story itself and not just into the cell,
    // because cells are reused for other stories.
    medium->onAnimation();
    Value story = door->doorDataSource()->portraitCellList()[1]["newsData"];
    EXPECT_EQ(story["isOpenDPSTView"], Value(true));
    // The landscape list holds the same story.
    bool shared = false;
    for (const Value& record : door->doorDataSource()->landscapeCellList().arrayRef())
        shared = shared || record["newsData"].identity() == story.identity();
    EXPECT_TRUE(shared);
    // Filled again (reuse), the cell shows the panel open without animating.
    auto refilled = ZTRNewsSmallCell::make();
    // A new cell has no state of its own, so an open panel here can only come from the mark in the
    // story.
    door->setSmallCell(*refilled, story, IndexPath::indexPathForItem(1, 0));
    EXPECT_TRUE(refilled->isShowDPSTView());
    EXPECT_DOUBLE_EQ(refilled->shadingView()->alpha(), 0.7);
}

// Wherever the list rests, every numbered card says what it is: a story's
// card scrolled nearly out of sight reads as its title, and the promo row,
// which only holds the place of the promo bar, is no element of its own.
TEST_F(IpadDoorScreenTest, EveryNumberedCardSaysWhatItIs) {
    open("feature", "latest");
    advance(0.2);
    auto& list = *door->latestNewsCollectionView();
    // This is the largest offset the list can rest at. It must be positive, or the loop below
    // would never run and the test would check nothing.
    double end = list.contentSize().height - list.frame().size.height;
    ASSERT_GT(end, 0);
    std::size_t titled = 0;
    // Steps of 97 stop the list at many places where cards are cut by the screen edge.
    for (double y = 0; y < end; y += 97) {
        list.setContentOffset({0, y});
        list.layoutIfNeeded();
        std::string text = screenText();
        // "(item)" is what the rendered text must not contain: it stands for a card that offers no
        // words of its own.
        EXPECT_EQ(text.find("(item)"), std::string::npos) << y << "\n" << text;
        titled += text.find("] Title of latest-") != std::string::npos;
    }
    // Guards against a rendering without any story cards, which would also contain no "(item)".
    EXPECT_GT(titled, 0u);
}

TEST_F(IpadDoorScreenTest, AdAndPromoCellsOpenNothing) {
    open("feature", "latest");
    const Value& cells = door->doorDataSource()->portraitCellList();
    for (std::size_t i = 0; i < cells.count(); ++i) {
        std::string id = cells[i]["cellId"].stringValue();
        // rfind with position 0 tests for a prefix, so ad and promo ids match in both
        // orientations. Story cells and the conditional promo are skipped.
        if (id.rfind("smallCellAds_", 0) != 0 && id != "smallCellNatiAd" && id.rfind("ZTRNPromoCell_", 0) != 0) continue;
        door->didSelectItemAtIndexPath(*door->latestNewsCollectionView(), IndexPath::indexPathForItem(static_cast<long>(i), 0));
    }
    // Navigation could follow later, so pending work is run before checking. A count of 1 means
    // that only the door itself is on the stack.
    settle();
    EXPECT_EQ(navigation->viewControllers().size(), 1u);
    EXPECT_EQ(door->presentedViewController(), nullptr);
}

}  // namespace ztr::test

namespace ztr::test {
namespace {

// The target is compared as a whole, query included, so a changed parameter or parameter order
// would make the count stay at 0.
constexpr const char* kIpadDoorLivePollTarget = "/live/?device=tablet&platform=ios&type=live";

std::size_t ipadDoorLivePolls(const LoopbackServer& server) {
    std::size_t count = 0;
    for (const auto& request : server.requests()) count += request.target == kIpadDoorLivePollTarget;
    return count;
}

}  // namespace

TEST_F(IpadDoorScreenTest, TheLiveTitleIsAskedAgainFifteenSecondsAfterEachAnswer) {
    // The reply has to be registered before the door opens, as the bar asks for its title as soon
    // as it appears.
    server.get(kIpadDoorLivePollTarget, Reply::json(R"({"navigation":{"data":[{"type":"live","headline":"Harbor vote"}]}})"));
    open("feature", "latest");
    door->latestNewsCollectionView()->setContentOffset({0, 300});
    door->latestNewsCollectionView()->layoutIfNeeded();
    advance(0.1);
    auto bar = door->livestreamPromoView();
    ASSERT_TRUE(bar);
    // The 15 seconds run from the answer, not from the request, so the title must have arrived
    // before time is moved on. Then 14.9 seconds bring no new request and the next 0.1 does.
    ASSERT_TRUE(runUntil([&] { return bar->liveTitleLabel()->text() == "Harbor vote"; }));
    EXPECT_EQ(ipadDoorLivePolls(server), 1u);
    advance(14.9);
    settle();
    EXPECT_EQ(ipadDoorLivePolls(server), 1u);
    advance(0.1);
    ASSERT_TRUE(runUntil([&] { return ipadDoorLivePolls(server) == 2u; }));
    // A bar that is gone ends its chain.
    platform::UIApplication::sharedApplication()->rotateToInterfaceOrientation(UIInterfaceOrientation::LandscapeLeft);
    settle();
    // Thirty seconds are twice the interval, so a chain that outlived its bar would have asked
    // again by now.
    advance(30);
    settle();
    EXPECT_EQ(ipadDoorLivePolls(server), 2u);
}

TEST_F(IpadDoorScreenTest, DraggingTheBarScrollsTheListButNeverPastItsEndOrAboveItsTop) {
    open("feature", "latest");
    auto& list = *door->latestNewsCollectionView();
    list.setContentOffset({0, 300});
    list.layoutIfNeeded();
    advance(0.1);
    auto bar = door->livestreamPromoView();
    ASSERT_TRUE(bar);
    // A reference into the bar, which stays valid because the local pointer keeps the bar alive
    // during the drags.
    const auto& drag = bar->panHandlerBlock();
    drag(100);
    EXPECT_DOUBLE_EQ(list.contentOffset().y, 400);
    // The two ends behave differently. Going above the top is cut to 0, so 400 - 1000 gives 0,
    // whereas a drag that would reach the lower limit is ignored entirely and not shortened to
    // fit.
    drag(-1000);
    EXPECT_DOUBLE_EQ(list.contentOffset().y, 0);
    double limit = list.contentSize().height - platform::UIScreen::mainScreen()->bounds().size.height;
    list.setContentOffset({0, limit - 10});
    drag(10);  // reaching the limit does nothing
    EXPECT_DOUBLE_EQ(list.contentOffset().y, limit - 10);
    // One point short of the limit is still allowed, so this drag is carried out in full.
    drag(9);
    EXPECT_DOUBLE_EQ(list.contentOffset().y, limit - 1);
}

TEST_F(IpadDoorScreenTest, NativeAdsFillTheEmptyAdViewsInListOrderEachItemOnce) {
    auto png = platform::files::read(std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/images/native-ad.png");
    ASSERT_TRUE(png);
    server.get("/images/ad.png", Reply::text(*png, 200, "image/png"));
    // The ad content and its picture are set up before open(), since the door may request ads as
    // soon as it loads.
    platform::AdServingKit::shared()->setDefaultNativeContent(platform::AdServingKit::makeNativeContent(
        "Ride the evening ferry", "Harbor Ferries", server.url("/images/ad.png"), 3600));
    open("feature", "latest");
    auto& list = *door->latestNewsCollectionView();
    // Bring every native-ad row into view once, so that each record holds its ad view.
    const Value& cells = door->doorDataSource()->portraitCellList();
    for (std::size_t i = 0; i < cells.count(); ++i) {
        if (cells[i]["cellId"].stringValue() != "smallCellNatiAd") continue;
        list.scrollToItemAtIndexPath(IndexPath::indexPathForItem(static_cast<long>(i), 0),
                                     platform::UICollectionViewScrollPositionTop, false);
        list.layoutIfNeeded();
    }
    // The ads arrive later and are handed out as they come.
    advance(2);
    settle();
    std::vector<const void*> items;
    std::size_t views = 0;
    for (const Value& record : cells.arrayRef()) {
        // Only records whose row has been on screen hold an ad view; story, banner and promo
        // records are passed over.
        if (record["ZTRNativeAdView"].isNone()) continue;
        ++views;
        Value item = record["ZTRNativeAdItem"];
        if (item.isNone()) continue;
        // Each filled view must be the next in order. If the first were empty and the second
        // filled, items would be empty with views at 2, and 0 + 1 differs from 2.
        EXPECT_EQ(items.size() + 1, views) << "an earlier ad view was skipped";
        items.push_back(item.identity());
    }
    ASSERT_GE(views, 2u);
    ASSERT_FALSE(items.empty());
    std::vector<const void*> distinct(items);
    // std::unique only finds equal neighbours, so the pointers are sorted first. A copy is used
    // because items must keep the list order for the comparison further down.
    std::sort(distinct.begin(), distinct.end());
    EXPECT_EQ(std::unique(distinct.begin(), distinct.end()), distinct.end()) << "an ad item was taken twice";
    // Another arrival leaves filled views as they are.
    std::vector<const void*> before = items;
    door->nativeAdIsAvailable(nullptr);
    items.clear();
    for (const Value& record : cells.arrayRef())
        if (!record["ZTRNativeAdItem"].isNone()) items.push_back(record["ZTRNativeAdItem"].identity());
    // Only the leading entries are compared, as the new arrival may fill views that were still
    // empty.
    EXPECT_EQ(std::vector<const void*>(items.begin(), items.begin() + static_cast<long>(before.size())), before);
}

TEST_F(IpadDoorScreenTest, TheLiveUpsellShowsOncePerInstall) {
    int shown = 0;
    // The factory runs whenever the upsell screen is created, so its counter tells how often it
    // was shown.
    platform::UIStoryboard::registerController(ZTRZTRNPromo::kStoryboardPad, ZTRZTRNPromo::kIdentifierPad, [&shown] {
        ++shown;
        return std::make_shared<platform::UIViewController>();
    });
    // No stored value stands for a fresh install. Showing the upsell stores "NO".
    ZTRUser::sharedUser()->setFirstLaunch(Value());
    open("feature", "latest");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(ZTRUser::sharedUser()->firstLaunch(), Value("NO"));
    // This builds a new door, so what prevents a second showing cannot be held in the first door
    // object.
    open("topic", "us");
    EXPECT_EQ(shown, 1);
}

}  // namespace ztr::test
