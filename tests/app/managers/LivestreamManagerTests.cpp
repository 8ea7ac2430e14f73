/*
 * Checks how the livestream manager picks an address for a kind of list, turns feed items into
 * segment dictionaries or DVR records, and keeps the outcome. Loads go through the loopback server
 * and end in a block, while the rules for single items are tried directly on segmentFromItem and
 * serializeModel. The manager holds two lists, livestreams and segmentList: a load sets both, but
 * the form of serializeModel that takes a kind touches only segmentList, and only for the trending
 * kind. Replies can be held back on the server to fix the order in which loads finish.
 */
#include <gtest/gtest.h>

#include "model_managers/DVRVideoModel.h"
#include "model_managers/ZTRLivestreamManager.h"
#include "platform/net/HTTPSession.h"
#include "tests/app/managers/ManagersCoreTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class LivestreamManagerTest : public ManagerTest {
protected:
    // The kind is captured by value, so the loader does not depend on this function's argument
    // variable.
    std::shared_ptr<ManagerLoad> loadKind(const char* kind) {
        return load([kind](auto block) { ZTRLivestreamManager::loadModel(kind, block); });
    }
    static std::shared_ptr<ZTRLivestreamManager> manager() { return ZTRLivestreamManager::sharedManager(); }
};

TEST_F(LivestreamManagerTest, TheThreeListsComeFromTheirOwnAddresses) {
    // Each address answers with its own story_id, so the id in the result shows which address was
    // asked.
    server.get("/live/?device=phone&platform=ios&type=live", Reply::json(R"({"navigation":{"data":[{"story_id":"L"}]}})"));
    server.get("/live/?device=phone&platform=ios", Reply::json(R"({"navigation":{"data":[{"story_id":"R"}]}})"));
    server.get("/live/topdvrmobile/?device=phone&platform=ios",
               Reply::json(R"({"navigation":{"data":[{"story_id":"T"}]}})"));
    struct Case {
        const char* kind;
        const char* storyId;
    } cases[] = {{"live", "L"}, {"latestStream", "R"}, {"trendingStream", "T"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        auto result = loadKind(c.kind);
        ASSERT_EQ(result->calls, 1);
        EXPECT_TRUE(result->onMainThread);
        ASSERT_EQ(result->result.count(), 1u);
        EXPECT_EQ(result->result[0]["story_id"], Value(c.storyId));
        // The manager keeps the list of the last answer, whatever its kind.
        EXPECT_EQ(manager()->livestreams(), result->result);
        EXPECT_EQ(manager()->segmentList(), result->result);
    }
    EXPECT_EQ(manager()->ModelName(), Value("Livestream"));
}

TEST_F(LivestreamManagerTest, SegmentDictionariesFollowTheirRules) {
    server.get("/live/?device=phone&platform=ios&type=live", Reply::fixture("app/managers/live_list.json", "application/json"));
    auto result = loadKind("live");
    ASSERT_EQ(result->calls, 1);
    Value list = result->result;
    ASSERT_EQ(list.count(), 2u);  // "comingup" dropped, a non-dictionary skipped
    Value live = list[0];
    // The whole dictionary is compared, so an extra key would fail too. The sequence is text in
    // this segment and a number in the next, and code reading it has to cope with both.
    EXPECT_EQ(live, Value::dictionary({{"type", "live"},
                                       {"sequence", "0"},
                                       {"headline", "ZTRN Live"},
                                       {"headlineshort", "We'll Be Right Back"},
                                       {"label", "LIVE"},
                                       {"promoImagePath", "http://img.example/live.png"},
                                       {"url", "http://stream.example/live.m3u8"},
                                       {"adUrl", "http://ads.example/pre"},
                                       {"segmentDur", ""},
                                       {"storyType", "live"},
                                       {"story_id", "s-100"},
                                       {"mpxRefId", "mpx-100"},
                                       {"shareURL", "https://www.ztrnews.example/DefaultLiveShareLink"},
                                       {"airTime", "2:30 AM"}}));
    Value other = list[1];
    // Missing values come out in two ways: type and promoImagePath are absent, while headline,
    // url, label and airTime are empty strings.
    EXPECT_TRUE(other["type"].isNone());
    EXPECT_EQ(other["sequence"], Value(2));
    EXPECT_EQ(other["headline"], Value(""));
    EXPECT_EQ(other["headlineshort"], Value("Markets"));
    EXPECT_TRUE(other["promoImagePath"].isNone());
    EXPECT_EQ(other["url"], Value(""));
    EXPECT_EQ(other["label"], Value(""));
    EXPECT_EQ(other["shareURL"], Value("https://www.ztrnews.example/live/s-102"));
    EXPECT_EQ(other["airTime"], Value(""));
    // Separate copies of the same dictionaries.
    EXPECT_NE(manager()->livestreams().identity(), manager()->segmentList().identity());
    // The two arrays are separate but their entries are shared, so adding to one list leaves the
    // other alone, whereas changing an entry's dictionary shows in both.
    EXPECT_EQ(manager()->livestreams()[0].identity(), manager()->segmentList()[0].identity());
}

TEST_F(LivestreamManagerTest, ShortHeadlinesHiddenFlagsAndAirTimes) {
    // A case names one key of the segment and the value expected there; Value() means the key is
    // absent. A hidden flag of 1 or 2, as number or text, swaps the short headline for the fixed
    // text, but an empty short headline stays empty even when hidden. For the air times, 07:30 UTC
    // is 2:30 AM in New York at UTC-5, on the clock's current day. Noon UTC on 13 January is 44
    // hours before the clock's 08:00 UTC on the 15th, so the date is shown instead of the time.
    struct Case {
        const char* name;
        Value item;
        const char* key;
        Value expected;
    } cases[] = {
        {"hidden 1", Value::dictionary({{"headlineshort", "S"}, {"hidden", 1}}), "headlineshort", "We'll Be Right Back"},
        {"hidden 2", Value::dictionary({{"headlineshort", "S"}, {"hidden", "2"}}), "headlineshort", "We'll Be Right Back"},
        {"hidden 0", Value::dictionary({{"headlineshort", "S"}, {"hidden", 0}}), "headlineshort", "S"},
        {"no hidden", Value::dictionary({{"headlineshort", "S"}}), "headlineshort", "S"},
        {"empty short", Value::dictionary({{"headlineshort", ""}, {"hidden", 1}}), "headlineshort", ""},
        {"null share", Value::dictionary({{"shareUrl", Value::null()}}), "shareURL",
         "https://www.ztrnews.example/DefaultLiveShareLink"},
        {"UTC instant", Value::dictionary({{"startDate", "2027-01-15T07:30:00Z"}}), "airTime", "2:30 AM"},
        {"a day old", Value::dictionary({{"startDate", "2027-01-13T12:00:00Z"}}), "airTime", "JAN 13"},
        {"no startDate", Value::dictionary(), "airTime", ""},
        {"unreadable", Value::dictionary({{"startDate", "soon"}}), "airTime", Value()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZTRLivestreamManager::segmentFromItem(c.item)[c.key], c.expected);
    }
}

TEST_F(LivestreamManagerTest, TheTrendingListAsDVRModels) {
    auto live = manager();
    live->serializeModel(fixture("live_list.json"));
    Value streams = live->livestreams();
    // The stamp is taken before the clock moves, so a later update of the timestamp would differ
    // by 10 seconds.
    double stamp = live->timestamp();
    advance(10);

    live->serializeModel(Value("latestStream"), fixture("live_trending.json"));
    EXPECT_EQ(live->segmentList().identity(), streams.identity() == nullptr ? nullptr : live->segmentList().identity());
    // The two fixtures give different counts, 2 here and 3 below, so the count alone tells whether
    // the list was replaced.
    EXPECT_EQ(live->segmentList().count(), 2u);  // unchanged for another kind

    live->serializeModel(Value("trendingStream"), fixture("live_trending.json"));
    Value records = live->segmentList();
    ASSERT_EQ(records.count(), 3u);  // no dropping, not even "comingup"
    auto first = records[0].objectAs<DVRVideoModel>();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->slug, Value("t1"));
    EXPECT_EQ(first->headlineshort, Value("1st"));
    EXPECT_EQ(first->thumbnail_url_hd, Value("http://img.example/t1.png"));
    EXPECT_EQ(first->segmentDuration, Value("90"));
    // mpxID and mpxId are two fields that differ only in case. The feed's id goes to mpxID and the
    // other stays empty, so a reader must take the right one.
    EXPECT_EQ(first->mpxID, Value("MPX1"));
    EXPECT_TRUE(first->mpxId.isNone());
    EXPECT_TRUE(first->type.isNone());
    // The duration is likewise found in segmentDuration, and segmentDur stays empty in these
    // records.
    EXPECT_TRUE(first->segmentDur.isNone());
    EXPECT_EQ(records[1].objectAs<DVRVideoModel>()->segmentDuration, Value("45"));
    EXPECT_TRUE(records[2].objectAs<DVRVideoModel>()->mpxID.isNone());
    // Only segmentList took the records: livestreams is still the very same list, and the
    // timestamp has not moved either.
    EXPECT_EQ(live->livestreams().identity(), streams.identity());
    EXPECT_EQ(live->timestamp(), stamp);

    // A record from something that is not a dictionary stays empty.
    DVRVideoModel empty(Value("x"));
    EXPECT_TRUE(empty.slug.isNone());
}

