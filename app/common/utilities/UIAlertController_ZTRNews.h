#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {
class UIAlertController;
class UIViewController;
}  // namespace platform

// The app's alert category, and where alerts go that code raises without a
// screen of its own: the top screen, that is the key window's root
// controller's presented controller or, when it presents nothing, the root
// controller's last child controller.
struct UIAlertController_ZTRNews {
    using Callback = std::function<void()>;

    // showFromController:title:message:defaultTitle:cancelTitle:completeCallback:defaultCallback:cancelCallback:
    // presents, animated, an alert with a default-style button (its tap calls
    // the default callback) and, when a cancel title is given, a cancel-style
    // button (its tap calls the cancel callback). The complete callback is the
    // presentation's completion. Without a controller the top screen presents.
    // Returns the alert.
    static std::shared_ptr<platform::UIAlertController> showFromController(
        const std::shared_ptr<platform::UIViewController>& controller, const std::string& title,
        const std::optional<std::string>& message, const std::string& defaultTitle,
        const std::optional<std::string>& cancelTitle, Callback completeCallback, Callback defaultCallback,
        Callback cancelCallback);
    // showFromController:title:defaultTitle:cancelTitle:defaultCallback:cancelCallback:
    // the same without a message and a complete callback.
    static std::shared_ptr<platform::UIAlertController> showFromController(
        const std::shared_ptr<platform::UIViewController>& controller, const std::string& title,
        const std::string& defaultTitle, const std::optional<std::string>& cancelTitle, Callback defaultCallback,
        Callback cancelCallback);

    // The top screen; nullptr without a key window, a root or such a controller.
    static std::shared_ptr<platform::UIViewController> topScreen();
    // Presents the alert, animated, on the top screen; false when there is none.
    static bool presentOnTopScreen(const std::shared_ptr<platform::UIAlertController>& alert);
    // An alert with one cancel-style action without a handler, on the top
    // screen; nullptr when there is no top screen.
    static std::shared_ptr<platform::UIAlertController> showOnTopScreen(const std::string& title,
                                                                        const std::string& message,
                                                                        const std::string& cancelTitle);
};
