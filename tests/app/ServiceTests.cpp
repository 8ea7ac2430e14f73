#include <gtest/gtest.h>

#include <functional>

#include "common/utilities/ZTRDeviceUtility.h"
#include "main/ZTRUser.h"
#include "platform/net/HTTPBodyLimits.h"
#include "platform/net/HTTPError.h"
#include "platform/xml/XMLParser.h"
#include "services/ZTRArticleAssetService.h"
#include "services/ZTRBaseAssetService.h"
#include "services/ZTRBreakingNewsService.h"
#include "services/ZTRCSSService.h"
#include "services/ZTRDeepStoryListService.h"
#include "services/ZTRDeepStoryService.h"
#include "services/ZTRFeatureService.h"
#include "services/ZTRGalleryAssetService.h"
#include "services/ZTRLivestreamService.h"
#include "services/ZTRMediapostAssetService.h"
#include "services/ZTRPhotosService.h"
#include "services/ZTRPopularService.h"
#include "services/ZTRSearchService.h"
#include "services/ZTRSetupService.h"
#include "services/ZTRShowsService.h"
#include "services/ZTRSlugToPIdService.h"
#include "services/ZTRSponsershipService.h"
#include "services/ZTRTallybookSubTopicService.h"
#include "services/ZTRTallybookSubTopicService_iPad.h"
#include "services/ZTRTopicService.h"
#include "services/ZTRVersionService.h"
#include "services/ZTRVideoAssetService.h"
#include "services/ZTRVideosService.h"
#include "settings/ZTRSettings.h"
#include "tests/app/AppTestSupport.h"

using platform::Value;
using Success = ZTRServiceProtocol::Success;
using Failure = ZTRServiceProtocol::Failure;

namespace ztr::test {
namespace {

constexpr const char* kPhone = "?app=ztrnews&platform=ios&size=phone&device=iPhone+6";
constexpr const char* kPad = "?app=ztrnews&platform=ios&size=tablet&device=iPad+Pro";

class ServiceTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Start-up gives the user its device before the first request.
        ZTRUser::sharedUser()->setDeviceName(ZTRDeviceUtility::deviceName());
    }

    using Send = std::function<void(Success, Failure)>;
    struct Case {
        const char* name;
        Send send;
        std::string target;
    };

    // Sends each request and checks the exact text the server received.
    void expectTargets(const std::vector<Case>& cases) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            server.clearRequests();
            auto call = std::make_shared<ServiceCall>();
            c.send(successInto(call), failureInto(call));
            wait(call);
            EXPECT_EQ(call->successCalls + call->failureCalls, 1);
            EXPECT_EQ(targets(), std::vector<std::string>{c.target});
        }
    }

    template <class Service>
    static Send typed(ZTRServiceProtocol::Type type) {
        return [type](Success s, Failure f) { Service::sharedService()->requestService(type, s, f); };
    }
};

