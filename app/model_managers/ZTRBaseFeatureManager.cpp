#include "model_managers/ZTRBaseFeatureManager.h"

#include "services/ZTRFeatureService.h"
#include "trackers/NSDictionary_ZTRAdobeAnalyticsContext.h"

using platform::Value;

ZTRBaseFeatureManager::ZTRBaseFeatureManager()
    : ZTRBaseListManager(ZTRFeatureService::sharedService(), std::string("Latest"), 0) {}

ZTRBaseFeatureManager::ZTRBaseFeatureManager(std::shared_ptr<ZTRServiceProtocol> service,
                                             std::optional<std::string> modelName, std::uint64_t serviceType)
    : ZTRBaseListManager(std::move(service), std::move(modelName), serviceType) {}

void ZTRBaseFeatureManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRBaseFeatureManager>(type, std::move(block));
}

Value ZTRBaseFeatureManager::collectTrackingContext(const Value&) {
    return NSDictionary_ZTRAdobeAnalyticsContext::latestScreenContext();
}
