#include <gtest/gtest.h>

#include <algorithm>

#include "platform/net/HTTPCookieStorage.h"
#include "tests/platform/net/NetTestSupport.h"

using namespace platform;

namespace ztr::test {
namespace {

class HTTPCookieStorageTest : public NetTest {
protected:
    static std::vector<std::string> names(const std::vector<HTTPCookie>& cookies) {
        std::vector<std::string> result;
        for (const auto& c : cookies) result.push_back(c.name);
        std::sort(result.begin(), result.end());
        return result;
    }
};

TEST_F(HTTPCookieStorageTest, CookiesSetByAnAnswerAreSentBackWhereTheyMatch) {
    server.get("/account/login", Reply::json("{}")
                                     .header("Set-Cookie", "kiv_user=u-4711; Path=/")
                                     .header("Set-Cookie", "purs_1=p-secret; Path=/account; HttpOnly")
                                     .header("Set-Cookie", "gone=x; Path=/; Expires=Thu, 01 Jan 1970 00:00:01 GMT"));
    server.get("/account/profile", Reply::json("{}"));
    server.get("/news", Reply::json("{}"));
    HTTPSession session;
    session.requestSerializer().setValue(std::string("Bearer t0ken-value"), "Authorization");
    fetch(session, server.url("/account/login"));
    fetch(session, server.url("/account/profile"));
    fetch(session, server.url("/news"));

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_FALSE(requests[0].hasHeader("Cookie"));
    std::string both = requests[1].header("Cookie");
    EXPECT_NE(both.find("kiv_user=u-4711"), std::string::npos) << both;
    EXPECT_NE(both.find("purs_1=p-secret"), std::string::npos) << both;
    EXPECT_EQ(both.find("gone="), std::string::npos) << both;
    EXPECT_EQ(requests[2].header("Cookie"), "kiv_user=u-4711");

    auto forProfile = HTTPCookieStorage::shared()->cookiesForURL(*URL::parse(server.url("/account/profile")));
    ASSERT_EQ(forProfile.size(), 2u);
    EXPECT_EQ(forProfile[0].name, "purs_1");  // the longer path first
    EXPECT_TRUE(forProfile[0].httpOnly);
    EXPECT_EQ(forProfile[0].path, "/account");
    EXPECT_EQ(forProfile[0].domain, "127.0.0.1");
    EXPECT_TRUE(forProfile[1].isSessionOnly());

    // Neither cookie values nor credentials reach the log.
    for (const auto& line : log->lines()) {
        EXPECT_EQ(line.find("u-4711"), std::string::npos) << line;
        EXPECT_EQ(line.find("p-secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("t0ken-value"), std::string::npos) << line;
    }
}

TEST_F(HTTPCookieStorageTest, CookiesForURLFilterByDomainPathAndSecure) {
    auto storage = HTTPCookieStorage::shared();
    double future = 4102444800;  // 2100
    ASSERT_TRUE(storage->setCookie({"root", "1", "news.example.com", "/", false, false, std::nullopt}));
    ASSERT_TRUE(storage->setCookie({"deep", "2", "news.example.com", "/account", false, false, future}));
    ASSERT_TRUE(storage->setCookie({"secure", "3", "news.example.com", "/", true, false, std::nullopt}));
    ASSERT_TRUE(storage->setCookie({"wide", "4", ".example.com", "/", false, false, std::nullopt}));
    ASSERT_TRUE(storage->setCookie({"old", "5", "news.example.com", "/", false, false, 1000.0}));
    EXPECT_FALSE(storage->setCookie({"bad", "a\tb", "news.example.com", "/", false, false, std::nullopt}));

    struct Case {
        std::string url;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"http://news.example.com/", {"root", "wide"}},
        {"https://news.example.com/", {"root", "secure", "wide"}},
        {"http://news.example.com/account", {"deep", "root", "wide"}},
        {"http://news.example.com/account/settings", {"deep", "root", "wide"}},
        {"http://news.example.com/accounts", {"root", "wide"}},
        {"http://video.example.com/", {"wide"}},
        {"http://example.com/", {"wide"}},
        {"http://badexample.com/", {}},
        {"http://other.org/", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(names(storage->cookiesForURL(*URL::parse(c.url))), c.expected);
    }
    auto deep = storage->cookiesForURL(*URL::parse("http://news.example.com/account"));
    ASSERT_FALSE(deep.empty());
    EXPECT_EQ(deep[0].name, "deep");
    EXPECT_EQ(deep[0].expiresDate, future);

    storage->deleteCookie({"wide", "", ".example.com", "/", false, false, std::nullopt});
    EXPECT_EQ(names(storage->cookiesForURL(*URL::parse("http://news.example.com/"))),
              (std::vector<std::string>{"root"}));
    storage->deleteAllCookies();
    EXPECT_TRUE(storage->cookies().empty());
}

TEST_F(HTTPCookieStorageTest, StoredCookiesGoOutUnlessTheRequestOptsOut) {
    auto storage = HTTPCookieStorage::shared();
    ASSERT_TRUE(storage->setCookie({"session", "abc", "127.0.0.1", "/", false, false, std::nullopt}));
    server.get("/c", Reply::json("{}"));
    HTTPSession session;
    fetch(session, server.url("/c"));
    session.requestSerializer().setHTTPShouldHandleCookies(false);
    fetch(session, server.url("/c"));
    session.requestSerializer().setHTTPShouldHandleCookies(true);
    storage->deleteAllCookies();
    fetch(session, server.url("/c"));

    auto requests = server.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("Cookie"), "session=abc");
    EXPECT_FALSE(requests[1].hasHeader("Cookie"));
    EXPECT_FALSE(requests[2].hasHeader("Cookie"));
}

}  // namespace
}  // namespace ztr::test
