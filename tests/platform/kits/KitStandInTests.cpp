#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/kits/AdViewabilityKit.h"
#include "platform/kits/AppIndexingKit.h"
#include "platform/kits/AudienceMeasurementKit.h"
#include "platform/kits/CastKit.h"
#include "platform/kits/ExperimentKit.h"
#include "platform/kits/InstallAttributionKit.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"
#include "platform/kits/MarketingAnalyticsKit.h"
#include "platform/kits/MediaAnalyticsKit.h"
#include "platform/kits/PushBackEndKit.h"
#include "platform/kits/SessionAnalyticsKit.h"
#include "platform/kits/SocialNetworkKit.h"
#include "platform/kits/StoreReviewKit.h"
#include "platform/kits/UserNotificationsKit.h"
#include "platform/kits/WatchSessionKit.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIView.h"
#include "tests/support/TestEnvironment.h"

using namespace platform;

namespace {

// Adds a readable form of the recorder's contents to the common platform fixture, so that a whole
// sequence of calls can be compared as strings.
class KitStandInTest : public ztr::test::PlatformTest {
protected:
    // Walks the recorder's calls in the order it returns them and renders each with
    // KitRecorder::describe, so an index here is the position of the call in that list.
    std::vector<std::string> recordedLines() const {
        std::vector<std::string> lines;
        for (const auto& call : KitRecorder::shared()->calls()) lines.push_back(KitRecorder::describe(call));
        return lines;
    }
};

// Runs a start-up sequence across the kits and compares the recording with a fixed list. Both the
// order and the number of calls matter, so a kit that records one call more or fewer breaks the
// test.
TEST_F(KitStandInTest, StartUpCallsAreRecordedInOrderWithoutSecrets) {
    // One distinctive value serves as every key, token and secret below, so a single search of the
    // log can find a leak from any of these kits, even where the value is doubled or has a suffix.
    const std::string secret = "0123456789abcdef0123456789abcdef";
    // Verbose logging stays on for the whole sequence, because the checks at the end look for the
    // recorded lines in the log as well as in the recorder.
    setVerboseLogging(true);
    MarketingAnalyticsKit::shared()->configureWithFilePath("/bundle/MarketingAnalyticsConfig.json");
    AudienceMeasurementKit::shared()->addClient({"1234567", secret, "ZTRNewsiOSApp", 20500, 60});
    AudienceMeasurementKit::shared()->start();
    SessionAnalyticsKit::shared()->startSession(secret, {true, 2});
    PushBackEndKit::shared()->initialize(secret, "https://push.example/api");
    PushBackEndKit::shared()->trackAppOpened(Value::dictionary());
    CastContext::setSharedInstanceWithOptions({kCastDefaultMediaReceiverApplicationID});
    // Fetching sharedInstance has no entry in the expected list; only setting the options, the
    // setters and the creation of the container do.
    CastContext::sharedInstance()->setUseDefaultExpandedMediaControls(true);
    auto container = CastContext::sharedInstance()->createCastContainerController(std::make_shared<UIViewController>());
    container->setMiniMediaControlsItemEnabled(true);
    // Constructing the tracker is itself a recorded call: it accounts for the
    // initWithConfiguration entry, which no statement here names.
    auto tracker = std::make_shared<InstallAttributionTracker>(
        Value::dictionary({{kInstallAttributionAppIdKey, "koztr-news0123456789abc"}}));
    // An empty Value is a legal argument and is rendered as (null) in the recorded line.
    tracker->trackEvent("_launch", Value());
    SocialNetworkKit::shared()->startWithKits({"SocialNetwork", "CrashReporter"});
    // The second argument is the secret doubled, so the key and the consumer secret differ and the
    // check on consumerSecret below cannot pass with the two mixed up.
    SocialNetworkKit::shared()->startWithConsumerKey(secret, secret + secret);
    // An empty callback is allowed here; the call is recorded without arguments.
    SocialNetworkKit::shared()->logInGuest({});
    AppIndexingKit::shared()->registerApp("123456789");
    MarketingAnalyticsKit::shared()->collectLifecycleData();
    ExperimentKit::shared()->startWithAPIToken(secret + "~0123456789", Value::dictionary());
    MediaAnalyticsKit::shared()->initWithConfigURL("https://media.example/config.xml");
    WCSession::defaultSession()->activateSession();
    AdViewabilityKit::shared()->startWithOptions(false, false);
    setVerboseLogging(false);

    // Each entry is the beginning of a recorded line, not necessarily all of it. Entries with a
    // dictionary or list stop early, such as "initWithConfiguration(", so that the layout of the
    // collection is not part of the test.
    const std::vector<std::string> expected = {
        "KIT MarketingAnalytics configureWithFilePath(/bundle/MarketingAnalyticsConfig.json)",
        "KIT AudienceMeasurement addClient(1234567, <secret>, ZTRNewsiOSApp, 20500, 60)",
        "KIT AudienceMeasurement start()",
        "KIT SessionAnalytics startSession(<secret>, 1, 2)",
        "KIT PushBackEnd initialize(<secret>, https://push.example/api)",
        "KIT PushBackEnd trackAppOpened({\n}",
        "KIT Cast setSharedInstanceWithOptions(DefaultMediaReceiver)",
        "KIT Cast setUseDefaultExpandedMediaControls(1)",
        "KIT Cast createCastContainerController(UIViewController)",
        "KIT Cast setMiniMediaControlsItemEnabled(1)",
        "KIT InstallAttribution initWithConfiguration(",
        "KIT InstallAttribution trackEvent(_launch, (null))",
        "KIT SocialNetwork startWithKits((",
        "KIT SocialNetwork startWithConsumerKey(<secret>, <secret>)",
        "KIT SocialNetwork logInGuest()",
        "KIT AppIndexing registerApp(123456789)",
        "KIT MarketingAnalytics collectLifecycleData((null))",
        "KIT Experiment startWithAPIToken(<secret>, {\n}",
        "KIT MediaAnalytics initWithConfigURL(https://media.example/config.xml)",
        "KIT WatchSession activateSession()",
        "KIT AdViewability startWithOptions(0, 0)",
    };
    auto lines = recordedLines();
    // Must be an assertion that ends the test: the loop below indexes lines by the positions of
    // expected and would read past the end if fewer calls had been recorded.
    ASSERT_EQ(lines.size(), expected.size());
    // Cuts each line to the length of its expected prefix before comparing. A line shorter than
    // the prefix is left whole by substr and simply compares unequal.
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(lines[i].substr(0, expected[i].size()), expected[i]) << "call " << i;
    // Shows that the log did receive the calls; without this, the next check would also pass on an
    // empty log.
    EXPECT_TRUE(log->contains("KIT AudienceMeasurement addClient(1234567, <secret>"));
    EXPECT_FALSE(log->contains(secret)) << "secrets are never logged";
    // Hiding applies to the recorded text alone. The kits hand back the full values: 32 characters
    // for the key, and 64 for the doubled consumer secret.
    EXPECT_EQ(SessionAnalyticsKit::shared()->apiKey(), secret) << "the kit itself still gets the key";
    EXPECT_EQ(SocialNetworkKit::shared()->consumerSecret(), secret + secret);
}

// One asynchronous operation of a stand-in: starts it and writes what its
// answer said into `outcome` when it comes; what it returns lives as long
// as the case.
struct ScriptedCase {
    // Shown through SCOPED_TRACE, so a failure inside the shared loop says which case it belongs
    // to.
    const char* name;
    const char* kit;
    const char* operation;
    // Given without a delay; the loop adds the same two seconds to every case.
    KitAnswer answer;
    // Receives the string to fill by reference and returns whatever must stay alive until the
    // answer, or null when the shared kit object is enough.
    std::function<std::shared_ptr<void>(std::string& outcome)> start;
    // Compared exactly with the outcome. For callbacks with a flag it is the flag as 0 or 1, a
    // space, and the error text or "none".
    const char* expected;
    // The recorded call that started it, when not named as the operation.
    const char* recordedAs = nullptr;
};

// Every case goes through the same steps: script an answer with a delay of 2, start the operation,
// see nothing at 0 and at 1.9, and see the full outcome at 2.1. To cover another operation, add a
// table entry; the loop stays as it is.
TEST_F(KitStandInTest, ScriptedAnswersComeOnTheMainQueueAfterTheirDelay) {
    // Maps a null error to "none", so that the absence of an error is visible in the outcome and
    // can be told from a callback that never ran, which leaves the string empty.
    auto errorText = [](const ErrorPtr& error) { return error ? error->localizedDescription() : std::string("none"); };
    // Has a text unlike the default "The operation failed.", which proves that the scripted error
    // itself reaches the callback.
    auto denied = makeError("StoreErrorDomain", 5, "Product not found.");
    const std::vector<ScriptedCase> cases = {
        {"push save succeeds", "PushBackEnd", "saveInBackground", KitAnswer::success(),
         [&](std::string& out) {
             // The callback keeps a reference to the loop's outcome string. That holds because the
             // loop moves time past the delay before the string goes out of scope.
             PushBackEndKit::shared()->currentInstallation()->saveInBackground(
                 [&out, errorText](bool ok, const ErrorPtr& e) { out = std::to_string(ok) + " " + errorText(e); });
             return nullptr;
         },
         "1 none"},
        {"push save fails", "PushBackEnd", "saveInBackground", KitAnswer::failure(),
         [&](std::string& out) {
             PushBackEndKit::shared()->currentInstallation()->saveInBackground(
                 [&out, errorText](bool ok, const ErrorPtr& e) { out = std::to_string(ok) + " " + errorText(e); });
             return nullptr;
         },
         "0 The operation failed."},
        {"guest login succeeds", "SocialNetwork", "logInGuest", KitAnswer::success(Value("guest-token")),
         [&](std::string& out) {
             // The session may be null, as it is on failure, so it is tested before its token is
             // read. On success the token is the value given to the scripted answer.
             SocialNetworkKit::shared()->logInGuest([&out, errorText](const auto& session, const ErrorPtr& e) {
                 out = (session ? session->guestToken() : "no session") + " " + errorText(e);
             });
             return nullptr;
         },
         "guest-token none"},
        {"guest login fails", "SocialNetwork", "logInGuest", KitAnswer::failure(),
         [&](std::string& out) {
             SocialNetworkKit::shared()->logInGuest([&out, errorText](const auto& session, const ErrorPtr& e) {
                 out = (session ? session->guestToken() : "no session") + " " + errorText(e);
             });
             return nullptr;
         },
         "no session The operation failed."},
        {"product loads", "StoreReview", "loadProduct", KitAnswer::success(),
         [&](std::string& out) {
             StoreReviewKit::shared()->loadProduct("123456789", [&out, errorText](bool loaded, const ErrorPtr& e) {
                 out = std::to_string(loaded) + " " + errorText(e);
             });
             return nullptr;
         },
         "1 none"},
        {"product fails", "StoreReview", "loadProduct", KitAnswer::failure(denied),
         [&](std::string& out) {
             // Same call as in the case before; only the scripted answer differs, and its own
             // error text must come through.
             StoreReviewKit::shared()->loadProduct("123456789", [&out, errorText](bool loaded, const ErrorPtr& e) {
                 out = std::to_string(loaded) + " " + errorText(e);
             });
             return nullptr;
         },
         "0 Product not found."},
        {"no such product", "StoreReview", "loadProduct", KitAnswer::noFill(),
         [&](std::string& out) {
             // The third kind of answer: nothing was loaded, yet there is no error either. This
             // gives "0 none", where a plain failure would give "0 The operation failed.".
             StoreReviewKit::shared()->loadProduct("123456789", [&out, errorText](bool loaded, const ErrorPtr& e) {
                 out = std::to_string(loaded) + " " + errorText(e);
             });
             return nullptr;
         },
         "0 none"},
        {"attribution retrieved", "InstallAttribution", "retrieveAttribution",
         KitAnswer::success(Value::dictionary({{"attribution", "true"}, {"network", "search"}})),
         [&](std::string& out) -> std::shared_ptr<void> {
             // Acts as the delegate and also owns the tracker, so returning this one object keeps
             // both alive until the result arrives.
             struct Listener : InstallAttributionDelegate {
                 std::string* out = nullptr;
                 std::shared_ptr<InstallAttributionTracker> tracker;
                 // Picks one entry out of the scripted dictionary, so the outcome "search" shows
                 // that the payload arrived and not just the call.
                 void attributionResult(const Value& result) override { *out = result["network"].stringValue(); }
             };
             auto listener = std::make_shared<Listener>();
             listener->out = &out;
             // Retrieval is requested through the configuration and has no recorded call of its
             // own, which is why this case names initWithConfiguration as the call to count.
             listener->tracker = std::make_shared<InstallAttributionTracker>(
                 Value::dictionary({{kInstallAttributionRetrieveAttributionKey, "1"}}));
             // Set after construction, which is early enough here because the scripted answer is
             // still two seconds away.
             listener->tracker->setDelegate(listener);
             return listener;
         },
         "search", "initWithConfiguration"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Queued before the start, so that the answer is already waiting when the operation asks
        // for one.
        KitScript::shared()->script(c.kit, c.operation, c.answer.after(2));
        std::string outcome;
        // Holds the returned object to the end of the iteration. Dropping it at once would destroy
        // the attribution listener and its tracker before the answer was due.
        auto keptAlive = c.start(outcome);
        settle();
        EXPECT_EQ(outcome, "") << "nothing before the delay";
        // Stops just short of the delay of 2, so an answer that comes too early is caught.
        advance(1.9);
        EXPECT_EQ(outcome, "");
        // Brings the total to 2.1, past the delay. Going beyond it avoids resting the test on sums
        // of fractions that may not be exact.
        advance(0.2);
        EXPECT_EQ(outcome, c.expected);
        EXPECT_EQ(KitRecorder::shared()->count(c.kit, c.recordedAs ? c.recordedAs : c.operation), 1u);
        // Several cases share an operation, for example two saves and three product loads. Without
        // clearing, the second save would be counted as 2 and the check above would fail.
        KitRecorder::shared()->clear();
    }
}

// Covers the three sources of an answer in turn: the queued ones, first in first out; the kit's
// own default once the queue is empty; and a standing answer, which is not used up.
TEST_F(KitStandInTest, ScriptedAnswersAreUsedInOrderThenTheStandingOne) {
    auto script = KitScript::shared();
    script->script("Experiment", "handleURL", KitAnswer::success());
    script->script("Experiment", "handleURL", KitAnswer::failure());
    auto experiments = ExperimentKit::shared();
    EXPECT_TRUE(experiments->handleURL("preview://one"));
    EXPECT_FALSE(experiments->handleURL("preview://two"));
    EXPECT_FALSE(experiments->handleURL("preview://three")) << "a kit without experiments takes no URL";
    // Unlike a queued answer this one serves repeatedly, so both calls that follow return true.
    script->setStanding("Experiment", "handleURL", KitAnswer::success());
    EXPECT_TRUE(experiments->handleURL("preview://four"));
    EXPECT_TRUE(experiments->handleURL("preview://five"));
    // Calls are recorded whatever they answered: two queued, one by default and two standing make
    // five.
    EXPECT_EQ(KitRecorder::shared()->count("Experiment", "handleURL"), 5u);
}

// A variable object obtained once follows later changes to its name, so callers can keep it and
// need not look it up again after the experiment sets a value.
TEST_F(KitStandInTest, ExperimentVariablesKeepTheirDefaultUntilTheExperimentSetsThem) {
    auto experiments = ExperimentKit::shared();
    auto title = experiments->stringVariable("livePromoTitleVarible", "LIVE:");
    EXPECT_EQ(title->value(), "LIVE:");
    experiments->setVariableValue("livePromoTitleVarible", "NOW:");
    EXPECT_EQ(title->value(), "NOW:");
    // The second lookup passes a different default, but the name already exists, so the value in
    // force is returned and "other" has no effect.
    EXPECT_EQ(experiments->stringVariable("livePromoTitleVarible", "other")->value(), "NOW:") << "one variable per name";
    // No value means the override is withdrawn. The variable goes back to "LIVE:", the default
    // from the first lookup, and not to the one offered in the second.
    experiments->setVariableValue("livePromoTitleVarible", std::nullopt);
    EXPECT_EQ(title->value(), "LIVE:");
}

// Separates the installation's working values, changed by its setters, from savedState, which
// moves only when a save succeeds.
TEST_F(KitStandInTest, PushInstallationKeepsItsLastSuccessfulSave) {
    auto installation = PushBackEndKit::shared()->currentInstallation();
    EXPECT_EQ(installation, PushBackEndKit::shared()->currentInstallation());
    // Two raw bytes, stored as lower-case hex with the leading zero kept: 01 and ab become "01ab".
    installation->setDeviceTokenFromData(std::string("\x01\xab", 2));
    installation->addUniqueChannel("global");
    // Adding the same channel again is deliberate: the saved list must still hold one entry.
    installation->addUniqueChannel("global");
    installation->setBadge(3);
    // Neither a callback nor a scripted answer is given, so this save takes the default, which is
    // success, and settle is enough to complete it.
    installation->saveInBackground();
    settle();
    EXPECT_EQ(installation->savedState()["deviceToken"].string(), "01ab");
    EXPECT_EQ(installation->savedState()["channels"].count(), 1u);

    KitScript::shared()->script("PushBackEnd", "saveInBackground", KitAnswer::failure());
    // Changes the working list only. After the failed save, channels() is empty while savedState
    // still has the one channel, so the two can differ.
    installation->removeChannel("global");
    installation->saveInBackground();
    settle();
    EXPECT_EQ(installation->savedState()["channels"].count(), 1u) << "a failed save changes nothing stored";
    EXPECT_TRUE(installation->channels().empty());
    installation->setBadge(0);
    // Read back with no settle in between, so the stored badge must be up to date by the time this
    // call returns.
    installation->saveEventually();
    EXPECT_EQ(installation->savedState()["badge"].integerValue(), 0);
    EXPECT_EQ(KitRecorder::describe(KitRecorder::shared()->calls("PushBackEnd", "addUniqueChannel")[0]),
              "KIT PushBackEnd addUniqueChannel(global)");
}

// The delay runs on the test's clock but the completion arrives on another thread, so the test
// first moves time and then waits for a flag.
TEST_F(KitStandInTest, AuthorisationCompletesOnAWorkerThreadAfterItsDelay) {
    // Shared between the test and the worker thread. It is held by shared_ptr in the callback too,
    // so a completion arriving after the test gave up still has somewhere to write.
    struct Answer {
        // Written last by the callback and read first by the test. As an atomic it also makes the
        // plain fields written before it visible to the reader, so that order must be kept.
        std::atomic<bool> done{false};
        bool granted = false;
        // Starts as true, so the later check for false passes only if the callback really stored
        // the result of isMainThread.
        bool onMain = true;
        ErrorPtr error;
    };
    const std::vector<std::pair<KitAnswer, std::string>> cases = {
        {KitAnswer::success(), "granted"},
        {KitAnswer::success(Value(false)), "denied"},
        {KitAnswer::failure(), "error"},
    };
    for (const auto& [scripted, expected] : cases) {
        SCOPED_TRACE(expected);
        KitScript::shared()->script("UserNotifications", "requestAuthorization", scripted.after(1));
        auto answer = std::make_shared<Answer>();
        UNUserNotificationCenter::currentNotificationCenter()->requestAuthorizationWithOptions(
            UNAuthorizationOptionBadge | UNAuthorizationOptionSound | UNAuthorizationOptionAlert,
            [answer](bool granted, const ErrorPtr& error) {
                answer->granted = granted;
                answer->error = error;
                answer->onMain = isMainThread();
                answer->done = true;
            });
        settle();
        EXPECT_FALSE(answer->done.load());
        advance(1);
        // Moving the clock only makes the completion due. The worker may not have run yet, so the
        // flag is polled instead of being checked once.
        ASSERT_TRUE(runUntil([&] { return answer->done.load(); }));
        EXPECT_FALSE(answer->onMain);
        // The error is looked at first, since granted is also false when the request fails.
        EXPECT_EQ(answer->error ? "error" : answer->granted ? "granted" : "denied", expected);
    }
    // The recorder is not cleared between the cases, so this looks at the first of the three
    // requests. The options are recorded as one number, 7 for badge, sound and alert combined.
    EXPECT_EQ(KitRecorder::describe(KitRecorder::shared()->calls("UserNotifications", "requestAuthorization")[0]),
              "KIT UserNotifications requestAuthorization(7)");
}

TEST_F(KitStandInTest, ForegroundNotificationAsksTheDelegateOnTheMainThread) {
    struct Delegate : UNUserNotificationCenterDelegate {
        Value seen;
        bool onMain = false;
        // The answer goes back through done, not through a return value; the combined options
        // passed here are what the caller of presentNotification receives.
        void willPresentNotification(UNUserNotificationCenter&, const UNNotification& n,
                                     std::function<void(unsigned)> done) override {
            seen = n.userInfo;
            onMain = isMainThread();
            done(UNNotificationPresentationOptionBadge | UNNotificationPresentationOptionSound |
                 UNNotificationPresentationOptionAlert);
        }
    };
    // Kept in a local variable for the whole test, so the delegate is alive when the notification
    // is presented.
    auto delegate = std::make_shared<Delegate>();
    auto center = UNUserNotificationCenter::currentNotificationCenter();
    center->setDelegate(delegate);
    center->setNotificationCategories({{"GENERAL", {}, {}, UNNotificationCategoryOptionCustomDismissAction},
                                       {"NEWS", {{"READ_ACTION", "Read", UNNotificationActionOptionForeground}}, {}, 0}});
    unsigned shown = 0;
    // The callback writes to a local by reference, so the settle that follows must deliver it
    // before the test ends.
    center->presentNotification({"n1", Value::dictionary({{"slug", "a-story"}})}, [&](unsigned o) { shown = o; });
    settle();
    EXPECT_TRUE(delegate->onMain);
    EXPECT_EQ(delegate->seen["slug"].string(), "a-story");
    EXPECT_EQ(shown, 7u);
    // Ends the test on a wrong count, because the next line reads the second category by index.
    ASSERT_EQ(center->notificationCategories().size(), 2u);
    EXPECT_EQ(center->notificationCategories()[1].actions[0].title, "Read");
}

// Uses two registrations, one answered at once and one failing later, to check that each gets its
// own answer through the application's delegate.
TEST_F(KitStandInTest, RemoteRegistrationAnswersTheApplicationDelegate) {
    struct AppDelegate : UIApplicationDelegate {
        std::vector<std::string> heard;
        void didRegisterForRemoteNotificationsWithDeviceToken(UIApplication&, const std::string& token) override {
            // Notes only the token's length, so the test does not depend on its contents.
            heard.push_back("token " + std::to_string(token.size()));
        }
        void didFailToRegisterForRemoteNotificationsWithError(UIApplication&, ErrorPtr error) override {
            heard.push_back("failed " + error->localizedDescription());
        }
    };
    auto delegate = std::make_shared<AppDelegate>();
    UIApplication::sharedApplication()->setDelegate(delegate);
    auto registration = RemoteNotificationRegistration::shared();
    registration->registerForRemoteNotifications();
    // Queued after the first registration but before settle. The first still reports a token, so
    // an answer is chosen when the call is made and not when it is delivered.
    KitScript::shared()->script("RemoteNotifications", "registerForRemoteNotifications", KitAnswer::failure().after(3));
    registration->registerForRemoteNotifications();
    settle();
    EXPECT_EQ(delegate->heard, std::vector<std::string>{"token 32"});
    advance(3);
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"token 32", "failed The operation failed."}));
    // A failed repeat does not undo the earlier success: the application still counts as
    // registered.
    EXPECT_TRUE(UIApplication::sharedApplication()->isRegisteredForRemoteNotifications());

    unsigned registered = 0;
    registration->registerUserNotificationSettings(7, {}, [&](unsigned types) { registered = types; });
    settle();
    EXPECT_EQ(registered, 7u);
    // The application object is shared and the delegate belongs to this test, so it is detached
    // before leaving.
    UIApplication::sharedApplication()->setDelegate(nullptr);
}

