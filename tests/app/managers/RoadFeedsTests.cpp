// The feeds of the reading road in the embedded default (fixtures/feeds):
// served at the manifest's own paths and read through the real managers,
// they give the door every kind of cell and every story screen its model,
// so a sample that drifts out of shape fails here rather than on screen.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "common/utilities/UIImage_ZTRNews.h"
#include "door/ZTRNewsViewController_Cells.h"
#include "door/ZTRNewsViewController_Rows.h"
#include "links/ZTRDeepLink.h"
#include "links/ZTRExternalLink.h"
#include "links/ZTRLinkTypes.h"
#include "model_managers/ZTRArticleAssetManager.h"
#include "model_managers/ZTRFeatureManager.h"
#include "model_managers/ZTRGalleryAssetManager.h"
#include "model_managers/ZTRLivestreamManager.h"
#include "model_managers/ZTRMediapostAssetManager.h"
#include "model_managers/ZTRSlugToPIdManager.h"
#include "model_managers/ZTRTopicManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/PropertyList.h"
#include "platform/foundation/StringUtils.h"
#include "platform/foundation/URL.h"
#include "platform/kits/AdServingKit.h"
#include "platform/ui/UIImage.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::Value;
using RoadCells = ZTRNewsViewController_Cells;
using RoadRows = ZTRNewsViewController_Rows;

