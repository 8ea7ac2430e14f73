#include "model_managers/ZTRFeatureManager_iPad.h"

#include "model_managers/ZTRFeatureRowBuilder.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Singleton.h"
#include "services/ZTRFeatureService.h"

using platform::Value;

std::shared_ptr<ZTRFeatureManager_iPad> ZTRFeatureManager_iPad::sharedManager() {
    static platform::SharedInstance<ZTRFeatureManager_iPad> instance;
    return instance.get();
}

void ZTRFeatureManager_iPad::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRFeatureManager_iPad>(type, std::move(block));
}

Value ZTRFeatureManager_iPad::assetList() const { return serializedLists(); }

void ZTRFeatureManager_iPad::serializeModel(const Value& response) {
    ZTRBaseListManager::serializeModel(response);
    auto rowsOf = [this](const Value& items) {
        Value data = ZTRListRowBuilder::itemsOf(items, false);
        Value rows = Value::array();
        for (std::size_t i = 0; i < data.count(); ++i) {
            platform::prefetchListItem(data.arrayRef(), i + ZTRFeatureRowBuilder::kItemsAhead);
            Value row = Value::dictionary();
            fillNodes(row, data, i);
            rows.push(row);
        }
        return rows;
    };
    Value main = rowsOf(ZTRFeatureService::getMainContentWithRawContent(response));
    Value editorial = rowsOf(ZTRFeatureService::getEditorialContentWithRawContent(response));
    setSerializedLists(Value::dictionary({{"main", main}, {"editorial", editorial}}));
    touchTimestamp();
    setTrackingContext(ZTRBaseFeatureManager::collectTrackingContext(response));
}

void ZTRFeatureManager_iPad::fillNodes(const Value& row, const Value& data, std::size_t index) const {
    ZTRFeatureRowBuilder::fillPadRow(row, data.at(index), ZTRFeatureRowBuilder::Door::Feature);
}
