#include "platform/ui/UIAlertController.h"

#include "platform/foundation/Exception.h"
#include "platform/ui/UITextField.h"

namespace platform {

std::shared_ptr<UIAlertAction> UIAlertAction::actionWithTitle(std::string title, UIAlertActionStyle style, Handler handler) {
    return std::make_shared<UIAlertAction>(std::move(title), style, std::move(handler));
}

UIAlertController::UIAlertController(std::string title, std::string message, UIAlertControllerStyle style)
    : message_(std::move(message)), style_(style) {
    UIViewController::setTitle(std::move(title));
    // Alerts draw over their presenter, which stays on screen.
    setModalPresentationStyle(UIModalPresentationStyle::Custom);
}

std::shared_ptr<UIAlertController> UIAlertController::alertControllerWithTitle(std::string title, std::string message,
                                                                               UIAlertControllerStyle style) {
    return std::make_shared<UIAlertController>(std::move(title), std::move(message), style);
}

void UIAlertController::addAction(const std::shared_ptr<UIAlertAction>& action) {
    if (!action) return;
    if (action->style() == UIAlertActionStyle::Cancel) {
        for (const auto& a : actions_)
            if (a->style() == UIAlertActionStyle::Cancel)
                throw Exception("NSInternalInconsistencyException",
                                "UIAlertController can only have one action with a style of UIAlertActionStyleCancel");
    }
    actions_.push_back(action);
}

void UIAlertController::addTextFieldWithConfigurationHandler(const std::function<void(UITextField&)>& configure) {
    if (style_ != UIAlertControllerStyle::Alert)
        throw Exception("NSInternalInconsistencyException", "Text fields can only be added to an alert controller of style UIAlertControllerStyleAlert");
    auto field = std::make_shared<UITextField>(CGRectMake(0, 0, 240, 24));
    if (configure) configure(*field);
    textFields_.push_back(field);
}

bool UIAlertController::tap(const std::shared_ptr<UIAlertAction>& action) {
    if (!action || !action->isEnabled()) return false;
    auto keep = shared();
    auto held = action;
    if (presentingViewController()) {
        dismissViewControllerAnimated(false, [held] { held->runHandler(); });
    } else {
        held->runHandler();
    }
    return true;
}

bool UIAlertController::tapAction(const std::string& title) {
    for (const auto& a : actions_)
        if (a->title() == title && a->isEnabled()) return tap(a);
    return false;
}

bool UIAlertController::tapActionAtIndex(std::size_t index) {
    if (index >= actions_.size()) return false;
    return tap(actions_[index]);
}

}  // namespace platform
