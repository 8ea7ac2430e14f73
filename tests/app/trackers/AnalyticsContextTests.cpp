#include <gtest/gtest.h>

#include "platform/kits/InstallAttributionKit.h"
#include "platform/ui/UIApplication.h"
#include "tests/support/TestEnvironment.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"
#include "trackers/ZTRAnalyticsTrackingNames.h"
#include "trackers/ZTRTrackingUtility.h"

using platform::Value;
using AnalyticsTestContext = NSDictionary_ZTRAdobeAnalyticsContext;

namespace ztr::test {
namespace {

// The app delegate's part the tracking utility reads: its attribution tracker.
class AnalyticsTestAppDelegate : public platform::UIApplicationDelegate, public ZTRKochavaTrackerHolder {
public:
    std::shared_ptr<platform::InstallAttributionTracker> kochavaTracker() const override { return tracker; }
    std::shared_ptr<platform::InstallAttributionTracker> tracker;
};

class AnalyticsContextTest : public PlatformTest {
protected:
    void SetUp() override {
        PlatformTest::SetUp();
        delegate = std::make_shared<AnalyticsTestAppDelegate>();
        platform::UIApplication::sharedApplication()->setDelegate(delegate);
    }
    void TearDown() override {
        platform::UIApplication::sharedApplication()->setDelegate(nullptr);
        PlatformTest::TearDown();
    }
    void attribute(Value data) {
        delegate->tracker = std::make_shared<platform::InstallAttributionTracker>();
        delegate->tracker->setAttributionData(std::move(data));
    }
    std::shared_ptr<AnalyticsTestAppDelegate> delegate;
};

const char* const kUserAndSiteKeys[] = {"userType", "userState", "siteCode", "siteEdition", "siteType",
                                        "sitePrimaryRsid"};

TEST_F(AnalyticsContextTest, BuildersGiveTheirScreenKeysAndUserSiteContextWhereTheTableSays) {
    struct Case {
        const char* name;
        Value context;
        const char* screen;
        const char* section;
        const char* hier;
        const char* page;
        bool userAndSite;
    } cases[] = {
        {"upsell", AnalyticsTestContext::upsellScreenContext(), "/ztrn/upsell", "ztr news digital channel",
         "ztr news digital channel", "ztrn_upsell", true},
        {"latest", AnalyticsTestContext::latestScreenContext(), "/", "frontdoor", "home", "front_door", true},
        {"story", AnalyticsTestContext::nonShowNewsStoryScreenContextWithStorySlug("harbor-n1", "community"), "/news/harbor-n1",
         "community", "community", "news_item", true},
        {"story nil", AnalyticsTestContext::nonShowNewsStoryScreenContextWithStorySlug(Value(), Value()), "/news/(null)", "(null)",
         "(null)", "news_item", true},
        {"topic", AnalyticsTestContext::nonShowTopicListingContextWithTopicSlug("world"), "/world", "world", "world",
         "category_door", true},
        {"videos", AnalyticsTestContext::videoListingContext(), "/videos", "videos", "videos", "video_door", true},
        {"photos", AnalyticsTestContext::photosStoryScreenContextWithStorySlug("snow-g1", "weather"), "/pictures/snow-g1",
         "weather", "weather", "image_gallery", true},
        {"in-depth", AnalyticsTestContext::inDepthCollectionListingContextWithCollectionSlug("harbor", "community"), "/harbor",
         "community", "community", "deep_story", false},
        {"player", AnalyticsTestContext::videoPlayerScreenContext(), "/ztrn", "ztr news digital channel",
         "ztr news digital channel", "live_streaming_player", false},
        {"show", AnalyticsTestContext::showListContextWithShowSlug(Value(), Value()), "/(null)/(null)", "(null)",
         "(null)|(null)", "category_door", false},
        {"show slugs", AnalyticsTestContext::showListContextWithShowSlug("quorrel-report", "rundown"),
         "/quorrel-report/rundown", "quorrel-report", "quorrel-report|rundown", "category_door", false},
        {"bookmarks", AnalyticsTestContext::bookmarksScreenContext(), "/bookmarks", "bookmarks", "bookmarks", "category_door",
         false},
        {"search", AnalyticsTestContext::searchScreenContext(), "/search", "search", "search", "search_door", false},
        {"search results", AnalyticsTestContext::searchResultsScreenContextWithSearchTerm("bridge"), "/search/bridge", "search",
         "search", "search_results", false},
        {"settings nil", AnalyticsTestContext::settingsScreenContextWithSubScreen(Value()), "/settings", "settings", "settings",
         "settings_door", false},
        {"settings empty", AnalyticsTestContext::settingsScreenContextWithSubScreen(""), "/settings", "settings", "settings",
         "settings_door", false},
        {"settings sub", AnalyticsTestContext::settingsScreenContextWithSubScreen("About"), "/settings/About", "settings",
         "settings", "settings_door", false},
        {"casting", AnalyticsTestContext::videoPlayerCastingScreenContext(), "/ztrn", "news", "videos", "video", true},
        {"deeplink", AnalyticsTestContext::deeplinkWithContext(Value()), "ios-widget", "ios-widget", "ios-widget", "widget",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.context["screenName"], Value(c.screen));
        EXPECT_EQ(c.context["siteSection"], Value(c.section));
        EXPECT_EQ(c.context["siteHier"], Value(c.hier));
        EXPECT_EQ(c.context["pageType"], Value(c.page));
        for (const char* key : kUserAndSiteKeys) EXPECT_EQ(c.context[key].isNone(), !c.userAndSite) << key;
        EXPECT_TRUE(c.context["eVar73"].isNone());
    }
    Value casting = AnalyticsTestContext::videoPlayerCastingScreenContext();
    EXPECT_EQ(casting["siteType"], Value("native app|cast"));
    Value latest = AnalyticsTestContext::latestScreenContext();
    EXPECT_EQ(latest, Value::dictionary({{"screenName", "/"},
                                         {"siteSection", "frontdoor"},
                                         {"siteHier", "home"},
                                         {"pageType", "front_door"},
                                         {"userType", "anon"},
                                         {"userState", "not authenticated"},
                                         {"siteCode", "ztrnews"},
                                         {"siteEdition", "us"},
                                         {"siteType", "native app"},
                                         {"sitePrimaryRsid", "ztriztrnewsapp"}}));
    EXPECT_EQ(AnalyticsTestContext::photosStoryScreenContextWithStorySlug("g", "t")["photoEventView"], Value(1));
    Value results = AnalyticsTestContext::searchResultsScreenContextWithSearchTerm(Value());
    EXPECT_EQ(results["screenName"], Value("/search/(null)"));
    EXPECT_EQ(results["searchTerm"], Value("(null)"));
    EXPECT_EQ(results["searchEventSearch"], Value(1));
}

TEST_F(AnalyticsContextTest, AttributionKeysComeFromTheAttributionResultReadOnEveryCall) {
    struct Case {
        const char* name;
        Value attribution;
        Value eVar73;  // none: no attribution keys
        Value eVar74;
    } cases[] = {
        {"none", Value(), Value(), Value()},
        {"empty", Value::dictionary(), Value(), Value()},
        {"refused", Value::dictionary({{"attribution", "false"}, {"network", "n"}}), Value(), Value()},
        {"full",
         Value::dictionary({{"attribution", "true"},
                            {"network", "Harbor Ads"},
                            {"campaign", "Spring"},
                            {"install", Value::dictionary({{"meta", Value::dictionary({{"device_id", "D-1"}})}})}}),
         "Harbor Ads|Spring", "D-1"},
        {"no flag, no campaign", Value::dictionary({{"network", "Harbor Ads"}}), "Harbor Ads|(null)", "(null)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        attribute(c.attribution);
        for (Value context : {AnalyticsTestContext::latestScreenContext(), AnalyticsTestContext::bookmarksScreenContext(),
                              AnalyticsTestContext::adobeAnalyticsContextWithScreenName("a", "b", "c", "d")}) {
            EXPECT_EQ(context["eVar73"], c.eVar73);
            EXPECT_EQ(context["eVar74"], c.eVar74);
        }
    }
    // No tracker at all: no keys, and the context is the argument itself.
    delegate->tracker.reset();
    Value plain = Value::dictionary({{"k", "v"}});
    EXPECT_EQ(AnalyticsTestContext::appendKochavaAttribution(plain).identity(), plain.identity());
}

TEST_F(AnalyticsContextTest, AppendersCopyTheReceiverAndWriteNullTexts) {
    Value receiver = Value::dictionary({{"screenName", "/"}, {"clickText", "old"}});
    Value clicked = AnalyticsTestContext::appendClickText(receiver, "ztrn upsell|watch live now");
    EXPECT_NE(clicked.identity(), receiver.identity());
    EXPECT_EQ(receiver["clickText"], Value("old"));
    EXPECT_EQ(clicked["clickText"], Value("ztrn upsell|watch live now"));
    EXPECT_EQ(clicked["screenName"], Value("/"));
    EXPECT_EQ(AnalyticsTestContext::appendClickText(Value::dictionary(), Value())["clickText"], Value("(null)"));

    Value cast = AnalyticsTestContext::appendCastState(Value::dictionary(), "connect");
    EXPECT_EQ(cast, Value::dictionary({{"trackCast", "trackCast"}, {"castState", "connect"}}));
    EXPECT_EQ(AnalyticsTestContext::appendSocialShareType(Value::dictionary(), Value())["socialShareType"], Value("(null)"));

    Value article = AnalyticsTestContext::appendArticleContextWithArticleId(Value::dictionary(), "n1", Value(), "Title", 7, Value());
    EXPECT_EQ(article, Value::dictionary({{"articleId", "n1"},
                                          {"articleType", "(null)"},
                                          {"articleTitle", "Title"},
                                          {"articlePrimaryAuthorId", 7},
                                          {"articlePrimaryAuthorName", "(null)"}}));
    Value copied = AnalyticsTestContext::appendArticleContextFromContext(Value::dictionary({{"x", 1}}), article);
    EXPECT_EQ(copied["articleTitle"], Value("Title"));
    EXPECT_EQ(copied["x"], Value(1));
    EXPECT_EQ(AnalyticsTestContext::appendArticleContextFromContext(Value::dictionary(), Value())["articleId"], Value("(null)"));

    Value topic = AnalyticsTestContext::appendTopicContextWithTopicPrimaryId(Value::dictionary(), 3, "US", Value(), "Harbor");
    EXPECT_EQ(topic, Value::dictionary({{"topicPrimaryId", 3},
                                        {"topicPrimaryName", "US"},
                                        {"collectionId", "(null)"},
                                        {"collectionName", "Harbor"}}));
    EXPECT_EQ(AnalyticsTestContext::appendTopicContextFromContext(Value::dictionary(), topic)["topicPrimaryName"], Value("US"));

    // Deep links: "slug" only when it has characters.
    EXPECT_TRUE(AnalyticsTestContext::deeplinkWithContext(Value::dictionary({{"slug", ""}}))["slug"].isNone());
    Value link = AnalyticsTestContext::deeplinkWithContext(Value::dictionary({{"typeName", "news"}, {"slug", "harbor-n1"}}));
    EXPECT_EQ(link["slug"], Value("harbor-n1"));
    EXPECT_EQ(link["deeplink"], Value("widget"));
}

TEST_F(AnalyticsContextTest, TheTrackingNamesTableInOrder) {
    ASSERT_EQ(ZTRAnalyticsTrackingNames::all.size(), 29u);
    EXPECT_STREQ(ZTRAnalyticsTrackingNames::all[0], "Upsell");
    EXPECT_STREQ(ZTRAnalyticsTrackingNames::all[11], "In-Depth Door");
    EXPECT_STREQ(ZTRAnalyticsTrackingNames::all[18], "trackBookmarkAdd");
    EXPECT_STREQ(ZTRAnalyticsTrackingNames::all[23], "ztrn upsell|watch live now");
    EXPECT_STREQ(ZTRAnalyticsTrackingNames::all[28], "disconnect");
}

}  // namespace
}  // namespace ztr::test
