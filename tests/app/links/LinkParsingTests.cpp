#include <gtest/gtest.h>

#include <string>

#include "links/ZTRDeepLink.h"
#include "links/ZTRLinkTypes.h"
#include "platform/foundation/PropertyList.h"
#include "platform/net/HTTPRequest.h"
#include "platform/ui/TextRenderer.h"
#include "settings/ZTRSettings.h"
#include "tests/app/links/LinkTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

constexpr const char* kLinkParsingSite = "https://www.ztrnews.example";

TEST_F(LinkTest, WebAddressesGiveTheirLinkInTheOrderOfTheTests) {
    const std::string site = kLinkParsingSite;
    struct Case {
        std::string url;
        long navigationType;
        std::string expected;
    } cases[] = {
        // Sections of the site: the slug is path component 4.
        {site + "/news/some-slug/", 0, "ZTRNewsLink some-slug"},
        {site + "/media/a-post", 0, "ZTRMediaLink a-post"},
        {site + "/pictures/a-gallery/", 0, "ZTRPicturesLink a-gallery"},
        {site + "/feature/in-depth/", 0, "ZTRFeatureLink in-depth"},
        {site + "/search/mayor/", 0, "ZTRSearchLink mayor"},
        // The media id is component 5; only that component leaves the permalink.
        {site + "/videos/some-title/abc", 0,
         "ZTRVideosLink abc|" + site + "/videos/some-title/|some title"},
        {site + "/videos/abc-and-more/abc", 0,
         "ZTRVideosLink abc|" + site + "/videos/abc-and-more/|abc and more"},
        {site + "/videos/some-title/", 0, "ZTRVideosLink |" + site + "/videos/some-title/|some title"},
        // /news/ is tested before /videos/.
        {site + "/news/first/videos/x/1", 0, "ZTRNewsLink first"},
        // Query and fragment are no part of the slug.
        {site + "/news/story?ref=home", 0, "ZTRNewsLink story"},
        {site + "/media/post#top", 0, "ZTRMediaLink post"},
        // The live channel: its path, its own host and the short-link host.
        {site + "/live/", 0, "ZTRLiveLink list=0 dvr=(null)"},
        {"https://live.ztrnews.example/", 0, "ZTRLiveLink list=0 dvr=(null)"},
        {"https://ztrn.to/x1", 0, "ZTRLiveLink list=0 dvr=(null)"},
        {"https://go.ztrn.to/x1", 0, "ZTRLiveLink list=0 dvr=(null)"},
        // A link host named past the host is no part of it.
        {site + "/news/story?via=ztrn.to/abc", 0, "ZTRNewsLink story"},
        // Hosts compare without letter case, ports aside.
        {"https://WWW.ZTRNEWS.Example:8443/news/cased/", 0, "ZTRNewsLink cased"},
        {"https://ztrnews.example/media/bare", 0, "ZTRMediaLink bare"},
        // The fully-qualified spelling of a host is the same host.
        {"https://www.ztrnews.example./news/dot-story/", 0, "ZTRNewsLink dot-story"},
        // Anything else on the site is the front door.
        {site + "/", 0, "ZTRFrontDoorLink"},
        {site + "/about/team", 0, "ZTRFrontDoorLink"},
        // Off the site: the in-app browser, for web addresses only.
        {"https://elsewhere.example/page?q=1", 0, "ZTRExternalLink https://elsewhere.example/page?q=1"},
        {"ftp://files.example/x", 0, "none"},
        {"javascript:alert(1)", 0, "none"},
        // A slug must be one real path segment.
        {site + "/news/", 0, "none"},
        {site + "/news/..", 0, "none"},
        {site + "/pictures/.?x=1", 0, "none"},
        {site + "/news", 0, "ZTRFrontDoorLink"},
        // Only taps count, except on the social network's host.
        {site + "/news/some-slug/", 5, "none"},
        {"https://elsewhere.example/", 3, "none"},
        {"https://social.example/ztrnews/status/1", 3, "ZTRExternalLink https://social.example/ztrnews/status/1"},
        {"https://SOCIAL.example/ztrnews", 1, "ZTRExternalLink https://SOCIAL.example/ztrnews"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url + " / " + std::to_string(c.navigationType));
        EXPECT_EQ(describe(ZTRDeepLink::parseWithRequest(platform::HTTPRequest(c.url), c.navigationType)), c.expected);
    }
    EXPECT_TRUE(log->contains("[TRACE]") && log->contains("Parser URL: " + site + "/news/some-slug/"));
    EXPECT_TRUE(log->contains("External link ignored: ftp://files.example/x"));
}

