#pragma once

#include <functional>
#include <memory>
#include <string>

#include "links/ZTRDeepLink.h"

namespace platform {
class UIViewController;
}

// What a link tapped in a tablet story's body opens. A link the app cannot
// follow only shows its message; an internal link's screen is pushed on the
// story's navigation controller; a stream link's screen is presented; any
// other link (direct ones, the front door, outside pages) goes to `other`,
// which presents its screen.
struct ZTRStoryLinkRouter_iPad {
    static constexpr const char* kAlertTitle = "Error Message";
    static constexpr const char* kAlertAction = "OK";

    static void follow(const std::shared_ptr<platform::UIViewController>& screen, const ZTRDeepLinkPtr& link,
                       const std::function<void(const ZTRDeepLinkPtr&)>& other);
    // Presents the link's screen over the story, animated; a screen nobody
    // registered has been logged by the look-up and opens nothing.
    static void present(const std::shared_ptr<platform::UIViewController>& screen, const ZTRDeepLinkPtr& link);
    // An alert with one cancel-style "OK", presented by the screen.
    static void presentOKAlert(const std::shared_ptr<platform::UIViewController>& screen, const std::string& title,
                               const std::string& message);
};
