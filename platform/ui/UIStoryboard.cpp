#include "platform/ui/UIStoryboard.h"

#include <map>
#include <mutex>

#include "platform/foundation/Exception.h"
#include "platform/ui/UIViewController.h"

namespace platform {
namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::pair<std::string, std::string>, UIStoryboard::Builder> builders;
    std::map<std::string, std::string> initial;
    // (storyboard, source) -> ordered (segue identifier, definition)
    std::map<std::pair<std::string, std::string>, std::vector<std::pair<std::string, UIStoryboard::SegueDefinition>>> segues;
};

Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

}  // namespace

void UIStoryboard::registerController(const std::string& storyboard, const std::string& identifier, Builder builder,
                                      bool initial) {
    std::lock_guard lock(registry().mutex);
    registry().builders[{storyboard, identifier}] = std::move(builder);
    if (initial) registry().initial[storyboard] = identifier;
}

void UIStoryboard::registerSegue(const std::string& storyboard, const std::string& sourceIdentifier,
                                 const std::string& segueIdentifier, SegueDefinition definition) {
    std::lock_guard lock(registry().mutex);
    auto& list = registry().segues[{storyboard, sourceIdentifier}];
    for (auto& entry : list) {
        if (entry.first == segueIdentifier) {
            entry.second = std::move(definition);
            return;
        }
    }
    list.emplace_back(segueIdentifier, std::move(definition));
}

bool UIStoryboard::hasStoryboard(const std::string& name) {
    std::lock_guard lock(registry().mutex);
    for (const auto& [key, builder] : registry().builders)
        if (key.first == name) return true;
    return false;
}

void UIStoryboard::removeAllForTesting() {
    std::lock_guard lock(registry().mutex);
    registry().builders.clear();
    registry().initial.clear();
    registry().segues.clear();
}

std::shared_ptr<UIStoryboard> UIStoryboard::storyboardWithName(const std::string& name) {
    if (!hasStoryboard(name))
        throw Exception::invalidArgument("Could not find a storyboard named '" + name + "' in bundle NSBundle (loaded)");
    return std::make_shared<UIStoryboard>(name);
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateInitialViewController() {
    std::string identifier;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().initial.find(name_);
        if (it == registry().initial.end()) return nullptr;
        identifier = it->second;
    }
    return instantiateViewControllerWithIdentifier(identifier);
}

std::shared_ptr<UIViewController> UIStoryboard::instantiateViewControllerWithIdentifier(const std::string& identifier) {
    Builder builder;
    {
        std::lock_guard lock(registry().mutex);
        auto it = registry().builders.find({name_, identifier});
        if (it != registry().builders.end()) builder = it->second;
    }
    if (!builder)
        throw Exception::invalidArgument("Storyboard (" + description() +
                                         ") doesn't contain a view controller with identifier '" + identifier + "'");
    auto controller = builder();
    if (!controller)
        throw Exception::invalidArgument("Storyboard (" + description() + ") made no view controller for identifier '" +
                                         identifier + "'");
    controller->setStoryboardOrigin(std::static_pointer_cast<UIStoryboard>(shared_from_this()), identifier);
    return controller;
}

std::optional<UIStoryboard::SegueDefinition> UIStoryboard::segueDefinition(const std::string& sourceIdentifier,
                                                                           const std::string& segueIdentifier) const {
    std::lock_guard lock(registry().mutex);
    auto it = registry().segues.find({name_, sourceIdentifier});
    if (it == registry().segues.end()) return std::nullopt;
    for (const auto& [identifier, definition] : it->second)
        if (identifier == segueIdentifier) return definition;
    return std::nullopt;
}

std::vector<std::pair<std::string, UIStoryboard::SegueDefinition>> UIStoryboard::embedSegues(
    const std::string& sourceIdentifier) const {
    std::vector<std::pair<std::string, SegueDefinition>> out;
    std::lock_guard lock(registry().mutex);
    auto it = registry().segues.find({name_, sourceIdentifier});
    if (it == registry().segues.end()) return out;
    for (const auto& entry : it->second)
        if (entry.second.kind == UIStoryboardSegueKind::Embed) out.push_back(entry);
    return out;
}

std::shared_ptr<UIStoryboardSegue> UIStoryboard::makeSegue(const std::string& identifier, const SegueDefinition& definition,
                                                           const std::shared_ptr<UIViewController>& source) {
    auto destination = instantiateViewControllerWithIdentifier(definition.destination);
    std::shared_ptr<UIStoryboardSegue> segue;
    if (definition.kind == UIStoryboardSegueKind::Custom && definition.factory) {
        segue = definition.factory(identifier, source, destination);
    }
    if (!segue) segue = std::make_shared<UIStoryboardSegue>(identifier, source, destination, definition.kind);
    segue->setAnimates(definition.animates);
    segue->setContainerViewTag(definition.containerViewTag);
    return segue;
}

}  // namespace platform