TEST_F(LinkTest, OnlyTheLinkHostsThemselvesOpenAsTheAppsOwnContent) {
    const char* foreign[] = {
        // The site's domain inside a longer host, or with its dot replaced.
        "https://www.ztrnews.example.evil.example/news/a-story/",
        "https://ztrnewsXexample.evil/news/a-story/",
        "https://notztrnews.example/news/a-story/",
        // A link host in the query or the path.
        "https://evil.example/?next=ztrn.to/x",
        "https://evil.example/ztrnews.example/news/a-story/",
        "https://evilztrn.to/x",
        "https://ztrn.to.evil.example/x",
        "https://live.ztrnews.example.evil.example/",
        // One dot ends a fully-qualified host; more are no spelling of it.
        "https://www.ztrnews.example../news/a-story/",
        "https://ztrn.to../x",
        // User info, which can make a link host look like the host.
        "https://www.ztrnews.example@evil.example/news/a-story/",
        "https://reader@www.ztrnews.example/news/a-story/",
        "https://reader:secret@ztrn.to/x",
        "https://@www.ztrnews.example/news/a-story/",
    };
    for (const char* url : foreign) {
        SCOPED_TRACE(url);
        EXPECT_EQ(describe(ZTRDeepLink::parseWithURL(url)), std::string("ZTRExternalLink ") + url);
    }
    // Addresses without a host are nobody's content.
    EXPECT_EQ(describe(ZTRDeepLink::parseWithURL("/news/a-story/")), "none");
    EXPECT_EQ(describe(ZTRDeepLink::parseWithURL("ztrnews.example/news/a-story/")), "none");
}

TEST_F(LinkTest, WhatLinksCarryDecidesWhetherTheyAreFollowed) {
    struct Case {
        std::shared_ptr<ZTRDeepLink> link;
        std::string alert;
    } cases[] = {
        {ZTRDeepLink::parseWithURL(std::string(kLinkParsingSite) + "/videos/title/"), "This video is not available."},
        {ZTRDeepLink::parseWithURL(std::string(kLinkParsingSite) + "/videos/title/id"), ""},
        {ZTRDeepLink::parseWithURL(std::string(kLinkParsingSite) + "/search/term"), "Not implemented yet"},
        {std::make_shared<ZTRShowLink>(""), "This video is not available."},
        {std::make_shared<ZTRShowLink>("p1"), ""},
        {std::make_shared<ZTRLiveLink>(), ""},
        {std::make_shared<ZTRLiveLink>(Value()), "The live stream is not accessible now."},
        {std::make_shared<ZTRNewsLink>("s"), ""},
        {std::make_shared<ZTRFrontDoorLink>(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(describe(c.link));
        ASSERT_TRUE(c.link);
        EXPECT_EQ(c.link->alertMessage(), c.alert);
    }
    // Protocols sort the links into pushed, presented and external.
    EXPECT_TRUE(std::dynamic_pointer_cast<ZTRInternalLink>(std::make_shared<ZTRSearchLink>("s")));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZTRStreamLink>(std::make_shared<ZTRShowLink>("p")));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZTRDirectLink>(std::make_shared<ZTRDoorLink>()));
    EXPECT_TRUE(std::dynamic_pointer_cast<ZTRDirectLink>(std::make_shared<ZTRInternalSettingsLink>()));
    try {
        ZTRDeepLink().navigateToVC();
        ADD_FAILURE() << "the base has no screen";
    } catch (const std::logic_error& error) {
        EXPECT_STREQ(error.what(), "Must be implemented by subclass.");
    }
}

