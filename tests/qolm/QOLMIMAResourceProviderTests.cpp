/*
 * Runs the ad resource provider against a scripted ads kit and checks what reaches its delegate,
 * the kit's call recorder, the log and the notifications. The fixture installs the kit, gives its
 * loader to a recording delegate and builds providers from a small default configuration. A
 * typical test scripts the kit's answer, kicks off the load, moves time forward and then sends ad
 * events by hand through the last ads manager. The delegate turns notifications into lines of
 * text, so comparing one vector checks content, order and the absence of extra calls. Providers
 * made in the same test share the delegate, the player and the loader, so their calls land in one
 * list.
 */
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMAdModel.h"
#include "QOLMConstants.h"
#include "QOLMIMAResourceConfiguration.h"
#include "QOLMIMAResourceProvider.h"
#include "QOLMLogger.h"
#include "QOLMPlayer.h"
#include "QOLMSnapshot.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/kits/ImaScriptedKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"
#include "platform/media/AVPlayer.h"
#include "platform/media/MediaTestDriver.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "tests/qolm/QOLMPlaybackTestSupport.h"
#include "tests/support/TestEnvironment.h"

using platform::Value;

namespace ztr::test {
namespace {

// The partner fills the first token and the media asset id the second, so the fixture's defaults
// give p=harbor-tv&ref=m-1. When a platform model has been loaded the second comes from that model
// instead, as in ref=G-42.
constexpr const char* kImaTestAdCall = "https://ads.test/tag?p=[PARTNER]&ref=[MPXREFID]";

// The playlist manager's side, written down as text.
class ImaProviderRecorder : public QOLMResourceProviderDelegate {
public:
    void resourceProviderLoadCompleted(const Provider&) override { calls.push_back("loadCompleted"); }
    // The getters for player, loader and paused state answer from the public fields and record
    // nothing. A test can therefore expect an empty call list even though the provider has asked
    // for them.
    std::shared_ptr<QOLMPlayer> playerForResourceProvider(const Provider&) override { return player; }
    std::shared_ptr<platform::IMAAdsLoader> imaAdsLoaderForResourceProvider(const Provider&) override {
        return loader;
    }
    std::optional<bool> pausedStateForResourceProvider(const Provider&) override { return paused; }
    void resourceProviderDidRequestAd(const Provider&) override { calls.push_back("requestAd"); }
    void didStartAdSlotWithModel(const Provider&, const AdModel& m) override { calls.push_back("slotStart " + id(m)); }
    void didEndAdSlotWithModel(const Provider&, const AdModel& m) override { calls.push_back("slotEnd " + id(m)); }
    // Keeps the model besides the text, because the provider drops its current ad on completion
    // and a test may want to read the fields afterwards.
    void didStartAd(const Provider&, const AdModel& m) override {
        calls.push_back("adStart " + id(m));
        models.push_back(m);
    }
    void didEndAd(const Provider&, const AdModel& m) override { calls.push_back("adEnd " + id(m)); }
    void didEncounterErrorLoadingAd(const Provider&, const platform::ErrorPtr& e) override {
        calls.push_back("loadError " + describe(e));
    }
    void didEncounterErrorPlayingAd(const Provider&, const platform::ErrorPtr& e) override {
        calls.push_back("playError " + describe(e));
    }
    // The quartile appears as its raw number, so the midpoint of ad a1 is recorded as "quartile 2
    // a1".
    void didEncounterQuartileEvent(const Provider&, QOLMQuartileEvent q, const AdModel& m) override {
        calls.push_back("quartile " + std::to_string(rawValue(q)) + " " + id(m));
    }
    // Goes through Value so that whole numbers print without decimals: 4 of 8 seconds becomes
    // "progress 4/8".
    void adDidProgressTo(const Provider&, double t, double d) override {
        calls.push_back("progress " + Value(t).description() + "/" + Value(d).description());
    }
    void resourceProviderDidEndPlayingResource(const Provider&) override { calls.push_back("endResource"); }
    void resourceProviderDidStartContent(const Provider&) override { calls.push_back("startContent"); }
    void resourceProviderDidEndContent(const Provider&) override { calls.push_back("endContent"); }
    void playbackFailedWithError(const Provider&, const platform::ErrorPtr& e) override {
        calls.push_back("failed " + describe(e));
    }

    // A missing model gives "none" and a model without an id gives "?", so either case shows up as
    // a readable mismatch and not as a null access.
    static std::string id(const AdModel& m) { return m ? m->adID().value_or("?") : "none"; }
    // Joins domain, code and text, so an expected line fixes all three at once.
    static std::string describe(const platform::ErrorPtr& e) {
        return e ? e->domain() + " " + std::to_string(e->code()) + " " + e->localizedDescription() : "none";
    }
    // Hands out the calls so far and leaves the list empty, so the next check sees only what
    // happened in between. The kept models are not touched.
    std::vector<std::string> take() { return std::exchange(calls, {}); }

    std::vector<std::string> calls;
    std::vector<AdModel> models;
    std::shared_ptr<QOLMPlayer> player = std::make_shared<QOLMPlayer>();
    // Null until SetUp fills it. The test that runs without a kit sets it back to null.
    std::shared_ptr<platform::IMAAdsLoader> loader;
    // Has no value unless a test sets one, which stands for a playlist that reports no paused
    // state.
    std::optional<bool> paused;
};

class ImaTestViewDelegate : public QOLMIMAResourceProviderViewDelegate {
public:
    std::shared_ptr<platform::UIView> adViewForIMAResourceProvider(const std::shared_ptr<QOLMIMAResourceProvider>&) override {
        ++asked;
        return view;
    }
    std::shared_ptr<platform::UIView> view = std::make_shared<platform::UIView>();
    // Counts the requests for the view, so a test can tell that one ad request asks for it once.
    int asked = 0;
};

class QOLMIMAProviderTest : public QOLMPlaybackTest {
protected:
    // The kit has to exist before the loader, since the delegate's shared loader is made by that
    // same kit.
    void SetUp() override {
        QOLMPlaybackTest::SetUp();
        kit = std::make_shared<platform::ImaScriptedKit>();
        platform::IMAKit::install(kit);
        delegate->loader = kit->makeAdsLoader(std::make_shared<platform::IMASettings>());
        // Drops whatever making the shared loader recorded, so that the per-ad loader test can
        // expect exactly one makeAdsLoader call.
        platform::KitRecorder::shared()->clear();
    }

