#include "model_managers/ZTRTopicManager_iPad.h"

#include "model_managers/ZTRFeatureRowBuilder.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Singleton.h"

using platform::Value;

std::shared_ptr<ZTRTopicManager_iPad> ZTRTopicManager_iPad::sharedManager() {
    static platform::SharedInstance<ZTRTopicManager_iPad> instance;
    return instance.get();
}

void ZTRTopicManager_iPad::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRTopicManager_iPad>(type, std::move(block));
}

Value ZTRTopicManager_iPad::assetList() const { return serializedLists(); }

void ZTRTopicManager_iPad::serializeModel(const Value& response) {
    runUnderFeedErrorGuard([&] {
        ZTRBaseListManager::serializeModel(response);
        if (isEmptyFeedValue(lenientFeedValue(response, "response.info.topic.conditionalPromoLabel")))
            setConditionalPromo(nullptr);
        Value data = response["response"]["data"];
        auto rowsOf = [this](const Value& items) {
            Value list = ZTRListRowBuilder::itemsOf(items, true);
            Value rows = Value::array();
            for (std::size_t i = 0; i < list.count(); ++i) {
                Value row = Value::dictionary();
                fillNodes(row, list, i);
                rows.push(row);
            }
            return rows;
        };
        Value main = rowsOf(data["main"]);
        Value editorial = rowsOf(data["editorial"]);
        setSerializedLists(Value::dictionary({{"main", main}, {"editorial", editorial}}));
        touchTimestamp();
        setTrackingContext(ZTRBaseTopicManager::collectTrackingContext(response));
    });
}

void ZTRTopicManager_iPad::fillNodes(const Value& row, const Value& data, std::size_t index) const {
    ZTRFeatureRowBuilder::fillPadRow(row, data.at(index), ZTRFeatureRowBuilder::Door::Topic);
}
