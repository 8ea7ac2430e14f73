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

bool UIStepper::stepBy(double delta) {
    if (!isTouchable()) return false;
    double next = value_ + delta;
    if (next > max_) next = wraps_ ? min_ : max_;
    if (next < min_) next = wraps_ ? max_ : min_;
    if (next == value_) return true;
    value_ = next;
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

bool UIStepper::increment() { return stepBy(step_); }
bool UIStepper::decrement() { return stepBy(-step_); }

}  // namespace platform
