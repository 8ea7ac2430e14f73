/*
 * Follows one provider from its kick-off to the stream it hands over, without a playlist manager.
 * The fixture installs a scripted kit and a delegate that supplies the player and the shared
 * loader, and the delegate's single list of calls shows the order of events. Answers for a stream
 * request have to be scripted before the kick-off, because the request is made during it unless a
 * platform load comes first. Tests then read the request from the loader, or let the scripted
 * answer arrive with settle or advance and look at the provider's state.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMPlayer.h"
#include "QOLMSnapshot.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "tests/qolm/QOLMDAITestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

// A provider's delegate without a playlist manager: it hands out a player and
// (when given one) the shared loader, and writes down everything in one list
// with the provider's load kick-offs.
class DAISetUpDelegate : public RecordingProviderDelegate {
public:
    // The question is written down before the answer, so it shows in the list even when there is
    // no loader to give.
    std::shared_ptr<platform::IMAAdsLoader> imaAdsLoaderForResourceProvider(const Provider&) override {
        calls.push_back("loader?");
        return loader;
    }
    // Uses its own wording, so that an ad loading error cannot be mistaken for the "failed"
    // entries of a playback failure.
    void didEncounterErrorLoadingAd(const Provider&, const platform::ErrorPtr& error) override {
        calls.push_back("loadAdError " + std::to_string(error->code()) + " " + error->localizedDescription());
    }
    // The base class records the text of the failure. The provider is kept as well, because the
    // text does not tell whether the outer provider or its inner platform provider reported it.
    void playbackFailedWithError(const Provider& provider, const platform::ErrorPtr& error) override {
        RecordingProviderDelegate::playbackFailedWithError(provider, error);
        failedProviders.push_back(provider);
    }
    // Left null to play a delegate that has no shared loader.
    std::shared_ptr<platform::IMAAdsLoader> loader;
    std::vector<Provider> failedProviders;
};

class QOLMDAISetUpTest : public QOLMPlaybackTest {
protected:
    // The order matters: the loader comes from the scripted kit, and the delegate needs both its
    // player and its loader before a test kicks off a provider. The observer names no sender, so
    // it also hears the kick-off of an inner platform provider.
    void SetUp() override {
        QOLMPlaybackTest::SetUp();
        kit = std::make_shared<platform::ImaStreamScriptedKit>();
        platform::IMAKit::install(kit);
        delegate->player = std::make_shared<QOLMPlayer>();
        delegate->loader = kit->makeAdsLoader(std::make_shared<platform::IMASettings>());
        kicked = platform::NotificationCenter::defaultCenter().addObserver(
            kQOLMReourceLoadKickedOff, Value(), [this](const platform::Notification&) { delegate->calls.push_back("kickedOff"); });
    }
    // Drops the observer first, since its callback uses this fixture, then takes the kit out of
    // its global place so that the next test does not find it.
    void TearDown() override {
        kicked.reset();
        platform::IMAKit::install(nullptr);
        QOLMPlaybackTest::TearDown();
    }
    // The delegate must be set before the kick-off, which asks it for the loader before returning.
    // Tests that check the calls right after this function rely on that.
    std::shared_ptr<QOLMDAIResourceProvider> kickOff(std::shared_ptr<QOLMDAIResourceConfiguration> configuration) {
        auto provider = QOLMDAIResourceProvider::create(std::move(configuration));
        provider->setDelegate(delegate);
        provider->kickOffResourceLoad();
        return provider;
    }
    // The cast is unchecked and holds because SetUp makes the loader with the scripted kit. While
    // a test has set the delegate's loader to null, this returns null too.
    std::shared_ptr<platform::ImaStreamScriptedLoader> sharedLoader() {
        return std::static_pointer_cast<platform::ImaStreamScriptedLoader>(delegate->loader);
    }
    // The custom parameter string of the last stream request, as a set of pairs.
    std::set<std::string> customPairs() {
        std::set<std::string> pairs;
        auto requests = sharedLoader()->streamRequests();
        if (requests.empty()) return pairs;
        std::string text = requests.back()->adTagParameters()[platform::kIMAStreamParamCustomParameters].stringValue();
        std::size_t start = 0;
        // Runs one step past the last character so that the final pair is stored too. For
        // "k=v&vid=vid-1" the first pair is cut at index 3 and the second at 13, the length. A
        // stray "&" at either end would leave an empty piece in the set, which is how a missing
        // trim shows up.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            if (i < text.size() && text[i] != '&') continue;
            pairs.insert(text.substr(start, i - start));
            start = i + 1;
        }
        return pairs;
    }

    std::shared_ptr<platform::ImaStreamScriptedKit> kit;
    std::shared_ptr<DAISetUpDelegate> delegate = std::make_shared<DAISetUpDelegate>();
    platform::ObserverToken kicked;
};

class DAISetUpViewHost : public QOLMDAIResourceProviderViewDelegate {
public:
    // Returns the same view for each question, so a test can compare it by identity.
    std::shared_ptr<platform::UIView> viewForDAIResourceProvider(QOLMDAIResourceProvider&) override { return view; }
    std::shared_ptr<platform::UIView> view = std::make_shared<platform::UIView>();
};

// Each flag decides whether one value is set at all. A false flag leaves the value absent, which
// is what the provider's checks look for, and not empty.
std::shared_ptr<QOLMDAIResourceConfiguration> daiSetUpConfiguration(bool key, bool video, bool contentSource, bool live) {
    auto c = std::make_shared<QOLMDAIResourceConfiguration>();
    if (key) c->setApiKey("dai-key-1");
    if (video) c->setMediaAssetId("vid-1");
    if (contentSource) c->setVodContentSourceID("cms-1");
    c->setLive(live);
    return c;
}

TEST_F(QOLMDAISetUpTest, ARecordFromScratchHasItsDefaultsAndKeepsCopies) {
    QOLMDAIResourceConfiguration c;
    EXPECT_TRUE(c.showAdCountdown());
    EXPECT_FALSE(c.usePerAdLoader());
    EXPECT_EQ(c.preferredAdBitrate(), 0);
    // Reads the values by property name and not through their getters, and expects none instead of
    // an empty string.
    for (const char* key : {"vodContentSourceID", "apiKey", "daiOt", "daiOv", "sz", "descriptionUrl", "iu", "tfcd",
                            "customParamsDict", "appId"})
        EXPECT_TRUE(c.valueForKey(key).isNone()) << key;
    EXPECT_EQ(c.multiBitRateURLString(), QOLMPlatformResourceConfiguration::defaultPlatformCallURLString());
    EXPECT_FALSE(c.pid());
    // The order of the names counts here. Values such as pid and ppid can be set on this record as
    // well but are not in its list of declared names.
    EXPECT_EQ(c.declaredPropertyNames(),
              (std::vector<std::string>{"preferredAdBitrate", "vodContentSourceID", "apiKey", "daiOt", "daiOv", "sz",
                                        "descriptionUrl", "iu", "tfcd", "customParamsDict", "showAdCountdown", "appId",
                                        "usePerAdLoader"}));
    Value custom = Value::dictionary({{"k", Value("v")}});
    c.setCustomParamsDict(custom);
    // Changing the caller's dictionary afterwards must not reach the record: it still holds "v"
    // for "k".
    custom.set("k", Value("changed"));
    EXPECT_EQ(c.customParamsDict()["k"], Value("v"));
    // Setting by name and reading through the getter must use the same stored value.
    c.setValueForKey("apiKey", Value("key"));
    EXPECT_EQ(c.apiKey(), "key");
}

TEST_F(QOLMDAISetUpTest, TheChecksRunInOrderAndOnlyAFullRecordIsRequested) {
    struct Case {
        const char* name;
        std::shared_ptr<QOLMDAIResourceConfiguration> configuration;
        std::vector<std::string> calls;
    };
    // A record that fails a check ends with its error and never gets as far as asking for a
    // loader. The content source matters for VOD only: a live record without one goes through.
    const Case cases[] = {
        {"no key", daiSetUpConfiguration(false, true, true, false),
         {"kickedOff", "failed -6000 No API Key provided to initialize DAI"}},
        {"no key, live", daiSetUpConfiguration(false, true, false, true),
         {"kickedOff", "failed -6000 No API Key provided to initialize DAI"}},
        {"no video id", daiSetUpConfiguration(true, false, true, false),
         {"kickedOff", "failed -6001 No Asset key/VOD Id provided to initialize DAI"}},
        {"vod without content source", daiSetUpConfiguration(true, true, false, false),
         {"kickedOff", "failed -6002 No Content Source ID (CMS Id) provided to initialize DAI for VOD"}},
        {"live without content source", daiSetUpConfiguration(true, true, false, true), {"kickedOff", "loader?"}},
        {"vod", daiSetUpConfiguration(true, true, true, false), {"kickedOff", "loader?"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->calls.clear();
        // The shared loader lives through all the cases and keeps its earlier requests, so the
        // growth is checked and not the total.
        std::size_t before = sharedLoader()->streamRequests().size();
        auto provider = kickOff(c.configuration);
        EXPECT_EQ(delegate->calls, c.calls);
        // Whether a request is due follows from the expected list itself: only a record that
        // passes the checks ends with the question for a loader.
        bool requested = c.calls.back() == "loader?";
        ASSERT_EQ(sharedLoader()->streamRequests().size(), before + (requested ? 1 : 0));
        if (!requested) {
            EXPECT_FALSE(provider->videoDisplay());  // no kit object at all
            EXPECT_FALSE(provider->adsLoader());
            continue;
        }
        auto request = sharedLoader()->streamRequests().back();
        EXPECT_EQ(request->apiKey(), "dai-key-1");
        EXPECT_EQ(request->videoDisplay(), provider->videoDisplay());
        EXPECT_EQ(provider->videoDisplay()->daiDelegate(), provider);
        // The two kinds of request carry the same media id under different names: the asset key
        // for live, the video id for VOD. Only the VOD request has a content source besides. The
        // casts prove which kind was made.
        if (c.configuration->live()) {
            auto live = std::dynamic_pointer_cast<platform::IMALiveStreamRequest>(request);
            ASSERT_TRUE(live);
            EXPECT_EQ(live->assetKey(), "vid-1");
        } else {
            auto vod = std::dynamic_pointer_cast<platform::IMAVODStreamRequest>(request);
            ASSERT_TRUE(vod);
            EXPECT_EQ(vod->contentSourceID(), "cms-1");
            EXPECT_EQ(vod->videoID(), "vid-1");
        }
    }
    // The kit's record of the request keeps the key out.
    auto recorded = platform::KitRecorder::shared()->calls("IMA", "requestStreamWithRequest");
    // Without this check the loops below would pass on an empty record.
    ASSERT_FALSE(recorded.empty());
    for (const auto& call : recorded)
        for (const auto& argument : call.arguments) EXPECT_EQ(argument.description().find("dai-key-1"), std::string::npos);
    EXPECT_FALSE(log->contains("dai-key-1"));
}

TEST_F(QOLMDAISetUpTest, WithAPidThePlatformLoadComesFirstAndItsFailureIsTheDAIProviders) {
    // The provider fills the pid into the address, so "p-ok" leads to this reply. The guid of its
    // ref element is what later comes back as the video id.
    server.get("/smil/p-ok", Reply::xml("<smil xmlns=\"http://www.w3.org/2005/SMIL21/Language\"><head/><body><seq>"
                                        "<ref src=\"" + server.url("/short.m3u8") +
                                        "\" title=\"Harbour\" dur=\"4000\" guid=\"ref-77\"/></seq></body></smil>"));
    server.get("/smil/p-bad", Reply::withStatus(404));
    for (const char* pid : {"p-ok", "p-bad"}) {
        SCOPED_TRACE(pid);
        delegate->calls.clear();
        // The record has no media id. That would end in error -6001 if the checks ran before the
        // platform load had supplied one.
        auto configuration = daiSetUpConfiguration(true, false, true, false);
        configuration->setMultiBitRateURLString(server.url("/smil/$PID$?format=SMIL"));
        configuration->setPid(pid);
        auto provider = kickOff(configuration);
        // Ours first, then the inner provider's; nothing is requested yet.
        EXPECT_EQ(delegate->calls, (std::vector<std::string>{"kickedOff", "kickedOff"}));
        // The first two entries are there at once. Anything beyond them comes from the answer of
        // the server.
        ASSERT_TRUE(runUntil([&] { return delegate->calls.size() > 2; }));
        if (std::string(pid) == "p-ok") {
            EXPECT_EQ(delegate->calls[2], "loader?");
            EXPECT_TRUE(customPairs().count("vid=ref-77"));  // the platform model's reference id
        } else {
            // The list of failed providers is not cleared between the rounds, so a single entry
            // also shows that the successful load reported no failure.
            ASSERT_EQ(delegate->failedProviders.size(), 1u);
            // The inner provider's failure is passed on under the outer provider's name, the only
            // one the delegate's owner knows.
            EXPECT_EQ(delegate->failedProviders[0], provider);
            // Searching backwards from position 0 can match only at the start, so this is a test
            // for the prefix.
            EXPECT_EQ(delegate->calls.back().rfind("failed ", 0), 0u);
        }
    }
}

TEST_F(QOLMDAISetUpTest, TheCustomParameterStringMergesConfiguredAndProviderPairs) {
    struct Case {
        const char* name;
        std::function<void(QOLMDAIResourceConfiguration&)> configure;
        std::set<std::string> pairs;
    };
    // Each case begins with a complete VOD record, so "vid=vid-1" is in all the results. Escaping
    // covers the separators only: "x&y=z" becomes "x%26y%3Dz", while the percent sign in "50% off"
    // stays as it is.
    const Case cases[] = {
        {"video id alone", [](auto&) {}, {"vid=vid-1"}},
        {"values escape & and = only",
         [](auto& c) { c.setCustomParamsDict(Value::dictionary({{"k", Value("x&y=z")}, {"pct", Value("50% off")}})); },
         {"k=x%26y%3Dz", "pct=50% off", "vid=vid-1"}},
        {"provider keys override when present",
         [](auto& c) {
             // The gender replaces "ge" and the media id replaces "vid". No age group is set, so
             // the configured "gr" survives. The number under "n" yields no pair at all, because
             // its value is not a string.
             c.setCustomParamsDict(Value::dictionary({{"ge", Value("m")},
                                                      {"gr", Value("old")},
                                                      {"vid", Value("other")},
                                                      {"show", Value("kept")},
                                                      {"n", Value(3)}}));
             c.setUserGender("f");
             c.setAppId("app-9");
         },
         {"ge=f", "gr=old", "vid=vid-1", "show=kept", "appid=app-9"}},
        {"the bucket and the user's ids",
         [](auto& c) {
             // The bucket's entries are merged in under their own keys, and the age group is sent
             // as "gr".
             c.setSubscriptionStatusBucket(Value::dictionary({{"sub", Value("gold")}}));
             c.setPpid("pp-1");
             c.setVguid("vg-1");
             c.setUserAgeGroup("25-34");
         },
         {"sub=gold", "ppid=pp-1", "vguid=vg-1", "gr=25-34", "vid=vid-1"}},
        {"leading and trailing & trimmed", [](auto& c) { c.setCustomParamsDict(Value::dictionary({{"&lead", Value("1")}})); },
         {"lead=1", "vid=vid-1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto configuration = daiSetUpConfiguration(true, true, true, false);
        c.configure(*configuration);
        // The provider is not kept. Its request can still be read afterwards, because the shared
        // loader holds on to it.
        kickOff(configuration);
        EXPECT_EQ(customPairs(), c.pairs);
    }
}

TEST_F(QOLMDAISetUpTest, TopLevelAdTagParametersComeFromTheRecord) {
    auto configuration = daiSetUpConfiguration(true, true, true, false);
    configuration->setDaiOt("ot-1");
    configuration->setDaiOv("ov-1");
    configuration->setTfcd("1");
    configuration->setIu("/123/news");
    configuration->setSz("640x480");
    configuration->setDescriptionUrl("https://news.test/v");
    configuration->setPpid("pp-1");
    kickOff(configuration);
    Value params = sharedLoader()->streamRequests().back()->adTagParameters();
    // Compares the whole dictionary, so an additional key would fail too. The ppid is sent twice,
    // as a parameter of its own and inside the custom string.
    EXPECT_EQ(params, Value::dictionary({{platform::kIMAStreamParamOrderType, Value("ot-1")},
                                         {platform::kIMAStreamParamOrderVariant, Value("ov-1")},
                                         {platform::kIMAStreamParamChildDirectedTreatment, Value("1")},
                                         {platform::kIMAStreamParamAdUnit, Value("/123/news")},
                                         {"ppid", Value("pp-1")},
                                         {"sz", Value("640x480")},
                                         {platform::kIMAStreamParamDescriptionURL, Value("https://news.test/v")},
                                         {platform::kIMAStreamParamCustomParameters, Value("ppid=pp-1&vid=vid-1")}}));
}

TEST_F(QOLMDAISetUpTest, TheLoaderIsOwnOrSharedAndWithoutOneNothingIsRequested) {
    struct Case {
        const char* name;
        bool perAdLoader;
        bool kitPresent;
        bool sharedLoaderGiven;
        const char* logLine;
        bool requested;
    };
    // A loader of its own needs the kit but not the delegate, and the shared one needs the
    // delegate's answer. The last two cases take away just the source that is needed, and the log
    // line about the choice appears all the same.
    const Case cases[] = {
        {"own", true, true, true, "Using unique DAI Ads loader for each video call", true},
        {"shared", false, true, true, "Using shared DAI Ads loader for each video call", true},
        {"no shared loader", false, true, false, "Using shared DAI Ads loader for each video call", false},
        {"own without the kit", true, false, true, "Using unique DAI Ads loader for each video call", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log->clear();
        delegate->calls.clear();
        // Kept so that the end of the round can put it back. The later cases need both the loader
        // and the kit again.
        auto shared = delegate->loader;
        if (!c.sharedLoaderGiven) delegate->loader = nullptr;
        platform::IMAKit::install(c.kitPresent ? std::shared_ptr<platform::IMAKit>(kit) : nullptr);
        std::size_t loadersBefore = kit->loaders().size();
        auto configuration = daiSetUpConfiguration(true, true, true, false);
        configuration->setUsePerAdLoader(c.perAdLoader);
        configuration->setPpid("pp-1");
        auto provider = kickOff(configuration);
        EXPECT_TRUE(log->contains(c.logLine));
        EXPECT_EQ(provider->adsLoader() != nullptr, c.requested);
        // The new loader has to be the provider's, and it must carry the settings from the record:
        // the ppid is given to the kit when the loader is made and not only with the request.
        if (c.perAdLoader && c.kitPresent) {
            ASSERT_EQ(kit->loaders().size(), loadersBefore + 1);
            EXPECT_EQ(provider->adsLoader(), kit->loaders().back());
            EXPECT_EQ(kit->loaders().back()->settings()->ppid(), "pp-1");
            EXPECT_EQ(kit->loaders().back()->settings()->language(), "en");
            EXPECT_EQ(kit->loaders().back()->streamRequests().size(), 1u);
        }
        if (!c.requested) {
            EXPECT_TRUE(log->contains("No DAI Ads loader"));
            settle();
            // A minute of test time shows that no delayed error follows. With a loader of its own
            // the last entry is still the kick-off, so the delegate was not even asked for the
            // shared one.
            advance(60);
            // It waits: no callback at all.
            EXPECT_EQ(delegate->calls.back(), c.perAdLoader ? "kickedOff" : "loader?");
        }
        delegate->loader = shared;
        platform::IMAKit::install(kit);
    }
}

// The kit's code 1009 ends up inside the message, and the error itself gets code 113. It arrives
// as an ad loading error, so the list has no playback failure.
TEST_F(QOLMDAISetUpTest, AKitFailureIsAnAdLoadingErrorOfTheProvider) {
    platform::KitScript::shared()->script(
        "IMA", "requestStreamWithRequest",
        platform::KitAnswer::failure(platform::makeError("kit", 1009, "Stream request rejected"), 0.5));
    auto provider = kickOff(daiSetUpConfiguration(true, true, true, false));
    // Moves the clock by exactly the delay of the scripted answer.
    advance(0.5);
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{
                                   "kickedOff", "loader?", "loadAdError 113 DAI AdsLoader failed with 1009 : Stream request rejected"}));
    EXPECT_FALSE(provider->adModel());
}

TEST_F(QOLMDAISetUpTest, TheStreamIsHandedOverOnceAndLaterPlayRequestsResume) {
    auto stream = std::make_shared<platform::ImaScriptedStream>();
    stream->url = "https://cdn.test/dai/master.m3u8";
    platform::KitScript::shared()->script("IMA", "requestStreamWithRequest",
                                          platform::KitAnswer::success(Value(stream)));
    auto configuration = daiSetUpConfiguration(true, true, true, false);
    configuration->setShowAdCountdown(false);
    // Larger than a 32-bit signed integer can hold, so the settings must end up with the maximum,
    // 2147483647, and not with a wrapped value.
    configuration->setPreferredAdBitrate(5'000'000'000LL);
    auto host = std::make_shared<DAISetUpViewHost>();
    auto provider = QOLMDAIResourceProvider::create(configuration);
    provider->setDelegate(delegate);
    // Has to be set before the kick-off, which builds the ad display container around the host's
    // view.
    provider->setViewDelegate(host);
    provider->kickOffResourceLoad();
    // The ads show over the host's view.
    ASSERT_TRUE(provider->adDisplayContainer());
    EXPECT_EQ(provider->adDisplayContainer()->adContainer(), host->view);
    EXPECT_EQ(provider->adDisplayContainer()->companionSlots(), Value::array());
    settle();
    EXPECT_EQ(delegate->calls, (std::vector<std::string>{"kickedOff", "loader?", "loadCompleted"}));
    EXPECT_EQ(provider->assetURLString(), "https://cdn.test/dai/master.m3u8");
    EXPECT_EQ(provider->resolvedContentURLString(), "https://cdn.test/dai/master.m3u8");
    EXPECT_EQ(provider->assetType(), "m3u8");
    ASSERT_TRUE(provider->resourcePlayerItem());
    EXPECT_EQ(provider->resourcePlayerItem()->delegate(), provider);
    // Rendering settings: attribution only, the bitrate clamped to what the kit takes.
    ASSERT_TRUE(provider->adsRenderingSettings());
    EXPECT_EQ(provider->adsRenderingSettings()->uiElements(), std::vector<int>{0});
    EXPECT_EQ(provider->adsRenderingSettings()->bitrate(), 2147483647);
    EXPECT_EQ(provider->adsRenderingSettings()->webOpenerDelegate(), provider);
    // A click-through controller set later reaches the settings too.
    auto controller = std::make_shared<platform::UIViewController>();
    // The settings already exist at this point, so the setter must update them and not just keep
    // the controller for later.
    provider->setAdClickThroController(controller);
    EXPECT_EQ(provider->adsRenderingSettings()->webOpenerPresentingController(), controller);

    auto kitStream = sharedLoader()->streamManager();
    ASSERT_TRUE(kitStream);
    // The kit's wishes go through the provider to the delegate's player, which starts out paused
    // here after the request and runs again after the next one.
    kitStream->requestPause();
    EXPECT_EQ(delegate->player->rate(), 0);
    kitStream->requestPlay();
    EXPECT_GT(delegate->player->rate(), 0);
    // A reset while the stream is already handed over keeps the player running and must not report
    // the load a second time.
    provider->daiRequestedReset();
    EXPECT_GT(delegate->player->rate(), 0);
    EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), "loadCompleted"), 1);

    provider->cleanup();
    // Cleaning up destroys the stream, drops the provider's own references and gives up its place
    // as the loader's delegate. A loader that is shared must not keep calling a finished provider.
    EXPECT_TRUE(kitStream->isDestroyed());
    EXPECT_FALSE(provider->streamManager());
    EXPECT_FALSE(provider->adsRenderingSettings());
    EXPECT_FALSE(sharedLoader()->delegate());
}

TEST_F(QOLMDAISetUpTest, CleaningUpAnEarlierProviderLeavesTheSharedLoaderToTheLaterOne) {
    auto stream = std::make_shared<platform::ImaScriptedStream>();
    // The first request is answered late, the second at once.
    platform::KitScript::shared()->script("IMA", "requestStreamWithRequest",
                                          platform::KitAnswer::success(Value(stream), 30));
    platform::KitScript::shared()->script("IMA", "requestStreamWithRequest", platform::KitAnswer::success(Value(stream)));
    auto first = kickOff(daiSetUpConfiguration(true, true, true, false));
    auto second = kickOff(daiSetUpConfiguration(true, true, true, false));
    first->cleanup();
    // The loader has room for one delegate, and the second kick-off took it. The first provider
    // may clear that place only while it is still its own. The cast gives the address of the
    // delegate part of the provider, which need not be the address of the whole object.
    EXPECT_EQ(sharedLoader()->delegate().get(), static_cast<platform::IMAAdsLoaderDelegate*>(second.get()));
    settle();
    EXPECT_TRUE(second->streamManager());
    // Only the second stream has arrived, since the first answer is still 30 s away.
    EXPECT_EQ(std::count(delegate->calls.begin(), delegate->calls.end(), "loadCompleted"), 1);
    // Its own hold it lets go.
    second->cleanup();
    EXPECT_FALSE(sharedLoader()->delegate());
}

TEST_F(QOLMDAISetUpTest, APlatformLoadThatEndsAfterItsProviderIsGoneDoesNothing) {
    auto configuration = daiSetUpConfiguration(true, true, true, false);
    configuration->setPid("G-1");
    auto provider = QOLMDAIResourceProvider::create(configuration);
    provider->setDelegate(delegate);
    // The inner provider exists as soon as a record with a pid is used, without a kick-off. Both
    // it and its delegate are held here so that they outlive the outer provider.
    auto inner = provider->platformResourceProvider();
    auto innerDelegate = inner->delegate();
    ASSERT_TRUE(innerDelegate);
    provider.reset();
    // Both possible endings are tried, success and failure. Neither may reach the outer delegate
    // or start a stream request.
    innerDelegate->resourceProviderLoadCompleted(inner);
    innerDelegate->playbackFailedWithError(inner, platform::makeError(kQOLMErrorDomain, -1, "late"));
    settle();
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_TRUE(sharedLoader()->streamRequests().empty());
}

// Sends the same record through the shared loader and then through one of its own, because the
// ppid takes an additional path in the second case: it is part of the settings the loader is made
// with.
TEST_F(QOLMDAISetUpTest, TheReadersPpidIsRecordedAsASecret) {
    auto configuration = daiSetUpConfiguration(true, true, true, false);
    configuration->setPpid("reader-7");
    configuration->setCustomParamsDict(Value::dictionary({{"k", Value("v")}}));
    kickOff(configuration);
    configuration->setUsePerAdLoader(true);
    kickOff(configuration);
    auto requests = platform::KitRecorder::shared()->calls("IMA", "requestStreamWithRequest");
    ASSERT_EQ(requests.size(), 2u);
    for (const auto& request : requests) {
        const Value& params = request.arguments.back();
        EXPECT_EQ(params["ppid"], Value(platform::kKitRedactedSecret));
        std::string custom = params[platform::kIMAStreamParamCustomParameters].stringValue();
        // Inside the custom string only the value of the ppid is replaced. The other pairs stay
        // readable in the record.
        EXPECT_NE(custom.find("ppid=<secret>"), std::string::npos) << custom;
        EXPECT_NE(custom.find("k=v"), std::string::npos) << custom;
    }
    // The last loader made is the one for the second kick-off, as the shared one was made in
    // SetUp.
    auto loaders = platform::KitRecorder::shared()->calls("IMA", "makeAdsLoader");
    ASSERT_FALSE(loaders.empty());
    EXPECT_EQ(loaders.back().arguments[0], Value(platform::kKitRedactedSecret));
    // Goes through the calls of all operations, so that the id cannot slip into the record by
    // another route.
    for (const auto& call : platform::KitRecorder::shared()->calls())
        for (const auto& argument : call.arguments)
            EXPECT_EQ(argument.description().find("reader-7"), std::string::npos) << call.operation;
    // The kit itself still gets the reader's id.
    EXPECT_EQ(sharedLoader()->streamRequests().back()->adTagParameters()["ppid"], Value("reader-7"));
    EXPECT_FALSE(log->contains("reader-7"));
}

TEST_F(QOLMDAISetUpTest, ShowingTheCountdownAndNoBitrateLeaveTheKitsDefaults) {
    auto stream = std::make_shared<platform::ImaScriptedStream>();
    platform::KitScript::shared()->script("IMA", "requestStreamWithRequest", platform::KitAnswer::success(Value(stream)));
    auto configuration = daiSetUpConfiguration(true, true, true, false);
    // A negative bitrate counts as none: it is not passed on, and the settings keep their default
    // of -1. The list of interface elements likewise stays unset, which differs from an empty
    // list.
    configuration->setPreferredAdBitrate(-5);
    auto provider = kickOff(configuration);
    settle();
    ASSERT_TRUE(provider->adsRenderingSettings());
    EXPECT_FALSE(provider->adsRenderingSettings()->uiElements());
    EXPECT_EQ(provider->adsRenderingSettings()->bitrate(), -1);
}

}  // namespace
}  // namespace ztr::test
