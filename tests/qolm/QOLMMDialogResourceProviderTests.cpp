#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMEnums.h"
#include "QOLMInterstitialTimeRange.h"
#include "QOLMLogger.h"
#include "QOLMMDialogResourceConfiguration.h"
#include "QOLMMDialogResourceProvider.h"
#include "QOLMPlatformModel.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMSnapshot.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Singleton.h"
#include "platform/foundation/UUID.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"
#include "platform/media/AVMetadataItem.h"
#include "platform/media/MediaTestDriver.h"
#include "platform/ui/ASIdentifierManager.h"
#include "platform/ui/CTTelephonyNetworkInfo.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "tests/qolm/QOLMMDialogTestSupport.h"

using platform::KitAnswer;
using platform::KitRecorder;
using platform::KitScript;
using platform::StitchedAdBreak;
using platform::StitchedAdStreamScript;
using platform::Value;

namespace ztr::test {
namespace {

using MDialogBreak = StitchedAdStreamScript::Break;

std::vector<std::string> mdialogKeys(const Value& dictionary) {
    return dictionary.isDictionary() ? dictionary.dictRef().keys() : std::vector<std::string>{};
}

// --- Configuration ---

TEST(QOLMMDialogResourceConfigurationTest, StartsEmptyAndHoldsTextsAsCopiesAndDictionariesAsGiven) {
    QOLMMDialogResourceConfiguration c;
    EXPECT_EQ(c.manifestSelection(), 0);
    EXPECT_FALSE(c.resumeStreamOnExpiry());
    EXPECT_FALSE(c.preventAdSkippingOnAirPlay());
    EXPECT_FALSE(c.subdomain() || c.apiKey() || c.iPhoneAppKey() || c.iPadAppKey() || c.mPXRefID());
    EXPECT_TRUE(c.customTrackingData().isNone());
    EXPECT_TRUE(c.customAdDecisionServerData().isNone());
    EXPECT_EQ(c.multiBitRateURLString(), QOLMPlatformResourceConfiguration::defaultPlatformCallURLString());
    EXPECT_EQ(c.declaredPropertyNames(),
              (std::vector<std::string>{"subdomain", "apiKey", "iPhoneAppKey", "iPadAppKey", "mPXRefID",
                                        "manifestSelection", "resumeStreamOnExpiry", "preventAdSkippingOnAirPlay",
                                        "customTrackingData", "customAdDecisionServerData"}));

    std::string key = "sub";
    c.setSubdomain(key);
    key += "changed";
    EXPECT_EQ(c.subdomain(), "sub");
    Value extra = Value::dictionary({{"A", Value("1")}});
    c.setCustomTrackingData(extra);
    extra.set("B", Value("2"));
    EXPECT_EQ(c.customTrackingData().count(), 2u);  // the very dictionary

    c.setValueForKey("manifestSelection", Value(7));
    EXPECT_EQ(c.valueForKey("manifestSelection"), Value(7));
    EXPECT_EQ(QOLMMDialogVideoManifestDescription(c.manifestSelection()), "QOLMMDialogVideoManifestLow");
    c.setValueForKey("apiKey", Value(""));
    EXPECT_EQ(c.apiKey(), "");  // empty is a value
}

// --- Set-up and request data ---

TEST_F(QOLMMDialogTest, SetUpChecksRunInOrderAndEmptyStringsPass) {
    struct Case {
        const char* name;
        bool pad;
        std::function<void(QOLMMDialogResourceConfiguration&)> change;
        std::string expected;  // "" when the stream is requested
    };
    const Case cases[] = {
        {"nothing", false, [](auto& c) { c = QOLMMDialogResourceConfiguration(); },
         "failed -5002 No subdomain provided to initialize mDialog"},
        {"no api key either", false, [](auto& c) { c.setSubdomain(std::nullopt), c.setApiKey(std::nullopt); },
         "failed -5002 No subdomain provided to initialize mDialog"},
        {"no api key", false, [](auto& c) { c.setApiKey(std::nullopt); },
         "failed -5003 No apiKey provided to initialize mDialog"},
        {"pad without its key", true, [](auto& c) { c.setIPadAppKey(std::nullopt), c.setMPXRefID(std::nullopt); },
         "failed -5004 No iPadAppKey provided to initialize mDialog"},
        {"phone without its key", false, [](auto& c) { c.setIPhoneAppKey(std::nullopt), c.setMPXRefID(std::nullopt); },
         "failed -5005 No iPhoneAppKey provided to initialize mDialog"},
        {"no asset", false, [](auto& c) { c.setMPXRefID(std::nullopt); },
         "failed -5001 No Asset ID (mpxrefid) provided to initialize mDialog"},
        {"phone without the pad's key", false, [](auto& c) { c.setIPadAppKey(std::nullopt); }, ""},
        {"pad without the phone's key", true, [](auto& c) { c.setIPhoneAppKey(std::nullopt); }, ""},
        {"empty strings", false,
         [](auto& c) { c.setSubdomain(""), c.setApiKey(""), c.setIPhoneAppKey(""), c.setMPXRefID(""); }, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::UIDevice::configure(c.pad ? platform::UIUserInterfaceIdiom::Pad : platform::UIUserInterfaceIdiom::Phone);
        host = std::make_shared<MDialogHost>();
        auto configuration = makeConfiguration();
        c.change(*configuration);
        makeProvider(configuration);
        NotificationRecorder kicked(kQOLMReourceLoadKickedOff);
        std::size_t streamsBefore = platform::StitchedAdSessionKit::shared()->streams().size();
        host->playsOnLoad = false;
        provider->kickOffResourceLoad();
        settle();
        EXPECT_EQ(kicked.count(), 1u);
        if (c.expected.empty()) {
            EXPECT_EQ(host->calls, std::vector<std::string>{"loadCompleted"});
            EXPECT_EQ(platform::StitchedAdSessionKit::shared()->streams().size(), streamsBefore + 1);
        } else {
            EXPECT_EQ(host->calls, std::vector<std::string>{c.expected});
            EXPECT_EQ(platform::StitchedAdSessionKit::shared()->streams().size(), streamsBefore);
        }
    }
}

TEST_F(QOLMMDialogTest, TheSessionAndStreamRequestCarryTheKeysAndTheDevicesTrackingData) {
    platform::UIScreen::mainScreen()->setSize(375, 667);
    platform::UIScreen::mainScreen()->setScale(2);
    platform::CTTelephonyNetworkInfo::setSubscriberCellularProvider(std::make_shared<platform::CTCarrier>("Harbor Mobile"));
    useBundleInfo(Value::dictionary({{"CFBundleDisplayName", Value("ZTR News")}, {"CFBundleVersion", Value("4021")}}));
    auto c = makeConfiguration();
    c->setVideoSubscriptionLevel("premium");
    c->setUserId("user-9");
    c->setSubscriptionStatus("reg;sub;pay");
    c->setTrackingSiteCode("ztr");
    c->setAdvertiserIdType("idfa");
    c->setVguid("vg-1");
    c->setUserGender("f");
    c->setUserAgeGroup("25-34");
    c->setPpid("pp-7");
    c->setLive(true);
    c->setCustomTrackingData(Value::dictionary({{"USER_ID", Value("custom-user")}, {"EXTRA", Value(3)}}));
    c->setCustomAdDecisionServerData(Value::dictionary({{"ge", Value("m")}}));
    makeProvider(c);
    host->playsOnLoad = false;
    provider->kickOffResourceLoad();
    settle();

    auto session = provider->mDialogSession();
    ASSERT_TRUE(session);
    EXPECT_EQ(session->context()->subdomain(), "ztrnews");
    EXPECT_EQ(session->context()->apiKey(), "api-key-0001");
    EXPECT_EQ(session->context()->applicationKey(), "phone-app-key");
    auto context = provider->mDialogStreamContext();
    ASSERT_TRUE(context);
    EXPECT_EQ(context->assetKey(), "asset-1");

    const Value& tracking = context->trackingData();
    EXPECT_EQ(mdialogKeys(tracking),
              (std::vector<std::string>{"VISITOR_ID", "CARRIER_NAME", "RESOLUTION", "APP_VERSION", "ADVERTISER_ID",
                                        "ADVERTISER_ID_OPTOUT", "VIDEO_SUBSCRIPTION_LEVEL", "USER_SUBSCRIPTION_STATUS",
                                        "USER_ID", "ENVIRONMENT_TYPE", "VIDEO_STREAM_TYPE", "CONTENT_TITLE", "MEDIA_ID",
                                        "ADVERTISER_ID_TYPE", "vguid", "EXTRA"}));
    EXPECT_TRUE(platform::UUID::fromString(tracking["VISITOR_ID"].string()));
    EXPECT_EQ(tracking["CARRIER_NAME"], Value("Harbor Mobile"));
    EXPECT_EQ(tracking["RESOLUTION"], Value("750.0x1334.0"));
    EXPECT_EQ(tracking["APP_VERSION"], Value("ZTR News/4021"));
    EXPECT_EQ(tracking["ADVERTISER_ID"], Value(platform::ASIdentifierManager::sharedManager()->advertisingIdentifier()));
    EXPECT_EQ(tracking["ADVERTISER_ID_OPTOUT"], Value("0"));
    EXPECT_EQ(tracking["VIDEO_SUBSCRIPTION_LEVEL"], Value("premium"));
    EXPECT_EQ(tracking["USER_SUBSCRIPTION_STATUS"], Value("reg;sub;pay"));
    EXPECT_EQ(tracking["USER_ID"], Value("custom-user"));  // the custom entry replaces the built-in one
    EXPECT_EQ(tracking["ENVIRONMENT_TYPE"], Value("native app"));
    EXPECT_EQ(tracking["VIDEO_STREAM_TYPE"], Value("live video"));
    EXPECT_EQ(tracking["CONTENT_TITLE"], Value("na"));
    EXPECT_EQ(tracking["MEDIA_ID"], Value("ztr:asset-1"));
    EXPECT_EQ(tracking["EXTRA"], Value(3));

    const Value& decision = context->adDecisionServerData();
    EXPECT_EQ(mdialogKeys(decision), (std::vector<std::string>{"ADVERTISER_ID", "ADVERTISER_ID_OPTOUT", "ADVERTISER_ID_TYPE",
                                                               "USER_SUBSCRIPTION_CODE", "ge", "gr", "ppid"}));
    EXPECT_EQ(decision["USER_SUBSCRIPTION_CODE"], Value("1"));
    EXPECT_EQ(decision["ge"], Value("m"));
    EXPECT_EQ(decision["gr"], Value("25-34"));

    // Keys and tracking data never reach the kit's log form.
    for (const auto& call : KitRecorder::shared()->calls(platform::kStitchedAdSessionKit)) {
        std::string line = KitRecorder::describe(call);
        EXPECT_EQ(line.find("api-key-0001"), std::string::npos) << line;
        EXPECT_EQ(line.find("phone-app-key"), std::string::npos) << line;
        EXPECT_EQ(line.find("custom-user"), std::string::npos) << line;
    }
    EXPECT_FALSE(log->contains("api-key-0001"));
}

TEST_F(QOLMMDialogTest, RequestDataVariantsFollowTheTables) {
    struct Case {
        const char* name;
        std::function<void(QOLMMDialogResourceConfiguration&)> change;
        std::function<void()> device;
        std::string key;
        bool inDecisionData;
        std::optional<std::string> expected;  // none: the key is absent
    };
    auto trackingOff = [] { platform::ASIdentifierManager::sharedManager()->setAdvertisingTrackingEnabled(false); };
    auto nothing = [] {};
    auto noChange = [](QOLMMDialogResourceConfiguration&) {};
    Value bucket = Value::dictionary({{"sports", Value("monthly")}});
    Value bucketWithCode = Value::dictionary({{"USER_SUBSCRIPTION_CODE", Value("7")}});
    const Case cases[] = {
        {"tracking off", noChange, trackingOff, "ADVERTISER_ID", false, ""},
        {"tracking off, opt-out", noChange, trackingOff, "ADVERTISER_ID_OPTOUT", false, "1"},
        {"tracking off, ad decision", noChange, trackingOff, "ADVERTISER_ID", true, ""},
        {"tracking off, ad decision opt-out", noChange, trackingOff, "ADVERTISER_ID_OPTOUT", true, "1"},
        {"a bucket", [&](auto& c) { c.setSubscriptionStatusBucket(bucket); }, nothing, "USER_SUBSCRIPTION_CODE", true,
         std::nullopt},
        {"a bucket's entries", [&](auto& c) { c.setSubscriptionStatusBucket(bucket); }, nothing, "sports", true,
         "monthly"},
        {"a bucket with the code", [&](auto& c) { c.setSubscriptionStatusBucket(bucketWithCode); }, nothing,
         "USER_SUBSCRIPTION_CODE", true, "7"},
        {"anon", [](auto& c) { c.setSubscriptionStatus("anon;"); }, nothing, "USER_SUBSCRIPTION_CODE", true, "0"},
        {"reg", [](auto& c) { c.setSubscriptionStatus("reg;"); }, nothing, "USER_SUBSCRIPTION_CODE", true, "2"},
        {"susp", [](auto& c) { c.setSubscriptionStatus("reg;sub;susp"); }, nothing, "USER_SUBSCRIPTION_CODE", true, "3"},
        {"exsub", [](auto& c) { c.setSubscriptionStatus("reg;sub;exsub"); }, nothing, "USER_SUBSCRIPTION_CODE", true,
         "4"},
        {"trial", [](auto& c) { c.setSubscriptionStatus("reg;sub;trial"); }, nothing, "USER_SUBSCRIPTION_CODE", true,
         "5"},
        {"letter case", [](auto& c) { c.setSubscriptionStatus("REG;"); }, nothing, "USER_SUBSCRIPTION_CODE", true, "na"},
        {"no status", noChange, nothing, "USER_SUBSCRIPTION_STATUS", false, "0"},
        {"no status code", noChange, nothing, "USER_SUBSCRIPTION_CODE", true, "na"},
        {"no carrier", noChange, nothing, "CARRIER_NAME", false, "na"},
        {"a carrier without a name", noChange,
         [] { platform::CTTelephonyNetworkInfo::setSubscriberCellularProvider(std::make_shared<platform::CTCarrier>()); },
         "CARRIER_NAME", false, "na"},
        {"a pad screen", noChange, [] { platform::UIDevice::configure(platform::UIUserInterfaceIdiom::Pad); },
         "RESOLUTION", false, "1536.0x2048.0"},
        {"no display name", noChange,
         [this] { useBundleInfo(Value::dictionary({{"CFBundleVersion", Value("12")}})); }, "APP_VERSION", false, "na"},
        {"no version", noChange,
         [this] { useBundleInfo(Value::dictionary({{"CFBundleDisplayName", Value("ZTR")}})); }, "APP_VERSION", false,
         "ZTR/na"},
        {"vod", noChange, nothing, "VIDEO_STREAM_TYPE", false, "video"},
        {"no site code", noChange, nothing, "MEDIA_ID", false, ":asset-1"},
        {"no optional ids", noChange, nothing, "vguid", false, std::nullopt},
        {"no gender", noChange, nothing, "ge", true, std::nullopt},
        {"custom ad decision", [](auto& c) { c.setCustomAdDecisionServerData(Value::dictionary({{"ppid", Value("x")}})); },
         nothing, "ppid", true, "x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::ASIdentifierManager::sharedManager()->setAdvertisingTrackingEnabled(true);
        platform::CTTelephonyNetworkInfo::setSubscriberCellularProvider(nullptr);
        platform::UIDevice::configure(platform::UIUserInterfaceIdiom::Phone);
        c.device();
        auto configuration = makeConfiguration();
        c.change(*configuration);
        host = std::make_shared<MDialogHost>();
        host->playsOnLoad = false;
        makeProvider(configuration)->kickOffResourceLoad();
        ASSERT_TRUE(provider->mDialogStreamContext());
        const Value& data = c.inDecisionData ? provider->mDialogStreamContext()->adDecisionServerData()
                                             : provider->mDialogStreamContext()->trackingData();
        if (c.expected)
            EXPECT_EQ(data[c.key], Value(*c.expected));
        else
            EXPECT_TRUE(data[c.key].isNone()) << data[c.key].description();
    }
}

TEST_F(QOLMMDialogTest, TheVisitorIdStaysAcrossVideosAndLaunchesAndReplacesAnInvalidOne) {
    auto visitorOf = [this] {
        host = std::make_shared<MDialogHost>();
        host->playsOnLoad = false;
        makeProvider()->kickOffResourceLoad();
        return provider->mDialogStreamContext()->trackingData()["VISITOR_ID"].string();
    };
    auto defaults = platform::UserDefaults::standard();
    defaults->setObject(Value("not-a-uuid"), "VISITOR_ID");
    std::string first = visitorOf();
    ASSERT_TRUE(platform::UUID::fromString(first));
    EXPECT_EQ(first, platform::UUID::fromString(first)->uuidString());  // upper case
    EXPECT_EQ(defaults->stringForKey("VISITOR_ID"), Value(first));
    EXPECT_EQ(visitorOf(), first);

    // Another launch reads the stored value back from the preferences file.
    platform::resetSingletonsForTesting();
    EXPECT_EQ(visitorOf(), first);
}

TEST_F(QOLMMDialogTest, APidLoadsThePlatformContentFirstAndItsFailurePassesOn) {
    server.get("/smil/G-42", Reply::fixture("qolm/smil/episode.smil", "application/smil+xml"));
    auto c = makeConfiguration();
    c->setMPXRefID(std::nullopt);
    c->setPid("G-42");
    c->setMultiBitRateURLString(server.url("/smil/$PID$"));
    makeProvider(c);
    host->playsOnLoad = false;
    NotificationRecorder kicked(kQOLMReourceLoadKickedOff);
    provider->kickOffResourceLoad();
    ASSERT_TRUE(runUntil([&] { return !host->calls.empty(); }));
    settle();
    EXPECT_EQ(host->calls, std::vector<std::string>{"loadCompleted"});
    ASSERT_EQ(kicked.count(), 2u);
    EXPECT_EQ(kicked.received[0].object.object(), provider);
    EXPECT_EQ(kicked.received[1].object.object(), provider->platformResourceProvider());
    auto model = provider->platformResourceProvider()->model();
    ASSERT_TRUE(model && model->mPXRefID());
    EXPECT_EQ(provider->mDialogStreamContext()->assetKey(), model->mPXRefID());
    EXPECT_EQ(provider->mDialogStreamContext()->trackingData()["CONTENT_TITLE"], Value(model->title().value_or("na")));

    // The configuration's asset key wins over the content's.
    c = makeConfiguration();
    c->setPid("G-42");
    c->setMultiBitRateURLString(server.url("/smil/$PID$"));
    host = std::make_shared<MDialogHost>();
    host->playsOnLoad = false;
    makeProvider(c)->kickOffResourceLoad();
    ASSERT_TRUE(runUntil([&] { return !host->calls.empty(); }));
    EXPECT_EQ(provider->mDialogStreamContext()->assetKey(), "asset-1");

    // A content load that fails never opens a session.
    c = makeConfiguration();
    c->setPid("missing");
    c->setMultiBitRateURLString(server.url("/smil/$PID$"));
    host = std::make_shared<MDialogHost>();
    makeProvider(c)->kickOffResourceLoad();
    ASSERT_TRUE(runUntil([&] { return !host->calls.empty(); }));
    settle();
    EXPECT_EQ(host->calls.size(), 1u);
    EXPECT_EQ(host->calls[0].rfind("failed ", 0), 0u) << host->calls[0];
    EXPECT_FALSE(provider->mDialogSession());
}

TEST_F(QOLMMDialogTest, WithoutASessionOrAClickThroughViewTheProviderWaitsOrGoesOnWithoutIt) {
    KitScript::shared()->script(platform::kStitchedAdSessionKit, "sessionForContext", KitAnswer::noFill());
    makeProvider()->kickOffResourceLoad();
    advance(5);
    EXPECT_TRUE(host->calls.empty());
    EXPECT_FALSE(provider->mDialogStream());
    EXPECT_TRUE(log->contains("QOLM - mDialog gave no session"));

    // A stream without an overlay view still loads.
    host = std::make_shared<MDialogHost>();
    host->playsOnLoad = false;
    makeProvider()->kickOffResourceLoad();
    settle();
    EXPECT_EQ(host->calls, std::vector<std::string>{"loadCompleted"});
    EXPECT_FALSE(stream()->overlayContainerView());

    // A kit that fails to load the stream: its error, unchanged.
    auto error = platform::makeError("StitchedAdErrorDomain", 404, "No such asset");
    KitScript::shared()->script(platform::kStitchedAdSessionKit, "loadStream", KitAnswer::failure(error, 0.5));
    host = std::make_shared<MDialogHost>();
    makeProvider()->kickOffResourceLoad();
    advance(1);
    EXPECT_EQ(host->calls, std::vector<std::string>{"failed 404 No such asset"});
}

// --- Stream model, player item, timing ---

TEST_F(QOLMMDialogTest, TheStreamBecomesChaptersAdModelsAndInterstitials) {
    struct Case {
        const char* name;
        std::vector<double> midrolls;
        std::vector<MDialogBreak> breaks;
        std::vector<double> chapters;
        std::vector<std::int64_t> pods;
        std::vector<double> offsets;
        bool pre, post;
    };
    const Case cases[] = {
        {"pre mid mid post", {0, 600, 1200},
         {{"pre", 0, 30}, {"mid", 630, 30}, {"mid", 1260, 30}, {"post", 1890, 30}},
         {600, 1200}, {0, 1, 2, -1}, {0, 600, 1200, -1}, true, true},
        {"mid mid", {300, 900}, {{"mid", 300, 60}, {"mid", 960, 60}}, {300, 900}, {1, 2}, {300, 900}, false, false},
        {"unpositioned", {}, {{std::nullopt, 100, 20}, {"mid", 400, 20}}, {}, {0, 2}, {100, 380}, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto script = vodScript(c.breaks, 1920);
        script.midrollStartTimes = c.midrolls;
        platform::StitchedAdSessionKit::shared()->setStreamScript(script);
        host = std::make_shared<MDialogHost>();
        host->playsOnLoad = false;
        makeProvider();
        auto model = std::make_shared<QOLMPlatformModel>();
        provider->platformResourceProvider()->setModel(model);
        provider->kickOffResourceLoad();
        settle();
        Value chapters = Value::array();
        for (double t : c.chapters) chapters.push(Value(t));
        EXPECT_EQ(model->contentVideoChapterEndTimes(), chapters);
        ASSERT_EQ(provider->adBreaks().size(), c.breaks.size());
        for (std::size_t i = 0; i < c.breaks.size(); ++i) {
            const auto& ad = provider->adBreaks()[i];
            EXPECT_EQ(ad->podIndex(), c.pods[i]) << i;
            EXPECT_EQ(ad->adTimeOffset(), c.offsets[i]) << i;
            EXPECT_EQ(ad->adDuration(), c.breaks[i].duration);
            EXPECT_EQ(ad->adID(), "99999");
            EXPECT_EQ(ad->adTitle(), "placeholderAdTitle");
            EXPECT_EQ(ad->adWidth(), 320);
            EXPECT_EQ(ad->totalAdsInPod(), 1);
            EXPECT_FALSE(ad->adIsSkippable());  // marked unwatched
            auto range = provider->adInterstitials()[i].objectAs<QOLMInterstitialTimeRange>();
            ASSERT_TRUE(range);
            EXPECT_EQ(range->startTime(), c.breaks[i].startTime);
            EXPECT_EQ(range->duration(), c.breaks[i].duration);
        }
        Value cuePoints = provider->adCuePoints();
        ASSERT_EQ(cuePoints.count(), c.offsets.size());
        EXPECT_EQ(provider->hasPreRoll(), c.pre);
        EXPECT_EQ(provider->hasPostRoll(), c.post);
    }
    EXPECT_TRUE(log->contains("QOLM - mDialog Cue Points - "));
}

TEST_F(QOLMMDialogTest, TheManifestSelectionPicksTheURLAndEachItemIsNew) {
    const std::pair<std::int64_t, const char*> cases[] = {
        {-1, "master_low.m3u8"}, {0, "master.m3u8"}, {1, "master_hd.m3u8"}, {7, "master_low.m3u8"}};
    platform::StitchedAdSessionKit::shared()->setStreamScript(
        vodScript({{"pre", 0, 30}, {"mid", 300, 30}, {"post", 570, 30}}, 600));
    for (const auto& [selection, file] : cases) {
        SCOPED_TRACE(selection);
        auto c = makeConfiguration();
        c->setManifestSelection(selection);
        host = std::make_shared<MDialogHost>();
        host->playsOnLoad = false;
        makeProvider(c)->kickOffResourceLoad();
        settle();
        EXPECT_EQ(provider->assetURLString(), server.url(std::string("/stitched/") + file));
        EXPECT_EQ(provider->resolvedContentURLString(), provider->assetURLString());
        EXPECT_EQ(provider->assetType(), "m3u8");
    }
    auto first = provider->resourcePlayerItem();
    auto second = provider->resourcePlayerItem();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->contentDuration(), platform::CMTimeMake(510, 1));  // 600 s with 90 s of ads
    EXPECT_EQ(first->delegate().get(), static_cast<QOLMPlayerItemDelegate*>(provider.get()));

    // Without a stream there is nothing to play.
    KitScript::shared()->script(platform::kStitchedAdSessionKit, "sessionForContext", KitAnswer::noFill());
    makeProvider()->kickOffResourceLoad();
    EXPECT_FALSE(provider->resourcePlayerItem());
    EXPECT_FALSE(provider->assetType());
}

TEST_F(QOLMMDialogTest, ALiveStreamsIndefiniteDurationCountsAsNoContentLength) {
    auto script = vodScript({}, std::numeric_limits<double>::quiet_NaN());
    script.type = "live";
    platform::StitchedAdSessionKit::shared()->setStreamScript(script);
    host->playsOnLoad = false;
    auto c = makeConfiguration();
    c->setLive(true);
    makeProvider(c)->kickOffResourceLoad();
    settle();
    auto item = provider->resourcePlayerItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->contentDuration(), platform::CMTimeMake(0, 1));
    // Live progress carries the observer's time; on demand the content time.
    EXPECT_EQ(provider->videoProgressInfoForPlayerTime(100, 42.5)->currentTime(), 42.5);
    c->setLive(false);
    EXPECT_EQ(provider->videoProgressInfoForPlayerTime(100.7, 42.5)->currentTime(), 100);
    EXPECT_FALSE(provider->videoProgressInfoForPlayerTime(100.7, 42.5)->isAd());
}

}  // namespace
}  // namespace ztr::test
