#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIViewController.h"

namespace platform {

class UITextField;

enum class UIAlertControllerStyle { ActionSheet = 0, Alert = 1 };
enum class UIAlertActionStyle { Default = 0, Cancel = 1, Destructive = 2 };

// One button of an alert (the platform's UIAlertAction).
class UIAlertAction : public Object {
public:
    using Handler = std::function<void(UIAlertAction&)>;
    static std::shared_ptr<UIAlertAction> actionWithTitle(std::string title, UIAlertActionStyle style, Handler handler = {});

    UIAlertAction(std::string title, UIAlertActionStyle style, Handler handler)
        : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
    const std::string& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool hasHandler() const { return static_cast<bool>(handler_); }
    void runHandler() {
        if (handler_) handler_(*this);
    }
    std::string className() const override { return "UIAlertAction"; }

private:
    std::string title_;
    UIAlertActionStyle style_;
    Handler handler_;
    bool enabled_ = true;
};

// An alert or action sheet (the platform's UIAlertController). Tests and
// the front end tap an action by its title: the alert goes away, then the
// action's handler runs, as on the platform.
class UIAlertController : public UIViewController {
public:
    static std::shared_ptr<UIAlertController> alertControllerWithTitle(std::string title, std::string message,
                                                                       UIAlertControllerStyle style);

    const std::string& message() const { return message_; }
    void setMessage(std::string message) { message_ = std::move(message); }
    UIAlertControllerStyle preferredStyle() const { return style_; }
    // A second cancel-style action raises NSInternalInconsistencyException, as on the platform.
    void addAction(const std::shared_ptr<UIAlertAction>& action);
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }
    std::shared_ptr<UIAlertAction> preferredAction() const { return preferred_; }
    void setPreferredAction(std::shared_ptr<UIAlertAction> action) { preferred_ = std::move(action); }
    void addTextFieldWithConfigurationHandler(const std::function<void(UITextField&)>& configure);
    const std::vector<std::shared_ptr<UITextField>>& textFields() const { return textFields_; }

    // The reader taps the enabled action with this title; false when there is none.
    bool tapAction(const std::string& title);
    bool tapActionAtIndex(std::size_t index);

    std::string className() const override { return "UIAlertController"; }

    UIAlertController(std::string title, std::string message, UIAlertControllerStyle style);

private:
    bool tap(const std::shared_ptr<UIAlertAction>& action);

    std::string message_;
    UIAlertControllerStyle style_;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
    std::shared_ptr<UIAlertAction> preferred_;
    std::vector<std::shared_ptr<UITextField>> textFields_;
};

using UIAlertControllerPtr = std::shared_ptr<UIAlertController>;

}  // namespace platform
