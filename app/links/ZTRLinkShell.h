#pragma once

#include <memory>
#include <string>

namespace platform {
class RevealViewController;
class UIViewController;
class UINavigationController;
}  // namespace platform

// The bottom of a front stack that only frames what is pushed on it (its
// title and menu button): the reader's start page is the screen above it.
class ZTRFrontStackFrame {
public:
    virtual ~ZTRFrontStackFrame() = default;
};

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
    // Whether the front stack's top screen lies above the reader's start page
    // (the lowest screen that is not a frame), so that a link may take its place.
    static bool topIsAboveStartPage(const platform::UINavigationController& front);
};
