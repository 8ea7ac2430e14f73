/*
 * Drives the search screens of phone and pad from the typed term to the opened result, against a
 * fake server and a headless window. A test first sets the server's answers, then types a term
 * into the entry screen through the fixture, which waits until a page view is recorded or an alert
 * appears and hands back the results screen. From there the tests tap rows, cards and filters, and
 * compare the recorded requests, the screen's own counters and the rendered text. The answers must
 * be in place before the search starts, because the first page is asked for as soon as the return
 * key is typed. The pad tests reuse the phone fixture with another idiom and screen size.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/components/ZTRFollowingView.h"
#include "common/utilities/ZTRDeviceUtility.h"
#include "links/ZTRLinkDestination.h"
#include "links/ZTRScreenInputs.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRPhotosManager.h"
#include "platform/foundation/Format.h"
#include "platform/kits/KitRecorder.h"
#include "platform/text/AttributedString.h"
#include "platform/ui/TextRenderer.h"
#include "platform/ui/UIActivityIndicatorView.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UITableViewCell.h"
#include "player/ZTRPlayerScreens.h"
#include "search/ZTRSearchResultsViewController.h"
#include "search/ZTRSearchScreens.h"
#include "search/ZTRSearchViewController.h"
#include "tests/app/PlayerInputsTestSupport.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::IndexPath;
using platform::Value;

namespace ztr::test {
namespace {

// Serves both as the route the fake server answers and as the filter that picks search requests
// out of everything recorded, so the two cannot drift apart.
constexpr const char* kSearchScreenPath = "/api/v1/search/";

// One result of the search service's answer.
std::string searchScreenResult(int number, const std::string& type, const std::string& title = {}) {
    // The number goes into the description, the slug and the video id as well as the default
    // title, so a test can tell which result was opened: number 2 gives result-2 and Vid2. Each
    // result carries a video id whatever its type.
    return platform::format(
        R"({"title":"%@","description":"About result %d.","typeName":"%@","slug":"result-%d",)"
        R"("datePublished":{"date":"2027-01-10 12:00:00","timezone":"UTC"},"topic":{"name":"World"},)"
        R"("quickView":{"files":{"data":{"mpxPublicId":"Vid%d"}}}})",
        title.empty() ? platform::format("Result %d", number) : title, number, type, number, number);
}

// A page of `count` results of one type, numbered from `first`.
std::string searchScreenPage(int first, const std::vector<std::pair<int, std::string>>& runs) {
    // Runs are laid out one after another with a single running number. With first 1 and runs of
    // 10 articles, 10 videos and 4 galleries, the articles are 1 to 10, the videos 11 to 20 and
    // the galleries 21 to 24.
    std::string data;
    int number = first;
    for (const auto& [count, type] : runs)
        for (int i = 0; i < count; ++i) {
            // The comma goes in front of each result but the first, so the array stays valid JSON
            // and no runs at all give an empty data array.
            if (!data.empty()) data += ",";
            data += searchScreenResult(number++, type);
        }
    return R"({"response":{"data":[)" + data + "]}}";
}

// A page of one 360-degree video result.
std::string searchScreenSpherePage() {
    // Splices the is360 field in right after the video id. The searched text must match what
    // searchScreenResult writes character for character: if that format changes, find returns npos
    // and replace throws out_of_range.
    std::string result = searchScreenResult(1, "content_video");
    std::string id = R"("mpxPublicId":"Vid1")";
    result.replace(result.find(id), id.size(), id + R"(,"is360":"360-mono")");
    return R"({"response":{"data":[)" + result + "]}}";
}

// What the player takes from a 360-degree video result, on either idiom.
void searchScreenExpectSphere(const std::shared_ptr<platform::UIViewController>& presented) {
    // A failed ASSERT leaves this helper, not the test that called it, so the caller still goes on
    // to dismiss the player.
    Value inputs = playerInputs(presented);
    ASSERT_TRUE(inputs.isDictionary());
    EXPECT_EQ(inputs["PID"], Value("Vid1"));
    EXPECT_EQ(inputs["is360"], Value("360-mono"));
    EXPECT_EQ(inputs["plays360"], Value(true));
}

// A screen another subsystem builds, as the search screens see it.
class SearchOpenedScreen : public platform::UIViewController,
                           public ZTRLinkDestination,
                           public ZTRGalleryScreenInputs {
public:
    // Stands in for article, player and gallery alike: each setter stores what the search screens
    // hand over, and a test reads the field that matters for its type.
    explicit SearchOpenedScreen(std::string name) : name(std::move(name)) {}
    void setSlug(const std::string& value) override { slug = value; }
    void setPID(const std::string& value) override { pid = value; }
    void setPhotosList(const Value& value) override { photosList = value; }
    void setIndex(long value) override { index = value; }
    std::string name, slug, pid;
    Value photosList;
    // Starts at -1 so that a gallery opened at index 0 can be told from one whose index was not
    // set.
    long index = -1;
};

// Holds the set-up and the steps shared by phone and pad. The navigation stack belongs to the most
// recent showEntry call, so a test that loops over cases gets a new stack for each search.
class SearchScreenTest : public ManagerTest {
protected:
    void SetUp() override {
        ManagerTest::SetUp();
        // Only the search screens and what a test registers exist.
        platform::UIStoryboard::removeAllForTesting();
        // Registration must follow the clearing, or the search screens would be wiped along with
        // the rest. Tests add the screens they want opened afterwards.
        ZTRSearchScreens::registerInStoryboards();
    }
    void TearDown() override {
        // The storyboard registry outlives the test object and its factories hold the recording
        // screens, so it is emptied before the base fixture takes its own state down.
        platform::UIStoryboard::removeAllForTesting();
        ManagerTest::TearDown();
    }

    // Answers each start index from the table; other starts get an empty page.
    void servePages(std::map<std::string, std::string> pages, int status = 200) {
        // The handler keeps its own copy of the table, since it runs long after this call has
        // returned. Tests call servePages again in the middle of a run to change what later
        // requests get.
        server.get(kSearchScreenPath, [pages, status](const RecordedRequest& request) {
            // The seven skipped characters are the length of "&start=", and the value runs up to
            // the next ampersand. In "&limit=24&start=024&q=sea" the key is 024. Table keys must
            // be spelled as on the wire, a 0 followed by the index: 0 is "00", 10 is "010" and 24
            // is "024".
            auto at = request.target.find("&start=");
            std::string start = request.target.substr(at + 7, request.target.find('&', at + 7) - at - 7);
            auto page = pages.find(start);
            // The status applies to listed and unlisted pages alike, so with 500 even a start that
            // has a page in the table fails.
            return Reply::json(page == pages.end() ? R"({"response":{"data":[]}})" : page->second, status);
        });
    }

    // Idiom, screen size and window frame have to agree before an entry screen is shown. The
    // user's device name is read last, when the idiom and the size are already those of the pad.
    void usePadScreen() {
        usePad();
        platform::UIScreen::mainScreen()->setSize(768, 1024);
        window->setFrame(platform::CGRectMake(0, 0, 768, 1024));
        ZTRUser::sharedUser()->setDeviceName(ZTRDeviceUtility::deviceName());
    }

    // The entry screen on a navigation stack in the key window.
    template <class Entry>
    std::shared_ptr<Entry> showEntry(bool pad) {
        // The storyboard and the identifier are both chosen by the pad flag. The flag does not
        // switch the idiom, so pad tests call usePadScreen first.
        auto storyboard = platform::UIStoryboard::storyboardWithName(pad ? ZTRSearchScreens::kStoryboardPad
                                                                         : ZTRSearchScreens::kStoryboardPhone);
        auto entry = std::dynamic_pointer_cast<Entry>(storyboard->instantiateViewControllerWithIdentifier(
            pad ? ZTRSearchScreens::kEntryIdentifierPad : ZTRSearchScreens::kEntryIdentifierPhone));
        // Replaces the stack of an earlier call. Checks on the top controller or on the stack
        // depth therefore concern the latest search alone.
        navigation = platform::UINavigationController::withRootViewController(entry);
        window->setRootViewController(navigation);
        advance(1);
        return entry;
    }

    // Types the term and the return key; the results screen once its first page is shown.
    template <class Results>
    std::shared_ptr<Results> search(const std::string& term, bool pad = false) {
        auto entry = showEntry<ZTRSearchViewController>(pad);
        // Counted once the entry screen is up and before the term is typed, so that nothing
        // recorded earlier is taken for the arrival of the results page.
        std::size_t before = pageViews();
        entry->searchTextView()->typeText(term);
        entry->searchTextView()->typeText("\n");
        advance(1);
        auto results = std::dynamic_pointer_cast<Results>(navigation->topViewController());
        // The top controller is of another class when no results screen was pushed. Returning null
        // here, before the wait, lets the caller's ASSERT_TRUE report it.
        if (!results) return nullptr;
        waitForPage(before);
        return results;
    }

    // Types the term while its first page waits at the server: the results screen, once it asked.
    template <class Results>
    std::shared_ptr<Results> searchHeld(const std::string& term, const std::string& page, bool pad = false) {
        // The answer is held back until the test calls server.release(), which makes the state
        // between request and answer observable. The reply is fixed and does not depend on the
        // start index.
        server.get(kSearchScreenPath, Reply::json(page).hold());
        auto entry = showEntry<ZTRSearchViewController>(pad);
        entry->searchTextView()->typeText(term + "\n");
        advance(1);
        auto results = std::dynamic_pointer_cast<Results>(navigation->topViewController());
        // Null means either that no results screen came up or that its request did not reach the
        // server. The caller still has to release the answer and wait for the page.
        return results && server.waitForHeld(1) ? results : nullptr;
    }

    // Runs until the screen's page arrived (a page view or an alert).
    void waitForPage(std::size_t pageViewsBefore) {
        // A page that fails records no page view, so the alert has to end the wait as well. An
        // alert that is still up would end it at once, which is why tests dismiss it before they
        // wait for another page.
        runUntil([&] {
            return pageViews() > pageViewsBefore || navigation->topViewController()->presentedViewController();
        });
        settle();
        advance(1);
    }

    // The recorder is shared and keeps counting through a test, so callers compare against an
    // earlier count and not against a fixed number.
    static std::size_t pageViews() { return platform::KitRecorder::shared()->count("MarketingAnalytics", "trackState"); }

    // Gives the query of each search request in the order sent, cut off in front of "&limit=" so
    // that tests compare limit, start, term and content type. Requests to other paths, such as the
    // photos feed, are left out.
    std::vector<std::string> searchTargets() const {
        std::vector<std::string> found;
        for (const auto& request : server.requests())
            if (request.path == kSearchScreenPath) found.push_back(request.target.substr(request.target.find("&limit=")));
        return found;
    }

    // The factory hands out the same object each time, so a test can compare the controller on
    // screen with the returned pointer and read the recorded inputs from it. Call it before the
    // tap that should open the screen.
    std::shared_ptr<SearchOpenedScreen> registerOpened(const std::string& storyboard, const std::string& identifier) {
        auto screen = std::make_shared<SearchOpenedScreen>(storyboard + "/" + identifier);
        platform::UIStoryboard::registerController(storyboard, identifier, [screen] { return screen; });
        return screen;
    }

    std::string screenText() { return platform::TextRenderer().render(window).text; }

    std::shared_ptr<platform::UINavigationController> navigation;
};

// ---- The phone ------------------------------------------------------------------------------

TEST_F(SearchScreenTest, TheReturnKeyOpensTheResultsForTheTermAsTyped) {
    // The space must be percent-encoded in the request while the screen shows the term as typed.
    // On the phone an empty term is searched too, with an empty q.
    struct Case {
        std::string term;
        std::string request;
    } cases[] = {
        {"red sea", "&limit=24&start=00&q=red%20sea"},
        {"", "&limit=24&start=00&q="},
    };
    for (const auto& c : cases) {
        servePages({{"00", searchScreenPage(1, {{3, "content_article"}})}});
        auto results = search<ZTRSearchResultsViewController>(c.term);
        ASSERT_TRUE(results) << c.term;
        EXPECT_EQ(results->searchParameter(), c.term);
        ASSERT_FALSE(searchTargets().empty());
        // Both cases run against the same recorded requests, so the last one belongs to the
        // current term.
        EXPECT_EQ(searchTargets().back(), c.request);
        auto line = results->searchResultView()->viewWithTagAs<platform::UILabel>(101);
        ASSERT_TRUE(line);
        EXPECT_EQ(line->text(), "Showing 3 results for: " + c.term);
    }
}

TEST_F(SearchScreenTest, ThePlaceholderLeavesWhileEditingAndComesBackOnAnEmptyField) {
    auto entry = showEntry<ZTRSearchViewController>(false);
    auto field = entry->searchTextView();
    EXPECT_EQ(field->text(), "");  // the field starts focused
    entry->dismissKeyboard();
    EXPECT_EQ(field->text(), ZTRSearchScreens::kPlaceholder);
    // The placeholder is real text in the field, so starting to type has to remove it first.
    // Otherwise the field would hold the placeholder with "tide" attached.
    field->typeText("tide");
    EXPECT_EQ(field->text(), "tide");
    EXPECT_TRUE(field->textColor()->isEqual(*platform::UIColor::blackColor()));
}

TEST_F(SearchScreenTest, RowsAndHeightsFollowTheResults) {
    // Long enough to wrap, so that its row must come out taller than the others: 119 against 77.
    std::string longTitle =
        "A very long headline about the harbour, the ferries, the fishing fleet and the storm that closed the coast "
        "road for a whole week in the middle of winter";
    std::string page = R"({"response":{"data":[)" + searchScreenResult(1, "content_article") + "," +
                       searchScreenResult(2, "content_video", longTitle) + "," +
                       searchScreenResult(3, "content_gallery") + "]}}";
    servePages({{"00", page}});
    auto results = search<ZTRSearchResultsViewController>("sea");
    ASSERT_TRUE(results);
    auto table = results->rundownTableView();
    // Three results make five rows: the header at 0, the results at 1 to 3 and Load More at 4.
    ASSERT_EQ(table->numberOfRowsInSection(0), 5);
    struct Row {
        long row;
        double height;
        bool typeLabelShown;
    } rows[] = {{0, 87, false}, {1, 77, false}, {2, 119, true}, {3, 77, true}, {4, 100, false}};
    for (const auto& r : rows) {
        EXPECT_EQ(results->heightForRowAtIndexPath(*table, IndexPath{0, r.row}), r.height) << r.row;
        // The header and Load More cells are measured but not searched for a type label, so their
        // last column in the table is not used. Among the results, the article is the one that
        // hides its label.
        if (r.row == 0 || r.row == 4) continue;
        auto cell = results->cellForRowAtIndexPath(*table, IndexPath{0, r.row});
        EXPECT_EQ(!cell->viewWithTag(110)->isHidden(), r.typeLabelShown) << r.row;
    }
    auto count = results->searchResultView()->viewWithTagAs<platform::UILabel>(101);
    EXPECT_EQ(count->text(), "Showing 3 results for: sea");
}

TEST_F(SearchScreenTest, TheFloatingHeaderFollowsTheHeaderCellTheTableLastHandedOut) {
    servePages({{"00", searchScreenPage(1, {{2, "content_article"}})}});
    auto results = search<ZTRSearchResultsViewController>("sea");
    ASSERT_TRUE(results);
    auto first = results->searchResultView();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->superview(), results->view());
    // Another header cell drops the floating header; it comes back 0.1 s later.
    auto stored = results->searchResultCell();
    // The table may hand back the cell it already gave out, so up to three requests are made until
    // a different one comes. Without a different cell the header would have no reason to be
    // rebuilt.
    std::shared_ptr<platform::UITableViewCell> other;
    for (int i = 0; i < 3 && (!other || other == stored); ++i)
        other = results->cellForRowAtIndexPath(*results->rundownTableView(), IndexPath{0, 0});
    ASSERT_NE(other, stored);
    EXPECT_TRUE(other->isHidden());
    EXPECT_FALSE(results->searchResultView());
    EXPECT_FALSE(first->superview());
    advance(ZTRSearchResultsViewController::kFloatingHeaderDelay);
    // The floating header is built anew and not moved over: it is another view, it follows the new
    // cell, and it has to show the count again without a new page arriving.
    ASSERT_TRUE(results->searchResultView());
    EXPECT_NE(results->searchResultView(), first);
    EXPECT_EQ(results->searchResultView()->followerView(), other);
    EXPECT_EQ(results->searchResultView()->viewWithTagAs<platform::UILabel>(101)->text(), "Showing 2 results for: sea");
}

TEST_F(SearchScreenTest, AnEmptyAnswerShowsTheHeaderWithoutALoadMoreRow) {
    servePages({});
    auto results = search<ZTRSearchResultsViewController>("nothing");
    ASSERT_TRUE(results);
    // The one row left is the header. Load More needs at least one result to go on from.
    EXPECT_EQ(results->rundownTableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(results->searchResultView()->viewWithTagAs<platform::UILabel>(101)->text(),
              "Showing 0 results for: nothing");
    // The newlines on both sides demand that the count and the term stand on one rendered line
    // with nothing else beside them.
    EXPECT_NE(screenText().find("\nShowing 0 results for: nothing\n"), std::string::npos) << screenText();
    EXPECT_EQ(screenText().find("Load More"), std::string::npos) << screenText();
}

// A failed first page leaves nothing to go on from: no Load More and no
// count, until the reader searches again.
TEST_F(SearchScreenTest, AFailedFirstPageOffersNoLoadMore) {
    servePages({}, 500);
    auto results = search<ZTRSearchResultsViewController>("qqzzxv");
    ASSERT_TRUE(results);
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(results->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request error");
    EXPECT_TRUE(alert->tapAction("OK"));
    advance(1);
    EXPECT_EQ(results->rundownTableView()->numberOfRowsInSection(0), 1);
    ASSERT_TRUE(results->searchResultView());
    // The header view exists but stays hidden, which keeps a misleading "Showing 0 results" off
    // the screen after a failure. An empty answer that succeeded does show its zero.
    EXPECT_TRUE(results->searchResultView()->isHidden());
    std::string text = screenText();
    EXPECT_EQ(text.find("Load More"), std::string::npos) << text;
    EXPECT_EQ(text.find("results for"), std::string::npos) << text;
}

// While the first page is on its way the screen says no count.
TEST_F(SearchScreenTest, NoCountShowsBeforeTheFirstPageComes) {
    auto results = searchHeld<ZTRSearchResultsViewController>("town", searchScreenPage(1, {{3, "content_article"}}));
    ASSERT_TRUE(results);
    advance(1);
    EXPECT_EQ(screenText().find("results for"), std::string::npos) << screenText();
    // Has to be counted before the release. If the page arrived first, its page view would already
    // be included and the wait would look for one more.
    std::size_t before = pageViews();
    server.release();
    waitForPage(before);
    EXPECT_NE(screenText().find("Showing 3 results for: town"), std::string::npos) << screenText();
}

TEST_F(SearchScreenTest, LoadMoreAppendsTheNextPageOnceAndReusedCellsShowTheirOwnType) {
    // Twelve pairs give 24 results with articles on the odd rows and videos on the even ones, so
    // neighbouring cells differ in whether the type label shows.
    std::vector<std::pair<int, std::string>> mixed;
    for (int i = 0; i < 12; ++i) {
        mixed.push_back({1, "content_article"});
        mixed.push_back({1, "content_video"});
    }
    servePages({{"00", searchScreenPage(1, mixed)}, {"024", searchScreenPage(25, {{24, "content_gallery"}})}});
    auto results = search<ZTRSearchResultsViewController>("sea");
    ASSERT_TRUE(results);
    auto table = results->rundownTableView();
    ASSERT_EQ(table->numberOfRowsInSection(0), 26);
    // Two taps while the page is on its way ask for it once.
    std::size_t before = pageViews();
    // Row 25 is Load More: the header takes row 0 and the 24 results take rows 1 to 24.
    table->select(IndexPath{0, 25});
    table->select(IndexPath{0, 25});
    waitForPage(before);
    EXPECT_EQ(searchTargets(), (std::vector<std::string>{"&limit=24&start=00&q=sea", "&limit=24&start=024&q=sea"}));
    EXPECT_EQ(results->rundownList().count(), 48u);
    EXPECT_EQ(results->searchStartIndex(), 48u);
    // 48 results plus the header and Load More make 50 rows. A second request for the same page
    // would show up here and in the start index as well.
    EXPECT_EQ(table->numberOfRowsInSection(0), 50);
    EXPECT_EQ(results->searchResultView()->viewWithTagAs<platform::UILabel>(101)->text(), "Showing 48 results for: sea");
    // Scrolling back to the top brings the first page's rows into view, where cells used for
    // galleries may be reused. A label left visible by a gallery would then appear on an article.
    table->setContentOffset({0, 0});
    advance(1);
    for (const auto& path : table->indexPathsForVisibleRows()) {
        if (path.row == 0 || path.row > 48) continue;
        // Rows up to 24 alternate and later rows are galleries. Row 3 is an article and hides the
        // label, row 4 is a video and shows it, and so does row 30, a gallery.
        bool article = path.row <= 24 && path.row % 2 == 1;
        EXPECT_EQ(table->cellForRowAtIndexPath(path)->viewWithTag(110)->isHidden(), article) << path.row;
    }
}

TEST_F(SearchScreenTest, AFailedPageKeepsTheListAndAsksTheSamePageAgain) {
    servePages({{"00", searchScreenPage(1, {{24, "content_article"}})}});
    auto results = search<ZTRSearchResultsViewController>("sea");
    ASSERT_TRUE(results);
    servePages({}, 500);
    std::size_t before = pageViews();
    results->rundownTableView()->select(IndexPath{0, 25});
    waitForPage(before);
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(results->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request error");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "OK");
    EXPECT_EQ(alert->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
    // A failure counts as no page view, and it moves neither the list nor the start index, so the
    // next tap asks for start 024 again.
    EXPECT_EQ(pageViews(), before);
    EXPECT_EQ(results->rundownList().count(), 24u);
    EXPECT_EQ(results->searchStartIndex(), 24u);
    EXPECT_EQ(results->rundownTableView()->numberOfRowsInSection(0), 26);
    // The alert has to go first, or the next waitForPage would see it and return before the
    // repeated page arrived. The old page view count still holds because the failure added none.
    results->dismissViewControllerAnimated(false);
    servePages({{"024", searchScreenPage(25, {{1, "content_article"}})}});
    results->rundownTableView()->select(IndexPath{0, 25});
    waitForPage(before);
    EXPECT_EQ(searchTargets().back(), "&limit=24&start=024&q=sea");
    EXPECT_EQ(results->rundownList().count(), 25u);
}

TEST_F(SearchScreenTest, AResultOpensTheScreenOfItsType) {
    auto article = registerOpened("ZTRNews", "ArticleAsset");
    auto player = registerOpened("VODPlayer", "VODPlayerVC");
    auto gallery = registerOpened("ZTRPhotos", "Gallery");
    // A gallery tap loads the photos feed before it opens anything, so the feed needs an answer
    // even though it is empty.
    server.get("/api/v1/photos/", Reply::json(R"({"response":{"data":[]}})"));
    servePages({{"00", searchScreenPage(1, {{1, "content_article"}, {1, "content_video"}, {1, "content_gallery"},
                                            {1, "content_media_post"}})}});
    auto results = search<ZTRSearchResultsViewController>("sea");
    ASSERT_TRUE(results);
    auto table = results->rundownTableView();

    table->select(IndexPath{0, 4});  // a media post: nothing
    advance(1);
    EXPECT_EQ(navigation->topViewController(), results);
    EXPECT_FALSE(results->presentedViewController());

    table->select(IndexPath{0, 1});
    advance(1);
    EXPECT_EQ(navigation->topViewController(), article);
    EXPECT_EQ(article->slug, "result-1");
    // Back to the results screen, so that the later checks on the stack start from entry and
    // results alone.
    navigation->popViewControllerAnimated(false);

    table->select(IndexPath{0, 2});
    advance(1);
    EXPECT_EQ(results->presentedViewController(), player);
    EXPECT_EQ(player->pid, "Vid2");
    results->dismissViewControllerAnimated(false);
    advance(1);

    // Two taps on a gallery push it once.
    table->select(IndexPath{0, 3});
    table->select(IndexPath{0, 3});
    // The gallery is pushed after the photos feed has answered, which takes longer than one fixed
    // step. The article and the player open without that wait.
    runUntil([&] { return navigation->topViewController() == gallery; });
    advance(1);
    EXPECT_EQ(gallery->slug, "result-3");
    // Entry, results and one gallery. A second push from the double tap would make it four.
    EXPECT_EQ(navigation->viewControllers().size(), 3u);
    // Missing from the (empty) photos feed: the result heads a list of its own.
    EXPECT_EQ(gallery->index, 0);
    ASSERT_EQ(gallery->photosList.count(), 1u);
    EXPECT_FALSE(gallery->photosList[0]["title"].isNone());
}

TEST_F(SearchScreenTest, AVideoResultPlaysAs360) {
    // Registers the real player screens instead of a recording one, so the check covers what the
    // player itself received from the result.
    ZTRPlayerScreens::registerInStoryboards();
    servePages({{"00", searchScreenSpherePage()}});
    auto results = search<ZTRSearchResultsViewController>("sphere");
    ASSERT_TRUE(results);
    results->rundownTableView()->select(IndexPath{0, 1});
    advance(1);
    searchScreenExpectSphere(results->presentedViewController());
    results->dismissViewControllerAnimated(false);
    advance(1);
}

TEST_F(SearchScreenTest, AFailedPhotosLoadAlertsAndLatchesGalleryTapsUntilTheScreenAppearsAgain) {
    auto gallery = registerOpened("ZTRPhotos", "Gallery");
    servePages({{"00", searchScreenPage(1, {{1, "content_gallery"}})}});
    auto results = search<ZTRSearchResultsViewController>("sea");
    ASSERT_TRUE(results);
    server.get("/api/v1/photos/", Reply::withStatus(500));
    auto table = results->rundownTableView();
    table->select(IndexPath{0, 1});
    runUntil([&] { return results->presentedViewController() != nullptr; });
    advance(1);
    auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(results->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Request error");
    EXPECT_FALSE(results->view()->viewWithTagAs<platform::UIActivityIndicatorView>(10)->isAnimating());
    results->dismissViewControllerAnimated(false);
    advance(1);
    // The count covers requests to all paths, so an unchanged number shows that the latched tap
    // asked neither the photos feed nor anything else. Dismissing the alert alone does not release
    // the latch.
    std::size_t asked = server.requests().size();
    table->select(IndexPath{0, 1});
    advance(1);
    EXPECT_EQ(server.requests().size(), asked);
    EXPECT_TRUE(results->galleryLatch());
    server.get("/api/v1/photos/", Reply::json(R"({"response":{"data":[]}})"));
    // Called by hand to play the screen's return. This clears the latch, and the next tap loads
    // the feed again and opens the gallery.
    results->viewWillAppear(false);
    table->select(IndexPath{0, 1});
    runUntil([&] { return navigation->topViewController() == gallery; });
    EXPECT_EQ(gallery->slug, "result-1");
}

TEST_F(SearchScreenTest, AScreenNotBuiltYetIsReportedAndNothingChanges) {
    servePages({{"00", searchScreenPage(1, {{1, "content_article"}})}});
    auto results = search<ZTRSearchResultsViewController>("sea");
    ASSERT_TRUE(results);
    // The fixture cleared the registry and this test registers no article screen, so the look-up
    // fails. The log line names storyboard and identifier, and the stack stays as it was.
    results->rundownTableView()->select(IndexPath{0, 1});
    advance(1);
    EXPECT_TRUE(log->contains("Screen ZTRNews/ArticleAsset is not available"));
    EXPECT_EQ(navigation->topViewController(), results);
}

TEST_F(SearchScreenTest, AGalleryOpensAtItsPlaceOrAtTheHeadOfACopy) {
    Value photos = json(R"([{"slug":"harbor","title":"Harbor"},{"slug":"birds","title":"Birds"}])");
    struct Case {
        const char* slug;
        long index;
        std::size_t count;
        const char* headTitle;
    } cases[] = {{"birds", 1, 2, "Harbor"}, {"missing", 0, 3, "Found Gallery"}};
    for (const auto& c : cases) {
        Value result = Value::dictionary({{"slug", c.slug}, {"title", "Found Gallery"}, {"subTitle", "sub"}});
        auto place = ZTRSearchScreens::galleryPlace(result, photos);
        EXPECT_EQ(place.index, c.index) << c.slug;
        EXPECT_EQ(place.photosList.count(), c.count) << c.slug;
        EXPECT_EQ(place.photosList[0]["title"], Value(c.headTitle)) << c.slug;
    }
    // The entry was put at the head of a copy. The caller's list must keep its 2 entries, or each
    // unmatched gallery would lengthen it.
    EXPECT_EQ(photos.count(), 2u);
    auto place = ZTRSearchScreens::galleryPlace(Value::dictionary({{"slug", "x"}, {"title", "T"}, {"subTitle", "S"}}), photos);
    // A result has no title6Plus of its own, so the new head entry takes it from title.
    EXPECT_EQ(place.photosList[0]["title6Plus"], Value("T"));
    EXPECT_EQ(place.photosList[0]["subTitle"], Value("S"));
}

TEST_F(SearchScreenTest, TheBarSlidesAwayAsTheListScrollsDown) {
    servePages({{"00", searchScreenPage(1, {{24, "content_article"}})}});
    auto results = search<ZTRSearchResultsViewController>("sea");
    ASSERT_TRUE(results);
    auto bar = navigation->navigationBar();
    auto table = results->rundownTableView();
    double h = bar->frame().size.height;
    table->setContentOffset({0, 30});
    // The bar rests at y 20 and moves up point for point with the scroll: an offset of 30 puts it
    // at -10.
    EXPECT_EQ(bar->frame().origin.y, 20 - 30);
    table->setContentOffset({0, table->contentSize().height});
    // However far the list scrolls, the bar stops at 21 - h, which leaves its lower edge at y 21.
    // For a bar 44 high that would be -23.
    EXPECT_EQ(bar->frame().origin.y, -(h - 21));
    table->setContentOffset({0, 0});
    EXPECT_EQ(bar->frame().origin.y, 20);
}

TEST_F(SearchScreenTest, TheMenuButtonInsetsFollowTheScreenWidth) {
    struct Case {
        double width;
        platform::UIEdgeInsets insets;
    } cases[] = {{414, {0, -20, 0, 29}}, {375, {0, -16, 0, 26}}, {320, {0, -16, 0, 26}}};
    for (const auto& c : cases) {
        // The width has to be set before the entry screen is built, as the insets are checked on
        // the new screen. Width 414 gets the wider insets, while 375 and 320 share the others.
        platform::UIScreen::mainScreen()->setSize(c.width, 736);
        auto entry = showEntry<ZTRSearchViewController>(false);
        EXPECT_EQ(entry->sidebarMenuButtonView()->imageEdgeInsets(), c.insets) << c.width;
    }
}

TEST_F(SearchScreenTest, TheResultsReadWellInTheTerminal) {
    servePages({{"00", searchScreenPage(1, {{2, "content_article"}})}});
    auto results = search<ZTRSearchResultsViewController>("red sea");
    ASSERT_TRUE(results);
    std::string text = screenText();
    // The count and the words searched read as one line.
    for (const char* shown : {"\nShowing 2 results for: red sea\n", "Result 1", "Result 2", "World", "Load More"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

// ---- The pad --------------------------------------------------------------------------------

class SearchScreenPadTest : public SearchScreenTest {
protected:
    // The storyboards are filled before the idiom changes to pad, and the pad screens are still
    // found, so registration covers both idioms.
    void SetUp() override {
        SearchScreenTest::SetUp();
        usePadScreen();
    }
    std::shared_ptr<ZTRSearchResultsViewController_iPad> searchPad(const std::string& term) {
        return search<ZTRSearchResultsViewController_iPad>(term, true);
    }
    // Presses the button through its control event and returns on a new page or an alert. An alert
    // from an earlier failure must be dismissed before calling it.
    void loadMore(const std::shared_ptr<ZTRSearchResultsViewController_iPad>& results) {
        std::size_t before = pageViews();
        results->btnLoadMore()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
        waitForPage(before);
    }
};

TEST_F(SearchScreenPadTest, FiltersShowTheirResultsAndLoadTheirOwnPages) {
    // The second page is keyed by "010", the number of videos in the first page. A filter that
    // sent the overall start of 24 would get an empty page.
    servePages({{"00", searchScreenPage(1, {{10, "content_article"}, {10, "content_video"}, {4, "content_gallery"}})},
                {"010", searchScreenPage(25, {{24, "content_video"}})}});
    auto results = searchPad("sea");
    ASSERT_TRUE(results);
    auto grid = results->searchResultsCollectionView();
    EXPECT_EQ(grid->numberOfItemsInSection(0), 24);
    EXPECT_EQ(results->resultsTitle()->text(), "24 results for sea");

    std::size_t asked = searchTargets().size();
    results->btnVideos()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 10);
    // Choosing a filter narrows what is already loaded and sends no request.
    EXPECT_EQ(searchTargets().size(), asked);

    loadMore(results);
    EXPECT_EQ(searchTargets().back(), "&limit=24&start=010&q=sea&contentType=video");
    EXPECT_EQ(grid->numberOfItemsInSection(0), 34);
    // The title counts all loaded results, 24 + 24, while the grid shows the 34 videos.
    EXPECT_EQ(results->resultsTitle()->text(), "48 results for sea");

    results->btlAll()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 48);
    // Each type keeps its own start next to the overall one. Type 0 is all, with 24 + 24 = 48, and
    // type 2 is videos, with 10 + 24 = 34.
    EXPECT_EQ(results->searchStartIndexByContentType(0), 48u);
    EXPECT_EQ(results->searchStartIndexByContentType(2), 34u);
}

TEST_F(SearchScreenPadTest, AnEmptyPageMovesNoStartButRenewsTheTitle) {
    servePages({{"00", searchScreenPage(1, {{2, "content_article"}, {1, "content_gallery"}})}});
    auto results = searchPad("sea");
    ASSERT_TRUE(results);
    // Blanked by hand so that the checks below can tell a renewed title and caption from ones left
    // over from the first page.
    results->resultsTitle()->setText("");
    results->btnArticles()->setTitle("");
    loadMore(results);
    // Two articles and one gallery give an overall start of 3. The empty page must leave each of
    // the three starts where it was.
    EXPECT_EQ(results->searchStartIndex(), 3u);
    EXPECT_EQ(results->searchStartIndexArticle(), 2u);
    EXPECT_EQ(results->searchStartIndexGallery(), 1u);
    EXPECT_EQ(results->resultsTitle()->text(), "3 results for sea");
    EXPECT_EQ(results->btnArticles()->titleForState(platform::UIControlStateNormal), "Articles");
    EXPECT_EQ(results->searchResultsCollectionView()->numberOfItemsInSection(0), 3);
}

TEST_F(SearchScreenPadTest, ASearchThatFindsNothingOffersNoLoadMore) {
    servePages({});
    auto results = searchPad("nothing");
    ASSERT_TRUE(results);
    EXPECT_EQ(results->resultsTitle()->text(), "0 results for nothing");
    EXPECT_EQ(screenText().find("Load More"), std::string::npos) << screenText();
}

// Load More shows once a page brought results, and stays after a later page
// failed; a failed first page leaves nothing to go on from.
TEST_F(SearchScreenPadTest, LoadMoreShowsOnceAPageBroughtResults) {
    struct Case {
        const char* name;
        int firstStatus;  // the first page's answer
        bool loadMoreAfterFirst;
    } cases[] = {
        {"a failed first page", 500, false},
        {"a first page with results", 200, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        servePages({{"00", searchScreenPage(1, {{2, "content_article"}})}}, c.firstStatus);
        auto results = searchPad("qqzzxv");
        ASSERT_TRUE(results);
        // An alert is up in the failing case alone. It has to be closed before the screen text is
        // read, and the case with results passes straight through.
        if (auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(results->presentedViewController())) {
            EXPECT_TRUE(alert->tapAction("OK"));
            advance(1);
        }
        EXPECT_EQ(screenText().find("Load More") != std::string::npos, c.loadMoreAfterFirst) << screenText();
        if (!c.loadMoreAfterFirst) continue;
        // A later page that fails keeps what came, Load More with it.
        servePages({}, 500);
        loadMore(results);
        auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(results->presentedViewController());
        ASSERT_TRUE(alert);
        EXPECT_TRUE(alert->tapAction("OK"));
        advance(1);
        EXPECT_EQ(results->resultsTitle()->text(), "2 results for qqzzxv");
        EXPECT_NE(screenText().find("Load More"), std::string::npos) << screenText();
    }
}

TEST_F(SearchScreenPadTest, TheSelectedFilterIsRedAndTheOthersGrey) {
    servePages({});
    auto results = searchPad("sea");
    ASSERT_TRUE(results);
    auto red = platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1);
    auto grey = platform::UIColor::colorWithRed(153 / 255.0, 153 / 255.0, 153 / 255.0, 1);
    // The order matters: the position in this list is compared with selectedRecordsType, so all is
    // 0, articles 1, videos 2 and galleries 3.
    std::vector<std::shared_ptr<platform::UIButton>> buttons = {results->btlAll(), results->btnArticles(),
                                                                 results->btnVideos(), results->btnGalleries()};
    for (std::size_t pressed = 0; pressed < buttons.size(); ++pressed) {
        buttons[pressed]->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
        EXPECT_EQ(results->selectedRecordsType(), static_cast<std::int32_t>(pressed));
        for (std::size_t i = 0; i < buttons.size(); ++i)
            EXPECT_TRUE(buttons[i]->titleColorForState(platform::UIControlStateNormal)->isEqual(i == pressed ? *red : *grey))
                << pressed << " " << i;
    }
}

TEST_F(SearchScreenPadTest, TheFirstPageIsAskedOnce) {
    auto results =
        searchHeld<ZTRSearchResultsViewController_iPad>("sea", searchScreenPage(1, {{1, "content_article"}}), true);
    ASSERT_TRUE(results);
    EXPECT_FALSE(results->btnLoadMore()->isEnabled());
    // The event is sent to the disabled button on purpose: while the first page is on its way it
    // must not lead to a second request.
    results->btnLoadMore()->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
    std::size_t before = pageViews();
    server.release();
    waitForPage(before);
    EXPECT_EQ(searchTargets().size(), 1u);
    EXPECT_EQ(results->searchResults().count(), 1u);
    EXPECT_TRUE(results->btnLoadMore()->isEnabled());
}

TEST_F(SearchScreenPadTest, ReturnOnBlanksDoesNothing) {
    auto entry = showEntry<ZTRSearchViewController>(true);
    entry->searchTextView()->typeText("   \n");
    advance(1);
    // Unlike the phone, which searches for an empty term, the pad stays on the entry screen, and
    // the return key adds no line break to the field.
    EXPECT_EQ(navigation->topViewController(), entry);
    EXPECT_EQ(entry->searchTextView()->text(), "   ");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(SearchScreenPadTest, CardsBannerAndTaps) {
    auto article = registerOpened("ZTRNews_iPad", "ArticleAsset_iPad");
    servePages({{"00", searchScreenPage(1, {{1, "content_article"}, {1, "content_media_post"}})}});
    auto results = searchPad("sea");
    ASSERT_TRUE(results);
    auto grid = results->searchResultsCollectionView();
    auto layout = grid->collectionViewLayout();
    // Two cards of 383.75 take 767.5 of the 768 points across in portrait. In landscape three of
    // 341 take 1023 of 1024.
    EXPECT_EQ(results->sizeForItemAtIndexPath(*grid, *layout, IndexPath{0, 0}), (platform::CGSize{383.75, 480}));
    // The card size follows the status bar orientation, since the screen size is left unchanged
    // here. The application object is shared, so portrait is put back afterwards.
    platform::UIApplication::sharedApplication()->setStatusBarOrientation(platform::UIInterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(results->sizeForItemAtIndexPath(*grid, *layout, IndexPath{0, 0}), (platform::CGSize{341, 423}));
    platform::UIApplication::sharedApplication()->setStatusBarOrientation(platform::UIInterfaceOrientation::Portrait);

    auto banners = platform::KitRecorder::shared()->calls("AdServing", "loadBanner");
    ASSERT_EQ(banners.size(), 1u);
    EXPECT_NE(platform::KitRecorder::describe(banners[0]).find("/7319/appaw-ztrnews/popular"), std::string::npos);
    EXPECT_NE(platform::KitRecorder::describe(banners[0]).find("300x250"), std::string::npos);
    // Reloading asks for the cells again. The banner must be kept and not loaded a second time.
    grid->reloadData();
    advance(1);
    EXPECT_EQ(platform::KitRecorder::shared()->calls("AdServing", "loadBanner").size(), 1u);

    grid->select(IndexPath{0, 1});  // a media post: nothing
    advance(1);
    EXPECT_EQ(navigation->topViewController(), results);
    grid->select(IndexPath{0, 0});
    advance(1);
    EXPECT_EQ(navigation->topViewController(), article);
    EXPECT_EQ(article->slug, "result-1");
}

TEST_F(SearchScreenPadTest, AVideoCardPlaysAs360) {
    ZTRPlayerScreens::registerInStoryboards();
    servePages({{"00", searchScreenSpherePage()}});
    auto results = searchPad("sphere");
    ASSERT_TRUE(results);
    // The grid has no header row, so the first result is item 0, where the phone's table has it at
    // row 1.
    results->searchResultsCollectionView()->select(IndexPath{0, 0});
    advance(1);
    searchScreenExpectSphere(results->presentedViewController());
    results->dismissViewControllerAnimated(false);
    advance(1);
}

TEST_F(SearchScreenPadTest, TheResultsReadWellInTheTerminal) {
    servePages({{"00", searchScreenPage(1, {{2, "content_video"}})}});
    auto results = searchPad("red sea");
    ASSERT_TRUE(results);
    std::string text = screenText();
    for (const char* shown : {"2 results for red sea", "All", "Videos", "Load More", "Result 1", "VIDEO"})
        EXPECT_NE(text.find(shown), std::string::npos) << shown << "\n" << text;
}

}  // namespace
}  // namespace ztr::test
