#include <gtest/gtest.h>

#include <string>

#include "NSDate_QOLM.h"
#include "NSObject_QOLM.h"
#include "QOLMAdModel.h"
#include "QOLMInterstitialTimeRange.h"
#include "QOLMPlatformContentMBRVariant.h"
#include "QOLMPlatformModel.h"
#include "QOLMResourceConfiguration.h"
#include "QOLMSnapshot.h"
#include "QOLMURLResourceConfiguration.h"
#include "QOLMVideoProgressInfo.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/URL.h"
#include "platform/text/TimeZone.h"
#include "tests/support/TestEnvironment.h"

namespace {

using platform::Value;

// --- Ad model ---

TEST(QOLMAdModel, PodClassificationAndClipID) {
    struct Case {
        std::int64_t podIndex;
        double offset;
        std::int64_t position;
        QOLMAdPodType type;
        const char* typeString;
        const char* clipID;
    };
    const Case cases[] = {
        {0, 0, 0, QOLMAdPodType::preRoll, "pre", "pre_0_0"},  // a new model
        {0, 0, 1, QOLMAdPodType::preRoll, "pre", "pre_0_1"},
        {-1, -1, 2, QOLMAdPodType::postRoll, "post", "post_0_2"},
        {0, 12.5, 3, QOLMAdPodType::midRoll, "mid", "mid_0_3"},
        {-1, 300, 1, QOLMAdPodType::midRoll, "mid", "mid_-1_1"},
        {2, 600, 1, QOLMAdPodType::midRoll, "mid", "mid_2_1"},  // the pod index, not the offset
    };
    for (const Case& c : cases) {
        QOLMAdModel model;
        model.setPodIndex(c.podIndex);
        model.setAdTimeOffset(c.offset);
        model.setAdPositionInPod(c.position);
        EXPECT_EQ(model.adPodType(), c.type) << c.clipID;
        EXPECT_EQ(model.adPodTypeString(), c.typeString) << c.clipID;
        EXPECT_EQ(model.adClipID(), c.clipID);
    }
}

TEST(QOLMAdModel, CopyIsIndependent) {
    QOLMAdModel model;
    model.setAdID("ad-1");
    model.setAdTitle("Title");
    model.setAdDuration(15);
    model.setPodIndex(2);
    model.setPlayedToEnd(true);
    Value tracking = Value::array({"http://t/1"});
    model.setClickTrackingURLStrings(tracking);
    EXPECT_EQ(model.clickTrackingURLStrings().identity(), tracking.identity());  // stored without copying

    auto copy = model.copy();
    EXPECT_EQ(copy->adID(), "ad-1");
    EXPECT_EQ(copy->adDuration(), 15);
    EXPECT_EQ(copy->podIndex(), 2);
    EXPECT_TRUE(copy->playedToEnd());
    EXPECT_NE(copy->clickTrackingURLStrings().identity(), tracking.identity());
    EXPECT_EQ(copy->clickTrackingURLStrings(), tracking);

    copy->setAdTitle("Changed");
    copy->setCurrentAdTime(9);
    tracking.push("http://t/2");
    EXPECT_EQ(model.adTitle(), "Title");
    EXPECT_EQ(model.currentAdTime(), 0);
    EXPECT_EQ(copy->clickTrackingURLStrings().count(), 1u);

    model.setClickTrackingURLStrings("not an array");
    EXPECT_TRUE(model.copy()->clickTrackingURLStrings().isNone());
}

// --- Resource configuration ---

TEST(QOLMResourceConfiguration, Defaults) {
    QOLMResourceConfiguration config;
    EXPECT_EQ(config.subscriptionStatus(), "0");
    EXPECT_EQ(config.panDampingFactor(), 1u);
    EXPECT_EQ(config.lat360(), 90u);
    EXPECT_EQ(config.long360(), 0u);
    EXPECT_EQ(config.polarClippingDegreeFor360(), 0u);
    EXPECT_EQ(config.contentResumeTime(), 0);
    EXPECT_FALSE(config.isLive());
    EXPECT_FALSE(config.partner());
    EXPECT_TRUE(config.customAppProps().isNone());
}

TEST(QOLMResourceConfiguration, DeducedSubscriptionStatus) {
    struct Case {
        Value bucket;
        std::optional<std::string> set;
        std::string want;
    };
    const Case cases[] = {
        {Value(), std::nullopt, "0"},
        {Value(), "abc", "abc"},
        {Value::dictionary({{"reg", "sub,pay"}}), std::nullopt, "reg|sub,reg|pay"},
        {Value::dictionary(), "abc", "0"},  // an empty bucket wins over the value set
        {Value::dictionary({{"reg", ""}}), std::nullopt, "reg|"},
        {Value::dictionary({{"a", "x"}, {"b", ""}}), std::nullopt, "a|x,b|"},
        {Value::dictionary({{"a", 5}, {"b", "y"}}), std::nullopt, "b|y"},  // values that are not strings add nothing
        {Value::dictionary({{"a", ",x,"}}), std::nullopt, "a|,a|x,a|"},
    };
    for (const Case& c : cases) {
        QOLMResourceConfiguration config;
        config.setSubscriptionStatus(c.set);
        config.setSubscriptionStatusBucket(c.bucket);
        EXPECT_EQ(config.subscriptionStatus(), c.want) << c.bucket.description();
    }
}

TEST(QOLMResourceConfiguration, DictionariesAreHeldByReferenceAndURLConfigurationIsItsOwnClass) {
    QOLMURLResourceConfiguration config;
    Value props = Value::dictionary({{"k", "v"}});
    config.setCustomAppProps(props);
    EXPECT_EQ(config.customAppProps().identity(), props.identity());
    EXPECT_EQ(config.className(), "QOLMURLResourceConfiguration");
    EXPECT_EQ(config.subscriptionStatus(), "0");
    // It declares nothing of its own, though the base's properties are there.
    EXPECT_EQ(NSObject_QOLM::QOLM_autoPropertyDescription(config), "<QOLMURLResourceConfiguration> :\n");
    EXPECT_EQ(config.valueForKey("lat360"), Value(90));
}

// --- Snapshot ---

TEST(QOLMSnapshot, Defaults) {
    QOLMSnapshot snapshot;
    EXPECT_TRUE(snapshot.daiShowAdCountdown());
    EXPECT_EQ(snapshot.mDialogManifestSelection(), QOLMMDialogVideoManifest::normal);
    EXPECT_FALSE(snapshot.contentVideoTitle());
    EXPECT_FALSE(snapshot.adModel());
    EXPECT_FALSE(snapshot.eventForAd());
    EXPECT_EQ(snapshot.sessionTime(), 0);
    EXPECT_TRUE(snapshot.adCuePoints().isNone());
}

TEST(QOLMSnapshot, CopiesWhereTheFieldSaysCopy) {
    QOLMSnapshot snapshot;
    std::string title = "Evening news";
    snapshot.setContentVideoTitle(title);
    title += " (changed)";
    EXPECT_EQ(snapshot.contentVideoTitle(), "Evening news");

    // The ad model and the progress sample are copies of their own.
    auto ad = std::make_shared<QOLMAdModel>();
    ad->setAdTitle("Ad");
    snapshot.setAdModel(ad);
    ad->setAdTitle("Later ad");
    EXPECT_NE(snapshot.adModel(), ad);
    EXPECT_EQ(snapshot.adModel()->adTitle(), "Ad");
    auto progress = std::make_shared<QOLMVideoProgressInfo>();
    progress->setCurrentTime(12);
    snapshot.setVideoProgressInfo(progress);
    progress->setCurrentTime(13);
    EXPECT_EQ(snapshot.videoProgressInfo()->currentTime(), 12);

    // Containers are copied all the way down.
    Value inner = Value::dictionary({{"tier", "gold"}});
    Value bucket = Value::dictionary({{"reg", inner}});
    snapshot.setSubscriptionStatusBucket(bucket);
    inner.set("tier", "lead");
    bucket.set("added", "x");
    EXPECT_EQ(snapshot.subscriptionStatusBucket().valueForKeyPath("reg.tier"), Value("gold"));
    EXPECT_FALSE(snapshot.subscriptionStatusBucket().dictRef().contains("added"));
    Value cues = Value::array({0, 600.5, -1});
    snapshot.setAdCuePoints(cues);
    cues.push(900);
    EXPECT_EQ(snapshot.adCuePoints().count(), 3u);

    // A value of another kind leaves the field empty.
    snapshot.setDaiCustomParamsDict(Value::array({"a"}));
    EXPECT_TRUE(snapshot.daiCustomParamsDict().isNone());
    snapshot.setMDialogSAMURL("http://not-a-url-value");
    EXPECT_TRUE(snapshot.mDialogSAMURL().isNone());
    snapshot.setMDialogSAMURL(Value::urlWithString("http://sam/stream.m3u8"));
    EXPECT_TRUE(snapshot.mDialogSAMURL().isURL());
    snapshot.setValueForKey("contentVideoTitle", 42);
    EXPECT_FALSE(snapshot.contentVideoTitle());

    // Strong fields keep the very object.
    Value props = Value::dictionary({{"k", "v"}});
    snapshot.setCustomAppProps(props);
    EXPECT_EQ(snapshot.customAppProps().identity(), props.identity());
    auto model = std::make_shared<QOLMPlatformModel>();
    snapshot.setPlatformModel(model);
    EXPECT_EQ(snapshot.platformModel(), model);
}

TEST(QOLMSnapshot, KeyValueCodingFollowsTheStorageRules) {
    QOLMSnapshot snapshot;
    auto ad = std::make_shared<QOLMAdModel>();
    snapshot.setValueForKey("adModel", Value(ad));
    EXPECT_NE(snapshot.adModel(), ad);
    ASSERT_TRUE(snapshot.adModel());
    snapshot.setValueForKey("seekDuration", -20);
    EXPECT_EQ(snapshot.seekDuration(), -20);
    snapshot.setValueForKey("live", "YES");
    EXPECT_TRUE(snapshot.isLive());
    EXPECT_EQ(snapshot.valueForKey("mDialogManifestSelection"), Value(0));
    EXPECT_THROW(snapshot.setValueForKey("seekDuration", Value()), platform::Exception);
    EXPECT_THROW(snapshot.valueForKey("noSuchKey"), platform::Exception);
}

TEST(QOLMSnapshot, PropertyDescriptionListsPropertiesInDeclarationOrder) {
    QOLMSnapshot snapshot;
    snapshot.setPartner("ztr");
    snapshot.setContentVideoTitle("Title");
    snapshot.setNumberOfPlays(2);
    std::string text = NSObject_QOLM::QOLM_autoPropertyDescription(snapshot);
    EXPECT_EQ(text.rfind("<QOLMSnapshot> :\n[contentVideoTitle: Title]\n[partner: ztr]\n", 0), 0u) << text;
    // Absent objects are left out; numbers and flags are always there.
    EXPECT_EQ(text.find("[adCallURLString"), std::string::npos);
    std::size_t plays = text.find("[numberOfPlays: 2]\n");
    std::size_t live = text.find("[live: 0]\n");
    std::size_t countdown = text.find("[daiShowAdCountdown: 1]\n");
    ASSERT_NE(plays, std::string::npos);
    ASSERT_NE(live, std::string::npos);
    ASSERT_NE(countdown, std::string::npos);
    EXPECT_LT(live, plays);
    EXPECT_LT(plays, countdown);
    std::vector<std::string> names = snapshot.declaredPropertyNames();
    ASSERT_EQ(names.size(), 59u);
    EXPECT_EQ(names.front(), "contentVideoTitle");
    EXPECT_EQ(names.back(), "daiShowAdCountdown");
}

// --- Object utilities ---

TEST(QOLMObjectUtilities, AddObjectToArrayProperty) {
    QOLMSnapshot snapshot;
    NSObject_QOLM::QOLM_addObject(snapshot, "track-1", "webVTTCaptionTracks");  // absent: a new one-element array
    NSObject_QOLM::QOLM_addObject(snapshot, "track-2", "webVTTCaptionTracks");
    EXPECT_EQ(snapshot.webVTTCaptionTracks(), Value::array({"track-1", "track-2"}));

    QOLMAdModel ad;
    ad.setClickTrackingURLStrings("a string");  // not an array: replaced
    NSObject_QOLM::QOLM_addObject(ad, "http://t", "clickTrackingURLStrings");
    EXPECT_EQ(ad.clickTrackingURLStrings(), Value::array({"http://t"}));

    // Through a dictionary on the key path.
    QOLMResourceConfiguration config;
    config.setCustomAppProps(Value::dictionary());
    NSObject_QOLM::QOLM_addObject(config, "x", "customAppProps.list");
    EXPECT_EQ(config.customAppProps()["list"], Value::array({"x"}));

    NSObject_QOLM::QOLM_addObject(ad, Value(), "clickTrackingURLStrings");  // no object: nothing
    NSObject_QOLM::QOLM_addObject(ad, "y", std::nullopt);                   // no key path: nothing
    EXPECT_EQ(ad.clickTrackingURLStrings().count(), 1u);
}

TEST(QOLMObjectUtilities, DescriptionOfValueClasses) {
    QOLMInterstitialTimeRange range;
    range.setStartTime(30);
    range.setDuration(15.5);
    EXPECT_EQ(NSObject_QOLM::QOLM_autoPropertyDescription(range),
              "<QOLMInterstitialTimeRange> :\n[startTime: 30]\n[duration: 15.5]\n");
    QOLMVideoProgressInfo progress;
    progress.setIsAd(true);
    auto copy = progress.copy();
    EXPECT_TRUE(copy->isAd());
    EXPECT_EQ(NSObject_QOLM::QOLM_autoPropertyDescription(*copy),
              "<QOLMVideoProgressInfo> :\n[currentTime: 0]\n[isAd: 1]\n[currenDAIAdPodTime: 0]\n");
    platform::Object plain;
    EXPECT_EQ(NSObject_QOLM::QOLM_autoPropertyDescription(plain), "<NSObject> :\n");
}

class QOLMTimestampTest : public ztr::test::PlatformTest {};

TEST_F(QOLMTimestampTest, TwelveHourClockWithoutAMPM) {
    platform::TimeZone::setDefault(platform::TimeZone::timeZoneWithName("UTC"));
    // 2024-03-05 13:05:09 and 01:05:09 UTC read the same.
    EXPECT_EQ(NSDate_QOLM::QOLM_dateFormattedAsTimestamp(platform::Date{1709643909}), "2024.03.05.01.05.09");
    EXPECT_EQ(NSDate_QOLM::QOLM_dateFormattedAsTimestamp(platform::Date{1709600709}), "2024.03.05.01.05.09");
    platform::TimeZone::setDefault(platform::TimeZone::timeZoneWithName("America/New_York"));
    EXPECT_EQ(NSDate_QOLM::QOLM_dateFormattedAsTimestamp(platform::Date{1709643909}), "2024.03.05.08.05.09");
}

// --- Platform content model ---

Value contentDictionary() {
    Value node = Value::dictionary({
        {"Aired", "true"},
        {"TVRating", "TV-14"},
        {"IsLive", "true"},
        {"NoAd", "N"},
        {"RepeatFlag", "0"},
        {"DynamicStreaming", " yes"},
        {"dur", "90500"},
        {"guid", "GUID-1"},
        {"title", "Story"},
        {"endCreditsChapterTime", "00:21:30"},
        {"no-skip", "1"},
        {"tp:ChapterStartTimes", "1:30,3:05"},
        {"tp:EpisodeFlag", "false"},
        {"tp:SeriesTitle", "Evening"},
        {"height", 720},
    });
    Value options = Value::dictionary({
        {"IsAd", false},
        {"AssetURL", "http://cdn/master.m3u8"},
        {"Title", ""},
        {"Width", ""},
        {"Height", "720"},
        {"MediaID", ""},
        {"Duration", 90.5},
        {"BitRate", -1},
        {"Profile", 0},
        {"IsLive", "true"},
        {"ContentVO",
         Value::dictionary(
             {{"PID", "pid-1"}, {"ContentChapterEndTimes", Value::array({90, 185})}, {"AssetURLs", Value::array()}})},
        {"IsStitched", false},
    });
    return Value::dictionary({
        {"ContentNode", node},
        {"ContentURL", "http://cdn/master.m3u8"},
        {"IMAAdCallURL", "http://ads/call?guid=GUID-1"},
        {"ClosedCaptionURL", Value::urlWithString("http://cdn/captions.xml")},
        {"SortedContentMBRVideoVOs",
         Value::array(
             {Value::dictionary({{"src", "http://cdn/a_1200.m3u8"},
                                 {"rate", "1200000"},
                                 {"width", "1280"},
                                 {"height", "720"},
                                 {"bitRate", 1200}}),
              Value::dictionary(
                  {{"src", "http://cdn/a.m3u8"}, {"rate", "0"}, {"width", "0"}, {"height", "0"}, {"bitRate", 0}})})},
        {"ContentVideoOptions", options},
    });
}

TEST(QOLMPlatformModel, ReadsFeedValuesWithThePlatformsReadings) {
    auto model = QOLMPlatformModelFromContentDictionary(contentDictionary());
    EXPECT_EQ(model->closedCaptionURLString(), "http://cdn/captions.xml");
    EXPECT_TRUE(model->aired());
    EXPECT_TRUE(model->tvRating());  // a rating beginning with T reads as true
    EXPECT_TRUE(model->live());
    EXPECT_TRUE(model->contentVideoIsLive());
    EXPECT_FALSE(model->noAd());
    EXPECT_FALSE(model->repeatFlag());
    EXPECT_TRUE(model->dynamicStreaming());  // leading white space skipped
    EXPECT_TRUE(model->noSkip());
    EXPECT_FALSE(model->tpEpisodeFlag());
    EXPECT_EQ(model->duration(), "90500");
    EXPECT_EQ(model->contentVideoDuration(), 90);
    EXPECT_EQ(model->endCreditsChapterTime(), 1290);
    EXPECT_EQ(model->mPXRefID(), "GUID-1");
    EXPECT_EQ(model->tpChapterStartTimes(), "1:30,3:05");
    EXPECT_EQ(model->tpSeriesTitle(), "Evening");
    EXPECT_FALSE(model->width());              // absent
    EXPECT_FALSE(model->height());             // a number is not a string: left empty
    EXPECT_EQ(model->contentVideoWidth(), 0);  // "" gives 0
    EXPECT_EQ(model->contentVideoHeight(), 720);
    EXPECT_EQ(model->contentVideoTitle(), "");
    EXPECT_EQ(model->contentVideoPid(), "pid-1");
    EXPECT_EQ(model->contentVideoChapterEndTimes(), Value::array({90, 185}));
    EXPECT_EQ(model->contentVideoAssetURLs(), Value::array());
    EXPECT_FALSE(model->contentVideoBitrate());
    EXPECT_FALSE(model->contentVideoIsAd());
    EXPECT_EQ(model->contentVideoProfile(), 0);
    EXPECT_EQ(model->contentVideoAssetURL(), "http://cdn/master.m3u8");
    EXPECT_EQ(model->imaAdCallURL(), "http://ads/call?guid=GUID-1");

    ASSERT_EQ(model->contentMBRVariants().count(), 2u);
    auto first = model->contentMBRVariants()[0].objectAs<QOLMPlatformContentMBRVariant>();
    auto second = model->contentMBRVariants()[1].objectAs<QOLMPlatformContentMBRVariant>();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->bitrate(), 1200);
    EXPECT_EQ(first->rate(), 1200000);
    EXPECT_EQ(first->width(), 1280);
    EXPECT_EQ(second->bitrate(), 0);
    EXPECT_EQ(second->height(), 0);
    EXPECT_EQ(second->src(), "http://cdn/a.m3u8");
}

