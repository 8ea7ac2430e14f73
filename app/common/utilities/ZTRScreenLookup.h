#pragma once

#include <memory>
#include <string>

namespace platform {
class UIViewController;
}

// The screens of the app by storyboard and identifier. A screen whose
// subsystem is not part of the build is not registered: the look-up logs
// "Screen <storyboard>/<identifier> is not available" and gives nullptr, so
// the caller changes nothing.
struct ZTRScreenLookup {
    static std::shared_ptr<platform::UIViewController> screen(const std::string& storyboard,
                                                              const std::string& identifier);
    // The storyboard's initial controller, under the same rule.
    static std::shared_ptr<platform::UIViewController> initialScreen(const std::string& storyboard);
};
