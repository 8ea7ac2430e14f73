#include <gtest/gtest.h>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/Singleton.h"
#include "platform/net/HTTPError.h"
#include "platform/net/URLCache.h"
#include "tests/platform/net/NetTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

class URLCacheTest : public NetTest {
protected:
    // Serves an ever-changing body, so a cached answer is told from a fresh one.
    void serveCounted(const std::string& path, std::vector<std::pair<std::string, std::string>> headers) {
        auto served = std::make_shared<int>(0);
        server.get(path, [served, headers](const RecordedRequest&) {
            Reply reply = Reply::json(R"({"n":)" + std::to_string(++*served) + "}");
            for (const auto& [name, value] : headers) reply.header(name, value);
            return reply;
        });
    }
    long long n(HTTPSession& session, const std::string& path) {
        auto record = fetch(session, server.url(path));
        EXPECT_EQ(record->successCalls, 1) << path;
        return record->object["n"].integerValue();
    }
};

TEST_F(URLCacheTest, FreshAnswersComeFromTheCacheUntilTheyAge) {
    serveCounted("/fresh", {{"Cache-Control", "public, max-age=60"}});
    serveCounted("/plain", {});
    serveCounted("/nostore", {{"Cache-Control", "no-store, max-age=60"}});
    HTTPSession session;
    EXPECT_EQ(n(session, "/fresh"), 1);
    EXPECT_EQ(n(session, "/fresh"), 1);
    advance(59);
    EXPECT_EQ(n(session, "/fresh"), 1);
    advance(2);
    EXPECT_EQ(n(session, "/fresh"), 2);  // stale, no validator: fetched again

    EXPECT_EQ(n(session, "/plain"), 1);
    EXPECT_EQ(n(session, "/plain"), 2);
    EXPECT_EQ(n(session, "/nostore"), 1);
    EXPECT_EQ(n(session, "/nostore"), 2);

    // A request can insist on the network.
    session.requestSerializer().setCachePolicy(URLRequestCachePolicy::ReloadIgnoringLocalCacheData);
    EXPECT_EQ(n(session, "/fresh"), 3);
    session.requestSerializer().setCachePolicy(URLRequestCachePolicy::UseProtocolCachePolicy);
    EXPECT_EQ(n(session, "/fresh"), 3);  // and what it fetched was stored
}

TEST_F(URLCacheTest, ACapacityOfZeroTurnsCachingOff) {
    serveCounted("/fresh", {{"Cache-Control", "max-age=600"}});
    HTTPSession session;
    auto cache = URLCache::shared();
    cache->setMemoryCapacity(0);
    cache->setDiskCapacity(0);
    EXPECT_EQ(n(session, "/fresh"), 1);
    EXPECT_EQ(n(session, "/fresh"), 2);
    EXPECT_EQ(cache->currentMemoryUsage(), 0u);
    EXPECT_EQ(cache->currentDiskUsage(), 0u);

    cache->setMemoryCapacity(URLCache::kDefaultMemoryCapacity);
    EXPECT_EQ(n(session, "/fresh"), 3);
    EXPECT_EQ(n(session, "/fresh"), 3);
    EXPECT_GT(cache->currentMemoryUsage(), 0u);
    // Emptied on demand (the app does it on a memory warning).
    cache->removeAllCachedResponses();
    EXPECT_EQ(cache->currentMemoryUsage(), 0u);
    EXPECT_EQ(n(session, "/fresh"), 4);
}

