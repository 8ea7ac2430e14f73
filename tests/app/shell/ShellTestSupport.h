#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIWindow.h"
#include "shell/ZTRContainerViewController.h"
#include "shell/ZTRFrontContentNavigationController.h"
#include "shell/ZTRRearMenuViewController.h"
#include "shell/ZTRShellScreens.h"
#include "shell/ZTRShowsMenuViewController2.h"
#include "tests/app/AppTestSupport.h"

namespace ztr::test {

// A screen of another subsystem as the shell sees it: it takes every
// parameter the menus hand out and keeps them.
class ShellFakeScreen : public platform::UIViewController,
                        public ZTRLinkDestination,
                        public ZTRShowStartPage {
public:
    explicit ShellFakeScreen(std::string name) : name(std::move(name)) {}
    void setNewsType(const std::string& value) override { newsType = value; }
    void setDoorType(const std::string& value) override { doorType = value; }
    void setBackString(const std::string& value) override { backString = value; }
    void setExternalURL(const platform::URL& url) override { externalURL = url.absoluteString(); }
    void setShowMenuItem(const std::optional<std::string>& item) override { showMenuItem = item; }
    void viewDidLoad() override;

    std::string name;
    std::string newsType, doorType, backString, externalURL;
    std::optional<std::string> showMenuItem;
};

// The app shell on the phone with the full Tallybook sub-topics in the
// settings; screens of other subsystems exist only when a test registers them.
class ShellTest : public AppTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Registers a fake screen under a storyboard scene (every scene named in
    // the shell's tables can be given one).
    void registerScreen(const std::string& storyboard, const std::string& identifier);
    // The news door, live, show, search, browser and the three menus' fakes.
    void registerOtherScreens();
    // Builds the reveal controller from the main storyboard and shows it.
    void showShell();
    std::string screenText();

    std::shared_ptr<ShellFakeScreen> top() const;
    std::shared_ptr<ShellFakeScreen> presented() const;

    std::shared_ptr<platform::UIWindow> window;
    std::shared_ptr<platform::RevealViewController> reveal;
    std::shared_ptr<ZTRFrontContentNavigationController> front;
    std::shared_ptr<ZTRRearMenuViewController> rear;
    std::shared_ptr<ZTRShowsMenuViewController2> newsMenu;
};

}  // namespace ztr::test
