#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include "platform/foundation/Bundle.h"
#include "platform/foundation/FileManager.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPError.h"
#include "platform/net/NetworkEngine.h"
#include "platform/xml/XMLParser.h"
#include "tests/platform/net/NetTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

class HTTPSessionTest : public NetTest {};

TEST_F(HTTPSessionTest, StatusesOutside200To299AreErrorsCarryingTheStatus) {
    struct Case {
        int status;
        std::string body;
        bool succeeds;
        std::string description;
    };
    const Case cases[] = {
        {200, R"({"ok":true})", true, ""},
        {201, R"({"ok":true})", true, ""},
        {204, "", true, ""},
        {299, R"([])", true, ""},
        {304, "", false, "Request failed: not modified (304)"},
        {404, R"({"error":"gone"})", false, "Request failed: not found (404)"},
        {500, "<html>oops</html>", false, "Request failed: internal server error (500)"},
    };
    HTTPSession session;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        std::string path = "/status/" + std::to_string(c.status);
        server.get(path, Reply::json(c.body, c.status));
        auto record = fetch(session, server.url(path));
        EXPECT_EQ(record->successCalls + record->failureCalls, 1);
        if (c.succeeds) {
            EXPECT_EQ(record->successCalls, 1);
            if (c.body.empty()) {
                EXPECT_TRUE(record->object.isNone());  // an empty 204 body is no object, not an error
            } else {
                EXPECT_FALSE(record->object.isNone());
            }
            EXPECT_EQ(record->task->response()->statusCode(), c.status);
            continue;
        }
        ASSERT_EQ(record->failureCalls, 1);
        EXPECT_EQ(record->error->domain(), kURLErrorDomain);
        EXPECT_EQ(record->code(), kURLErrorBadServerResponse);
        EXPECT_EQ(record->error->localizedDescription(), c.description);
        const Value& info = record->error->userInfo();
        EXPECT_EQ(info[kHTTPErrorStatusCodeKey].integerValue(), c.status);
        auto response = info[kHTTPErrorResponseKey].objectAs<HTTPResponse>();
        ASSERT_TRUE(response);
        EXPECT_EQ(response->statusCode(), c.status);
        EXPECT_EQ(info[kHTTPErrorResponseDataKey].dataBytes(), c.body);
        EXPECT_EQ(info[kURLErrorFailingURLStringKey].string(), server.url(path));
    }
}

TEST_F(HTTPSessionTest, JSONSerializerParsesOrRejectsTheBody) {
    server.get("/good", Reply::json(R"({"response":{"data":[1,"two",null]}})"));
    HTTPSession session;
    auto good = fetch(session, server.url("/good"));
    ASSERT_EQ(good->successCalls, 1);
    EXPECT_EQ(good->object.valueForKeyPath("response.data")[1].string(), "two");
    EXPECT_TRUE(good->object.valueForKeyPath("response.data")[2].isNull());

    for (std::string bad : {"<html><body>Service down</body></html>", R"({"response":)", "\xff\xfe{}"}) {
        SCOPED_TRACE(bad);
        server.get("/bad", Reply::json(bad));
        auto record = fetch(session, server.url("/bad"));
        ASSERT_EQ(record->failureCalls, 1);
        EXPECT_EQ(record->successCalls, 0);
        EXPECT_EQ(record->error->domain(), "NSCocoaErrorDomain");
        EXPECT_EQ(record->code(), 3840);
        EXPECT_EQ(record->error->userInfo()[kURLErrorFailingURLStringKey].string(), server.url("/bad"));
    }
}

class RecordingDelegate : public XMLParserDelegate {
public:
    void didStartElement(XMLParser&, const std::string& name, const std::string&, const std::string&,
                         const Attributes&) override {
        elements.push_back(name);
    }
    std::vector<std::string> elements;
};

