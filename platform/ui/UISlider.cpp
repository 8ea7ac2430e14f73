#include "platform/ui/UISlider.h"

#include <algorithm>

namespace platform {

void UISlider::setValue(double value, bool) { value_ = std::clamp(value, min_, std::max(min_, max_)); }

void UISlider::setMinimumValue(double v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    setValue(value_);
}

void UISlider::setMaximumValue(double v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    setValue(value_);
}

bool UISlider::slideTo(double value) {
    if (!isTouchable()) return false;
    setValue(value);
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

}  // namespace platform
