#include <gtest/gtest.h>

#include <set>

#include "common/components/ZTRSearchableContentItem.h"
#include "common/components/ZTRSpotlightManager.h"
#include "common/utilities/ZTRDeviceUtility.h"
#include "main/ZTRUser.h"
#include "model_managers/ZTRFeatureManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/JSON.h"
#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/SpotlightIndexKit.h"
#include "platform/ui/UIDevice.h"
#include "services/ZTRArticleAssetService.h"
#include "services/ZTRFeatureService.h"
#include "tests/app/AppTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

// The default index, which also wakes the main run loop after each answer
// so that a test waiting there sees what the index's own queue did.
class WakingIndex : public platform::CSSearchableIndex {
public:
    static Completion waking(Completion completion) {
        return [completion](const platform::ErrorPtr& error) {
            if (completion) completion(error);
            platform::DispatchQueue::main()->async([] {});
        };
    }
    void indexSearchableItems(std::vector<platform::CSSearchableItemPtr> items, Completion completion) override {
        CSSearchableIndex::indexSearchableItems(std::move(items), waking(std::move(completion)));
    }
    void deleteSearchableItemsWithIdentifiers(std::vector<std::string> ids, Completion completion) override {
        CSSearchableIndex::deleteSearchableItemsWithIdentifiers(std::move(ids), waking(std::move(completion)));
    }
    void deleteSearchableItemsWithDomainIdentifiers(std::vector<std::string> domains, Completion completion) override {
        CSSearchableIndex::deleteSearchableItemsWithDomainIdentifiers(std::move(domains),
                                                                      waking(std::move(completion)));
    }
};

class SpotlightTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        index = std::make_shared<WakingIndex>();
        platform::CSSearchableIndex::setDefaultSearchableIndex(index);
        ZTRUser::sharedUser()->setDeviceName(ZTRDeviceUtility::deviceName());
        server.get("/thumb.png", Reply::text("PNG-THUMB", 200, "image/png"));
        server.get("/small.png", Reply::text("PNG-SMALL", 200, "image/png"));
        server.get("/api/v1/feature/latest", Reply::json(latestFeed()));
        server.get("/api/v1/feature/other", Reply::json(latestFeed()));
    }

    std::string latestFeed() const {
        std::string images = R"("images":{"thumb":{"path":")" + server.url("/thumb.png") + R"("}})";
        std::string small = R"("images":{"small":{"path":")" + server.url("/small.png") + R"("}})";
        return R"({"response":{"data":{"main":[)"
               R"({"typeName":"content_article","slug":"a-1","title":"Footbridge","description":"Vote",)" +
               images + R"(},{"typeName":"content_video","slug":"v-1","headline":"Snow","dek":"Chains",)" + small +
               R"(}],"editorial":[{"typeName":"content_gallery","slug":"g-1"},{"typeName":"content_article"}]},)"
               R"("shows":{"one":{"typeName":"content_article","slug":"night-desk","mpxPublicId":"MPX1"},"two":{"slug":"x"}}}})";
    }

    void load(const std::string& type) {
        auto call = std::make_shared<ServiceCall>();
        ZTRFeatureService::sharedService()->requestService(type, successInto(call), failureInto(call));
        wait(call);
        ASSERT_EQ(call->successCalls, 1);
    }
    std::size_t latestIndexings() const {
        return platform::KitRecorder::shared()->count("SpotlightIndex", "deleteSearchableItemsWithDomainIdentifiers") -
               probes;
    }
    std::size_t indexWrites() const {
        return platform::KitRecorder::shared()->count("SpotlightIndex", "indexSearchableItems");
    }
    std::set<std::string> identifiers(const std::string& domain) const {
        std::set<std::string> result;
        for (const auto& item : index->itemsInDomain(domain)) result.insert(item->uniqueIdentifier());
        return result;
    }
    void enable() {
        ASSERT_TRUE(ZTRSpotlightManager::isIndexingEnabled());
        probes = 1;
    }

    std::shared_ptr<WakingIndex> index;
    std::size_t probes = 0;
};

