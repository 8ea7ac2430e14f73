#include "platform/ui/UIStepper.h"

#include <algorithm>

namespace platform {

void UIStepper::setValue(double value) { value_ = std::clamp(value, min_, std::max(min_, max_)); }

void UIStepper::setMinimumValue(double v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    setValue(value_);
}

void UIStepper::setMaximumValue(double v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    setValue(value_);
}

bool UIStepper::moveBy(double delta) {
    double next = value_ + delta;
    if (next > max_) next = wraps_ ? min_ : max_;
    if (next < min_) next = wraps_ ? max_ : min_;
    if (next == value_) return false;
    value_ = next;
    return true;
}

bool UIStepper::stepBy(double delta) {
    if (!isTouchable()) return false;
    if (moveBy(delta)) sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

bool UIStepper::hold(double delta, int repeats) {
    if (!isTouchable()) return false;
    bool changed = false;
    int steps = 1 + (autorepeat_ && repeats > 0 ? repeats : 0);
    for (int i = 0; i < steps; ++i) {
        bool moved = moveBy(delta);
        changed = changed || moved;
        if (moved && continuous_) sendActionsForControlEvents(UIControlEventValueChanged);
    }
    if (changed && !continuous_) sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

bool UIStepper::increment() { return stepBy(step_); }
bool UIStepper::decrement() { return stepBy(-step_); }
bool UIStepper::holdIncrement(int repeats) { return hold(step_, repeats); }
bool UIStepper::holdDecrement(int repeats) { return hold(-step_, repeats); }

namespace {
std::shared_ptr<UIImage> stepperImage(const std::map<unsigned, std::shared_ptr<UIImage>>& images, unsigned state) {
    auto it = images.find(state);
    return it == images.end() ? nullptr : it->second;
}
}  // namespace

void UIStepper::setIncrementImage(std::shared_ptr<UIImage> image, unsigned state) { increments_[state] = std::move(image); }
std::shared_ptr<UIImage> UIStepper::incrementImageForState(unsigned state) const { return stepperImage(increments_, state); }
void UIStepper::setDecrementImage(std::shared_ptr<UIImage> image, unsigned state) { decrements_[state] = std::move(image); }
std::shared_ptr<UIImage> UIStepper::decrementImageForState(unsigned state) const { return stepperImage(decrements_, state); }
void UIStepper::setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state) { backgrounds_[state] = std::move(image); }
std::shared_ptr<UIImage> UIStepper::backgroundImageForState(unsigned state) const { return stepperImage(backgrounds_, state); }

void UIStepper::setDividerImage(std::shared_ptr<UIImage> image, unsigned leftState, unsigned rightState) {
    dividers_[{leftState, rightState}] = std::move(image);
}

std::shared_ptr<UIImage> UIStepper::dividerImageForLeftSegmentState(unsigned leftState, unsigned rightState) const {
    auto it = dividers_.find({leftState, rightState});
    return it == dividers_.end() ? nullptr : it->second;
}

}  // namespace platform
