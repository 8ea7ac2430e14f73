#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bookmarks/ZTRBookMarkViewController_iPad.h"
#include "bookmarks/ZTRBookmarkScreens.h"
#include "bookmarks/ZTRBookmarkViewController.h"
#include "links/ZTRScreenInputs.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRArticleAssetManager.h"
#include "model_managers/ZTRArticleManager_iPad.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/KitRecorder.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/Reachability.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImage.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "tests/app/links/LinkTestSupport.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::IndexPath;
using platform::Value;

namespace ztr::test {
namespace bookmarkscreentests {

// A screen a bookmark opens, recording the player's and the pad story's inputs too.
class BookmarkOpened : public RecordingLinkScreen, public VODPlayerViewControllerInputs, public ZTRPadStoryScreenInputs {
public:
    using RecordingLinkScreen::RecordingLinkScreen;
    void setIs360(const Value& v) override { set.set("is360", v); }
    void setContentType(const Value& v) override { set.set("contentType", v); }
    void setTopic(const Value& v) override { set.set("topic", v); }
    void setOriginDoorType(const std::string& v) override { set.set("originDoorType", v); }
    void setOriginNewsType(const std::string& v) override { set.set("originNewsType", v); }
    void setOriginBarTranslucent(bool v) override { set.set("originBarTranslucent", v); }
    void setOriginBarColor(long v) override { set.set("originBarColor", v); }
};

class BookmarkScreenTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        ZTRBookmarkScreens::registerInStoryboards();
        for (auto [storyboard, identifier] : std::vector<std::pair<const char*, const char*>>{
                 {"ZTRNews", "ArticleAsset"}, {"ZTRNews", "Mediapost"}, {"ZTRPhotos", "Gallery"},
                 {"VODPlayer", "VODPlayerVC"}, {"ZTRNews_iPad", "ArticleAsset_iPad"},
                 {"ZTRNews_iPad", "MediapostAsset_iPad"}, {"ZTRPhotos_iPad", "GalleryAsset_iPad"}}) {
            std::string name = std::string(storyboard) + "/" + identifier;
            platform::UIStoryboard::registerController(storyboard, identifier,
                                                       [name] { return std::make_shared<BookmarkOpened>(name); });
        }
    }
    void TearDown() override {
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        platform::UIStoryboard::removeAllForTesting();
        ManagerTest::TearDown();
    }
    static void save(const std::string& slug, const std::string& type, Value extra = Value::dictionary()) {
        Value content = Value::dictionary({{"title", "Title of " + slug},
                                           {"typeName", type},
                                           {"publishedDateShort", "DEC 16"},
                                           {"topic", "Community"},
                                           {"body", "<p>stored</p>"}});
        for (const auto& [key, value] : extra.dictRef()) content.set(key, value);
        ASSERT_TRUE(ZTRUser::saveBookmarkFile(slug, content, Value()));
    }
    static std::vector<std::string> slugs() {
        std::vector<std::string> out;
        for (const Value& summary : ZTRUser::sharedUser()->bookmarks().arrayRef()) out.push_back(summary["slug"].stringValue());
        return out;
    }
    // The storyboard's navigation controller presented over the window's root.
    template <class Screen>
    std::shared_ptr<Screen> present(bool pad) {
        auto nav = std::dynamic_pointer_cast<platform::UINavigationController>(
            platform::UIStoryboard::storyboardWithName(pad ? ZTRBookmarkScreens::kStoryboardPad
                                                           : ZTRBookmarkScreens::kStoryboardPhone)
                ->instantiateViewControllerWithIdentifier(pad ? ZTRBookmarkScreens::kNavigationIdentifierPad
                                                              : ZTRBookmarkScreens::kNavigationIdentifierPhone));
        EXPECT_TRUE(nav);
        if (!nav) return nullptr;
        navigation = nav;
        root->presentViewController(nav, false);
        settle();
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }
    std::shared_ptr<BookmarkOpened> pushed() const {
        return std::dynamic_pointer_cast<BookmarkOpened>(navigation->topViewController());
    }
    static long pageViews() {
        return static_cast<long>(platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackState").size());
    }

    std::shared_ptr<platform::UINavigationController> navigation;
};

double bookmarkTestHeight(const Value& text) {
    auto styled = text.objectAs<platform::AttributedString>();
    if (!styled || styled->length() == 0) return 0;
    int options = platform::NSStringDrawingUsesLineFragmentOrigin | platform::NSStringDrawingUsesFontLeading;
    return styled->boundingRectWithSize({375 - 50, platform::CGFLOAT_MAX_SINGLE}, options).size.height;
}

// ---- iPhone ------------------------------------------------------------------------------------

TEST_F(BookmarkScreenTest, ThePhoneEditsTheUsersOwnArrayAndItsStyledTitlesArePersisted) {
    save("harbor-vote", "content_article");
    save("comet-map", "content_gallery");
    auto screen = present<ZTRBookmarkViewController>(false);
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->bookmarkItems().identity(), ZTRUser::sharedUser()->bookmarks().identity());
    Value first = screen->bookmarkItems()[0];
    auto title = first["title"].objectAs<platform::AttributedString>();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "Title of harbor-vote");
    ASSERT_TRUE(first["subTitle"].objectAs<platform::AttributedString>());
    auto table = screen->bookmarkTableView();
    EXPECT_EQ(*screen->heightForRowAtIndexPath(*table, {0, 0}),
              bookmarkTestHeight(first["title"]) + 30 + bookmarkTestHeight(first["subTitle"]));
    auto cell = table->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->viewWithTagAs<platform::UILabel>(ZTRBookmarkViewController::kTitleLabelTag)->attributedText()->string(),
              "Title of comet-map");

    // The next index write keeps the styled forms.
    ZTRUser::updateBookmark(ZTRUser::sharedUser()->bookmarks());
    ZTRUser::sharedUser()->setBookmarks(Value::array());
    ZTRUser::loadBookmark();
    EXPECT_TRUE(ZTRUser::sharedUser()->bookmarks()[1]["title"].objectAs<platform::AttributedString>());
}

