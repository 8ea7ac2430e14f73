#include "model_managers/ZTRVideoAssetManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Singleton.h"
#include "services/ZTRVideoAssetService.h"

using platform::Value;

std::shared_ptr<ZTRVideoAssetManager> ZTRVideoAssetManager::sharedManager() {
    static platform::SharedInstance<ZTRVideoAssetManager> instance;
    return instance.get();
}

ZTRVideoAssetManager::ZTRVideoAssetManager()
    : ZTRBaseAssetManager(ZTRVideoAssetService::sharedService(), std::string("Video"), 0) {}

void ZTRVideoAssetManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRVideoAssetManager>(type, std::move(block));
}

void ZTRVideoAssetManager::serializeModel(const Value& response) {
    ZTR_LOG(TRACE, "%@", response);
    touchTimestamp();
    setAsset(Value::dictionary());
    setTrackingContext(collectTrackingContext(response));
}