TEST_F(ServiceTest, EachServiceSendsItsExactConcatenationOnAPhone) {
    const std::string q = kPhone;
    expectTargets({
        {"feature", typed<ZTRFeatureService>("latest"), "/api/v1/feature/latest" + q + "&limit=19&start=0"},
        {"topic", typed<ZTRTopicService>("us"), "/api/v1/topic/us" + q + "&limit=16&start=0"},
        {"crime", typed<ZTRTopicService>("crime"), "/api/v1/topic/crime" + q + "&limit=17&start=0"},
        {"Crime", typed<ZTRTopicService>("Crime"), "/api/v1/topic/Crime" + q + "&limit=16&start=0"},
        {"sub-topic", typed<ZTRTallybookSubTopicService>("Tallybook-Markets"),
         "/api/v1/tallybook/" + q + "&limit=16&start=0&topics=Tallybook-Markets"},
        {"sub-topic iPad", typed<ZTRTallybookSubTopicService_iPad>("Tallybook-Small-Business"),
         "/api/v1/tallybook/" + q + "&limit=16&start=0&topics=Tallybook-Small-Business"},
        {"popular", typed<ZTRPopularService>("ignored"), "/api/v1/popular/" + q + "&limit=5&start=0"},
        {"photos", typed<ZTRPhotosService>("recent"), "/api/v1/photos/recent" + q + "&limit=20&start=0"},
        {"photos nil", typed<ZTRPhotosService>(std::nullopt), "/api/v1/photos/" + q + "&limit=20&start=0"},
        {"videos nil", typed<ZTRVideosService>(std::nullopt), "/api/v1/videos/" + q + "&limit=20&start=0"},
        {"in-depth", typed<ZTRDeepStoryListService>("in-depth"),
         "/api/v1/deepstory/in-depth" + q + "&limit=20&start=0"},
        {"deep story", typed<ZTRDeepStoryService>("harbor"), "/api/v1/deepstory/harbor/" + q + "&limit=6&start=0"},
        {"deep story paged, limit 0",
         [](Success s, Failure f) { ZTRDeepStoryService::sharedService()->requestService("harbor", 12, 0, s, f); },
         "/api/v1/deepstory/harbor/" + q + "&limit=6&start=12"},
        {"deep story paged",
         [](Success s, Failure f) { ZTRDeepStoryService::sharedService()->requestService("harbor", 3, 9, s, f); },
         "/api/v1/deepstory/harbor/" + q + "&limit=9&start=3"},
        {"article", typed<ZTRArticleAssetService>("a-n1"), "/api/v1/article/a-n1" + q + "&qol=true"},
        {"media post", typed<ZTRMediapostAssetService>("m-n1"), "/api/v1/mediapost/m-n1" + q + "&qol=true"},
        {"gallery", typed<ZTRGalleryAssetService>("g-n1"), "/api/v1/gallery/g-n1" + q},
        {"video", typed<ZTRVideoAssetService>("v-n1"), "/api/v1/video/v-n1" + q},
        {"slug to PID", typed<ZTRSlugToPIdService>("v-n1"), "/api/v1/video/v-n1" + q + "&qol=true"},
        {"search",
         [](Success s, Failure f) {
             ZTRSearchService::sharedService()->requestService("24&q=harbor%20town", 50, s, f);
         },
         "/api/v1/search/" + q + "&limit=50&start=024&q=harbor%20town"},
        {"sponsored ad", typed<ZTRSponsershipService>("sponseredAd"), "/api/v1/sponsorship/"},
        {"sponsorship type", typed<ZTRSponsershipService>("other"), "/api/v1/sponsorship/other"},
        {"ticker", typed<ZTRBreakingNewsService>("ignored"), "/api/v1/breakingnews/ticker.xml"},
        {"live navigation", typed<ZTRLivestreamService>(std::nullopt), "/live/?device=phone&platform=ios"},
        {"latest stream", typed<ZTRLivestreamService>("latestStream"), "/live/?device=phone&platform=ios"},
        {"trending", typed<ZTRLivestreamService>("trendingStream"), "/live/topdvrmobile/?device=phone&platform=ios"},
        {"live", typed<ZTRLivestreamService>("live"), "/live/?device=phone&platform=ios&type=live"},
        {"show recent", typed<ZTRShowsService>("quorrel-report/recent/"),
         "/api/v1/shows/quorrel-report/main/" + q + "&limit=19&start=0&startProductionDate=35+days+ago"},
        {"show overtime", typed<ZTRShowsService>("quorrel-report/overtime/"),
         "/api/v1/shows/quorrel-report/overtime/" + q + "&limit=19&start=0&startProductionDate=35+days+ago"},
        {"show extras", typed<ZTRShowsService>("quorrel-report/segment-extras/"),
         "/api/v1/shows/quorrel-report/segment-extras/" + q + "&limit=19&start=0&startProductionDate=35+days+ago"},
        {"show archives", typed<ZTRShowsService>("quorrel-report/archives/"),
         "/api/v1/shows/quorrel-report/archives/" + q + "&limit=19&start=0"},
        {"show nil", typed<ZTRShowsService>(std::nullopt), "/api/v1/shows/" + q + "&limit=19&start=0"},
        {"version", typed<ZTRVersionService>(std::nullopt), "/api/v1/version"},
        {"set-up", typed<ZTRSetupService>(std::nullopt), "/api/v1/setup.json?platform=ios"},
        {"style sheet", typed<ZTRCSSService>("assetCSS"), "/bundles/ztrnewscore/css/main.apps.css"},
        {"script", typed<ZTRCSSService>("assetJS"), "/bundles/ztrnewscore/js-build/main.apps.js"},
        {"unknown style type", typed<ZTRCSSService>("assetXYZ"), "/(null)"},
    });
}

TEST_F(ServiceTest, APadAsksTheTabletLimitsAndDevice) {
    usePad();
    ZTRUser::sharedUser()->setDeviceName(ZTRDeviceUtility::deviceName());
    const std::string q = kPad;
    expectTargets({
        {"popular", typed<ZTRPopularService>(std::nullopt), "/api/v1/popular/" + q + "&limit=10&start=0"},
        {"live", typed<ZTRLivestreamService>("live"), "/live/?device=tablet&platform=ios&type=live"},
        {"feature", typed<ZTRFeatureService>("latest"), "/api/v1/feature/latest" + q + "&limit=19&start=0"},
    });
}

