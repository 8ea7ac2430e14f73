#include "links/ZTRLinkShell.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#if __has_include("platform/ui/RevealViewController.h")
#include "platform/ui/RevealViewController.h"
#define ZTR_LINK_SHELL_HAS_REVEAL 1
#endif

using platform::UIViewController;

namespace {

struct ZTRLinkShellState {
    ZTRLinkShell::CastContainerTest castContainerTest;
};

std::shared_ptr<ZTRLinkShellState> linkShellState() {
    static platform::SharedInstance<ZTRLinkShellState> instance;
    return instance.get();
}

bool linkShellDefaultCastTest(const UIViewController& controller) {
    static const std::string suffix = "CastContainerViewController";
    std::string name = controller.className();
    return name.size() >= suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::shared_ptr<UIViewController> ZTRLinkShell::screen(const std::string& storyboard, const std::string& identifier) {
    if (platform::UIStoryboard::hasStoryboard(storyboard)) {
        try {
            return platform::UIStoryboard::storyboardWithName(storyboard)->instantiateViewControllerWithIdentifier(
                identifier);
        } catch (const platform::Exception&) {
            // Not registered: reported below like a missing storyboard.
        }
    }
    ZTR_LOG(WARNING, "Screen %@/%@ is not available", storyboard, identifier);
    return nullptr;
}

std::shared_ptr<UIViewController> ZTRLinkShell::initialScreen(const std::string& storyboard) {
    std::shared_ptr<UIViewController> controller;
    if (platform::UIStoryboard::hasStoryboard(storyboard))
        controller = platform::UIStoryboard::storyboardWithName(storyboard)->instantiateInitialViewController();
    if (!controller) ZTR_LOG(WARNING, "Screen %@ (initial) is not available", storyboard);
    return controller;
}

bool ZTRLinkShell::isPad() { return platform::UIDevice::currentDevice()->isPad(); }

std::shared_ptr<UIViewController> ZTRLinkShell::windowRoot() {
    auto application = platform::UIApplication::sharedApplication();
    auto window = application->keyWindow();
    if (!window && !application->windows().empty()) window = application->windows().front();
    auto root = window ? window->rootViewController() : nullptr;
    if (!root) return nullptr;
    const auto& test = linkShellState()->castContainerTest;
    bool isCastContainer = test ? test(*root) : linkShellDefaultCastTest(*root);
    if (isCastContainer) return root->childViewControllers().empty() ? nullptr : root->childViewControllers().front();
    return root;
}

void ZTRLinkShell::setCastContainerTest(CastContainerTest test) { linkShellState()->castContainerTest = std::move(test); }

std::shared_ptr<UIViewController> ZTRLinkShell::revealController() {
#ifdef ZTR_LINK_SHELL_HAS_REVEAL
    return std::dynamic_pointer_cast<platform::RevealViewController>(windowRoot());
#else
    return nullptr;
#endif
}

std::shared_ptr<platform::UINavigationController> ZTRLinkShell::frontNavigationController(
    const std::shared_ptr<UIViewController>& reveal) {
#ifdef ZTR_LINK_SHELL_HAS_REVEAL
    auto container = std::dynamic_pointer_cast<platform::RevealViewController>(reveal);
    return container ? std::dynamic_pointer_cast<platform::UINavigationController>(container->frontViewController())
                     : nullptr;
#else
    return nullptr;
#endif
}
