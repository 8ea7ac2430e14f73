#include "model_managers/ZTRVideosManager_iPad.h"

#include "model_managers/ZTRVideosRowBuilder.h"
#include "platform/foundation/Singleton.h"

using platform::Value;

std::shared_ptr<ZTRVideosManager_iPad> ZTRVideosManager_iPad::sharedManager() {
    static platform::SharedInstance<ZTRVideosManager_iPad> instance;
    return instance.get();
}

void ZTRVideosManager_iPad::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRVideosManager_iPad>(type, std::move(block));
}

void ZTRVideosManager_iPad::serializeModel(const Value& response) {
    runUnderFeedErrorGuard([&] {
        Value rows = Value::array();
        for (const Value& item : ZTRVideosRowBuilder::items(response).arrayRef())
            rows.push(ZTRVideosRowBuilder::row(item, true));
        setSerializedLists(Value::dictionary({{"main", rows}}));
        touchTimestamp();
        setTrackingContext(ZTRBaseVideosManager::collectTrackingContext(response));
    });
}
