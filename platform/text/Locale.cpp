#include "platform/text/Locale.h"

#include <mutex>

#include "platform/foundation/Singleton.h"

namespace platform {
namespace {

struct LocaleState {
    std::mutex mutex;
    std::string identifier = "en_US";
};

LocaleState& state() {
    static LocaleState* s = [] {
        auto* created = new LocaleState;
        registerSingletonReset([created] {
            std::lock_guard lock(created->mutex);
            created->identifier = "en_US";
        });
        return created;
    }();
    return *s;
}

}  // namespace

std::string Locale::currentIdentifier() {
    std::lock_guard lock(state().mutex);
    return state().identifier;
}

void Locale::setCurrentIdentifier(std::string identifier) {
    std::lock_guard lock(state().mutex);
    state().identifier = identifier.empty() ? "en_US" : std::move(identifier);
}

}  // namespace platform
