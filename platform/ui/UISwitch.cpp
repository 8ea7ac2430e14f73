#include "platform/ui/UISwitch.h"

namespace platform {

bool UISwitch::toggle() {
    if (!isTouchable()) return false;
    on_ = !on_;
    sendActionsForControlEvents(UIControlEventValueChanged);
    return true;
}

}  // namespace platform