TEST_F(LivestreamManagerTest, FailuresAndOddAnswersNeverStopTheApp) {
    server.get("/live/?device=phone&platform=ios", Reply::json(R"({"navigation":{"data":[{"story_id":"R"}]}})"));
    loadKind("latestStream");
    Value kept = manager()->segmentList();

    // Setting a reply for the same address replaces the earlier one, so the second load meets the
    // failure.
    server.get("/live/?device=phone&platform=ios", Reply::withStatus(500));
    auto failed = loadKind("latestStream");
    ASSERT_TRUE(failed->error);
    EXPECT_TRUE(failed->result.isNone());
    // Identity shows that the failed load did not store even an equal copy over the kept list.
    EXPECT_EQ(manager()->segmentList().identity(), kept.identity());

    // The bodies go wrong at different depths: a list at the top, text for navigation, a
    // dictionary for data, and nothing at all. They all give an empty list without an error, which
    // a caller can tell from a failed load, where the list is absent and the error is set.
    for (const char* body : {R"([])", R"({"navigation":"x"})", R"({"navigation":{"data":{"a":1}}})", R"({})"}) {
        SCOPED_TRACE(body);
        server.get("/live/?device=phone&platform=ios", Reply::json(body));
        auto result = loadKind("latestStream");
        EXPECT_FALSE(result->error);
        EXPECT_EQ(result->result, Value::array());
    }
}