    // Builds a provider that is ready to be kicked off but does not start it. The defaults contain
    // an overriding ad call and a direct asset address, so no platform load is needed before the
    // ad request. Both delegates are set here because the kick-off asks them for the loader and
    // the ad view.
    std::shared_ptr<QOLMIMAResourceProvider> makeProvider(
        const std::function<void(QOLMIMAResourceConfiguration&)>& configure = {}) {
        // The member is replaced on each call and so belongs to the latest provider. A test can
        // change that provider's configuration through it after creation, as the caption check
        // does.
        configuration = std::make_shared<QOLMIMAResourceConfiguration>();
        configuration->setOverridenAdCallURLString(std::string(kImaTestAdCall));
        configuration->setAssetURLString(server.url("/short.m3u8"));
        configuration->setPartner("harbor-tv");
        configuration->setMediaAssetId("m-1");
        // Runs after the defaults, so a test can replace one or remove it with nullopt.
        if (configure) configure(*configuration);
        auto made = QOLMIMAResourceProvider::create(configuration);
        made->setDelegate(delegate);
        made->setViewDelegate(views);
        return made;
    }
    // The recorder is shared by the providers of a test, so counts add up. Loops that expect an
    // exact count clear it at the start of each round.
    std::vector<platform::KitCall> imaCalls(const std::string& operation) {
        return platform::KitRecorder::shared()->calls(platform::kImaScriptedKitName, operation);
    }
    std::size_t imaCount(const std::string& operation) { return imaCalls(operation).size(); }
    // A later load gives a newer manager, so tests that go on using one keep their own pointer to
    // it.
    std::shared_ptr<platform::ImaScriptedAdsManager> manager() { return kit->lastAdsManager(); }
    // Loads cue points only: the test sends every event itself.
    void loadCuePoints(const std::shared_ptr<QOLMIMAResourceProvider>& p, Value cuePoints = Value::array({0})) {
        // The script must be in place before the kick-off, because it decides how the kit answers
        // the request. In the cue points 0 is a pre-roll, 600 a mid-roll at ten minutes and -1 a
        // post-roll.
        platform::ImaScriptedKit::scriptAds(platform::ImaScriptedSchedule::cuePointsOnly(std::move(cuePoints)));
        p->kickOffResourceLoad();
        settle();
        ASSERT_TRUE(manager());
    }
    // Pod 0 at offset 0 makes a pre-roll, pod 1 at 600 a mid-roll and pod -1 at -1 a post-roll.
    // The position counts from 1, so position 3 of 3 is the last ad of its slot.
    static std::shared_ptr<platform::IMAAd> ad(const std::string& id, int pod = 0, double offset = 0, int position = 1,
                                               int total = 1) {
        return platform::imaScriptedAd(id, pod, offset, position, total);
    }
    // The content item is in the player (a mid-roll or post-roll interrupts it).
    void contentLoaded() {
        // The item is scripted and marked ready before the player gets it, so no media has to be
        // fetched. The recording delegate loads nothing itself, so a test must call this where the
        // playlist manager would load the content.
        auto item = platform::MediaTestDriver::scriptedItem();
        platform::MediaTestDriver::setStatus(*item, platform::AVPlayerItemStatus::ReadyToPlay);
        delegate->player->replaceCurrentItemWithPlayerItem(item);
    }

