#pragma once

#include <memory>
#include <string>

namespace platform {
class RevealViewController;
class UIViewController;
class UINavigationController;
}  // namespace platform

// Where links find the shell's controllers and build their screens.
struct ZTRLinkShell {
    // The screens links open, by storyboard and identifier. A storyboard or
    // identifier nobody registered logs that the screen is not available
    // and gives nullptr.
    static std::shared_ptr<platform::UIViewController> screen(const std::string& storyboard,
                                                              const std::string& identifier);
    // The storyboard's initial controller, under the same rule.
    static std::shared_ptr<platform::UIViewController> initialScreen(const std::string& storyboard);
    // The pad's screens on any idiom other than the phone.
    static bool isPad();

    // The key window's root, out of the cast container when it holds it.
    static std::shared_ptr<platform::UIViewController> windowRoot();
    // The reveal container at the window root (after the launch hand-over)
    // and its front navigation controller; nullptr before.
    static std::shared_ptr<platform::RevealViewController> revealController();
    static std::shared_ptr<platform::UINavigationController> frontNavigationController(
        const std::shared_ptr<platform::RevealViewController>& reveal);
};
