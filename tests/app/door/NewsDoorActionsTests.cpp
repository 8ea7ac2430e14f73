/*
 * Presses the buttons of a news door and checks what follows: a screen pushed on the front
 * navigation, a screen or alert presented over the reveal container, a stored bookmark, or a
 * recorded analytics call. The fixture puts the door into a real window and navigation stack.
 * Destination screens are recording doubles that a test registers by storyboard and identifier, so
 * the same tap can be tried before and after its screen exists. Sharing and story bookmarks first
 * load the item, during which the door is locked, so those tests wait for the lock to lift before
 * they look at the result.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/ZTRAssetBaseViewController.h"
#include "common/components/ZTRButton.h"
#include "door/ZTRNewsViewController.h"
#include "links/ZTRScreenInputs.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRArticleAssetManager.h"
#include "model_managers/ZTRConditionalPromo.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "tests/app/links/LinkTestSupport.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;

namespace ztr::test {
namespace {

// The same slug serves as the first list item, the server's article path and the bookmark key, and
// these must agree for a load to find its story.
constexpr const char* kDoorActionsStorySlug = "harbor-footbridge-n1001";

// The door with the values a load would have left (its loading is the screen's own business).
class DoorActionsTestDoor : public ZTRNewsViewController {
public:
    // These setters write members the door inherits, which lets a test put a value in place
    // without running a load.
    void setContext(Value context) { trackingContext_ = std::move(context); }
    void setPromo(std::shared_ptr<ZTRConditionalPromo> promo) { conditionalPromo_ = std::move(promo); }
    void setMenuButton(std::shared_ptr<platform::UIBarButtonItem> button) { sidebarMenuButton_ = std::move(button); }
};

// An article or media post screen: what the door's segue sets on it.
class DoorActionsStoryScreen : public ZTRAssetBaseViewController, public ZTRStoryScreenInputs {
public:
    explicit DoorActionsStoryScreen(std::string name) : name_(std::move(name)) {}
    void setDoorType(const std::string& value) override { doorType = value; }
    void setBarTranslucent(bool value) override { barTranslucent = value; }
    std::string className() const override { return name_; }
    // Starts with a value no door uses, so a setter that was never called can be told from one
    // called with an empty string.
    std::string doorType = "(unset)";
    bool barTranslucent = false;

private:
    std::string name_;
};

// The on-demand player: every input the door gives it.
class DoorActionsPlayerScreen : public platform::UIViewController,
                                public ZTRLinkDestination,
                                public VODPlayerViewControllerInputs {
public:
    void setPID(const std::string& value) override { set.set("PID", value); }
    void setPermalink(const std::string& value) override { set.set("permalink", value); }
    void setVTitle(const std::string& value) override { set.set("vTitle", value); }
    void setSlug(const std::string& value) override { set.set("slug", value); }
    void setDoorType(const std::string& value) override { set.set("doorType", value); }
    // A missing value is stored as the text "(none)", so the record tells a call without a value
    // apart from no call at all.
    void setIs360(const Value& value) override { set.set("is360", value.isNone() ? Value("(none)") : value); }
    void setVidSeg(const Value& value) override { set.set("vidSeg", value); }
    void setContentType(const Value& value) override { set.set("contentType", value); }
    void setTopic(const Value& value) override { set.set("topic", value); }
    std::string className() const override { return "PlayerScreen"; }
    // Holds an entry for a setter once it has been called. Comparing the whole dictionary
    // therefore also proves that the remaining inputs were left alone.
    Value set = Value::dictionary();
};

class DoorActionsGalleryScreen : public platform::UIViewController,
                                 public ZTRLinkDestination,
                                 public ZTRGalleryScreenInputs {
public:
    void setSlug(const std::string& value) override { set.set("slug", value); }
    // Kept outside the dictionary so that a test can compare its identity with the door's list,
    // and so that the other inputs can be compared without it.
    void setPhotosList(const Value& value) override { photosList = value; }
    void setIndex(long value) override { set.set("index", value); }
    void setPhotoFileName(const Value& value) override {
        set.set("photoFileName", value.isNone() ? Value("(none)") : value);
    }
    std::string className() const override { return "GalleryScreen"; }
    Value set = Value::dictionary();
    Value photosList;
};

class NewsDoorActionsTest : public LinkTest {
protected:
    void SetUp() override {
        LinkTest::SetUp();
        platform::UIScreen::mainScreen()->setSize(375, 667);
        // Buttons refer to these items by index. The video has an empty slug and is known by its
        // media id, which is the case the bookmark key has to cope with. The show is the item
        // whose type has no asset to load.
        list = Value::array({
            Value::dictionary({{"typeName", "content_article"}, {"slug", kDoorActionsStorySlug}}),
            Value::dictionary({{"typeName", "content_gallery"}, {"slug", "frost-fair-g200"}}),
            Value::dictionary({{"typeName", "content_video"}, {"slug", ""}, {"videoPID", "mpx-77"}}),
            Value::dictionary({{"typeName", "content_show"}, {"slug", "quorrel-report-0115"}}),
        });
        showDoor();
    }

    // The door at the root of the front navigation, inside the reveal
    // container, as the shell shows it after a load. With no news type it
    // asks for no feed of its own.
    void showDoor() {
        door = std::make_shared<DoorActionsTestDoor>();
        door->setDoorType("latest");
        // Segues look for their screens in the storyboard the door came from, which is why the
        // messages below name ZTRNews.
        door->setStoryboardOrigin(std::make_shared<platform::UIStoryboard>("ZTRNews"), "News");
        // The door gets this very list and not a copy, so a later change to the fixture's list is
        // seen by the door as well.
        door->setLatestNewsListForTesting(list);
        front = platform::UINavigationController::withRootViewController(door);
        reveal =
            platform::RevealViewController::withRearAndFront(std::make_shared<platform::UIViewController>(), front);
        shellWindow = std::make_shared<platform::UIWindow>(platform::UIScreen::mainScreen()->bounds());
        // The reveal container is the window's root, and screens and alerts presented from the
        // door end up on it; that is where presented() looks.
        shellWindow->setRootViewController(reveal);
        shellWindow->makeKeyAndVisible();
        settle();
        auto spinner = door->spinner();
        // A door that comes without a spinner gets one, since busy() expects a running spinner
        // whenever the door is locked.
        if (!spinner) {
            spinner = std::make_shared<platform::UIActivityIndicatorView>();
            spinner->setTag(10);
            door->view()->addSubview(spinner);
        }
        // Starts the test from the idle state, whatever showing the door has set going.
        spinner->stopAnimating();
        // busy() reads this button without a null check, so there must be one.
        if (!door->sidebarMenuButton()) door->setMenuButton(std::make_shared<platform::UIBarButtonItem>());
    }

    // A row button carrying the given fields (the keys are the button's field names).
    static std::shared_ptr<ZTRButton> button(const Value& fields) {
        auto b = std::make_shared<ZTRButton>();
        // A field that is absent or not a string becomes an empty string, so a test names just the
        // fields its tap needs. The door then sees an empty value and not a null one.
        auto text = [&fields](const char* key) {
            return fields[key].isString() ? fields[key].string() : std::string();
        };
        b->setIndex(static_cast<long>(fields["index"].integerValue()));
        b->setContentType(text("contentType"));
        b->setSlug(text("slug"));
        b->setPlaceholder(text("placeholder"));
        b->setVideoPID(text("videoPID"));
        b->setPermalink(text("permalink"));
        b->setItemTitle(text("title"));
        b->setPromoImagePath(text("promoImagePath"));
        b->setIs360(text("is360"));
        return b;
    }

    // What the door (or, for the stores' own alerts, the shell) presents once its animation ran.
    template <class T>
    std::shared_ptr<T> presented() {
        // The time step lets the presenting animation end. The result is null both when nothing is
        // presented and when it is something of another type; asking for plain UIViewController
        // therefore proves that nothing is there at all.
        advance(1);
        return std::dynamic_pointer_cast<T>(reveal->presentedViewController());
    }
    void dismissPresented() {
        // Has to run between two presses in one test, or the next look would find the earlier
        // screen still up.
        if (reveal->presentedViewController()) reveal->dismissViewControllerAnimated(false);
        advance(1);
    }
    std::string topOfFront() {
        advance(1);
        return front->topViewController()->className();
    }
    bool busy() const {
        auto spinner = door->spinner();
        bool spinning = spinner && spinner->isAnimating();
        // Locked means that both the door's view and the menu button refuse touches; with just one
        // of them off this is false.
        bool locked = !door->view()->isUserInteractionEnabled() && !door->sidebarMenuButton()->isEnabled();
        // Checked on each call, so a wait that polls busy() also verifies that spinner and lock
        // change together throughout the load.
        EXPECT_EQ(spinning, locked) << "spinner and touch lock disagree";
        return locked;
    }
    static std::vector<platform::KitCall> actions(const std::string& name) {
        std::vector<platform::KitCall> found;
        // The recorder keeps calls in one log for the test, so clear it before a press when the
        // number of reports matters.
        for (const auto& call : platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackAction"))
            if (call.arguments[0] == Value(name)) found.push_back(call);
        return found;
    }
    // The door's context extended by an item's article and topic keys.
    Value expectedContext(const Value& itemContext) const {
        using Context = NSDictionary_ZTRAdobeAnalyticsContext;
        // The article keys are added to the door's context first, and the topic keys are then
        // added to that result.
        return Context::appendTopicContextFromContext(
            Context::appendArticleContextFromContext(doorContext, itemContext), itemContext);
    }
    static std::string imageName(const std::shared_ptr<ZTRButton>& b) {
        auto image = b->imageForState(platform::UIControlStateNormal);
        // A button whose icon was never set gives "(none)", which the failing bookmarks below rely
        // on to show that the icon was not touched.
        return image ? image->name() : "(none)";
    }

    Value list;
    Value doorContext = Value::dictionary({{"screenName", "/latest"}, {"pageType", "category_door"}});
    std::shared_ptr<DoorActionsTestDoor> door;
    std::shared_ptr<platform::UINavigationController> front;
    std::shared_ptr<platform::RevealViewController> reveal;
    std::shared_ptr<platform::UIWindow> shellWindow;
};

TEST_F(NewsDoorActionsTest, FullStoryTakesTheSegueOfItsTypeWithSlugDoorAndBar) {
    auto tap = button(Value::dictionary({{"contentType", "content_article"}, {"placeholder", kDoorActionsStorySlug}}));
    // Nothing registered yet: the tap changes nothing.
    door->fullStoryPressed(tap);
    // The first tap runs before the segues are registered, and the second with the segue but no
    // screen. Both must leave a log line and the door on top, so the order of these steps is part
    // of the test.
    EXPECT_TRUE(log->contains("Segue ArticleSegue is not available"));
    ZTRNewsViewController::registerActionSegues();
    door->fullStoryPressed(tap);
    EXPECT_TRUE(log->contains("Screen ZTRNews/ArticleAsset is not available"));
    EXPECT_EQ(topOfFront(), door->className());

    for (const char* identifier : {"ArticleAsset", "Mediapost"}) {
        std::string name = identifier;
        // The factory runs later, when a segue asks for the screen, so it keeps its own copy of
        // the name.
        platform::UIStoryboard::registerController(
            "ZTRNews", identifier, [name] { return std::make_shared<DoorActionsStoryScreen>(name + "Screen"); });
    }
    struct Case {
        const char* contentType;
        bool translucent;
        const char* screen;
    };
    // Just the media post type leads to the Mediapost screen; a gallery or an empty type falls
    // back to the article screen. The bar alternates between cases, so the article screen is seen
    // with it both translucent and opaque.
    for (const Case& c :
         {Case{"content_media_post", true, "MediapostScreen"}, Case{"content_article", false, "ArticleAssetScreen"},
          Case{"content_gallery", true, "ArticleAssetScreen"}, Case{"", false, "ArticleAssetScreen"}}) {
        SCOPED_TRACE(c.contentType);
        front->navigationBar()->setTranslucent(c.translucent);
        door->fullStoryPressed(
            button(Value::dictionary({{"contentType", c.contentType}, {"placeholder", "story-42"}})));
        // The type of the screen has to be right before the cast below is used, so a mismatch ends
        // the test here.
        ASSERT_EQ(topOfFront(), c.screen);
        auto story = std::dynamic_pointer_cast<DoorActionsStoryScreen>(front->topViewController());
        // The slug comes from the button's placeholder field; its slug field is empty in these
        // taps.
        EXPECT_EQ(story->slug(), "story-42");
        EXPECT_EQ(story->doorType, "latest");
        EXPECT_EQ(story->barTranslucent, c.translucent);
        // Goes back to the door, so that the next case's top screen can only come from its own
        // tap.
        front->popToRootViewControllerAnimated(false);
        advance(1);
    }
}

TEST_F(NewsDoorActionsTest, EveryVideoButtonPresentsThePlayerWithTheButtonsValues) {
    using Press = void (ZTRNewsViewController::*)(const std::shared_ptr<ZTRButton>&);
    auto tap = button(Value::dictionary({{"placeholder", "river-rescue"},
                                         {"videoPID", "mpx-5"},
                                         {"permalink", "https://www.ztrnews.example/videos/river-rescue"},
                                         {"title", "River rescue"},
                                         {"is360", "true"}}));
    door->playVideo(tap);
    // Without a registered player the tap leaves a log line and presents nothing.
    EXPECT_TRUE(log->contains("Screen VODPlayer/VODPlayerVC is not available"));
    EXPECT_FALSE(presented<platform::UIViewController>());

    platform::UIStoryboard::registerController("VODPlayer", "VODPlayerVC",
                                               [] { return std::make_shared<DoorActionsPlayerScreen>(); });
    // Four buttons, one outcome: the handlers are called through member pointers with the same
    // tap, so a handler that passes on different values fails alone.
    for (Press press : {&ZTRNewsViewController::videoPressed, &ZTRNewsViewController::inVideoPressed,
                        &ZTRNewsViewController::fullVideoPressed, &ZTRNewsViewController::playVideo}) {
        // Cleared for each handler; otherwise the first one's log lines would satisfy the checks
        // for the rest.
        log->clear();
        ((*door).*press)(tap);
        auto player = presented<DoorActionsPlayerScreen>();
        ASSERT_TRUE(player);
        // Equality with the whole record also shows that slug, door type, segment and topic are
        // not set on this path.
        EXPECT_EQ(player->set, Value::dictionary({{"PID", "mpx-5"},
                                                  {"permalink", "https://www.ztrnews.example/videos/river-rescue"},
                                                  {"vTitle", "River rescue"},
                                                  {"is360", "true"}}));
        EXPECT_TRUE(log->contains("[TRACE]"));
        EXPECT_TRUE(log->contains("Video: river-rescue with PID: "));
        dismissPresented();
    }
    // No check of the id on this path; a flag the button lacks stays none.
    door->playVideo(button(Value::dictionary({{"placeholder", "no-id"}})));
    auto player = presented<DoorActionsPlayerScreen>();
    ASSERT_TRUE(player);
    EXPECT_EQ(player->set["PID"], Value(""));
    // The button holds an empty string for the flag, and the door hands that on as no value.
    EXPECT_EQ(player->set["is360"], Value("(none)"));
}

TEST_F(NewsDoorActionsTest, AShowSegmentPlaysOnlyWithItsShowVideoId) {
    platform::UIStoryboard::registerController("VODPlayer", "VODPlayerVC",
                                               [] { return std::make_shared<DoorActionsPlayerScreen>(); });
    // Makes this a topic door, so the fixed door type expected below cannot come from the door's
    // own settings.
    door->setNewsType("topic");
    Value show = Value::dictionary({{"typeName", "content_show"},
                                    {"slug", "quorrel-report-0115"},
                                    {"topic", "quorrel_report"},
                                    {"is360", "false"},
                                    {"showMpxPublicId", "show-9"}});
    door->playShowSegment(show);
    auto player = presented<DoorActionsPlayerScreen>();
    ASSERT_TRUE(player);
    Value vidSeg = player->set["vidSeg"];
    EXPECT_EQ(vidSeg, show);
    // Equal content under another identity: the player gets a copy, so what it does to the segment
    // does not reach the door's item.
    EXPECT_NE(vidSeg.identity(), show.identity());
    // Taken out once checked, so the remaining inputs can be compared as one short dictionary.
    player->set.remove("vidSeg");
    // Always counted as the latest door's, even from a topic door.
    EXPECT_EQ(player->set, Value::dictionary({{"PID", "show-9"},
                                              {"doorType", "latest_door"},
                                              {"slug", "quorrel-report-0115"},
                                              {"is360", "false"},
                                              {"contentType", "content_show"},
                                              {"topic", "quorrel_report"}}));
    dismissPresented();

    // An empty string, no value and a number all count as no id. Each must end in the alert and
    // not in a player with an unusable id.
    for (const Value& id : {Value(""), Value(), Value(42)}) {
        SCOPED_TRACE(id.description());
        // Works on a copy, so that one id does not carry over into the next case.
        Value item = show.mutableCopy();
        item.set("showMpxPublicId", id);
        door->playShowSegment(item);
        auto alert = presented<platform::UIAlertController>();
        ASSERT_TRUE(alert);
        EXPECT_EQ(alert->title(), "Message");
        EXPECT_EQ(alert->message(), "Video not available. Please try again later.");
        ASSERT_EQ(alert->actions().size(), 1u);
        EXPECT_EQ(alert->actions()[0]->title(), "OK");
        EXPECT_EQ(alert->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
        dismissPresented();
    }
}

TEST_F(NewsDoorActionsTest, GalleriesAndCollectionsArePushedWithTheirInputs) {
    platform::UIStoryboard::registerController("ZTRPhotos", "Gallery",
                                               [] { return std::make_shared<DoorActionsGalleryScreen>(); });
    registerScreen("ZTRDeepStory", "DeepStory", "DeepStoryScreen");

    // The index matches the gallery's place in the list, and the gallery screen receives both the
    // index and the list.
    door->fullPhotoPressed(button(Value::dictionary({{"index", 1}, {"placeholder", "frost-fair-g200"}})));
    EXPECT_TRUE(log->contains("Photo slug: frost-fair-g200"));
    ASSERT_EQ(topOfFront(), "GalleryScreen");
    auto gallery = std::dynamic_pointer_cast<DoorActionsGalleryScreen>(front->topViewController());
    // A tap on the full gallery names no photo, so the file name arrives without a value.
    EXPECT_EQ(gallery->set,
              Value::dictionary({{"slug", "frost-fair-g200"}, {"index", 1}, {"photoFileName", "(none)"}}));
    // The gallery shares the door's list and does not get a copy of it.
    EXPECT_EQ(gallery->photosList.identity(), list.identity());

    // The photo strip's tap names the photo.
    door->navigateToGallary("frost-fair-g200", "p2.jpg", list, 1);
    ASSERT_EQ(topOfFront(), "GalleryScreen");
    gallery = std::dynamic_pointer_cast<DoorActionsGalleryScreen>(front->topViewController());
    EXPECT_EQ(gallery->set["photoFileName"], Value("p2.jpg"));

    door->indepthPressed(button(Value::dictionary({{"placeholder", "harbor-collection"}})));
    EXPECT_TRUE(log->contains("Deep story slug: harbor-collection"));
    ASSERT_EQ(topOfFront(), "DeepStoryScreen");
    EXPECT_EQ(std::dynamic_pointer_cast<RecordingLinkScreen>(front->topViewController())->set["slug"],
              Value("harbor-collection"));
    // Nothing was popped on the way: the door, two galleries and the deep story make four.
    EXPECT_EQ(front->viewControllers().size(), 4u);
}

TEST_F(NewsDoorActionsTest, TheConditionalPromoIsFollowedAsATappedLink) {
    registerScreen("ZTRNews", "ArticleAsset", "ArticleScreen");
    registerScreen("ZTRNews", "ExternalLink", "BrowserScreen");
    struct Case {
        const char* name;
        bool promo;
        const char* target;
        std::string front;
        std::string presented;
    };
    // A promo that is absent and a promo without a target both do nothing. An address on the site
    // becomes a pushed story, with the slug taken from the end of its path, while one elsewhere
    // opens the browser over the door, which stays on top of the front navigation.
    for (const Case& c : {Case{"no promo", false, nullptr, "DoorActionsTestDoor", "nothing"},
                          Case{"no target", true, nullptr, "DoorActionsTestDoor", "nothing"},
                          Case{"a story of the site", true, "https://www.ztrnews.example/news/harbor-footbridge-n1001",
                               "ArticleScreen harbor-footbridge-n1001", "nothing"},
                          Case{"another site", true, "https://other.example/offer", "DoorActionsTestDoor",
                               "BrowserScreen https://other.example/offer"}}) {
        SCOPED_TRACE(c.name);
        // A new door and container for each case, so a screen pushed or presented by the case
        // before cannot be mistaken for this one's.
        showDoor();
        std::shared_ptr<ZTRConditionalPromo> promo;
        if (c.promo) {
            promo = std::make_shared<ZTRConditionalPromo>();
            promo->setLabel(Value("ELECTION"));
            if (c.target) promo->setTargetUrl(platform::URL::parse(c.target));
        }
        door->setPromo(promo);
        door->openConditionalPromo();
        advance(1);
        // The door is recognised by its pointer and given a fixed name, so the table does not
        // depend on what its className() returns.
        std::string top =
            front->topViewController() == door ? "DoorActionsTestDoor" : front->topViewController()->className();
        if (auto screen = std::dynamic_pointer_cast<RecordingLinkScreen>(front->topViewController()))
            top += " " + screen->set["slug"].stringValue();
        EXPECT_EQ(top, c.front);
        auto shown = std::dynamic_pointer_cast<RecordingLinkScreen>(reveal->presentedViewController());
        // Anything presented that is not a recording screen also reads as "nothing" here.
        EXPECT_EQ(shown ? shown->className() + " " + shown->set["externalURL"].stringValue() : "nothing", c.presented);
    }
}

TEST_F(NewsDoorActionsTest, TheLiveChannelIsPresentedWhenItIsPartOfTheApp) {
    door->loadLivestreamVideo();
    EXPECT_TRUE(log->contains("Screen ZTRLivestream/LivestreamVC is not available"));
    EXPECT_FALSE(presented<platform::UIViewController>());
    registerScreen("ZTRLivestream", "LivestreamVC", "LiveScreen");
    // The same call as before now succeeds, so the screen is looked up at each tap and not once
    // when the door is made.
    door->loadLivestreamVideo();
    auto live = presented<RecordingLinkScreen>();
    ASSERT_TRUE(live);
    EXPECT_EQ(live->className(), "LiveScreen");
    // An empty record: the live screen is presented without any inputs.
    EXPECT_EQ(live->set, Value::dictionary());
}

TEST_F(NewsDoorActionsTest, EachBookmarkVariantTogglesUnderItsOwnKey) {
    // Just the story variant needs an answer from the server; the gallery and the video are stored
    // without a load.
    server.get(std::string("/api/v1/article/") + kDoorActionsStorySlug,
               Reply::fixture("app/managers/article_full.json", "application/json"));
    door->setContext(doorContext);
    using Press = void (ZTRNewsViewController::*)(const std::shared_ptr<ZTRButton>&);
    struct Case {
        const char* name;
        Press press;
        Value fields;
        // The name the bookmark is stored under. For the video that is the media id, because its
        // slug is empty.
        std::string key;
        bool loads;  // the item is loaded first, and the bookmark carries the contexts
    };
    const Case cases[] = {
        {"story", &ZTRNewsViewController::bookmarkPressed,
         Value::dictionary({{"index", 0}, {"contentType", "content_article"}, {"slug", kDoorActionsStorySlug}}),
         kDoorActionsStorySlug, true},
        {"gallery", &ZTRNewsViewController::photoBookmarkPressed,
         Value::dictionary({{"index", 1}, {"contentType", "content_gallery"}, {"slug", "frost-fair-g200"}}),
         "frost-fair-g200", false},
        {"video", &ZTRNewsViewController::videoBookmarkPressed,
         Value::dictionary({{"index", 2}, {"contentType", "content_video"}, {"slug", ""}, {"videoPID", "mpx-77"}}),
         "mpx-77", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tap = button(c.fields);
        // The second press depends on the first: the same button is pressed twice, and the
        // bookmark stored by the adding pass is what the removing pass takes away.
        for (bool adding : {true, false}) {
            SCOPED_TRACE(adding ? "add" : "remove");
            // Clears the calls of the pass before, so that exactly one report can be asked for
            // below.
            platform::KitRecorder::shared()->clear();
            ((*door).*(c.press))(tap);
            if (c.loads) {
                // The lock must be on as soon as the press returns, before the answer is in; a
                // second tap cannot get through during the load.
                EXPECT_TRUE(busy());
                ASSERT_TRUE(runUntil([&] { return !busy(); }));
            }
            EXPECT_FALSE(busy());
            EXPECT_EQ(ZTRUser::checkBookmark(c.key), adding);
            EXPECT_EQ(imageName(tap), adding ? "bookmarks-red-on-27x27-" : "bookmarks-red-27x27-");
            auto reports = actions(adding ? "trackBookmarkAdd" : "trackBookmarkRemove");
            ASSERT_EQ(reports.size(), 1u);
            // Read after the wait, because the load is what fills the manager's context. The
            // gallery and the video report no context.
            Value context =
                c.loads ? expectedContext(ZTRArticleAssetManager::sharedManager()->trackingContext()) : Value();
            if (c.loads) {
                // Guards the comparison below: without a real article id, two contexts that both
                // lack the item's keys would still be equal.
                EXPECT_TRUE(context["articleId"].isString());
            }
            // A report without a context may carry the action's name alone, so the second argument
            // is read only if it is there.
            EXPECT_EQ(reports[0].arguments.size() > 1 ? reports[0].arguments[1] : Value(), context);
        }
    }
    EXPECT_FALSE(presented<platform::UIAlertController>());
}

TEST_F(NewsDoorActionsTest, ABookmarkThatCannotBeStoredLeavesTheIconOff) {
    // A video without a media id names no file: the store answers NO with its alert.
    auto noId =
        button(Value::dictionary({{"index", 2}, {"contentType", "content_video"}, {"slug", ""}, {"videoPID", ""}}));
    door->videoBookmarkPressed(noId);
    auto alert = presented<platform::UIAlertController>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Error Message");
    EXPECT_EQ(alert->message(), "writeToFile failed");
    // No icon was ever set on this button, so a failed store must not touch it, not even to show
    // the "off" picture.
    EXPECT_EQ(imageName(noId), "(none)");
    EXPECT_FALSE(ZTRUser::checkBookmark(""));
    dismissPresented();

    // A story whose load fails: the request error, no change.
    list.arrayRef()[0].set("slug", "missing-story");
    auto story =
        button(Value::dictionary({{"index", 0}, {"contentType", "content_article"}, {"slug", "missing-story"}}));
    door->bookmarkPressed(story);
    // A failed load must lift the lock too, or the door would stay unusable; this wait would then
    // run out.
    ASSERT_TRUE(runUntil([&] { return !busy(); }));
    alert = presented<platform::UIAlertController>();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request Error");
    // The wording is left open and just has to be there, since it comes from the failed request.
    EXPECT_FALSE(alert->message().empty());
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
    EXPECT_FALSE(ZTRUser::checkBookmark("missing-story"));
    EXPECT_EQ(imageName(story), "(none)");
}

TEST_F(NewsDoorActionsTest, TheShareSheetCarriesTheButtonsValuesAndBothContexts) {
    server.get(std::string("/api/v1/article/") + kDoorActionsStorySlug,
               Reply::fixture("app/managers/article_full.json", "application/json"));
    door->setContext(doorContext);
    struct Case {
        const char* name;
        Value fields;
    };
    // The story also has a picture path, yet the sheet is expected to hold two items, the title
    // and the address; the picture is not among them.
    const Case cases[] = {
        {"a story", Value::dictionary({{"index", 0},
                                       {"contentType", "content_article"},
                                       {"permalink", "https://www.ztrnews.example/news/harbor"},
                                       {"title", "Harbor footbridge"},
                                       {"promoImagePath", "https://img.example/h.jpg"}})},
        // No asset type: the load fails at once and the sheet still opens.
        {"a show", Value::dictionary({{"index", 3},
                                      {"contentType", "content_show"},
                                      {"permalink", "https://www.ztrnews.example/shows/q"},
                                      {"title", "Quorrel Report"}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KitRecorder::shared()->clear();
        door->sharePressed(button(c.fields));
        // The sheet is looked for after the lock has lifted, as it opens once the load has ended,
        // whether that went well or not.
        ASSERT_TRUE(runUntil([&] { return !busy(); }));
        auto sheet = presented<platform::UIActivityViewController>();
        ASSERT_TRUE(sheet);
        ASSERT_EQ(sheet->activityItems().size(), 2u);
        EXPECT_EQ(sheet->activityItems()[0], c.fields["title"]);
        EXPECT_EQ(sheet->activityItems()[1].url().absoluteString(), c.fields["permalink"].string());
        // The show runs after the story, whose load went through the shared article manager. Its
        // report must still come without an item context, so what the manager holds from the story
        // must not leak into it.
        Value itemContext = c.fields["contentType"] == Value("content_article")
                                ? ZTRArticleAssetManager::sharedManager()->trackingContext()
                                : Value();
        auto reports = actions("trackSocialShareClick");
        ASSERT_EQ(reports.size(), 1u);
        // The share type is added last, on top of the door's context with the item's article and
        // topic keys.
        EXPECT_EQ(reports[0].arguments[1], NSDictionary_ZTRAdobeAnalyticsContext::appendSocialShareType(
                                               expectedContext(itemContext), Value("")));
        dismissPresented();
    }
}

}  // namespace
}  // namespace ztr::test
