/*
 * Tests the feed server in three ways: in process over real HTTP, through its manifest parser
 * alone, and as a spawned program. The in-process fixture writes small files to a temporary
 * folder, and its tests load a manifest, start a server on a free port and compare the answers.
 * SampleLinks walks the bundled feeds and requests the addresses it finds in them. The program
 * tests read the port from the child's first output line and then check its exit status. The files
 * a manifest names must be on disk before it is loaded, because loading checks them.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/foundation/FileManager.h"
#include "platform/foundation/JSON.h"
#include "tests/support/TestEnvironment.h"
#include "tools/feed-server/FeedManifest.h"
#include "tools/feed-server/FeedServer.h"

// POSIX leaves this declaration to the program. launch() passes it on so that the child gets the
// test's own environment.
extern char** environ;

namespace fs = std::filesystem;
using ztr::feedserver::FeedManifest;
using ztr::feedserver::FeedServer;

namespace {

// Parent folders are made on the way, so "live/master.m3u8" needs no setup. An existing file is
// replaced, and the temporary stream is closed at the end of its statement, so a request made
// right after the call sees the whole content.
void writeFile(const std::string& root, const std::string& relative, const std::string& content) {
    fs::path path = fs::path(root) / relative;
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

class FeedServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two JSON files differ only in their slug, so a test can tell from the body which
        // manifest entry answered.
        writeFile(dir.path(), "latest-phone.json", R"({"response":{"data":{"main":[{"slug":"exact"}]}}})");
        writeFile(dir.path(), "latest-any.json", R"({"response":{"data":{"main":[{"slug":"fallback"}]}}})");
        writeFile(dir.path(), "ticker.xml", "<ztrNewsTicker active=\"true\"/>");
        writeFile(dir.path(), "live/master.m3u8", "#EXTM3U\n");
        writeFile(dir.path(), "style.css", "body{}");
        writeFile(dir.path(), "settings.plist", "<plist/>");
        // Two bytes without a zero among them, so the C string is written whole. They are also too
        // few to gain from compression, which a later test relies on.
        writeFile(dir.path(), "blob.bin", "\x01\x02");
        writeFile(dir.path(), "report.txt", "ok");
    }

    // Starts a server on a free port over `manifestJSON`; fails the test on a refusal.
    void serve(const std::string& manifestJSON) {
        // Must come before load(), which reads manifest.json from the folder.
        writeFile(dir.path(), "manifest.json", manifestJSON);
        std::string error;
        auto manifest = FeedManifest::load(dir.path(), &error);
        // ASSERT macros return from the function they stand in, which is why this helper returns
        // void and hands its results over through members.
        ASSERT_TRUE(manifest) << error;
        server = std::make_unique<FeedServer>(std::move(*manifest));
        // Port 0 lets the system pick a free port, so parallel test runs do not collide. port()
        // then tells which one it was.
        ASSERT_TRUE(server->start(0, &error)) << error;
        ASSERT_GT(server->port(), 0);
        client = std::make_unique<httplib::Client>(FeedServer::kHost, server->port());
        // Send targets byte for byte: the server compares queries exactly.
        client->set_url_encode(false);
    }

    // Declared first and therefore destroyed last: the client goes, then the server, and then the
    // folder it serves from.
    ztr::test::TempDir dir;
    std::unique_ptr<FeedServer> server;
    std::unique_ptr<httplib::Client> client;
};

// Raw query text with the plus sign as it goes over the wire. The bundled manifest must hold an
// entry with exactly this text too, since the test of the bundled feeds looks it up.
constexpr const char* kPhoneQuery = "app=ztrnews&platform=ios&size=phone&device=iPhone+6&limit=19&start=0";

// The slug in the body shows which entry was chosen. An exact query match comes first, then an
// entry of the same path without a query, and otherwise the answer is 404. Of the two equal "/dup"
// entries the first one in the manifest wins.
TEST_F(FeedServerTest, ExactQueryWinsOverFallbackWhateverTheOrder) {
    // The query-less entry comes first on purpose: exact queries are still tried first.
    serve(std::string(R"([
      {"path": "/api/v1/feature/latest", "file": "latest-any.json"},
      {"path": "/api/v1/feature/latest", "query": ")") + kPhoneQuery + R"(", "file": "latest-phone.json"},
      {"path": "/api/v1/feature/only-exact", "query": "a=1", "file": "latest-phone.json"},
      {"path": "/dup", "file": "latest-phone.json"},
      {"path": "/dup", "file": "latest-any.json"}
    ])");

    struct Case {
        std::string target;
        int status;
        std::string slug;  // of the body's first main item
    };
    // The same unknown query ends differently by path: "/latest?start=0&app=ztrnews" falls back to
    // the entry without a query, while "/only-exact?a=2" has no such entry and gets 404. A
    // trailing slash makes another path, so "/latest/" is not found either.
    const std::vector<Case> cases = {
        {std::string("/api/v1/feature/latest?") + kPhoneQuery, 200, "exact"},
        // '+' and "%20" are different texts; so is a reordered query.
        {"/api/v1/feature/latest?app=ztrnews&platform=ios&size=phone&device=iPhone%206&limit=19&start=0", 200,
         "fallback"},
        {"/api/v1/feature/latest?start=0&app=ztrnews", 200, "fallback"},
        {"/api/v1/feature/latest", 200, "fallback"},
        {"/api/v1/feature/latest/", 404, ""},
        {"/api/v1/feature/only-exact?a=1", 200, "exact"},
        {"/api/v1/feature/only-exact?a=2", 404, ""},
        {"/api/v1/feature/only-exact", 404, ""},
        {"/dup", 200, "exact"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto response = client->Get(c.target.c_str());
        // A result without a response, such as a failed connection, tests false. It must be ruled
        // out before the arrow is used.
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, c.status);
        // The 404 cases carry no feed, so there is no slug to compare.
        if (c.status != 200) continue;
        auto body = platform::json::parse(response->body);
        ASSERT_TRUE(body.isDictionary()) << response->body;
        EXPECT_EQ(body.valueForKeyPath("response.data.main")[0]["slug"], platform::Value(c.slug));
    }
}

// Without a "contentType" the type follows the file's extension. "/gone" and "/login" are left out
// of the table because one has no file and the other does not answer GET.
TEST_F(FeedServerTest, ContentTypesStatusesAndExtraHeaders) {
    serve(R"([
      {"path": "/feed", "file": "latest-phone.json", "headers": {"ETag": "\"v7\"", "Cache-Control": "max-age=60"}},
      {"path": "/ticker", "file": "ticker.xml"},
      {"path": "/live/master.m3u8", "file": "live/master.m3u8"},
      {"path": "/style", "file": "style.css"},
      {"path": "/settings", "file": "settings.plist"},
      {"path": "/blob", "file": "blob.bin"},
      {"path": "/typed", "file": "ticker.xml", "contentType": "text/xml; charset=utf-8"},
      {"path": "/broken", "file": "report.txt", "status": 503},
      {"path": "/gone", "status": 410},
      {"path": "/login", "method": "POST", "file": "latest-phone.json", "status": 201}
    ])");

    struct Case {
        std::string target;
        int status;
        std::string contentType;
    };
    // The same ticker.xml is "application/xml" at "/ticker" and "text/xml; charset=utf-8" at
    // "/typed", where the entry's own type wins. The .bin file shows the fallback,
    // "application/octet-stream". "/broken" shows that an error status can still carry a file.
    const std::vector<Case> cases = {
        {"/feed", 200, "application/json"},
        {"/ticker", 200, "application/xml"},
        {"/live/master.m3u8", 200, "application/vnd.apple.mpegurl"},
        {"/style", 200, "text/css"},
        {"/settings", 200, "application/x-plist"},
        {"/blob", 200, "application/octet-stream"},
        {"/typed", 200, "text/xml; charset=utf-8"},
        {"/broken", 503, "text/plain"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        auto response = client->Get(c.target.c_str());
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, c.status);
        EXPECT_EQ(response->get_header_value("Content-Type"), c.contentType);
    }

    auto feed = client->Get("/feed");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->get_header_value("ETag"), "\"v7\"");
    EXPECT_EQ(feed->get_header_value("Cache-Control"), "max-age=60");
    // The body is the file byte for byte, not JSON that was parsed and written again.
    EXPECT_EQ(feed->body, R"({"response":{"data":{"main":[{"slug":"exact"}]}}})");

    auto gone = client->Get("/gone");
    ASSERT_TRUE(gone);
    EXPECT_EQ(gone->status, 410);
    // An entry with a status of 400 or more may leave out the file, and its answer then has no
    // body.
    EXPECT_TRUE(gone->body.empty());

    // HEAD answers like GET without a body.
    auto head = client->Head("/feed");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_EQ(head->get_header_value("ETag"), "\"v7\"");
    EXPECT_TRUE(head->body.empty());

    // Methods are part of the match.
    auto login = client->Post("/login", "user=a", "application/x-www-form-urlencoded");
    ASSERT_TRUE(login);
    EXPECT_EQ(login->status, 201);
    auto loginByGet = client->Get("/login");
    ASSERT_TRUE(loginByGet);
    // A known path asked with the wrong method counts as unknown and gets 404, not 405.
    EXPECT_EQ(loginByGet->status, 404);
    auto feedByPost = client->Post("/feed", "", "text/plain");
    ASSERT_TRUE(feedByPost);
    EXPECT_EQ(feedByPost->status, 404);
}

// The tag comparison is the weak one: W/"t1" matches "t1". One match in a list is enough, so "t0",
// "t1" gives 304, and "*" matches whatever the tag is. With "t0" alone nothing matches and the
// full answer is sent.
TEST_F(FeedServerTest, MatchingEntityTagAnswersNotModified) {
    serve(R"([{"path": "/ticker", "file": "ticker.xml", "headers": {"ETag": "\"t1\""}}])");
    struct Case {
        std::optional<std::string> ifNoneMatch;
        int status;
    };
    const std::vector<Case> cases = {
        {std::nullopt, 200}, {"\"t1\"", 304}, {"W/\"t1\"", 304}, {"\"t0\", \"t1\"", 304}, {"*", 304}, {"\"t0\"", 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ifNoneMatch.value_or("(none)"));
        httplib::Headers headers;
        // The header is left out altogether for nullopt, which is a different request from one
        // with an empty header.
        if (c.ifNoneMatch) headers.emplace("If-None-Match", *c.ifNoneMatch);
        auto response = client->Get("/ticker", headers);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, c.status);
        // The tag is expected on the 304 as well as on the 200, so that a client can go on using
        // it.
        EXPECT_EQ(response->get_header_value("ETag"), "\"t1\"");
        // Compares two truth values: the body must be empty for a 304 and must not be empty for a
        // 200.
        EXPECT_EQ(response->body.empty(), c.status == 304);
    }
}

// The targets cover a path that is nowhere, files that exist in the folder but are no entry's
// path, a path that climbs out with "..", and a known path with another query and no fallback. All
// of them must get the same JSON error.
TEST_F(FeedServerTest, UnknownRequestsGetJSONNotFoundAndRootListsTheFeeds) {
    serve(R"([{"path": "/a", "query": "x=1", "file": "latest-phone.json"}, {"path": "/b", "file": "ticker.xml"}])");

    // A request path is never looked up as a file, even one that exists in the folder.
    for (const char* target : {"/nothing", "/latest-phone.json", "/../manifest.json", "/manifest.json", "/a?x=2"}) {
        SCOPED_TRACE(target);
        auto response = client->Get(target);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 404);
        EXPECT_EQ(response->get_header_value("Content-Type"), "application/json");
        auto body = platform::json::parse(response->body);
        ASSERT_TRUE(body.isDictionary()) << response->body;
        // The body repeats the HTTP status, so a client that sees nothing but the JSON can still
        // tell what happened.
        EXPECT_EQ(body.valueForKeyPath("error.status").integerValue(), 404);
        EXPECT_TRUE(body.valueForKeyPath("error.message").isString());
    }

    auto index = client->Get("/");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->status, 200);
    auto body = platform::json::parse(index->body);
    ASSERT_TRUE(body.isDictionary()) << index->body;
    auto feeds = body["feeds"];
    // The index keeps the order of the manifest, which is why the entries can be checked by
    // position.
    ASSERT_EQ(feeds.count(), 2u);
    EXPECT_EQ(feeds[0]["path"], platform::Value("/a"));
    EXPECT_EQ(feeds[0]["query"], platform::Value("x=1"));
    EXPECT_EQ(feeds[1]["path"], platform::Value("/b"));
    // An entry without a query lists none at all. An empty text would mean something else.
    EXPECT_TRUE(feeds[1]["query"].isNone());
}

TEST_F(FeedServerTest, EditedFeedIsServedWithoutRestart) {
    serve(R"([{"path": "/feed", "file": "report.txt"}])");
    // "ok" becomes "second" while the server runs. The old body must not come back from anything
    // the server kept.
    writeFile(dir.path(), "report.txt", "second");
    auto response = client->Get("/feed");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->body, "second");

    // A file removed after start is a server error, not a crash or an empty success.
    fs::remove(fs::path(dir.path()) / "report.txt");
    // Loading the manifest had already found this file, so its absence can only show up when the
    // request is answered.
    response = client->Get("/feed");
    ASSERT_TRUE(response);
    EXPECT_EQ(response->status, 500);
}

// The feed is repetitive on purpose, so that it shrinks a lot. compressionCount() shows how often
// the server really compressed, which the answers themselves cannot tell, since a reused body
// looks like a new one.
TEST_F(FeedServerTest, BodiesAreCompressedOnlyWhenAskedAndOncePerFile) {
    std::string feed = R"({"response":{"data":{"main":[)";
    // The first element goes without a comma: i = 0 adds {"slug":"story-0"} and i = 1 adds
    // ,{"slug":"story-1"}. With 200 of them the finished feed is 4122 bytes long.
    for (int i = 0; i < 200; ++i) feed += (i ? R"(,{"slug":"story-)" : R"({"slug":"story-)") + std::to_string(i) + "\"}";
    // Closes the list "main", then "data", "response" and the outer object.
    feed += "]}}}";
    writeFile(dir.path(), "big.json", feed);
    serve(R"([{"path": "/feed", "file": "big.json"}, {"path": "/blob", "file": "blob.bin"}])");

    struct Case {
        std::optional<std::string> acceptEncoding;
        std::string contentEncoding;  // empty: the plain body
    };
    // The order matters for the count below. The fifth case makes the gzip body and the seventh
    // the br body, while the later ones find both already made. "q=0" refuses an encoding, also
    // through "*". When both are accepted the server takes br, even if it is listed last.
    const std::vector<Case> cases = {
        {std::nullopt, ""},
        {"identity", ""},
        {"br;q=0, gzip;q=0", ""},
        {"*;q=0", ""},
        {"gzip", "gzip"},
        {"br;q=0, gzip", "gzip"},
        {"deflate, gzip, br", "br"},
        {"*", "br"},
        {"gzip", "gzip"},
        {"br", "br"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.acceptEncoding.value_or("(none)"));
        httplib::Headers headers;
        if (c.acceptEncoding) headers.emplace("Accept-Encoding", *c.acceptEncoding);
        auto response = client->Get("/feed", headers);
        ASSERT_TRUE(response);
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(response->get_header_value("Content-Encoding"), c.contentEncoding);
        // Expected on plain answers too, since a cache must know that the same address can give
        // another body to another client.
        EXPECT_EQ(response->get_header_value("Vary"), "Accept-Encoding");
        EXPECT_EQ(response->body, feed);  // the client decodes what was encoded
        if (c.contentEncoding.empty()) {
            // An uncompressed answer must announce the size of the file itself, here 4122.
            EXPECT_EQ(response->get_header_value("Content-Length"), std::to_string(feed.size()));
        } else {
            // The header still gives the size on the wire although the client has decoded the
            // body. A quarter of 4122 is 1030, so the compressed body must stay below 1030 bytes.
            EXPECT_LT(std::stoul(response->get_header_value("Content-Length")), feed.size() / 4);
        }
    }
    // Each encoding was made once; HEAD and later answers reuse it.
    EXPECT_EQ(server->compressionCount(), 2u);
    // HEAD names the encoding that GET would use, and takes it from the stored body, so the count
    // stays at 2.
    auto head = client->Head("/feed", {{"Accept-Encoding", "br"}});
    ASSERT_TRUE(head);
    EXPECT_EQ(head->get_header_value("Content-Encoding"), "br");
    EXPECT_EQ(server->compressionCount(), 2u);

    // An edited file is compressed again, once.
    const std::string edited = feed + "\n";
    writeFile(dir.path(), "big.json", edited);
    // The first round compresses the edited file and the second must reuse that result.
    for (int i = 0; i < 2; ++i) {
        auto response = client->Get("/feed", {{"Accept-Encoding", "br"}});
        ASSERT_TRUE(response);
        EXPECT_EQ(response->body, edited);
    }
    // Goes from 2 to 3, not to 4: only br was asked for after the edit, so no new gzip body was
    // needed.
    EXPECT_EQ(server->compressionCount(), 3u);

    // Bodies that do not compress go out as they are.
    auto blob = client->Get("/blob", {{"Accept-Encoding", "br, gzip"}});
    ASSERT_TRUE(blob);
    EXPECT_EQ(blob->get_header_value("Content-Encoding"), "");
    EXPECT_EQ(blob->body, "\x01\x02");
    // The blob does not add to the count, although its request accepted both encodings.
    EXPECT_EQ(server->compressionCount(), 3u);
}

// One HTTP/1.1 exchange on an open connection: the answer's head and body.
std::pair<std::string, std::string> exchange(int socket, const std::string& request) {
    // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE that
    // would end the test program. A send that fails or falls short gives an empty pair.
    if (send(socket, request.data(), request.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(request.size())) return {};
    std::string data;
    char buffer[4096];
    std::size_t headEnd = std::string::npos;
    std::size_t length = 0;
    // Until the blank line is found the head is incomplete. After that the answer is complete at
    // headEnd + 4 + length bytes: a head of 100 bytes and a body of 30 need 134. Stopping there
    // matters because the connection stays open, so no end of file would end the loop.
    while (headEnd == std::string::npos || data.size() < headEnd + 4 + length) {
        pollfd p{socket, POLLIN, 0};
        // Waits up to 20 s for more data. After a timeout the loop ends with whatever has arrived,
        // and the caller's checks fail on that.
        if (poll(&p, 1, 20000) <= 0) break;
        ssize_t n = recv(socket, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
        // The search runs over all the data so far, so a blank line split between two reads is
        // still found. Once it is found the head is not parsed again.
        if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
            auto at = data.find("Content-Length: ");
            // 16 is the length of "Content-Length: ", and stoul stops at the carriage return
            // behind the digits. The test against headEnd keeps the same words inside a body from
            // being taken for the header. Without the header the length stays 0.
            if (at != std::string::npos && at < headEnd) length = std::stoul(data.substr(at + 16));
        }
    }
    // An incomplete head is returned as it is, so that the caller's failure message can show it.
    if (headEnd == std::string::npos) return {data, ""};
    return {data.substr(0, headEnd), data.substr(headEnd + 4)};
}

// The server runs inside the test process, so its end of the connection is one of this process's
// own descriptors and its socket option can be read directly. No time is measured, which would
// depend on the machine.
TEST_F(FeedServerTest, ConnectionsAnswerWithoutNagleDelay) {
    serve(R"([{"path": "/feed", "file": "latest-phone.json"}, {"path": "/ticker", "file": "ticker.xml"}])");
    // A plain socket, hiding the fixture's client of the same name. It sends just the headers
    // written below, and its descriptor can be traced to the server's end.
    int client = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(client, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(server->port()));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    // Two requests on one connection, neither asking for compression: plain bodies.
    auto [head, body] = exchange(client, "GET /feed HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    // rfind with position 0 looks at the start only, so this means "begins with".
    EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << head;
    EXPECT_EQ(head.find("Content-Encoding"), std::string::npos) << head;
    EXPECT_EQ(body, R"({"response":{"data":{"main":[{"slug":"exact"}]}}})");
    // Assigns to the two names bound above. Getting an answer here also shows that the server kept
    // the connection open after the first request.
    std::tie(head, body) = exchange(client, "GET /ticker HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
    EXPECT_EQ(head.rfind("HTTP/1.1 200", 0), 0u) << head;
    EXPECT_EQ(body, "<ztrNewsTicker active=\"true\"/>");

    // The server's end of this connection, still open for the next request, sends at once.
    sockaddr_in local{};
    socklen_t localSize = sizeof local;
    // The system gave this socket its port on connect. Seen from the server, the same number is
    // the peer's port, which identifies the other end.
    ASSERT_EQ(getsockname(client, reinterpret_cast<sockaddr*>(&local), &localSize), 0);
    int serverEnd = -1;
    // Linux lists a process's open descriptors here, one entry for each, named by its number.
    for (const auto& item : fs::directory_iterator("/proc/self/fd")) {
        const int fd = std::atoi(item.path().filename().c_str());
        sockaddr_in peer{};
        socklen_t peerSize = sizeof peer;
        sockaddr_in own{};
        socklen_t ownSize = sizeof own;
        // Files, pipes and the listening socket have no peer, so getpeername fails for them. What
        // remains must have this client's port as its peer and the server's port as its own. The
        // ports are compared in network byte order on both sides, so nothing is converted.
        if (fd != client && getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &peerSize) == 0 &&
            peer.sin_family == AF_INET && peer.sin_port == local.sin_port &&
            getsockname(fd, reinterpret_cast<sockaddr*>(&own), &ownSize) == 0 && own.sin_port == address.sin_port) {
            serverEnd = fd;
        }
    }
    ASSERT_GE(serverEnd, 0);
    int noDelay = 0;
    socklen_t size = sizeof noDelay;
    ASSERT_EQ(getsockopt(serverEnd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
    // The option counts as on for any value other than zero.
    EXPECT_NE(noDelay, 0);
    close(client);
}

TEST_F(FeedServerTest, BusyPortIsReportedAndStopIsRepeatable) {
    // An empty list is a valid manifest, and nothing more is needed to take a port.
    serve(R"([])");
    auto manifest = FeedManifest::parse("[]", dir.path());
    ASSERT_TRUE(manifest);
    FeedServer second(std::move(*manifest));
    std::string error;
    // The first server still holds this port. start() must report that by returning false, with
    // the port number in the message so that the user knows which one is taken.
    EXPECT_FALSE(second.start(server->port(), &error));
    EXPECT_NE(error.find(std::to_string(server->port())), std::string::npos) << error;

    server->stop();
    // The second call finds a server that has already stopped and must simply return.
    server->stop();
    // With the server stopped nobody listens on the port, so there is no response at all, not even
    // an error status.
    EXPECT_FALSE(client->Get("/"));
}

TEST(FeedServerLifecycleTest, StopRightAfterStartNeverHangs) {
    // stop() must reach the accept loop even when it has only just begun.
    ztr::test::TempDir dir;
    // The moment between start() and the running accept loop is short, so 20 rounds, each with a
    // new server, give it more chances to occur.
    for (int i = 0; i < 20; ++i) {
        auto manifest = FeedManifest::parse("[]", dir.path());
        ASSERT_TRUE(manifest);
        FeedServer server(std::move(*manifest));
        ASSERT_TRUE(server.start(0));
        server.stop();
    }
}

// Each case is wrong in one point, and its hint ties the refusal to that point, so a manifest
// refused for another reason fails the test too.
TEST(FeedManifestTest, RefusesBadManifests) {
    ztr::test::TempDir dir;
    ztr::test::TempDir outside;
    writeFile(dir.path(), "feed.json", "{}");
    // The file does exist, so the cases that reach it through a link can only be refused for where
    // it lies.
    writeFile(outside.path(), "secret.json", "{}");
    // Two ways out of the folder without any ".." in the text: through a linked folder and through
    // a linked file. They can only be noticed once the links are resolved.
    fs::create_directory_symlink(outside.path(), fs::path(dir.path()) / "escape");
    fs::create_symlink(fs::path(outside.path()) / "secret.json", fs::path(dir.path()) / "link.json");
    fs::create_directory(fs::path(dir.path()) / "folder");

    struct Case {
        std::string json;
        std::string hint;  // part of the error message
    };
    // "folder/../feed.json" would end inside the folder and is still refused, because ".." itself
    // is not allowed. "\r\n" and "\n" stand in raw strings, so they are JSON escapes that become
    // real line breaks only when parsed. Entry numbers in messages count from 1, and the path is
    // added when it is known, as in "entry 2 (/b)".
    const std::vector<Case> cases = {
        {R"([{"path": "/a", "file": "feed.json"})", "not valid JSON"},
        {"", "not valid JSON"},
        {R"({"path": "/a", "file": "feed.json"})", "list of entries"},
        {R"(["/a"])", "entry 1 is not an object"},
        {R"([{"path": "/a", "file": "feed.json"}, {"path": "/b", "fiel": "feed.json"}])", "entry 2 (/b) has an unknown key \"fiel\""},
        {R"([{"file": "feed.json"}])", "needs a \"path\""},
        {R"([{"path": "a", "file": "feed.json"}])", "must start with \"/\""},
        {R"([{"path": "/a b", "file": "feed.json"}])", "without blanks"},
        {R"([{"path": "/a?x=1", "file": "feed.json"}])", "\"?\""},
        {R"([{"path": "/a", "query": "?x=1", "file": "feed.json"}])", "without the leading"},
        {R"([{"path": "/a", "query": 1, "file": "feed.json"}])", "\"query\" must be a text"},
        {R"([{"path": "/a"}])", "needs a \"file\""},
        {R"([{"path": "/a", "file": 3}])", "\"file\" must be a text"},
        {R"([{"path": "/a", "file": "/etc/passwd"}])", "not absolute"},
        {R"([{"path": "/a", "file": "../outside/secret.json"}])", "\"..\""},
        {R"([{"path": "/a", "file": "folder/../feed.json"}])", "\"..\""},
        {R"([{"path": "/a", "file": "escape/secret.json"}])", "outside the feed folder"},
        {R"([{"path": "/a", "file": "link.json"}])", "outside the feed folder"},
        {R"([{"path": "/a", "file": "missing.json"}])", "does not exist"},
        {R"([{"path": "/a", "file": "folder"}])", "not a regular file"},
        {R"([{"path": "/a", "file": "feed.json", "status": 99}])", "\"status\""},
        {R"([{"path": "/a", "file": "feed.json", "status": "200"}])", "\"status\""},
        {R"([{"path": "/a", "file": "feed.json", "method": "PUT"}])", "\"method\""},
        {R"([{"path": "/a", "file": "feed.json", "contentType": "text/plain\r\nX-Evil: 1"}])", "one line"},
        {R"([{"path": "/a", "file": "feed.json", "headers": ["ETag"]}])", "\"headers\" must be an object"},
        {R"([{"path": "/a", "file": "feed.json", "headers": {"Content-Type": "text/plain"}}])", "use \"contentType\""},
        {R"([{"path": "/a", "file": "feed.json", "headers": {"Content-Length": "9"}}])", "set by the server"},
        {R"([{"path": "/a", "file": "feed.json", "headers": {"Bad Name": "x"}}])", "not a valid name"},
        {R"([{"path": "/a", "file": "feed.json", "headers": {"ETag": "a\nb"}}])", "one line"},
        {R"([{"path": "/a", "file": "feed.json", "headers": {"ETag": 7}}])", "one line"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        std::string error;
        // The manifest comes straight from the text here. The folder is still needed to check the
        // files it names.
        EXPECT_FALSE(FeedManifest::parse(c.json, dir.path(), &error));
        EXPECT_NE(error.find(c.hint), std::string::npos) << error;
    }

    std::string error;
    EXPECT_FALSE(FeedManifest::load(dir.path(), &error));  // no manifest.json at all
    EXPECT_NE(error.find("manifest.json"), std::string::npos) << error;
    // The folder itself is checked even when the list is empty and no file has to be looked up.
    EXPECT_FALSE(FeedManifest::parse("[]", dir.file("no-such-folder"), &error));
    EXPECT_NE(error.find("does not exist"), std::string::npos) << error;
}

// Checks the sample data rather than the code: a feed that is added, renamed or broken under
// fixtures/feeds shows up here.
TEST(FeedManifestTest, BundledFeedsLoadAndNameOnlyExistingFiles) {
    const std::string root = std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds";
    std::string error;
    auto manifest = FeedManifest::load(root, &error);
    ASSERT_TRUE(manifest) << error;
    // Without entries the loop below would check nothing and still pass.
    ASSERT_FALSE(manifest->entries().empty());
    // canonical() resolves links and dots, so two spellings of the same folder compare equal.
    EXPECT_EQ(fs::canonical(FeedServer::defaultRoot()), fs::canonical(root));

    for (const auto& entry : manifest->entries()) {
        SCOPED_TRACE(entry.path);
        // Answers without a body (204, 304, errors) may name no file.
        if (entry.file.empty()) {
            EXPECT_TRUE(entry.status == 204 || entry.status == 304 || entry.status >= 400) << entry.status;
            continue;
        }
        EXPECT_TRUE(fs::is_regular_file(fs::path(root) / entry.file));
        if (entry.contentType == "application/json") {
            platform::ErrorPtr jsonError;
            auto bytes = platform::files::read(entry.filePath);
            ASSERT_TRUE(bytes);
            // The message tells two failures apart: the parser's own error for broken JSON, and
            // "not an object" for valid JSON of another kind, such as a list.
            EXPECT_TRUE(platform::json::parse(*bytes, &jsonError).isDictionary())
                << (jsonError ? jsonError->localizedDescription() : "not an object");
        }
    }

    // The feeds the app's local environment asks for first.
    const auto* latest = manifest->match("GET", "/api/v1/feature/latest", kPhoneQuery);
    ASSERT_TRUE(latest);
    // The entry found must be the one with this exact query, not the fallback that would also
    // answer it.
    EXPECT_EQ(latest->query.value_or(""), kPhoneQuery);
    const auto* latestTablet = manifest->match(
        "GET", "/api/v1/feature/latest", "app=ztrnews&platform=ios&size=tablet&device=iPad&limit=19&start=0");
    ASSERT_TRUE(latestTablet);
    // No entry has the tablet's query, so the match must be the one without a query.
    EXPECT_FALSE(latestTablet->query);
    // A request without a query is looked up with an empty text.
    ASSERT_TRUE(manifest->match("GET", "/api/v1/version/", ""));

    // Every story of the latest feed has its fields, and every article has its asset feed.
    auto feed = platform::json::parse(*platform::files::read(latest->filePath));
    for (const char* list : {"response.data.main", "response.data.editorial"}) {
        auto items = feed.valueForKeyPath(list);
        // Keeps an empty or missing list from passing because the loop runs zero times.
        ASSERT_GT(items.count(), 0u) << list;
        for (std::size_t i = 0; i < items.count(); ++i) {
            auto item = items[i];
            SCOPED_TRACE(item["slug"].description());
            for (const char* key : {"typeName", "slug", "title", "description", "permalink"})
                EXPECT_TRUE(item[key].isString()) << key;
            EXPECT_TRUE(item.valueForKeyPath("images.thumb.path").isString());
            EXPECT_TRUE(item.valueForKeyPath("datePublished.date").isString());
            // Only some kinds of story need more than the common fields: a video needs a media id
            // to play, and an article needs an entry that answers its own request.
            if (item["typeName"] == platform::Value("content_video")) {
                EXPECT_TRUE(item.valueForKeyPath("quickView.files.data.mpxPublicId").isString());
            }
            if (item["typeName"] == platform::Value("content_article")) {
                EXPECT_TRUE(manifest->match("GET", "/api/v1/article/" + item["slug"].string(), "qol=true"));
            }
        }
    }
    EXPECT_GT(feed.valueForKeyPath("response.shows").count(), 0u);
}

// What a person meets on the sample screens leads somewhere: every story,
// collection and media id the sample feeds name, every address on this server
// and every story link in a body answers 200, and a gallery's photo count is
// the number of photos it opens with.
class SampleLinks {
public:
    // Keeps a reference to the client, which must therefore outlive this object.
    explicit SampleLinks(httplib::Client& client) : client_(client) {}

    // Goes down through lists and dictionaries to any depth. A text is searched for addresses, a
    // dictionary is first checked as a story, and other kinds of value end the descent. The file
    // name is carried along only for the messages.
    void walk(const platform::Value& value, const std::string& file) {
        if (value.isArray()) {
            for (const auto& element : value.arrayRef()) walk(element, file);
            return;
        }
        if (value.isString()) {
            links(value.stringValue(), file);
            return;
        }
        if (!value.isDictionary()) return;
        std::string type = value["typeName"].stringValue();
        std::string slug = value["slug"].stringValue();
        // Without a slug there is no address to build, but the values inside the dictionary are
        // still walked below.
        if (!slug.empty()) {
            // Collections are not in kServices, because they are asked for with other queries and
            // for two devices.
            if (type == "collection") collection(slug, file);
            for (const auto& [kind, prefix] : kServices)
                if (type == kind) expect(prefix + slug + "?" + kPhone, file);
            if (type == "content_video") {
                // The media id can sit in any of these places. Every one that is filled in is
                // requested, and the same id in two places costs one request.
                for (const char* path : {"mpxPublicId", "quickView.files.data.mpxPublicId", "files.data.mpxPublicId"}) {
                    std::string media = value.valueForKeyPath(path).stringValue();
                    // The player's media-platform call for the id.
                    if (!media.empty()) expect("/s/Wq7Tzk/" + media + "?format=SMIL&Tracking=true&mbr=true", file);
                }
            }
            auto photos = value.valueForKeyPath("metaData.galleryCount");
            if (type == "content_gallery" && !photos.isNone()) galleryCount(slug, photos, file);
        }
        // Stands outside the slug check, since a dictionary can name a primary collection without
        // being a story itself.
        std::string inDepth = value.valueForKeyPath("primaryCollection.slug").stringValue();
        if (!inDepth.empty()) collection(inDepth, file);
        // Reaches the stories nested in this one as well as its texts, where the addresses are.
        for (const auto& [key, element] : value.dictRef()) walk(element, file);
    }

private:
    // collection() adds "limit" and "start" to this query. The other services are asked with it as
    // it stands.
    static constexpr const char* kPhone = "app=ztrnews&platform=ios&size=phone&device=iPhone+6";
    static constexpr const char* kTabletDeepStory = "app=ztrnews&platform=ios&size=tablet&device=iPad+Pro&limit=6&start=0";
    // Pairs a "typeName" with the path its slug is added to. A "content_video" with the slug
    // "storm" asks for "/api/v1/video/storm?" and the phone query. The media post has two
    // spellings with one path.
    static constexpr std::pair<const char*, const char*> kServices[] = {
        {"content_article", "/api/v1/article/"},       {"content_video", "/api/v1/video/"},
        {"content_gallery", "/api/v1/gallery/"},       {"content_media_post", "/api/v1/mediapost/"},
        {"content_mediapost", "/api/v1/mediapost/"},
    };

    // The phone and the tablet send different queries, so a manifest entry with an exact query for
    // one of them would not answer the other. Both are checked.
    void collection(const std::string& slug, const std::string& file) {
        expect("/api/v1/deepstory/" + slug + "/?" + kPhone + "&limit=6&start=0", file);
        expect("/api/v1/deepstory/" + slug + "/?" + kTabletDeepStory, file);
    }

    // Addresses on this server, and story links in bodies (followed inside the app).
    void links(const std::string& text, const std::string& file) {
        // The port written in the sample texts need not be the one this test runs on. Only the
        // part after it is kept and asked of the test's own server.
        const std::string local = "http://127.0.0.1:8765/";
        const std::string story = "href=\"https://www.ztrnews.example/news/";
        for (auto at = text.find(local); at != std::string::npos; at = text.find(local, at + 1)) {
            // The prefix ends in a slash that is also the first character of the target. Stepping
            // back by one keeps it, so an address ending in "8765/a" gives "/a".
            auto from = at + local.size() - 1;
            // A text can hold more than the address. A quote, a blank, an angle bracket or a
            // closing parenthesis ends it, and without any of them it runs to the end of the text.
            auto end = text.find_first_of("\"' <>)", from);
            expect(text.substr(from, end == std::string::npos ? end : end - from), file);
        }
        for (auto at = text.find(story); at != std::string::npos; at = text.find(story, at + 1)) {
            auto start = at + story.size();
            // The rest of the link up to its closing quote becomes the slug: a link ending in
            // "news/storm" asks for "/api/v1/article/storm?qol=true".
            expect("/api/v1/article/" + text.substr(start, text.find('"', start) - start) + "?qol=true", file);
        }
    }

    // Uses the same address that walk() has just given to expect() for this gallery, but needs the
    // body as well, which expect() does not keep.
    void galleryCount(const std::string& slug, const platform::Value& photos, const std::string& file) {
        auto response = client_.Get(("/api/v1/gallery/" + slug + "?" + kPhone).c_str());
        if (!response || response->status != 200) return;  // reported by expect()
        auto gallery = platform::json::parse(response->body);
        // The cast gives both sides a signed type, so the unsigned count is not compared with a
        // signed number.
        EXPECT_EQ(static_cast<long long>(gallery.valueForKeyPath("response.data.items.data").count()),
                  photos.integerValue())
            << slug << " in " << file;
    }

    void expect(const std::string& target, const std::string& file) {
        // insert() reports false for a target seen before. A link named in many feeds is therefore
        // requested once, and a failure names the first file that had it.
        if (!checked_.insert(target).second) return;
        auto response = client_.Get(target.c_str());
        // A failed EXPECT lets the walk go on, so one run lists all the broken links.
        EXPECT_TRUE(response && response->status == 200) << target << " (named in " << file << ")";
    }

    httplib::Client& client_;
    // Full targets with their queries, kept from one walk() to the next, so the same address in
    // two files is also requested once.
    std::set<std::string> checked_;
};

// Does without serve(), which would write its own manifest into the temporary folder. Here the
// server reads the bundled folder directly.
TEST_F(FeedServerTest, EveryLinkTheSampleFeedsNameAnswers) {
    const std::string root = std::string(ZTR_SOURCE_DIR) + "/fixtures/feeds";
    std::string error;
    auto manifest = FeedManifest::load(root, &error);
    ASSERT_TRUE(manifest) << error;
    server = std::make_unique<FeedServer>(std::move(*manifest));
    ASSERT_TRUE(server->start(0, &error)) << error;
    client = std::make_unique<httplib::Client>(FeedServer::kHost, server->port());
    client->set_url_encode(false);

    SampleLinks links(*client);
    std::size_t feeds = 0;
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
        // The manifest describes the feeds and is not one itself, so its paths are not walked as
        // content.
        if (!entry.is_regular_file() || entry.path().extension() != ".json" || entry.path().filename() == "manifest.json")
            continue;
        auto text = platform::files::read(entry.path().string());
        ASSERT_TRUE(text);
        links.walk(platform::json::parse(*text), fs::relative(entry.path(), root).string());
        ++feeds;
    }
    // Fails when the folder holds no feeds, since the walk would then have nothing to check.
    EXPECT_GT(feeds, 0u);
}

// --- The program itself -------------------------------------------------------

struct Program {
    // Stays -1 when the program could not be started, which the tests check before they use it.
    pid_t pid = -1;
    int out = -1;  // the child's standard output
};

std::string programPath() { return std::string(ZTR_BINARY_DIR) + "/tools/feed-server/ztr-feed-server"; }

Program launch(const std::vector<std::string>& args) {
    int pipeFds[2];
    // With O_CLOEXEC neither pipe end is left open in the child. The copy that adddup2 makes as
    // its standard output does not carry the flag, so that one stays open.
    if (pipe2(pipeFds, O_CLOEXEC) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> all = {programPath()};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of "all", so that vector must be complete before this
    // loop and must stay unchanged until the program is started.
    for (auto& a : all) argv.push_back(a.data());
    // The argument list has to end with a null pointer.
    argv.push_back(nullptr);
    Program program;
    if (posix_spawn(&program.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) program.pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its writing end. Otherwise the pipe would not report its end when
    // the child exits, and firstLine() would wait out its 20 s.
    close(pipeFds[1]);
    // The caller owns this descriptor and closes it.
    program.out = pipeFds[0];
    return program;
}

// The first line the program prints, waiting at most 20 s for it.
std::string firstLine(int fd) {
    std::string line;
    char c;
    // Reads one byte at a time, so that nothing behind the line is taken from the pipe. The line
    // keeps its newline. At a timeout or the end of the output the result is what came before it,
    // which is "" for a silent program.
    while (line.find('\n') == std::string::npos) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 20000) <= 0 || read(fd, &c, 1) != 1) break;
        line += c;
    }
    return line;
}

int exitStatus(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    // A program ended by a signal gives 128 plus the signal's number, so SIGTERM, which is 15,
    // gives 143 and cannot be mistaken for the exit codes 0 and 2 that the tests expect. Waiting
    // also clears the finished child from the process table.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class FeedServerProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so a build without the tool reports
        // skipped tests, not failed ones.
        if (!fs::exists(programPath())) GTEST_SKIP() << "ztr-feed-server is not built";
    }
    ztr::test::TempDir dir;
};

TEST_F(FeedServerProgramTest, AnnouncesItsPortServesAndStopsOnSignal) {
    writeFile(dir.path(), "feed.json", R"({"response":{}})");
    writeFile(dir.path(), "manifest.json", R"([{"path": "/feed", "file": "feed.json"}])");
    // Each signal needs its own process, since the first one ends the program.
    for (int signal : {SIGTERM, SIGINT}) {
        SCOPED_TRACE(signal);
        Program program = launch({"--port", "0", "--root", dir.path()});
        ASSERT_GT(program.pid, 0);
        const std::string line = firstLine(program.out);
        const std::string prefix = "feed server listening on http://127.0.0.1:";
        ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
        // stoi reads the digits and stops at the newline.
        const int port = std::stoi(line.substr(prefix.size()));
        ASSERT_GT(port, 0);

        httplib::Client client("127.0.0.1", port);
        // There is no retry: once the line is printed, the server must already take requests.
        auto response = client.Get("/feed");
        ASSERT_TRUE(response);
        EXPECT_EQ(response->body, R"({"response":{}})");

        kill(program.pid, signal);
        // Exit code 0 means that the program caught the signal and ended by itself. Without a
        // handler this would be 143 for SIGTERM and 130 for SIGINT.
        EXPECT_EQ(exitStatus(program.pid), 0);
        close(program.out);
    }
}

TEST_F(FeedServerProgramTest, RefusesBadManifestsAndOptionsWithExitCodeTwo) {
    writeFile(dir.path(), "bad/manifest.json", R"([{"path": "/a", "file": "../manifest.json"}])");
    writeFile(dir.path(), "broken/manifest.json", "[{");
    // The first three are bad folders: a file with "..", broken JSON, and a folder that was not
    // made. The rest are bad options: a port that is no number, one above 65535, an option without
    // its value, and an unknown one.
    const std::vector<std::vector<std::string>> cases = {
        {"--port", "0", "--root", dir.file("bad")},
        {"--port", "0", "--root", dir.file("broken")},
        {"--port", "0", "--root", dir.file("none")},
        {"--port", "http"},
        {"--port", "70000"},
        {"--root"},
        {"--listen-everywhere"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.back());
        Program program = launch(args);
        ASSERT_GT(program.pid, 0);
        // The refused program exits and so closes its output, which ends the read at once with an
        // empty line.
        EXPECT_EQ(firstLine(program.out), "");  // never announced
        EXPECT_EQ(exitStatus(program.pid), 2);
        close(program.out);
    }
}

}  // namespace
