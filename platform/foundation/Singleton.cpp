#include "platform/foundation/Singleton.h"

#include <vector>

namespace platform {
namespace {
std::mutex& registryMutex() {
    static std::mutex m;
    return m;
}
std::vector<std::function<void()>>& registry() {
    static std::vector<std::function<void()>> r;
    return r;
}
}  // namespace

void registerSingletonReset(std::function<void()> reset) {
    std::lock_guard lock(registryMutex());
    registry().push_back(std::move(reset));
}

void resetSingletonsForTesting() {
    std::vector<std::function<void()>> resets;
    {
        std::lock_guard lock(registryMutex());
        resets = registry();
    }
    // Later singletons may hold earlier ones; drop them first.
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

void releaseSingletonsAtExit() { resetSingletonsForTesting(); }

}  // namespace platform
