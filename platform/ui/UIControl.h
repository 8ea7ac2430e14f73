#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/UIView.h"

namespace platform {

// Control events (the platform's bit values).
enum UIControlEvents : unsigned {
    UIControlEventTouchDown = 1u << 0,
    UIControlEventTouchDownRepeat = 1u << 1,
    UIControlEventTouchDragInside = 1u << 2,
    UIControlEventTouchUpInside = 1u << 6,
    UIControlEventTouchUpOutside = 1u << 7,
    UIControlEventTouchCancel = 1u << 8,
    UIControlEventValueChanged = 1u << 12,
    UIControlEventPrimaryActionTriggered = 1u << 13,
    UIControlEventEditingDidBegin = 1u << 16,
    UIControlEventEditingChanged = 1u << 17,
    UIControlEventEditingDidEnd = 1u << 18,
    UIControlEventEditingDidEndOnExit = 1u << 19,
    UIControlEventAllTouchEvents = 0x00000FFFu,
    UIControlEventAllEvents = 0xFFFFFFFFu,
};

// Control states (the platform's bit values; normal is 0).
enum UIControlState : unsigned {
    UIControlStateNormal = 0,
    UIControlStateHighlighted = 1u << 0,
    UIControlStateDisabled = 1u << 1,
    UIControlStateSelected = 1u << 2,
};

// A control with target actions by event (the platform's UIControl).
// Actions are closures that receive the sender; an optional action name
// records what a storyboard would have wired.
class UIControl : public UIView {
public:
    using Action = std::function<void(UIControl& sender)>;
    using TargetId = std::size_t;

    using UIView::UIView;

    TargetId addTarget(Action action, unsigned events, std::string actionName = {});
    void removeTarget(TargetId id);
    void removeAllTargets() { targets_.clear(); }
    // Names of the actions for an event, in the order they were added.
    std::vector<std::string> actionsForControlEvent(unsigned event) const;
    bool hasActionsForControlEvents(unsigned events) const;
    // Runs the actions registered for any of the events.
    void sendActionsForControlEvents(unsigned events);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    unsigned state() const;
    // Can a reader's touch reach it: enabled, visible and interactive up to the root.
    bool isTouchable() const;

    std::string className() const override { return "UIControl"; }

private:
    struct Target {
        TargetId id;
        Action action;
        unsigned events;
        std::string name;
    };
    std::vector<Target> targets_;
    TargetId nextId_ = 1;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
};

}  // namespace platform
