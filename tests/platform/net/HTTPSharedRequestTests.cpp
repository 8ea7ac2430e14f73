#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/net/HTTPError.h"
#include "platform/net/NetworkEngine.h"
#include "tests/platform/net/NetTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

// Identical requests in flight at once in a session that shares them: the
// server counts what reached it, and holds its answer until every request of
// the moment has been made.
class SharedRequestTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        session.setSharesIdenticalRequests(true);
    }

    struct Sent {
        HTTPTaskPtr task;
        Record record = std::make_shared<CallRecord>();
    };

    Sent send(HTTPSession& session, const std::string& url) {
        Sent sent;
        sent.task = session.GET(url, successInto(sent.record), failureInto(sent.record));
        return sent;
    }

    // The network thread takes requests in the order they were made: once a
    // later one has been answered, every earlier one is riding or on the wire.
    // The later one asks a server of its own, so that it never waits for a
    // connection the held ones take.
    void afterEveryRequestSoFar() {
        barrierServer.get("/barrier", Reply::text("ok"));
        HTTPSession barrier;
        EXPECT_FALSE(barrier.fetchSynchronously(HTTPRequest(barrierServer.url("/barrier"))).error);
    }

    std::size_t asked(const std::string& target) const {
        std::size_t n = 0;
        for (const auto& request : server.requests())
            if (request.target == target) ++n;
        return n;
    }

    LoopbackServer barrierServer;
    HTTPSession session;
    static constexpr const char* kLive = "/live/?device=tablet&platform=ios";
    static constexpr const char* kList = R"({"navigation":{"data":[{"story_id":"R"}]}})";
};

TEST_F(SharedRequestTest, RequestsOfOneMomentGoOutOnceAndEachGetsItsOwnAnswerOnItsOwnQueue) {
    server.get(kLive, Reply::json(kList).hold());
    HTTPSession based(URL::parse(server.url("/live/")));
    based.setSharesIdenticalRequests(true);
    auto queue = DispatchQueue::serial("com.ztrnews.tests.shared");

    auto first = send(based, "?device=tablet&platform=ios");
    ASSERT_TRUE(server.waitForHeld(1));
    auto second = send(based, server.url(kLive));
    // Another queue and the raw bytes: still the same request on the wire.
    based.setCompletionQueue(queue);
    std::atomic<bool> elsewhereDone{false}, onItsQueue{false};
    Value elsewhereObject;
    based.GET(
        server.url(kLive),
        [&](const HTTPTaskPtr&, const Value& object) {
            elsewhereObject = object;
            onItsQueue = DispatchQueue::current() == queue;
            elsewhereDone = true;
        },
        [&](const HTTPTaskPtr&, const ErrorPtr&) { elsewhereDone = true; });
    based.setCompletionQueue(nullptr);
    std::string raw;
    bool rawDone = false;
    based.dataTask(HTTPRequest(server.url(kLive)), [&](const HTTPResponsePtr& response, const std::string& data,
                                                         const ErrorPtr& error) {
        EXPECT_FALSE(error);
        EXPECT_EQ(response ? response->statusCode() : 0, 200);
        raw = data;
        rawDone = true;
    });
    afterEveryRequestSoFar();
    server.release();
    ASSERT_TRUE(runUntil([&] { return first.record->done() && second.record->done() && elsewhereDone && rawDone; }));

    EXPECT_EQ(asked(kLive), 1u);
    ASSERT_EQ(first.record->successCalls, 1);
    ASSERT_EQ(second.record->successCalls, 1);
    EXPECT_TRUE(first.record->onMainThread);
    EXPECT_TRUE(onItsQueue);
    EXPECT_EQ(raw, kList);
    // Each its own task and its own objects: what one caller changes, no other sees.
    EXPECT_NE(first.task, second.task);
    EXPECT_EQ(second.task->state(), HTTPTask::State::Completed);
    EXPECT_EQ(second.task->response()->statusCode(), 200);
    EXPECT_EQ(first.record->object, second.record->object);
    EXPECT_EQ(elsewhereObject, first.record->object);
    first.record->object["navigation"]["data"].push(Value("mine"));
    first.record->object.set("changed", true);
    EXPECT_EQ(second.record->object["navigation"]["data"].count(), 1u);
    EXPECT_EQ(elsewhereObject["navigation"]["data"].count(), 1u);
    EXPECT_TRUE(second.record->object["changed"].isNone());
    EXPECT_TRUE(based.tasks().empty());

    // Once it has been answered, the same request goes to the server again.
    server.get(kLive, Reply::json(R"({"navigation":{"data":[]}})"));
    auto later = fetch(based, server.url(kLive));
    ASSERT_EQ(later->successCalls, 1);
    EXPECT_EQ(later->object["navigation"]["data"].count(), 0u);
    EXPECT_EQ(asked(kLive), 2u);
}

