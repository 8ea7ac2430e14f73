#include <gtest/gtest.h>

#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "door/ZTRNewsViewController.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRLivestreamManager.h"
#include "platform/foundation/JSON.h"
#include "platform/kits/ExperimentKit.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UITableViewCell.h"
#include "platform/ui/UIWindow.h"
#include "promos/ZTRNPromoView.h"
#include "promos/ZTRZTRNPromoViewController.h"
#include "services/ZTRLivestreamService.h"
#include "tests/app/links/LinkTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

constexpr const char* kNewsDoorLivePromoFeedTarget = "/live/?device=phone&platform=ios&type=live";

class NewsDoorLivePromoTestDoor : public ZTRNewsViewController {
public:
    void setTable(std::shared_ptr<platform::UITableView> table) { latestNewsTableView_ = std::move(table); }
};

// Rows of 100 points, as many as asked.
class NewsDoorLivePromoRows : public platform::UITableViewDataSource {
public:
    explicit NewsDoorLivePromoRows(long rows) : rows_(rows) {}
    long numberOfRowsInSection(platform::UITableView&, long) override { return rows_; }
    std::shared_ptr<platform::UITableViewCell> cellForRowAtIndexPath(platform::UITableView&,
                                                                     const platform::IndexPath&) override {
        return std::make_shared<platform::UITableViewCell>();
    }

private:
    long rows_;
};

class NewsDoorLivePromoTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        platform::UIScreen::mainScreen()->setSize(375, 667);
        server.get(kNewsDoorLivePromoFeedTarget, [this](const RecordedRequest&) {
            std::lock_guard lock(feedMutex_);
            Reply reply = feedStatus_ == 200 ? Reply::json(feedBody_) : Reply::withStatus(feedStatus_);
            if (holdFeed_) reply.hold();
            return reply;
        });
        setLiveItem(Value::dictionary({{"type", "live"}, {"headlineshort", "Markets rally"}}));
    }

    // The live feed's answer: a coming-up item, then the given one.
    void setLiveItem(const Value& item, int status = 200) {
        Value items = Value::array({Value::dictionary({{"type", "comingup"}, {"headlineshort", "Later"}}), item});
        std::lock_guard lock(feedMutex_);
        feedBody_ = platform::json::serialize(Value::dictionary({{"navigation", Value::dictionary({{"data", items}})}}))
                        .value_or("");
        feedStatus_ = status;
    }
    void holdFeed(bool on) {
        std::lock_guard lock(feedMutex_);
        holdFeed_ = on;
    }

    // A door of the given kind in the shell, with a table of its own whose
    // promo cell stands at y 200.
    void showDoor(const std::string& newsType, long rows = 20) {
        door = std::make_shared<NewsDoorLivePromoTestDoor>();
        front = platform::UINavigationController::withRootViewController(door);
        reveal =
            platform::RevealViewController::withRearAndFront(std::make_shared<platform::UIViewController>(), front);
        shellWindow = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
        shellWindow->setRootViewController(reveal);
        shellWindow->makeKeyAndVisible();
        settle();
        // Set once on screen, so that the door loads no feed of its own.
        door->setNewsType(newsType);
        rowsSource = std::make_shared<NewsDoorLivePromoRows>(rows);
        table = std::make_shared<platform::UITableView>(platform::CGRectMake(0, 0, 375, 667));
        table->setRowHeight(100);
        table->setDataSource(rowsSource);
        table->reloadData();
        door->view()->addSubview(table);
        door->setTable(table);
        cell = std::make_shared<platform::UIView>(platform::CGRectMake(0, 200, 375, 64));
        table->addSubview(cell);
    }
    std::shared_ptr<ZTRNPromoView> makeBar() {
        door->configureLivestreamPromoCell(cell);
        advance(0.1);
        return door->livestreamPromoView();
    }
    // Live-feed requests the server has had.
    std::size_t polls() const {
        std::size_t count = 0;
        for (const auto& request : server.requests()) count += request.target == kNewsDoorLivePromoFeedTarget;
        return count;
    }
    // Exactly n polls were ever started, `held` of them still waiting at the
    // server. In flight is read first: a poll that ends in between has reached
    // the server by then.
    ::testing::AssertionResult pollsStarted(std::size_t n, std::size_t held = 0) const {
        std::size_t inFlight = ZTRLivestreamService::sharedService()->session().tasks().size();
        std::size_t arrived = polls();
        if (inFlight == held && arrived == n) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << arrived << " arrived, " << inFlight << " in flight";
    }
    // What tells that an answer reached the door: the manager's new list, or its failure line.
    struct LiveAnswerMark {
        Value list;  // kept, so that a new list cannot take its place in memory
        std::size_t failures;
    };
    LiveAnswerMark mark() const { return {ZTRLivestreamManager::sharedManager()->segmentList(), failureLines()}; }
    std::size_t failureLines() const {
        std::size_t count = 0;
        for (const auto& line : log->lines())
            count += line.find("[DEBUG]") != std::string::npos && line.find("Error: ") != std::string::npos;
        return count;
    }
    void waitForAnswerAfter(const LiveAnswerMark& before) {
        ASSERT_TRUE(runUntil([&] {
            return ZTRLivestreamManager::sharedManager()->segmentList().identity() != before.list.identity() ||
                   failureLines() > before.failures;
        }));
    }
    std::string liveTitle() const {
        auto bar = door->livestreamPromoView();
        return bar ? bar->liveTitleLabel()->text() : "(no bar)";
    }

    std::shared_ptr<NewsDoorLivePromoTestDoor> door;
    std::shared_ptr<platform::UINavigationController> front;
    std::shared_ptr<platform::RevealViewController> reveal;
    std::shared_ptr<platform::UIWindow> shellWindow;
    std::shared_ptr<NewsDoorLivePromoRows> rowsSource;
    std::shared_ptr<platform::UITableView> table;
    std::shared_ptr<platform::UIView> cell;

