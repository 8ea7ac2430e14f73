#include <gtest/gtest.h>

#include "platform/foundation/Object.h"
#include "platform/kits/InstallAttributionKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/MediaAnalyticsKit.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "tests/support/TestEnvironment.h"
#include "trackers/ZTRAkamaiTracker.h"
#include "trackers/ZTRTrackingUtility.h"

using platform::Value;

namespace ztr::test {
namespace {

class TrackingUtilityTestAppDelegate : public platform::UIApplicationDelegate, public ZTRKochavaTrackerHolder {
public:
    std::shared_ptr<platform::InstallAttributionTracker> kochavaTracker() const override { return tracker; }
    std::shared_ptr<platform::InstallAttributionTracker> tracker;
};

// An on-demand player screen as the heartbeat context reads it.
class TrackingUtilityTestVODScreen : public platform::UIViewController, public ZTRVODPlayerTrackingSource {
public:
    Value slug() const override { return slugValue; }
    Value topic() const override { return topicValue; }
    Value topicSlug() const override { return topicSlugValue; }
    Value topicPathSlug() const override { return topicPathSlugValue; }
    Value doorType() const override { return doorTypeValue; }
    bool isShowAsset() const override { return showAsset; }

    Value slugValue, topicValue, topicSlugValue, topicPathSlugValue, doorTypeValue;
    bool showAsset = false;
};

class TrackingUtilityTest : public PlatformTest {
protected:
    void TearDown() override {
        platform::UIApplication::sharedApplication()->setDelegate(nullptr);
        PlatformTest::TearDown();
    }
};

TEST_F(TrackingUtilityTest, AttributionEventsGoToTheAppDelegatesTrackerOnly) {
    auto recorder = platform::KitRecorder::shared();
    // No delegate, or a delegate without a tracker: nothing happens.
    ZTRTrackingUtility::kochavaTrackingEvent("Launch");
    auto delegate = std::make_shared<TrackingUtilityTestAppDelegate>();
    platform::UIApplication::sharedApplication()->setDelegate(delegate);
    ZTRTrackingUtility::kochavaTrackingEvent("Launch");
    EXPECT_EQ(recorder->count("InstallAttribution", "trackEvent"), 0u);
    EXPECT_TRUE(ZTRTrackingUtility::getKochavaAttribution().isNone());

    delegate->tracker = std::make_shared<platform::InstallAttributionTracker>();
    ZTRTrackingUtility::kochavaTrackingEvent("Launch");
    ZTRTrackingUtility::kochavaTrackingEvent("Share", Value("article"));
    auto calls = recorder->calls("InstallAttribution", "trackEvent");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].arguments[0], Value("Launch"));
    EXPECT_TRUE(calls[0].arguments[1].isNone());
    EXPECT_EQ(calls[1].arguments[0], Value("Share"));
    EXPECT_EQ(calls[1].arguments[1], Value("article"));

