#pragma once

#include <map>
#include <memory>
#include <utility>

#include "platform/ui/UIControl.h"

namespace platform {

class UIImage;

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
    // Holding a half repeats the step while on; continuous sends value-changed
    // at each step, else once when the touch ends (a tap sends it either way).
    bool autorepeat() const { return autorepeat_; }
    void setAutorepeat(bool on) { autorepeat_ = on; }
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool on) { continuous_ = on; }

    // Per-state images of the halves, the background and the divider.
    void setIncrementImage(std::shared_ptr<UIImage> image, unsigned state);
    std::shared_ptr<UIImage> incrementImageForState(unsigned state) const;
    void setDecrementImage(std::shared_ptr<UIImage> image, unsigned state);
    std::shared_ptr<UIImage> decrementImageForState(unsigned state) const;
    void setBackgroundImage(std::shared_ptr<UIImage> image, unsigned state);
    std::shared_ptr<UIImage> backgroundImageForState(unsigned state) const;
    void setDividerImage(std::shared_ptr<UIImage> image, unsigned leftState, unsigned rightState);
    std::shared_ptr<UIImage> dividerImageForLeftSegmentState(unsigned leftState, unsigned rightState) const;
    // How many images are set (unset ones included when set to nothing).
    std::size_t backgroundImageCount() const { return backgrounds_.size(); }
    std::size_t dividerImageCount() const { return dividers_.size(); }
    std::size_t incrementImageCount() const { return increments_.size(); }
    std::size_t decrementImageCount() const { return decrements_.size(); }

    // The reader's taps on plus and minus: value-changed only when the value changes.
    bool increment();
    bool decrement();
    // The reader holds a half for a while: with autorepeat the value steps
    // `repeats` times more; value-changed follows the continuous setting.
    bool holdIncrement(int repeats);
    bool holdDecrement(int repeats);

    std::string className() const override { return "UIStepper"; }

private:
    bool stepBy(double delta);
    bool hold(double delta, int repeats);
    bool moveBy(double delta);
    double value_ = 0;
    double min_ = 0;
    double max_ = 100;
    double step_ = 1;
    bool wraps_ = false;
    bool autorepeat_ = true;
    bool continuous_ = true;
    std::map<unsigned, std::shared_ptr<UIImage>> increments_;
    std::map<unsigned, std::shared_ptr<UIImage>> decrements_;
    std::map<unsigned, std::shared_ptr<UIImage>> backgrounds_;
    std::map<std::pair<unsigned, unsigned>, std::shared_ptr<UIImage>> dividers_;
};

}  // namespace platform
