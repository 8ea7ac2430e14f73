#include "model_managers/ZTRBaseVideosManager.h"

#include "services/ZTRVideosService.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;

ZTRBaseVideosManager::ZTRBaseVideosManager()
    : ZTRBaseListManager(ZTRVideosService::sharedService(), std::string("Videos"), 0) {}

ZTRBaseVideosManager::ZTRBaseVideosManager(std::shared_ptr<ZTRServiceProtocol> service,
                                           std::optional<std::string> modelName, std::uint64_t serviceType)
    : ZTRBaseListManager(std::move(service), std::move(modelName), serviceType) {}

void ZTRBaseVideosManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRBaseVideosManager>(type, std::move(block));
}

Value ZTRBaseVideosManager::assetList() const { return serializedLists()["main"]; }

Value ZTRBaseVideosManager::assetListInfo() const { return serializedLists()["info"]; }

Value ZTRBaseVideosManager::collectTrackingContext(const Value&) {
    return NSDictionary_ZTRAdobeAnalyticsContext::nonShowTopicListingContextWithTopicSlug("videos");
}