    std::shared_ptr<platform::ImaScriptedKit> kit;
    // Owned by the fixture and handed to each provider that makeProvider builds.
    std::shared_ptr<ImaProviderRecorder> delegate = std::make_shared<ImaProviderRecorder>();
    std::shared_ptr<ImaTestViewDelegate> views = std::make_shared<ImaTestViewDelegate>();
    std::shared_ptr<QOLMIMAResourceConfiguration> configuration;
};

// --- The ad request ---

TEST_F(QOLMIMAProviderTest, TheOverriddenAdCallIsRequestedAtOnceWithItsTokensReplaced) {
    // Listening has to begin before the kick-off, since the notification is expected within that
    // call.
    NotificationRecorder kicked(kQOLMReourceLoadKickedOff);
    auto provider = makeProvider();
    provider->kickOffResourceLoad();
    EXPECT_EQ(kicked.count(), 1u);
    // Checked without letting time pass: with an ad call already in the configuration the request
    // goes out during the kick-off itself.
    ASSERT_EQ(imaCount("requestAdsWithRequest"), 1u);
    EXPECT_EQ(imaCalls("requestAdsWithRequest")[0].arguments[0], Value("https://ads.test/tag?p=harbor-tv&ref=m-1"));
    // The snapshot keeps the call as chosen, before substitution.
    EXPECT_EQ(provider->resolvedAdCallURLString(), kImaTestAdCall);
    QOLMSnapshot snapshot;
    provider->applyModelToSnapshot(snapshot);
    EXPECT_EQ(snapshot.adCallURLString(), kImaTestAdCall);
    EXPECT_TRUE(snapshot.adCuePoints().isNone());  // nothing loaded yet
    EXPECT_TRUE(log->contains("QOLM - Resolved ad call for IMA - https://ads.test/tag?p=harbor-tv&ref=m-1"));
    EXPECT_TRUE(log->contains("QOLM - Using shared IMA Ads loader for each ad call"));

    // The shared loader now reports to this provider; the ad view is the kit's container.
    EXPECT_EQ(provider->adsLoader(), delegate->loader);
    // The provider has more than one kit interface as a base, so the address of the delegate part
    // can differ from that of the whole object. The cast makes both sides point to the same part.
    EXPECT_EQ(delegate->loader->delegate().get(), static_cast<platform::IMAAdsLoaderDelegate*>(provider.get()));
    EXPECT_EQ(views->asked, 1);
    // The scripted loader keeps its request objects, which allows checks on parts the recorder
    // does not show, such as the ad container.
    auto loader = std::static_pointer_cast<platform::ImaScriptedAdsLoader>(delegate->loader);
    auto request = loader->requests().back();
    EXPECT_EQ(request->adDisplayContainer()->adContainer(), views->view);
    EXPECT_TRUE(request->userContext().isNone());
    // Asking the kit for ads is not reported. The delegate hears "requestAd" only once the kit has
    // answered.
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(QOLMIMAProviderTest, TheReadersPpidGoesToTheKitButNeverToTheLogOrTheRecording) {
    auto provider = makeProvider([](QOLMIMAResourceConfiguration& c) {
        c.setPpid("reader-7");
        c.setCustomAdTags("sec=news");
    });
    provider->kickOffResourceLoad();
    auto loader = std::static_pointer_cast<platform::ImaScriptedAdsLoader>(delegate->loader);
    // The id appears twice, as a parameter of its own and inside cust_params. There
    // "sec=news&ppid=reader-7" is encoded as one value, so "=" becomes %3D and "&" becomes %26.
    EXPECT_EQ(loader->requests().back()->adTagUrl(),
              "https://ads.test/tag?p=harbor-tv&ref=m-1&ppid=reader-7&cust_params=sec%3Dnews%26ppid%3Dreader-7");
    // Both places must be masked, the encoded one included, while the rest of the call stays
    // readable for diagnosis.
    const std::string redacted =
        "https://ads.test/tag?p=harbor-tv&ref=m-1&ppid=<secret>&cust_params=sec%3Dnews%26ppid%3D<secret>";
    EXPECT_TRUE(log->contains("QOLM - Resolved ad call for IMA - " + redacted));
    ASSERT_EQ(imaCount("requestAdsWithRequest"), 1u);
    EXPECT_EQ(imaCalls("requestAdsWithRequest")[0].arguments[0], Value(redacted));
    // Searches the whole log, so a line other than the resolved ad call would be caught as well.
    EXPECT_FALSE(log->contains("reader-7"));
}

TEST_F(QOLMIMAProviderTest, TheRequestsPlayheadReadsTheManagersPlayer) {
    auto provider = makeProvider();
    contentLoaded();
    // 75 units at 10 per second are 7.5 s, the time the playhead has to report below.
    delegate->player->seekToTime(platform::CMTimeMake(75, 10));
    settle();
    provider->kickOffResourceLoad();
    auto loader = std::static_pointer_cast<platform::ImaScriptedAdsLoader>(delegate->loader);
    auto playhead = loader->requests().back()->contentPlayhead();
    ASSERT_TRUE(playhead);
    // The request gets the provider's own playhead object, which reads the player when asked and
    // so follows it after the request was made.
    EXPECT_EQ(playhead.get(), static_cast<platform::IMAContentPlayhead*>(provider->contentPlayhead().get()));
    EXPECT_DOUBLE_EQ(playhead->currentTime(), 7.5);

    // A kit that does not know the playhead interface gets none.
    kit->forgetName("IMAContentPlayhead");
    auto other = makeProvider();
    // The second provider uses the same shared loader, so the last request in its list is now this
    // one.
    other->kickOffResourceLoad();
    EXPECT_FALSE(loader->requests().back()->contentPlayhead());
}

TEST_F(QOLMIMAProviderTest, APerAdLoaderCarriesThePpidAndTheSharedOneIsLeftAlone) {
    auto provider = makeProvider([](QOLMIMAResourceConfiguration& c) {
        // With this flag the provider has the kit make a loader of its own and does not take the
        // delegate's. The ppid then travels in that loader's settings.
        c.setUsePerAdLoader(true);
        c.setPpid("reader-7");
    });
    provider->kickOffResourceLoad();
    ASSERT_TRUE(provider->adsLoader());
    EXPECT_NE(provider->adsLoader(), delegate->loader);
    EXPECT_EQ(provider->adsLoader()->settings()->ppid(), "reader-7");
    EXPECT_EQ(provider->adsLoader()->settings()->language(), "en");
    // The reader's id never reaches the kit's recording in the clear.
    ASSERT_EQ(imaCount("makeAdsLoader"), 1u);
    // The recorder keeps a placeholder where the id was, although the settings checked above hold
    // the real value.
    EXPECT_EQ(imaCalls("makeAdsLoader")[0].arguments,
              (platform::Array{Value(platform::kKitRedactedSecret), Value("en")}));
    // Nothing may register with the shared loader here, since another provider could be using it.
    EXPECT_FALSE(delegate->loader->delegate());
    EXPECT_TRUE(log->contains("QOLM - Using unique IMA Ads loader for each ad call"));
}

TEST_F(QOLMIMAProviderTest, APlatformVideoTakesItsAdCallContentAndCaptionsFromTheModel) {
    server.get("/smil/harbor", Reply::fixture("qolm/smil/episode.smil", "application/smil+xml"));
    struct Case {
        const char* name;
        // Without a value the ad call comes from the loaded platform model.
        std::optional<std::string> override;
        std::string requested;
    };
    // Both rows end in G-42, the reference the model supplies, and not in the configured m-1. The
    // override changes which address is called but its tokens are still filled from the model.
    const Case cases[] = {
        {"the platform's ad call", std::nullopt, "https://adserver.ztrnews.example/ads?vid=G-42&ref=G-42"},
        {"the override wins", std::string(kImaTestAdCall), "https://ads.test/tag?p=harbor-tv&ref=G-42"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::KitRecorder::shared()->clear();
        auto provider = makeProvider([&](QOLMIMAResourceConfiguration& conf) {
            conf.setOverridenAdCallURLString(c.override);
            // The pid replaces the $PID$ token, so the provider asks the test server for
            // /smil/harbor.
            conf.setMultiBitRateURLString(server.url("/smil/$PID$"));
            conf.setPid("harbor");
        });
        provider->kickOffResourceLoad();
        EXPECT_EQ(imaCount("requestAdsWithRequest"), 0u);  // the platform load comes first
        // The server's reply comes asynchronously, so the test waits for the request itself and
        // not for a fixed time.
        ASSERT_TRUE(runUntil([&] { return imaCount("requestAdsWithRequest") == 1; }));
        EXPECT_EQ(imaCalls("requestAdsWithRequest")[0].arguments[0], Value(c.requested));
        EXPECT_EQ(provider->resolvedContentURLString(), "https://cdn.example/harbor/master.m3u8");
        EXPECT_EQ(provider->assetType(), "m3u8");
        EXPECT_EQ(provider->resolvedClosedCaptionURLString(), "https://cdn.example/harbor/captions.xml");
        // The configured caption address goes before the model's and is looked up on each call, so
        // setting it after the load still takes effect.
        configuration->setSidecarClosedCaptionURLString("https://cdn.test/own.xml");
        EXPECT_EQ(provider->resolvedClosedCaptionURLString(), "https://cdn.test/own.xml");
    }
}

TEST_F(QOLMIMAProviderTest, AFailedPlatformLoadIsPassedOnWithoutAnAdRequest) {
    server.get("/smil/gone", Reply::withStatus(404));
    auto provider = makeProvider([&](QOLMIMAResourceConfiguration& c) {
        c.setMultiBitRateURLString(server.url("/smil/$PID$"));
        c.setPid("gone");
    });
    provider->kickOffResourceLoad();
    ASSERT_TRUE(runUntil([&] { return !delegate->calls.empty(); }));
    // Exactly one call also means that no "loadCompleted" follows a failed platform load.
    ASSERT_EQ(delegate->calls.size(), 1u);
    // A search from the end limited to position 0 is a starts-with test. It fixes domain and code
    // and leaves the rest of the message open.
    EXPECT_EQ(delegate->calls[0].rfind("failed kQOLMErrorDomain 106", 0), 0u) << delegate->calls[0];
    EXPECT_EQ(imaCount("requestAdsWithRequest"), 0u);
}

TEST_F(QOLMIMAProviderTest, WithoutAnAdCallTheContentIsLoadedAtOnceAndNoTimeOutIsSet) {
    auto provider = makeProvider([](QOLMIMAResourceConfiguration& c) {
        // With neither an override nor a platform video there is no ad call at all.
        c.setOverridenAdCallURLString(std::nullopt);
        c.setImaAdLoadTimeOut(5);
    });
    provider->kickOffResourceLoad();
    // The call is there as soon as the kick-off returns, since there is no kit answer to wait for.
    EXPECT_EQ(delegate->take(), std::vector<std::string>{"loadCompleted"});
    EXPECT_FALSE(provider->prerollCancelTimer());
    EXPECT_EQ(imaCount("requestAdsWithRequest"), 0u);
    auto item = provider->resourcePlayerItem();
    ASSERT_TRUE(item);
    EXPECT_EQ(provider->resolvedContentURLString(), server.url("/short.m3u8"));
    // Goes past the configured 5 s. A timer started in spite of the missing ad call would report
    // "loadCompleted" a second time here.
    advance(6);
    EXPECT_TRUE(delegate->calls.empty());
}

// --- The time-out ---

TEST_F(QOLMIMAProviderTest, TheTimeOutHandsOverToTheContentAndALateAnswerReachesNoOne) {
    // The answer is due at 10 s, well after the 5 s limit set on the next line.
    platform::ImaScriptedKit::scriptAds(platform::ImaScriptedSchedule::cuePointsOnly(Value::array({0})), 10);
    auto provider = makeProvider([](QOLMIMAResourceConfiguration& c) { c.setImaAdLoadTimeOut(5); });
    provider->kickOffResourceLoad();
    // The two steps, 4.9 s and then 0.1 s, show that the limit fires at 5 s and not before.
    advance(4.9);
    EXPECT_TRUE(delegate->calls.empty());
    advance(0.1);
    EXPECT_EQ(delegate->take(), std::vector<std::string>{"loadCompleted"});
    // Set by the time-out too, although no pre-roll was shown: the chance for one has passed.
    EXPECT_TRUE(provider->prerollStarted());
    EXPECT_TRUE(log->contains("QOLM - Cancelling IMA and resuming content due to app specified timeout - 5"));
    // Letting go of the loader is what keeps the late answer from reaching the provider.
    EXPECT_FALSE(delegate->loader->delegate());
    // Brings the total to 15 s, beyond the answer scripted for 10 s.
    advance(10);
    EXPECT_TRUE(delegate->calls.empty());
    EXPECT_FALSE(provider->adsManager());
}

// A pre-roll loaded at 3 s whose first frame comes at 6 s, against a 5 s limit.
TEST_F(QOLMIMAProviderTest, TheTimeOutCountsToTheLoadOrToTheFirstFrame) {
    for (bool basedOnFrameStart : {false, true}) {
        SCOPED_TRACE(basedOnFrameStart);
        platform::KitRecorder::shared()->clear();
        platform::ImaScriptedKit::scriptAds(platform::ImaScriptedSchedule::cuePointsOnly(Value::array({0})), 3);
        auto provider = makeProvider([&](QOLMIMAResourceConfiguration& c) {
            c.setImaAdLoadTimeOut(5);
            c.setImaAdLoadTimeOutBasedOnAVFrameStart(basedOnFrameStart);
        });
        provider->kickOffResourceLoad();
        advance(3);
        auto m = manager();
        ASSERT_TRUE(m);
        // The loaded event makes the provider start the manager, but no frame has been shown yet.
        // That gap is what separates the two modes.
        m->sendAdEvent(platform::IMAAdEventType::loaded, ad("pre"));
        EXPECT_EQ(imaCount("start"), 1u);
        // The total is now 5.5 s, past the limit but before the first frame at 6 s.
        advance(2.5);
        if (basedOnFrameStart) {
            // Counting to the first frame, the load at 3 s does not stop the clock. At 5 s the
            // started manager is destroyed and the content takes over.
            EXPECT_EQ(delegate->take(), (std::vector<std::string>{"requestAd", "loadCompleted"}));
            EXPECT_TRUE(m->isDestroyed());
            EXPECT_FALSE(m->delegate());
        } else {
            // Counting to the load, 3 s was within the limit, so the ad may still start at 6 s.
            EXPECT_EQ(delegate->take(), std::vector<std::string>{"requestAd"});
            advance(0.5);
            m->sendAdEvent(platform::IMAAdEventType::started, ad("pre"));
            EXPECT_EQ(delegate->take(), (std::vector<std::string>{"slotStart pre", "adStart pre"}));
            EXPECT_FALSE(m->isDestroyed());
        }
        // Releases the shared loader and the timer before the next round builds another provider.
        provider->cleanup();
    }
}

// --- Loaded ads ---

TEST_F(QOLMIMAProviderTest, RenderingSettingsFollowTheConfiguration) {
    struct Case {
        bool showAdCountdown;
        std::int64_t bitrate;
        // An empty Value means that the provider sets no list and the kit's own elements stay in
        // place.
        Value uiElements;
        // The kit takes an int while the configuration holds 64 bits. Zero and negative values
        // become -1, 1 is passed on as it is, and 5,000,000,000 is cut to INT_MAX because a 32-bit
        // int ends at 2,147,483,647.
        int appliedBitrate;
    };
    const Case cases[] = {
        {true, 0, Value(), -1},                          // the kit's defaults
        {false, 300, Value::array({0}), 300},            // attribution only; the app's 300 kbps
        {true, 5'000'000'000LL, Value(), INT_MAX},       // beyond 32 bits: held to the range
        {true, -5, Value(), -1},                         // no preference
        {true, 1, Value(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bitrate);
        platform::KitRecorder::shared()->clear();
        auto provider = makeProvider([&](QOLMIMAResourceConfiguration& conf) {
            conf.setShowAdCountdown(c.showAdCountdown);
            conf.setPreferredAdBitrate(c.bitrate);
        });
        loadCuePoints(provider);
        ASSERT_EQ(imaCount("initializeWithAdsRenderingSettings"), 1u);
        EXPECT_EQ(imaCalls("initializeWithAdsRenderingSettings")[0].arguments,
                  (platform::Array{c.uiElements, Value(c.appliedBitrate)}));
        EXPECT_EQ(delegate->take(), std::vector<std::string>{"requestAd"});
        // These are the settings the manager was initialized with, so the later change of the
        // controller is checked on the object in use.
        auto settings = manager()->renderingSettings();
        EXPECT_EQ(settings->webOpenerDelegate().get(), static_cast<platform::IMAWebOpenerDelegate*>(provider.get()));
        EXPECT_FALSE(settings->webOpenerPresentingController());
        // A click-through controller set later reaches the settings at once.
        auto controller = std::make_shared<platform::UIViewController>();
        provider->setAdClickThroController(controller);
        EXPECT_EQ(settings->webOpenerPresentingController(), controller);
        provider->cleanup();
    }
}

TEST_F(QOLMIMAProviderTest, TheKitsAdPlayerIsMutedWhenFoundAndWhenMutedLater) {
    auto provider = makeProvider();
    // Muting comes before the load, when there is no ad player yet. The provider has to remember
    // it and apply it once the player is found.
    provider->setMuted(true);
    loadCuePoints(provider);
    auto player = manager()->adPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(provider->imaPlayer(), player);
    EXPECT_TRUE(player->isMuted());
    // Now the player is known, so the change must reach it directly.
    provider->setMuted(false);
    EXPECT_FALSE(player->isMuted());
    EXPECT_FALSE(provider->muted());

    // Without the kit's view classes the player is not looked for.
    kit->forgetName("IMAAdPlayerView");
    auto other = makeProvider();
    loadCuePoints(other);
    EXPECT_FALSE(other->imaPlayer());
}

// --- Ad events ---

TEST_F(QOLMIMAProviderTest, APodOfThreeReportsItsSlotOnceAndEachAdWithItsQuartiles) {
    auto provider = makeProvider();
    loadCuePoints(provider, Value::array({0, 600}));
    delegate->take();
    auto m = manager();
    // Loading determines the kind of slot and starts the manager but reports nothing to the
    // delegate, so the expected list begins with the started event.
    m->sendAdEvent(platform::IMAAdEventType::loaded, ad("a1", 0, 0, 1, 3));
    EXPECT_TRUE(provider->isPreroll());
    m->sendAdEvent(platform::IMAAdEventType::started, ad("a1", 0, 0, 1, 3));
    m->sendAdEvent(platform::IMAAdEventType::firstQuartile, ad("a1", 0, 0, 1, 3));
    m->sendAdEvent(platform::IMAAdEventType::midpoint, ad("a1", 0, 0, 1, 3));
    m->sendAdEvent(platform::IMAAdEventType::thirdQuartile, ad("a1", 0, 0, 1, 3));
    m->sendProgress(4, 8);
    // The progress event is passed on and also stored in the current ad's model.
    EXPECT_EQ(provider->adModel()->currentAdTime(), 4);
    m->sendAdEvent(platform::IMAAdEventType::complete, ad("a1", 0, 0, 1, 3));
    EXPECT_FALSE(provider->adModel());
    // The pod is already open, so this start gives "adStart" without another "slotStart". The skip
    // that follows counts as an ordinary end of the ad.
    m->sendAdEvent(platform::IMAAdEventType::started, ad("a2", 0, 0, 2, 3));
    m->sendAdEvent(platform::IMAAdEventType::skipped, ad("a2", 0, 0, 2, 3));
    m->sendAdEvent(platform::IMAAdEventType::started, ad("a3", 0, 0, 3, 3));
    m->sendAdEvent(9, ad("a3", 0, 0, 3, 3));  // a log event: nothing
    m->sendAdEvent(platform::IMAAdEventType::complete, ad("a3", 0, 0, 3, 3));
    // The slot closes only after the ad at position 3 of 3 has ended, and "adEnd" comes before
    // "slotEnd".
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{
                                    "slotStart a1", "adStart a1", "quartile 1 a1", "quartile 2 a1", "quartile 3 a1",
                                    "progress 4/8", "adEnd a1", "adStart a2", "adEnd a2", "adStart a3", "adEnd a3",
                                    "slotEnd a3"}));
    ASSERT_EQ(delegate->models.size(), 3u);
    // The provider has long dropped this ad; the recorder's list still holds it.
    const auto& first = *delegate->models[0];
    EXPECT_EQ(first.adTitle(), "Ad a1");
    // Duration and width come from the kit's scripted ad, since the ad() helper passes neither.
    EXPECT_EQ(first.adDuration(), 10);
    EXPECT_EQ(first.adWidth(), 640);
    EXPECT_EQ(first.totalAdsInPod(), 3);
    EXPECT_EQ(first.podIndex(), 0);
    EXPECT_TRUE(log->contains("QOLM - Ended Ad By Skipping- 2"));
    EXPECT_TRUE(log->contains("QOLM - Ended AD Slot - 0"));
}

TEST_F(QOLMIMAProviderTest, EventsWithoutTheirAdOrItsPodAreIgnored) {
    auto provider = makeProvider();
    loadCuePoints(provider);
    delegate->take();
    auto m = manager();
    // No ad is current: ends and quartiles have nothing to report.
    for (auto type : {platform::IMAAdEventType::complete, platform::IMAAdEventType::skipped,
                      platform::IMAAdEventType::firstQuartile, platform::IMAAdEventType::midpoint,
                      platform::IMAAdEventType::thirdQuartile})
        m->sendAdEvent(type, ad("x"));
    // Without pod information the provider cannot tell which slot an ad belongs to, so neither
    // loading nor starting it may have an effect.
    auto podless = ad("x");
    podless->adPodInfo = nullptr;
    m->sendAdEvent(platform::IMAAdEventType::loaded, podless);
    m->sendAdEvent(platform::IMAAdEventType::started, podless);
    m->sendAdEvent(platform::IMAAdEventType::started, nullptr);
    EXPECT_TRUE(delegate->calls.empty());
    // The podless loaded event must not start the manager either.
    EXPECT_EQ(imaCount("start"), 0u);
    EXPECT_FALSE(provider->adModel());
}

TEST_F(QOLMIMAProviderTest, AnAdStartingWhileThePlaylistIsPausedPausesTheAdsEvenWhenRepeated) {
    auto provider = makeProvider();
    loadCuePoints(provider);
    delegate->take();
    // The provider asks for this state when an ad starts, so it has to be set before the events
    // are sent.
    delegate->paused = true;
    auto m = manager();
    m->sendAdEvent(platform::IMAAdEventType::started, ad("a1"));
    m->sendAdEvent(platform::IMAAdEventType::started, ad("a1"));  // the same ad again
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"slotStart a1", "adStart a1"}));
    // The repeated event reports no second slot or ad but does pause the ads again, hence two
    // pauses for one reported start.
    EXPECT_EQ(imaCount("pause"), 2u);
    EXPECT_TRUE(log->contains("QOLM - Pausing IMA in response to paused state"));