// The callbacks come from the session's own queue, so every step waits until the expected number
// of them has been noted before it checks any state.
TEST_F(KitStandInTest, WatchSessionCallbacksArriveOnTheSessionQueue) {
    struct Delegate : WCSessionDelegate {
        // Guards heard, which is filled on the session's queue and read by the test thread.
        std::mutex mutex;
        std::vector<std::string> heard;
        // Only ever goes from false to true, so a single callback on the main thread is still
        // visible in the check at the end.
        std::atomic<bool> anyOnMain{false};
        void note(std::string what) {
            if (isMainThread()) anyOnMain = true;
            std::lock_guard lock(mutex);
            heard.push_back(std::move(what));
        }
        std::size_t count() {
            std::lock_guard lock(mutex);
            return heard.size();
        }
        // Writes the state as its number, so the failed activation reads "activated 0 error" and
        // the good one "activated 2".
        void activationDidComplete(WCSession&, WCSessionActivationState state, const ErrorPtr& error) override {
            note("activated " + std::to_string(static_cast<int>(state)) + (error ? " error" : ""));
        }
        void sessionDidBecomeInactive(WCSession&) override { note("inactive"); }
        void sessionDidDeactivate(WCSession&) override { note("deactivated"); }
        void didReceiveUserInfo(WCSession&, const Value& info) override {
            note("userInfo " + info["bookmark"]["slug"].stringValue());
        }
    };
    EXPECT_TRUE(WCSession::isSupported());
    auto session = WCSession::defaultSession();
    auto delegate = std::make_shared<Delegate>();
    session->setDelegate(delegate);
    KitScript::shared()->script("WatchSession", "activateSession", KitAnswer::failure());
    session->activateSession();
    ASSERT_TRUE(runUntil([&] { return delegate->count() == 1; }));
    EXPECT_EQ(session->activationState(), WCSessionActivationState::NotActivated);
    // The one scripted failure is used up, so the same call now takes the default answer and
    // activates the session.
    session->activateSession();
    ASSERT_TRUE(runUntil([&] { return delegate->count() == 2; }));
    EXPECT_EQ(session->activationState(), WCSessionActivationState::Activated);

    session->receiveUserInfo(Value::dictionary({{"bookmark", Value::dictionary({{"slug", "a-story"}})}}), 2);
    advance(1.5);
    settle();
    EXPECT_EQ(delegate->count(), 2u) << "not before its delay";
    // Completes the delay of 2 after the 1.5 already passed; only now may the information arrive.
    advance(0.5);
    ASSERT_TRUE(runUntil([&] { return delegate->count() == 3; }));
    session->switchWatch();
    // One switch causes two callbacks, inactive and then deactivated, which takes the count from 3
    // to 5.
    ASSERT_TRUE(runUntil([&] { return delegate->count() == 5; }));
    EXPECT_FALSE(delegate->anyOnMain.load());
    // Needed because heard is read directly here. The lock lasts to the end of the test, so
    // count() must not be called below it: the mutex is not recursive and the thread would block
    // on itself.
    std::lock_guard lock(delegate->mutex);
    EXPECT_EQ(delegate->heard, (std::vector<std::string>{"activated 0 error", "activated 2", "userInfo a-story",
                                                         "inactive", "deactivated"}));
}