TEST_F(BookmarkScreenTest, ThePhoneSwitchesEditingShowsTheEmptyLabelAndReportsOnlyWhenItReappears) {
    auto screen = present<ZTRBookmarkViewController>(false);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->emptyListLabel()->isHidden());
    EXPECT_EQ(pageViews(), 0);
    auto edit = screen->editButtonItem();
    EXPECT_EQ(edit->title(), "Edit");
    edit->tap();
    EXPECT_EQ(edit->title(), "Done");
    EXPECT_TRUE(screen->bookmarkTableView()->isEditing());
    edit->tap();
    EXPECT_EQ(edit->title(), "Edit");
    EXPECT_FALSE(screen->bookmarkTableView()->isEditing());

    // A bookmark kept elsewhere shows, styled, when the screen comes back.
    save("harbor-vote", "content_article");
    navigation->pushViewController(std::make_shared<platform::UIViewController>(), false);
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(pageViews(), 1);
    EXPECT_TRUE(screen->emptyListLabel()->isHidden());
    EXPECT_EQ(screen->bookmarkTableView()->numberOfRowsInSection(0), 1);
    EXPECT_TRUE(screen->bookmarkItems()[0]["title"].objectAs<platform::AttributedString>());
}

// The item's context comes first; overlapping deletions each take their own
// summary; a stored copy that cannot be removed keeps its row.
TEST_F(BookmarkScreenTest, ThePhoneDeletesTheSwipedSummaryAfterTheContextRequest) {
    save("harbor-vote", "content_article");
    save("show-night", "content_show");
    save("comet-map", "content_article");
    auto screen = present<ZTRBookmarkViewController>(false);
    ASSERT_TRUE(screen);
    auto table = screen->bookmarkTableView();
    EXPECT_TRUE(table->commitDelete({0, 2}));  // the article asks its feed first
    EXPECT_EQ(slugs().size(), 3u);
    EXPECT_TRUE(table->commitDelete({0, 1}));  // no request for a show: gone at once
    EXPECT_EQ(slugs(), (std::vector<std::string>{"harbor-vote", "comet-map"}));
    ASSERT_TRUE(runUntil([] { return slugs().size() == 1; }));
    EXPECT_EQ(slugs(), (std::vector<std::string>{"harbor-vote"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_FALSE(platform::files::exists(platform::files::join(platform::Sandbox::documents(), "BookmarkFolder/comet-map")));

    // A slug that cannot name a file: the removal fails and the row stays.
    ZTRUser::sharedUser()->bookmarks().push(
        Value::dictionary({{"title", "Odd"}, {"slug", "../odd"}, {"contentType", "content_show"}}));
    table->reloadData();
    EXPECT_TRUE(table->commitDelete({0, 1}));
    settle();
    auto shown = std::dynamic_pointer_cast<platform::UIAlertController>(navigation->presentedViewController());
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->message(), "removeItemAtPath failed");
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(slugs().size(), 2u);
}

// ---- iPad --------------------------------------------------------------------------------------

TEST_F(BookmarkScreenTest, ThePadMarksCardsCancelsAndTrashesTheMarkedOnesTogether) {
    usePad();
    for (const char* slug : {"a-one", "b-two", "c-three", "d-four"}) save(slug, "content_article");
    // A summary whose stored copy cannot be removed stays.
    ZTRUser::sharedUser()->bookmarks().push(Value::dictionary({{"title", "Odd"}, {"slug", "../odd"}}));
    auto screen = present<ZTRBookMarkViewController_iPad>(true);
    ASSERT_TRUE(screen);
    auto grid = screen->bookmarkCollection();
    EXPECT_EQ(screen->editBtnItem()->title(), "Select");
    EXPECT_EQ(*screen->sizeForItemAtIndexPath(*grid, *grid->collectionViewLayout(), {0, 0}), (platform::CGSize{383.75, 480}));

    screen->editBookmark();
    EXPECT_EQ(screen->editBtnItem()->title(), "Cancel");
    grid->select({0, 0});
    grid->select({0, 0});
    EXPECT_EQ(screen->indexSet(), (std::set<long>{0}));
    EXPECT_EQ(screen->trashButton()->currentImage()->displayName(), "bin-on-42x42-");
    screen->editBookmark();  // Cancel
    EXPECT_TRUE(screen->indexSet().empty());
    screen->deleteBookmark();
    EXPECT_EQ(slugs().size(), 5u);

    screen->editBookmark();
    for (long position : {1, 2, 4}) grid->select({0, position});
    EXPECT_EQ(screen->slugSet(), (std::set<std::string>{"b-two", "c-three", "../odd"}));
    screen->deleteBookmark();
    EXPECT_EQ(slugs(), (std::vector<std::string>{"a-one", "d-four", "../odd"}));
    EXPECT_EQ(screen->editBtnItem()->title(), "Select");
    EXPECT_EQ(screen->trashButton()->currentImage()->displayName(), "bin-off-42x42-");
    EXPECT_EQ(grid->numberOfItemsInSection(0), 3);
    EXPECT_EQ(pageViews(), 0);
}

// ---- Opening -----------------------------------------------------------------------------------

TEST_F(BookmarkScreenTest, ArticlesOpenFromTheirStoredCopyOnBothDevices) {
    for (bool pad : {false, true}) {
        for (bool reachable : {true, false}) {
            SCOPED_TRACE(std::string(pad ? "pad" : "phone") + (reachable ? " online" : " offline"));
            if (pad) usePad();
            ZTRUser::sharedUser()->setBookmarks(Value::array());
            save("harbor-vote", "content_article");
            platform::Reachability::setNetworkStatus(reachable ? platform::NetworkStatus::ReachableViaWiFi
                                                               : platform::NetworkStatus::NotReachable);
            std::shared_ptr<ZTRBaseArticleManager> manager;
            if (pad) manager = ZTRArticleManager_iPad::sharedManager();
            else manager = ZTRArticleAssetManager::sharedManager();
            manager->setServiceType(0);
            std::shared_ptr<platform::UIViewController> screen;
            if (pad) screen = present<ZTRBookMarkViewController_iPad>(true);
            else screen = present<ZTRBookmarkViewController>(false);
            ZTRBookmarkScreens::openBookmark(screen, ZTRUser::sharedUser()->bookmarks()[0], pad);
            settle();
            auto opened = pushed();
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->className(), pad ? "ZTRNews_iPad/ArticleAsset_iPad" : "ZTRNews/ArticleAsset");
            EXPECT_EQ(opened->set["slug"], Value("harbor-vote"));
            EXPECT_EQ(manager->serviceType(), reachable ? 0u : 1u);
            EXPECT_EQ(manager->asset()["body"], Value("<p>stored</p>"));

            // An unreadable copy: the store's alert, nothing opens, the manager as it was.
            navigation->popToRootViewControllerAnimated(false);
            manager->setServiceType(0);
            manager->setAsset(Value());
            std::filesystem::remove(platform::files::join(platform::Sandbox::documents(), "BookmarkFolder/harbor-vote"));
            ZTRBookmarkScreens::openBookmark(screen, ZTRUser::sharedUser()->bookmarks()[0], pad);
            settle();
            EXPECT_FALSE(pushed());
            EXPECT_EQ(manager->serviceType(), 0u);
            EXPECT_TRUE(manager->asset().isNone());
            auto shown = std::dynamic_pointer_cast<platform::UIAlertController>(navigation->presentedViewController());
            ASSERT_TRUE(shown);
            EXPECT_EQ(shown->message(), "readFile failed");
            root->dismissViewControllerAnimated(false);
            settle();
        }
    }
}

TEST_F(BookmarkScreenTest, OtherItemsOpenByTheirContentType) {
    struct Case {
        bool pad;
        const char* type;
        Value extra;
        const char* opened;  // nullptr: nothing opens
        Value expected;
        bool presented;
    };
    const Case cases[] = {
        {false, "content_video", Value::dictionary({{"permalink", "https://p"}, {"topic", "Science"}}), "VODPlayer/VODPlayerVC",
         Value::dictionary({{"PID", ""}, {"permalink", "https://p"}, {"doorType", "bookmark_door"}, {"slug", "item"},
                            {"contentType", "content_video"}, {"topic", "Science"}}),
         true},
        {false, "content_video", Value::dictionary({{"mpxPublicId", "Vid7"}}), "VODPlayer/VODPlayerVC",
         Value::dictionary({{"PID", "Vid7"}}), true},
        {false, "content_gallery", Value::dictionary(), "ZTRPhotos/Gallery", Value::dictionary({{"slug", "item"}}), false},
        {false, "content_media_post", Value::dictionary(), "ZTRNews/Mediapost", Value::dictionary({{"slug", "item"}}), false},
        {true, "content_media_post", Value::dictionary(), "ZTRNews_iPad/MediapostAsset_iPad",
         Value::dictionary({{"slug", "item"}, {"doorType", "tallybook"}, {"originDoorType", "bookmark"},
                            {"originNewsType", "feature"}, {"originBarColor", 2}}),
         false},
        {true, "content_gallery", Value::dictionary(), "ZTRPhotos_iPad/GalleryAsset_iPad", Value::dictionary({{"slug", "item"}}), false},
        {false, "content_show", Value::dictionary(), nullptr, Value::dictionary(), false},
        {true, "content_show", Value::dictionary(), nullptr, Value::dictionary(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pad ? "pad " : "phone ") + c.type);
        if (c.pad) usePad();
        ZTRUser::sharedUser()->setBookmarks(Value::array());
        std::filesystem::remove_all(platform::files::join(platform::Sandbox::documents(), "BookmarkFolder"));
        save("item", c.type, c.extra);
        std::shared_ptr<platform::UIViewController> screen;
        if (c.pad) screen = present<ZTRBookMarkViewController_iPad>(true);
        else screen = present<ZTRBookmarkViewController>(false);
        ZTRBookmarkScreens::openBookmark(screen, ZTRUser::sharedUser()->bookmarks()[0], c.pad);
        settle();
        auto opened = c.presented ? std::dynamic_pointer_cast<BookmarkOpened>(screen->presentedViewController()) : pushed();
        if (!c.opened) {
            EXPECT_FALSE(opened);
            EXPECT_FALSE(screen->presentedViewController());
        } else {
            ASSERT_TRUE(opened);
            EXPECT_EQ(opened->className(), c.opened);
            for (const auto& [key, value] : c.expected.dictRef()) EXPECT_EQ(opened->set[key], value) << key;
            EXPECT_TRUE(opened->set["vTitle"].isNone());
        }
        root->dismissViewControllerAnimated(false);
        settle();
    }
}

}  // namespace bookmarkscreentests
}  // namespace ztr::test
