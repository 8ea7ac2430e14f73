#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include "platform/net/HTTPError.h"
#include "platform/net/TrustStore.h"
#include "tests/platform/net/NetTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

class HTTPTransportTest : public NetTest {};

TEST_F(HTTPTransportTest, ASilentServerTimesOutOnTheProcessClock) {
    server.get("/held", Reply::json("{}").hold());
    HTTPSession session;
    auto record = get(session, server.url("/held"));
    ASSERT_TRUE(server.waitForHeld(1));
    advance(61);
    wait(record);
    ASSERT_EQ(record->failureCalls, 1);
    EXPECT_EQ(record->error->domain(), kURLErrorDomain);
    EXPECT_EQ(record->code(), kURLErrorTimedOut);
    EXPECT_EQ(record->error->localizedDescription(), "The request timed out.");
    EXPECT_EQ(record->error->userInfo()[kURLErrorFailingURLStringKey].string(), server.url("/held"));
    server.release();
}

TEST_F(HTTPTransportTest, TimeOutIsPerRequest) {
    server.get("/held", Reply::json(R"({"answered":true})").hold());
    HTTPSession quick;
    quick.requestSerializer().setTimeoutInterval(5);
    HTTPSession normal;  // the default 60 s
    auto shortOne = get(quick, server.url("/held"));
    auto longOne = get(normal, server.url("/held"));
    ASSERT_TRUE(server.waitForHeld(2));
    advance(10);
    wait(shortOne);
    EXPECT_EQ(shortOne->code(), kURLErrorTimedOut);
    // 10 s are well inside the default: the other request is still waiting and gets its answer.
    EXPECT_FALSE(longOne->done());
    server.release();
    wait(longOne);
    ASSERT_EQ(longOne->successCalls, 1);
    EXPECT_TRUE(longOne->object["answered"].boolValue());
}

TEST_F(HTTPTransportTest, AnAnswerThatTricklesIsGivenUpAtTheTimeOutAsASilentOneIs) {
    // A byte every 2 s never leaves the connection idle for long: only a
    // deadline from the start ends it.
    const double timeouts[] = {5, HTTPRequest::kDefaultTimeoutInterval};
    for (double timeout : timeouts) {
        SCOPED_TRACE(timeout);
        LoopbackServer trickling;
        trickling.get("/trickle", Reply::trickled(std::string(100, ' ') + "{}"));
        HTTPSession session;
        session.requestSerializer().setTimeoutInterval(timeout);
        double start = now();
        auto record = get(session, trickling.url("/trickle"));
        ASSERT_TRUE(trickling.waitForRequests(1));
        std::size_t sent = 0;
        while (now() - start + 2 < timeout) {
            advance(2);
            trickling.drip();
            ASSERT_TRUE(trickling.waitForTrickled(++sent));
        }
        settle();
        EXPECT_FALSE(record->done());
        advance(2);
        wait(record);
        ASSERT_EQ(record->failureCalls, 1);
        EXPECT_EQ(record->code(), kURLErrorTimedOut);
    }
}

TEST_F(HTTPTransportTest, AtMostTenRedirectsAreFollowed) {
    HTTPSession session;
    std::string ten = server.redirectChain("/ten", 10, Reply::json(R"({"hop":10})"));
    auto followed = fetch(session, server.url(ten));
    ASSERT_EQ(followed->successCalls, 1);
    EXPECT_EQ(followed->object["hop"].integerValue(), 10);
    EXPECT_EQ(followed->task->response()->url().absoluteString(), server.url("/ten/10"));
    EXPECT_EQ(server.requestCount(), 11u);

    std::string eleven = server.redirectChain("/eleven", 11, Reply::json("{}"));
    auto refused = fetch(session, server.url(eleven));
    ASSERT_EQ(refused->failureCalls, 1);
    EXPECT_EQ(refused->code(), kURLErrorHTTPTooManyRedirects);
    EXPECT_EQ(server.requestCount(), 11u + 11u);  // the last hop is never asked
}