TEST_F(SharedRequestTest, OneSharerCancelledLeavesTheOthersTransfer) {
    server.get(kLive, Reply::json(kList).hold());
    auto staying = send(session, server.url(kLive));
    ASSERT_TRUE(server.waitForHeld(1));
    auto leaving = send(session, server.url(kLive));
    afterEveryRequestSoFar();

    leaving.task->cancel();
    ASSERT_TRUE(wait(leaving.record));
    EXPECT_EQ(leaving.record->failureCalls, 1);
    EXPECT_EQ(leaving.record->code(), kURLErrorCancelled);
    EXPECT_EQ(leaving.task->state(), HTTPTask::State::Completed);
    settle();
    EXPECT_FALSE(staying.record->done());
    EXPECT_EQ(session.tasks(), std::vector<HTTPTaskPtr>{staying.task});

    server.release();
    ASSERT_TRUE(wait(staying.record));
    EXPECT_EQ(staying.record->successCalls, 1);
    EXPECT_EQ(staying.record->object["navigation"]["data"][0]["story_id"], Value("R"));
    EXPECT_EQ(leaving.record->successCalls + leaving.record->failureCalls, 1);
    EXPECT_EQ(asked(kLive), 1u);

    // When every sharer has left, the transfer stops.
    auto one = send(session, server.url(kLive));
    ASSERT_TRUE(server.waitForHeld(1));
    auto other = send(session, server.url(kLive));
    afterEveryRequestSoFar();
    one.task->cancel();
    other.task->cancel();
    ASSERT_TRUE(runUntil([&] { return one.record->done() && other.record->done(); }));
    EXPECT_EQ(one.record->code(), kURLErrorCancelled);
    EXPECT_EQ(other.record->code(), kURLErrorCancelled);
    EXPECT_TRUE(runUntil([] { return detail::NetworkEngine::shared().activeTransfers() == 0; }));
    server.release();
}

TEST_F(SharedRequestTest, AFailureReachesEverySharerEachWithItsOwnError) {
    struct Case {
        std::string name;
        Reply reply;
        long long code;
    };
    const Case cases[] = {
        {"dropped", Reply::dropped(), kURLErrorNetworkConnectionLost},
        {"status", Reply::json(R"({"error":"down"})", 503), kURLErrorBadServerResponse},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = "/fails/" + c.name;
        server.get(target, Reply(c.reply).hold());
        std::vector<Sent> sharers;
        sharers.push_back(send(session, server.url(target)));
        ASSERT_TRUE(server.waitForHeld(1));
        sharers.push_back(send(session, server.url(target)));
        sharers.push_back(send(session, server.url(target)));
        afterEveryRequestSoFar();
        server.release();
        ASSERT_TRUE(runUntil([&] {
            return std::all_of(sharers.begin(), sharers.end(), [](const Sent& s) { return s.record->done(); });
        }));
        EXPECT_EQ(asked(target), 1u);
        for (const auto& s : sharers) {
            EXPECT_EQ(s.record->failureCalls, 1);
            EXPECT_EQ(s.record->successCalls, 0);
            EXPECT_EQ(s.record->code(), c.code);
        }
        // Each caller may add to its error's details without the others seeing it.
        sharers[0].record->error->userInfo().set("seen", true);
        EXPECT_NE(sharers[0].record->error, sharers[1].record->error);
        EXPECT_TRUE(sharers[1].record->error->userInfo()["seen"].isNone());
        EXPECT_EQ(sharers[1].record->error->localizedDescription(), sharers[2].record->error->localizedDescription());
    }
}