private:
    std::mutex feedMutex_;
    std::string feedBody_;
    int feedStatus_ = 200;
    bool holdFeed_ = false;
};

TEST_F(NewsDoorLivePromoTest, OnlyTheFrontDoorGetsTheBarATenthOfASecondAfterItsRow) {
    ZTRNewsViewController::registerLivePromoTitleVariable();
    registerScreen("ZTRLivestream", "LivestreamVC", "LiveScreen");
    struct Case {
        const char* newsType;
        const char* experimentTitle;  // nullptr: the experiment gives none
        const char* title;            // nullptr: no bar
    };
    for (const Case& c : {Case{"feature", nullptr, "LIVE:"}, Case{"feature", "ON AIR:", "ON AIR:"},
                          Case{"topic", nullptr, nullptr}, Case{"TallybookSubTopic", nullptr, nullptr}}) {
        SCOPED_TRACE(std::string(c.newsType) + " " + (c.experimentTitle ? c.experimentTitle : ""));
        platform::ExperimentKit::shared()->setVariableValue(
            "livePromoTitleVarible", c.experimentTitle ? std::optional<std::string>(c.experimentTitle) : std::nullopt);
        showDoor(c.newsType);
        std::size_t pollsBefore = polls();
        auto before = mark();
        door->configureLivestreamPromoCell(cell);
        EXPECT_EQ(cell->isHidden(), c.title != nullptr);
        advance(0.09);
        EXPECT_FALSE(door->livestreamPromoView());
        advance(0.02);
        auto bar = door->livestreamPromoView();
        if (!c.title) {
            EXPECT_FALSE(bar);
            door->updateLiveStreamPromoPosition(false, 0);
            EXPECT_FALSE(door->livestreamPromoView());
            EXPECT_TRUE(pollsStarted(pollsBefore));
            continue;
        }
        ASSERT_TRUE(bar);
        EXPECT_EQ(bar->titleLabel()->text(), c.title);
        EXPECT_EQ(bar->liveTitleLabel()->text(), "CONTINUING COVERAGE");
        EXPECT_EQ(bar->superview(), door->view());
        EXPECT_EQ(door->view()->subviews().back(), bar);
        EXPECT_EQ(bar->followerView(), cell);
        EXPECT_EQ(bar->topView(), front->navigationBar());
        // Placed by the follow rule at once: the cell's size.
        EXPECT_EQ(bar->frame().size.width, 375);
        EXPECT_EQ(bar->frame().size.height, 64);
        // The poll starts with the bar.
        waitForAnswerAfter(before);
        EXPECT_TRUE(pollsStarted(pollsBefore + 1));
        EXPECT_EQ(liveTitle(), "MARKETS RALLY");
        // A second display of the row makes no second bar.
        door->configureLivestreamPromoCell(cell);
        advance(0.2);
        EXPECT_EQ(door->livestreamPromoView(), bar);

        // On the text screen the bar is a tap target with both titles; a tap opens the live channel.
        auto screen = platform::TextRenderer().render();
        EXPECT_NE(screen.text.find(std::string(c.title) + "\n    MARKETS RALLY"), std::string::npos) << screen.text;
        const platform::TapTarget* target = nullptr;
        for (const auto& t : screen.targets)
            if (t.label == "tap ZTRNPromoView") target = &t;
        ASSERT_TRUE(target) << screen.text;
        EXPECT_TRUE(target->action());
        advance(1);
        ASSERT_TRUE(reveal->presentedViewController());
        EXPECT_EQ(reveal->presentedViewController()->className(), "LiveScreen");
        door->removeLiveStreamPromo();
        EXPECT_FALSE(bar->superview());
    }
}