TEST_F(HTTPTransportTest, OnlyHTTPAndHTTPSAreFetchedEvenAfterARedirect) {
    server.get("/to-file", Reply::redirect("file:///etc/passwd"));
    server.get("/to-ftp", Reply::redirect("ftp://127.0.0.1/pub/file"));
    server.get("/to-http", Reply::redirect("/landing", 301));
    server.get("/landing", Reply::json(R"({"landed":true})"));
    HTTPSession session;
    struct Case {
        std::string path;
        long long code;
        std::string failing;
    };
    const Case cases[] = {
        {"/to-file", kURLErrorUnsupportedURL, "file:///etc/passwd"},
        {"/to-ftp", kURLErrorUnsupportedURL, "ftp://127.0.0.1/pub/file"},
        {"/to-http", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto record = fetch(session, server.url(c.path));
        if (c.code == 0) {
            ASSERT_EQ(record->successCalls, 1);
            EXPECT_TRUE(record->object["landed"].boolValue());
            continue;
        }
        ASSERT_EQ(record->failureCalls, 1);
        EXPECT_EQ(record->code(), c.code);
        EXPECT_EQ(record->error->userInfo()[kURLErrorFailingURLStringKey].string(), c.failing);
    }
    // ftp:// and file:// given directly never reach the network either.
    for (const char* text : {"ftp://127.0.0.1/x", "file:///etc/hosts"}) {
        auto record = fetch(session, text);
        EXPECT_EQ(record->code(), kURLErrorUnsupportedURL) << text;
    }
}

TEST_F(HTTPTransportTest, BrokenConnectionsAreTransportErrors) {
    server.get("/truncated", Reply::truncated(R"({"response":{"da)", 4096));
    server.get("/dropped", Reply::dropped());
    LoopbackServer gone;
    std::string closedPort = gone.url("/nothing");
    gone.stop();
    HTTPSession session;
    struct Case {
        std::string url;
        long long code;
    };
    const Case cases[] = {
        {server.url("/truncated"), kURLErrorNetworkConnectionLost},
        {server.url("/dropped"), kURLErrorNetworkConnectionLost},
        {closedPort, kURLErrorCannotConnectToHost},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        auto record = fetch(session, c.url);
        ASSERT_EQ(record->failureCalls, 1);
        EXPECT_EQ(record->successCalls, 0);
        EXPECT_EQ(record->error->domain(), kURLErrorDomain);
        EXPECT_EQ(record->code(), c.code);
    }
}

TEST_F(HTTPTransportTest, AnUntrustedCertificateIsRefused) {
    auto tls = LoopbackServer::withTLS();
    tls->get("/secure", Reply::json(R"({"secure":true})"));
    HTTPSession session;
    auto refused = fetch(session, tls->url("/secure"));
    ASSERT_EQ(refused->failureCalls, 1);
    EXPECT_EQ(refused->code(), kURLErrorServerCertificateUntrusted);
    EXPECT_EQ(tls->requestCount(), 0u);

    // The same server once its certificate is trusted: verification itself is sound.
    ASSERT_TRUE(TrustStore::addCertificatesPEM(tls->certificatePEM()));
    auto trusted = fetch(session, tls->url("/secure"));
    ASSERT_EQ(trusted->successCalls, 1);
    EXPECT_TRUE(trusted->object["secure"].boolValue());

    // A trusted certificate for another host name is refused: the host is checked too.
    auto elsewhere = LoopbackServer::withTLS("DNS:news.example.com");
    elsewhere->get("/secure", Reply::json("{}"));
    ASSERT_TRUE(TrustStore::addCertificatesPEM(elsewhere->certificatePEM()));
    auto mismatch = fetch(session, elsewhere->url("/secure"));
    EXPECT_EQ(mismatch->code(), kURLErrorServerCertificateUntrusted);
    EXPECT_EQ(elsewhere->requestCount(), 0u);

    TrustStore::removeAddedCertificates();
    auto again = fetch(session, tls->url("/secure"));
    EXPECT_EQ(again->code(), kURLErrorServerCertificateUntrusted);
    EXPECT_FALSE(TrustStore::addCertificatesPEM("not a certificate"));
}

}  // namespace
}  // namespace ztr::test

namespace ztr::test {
namespace {

TEST(HTTPProcessExitTest, RequestsInFlightDoNotCrashTheExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LoopbackServer slow;
            slow.get("/held", Reply::json("{}").hold());
            // Never destroyed: its request is still running at exit. Held by a
            // static so the leak checker sees it as reachable, not lost.
            static HTTPSession* session = new HTTPSession();
            session->GET(slow.url("/held"), nullptr, nullptr);
            slow.waitForHeld(1);
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

// Sessions that only their requests' completions keep, as a fetch that lives
// until its answer: the exit drops them with the requests, those on the wire
// and those not yet started alike, and ends. The peer only listens: its
// connections wait in the kernel's queue, so no server thread of the test's
// own is still reading a request while the exit tears the process down.
TEST(HTTPProcessExitTest, SessionsKeptByTheirCompletionsGoWithTheExit) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int listener = socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t length = sizeof address;
            if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
                listen(listener, 128) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
                std::exit(1);
            std::string url = "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/held";
            for (int i = 0; i < 50; ++i) {
                auto session = std::make_shared<HTTPSession>();
                session->dataTask(HTTPRequest(url),
                                  [session](const HTTPResponsePtr&, const std::string&, const ErrorPtr&) {});
            }
            std::exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

}  // namespace
}  // namespace ztr::test