TEST_F(KitStandInTest, CastContainerHoldsItsContentAndSessionsReachListeners) {
    auto content = std::make_shared<UIViewController>();
    CastContext::setSharedInstanceWithOptions({kCastDefaultMediaReceiverApplicationID});
    auto context = CastContext::sharedInstance();
    EXPECT_EQ(context->options().receiverApplicationID, kCastDefaultMediaReceiverApplicationID);
    auto container = context->createCastContainerController(content);
    // The containment checks need the view to exist, so it is loaded before the parent and
    // superview are compared.
    container->loadViewIfNeeded();
    EXPECT_EQ(content->parentViewController(), container);
    EXPECT_EQ(content->view()->superview(), container->view());
    EXPECT_FALSE(container->miniMediaControlsItemEnabled());

    struct Logger : CastLoggerDelegate {
        std::vector<std::string> lines;
        void logMessage(const std::string& message, const std::string& function) override {
            lines.push_back(function + " " + message);
        }
    };
    auto logger = std::make_shared<Logger>();
    context->setLoggerDelegate(logger);
    // Checked with no settle in between: the message must reach the delegate before log returns.
    // The delegate puts the function name in front of the message.
    context->log("discovery started", "-[Discovery start]");
    EXPECT_EQ(logger->lines, std::vector<std::string>{"-[Discovery start] discovery started"});

    struct Listener : CastSessionManagerListener {
        std::vector<std::string> heard;
        void didStartCastSession(CastSessionManager&, const std::shared_ptr<CastSession>& s) override {
            heard.push_back("started " + s->deviceName());
        }
        void didFailToStartSession(CastSessionManager&, const ErrorPtr&) override { heard.push_back("failed"); }
        void didEndCastSession(CastSessionManager&, const std::shared_ptr<CastSession>& s, const ErrorPtr&) override {
            heard.push_back("ended " + s->deviceName());
        }
    };
    auto listener = std::make_shared<Listener>();
    auto sessions = context->sessionManager();
    sessions->addListener(listener);
    // The first attempt fails without delay and the second succeeds after 1, each scripted just
    // before its own start so that the answers cannot be swapped.
    KitScript::shared()->script("Cast", "startSession", KitAnswer::failure());
    sessions->startSessionWithDevice("Living Room");
    KitScript::shared()->script("Cast", "startSession", KitAnswer::success().after(1));
    sessions->startSessionWithDevice("Kitchen");
    settle();
    // At this point the failure has been delivered and the second attempt is still pending, so
    // there must be no session yet.
    EXPECT_FALSE(sessions->hasConnectedCastSession());
    advance(1);
    // Ends the test if no session came up, since the next line uses the current session without
    // checking it.
    ASSERT_TRUE(sessions->hasConnectedCastSession());
    sessions->currentCastSession()->loadMedia(Value::dictionary({{"contentID", "https://stream.example/live.m3u8"}}));
    sessions->endSession();
    settle();
    EXPECT_EQ(listener->heard, (std::vector<std::string>{"failed", "started Kitchen", "ended Kitchen"}));
    EXPECT_EQ(KitRecorder::shared()->count("Cast", "loadMedia"), 1u);
}

}  // namespace