TEST_F(HTTPSessionTest, XMLSerializerHandsBackAnUnrunParserOverTheBody) {
    const std::string document = R"(<ztrNewsTicker active="1"><item><headline>H</headline></item></ztrNewsTicker>)";
    server.get("/ticker.xml", Reply::xml(document).header("ETag", "W/\"42\""));
    HTTPSession session;
    session.setResponseSerializer(HTTPResponseSerializer::xmlParser());
    auto record = fetch(session, server.url("/ticker.xml"));
    ASSERT_EQ(record->successCalls, 1);
    auto parser = record->object.objectAs<XMLParser>();
    ASSERT_TRUE(parser);
    EXPECT_EQ(parser->data(), document);
    EXPECT_EQ(parser->lineNumber(), 0);  // not parsed yet
    EXPECT_EQ(record->task->response()->valueForHTTPHeaderField("etag"), "W/\"42\"");

    auto delegate = std::make_shared<RecordingDelegate>();
    parser->setDelegate(delegate);
    EXPECT_TRUE(parser->parse());
    EXPECT_EQ(delegate->elements, (std::vector<std::string>{"ztrNewsTicker", "item", "headline"}));

    // The status is judged before any parser is made.
    server.get("/down.xml", Reply::xml("<error/>", 503));
    auto failed = fetch(session, server.url("/down.xml"));
    EXPECT_EQ(failed->code(), kURLErrorBadServerResponse);
}

TEST_F(HTTPSessionTest, DataSerializerGivesTheBodyBytesUnchanged) {
    const std::string bytes("\x00\x01binary\xff\r\n", 11);
    server.get("/blob", Reply::text(bytes, 200, "application/octet-stream"));
    HTTPSession session;
    session.setResponseSerializer(HTTPResponseSerializer::data());
    auto record = fetch(session, server.url("/blob"));
    ASSERT_EQ(record->successCalls, 1);
    ASSERT_TRUE(record->object.isData());
    EXPECT_EQ(record->object.dataBytes(), bytes);
    EXPECT_EQ(record->task->response()->mimeType(), "application/octet-stream");
}

TEST_F(HTTPSessionTest, URLTextGoesOnTheWireExactlyAsWritten) {
    server.get("/search", Reply::json("{}"));
    server.get("/feeds/latest", Reply::json("{}"));
    HTTPSession session;
    const std::string target = "/search?app=ztrnews&q=breaking%20news&topics=a,b&start=35+days+ago&enc=%2F%7e";
    fetch(session, server.url(target));

    // A relative text below a base URL whose path gets its final "/".
    HTTPSession based(URL::parse(server.url("/feeds")));
    EXPECT_EQ(based.baseURL()->absoluteString(), server.url("/feeds/"));
    fetch(based, "latest?app=ztrnews&platform=ios");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].target, target);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[1].target, "/feeds/latest?app=ztrnews&platform=ios");

    // A base URL with an empty path keeps its text.
    HTTPSession bare(URL::parse(server.baseURL()));
    EXPECT_EQ(bare.baseURL()->absoluteString(), server.baseURL());
}

TEST_F(HTTPSessionTest, DefaultHeadersNameTheAppAndItsLanguage) {
    TempDir bundle;
    files::writeAtomically(bundle.file("Info.plist"),
                           R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                           R"(<key>CFBundleShortVersionString</key><string>5.2.0</string></dict></plist>)");
    // The main bundle of a test program is its working folder (Bundle::setMainPath
    // keeps every replaced bundle alive, which the leak checker reports).
    ASSERT_EQ(Bundle::main().bundlePath(), ".");
    auto previous = std::filesystem::current_path();
    std::filesystem::current_path(bundle.path());
    HTTPSession versioned;
    std::filesystem::current_path(home());  // no Info.plist there
    HTTPSession unversioned;
    std::filesystem::current_path(previous);
    unversioned.requestSerializer().setValue(std::string("yes"), "X-Extra");
    unversioned.requestSerializer().setValue(std::nullopt, "Accept-Language");

    server.get("/h", Reply::json("{}"));
    fetch(versioned, server.url("/h"));
    fetch(unversioned, server.url("/h"));
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].header("User-Agent"), "ZTRNews/5.2.0 (Linux)");
    EXPECT_EQ(requests[0].header("Accept-Language"), "en-US;q=1");
    EXPECT_EQ(requests[1].header("User-Agent"), "ZTRNews");
    EXPECT_EQ(requests[1].header("X-Extra"), "yes");
    EXPECT_FALSE(requests[1].hasHeader("Accept-Language"));
    EXPECT_FALSE(requests[0].hasHeader("Expect"));
}

