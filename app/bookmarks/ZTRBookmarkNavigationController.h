#pragma once

#include <string>

#include "platform/ui/UINavigationController.h"

// The phone's bookmarks come in their own navigation controller, which keeps
// them in portrait whatever the device does.
class ZTRBookmarkNavigationController : public platform::UINavigationController {
public:
    bool shouldAutorotate() const override { return false; }
    unsigned supportedInterfaceOrientations() const override;

    std::string className() const override { return "ZTRBookmarkNavigationController"; }
};
