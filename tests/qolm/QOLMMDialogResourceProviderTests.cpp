/*
 * Tests a provider that plays ad-stitched streams, from its configuration and request data to
 * breaks, seeks, resuming, expiry and clean-up. A test typically scripts the kit's stream first,
 * builds a configuration and provider, starts the load and moves the clock with advance and
 * settle; results are read from the host's call list, the kit's recorded calls and the log. Breaks
 * sit in stream time while offsets, resume times and content seeks leave the ads out, so many
 * expected numbers differ by the ads before them. Kit, device and skip state outlives a single
 * provider, so order within a test matters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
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

// Gives the keys in the dictionary's own order, so comparing with a vector checks order as well as
// content. A value that is no dictionary gives an empty list, which shows up as a plain mismatch.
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
    // The address for platform content starts out with the base configuration's default, so it is
    // the one text here that is set from the beginning.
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

    // The value 7 is described as the low manifest. The manifest test below agrees: both 7 and -1
    // take master_low there.
    c.setValueForKey("manifestSelection", Value(7));
    EXPECT_EQ(c.valueForKey("manifestSelection"), Value(7));
    EXPECT_EQ(QOLMMDialogVideoManifestDescription(c.manifestSelection()), "QOLMMDialogVideoManifestLow");
    c.setValueForKey("apiKey", Value(""));
    EXPECT_EQ(c.apiKey(), "");  // empty is a value
}

// --- Set-up and request data ---

TEST_F(QOLMMDialogTest, SetUpChecksRunInOrderAndEmptyStringsPass) {
    // One row of set-up input. The change is applied to a complete configuration, so a row states
    // just what it takes away or replaces.
    struct Case {
        const char* name;
        bool pad;
        std::function<void(QOLMMDialogResourceConfiguration&)> change;
        std::string expected;  // "" when the stream is requested
    };
    // Rows that lack two things show which check comes first: subdomain, then API key, then the
    // app key for the device type, then the asset. With everything absent the error is therefore
    // -5002, and a pad without its key and without an asset gives -5004, not -5001.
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
        // The device type has to be set before the load starts, because it decides which of the
        // two app keys is required.
        platform::UIDevice::configure(c.pad ? platform::UIUserInterfaceIdiom::Pad : platform::UIUserInterfaceIdiom::Phone);
        host = std::make_shared<MDialogHost>();
        auto configuration = makeConfiguration();
        c.change(*configuration);
        makeProvider(configuration);
        NotificationRecorder kicked(kQOLMReourceLoadKickedOff);
        // The kit keeps the streams of earlier rows, so a row is judged by the difference: one
        // more stream on success and the same number on failure.
        std::size_t streamsBefore = platform::StitchedAdSessionKit::shared()->streams().size();
        host->playsOnLoad = false;
        provider->kickOffResourceLoad();
        settle();
        // The kick-off is announced once in both outcomes, so this notification alone does not
        // mean that the checks passed.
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
    // The resolution is sent in pixels with one decimal: 375 x 667 points at scale 2 become
    // 750.0x1334.0.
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
    // One custom key collides with a built-in entry and one is new, so both ways of merging are
    // covered. The decision data below collides with the gender that was set to f.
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
    // A replaced entry keeps its place: USER_ID stays between the subscription status and the
    // environment type although its value is the custom one. EXTRA is new and goes to the end.
    EXPECT_EQ(mdialogKeys(tracking),
              (std::vector<std::string>{"VISITOR_ID", "CARRIER_NAME", "RESOLUTION", "APP_VERSION", "ADVERTISER_ID",
                                        "ADVERTISER_ID_OPTOUT", "VIDEO_SUBSCRIPTION_LEVEL", "USER_SUBSCRIPTION_STATUS",
                                        "USER_ID", "ENVIRONMENT_TYPE", "VIDEO_STREAM_TYPE", "CONTENT_TITLE", "MEDIA_ID",
                                        "ADVERTISER_ID_TYPE", "vguid", "EXTRA"}));
    // The visitor id is generated, so the test can check its form but not a fixed value.
    EXPECT_TRUE(platform::UUID::fromString(tracking["VISITOR_ID"].string()));
    EXPECT_EQ(tracking["CARRIER_NAME"], Value("Harbor Mobile"));
    EXPECT_EQ(tracking["RESOLUTION"], Value("750.0x1334.0"));
    EXPECT_EQ(tracking["APP_VERSION"], Value("ZTR News/4021"));
    EXPECT_EQ(tracking["ADVERTISER_ID"], Value(platform::ASIdentifierManager::sharedManager()->advertisingIdentifier()));
    // The opt-out is a text and the reverse of the device's tracking switch: 0 while tracking is
    // allowed, 1 once it is turned off, as the variants test shows.
    EXPECT_EQ(tracking["ADVERTISER_ID_OPTOUT"], Value("0"));
    EXPECT_EQ(tracking["VIDEO_SUBSCRIPTION_LEVEL"], Value("premium"));
    EXPECT_EQ(tracking["USER_SUBSCRIPTION_STATUS"], Value("reg;sub;pay"));
    EXPECT_EQ(tracking["USER_ID"], Value("custom-user"));  // the custom entry replaces the built-in one
    EXPECT_EQ(tracking["ENVIRONMENT_TYPE"], Value("native app"));
    EXPECT_EQ(tracking["VIDEO_STREAM_TYPE"], Value("live video"));
    EXPECT_EQ(tracking["CONTENT_TITLE"], Value("na"));
    // The media id joins the site code and the asset key with a colon. Without a site code the
    // colon stays, giving :asset-1 in the variants test.
    EXPECT_EQ(tracking["MEDIA_ID"], Value("ztr:asset-1"));
    EXPECT_EQ(tracking["EXTRA"], Value(3));

    const Value& decision = context->adDecisionServerData();
    EXPECT_EQ(mdialogKeys(decision), (std::vector<std::string>{"ADVERTISER_ID", "ADVERTISER_ID_OPTOUT", "ADVERTISER_ID_TYPE",
                                                               "USER_SUBSCRIPTION_CODE", "ge", "gr", "ppid"}));
    // The status reg;sub;pay is sent in full in the tracking data, while the ad decision data gets
    // it reduced to the code 1.
    EXPECT_EQ(decision["USER_SUBSCRIPTION_CODE"], Value("1"));
    EXPECT_EQ(decision["ge"], Value("m"));
    EXPECT_EQ(decision["gr"], Value("25-34"));

    // Keys and tracking data never reach the kit's log form.
    for (const auto& call : KitRecorder::shared()->calls(platform::kStitchedAdSessionKit)) {
        // The check goes through the described form of the call, since the recorded arguments
        // themselves may hold the real values.
        std::string line = KitRecorder::describe(call);
        EXPECT_EQ(line.find("api-key-0001"), std::string::npos) << line;
        EXPECT_EQ(line.find("phone-app-key"), std::string::npos) << line;
        EXPECT_EQ(line.find("custom-user"), std::string::npos) << line;
    }
    EXPECT_FALSE(log->contains("api-key-0001"));
}

// Each row sets up a device and a configuration, opens a stream and looks at one key in one of the
// two dictionaries sent with the request.
TEST_F(QOLMMDialogTest, RequestDataVariantsFollowTheTables) {
    struct Case {
        const char* name;
        std::function<void(QOLMMDialogResourceConfiguration&)> change;
        std::function<void()> device;
        std::string key;
        bool inDecisionData;
        // An empty text and an absent key are different results: with tracking off ADVERTISER_ID
        // is still sent as an empty text, while a gender that was not set leaves no ge entry.
        std::optional<std::string> expected;  // none: the key is absent
    };
    auto trackingOff = [] { platform::ASIdentifierManager::sharedManager()->setAdvertisingTrackingEnabled(false); };
    auto nothing = [] {};
    auto noChange = [](QOLMMDialogResourceConfiguration&) {};
    // A status bucket takes the place of the computed code. With just a sports entry the code is
    // absent, not na, and the entry itself is sent; a bucket that brings its own code passes it on
    // unchanged as 7.
    Value bucket = Value::dictionary({{"sports", Value("monthly")}});
    Value bucketWithCode = Value::dictionary({{"USER_SUBSCRIPTION_CODE", Value("7")}});
    // Status texts are matched with their letter case, so reg; gives 2 and REG; gives na. The same
    // na stands in for an unset status in the decision data, whereas the tracking data sends 0 for
    // it.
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
        // Tracking, carrier and device type are process-wide and rows change them. They go back to
        // a known state here, before the row's own device step, or one row's setting would carry
        // over to the next.
        platform::ASIdentifierManager::sharedManager()->setAdvertisingTrackingEnabled(true);
        platform::CTTelephonyNetworkInfo::setSubscriberCellularProvider(nullptr);
        platform::UIDevice::configure(platform::UIUserInterfaceIdiom::Phone);
        c.device();
        auto configuration = makeConfiguration();
        c.change(*configuration);
        host = std::make_shared<MDialogHost>();
        host->playsOnLoad = false;
        makeProvider(configuration)->kickOffResourceLoad();
        // The request data is ready as soon as the kick-off returns, because without a platform id
        // no content has to be fetched first. That is why no settling is needed before reading it.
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
    // Loads a video with a new host and provider and reads the visitor id it sent, so equal
    // results come from stored state and not from one provider's memory.
    auto visitorOf = [this] {
        host = std::make_shared<MDialogHost>();
        host->playsOnLoad = false;
        makeProvider()->kickOffResourceLoad();
        return provider->mDialogStreamContext()->trackingData()["VISITOR_ID"].string();
    };
    auto defaults = platform::UserDefaults::standard();
    // The stored text is no UUID, so the first load has to generate an id and write it over this
    // value; a valid stored id is used as it is.
    defaults->setObject(Value("not-a-uuid"), "VISITOR_ID");
    std::string first = visitorOf();
    ASSERT_TRUE(platform::UUID::fromString(first));
    // Parsing the id and printing it again gives the same text only if it was already in the
    // standard form.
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
    // With no asset key in the configuration the key must come from the loaded content, which the
    // comparison with the model's own reference checks below.
    c->setMPXRefID(std::nullopt);
    c->setPid("G-42");
    // $PID$ in the address is replaced by the platform id, so this load asks the server for
    // /smil/G-42.
    c->setMultiBitRateURLString(server.url("/smil/$PID$"));
    makeProvider(c);
    host->playsOnLoad = false;
    NotificationRecorder kicked(kQOLMReourceLoadKickedOff);
    provider->kickOffResourceLoad();
    // The content comes over the loopback connection, so the test waits for the host's first call
    // instead of expecting the result right after the kick-off.
    ASSERT_TRUE(runUntil([&] { return !host->calls.empty(); }));
    settle();
    EXPECT_EQ(host->calls, std::vector<std::string>{"loadCompleted"});
    // Two loads are announced, outer one first: the provider itself, then the platform provider it
    // uses to fetch the content.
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
    // No content is registered for this id, so the inner load fails. Its failure reaches the host
    // once, and the session check shows that the kit was not approached afterwards.
    c->setPid("missing");
    c->setMultiBitRateURLString(server.url("/smil/$PID$"));
    host = std::make_shared<MDialogHost>();
    makeProvider(c)->kickOffResourceLoad();
    ASSERT_TRUE(runUntil([&] { return !host->calls.empty(); }));
    settle();
    EXPECT_EQ(host->calls.size(), 1u);
    // Only the beginning is compared, since the rest depends on the error passed on from the
    // content load.
    EXPECT_EQ(host->calls[0].rfind("failed ", 0), 0u) << host->calls[0];
    EXPECT_FALSE(provider->mDialogSession());
}

TEST_F(QOLMMDialogTest, WithoutASessionOrAClickThroughViewTheProviderWaitsOrGoesOnWithoutIt) {
    // The scripted answer serves one call: the provider made further down gets its session without
    // the script being reset.
    KitScript::shared()->script(platform::kStitchedAdSessionKit, "sessionForContext", KitAnswer::noFill());
    makeProvider()->kickOffResourceLoad();
    advance(5);
    // Without a session the host hears neither a completion nor a failure, even after 5 seconds;
    // the log line is the one sign of what happened.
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
    // The failure is delivered after half a second, so the clock has to move by a full second
    // before the host can have it.
    KitScript::shared()->script(platform::kStitchedAdSessionKit, "loadStream", KitAnswer::failure(error, 0.5));
    host = std::make_shared<MDialogHost>();
    makeProvider()->kickOffResourceLoad();
    advance(1);
    EXPECT_EQ(host->calls, std::vector<std::string>{"failed 404 No such asset"});
}

// --- Stream model, player item, timing ---

TEST_F(QOLMMDialogTest, TheStreamBecomesChaptersAdModelsAndInterstitials) {
    // One stream layout and what the provider should derive from it. Midroll times and offsets are
    // content times, while break starts are stream times.
    struct Case {
        const char* name;
        std::vector<double> midrolls;
        std::vector<MDialogBreak> breaks;
        std::vector<double> chapters;
        std::vector<std::int64_t> pods;
        std::vector<double> offsets;
        bool pre, post;
    };
    // An offset is the break's start less the ads before it: 630 - 30 = 600 and 1260 - 60 = 1200.
    // A post-roll gets -1 for both pod and offset. Chapters are the midroll times without the
    // leading 0. Mid-rolls number from 1 even without a pre-roll, and an unpositioned break takes
    // pod 0 but still uses up a place, so the mid-roll after it is 2.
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
        // The chapter times are written into this model, so it has to be in place before the load
        // starts; no platform id is set here that would fetch one.
        provider->platformResourceProvider()->setModel(model);
        provider->kickOffResourceLoad();
        settle();
        // Starts as an empty array because a stream without midroll times leaves an empty list in
        // the model, not a none value.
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
            // Interstitial ranges keep stream time, unlike the offsets above: the mid-roll at 630
            // has the range start 630 but the offset 600.
            auto range = provider->adInterstitials()[i].objectAs<QOLMInterstitialTimeRange>();
            ASSERT_TRUE(range);
            EXPECT_EQ(range->startTime(), c.breaks[i].startTime);
            EXPECT_EQ(range->duration(), c.breaks[i].duration);
        }
        Value cuePoints = provider->adCuePoints();
        ASSERT_EQ(cuePoints.count(), c.offsets.size());
        // A pre-roll is recognised by its position and not by its pod: the unpositioned break has
        // pod 0 and hasPreRoll is still false.
        EXPECT_EQ(provider->hasPreRoll(), c.pre);
        EXPECT_EQ(provider->hasPostRoll(), c.post);
    }
    EXPECT_TRUE(log->contains("QOLM - mDialog Cue Points - "));
}

TEST_F(QOLMMDialogTest, TheManifestSelectionPicksTheURLAndEachItemIsNew) {
    // 0 takes the normal manifest and 1 the high one. Values outside these two, here -1 and 7, end
    // up at the low one.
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
    // Two requests in a row must give separate items, so a caller can ask again without getting
    // one that is already in use.
    auto first = provider->resourcePlayerItem();
    auto second = provider->resourcePlayerItem();
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->contentDuration(), platform::CMTimeMake(510, 1));  // 600 s with 90 s of ads
    // The provider is cast to its delegate base before comparing, since the address of a base can
    // differ from that of the whole object.
    EXPECT_EQ(first->delegate().get(), static_cast<QOLMPlayerItemDelegate*>(provider.get()));

    // Without a stream there is nothing to play.
    KitScript::shared()->script(platform::kStitchedAdSessionKit, "sessionForContext", KitAnswer::noFill());
    // The session answer scripted just above leaves this provider without a stream, so both the
    // item and the asset type are empty.
    makeProvider()->kickOffResourceLoad();
    EXPECT_FALSE(provider->resourcePlayerItem());
    EXPECT_FALSE(provider->assetType());
}

// The stream reports a duration that is not a number. The item has to turn it into a plain zero,
// because such a value cannot be used in time arithmetic.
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
    // The provider reads the shared configuration at the time of the call, so switching live off
    // here changes the next result. On demand the player's 100.7 becomes 100: the fraction is cut
    // off, not rounded.
    c->setLive(false);
    EXPECT_EQ(provider->videoProgressInfoForPlayerTime(100.7, 42.5)->currentTime(), 100);
    EXPECT_FALSE(provider->videoProgressInfoForPlayerTime(100.7, 42.5)->isAd());
}

// --- Playing through the kit's breaks ---

// The updatePlayerTime calls the kit heard.
std::vector<double> mdialogTicks() {
    std::vector<double> times;
    for (const auto& call : KitRecorder::shared()->calls(platform::kStitchedAdSessionKit, "updatePlayerTime"))
        times.push_back(call.arguments[0].doubleValue());
    return times;
}

TEST_F(QOLMMDialogTest, AStreamWithPreMidAndPostRollsPlaysItsBreaksAsSlotsAndAds) {
    // The stream is 600 seconds long including 90 seconds of ads, and the clock steps below stop
    // just before or after a break's edge.
    platform::StitchedAdSessionKit::shared()->setStreamScript(
        vodScript({{"pre", 0, 30}, {"mid", 300, 30}, {"post", 570, 30}}, 600));
    makeProvider();
    ASSERT_TRUE(loadAndPlay());
    advance(29.9);
    // The pre-roll: one slot and one ad, the first three quartiles, played to its end.
    EXPECT_EQ(host->without({"userPlay"}),
              (std::vector<std::string>{"loadCompleted", "slotStart pod=0", "adStart", "quartile 1", "quartile 2",
                                        "quartile 3"}));
    std::vector<double> expectedProgress;
    // Progress is reported in whole seconds from 0 to 29, so a 30 second ad gives 30 reports and
    // none for its end.
    for (int t = 0; t < 30; ++t) expectedProgress.push_back(t);
    EXPECT_EQ(host->progress, expectedProgress);
    // The ad already counts as played to its end during its last second, before adEnd is reported;
    // the remaining time is still 1 at 29.9.
    EXPECT_TRUE(provider->adBreaks()[0]->playedToEnd());
    EXPECT_EQ(provider->currentAdTimeRemaining(), 1);
    advance(0.2);
    EXPECT_EQ(host->without({"userPlay"}).back(), "startContent");
    // Once content has started, an end is owed for it. The flag makes the next break report
    // endContent first, and is clear again when that end has been given.
    EXPECT_TRUE(provider->contentEndPending());
    EXPECT_FALSE(provider->currentAd());
    EXPECT_EQ(provider->currentQuartile(), QOLMQuartileEvent::zero);

    host->calls.clear();
    // From 30.1 this reaches 330.1, just past the mid-roll that runs from 300 to 330, so its end
    // and the return to the content are both in the list.
    advance(300);  // to 330.1: the mid-roll
    EXPECT_EQ(host->without({"userPlay", "quartile"}),
              (std::vector<std::string>{"endContent", "slotStart pod=1", "adStart", "adEnd", "slotEnd", "startContent"}));
    EXPECT_FALSE(stream()->adBreaks()[1]->isUnwatched());  // the kit marks a break played to its end

    host->calls.clear();
    // The remaining 280 seconds go beyond the stream's 600. After the post-roll there is no
    // startContent, since nothing but the end of the resource follows.
    advance(280);  // to the end: the post-roll ends the content, the item the resource
    EXPECT_EQ(host->without({"userPlay", "quartile"}),
              (std::vector<std::string>{"endContent", "slotStart pod=-1", "adStart", "adEnd", "slotEnd", "endResource"}));
    EXPECT_EQ(KitRecorder::shared()->count(platform::kStitchedAdSessionKit, "playbackComplete"), 1u);

    // The kit heard the playhead every quarter of a second.
    auto ticks = mdialogTicks();
    // 600 seconds at four calls a second come to about 2400; the limit of 2000 leaves room for
    // calls lost around starts and ends.
    ASSERT_GT(ticks.size(), 2000u);
    EXPECT_DOUBLE_EQ(ticks[1] - ticks[0], 0.25);
    EXPECT_DOUBLE_EQ(provider->lastTimeTracked(), ticks.back());
}

TEST_F(QOLMMDialogTest, WithoutAPreRollTheContentStartsWhenTheItemIsReadyAndSkippingThePostRollEndsItWithTheItem) {
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({{"post", 570, 30}}, 600));
    makeProvider();
    // Set before loading, so the choice is already known when the kit asks about the break at 570.
    provider->setSkipPostroll(true);
    ASSERT_TRUE(loadAndPlay());
    settle();
    EXPECT_EQ(host->without({"userPlay"}), (std::vector<std::string>{"loadCompleted", "startContent"}));
    host->calls.clear();
    advance(601);
    // The post-roll is jumped over and never reported.
    EXPECT_EQ(host->without({"userPlay"}), (std::vector<std::string>{"endContent", "endResource"}));
    EXPECT_TRUE(log->contains("QOLM - Auto-Skipping played ad"));
    // The flag belongs to the class, not to one provider, so one left set would hold up jumps in
    // the next provider as well.
    EXPECT_FALSE(QOLMMDialogResourceProvider::skippingPlayedAd());
}

// Calls the break callbacks by hand, which allows reports the timeline would not give: a break
// joined late and breaks missing from the stream's list.
TEST_F(QOLMMDialogTest, BreakReportsStepOneQuartileAtATimeAndNumberBreaksOutsideTheList) {
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({{"mid", 300, 30}}, 600));
    host->playsOnLoad = false;
    makeProvider()->kickOffResourceLoad();
    settle();
    auto listed = stream()->adBreaks()[0];
    host->calls.clear();
    // A break first reported with 10 of 30 seconds left.
    provider->streamAdBreakDidStart(listed, 10);
    provider->streamAdBreakDidStart(listed, 9);
    provider->streamAdBreakDidStart(listed, 8);
    provider->streamAdBreakDidStart(listed, 7);
    // There is no endContent before this slot because the content has not started yet; the break's
    // end is what starts it.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"slotStart pod=1", "adStart", "quartile 1", "quartile 2",
                                                     "quartile 3"}));
    EXPECT_EQ(host->progress, (std::vector<double>{20, 21, 22, 23}));
    provider->streamAdBreakDidStart(listed, 1);
    EXPECT_EQ(host->calls.size(), 5u);  // never the fourth
    provider->streamAdBreakDidEnd(listed);

    // Breaks the stream's list does not hold are numbered on from the session's opening.
    host->calls.clear();
    for (int n = 0; n < 2; ++n) {
        // A break object made here is not in the stream's list, so its pod comes from the count of
        // such breaks: 1 and then 2. The listed mid-roll played before, also pod 1, has not moved
        // that count.
        auto unlisted = std::make_shared<StitchedAdBreak>("mid", 1000 + n * 100, 15);
        provider->streamAdBreakDidStart(unlisted, 15);
        provider->streamAdBreakDidEnd(unlisted);
    }
    EXPECT_EQ(host->calls, (std::vector<std::string>{"endContent", "slotStart pod=1", "adStart", "adEnd", "slotEnd",
                                                     "startContent", "endContent", "slotStart pod=2", "adStart", "adEnd",
                                                     "slotEnd", "startContent"}));
    EXPECT_EQ(provider->liveAdCount(), 2);
}

TEST_F(QOLMMDialogTest, ALiveStreamNumbersItsBreaksFromTheSessionsOpeningAndAgainAfterReattaching) {
    auto script = vodScript({}, std::numeric_limits<double>::infinity());
    script.type = "live";
    script.manifestURL = server.url("/stitched/live.m3u8");
    // Both breaks give 0 as their start, so their pods cannot come from a position; the countdown
    // events at 5 and 20 decide when they are heard.
    auto first = std::make_shared<StitchedAdBreak>("mid", 0, 3);
    auto second = std::make_shared<StitchedAdBreak>("mid", 0, 2);
    for (const auto& event : platform::StitchedAdTimelineEvent::breakCountdown(5, first, 3))
        script.timeline.push_back(event);
    for (const auto& event : platform::StitchedAdTimelineEvent::breakCountdown(20, second, 2))
        script.timeline.push_back(event);
    script.timeline.push_back(platform::StitchedAdTimelineEvent::expiry(30));
    platform::StitchedAdSessionKit::shared()->setStreamScript(script);
    auto c = makeConfiguration();
    c->setLive(true);
    c->setResumeStreamOnExpiry(true);
    makeProvider(c);
    host->playsOnLoad = false;
    provider->kickOffResourceLoad();
    // Stops one second before the expiry at 30, with both breaks over. The first slot has no
    // endContent before it, because without playing no content had started.
    advance(29);
    EXPECT_EQ(host->without({"quartile"}),
              (std::vector<std::string>{"loadCompleted", "slotStart pod=1", "adStart", "adEnd", "slotEnd",
                                        "startContent", "endContent", "slotStart pod=2", "adStart", "adEnd", "slotEnd",
                                        "startContent"}));
    host->calls.clear();
    // The timeline runs again from the reattachment, so the first break takes 35 to 38 and the
    // clock stops at 39, ahead of the second. The count of breaks starts again at 1.
    advance(10);  // expired at 30, reattached; the new stream's first break at 35
    EXPECT_EQ(host->without({"quartile"}),
              (std::vector<std::string>{"loadCompleted", "endContent", "slotStart pod=1", "adStart", "adEnd", "slotEnd",
                                        "startContent"}));
}

TEST_F(QOLMMDialogTest, TheKitIsToldWhichBreaksToPlay) {
    platform::StitchedAdSessionKit::shared()->setStreamScript(
        vodScript({{"mid", 300, 30}, {"post", 570, 30}}, 600));
    host->playsOnLoad = false;
    makeProvider()->kickOffResourceLoad();
    settle();
    auto mid = stream()->adBreaks()[0];
    auto post = stream()->adBreaks()[1];
    // The player gets a ready item of 600 seconds without being started, so the questions below
    // can be asked one by one and the jumps still have something to seek in.
    host->player = std::make_shared<QOLMPlayer>();
    platform::ScriptedMedia media;
    media.duration = platform::CMTimeMake(600, 1);
    auto item = platform::MediaTestDriver::scriptedItem(media);
    platform::MediaTestDriver::setStatus(*item, platform::AVPlayerItemStatus::ReadyToPlay);
    host->player->replaceCurrentItemWithPlayerItem(item);

    EXPECT_TRUE(provider->streamShouldProcessAdBreak(mid));  // unwatched
    // A clear mark alone does not skip a break; it must also have been recorded as watched to its
    // end.
    mid->setUnwatched(false);
    EXPECT_TRUE(provider->streamShouldProcessAdBreak(mid));  // not marked, not watched either
    // At a rate of 2 the break is refused although it is still marked unwatched. The rate goes
    // back to 0 so that the steps below are decided by the marks alone.
    host->player->setRate(2);
    EXPECT_FALSE(provider->streamShouldProcessAdBreak(post));  // fast forward
    host->player->setRate(0);

    // Watched and no longer marked: jumped over once, to its end.
    provider->setAdBreakAsWatchedToEnd(mid);
    EXPECT_TRUE(provider->adBreakWatchedToEnd(mid));
    EXPECT_FALSE(provider->streamShouldProcessAdBreak(mid));
    EXPECT_TRUE(QOLMMDialogResourceProvider::skippingPlayedAd());
    // The class-wide flag is still set, since the seek has not settled. The kit is refused again,
    // but no second seek starts, which the single log line confirms.
    EXPECT_FALSE(provider->streamShouldProcessAdBreak(mid));  // a jump runs: no second one
    settle();
    EXPECT_FALSE(QOLMMDialogResourceProvider::skippingPlayedAd());
    EXPECT_DOUBLE_EQ(playerTime(), 330);
    EXPECT_EQ(host->player->rate(), 1.0f);  // a paused player plays on
    auto lines = log->lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "QOLM - Auto-Skipping played ad"), 1);

    // A jump whose seek a newer one replaced still frees the flag.
    host->player->pause();
    EXPECT_FALSE(provider->streamShouldProcessAdBreak(mid));
    // This seek is issued before the jump to 330 has finished and replaces it. The player stays at
    // 10, and the flag has to be cleared although the jump did not complete.
    host->player->seekToTime(platform::CMTimeMake(10, 1));
    settle();
    EXPECT_FALSE(QOLMMDialogResourceProvider::skippingPlayedAd());
    EXPECT_DOUBLE_EQ(playerTime(), 10);

    // A post-roll with skipPostroll counts as watched and loses its mark.
    provider->setSkipPostroll(true);
    EXPECT_FALSE(provider->streamShouldProcessAdBreak(post));
    EXPECT_FALSE(post->isUnwatched());
    // Lets a running jump finish before the next provider is tried, as the skip flag is shared
    // between them.
    settle();

    // While the start seeks to the resume time, nothing plays.
    auto c = makeConfiguration();
    c->setContentResumeTime(100);
    host = std::make_shared<MDialogHost>();
    host->playsOnLoad = false;
    makeProvider(c)->kickOffResourceLoad();
    settle();
    // The host does not play, so the start seek to the resume time is not carried out and the
    // resume stays open. During that time even an unwatched break is refused.
    EXPECT_TRUE(provider->resumeInProgress());
    EXPECT_FALSE(provider->streamShouldProcessAdBreak(stream()->adBreaks()[0]));
}

TEST_F(QOLMMDialogTest, ASeekPastAnUnwatchedBreakSnapsBackAndGoesOnAtTheTargetAfterIt) {
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({{"mid", 300, 30}}, 600));
    makeProvider();
    ASSERT_TRUE(loadAndPlay());
    advance(100);
    host->calls.clear();
    // Content 400 lies behind the 30 second break, so the player would go to stream 430. The
    // unwatched break turns it back to 300, and 430 is kept as the pending target.
    host->player->seektoContentTimeInterval(400);  // stream 430, past the break
    settle();
    // The seek's end is held back until the viewer is really at the target; it comes after the
    // forced break, just before the content starts again.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"seekStarted 100 400"}));
    EXPECT_DOUBLE_EQ(playerTime(), 300);
    EXPECT_DOUBLE_EQ(provider->pendingContentSeek(), 430);
    EXPECT_TRUE(log->contains("QOLM - Snapping back to Ad"));
    EXPECT_TRUE(log->contains("QOLM - Snapping complete"));
    // Plays the 30 second break from its start and a little more, long enough for its end to
    // trigger the seek to the pending 430 and clear it.
    advance(30.1);
    EXPECT_EQ(host->without({"quartile"}),
              (std::vector<std::string>{"seekStarted 100 400", "endContent", "slotStart pod=1", "adStart", "adEnd",
                                        "slotEnd", "seekEnded 400", "startContent"}));
    EXPECT_TRUE(log->contains("QOLM - Reseeking to content after forced ad view"));
    EXPECT_NEAR(playerTime(), 430, 0.3);
    EXPECT_DOUBLE_EQ(provider->pendingContentSeek(), 0);

    // The break was watched: the next seek past it goes straight there.
    host->calls.clear();
    // Content 450 is stream 480. The break is now watched, so start and end of the seek are both
    // reported without a stop in between.
    host->player->seektoContentTimeInterval(450);
    settle();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"seekStarted 400 450", "seekEnded 450"}));
    EXPECT_TRUE(log->contains("QOLM - Jumping OK no ad needed"));
    EXPECT_NEAR(playerTime(), 480, 0.3);

    // A target before any break: no snap.
    host->calls.clear();
    // Going back to 50 passes the break in the other direction, which forces nothing.
    host->player->seektoContentTimeInterval(50);
    settle();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"seekStarted 450 50", "seekEnded 50"}));
}

TEST_F(QOLMMDialogTest, AStreamTimeSeekSnapsBackWithAContentEndAndTheCallerMovesOn) {
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({{"mid", 300, 30}}, 600));
    makeProvider();
    ASSERT_TRUE(loadAndPlay());
    advance(100);
    host->calls.clear();
    // A request in stream time takes 450 as it is, with no ads added. It reports no seekStarted,
    // and the snap back gives the content's end itself.
    provider->seekRequestedToStreamTime(450);
    settle();
    EXPECT_EQ(host->calls, (std::vector<std::string>{"endContent"}));
    EXPECT_DOUBLE_EQ(playerTime(), 300);
    EXPECT_DOUBLE_EQ(provider->pendingContentSeek(), 450);
    // The end was already reported with the snap back, so the flag is clear and the forced break
    // does not report it a second time.
    EXPECT_FALSE(provider->contentEndPending());
    advance(30.1);
    EXPECT_EQ(host->without({"quartile"}).back(), "startContent");
    EXPECT_NEAR(playerTime(), 450, 0.3);

    // A seek past a break whose mark is clear is not turned back.
    host->calls.clear();
    // Clears the mark by hand. The mark alone decides here: the request past the break leads to no
    // snap back and the host hears nothing.
    stream()->adBreaks()[0]->setUnwatched(false);
    provider->seekRequestedToStreamTime(500);
    settle();
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(QOLMMDialogTest, AResumeStartsBeforeTheNextBreakAndMarksTheBreakBeforeItWatched) {
    // The pre-roll fills 0 to 10 and the mid-roll 310 to 340 in stream time, so content before 300
    // is shifted by 10 seconds and later content by 40.
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({{"pre", 0, 10}, {"mid", 310, 30}}, 600));
    host->playsOnLoad = false;
    makeProvider()->kickOffResourceLoad();
    settle();
    // Content 300 is stream 310, the mid-roll's start: starts 1 to 4 seconds
    // before it move to 5 seconds before, a start at it goes back over the break.
    const std::pair<double, double> cases[] = {
        {295, 305}, {296, 305}, {297, 305}, {299, 305}, {300, 275}, {200, 210}, {301, 341}, {0, 0}};
    for (const auto& [content, start] : cases) {
        SCOPED_TRACE(content);
        EXPECT_DOUBLE_EQ(provider->playerTimeAfterAdjustingForUpcomingAd(content), start);
    }

    auto c = makeConfiguration();
    c->setContentResumeTime(297);
    host = std::make_shared<MDialogHost>();
    // Made before the kick-off, so the resume notification cannot be missed and its count is for
    // this one load.
    NotificationRecorder resumed(kQOLMContentResumeOnLoadCompleted);
    makeProvider(c)->kickOffResourceLoad();
    // The flag has to be set this early, as the kit may ask about the pre-roll before the start
    // seek is done, and the break is refused for as long as it is set.
    EXPECT_TRUE(provider->resumeInProgress());  // from the stream request on
    settle();
    ASSERT_FALSE(host->items.empty());
    ASSERT_TRUE(waitForStatus(*host->items.back()));
    settle();
    EXPECT_FALSE(provider->resumeInProgress());
    EXPECT_NEAR(playerTime(), 305, 0.3);
    EXPECT_EQ(resumed.count(), 1u);
    EXPECT_EQ(host->without({"userPlay"}), (std::vector<std::string>{"loadCompleted", "startContent"}));
    // The pre-roll before the resume point is never played.
    EXPECT_FALSE(stream()->adBreaks()[0]->isUnwatched());
    EXPECT_TRUE(provider->adBreaks()[0]->playedToEnd());
    EXPECT_TRUE(log->contains("QOLM - Original seek on start - 307.0"));
    EXPECT_TRUE(log->contains("QOLM - Offset seek on start for 5sb ad - 305.0"));
    // From 305 this reaches 330, inside the mid-roll that runs until 340. The list therefore ends
    // with adStart and holds no end for the ad or its slot.
    advance(25);
    EXPECT_EQ(host->without({"userPlay", "quartile"}),
              (std::vector<std::string>{"loadCompleted", "startContent", "endContent", "slotStart pod=1", "adStart"}));
}

TEST_F(QOLMMDialogTest, AResumeSeekThatANewerSeekReplacesStillStartsTheContent) {
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({{"mid", 300, 30}}, 600));
    auto c = makeConfiguration();
    c->setContentResumeTime(100);
    NotificationRecorder resumed(kQOLMContentResumeOnLoadCompleted);
    makeProvider(c);
    provider->kickOffResourceLoad();
    settle();
    ASSERT_FALSE(host->items.empty());
    // The viewer scrubs while the start seek is still pending.
    ASSERT_TRUE(runUntil([&] {
        if (host->items.back()->status() == platform::AVPlayerItemStatus::Unknown) return false;
        return true;
    }));
    // The newer seek cancels the one to the resume time. The resume still has to end, with one
    // notification and one content start, while the player stays at the viewer's 50.
    host->player->seekToTime(platform::CMTimeMake(50, 1));
    settle();
    EXPECT_FALSE(provider->resumeInProgress());
    EXPECT_EQ(resumed.count(), 1u);
    EXPECT_EQ(host->without({"userPlay"}), (std::vector<std::string>{"loadCompleted", "startContent"}));
    EXPECT_NEAR(playerTime(), 50, 0.3);
}

TEST_F(QOLMMDialogTest, TheReseekAfterAForcedBreakReportsNothingWhenAnotherBreakIsOnAtItsEnd) {
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({{"mid", 300, 30}}, 600));
    makeProvider();
    ASSERT_TRUE(loadAndPlay());
    advance(100);
    // The snap back reports the content's end and keeps 450 as the target, which sets up the
    // reseek that the next lines disturb.
    provider->seekRequestedToStreamTime(450);
    settle();
    ASSERT_DOUBLE_EQ(provider->pendingContentSeek(), 450);
    auto forced = stream()->adBreaks()[0];
    host->calls.clear();
    // The reports are made by hand, without moving the clock, so the second break begins while the
    // seek to 450, started by the end of the first, is still under way.
    provider->streamAdBreakDidStart(forced, 30);
    provider->streamAdBreakDidEnd(forced);
    provider->streamAdBreakDidStart(std::make_shared<StitchedAdBreak>("mid", 450, 10), 10);
    settle();  // the reseek completes while that break is on
    // No startContent stands between the two slots: the content waits for the reseek, and at its
    // completion another break is on. The second break is not in the stream's list, so its count
    // begins at pod 1 too.
    EXPECT_EQ(host->without({"quartile"}), (std::vector<std::string>{"slotStart pod=1", "adStart", "adEnd", "slotEnd",
                                                                     "slotStart pod=1", "adStart"}));
    EXPECT_DOUBLE_EQ(playerTime(), 450);
}

TEST_F(QOLMMDialogTest, CleanUpStopsTheTicksAndLetsTheStreamGo) {
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({{"mid", 300, 30}}, 600));
    makeProvider();
    ASSERT_TRUE(loadAndPlay());
    advance(2);
    auto ticks = mdialogTicks().size();
    // Two seconds at four calls a second make about 8; one fewer is accepted for the start.
    EXPECT_GE(ticks, 7u);
    provider->cleanup();
    provider->cleanup();  // twice is harmless
    advance(2);
    // The clock moved another 2 seconds and the count stayed, which shows that the time observer
    // was removed and not just ignored by a finished stream.
    EXPECT_EQ(mdialogTicks().size(), ticks);
    // The stream object can still be reached after the clean-up, but it no longer points back to
    // the provider.
    EXPECT_FALSE(stream()->delegate());
    EXPECT_DOUBLE_EQ(playerTime(), 4);  // the player goes on; the provider no longer listens
}

// --- Expiry, AirPlay, snapshot, click-through ---

TEST_F(QOLMMDialogTest, AnExpiredStreamEndsTheResourceOrReattachesWithANewSession) {
    auto script = vodScript({}, 600);
    // The timeline ends the stream at 20 seconds, long before its 600 are over, so an end seen
    // here comes from the expiry and not from the item.
    script.timeline.push_back(platform::StitchedAdTimelineEvent::expiry(20));
    platform::StitchedAdSessionKit::shared()->setStreamScript(script);
    std::vector<std::string> order;
    auto token = platform::NotificationCenter::defaultCenter().addObserver(
        kQOLMMDialogStreamExpired, Value(), [&](const platform::Notification& n) {
            order.push_back(n.object.object() == provider ? "expired" : "expired by another");
        });
    makeProvider();
    ASSERT_TRUE(loadAndPlay());
    advance(21);
    order.insert(order.begin(), host->calls.begin(), host->calls.end());
    EXPECT_EQ(host->without({"userPlay"}), (std::vector<std::string>{"loadCompleted", "startContent", "endResource"}));
    EXPECT_EQ(order.back(), "expired");
    EXPECT_EQ(order[order.size() - 2], "endResource");
    EXPECT_TRUE(log->contains("QOLM - mDialog Stream Expired"));
    // The kit is told that playback is complete on expiry as well, as it is when a stream plays to
    // its natural end.
    EXPECT_EQ(KitRecorder::shared()->count(platform::kStitchedAdSessionKit, "playbackComplete"), 1u);
    auto ticks = mdialogTicks().size();
    advance(5);
    EXPECT_EQ(mdialogTicks().size(), ticks);  // the observer went with the stream

    // Reattaching: a new session and stream with new tracking data and the same visitor.
    order.clear();
    // Forgets the calls of the first part, so the two sessions counted below are the original one
    // and the one opened on reattaching.
    KitRecorder::shared()->clear();
    host = std::make_shared<MDialogHost>();
    auto c = makeConfiguration();
    c->setResumeStreamOnExpiry(true);
    makeProvider(c);
    ASSERT_TRUE(loadAndPlay());
    auto firstStream = stream();
    Value firstTracking = provider->mDialogStreamContext()->trackingData();
    // Half a second past the expiry is enough to reattach and stays well clear of the new stream's
    // own expiry, which is 20 seconds after it begins.
    advance(20.5);
    EXPECT_TRUE(log->contains("QOLM - mDialog Stream reattaching after expiry"));
    ASSERT_NE(stream(), firstStream);
    EXPECT_EQ(order, std::vector<std::string>{"expired"});
    Value secondTracking = provider->mDialogStreamContext()->trackingData();
    // The tracking data is built anew for the second request, so the dictionaries are different
    // objects, while the visitor id inside comes from the stored value and is the same.
    EXPECT_NE(secondTracking.identity(), firstTracking.identity());
    EXPECT_EQ(secondTracking["VISITOR_ID"], firstTracking["VISITOR_ID"]);
    EXPECT_EQ(KitRecorder::shared()->count(platform::kStitchedAdSessionKit, "sessionForContext"), 2u);
    auto loads = std::count(host->calls.begin(), host->calls.end(), "loadCompleted");
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "endResource"), 0);

    // A reattaching session that fails reports it, and no end follows from the expiry.
    auto failing = makeConfiguration();
    failing->setResumeStreamOnExpiry(true);
    host = std::make_shared<MDialogHost>();
    makeProvider(failing);
    ASSERT_TRUE(loadAndPlay());
    // The key is removed after the first load succeeded. Reattaching runs the set-up checks again
    // on the shared configuration, so it fails with -5003 as a first load would.
    failing->setApiKey(std::nullopt);
    stream()->expire();
    EXPECT_EQ(host->without({"userPlay"}).back(), "failed -5003 No apiKey provided to initialize mDialog");
    EXPECT_EQ(std::count(host->calls.begin(), host->calls.end(), "endResource"), 0);
}

// Expires a playing stream by hand, lets the provider attach to a second one, and then causes a
// failure there. The host must hear of it, so the second item has to be watched like the first.
TEST_F(QOLMMDialogTest, AReattachedStreamStillReportsItsFailures) {
    struct Case {
        const char* name;
        const char* reattachedManifest;
        std::function<void()> fail;
        const char* reported;
    };
    const Case cases[] = {
        {"the new item fails", "/stitched/gone.m3u8", [] {}, "failed -1002 Player item asset failed to play"},
        {"a 360 set-up fails", "/stitched/master.m3u8", [&] { provider->play360(); }, "failed -9998"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({}, 600));
        host = std::make_shared<MDialogHost>();
        auto configuration = makeConfiguration();
        configuration->setResumeStreamOnExpiry(true);
        makeProvider(configuration);
        ASSERT_TRUE(loadAndPlay());
        auto reattached = vodScript({}, 600);
        reattached.manifestURL = server.url(c.reattachedManifest);
        // Replaced after the first stream is playing, so that one keeps its good manifest and the
        // new address applies from the reattachment on.
        platform::StitchedAdSessionKit::shared()->setStreamScript(reattached);
        stream()->expire();
        settle();
        // The second item proves that the reattachment took place; otherwise a failure below could
        // belong to the first stream.
        ASSERT_EQ(host->items.size(), 2u);
        ASSERT_TRUE(waitForStatus(*host->items.back()));
        settle();
        c.fail();
        // Play and content start calls are left out because they can surround the failure, which
        // is expected as the last of the remaining calls.
        auto calls = host->without({"userPlay", "startContent"});
        ASSERT_FALSE(calls.empty());
        EXPECT_EQ(calls.back().rfind(c.reported, 0), 0u) << calls.back();
    }
}

TEST_F(QOLMMDialogTest, ContentThatArrivesAfterTheCleanUpOpensNoSessionAndNoStream) {
    server.get("/smil/G-42", Reply::fixture("qolm/smil/episode.smil", "application/smil+xml"));
    auto c = makeConfiguration();
    c->setPid("G-42");
    c->setMultiBitRateURLString(server.url("/smil/$PID$"));
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({}, 600));
    makeProvider(c);
    provider->kickOffResourceLoad();
    // Comes before the server's answer is handled. The content load is not stopped by it and still
    // fills the model, so the provider itself has to notice on arrival that it was cleaned up.
    provider->cleanup();
    ASSERT_TRUE(runUntil([&] { return provider->platformResourceProvider()->model() != nullptr; }));
    settle();
    advance(2);
    EXPECT_FALSE(provider->mDialogSession());
    EXPECT_FALSE(stream());
    // No session is requested, no playhead time is sent and the host hears nothing, neither
    // success nor failure.
    EXPECT_EQ(KitRecorder::shared()->count(platform::kStitchedAdSessionKit, "sessionForContext"), 0u);
    EXPECT_TRUE(mdialogTicks().empty());
    EXPECT_TRUE(host->calls.empty());
}

TEST_F(QOLMMDialogTest, AResumeTimeThatIsNotFiniteStartsAtTheBeginning) {
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({{"mid", 300, 30}}, 600));
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    // Infinity, negative infinity and a value that is not a number each get a new host, so one
    // round's calls do not count for the next.
    for (double resumeTime : {kInfinity, -kInfinity, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(resumeTime);
        host = std::make_shared<MDialogHost>();
        auto c = makeConfiguration();
        c->setContentResumeTime(resumeTime);
        NotificationRecorder resumed(kQOLMContentResumeOnLoadCompleted);
        makeProvider(c)->kickOffResourceLoad();
        // Such a time is dropped before the resume begins: the flag is not set even right after
        // the kick-off, and no resume notification follows.
        EXPECT_FALSE(provider->resumeInProgress());
        settle();
        ASSERT_FALSE(host->items.empty());
        ASSERT_TRUE(waitForStatus(*host->items.back()));
        settle();
        EXPECT_EQ(resumed.count(), 0u);
        EXPECT_NEAR(playerTime(), 0, 0.3);
        EXPECT_EQ(host->without({"userPlay"}), (std::vector<std::string>{"loadCompleted", "startContent"}));
    }
}

TEST_F(QOLMMDialogTest, OverAirPlayAJumpOverAnUnwatchedBreakTurnsBackAndContentGoesOnAfterIt) {
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({{"mid", 300, 30}}, 600));
    auto c = makeConfiguration();
    c->setPreventAdSkippingOnAirPlay(true);
    makeProvider(c);
    ASSERT_TRUE(loadAndPlay());
    // Turning back needs both parts, the option in the configuration and external playback on the
    // player.
    platform::MediaTestDriver::setExternalPlaybackActive(*host->player, true);
    advance(100);
    host->calls.clear();
    // Seeks on the player directly, past the provider's own seek requests, so the provider can
    // learn of it just from the jump in the player's time.
    host->player->seekToTime(platform::CMTimeMake(400, 1));  // the AirPlay device jumps
    settle();
    advance(0.5);
    EXPECT_TRUE(log->contains("QOLM - Airplay Seek to 400."));
    EXPECT_NEAR(playerTime(), 300, 0.6);
    // Unlike a seek made in the app, this one leaves no pending target, so playback goes on right
    // behind the break instead of jumping to 400.
    EXPECT_DOUBLE_EQ(provider->pendingContentSeek(), 0);
    // From the break's start at 300, 0.5 and 30.5 seconds of playing lead to 331, one second
    // beyond the break's end.
    advance(30.5);
    EXPECT_EQ(host->without({"quartile"}),
              (std::vector<std::string>{"endContent", "slotStart pod=1", "adStart", "adEnd", "slotEnd", "startContent"}));
    EXPECT_NEAR(playerTime(), 331, 0.6);  // after the break, not at 400

    // A jump that starts inside a break returns to its start, marked or not.
    stream()->adBreaks()[0]->setUnwatched(true);
    host->player->seekToTime(platform::CMTimeMake(310, 1));
    settle();
    advance(0.5);
    ASSERT_TRUE(provider->currentAd());
    // With the mark cleared, the return to 300 must come from the break that timeJumpStarted
    // remembered. The order counts: start of the jump while the break is on, then the seek, then
    // timeJumpEnded.
    stream()->adBreaks()[0]->setUnwatched(false);
    provider->timeJumpStarted();
    EXPECT_TRUE(log->contains("QOLM - Setting ad break for jump"));
    host->player->seekToTime(platform::CMTimeMake(500, 1));
    settle();
    provider->timeJumpEnded();
    settle();
    EXPECT_NEAR(playerTime(), 300, 0.3);
    // Turning back also sets the mark again, so the break is due once more.
    EXPECT_TRUE(stream()->adBreaks()[0]->isUnwatched());
}

TEST_F(QOLMMDialogTest, OnTheDevicesOwnScreenOrAtFastForwardNothingTurnsBack) {
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({{"mid", 300, 30}}, 600));
    auto c = makeConfiguration();
    c->setPreventAdSkippingOnAirPlay(true);
    makeProvider(c);
    ASSERT_TRUE(loadAndPlay());
    advance(100);
    // The player plays on its own screen, so the option has no effect: the jump stands and one
    // more second leads to 401.
    host->player->seekToTime(platform::CMTimeMake(400, 1));
    settle();
    advance(1);
    EXPECT_NEAR(playerTime(), 401, 0.3);
    EXPECT_FALSE(log->contains("QOLM - Airplay Seek to"));
    // Calling the end of a jump directly must not start a seek either, since no break was
    // remembered for it.
    provider->timeJumpEnded();
    EXPECT_FALSE(log->contains("QOLM - Seeking now to stream time"));

    // At fast forward the jump check does not run, even over AirPlay.
    platform::MediaTestDriver::setExternalPlaybackActive(*host->player, true);
    // External playback is on now, which would turn the jump back at normal speed; the rate of 2
    // is the one thing that prevents the check.
    host->player->setRate(2);
    host->player->seekToTime(platform::CMTimeMake(500, 1));
    settle();
    advance(1);
    EXPECT_FALSE(log->contains("QOLM - Airplay Seek to"));
}

TEST_F(QOLMMDialogTest, TheSnapshotCarriesTheSessionFieldsAndTheConfigurationsAssetKeyOnly) {
    auto script = vodScript({{"pre", 0, 10}, {"mid", 300, 30}}, 600);
    script.activityURL = "https://sam.test/activity/1";
    script.castCustomData = Value::dictionary({{"assetKey", Value("asset-1")}});
    platform::StitchedAdSessionKit::shared()->setStreamScript(script);

    // Before the stream: the configuration's fields, no stream fields.
    makeProvider();
    auto model = std::make_shared<QOLMPlatformModel>();
    model->setMPXRefID("platform-ref");
    // Given in content time. With the pre-roll's 10 and the mid-roll's 30 seconds before it, the
    // snapshot shows it in stream time as 500 + 40 = 540.
    model->setEndCreditsChapterTime(500);
    provider->platformResourceProvider()->setModel(model);
    QOLMSnapshot before;
    // Before a stream exists the kit's fields have to stay none, so a reader can tell no data yet
    // from an empty result.
    provider->applyModelToSnapshot(before);
    EXPECT_EQ(before.mDialogApiKey(), "api-key-0001");
    EXPECT_EQ(before.mPXRefID(), "asset-1");
    EXPECT_TRUE(before.mDialogCastCustomData().isNone());
    EXPECT_TRUE(before.mDialogTrackingData().isNone());
    EXPECT_FALSE(before.mDialogAssetURLString());
    EXPECT_TRUE(before.adCuePoints().isNone());

    host->playsOnLoad = false;
    provider->kickOffResourceLoad();
    settle();
    QOLMSnapshot snapshot;
    provider->applyModelToSnapshot(snapshot);
    EXPECT_EQ(snapshot.mDialogApiKey(), "api-key-0001");
    EXPECT_EQ(snapshot.mDialogiPhoneAppKey(), "phone-app-key");
    EXPECT_EQ(snapshot.mDialogiPadAppKey(), "pad-app-key");
    EXPECT_EQ(snapshot.mDialogSubdomain(), "ztrnews");
    // No selection was made, so the default 0 appears as the normal manifest, in line with the
    // master.m3u8 address below.
    EXPECT_EQ(snapshot.mDialogManifestSelection(), QOLMMDialogVideoManifest::normal);
    EXPECT_EQ(snapshot.mDialogAssetURLString(), server.url("/stitched/master.m3u8"));
    // Cue points are content times: the mid-roll at stream 300 comes after 10 seconds of pre-roll
    // and is listed at 290.
    EXPECT_EQ(snapshot.adCuePoints(), Value::array({Value(0.0), Value(290.0)}));
    EXPECT_EQ(snapshot.adInterstitials().count(), 2u);
    EXPECT_EQ(snapshot.mDialogCastCustomData(), script.castCustomData);
    EXPECT_EQ(snapshot.mDialogSAMURL(), Value::urlWithString("https://sam.test/activity/1"));
    EXPECT_EQ(snapshot.mDialogTrackingData(), provider->mDialogStreamContext()->trackingData());
    // Equal content in a different object: the snapshot has its own copy, so later changes to the
    // request's data do not reach it.
    EXPECT_NE(snapshot.mDialogTrackingData().identity(), provider->mDialogStreamContext()->trackingData().identity());
    EXPECT_EQ(snapshot.mDialogAdDecisionServerData(), provider->mDialogStreamContext()->adDecisionServerData());
    EXPECT_DOUBLE_EQ(snapshot.endCreditsChapterTimeInStreamTime(), 540);
    EXPECT_EQ(snapshot.platformModel(), model);

    // Only the configuration's asset key, even when the content has one.
    auto c = makeConfiguration();
    c->setMPXRefID(std::nullopt);
    makeProvider(c);
    provider->platformResourceProvider()->setModel(model);
    QOLMSnapshot withoutKey;
    provider->applyModelToSnapshot(withoutKey);
    // The content's platform-ref is not used as a fallback here, although a load would request the
    // stream with the content's key.
    EXPECT_FALSE(withoutKey.mPXRefID());
    EXPECT_EQ(withoutKey.description().find("api-key-0001"), std::string::npos);
}

// Supplies the overlay view for ad clicks and counts the requests. It hands out the same view each
// time, so the test can open and close the one the stream holds.
class MDialogClickThroughHost : public QOLMMDialogResourceProviderAdClickThruDelegate {
public:
    std::shared_ptr<platform::StitchedAdOverlayView> adClickThroViewForMDialogResourceProvider(
        QOLMMDialogResourceProvider&) override {
        ++asked;
        return view;
    }
    std::shared_ptr<platform::StitchedAdOverlayView> view = std::make_shared<platform::StitchedAdOverlayView>();
    int asked = 0;
};

TEST_F(QOLMMDialogTest, TheClickThroughViewPausesAndPlaysTheVideoAsTheViewersRequests) {
    platform::StitchedAdSessionKit::shared()->setStreamScript(vodScript({}, 600));
    auto clickThrough = std::make_shared<MDialogClickThroughHost>();
    makeProvider();
    // Has to be set before loading, since the view is requested once during the load and handed to
    // the stream then.
    provider->setAdClickThuDelegate(clickThrough);
    ASSERT_TRUE(loadAndPlay());
    EXPECT_EQ(clickThrough->asked, 1);
    ASSERT_EQ(stream()->overlayContainerView(), clickThrough->view);
    // Loading and playing has already put calls in the list, so it is emptied to leave just those
    // caused by the click-through.
    host->calls.clear();
    // Opening the page pauses the player and closing it starts it again. Both go through the host
    // as userPause and userPlay, like a viewer's own requests.
    clickThrough->view->openClickThrough();
    EXPECT_EQ(host->player->rate(), 0.0f);
    clickThrough->view->closeClickThrough();
    EXPECT_EQ(host->player->rate(), 1.0f);
    EXPECT_EQ(host->calls, (std::vector<std::string>{"userPause", "userPlay"}));
}

TEST_F(QOLMMDialogTest, ALiveStreamHandsTextKeyedID3MetadataToTheKitUntilCleanedUp) {
    auto script = vodScript({}, std::numeric_limits<double>::infinity());
    script.type = "live";
    platform::StitchedAdSessionKit::shared()->setStreamScript(script);
    host->playsOnLoad = false;
    makeProvider()->kickOffResourceLoad();
    settle();
    // Posts without a sending object and with the items under the metadata key, which is the form
    // in which the provider takes them from the notification.
    auto post = [](Value items) {
        platform::NotificationCenter::defaultCenter().post(
            kQOLMPlayerItemTimedMetadataNotification, Value(),
            Value::dictionary({{kQOLMPlayerItemTimedMetadataNotificationKey, items}}));
    };
    // The items are gathered into one dictionary and one call. TXXX occurs twice and the later
    // value, second, wins; the item with the number 42 as its key is left out because the
    // dictionary is keyed by text.
    post(Value::array({Value(platform::AVMetadataItem::make("org.id3", Value("TXXX"), Value("first"))),
                       Value(platform::AVMetadataItem::make("org.id3", Value(42), Value("numeric key"))),
                       Value(platform::AVMetadataItem::make("org.id3", Value("TXXX"), Value("second"))),
                       Value(platform::AVMetadataItem::make("org.id3", Value("PRIV"), Value("private")))}));
    // A payload that is no list is ignored and makes no call, not even with an empty dictionary,
    // so the count stays at 1.
    post(Value("not a list"));
    auto calls = KitRecorder::shared()->calls(platform::kStitchedAdSessionKit, "timedID3Metadata");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments[0],
              Value::dictionary({{"TXXX", Value("second")}, {"PRIV", Value("private")}}));
    provider->cleanup();
    // After the clean-up the same kind of notification no longer reaches the kit; the count of 1
    // is still the call made before.
    post(Value::array({Value(platform::AVMetadataItem::make("org.id3", Value("TXXX"), Value("late")))}));
    EXPECT_EQ(KitRecorder::shared()->count(platform::kStitchedAdSessionKit, "timedID3Metadata"), 1u);
    EXPECT_FALSE(stream()->delegate());
}

}  // namespace
}  // namespace ztr::test