TEST_F(URLCacheTest, AStaleAnswerWithAnEntityTagIsRevalidated) {
    auto served = std::make_shared<int>(0);
    server.get("/ticker", [served](const RecordedRequest& r) {
        if (r.header("If-None-Match") == "\"v1\"") return Reply::withStatus(304).header("Cache-Control", "max-age=30");
        return Reply::json(R"({"n":)" + std::to_string(++*served) + "}").header("ETag", "\"v1\"");
    });
    HTTPSession session;
    EXPECT_EQ(n(session, "/ticker"), 1);
    auto record = fetch(session, server.url("/ticker"));
    ASSERT_EQ(record->successCalls, 1);
    EXPECT_EQ(record->object["n"].integerValue(), 1);  // the stored body, confirmed by the 304
    EXPECT_EQ(record->task->response()->statusCode(), 200);
    EXPECT_EQ(record->task->response()->valueForHTTPHeaderField("ETag"), "\"v1\"");
    // The 304 made it fresh for 30 s: no request at all now.
    EXPECT_EQ(n(session, "/ticker"), 1);
    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_FALSE(requests[0].hasHeader("If-None-Match"));
    EXPECT_EQ(requests[1].header("If-None-Match"), "\"v1\"");

    // A caller that sends its own validator sees the 304 itself.
    HTTPRequest own(server.url("/ticker"));
    own.setValue("\"v1\"", "If-None-Match");
    auto result = session.fetchSynchronously(own);
    ASSERT_TRUE(result.response);
    EXPECT_EQ(result.response->statusCode(), 304);
}

TEST_F(URLCacheTest, CachePoliciesThatAvoidTheNetwork) {
    serveCounted("/old", {{"ETag", "\"e\""}});
    HTTPSession session;
    session.requestSerializer().setCachePolicy(URLRequestCachePolicy::ReturnCacheDataDontLoad);
    auto missing = fetch(session, server.url("/old"));
    EXPECT_EQ(missing->code(), kURLErrorResourceUnavailable);
    EXPECT_EQ(server.requestCount(), 0u);

    session.requestSerializer().setCachePolicy(URLRequestCachePolicy::ReturnCacheDataElseLoad);
    EXPECT_EQ(n(session, "/old"), 1);
    advance(3600 * 24);
    EXPECT_EQ(n(session, "/old"), 1);  // any age will do
    session.requestSerializer().setCachePolicy(URLRequestCachePolicy::ReturnCacheDataDontLoad);
    EXPECT_EQ(n(session, "/old"), 1);
    EXPECT_EQ(server.requestCount(), 1u);
}

TEST_F(URLCacheTest, TheDiskPartSurvivesANewCacheAndDropsDamagedFiles) {
    serveCounted("/fresh", {{"Cache-Control", "max-age=600"}});
    {
        HTTPSession session;
        URLCache::shared()->setMemoryCapacity(0);
        EXPECT_EQ(n(session, "/fresh"), 1);
        EXPECT_GT(URLCache::shared()->currentDiskUsage(), 0u);
    }
    std::string folder = files::join(Sandbox::caches(), "URLCache");
    auto stored = files::contentsOfDirectory(folder);
    ASSERT_EQ(stored.size(), 1u);

    // A new cache (as at the next launch) finds the answer on disk.
    resetSingletonsForTesting();
    {
        HTTPSession session;
        EXPECT_EQ(n(session, "/fresh"), 1);
    }

    // A damaged file is a miss, and goes.
    resetSingletonsForTesting();
    ASSERT_TRUE(files::writeAtomically(files::join(folder, stored[0]), "bplist00 not really"));
    {
        HTTPSession session;
        EXPECT_EQ(n(session, "/fresh"), 2);
    }
    // A disk capacity too small for the answer keeps nothing there.
    resetSingletonsForTesting();
    URLCache::shared()->removeAllCachedResponses();
    URLCache::shared()->setDiskCapacity(10);
    URLCache::shared()->setMemoryCapacity(0);
    {
        HTTPSession session;
        EXPECT_EQ(n(session, "/fresh"), 3);
        EXPECT_EQ(n(session, "/fresh"), 4);
    }
    EXPECT_TRUE(files::contentsOfDirectory(folder).empty());
}