TEST_F(SpotlightTest, ContentItemsTakeTheirLinkTypeSlugAndTexts) {
    struct Case {
        const char* json;
        std::optional<std::string> partition;
        const char* identifier;  // nullptr: no item
        const char* title;
        const char* description;
        const char* thumbnail;
    };
    const Case cases[] = {
        {R"({"typeName":"content_article","slug":"a","title":"T","description":"D"})", "main", "news/a", "T", "D", ""},
        {R"({"typeName":"content_media_post","slug":"m","headline":"H","dek":"K"})", std::nullopt, "media/m", "H", "K",
         ""},
        {R"({"typeName":"content_gallery","slug":"g","title":null,"headline":"H"})", "editorial", "pictures/g", "", "",
         ""},
        {R"({"typeName":"content_video","slug":"v","images":{"small":{"path":"http://i.example/s.png"}}})", "main",
         "videos/v", "", "", "http://i.example/s.png"},
        {R"({"typeName":"content_video","slug":"v","images":{"thumb":{"path":null},"small":{"path":"http://i.example/s.png"}}})",
         "main", "videos/v", "", "", ""},
        {R"({"typeName":"content_article","slug":"a","mpxPublicId":"MPX9"})", "shows", "show/MPX9", "", "", ""},
        {R"({"typeName":"content_show","slug":"s"})", "main", nullptr, "", "", ""},
        {R"({"typeName":"content_article","slug":"a"})", "shows", nullptr, "", "", ""},
        {R"({"typeName":"content_podcast","slug":"p"})", "main", "unknown/p", "", "", ""},
        {R"({"slug":"p","title":["x"],"description":{}})", "main", "unknown/p", "[\n    x\n]", "", ""},
        {R"({"typeName":"content_article","slug":""})", "main", nullptr, "", "", ""},
        {R"({"typeName":"content_article","slug":null})", "main", nullptr, "", "", ""},
        {R"({"typeName":"content_article","slug":"a","images":{"thumb":{"path":"not a url"}}})", "main", "news/a", "",
         "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        auto item =
            ZTRSearchableContentItem::searchableContentItemWithRawSource(platform::json::parse(c.json), c.partition);
        if (!c.identifier) {
            EXPECT_FALSE(item);
            continue;
        }
        ASSERT_TRUE(item);
        EXPECT_EQ(item->uniqueIdentifier(), c.identifier);
        if (std::string(c.identifier) != "unknown/p") {
            EXPECT_EQ(item->title(), c.title);
        }
        EXPECT_EQ(item->description(), c.description);
        EXPECT_EQ(item->thumbnailURL() ? item->thumbnailURL()->absoluteString() : "", c.thumbnail);
    }
    EXPECT_FALSE(ZTRSearchableContentItem::searchableContentItemWithRawSource(Value("a-1"), "main"));
}

TEST_F(SpotlightTest, TheLatestDoorIsIndexedAtMostOnceInSixtySeconds) {
    enable();
    load("latest");
    runUntil([&] { return identifiers("ZTRNews-latest").size() == 4; });
    EXPECT_EQ(identifiers("ZTRNews-latest"),
              (std::set<std::string>{"news/a-1", "videos/v-1", "pictures/g-1", "show/MPX1"}));
    for (const auto& item : index->itemsInDomain("ZTRNews-latest")) {
        const auto& attributes = item->attributeSet();
        EXPECT_EQ(attributes->contentType(), platform::kUTTypeImage);
        EXPECT_FALSE(attributes->endDate());
        if (item->uniqueIdentifier() == "news/a-1") {
            EXPECT_EQ(attributes->title(), std::optional<std::string>("Footbridge"));
            EXPECT_EQ(attributes->thumbnailData(), std::optional<std::string>("PNG-THUMB"));
        }
        if (item->uniqueIdentifier() == "videos/v-1") {
            EXPECT_EQ(attributes->contentDescription(), std::optional<std::string>("Chains"));
            EXPECT_EQ(attributes->thumbnailData(), std::optional<std::string>("PNG-SMALL"));
        }
        if (item->uniqueIdentifier() == "pictures/g-1") {
            EXPECT_FALSE(attributes->thumbnailData());
        }
    }
    EXPECT_EQ(latestIndexings(), 1u);

    advance(30);
    load("latest");
    load("other");  // other feature doors never index
    settle();
    EXPECT_EQ(latestIndexings(), 1u);

    advance(29.5);
    load("latest");
    settle();
    EXPECT_EQ(latestIndexings(), 1u);

    advance(0.5);  // exactly 60 s after the first indexing
    load("latest");
    runUntil([&] { return indexWrites() == 2 && identifiers("ZTRNews-latest").size() == 4; });
    EXPECT_EQ(latestIndexings(), 2u);
    EXPECT_EQ(identifiers("ZTRNews-latest").size(), 4u);
}

// A door's stories often share one picture: while it is being fetched, the
// other stories wait for that answer instead of asking again.
TEST_F(SpotlightTest, StoriesSharingAThumbnailAskForItOnce) {
    enable();
    server.get("/shared.png", Reply::text("PNG-SHARED", 200, "image/png").hold());
    server.get("/last.png", Reply::text("PNG-LAST", 200, "image/png").hold());
    std::string main;
    for (int i = 1; i <= 6; ++i) {
        std::string thumb = server.url(i < 6 ? "/shared.png" : "/last.png");
        main += std::string(i > 1 ? "," : "") + R"({"typeName":"content_article","slug":"a-)" + std::to_string(i) +
                R"(","title":"Story","images":{"thumb":{"path":")" + thumb + R"("}}})";
    }
    server.get("/api/v1/feature/latest", Reply::json(R"({"response":{"data":{"main":[)" + main + "]}}}"));
    load("latest");
    // The stories are built in order: the last one's fetch means every other one has asked.
    ASSERT_TRUE(server.waitForHeld(2));
    server.release();
    runUntil([&] { return identifiers("ZTRNews-latest").size() == 6; });
    std::size_t shared = 0;
    for (const auto& request : server.requests()) shared += request.path == "/shared.png";
    EXPECT_EQ(shared, 1u);
    for (const auto& item : index->itemsInDomain("ZTRNews-latest"))
        EXPECT_EQ(item->attributeSet()->thumbnailData(),
                  std::optional<std::string>(item->uniqueIdentifier() == "news/a-6" ? "PNG-LAST" : "PNG-SHARED"));
}

