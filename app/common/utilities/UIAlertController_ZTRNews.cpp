#include "common/utilities/UIAlertController_ZTRNews.h"

#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

using platform::UIAlertAction;
using platform::UIAlertActionStyle;
using platform::UIAlertController;
using platform::UIAlertControllerStyle;

namespace {

UIAlertAction::Handler handlerFor(UIAlertController_ZTRNews::Callback callback) {
    if (!callback) return {};
    return [callback = std::move(callback)](UIAlertAction&) { callback(); };
}

}  // namespace

std::shared_ptr<UIAlertController> UIAlertController_ZTRNews::showFromController(
    const std::shared_ptr<platform::UIViewController>& controller, const std::string& title,
    const std::optional<std::string>& message, const std::string& defaultTitle,
    const std::optional<std::string>& cancelTitle, Callback completeCallback, Callback defaultCallback,
    Callback cancelCallback) {
    auto alert = UIAlertController::alertControllerWithTitle(title, message.value_or(""), UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle(defaultTitle, UIAlertActionStyle::Default,
                                                    handlerFor(std::move(defaultCallback))));
    if (cancelTitle)
        alert->addAction(UIAlertAction::actionWithTitle(*cancelTitle, UIAlertActionStyle::Cancel,
                                                        handlerFor(std::move(cancelCallback))));
    auto presenter = controller ? controller : topScreen();
    if (presenter) presenter->presentViewController(alert, true, std::move(completeCallback));
    return alert;
}

std::shared_ptr<UIAlertController> UIAlertController_ZTRNews::showFromController(
    const std::shared_ptr<platform::UIViewController>& controller, const std::string& title,
    const std::string& defaultTitle, const std::optional<std::string>& cancelTitle, Callback defaultCallback,
    Callback cancelCallback) {
    return showFromController(controller, title, std::nullopt, defaultTitle, cancelTitle, {},
                              std::move(defaultCallback), std::move(cancelCallback));
}

std::shared_ptr<platform::UIViewController> UIAlertController_ZTRNews::topScreen() {
    auto window = platform::UIApplication::sharedApplication()->keyWindow();
    if (!window) return nullptr;
    auto root = window->rootViewController();
    if (!root) return nullptr;
    if (auto presented = root->presentedViewController()) return presented;
    const auto& children = root->childViewControllers();
    return children.empty() ? nullptr : children.back();
}

bool UIAlertController_ZTRNews::presentOnTopScreen(const std::shared_ptr<UIAlertController>& alert) {
    auto screen = topScreen();
    if (!screen) return false;
    screen->presentViewController(alert, true);
    return true;
}

std::shared_ptr<UIAlertController> UIAlertController_ZTRNews::showOnTopScreen(const std::string& title,
                                                                              const std::string& message,
                                                                              const std::string& cancelTitle) {
    auto alert = UIAlertController::alertControllerWithTitle(title, message, UIAlertControllerStyle::Alert);
    alert->addAction(UIAlertAction::actionWithTitle(cancelTitle, UIAlertActionStyle::Cancel));
    return presentOnTopScreen(alert) ? alert : nullptr;
}
