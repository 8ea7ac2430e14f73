#include "common/utilities/ZTRScreenLookup.h"

#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/ui/UIStoryboard.h"
#include "platform/ui/UIViewController.h"

std::shared_ptr<platform::UIViewController> ZTRScreenLookup::screen(const std::string& storyboard,
                                                                    const std::string& identifier) {
    if (platform::UIStoryboard::hasStoryboard(storyboard)) {
        try {
            return platform::UIStoryboard::storyboardWithName(storyboard)->instantiateViewControllerWithIdentifier(
                identifier);
        } catch (const platform::Exception&) {
            // An identifier nobody registered: reported below like a missing storyboard.
        }
    }
    ZTR_LOG(INFO, "Screen %@/%@ is not available", storyboard, identifier);
    return nullptr;
}

std::shared_ptr<platform::UIViewController> ZTRScreenLookup::initialScreen(const std::string& storyboard) {
    std::shared_ptr<platform::UIViewController> controller;
    if (platform::UIStoryboard::hasStoryboard(storyboard))
        controller = platform::UIStoryboard::storyboardWithName(storyboard)->instantiateInitialViewController();
    if (!controller) ZTR_LOG(INFO, "Screen %@ (initial) is not available", storyboard);
    return controller;
}
