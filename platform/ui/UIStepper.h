#pragma once

#include "platform/ui/UIControl.h"

namespace platform {

// A stepper (the platform's UIStepper): minus and plus buttons over a value.
class UIStepper : public UIControl {
public:
    explicit UIStepper(CGRect frame = CGRectMake(0, 0, 94, 29)) : UIControl(frame) {}

    double value() const { return value_; }
    void setValue(double value);
    double minimumValue() const { return min_; }
    void setMinimumValue(double v);
    double maximumValue() const { return max_; }
    void setMaximumValue(double v);
    double stepValue() const { return step_; }
    void setStepValue(double v) { step_ = v > 0 ? v : step_; }
    bool wraps() const { return wraps_; }
    void setWraps(bool on) { wraps_ = on; }
    // The reader's taps on plus and minus: value-changed only when the value changes.
    bool increment();
    bool decrement();

    std::string className() const override { return "UIStepper"; }

private:
    bool stepBy(double delta);
    double value_ = 0;
    double min_ = 0;
    double max_ = 100;
    double step_ = 1;
    bool wraps_ = false;
};

}  // namespace platform
