/*
 * Sets up and tears down the app surroundings the player tests run in, and builds the
 * notifications and snapshots they post. Set-up writes settings and player configuration to disk,
 * installs an app delegate with an attribution tracker, and shows a window whose root controller
 * presents the screens. Two counters, one raised by present and one by an observer, let a test
 * wait until each presented host has had the framework's configuration answer. Tear-down waits for
 * the same balance before it takes the window away, so late answers do not reach a dismantled
 * test.
 */
#include "tests/app/player/PlayerTestSupport.h"

#include <filesystem>

#include "QOLMPlayerItemModel.h"
#include "operations/QOLMConfigOperation.h"
#include "platform/foundation/PropertyList.h"
#include "platform/kits/InstallAttributionKit.h"
#include "platform/media/AVPlayerItem.h"
#include "platform/media/CMTime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIStoryboard.h"
#include "trackers/ZTRTrackingUtility.h"

using platform::Value;

namespace ztr::test {
namespace {

// The attribution tracker the app delegate holds, so events are recorded.
class PlayerTestAppDelegate : public platform::UIApplicationDelegate, public ZTRKochavaTrackerHolder {
public:
    std::shared_ptr<platform::InstallAttributionTracker> kochavaTracker() const override { return tracker; }
    std::shared_ptr<platform::InstallAttributionTracker> tracker =
        std::make_shared<platform::InstallAttributionTracker>();
};

}  // namespace

void PlayerScreenTest::SetUp() {
    AppTest::SetUp();
    // The framework's own configuration hosts refuse at once; the feeds a test serves decide.
    QOLMConfigOperation::setPlayerConfigurationHost("127.0.0.1:1");
    QOLMConfigOperation::setGenericConfigurationHost("127.0.0.1:1");
    Value settings = makeSettings();
    settings.set("Player", Value::dictionary({{"HeartbeatPublisherNamespace", "ztrnews-test"},
                                              {"CastImageHost", "https://media.test.example"},
                                              {"ZTRNTopicId", "ztrn-topic"}}));
    writeSettings(settings);
    // Written before any host exists; a test that needs other settings overwrites the file before
    // it presents one.
    writeQOLMConf(defaultQOLMConf());
    // The app's image catalog, so the controls' images are found by name.
    std::filesystem::create_directories(bundle->file("Images"));
    std::filesystem::copy_file(std::string(ZTR_SOURCE_DIR) + "/app/resources/Images/Catalog.plist",
                               bundle->file("Images/Catalog.plist"));
    platform::UIApplication::sharedApplication()->setDelegate(std::make_shared<PlayerTestAppDelegate>());
    auto size = platform::UIScreen::mainScreen()->bounds().size;
    window = std::make_shared<platform::UIWindow>(platform::CGRectMake(0, 0, size.width, size.height));
    opener = std::make_shared<platform::UIViewController>();
    window->setRootViewController(opener);
    window->makeKeyAndVisible();
    settle();
    answers_ = platform::NotificationCenter::defaultCenter().addObserver(
        kQOLMQOLCConfigurationDone, Value(), [this](const platform::Notification& n) {
            // Counts only answers that carry an object. postConfigDone posts the same notification
            // without one, so announcements made by a test are not mistaken for the framework's
            // answers.
            if (!n.object.isNone()) ++configurationRequestsAnswered;
        });
}

void PlayerScreenTest::awaitConfigurationAnswers() {
    // A failed ASSERT returns from this helper only; the calling test is marked as failed but runs
    // on.
    ASSERT_TRUE(runUntil([this] { return configurationRequestsAnswered >= configurationRequestsStarted; }));
}

void PlayerScreenTest::TearDown() {
    // The result is deliberately left unasserted: after a timeout the remaining steps still have
    // to run.
    runUntil([this] { return configurationRequestsAnswered >= configurationRequestsStarted; });
    settle();
    // The observer captures this fixture, so it goes before the rest is taken apart.
    answers_.reset();
    platform::UIStoryboard::removeAllForTesting();
    window.reset();
    opener.reset();
    AppTest::TearDown();
}

// The phone and pad values differ on purpose of telling which entry a host has read.
Value PlayerScreenTest::defaultQOLMConf() const {
    // No configuration feed: tests announce the configuration themselves.
    return Value::dictionary({
        {"partner", Value::dictionary({{"iPhone", "partner-phone"}, {"iPad", "partner-pad"}})},
        {"IMA", Value::dictionary({{"iPhone", server.url("/ads/phone")}, {"iPad", server.url("/ads/pad")}})},
        {"netwk", "mib"},
    });
}

void PlayerScreenTest::writeQOLMConf(const Value& conf) {
    ASSERT_TRUE(platform::plist::writeFileAtomically(bundle->file("QOLM_conf.plist"), conf,
                                                     platform::plist::Format::XML));
}

void PlayerScreenTest::present(const std::shared_ptr<platform::UIViewController>& screen) {
    // Only player hosts ask for a configuration, so other screens must not raise the count or the
    // wait would never end. It is raised before presenting, so an answer that comes during the
    // presentation already has its counterpart.
    if (std::dynamic_pointer_cast<QOLMViewController>(screen)) ++configurationRequestsStarted;
    opener->presentViewController(screen, true);
    advance(1);
}

QOLMQOLConfigPtr PlayerScreenTest::config(const Value& modules) { return std::make_shared<QOLMQOLConfig>(modules); }

Value PlayerScreenTest::module(bool enabled, const Value& params) {
    // Works on a copy, so the caller's parameters stay as they were. The flag is set last and
    // replaces any "ModuleEnabled" already among them.
    Value m = params.mutableCopy();
    m.set("ModuleEnabled", Value(enabled));
    return m;
}

void PlayerScreenTest::postConfigDone(const QOLMQOLConfigPtr& configuration) {
    platform::NotificationCenter::defaultCenter().post(
        kQOLMQOLCConfigurationDone, Value(), Value::dictionary({{kQOLMQOLCConfigurationDoneKey, Value(configuration)}}));
}

void PlayerScreenTest::postEvent(const char* name, const QOLMSnapshotPtr& snapshot) {
    platform::NotificationCenter::defaultCenter().post(name, Value(),
                                                        Value::dictionary({{kQOLMEventSnapshotKey, Value(snapshot)}}));
}

QOLMSnapshotPtr PlayerScreenTest::adSnapshot(double duration, const std::string& title) {
    auto snapshot = std::make_shared<QOLMSnapshot>();
    auto ad = std::make_shared<QOLMAdModel>();
    ad->setAdDuration(duration);
    ad->setAdTitle(title);
    snapshot->setAdModel(ad);
    return snapshot;
}

QOLMSnapshotPtr PlayerScreenTest::contentSnapshot(double durationSeconds, const std::string& title) {
    // A timescale of 600 stores 2.5 seconds as 1500 ticks, so fractions are kept to 1/600 of a
    // second.
    auto snapshot = contentSnapshotOfDuration(platform::CMTimeMakeWithSeconds(durationSeconds, 600));
    snapshot->setContentVideoTitle(title);
    return snapshot;
}

// Takes the time as it is, so a duration that cannot be written as seconds can be passed too. The
// model is handed the duration directly, and no media has to load for it.
QOLMSnapshotPtr PlayerScreenTest::contentSnapshotOfDuration(const platform::CMTime& duration) {
    auto snapshot = std::make_shared<QOLMSnapshot>();
    platform::AVPlayerItem item(*platform::URL::parse("http://127.0.0.1:9/none.m3u8"));
    snapshot->setPlayerItemModel(std::make_shared<QOLMPlayerItemModel>(item, duration));
    return snapshot;
}

std::vector<std::string> PlayerScreenTest::attributionEvents() {
    std::vector<std::string> names;
    for (const auto& call : platform::KitRecorder::shared()->calls("InstallAttribution", "trackEvent"))
        names.push_back(call.arguments.empty() ? "" : call.arguments[0].string());
    return names;
}

}  // namespace ztr::test