// Which requests ride on one already on the wire: the same GET of the same
// sharing session only. Posts, pings that keep no body and range reads always
// go out, and so does a GET that differs in a header field, its cache policy
// or its body limit, one of another session, and any of a session that does
// not share.
TEST_F(SharedRequestTest, OnlyTheSameGetKeepingItsBodyInASharingSessionShares) {
    HTTPSession plain;
    HTTPSession another;
    another.setSharesIdenticalRequests(true);
    using Change = std::function<void(HTTPRequest&)>;
    struct Case {
        std::string name;
        std::string method;
        Change both;    // made to both requests
        Change second;  // made to the second only
        HTTPSession* firstVia;
        HTTPSession* secondVia;
        std::size_t requests;
    };
    const Change none = [](HTTPRequest&) {};
    const Case cases[] = {
        {"same", "GET", none, none, &session, &session, 1},
        {"post", "POST", [](HTTPRequest& r) { r.body = "a=1"; }, none, &session, &session, 2},
        {"ping", "GET", [](HTTPRequest& r) { r.keepsBody = false; }, none, &session, &session, 2},
        {"range", "GET", [](HTTPRequest& r) { r.setValue("bytes=0-1", "Range"); }, none, &session, &session, 2},
        {"header", "GET", none, [](HTTPRequest& r) { r.setValue("1", "X-Variant"); }, &session, &session, 2},
        {"policy", "GET", none,
         [](HTTPRequest& r) { r.cachePolicy = URLRequestCachePolicy::ReloadIgnoringLocalCacheData; }, &session,
         &session, 2},
        {"limit", "GET", none, [](HTTPRequest& r) { r.maximumBodyBytes = 1024; }, &session, &session, 2},
        {"another session", "GET", none, none, &session, &another, 2},
        {"not sharing", "GET", none, none, &plain, &plain, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string target = "/only/" + std::to_string(&c - cases);
        server.route(c.method, target, Reply::text("body").hold());
        int done = 0;
        auto make = [&](bool second) {
            HTTPRequest request(server.url(target), c.method);
            c.both(request);
            if (second) c.second(request);
            (second ? c.secondVia : c.firstVia)->dataTask(request, [&done](const HTTPResponsePtr&, const std::string&, const ErrorPtr& error) {
                EXPECT_FALSE(error);
                ++done;
            });
        };
        make(false);
        ASSERT_TRUE(server.waitForHeld(1));
        make(true);
        afterEveryRequestSoFar();
        if (c.requests == 2) {
            EXPECT_TRUE(server.waitForHeld(2));
        }
        server.release();
        ASSERT_TRUE(runUntil([&] { return done == 2; }));
        EXPECT_EQ(asked(target), c.requests);
    }
}

TEST_F(SharedRequestTest, EachSharerKeepsItsOwnTimeOut) {
    server.get(kLive, Reply::json(kList).hold());
    auto early = send(session, server.url(kLive));
    ASSERT_TRUE(server.waitForHeld(1));
    advance(30);
    auto late = send(session, server.url(kLive));
    afterEveryRequestSoFar();

    // The first request's 60 seconds are up; the second has 29 left.
    advance(31);
    ASSERT_TRUE(wait(early.record));
    EXPECT_EQ(early.record->code(), kURLErrorTimedOut);
    settle();
    EXPECT_FALSE(late.record->done());

    server.release();
    ASSERT_TRUE(wait(late.record));
    EXPECT_EQ(late.record->successCalls, 1);
    EXPECT_EQ(asked(kLive), 1u);
}

}  // namespace
}  // namespace ztr::test
