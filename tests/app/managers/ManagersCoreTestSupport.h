#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "model_managers/ZTRModelManager.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "tests/app/AppTestSupport.h"

namespace platform {
// Values print as the platform's description in test failures.
inline void PrintTo(const Value& value, std::ostream* stream) { *stream << value.description(); }
}  // namespace platform

namespace ztr::test {

// What one manager load handed to its block.
struct ManagerLoad {
    int calls = 0;
    bool onMainThread = true;
    platform::Value result;
    platform::ErrorPtr error;
    bool alertWasUp = false;
};

// A manager test: the app's bundle over the loopback server, a key window
// whose root holds one child screen (the top screen that presents alerts),
// the en_US locale, a device in Tokyo and the virtual clock at
// 2027-01-15 08:00:00 UTC (03:00 in New York).
class ManagerTest : public AppTest {
protected:
    void SetUp() override;

    using Loader = std::function<void(ZTRModelManager::Block)>;
    // Starts a load and runs the main queue until its block ran (then a little
    // longer, so that a second call would show).
    std::shared_ptr<ManagerLoad> load(const Loader& loader);
    // The alert the top screen presents, once its animation ran; nullptr when none.
    std::shared_ptr<platform::UIAlertController> alert();
    // Expects the "Feed Error" alert up, then dismisses it.
    void expectFeedErrorAlert();
    void dismissAlert();
    // A JSON file of tests/fixtures/app/managers, parsed.
    static platform::Value fixture(const std::string& name);
    static std::string fixtureText(const std::string& name);
    // JSON text parsed (fails the test when it is not JSON).
    static platform::Value json(const std::string& text);

    std::shared_ptr<platform::UIViewController> root;
    std::shared_ptr<platform::UIViewController> topScreen;
    std::shared_ptr<platform::UIWindow> window;
};

}  // namespace ztr::test
