#pragma once

#include <cstddef>
#include <memory>

#include "model_managers/ZTRBaseTallybookSubTopicManager.h"

// The iPad business sub-topic door: every item of the feed's data list as a
// topic-style iPad row (each under its own guard), and an empty editorial list.
class ZTRTallybookSubTopicManager_iPad : public ZTRBaseTallybookSubTopicManager {
public:
    static std::shared_ptr<ZTRTallybookSubTopicManager_iPad> sharedManager();
    static void loadModel(const Type& type, Block block);

    // init: the shared ZTRTallybookSubTopicService_iPad.
    ZTRTallybookSubTopicManager_iPad();

    // The whole serializedLists(): {"main": rows, "editorial": []}.
    platform::Value assetList() const override;
    // Never fails: a data value that is not a list counts as no items.
    void serializeModel(const platform::Value& response) override;
    void fillNodes(const platform::Value& row, const platform::Value& data, std::size_t index) const;

    std::string className() const override { return "ZTRTallybookSubTopicManager_iPad"; }
};