    // While an ad is current, pause and resume go to the ads, not the player.
    delegate->player->play();
    provider->resume();
    provider->pause();
    EXPECT_EQ(imaCount("resume"), 1u);
    // Two pauses came from the started events and the third from this direct call.
    EXPECT_EQ(imaCount("pause"), 3u);
    // The player was set playing beforehand, so a pause sent to the wrong place would show as a
    // rate of 0.
    EXPECT_GT(delegate->player->rate(), 0);
    m->sendAdEvent(platform::IMAAdEventType::complete, ad("a1"));
    // No ad is current after the completion, so this pause goes to the player and the kit's count
    // stays at 3.
    provider->pause();
    EXPECT_EQ(imaCount("pause"), 3u);
    EXPECT_EQ(delegate->player->rate(), 0);
}

TEST_F(QOLMIMAProviderTest, ThePlaybackAndBrowserEventsArePostedByTheProvider) {
    auto provider = makeProvider();
    loadCuePoints(provider);
    NotificationRecorder all("");
    auto m = manager();
    m->sendPlaybackReady();
    m->sendStartBuffering();
    // Progress in buffering has no notification of its own, and none is in the expected list.
    m->sendBufferedTo(3);
    m->clickThrough(false);
    m->clickThrough(true);
    m->closeInAppBrowser();
    std::vector<std::string> names;
    for (const auto& n : all.received) {
        // Other notifications can arrive during the test, so only those with this prefix are
        // compared.
        if (n.name.rfind("kQOLMIMA", 0) != 0) continue;
        EXPECT_EQ(n.object.object(), provider);
        EXPECT_TRUE(n.userInfo.isNone());
        names.push_back(n.name);
    }
    // A click to the external browser gives one notification. Opening and closing the in-app
    // browser give two each, first the announcement and then the completed step.
    EXPECT_EQ(names, (std::vector<std::string>{
                         kQOLMIMAAdPlaybackReady, kQOLMIMAAdDidStartBuffering, kQOLMIMAAdWebOpenerWillOpenExternalBrowser,
                         kQOLMIMAAdWebOpenerWillOpenInAppBrowser, kQOLMIMAAdWebOpenerDidOpenInAppBrowser,
                         kQOLMIMAAdWebOpenerWillCloseInAppBrowser, kQOLMIMAAdWebOpenerDidCloseInAppBrowser}));
}

// --- Content pause and resume ---

TEST_F(QOLMIMAProviderTest, APreRollEndsInTheContentLoadAndAMidRollInterruptsTheContent) {
    auto provider = makeProvider();
    loadCuePoints(provider, Value::array({0, 600}));
    delegate->take();
    auto m = manager();
    m->sendAdEvent(platform::IMAAdEventType::loaded, ad("pre"));
    m->requestContentPause();  // before the pre-roll no content has started
    m->sendAdEvent(platform::IMAAdEventType::started, ad("pre"));
    m->sendAdEvent(platform::IMAAdEventType::complete, ad("pre"));
    // After a pre-roll there is no content to resume, so the provider reports "loadCompleted" and
    // leaves loading the content to the playlist manager.
    m->requestContentResume();
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"slotStart pre", "adStart pre", "adEnd pre", "slotEnd pre",
                                                          "loadCompleted"}));
    EXPECT_TRUE(provider->prerollStarted());

    contentLoaded();
    delegate->player->play();
    // Pod 1 is no longer the pre-roll, and from here on the same two kit requests act on the
    // running content.
    m->sendAdEvent(platform::IMAAdEventType::loaded, ad("mid", 1, 600));
    EXPECT_FALSE(provider->isPreroll());
    m->requestContentPause();
    EXPECT_EQ(delegate->player->rate(), 0);
    m->requestContentResume();
    EXPECT_GT(delegate->player->rate(), 0);
    // The mid-roll sent no started event, so the list shows only what the pause and resume
    // requests themselves cause.
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"endContent", "startContent"}));
    EXPECT_TRUE(log->contains("QOLM - Requesting pause from IMA"));
    EXPECT_TRUE(log->contains("QOLM - Requesting resume from IMA"));
}