// A stored answer that could not be read was taken for a damaged one and
// removed: a reader offline after a failed read lost it for good.
TEST_F(URLCacheTest, AnAnswerThatCannotBeReadNowStaysOnDisk) {
    std::string folder = files::join(Sandbox::caches(), "Answers");
    HTTPRequest request("http://h/story"), other("http://h/other");
    {
        URLCache cache(0, 1024 * 1024, folder);
        CachedURLResponse cached;
        cached.response = std::make_shared<HTTPResponse>(*URL::parse(request.url), 200, HTTPHeaders{{"ETag", "\"x\""}});
        cached.data = "the story";
        cache.storeCachedResponse(cached, request);
    }
    URLCache cache(0, 1024 * 1024, folder);
    EXPECT_FALSE(cache.cachedResponseForRequest(other));  // the files on disk are known now
    {
        ztr::test::NoFileOpens noFiles;
        EXPECT_FALSE(cache.cachedResponseForRequest(request));
    }
    EXPECT_EQ(files::contentsOfDirectory(folder).size(), 1u);
    auto read = cache.cachedResponseForRequest(request);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data, "the story");
    EXPECT_GT(cache.currentDiskUsage(), 0u);
}

// A folder that could not be listed was taken for an empty one: every
// stored answer was out of reach for the rest of the session.
TEST_F(URLCacheTest, AFolderThatCannotBeListedNowIsListedAgainLater) {
    std::string folder = files::join(Sandbox::caches(), "Answers");
    HTTPRequest request("http://h/story"), other("http://h/other");
    auto answer = [](const HTTPRequest& to, const std::string& body) {
        CachedURLResponse cached;
        cached.response = std::make_shared<HTTPResponse>(*URL::parse(to.url), 200, HTTPHeaders{{"ETag", "\"x\""}});
        cached.data = body;
        return cached;
    };
    {
        URLCache cache(0, 1024 * 1024, folder);
        cache.storeCachedResponse(answer(request, "the story"), request);
    }
    URLCache cache(0, 1024 * 1024, folder);
    {
        ztr::test::NoFileOpens noFiles;
        EXPECT_FALSE(cache.cachedResponseForRequest(request));
        cache.storeCachedResponse(answer(other, "unlisted"), other);
        cache.setDiskCapacity(1);
        cache.removeAllCachedResponses();
    }
    cache.setDiskCapacity(1024 * 1024);
    EXPECT_EQ(files::contentsOfDirectory(folder).size(), 1u);
    auto read = cache.cachedResponseForRequest(request);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->data, "the story");
    EXPECT_FALSE(cache.cachedResponseForRequest(other));
    EXPECT_GT(cache.currentDiskUsage(), 0u);
}

TEST_F(URLCacheTest, MemoryCapacityEvictsTheLeastRecentlyUsed) {
    URLCache cache(3000, 0);
    auto entry = [](const std::string& url, std::size_t size) {
        CachedURLResponse cached;
        cached.response = std::make_shared<HTTPResponse>(*URL::parse(url), 200, HTTPHeaders{{"ETag", "\"x\""}});
        cached.data = std::string(size, 'x');
        return cached;
    };
    HTTPRequest a("http://h/a"), b("http://h/b"), c("http://h/c");
    cache.storeCachedResponse(entry(a.url, 1000), a);
    cache.storeCachedResponse(entry(b.url, 1000), b);
    ASSERT_TRUE(cache.cachedResponseForRequest(a));  // a is now the most recent
    cache.storeCachedResponse(entry(c.url, 1000), c);
    EXPECT_TRUE(cache.cachedResponseForRequest(a));
    EXPECT_FALSE(cache.cachedResponseForRequest(b));
    EXPECT_TRUE(cache.cachedResponseForRequest(c));
    EXPECT_LE(cache.currentMemoryUsage(), 3000u);
    cache.storeCachedResponse(entry("http://h/big", 5000), HTTPRequest("http://h/big"));
    EXPECT_FALSE(cache.cachedResponseForRequest(HTTPRequest("http://h/big")));
}

}  // namespace
}  // namespace ztr::test
