#include "model_managers/ZTRTopicManager.h"

#include <vector>

#include "model_managers/ZTRFeatureRowBuilder.h"
#include "platform/foundation/Singleton.h"

using platform::Value;

namespace {

const std::vector<std::size_t>& topicEditorialPositions() {
    static const std::vector<std::size_t> positions = {3, 6, 9, 12, 15, 18};
    return positions;
}

}  // namespace

std::shared_ptr<ZTRTopicManager> ZTRTopicManager::sharedManager() {
    static platform::SharedInstance<ZTRTopicManager> instance;
    return instance.get();
}

void ZTRTopicManager::loadModel(const Type& type, Block block) { loadModelOf<ZTRTopicManager>(type, std::move(block)); }

Value ZTRTopicManager::assetList() const { return serializedLists()["main"]; }

void ZTRTopicManager::serializeModel(const Value& response) {
    runUnderFeedErrorGuard([&] {
        ZTRBaseListManager::serializeModel(response);
        if (isEmptyFeedValue(lenientFeedValue(response, "response.info.topic.conditionalPromoLabel")))
            setConditionalPromo(nullptr);
        Value data = response["response"]["data"];
        Value list = ZTRFeatureRowBuilder::mergedPhoneList(
            data["main"], data["editorial"], topicEditorialPositions(),
            [this](const Value& row, const Value& items, std::size_t index) { fillNodes(row, items, index); });
        setSerializedLists(Value::dictionary({{"main", list}}));
        touchTimestamp();
        setTrackingContext(ZTRBaseTopicManager::collectTrackingContext(response));
    });
}

void ZTRTopicManager::fillNodes(const Value& row, const Value& data, std::size_t index) const {
    ZTRFeatureRowBuilder::fillPhoneRow(row, data.at(index), ZTRFeatureRowBuilder::Door::Topic);
}