TEST_F(QOLMIMAProviderTest, APostRollPlaysAfterContentCompleteAndEndsTheResource) {
    auto provider = makeProvider();
    loadCuePoints(provider, Value::array({0, 600, -1}));
    EXPECT_TRUE(provider->hasPostRoll());
    delegate->take();
    contentLoaded();
    auto item = provider->resourcePlayerItem();
    // With a post-roll pending, the end of the item only tells the kit that the content is
    // complete. Reporting the end of the resource now would cut off the post-roll.
    provider->playerItemDidEndPlayingContent(*item);
    EXPECT_EQ(imaCount("contentComplete"), 1u);
    EXPECT_TRUE(delegate->calls.empty());  // the resource goes on to the post-roll

    auto m = manager();
    m->sendAdEvent(platform::IMAAdEventType::loaded, ad("post", -1, -1));
    EXPECT_TRUE(provider->isPostroll());
    m->requestContentPause();
    m->sendAdEvent(platform::IMAAdEventType::started, ad("post", -1, -1));
    m->sendAdEvent(platform::IMAAdEventType::complete, ad("post", -1, -1));
    m->requestContentResume();  // after a post-roll: nothing
    m->sendAdEvent(platform::IMAAdEventType::allAdsCompleted);
    // "endContent" comes from the kit's pause request and not from the end of the item.
    // "endResource" waits for allAdsCompleted, after the slot has closed.
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"endContent", "slotStart post", "adStart post",
                                                          "adEnd post", "slotEnd post", "endResource"}));
    EXPECT_TRUE(m->isDestroyed());
    EXPECT_FALSE(m->delegate());
    EXPECT_TRUE(log->contains("QOLM - Cleaning up IMA as all ads are done"));
}

