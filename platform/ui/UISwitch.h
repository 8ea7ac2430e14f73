#pragma once

#include "platform/ui/UIControl.h"

namespace platform {

// An on/off switch (the platform's UISwitch). setOn sends nothing; toggle()
// is the reader's flip, which sends the value-changed event.
class UISwitch : public UIControl {
public:
    explicit UISwitch(CGRect frame = CGRectMake(0, 0, 51, 31)) : UIControl(frame) {}

    bool isOn() const { return on_; }
    void setOn(bool on, bool animated = false) { on_ = on; }
    std::shared_ptr<UIColor> onTintColor() const { return onTint_; }
    void setOnTintColor(std::shared_ptr<UIColor> color) { onTint_ = std::move(color); }
    // False when the switch cannot be touched now.
    bool toggle();

    std::string className() const override { return "UISwitch"; }

private:
    bool on_ = false;
    std::shared_ptr<UIColor> onTint_;
};

}  // namespace platform
