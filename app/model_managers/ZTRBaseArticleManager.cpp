#include "model_managers/ZTRBaseArticleManager.h"

#include "services/ZTRArticleAssetService.h"

ZTRBaseArticleManager::ZTRBaseArticleManager()
    : ZTRBaseAssetManager(ZTRArticleAssetService::sharedService(), std::string("Article"), 0) {}

ZTRBaseArticleManager::ZTRBaseArticleManager(std::shared_ptr<ZTRServiceProtocol> service,
                                             std::optional<std::string> modelName, std::uint64_t serviceType)
    : ZTRBaseAssetManager(std::move(service), std::move(modelName), serviceType) {}

void ZTRBaseArticleManager::loadModel(const Type& type, Block block) {
    loadModelOf<ZTRBaseArticleManager>(type, std::move(block));
}

void ZTRBaseArticleManager::storedArticleLoad(SharedManagerGetter shared, const Type& type, Block block) {
    auto manager = shared();
    if (manager->serviceType() == 1) {
        if (block) block(manager->asset(), nullptr);
        manager->setServiceType(0);
        return;
    }
    assetLoad(std::move(shared), type, std::move(block));
}
