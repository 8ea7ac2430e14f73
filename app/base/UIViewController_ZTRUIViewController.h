#pragma once

#include <memory>

#include "platform/ui/Geometry.h"

namespace platform {
class UIViewController;
}

// Child-controller plumbing for every view controller.
struct UIViewController_ZTRUIViewController {
    // addChild:fromParent:position: the parent adds the child, the child's
    // view takes the frame and goes into the parent's view, then the child
    // hears that it moved.
    static void addChild(const std::shared_ptr<platform::UIViewController>& child,
                         const std::shared_ptr<platform::UIViewController>& parent, platform::CGRect position);
    // removeChild: the child hears it will leave, its view leaves its
    // superview, and it leaves its parent.
    static void removeChild(const std::shared_ptr<platform::UIViewController>& child);
};