TEST_F(SpotlightTest, TheIndexingTimeIsKeptEvenWhenIndexingFails) {
    enable();
    index->failNext("deleteSearchableItemsWithDomainIdentifiers",
                    platform::makeError(platform::kCSIndexErrorDomain, -1, "busy"));
    load("latest");
    runUntil([&] { return log->contains("[ERROR]"); });
    EXPECT_TRUE(identifiers("ZTRNews-latest").empty());
    advance(59);
    load("latest");
    settle();
    EXPECT_EQ(latestIndexings(), 1u);
    EXPECT_EQ(indexWrites(), 0u);
}

TEST_F(SpotlightTest, ALatestFeedTheDoorRefusesLeavesTheIndexAsItWas) {
    enable();
    auto loadDoor = [this](const std::string& main) {
        server.get("/api/v1/feature/latest", Reply::json(R"({"response": {"data": {"main": [)" + main + "]}}}"));
        bool done = false;
        ZTRFeatureManager::loadModel(std::string("latest"),
                                     [&done](const Value&, const platform::ErrorPtr&) { done = true; });
        runUntil([&] { return done; });
    };
    const std::string story = R"({"typeName": "content_article", "slug": "a-1", "title": "Footbridge"})";
    loadDoor(story);
    runUntil([&] { return identifiers("ZTRNews-latest") == std::set<std::string>{"news/a-1"}; });
    advance(60);
    // An entry the indexing could read, with a value the door's build refuses.
    loadDoor(R"({"typeName": "content_article", "slug": "z-9", "title": "Comet", "images": 7})");
    EXPECT_EQ(ZTRFeatureManager::sharedManager()->assetList().at(0)["slug"], Value("a-1"));
    settle();
    EXPECT_EQ(latestIndexings(), 1u);
    EXPECT_EQ(identifiers("ZTRNews-latest"), std::set<std::string>{"news/a-1"});

    // The next feed the door takes is indexed at once.
    loadDoor(R"({"typeName": "content_article", "slug": "z-9", "title": "Comet"})");
    runUntil([&] { return identifiers("ZTRNews-latest") == std::set<std::string>{"news/z-9"}; });
    EXPECT_EQ(latestIndexings(), 2u);
}

TEST_F(SpotlightTest, NothingIsIndexedWhereIndexingDoesNotWork) {
    for (bool oldSystem : {true, false}) {
        SCOPED_TRACE(oldSystem);
        platform::resetSingletonsForTesting();
        index = std::make_shared<WakingIndex>();
        platform::CSSearchableIndex::setDefaultSearchableIndex(index);
        log->clear();
        if (oldSystem) {
            platform::UIDevice::currentDevice()->setSystemVersion("8.4");
        } else {
            index->failNext("deleteSearchableItemsWithDomainIdentifiers",
                            platform::makeError(platform::kCSIndexErrorDomain, -1, "no"));
        }
        ZTRUser::sharedUser()->setDeviceName(ZTRDeviceUtility::deviceName());
        EXPECT_FALSE(ZTRSpotlightManager::isIndexingEnabled());
        load("latest");
        ZTRArticleAssetService::sharedService()->indexWithResponseObject(
            platform::json::parse(R"({"response":{"data":{"typeName":"content_article","slug":"a-1"}}})"));
        settle();
        EXPECT_EQ(platform::KitRecorder::shared()->count("SpotlightIndex", "indexSearchableItems"), 0u);
        EXPECT_EQ(
            platform::KitRecorder::shared()->count("SpotlightIndex", "deleteSearchableItemsWithDomainIdentifiers"),
            oldSystem ? 0u : 1u);
        EXPECT_EQ(log->count("Spotlight Search is supported in iOS 9.0+ and on modern devices."), 1u);
    }
}

