#include "platform/ui/UIGestureRecognizer.h"

#include <algorithm>

#include "platform/ui/UIView.h"

namespace platform {

UIGestureRecognizer::UIGestureRecognizer(Action action, std::string actionName) {
    addTarget(std::move(action), std::move(actionName));
}

UIGestureRecognizer::TargetId UIGestureRecognizer::addTarget(Action action, std::string actionName) {
    TargetId id = nextId_++;
    targets_.push_back({id, std::move(action), std::move(actionName)});
    return id;
}

void UIGestureRecognizer::removeTarget(TargetId id) {
    targets_.erase(std::remove_if(targets_.begin(), targets_.end(), [id](const Target& t) { return t.id == id; }),
                   targets_.end());
}

std::vector<std::string> UIGestureRecognizer::actionNames() const {
    std::vector<std::string> names;
    for (const auto& t : targets_) names.push_back(t.name);
    return names;
}

CGPoint UIGestureRecognizer::locationInView(const UIView* view) const {
    auto own = view_.lock();
    if (!own) return location_;
    CGPoint inWindow = own->convertPoint(location_, nullptr);
    return view ? view->convertPointFromView(inWindow, nullptr) : inWindow;
}

bool UIGestureRecognizer::canBegin() {
    auto view = view_.lock();
    if (!enabled_ || !view || !view->isVisibleInHierarchy()) return false;
    for (auto v = view; v; v = v->superview())
        if (!v->isUserInteractionEnabled()) return false;
    if (auto delegate = delegate_.lock()) {
        if (auto answer = delegate->gestureRecognizerShouldBegin(*this); answer && !*answer) return false;
    }
    return true;
}

bool UIGestureRecognizer::play(CGPoint location, const std::vector<UIGestureRecognizerState>& states,
                               const std::function<void(std::size_t)>& beforeStep) {
    if (!canBegin()) return false;
    auto keep = std::static_pointer_cast<UIGestureRecognizer>(shared_from_this());
    location_ = location;
    for (std::size_t i = 0; i < states.size(); ++i) {
        if (beforeStep) beforeStep(i);
        state_ = states[i];
        auto targets = targets_;
        for (auto& t : targets)
            if (t.action) t.action(*this);
    }
    state_ = UIGestureRecognizerState::Possible;
    return true;
}

bool UITapGestureRecognizer::simulateTap(std::optional<CGPoint> location) {
    auto v = view();
    CGPoint at = location.value_or(v ? CGPoint{v->bounds().midX(), v->bounds().midY()} : CGPoint{});
    return play(at, {UIGestureRecognizerState::Ended});
}

bool UISwipeGestureRecognizer::simulateSwipe(unsigned direction) {
    if ((direction & direction_) == 0) return false;
    auto v = view();
    CGPoint at = v ? CGPoint{v->bounds().midX(), v->bounds().midY()} : CGPoint{};
    return play(at, {UIGestureRecognizerState::Ended});
}

bool UIPanGestureRecognizer::simulatePan(const std::vector<CGPoint>& translations, CGPoint velocity) {
    if (translations.empty()) return false;
    std::vector<UIGestureRecognizerState> states{UIGestureRecognizerState::Began};
    for (std::size_t i = 1; i < translations.size(); ++i) states.push_back(UIGestureRecognizerState::Changed);
    states.push_back(UIGestureRecognizerState::Ended);
    auto v = view();
    CGPoint at = v ? CGPoint{v->bounds().midX(), v->bounds().midY()} : CGPoint{};
    velocity_ = {};
    return play(at, states, [&](std::size_t step) {
        if (step < translations.size()) translation_ = translations[step];
        if (step + 1 == states.size()) velocity_ = velocity;
    });
}

bool UILongPressGestureRecognizer::simulateLongPress(std::optional<CGPoint> location) {
    auto v = view();
    CGPoint at = location.value_or(v ? CGPoint{v->bounds().midX(), v->bounds().midY()} : CGPoint{});
    return play(at, {UIGestureRecognizerState::Began, UIGestureRecognizerState::Ended});
}

}  // namespace platform