TEST_F(HTTPSessionTest, PostSendsParametersFormEncoded) {
    server.post("/login/", Reply::json(R"({"status":"success"})"));
    HTTPSession session(URL::parse(server.url("/")));
    Value parameters = Value::dictionary({
        {"password", "p&ss w=rd/?"},
        {"email", "reader+news@example.com"},
        {"remember", true},
        {"tags", Value::array({"a", "b c"})},
        {"device", Value::dictionary({{"kind", "phone"}})},
        {"empty", Value::null()},
        {"count", 3},
        {"caf\xc3\xa9", "\xc3\xa9t\xc3\xa9"},
    });
    auto record = post(session, "login/", parameters);
    wait(record);
    ASSERT_EQ(record->successCalls, 1);
    EXPECT_EQ(record->object["status"].string(), "success");

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].target, "/login/");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(requests[0].body,
              "caf%C3%A9=%C3%A9t%C3%A9&count=3&device%5Bkind%5D=phone&email=reader%2Bnews%40example.com&empty"
              "&password=p%26ss%20w%3Drd/?&remember=1&tags%5B%5D=a&tags%5B%5D=b%20c");
}

TEST_F(HTTPSessionTest, GetParametersBecomeTheQuery) {
    server.get("/list", Reply::json("[]"));
    HTTPSession session;
    auto record = std::make_shared<CallRecord>();
    session.GET(server.url("/list?app=ztrnews"), Value::dictionary({{"limit", 19}, {"q", "a b"}}),
                successInto(record), failureInto(record));
    wait(record);
    ASSERT_EQ(server.requestCount(), 1u);
    EXPECT_EQ(server.requests()[0].target, "/list?app=ztrnews&limit=19&q=a%20b");
}

