#include "platform/kits/ImaKit.h"

#include <mutex>

#include "platform/foundation/Singleton.h"

namespace platform {
namespace {

struct InstalledKit {
    std::mutex mutex;
    std::shared_ptr<IMAKit> kit;
};

InstalledKit& installedKit() {
    static InstalledKit* state = [] {
        auto* made = new InstalledKit;
        registerSingletonReset([made] {
            std::lock_guard lock(made->mutex);
            made->kit.reset();
        });
        return made;
    }();
    return *state;
}

}  // namespace

std::shared_ptr<IMAKit> IMAKit::installed() {
    std::lock_guard lock(installedKit().mutex);
    return installedKit().kit;
}

void IMAKit::install(std::shared_ptr<IMAKit> kit) {
    std::lock_guard lock(installedKit().mutex);
    installedKit().kit = std::move(kit);
}

}  // namespace platform
