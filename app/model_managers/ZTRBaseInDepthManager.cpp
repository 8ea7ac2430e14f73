#include "model_managers/ZTRBaseInDepthManager.h"

#include "services/ZTRDeepStoryListService.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;

ZTRBaseInDepthManager::ZTRBaseInDepthManager()
    : ZTRBaseListManager(ZTRDeepStoryListService::sharedService(), std::string("InDepth"), 0) {}

ZTRBaseInDepthManager::ZTRBaseInDepthManager(std::shared_ptr<ZTRServiceProtocol> service,
                                             std::optional<std::string> modelName, std::uint64_t serviceType)
    : ZTRBaseListManager(std::move(service), std::move(modelName), serviceType) {}

void ZTRBaseInDepthManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRBaseInDepthManager>(type, std::move(block));
}

Value ZTRBaseInDepthManager::assetList() const { return serializedLists()["main"]; }

Value ZTRBaseInDepthManager::assetListInfo() const { return serializedLists()["info"]; }

Value ZTRBaseInDepthManager::collectTrackingContext(const Value&) {
    return NSDictionary_ZTRAdobeAnalyticsContext::nonShowTopicListingContextWithTopicSlug("in-depth");
}
