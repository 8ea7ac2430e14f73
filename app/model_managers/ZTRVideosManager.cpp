#include "model_managers/ZTRVideosManager.h"

#include "model_managers/ZTRVideosRowBuilder.h"
#include "platform/foundation/Singleton.h"

using platform::Value;

std::shared_ptr<ZTRVideosManager> ZTRVideosManager::sharedManager() {
    static platform::SharedInstance<ZTRVideosManager> instance;
    return instance.get();
}

void ZTRVideosManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRVideosManager>(type, std::move(block));
}

void ZTRVideosManager::serializeModel(const Value& response) {
    runUnderFeedErrorGuard([&] {
        Value rows = Value::array();
        for (const Value& item : ZTRVideosRowBuilder::items(response).arrayRef())
            rows.push(ZTRVideosRowBuilder::row(item, false));
        Value info = Value::dictionary();
        info.set("slug", response["response"]["info"]["topic"]["slug"]);
        setSerializedLists(Value::dictionary({{"main", rows}, {"info", info}}));
        touchTimestamp();
        setTrackingContext(ZTRBaseVideosManager::collectTrackingContext(response));
    });
}
