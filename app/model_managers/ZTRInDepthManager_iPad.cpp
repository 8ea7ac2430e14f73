#include "model_managers/ZTRInDepthManager_iPad.h"

#include "model_managers/ZTRInDepthManager.h"
#include "platform/foundation/Singleton.h"

using platform::Value;

std::shared_ptr<ZTRInDepthManager_iPad> ZTRInDepthManager_iPad::sharedManager() {
    static platform::SharedInstance<ZTRInDepthManager_iPad> instance;
    return instance.get();
}

void ZTRInDepthManager_iPad::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRInDepthManager_iPad>(type, std::move(block));
}

void ZTRInDepthManager_iPad::serializeModel(const Value& response) {
    Value rows = Value::array();
    for (const Value& item : feedItems(lenientFeedValue(response, "response.data")))
        rows.push(ZTRInDepthManager::rowForCollection(item, true));
    setSerializedLists(Value::dictionary({{"main", rows}}));
    touchTimestamp();
    setTrackingContext(ZTRBaseInDepthManager::collectTrackingContext(response));
}
