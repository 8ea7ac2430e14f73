/*
 * Hands out one string variable per name and remembers experiment values by name, so a value can
 * arrive before or after its variable is registered. Both maps are guarded by the kit's mutex.
 * Each variable guards its own value with a second mutex, taken while the kit's is held, in that
 * order.
 */
#include "platform/kits/ExperimentKit.h"

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"
#include "platform/kits/KitScript.h"

namespace platform {
namespace {

constexpr const char* kExperimentKitName = "Experiment";

SharedInstance<ExperimentKit>& experimentKitSlot() {
    static SharedInstance<ExperimentKit> slot;
    return slot;
}

}  // namespace

std::string ExperimentStringVariable::value() const {
    std::lock_guard lock(experimentVariableMutex_);
    // An empty string counts as an experiment value; only nullopt falls back to the default.
    return experimentValue_.value_or(defaultValue_);
}

void ExperimentStringVariable::setExperimentValue(std::optional<std::string> value) {
    std::lock_guard lock(experimentVariableMutex_);
    experimentValue_ = std::move(value);
}

std::shared_ptr<ExperimentKit> ExperimentKit::shared() { return experimentKitSlot().get(); }

void ExperimentKit::setShared(std::shared_ptr<ExperimentKit> kit) { experimentKitSlot().set(std::move(kit)); }

void ExperimentKit::startWithAPIToken(const std::string& apiToken, const Value& launchOptions) {
    started_ = true;
    apiToken_ = apiToken;
    KitRecorder::shared()->record(kExperimentKitName, "startWithAPIToken",
                                  {Value(kKitRedactedSecret), launchOptions.deepCopy()});
}

bool ExperimentKit::handleURL(const std::string& url) {
    KitRecorder::shared()->record(kExperimentKitName, "handleURL", {Value(url)});
    // Without a scripted answer, noFill makes this return false.
    return KitScript::shared()->next(kExperimentKitName, "handleURL", KitAnswer::noFill()).succeeded();
}

std::shared_ptr<ExperimentStringVariable> ExperimentKit::stringVariable(const std::string& name,
                                                                         const std::string& defaultValue) {
    KitRecorder::shared()->record(kExperimentKitName, "stringVariable", {Value(name), Value(defaultValue)});
    std::lock_guard lock(experimentKitMutex_);
    // Inserts a null pointer for a new name, filled in below. If a name is registered with "A" and
    // later with "B", the second call returns the first variable, whose default stays "A".
    auto& variable = variables_[name];
    if (!variable) {
        variable = std::make_shared<ExperimentStringVariable>(name, defaultValue);
        if (auto given = values_.find(name); given != values_.end()) variable->setExperimentValue(given->second);
    }
    return variable;
}

void ExperimentKit::setVariableValue(const std::string& name, std::optional<std::string> value) {
    std::lock_guard lock(experimentKitMutex_);
    // Copied here because the value may be moved into the variable next. Storing it also serves a
    // variable registered later.
    values_[name] = value;
    if (auto found = variables_.find(name); found != variables_.end()) found->second->setExperimentValue(std::move(value));
}

}  // namespace platform
