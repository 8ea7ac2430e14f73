/*
 * Builds link screens through the screen lookup, and walks from the window's root, past a cast
 * container, to the reveal controller and its front navigation controller. Each step of that walk
 * gives nullptr when the expected controller is absent, so the calls can be chained and only the
 * last result tested.
 */
#include "links/ZTRLinkShell.h"

#include "common/utilities/ZTRScreenLookup.h"
#include "common/utilities/ZTRWindowPresentations.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/kits/CastKit.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIViewController.h"

using platform::UIViewController;

std::shared_ptr<UIViewController> ZTRLinkShell::screen(const std::string& storyboard, const std::string& identifier) {
    return ZTRScreenLookup::screen(storyboard, identifier);
}

std::shared_ptr<UIViewController> ZTRLinkShell::initialScreen(const std::string& storyboard) {
    return ZTRScreenLookup::initialScreen(storyboard);
}

bool ZTRLinkShell::isPad() { return !platform::UIDevice::currentDevice()->isPhone(); }

std::shared_ptr<UIViewController> ZTRLinkShell::windowRoot() {
    auto root = ZTRWindowPresentations::windowRoot();
    if (!root) return nullptr;
    // While the container is the root, the cast in revealController would fail without this step.
    // An empty container counts as no root.
    if (std::dynamic_pointer_cast<platform::CastContainerViewController>(root))
        return root->childViewControllers().empty() ? nullptr : root->childViewControllers().front();
    return root;
}

std::shared_ptr<platform::RevealViewController> ZTRLinkShell::revealController() {
    return std::dynamic_pointer_cast<platform::RevealViewController>(windowRoot());
}

std::shared_ptr<platform::UINavigationController> ZTRLinkShell::frontNavigationController(
    const std::shared_ptr<platform::RevealViewController>& reveal) {
    return reveal ? std::dynamic_pointer_cast<platform::UINavigationController>(reveal->frontViewController())
                  : nullptr;
}

bool ZTRLinkShell::topIsAboveStartPage(const platform::UINavigationController& front) {
    const auto& stack = front.viewControllers();
    // A frame at the bottom moves the start page from index 0 to 1. With a frame, two screens give
    // 2 > 2, false, and three give true; without one, two are enough.
    std::size_t startPage = !stack.empty() && dynamic_cast<ZTRFrontStackFrame*>(stack.front().get()) ? 1 : 0;
    return stack.size() > startPage + 1;
}
