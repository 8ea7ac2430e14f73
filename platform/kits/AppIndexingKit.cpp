#include "platform/kits/AppIndexingKit.h"

#include "platform/foundation/Singleton.h"
#include "platform/kits/KitRecorder.h"

namespace platform {
namespace {

SharedInstance<AppIndexingKit>& appIndexingSlot() {
    static SharedInstance<AppIndexingKit> slot;
    return slot;
}

}  // namespace

std::shared_ptr<AppIndexingKit> AppIndexingKit::shared() { return appIndexingSlot().get(); }

void AppIndexingKit::setShared(std::shared_ptr<AppIndexingKit> kit) { appIndexingSlot().set(std::move(kit)); }

void AppIndexingKit::registerApp(const std::string& appStoreId) {
    appStoreId_ = appStoreId;
    KitRecorder::shared()->record("AppIndexing", "registerApp", {Value(appStoreId)});
}

}  // namespace platform
