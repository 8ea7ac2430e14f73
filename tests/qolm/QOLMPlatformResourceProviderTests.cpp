/*
 * Runs a platform resource provider through whole loads against a loopback server that answers
 * with SMIL documents, then checks what reaches its delegate, the notification center and its
 * model. A test points a configuration's call template at the server, registers a reply for a PID,
 * kicks off the load and runs the main queue until the recorder has heard enough. The recorder is
 * shared state: a provider gets whichever one the fixture holds when it is made, so a replacement
 * has to come first. Tests that prove silence let pending work finish before they look, because an
 * event that has not come yet looks the same as none.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "QOLMConstants.h"
#include "QOLMPlatformModel.h"
#include "QOLMPlatformResourceConfiguration.h"
#include "QOLMPlatformResourceProvider.h"
#include "QOLMPlayerItem.h"
#include "QOLMSnapshot.h"
#include "QOLMURLResourceConfiguration.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NotificationCenter.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace ztr::test {
namespace {

// Goes with the documents that are meant to load. The failing documents further down are sent
// without it and are still parsed, so the error cases do not depend on the content type.
constexpr const char* kProviderSMILType = "application/smil+xml";

// Elements go in verbatim, with no escaping, so the caller must pass well-formed XML; an ampersand
// in a URL would have to be written as an entity.
std::string providerSMILDocument(const std::string& elements) {
    return "<?xml version=\"1.0\"?><smil><body><seq><par>" + elements + "</par></seq></body></smil>";
}

// The second argument is raw attribute text. For example src "u" with more "title='T'" gives a ref
// holding both attributes, and without it the ref has a src alone.
std::string providerContentRef(const std::string& src, const std::string& more = "") {
    return "<ref src=\"" + src + "\" " + more + "/>";
}

// Writes down what a provider tells its delegate.
class ProviderRecorder : public QOLMResourceProviderDelegate {
public:
    void resourceProviderLoadCompleted(const Provider& provider) override {
        // Both callbacks write into the same list, so one comparison covers what was heard, how
        // often and in which order.
        events.push_back("loaded");
        // The model is taken during the callback because a later load replaces it; reading it
        // after the test has waited would show only the last one.
        if (auto platformProvider = std::dynamic_pointer_cast<QOLMPlatformResourceProvider>(provider))
            modelsAtLoad.push_back(platformProvider->model());
    }
    void playbackFailedWithError(const Provider&, const ErrorPtr& error) override {
        // The code becomes part of the text, so code 101 reads "failed 101". The error is
        // dereferenced here, so a failure reported without one would crash the test.
        events.push_back("failed " + std::to_string(error->code()));
        errors.push_back(error);
    }
    std::vector<std::string> events;
    // Holds failures only, so its indexes do not line up with those of events once a load has
    // succeeded.
    std::vector<ErrorPtr> errors;
    std::vector<QOLMPlatformModelPtr> modelsAtLoad;
};

class QOLMPlatformResourceProviderTest : public PlatformTest {
protected:
    // Passing no value leaves the configuration without a PID, which the provider reports as a
    // failure instead of making a call.
    std::shared_ptr<QOLMPlatformResourceConfiguration> configuration(std::optional<std::string> pid) {
        auto config = std::make_shared<QOLMPlatformResourceConfiguration>();
        // The provider puts the PID in place of $PID$, so "P1" asks for /s/Wq7Tzk/P1. Replies are
        // registered under that path without the query.
        config->setMultiBitRateURLString(server.url("/s/Wq7Tzk/$PID$?format=SMIL&Tracking=true&mbr=true"));
        config->setPid(std::move(pid));
        return config;
    }
    std::shared_ptr<QOLMPlatformResourceProvider> provider(std::shared_ptr<QOLMPlatformResourceConfiguration> config) {
        auto made = QOLMPlatformResourceProvider::create(std::move(config));
        // Binds the recorder held at this moment; assigning a new one to the fixture afterwards
        // does not redirect this provider.
        made->setDelegate(recorder);
        return made;
    }
    void serve(const std::string& pid, const std::string& elements) {
        server.get("/s/Wq7Tzk/" + pid, Reply::text(providerSMILDocument(elements), 200, kProviderSMILType));
    }
    // Runs the main queue until the delegate has heard `n` things.
    bool waitForEvents(std::size_t n) {
        // Counts successes and failures alike and accepts more than n, so tests compare the whole
        // event list afterwards to catch a surplus or a wrong kind.
        return runUntil([&] { return recorder->events.size() >= n; });
    }

    LoopbackServer server;
    std::shared_ptr<ProviderRecorder> recorder = std::make_shared<ProviderRecorder>();
};

TEST_F(QOLMPlatformResourceProviderTest, ALoadAnnouncesTheModelThenTellsTheDelegate) {
    serve("P1", providerContentRef("https://cdn.example/harbor/master.m3u8",
                           "title=\"Harbor vote\" guid=\"G-1\" tp:ClosedCaptionURL=\"https://cdn.example/cc.xml\""));
    auto config = configuration("P1");
    // The served document names no ad URL, so the one found in the snapshot later can only come
    // from the configuration.
    config->setOverridenAdCallURLString("https://ads.example/override");
    auto p = provider(config);

    std::vector<std::string> order;
    QOLMSnapshotPtr announced;
    auto& center = NotificationCenter::defaultCenter();
    auto kicked = center.addObserver(kQOLMReourceLoadKickedOff, Value(p), [&](const Notification&) {
        order.push_back("kicked off");
    });
    auto metadata = center.addObserver(kQOLMDidLoadPlatformMetadata, Value(p), [&](const Notification& n) {
        // Writing the delegate's event count into the entry pins the order: a zero means the
        // notification was posted before the delegate was told.
        order.push_back("metadata (delegate heard " + std::to_string(recorder->events.size()) + ")");
        announced = n.userInfo[kQOLMEventSnapshotKey].objectAs<QOLMSnapshot>();
    });

    p->kickOffResourceLoad();
    ASSERT_EQ(order, std::vector<std::string>{"kicked off"});  // synchronously, before anything loads
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(order, (std::vector<std::string>{"kicked off", "metadata (delegate heard 0)"}));
    EXPECT_EQ(recorder->events, std::vector<std::string>{"loaded"});

    ASSERT_TRUE(p->model());
    ASSERT_TRUE(announced);
    // The model in the announced snapshot is the provider's current one, so an observer can use it
    // before the delegate has been called.
    EXPECT_EQ(announced->platformModel(), p->model());
    EXPECT_EQ(announced->PID(), "P1");
    EXPECT_EQ(announced->MBRURLString(), config->multiBitRateURLString());  // the template, not the call
    EXPECT_EQ(announced->contentVideoTitle(), "Harbor vote");
    EXPECT_EQ(announced->adCallURLString(), "https://ads.example/override");

    EXPECT_EQ(p->resolvedContentURLString(), "https://cdn.example/harbor/master.m3u8");
    EXPECT_EQ(p->assetType(), "m3u8");
    EXPECT_EQ(p->resolvedClosedCaptionURLString(), "https://cdn.example/cc.xml");
    auto item = p->resourcePlayerItem();
    ASSERT_TRUE(item);
    // The provider makes itself the delegate of the items it hands out; the cast gives both sides
    // of the comparison the same pointer type.
    EXPECT_EQ(item->delegate(), std::static_pointer_cast<QOLMPlayerItemDelegate>(p));
    EXPECT_NE(p->resourcePlayerItem(), item);  // a new item every time
}

TEST_F(QOLMPlatformResourceProviderTest, WithoutAPIDTheDelegateHearsAtOnce) {
    auto p = provider(configuration(std::nullopt));
    NotificationRecorder kicked(kQOLMReourceLoadKickedOff, Value(p));
    p->kickOffResourceLoad();
    EXPECT_EQ(kicked.count(), 1u);
    // There is no wait before this check, so the failure has to be delivered inside the kick-off
    // call itself.
    EXPECT_EQ(recorder->events, std::vector<std::string>{"failed -3001"});
    EXPECT_EQ(recorder->errors[0]->domain(), kQOLMErrorDomain);
    EXPECT_EQ(recorder->errors[0]->localizedDescription(), "No PID provided for the platform call");
    // Gives a request that was started by mistake time to reach the server before the count is
    // read.
    settle();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST_F(QOLMPlatformResourceProviderTest, EveryFatalLoadErrorReachesTheDelegate) {
    struct Case {
        std::string name;
        Reply reply;
        // Wide enough for the error's code; it is turned into text below to match the recorder's
        // "failed" entries.
        long long code;
        std::string description;
    };
    std::vector<Case> cases;
    cases.push_back({"no media", Reply::text("Media is not available"), 101, "Error while loading Video: No Media"});
    // An empty description means that the text is not compared. The code is the same 106 as for a
    // document without a content URL, so the code alone does not tell the two apart.
    cases.push_back({"dropped", Reply::dropped(), 106, ""});
    cases.push_back({"no content", Reply::text(providerSMILDocument("<meta name=\"x\"/>")), 106,
                     "Content node source URL is missing!"});
    // The ref has a usable src, yet the isException parameter turns it into an error. For
    // GeoLocationBlocked the abstract becomes the description; the next case shows that another
    // exception name gives 107 and a fixed text.
    cases.push_back({"geo blocked",
                     Reply::text(providerSMILDocument("<ref src=\"https://cdn.example/v.m3u8\" abstract=\"Blocked here\">"
                                              "<param name=\"isException\" value=\"true\"/>"
                                              "<param name=\"exception\" value=\"GeoLocationBlocked\"/></ref>")),
                     102, "Blocked here"});
    cases.push_back({"other exception",
                     Reply::text(providerSMILDocument("<ref src=\"https://cdn.example/v.m3u8\">"
                                              "<param name=\"isException\" value=\"true\"/>"
                                              "<param name=\"exception\" value=\"Expired\"/></ref>")),
                     107, "Undefined parse error"});
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Has to precede the call to provider(), which hands the current recorder to the new
        // provider. A fresh one also keeps errors[0] the error of this case.
        recorder = std::make_shared<ProviderRecorder>();
        server.get("/s/Wq7Tzk/P1", c.reply);
        auto p = provider(configuration("P1"));
        NotificationRecorder metadata(kQOLMDidLoadPlatformMetadata);
        p->kickOffResourceLoad();
        ASSERT_TRUE(waitForEvents(1));
        // The first event may arrive while operations are still running. Draining the queue and
        // then settling gives a second report the chance to show up, so the exact comparison below
        // means one report per failure.
        p->operatonQueue()->waitUntilAllOperationsAreFinished();
        settle();
        EXPECT_EQ(recorder->events, std::vector<std::string>{"failed " + std::to_string(c.code)});
        EXPECT_EQ(recorder->errors[0]->domain(), kQOLMErrorDomain);
        if (!c.description.empty()) {
            EXPECT_EQ(recorder->errors[0]->localizedDescription(), c.description);
        }
        EXPECT_EQ(metadata.count(), 0u);
        EXPECT_FALSE(p->model());
        p->cleanup();
    }
}

TEST_F(QOLMPlatformResourceProviderTest, AnotherProvidersFailureIsNotThisOnes) {
    server.get("/s/Wq7Tzk/BAD", Reply::text("Media is not available"));
    serve("GOOD", providerContentRef("https://cdn.example/good.m3u8"));
    auto other = std::make_shared<ProviderRecorder>();
    // Made by hand because the fixture's method would attach the shared recorder, and the two
    // providers must be heard separately.
    auto failing = QOLMPlatformResourceProvider::create(configuration("BAD"));
    failing->setDelegate(other);
    auto good = provider(configuration("GOOD"));
    failing->kickOffResourceLoad();
    good->kickOffResourceLoad();
    // Either load may finish first, so the wait needs an event on both sides before anything is
    // compared.
    ASSERT_TRUE(runUntil([&] { return !other->events.empty() && !recorder->events.empty(); }));
    settle();
    EXPECT_EQ(other->events, std::vector<std::string>{"failed 101"});
    EXPECT_EQ(recorder->events, std::vector<std::string>{"loaded"});
}

TEST_F(QOLMPlatformResourceProviderTest, TwoKickOffsGiveTwoLoadsAndTheLaterCompletionWins) {
    // The first call is answered only after the second load has completed.
    std::atomic<int> calls{0};
    // The first request takes the branch where calls is 0 and its reply is held back until
    // release(); later requests are answered at once.
    server.get("/s/Wq7Tzk/P1", [&](const RecordedRequest&) {
        if (calls++ == 0) return Reply::text(providerSMILDocument(providerContentRef("https://cdn.example/first.m3u8")), 200, kProviderSMILType).hold();
        return Reply::text(providerSMILDocument(providerContentRef("https://cdn.example/second.m3u8")), 200, kProviderSMILType);
    });
    auto p = provider(configuration("P1"));
    NotificationRecorder metadata(kQOLMDidLoadPlatformMetadata, Value(p));
    p->kickOffResourceLoad();
    // The first request must have arrived before the second kick-off. Otherwise the second load
    // could be counted as call 0 and be the one held, swapping the two URLs.
    ASSERT_TRUE(server.waitForHeld(1));
    p->kickOffResourceLoad();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(p->resolvedContentURLString(), "https://cdn.example/second.m3u8");

    server.release();
    ASSERT_TRUE(waitForEvents(2));
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"loaded", "loaded"}));
    EXPECT_EQ(metadata.count(), 2u);
    // The older load finished last and its model replaced the newer one: starting a second load
    // does not cancel the first.
    EXPECT_EQ(p->resolvedContentURLString(), "https://cdn.example/first.m3u8");
    // Each report saw its own model in place.
    ASSERT_EQ(recorder->modelsAtLoad.size(), 2u);
    EXPECT_EQ(recorder->modelsAtLoad[0]->contentVideoAssetURL(), "https://cdn.example/second.m3u8");
    EXPECT_EQ(recorder->modelsAtLoad[1]->contentVideoAssetURL(), "https://cdn.example/first.m3u8");
}

TEST_F(QOLMPlatformResourceProviderTest, AfterCleanupNothingOfAPendingLoadArrives) {
    server.get("/s/Wq7Tzk/OK", Reply::text(providerSMILDocument(providerContentRef("https://cdn.example/v.m3u8")), 200, kProviderSMILType).hold());
    server.get("/s/Wq7Tzk/BAD", Reply::text("Media is not available").hold());
    for (const char* pid : {"OK", "BAD"}) {
        SCOPED_TRACE(pid);
        auto p = provider(configuration(pid));
        NotificationRecorder metadata(kQOLMDidLoadPlatformMetadata);
        p->kickOffResourceLoad();
        // Cleanup must hit a load whose request is already with the server, so the reply is still
        // outstanding when the provider is torn down.
        ASSERT_TRUE(server.waitForHeld(1));
        p->cleanup();
        server.release();
        // Lets the released reply run through the operations, so that an empty recorder shows it
        // was discarded and not merely late. Both passes share one recorder, which has to stay
        // empty throughout.
        p->operatonQueue()->waitUntilAllOperationsAreFinished();
        settle();
        EXPECT_TRUE(recorder->events.empty());
        EXPECT_EQ(metadata.count(), 0u);
        EXPECT_FALSE(p->resourcePlayerItem());
    }
}

TEST_F(QOLMPlatformResourceProviderTest, CleanupDropsTheModel) {
    serve("P1", providerContentRef("https://cdn.example/v.m3u8"));
    auto p = provider(configuration("P1"));
    p->kickOffResourceLoad();
    ASSERT_TRUE(waitForEvents(1));
    // Shows that there was an item to lose; without this the checks after cleanup would also hold
    // for a load that never took effect.
    ASSERT_TRUE(p->resourcePlayerItem());
    p->cleanup();
    EXPECT_FALSE(p->model());
    EXPECT_FALSE(p->resourcePlayerItem());
    EXPECT_FALSE(p->resolvedContentURLString());
    EXPECT_FALSE(p->assetType());
}

TEST_F(QOLMPlatformResourceProviderTest, CaptionURLAndTitlePreferences) {
    serve("P1", providerContentRef("https://cdn.example/v.m3u8", "tp:ClosedCaptionURL=\"https://cdn.example/smil-cc.xml\""));
    auto config = configuration("P1");
    config->setVideoTitle("Configured title");
    auto p = provider(config);

    // Before any load: the configuration's title, no caption URL.
    QOLMSnapshot before;
    // Works without a model too: the snapshot then takes its title from the configuration and
    // carries no platform model.
    p->applyModelToSnapshot(before);
    EXPECT_EQ(before.contentVideoTitle(), "Configured title");
    EXPECT_FALSE(before.platformModel());
    EXPECT_FALSE(p->resolvedClosedCaptionURLString());

    p->kickOffResourceLoad();
    ASSERT_TRUE(waitForEvents(1));
    EXPECT_EQ(p->resolvedClosedCaptionURLString(), "https://cdn.example/smil-cc.xml");
    // Changed after the load and effective at once, so the provider reads this setting on each
    // request and prefers it to the document's caption URL.
    config->setSidecarClosedCaptionURLString("https://app.example/cc.xml");
    EXPECT_EQ(p->resolvedClosedCaptionURLString(), "https://app.example/cc.xml");
    config->setSidecarClosedCaptionURLString("");  // set, even empty
    EXPECT_EQ(p->resolvedClosedCaptionURLString(), "");

    // A document without a title gives the model an empty one, which the snapshot keeps.
    QOLMSnapshot after;
    p->applyModelToSnapshot(after);
    EXPECT_EQ(after.contentVideoTitle(), "");
}

TEST_F(QOLMPlatformResourceProviderTest, AcceptsOnlyItsOwnConfigurationClass) {
    // Listens to any sender, since a refused create returns no provider to filter on.
    NotificationRecorder refused(kQOLMResourceConfigurationFailed);
    EXPECT_FALSE(QOLMPlatformResourceProvider::create(std::make_shared<QOLMURLResourceConfiguration>()));
    ASSERT_EQ(refused.count(), 1u);
    EXPECT_EQ(refused.received[0].userInfo[kQOLMEventErrorKey].objectAs<Error>()->code(), -1001);
    auto p = QOLMPlatformResourceProvider::create(configuration("P1"));
    ASSERT_TRUE(p);
    EXPECT_TRUE(p->platformResourceConfig());
}

TEST_F(QOLMPlatformResourceProviderTest, TheDefaultCallIsADeploymentSetting) {
    // Has to run before the default is replaced below, because it checks the built-in value.
    EXPECT_EQ(QOLMPlatformResourceConfiguration().multiBitRateURLString(), kQOLMDefaultPlatformCallURLString);
    EXPECT_NE(std::string(kQOLMDefaultPlatformCallURLString).find("/s/Wq7Tzk/$PID$?format=SMIL&Tracking=true&mbr=true"),
              std::string::npos);
    // A static setting, picked up by configurations built after it; that is why the local one is
    // created on the next line and not earlier.
    QOLMPlatformResourceConfiguration::setDefaultPlatformCallURLString(server.url("/s/Wq7Tzk/$PID$"));
    QOLMPlatformResourceConfiguration local;
    EXPECT_EQ(local.multiBitRateURLString(), server.url("/s/Wq7Tzk/$PID$"));
    // Access by key name reaches the same properties as the accessors, for reading here and for
    // writing the PID below.
    EXPECT_EQ(local.valueForKey("multiBitRateURLString"), Value(server.url("/s/Wq7Tzk/$PID$")));
    local.setValueForKey("pid", Value("P9"));
    EXPECT_EQ(local.pid(), "P9");
}

}  // namespace
}  // namespace ztr::test
