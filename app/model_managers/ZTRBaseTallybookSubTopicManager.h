#pragma once

#include <memory>

#include "model_managers/ZTRBaseTopicManager.h"

// Base of the Tallybook business sub-topic managers: a topic manager bound
// to the sub-topic service of its device.
class ZTRBaseTallybookSubTopicManager : public ZTRBaseTopicManager {
public:
    // initWithService: the service, model name "Topic", service type 0.
    explicit ZTRBaseTallybookSubTopicManager(std::shared_ptr<ZTRServiceProtocol> service);

    std::string className() const override { return "ZTRBaseTallybookSubTopicManager"; }
};