    // The result only when not empty and its flag is missing or "true".
    struct Case {
        const char* name;
        Value data;
        bool returned;
    } cases[] = {
        {"none", Value(), false},
        {"empty", Value::dictionary(), false},
        {"false", Value::dictionary({{"attribution", "false"}, {"network", "n"}}), false},
        {"true", Value::dictionary({{"attribution", "true"}, {"network", "n"}}), true},
        {"no flag", Value::dictionary({{"network", "n"}}), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->tracker->setAttributionData(c.data);
        Value answer = ZTRTrackingUtility::getKochavaAttribution();
        if (c.returned) EXPECT_EQ(answer, c.data);
        else EXPECT_TRUE(answer.isNone());
    }
}

TEST_F(TrackingUtilityTest, StreamingLabelsFromTheSettingsAndTheContentId) {
    Value settings = Value::dictionary({{"c1", "c1=2"},
                                        {"c2", "c2=6035"},
                                        {"c3", "c3=a=b"},
                                        {"c4", "noequals"},
                                        {"c5", "c5="},
                                        {"c9", Value(9)},
                                        {"host", "https://measure.example/b"}});
    Value live = ZTRTrackingUtility::ZTRComScoreMetaDataWith(settings, Value("601"));
    EXPECT_EQ(live["c1"], Value("2"));
    EXPECT_EQ(live["c2"], Value("6035"));
    EXPECT_EQ(live["c3"], Value("a"));  // up to the next "="
    EXPECT_TRUE(live["c4"].isNone());   // no "=": no label
    EXPECT_EQ(live["c5"], Value(""));
    EXPECT_TRUE(live["c6"].isNone());
    EXPECT_EQ(live["host"], Value("https://measure.example/b"));
    EXPECT_EQ(live["ns_st_ci"], Value("601"));
    EXPECT_EQ(live["ns_st_pu"], Value(ZTRTrackingUtility::kPublisherLabel));
    EXPECT_EQ(live["ns_st_ge"], Value("News"));
    for (const char* key : {"ns_st_ti", "ns_st_ia", "ns_st_ce", "ns_st_ddt", "ns_st_tdt"})
        EXPECT_EQ(live[key], Value("*null")) << key;
    EXPECT_EQ(live["ns_st_st"], Value("ZTRN"));

    Value onDemand = ZTRTrackingUtility::ZTRComScoreMetaDataWith(settings, Value("ZtrDemo0001"));
    EXPECT_EQ(onDemand["ns_st_st"], Value("ZTRNews"));
    Value noContent = ZTRTrackingUtility::ZTRComScoreMetaDataWith(Value::dictionary({{"c2", "c2=1"}}), Value());
    EXPECT_TRUE(noContent["ns_st_ci"].isNone());
    EXPECT_TRUE(noContent["ns_st_st"].isNone());
    EXPECT_TRUE(noContent["host"].isNone());

    Value empty = ZTRTrackingUtility::ZTRComScoreMetaDataWith(Value(), Value("601"));
    ASSERT_TRUE(empty.isDictionary());
    EXPECT_EQ(empty.count(), 0u);
}

TEST_F(TrackingUtilityTest, ContentAndAdUpdatesChangeTheLabelsInPlace) {
    Value labels = ZTRTrackingUtility::ZTRComScoreMetaDataWith(Value::dictionary(), Value("601"));
    ZTRTrackingUtility::updateMetaData(labels, Value("Harbor vote"), 95000);
    EXPECT_EQ(labels["ns_st_cl"], Value(95000LL));
    EXPECT_EQ(labels["ns_st_pr"], Value("Harbor vote"));
    EXPECT_EQ(labels["ns_st_ge"], Value("News"));

    ZTRTrackingUtility::updateAdMetaData(labels, Value(""), -5);
    EXPECT_EQ(labels["ns_st_cl"], Value(0LL));
    EXPECT_EQ(labels["ns_st_pr"], Value("Harbor vote"));  // an empty title leaves it
    EXPECT_EQ(labels["ns_st_ge"], Value("*null"));
    ZTRTrackingUtility::updateMetaData(labels, Value(), 1000);
    EXPECT_EQ(labels["ns_st_ge"], Value("News"));
    EXPECT_EQ(labels["ns_st_pr"], Value("Harbor vote"));

    // Not a dictionary: nothing happens, nothing fails.
    ZTRTrackingUtility::updateMetaData(Value(), Value("t"), 1);
    ZTRTrackingUtility::updateAdMetaData(Value("text"), Value("t"), 1);
}

TEST_F(TrackingUtilityTest, HeartbeatContextOfTheOnDemandScreenAndOfTheLiveChannel) {
    auto live = ZTRTrackingUtility::ZTRHBVideoContextData(std::make_shared<platform::UIViewController>());
    EXPECT_EQ(live, Value::dictionary({{"screenName", "/ztrn"},
                                       {"siteSection", "ztr news digital channel"},
                                       {"siteHier", "ztr news digital channel"},
                                       {"pageType", "live_streaming_player"},
                                       {"siteType", "native app"},
                                       {"sitePrimaryRsid", "ztriztrnewsapp"}}));

    auto screen = std::make_shared<TrackingUtilityTestVODScreen>();
    screen->slugValue = "harbor-footbridge";
    screen->topicValue = "US News";
    screen->topicSlugValue = "us";
    screen->doorTypeValue = "video";
    Value story = ZTRTrackingUtility::ZTRHBVideoContextData(screen);
    EXPECT_EQ(story["screenName"], Value("/harbor-footbridge"));
    EXPECT_EQ(story["siteSection"], Value("US News"));
    EXPECT_EQ(story["siteHier"], Value("us"));
    EXPECT_EQ(story["pageType"], Value("video"));
    EXPECT_EQ(story["siteType"], Value("native app"));
    EXPECT_EQ(story["sitePrimaryRsid"], Value("ztriztrnewsapp"));

    // Without slug and topic slug: no screen name, the topic as hierarchy.
    screen->slugValue = Value();
    screen->topicSlugValue = Value();
    Value bare = ZTRTrackingUtility::ZTRHBVideoContextData(screen);
    EXPECT_TRUE(bare["screenName"].isNone());
    EXPECT_EQ(bare["siteHier"], Value("US News"));
    screen->topicValue = Value();
    EXPECT_EQ(ZTRTrackingUtility::ZTRHBVideoContextData(screen)["siteSection"], Value(""));
    EXPECT_EQ(ZTRTrackingUtility::ZTRHBVideoContextData(screen)["siteHier"], Value(""));

    // A show video: the topic slug as section, the hierarchy only with a topic path.
    screen->showAsset = true;
    screen->topicSlugValue = "quorrel-report";
    Value show = ZTRTrackingUtility::ZTRHBVideoContextData(screen);
    EXPECT_EQ(show["siteSection"], Value("quorrel-report"));
    EXPECT_EQ(show["siteHier"], Value(""));
    EXPECT_EQ(show["pageType"], Value("shows"));
    screen->topicPathSlugValue = "quorrel-report/overtime";
    EXPECT_EQ(ZTRTrackingUtility::ZTRHBVideoContextData(screen)["siteHier"], Value("quorrel-report"));
}

TEST_F(TrackingUtilityTest, MediaAnalyticsGetsViewerIdThenDataInOrderThenThePlayer) {
    Value data = ZTRAkamaiTracker::customDataWithCategory(Value(""), Value(), Value("vod"), Value("iPhone"), Value(""));
    EXPECT_EQ(data, Value::dictionary({{"category", ""},
                                       {"contentLength", ""},
                                       {"contentType", "vod"},
                                       {"device", "iPhone"},
                                       {"playerId", ""}}));
    std::vector<std::string> keys;
    for (const auto& [key, value] : data.dictRef()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"category", "contentLength", "contentType", "device", "playerId"}));

    auto recorder = platform::KitRecorder::shared();
    auto player = std::make_shared<platform::Object>();
    ZTRAkamaiTracker::setupAkamaiMediaAnalytics(player, Value("viewer-7"), data);
    auto calls = recorder->calls("MediaAnalytics");
    ASSERT_EQ(calls.size(), 7u);
    EXPECT_EQ(calls[0].operation, "setViewerId");
    EXPECT_EQ(calls[0].arguments[0], Value("viewer-7"));
    for (std::size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(calls[i + 1].operation, "setData");
        EXPECT_EQ(calls[i + 1].arguments[0], Value(keys[i]));
    }
    EXPECT_EQ(calls[6].operation, "handleSessionInit");
    EXPECT_EQ(platform::MediaAnalyticsKit::shared()->measuredPlayer(), player);

    // Without a viewer id none is set.
    recorder->clear();
    ZTRAkamaiTracker::setupAkamaiMediaAnalytics(player, Value(), Value::dictionary({{"device", "iPad"}}));
    calls = recorder->calls("MediaAnalytics");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].operation, "setData");
    EXPECT_EQ(calls[1].operation, "handleSessionInit");

    ZTRAkamaiTracker::playbackCompleted();
    EXPECT_EQ(recorder->count("MediaAnalytics", "handlePlaybackCompleted"), 1u);
    EXPECT_EQ(platform::MediaAnalyticsKit::shared()->measuredPlayer(), nullptr);
}

TEST_F(TrackingUtilityTest, TheMediaAnalyticsKitCanBeReplacedAndIsFreshAfterAReset) {
    class CountingKit : public platform::MediaAnalyticsKit {
    public:
        void handlePlaybackCompleted() override { ++completions; }
        int completions = 0;
    };
    auto kit = std::make_shared<CountingKit>();
    platform::MediaAnalyticsKit::setShared(kit);
    ZTRAkamaiTracker::playbackCompleted();
    EXPECT_EQ(kit->completions, 1);
    EXPECT_EQ(platform::KitRecorder::shared()->count("MediaAnalytics", "handlePlaybackCompleted"), 0u);

    platform::MediaAnalyticsKit::setShared(nullptr);
    auto fresh = platform::MediaAnalyticsKit::shared();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh, kit);
}

}  // namespace
}  // namespace ztr::test
