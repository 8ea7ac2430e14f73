#pragma once

#include <memory>
#include <optional>
#include <string>

#include "links/ZTRLinkDestination.h"
#include "platform/foundation/URL.h"
#include "platform/ui/UIViewController.h"

// Door and browser screens take what the menus hand them through
// ZTRLinkDestination, as they do from links.

// The show start screen takes the menu item of the reader's first show
// (nothing for a show outside the table) and builds its parameters from it.
class ZTRShowStartPage {
public:
    virtual ~ZTRShowStartPage() = default;
    virtual void setShowMenuItem(const std::optional<std::string>& menuItem) = 0;
};

// The storyboards of the app shell and the look-ups of the screens it opens.
class ZTRShellScreens {
public:
    static constexpr const char* kMainStoryboardPhone = "MainStoryboard_iPhone";
    static constexpr const char* kMainStoryboardPad = "MainStoryboard_iPad";
    // The reveal controller on either idiom (the pad's identifier is the name its storyboard gives it).
    static constexpr const char* kRevealIdentifierPhone = "RevealViewController";
    static constexpr const char* kRevealIdentifierPad = "FronContentNavigationController";
    static constexpr const char* kFrontIdentifier = "FrontContentNavigation";
    static constexpr const char* kFrontRootIdentifier = "FrontRoot";
    static constexpr const char* kRearMenuIdentifier = "RearMenu";
    static constexpr const char* kMenuContainerIdentifier = "MenuContainer";
    static constexpr const char* kNewsMenuIdentifier = "NewsMenu";
    static constexpr const char* kShowsMenuIdentifier = "ShowsMenu";
    static constexpr const char* kLiveMenuIdentifier = "LiveMenu";

    // Registers the reveal controller, the front navigation controller, the
    // rear menu with its container segues and the news menu in both main storyboards.
    static void registerInStoryboards();

    // A screen of another subsystem by storyboard and identifier; nullptr,
    // with a log line, while that screen is not part of the app.
    static std::shared_ptr<platform::UIViewController> instantiate(const std::string& storyboard,
                                                                   const std::string& identifier);
    // Whether a controller was made from that storyboard scene.
    static bool madeFrom(const platform::UIViewController* controller, const std::string& storyboard,
                         const std::string& identifier);
};