TEST_F(QOLMIMAProviderTest, WithoutAPostRollTheContentEndEndsTheResource) {
    auto provider = makeProvider();
    loadCuePoints(provider, Value::array({0}));
    delegate->take();
    // The content has not ended yet, so finishing the ads destroys the manager without ending the
    // resource.
    manager()->sendAdEvent(platform::IMAAdEventType::allAdsCompleted);
    EXPECT_TRUE(delegate->calls.empty());  // only the manager goes
    EXPECT_TRUE(manager()->isDestroyed());
    auto item = provider->resourcePlayerItem();
    provider->playerItemDidEndPlayingContent(*item);
    // With no post-roll to wait for, the end of the item reports both ends at once.
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"endContent", "endResource"}));
}

// --- Errors ---

TEST_F(QOLMIMAProviderTest, LoaderAndAdErrorsBecomeError113AndTheContentPlaysOn) {
    // The failure is scripted to arrive after 1 s, inside the 5 s limit set below.
    platform::ImaScriptedKit::scriptFailure(1009, "No ads for this call", 1);
    auto provider = makeProvider([](QOLMIMAResourceConfiguration& c) { c.setImaAdLoadTimeOut(5); });
    provider->kickOffResourceLoad();
    advance(1);
    EXPECT_EQ(delegate->take(), std::vector<std::string>{
                                    "loadError kQOLMErrorDomain 113 IMA AdsLoader failed with 1009 : No ads for this call"});
    // The manager plays the content now; the time-out no longer applies.
    advance(5);
    // By now 6 s have passed. A time-out still running after the error would have added
    // "loadCompleted" at 5 s.
    EXPECT_TRUE(delegate->calls.empty());

    auto playing = makeProvider();
    // The new schedule replaces the scripted failure, so this provider gets a manager.
    loadCuePoints(playing);
    delegate->take();
    auto m = manager();
    m->sendAdEvent(platform::IMAAdEventType::started, ad("a1"));
    // This code is not passed on and the ad stays current, whereas the next error ends it.
    m->sendAdError(1205, "autoplay refused");
    EXPECT_EQ(delegate->take(), (std::vector<std::string>{"slotStart a1", "adStart a1"}));
    EXPECT_TRUE(playing->adModel());
    m->sendAdError(400, std::nullopt);
    // A missing message leaves nothing after the dash. The error clears the ad without "adEnd" or
    // "slotEnd" and goes straight on to the content.
    EXPECT_EQ(delegate->take(),
              (std::vector<std::string>{"playError kQOLMErrorDomain 113 IMA Ad Error : 400 - ", "loadCompleted"}));
    EXPECT_FALSE(playing->adModel());
}

