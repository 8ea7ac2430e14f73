#pragma once

#include <memory>
#include <string>

namespace platform {
class UIAlertController;
class UIViewController;
}  // namespace platform

// The older name of the top-screen presenter of UIAlertController_ZTRNews,
// kept for its callers: alerts raised by code without a screen of its own
// (login and file errors, feed errors) are presented, animated, by the top
// screen, the key window's root controller's presented controller or, when
// it presents nothing, the root controller's last child controller.
class ZTRAlertPresenter {
public:
    // Nothing when there is no key window, root or such controller.
    static std::shared_ptr<platform::UIViewController> topScreen();
    // False when there is no top screen to present it.
    static bool presentOnTopScreen(const std::shared_ptr<platform::UIAlertController>& alert);
    // An alert with one cancel-style action without a handler.
    static bool showAlert(const std::string& title, const std::string& message, const std::string& actionTitle);
};