TEST(QOLMPlatformModel, EmptyAndOddDocuments) {
    Value content =
        Value::dictionary({{"SortedContentMBRVideoVOs", Value::array()},
                           {"ContentNode", Value::dictionary({{"TVRating", "NR"}, {"Aired", Value::array()}})},
                           {"ClosedCaptionURL", "plain text"}});
    auto model = QOLMPlatformModelFromContentDictionary(content);
    EXPECT_TRUE(model->contentMBRVariants().isNone());  // nil, not an empty array
    EXPECT_FALSE(model->tvRating());
    EXPECT_FALSE(model->aired());  // a value of the wrong kind reads false
    EXPECT_EQ(model->closedCaptionURLString(), "plain text");
    EXPECT_EQ(model->endCreditsChapterTime(), 0);

    EXPECT_EQ(QOLMEndChapterTimeInSeconds(std::string("01:02:03")), 3723);
    EXPECT_EQ(QOLMEndChapterTimeInSeconds(std::string("05:30")), 330);
    EXPECT_EQ(QOLMEndChapterTimeInSeconds(std::string("90")), 90);
    EXPECT_EQ(QOLMEndChapterTimeInSeconds(std::nullopt), 0);
    std::string absurd;
    for (int i = 0; i < 12; ++i) absurd += "99999:";
    EXPECT_EQ(QOLMEndChapterTimeInSeconds(absurd + "9"), INT64_MAX);  // clamps instead of overflowing
}

TEST(QOLMPlatformModel, StringAndArrayPropertiesKeepCopies) {
    QOLMPlatformModel model;
    Value urls = Value::array({"a"});
    model.setContentVideoAssetURLs(urls);
    urls.push("b");
    EXPECT_EQ(model.contentVideoAssetURLs().count(), 1u);
    model.setValueForKey("title", 5);
    EXPECT_FALSE(model.title());
    model.setContentVideoAssetURLs("not an array");
    EXPECT_TRUE(model.contentVideoAssetURLs().isNone());
    std::string text = NSObject_QOLM::QOLM_autoPropertyDescription(model);
    EXPECT_EQ(text.rfind("<QOLMPlatformModel> :\n[aired: 0]\n[dynamicStreaming: 0]\n", 0), 0u) << text;
}

}  // namespace
