/*
 * Tests what the model managers share: loading, serialising, feed errors, the promo, tracking
 * contexts and the reading of feed paths. Three small managers defined here sit on the list,
 * article and show bases, because those bases leave loading or serialising to a subclass. A load
 * asks the server, lets the manager's serializeModel store the model, and then hands the block
 * that model or an error. Many tests take the state first and compare identities after a failure,
 * which shows that nothing was stored again. The shared managers carry state from one load to the
 * next within a test.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "model_managers/ZTRBaseArticleManager.h"
#include "model_managers/ZTRBaseFeatureManager.h"
#include "model_managers/ZTRBaseInDepthManager.h"
#include "model_managers/ZTRBaseShowsManager.h"
#include "model_managers/ZTRBaseTopicManager.h"
#include "model_managers/ZTRBaseVideosManager.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/UIColor.h"
#include "platform/ui/UIImage.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

// A list manager on the topic service whose model is response.data.main.
class CoreTestListManager : public ZTRBaseTopicManager {
public:
    static std::shared_ptr<CoreTestListManager> sharedManager() {
        static platform::SharedInstance<CoreTestListManager> instance;
        return instance.get();
    }
    // Static functions are not virtual, so the class is passed as a template argument. The load
    // then stores its model in this class's own shared manager, where the tests look for it.
    static void loadModel(const Type& type, Block block) { loadModelOf<CoreTestListManager>(type, std::move(block)); }
    void serializeModel(const Value& response) override {
        // The base has its own work to do on the response: it is what builds the conditional
        // promo. Without this call the promo tests that go through a load would find none.
        ZTRBaseListManager::serializeModel(response);
        ++serializations;
        // When the feed has no main list the value is absent, and assetList then gives an absent
        // value too, not an empty list.
        setSerializedLists(Value::dictionary({{"main", feedValue(response, "response.data.main")}}));
        setTrackingContext(collectTrackingContext(response));
    }
    Value assetList() const override { return serializedLists()["main"]; }
    int serializations = 0;
};

// An article manager whose asset is {"slug": response.data.slug}.
class CoreTestArticleManager : public ZTRBaseArticleManager {
public:
    static std::shared_ptr<CoreTestArticleManager> sharedManager() {
        static platform::SharedInstance<CoreTestArticleManager> instance;
        return instance.get();
    }
    static void loadModel(const Type& type, Block block) {
        loadModelOf<CoreTestArticleManager>(type, std::move(block));
    }
    void serializeModel(const Value& response) override {
        // The check itself alerts and clears the asset when the feed holds an error. Returning at
        // once is what keeps the old tracking context and timestamp in that case.
        if (feedErrorCheck(response)) return;
        setAsset(Value::dictionary({{"slug", feedValue(response, "response.data.slug")}}));
        setTrackingContext(collectTrackingContext(response));
        touchTimestamp();
    }
};

// A show manager that records the type it serialised for.
class CoreTestShowsManager : public ZTRBaseShowsManager {
public:
    static std::shared_ptr<CoreTestShowsManager> sharedManager() {
        static platform::SharedInstance<CoreTestShowsManager> instance;
        return instance.get();
    }
    static void loadModel(const Type& type, Block block) { loadModelOf<CoreTestShowsManager>(type, std::move(block)); }
    // This form receives the type along with the response. Storing it lets a test see that the
    // load passed the type through.
    void serializeModel(const Value&, const Type& type) override { serializedType = type; }
    // A fixed row, unrelated to the response, shows that the block is given what assetList
    // returns.
    Value assetList() const override { return Value::array({"row"}); }
    Type serializedType;
};

class ModelManagerCoreTest : public ManagerTest {};

TEST_F(ModelManagerCoreTest, AListLoadSerialisesThenHandsTheListOnceOnTheMainQueue) {
    server.get("/api/v1/topic/us",
               Reply::json(R"({"response":{"info":{"topic":{"slug":"us"}},"data":{"main":[{"slug":"a"}]}}})"));
    auto result = load([](auto block) { CoreTestListManager::loadModel("us", block); });
    EXPECT_EQ(result->calls, 1);
    EXPECT_TRUE(result->onMainThread);
    EXPECT_FALSE(result->error);
    EXPECT_EQ(result->result, json(R"([{"slug":"a"}])"));
    auto manager = CoreTestListManager::sharedManager();
    // One load must serialise once; the counter would show a second pass that the equal result
    // hides.
    EXPECT_EQ(manager->serializations, 1);
    EXPECT_EQ(manager->trackingContext()["screenName"], Value("/us"));
    EXPECT_EQ(manager->modelName(), std::optional<std::string>("Topic"));
    ASSERT_EQ(targets().size(), 1u);
    // Only the start of the target is compared, since a query follows the question mark.
    EXPECT_EQ(targets()[0].rfind("/api/v1/topic/us?", 0), 0u) << targets()[0];
}

TEST_F(ModelManagerCoreTest, AFailedListLoadLeavesTheModelAndGivesTheError) {
    server.get("/api/v1/topic/us",
               Reply::json(R"({"response":{"info":{"topic":{"slug":"us","conditionalPromoLabel":"Vote"}},
                                "data":{"main":[1]}}})"));
    // A good load first fills the lists, the context and the promo, so that the failures below
    // have something to spoil.
    load([](auto block) { CoreTestListManager::loadModel("us", block); });
    auto manager = CoreTestListManager::sharedManager();
    Value lists = manager->serializedLists();
    Value context = manager->trackingContext();
    auto promo = manager->conditionalPromo();
    ASSERT_TRUE(promo);

    // The three replies fail at different stages: a bad status, a body that does not parse, and a
    // connection that is dropped. The caller sees the same in each case, one call with an error
    // and no list.
    for (Reply reply : {Reply::withStatus(500), Reply::text("not json", 200, "application/json"), Reply::dropped()}) {
        server.get("/api/v1/topic/us", reply);
        auto result = load([](auto block) { CoreTestListManager::loadModel("us", block); });
        EXPECT_EQ(result->calls, 1);
        EXPECT_TRUE(result->result.isNone());
        ASSERT_TRUE(result->error);
        // Still 1 from the good load: a failed load does not reach serializeModel at all.
        EXPECT_EQ(manager->serializations, 1);
        EXPECT_EQ(manager->serializedLists().identity(), lists.identity());
        EXPECT_EQ(manager->trackingContext().identity(), context.identity());
        EXPECT_EQ(manager->conditionalPromo(), promo);
    }
    EXPECT_TRUE(log->contains("[DEBUG]"));
    EXPECT_TRUE(log->contains("Error: "));
}

TEST_F(ModelManagerCoreTest, ALoadWithoutABlockStillUpdatesTheManager) {
    server.get("/api/v1/topic/us", Reply::json(R"({"response":{"data":{"main":["x"]}}})"));
    CoreTestListManager::loadModel("us", nullptr);
    // With no block to report the end, the manager's own counter is the sign that the load is
    // through.
    runUntil([] { return CoreTestListManager::sharedManager()->serializations == 1; });
    EXPECT_EQ(CoreTestListManager::sharedManager()->assetList(), Value::array({"x"}));
}

TEST_F(ModelManagerCoreTest, TheConditionalPromoIsBuiltOnlyFromANonEmptyLabel) {
    server.get("/images/promo.png", Reply::fixture("app/managers/promo.png", "image/png"));
    // serverHost() already ends with a slash, so the path is joined without one.
    std::string image = "http://" + serverHost() + "images/promo.png";
    auto manager = CoreTestListManager::sharedManager();

    // The qualified name skips the override in the test class, so only the base's part runs and
    // the lists and the counter are left alone. The raw string is closed and opened again around
    // the image address to splice it into the JSON.
    manager->ZTRBaseListManager::serializeModel(json(R"({"response":{"info":{"topic":{
        "conditionalPromoLabel":"Election","conditionalPromoHeadlineLong":"Long","conditionalPromoHeadlineShort":"Short",
        "conditionalPromoImage":{"path":")" + image + R"("},"conditionalPromoUrl":"https://www.ztrnews.example/vote"}}}})"));
    auto promo = manager->conditionalPromo();
    ASSERT_TRUE(promo);
    EXPECT_EQ(promo->label(), Value("Election"));
    EXPECT_EQ(promo->headlineLong(), Value("Long"));
    EXPECT_EQ(promo->headlineShort(), Value("Short"));
    ASSERT_TRUE(promo->image());
    EXPECT_EQ(promo->image()->sourceURL(), image);
    ASSERT_TRUE(promo->targetUrl());
    EXPECT_EQ(promo->targetUrl()->absoluteString(), "https://www.ztrnews.example/vote");
    // No colour in the feed: "202022".
    EXPECT_TRUE(promo->backgroundColor()->isEqual(*platform::UIColor::colorWithRed(0x20 / 255.0, 0x20 / 255.0,
                                                                                  0x22 / 255.0, 1)));

    // A feed without a label, with an empty one, or with values of the wrong
    // kind keeps the promo as it was.
    for (const char* feed : {R"({"response":{"info":{"topic":{}}}})",
                             R"({"response":{"info":{"topic":{"conditionalPromoLabel":""}}}})",
                             R"({"response":{"info":{"topic":{"conditionalPromoLabel":null}}}})",
                             R"({"response":{"info":"topic"}})", R"([])"}) {
        manager->ZTRBaseListManager::serializeModel(json(feed));
        // The pointers are compared, so a new promo with the same content would fail as well.
        EXPECT_EQ(manager->conditionalPromo(), promo) << feed;
    }

    manager->ZTRBaseListManager::serializeModel(json(R"({"response":{"info":{"topic":{
        "conditionalPromoLabel":"Live","conditionalPromoBackgroundColor":"B12124","conditionalPromoImage":{"path":"ftp://x/y.png"}}}}})"));
    // A usable label makes a new promo object instead of changing the old one, so whoever holds
    // the earlier promo keeps its values.
    ASSERT_NE(manager->conditionalPromo(), promo);
    // The feed gives the colour as hex pairs: B1, 21 and 24 are 177, 33 and 36.
    EXPECT_TRUE(manager->conditionalPromo()->backgroundColor()->isEqual(
        *platform::UIColor::colorWithRed(177 / 255.0, 33 / 255.0, 36 / 255.0, 1)));
    // An ftp address gives no image, and a feed without a target address gives no URL, yet the
    // promo is built all the same: the label alone decides.
    EXPECT_FALSE(manager->conditionalPromo()->image());
    EXPECT_FALSE(manager->conditionalPromo()->targetUrl());
}

TEST_F(ModelManagerCoreTest, TheStoredArticleIsServedOnceWithoutARequest) {
    server.get("/api/v1/article/harbor-n1", Reply::json(R"({"response":{"data":{"slug":"harbor-n1"}}})"));
    auto manager = CoreTestArticleManager::sharedManager();
    Value stored = Value::dictionary({{"slug", "stored"}});
    // The stored asset and a service type of 1 together make the next load answer from memory. The
    // stored slug differs from the one asked for, so the result shows where it came from.
    manager->setAsset(stored);
    manager->setServiceType(1);

    int calls = 0;
    Value served;
    CoreTestArticleManager::loadModel("harbor-n1", [&](const Value& asset, const platform::ErrorPtr& error) {
        ++calls;
        served = asset;
        EXPECT_FALSE(error);
    });
    // The block has run before loadModel returns, with no turn of the main queue in between, so a
    // caller must be ready for its block to run inside its own call.
    EXPECT_EQ(calls, 1);  // inside the call
    EXPECT_EQ(served.identity(), stored.identity());
    // Serving the stored asset puts the service type back to 0, which is why the second load below
    // goes to the server.
    EXPECT_EQ(manager->serviceType(), 0u);
    // Queued work gets its chance first, so a request sent late would still be counted.
    settle();
    EXPECT_EQ(server.requestCount(), 0u);

    auto second = load([](auto block) { CoreTestArticleManager::loadModel("harbor-n1", block); });
    EXPECT_EQ(second->calls, 1);
    EXPECT_EQ(second->result, json(R"({"slug":"harbor-n1"})"));
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(ModelManagerCoreTest, AnAssetFeedErrorGivesNothingAndNoError) {
    // A good load gives the manager a context and a timestamp to keep, and the clock is then moved
    // so that a new timestamp would differ.
    server.get("/api/v1/article/ok", Reply::json(R"({"response":{"data":{"slug":"ok"}}})"));
    load([](auto block) { CoreTestArticleManager::loadModel("ok", block); });
    auto manager = CoreTestArticleManager::sharedManager();
    Value context = manager->trackingContext();
    double stamp = manager->timestamp();
    advance(5);

    // The list of messages is empty, but the error entry is a dictionary with a key in it, so it
    // counts as an error even though the data is complete.
    server.get("/api/v1/article/bad", Reply::json(R"({"response":{"error":{"messages":[]},"data":{"slug":"bad"}}})"));
    auto result = load([](auto block) { CoreTestArticleManager::loadModel("bad", block); });
    EXPECT_EQ(result->calls, 1);
    EXPECT_TRUE(result->result.isNone());
    // The caller gets neither a model nor an error: a feed error is told to the user by the alert,
    // so a block has to handle both being absent.
    EXPECT_FALSE(result->error);
    // Recorded inside the block, so the alert is already presented by the time the caller hears of
    // the outcome.
    EXPECT_TRUE(result->alertWasUp);
    expectFeedErrorAlert();
    EXPECT_TRUE(manager->asset().isNone());
    EXPECT_EQ(manager->trackingContext().identity(), context.identity());
    EXPECT_EQ(manager->timestamp(), stamp);
}

TEST_F(ModelManagerCoreTest, OnlyANonEmptyErrorEntryIsAFeedError) {
    auto manager = CoreTestArticleManager::sharedManager();
    // What counts is whether the entry is empty, not whether it is there: null, empty text, an
    // empty list and an empty dictionary pass, while the number 0 is a value and so an error.
    struct Case {
        const char* error;  // JSON of response.error, nullptr for none
        bool feedError;
    } cases[] = {{nullptr, false}, {"null", false},   {R"("")", false},         {"[]", false},
                 {"{}", false},    {R"("x")", true},  {R"({"messages":[]})", true}, {"0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error ? c.error : "absent");
        // The piece carries its own trailing comma, so the JSON stays valid both with the entry
        // and without it.
        std::string error = c.error ? std::string(R"("error":)") + c.error + "," : "";
        // A previous asset is put back for each case, so that an absent one afterwards can only
        // come from this case.
        manager->setAsset(Value::dictionary({{"slug", "previous"}}));
        manager->serializeModel(json(R"({"response":{)" + error + R"("data":{"slug":"now"}}})"));
        EXPECT_EQ(manager->asset().isNone(), c.feedError);
        EXPECT_EQ(alert() != nullptr, c.feedError);
        // Called in the cases without an alert too, where it does no more than move the clock.
        dismissAlert();
    }
}

TEST_F(ModelManagerCoreTest, TheShowLoadLogsTheResponseAndSerialisesForTheType) {
    // The type is used as the rest of the path as it stands, down to the trailing slash, and the
    // same text must come out in the log line and in serializedType.
    server.get("/api/v1/shows/quorrel-report/rundown/", Reply::json(R"({"response":{"data":[]}})"));
    auto result = load([](auto block) { CoreTestShowsManager::loadModel("quorrel-report/rundown/", block); });
    EXPECT_EQ(result->result, Value::array({"row"}));
    EXPECT_EQ(CoreTestShowsManager::sharedManager()->serializedType, std::optional<std::string>("quorrel-report/rundown/"));
    EXPECT_TRUE(log->contains("responseObject: "));
    EXPECT_TRUE(log->contains("; type: quorrel-report/rundown/"));
}

TEST_F(ModelManagerCoreTest, AbstractOperationsRaiseTheirTexts) {
    // Runs the call and compares the exception's whole text, so the wording must match exactly.
    // Only std::logic_error is caught here; another kind leaves the helper and fails the test.
    auto expectThrows = [](const std::function<void()>& call, const std::string& text) {
        try {
            call();
            ADD_FAILURE() << "no exception";
        } catch (const std::logic_error& e) {
            EXPECT_EQ(std::string(e.what()), text);
        }
    };
    const std::string root = "Must be provided in sub class.";
    const std::string list = "Must be implemnted by sub class";
    // Loading and the shared manager belong to concrete classes, so calling them on a base raises.
    // The two texts tell the cases apart: one for loading, serialising and the shared manager, the
    // other for the asset list and the list context.
    expectThrows([] { ZTRModelManager::sharedManager(); }, root);
    expectThrows([] { ZTRModelManager::loadModel("x", nullptr); }, root);
    expectThrows([] { ZTRBaseListManager::loadModel("x", nullptr); }, root);
    expectThrows([] { ZTRBaseAssetManager::loadModel("x", nullptr); }, root);
    expectThrows([] { ZTRBaseTopicManager::loadModel("x", nullptr); }, root);
    expectThrows([] { ZTRModelManager().serializeModel(Value()); }, root);
    expectThrows([] { ZTRBaseFeatureManager().assetList(); }, list);
    expectThrows([] { ZTRBaseShowsManager().assetList(); }, list);
    expectThrows([] { ZTRBaseListManager::collectTrackingContext(Value()); }, list);
    // Unlike the two bases above, this one has an asset list of its own, so it can be asked before
    // anything is loaded.
    EXPECT_NO_THROW(ZTRBaseVideosManager().assetList());
}

TEST_F(ModelManagerCoreTest, TheThinBasesBindTheirServicesNamesAndContexts) {
    ZTRBaseFeatureManager feature;
    ZTRBaseVideosManager videos;
    ZTRBaseInDepthManager inDepth;
    ZTRBaseShowsManager shows;
    EXPECT_EQ(feature.modelName(), std::optional<std::string>("Latest"));
    EXPECT_EQ(videos.modelName(), std::optional<std::string>("Videos"));
    EXPECT_EQ(inDepth.modelName(), std::optional<std::string>("InDepth"));
    EXPECT_EQ(shows.modelName(), std::optional<std::string>("Show"));
    EXPECT_EQ(CoreTestArticleManager().modelName(), std::optional<std::string>("Article"));
    // Going through the common base pointer runs the same checks on four unrelated classes. The
    // timestamp can be compared exactly because the clock is virtual and does not move between the
    // construction and this check.
    for (ZTRModelManager* manager : std::initializer_list<ZTRModelManager*>{&feature, &videos, &inDepth, &shows}) {
        EXPECT_TRUE(manager->service());
        EXPECT_EQ(manager->serviceType(), 0u);
        EXPECT_EQ(manager->timestamp(), now());
    }
    // Without an information list the base's own field answers: nothing.
    EXPECT_TRUE(feature.assetListInfo().isNone());
    // The videos base reads its list and its information from the "main" and "info" entries of the
    // serialised lists, so a subclass that stores other names gets nothing from these two methods.
    videos.setSerializedLists(Value::dictionary({{"main", Value::array({1})}, {"info", Value::dictionary()}}));
    EXPECT_EQ(videos.assetList(), Value::array({1}));
    EXPECT_EQ(videos.assetListInfo(), Value::dictionary());

    // These contexts can be built without any response, since their values come from the class and
    // not from the feed.
    EXPECT_EQ(ZTRBaseFeatureManager::collectTrackingContext(Value())["screenName"], Value("/"));
    EXPECT_EQ(ZTRBaseVideosManager::collectTrackingContext(Value())["screenName"], Value("/videos"));
    EXPECT_EQ(ZTRBaseInDepthManager::collectTrackingContext(Value())["siteSection"], Value("in-depth"));
    EXPECT_EQ(ZTRBaseShowsManager::collectTrackingContext(Value()), Value::dictionary());
    EXPECT_EQ(ZTRBaseTopicManager::collectTrackingContext(json(R"({"response":{"info":{"topic":{"slug":"world"}}}})"))
                  ["pageType"],
              Value("category_door"));
    // A value of the wrong kind on the path gives an empty context.
    EXPECT_EQ(ZTRBaseTopicManager::collectTrackingContext(json(R"({"response":{"info":["topic"]}})")),
              Value::dictionary());

    // Copying and coding are trivial.
    auto shared = std::make_shared<ZTRBaseFeatureManager>();
    // The copy is the same object, so a change made through it is a change to the original.
    EXPECT_EQ(shared->copyWithZone(), shared);
    Value coder = Value::dictionary();
    shared->encodeWithCoder(coder);
    // Encoding writes nothing, so a manager's model does not survive being archived and decoded.
    EXPECT_EQ(coder.count(), 0u);
    EXPECT_EQ(shared->initWithCoder(coder), shared);
}

TEST_F(ModelManagerCoreTest, TheStoryContextReadsTheDataOfTheResponse) {
    // The static function is called directly with a full story, so no load or stored model takes
    // part. Ids keep the kind they have in the feed: the author and topic ids stay numbers and the
    // others stay text.
    Value context = ZTRBaseAssetManager::collectTrackingContext(json(R"({"response":{"data":{
        "id":"n1","slug":"harbor-n1","typeName":"content_article","headline":"Harbor",
        "author":{"id":7,"name":"Tamsin"},"topic":{"id":3,"name":"Community","slug":"community"},
        "primaryCollection":{"id":"c1","title":"Harbor Grows"}}}})"));
    EXPECT_EQ(context["screenName"], Value("/news/harbor-n1"));
    EXPECT_EQ(context["siteSection"], Value("community"));
    EXPECT_EQ(context["pageType"], Value("news_item"));
    EXPECT_EQ(context["articleId"], Value("n1"));
    EXPECT_EQ(context["articleType"], Value("content_article"));
    EXPECT_EQ(context["articleTitle"], Value("Harbor"));
    EXPECT_EQ(context["articlePrimaryAuthorId"], Value(7));
    EXPECT_EQ(context["articlePrimaryAuthorName"], Value("Tamsin"));
    EXPECT_EQ(context["topicPrimaryId"], Value(3));
    EXPECT_EQ(context["topicPrimaryName"], Value("Community"));
    EXPECT_EQ(context["collectionId"], Value("c1"));
    EXPECT_EQ(context["collectionName"], Value("Harbor Grows"));
    EXPECT_EQ(context["userType"], Value("anon"));

    // Missing values are written "(null)"; a wrong kind gives an empty dictionary.
    Value sparse = ZTRBaseAssetManager::collectTrackingContext(json(R"({"response":{"data":{"slug":"s"}}})"));
    EXPECT_EQ(sparse["siteSection"], Value("(null)"));
    EXPECT_EQ(sparse["collectionName"], Value("(null)"));
    // The topic is text here, so looking for its slug is an error and not a missing value. The
    // context is dropped whole, even the parts that do not depend on the topic.
    EXPECT_EQ(ZTRBaseAssetManager::collectTrackingContext(json(R"({"response":{"data":{"topic":"us"}}})")),
              Value::dictionary());
}

TEST_F(ModelManagerCoreTest, EmptyFeedValuesAndFeedPaths) {
    // Empty means absent, null, or a text, data, list or dictionary with nothing in it. A space, 0
    // and false are values. A list holding null has one entry and is not empty, but a dictionary
    // given an absent value for a key stores no entry and is.
    struct EmptyCase {
        Value value;
        bool empty;
    } empties[] = {{Value(), true},          {Value::null(), true},        {Value(""), true},
                   {Value::data(""), true},  {Value::array(), true},       {Value::dictionary(), true},
                   {Value(" "), false},      {Value(0), false},            {Value(false), false},
                   {Value::data("x"), false}, {Value::array({Value::null()}), false},
                   {Value::dictionary({{"k", Value()}}), true}};
    for (const auto& c : empties) EXPECT_EQ(ZTRModelManager::isEmptyFeedValue(c.value), c.empty) << c.value.description();

    // One feed covers the ways a path can go: down to a value, through a null, and into text or a
    // list where a dictionary is needed.
    Value feed = json(R"({"a":{"b":{"c":"deep"},"n":null,"s":"text","l":[1]}})");
    EXPECT_EQ(ZTRModelManager::feedValue(feed, "a.b.c"), Value("deep"));
    EXPECT_TRUE(ZTRModelManager::feedValue(feed, "a.missing.c").isNone());
    // A null halfway ends the walk with an absent value, but a null at the very end is returned as
    // null, so callers have to tell the two apart.
    EXPECT_TRUE(ZTRModelManager::feedValue(feed, "a.n.c").isNone());
    EXPECT_TRUE(ZTRModelManager::feedValue(feed, "a.n").isNull());
    EXPECT_TRUE(ZTRModelManager::feedValue(Value(), "a").isNone());
    // Text or a list in the middle of a path raises instead of giving nothing, which is what lets
    // the guards turn a malformed feed into an alert. The lenient form below gives an absent value
    // for the same paths.
    EXPECT_THROW(ZTRModelManager::feedValue(feed, "a.s.c"), platform::Exception);
    EXPECT_THROW(ZTRModelManager::feedValue(feed, "a.l.c"), platform::Exception);
    EXPECT_TRUE(ZTRModelManager::lenientFeedValue(feed, "a.s.c").isNone());
    EXPECT_TRUE(ZTRModelManager::lenientFeedValue(feed, "a.l.c").isNone());
    EXPECT_EQ(ZTRModelManager::lenientFeedValue(feed, "a.b.c"), Value("deep"));
    // A value that is not a list gives no items, so a caller can loop over the result without
    // checking the kind first.
    EXPECT_TRUE(ZTRModelManager::feedItems(Value("x")).empty());
    EXPECT_EQ(ZTRModelManager::feedItems(feed["a"]["l"]).size(), 1u);
}

TEST_F(ModelManagerCoreTest, TheFeedErrorGuardAlertsAndTheSilentGuardDoesNot) {
    // Asking text for a key raises inside the guard. The guard catches it, shows the alert and
    // returns false, so the caller learns that the work was cut short.
    bool finished = ZTRModelManager::runUnderFeedErrorGuard([] { Value("text")["key"]; });
    EXPECT_FALSE(finished);
    expectFeedErrorAlert();

    // Reading past the end of an empty list raises too, but this guard reports it only through its
    // return value.
    EXPECT_FALSE(ZTRModelManager::runUnderSilentGuard([] { Value::array().at(3); }));
    EXPECT_FALSE(alert());
    EXPECT_TRUE(ZTRModelManager::runUnderFeedErrorGuard([] {}));
    EXPECT_FALSE(alert());
    EXPECT_TRUE(log->lines().empty() || !log->contains("Feed"));

    // Without a top screen the alert is simply not shown.
    window->setRootViewController(nullptr);
    // Counting a number raises, and the guard still returns false with no screen to present on:
    // the result does not depend on the alert being shown.
    EXPECT_FALSE(ZTRModelManager::runUnderFeedErrorGuard([] { Value(1).count(); }));
}

}  // namespace
}  // namespace ztr::test