TEST_F(HTTPSessionTest, TextThatIsNotAnHTTPURLFailsThroughTheFailureCallback) {
    struct Case {
        std::string text;
        long long code;
    };
    const Case cases[] = {
        {"", kURLErrorBadURL},
        {"   ", kURLErrorBadURL},
        {"http://127.0.0.1/story/a b", kURLErrorBadURL},
        {"http://127.0.0.1/story?q=%zz", kURLErrorBadURL},
        {"http://127.0.0.1/%", kURLErrorBadURL},
        {"http:///no-host", kURLErrorBadURL},
        {"ftp://127.0.0.1/file.txt", kURLErrorUnsupportedURL},
        {"file:///etc/passwd", kURLErrorUnsupportedURL},
        {"javascript:alert(1)", kURLErrorUnsupportedURL},
        {"relative/path", kURLErrorUnsupportedURL},
    };
    HTTPSession session;
    for (const auto& c : cases) {
        SCOPED_TRACE("\"" + c.text + "\"");
        auto record = get(session, c.text);
        // Never inside the call.
        EXPECT_FALSE(record->done());
        wait(record);
        ASSERT_EQ(record->failureCalls, 1);
        EXPECT_EQ(record->successCalls, 0);
        EXPECT_EQ(record->error->domain(), kURLErrorDomain);
        EXPECT_EQ(record->code(), c.code);
        EXPECT_EQ(record->error->userInfo()[kURLErrorFailingURLStringKey].isString(), true);
        EXPECT_EQ(record->task->state(), HTTPTask::State::Completed);
    }
    // A header that would split the request is refused the same way.
    HTTPRequest smuggling(server.url("/x"));
    smuggling.setValue("a\r\nX-Injected: 1", "X-Note");
    auto result = session.fetchSynchronously(smuggling);
    ASSERT_TRUE(result.error);
    EXPECT_EQ(result.error->code(), kURLErrorBadURL);
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(HTTPSessionTest, CallbacksRunOnTheMainQueueUnlessAnotherIsNamed) {
    server.get("/q", Reply::json("{}"));
    HTTPSession session;
    auto onMain = fetch(session, server.url("/q"));
    ASSERT_EQ(onMain->successCalls, 1);
    EXPECT_TRUE(onMain->onMainThread);

    auto queue = DispatchQueue::serial("com.ztrnews.tests.net");
    session.setCompletionQueue(queue);
    std::promise<std::pair<bool, bool>> where;
    session.GET(
        server.url("/q"),
        [&](const HTTPTaskPtr&, const Value&) {
            where.set_value({isMainThread(), DispatchQueue::current() == queue});
        },
        [&](const HTTPTaskPtr&, const ErrorPtr&) { where.set_value({false, false}); });
    auto future = where.get_future();
    ASSERT_EQ(future.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    auto [mainThread, ownQueue] = future.get();
    EXPECT_FALSE(mainThread);
    EXPECT_TRUE(ownQueue);
}

TEST_F(HTTPSessionTest, BlockingFetchOnTheMainThreadNeedsNoRunLoop) {
    server.get("/sync", Reply::json(R"({"a":1})"));
    server.get("/missing-page", Reply::text("nope", 404));
    HTTPSession session;
    HTTPRequest request(server.url("/sync"));
    request.setValue("Custom UA/1.0", "User-Agent");
    // Called on the main (test) thread: returns although nothing drains the main queue.
    auto result = session.fetchSynchronously(request);
    ASSERT_FALSE(result.error);
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->statusCode(), 200);
    EXPECT_EQ(result.data, R"({"a":1})");
    EXPECT_EQ(server.requests().back().header("User-Agent"), "Custom UA/1.0");

    // The status is not judged.
    auto missing = session.fetchSynchronously(HTTPRequest(server.url("/missing-page")));
    ASSERT_FALSE(missing.error);
    EXPECT_EQ(missing.response->statusCode(), 404);
    EXPECT_EQ(missing.data, "nope");

    auto bad = session.fetchSynchronously(HTTPRequest("not a url"));
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(bad.error->code(), kURLErrorBadURL);
    EXPECT_EQ(RunLoop::main().drain(), 0u);  // nothing was left for the main queue
}

TEST_F(HTTPSessionTest, ABodyPastTheRequestsLimitFailsInsteadOfBeingKept) {
    // Large enough to arrive in several pieces, so the limit is met mid-body.
    const std::string big(300 * 1024, 'x');
    server.get("/big", Reply::text(big));
    HTTPSession session;
    struct Case {
        std::size_t limit;
        bool fails;
    } cases[] = {{0, false}, {big.size(), false}, {big.size() - 1, true}, {1024, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.limit);
        HTTPRequest request(server.url("/big"));
        request.maximumBodyBytes = c.limit;
        auto result = session.fetchSynchronously(request);
        if (c.fails) {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->code(), kURLErrorDataLengthExceedsMaximum);
            EXPECT_TRUE(result.data.empty());
        } else {
            ASSERT_FALSE(result.error);
            EXPECT_EQ(result.data.size(), big.size());
        }
    }
}

TEST_F(HTTPSessionTest, ASessionsBodyLimitReachesItsRequestsUnlessTheyHaveTheirOwn) {
    const std::string feed = R"({"items":")" + std::string(2000, 'x') + R"("})";
    server.get("/feed", Reply::json(feed));
    HTTPSession session;
    session.requestSerializer().setMaximumBodyBytes(1000);
    auto tooLong = fetch(session, server.url("/feed"));
    ASSERT_EQ(tooLong->failureCalls, 1);
    EXPECT_EQ(tooLong->code(), kURLErrorDataLengthExceedsMaximum);
    EXPECT_EQ(tooLong->error->localizedDescription(), "resource exceeds maximum size");
    EXPECT_EQ(session.fetchSynchronously(HTTPRequest(server.url("/feed"))).error->code(),
              kURLErrorDataLengthExceedsMaximum);
    HTTPRequest own(server.url("/feed"));
    own.maximumBodyBytes = feed.size();
    auto result = session.fetchSynchronously(own);
    ASSERT_FALSE(result.error);
    EXPECT_EQ(result.data, feed);
}

