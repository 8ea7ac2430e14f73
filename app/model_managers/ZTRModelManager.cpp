#include "model_managers/ZTRModelManager.h"

#include <stdexcept>

#include "platform/foundation/Clock.h"

ZTRModelManager::ZTRModelManager() : timestamp_(platform::clock().now()) {}

ZTRModelManager::ZTRModelManager(std::shared_ptr<ZTRServiceProtocol> service, std::optional<std::string> modelName,
                                 std::uint64_t serviceType)
    : service_(std::move(service)),
      modelName_(std::move(modelName)),
      serviceType_(serviceType),
      timestamp_(platform::clock().now()) {}

void ZTRModelManager::serializeModel(const platform::Value&) {
    throw std::logic_error("Must be provided in sub class.");
}