namespace ztr::test {
namespace {

// Before each test the manifest becomes a set of routes on a test server, and the tests then load
// doors, stories, pictures and links through the app's managers and check what comes back. Served
// JSON has the address below swapped for the test server's own, so links found in a loaded feed
// lead back to the same routes. The managers are shared objects that keep the last load, so the
// promo flag is read only after a load and then handed to both the list and the door. The last
// test instead reads the feed files from disk, where the address is still unswapped.
constexpr const char* kRoadFeedsHost = "http://127.0.0.1:8765";

std::string roadFeedsDir() { return std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/"; }

// A missing key or a value that is not a string reads as an empty string, so the checks below can
// treat absent and empty alike and fail with a normal expectation.
std::string roadText(const Value& value) {
    const std::string* text = value.asString();
    return text ? *text : std::string();
}

// Every href of an HTML text, in order.
std::vector<std::string> roadLinks(const std::string& html) {
    // The iterator keeps a pointer to the expression, so it must outlive the loop; being static
    // also means it is compiled once. Only double-quoted href values are matched.
    static const std::regex href("href=\"([^\"]*)\"");
    std::vector<std::string> links;
    for (auto it = std::sregex_iterator(html.begin(), html.end(), href); it != std::sregex_iterator(); ++it)
        links.push_back((*it)[1].str());
    return links;
}

class RoadFeedsTest : public ListManagerTest {
protected:
    // The base class sets up first because the routes below are added to its server. A failed
    // assertion here stops the test body from running, so no test works on an empty manifest.
    void SetUp() override {
        ListManagerTest::SetUp();
        auto manifestText = platform::files::read(roadFeedsDir() + "manifest.json");
        ASSERT_TRUE(manifestText);
        manifest = json(*manifestText);
        for (const Value& entry : manifest.arrayRef()) {
            // Routes are made only for plain reads: an entry with no method counts as GET, and any
            // other method is passed over.
            if (!entry["method"].isNone() && entry["method"] != Value("GET")) continue;
            // An entry that sets a status, or names no file, has no ordinary body to serve and
            // gets no route.
            if (!entry["status"].isNone() || !entry["file"].isString()) continue;
            std::string file = entry["file"].stringValue();
            auto body = platform::files::read(roadFeedsDir() + file);
            // A file that cannot be read is skipped without a failure here; the gap shows only
            // when a test asks for that path.
            if (!body) continue;
            std::string target = entry["path"].stringValue();
            // The query is part of the registered target: path "/a" with query "page=2" is served
            // as "/a?page=2".
            if (entry["query"].isString()) target += "?" + entry["query"].stringValue();
            // The file's ending picks the content type. A file with any other ending gets no route
            // at all.
            if (file.ends_with(".png")) {
                server.get(target, Reply::text(*body, 200, "image/png"));
            } else if (file.ends_with(".html")) {
                server.get(target, Reply::text(*body, 200, "text/html"));
            } else if (file.ends_with(".json")) {
                // Links inside the feeds name the feed server's default address.
                server.get(target, Reply::json(platform::strings::replaceAll(*body, kRoadFeedsHost, server.baseURL())));
            }
        }
    }

    // The manifest's file for a GET of the path (any query), or "".
    std::string fileFor(const std::string& path) const {
        // The first entry for the path wins. Only entries that leave the method out are
        // considered, and the query plays no part, so a caller can ask with a bare path.
        for (const Value& entry : manifest.arrayRef())
            if (entry["path"] == Value(path) && entry["method"].isNone()) return roadText(entry["file"]);
        return "";
    }

    // The latest door's list as a load leaves it, with its placeholders.
    Value loadedLatestDoor(bool& hasConditionalPromo) {
        // The promo is asked for after the load because the manager fills it in while loading. The
        // flag goes out to the caller as well, since the door must be built with the same value as
        // the list for rows and cells to agree.
        auto loaded = load([](auto b) { ZTRFeatureManager::loadModel(std::string("latest"), b); });
        EXPECT_FALSE(loaded->error);
        EXPECT_FALSE(alert());
        hasConditionalPromo = ZTRFeatureManager::sharedManager()->conditionalPromo() != nullptr;
        return RoadRows::listWithPlaceholders(loaded->result, RoadRows::kFeatureNewsType, hasConditionalPromo);
    }

    Value manifest;
};

TEST_F(RoadFeedsTest, TheLatestDoorShowsEveryCellKind) {
    bool hasPromo = false;
    Value list = loadedLatestDoor(hasPromo);
    // The promo is required up front, because the conditional promo cell is among the kinds
    // expected below.
    ASSERT_TRUE(hasPromo);
    RoadCells::Door door(RoadRows::kFeatureNewsType, hasPromo);

    std::map<std::string, int> cells;
    // Each row is turned into a cell and tallied by identifier. A kind that never appears reads as
    // zero from the map, so the check after the loop names it.
    for (long row = 0; row < RoadRows::numberOfRows(list); ++row) {
        ++cells[RoadCells::cellForRow(list, row, door).identifier];
        EXPECT_GT(RoadCells::heightForRow(list, row, door), 0) << row;
    }
    for (const char* kind : {RoadCells::kHeaderCell, RoadCells::kLivestreamPromoCell, RoadCells::kConditionalPromoCell,
                             RoadCells::kAdCell, RoadCells::kPhotoCell, RoadCells::kPhotoLabelCell, RoadCells::kVideoCell,
                             RoadCells::kVideoLabelCell, RoadCells::kShowCell, RoadCells::kArticleCell,
                             RoadCells::kArticleLabelCell})
        EXPECT_GT(cells[kind], 0) << kind;
    // These row numbers count from zero and include the placeholders, so a change to where
    // placeholders go moves them even when the feed stays the same.
    EXPECT_EQ(RoadRows::promoRow(list), 3);
    EXPECT_EQ(RoadRows::typeNameForRow(list, 7), RoadRows::kConditionalTypeName);

    // The stories carry every key the cells read, and between them every variant.
    std::size_t stories = 0;
    std::set<std::string> variants, showTopics;
    for (const Value& item : list.arrayRef()) {
        std::string typeName = roadText(item["typeName"]);
        SCOPED_TRACE(item["slug"].description());
        if (typeName == RoadCells::kShowType) {
            showTopics.insert(roadText(item["topic"]));
            // A show cell is drawn in a style looked up by topic, so a topic without a style fails
            // here. Shows then leave the loop and are not counted as stories.
            EXPECT_TRUE(RoadCells::showStyleForTopic(roadText(item["topic"])));
            EXPECT_FALSE(roadText(item["showMpxPublicId"]).empty());
            continue;
        }
        if (item["textTitle"].isString()) continue;  // a placeholder
        ++stories;
        // Only absence fails: a key that is present but holds an empty string passes this check.
        for (const char* key : {"title", "subTitle", "quickView", "titleText", "slug", "permalink", "imagePath", "topic"})
            EXPECT_FALSE(item[key].isNone()) << key;
        EXPECT_TRUE(platform::URL::parse(roadText(item["imagePath"]))) << "imagePath";
        // The label is demanded only where the cell would draw one.
        if (RoadCells::isLabelled(item)) {
            EXPECT_FALSE(roadText(item["label"]).empty());
        }
        // One article can add two variants, since the video and collection flags are tested
        // separately. The flags are the string "YES", while is360 further down is a real boolean.
        if (item["articleVideo"] == Value("YES")) variants.insert("article with video");
        if (item["articleDepth"] == Value("YES")) variants.insert("article with collection");
        // Plain means both keys are absent. An article carrying "NO" in either one would not count
        // as plain.
        if (typeName == "content_article" && item["articleVideo"].isNone() && item["articleDepth"].isNone())
            variants.insert("plain article");
        if (typeName == "content_media_post") variants.insert("media post");
        if (item["videoDepth"] == Value("YES")) variants.insert("video with collection");
        if (typeName == RoadCells::kVideoType && item["is360"] == Value(true)) variants.insert("360 video");
        if (typeName == RoadCells::kVideoType) {
            EXPECT_FALSE(roadText(item["videoPID"]).empty());
        }
        if (typeName == RoadCells::kGalleryType) {
            // The photo list ends with an ad marker in place of a picture, so its count is one
            // more than the number of photos: three photos give four entries.
            const Value& photos = item["photos"];
            ASSERT_TRUE(photos.isArray());
            EXPECT_EQ(photos.at(photos.count() - 1), Value("Ad Goes Here"));
            if (item["photoDepth"] == Value("YES")) variants.insert("gallery with collection");
        }
    }
    EXPECT_GE(stories, 19u);
    // The sets must match exactly. Losing the last story of a variant fails the test, and so does
    // a show topic that is not listed below.
    EXPECT_EQ(variants, (std::set<std::string>{"article with video", "article with collection", "plain article",
                                               "media post", "video with collection", "360 video",
                                               "gallery with collection"}));
    EXPECT_EQ(showTopics, (std::set<std::string>{"dossary_files", "quorrel_report", "ztr_night_desk", "ztr_sun_row",
                                                 "capitol_table", "verandah_hour"}));
}

// Topics are found from the manifest, so a new topic entry is covered without a change here. For
// path "/api/v1/topic/sports" the slug is "sports", and the manager's first request must start
// with "/api/v1/topic/sports?".
TEST_F(RoadFeedsTest, EveryTopicOfTheManifestOpensItsDoorWhereTheManagerAsks) {
    std::size_t topics = 0;
    for (const Value& entry : manifest.arrayRef()) {
        std::string path = roadText(entry["path"]);
        const std::string prefix = "/api/v1/topic/";
        if (!path.starts_with(prefix)) continue;
        std::string slug = path.substr(prefix.size());
        SCOPED_TRACE(slug);
        ++topics;
        // Requests from the previous topic are dropped so that the first target belongs to this
        // load.
        server.clearRequests();
        auto loaded = load([slug](auto b) { ZTRTopicManager::loadModel(slug, b); });
        EXPECT_FALSE(loaded->error);
        ASSERT_GT(loaded->result.count(), 0u);
        // The feed itself, then the promo's picture when there is one.
        ASSERT_FALSE(targets().empty());
        EXPECT_TRUE(targets()[0].starts_with(path + "?")) << targets()[0];

        bool hasPromo = ZTRTopicManager::sharedManager()->conditionalPromo() != nullptr;
        Value list = RoadRows::listWithPlaceholders(loaded->result, "topic", hasPromo);
        RoadCells::Door door("topic", hasPromo);
        // Row 3 is shared by two promos: the conditional one takes it when the topic has one,
        // otherwise the livestream promo does.
        EXPECT_EQ(RoadCells::cellForRow(list, 3, door).identifier,
                  hasPromo ? RoadCells::kConditionalPromoCell : RoadCells::kLivestreamPromoCell);
        // The separate conditional row belongs to the latest door, where it is row 7; a topic's
        // list must not contain it even when it has a promo.
        for (long row = 0; row < RoadRows::numberOfRows(list); ++row)
            EXPECT_NE(RoadRows::typeNameForRow(list, row), RoadRows::kConditionalTypeName);
    }
    EXPECT_GE(topics, 2u);
}

TEST_F(RoadFeedsTest, EveryStoryOfTheLatestDoorOpensOnItsScreen) {
    bool hasPromo = false;
    Value list = loadedLatestDoor(hasPromo);
    auto settings = platform::plist::readFile(std::string(ZTR_SOURCE_DIR) + "/app/resources/Settings.plist");
    const std::string site = roadText(settings["LinkHosts"]["Site"]);
    // An empty site would be found in every host, and the internal link check below would then
    // pass for any address.
    ASSERT_FALSE(site.empty());

    // A body reads as the road needs it: a heading, a link that stays in the
    // app to a story we serve, and an outside link to a page we serve.
    auto checkBody = [&](const std::string& html) {
        EXPECT_NE(html.find("<p>"), std::string::npos);
        EXPECT_NE(html.find("<h3>"), std::string::npos);
        bool internal = false, external = false;
        for (const std::string& href : roadLinks(html)) {
            SCOPED_TRACE(href);
            auto link = ZTRDeepLink::parseWithURL(href, 0);
            // News links are tried before external ones, and a link of another type is ignored.
            // The body needs at least one of each of the two.
            if (auto news = std::dynamic_pointer_cast<ZTRNewsLink>(link)) {
                internal = true;
                // The host only has to contain the site, so a subdomain of it passes too.
                EXPECT_NE(platform::URL::parse(href)->host().find(site), std::string::npos);
                EXPECT_FALSE(fileFor("/api/v1/article/" + news->slug()).empty());
            } else if (std::dynamic_pointer_cast<ZTRExternalLink>(link)) {
                external = true;
                auto url = platform::URL::parse(href);
                ASSERT_TRUE(url);
                EXPECT_EQ(url->scheme(), "http");
                // The lookup uses the path alone, so the test server's changing address does not
                // matter.
                EXPECT_FALSE(fileFor(url->path()).empty());
            }
        }
        EXPECT_TRUE(internal);
        EXPECT_TRUE(external);
    };

    std::set<std::string> headers;
    // Shows and placeholders match no branch below and get only the alert check.
    for (const Value& item : list.arrayRef()) {
        std::string typeName = roadText(item["typeName"]);
        std::string slug = roadText(item["slug"]);
        SCOPED_TRACE(slug);
        if (typeName == "content_article") {
            auto loaded = load([slug](auto b) { ZTRArticleAssetManager::loadModel(slug, b); });
            ASSERT_FALSE(loaded->error);
            ASSERT_TRUE(loaded->result.isDictionary());
            EXPECT_EQ(loaded->result["titleText"], item["titleText"]);
            checkBody(roadText(loaded->result["body"]));
            // The header: video over photo.
            headers.insert(loaded->result["video"] != Value("NO") ? "video" : loaded->result["image"] != Value("NO") ? "photo" : "title");
        } else if (typeName == "content_media_post") {
            auto loaded = load([slug](auto b) { ZTRMediapostAssetManager::loadModel(slug, b); });
            ASSERT_FALSE(loaded->error);
            ASSERT_TRUE(loaded->result.isDictionary());
            checkBody(roadText(loaded->result["bodyHTML"]));
        } else if (typeName == RoadCells::kGalleryType) {
            auto loaded = load([slug](auto b) { ZTRGalleryAssetManager::loadModel(slug, b); });
            ASSERT_FALSE(loaded->error);
            // The gallery and video branches read the manager's own state after the load, not the
            // value handed to the callback.
            EXPECT_GT(ZTRGalleryAssetManager::sharedManager()->gallery()["items"].count(), 0u);
        } else if (typeName == RoadCells::kVideoType) {
            auto loaded = load([slug](auto b) { ZTRSlugToPIdManager::loadModel(slug, b); });
            ASSERT_FALSE(loaded->error);
            EXPECT_FALSE(roadText(ZTRSlugToPIdManager::sharedManager()->article()["mpxPublicId"]).empty());
        }
        EXPECT_FALSE(alert());
    }
    // A story with both video and image counts as video. One with neither would add "title" and
    // break the match, so every article here needs a picture or a video.
    EXPECT_EQ(headers, (std::set<std::string>{"video", "photo"}));
}

TEST_F(RoadFeedsTest, ThePromoBarTitleAndTheNativeAdImageAreServed) {
    auto live = load([](auto b) { ZTRLivestreamManager::loadModel(std::string("live"), b); });
    ASSERT_FALSE(live->error);
    bool titled = false;
    // One live entry with a short headline is enough to give the promo bar its title.
    for (const Value& item : live->result.arrayRef())
        titled = titled || (item["type"] == Value("live") && !roadText(item["headlineshort"]).empty());
    EXPECT_TRUE(titled);

    // The app's settings name the feed server's picture for the ad-serving stand-in's native ads.
    Value settings = platform::plist::readFile(std::string(ZTR_SOURCE_DIR) + "/app/resources/Settings.plist");
    std::string named =
        roadText(settings[platform::AdServingKit::kSettingsKey][platform::AdServingKit::kNativeAdImageKey]);
    // The prefix is checked first because the swap below does nothing without it, and the picture
    // would then be fetched from somewhere other than the test server.
    ASSERT_TRUE(named.starts_with(kRoadFeedsHost)) << named;
    std::string image = platform::strings::replaceAll(named, kRoadFeedsHost, server.baseURL());
    auto decoded = UIImage_ZTRNews::loadFromURL(image);
    ASSERT_TRUE(decoded);
    EXPECT_GT(decoded->size().width, 0);
}

TEST_F(RoadFeedsTest, EveryAddressOfTheFeedServerInTheFeedsIsServed) {
    // The captured path stops at a quote, a query, a fragment or a backslash, the last because
    // quotes inside JSON strings are escaped. "/pages/a.html?x=1" gives "/pages/a.html", which is
    // the form fileFor looks up.
    static const std::regex address(R"re(http://127\.0\.0\.1:8765(/[^"?#\\]*))re");
    // The set scans a file once even when several entries name it. Entries without a file add an
    // empty name, which the ending check skips.
    std::set<std::string> files;
    for (const Value& entry : manifest.arrayRef()) files.insert(roadText(entry["file"]));
    for (const std::string& file : files) {
        if (!file.ends_with(".json")) continue;
        auto text = platform::files::read(roadFeedsDir() + file);
        // A JSON file that the manifest names but the disk lacks fails here, whereas SetUp passes
        // over it.
        ASSERT_TRUE(text) << file;
        for (auto it = std::sregex_iterator(text->begin(), text->end(), address); it != std::sregex_iterator(); ++it)
            EXPECT_FALSE(fileFor((*it)[1].str()).empty()) << file << ": " << (*it)[0].str();
    }
}

}  // namespace
}  // namespace ztr::test