// --- Snapshot and clean-up ---

TEST_F(QOLMIMAProviderTest, TheSnapshotCarriesACopyOfTheCuePointsAndPrintsOpaquely) {
    auto provider = makeProvider();
    loadCuePoints(provider, Value::array({0, 600, -1}));
    QOLMSnapshot snapshot;
    provider->applyModelToSnapshot(snapshot);
    EXPECT_EQ(snapshot.adCuePoints(), Value::array({0, 600, -1}));
    EXPECT_EQ(snapshot.adCallURLString(), kImaTestAdCall);
    // Neither the snapshot's own text nor the text of a Value holding it may give away the ad call
    // or the partner.
    EXPECT_EQ(snapshot.description().find("ads.test"), std::string::npos);
    EXPECT_EQ(Value(std::make_shared<QOLMSnapshot>(snapshot)).description().find("harbor"), std::string::npos);
}

TEST_F(QOLMIMAProviderTest, CleanUpStopsTheTimeOutReleasesTheKitAndKeepsTheFlags) {
    auto provider = makeProvider([](QOLMIMAResourceConfiguration& c) { c.setImaAdLoadTimeOut(30); });
    loadCuePoints(provider, Value::array({0, -1}));
    auto m = manager();
    m->sendAdEvent(platform::IMAAdEventType::loaded, ad("pre"));
    m->sendAdEvent(platform::IMAAdEventType::started, ad("pre"));
    delegate->take();
    // Held separately because the clean-up drops the provider's reference, and the test still has
    // to see that the timer was stopped.
    auto timer = provider->prerollCancelTimer();
    ASSERT_TRUE(timer);
    provider->cleanup();
    EXPECT_FALSE(timer->isValid());
    EXPECT_FALSE(provider->prerollCancelTimer());
    EXPECT_TRUE(m->isDestroyed());
    EXPECT_EQ(imaCount("destroy"), 1u);
    // Both the manager and the loader lose their delegate, so later kit events no longer reach the
    // provider.
    EXPECT_FALSE(m->delegate());
    EXPECT_FALSE(delegate->loader->delegate());
    EXPECT_FALSE(provider->adsManager());
    EXPECT_FALSE(provider->adsRenderingSettings());
    // The loader, the ad model, the post-roll flag and the resolved ad call outlive the clean-up,
    // so they can still be read afterwards.
    EXPECT_TRUE(provider->adsLoader());
    EXPECT_TRUE(provider->adModel());
    EXPECT_TRUE(provider->hasPostRoll());
    EXPECT_EQ(provider->resolvedAdCallURLString(), kImaTestAdCall);
    // Twice the configured 30 s, enough for a timer left running to show itself.
    advance(60);
    EXPECT_TRUE(delegate->calls.empty());
}

