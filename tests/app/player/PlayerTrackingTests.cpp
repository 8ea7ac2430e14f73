/*
 * Checks which trackers a player screen builds from the modules of a configuration, which values
 * they get, and when they are replaced or dropped. The fixture listens for kQOLMEvent from before
 * the host is presented and keeps the event names in order, so a test can compare the whole
 * sequence. Most tests hand the configuration straight to configTracking; the one about a second
 * appearance posts it as a notification, because there the start of playback is counted too.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "QOLMDWTracker.h"
#include "QOLMHeartbeatAnalyticsProvider.h"
#include "tests/app/player/PlayerTestSupport.h"

using platform::Value;

namespace ztr::test {
namespace {

class PlayerTrackingTest : public PlayerScreenTest {
protected:
    // GoogleTest calls only the most derived SetUp, so the base has to be called here, and first,
    // so that the observer is added to a prepared environment.
    void SetUp() override {
        PlayerScreenTest::SetUp();
        token_ = platform::NotificationCenter::defaultCenter().addObserver(
            kQOLMEvent, Value(), [this](const platform::Notification& n) {
                // A notification without a dictionary is skipped, since there is no event name to
                // look up in it.
                if (n.userInfo.isDictionary()) events.push_back(n.userInfo[kQOLMEventNameKey].stringValue());
            });
    }
    static Value varn(bool enabled, const Value& params = Value::dictionary()) { return module(enabled, params); }
    std::shared_ptr<PlayerTestHost> presentHost() {
        auto host = std::make_shared<PlayerTestHost>();
        present(host);
        return host;
    }
    // Grows through the whole test. A test that runs several cases has to clear it, or the events
    // of one case count in the next.
    std::vector<std::string> events;

private:
    platform::ObserverToken token_;
};

// Both modules are present in every case and only their flags differ, so this covers a disabled
// module, not a missing one. The event list is compared whole: "heartbeat only" must leave it
// empty, and "both" must give exactly one init event.
TEST_F(PlayerTrackingTest, EachEnabledModuleMakesItsTrackerAndNoOther) {
    struct Case {
        const char* name;
        bool varnEnabled;
        bool siteCatalystEnabled;
    } cases[] = {{"both", true, true}, {"warehouse only", true, false}, {"heartbeat only", false, true},
                 {"neither", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        auto host = presentHost();
        host->configTracking(config(Value::dictionary({
            {"VarnTracking", varn(c.varnEnabled, Value::dictionary({{"siteid", "99"}}))},
            {"SiteCatalyst", module(c.siteCatalystEnabled, Value::dictionary({{"visitorNamespace", "ns"}}))},
        })));
        EXPECT_EQ(host->dwTracker() != nullptr, c.varnEnabled);
        EXPECT_EQ(host->heartbeatAnalyticsProvider() != nullptr, c.siteCatalystEnabled);
        EXPECT_EQ(events, c.varnEnabled ? std::vector<std::string>{"kQOLMDWEventInit"} : std::vector<std::string>{});
        host->clearVideo();
        settle();
    }
}

// The first configuration enables the module with an empty parameter dictionary, so every value
// checked is a fallback. The second goes to the same host and must win over those fallbacks.
TEST_F(PlayerTrackingTest, AWarehouseModuleWithoutValuesGetsTheDefaults) {
    auto host = presentHost();
    host->configTracking(config(Value::dictionary({{"VarnTracking", varn(true)}})));
    auto tracker = host->dwTracker();
    ASSERT_TRUE(tracker);
    EXPECT_EQ(tracker->siteid(), "431");
    EXPECT_EQ(tracker->adastid(), std::optional<std::string>("597"));
    EXPECT_EQ(tracker->medastid(), std::optional<std::string>("595"));
    EXPECT_EQ(tracker->distntwrk(), std::optional<std::string>("mib"));
    EXPECT_EQ(tracker->partner(), "partner-phone");

    host->configTracking(config(Value::dictionary({{"VarnTracking", varn(true, Value::dictionary({
        {"host", "http://dw.test.example/e?"}, {"siteid", "7"}, {"adastid", "1"}, {"medastid", "2"}, {"distntwrk", "net"}}))}})));
    // Fetched again because configuring a second time can put another tracker in the host; the old
    // pointer would still show "431" and the other fallbacks.
    tracker = host->dwTracker();
    EXPECT_EQ(tracker->hostURLString(), std::optional<std::string>("http://dw.test.example/e?"));
    EXPECT_EQ(tracker->siteid(), "7");
    EXPECT_EQ(tracker->adastid(), std::optional<std::string>("1"));
    EXPECT_EQ(tracker->medastid(), std::optional<std::string>("2"));
    EXPECT_EQ(tracker->distntwrk(), std::optional<std::string>("net"));
}

TEST_F(PlayerTrackingTest, TheHeartbeatGetsTheVideoMetadataAndTheSettingsDefaults) {
    auto host = presentHost();
    host->setVideoContextData(Value::dictionary({{"screenName", "/videos"}}));
    host->configTracking(config(Value::dictionary({{"SiteCatalyst", module(true)}})));
    auto heartbeat = host->heartbeatAnalyticsProvider();
    ASSERT_TRUE(heartbeat);
    // The whole dictionary is compared, so an extra key fails as well: one entry from the screen's
    // context plus three additions.
    EXPECT_EQ(heartbeat->videoMetadata(), Value::dictionary({{"screenName", "/videos"},
                                                             {"mediaDistNetwork", "mib"},
                                                             {"mediaEditionId", "431"},
                                                             {"mediaPartnerId", "partner-phone"}}));
    // The context the screen prepared is not changed by the additions.
    EXPECT_EQ(host->videoContextData().count(), 1u);
}

TEST_F(PlayerTrackingTest, ASecondAppearanceRemakesTheTrackersWithoutReplaying) {
    auto host = presentHost();
    auto modules = config(Value::dictionary({{"VarnTracking", varn(true)}, {"SiteCatalyst", module(true)}}));
    postConfigDone(modules);
    // Weak pointers, so that the test itself does not keep the first trackers alive. Only then
    // does expired() further down show that the host let go of them.
    std::weak_ptr<QOLMDWTracker> firstTracker = host->dwTracker();
    std::weak_ptr<QOLMHeartbeatAnalyticsProvider> firstHeartbeat = host->heartbeatAnalyticsProvider();
    ASSERT_FALSE(firstTracker.expired());
    // The screen appears again (a presented screen closed over it): a new request, new trackers.
    ++configurationRequestsStarted;
    // Called directly and not through present(), which is why the request counter is raised by
    // hand. The end of the test waits for as many answers as there were requests.
    host->viewWillAppear(false);
    postConfigDone(modules);
    EXPECT_EQ(events, (std::vector<std::string>{"kQOLMDWEventInit", "kQOLMDWEventInit"}));
    // Two configurations arrived and two init events were recorded, yet playback was configured
    // once.
    EXPECT_EQ(host->configurations, 1);
    EXPECT_TRUE(firstTracker.expired());
    EXPECT_TRUE(firstHeartbeat.expired());
    EXPECT_TRUE(host->dwTracker());
}

TEST_F(PlayerTrackingTest, CleanUpClearsTheHeartbeatAndDestroysItOnlyWithoutFullPlayback) {
    for (bool full : {false, true}) {
        SCOPED_TRACE(full ? "played to the end" : "left early");
        platform::KitRecorder::shared()->clear();
        auto host = presentHost();
        host->configTracking(config(Value::dictionary({{"SiteCatalyst", module(true)}, {"VarnTracking", varn(true)}})));
        // This strong reference keeps the provider alive after the host drops it, so its contents
        // can still be inspected below.
        auto heartbeat = host->heartbeatAnalyticsProvider();
        ASSERT_TRUE(heartbeat);
        host->setFullplaybackDone(full);
        host->clearVideo();
        settle();
        EXPECT_FALSE(host->heartbeatAnalyticsProvider());
        // The warehouse tracker lives until the screen goes.
        EXPECT_TRUE(host->dwTracker());
        EXPECT_FALSE(heartbeat->videoInfo());
        // Destroyed: the heartbeat and its plug-in are dropped.
        EXPECT_EQ(heartbeat->videoHeartbeat() == nullptr, !full);
        // With full playback `!full` is false, so the plug-in must still exist; after leaving
        // early it must be null.
        EXPECT_EQ(heartbeat->playerPlugin() == nullptr, !full);
    }
}

}  // namespace
}  // namespace ztr::test