TEST_F(ServiceTest, SearchRewritesTheLimitOnlyWithinFiveCharactersAfterTheFirstLimit) {
    struct Case {
        const char* list;
        unsigned long limit;
        const char* expected;
    };
    const Case cases[] = {
        {"?a=1&limit=20&start=0", 50, "?a=1&limit=50&start=0"},
        {"?a=1&limit=2&start=2", 24, "?a=1&limit=24&start=2"},
        {"?a=1&limit=1&x=1&start=0", 7, "?a=1&limit=7&x=7&start=0"},  // every occurrence within the 5 characters
        {"?a=1&limit=20000&start=0", 5, "?a=1&limit=20000&start=0"},  // a value of 5 digits is never replaced
        {"?a=1&limit=&start=0", 5, "?a=1&limit=&start=0"},
        {"?a=1&start=0", 5, "?a=1&start=0"},
        {"?a=1&limit=20", 5, "?a=1&limit=20"},
        {"?limit=1&limit=1&start=0", 3, "?limit=3&limit=1&start=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(ZTRSearchService::listParametersWithLimit(c.list, c.limit), c.expected);
    }
    ZTRSearchService::sharedService()->requestService("0&q=x", 24, nullptr, nullptr);
    settle();
    EXPECT_TRUE(log->contains("AAA = ?app=ztrnews&platform=ios&size=phone&device=iPhone+6&limit=24&start=0"));
}

TEST_F(ServiceTest, SharedServicesAreOnePerClassWithTheBaseOfTheirFirstUse) {
    EXPECT_EQ(ZTRBaseAssetService::sharedService(), nullptr);
    auto topic = ZTRTopicService::sharedService();
    EXPECT_EQ(topic->baseURLText(), "http://" + serverHost() + "api/v1/topic/");
    Value changed = ZTRSettings::shared()->dictionary().deepCopy();
    changed["Environment"].set("Main", "stage");
    ZTRSettings::shared()->setDictionary(changed);
    EXPECT_EQ(ZTRTopicService::sharedService(), topic);
    EXPECT_EQ(ZTRTopicService::sharedService()->baseURLText(), "http://" + serverHost() + "api/v1/topic/");
    // Same settings entry, different classes: different services.
    EXPECT_NE(static_cast<void*>(ZTRSlugToPIdService::sharedService().get()),
              static_cast<void*>(ZTRVideoAssetService::sharedService().get()));
    EXPECT_EQ(ZTRVideoAssetService::sharedService()->baseURLText(), "http://stage.ztrnews.example/api/v1/video/");
    EXPECT_TRUE(log->contains("baseURL: http://" + serverHost() + "api/v1/topic/"));
}

TEST_F(ServiceTest, ABaseURLGetsAFinalSlashOnlyWhenItHasAPath) {
    Value settings = makeSettings();
    settings["Services"].set("FeatureService", "api/v1/feature");
    ZTRSettings::shared()->setDictionary(settings);
    expectTargets({{"feature", typed<ZTRFeatureService>("latest"),
                    "/api/v1/feature/latest" + std::string(kPhone) + "&limit=19&start=0"}});
    ZTRFeatureService hostOnly(platform::URL::parse("http://" + serverHost().substr(0, serverHost().size() - 1)));
    EXPECT_EQ(hostOnly.baseURLText(), "http://127.0.0.1:" + std::to_string(server.port()));
}

TEST_F(ServiceTest, BlocksRunOnceOnTheMainQueueAndAFeedErrorInAValidEnvelopeIsASuccess) {
    struct Case {
        const char* name;
        Reply reply;
        bool succeeds;
    };
    const Case cases[] = {
        {"envelope error", Reply::json(R"({"response":{"error":{"messages":["Not found"]}}})"), true},
        {"server error", Reply::json(R"({"response":{}})", 500), false},
        {"not JSON", Reply::text("<html>down</html>", 200, "text/html"), false},
        {"dropped", Reply::dropped(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        server.get("/api/v1/topic/us", c.reply);
        auto call = std::make_shared<ServiceCall>();
        ZTRTopicService::sharedService()->requestService("us", successInto(call), failureInto(call));
        wait(call);
        EXPECT_EQ(call->successCalls, c.succeeds ? 1 : 0);
        EXPECT_EQ(call->failureCalls, c.succeeds ? 0 : 1);
        EXPECT_TRUE(call->onMainThread);
        if (c.succeeds) {
            EXPECT_EQ(call->response.valueForKeyPath("response.error.messages")[0], Value("Not found"));
        }
    }
    // Nil blocks are allowed: the outcome is dropped.
    ZTRTopicService::sharedService()->requestService("us", nullptr, nullptr);
    runUntil([&] { return server.requestCount() == 5; });
    settle();
}

TEST_F(ServiceTest, AFeedPastItsLimitOrStillTricklingAtTheTimeOutFailsThroughTheFailureBlock) {
    // Well-formed JSON just past the feeds' limit.
    std::string padding(platform::HTTPBodyLimits::kFeed, 'x');
    server.get("/api/v1/topic/us", Reply::json(R"({"response":{"data":")" + padding + R"("}})"));
    auto tooLong = std::make_shared<ServiceCall>();
    ZTRTopicService::sharedService()->requestService("us", successInto(tooLong), failureInto(tooLong));
    wait(tooLong);
    ASSERT_EQ(tooLong->failureCalls, 1);
    EXPECT_TRUE(tooLong->onMainThread);
    EXPECT_EQ(tooLong->error->code(), platform::kURLErrorDataLengthExceedsMaximum);

    // A byte every 2 s, until the client's default time-out from the start.
    server.get("/api/v1/topic/world", Reply::trickled(R"({"response":{"data":[]}})" + std::string(64, ' ')));
    auto slow = std::make_shared<ServiceCall>();
    ZTRTopicService::sharedService()->requestService("world", successInto(slow), failureInto(slow));
    ASSERT_TRUE(server.waitForRequests(2));
    for (std::size_t sent = 1; sent <= 29; ++sent) {
        advance(2);
        server.drip();
        ASSERT_TRUE(server.waitForTrickled(sent));
    }
    settle();
    EXPECT_FALSE(slow->done());
    advance(2);
    wait(slow);
    ASSERT_EQ(slow->failureCalls, 1);
    EXPECT_EQ(slow->error->code(), platform::kURLErrorTimedOut);
}

TEST_F(ServiceTest, TypesThatMakeNoURLFailWithABadURLErrorAndSendNothing) {
    const std::vector<std::pair<const char*, std::function<void(Success, Failure)>>> cases = {
        {"nil sub-topic", typed<ZTRTallybookSubTopicService>(std::nullopt)},
        {"nil iPad sub-topic", typed<ZTRTallybookSubTopicService_iPad>(std::nullopt)},
        {"nil sponsorship", typed<ZTRSponsershipService>(std::nullopt)},
        {"blank in a topic", typed<ZTRTopicService>("us news")},
        {"base asset service",
         [service = std::make_shared<ZTRBaseAssetService>(platform::URL::parse("http://127.0.0.1/x/"))](
             Success s, Failure f) { service->requestService("slug", s, f); }},
    };
    for (const auto& [name, send] : cases) {
        SCOPED_TRACE(name);
        auto call = std::make_shared<ServiceCall>();
        send(successInto(call), failureInto(call));
        EXPECT_FALSE(call->done());  // never inside the call
        wait(call);
        ASSERT_EQ(call->failureCalls, 1);
        EXPECT_EQ(call->successCalls, 0);
        EXPECT_TRUE(call->onMainThread);
        EXPECT_EQ(call->error->domain(), platform::kURLErrorDomain);
        EXPECT_EQ(call->error->code(), platform::kURLErrorBadURL);
    }
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(ServiceTest, TheTickerAnswersAnXMLParserAndTheStyleSheetRawBytes) {
    server.get("/api/v1/breakingnews/ticker.xml", Reply::xml(R"(<ztrNewsTicker active="1"><item/></ztrNewsTicker>)"));
    server.get("/bundles/ztrnewscore/css/main.apps.css", Reply::text("body { margin: 0; }", 200, "text/css"));
    auto ticker = std::make_shared<ServiceCall>();
    ZTRBreakingNewsService::sharedService()->requestService(std::nullopt, successInto(ticker), failureInto(ticker));
    auto css = std::make_shared<ServiceCall>();
    ZTRCSSService::sharedService()->requestService("assetCSS", successInto(css), failureInto(css));
    wait(ticker);
    wait(css);
    ASSERT_EQ(ticker->successCalls, 1);
    EXPECT_TRUE(ticker->response.objectAs<platform::XMLParser>());
    ASSERT_EQ(css->successCalls, 1);
    ASSERT_TRUE(css->response.isData());
    EXPECT_EQ(css->response.dataBytes(), "body { margin: 0; }");
    // Neither the ticker nor the sponsorship logs its requests.
    EXPECT_FALSE(log->contains("request: http://" + serverHost() + "api/v1/breakingnews"));
    EXPECT_TRUE(log->contains("breakingNewsBaseURL: http://" + serverHost()));
}

}  // namespace
}  // namespace ztr::test
