#include "platform/ui/UIControl.h"

#include <algorithm>

namespace platform {

UIControl::TargetId UIControl::addTarget(Action action, unsigned events, std::string actionName) {
    TargetId id = nextId_++;
    targets_.push_back({id, std::move(action), events, std::move(actionName)});
    return id;
}

void UIControl::removeTarget(TargetId id) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [id](const Target& t) { return t.id == id; }),
                   targets_.end());
}

std::vector<std::string> UIControl::actionsForControlEvent(unsigned event) const {
    std::vector<std::string> names;
    for (const auto& t : targets_)
        if (t.events & event) names.push_back(t.name);
    return names;
}

bool UIControl::hasActionsForControlEvents(unsigned events) const {
    return std::any_of(targets_.begin(), targets_.end(), [events](const Target& t) { return t.events & events; });
}

void UIControl::sendActionsForControlEvents(unsigned events) {
    auto keep = shared();
    auto targets = targets_;
    for (auto& t : targets)
        if ((t.events & events) && t.action) t.action(*this);
}

unsigned UIControl::state() const {
    unsigned s = UIControlStateNormal;
    if (highlighted_) s |= UIControlStateHighlighted;
    if (!enabled_) s |= UIControlStateDisabled;
    if (selected_) s |= UIControlStateSelected;
    return s;
}

bool UIControl::isTouchable() const {
    if (!enabled_ || !isVisibleInHierarchy()) return false;
    for (auto v = shared(); v; v = v->superview())
        if (!v->isUserInteractionEnabled()) return false;
    return true;
}

}  // namespace platform