TEST_F(SpotlightTest, AVisitedStoryKeepsOneEntryExpiringSixtyDaysAfterItsLastOpening) {
    enable();
    Value response = platform::json::parse(
        R"({"response":{"data":{"typeName":"content_article","slug":"a-1","headline":"Footbridge"}}})");
    ZTRArticleAssetService::sharedService()->indexWithResponseObject(response);
    runUntil([&] { return indexWrites() == 1; });
    advance(10);
    auto item =
        ZTRSearchableContentItem::searchableContentItemWithRawSource(response["response"]["data"], std::nullopt);
    auto done = std::make_shared<int>(0);
    ZTRSpotlightManager::indexVisitedContentItem(item, [done](const platform::ErrorPtr& error) {
        EXPECT_FALSE(error);
        platform::DispatchQueue::main()->async([done] { ++*done; });
    });
    runUntil([&] { return *done == 1; });
    auto visited = index->itemsInDomain(ZTRSpotlightManager::kVisitedContentDomain);
    ASSERT_EQ(visited.size(), 1u);
    EXPECT_EQ(visited[0]->uniqueIdentifier(), "news/a-1");
    EXPECT_EQ(visited[0]->attributeSet()->title(), std::optional<std::string>("Footbridge"));
    ASSERT_TRUE(visited[0]->attributeSet()->endDate());
    EXPECT_EQ(visited[0]->attributeSet()->endDate()->secondsSince1970, now() + 5184000);
    EXPECT_EQ(platform::KitRecorder::shared()->count("SpotlightIndex", "deleteSearchableItemsWithIdentifiers"), 2u);

    // A failed deletion reaches the completion and indexes nothing.
    index->failNext("deleteSearchableItemsWithIdentifiers",
                    platform::makeError(platform::kCSIndexErrorDomain, -3, "x"));
    auto failed = std::make_shared<platform::ErrorPtr>();
    ZTRSpotlightManager::indexVisitedContentItem(item, [failed](const platform::ErrorPtr& error) {
        platform::DispatchQueue::main()->async([failed, error] { *failed = error; });
    });
    runUntil([&] { return *failed != nullptr; });
    EXPECT_EQ((*failed)->code(), -3);
    EXPECT_EQ(indexWrites(), 2u);
}

TEST_F(SpotlightTest, AFeedDomainIsReplacedAsAWholeAndAnEmptyListEmptiesIt) {
    enable();
    auto make = [](const char* slug) {
        return ZTRSearchableContentItem::initWithLinkTypeName(std::string("news"), slug, "t", "d", std::nullopt);
    };
    auto finished = std::make_shared<int>(0);
    auto completion = [finished](const platform::ErrorPtr& error) {
        EXPECT_FALSE(error);
        platform::DispatchQueue::main()->async([finished] { ++*finished; });
    };
    ZTRSpotlightManager::indexContentItems({make("a"), make("b")}, "latest", completion);
    runUntil([&] { return *finished == 1; });
    ZTRSpotlightManager::indexVisitedContentItem(make("c"), completion);
    runUntil([&] { return *finished == 2; });
    ZTRSpotlightManager::indexContentItems({make("d")}, "latest", completion);
    runUntil([&] { return *finished == 3; });
    EXPECT_EQ(identifiers("ZTRNews-latest"), std::set<std::string>{"news/d"});
    ZTRSpotlightManager::indexContentItems({}, "latest", completion);
    runUntil([&] { return *finished == 4; });
    EXPECT_TRUE(identifiers("ZTRNews-latest").empty());
    EXPECT_EQ(identifiers(ZTRSpotlightManager::kVisitedContentDomain), std::set<std::string>{"news/c"});
}

TEST_F(SpotlightTest, BuildersAreNeverWaitedOnFromTheMainThread) {
    auto item = ZTRSearchableContentItem::initWithLinkTypeName(std::nullopt, "a", "t", "d", std::nullopt);
    EXPECT_TRUE(ZTRSpotlightManager::searchableItemsWithContent({item}, "ZTRNews-latest").empty());
    EXPECT_TRUE(log->contains("[ERROR]"));
    settle();
}

}  // namespace
}  // namespace ztr::test
