#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/ui/UIStoryboardSegue.h"

namespace platform {

class UIViewController;

// Storyboards as a registry of builder functions (the platform's
// UIStoryboard): each (storyboard name, identifier) names a function that
// makes the controller, one controller per storyboard may be the initial one,
// and segues are registered per (storyboard, source identifier, segue identifier).
class UIStoryboard : public Object {
public:
    using Builder = std::function<std::shared_ptr<UIViewController>()>;
    using SegueFactory = std::function<std::shared_ptr<UIStoryboardSegue>(
        const std::string& identifier, const std::shared_ptr<UIViewController>& source,
        const std::shared_ptr<UIViewController>& destination)>;

    struct SegueDefinition {
        std::string destination;  // a controller identifier of the same storyboard
        UIStoryboardSegueKind kind = UIStoryboardSegueKind::Show;
        bool animates = true;
        long containerViewTag = 0;  // embed segues
        SegueFactory factory;       // custom segues: makes the segue object
    };

    // Registration (the app's storyboard tables, tests' screens). A later
    // registration under the same key replaces the earlier one.
    static void registerController(const std::string& storyboard, const std::string& identifier, Builder builder,
                                   bool initial = false);
    static void registerSegue(const std::string& storyboard, const std::string& sourceIdentifier,
                              const std::string& segueIdentifier, SegueDefinition definition);
    static bool hasStoryboard(const std::string& name);
    static void removeAllForTesting();

    // Raises NSInvalidArgumentException for a storyboard that has nothing registered.
    static std::shared_ptr<UIStoryboard> storyboardWithName(const std::string& name);

    const std::string& name() const { return name_; }
    // nullptr when the storyboard has no initial controller.
    std::shared_ptr<UIViewController> instantiateInitialViewController();
    // Raises NSInvalidArgumentException for an identifier the storyboard lacks.
    std::shared_ptr<UIViewController> instantiateViewControllerWithIdentifier(const std::string& identifier);

    std::optional<SegueDefinition> segueDefinition(const std::string& sourceIdentifier,
                                                   const std::string& segueIdentifier) const;
    // The embed segues of a source, in registration order.
    std::vector<std::pair<std::string, SegueDefinition>> embedSegues(const std::string& sourceIdentifier) const;
    // A segue object for a definition, with its destination made.
    std::shared_ptr<UIStoryboardSegue> makeSegue(const std::string& identifier, const SegueDefinition& definition,
                                                 const std::shared_ptr<UIViewController>& source);

    explicit UIStoryboard(std::string name) : name_(std::move(name)) {}
    std::string className() const override { return "UIStoryboard"; }
    std::string description() const override { return "<UIStoryboard: " + name_ + ">"; }

private:
    std::string name_;
};

}  // namespace platform
