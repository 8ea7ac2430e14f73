#pragma once

#include "platform/ui/UIControl.h"

namespace platform {

// A slider (the platform's UISlider); values are kept between the minimum and maximum.
class UISlider : public UIControl {
public:
    using UIControl::UIControl;

    double value() const { return value_; }
    void setValue(double value, bool animated = false);
    double minimumValue() const { return min_; }
    void setMinimumValue(double v);
    double maximumValue() const { return max_; }
    void setMaximumValue(double v);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool on) { continuous_ = on; }
    // The reader drags the thumb to a value: sends value-changed.
    bool slideTo(double value);

    std::string className() const override { return "UISlider"; }

private:
    double value_ = 0;
    double min_ = 0;
    double max_ = 1;
    bool continuous_ = true;
};

}  // namespace platform
