/*
 * Prepares the surroundings of an app launch and gives the tests ways to look at its result. SetUp
 * fills the bundle, installs feed answers that let a launch through and registers a plain reveal
 * controller; launch then creates the delegate and hands it to the shared application. The look-up
 * methods start from that delegate and give null before a launch, while settleStartup dereferences
 * it and so must come after one. TearDown takes back the static hooks, which would otherwise
 * outlive the fixture.
 */
#include "tests/app/startup/StartupTestSupport.h"

#include <filesystem>

#include "platform/foundation/RunLoop.h"
#include "platform/kits/KitRecorder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIWindow.h"
#include "startup/LaunchViewController.h"

using platform::Value;

namespace ztr::test {

void StartupTest::SetUp() {
    AppTest::SetUp();
    for (const char* file : {"KitSettings.plist", "MarketingAnalyticsConfig.json"}) {
        std::filesystem::copy_file(std::string(ZTR_SOURCE_DIR) + "/app/resources/" + file, bundle->file(file));
    }
    AppDelegate::resetInterstitialAdCallForTesting();
    // Records the exit status instead of ending the test process. The lambda holds this fixture's
    // address, so TearDown has to replace it before the fixture is destroyed.
    AppDelegate::setProcessExit([this](int status) { exits.push_back(status); });
    // The defaults describe an ordinary launch: a minimum of 1.0 lies below the bundle's version,
    // so no update is forced, and there is no sponsor. A test overrides them by calling the same
    // methods before launch.
    versionMinimum("1.0");
    sponsored(false);
    server.get("/api/v1/feature/latest", Reply::json(R"({"response":{"info":{},"data":{"main":[]}}})"));
    // One builder serves both the phone and the pad storyboard. It counts what it makes and keeps
    // the latest controller in reveal.
    auto revealBuilder = [this] {
        ++revealsMade;
        reveal = platform::RevealViewController::withRearAndFront(
            std::make_shared<platform::UIViewController>(),
            platform::UINavigationController::withRootViewController(std::make_shared<platform::UIViewController>()));
        return std::static_pointer_cast<platform::UIViewController>(reveal);
    };
    platform::UIStoryboard::registerController(LaunchViewController::kStoryboardPhone,
                                               LaunchViewController::kRevealIdentifierPhone, revealBuilder);
    platform::UIStoryboard::registerController(LaunchViewController::kStoryboardPad,
                                               LaunchViewController::kRevealIdentifierPad, revealBuilder);
}

void StartupTest::TearDown() {
    AppDelegate::setProcessExit({});
    AppDelegate::resetInterstitialAdCallForTesting();
    delegate.reset();
    reveal.reset();
    AppTest::TearDown();
}

void StartupTest::versionMinimum(const std::string& minimum) {
    std::string body = R"({"Response":{"iOS":{"minAppVersion":")" + minimum +
                       R"(","forcedUpdateLanguage":"Please update ZTRNews."}}})";
    // The same body is served with and without the trailing slash, so the answer does not depend
    // on which form the app requests.
    server.get("/api/v1/version", Reply::json(body));
    server.get("/api/v1/version/", Reply::json(body));
}

void StartupTest::sponsored(bool on) {
    server.get("/api/v1/sponsorship/",
               Reply::json(std::string(R"({"response":{"info":{"sponsored":)") + (on ? "true" : "false") + "}}}"));
}

void StartupTest::launch(const Value& options) {
    // A repeated launch gets a fresh delegate, but static state of AppDelegate carries over and
    // has to be reset separately.
    delegate = std::make_shared<AppDelegate>();
    auto application = platform::UIApplication::sharedApplication();
    application->setDelegate(delegate);
    application->launch(options);
}

std::shared_ptr<LaunchViewController> StartupTest::launchScreen() const {
    return delegate ? std::dynamic_pointer_cast<LaunchViewController>(delegate->mainViewController()) : nullptr;
}

void StartupTest::settleStartup() {
    auto recorder = platform::KitRecorder::shared();
    // Startup has two independent ends, and both must be reached. The version gate shows itself
    // either as the blocking alert or as the request for push authorization. The sponsorship
    // answer is recognised by a log line that carries the source name AdModalManager.cpp, so
    // renaming that source would leave this wait unfulfilled.
    runUntil([&] {
        bool gate = delegate->isBlockAlertPresented() ||
                    recorder->count("UserNotifications", "requestAuthorization") > 0;
        bool sponsorship = false;
        for (const auto& line : log->lines()) sponsorship = sponsorship || line.find("[AdModalManager.cpp") != std::string::npos;
        return gate && sponsorship;
    });
    settle();
}

std::vector<std::string> StartupTest::kitCalls() {
    std::vector<std::string> out;
    for (const auto& call : platform::KitRecorder::shared()->calls()) out.push_back(call.kit + " " + call.operation);
    return out;
}

std::shared_ptr<platform::UIAlertController> StartupTest::presentedAlert() const {
    auto top = root();
    // An alert may have been presented by the root or by one of its direct children, so the search
    // follows the chain of presented controllers from each of them. A null root simply ends its
    // chain at once.
    std::vector<std::shared_ptr<platform::UIViewController>> starts{top};
    if (top) starts.insert(starts.end(), top->childViewControllers().begin(), top->childViewControllers().end());
    for (auto controller : starts) {
        for (; controller; controller = controller->presentedViewController()) {
            if (auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(controller)) return alert;
            // A controller that names itself as the one it presents would keep this loop running
            // forever.
            if (controller->presentedViewController() == controller) break;
        }
    }
    return nullptr;
}

std::shared_ptr<platform::UIViewController> StartupTest::root() const {
    auto window = delegate ? delegate->window() : nullptr;
    return window ? window->rootViewController() : nullptr;
}

}  // namespace ztr::test
