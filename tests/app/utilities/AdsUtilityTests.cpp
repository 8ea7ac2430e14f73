#include <gtest/gtest.h>

#include <string>

#include "common/utilities/ZTRAdsUtility.h"
#include "common/utilities/ZTRMoatTrackerHelper.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/AdViewabilityKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIView.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace {

class AdsUtilityTest : public ztr::test::PlatformTest {
protected:
    static void setAdDebug(const Value& value) {
        platform::UserDefaults::standard()->setObject(value, "Ad Debug Configuration");
    }
};

}  // namespace

TEST_F(AdsUtilityTest, AdUnitPathsBySectionKey) {
    struct Case {
        const char* key;
        const char* leaf;  // nullptr: unknown key
    } cases[] = {
        {"latest", "latest"},
        {"tech", "scitech"},
        {"Tallybook-Small-Business", "tallybook/small-business"},
        {"Tallybook-Trending", "tallybook/trending"},
        {"Indepth", "in-depth/deep-story/article"},
        {"LaunchScreen", "loading-screen-logo"},
        {"crime", "crime"},
        {"Tech", nullptr},
        {"LATEST", nullptr},
        {"", nullptr},
        {"7319", nullptr},
    };
    struct Mode {
        Value stored;  // none: absent
        const char* network;
    } modes[] = {{Value(), "7319"}, {Value(false), "7319"}, {Value(true), "5521"}, {Value("YES"), "5521"}};
    for (const auto& mode : modes) {
        setAdDebug(mode.stored);
        EXPECT_EQ(ZTRAdsUtility::useDebug(), std::string(mode.network) == "5521") << mode.stored.description();
        for (const auto& c : cases) {
            std::string expected = c.leaf ? std::string("/") + mode.network + "/appaw-ztrnews/" + c.leaf : "Error";
            EXPECT_EQ(ZTRAdsUtility::AdUnitByTopic(c.key), expected) << c.key << " debug " << mode.network;
        }
    }
}

TEST_F(AdsUtilityTest, ViewabilityTrackersGoThroughTheKit) {
    auto recorder = platform::KitRecorder::shared();
    recorder->clear();
    auto banner = std::make_shared<platform::UIView>(platform::CGRectMake(0, 0, 320, 50));
    auto tracker = ZTRMoatTrackerHelper::trackerWithAdView(banner);
    ASSERT_TRUE(tracker);
    EXPECT_EQ(tracker->adView(), banner);
    EXPECT_FALSE(tracker->isTracking());
    EXPECT_EQ(recorder->count("AdViewability", "webTrackerWithAdView"), 1u);

    ZTRMoatTrackerHelper::startInterstitialTracker();
    EXPECT_TRUE(platform::AdViewabilityKit::shared()->isTrackingInterstitial());
    ZTRMoatTrackerHelper::stopInterstitialTracker();
    EXPECT_FALSE(platform::AdViewabilityKit::shared()->isTrackingInterstitial());
    EXPECT_EQ(recorder->count("AdViewability", "startInterstitialTracker"), 1u);
    EXPECT_EQ(recorder->count("AdViewability", "stopInterstitialTracker"), 1u);
}

TEST_F(AdsUtilityTest, LevelAndSlicerDictionary) {
    Value levels = ZTRMoatTrackerHelper::adId("a", "b", "c", "d", "e", "f");
    ASSERT_EQ(levels.count(), 6u);
    const char* keys[] = {"moatClientLevel1", "moatClientLevel2", "moatClientLevel3",
                          "moatClientLevel4", "moatClientSlicer1", "moatClientSlicer2"};
    const char* values[] = {"a", "b", "c", "d", "e", "f"};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(levels[keys[i]], Value(values[i]));
    EXPECT_THROW(ZTRMoatTrackerHelper::adId("a", "b", "c", Value(), "e", "f"), platform::Exception);
}