// No request is read without a bound: one that names no limit has its
// session's, HTTPBodyLimits::kDefault unless the session names another, made
// whichever way.
TEST_F(HTTPSessionTest, EveryRequestHasTheSessionsDefaultLimitUnlessItNamesItsOwn) {
    const std::string atLimit(HTTPBodyLimits::kDefault, 'x');
    server.get("/at", Reply::text(atLimit));
    server.get("/past", Reply::text(atLimit + "x"));
    HTTPSession session;
    session.setResponseSerializer(HTTPResponseSerializer::data());
    EXPECT_EQ(session.requestSerializer().maximumBodyBytes(), HTTPBodyLimits::kDefault);
    session.requestSerializer().setMaximumBodyBytes(1);
    session.requestSerializer().setMaximumBodyBytes(0);
    EXPECT_EQ(session.requestSerializer().maximumBodyBytes(), HTTPBodyLimits::kDefault);

    // What each way of asking got: the body's size, or the error's code.
    using Way = std::function<std::pair<std::size_t, long long>(HTTPRequest)>;
    const std::vector<std::pair<std::string, Way>> ways = {
        {"GET", [&](HTTPRequest request) -> std::pair<std::size_t, long long> {
             auto record = fetch(session, request.url);
             if (record->error) return {0, record->code()};
             return {record->object.dataBytes().size(), 0};
         }},
        {"dataTask", [&](HTTPRequest request) -> std::pair<std::size_t, long long> {
             auto got = std::make_shared<std::optional<std::pair<std::size_t, long long>>>();
             session.dataTask(request, [got](const HTTPResponsePtr&, const std::string& data, const ErrorPtr& error) {
                 *got = std::pair<std::size_t, long long>{data.size(), error ? error->code() : 0};
             });
             EXPECT_TRUE(runUntil([got] { return got->has_value(); }));
             return got->value_or(std::pair<std::size_t, long long>{0, 0});
         }},
        {"fetchSynchronously", [&](HTTPRequest request) -> std::pair<std::size_t, long long> {
             auto result = session.fetchSynchronously(request);
             return {result.data.size(), result.error ? result.error->code() : 0};
         }},
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        EXPECT_EQ(way(HTTPRequest(server.url("/at"))), (std::pair<std::size_t, long long>{atLimit.size(), 0}));
        EXPECT_EQ(way(HTTPRequest(server.url("/past"))), (std::pair<std::size_t, long long>{0, kURLErrorDataLengthExceedsMaximum}));
    }
    HTTPRequest own(server.url("/past"));
    own.maximumBodyBytes = atLimit.size() + 1;
    EXPECT_EQ(session.fetchSynchronously(own).data.size(), atLimit.size() + 1);
}

// A request that keeps no body (a tracking ping) ends as its answer's body
// starts, whatever its length, gets an empty body, and neither reads nor
// writes the URL cache.
TEST_F(HTTPSessionTest, ARequestThatKeepsNoBodyEndsAsTheBodyStartsAndBypassesTheCache) {
    server.get("/endless", Reply::trickled(std::string(HTTPBodyLimits::kDefault * 4, 'x'), "image/gif"));
    server.get("/pixel", Reply::text("GIF89a", 200, "image/gif").header("Cache-Control", "max-age=600"));
    HTTPSession session;
    auto ping = [](const std::string& url) {
        HTTPRequest request(url);
        request.keepsBody = false;
        return request;
    };

    auto pending = std::async(std::launch::async, [&] { return session.fetchSynchronously(ping(server.url("/endless"))); });
    server.drip();
    ASSERT_TRUE(runUntil([&] { return pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready; }));
    auto result = pending.get();
    ASSERT_FALSE(result.error) << result.error->description();
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->statusCode(), 200);
    EXPECT_TRUE(result.data.empty());
    EXPECT_EQ(detail::NetworkEngine::shared().activeTransfers(), 0u);

    struct Step {
        bool keepsBody;
        std::string body;
        std::size_t requestsAfter;
    } steps[] = {
        {false, "", 2},        // not stored
        {true, "GIF89a", 3},   // to the network, and stored
        {true, "GIF89a", 3},   // from the cache
        {false, "", 4},        // a ping is never answered from the cache
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.requestsAfter);
        auto answer = session.fetchSynchronously(step.keepsBody ? HTTPRequest(server.url("/pixel")) : ping(server.url("/pixel")));
        ASSERT_FALSE(answer.error);
        EXPECT_EQ(answer.data, step.body);
        EXPECT_EQ(server.requestCount(), step.requestsAfter);
    }
}

