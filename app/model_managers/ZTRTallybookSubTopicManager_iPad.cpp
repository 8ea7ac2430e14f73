#include "model_managers/ZTRTallybookSubTopicManager_iPad.h"

#include "model_managers/ZTRFeatureRowBuilder.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Singleton.h"
#include "services/ZTRTallybookSubTopicService_iPad.h"

using platform::Value;

std::shared_ptr<ZTRTallybookSubTopicManager_iPad> ZTRTallybookSubTopicManager_iPad::sharedManager() {
    static platform::SharedInstance<ZTRTallybookSubTopicManager_iPad> instance;
    return instance.get();
}

void ZTRTallybookSubTopicManager_iPad::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRTallybookSubTopicManager_iPad>(type, std::move(block));
}

ZTRTallybookSubTopicManager_iPad::ZTRTallybookSubTopicManager_iPad()
    : ZTRBaseTallybookSubTopicManager(ZTRTallybookSubTopicService_iPad::sharedService()) {}

Value ZTRTallybookSubTopicManager_iPad::assetList() const { return serializedLists(); }

void ZTRTallybookSubTopicManager_iPad::serializeModel(const Value& response) {
    Value items = ZTRListRowBuilder::itemsOf(lenientFeedValue(response, "response.data"), false);
    Value list = Value::array();
    for (std::size_t i = 0; i < items.count(); ++i) {
        Value row = Value::dictionary();
        fillNodes(row, items, i);
        list.push(row);
    }
    setSerializedLists(Value::dictionary({{"main", list}, {"editorial", Value::array()}}));
    touchTimestamp();
    setTrackingContext(ZTRBaseTopicManager::collectTrackingContext(response));
}

void ZTRTallybookSubTopicManager_iPad::fillNodes(const Value& row, const Value& data, std::size_t index) const {
    ZTRFeatureRowBuilder::fillPadRow(row, data.at(index), ZTRFeatureRowBuilder::Door::SubTopic);
}