TEST_F(LinkTest, DictionariesDecidedAtOnceStillAnswerLaterOnTheMainQueue) {
    struct Case {
        Value dictionary;
        std::string expected;
    } cases[] = {
        {Value::dictionary({{"typeName", "news"}, {"slug", ""}}), "ZTRFrontDoorLink"},
        {Value::dictionary({{"typeName", "news"}, {"slug", "a-story"}}), "ZTRNewsLink a-story"},
        {Value::dictionary({{"typeName", "NEWS"}, {"slug", "a-story"}}), "none"},
        {Value::dictionary({{"typeName", "media"}, {"slug", "post"}}), "ZTRMediaLink post"},
        {Value::dictionary({{"typeName", "pictures"}, {"slug", "gallery"}}), "ZTRPicturesLink gallery"},
        {Value::dictionary({{"typeName", "feature"}, {"slug", "deep"}}), "ZTRFeatureLink deep"},
        {Value::dictionary({{"typeName", "show"}, {"slug", "mpx-1"}}), "ZTRShowLink mpx-1"},
        {Value::dictionary({{"typeName", "news"}, {"slug", "story?utm=push#x"}}), "ZTRNewsLink story"},
        // Slugs from outside are one path segment or nothing.
        {Value::dictionary({{"typeName", "news"}}), "none"},
        {Value::dictionary({{"typeName", "news"}, {"slug", 12}}), "none"},
        {Value::dictionary({{"typeName", "media"}, {"slug", "../../api"}}), "none"},
        {Value::dictionary({{"typeName", "feature"}, {"slug", ".."}}), "none"},
        {Value::dictionary({{"typeName", "show"}, {"slug", ""}}), "none"},
        {Value::dictionary({{"typeName", "pictures"}, {"slug", "?x"}}), "none"},
        // Unknown or missing type names, and no dictionary at all.
        {Value::dictionary({{"typeName", "weather"}, {"slug", "x"}}), "none"},
        {Value::dictionary({{"slug", "x"}}), "none"},
        {Value("news/x"), "none"},
        {Value(), "none"},
        // The environment switcher needs an internal build.
        {Value::dictionary({{"typeName", "_debug"}, {"slug", ""}}), "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dictionary.description());
        auto result = parse(c.dictionary);
        EXPECT_EQ(result->calls, 1);
        EXPECT_FALSE(result->calledInsideParse);
        EXPECT_TRUE(result->onMainThread);
        EXPECT_EQ(describe(result->link), c.expected);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LinkTest, TheEnvironmentSwitcherOpensOnlyInAnInternalBuild) {
    Value debug = Value::dictionary({{"typeName", "_debug"}});
    EXPECT_EQ(describe(parse(debug)->link), "none");
    setInternalBuild(true);
    EXPECT_EQ(describe(parse(debug)->link), "ZTRInternalSettingsLink");
    setInternalBuild(false);
    EXPECT_EQ(describe(parse(debug)->link), "none");

    // The shipped settings keep it off.
    Value shipped = platform::plist::readFile(std::string(ZTR_SOURCE_DIR) + "/app/resources/Settings.plist");
    ASSERT_TRUE(shipped.isDictionary());
    EXPECT_EQ(shipped[ZTRDeepLink::kInternalBuildSettingsKey], Value(false));
}

TEST_F(LinkTest, TheLinkHostsComeFromTheSettings) {
    const std::string story = "https://www.other-site.example/news/politics/vote-n2002";
    EXPECT_EQ(describe(ZTRDeepLink::parseWithURL(story)), "ZTRExternalLink " + story);
    Value settings = makeSettings();
    settings.set(ZTRDeepLink::kLinkHostsSettingsKey,
                 Value::dictionary({{"Site", "other-site.example"}, {"ShortLink", "short.example"}}));
    writeSettings(settings);
    ZTRSettings::shared()->setDictionary(settings);
    EXPECT_EQ(describe(ZTRDeepLink::parseWithURL(story)), "ZTRNewsLink politics");
    EXPECT_EQ(describe(ZTRDeepLink::parseWithURL(std::string(kLinkParsingSite) + "/news/politics/vote-n2002")),
              std::string("ZTRExternalLink ") + kLinkParsingSite + "/news/politics/vote-n2002");
    EXPECT_EQ(describe(ZTRDeepLink::parseWithURL("https://short.example/x")), "ZTRLiveLink list=0 dvr=(null)");

    // A streaming host outside the site's domain still opens the live channel.
    settings.set(ZTRDeepLink::kLinkHostsSettingsKey,
                 Value::dictionary({{"Site", "other-site.example"}, {"Streaming", "tv.stream.example"}}));
    writeSettings(settings);
    ZTRSettings::shared()->setDictionary(settings);
    EXPECT_EQ(describe(ZTRDeepLink::parseWithURL("https://tv.stream.example/now")), "ZTRLiveLink list=0 dvr=(null)");
    EXPECT_EQ(describe(ZTRDeepLink::parseWithURL("https://stream.example/now")),
              "ZTRExternalLink https://stream.example/now");
}

TEST_F(LinkTest, VideoSlugsAreResolvedToTheirMediaId) {
    server.get("/api/v1/video/a%20clip%25",
               Reply::json(R"({"response":{"data":{"headline":"A clip","slug":"a clip%","permalink":"https://www.ztrnews.example/videos/a-clip/",
                               "typeName":"content_video","files":{"data":{"mpxPublicId":"MPX-9"}}}}})"));
    auto result = parse(Value::dictionary({{"typeName", "videos"}, {"slug", "a clip%"}}));
    EXPECT_EQ(result->calls, 1);
    EXPECT_TRUE(result->onMainThread);
    EXPECT_EQ(describe(result->link), "ZTRVideosLink MPX-9|https://www.ztrnews.example/videos/a-clip/|A clip");
    // The slug travels as one percent-encoded path segment.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].path, "/api/v1/video/a%20clip%25");

    // A slug that is not one segment asks nothing.
    server.clearRequests();
    EXPECT_EQ(describe(parse(Value::dictionary({{"typeName", "videos"}, {"slug", "../user"}}))->link), "none");
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(LinkTest, FailedLookupsShowTheRequestErrorAndMakeNoLink) {
    server.get("/api/v1/video/gone", Reply::withStatus(500));
    server.get("/live/", Reply::withStatus(503));
    Value dictionaries[] = {Value::dictionary({{"typeName", "videos"}, {"slug", "gone"}}),
                            Value::dictionary({{"typeName", "ztrn"}, {"slug", "seg-1"}})};
    for (const Value& dictionary : dictionaries) {
        SCOPED_TRACE(dictionary.description());
        auto result = parse(dictionary);
        EXPECT_EQ(result->calls, 1);
        EXPECT_EQ(describe(result->link), "none");
        auto shown = alert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title(), "Request Error");
        EXPECT_FALSE(shown->message().empty());
        ASSERT_EQ(shown->actions().size(), 1u);
        EXPECT_EQ(shown->actions()[0]->title(), "OK");
        EXPECT_EQ(shown->actions()[0]->style(), platform::UIAlertActionStyle::Cancel);
        dismissAlert();
    }
}

