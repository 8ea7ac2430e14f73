/*
 * Builds the shell's two main storyboards in code and offers the look-ups for screens opened from
 * them. Registration stores factories and segue definitions under string identifiers, and
 * controllers are created later when a storyboard is asked for one. The phone and pad boards get
 * the same scenes and segues, differing only in the identifier of the reveal controller.
 * Registration therefore has to come before the first request for a shell screen.
 */
#include "shell/ZTRShellScreens.h"

#include "common/utilities/ZTRScreenLookup.h"
#include "platform/foundation/Exception.h"
#include "platform/foundation/Log.h"
#include "platform/ui/RevealViewController.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIStoryboard.h"
#include "shell/ZTRContainerViewController.h"
#include "shell/ZTREmptySegue.h"
#include "shell/ZTRFrontContentNavigationController.h"
#include "shell/ZTRRearMenuViewController.h"
#include "shell/ZTRShowsMenuViewController2.h"

using platform::UIStoryboard;

// The look-up is left to ZTRScreenLookup, and the result can be null, so callers test it before
// pushing or presenting.
std::shared_ptr<platform::UIViewController> ZTRShellScreens::instantiate(const std::string& storyboard,
                                                                         const std::string& identifier) {
    return ZTRScreenLookup::screen(storyboard, identifier);
}

bool ZTRShellScreens::madeFrom(const platform::UIViewController* controller, const std::string& storyboard,
                               const std::string& identifier) {
    // The null test comes first, so a missing controller simply gives false. The identifier alone
    // is not enough: "RearMenu", for one, is registered in both main storyboards, so the
    // storyboard's name is compared as well.
    if (!controller || controller->storyboardIdentifier() != identifier) return false;
    auto origin = controller->storyboard();
    return origin && origin->name() == storyboard;
}

void ZTRShellScreens::registerInStoryboards() {
    for (const char* name : {kMainStoryboardPhone, kMainStoryboardPad}) {
        // The factory below outlives this loop pass, so it captures its own string copy of the
        // name.
        std::string storyboard = name;
        // The rear and front controllers are looked up when the factory runs, not now, which is
        // why it can be registered ahead of the two scenes it needs. Both come from the same board
        // as the reveal controller.
        auto reveal = [storyboard] {
            auto board = UIStoryboard::storyboardWithName(storyboard);
            return std::static_pointer_cast<platform::UIViewController>(platform::RevealViewController::withRearAndFront(
                board->instantiateViewControllerWithIdentifier(kRearMenuIdentifier),
                board->instantiateViewControllerWithIdentifier(kFrontIdentifier)));
        };
        UIStoryboard::registerController(storyboard, storyboard == kMainStoryboardPhone ? kRevealIdentifierPhone
                                                                                         : kRevealIdentifierPad,
                                         reveal);
        UIStoryboard::registerController(storyboard, kFrontIdentifier, [] {
            return std::static_pointer_cast<platform::UIViewController>(ZTRFrontContentNavigationController::make());
        });
        UIStoryboard::registerController(storyboard, kRearMenuIdentifier, [] {
            return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRRearMenuViewController>());
        });
        UIStoryboard::registerController(storyboard, kMenuContainerIdentifier, [] {
            return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRContainerViewController>());
        });
        UIStoryboard::registerController(storyboard, kNewsMenuIdentifier, [] {
            return std::static_pointer_cast<platform::UIViewController>(std::make_shared<ZTRShowsMenuViewController2>());
        });

        UIStoryboard::SegueDefinition embed;
        embed.destination = kMenuContainerIdentifier;
        embed.kind = platform::UIStoryboardSegueKind::Embed;
        // The embedded container goes into the rear menu's view with this tag, so that view must
        // carry the tag 300.
        embed.containerViewTag = ZTRRearMenuViewController::kMenuContainerTag;
        UIStoryboard::registerSegue(storyboard, kRearMenuIdentifier, ZTRRearMenuViewController::kMenuContainerSegue,
                                    embed);
        // The menus' own subsystems register the shows and live menus under these identifiers.
        const std::pair<const char*, const char*> menus[] = {
            {"NewsSegue", kNewsMenuIdentifier}, {"ShowsSegue", kShowsMenuIdentifier}, {"LiveSegue", kLiveMenuIdentifier}};
        for (const auto& [segue, destination] : menus) {
            UIStoryboard::SegueDefinition definition;
            definition.destination = destination;
            definition.kind = platform::UIStoryboardSegueKind::Custom;
            // A custom segue has no built-in transition, so the definition supplies a factory. It
            // captures nothing and wraps the identifier, source and target in a ZTREmptySegue.
            definition.factory = [](const std::string& identifier, const std::shared_ptr<platform::UIViewController>& source,
                                    const std::shared_ptr<platform::UIViewController>& target) {
                return std::static_pointer_cast<platform::UIStoryboardSegue>(
                    std::make_shared<ZTREmptySegue>(identifier, source, target));
            };
            // The source scene is the menu container, not the rear menu, so these three segues are
            // performed on the container controller.
            UIStoryboard::registerSegue(storyboard, kMenuContainerIdentifier, segue, definition);
        }
    }
}