TEST_F(NewsDoorLivePromoTest, ADoorGoneBeforeTheDeferredCreationGetsNothing) {
    auto alone = std::make_shared<NewsDoorLivePromoTestDoor>();
    alone->setNewsType("feature");
    auto promoCell = std::make_shared<platform::UIView>(platform::CGRectMake(0, 200, 375, 64));
    alone->configureLivestreamPromoCell(promoCell);
    std::weak_ptr<NewsDoorLivePromoTestDoor> weak = alone;
    alone.reset();
    // The pending creation holds the door weakly.
    EXPECT_TRUE(weak.expired());
    advance(1);
    EXPECT_TRUE(pollsStarted(0));
}

TEST_F(NewsDoorLivePromoTest, TheLiveTitleIsTheLiveItemsShortHeadlineInCapitals) {
    showDoor("feature");
    auto live = [](Value headline, const char* hidden = "0") {
        return Value::dictionary({{"type", "live"}, {"headlineshort", headline}, {"hidden", hidden}});
    };
    struct Step {
        const char* name;
        Value item;
        int status;
        const char* title;
    };
    // One bar, one answer every 15 s; a step without a usable headline keeps the last title.
    const Step steps[] = {
        {"lower case", live("markets rally"), 200, "MARKETS RALLY"},
        {"off air", live("we'll be right back after the break"), 200, "CONTINUING COVERAGE"},
        {"mixed", live("Storm watch"), 200, "STORM WATCH"},
        {"off air in any case", live("We'Ll Be RiGhT BaCk"), 200, "CONTINUING COVERAGE"},
        {"accents", live("élection night"), 200, "ÉLECTION NIGHT"},
        {"empty headline", live(""), 200, "ÉLECTION NIGHT"},
        {"hidden segment", live("Anything", "1"), 200, "CONTINUING COVERAGE"},
        {"again", live("Harbor live"), 200, "HARBOR LIVE"},
        {"no live item", Value::dictionary({{"type", "replay"}, {"headlineshort", "Markets"}}), 200, "HARBOR LIVE"},
        {"null headline", live(Value::null()), 200, "HARBOR LIVE"},
        {"failed request", live("Ignored"), 500, "HARBOR LIVE"},
    };
    bool first = true;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        setLiveItem(s.item, s.status);
        auto before = mark();
        if (first)
            makeBar();
        else
            advance(15);
        first = false;
        waitForAnswerAfter(before);
        EXPECT_EQ(liveTitle(), s.title);
    }
    EXPECT_TRUE(pollsStarted(std::size(steps)));
}