TEST_F(LinkTest, LookupsThatHangShowASpinnerUntilTheTimeOutEndsThemWithTheRequestError) {
    server.get("/api/v1/video/slow", Reply::json("{}").hold());
    server.get("/live/", Reply::json("{}").hold());
    auto spinning = [] { return platform::TextRenderer().render().text.find("(loading...)") != std::string::npos; };
    Value dictionaries[] = {Value::dictionary({{"typeName", "videos"}, {"slug", "slow"}}),
                            Value::dictionary({{"typeName", "ztrn"}})};
    for (const Value& dictionary : dictionaries) {
        SCOPED_TRACE(dictionary.description());
        EXPECT_FALSE(spinning());
        auto result = std::make_shared<DictionaryParse>();
        ZTRDeepLink::parseWithDictionary(dictionary, [result](const std::shared_ptr<ZTRDeepLink>& link) {
            ++result->calls;
            result->link = link;
        });
        ASSERT_TRUE(server.waitForHeld(1));
        settle();
        EXPECT_TRUE(spinning());
        advance(59);
        settle();
        EXPECT_EQ(result->calls, 0);
        EXPECT_TRUE(spinning());
        advance(1);
        ASSERT_TRUE(runUntil([&] { return result->calls > 0; }));
        settle();
        EXPECT_EQ(describe(result->link), "none");
        EXPECT_FALSE(spinning());
        auto shown = alert();
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->title(), "Request Error");
        dismissAlert();
        server.release();
    }
}

TEST_F(LinkTest, LiveLinksCarryTheChannelListAndTheSegmentAsked) {
    server.get("/live/?device=phone&platform=ios",
               Reply::json(R"({"navigation":{"data":[{"story_id":"s-1","type":"live"},{"story_id":"s-2"},{"story_id":"s-3"}]}})"));
    struct Case {
        Value dictionary;
        std::string expected;
    } cases[] = {
        {Value::dictionary({{"typeName", "ztrn"}, {"slug", "s-2"}}), "ZTRLiveLink list=3 dvr=s-2"},
        {Value::dictionary({{"typeName", "ztrn"}, {"slug", ""}}), "ZTRLiveLink list=3 dvr=(null)"},
        {Value::dictionary({{"typeName", "ztrn"}}), "ZTRLiveLink list=3 dvr=(null)"},
        {Value::dictionary({{"typeName", "ztrn"}, {"slug", "a/b"}}), "none"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dictionary.description());
        auto result = parse(c.dictionary);
        EXPECT_EQ(result->calls, 1);
        EXPECT_FALSE(result->calledInsideParse);
        EXPECT_EQ(describe(result->link), c.expected);
        EXPECT_EQ(platform::TextRenderer().render().text.find("(loading...)"), std::string::npos);
    }
}

}  // namespace
}  // namespace ztr::test