TEST_F(HTTPSessionTest, DataTaskGivesStatusAndBodyAsTheyCame) {
    server.post("/ckc", [](const RecordedRequest& r) { return Reply::text("key-for-" + r.body, 403, "text/plain"); });
    HTTPSession session;
    HTTPRequest request(server.url("/ckc?SessionId=s&Ticket=t"), "POST");
    request.body = std::string("spc\0bytes", 9);
    request.setValue("application/octet-stream", "Content-Type");
    bool called = false;
    session.dataTask(request, [&](const HTTPResponsePtr& response, const std::string& data, const ErrorPtr& error) {
        called = true;
        EXPECT_FALSE(error);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->statusCode(), 403);
        EXPECT_EQ(data, "key-for-" + std::string("spc\0bytes", 9));
    });
    runUntil([&] { return called; });
    auto sent = server.requests().at(0);
    EXPECT_EQ(sent.target, "/ckc?SessionId=s&Ticket=t");
    EXPECT_EQ(sent.header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(sent.header("Accept-Language"), "en-US;q=1");  // session defaults added
    EXPECT_EQ(sent.body, std::string("spc\0bytes", 9));
}

TEST_F(HTTPSessionTest, CancelReportsCancelledOnce) {
    server.get("/slow", Reply::json("{}").hold());
    HTTPSession session;
    auto record = std::make_shared<CallRecord>();
    auto task = session.GET(server.url("/slow"), successInto(record), failureInto(record));
    ASSERT_TRUE(server.waitForHeld(1));
    EXPECT_EQ(session.tasks().size(), 1u);
    task->cancel();
    task->cancel();
    wait(record);
    EXPECT_EQ(record->failureCalls, 1);
    EXPECT_EQ(record->code(), kURLErrorCancelled);
    EXPECT_EQ(task->state(), HTTPTask::State::Completed);
    EXPECT_TRUE(session.tasks().empty());
    server.release();
    // The late answer reaches no one.
    server.get("/after", Reply::json("{}"));
    fetch(session, server.url("/after"));
    EXPECT_EQ(record->failureCalls + record->successCalls, 1);
}

TEST_F(HTTPSessionTest, DestroyingTheSessionCancelsItsRequestsSilently) {
    server.get("/held", Reply::json(R"({"late":true})").hold());
    auto record = std::make_shared<CallRecord>();
    auto queued = std::make_shared<CallRecord>();
    {
        HTTPSession session;
        session.GET(server.url("/held"), successInto(record), failureInto(record));
        ASSERT_TRUE(server.waitForHeld(1));
        // A callback already waiting on the main queue is dropped as well.
        server.get("/quick", Reply::json("{}"));
        auto quick = session.GET(server.url("/quick"), successInto(queued), failureInto(queued));
        // Waits for the transfer to end without running the main queue, where its callback now waits.
        auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (quick->state() != HTTPTask::State::Completed && std::chrono::steady_clock::now() < limit)
            std::this_thread::yield();
        ASSERT_EQ(quick->state(), HTTPTask::State::Completed);
    }
    // Nothing of the session is left on the wire.
    EXPECT_EQ(detail::NetworkEngine::shared().activeTransfers(), 0u);
    server.release();
    advance(120);
    settle();
    EXPECT_FALSE(record->done());
    EXPECT_FALSE(queued->done());
}

TEST_F(HTTPSessionTest, RequestsOfADestroyedSessionOnAnotherThreadNeverCallBack) {
    // A session made and dropped on a worker thread while its request is in flight.
    server.get("/held", Reply::json("{}").hold());
    auto record = std::make_shared<CallRecord>();
    std::thread worker([&] {
        HTTPSession session;
        session.setCompletionQueue(DispatchQueue::global());
        session.GET(server.url("/held"), successInto(record), failureInto(record));
        server.waitForHeld(1);
    });
    worker.join();
    server.release();
    EXPECT_EQ(detail::NetworkEngine::shared().activeTransfers(), 0u);
    EXPECT_FALSE(record->done());
}

}  // namespace
}  // namespace ztr::test
