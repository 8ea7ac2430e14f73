#include "model_managers/ZTRBaseTallybookSubTopicManager.h"

ZTRBaseTallybookSubTopicManager::ZTRBaseTallybookSubTopicManager(std::shared_ptr<ZTRServiceProtocol> service)
    : ZTRBaseTopicManager(std::move(service), std::string("Topic"), 0) {}
