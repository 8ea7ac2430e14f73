#include "services/ZTRBaseAssetService.h"

#include "common/components/ZTRSearchableContentItem.h"
#include "common/components/ZTRSpotlightManager.h"
#include "platform/foundation/Log.h"

ZTRBaseAssetService::ZTRBaseAssetService(std::optional<platform::URL> baseURL) : ZTRHTTPService(std::move(baseURL)) {
    ZTR_LOG(TRACE, "baseURL: %@", baseURLText());
}

void ZTRBaseAssetService::requestService(const Type& type, Success success, Failure failure) {
    requestStep(type, std::move(success), std::move(failure));
}

platform::Value ZTRBaseAssetService::getAssetContentWithResponse(const platform::Value& response) {
    platform::Value envelope = response.isDictionary() ? response["response"] : platform::Value();
    return envelope.isDictionary() ? envelope["data"] : platform::Value();
}

void ZTRBaseAssetService::indexWithResponseObject(const platform::Value& response) {
    if (!ZTRSpotlightManager::isIndexingEnabled()) return;
    auto item = ZTRSearchableContentItem::searchableContentItemWithRawSource(getAssetContentWithResponse(response),
                                                                             std::nullopt);
    if (!item) return;
    ZTRSpotlightManager::indexVisitedContentItem(item, nullptr);
}