TEST_F(NewsDoorLivePromoTest, ThePollIsReArmedAfterEachAnswerAndEndsWithItsBar) {
    showDoor("feature");
    // A slow answer: nothing more is asked until it is in.
    holdFeed(true);
    auto before = mark();
    ASSERT_TRUE(makeBar());
    ASSERT_TRUE(server.waitForHeld(1));
    advance(40);
    EXPECT_TRUE(pollsStarted(1, 1));
    holdFeed(false);
    server.release();
    waitForAnswerAfter(before);
    advance(14.9);
    EXPECT_TRUE(pollsStarted(1));
    before = mark();
    advance(0.2);
    waitForAnswerAfter(before);
    EXPECT_TRUE(pollsStarted(2));

    // The bar goes (the door left the screen): the chain ends at its next step.
    door->removeLiveStreamPromo();
    advance(60);
    EXPECT_TRUE(pollsStarted(2));

    // A new bar starts a new chain; the chain of a bar removed and replaced
    // before its next step ends there, so one poll runs every 15 s.
    before = mark();
    door->updateLiveStreamPromoPosition(false, 0);
    ASSERT_TRUE(door->livestreamPromoView());
    waitForAnswerAfter(before);
    advance(5);
    door->removeLiveStreamPromo();
    before = mark();
    door->updateLiveStreamPromoPosition(false, 0);
    waitForAnswerAfter(before);
    EXPECT_TRUE(pollsStarted(4));
    before = mark();
    advance(15);
    waitForAnswerAfter(before);
    EXPECT_TRUE(pollsStarted(5));

    // The door goes: the pending step holds it weakly and asks nothing.
    std::weak_ptr<NewsDoorLivePromoTestDoor> weak = door;
    shellWindow->setRootViewController(nullptr);
    shellWindow.reset();
    reveal.reset();
    front.reset();
    door.reset();
    settle();
    EXPECT_TRUE(weak.expired());
    advance(60);
    EXPECT_TRUE(pollsStarted(5));
}

TEST_F(NewsDoorLivePromoTest, DraggingTheBarScrollsTheListWithinItsContent) {
    struct Case {
        const char* name;
        long rows;  // of 100 points; the screen is 667 high
        double start;
        std::vector<double> fingerY;  // the pan's vertical translations
        double end;
    };
    const Case cases[] = {
        {"up", 20, 0, {0, -100}, 100},
        {"the first event reports nothing", 20, 300, {10}, 300},
        {"down past the top", 20, 50, {0, 200}, 0},
        {"up past the end", 20, 1300, {0, -100}, 2000 - 667},
        {"in two moves", 20, 500, {0, -30, -80, -60}, 560},
        {"a list shorter than the screen", 3, 0, {0, -100}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        showDoor("feature", c.rows);
        auto bar = makeBar();
        ASSERT_TRUE(bar);
        ASSERT_EQ(table->contentSize().height, c.rows * 100);
        table->setContentOffset({0, c.start}, false);
        std::vector<platform::CGPoint> pan;
        for (double y : c.fingerY) pan.push_back({0, y});
        bar->panRecognizer()->simulatePan(pan);
        EXPECT_EQ(table->contentOffset().y, c.end);
        EXPECT_EQ(table->contentOffset().x, 0);
    }
}

TEST_F(NewsDoorLivePromoTest, TheUpsellComesOncePerInstallAndWatchingLiveOpensTheChannel) {
    ZTRZTRNPromo::registerInStoryboards();
    registerScreen("ZTRLivestream", "LivestreamVC", "LiveScreen");
    showDoor("topic");
    EXPECT_TRUE(ZTRUser::sharedUser()->firstLaunch().isNone());
    door->checkForFirstTimeAppLaunch();
    advance(1);
    auto promo = std::dynamic_pointer_cast<ZTRZTRNPromoViewController>(reveal->presentedViewController());
    ASSERT_TRUE(promo);
    EXPECT_EQ(ZTRUser::sharedUser()->firstLaunch(), Value("NO"));

    // Later loads, on this door or the front door, show no second upsell.
    door->checkForFirstTimeAppLaunch();
    auto firstDoor = door;
    auto firstReveal = reveal;
    auto firstWindow = shellWindow;
    showDoor("feature");
    door->checkForFirstTimeAppLaunch();
    advance(1);
    EXPECT_FALSE(reveal->presentedViewController());

    // Watching live: the promo goes and the door that showed it opens the channel.
    firstWindow->makeKeyAndVisible();
    settle();
    promo->watchLivePressed(Value());
    advance(1);
    auto live = firstReveal->presentedViewController();
    ASSERT_TRUE(live);
    EXPECT_EQ(live->className(), "LiveScreen");
    EXPECT_FALSE(reveal->presentedViewController());

    // Without the live screen in the app the look-up says so and nothing opens.
    firstReveal->dismissViewControllerAnimated(false);
    advance(1);
    platform::UIStoryboard::removeAllForTesting();
    log->clear();
    firstDoor->didDismissZTRNPromoViewController();
    advance(1);
    EXPECT_TRUE(log->contains("Screen ZTRLivestream/LivestreamVC is not available"));
    EXPECT_FALSE(firstReveal->presentedViewController());
}

}  // namespace
}  // namespace ztr::test