TEST_F(QOLMIMAProviderTest, CleanUpLeavesASharedLoaderToTheProviderThatTookItOver) {
    auto first = makeProvider();
    first->kickOffResourceLoad();
    auto second = makeProvider();
    // The second kick-off makes this provider the shared loader's delegate in place of the first.
    second->kickOffResourceLoad();
    first->cleanup();
    // A clean-up may clear the loader's delegate only while it is still the provider itself.
    // Clearing it regardless would cut the second provider off from its answer.
    EXPECT_EQ(delegate->loader->delegate().get(), static_cast<platform::IMAAdsLoaderDelegate*>(second.get()));
}

// --- Without the kit ---

TEST_F(QOLMIMAProviderTest, WithoutTheKitOnlyTheTimeOutLeadsToTheContent) {
    platform::IMAKit::install(nullptr);
    delegate->loader = nullptr;  // the playlist manager has none to give
    // Covers both ways to get a loader: the delegate has none to give, and there is no kit to make
    // one.
    for (bool ownLoader : {false, true}) {
        SCOPED_TRACE(ownLoader);
        auto waiting = makeProvider([&](QOLMIMAResourceConfiguration& c) { c.setUsePerAdLoader(ownLoader); });
        waiting->kickOffResourceLoad();
        // With no loader there is neither an answer nor an error, so without a time-out the
        // provider goes on waiting.
        advance(30);
        EXPECT_TRUE(delegate->calls.empty());
        EXPECT_FALSE(waiting->adsLoader());

        auto timed = makeProvider([&](QOLMIMAResourceConfiguration& c) {
            c.setUsePerAdLoader(ownLoader);
            c.setImaAdLoadTimeOut(4);
        });
        timed->kickOffResourceLoad();
        advance(3.9);
        EXPECT_TRUE(delegate->calls.empty());
        advance(0.1);
        EXPECT_EQ(delegate->take(), std::vector<std::string>{"loadCompleted"});
    }
    // Nothing clears the recorder during the test, so this covers both rounds.
    EXPECT_TRUE(platform::KitRecorder::shared()->calls(platform::kImaScriptedKitName).empty());
}

TEST_F(QOLMIMAProviderTest, OnlyItsOwnConfigurationClassIsAccepted) {
    // A configuration of another class gives a null provider, so callers have to check the result.
    EXPECT_FALSE(QOLMIMAResourceProvider::create(std::make_shared<QOLMPlatformResourceConfiguration>()));
    // An empty configuration is accepted, and the accessors must answer with nothing or 0 before
    // any load.
    auto provider = QOLMIMAResourceProvider::create(std::make_shared<QOLMIMAResourceConfiguration>());
    ASSERT_TRUE(provider);
    ASSERT_TRUE(provider->platformResourceProvider());
    EXPECT_FALSE(provider->platformResourceProvider()->platformResourceConfig()->pid());
    EXPECT_FALSE(provider->resourcePlayerItem());
    EXPECT_FALSE(provider->assetType());
    EXPECT_EQ(provider->currentMediaTime(), 0);
}

}  // namespace
}  // namespace ztr::test
