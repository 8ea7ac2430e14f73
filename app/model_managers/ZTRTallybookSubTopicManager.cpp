#include "model_managers/ZTRTallybookSubTopicManager.h"

#include "model_managers/ZTRFeatureRowBuilder.h"
#include "model_managers/ZTRListRowBuilder.h"
#include "platform/foundation/Singleton.h"
#include "services/ZTRTallybookSubTopicService.h"

using platform::Value;

std::shared_ptr<ZTRTallybookSubTopicManager> ZTRTallybookSubTopicManager::sharedManager() {
    static platform::SharedInstance<ZTRTallybookSubTopicManager> instance;
    return instance.get();
}

void ZTRTallybookSubTopicManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRTallybookSubTopicManager>(type, std::move(block));
}

ZTRTallybookSubTopicManager::ZTRTallybookSubTopicManager()
    : ZTRBaseTallybookSubTopicManager(ZTRTallybookSubTopicService::sharedService()) {}

Value ZTRTallybookSubTopicManager::assetList() const { return serializedLists()["main"]; }

void ZTRTallybookSubTopicManager::serializeModel(const Value& response) {
    runUnderFeedErrorGuard([&] {
        Value items = ZTRListRowBuilder::itemsOf(response["response"]["data"], true);
        Value list = Value::array();
        for (std::size_t i = 0; i < items.count(); ++i) {
            Value row = Value::dictionary({{"hasLabel", "NO"}});
            fillNodes(row, items, i);
            list.push(row);
        }
        setSerializedLists(Value::dictionary({{"main", list}}));
        touchTimestamp();
        setTrackingContext(ZTRBaseTopicManager::collectTrackingContext(response));
    });
}

void ZTRTallybookSubTopicManager::fillNodes(const Value& row, const Value& data, std::size_t index) const {
    ZTRFeatureRowBuilder::fillPhoneRow(row, data.at(index), ZTRFeatureRowBuilder::Door::SubTopic);
}
