/*
 * Runs the phone and pad bookmark lists from storage to screen: bookmarks are saved through
 * ZTRUser into the sandbox, the list is presented from its storyboard, and rows are then deleted
 * or opened. Results are read from the shared bookmark list, the files on disk, the alerts and the
 * recorded analytics calls. The screens a bookmark leads to are replaced by BookmarkOpened, which
 * keeps its inputs in one dictionary, so what openBookmark hands over can be compared by key.
 * present() has to come before pushed() and alertMessage(), because both read the navigation
 * controller it stores.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "bookmarks/ZTRBookMarkViewController_iPad.h"
#include "bookmarks/ZTRBookmarkScreens.h"
#include "bookmarks/ZTRBookmarkViewController.h"
#include "common/utilities/ZTRFontUtility.h"
#include "links/ZTRScreenInputs.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRArticleAssetManager.h"
#include "model_managers/ZTRArticleManager_iPad.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/kits/KitRecorder.h"
#include "platform/text/AttributeNames.h"
#include "platform/text/AttributedString.h"
#include "platform/text/Font.h"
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
    // The setters from here on write into the dictionary of the recording base, under the input's
    // own name. An input that was not handed over leaves no key, so a comparison of the whole
    // dictionary also catches inputs that should not have been set.
    void setIs360(const Value& v) override { set.set("is360", v); }
    void setContentType(const Value& v) override { set.set("contentType", v); }
    void setTopic(const Value& v) override { set.set("topic", v); }
    void setVidSeg(const Value& v) override { set.set("vidSeg", v); }
    void setPromoImagePath(const std::string& v) override { set.set("promoImagePath", v); }
    void setTopicSlug(const Value& v) override { set.set("topicSlug", v); }
    void setTopicPathSlug(const Value& v) override { set.set("topicPathSlug", v); }
    void setOriginDoorType(const std::string& v) override { set.set("originDoorType", v); }
    void setOriginNewsType(const std::string& v) override { set.set("originNewsType", v); }
    void setOriginBarTranslucent(bool v) override { set.set("originBarTranslucent", v); }
    void setOriginBarColor(long v) override { set.set("originBarColor", v); }
};

// Fixture for both devices. It starts in the phone layout; a pad test calls usePad() before it
// presents its screen.
class BookmarkScreenTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        ZTRBookmarkScreens::registerInStoryboards();
        // Storyboard and identifier pairs that openBookmark can lead to. The two are joined into
        // the recorder's class name, for example "ZTRNews/ArticleAsset", and the tests compare
        // that name to tell which destination was built.
        for (auto [storyboard, identifier] : std::vector<std::pair<const char*, const char*>>{
                 {"ZTRNews", "ArticleAsset"}, {"ZTRNews", "Mediapost"}, {"ZTRPhotos", "Gallery"},
                 {"VODPlayer", "VODPlayerVC"}, {"ZTRNews_iPad", "ArticleAsset_iPad"},
                 {"ZTRNews_iPad", "MediapostAsset_iPad"}, {"ZTRPhotos_iPad", "GalleryAsset_iPad"}}) {
            std::string name = std::string(storyboard) + "/" + identifier;
            // The factory runs long after this loop turn has ended, so it captures the name by
            // value; a reference would dangle.
            platform::UIStoryboard::registerController(storyboard, identifier,
                                                       [name] { return std::make_shared<BookmarkOpened>(name); });
        }
    }
    // Reachability and the storyboard registrations are shared by the whole process. Without the
    // reset, a test that ends offline, as the article test does in its last round, would leave the
    // next one offline too.
    void TearDown() override {
        platform::Reachability::setNetworkStatus(platform::NetworkStatus::ReachableViaWiFi);
        platform::UIStoryboard::removeAllForTesting();
        ManagerTest::TearDown();
    }
    // Stores one bookmark the way the app does, as a content file plus a summary in the shared
    // list. Keys in extra are applied last and win over the defaults: {"topic", "Science"}
    // replaces "Community". A failed ASSERT here ends this helper but not the calling test.
    static void save(const std::string& slug, const std::string& type, Value extra = Value::dictionary()) {
        Value content = Value::dictionary({{"title", "Title of " + slug},
                                           {"typeName", type},
                                           {"publishedDateShort", "DEC 16"},
                                           {"topic", "Community"},
                                           {"body", "<p>stored</p>"}});
        for (const auto& [key, value] : extra.dictRef()) content.set(key, value);
        ASSERT_TRUE(ZTRUser::saveBookmarkFile(slug, content, Value()));
    }
    // The slugs come in list order, so a comparison checks both which bookmarks are left and how
    // they are ordered.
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
        // EXPECT is used with an explicit return because ASSERT cannot be used in a function that
        // returns a value. Callers see a null screen and stop there.
        EXPECT_TRUE(nav);
        if (!nav) return nullptr;
        // Kept for pushed() and alertMessage(); a later present() in the same test replaces it.
        navigation = nav;
        root->presentViewController(nav, false);
        settle();
        // Null when the top controller is not a Screen, for instance when a phone type is asked
        // for with pad set to true.
        return std::dynamic_pointer_cast<Screen>(nav->topViewController());
    }
    // The message of the alert the navigation presents once the queue ran; empty when none.
    std::string alertMessage() {
        // Alerts are presented from queued work, so the queue has to run before the presented
        // controller is read.
        settle();
        auto shown = std::dynamic_pointer_cast<platform::UIAlertController>(navigation->presentedViewController());
        return shown ? shown->message() : "";
    }
    // Null while the list itself is on top, since the list is not a BookmarkOpened. Tests use that
    // to show that nothing opened.
    std::shared_ptr<BookmarkOpened> pushed() const {
        return std::dynamic_pointer_cast<BookmarkOpened>(navigation->topViewController());
    }
    static std::string itemPath(const std::string& slug) {
        return platform::files::join(platform::Sandbox::documents(), "BookmarkFolder/" + slug);
    }
    // The index file as a restart would read it; the shared list stays as it is.
    static Value storedIndex() {
        // The shared list is emptied before loading, so entries seen afterwards come from the load
        // and not from memory. The list that was there is then put back, which lets a test call
        // this while a screen is showing it.
        auto user = ZTRUser::sharedUser();
        Value shown = user->bookmarks();
        user->setBookmarks(Value::array());
        ZTRUser::loadBookmark();
        Value stored = user->bookmarks();
        user->setBookmarks(shown);
        return stored;
    }
    // The contexts "trackBookmarkRemove" was reported with.
    static std::vector<Value> removals() {
        // Picks the removal reports out of all recorded trackAction calls, in the order they were
        // made. The first argument is the action name and the second its context, which is none
        // when the removal had no item data.
        std::vector<Value> out;
        for (const auto& call : platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackAction"))
            if (call.arguments[0] == Value("trackBookmarkRemove")) out.push_back(call.arguments[1]);
        return out;
    }
    // Cast to a signed type so that the count can be compared with plain integer literals without
    // a sign mismatch.
    static long pageViews() {
        return static_cast<long>(platform::KitRecorder::shared()->calls("MarketingAnalytics", "trackState").size());
    }

    // Null until present() has run.
    std::shared_ptr<platform::UINavigationController> navigation;
};

// The styled text of a label in a row's cell.
std::shared_ptr<platform::AttributedString> bookmarkTestLabel(platform::UITableView& table, long row, long tag) {
    // Gives null when the row has no cell, when the cell has no label with that tag, or when the
    // label has no styled text. A caller that is not sure of the row asserts the result before
    // using it.
    auto cell = table.cellForRowAtIndexPath({0, row});
    auto label = cell ? cell->viewWithTagAs<platform::UILabel>(tag) : nullptr;
    return label ? label->attributedText() : nullptr;
}

// Measures a styled text in a box 325 wide (375 - 50) with practically unlimited height. Missing
// or empty text counts as 0, so it adds nothing to an expected row height.
double bookmarkTestHeight(const Value& text) {
    auto styled = text.objectAs<platform::AttributedString>();
    if (!styled || styled->length() == 0) return 0;
    int options = platform::NSStringDrawingUsesLineFragmentOrigin | platform::NSStringDrawingUsesFontLeading;
    return styled->boundingRectWithSize({375 - 50, platform::CGFLOAT_MAX_SINGLE}, options).size.height;
}

// ---- iPhone ------------------------------------------------------------------------------------

// The rows show styled texts, but the summaries stay as the store wrote
// them: the index once doubled in size with every row's styled title and
// sub-title, rewritten at each delete.
TEST_F(BookmarkScreenTest, ThePhoneShowsStyledTextsAndTheIndexKeepsWhatTheStoreWrote) {
    save("harbor-vote", "content_article");
    save("comet-map", "content_show");
    save("bakery-ten", "content_article");
    // Taken before the screen exists, so it holds what the store wrote and can later show whether
    // displaying the rows changed anything.
    Value stored = storedIndex();
    auto screen = present<ZTRBookmarkViewController>(false);
    ASSERT_TRUE(screen);
    // Identity, not equality: the screen works on the shared list itself. A styled text written
    // into one of its items would therefore end up in the index at the next write.
    EXPECT_EQ(screen->bookmarkItems().identity(), ZTRUser::sharedUser()->bookmarks().identity());
    auto table = screen->bookmarkTableView();
    auto title = bookmarkTestLabel(*table, 0, ZTRBookmarkViewController::kTitleLabelTag);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "Title of harbor-vote");
    auto font = title->attributesAtIndex(0).get(platform::NSFontAttributeName).objectAs<platform::Font>();
    ASSERT_TRUE(font);
    EXPECT_EQ(font->fontName(), "HelveticaNeue-Thin");
    auto subTitle = bookmarkTestLabel(*table, 0, ZTRBookmarkViewController::kSubTitleLabelTag);
    ASSERT_TRUE(subTitle);
    // Date and topic are each followed by five spaces, the last one included.
    EXPECT_EQ(subTitle->string(), "DEC 16     Community     ");
    // The expected height is the title's height plus 30 plus the sub-title's height, both measured
    // from the same styled texts the cell shows.
    EXPECT_EQ(*screen->heightForRowAtIndexPath(*table, {0, 0}),
              bookmarkTestHeight(Value(title)) + 30 + bookmarkTestHeight(Value(subTitle)));
    EXPECT_EQ(bookmarkTestLabel(*table, 1, ZTRBookmarkViewController::kTitleLabelTag)->string(), "Title of comet-map");
    // Read after the cells were built and the height was asked for, the steps that need the styled
    // title; the summary must still hold the plain string.
    EXPECT_EQ(ZTRUser::sharedUser()->bookmarks()[0]["title"], Value("Title of harbor-vote"));

    // A delete writes the summaries as they were saved.
    EXPECT_TRUE(table->commitDelete({0, 1}));
    // The same removal is made on the earlier snapshot. Taking row 1, comet-map, out of three
    // leaves harbor-vote and bakery-ten, and the index on disk must now equal exactly that.
    stored.removeAt(1);
    EXPECT_EQ(storedIndex(), stored);
    EXPECT_EQ(storedIndex()[1]["subTitle"], Value(""));
}

// Indexes written before held the styled forms; they still open.
TEST_F(BookmarkScreenTest, ThePhoneOpensAnIndexThatHoldsStyledTexts) {
    save("harbor-vote", "content_article");
    // This summary shares its storage with the entry in the shared list, so the two set() calls
    // below change what updateBookmark then writes.
    Value summary = ZTRUser::sharedUser()->bookmarks()[0];
    summary.set("title", Value(ZTRFontUtility::iphoneBookmarkTitle(Value("Title of harbor-vote"))));
    // Date and topic differ from the "DEC 16" and "Community" that save() stored. The "JAN 2" text
    // found in the cell later can therefore only have come from the styled form in the index.
    summary.set("subTitle", Value(ZTRFontUtility::iphoneBookmarkSubTitle(Value("JAN 2"), Value("Science"))));
    ZTRUser::updateBookmark(ZTRUser::sharedUser()->bookmarks());
    // Emptied first, so the screen works on styled texts that went through the file and not on the
    // objects still in memory.
    ZTRUser::sharedUser()->setBookmarks(Value::array());
    ZTRUser::loadBookmark();
    auto screen = present<ZTRBookmarkViewController>(false);
    ASSERT_TRUE(screen);
    auto table = screen->bookmarkTableView();
    EXPECT_EQ(bookmarkTestLabel(*table, 0, ZTRBookmarkViewController::kTitleLabelTag)->string(), "Title of harbor-vote");
    EXPECT_EQ(bookmarkTestLabel(*table, 0, ZTRBookmarkViewController::kSubTitleLabelTag)->string(),
              "JAN 2     Science     ");
    // Opening has to work from a summary with styled texts too; the slug in it is still a plain
    // string and finds the stored copy.
    ZTRBookmarkScreens::openBookmark(screen, ZTRUser::sharedUser()->bookmarks()[0], false);
    settle();
    ASSERT_TRUE(pushed());
    EXPECT_EQ(pushed()->set["slug"], Value("harbor-vote"));
}

TEST_F(BookmarkScreenTest, ThePhoneSwitchesEditingShowsTheEmptyLabelAndReportsOnlyWhenItReappears) {
    auto screen = present<ZTRBookmarkViewController>(false);
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->emptyListLabel()->isHidden());
    // The first appearance reports no page view. The count rises to 1 further down, after the
    // screen was covered and uncovered.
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
    // Pushing a blank controller and popping it again makes the list disappear and reappear, which
    // is what triggers the reload and the page view checked below.
    navigation->pushViewController(std::make_shared<platform::UIViewController>(), false);
    navigation->popViewControllerAnimated(false);
    settle();
    EXPECT_EQ(pageViews(), 1);
    EXPECT_TRUE(screen->emptyListLabel()->isHidden());
    EXPECT_EQ(screen->bookmarkTableView()->numberOfRowsInSection(0), 1);
    auto title = bookmarkTestLabel(*screen->bookmarkTableView(), 0, ZTRBookmarkViewController::kTitleLabelTag);
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), "Title of harbor-vote");
}

// The row went only when the item's feed had answered, to have the
// analytics context: with the feed hanging it stayed a minute, and a reader
// who quit meanwhile kept the bookmark.
TEST_F(BookmarkScreenTest, ThePhoneRemovesARowBeforeItsItemRequestAnswers) {
    // The reply is held at the server until release(), which gives the test a stretch of time in
    // which the delete was made but the item request is still open.
    server.get("/api/v1/article/comet-map", Reply::fixture("app/managers/article_full.json", "application/json").hold());
    save("harbor-vote", "content_article");
    save("show-night", "content_show");
    save("comet-map", "content_article");
    auto screen = present<ZTRBookmarkViewController>(false);
    ASSERT_TRUE(screen);
    auto table = screen->bookmarkTableView();
    // Drops calls recorded while the screen came up, so the removals counted below come from the
    // deletes in this test.
    platform::KitRecorder::shared()->clear();
    // Row 2 is comet-map, an article, the one whose feed is held. List, table, item file and index
    // are all checked before the server has answered.
    EXPECT_TRUE(table->commitDelete({0, 2}));
    EXPECT_EQ(slugs(), (std::vector<std::string>{"harbor-vote", "show-night"}));
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_FALSE(platform::files::exists(itemPath("comet-map")));
    EXPECT_EQ(storedIndex().count(), 2u);  // what a restart would read
    // Waiting until the request has reached the server proves that it was sent; the missing report
    // then means that the report waits for the answer.
    ASSERT_TRUE(runUntil([this] { return server.heldCount() == 1; }));
    EXPECT_TRUE(removals().empty());
    // The removal is reported with the item's context when it comes.
    server.release();
    ASSERT_TRUE(runUntil([] { return !removals().empty(); }));
    ASSERT_EQ(removals().size(), 1u);
    EXPECT_TRUE(removals()[0].isDictionary());
    // The reported context is the one the article manager holds once it has loaded the removed
    // item.
    EXPECT_EQ(removals()[0], ZTRArticleAssetManager::sharedManager()->trackingContext());

    // A type that has no request: reported at once, without a context.
    EXPECT_TRUE(table->commitDelete({0, 1}));
    EXPECT_EQ(slugs(), std::vector<std::string>{"harbor-vote"});
    ASSERT_EQ(removals().size(), 2u);
    EXPECT_TRUE(removals()[1].isNone());

    // A slug that cannot name a file: the removal fails and the row stays.
    ZTRUser::sharedUser()->bookmarks().push(
        Value::dictionary({{"title", "Odd"}, {"slug", "../odd"}, {"contentType", "content_show"}}));
    // The entry was pushed straight into the shared list, past save() and the screen, so the table
    // has to be told before row 1 exists for it.
    table->reloadData();
    // commitDelete gives true here as well, so its result does not tell whether the bookmark was
    // removed. The alert and the unchanged row count do.
    EXPECT_TRUE(table->commitDelete({0, 1}));
    EXPECT_EQ(alertMessage(), "removeItemAtPath failed");
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_EQ(slugs().size(), 2u);
    // The report is made for this removal too, which brings the count from two to three although
    // the row stayed.
    EXPECT_EQ(removals().size(), 3u);
}

// A removal whose index could not be written took the row away, and the
// bookmark was back after a restart.
TEST_F(BookmarkScreenTest, ThePhoneKeepsARowWhoseRemovalCannotBeStored) {
    save("harbor-vote", "content_show");
    save("comet-map", "content_show");
    std::string index = itemPath(ZTRUser::kBookmarkIndexFile);
    // The index file is replaced by a directory of the same name, so writing the index cannot
    // succeed. The file put inside keeps the directory from being removed as an empty one.
    std::filesystem::remove(index);
    std::filesystem::create_directory(index);
    ASSERT_TRUE(platform::files::writeAtomically(platform::files::join(index, "block"), "x"));
    auto screen = present<ZTRBookmarkViewController>(false);
    ASSERT_TRUE(screen);
    auto table = screen->bookmarkTableView();
    EXPECT_TRUE(table->commitDelete({0, 1}));
    EXPECT_EQ(alertMessage(), "writeToFile failed");
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    // Both slugs are back in their old order, and the item's own file is still there. List, table
    // and disk thus agree that nothing was removed.
    EXPECT_EQ(slugs(), (std::vector<std::string>{"harbor-vote", "comet-map"}));
    EXPECT_TRUE(platform::files::exists(itemPath("comet-map")));
}

// ---- iPad --------------------------------------------------------------------------------------

TEST_F(BookmarkScreenTest, ThePadMarksCardsCancelsAndTrashesTheMarkedOnesTogether) {
    // Has to come before present(), so that the screen is built and laid out for the pad.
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
    // Selecting the same card twice in edit mode marks it and leaves it marked; a second tap does
    // not take the mark away.
    grid->select({0, 0});
    grid->select({0, 0});
    EXPECT_EQ(screen->indexSet(), (std::set<long>{0}));
    EXPECT_EQ(screen->trashButton()->currentImage()->displayName(), "bin-on-42x42-");
    screen->editBookmark();  // Cancel
    EXPECT_TRUE(screen->indexSet().empty());
    // With no marks left after Cancel, the delete has nothing to work on and all five bookmarks
    // stay.
    screen->deleteBookmark();
    EXPECT_EQ(slugs().size(), 5u);

    screen->editBookmark();
    // The marks are positions in the list as it stands now. Removing them one by one without
    // adjusting would go wrong: once position 1 (b-two) is gone, position 2 is d-four and no
    // longer c-three.
    for (long position : {1, 2, 4}) grid->select({0, position});
    EXPECT_EQ(screen->slugSet(), (std::set<std::string>{"b-two", "c-three", "../odd"}));
    screen->deleteBookmark();
    // The two articles are gone, while "../odd" stays because its file could not be removed. It
    // moves from position 4 to 2, and the screen has left edit mode with no marks.
    EXPECT_EQ(slugs(), (std::vector<std::string>{"a-one", "d-four", "../odd"}));
    EXPECT_EQ(screen->editBtnItem()->title(), "Select");
    EXPECT_EQ(screen->trashButton()->currentImage()->displayName(), "bin-off-42x42-");
    EXPECT_EQ(grid->numberOfItemsInSection(0), 3);
    EXPECT_EQ(pageViews(), 0);
}

// ---- Opening -----------------------------------------------------------------------------------

TEST_F(BookmarkScreenTest, ArticlesOpenFromTheirStoredCopyOnBothDevices) {
    for (bool pad : {false, true}) {
        // Four rounds: each device online and offline. The phone comes first because usePad() is
        // not undone within the test.
        for (bool reachable : {true, false}) {
            SCOPED_TRACE(std::string(pad ? "pad" : "phone") + (reachable ? " online" : " offline"));
            if (pad) usePad();
            // Starts each round with an empty list, so entry 0 is the bookmark saved just below.
            ZTRUser::sharedUser()->setBookmarks(Value::array());
            save("harbor-vote", "content_article");
            platform::Reachability::setNetworkStatus(reachable ? platform::NetworkStatus::ReachableViaWiFi
                                                               : platform::NetworkStatus::NotReachable);
            // Each device has its own shared manager; the base type lets the checks below serve
            // both. The managers outlive a round, so the service type is set back to 0 before
            // opening.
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
            // Opening offline switches the manager to service type 1, while online it stays 0. The
            // stored body is handed to the manager in both cases.
            EXPECT_EQ(manager->serviceType(), reachable ? 0u : 1u);
            EXPECT_EQ(manager->asset()["body"], Value("<p>stored</p>"));

            // An unreadable copy: the store's alert, nothing opens, the manager as it was.
            navigation->popToRootViewControllerAnimated(false);
            // Service type and asset are cleared so that values left from the successful opening
            // are not mistaken for changes made by the failing one.
            manager->setServiceType(0);
            manager->setAsset(Value());
            // Removes the item's file but leaves its summary in the list, so the row can still be
            // opened and the failure comes from reading the copy.
            std::filesystem::remove(platform::files::join(platform::Sandbox::documents(), "BookmarkFolder/harbor-vote"));
            ZTRBookmarkScreens::openBookmark(screen, ZTRUser::sharedUser()->bookmarks()[0], pad);
            settle();
            EXPECT_FALSE(pushed());
            EXPECT_EQ(manager->serviceType(), 0u);
            EXPECT_TRUE(manager->asset().isNone());
            EXPECT_EQ(alertMessage(), "readFile failed");
            // Takes down the navigation controller together with its alert, so the next round can
            // present a new one over the root.
            root->dismissViewControllerAnimated(false);
            settle();
        }
    }
}

// Table test for the choice of destination by device and content type. Expected lists just the
// keys a case cares about; other inputs may be set as well.
TEST_F(BookmarkScreenTest, OtherItemsOpenByTheirContentType) {
    struct Case {
        bool pad;
        const char* type;
        Value extra;
        const char* opened;  // nullptr: nothing opens
        Value expected;
        // Videos are presented over the list, the other types are pushed onto the navigation
        // stack. This decides where the opened screen is looked for.
        bool presented;
    };
    // The two video cases differ in the stored keys: "mpxPublicId" with "Vid7" arrives at the
    // player as "PID". content_show has no destination on either device, so its cases expect
    // nothing to open.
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
        // Each case saves under the same slug "item", so both the shared list and the files of the
        // case before have to go first.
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
            // Both ways of opening are checked: nothing was pushed, and nothing, not even an
            // alert, was presented over the list.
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

// Unlike the table above, this compares the player's whole input dictionary, so an additional
// input fails the test too. The stored "mpxPublicId" arrives as "PID", and the stored headline
// must not be handed over at all.
TEST_F(BookmarkScreenTest, AVideoBookmarkHandsThePlayerEveryInputItCarriesAndNoOther) {
    save("tour-360", "content_video",
         Value::dictionary({{"mpxPublicId", "Vid360"}, {"permalink", "https://p/tour-360"}, {"is360", "1"},
                            {"topic", "Science"}, {"headline", "A tour"}}));
    auto screen = present<ZTRBookmarkViewController>(false);
    ZTRBookmarkScreens::openBookmark(screen, ZTRUser::sharedUser()->bookmarks()[0], false);
    settle();
    auto player = std::dynamic_pointer_cast<BookmarkOpened>(screen->presentedViewController());
    ASSERT_TRUE(player);
    EXPECT_EQ(player->className(), "VODPlayer/VODPlayerVC");
    EXPECT_EQ(player->set, Value::dictionary({{"PID", "Vid360"},
                                              {"permalink", "https://p/tour-360"},
                                              {"is360", "1"},
                                              {"doorType", "bookmark_door"},
                                              {"slug", "tour-360"},
                                              {"contentType", "content_video"},
                                              {"topic", "Science"}}))
        << player->set.description();
}

}  // namespace bookmarkscreentests
}  // namespace ztr::test
