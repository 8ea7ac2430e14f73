/*
 * Runs the list managers from request to rows against the sample feeds on disk. SetUp reads the
 * manifest and registers a reply on the loopback server for the entries it can serve, and the
 * tests then call loadModel as the program would. One table covers phone and pad managers with the
 * number of rows expected from each feed; a second test follows the promo that the topic manager
 * keeps between loads. A change to a sample feed that adds or drops a row has to be matched in the
 * table.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model_managers/ZTRFeatureManager.h"
#include "model_managers/ZTRFeatureManager_iPad.h"
#include "model_managers/ZTRInDepthManager.h"
#include "model_managers/ZTRInDepthManager_iPad.h"
#include "model_managers/ZTRPhotosManager.h"
#include "model_managers/ZTRPopularManager.h"
#include "model_managers/ZTRShowsManager.h"
#include "model_managers/ZTRTallybookSubTopicManager.h"
#include "model_managers/ZTRTallybookSubTopicManager_iPad.h"
#include "model_managers/ZTRTopicManager.h"
#include "model_managers/ZTRTopicManager_iPad.h"
#include "model_managers/ZTRVideosManager.h"
#include "model_managers/ZTRVideosManager_iPad.h"
#include "platform/foundation/FileManager.h"
#include "platform/foundation/StringUtils.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIImage.h"
#include "tests/app/managers/ZTRListManagersTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

// The sample feeds the local feed server serves (the program's embedded
// default), served here by the loopback server at the manifest's own paths,
// and loaded by every list manager through its service: each feed builds
// without a feed error into the rows it was written to give.
class ZTRSampleFeedsListManagerTest : public ListManagerTest {
protected:
    // The base set-up comes first, since the loop below registers replies on the fixture's server
    // and puts its base URL into the feeds. A failed assertion here ends SetUp and keeps the test
    // body from running.
    void SetUp() override {
        ListManagerTest::SetUp();
        const std::string feeds = std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds/";
        auto manifestText = platform::files::read(feeds + "manifest.json");
        ASSERT_TRUE(manifestText);
        Value manifest = json(*manifestText);
        // An entry without a method counts as a GET.
        for (const Value& entry : manifest.arrayRef()) {
            // Plain answers only; the feed-server tests check the manifest as a whole.
            if (!entry["method"].isNone() && entry["method"] != Value("GET")) continue;
            // Entries with a status of their own are left out, whatever the status is, and so are
            // those that name no file.
            if (!entry["status"].isNone() || !entry["file"].isString()) continue;
            std::string file = entry["file"].stringValue();
            auto body = platform::files::read(feeds + file);
            // An unreadable file is passed over without a failure here; a load that needs it finds
            // no reply registered for its path.
            if (!body) continue;
            std::string target = entry["path"].stringValue();
            // The query becomes part of the registered target, so two entries may share a path and
            // differ in their query.
            if (entry["query"].isString()) target += "?" + entry["query"].stringValue();
            if (file.ends_with(".png")) {
                // Picture bytes are served untouched, while JSON text has its links rewritten
                // first. Files with other endings get no reply.
                server.get(target, Reply::text(*body, 200, "image/png"));
            } else if (file.ends_with(".json")) {
                // Links inside the feeds name the feed server's default address.
                server.get(target, Reply::json(platform::strings::replaceAll(*body, "http://127.0.0.1:8765",
                                                                             server.baseURL())));
            }
        }
    }
};

TEST_F(ZTRSampleFeedsListManagerTest, EverySampleFeedBuildsItsRows) {
    using Load = std::function<void(ZTRModelManager::Block)>;
    using Count = std::function<std::size_t(const Value& result)>;
    // The loads hand back two shapes: a flat list, counted whole, or a dictionary of lists, of
    // which "main" is counted. The pad flag does not decide which, as the pad videos and in-depth
    // managers give flat lists too.
    const Count listCount = [](const Value& list) { return list.count(); };
    const Count mainCount = [](const Value& lists) { return lists["main"].count(); };
    struct Case {
        const char* name;
        bool pad;
        Load load;
        Count count;
        std::size_t rows;
    } cases[] = {
        // 15 main stories, 4 editorial picks and 6 shows.
        {"feature", false, [](auto b) { ZTRFeatureManager::loadModel(std::string("latest"), b); }, listCount, 25},
        {"feature pad", true, [](auto b) { ZTRFeatureManager_iPad::loadModel(std::string("latest"), b); }, mainCount, 15},
        {"topic us", false, [](auto b) { ZTRTopicManager::loadModel(std::string("us"), b); }, listCount, 10},
        {"topic politics", false, [](auto b) { ZTRTopicManager::loadModel(std::string("politics"), b); }, listCount, 7},
        {"topic pad", true, [](auto b) { ZTRTopicManager_iPad::loadModel(std::string("us"), b); }, mainCount, 8},
        {"sub-topic", false, [](auto b) { ZTRTallybookSubTopicManager::loadModel(std::string("markets"), b); },
         listCount, 6},
        {"sub-topic pad", true,
         [](auto b) { ZTRTallybookSubTopicManager_iPad::loadModel(std::string("markets"), b); }, mainCount, 6},
        // Three headers and five stories in each section.
        {"popular", false, [](auto b) { ZTRPopularManager::loadModel(std::nullopt, b); }, listCount, 18},
        // The last video has no media id and still gets its row.
        {"videos", false, [](auto b) { ZTRVideosManager::loadModel(std::nullopt, b); }, listCount, 7},
        {"videos pad", true, [](auto b) { ZTRVideosManager_iPad::loadModel(std::nullopt, b); }, listCount, 7},
        {"photos", false, [](auto b) { ZTRPhotosManager::loadModel(std::nullopt, b); }, listCount, 5},
        {"in-depth", false, [](auto b) { ZTRInDepthManager::loadModel(std::nullopt, b); }, listCount, 4},
        {"in-depth pad", true, [](auto b) { ZTRInDepthManager_iPad::loadModel(std::nullopt, b); }, listCount, 4},
        {"rundown", false, [](auto b) { ZTRShowsManager::loadModel(std::string("ztr-sun-row/rundown/"), b); },
         listCount, 4},
        {"line-up", false, [](auto b) { ZTRShowsManager::loadModel(std::string("capitol-table/line-up/"), b); },
         listCount, 3},
        {"overtime", false, [](auto b) { ZTRShowsManager::loadModel(std::string("quorrel-report/overtime/"), b); },
         listCount, 3},
        {"galleries", false, [](auto b) { ZTRShowsManager::loadModel(std::string("verandah-hour/galleries/"), b); },
         listCount, 3},
        {"show main", false, [](auto b) { ZTRShowsManager::loadModel(std::string("quorrel-report/main/"), b); },
         listCount, 4},
    };
    // The cases share one server, so they run in one test and the trace names the one that failed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The device idiom is set before the load starts, so that the manager runs from its first
        // step on the kind of device the case names.
        platform::UIDevice::configure(c.pad ? platform::UIUserInterfaceIdiom::Pad : platform::UIUserInterfaceIdiom::Phone);
        auto loaded = load(c.load);
        EXPECT_EQ(loaded->calls, 1);
        EXPECT_FALSE(loaded->error);
        // The alert is checked twice, in the record of the load and again once the load has ended.
        EXPECT_FALSE(loaded->alertWasUp);
        EXPECT_EQ(c.count(loaded->result), c.rows);
        EXPECT_FALSE(alert());
    }
}

// The order of the two loads matters: both go through the same shared manager, and the politics
// load must leave a promo behind for the us load to clear. The other way round, the last check
// would pass without proving anything.
TEST_F(ZTRSampleFeedsListManagerTest, ThePoliticsSectionOffersItsPromoAndTheUSSectionClearsIt) {
    auto politics = load([](auto b) { ZTRTopicManager::loadModel(std::string("politics"), b); });
    ASSERT_FALSE(politics->error);
    auto promo = ZTRTopicManager::sharedManager()->conditionalPromo();
    ASSERT_TRUE(promo);
    EXPECT_EQ(promo->label(), Value("Election Guide"));
    // The image came from the served sample picture.
    ASSERT_TRUE(promo->image());
    // A width above zero shows that the picture was decoded, not merely that an image object
    // exists.
    EXPECT_GT(promo->image()->size().width, 0);

    auto us = load([](auto b) { ZTRTopicManager::loadModel(std::string("us"), b); });
    ASSERT_FALSE(us->error);
    EXPECT_FALSE(ZTRTopicManager::sharedManager()->conditionalPromo());
}

}  // namespace
}  // namespace ztr::test
