// The sample feeds the local feed server serves to the app: each one, read
// through its manager, gives the display model its screen expects, so a
// feed file that drifts out of shape fails here rather than on screen.
#include <gtest/gtest.h>

#include "model_managers/DVRVideoModel.h"
#include "model_managers/ZTRBreakingNews.h"
#include "model_managers/ZTRBreakingNewsManager.h"
#include "model_managers/ZTRDeepStoryManager.h"
#include "model_managers/ZTRDeepStoryManager_iPad.h"
#include "model_managers/ZTRGalleryAssetManager.h"
#include "model_managers/ZTRLivestreamManager.h"
#include "model_managers/ZTRMediapostAssetManager.h"
#include "model_managers/ZTRSlugToPIdManager.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "platform/xml/XMLParser.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

// Feed files are read from disk and handed straight to each manager's serializeModel or
// updateModel, with no server in between, and the resulting model is compared with known values
// from the feed. The managers are shared objects that hold their last model, so the order of calls
// within a test matters: a first page goes in before a later one, and a new list must push out the
// old.
class SampleFeedsTest : public ManagerTest {
protected:
    static std::string sampleText(const std::string& name) {
        auto text = platform::files::read(std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/" + name);
        // The function returns a value, so a fatal assertion cannot be used here. A missing file
        // is reported by name and the caller goes on with empty text.
        EXPECT_TRUE(text) << "missing sample feed " << name;
        return text.value_or("");
    }
    static Value sample(const std::string& name) { return json(sampleText(name)); }
};

TEST_F(SampleFeedsTest, MediaPostGalleryAndVideoFeedsBuildTheirDictionaries) {
    auto mediaPost = ZTRMediapostAssetManager::sharedManager();
    mediaPost->serializeModel(sample("mediapost/tidewater-marathon-five-things-m4001.json"));
    Value post = mediaPost->mediaPost();
    ASSERT_TRUE(post.isDictionary());
    EXPECT_EQ(post["title"], Value("Tidewater Marathon: Five Things to Know"));
    EXPECT_EQ(post["collectionSlug"], Value("tidewater-marathon"));
    std::string body = post["bodyHTML"].stringValue();
    for (const char* part : {"crosses the Marrow River twice", "<h3>Road closures</h3>", "<h3>Where to watch</h3>",
                             "<div class=\"copyright\">"})
        EXPECT_NE(body.find(part), std::string::npos) << part;
    // The id is compared as a number, so a feed that turned it into the string "4001" would fail.
    EXPECT_EQ(mediaPost->trackingContext()["articleId"], Value(4001));

    auto gallery = ZTRGalleryAssetManager::sharedManager();
    gallery->serializeModel(sample("gallery/lantern-festival-orsett-square-g3001.json"));
    EXPECT_EQ(alert(), nullptr);
    Value photos = gallery->gallery()["items"];
    // The count is asserted before indexing, since the checks below reach for entry 2.
    ASSERT_EQ(photos.count(), 3u);
    EXPECT_FALSE(photos[0]["imgThumbPath"].isNone());
    EXPECT_TRUE(photos[2]["imgThumbPath"].isNone());  // its small image is empty
    EXPECT_EQ(gallery->gallery()["publishedDate"], Value("12:15 PM"));

    // Each file name is also the slug its feed must carry. Both go through the same manager, so
    // the second pass also shows that the first video's id has been replaced.
    for (const auto& [file, mediaId] : {std::pair{"early-snow-dusts-vellan-hills-v2001", "ZtrVid2001aBc"},
                                        std::pair{"inside-kestrel-point-observatory-v2003", "ZtrDemo0001"}}) {
        auto lookup = ZTRSlugToPIdManager::sharedManager();
        lookup->serializeModel(sample(std::string("video/") + file + ".json"));
        EXPECT_EQ(lookup->article()["mpxPublicId"], Value(mediaId)) << file;
        EXPECT_EQ(lookup->article()["slug"], Value(file));
    }
}

TEST_F(SampleFeedsTest, TheDeepStoryPagesFillBothForms) {
    auto phone = ZTRDeepStoryManager::sharedManager();
    phone->serializeModel(sample("deepstory/harbor-town-grows-phone-first.json"));
    // The first page builds the collection and the later page extends it, so the two calls cannot
    // change places. The ten items are the total after both.
    phone->updateModel(sample("deepstory/harbor-town-grows-phone-later.json"));
    Value items = phone->collection()["items"];
    ASSERT_EQ(items.count(), 10u);
    EXPECT_EQ(items[1]["videoPID"], Value("ZtrDs0002"));
    // Index 9 is the last of the ten. The type is spelled content_mediapost here, while the door's
    // list uses content_media_post, so code matching on the name has to tell them apart.
    EXPECT_EQ(items[9]["typeName"], Value("content_mediapost"));
    EXPECT_EQ(phone->trackingContext()["collectionName"], Value("Harbor Town Grows"));

    auto pad = ZTRDeepStoryManager_iPad::sharedManager();
    pad->serializeModel(sample("deepstory/harbor-town-grows-tablet-first.json"));
    pad->updateModel(sample("deepstory/harbor-town-grows-tablet-later.json"));
    Value story = pad->collection();
    // The tablet form keeps latest, highlights and info as separate lists instead of the phone's
    // single items list.
    EXPECT_EQ(story["latest"].count(), 11u);
    EXPECT_EQ(story["highlights"].count(), 5u);  // a later page's highlights are not added
    EXPECT_EQ(story["highlights"][1]["photoCount"], Value("11"));
    EXPECT_FALSE(story["info"][0]["promoImage_P"].stringValue().empty());
}

TEST_F(SampleFeedsTest, TheLiveListsAndTheTicker) {
    auto live = ZTRLivestreamManager::sharedManager();
    live->serializeModel(sample("live/live.json"));
    ASSERT_EQ(live->segmentList().count(), 1u);  // the two "comingup" entries are dropped
    EXPECT_EQ(live->segmentList()[0]["story_id"], Value("s-9001"));
    // Each call replaces the segment list: one entry and then three leaves three, where appending
    // would leave four.
    live->serializeModel(sample("live/latest.json"));
    ASSERT_EQ(live->segmentList().count(), 3u);
    EXPECT_EQ(live->segmentList()[2]["headlineshort"], Value("We'll Be Right Back"));
    EXPECT_FALSE(live->segmentList()[0]["airTime"].stringValue().empty());
    // The trending form takes a key along with the feed, and its entries are DVRVideoModel objects
    // where the live lists hold dictionaries.
    live->serializeModel(Value("trendingStream"), sample("live/trending.json"));
    ASSERT_EQ(live->segmentList().count(), 3u);
    auto record = live->segmentList()[0].objectAs<DVRVideoModel>();
    // The cast gives null for an entry of another type, so it is asserted before the fields are
    // read.
    ASSERT_TRUE(record);
    EXPECT_EQ(record->mpxID, Value("ZtrDvr7001"));
    EXPECT_EQ(record->segmentDuration, Value("205"));

    auto ticker = ZTRBreakingNewsManager::sharedManager();
    ticker->serializeModel(Value(std::make_shared<platform::XMLParser>(sampleText("breakingnews/ticker.xml"))));
    ASSERT_EQ(ticker->breakingNews().count(), 2u);
    EXPECT_EQ(ticker->breakingNews()[1].objectAs<ZTRBreakingNews>()->typeName, "ztrn");
    // The inactive feed goes in while two items are still held, which shows that it clears them as
    // well as setting active to the string "0".
    ticker->serializeModel(
        Value(std::make_shared<platform::XMLParser>(sampleText("breakingnews/ticker-inactive.xml"))));
    EXPECT_EQ(ticker->active(), Value("0"));
    EXPECT_EQ(ticker->breakingNews().count(), 0u);
}

}  // namespace
}  // namespace ztr::test
