#include "model_managers/ZTRBaseTopicManager.h"

#include "services/ZTRTopicService.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;

ZTRBaseTopicManager::ZTRBaseTopicManager()
    : ZTRBaseListManager(ZTRTopicService::sharedService(), std::string("Topic"), 0) {}

ZTRBaseTopicManager::ZTRBaseTopicManager(std::shared_ptr<ZTRServiceProtocol> service,
                                         std::optional<std::string> modelName, std::uint64_t serviceType)
    : ZTRBaseListManager(std::move(service), std::move(modelName), serviceType) {}

void ZTRBaseTopicManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRBaseTopicManager>(type, std::move(block));
}

Value ZTRBaseTopicManager::collectTrackingContext(const Value& response) {
    Value context;
    bool built = runUnderSilentGuard([&] {
        context = NSDictionary_ZTRAdobeAnalyticsContext::nonShowTopicListingContextWithTopicSlug(
            feedValue(response, "response.info.topic.slug"));
    });
    return built && context.isDictionary() ? context : Value::dictionary();
}
