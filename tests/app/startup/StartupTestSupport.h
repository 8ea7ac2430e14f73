#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/RevealViewController.h"
#include "startup/AppDelegate.h"
#include "startup/LaunchViewController.h"
#include "tests/app/AppTestSupport.h"

namespace platform {
class UIAlertController;
}

namespace ztr::test {

// A launch of the app delegate against the loopback server: the bundle has
// the kit settings, the server answers the version, sponsorship and "latest"
// feeds (tests change them before launching), and the reveal controller of
// both main storyboards is a bare one the test can recognise.
class StartupTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Version feeds: a minimum below or above the bundle's 5.2.0.
    void versionMinimum(const std::string& minimum);
    void sponsored(bool on);
    // Installs the delegate and launches (did-finish-launching, then active).
    void launch(const platform::Value& options = {});
    // Runs the main queue until the version gate and the sponsorship feed answered.
    void settleStartup();
    std::shared_ptr<LaunchViewController> launchScreen() const;

    // (kit, operation) of every recorded call, in order.
    static std::vector<std::string> kitCalls();
    std::shared_ptr<platform::UIViewController> root() const;
    // The alert shown over the window's root or its children; nullptr without one.
    std::shared_ptr<platform::UIAlertController> presentedAlert() const;

    std::shared_ptr<AppDelegate> delegate;
    std::shared_ptr<platform::RevealViewController> reveal;
    std::vector<int> exits;
    // How many reveal controllers the storyboards made.
    int revealsMade = 0;
};

}  // namespace ztr::test