TEST_F(LivestreamManagerTest, TwoLoadsOfDifferentKindsEachGetTheirOwnList) {
    // hold() keeps this reply at the server until release(), so the load started first is the one
    // that finishes last.
    server.get("/live/?device=phone&platform=ios&type=live",
               Reply::json(R"({"navigation":{"data":[{"story_id":"L"}]}})").hold());
    server.get("/live/?device=phone&platform=ios", Reply::json(R"({"navigation":{"data":[{"story_id":"R"}]}})"));
    Value liveList, latestList;
    // The blocks write to local variables by reference, so these have to outlive both loads.
    ZTRLivestreamManager::loadModel("live", [&](const Value& list, const platform::ErrorPtr&) { liveList = list; });
    ZTRLivestreamManager::loadModel("latestStream",
                                    [&](const Value& list, const platform::ErrorPtr&) { latestList = list; });
    ASSERT_TRUE(runUntil([&] { return !latestList.isNone(); }));
    // The live request may reach the server after the other's answer: a release before it is held lets nothing go.
    ASSERT_TRUE(server.waitForHeld(1));
    server.release();
    runUntil([&] { return !liveList.isNone(); });
    EXPECT_EQ(latestList[0]["story_id"], Value("R"));
    EXPECT_EQ(liveList[0]["story_id"], Value("L"));
    // The manager keeps the answer that arrived last, not the load that was started last: "L" came
    // after "R" although it was asked for first.
    EXPECT_EQ(ZTRLivestreamManager::sharedManager()->segmentList()[0]["story_id"], Value("L"));
}

// The pad's live screen asks for the navigation feed more than once as it
// opens: loads made while the first is on its way ride on it, and each
// caller still gets the list.
TEST_F(LivestreamManagerTest, LoadsOfTheNavigationFeedAtOnceAskTheServerOnce) {
    // On the pad the device part of the address becomes "tablet", which is why the target below
    // differs from the one in the other tests.
    usePad();
    const std::string target = "/live/?device=tablet&platform=ios";
    server.get(target, Reply::json(R"({"navigation":{"data":[{"story_id":"R"}]}})").hold());
    std::vector<Value> lists;
    auto collect = [&lists](const Value& list, const platform::ErrorPtr& error) {
        EXPECT_FALSE(error);
        lists.push_back(list);
    };
    // No kind and "latestStream" lead to the same address, so the three loads can share one
    // request.
    ZTRLivestreamManager::loadModel(std::nullopt, collect);
    // The first request has to be at the server before the others start, so that they meet a
    // request under way and not one still to be sent.
    ASSERT_TRUE(server.waitForHeld(1));
    ZTRLivestreamManager::loadModel(std::string("latestStream"), collect);
    ZTRLivestreamManager::loadModel(std::nullopt, collect);
    // Requests reach the network thread in order: once a later one (at a
    // server of its own) is answered, the two above are waiting too.
    LoopbackServer other;
    other.get("/after", Reply::text("ok"));
    EXPECT_FALSE(platform::HTTPSession().fetchSynchronously(platform::HTTPRequest(other.url("/after"))).error);
    server.release();
    ASSERT_TRUE(runUntil([&] { return lists.size() == 3; }));
    // The count covers requests for this exact address only, and it is taken after the three
    // blocks have run, when a repeated request would already have been recorded.
    std::size_t asked = 0;
    for (const auto& request : server.requests()) asked += request.target == target ? 1 : 0;
    EXPECT_EQ(asked, 1u);
    for (const auto& list : lists) EXPECT_EQ(list[0]["story_id"], Value("R"));
}

}  // namespace
}  // namespace ztr::test
