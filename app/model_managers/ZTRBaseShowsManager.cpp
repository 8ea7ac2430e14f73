#include "model_managers/ZTRBaseShowsManager.h"

#include "platform/foundation/Log.h"
#include "services/ZTRShowsService.h"

using platform::Value;

ZTRBaseShowsManager::ZTRBaseShowsManager()
    : ZTRBaseListManager(ZTRShowsService::sharedService(), std::string("Show"), 0) {}

ZTRBaseShowsManager::ZTRBaseShowsManager(std::shared_ptr<ZTRServiceProtocol> service,
                                         std::optional<std::string> modelName, std::uint64_t serviceType)
    : ZTRBaseListManager(std::move(service), std::move(modelName), serviceType) {}

void ZTRBaseShowsManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRBaseShowsManager>(type, std::move(block));
}

void ZTRBaseShowsManager::showLoad(ShowsManagerGetter shared, const Type& type, Block block) {
    requestFeed(shared(), type, block, [shared, block, type](const Value& response) {
        ZTR_LOG(DEBUG, "responseObject: %@; type: %@", response, type ? Value(*type) : Value());
        auto current = shared();
        current->serializeModel(response, type);
        if (block) block(current->assetList(), nullptr);
    });
}

void ZTRBaseShowsManager::serializeModel(const Value&, const Type&) {}

Value ZTRBaseShowsManager::collectTrackingContext(const Value&) { return Value::dictionary(); }
